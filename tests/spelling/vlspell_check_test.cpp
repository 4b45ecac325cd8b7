// The check as a person drives it: scripted sessions over strings, buffers, edits, memos and rich edits with
// the stock dialog (or one the application supplies), every action and its Undo Last, the completion
// message, the wait loop and the ways a check ends.
#include "SpellTestKit.h"
#include "platform/forms/Edits.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlSDlg32.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace spelltest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Form name of the stock dialog. Script steps address its controls as "VelmicSpellDialog.Change"
// and so on, and StockDialog looks the form up by it, so a dialog shown under any other name is
// invisible to both.
const char* const Dialog = "VelmicSpellDialog";

// Creates a control owned by the form, so it is freed with the form, and parents it to the form,
// so it is shown there at the given bounds.
template <class C> C* Place(TForm& Form, Integer Left, Integer Top, Integer Width, Integer Height) {
    auto* control = new C(&Form);
    control->SetParent(&Form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}
// Builds a script path into the stock dialog, for example In("Ignore") gives
// "VelmicSpellDialog.Ignore".
string In(const char* Control) {
    return string(Dialog) + "." + Control;
}

// Fixture shared by all cases. Each test gets a fresh temporary folder with one main and one user
// dictionary, a component built from a configuration written there, and recordings of every stop
// and of the completion and cancel events.
class CheckTest : public ::testing::Test {
protected:
    // Headless and random state are reset before anything is written, so dialogs, scripted steps
    // or random choices left by an earlier test cannot leak into this one.
    void SetUp() override {
        HeadlessReset();
        RandomReset();
        // Twenty known words, with "The" listed apart from "the". The last argument gives the
        // dictionary's word characters: the letters and the apostrophe. Every word used below that
        // is not in this list, such as "teh", "cta", "zork" or "xyzzy", makes the check stop.
        WriteDct(Folder, "english.dct",
                 {"the", "The",   "cat",   "sat", "on",  "mat",  "one", "two", "three", "a",
                  "is",  "hello", "world", "dog", "and", "then", "it",  "end", "next",  "so"},
                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'");
        // The user dictionary holds one word, "frob", and one automatic pair, "adn" to "and". The
        // pair is applied without a stop, as AutomaticReplacementsAreSilentAndCounted shows. Tests
        // that let Add or Undo touch this file write it again before each case.
        WriteUdt(Folder, "user.udt", {"frob"}, {{"adn", "and"}});
    }
    // The component is freed before the headless reset, so nothing the component does while it is
    // destroyed runs against state that has already been cleared.
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    // Writes a configuration with the given options and reads a new component from it. Extra is
    // appended as configuration lines in the "  Key = Value\n" form. The returned reference stays
    // valid only until the next Make, NextCase or TearDown, because Spell owns the object.
    TVelmicSpell& Make(TSpellOptions Options = {soInternet, soRecheck, soRepeated},
                       const string& Extra = "") {
        // The old component is freed before the configuration file is written again, so it cannot
        // touch the new file.
        Spell.reset();
        WriteConfig(Folder, {{"english.dct"}}, {{"user.udt"}}, 0, Options);
        Spell = ReadSpell(Folder, Extra);
        // Records the word at each stop. When the stock dialog is showing, it also records the
        // label and the Change caption as they are when the stop is reported. A misspelled word
        // gives "Not Found:" and "C&hange"; a repeated word gives "Repeated Word:" and "&Delete".
        Spell->OnMisspelledWord = [this](TObject*) {
            Stops.push_back(Spell->CurrentWord);
            if (auto* d = StockDialog()) {
                Labels.push_back(d->ErrorLabel->Caption());
                ChangeCaptions.push_back(d->Change->Caption());
            }
        };
        // The completion event is counted on every way a check ends, a cancel included: a
        // cancelled check leaves both Canceled and Completed at 1.
        Spell->OnCheckComplete = [this](TObject*) { ++Completed; };
        Spell->OnCheckCanceled = [this](TObject*) { ++Canceled; };
        return *Spell;
    }

    // Returns null when no form has the dialog's name or when that form is not the stock dialog
    // class. Tests that supply their own dialog therefore get null here.
    static TVelmicSpellDialog* StockDialog() {
        return dynamic_cast<TVelmicSpellDialog*>(Screen->FindForm(Dialog));
    }

    // Answers every stop with one action, as a person pressing the same button each time.
    void AnswerEveryStop(Integer Code) {
        // Replaces the recorder set by Make, so Labels and ChangeCaptions stay empty. The action
        // is posted, so it runs from the message loop after the stop has been shown. If the check
        // has ended by then, DialogControl is null and the call does nothing.
        Spell->OnMisspelledWord = [this, Code](TObject*) {
            Stops.push_back(Spell->CurrentWord);
            Application->PostCall([this, Code] {
                if (Spell->DialogControl) Spell->DoAction(Spell->DialogControl, Code);
            });
        };
    }

    // The memo sits on a form that is stored in Editor. Scripts reach it as "Editor.Memo1".
    TMemo* EditorMemo(const string& Text) { return ShowEditorMemo(Text, Editor); }

    // A clean start for the next case of a table.
    void NextCase() {
        Spell.reset();
        HeadlessReset();
        Stops.clear();
        Labels.clear();
        ChangeCaptions.clear();
    }

    // Puts the replacement into the dialog's edit at the next stop: "-" types a letter and takes it back (the
    // edit then enables Change with nothing in it), "" leaves the edit alone.
    void TypeReplacement(const string& Replacement) {
        // Setting "x" and then "" leaves the edit empty but changed. A change is what enables
        // Change, so the following Change click replaces the word with nothing.
        if (Replacement == "-")
            Script().Do("type a letter and take it back", [this] {
                Spell->DialogControl->WordEdit->SetText("x");
                Spell->DialogControl->WordEdit->SetText("");
            });
        else if (!Replacement.empty())
            Script().Type(In("WordEdit"), Replacement);
    }

    // Reads user.udt as "key=value" lines and skips any line without '='. A line matches when its
    // value is exactly Word, or begins with Word followed by "@@@". For example, a line ending in
    // "=zork" matches "zork" but not "zor".
    bool UserFileHas(const string& Word) {
        TStringList lines;
        lines.SetText(Folder.Read("user.udt"));
        for (Integer i = 0; i < lines.Count(); ++i) {
            const string& line = lines[i];
            const size_t eq = line.find('=');
            if (eq == string::npos) continue;
            const string value = line.substr(eq + 1);
            if (value == Word || value.rfind(Word + "@@@", 0) == 0) return true;
        }
        return false;
    }

    // The temporary folder that holds the dictionaries and the configuration for this test only.
    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    // Set by EditorMemo, and null until it is called.
    TForm* Editor = nullptr;
    std::vector<string> Stops, Labels, ChangeCaptions;
    int Completed = 0, Canceled = 0;
};

// The script runs in order, one step per wait. At the stop on "teh" it types "the" and presses
// Change, then answers Ignore at "sta", Ignore All at "hte" and Add at "zork". The last step
// answers the completion box. The second "hte" and the second "zork" pass without a stop. The text
// is a local string, so the change is seen in text itself.
TEST_F(CheckTest, StringWithChangeIgnoreIgnoreAllAndAdd) {
    TVelmicSpell& spell = Make();
    string text = "teh cat sta on hte mat zork hte zork";
    Script()
        .Type(In("WordEdit"), "the")
        .Click(In("Change"))    // teh
        .Click(In("Ignore"))    // sta
        .Click(In("IgnoreAll")) // hte, and the second one passes
        .Click(In("Add"))       // zork, and the second one passes
        .Answer(mrOk);
    spell.CheckString(text);
    EXPECT_EQ(text, "the cat sta on hte mat zork hte zork");
    EXPECT_THAT(Stops, ElementsAre("teh", "sta", "hte", "zork"));
    EXPECT_THAT(Labels, ElementsAre("Not Found:", "Not Found:", "Not Found:", "Not Found:"));
    EXPECT_EQ(Completed, 1);
    EXPECT_FALSE(spell.Checking);
    EXPECT_EQ(spell.Parser, nullptr);
    // Exactly one modal request is made: the information box with only OK and help context -1. The
    // count it reports, 10, is the component's own word count.
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Spell Check Complete\r\n\r\nWords Checked: 10");
    EXPECT_EQ(Script().Requests[0].DlgType, mtInformation);
    EXPECT_EQ(Script().Requests[0].Buttons, TMsgDlgButtons{mbOK}.Bits());
    EXPECT_EQ(Script().Requests[0].HelpContext, -1);
    EXPECT_TRUE(Script().Empty());
    // The user dictionary is read back from disk, so Add has to have been written out when the
    // check ended, because the dictionaries are closed by then.
    EXPECT_TRUE(UserFileHas("zork")) << "the user dictionary is written as the check closes it";
    EXPECT_FALSE(spell.DictionariesOpen);
}

// Each row builds a new component. Stops is cleared by hand because NextCase is not used. Every
// stop is answered by a posted Ignore, so no script steps are needed.
TEST_F(CheckTest, RepeatedWords) {
    struct Case {
        const char* Name;
        TSpellOptions Options;
        string Text;
        std::vector<string> Stops;
    };
    // "The the" does not stop, because the comparison here depends on case. "zork zork" stops
    // twice as a misspelled word, because Ignore does not pass later copies of a word.
    const Case cases[] = {
        {"the the", {soRepeated}, "so the the cat", {"the"}},
        {"The the", {soRepeated}, "The the cat", {}},
        {"without soRepeated", {}, "so the the cat", {}},
        {"after Ignore of a misspelled word", {soRepeated}, "zork zork", {"zork", "zork"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Stops.clear();
        // emNever, so no completion box needs an answer.
        TVelmicSpell& spell = Make(c.Options, "  EndShowMessage = emNever\n");
        AnswerEveryStop(acIgnore);
        string text = c.Text;
        spell.CheckString(text);
        EXPECT_EQ(Stops, c.Stops);
        EXPECT_EQ(text, c.Text);
    }
}

// Change at a repeated word deletes it. The next stop is "zork", where Undo Last restores "the
// the" and stops at the second "the" again, with the Delete caption. Cancel then ends the check.
TEST_F(CheckTest, RepeatedWordIsDeletedWithOneSpaceAndUndoBringsBothBack) {
    TVelmicSpell& spell = Make({soRepeated}, "  EndShowMessage = emNever\n");
    string text = "so the the cat zork";
    Script().Click(In("Change")).Click(In("UndoLast")).Click(In("Cancel"));
    // This runs inside the cancel, so it shows that the restored text is already in place when the
    // cancel is reported, and not only after CheckString returns.
    spell.OnCheckCanceled = [&](TObject*) { EXPECT_EQ(text, "so the the cat zork"); };
    spell.CheckString(text);
    EXPECT_THAT(Stops, ElementsAre("the", "zork", "the"));
    EXPECT_THAT(Labels, ElementsAre("Repeated Word:", "Not Found:", "Repeated Word:"));
    EXPECT_THAT(ChangeCaptions, ElementsAre("&Delete", "C&hange", "&Delete"));
    EXPECT_EQ(text, "so the the cat zork");
}

// "so the the cat" has 14 characters and "so the cat" has 10: the word and exactly one space are
// removed.
TEST_F(CheckTest, DeleteOfARepeatedWordRemovesOneSpace) {
    TVelmicSpell& spell = Make({soRepeated}, "  EndShowMessage = emNever\n");
    string text = "so the the cat";
    Script().Click(In("Change"));
    spell.CheckString(text);
    EXPECT_EQ(text, "so the cat");
}

// Every action on a memo, then Undo Last at the next stop: the text comes back byte for byte and the lists,
// lookups and the user dictionary forget the action.
TEST_F(CheckTest, EveryActionAndItsUndoOnAMemo) {
    // Each row runs an action at the first stop, copies the memo at the second stop ("zork"), and
    // presses Undo Last there. The check then stops at the first word again and is cancelled, so
    // every row has three stops.
    struct Case {
        const char* Name;
        const char* Button;
        string Replacement; // put into the replacement edit first; "-" types and then deletes a letter
        string Text;
        string After; // the memo when the check reaches "zork"
    };
    // Automatic replacements of later occurrences cannot be undone, so Change All and Auto-Correct have one.
    const Case cases[] = {
        {"Change", "Change", "cat", "one cta\r\ntwo zork", "one cat\r\ntwo zork"},
        {"Change to nothing", "Change", "-", "one cta two zork", "one  two zork"},
        {"Change All", "ChangeAll", "cat", "one cta two zork", "one cat two zork"},
        {"Ignore", "Ignore", "", "one cta two zork", "one cta two zork"},
        {"Ignore All", "IgnoreAll", "", "one cta two cta zork", "one cta two cta zork"},
        {"Add", "Add", "", "one cta two cta zork", "one cta two cta zork"},
        {"Auto-Correct", "AutoCorrect", "cat", "one cta two zork", "one cat two zork"},
        {"Delete", "Change", "", "one the the cat zork", "one the cat zork"},
    };
    // Each row gets a new component and a new user file, so an Add from an earlier row cannot
    // satisfy the checks of a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        WriteUdt(Folder, "user.udt", {"frob"}, {{"adn", "and"}});
        TVelmicSpell& spell = Make({soRepeated, soRecheck}, "  EndShowMessage = emNever\n");
        TMemo* memo = EditorMemo(c.Text);
        TypeReplacement(c.Replacement);
        string atZork;
        Script()
            .Click(In(c.Button))
            .Do("look at the memo", [&] { atZork = memo->Text(); })
            .Click(In("UndoLast"))
            .Click(In("Cancel"));
        spell.CheckMemo(memo);
        EXPECT_EQ(atZork, c.After);
        EXPECT_EQ(memo->Text(), c.Text) << "byte for byte";
        ASSERT_EQ(Stops.size(), 3u);
        EXPECT_EQ(Stops[2], Stops[0]) << "the check stops at the restored word again";
        // After the undo, every list, lookup and file must be as it was before the action: no
        // ignore-all entry, no change-all pair, no automatic pair, no known word and nothing new
        // in user.udt.
        EXPECT_EQ(spell.IgnoreAllList.Count(), 0);
        EXPECT_EQ(spell.ChangeAllFrom.Count(), 0);
        EXPECT_EQ(spell.ChangeAllTo.Count(), 0);
        EXPECT_EQ(spell.GetAutoReplacement("cta"), "");
        EXPECT_FALSE(spell.IsKnownWord("cta"));
        string replacement;
        EXPECT_FALSE(spell.FindAutoCorrect("cta", replacement));
        EXPECT_FALSE(UserFileHas("cta"));
        EXPECT_TRUE(UserFileHas("frob"));
        EXPECT_EQ(spell.GetAutoReplacement("adn"), "and") << "the file's own pair stays";
    }
}

// Undo of Add takes the word out of the dictionary that received it, also when another one receives words
// by the time of the undo.
TEST_F(CheckTest, UndoOfAddActsOnTheDictionaryThatReceivedTheWord) {
    // A second user dictionary that holds "grue". The configuration lists user.udt first, so "cta"
    // added at the first stop goes to user.udt.
    WriteUdt(Folder, "other.udt", {"grue"});
    WriteConfig(Folder, {{"english.dct"}}, {{"user.udt"}, {"other.udt"}}, 0, {});
    // Built directly and not through Make, so no recorder is set. Options are empty and there is
    // no completion box.
    Spell = ReadSpell(Folder, "  EndShowMessage = emNever\n");
    TVelmicSpell& spell = *Spell;
    string text = "cta zork";
    Script()
        .Click(In("Add"))
        .Do("make the other dictionary receive words",
            [&] {
                // Between the Add and the undo, the receiving dictionary becomes other.udt. The
                // undo must still remove "cta" from user.udt and leave other.udt's word where it
                // is.
                spell.Configuration->UserIndex = 1;
                spell.SyncDictionaries();
            })
        .Click(In("UndoLast"))
        .Click(In("Cancel"));
    spell.CheckString(text);
    EXPECT_FALSE(UserFileHas("cta"));
    EXPECT_NE(Folder.Read("other.udt").find("grue"), string::npos) << "the other dictionary keeps its word";
}

// A listener learns of the undoing of the first action too, when it empties the undo stack.
TEST_F(CheckTest, ListenersHearOfEveryUndo) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    // The listener is identified by a component. It is removed at the end, before the component is
    // freed.
    TComponent listener(nullptr);
    std::vector<std::pair<Integer, Integer>> heard; // code, kind
    spell.AddListener(&listener, [&](TObject*, Integer Code, TUndo* Data) {
        // -1 stands in for a call made without undo data.
        heard.emplace_back(Code, Data ? Data->Kind : -1);
    });
    string text = "cta zork";
    Script().Click(In("IgnoreAll")).Click(In("UndoLast")).Click(In("Cancel"));
    spell.CheckString(text);
    // Ignore All is heard with code 1 and the undo with code 2. Both carry the same kind, 3, so
    // the undo reports the record it removed. The second pair is expected even though that undo
    // empties the stack.
    EXPECT_THAT(heard, ElementsAre(std::pair<Integer, Integer>{1, 3}, std::pair<Integer, Integer>{2, 3}));
    spell.RemoveListener(&listener);
}

struct RangeCase {
    const char* Name;
    string Text;
    Integer Caret, SelLength; // for the control modes
    std::vector<string> WholeText, FromCursor, Selection;
};

// Each mode is run on all three control classes. The range forms are run once each, in the
// positions of their own parser.
TEST_F(CheckTest, ModesOnAnEditAMemoAndARichEdit) {
    // Caret in "bbb"; selection "bbb cc".
    const string text = "aa bbb cc dd";
    auto* form = new TForm(Application);
    form->SetName("Editor");
    form->SetBounds(50, 50, 400, 300);
    auto* edit = Place<TEdit>(*form, 8, 8, 300, 24);
    auto* memo = Place<TMemo>(*form, 8, 40, 300, 100);
    auto* rich = Place<TRichEdit>(*form, 8, 150, 300, 100);
    form->Show();
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    AnswerEveryStop(acIgnore);
    // Each control receives the same text and selection. Every word of "aa bbb cc dd" is unknown,
    // so the stops show exactly which words each mode covers.
    for (TCustomEdit* control : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(memo),
                                 static_cast<TCustomEdit*>(rich)}) {
        SCOPED_TRACE(control->ClassName());
        // The selection starts at offset 4, the second letter of "bbb", and runs six characters to
        // offset 9, the space after "cc". From the caret, the check starts with the whole word
        // "bbb". The selection covers "bbb" and "cc".
        auto select = [&] {
            control->SetText(text);
            control->SetSelStart(4);
            control->SetSelLength(6);
            Stops.clear();
        };
        select();
        spell.CheckControl(control);
        EXPECT_THAT(Stops, ElementsAre("aa", "bbb", "cc", "dd"));
        select();
        spell.CheckControlFromCursor(control);
        EXPECT_THAT(Stops, ElementsAre("bbb", "cc", "dd"));
        select();
        spell.CheckControlSelection(control);
        EXPECT_THAT(Stops, ElementsAre("bbb", "cc"));
        select();
        spell.CheckWithParserSelection(ParserForControl(control), nullptr);
        EXPECT_THAT(Stops, ElementsAre("bbb", "cc"));
    }
    // The ranges, in each parser's positions (one-based for the controls).
    Stops.clear();
    edit->SetText(text);
    // One-based positions 4 to 8 run from the first "b" to the first "c", which gives "bbb" and
    // "cc".
    spell.CheckLineEditRange(edit, 4, 8);
    EXPECT_THAT(Stops, ElementsAre("bbb", "cc"));
    Stops.clear();
    memo->SetText("aa bbb\r\ncc dd");
    // In "aa bbb\r\ncc dd", one-based position 9 is the "c" after the line break. 14 lies past the
    // last character, so the range runs to the end: "cc" and "dd".
    spell.CheckMemoRange(memo, 9, 14);
    EXPECT_THAT(Stops, ElementsAre("cc", "dd"));
    Stops.clear();
    rich->SetText("aa bbb\r\ncc dd");
    spell.CheckRichEditRange(rich, 1, 4);
    EXPECT_THAT(Stops, ElementsAre("aa", "bbb"));
    Stops.clear();
    spell.CheckMemo(memo);
    spell.CheckRichEdit(rich);
    spell.CheckLineEdit(edit);
    // Four words in each of the three controls gives 12 stops.
    EXPECT_EQ(Stops.size(), 12u);
    Stops.clear();
    spell.CheckWinAPIEditor(memo); // by window messages
    EXPECT_THAT(Stops, ElementsAre("aa", "bbb", "cc", "dd"));
    Stops.clear();
    string s = text;
    // The string range 4 to 9 and the buffer range 3 to 8 cover the same characters, from the
    // first "b" to the second "c". The string's positions therefore run one higher than the
    // buffer's.
    spell.CheckStringRange(s, 4, 9);
    EXPECT_THAT(Stops, ElementsAre("bbb", "cc"));
    Stops.clear();
    char buffer[32] = "aa bbb cc dd";
    spell.CheckBufferRange(buffer, sizeof buffer, 3, 8);
    EXPECT_THAT(Stops, ElementsAre("bbb", "cc"));
}

TEST_F(CheckTest, CheckComponentsWalksEveryControlOfAForm) {
    auto* form = new TForm(Application);
    form->SetName("Editor");
    form->SetBounds(50, 50, 400, 300);
    auto* edit = Place<TEdit>(*form, 8, 8, 300, 24);
    auto* memo = Place<TMemo>(*form, 8, 40, 300, 100);
    // A button whose caption is an unknown word. No stop and no completion box come from it, so
    // controls without a parser are passed over.
    Place<TButton>(*form, 8, 150, 75, 25)->SetCaption("zork");
    edit->SetText("cta one");
    memo->SetText("two xyzzy");
    form->Show();
    // The check runs with WaitForCompletion set to false. Afterwards the component must report the
    // setting as configured, and must not be left active, open or checking.
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emAlways\n  WaitForCompletion = False\n");
    AnswerEveryStop(acIgnore);
    // One OK for the completion box of each checked control: the edit and the memo.
    Script().Answer(mrOk).Answer(mrOk);
    spell.CheckComponents(form);
    EXPECT_THAT(Stops, ElementsAre("cta", "xyzzy"));
    EXPECT_EQ(Completed, 2);
    EXPECT_EQ(Script().Requests.size(), 2u) << "a completion message per control, none for the button";
    EXPECT_FALSE(spell.WaitForCompletion) << "put back";
    EXPECT_FALSE(spell.AlwaysActive());
    EXPECT_FALSE(spell.DictionariesOpen);
    EXPECT_FALSE(spell.Checking);
}

// Null sources and a button without a parser must do nothing at all: no event, no box, no checking
// state and no opened dictionaries.
TEST_F(CheckTest, ControlsWithoutAParserAndMissingSourcesCheckNothing) {
    TVelmicSpell& spell = Make();
    auto* form = new TForm(Application);
    auto* button = Place<TButton>(*form, 8, 8, 75, 25);
    spell.CheckControl(button);
    spell.CheckControl(nullptr);
    spell.CheckBuffer(nullptr, 10);
    spell.CheckMemo(nullptr);
    spell.CheckWithParser(nullptr, button);
    EXPECT_EQ(Completed, 0);
    EXPECT_TRUE(Script().Requests.empty());
    EXPECT_FALSE(spell.Checking);
    EXPECT_FALSE(spell.DictionariesOpen);
}

// When the completion message shows: by EndShowMessage and how the check ended.
TEST_F(CheckTest, CompletionMessageMatrix) {
    enum End { NoStop, Finished, Cancelled };
    struct Case {
        TEndMessage Show;
        End How;
        bool Message;
    };
    // emNoDialog shows the box only when no stop opened the dialog. emExceptCancel shows it unless
    // the check was cancelled. Completed is expected to be 1 in every row, cancels included.
    const Case cases[] = {
        {emNever, NoStop, false},       {emNever, Finished, false},       {emNever, Cancelled, false},
        {emAlways, NoStop, true},       {emAlways, Finished, true},       {emAlways, Cancelled, true},
        {emExceptCancel, NoStop, true}, {emExceptCancel, Finished, true}, {emExceptCancel, Cancelled, false},
        {emNoDialog, NoStop, true},     {emNoDialog, Finished, false},    {emNoDialog, Cancelled, false},
    };
    // Indexed by c.Show, so the names must follow the order of the TEndMessage values.
    const char* const names[] = {"emNever", "emAlways", "emExceptCancel", "emNoDialog"};
    for (const Case& c : cases) {
        SCOPED_TRACE(string(names[c.Show]) + " " + std::to_string(c.How));
        HeadlessReset();
        Completed = Canceled = 0;
        TVelmicSpell& spell = Make({}, string("  EndShowMessage = ") + names[c.Show] + "\n");
        // An empty text gives a check with no stop. Its box reports zero words.
        string text = c.How == NoStop ? "" : "one zork";
        if (c.How == Finished) Script().Click(In("Ignore"));
        if (c.How == Cancelled) Script().Click(In("Cancel"));
        if (c.Message) Script().Answer(mrOk);
        spell.CheckString(text);
        EXPECT_EQ(Script().Requests.size(), c.Message ? 1u : 0u);
        if (c.How == NoStop && c.Message) {
            EXPECT_EQ(Script().Requests[0].Text, "Spell Check Complete\r\n\r\nWords Checked: 0");
        }
        EXPECT_EQ(Completed, 1);
        EXPECT_EQ(Canceled, c.How == Cancelled ? 1 : 0);
    }
    // With WordCountVisible false, the box has only the heading and no count lines.
    HeadlessReset();
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emAlways\n  WordCountVisible = False\n");
    string text = "one two";
    Script().Answer(mrOk);
    spell.CheckString(text);
    EXPECT_EQ(Script().Requests.back().Text, "Spell Check Complete");
}

// A parser that says when it is freed.
class TWatchedParser : public TStringParser {
public:
    // The flag is held by reference, so the bool it names must outlive the parser. The destructor
    // sets it.
    TWatchedParser(string& S, bool& Freed) : TStringParser(S), FFreed(Freed) {}
    ~TWatchedParser() override { FFreed = true; }

private:
    bool& FFreed;
};

TEST_F(CheckTest, WithoutWaitingTheCallReturnsAtTheFirstStopAndASecondCheckIsRefused) {
    // Without waiting, CheckString returns at the first stop while the check is still running, and
    // Completed is still 0.
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n  WaitForCompletion = False\n");
    string text = "one zork two";
    spell.CheckString(text);
    EXPECT_TRUE(spell.Checking);
    EXPECT_THAT(Stops, ElementsAre("zork"));
    EXPECT_EQ(Completed, 0);

    string other = "xyzzy";
    // Both the string check and the parser check are refused while the first check runs. The
    // refused parser is owned by the component and is destroyed at once, which the flag shows.
    spell.CheckString(other);
    bool freed = false;
    spell.CheckWithParser(std::make_unique<TWatchedParser>(other, freed), nullptr);
    EXPECT_TRUE(freed) << "the refused parser is freed at once";
    EXPECT_THAT(Stops, ElementsAre("zork"));

    // The caller pumps messages itself until the check has ended. The scripted Ignore is answered
    // during that loop.
    Script().Click(In("Ignore"));
    while (spell.Checking) Application->HandleMessage();
    EXPECT_EQ(Completed, 1);
    EXPECT_EQ(spell.Parser, nullptr);
}

TEST_F(CheckTest, DeactivationResetsTheDialogAndStartResumesAtTheCaret) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    TMemo* memo = EditorMemo("cta one xyzzy plugh zork");
    // Both flags start at the value the test expects them not to have. A look step that never ran
    // would therefore fail the test.
    bool startEnabled = false, changeEnabled = true, deactivated = false;
    spell.OnDeactivate = [&](TObject*) { deactivated = true; };
    // Typing "cat" and then going to the editor deactivates the dialog. The dialog is reset: Start
    // is enabled and Change is disabled again. The caret is then put at offset 16, inside "plugh",
    // and Start resumes there, so "xyzzy" is skipped. The typed "cat" is never applied, so the
    // memo keeps its text.
    Script()
        .Type(In("WordEdit"), "cat")
        .Activate("Editor")
        .Do("look at the dialog",
            [&] {
                TVelmicSpellDialog* d = StockDialog();
                startEnabled = d->Start->Enabled();
                changeEnabled = d->Change->Enabled();
            })
        .SetCaret("Editor.Memo1", 16) // in "plugh"
        .Click(In("Start"))
        .Click(In("Ignore"))
        .Click(In("Cancel"));
    spell.CheckMemo(memo);
    EXPECT_TRUE(deactivated);
    EXPECT_TRUE(startEnabled);
    EXPECT_FALSE(changeEnabled);
    EXPECT_THAT(Stops, ElementsAre("cta", "plugh", "zork"));
    EXPECT_EQ(memo->Text(), "cta one xyzzy plugh zork");
}

TEST_F(CheckTest, TheCloseBoxCancels) {
    // No EndShowMessage line is written, so the default applies. A cancel under it shows no box.
    TVelmicSpell& spell = Make();
    string text = "zork one";
    Script().CloseForm(Dialog);
    spell.CheckString(text);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(Completed, 1);
    EXPECT_TRUE(Script().Requests.empty()) << "no completion message after a cancel";
    EXPECT_FALSE(spell.Checking);
}

TEST_F(CheckTest, ADoubleClickOnASuggestionIsChangeAll) {
    TVelmicSpell& spell = Make({soAutoSuggest}, "  EndShowMessage = emNever\n");
    string text = "cta one cta";
    // The click lands 3 pixels into the row of "cat", at row index times item height. A double
    // click works as Change All: both "cta" become "cat", with only one stop and one change-all
    // pair.
    Script().Do("double-click \"cat\" in the list", [&] {
        TListBox& list = *spell.DialogControl->Suggestions;
        const Integer index = list.Items()->IndexOf("cat");
        ASSERT_GE(index, 0);
        list.UserDblClick(5, index * list.ItemHeight() + 3);
    });
    spell.CheckString(text);
    EXPECT_EQ(text, "cat one cat");
    EXPECT_THAT(Stops, ElementsAre("cta"));
    EXPECT_EQ(spell.ChangeAllFrom.Count(), 1);
}

TEST_F(CheckTest, ASuppliedDialogIsUsedAndHandedBack) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    auto* mine = new TVelmicSpellDialog(Application);
    mine->SetName("MyDialog");
    TForm* handedBack = nullptr;
    // The application supplies the form and gets it back through OnFreeDialog. The component must
    // not free it, must unhook its handlers first, and must have applied its own font size and
    // caption while it was in use.
    spell.OnCreateDialog = [&](TObject*, TForm*& F) { F = mine; };
    spell.OnFreeDialog = [&](TObject*, TForm*& F) { handedBack = F; };
    string text = "zork one";
    Script().Click("MyDialog.Ignore");
    spell.CheckString(text);
    EXPECT_EQ(handedBack, mine);
    EXPECT_EQ(Screen->FindForm("MyDialog"), mine) << "the application's form is not released";
    EXPECT_FALSE(mine->DC->ActionHandler) << "unhooked before it was handed back";
    EXPECT_FALSE(mine->OnCloseQuery);
    EXPECT_EQ(mine->Font()->Size(), 8);
    EXPECT_EQ(mine->Caption(), "Spell Check");
    EXPECT_EQ(spell.Dialog, nullptr);
    EXPECT_EQ(spell.DialogControl, nullptr);
    // Its buttons do nothing after the check.
    mine->DC->Cancel();
    EXPECT_EQ(Canceled, 0);
}

TEST_F(CheckTest, ASuppliedDialogFreedDuringTheCheckCancelsIt) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    auto* mine = new TVelmicSpellDialog(Application);
    mine->SetName("MyDialog");
    spell.OnCreateDialog = [&](TObject*, TForm*& F) { F = mine; };
    string text = "zork one";
    // Deleting the supplied form while the check waits must end the check as cancelled and clear
    // the component's reference to it.
    Script().Do("the application frees its dialog", [&] { delete mine; });
    spell.CheckString(text);
    EXPECT_EQ(Canceled, 1);
    EXPECT_FALSE(spell.Checking);
    EXPECT_EQ(spell.Dialog, nullptr);
}

// Freed while the background run fills its list of suggestions: the run stops before it touches the freed
// list, and the check ends as cancelled with the text as it was.
TEST_F(CheckTest, ASuppliedDialogFreedDuringTheBackgroundRunCancelsTheCheck) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n  BackgroundSuggestions = True\n");
    auto* mine = new TVelmicSpellDialog(Application);
    mine->SetName("MyDialog");
    spell.OnCreateDialog = [&](TObject*, TForm*& F) { F = mine; };
    string text = "cta one";
    // ASSERT_TRUE inside the step returns from the lambda only. The form is deleted only when the
    // background run is really filling its list.
    Script().Do("the application frees its dialog while suggestions are made", [&] {
        ASSERT_TRUE(spell.Suggesting);
        delete mine;
    });
    spell.CheckString(text);
    EXPECT_EQ(Canceled, 1);
    EXPECT_FALSE(spell.Checking);
    EXPECT_FALSE(spell.Suggesting);
    EXPECT_EQ(spell.Dialog, nullptr);
    EXPECT_EQ(text, "cta one");
}

TEST_F(CheckTest, ADialogWithoutAMediatorEndsTheCheck) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    // A plain form with nothing to act on the buttons. OnFreeDialog is set to do nothing, so the
    // form stays with its owner, Application.
    auto* bare = new TForm(Application);
    spell.OnCreateDialog = [&](TObject*, TForm*& F) { F = bare; };
    spell.OnFreeDialog = [](TObject*, TForm*&) {};
    string text = "zork one";
    Script().Answer(mrOk);
    spell.CheckString(text);
    ASSERT_EQ(Script().Requests.size(), 1u);
    // The one box is an error, and Completed still counts the ended check.
    EXPECT_EQ(Script().Requests[0].Text, "Could not locate Dialog Control.");
    EXPECT_EQ(Script().Requests[0].DlgType, mtError);
    EXPECT_EQ(Completed, 1);
    EXPECT_FALSE(spell.Checking);
}

TEST_F(CheckTest, HelpDisabledAndHelpSeparate) {
    // The application's own help file. It must be the value again whenever the spell dialog is not
    // shown.
    Application->HelpFile = "app.hlp";
    {
        TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n  HelpEnabled = False\n");
        string text = "zork";
        bool helpVisible = true, helpIcon = true;
        Integer contexts = 0;
        Script().Do("look at the dialog", [&] {
            TVelmicSpellDialog* d = StockDialog();
            helpVisible = d->Help->Visible();
            // With help off, the dialog shows no Help button and no help icon, its controls carry
            // no help context, and the application's help file is not switched.
            helpIcon = d->BorderIcons().Contains(biHelp);
            for (TControl* c : {static_cast<TControl*>(d->Change), static_cast<TControl*>(d->WordEdit)})
                contexts += c->HelpContext;
            EXPECT_EQ(Application->HelpFile, "app.hlp");
        });
        Script().Click(In("Cancel"));
        spell.CheckString(text);
        EXPECT_FALSE(helpVisible);
        EXPECT_FALSE(helpIcon);
        EXPECT_EQ(contexts, 0);
    }
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    string text = "zork";
    // During the dialog the help file is the component's own. Pressing Help asks for context 100
    // in it. After the dialog closes, the application's file is back.
    Script()
        .Do("look at the help file", [&] { EXPECT_EQ(Application->HelpFile, "vlspell.hlp"); })
        .Click(In("Help"))
        .Click(In("Cancel"));
    spell.CheckString(text);
    EXPECT_EQ(Application->HelpFile, "app.hlp") << "put back when the dialog goes";
    ASSERT_EQ(Application->HelpRequests.size(), 1u);
    EXPECT_EQ(Application->HelpRequests[0].HelpFile, "vlspell.hlp");
    EXPECT_EQ(Application->HelpRequests[0].Context, 100);
}

// Options runs the configuration dialog over the waiting check; afterwards the parser takes the word
// characters of the dictionaries in use, and the check goes on.
TEST_F(CheckTest, OptionsRunsTheConfigurationDialogDuringTheCheck) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    TComponent listener(nullptr);
    std::vector<Integer> codes;
    spell.AddListener(&listener, [&](TObject*, Integer Code, TUndo*) { codes.push_back(Code); });
    string text = "zork one";
    bool startEnabled = false;
    Script()
        .Do("spoil the word characters", [&] { spell.Parser->SetWordChars("xyz"); })
        .Click(In("Options"))
        .Click("ConfigDialog.CancelButton")
        .Do("look at the dialog", [&] { startEnabled = StockDialog()->Start->Enabled(); })
        .Click(In("Start"))
        .Click(In("Ignore"));
    spell.OnCheckComplete = [&](TObject*) { EXPECT_EQ(spell.Parser->WordChars, spell.SuggestionAlphabet()); };
    spell.CheckString(text);
    // A single listener call, with code 0, comes from the configuration dialog, even though it was
    // cancelled.
    EXPECT_EQ(codes, std::vector<Integer>{0});
    EXPECT_TRUE(startEnabled) << "the modal run left the dialog: Start resumes";
    // Start after the modal run goes back to "zork", which is the second stop. Ignore there ends
    // the check.
    EXPECT_THAT(Stops, ElementsAre("zork", "zork"));
    spell.RemoveListener(&listener);
}

TEST_F(CheckTest, AutoSelectFirstPutsTheFirstSuggestionIntoTheEdit) {
    // The suggestion list is filled at each stop. The first suggestion is selected in the list and
    // placed in the edit.
    TVelmicSpell& spell = Make({soAutoSuggest}, "  EndShowMessage = emNever\n  AutoSelectFirst = True\n");
    string text = "cta";
    string edit, selected, first;
    Script()
        .Do("look at the dialog",
            [&] {
                TVelmicSpellDialog* d = StockDialog();
                first = d->SuggestBox->Items()->Get(0);
                edit = d->WordEdit->Text();
                selected = d->WordEdit->SelText();
                EXPECT_EQ(d->SuggestBox->ItemIndex(), 0);
                EXPECT_TRUE(d->Change->Enabled());
            })
        .Click(In("Cancel"));
    spell.CheckString(text);
    EXPECT_EQ(edit, first);
    // The edit selects all of the suggestion but its last character, as the expected substr shows.
    EXPECT_EQ(selected, first.substr(0, first.size() - 1)) << "all of it but its last character";
}

// The component freed while its check waits: the wait loop ends and nothing of the component is touched.
TEST_F(CheckTest, TheComponentFreedDuringACheck) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emAlways\n");
    TMemo* memo = EditorMemo("cta one");
    // After this step, spell refers to a destroyed object. Only Spell, the forms and the memo are
    // read afterwards. CheckMemo still has to return without touching the freed component.
    Script().Do("the application frees the component", [&] { Spell.reset(); });
    spell.CheckMemo(memo);
    EXPECT_EQ(Spell, nullptr);
    EXPECT_EQ(Screen->FindForm(Dialog), nullptr);
    EXPECT_TRUE(Script().Requests.empty()) << "no completion message";
    EXPECT_EQ(memo->Text(), "cta one");
}

// The program ends (its main form closed) while a check waits: the check ends as cancelled.
TEST_F(CheckTest, TheProgramEndingCancelsAWaitingCheck) {
    TVelmicSpell& spell = Make();
    string text = "zork one";
    // Terminate while the check waits must end it as cancelled. Under the default setting, a
    // cancel shows no box.
    Script().Do("the main form closes", [] { Application->Terminate(); });
    spell.CheckString(text);
    EXPECT_FALSE(spell.Checking);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(Completed, 1);
    EXPECT_TRUE(Script().Requests.empty()) << "emExceptCancel: no message";
}

TEST_F(CheckTest, TheNextStockDialogHasItsNameAgain) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    // If the second stock dialog had another name, In("Ignore") would find no control and the
    // script would not be empty.
    for (int i = 0; i < 2; ++i) {
        string text = "zork";
        Script().Click(In("Ignore"));
        spell.CheckString(text);
        EXPECT_TRUE(Script().Empty());
    }
}

// A Cancel and a new check handled while the old walk processes messages: the old walk must stop there.
TEST_F(CheckTest, AnOldWalkStopsWhenANewCheckStartedDuringItsMessageProcessing) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n  WaitForCompletion = False\n");
    string first = "zork";
    // Four hundred known words separate "zork" from "xyzzy", so the walk handles messages before
    // it could reach "xyzzy".
    for (int i = 0; i < 400; ++i) first += " one";
    first += " xyzzy";
    string second = "plugh one";
    spell.CheckString(first);
    ASSERT_THAT(Stops, ElementsAre("zork"));
    // The posted call cancels the first check and starts the second one while the first walk is
    // still handling messages. The first walk must not go on to stop at "xyzzy" or alter the new
    // check's count.
    Application->PostCall([&] {
        spell.DoAction(spell.DialogControl, acCancel);
        spell.CheckString(second);
    });
    spell.DoAction(spell.DialogControl, acIgnore); // walks on; the 3 % message processing runs the call
    EXPECT_THAT(Stops, ElementsAre("zork", "plugh"));
    EXPECT_EQ(spell.CurrentWord, "plugh");
    EXPECT_EQ(spell.WordCount, 1);
    // Cancels the second check, so the test does not end with a check running.
    spell.DoAction(spell.DialogControl, acCancel);
}

// A word action pressed during the background run would, after a deactivation emptied the edit, delete the
// word: it is dropped.
TEST_F(CheckTest, AWordActionDueAfterADeactivationIsDropped) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n  BackgroundSuggestions = True\n");
    TMemo* memo = EditorMemo("cta one");
    bool pressed = false;
    // Change is pressed while suggestions are still being made, which only sets SuggestAbort. The
    // editor is then activated, which empties the edit. The pending Change would now replace the
    // word with nothing, so it has to be dropped, and the memo keeps "cta".
    Script().Do("type, press Change, go to the editor while suggestions are made", [&] {
        ASSERT_TRUE(spell.Suggesting);
        spell.DialogControl->WordEdit->SetText("cat");
        spell.DialogControl->Change();
        pressed = spell.SuggestAbort;
        Editor->Activate();
    });
    Script().Click(In("Cancel"));
    spell.CheckMemo(memo);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(memo->Text(), "cta one");
}

TEST_F(CheckTest, ADamagedMainDictionaryIsReportedAndTheNextCheckRuns) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    const string good = Folder.Read("english.dct");
    // Half of the dictionary file is cut off, so reading it has to fail.
    Folder.Write("english.dct", good.substr(0, good.size() / 2));
    auto* form = new TForm(Application);
    auto* button = Place<TButton>(*form, 8, 8, 75, 25);
    form->Show();
    string text = "cta";
    // The check is started from inside a click handler, and the error box is answered there. The
    // component must end with no check running and no parser.
    button->OnClick = [&](TObject*) { spell.CheckString(text); };
    Script().Click(button).Answer(mrOk); // the error box comes up inside the click
    Application->ProcessMessages();
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].DlgType, mtError);
    EXPECT_FALSE(spell.Checking);
    EXPECT_EQ(spell.Parser, nullptr);

    Folder.Write("english.dct", good);
    // Steps left over from the failed run are dropped before the second check is scripted.
    Script().Clear();
    Script().Click(In("Ignore"));
    spell.CheckString(text);
    EXPECT_THAT(Stops, ElementsAre("cta"));
    EXPECT_FALSE(spell.Checking);
}

TEST_F(CheckTest, ABufferIsCheckedInPlaceWithinItsCapacity) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    // "teh" and "the" have the same length, so the 16-byte buffer takes the change in place.
    char buffer[16] = "teh cat";
    Script().Type(In("WordEdit"), "the").Click(In("Change"));
    spell.CheckBuffer(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "the cat");
    // Seven letters and the terminating zero fill all 8 bytes. "thee" would need 9, so the change
    // is refused and the buffer keeps its text.
    char full[8] = "teh cat";
    Script().Type(In("WordEdit"), "thee").Click(In("Change"));
    spell.CheckBuffer(full, sizeof full);
    EXPECT_STREQ(full, "teh cat") << "a replacement that does not fit is refused";
}

TEST_F(CheckTest, AutomaticReplacementsAreSilentAndCounted) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emAlways\n");
    // The user dictionary's pair turns both "adn" into "and" without a stop. The three words are
    // still counted.
    string text = "adn one adn";
    Script().Answer(mrOk);
    spell.CheckString(text);
    EXPECT_EQ(text, "and one and");
    EXPECT_TRUE(Stops.empty());
    EXPECT_EQ(Script().Requests[0].Text, "Spell Check Complete\r\n\r\nWords Checked: 3");
}

// Long texts to the end under a script pressing Ignore All at every stop.
TEST_F(CheckTest, LongTextsToTheEnd) {
    TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
    AnswerEveryStop(acIgnoreAll);
    string big;
    while (big.size() < 1000000) big += "the cat sat on the mat and then it is so\r\n";
    big += "zork";
    spell.CheckString(big);
    EXPECT_THAT(Stops, ElementsAre("zork"));

    string many;
    // Each word is "q" followed by the base-26 digits of i, least significant first: 0 gives "q",
    // 1 gives "qb", 26 gives "qab". No two words are the same, and none is known, so each of the
    // 100000 words stops once.
    for (int i = 0; i < 100000; ++i) {
        many += "q";
        for (int n = i; n > 0; n /= 26) many += static_cast<char>('a' + n % 26);
        many += ' ';
    }
    Stops.clear();
    spell.CheckString(many);
    EXPECT_EQ(Stops.size(), 100000u);
    // The ignore-all list is kept between checks of the same component, so "zork" from the first
    // text makes 100001.
    EXPECT_EQ(spell.IgnoreAllList.Count(), 100001) << "with the first text's word";
    EXPECT_FALSE(spell.Checking);
}

// Undo Last writes back only where the text is still as the action left it. The checker's own replacements
// before a record (an automatic one, after Start from an earlier point) move the record with its word, and so
// does the person's typing before it, which the memo tells of: a deleted word comes back after what was typed,
// and the check stops at it (or at the repetition) again.
TEST_F(CheckTest, UndoLastWritesOnlyWhereTheTextIsAsTheActionLeftIt) {
    struct Case {
        const char* Name;
        string Text;
        // A memo offset. The check starts with the word at it.
        Integer Caret;      // the check runs from here
        string Replacement; // for Change at the first stop: "-" types a letter and takes it back, "" deletes
        Integer TypeAt;     // the person types Typed here at the second stop, then Start runs from StartAt
        string Typed;
        Integer StartAt;
        string After; // the memo after two Undo Last
        std::vector<string> Stops;
    };
    // In the first row, the check starts at "zork" at offset 8. Start from offset 0 then meets "u"
    // and replaces it with "you" automatically. That replacement lies before the record of the
    // emptied "zork" and moves it along. In the second row, "teh" becomes "the" and "on " is typed
    // at offset 11, before "zork". The second Undo Last puts "teh" back and keeps the typing: "so
    // teh cat on zork".
    const Case cases[] = {
        {"an automatic replacement before a word changed to nothing",
         "so u on zork qq cat",
         8,
         "-",
         0,
         "",
         0,
         "so you on zork qq cat",
         {"zork", "qq", "qq", "qq", "zork"}},
        {"typing between two records",
         "so teh cat zork",
         0,
         "the",
         11,
         "on ",
         0,
         "so teh cat on zork",
         {"teh", "zork", "zork", "zork", "teh"}},
        {"typing before a repeated word deleted before a comma",
         "so the the, cat zork",
         0,
         "",
         0,
         "big ",
         0,
         "big so the the, cat zork",
         {"the", "zork", "big", "zork", "the"}},
        {"typing before a repeated word deleted with its space",
         "so the the cat zork",
         0,
         "",
         0,
         "ab ",
         0,
         "ab so the the cat zork",
         {"the", "zork", "ab", "zork", "the"}},
        {"typing before a word changed to nothing",
         "so teh cat zork",
         0,
         "-",
         0,
         "big ",
         0,
         "big so teh cat zork",
         {"teh", "zork", "big", "zork", "teh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        // The pair "u" to "you" gives the first row its automatic replacement.
        WriteUdt(Folder, "user.udt", {"frob"}, {{"u", "you"}});
        TVelmicSpell& spell = Make({soRepeated}, "  EndShowMessage = emNever\n");
        TMemo* memo = EditorMemo(c.Text);
        memo->SetSelStart(c.Caret);
        TypeReplacement(c.Replacement);
        // The script has the same shape for every row: Change at the first stop, a move to the
        // editor, optional typing, the caret moved, Start, two Undo Last, and Cancel. Every row
        // therefore has five stops.
        Script().Click(In("Change")).Activate("Editor");
        if (!c.Typed.empty()) Script().SetCaret("Editor.Memo1", c.TypeAt).Type("Editor.Memo1", c.Typed);
        Script()
            .SetCaret("Editor.Memo1", c.StartAt)
            .Click(In("Start"))
            .Click(In("UndoLast"))
            .Click(In("UndoLast"))
            .Click(In("Cancel"));
        spell.CheckControlFromCursor(memo);
        EXPECT_EQ(memo->Text(), c.After);
        EXPECT_EQ(Stops, c.Stops);
        EXPECT_TRUE(Script().Empty());
    }
}

// Undo Last shows the word it goes back to as a fresh stop at that word would: the Change button's caption,
// the buttons and the replacement edit are those of that word, not of the word that was on show. Start does
// the same for the next word.
TEST_F(CheckTest, UndoLastAndStartShowTheNextWordAsAFreshStop) {
    struct Case {
        const char* Name;
        string Text;
        // "" types "cat" into the replacement edit and is not a button.
        std::vector<const char*> Buttons; // "" types "cat" into the replacement edit
        string Label, Caption;            // at the last stop
        bool ChangeEnabled, IgnoreAllEnabled;
        string Edit;
    };
    const Case cases[] = {
        {"back to a misspelled word from a repeated one",
         "a mesage the the cat",
         {"Ignore", "UndoLast"},
         "Not Found:",
         "C&hange",
         false,
         true,
         ""},
        {"back to a repeated word from a misspelled one with a replacement typed",
         "the the zork cat",
         {"Ignore", "", "UndoLast"},
         "Repeated Word:",
         "&Delete",
         true,
         false,
         ""},
        {"Start from a repeated word to a misspelled one",
         "the the zork cat",
         {"Start"},
         "Not Found:",
         "C&hange",
         false,
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        TVelmicSpell& spell = Make({soRepeated}, "  EndShowMessage = emNever\n");
        TMemo* memo = EditorMemo(c.Text);
        for (const char* button : c.Buttons) {
            // For Start, the caret is put at offset 8. In "the the zork cat" that is the first
            // letter of "zork".
            if (*button == '\0')
                Script().Type(In("WordEdit"), "cat");
            else if (string(button) == "Start")
                Script().Activate("Editor").SetCaret("Editor.Memo1", 8).Click(In("Start"));
            else
                Script().Click(In(button));
        }
        // Each value starts opposite to what the row expects, and the edit starts as "-", so a
        // look step that never runs cannot pass.
        bool changeEnabled = !c.ChangeEnabled, ignoreAllEnabled = !c.IgnoreAllEnabled;
        string edit = "-";
        Script()
            .Do("look at the dialog",
                [&] {
                    TVelmicSpellDialog* d = StockDialog();
                    changeEnabled = d->Change->Enabled();
                    ignoreAllEnabled = d->IgnoreAll->Enabled();
                    edit = d->WordEdit->Text();
                })
            .Click(In("Cancel"));
        spell.CheckMemo(memo);
        ASSERT_FALSE(Labels.empty());
        EXPECT_EQ(Labels.back(), c.Label);
        EXPECT_EQ(ChangeCaptions.back(), c.Caption);
        EXPECT_EQ(changeEnabled, c.ChangeEnabled);
        EXPECT_EQ(ignoreAllEnabled, c.IgnoreAllEnabled);
        EXPECT_EQ(edit, c.Edit);
        EXPECT_EQ(memo->Text(), c.Text);
    }
}

// A range "to the end" given as the largest Integer runs to the end however the replacements change the
// text's length, in a string, a buffer and a memo.
TEST_F(CheckTest, ARangeToTheLargestIntegerRunsToTheEnd) {
    // The largest Integer is given as the end. Each change grows a word from two letters to five,
    // taking the text from 14 to 23 characters, and the check must still reach "zz".
    const Integer maxInt = std::numeric_limits<Integer>::max();
    struct Case {
        const char* Name;
        std::function<string(TVelmicSpell&)> Check; // answers the text afterwards
    };
    const Case cases[] = {
        {"string",
         [&](TVelmicSpell& spell) {
             string text = "xx so yy on zz";
             spell.CheckStringRange(text, 1, maxInt);
             return text;
         }},
        {"buffer",
         [&](TVelmicSpell& spell) {
             char buffer[64] = "xx so yy on zz";
             // The string range starts at 1, while the buffer and the memo start at 0, as in the
             // other range cases.
             spell.CheckBufferRange(buffer, sizeof buffer, 0, maxInt);
             return string(buffer);
         }},
        {"memo",
         [&](TVelmicSpell& spell) {
             TMemo* memo = EditorMemo("xx so yy on zz");
             spell.CheckMemoRange(memo, 0, maxInt);
             return memo->Text();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
        // Three pairs of steps, one for each unknown word: type "thing", then Change.
        for (int i = 0; i < 3; ++i) Script().Type(In("WordEdit"), "thing").Click(In("Change"));
        EXPECT_EQ(c.Check(spell), "thing so thing on thing");
        EXPECT_THAT(Stops, ElementsAre("xx", "yy", "zz"));
        EXPECT_FALSE(spell.Checking);
    }
}

// Start after the person typed before the word: a check of the whole text or from a point to the end goes on
// to the end of the text as it is now; an explicit range or a selection keeps its end.
TEST_F(CheckTest, StartAfterTypingKeepsAnEndAtTheEndOfTheText) {
    struct Case {
        const char* Name;
        std::function<void(TVelmicSpell&, TMemo*)> Check;
        std::vector<string> Stops;
    };
    const Case cases[] = {
        {"whole text",
         [](TVelmicSpell& spell, TMemo* memo) { spell.CheckMemo(memo); },
         {"teh", "teh", "xyzzy"}},
        {"from the caret",
         [](TVelmicSpell& spell, TMemo* memo) { spell.CheckControlFromCursor(memo); },
         {"teh", "teh", "xyzzy"}},
        {"a range to the largest Integer",
         [](TVelmicSpell& spell, TMemo* memo) {
             spell.CheckMemoRange(memo, 0, std::numeric_limits<Integer>::max());
         },
         {"teh", "teh", "xyzzy"}},
        {"a range to the text's end",
         [](TVelmicSpell& spell, TMemo* memo) { spell.CheckMemoRange(memo, 0, 16); },
         {"teh", "teh", "xyzzy"}},
        {"a range short of the end",
         [](TVelmicSpell& spell, TMemo* memo) { spell.CheckMemoRange(memo, 0, 10); },
         {"teh", "teh"}},
        {"a selection of the whole text",
         [](TVelmicSpell& spell, TMemo* memo) {
             memo->SetSelStart(0);
             memo->SetSelLength(16);
             spell.CheckControlSelection(memo);
         },
         {"teh", "teh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        TVelmicSpell& spell = Make({}, "  EndShowMessage = emNever\n");
        // "teh cat on xyzzy" has 16 characters. Typing "big big " at offset 0 moves "teh" to
        // offset 8 and the text's end to 24.
        TMemo* memo = EditorMemo("teh cat on xyzzy");
        memo->SetSelStart(0);
        // Start resumes at "teh" and Ignore moves on. A check whose end follows the text then
        // stops at "xyzzy". A range ending at 10, or a selection of the original 16 characters,
        // keeps its end and finishes instead.
        Script()
            .Activate("Editor")
            .SetCaret("Editor.Memo1", 0)
            .Type("Editor.Memo1", "big big ")
            .Click(In("Start"))
            .Click(In("Ignore"));
        // Only the rows that reach "xyzzy" need a Cancel. The others end by themselves after
        // Ignore.
        if (c.Stops.size() > 2) Script().Click(In("Cancel"));
        c.Check(spell, memo);
        EXPECT_EQ(Stops, c.Stops);
        EXPECT_TRUE(Script().Empty());
        EXPECT_FALSE(spell.Checking);
    }
}

} // namespace

// A control that keeps its text (a read-only memo, or one that puts its text back, as a data-aware editor
// whose record cannot be written does): Change, Change All and Delete record nothing as done, the person is
// told once in the check that the text cannot be changed, and the check goes on after each word, never
// stopping at it again.
TEST_F(CheckTest, AWriteTheControlDoesNotTakeIsNotRecordedAsDone) {
    // Offsets of the stops: "cta" at 4 and 12, the second "the" at 20 and "zork" at 24.
    const string text = "one cta two cta the the zork";
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "puts its text back");
        NextCase();
        TVelmicSpell& spell = Make({soRepeated, soRecheck}, "  EndShowMessage = emNever\n");
        TMemo* memo = EditorMemo(text);
        if (readOnly)
            memo->SetReadOnly(true);
        else
            memo->OnChange = [memo, text](TObject*) {
                if (memo->Text() != text) memo->SetText(text);
            };
        std::vector<Integer> at;
        spell.OnMisspelledWord = [&](TObject*) {
            Stops.push_back(spell.CurrentWord);
            // The caret recorded at each stop equals the word's place in the unchanged text. This
            // shows that no refused write moved the later stops.
            at.push_back(memo->SelStart());
        };
        // The first refused Change brings one box, answered OK. Change All at the second "cta" and
        // Delete at the repeated "the" bring none, because the person is told only once in a
        // check.
        Script()
            .Type(In("WordEdit"), "cat")
            .Click(In("Change"))
            .Answer(mrOk)
            .Type(In("WordEdit"), "cat")
            .Click(In("ChangeAll"))
            .Click(In("Change")) // Delete, at the repeated word
            .Click(In("Cancel"));
        spell.CheckMemo(memo);
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_EQ(memo->Text(), text);
        EXPECT_THAT(Stops, ElementsAre("cta", "cta", "the", "zork"));
        // Each word is passed once: "cta" is stopped at twice only because it occurs twice.
        EXPECT_THAT(at, ElementsAre(4, 12, 20, 24));
        std::vector<string> told;
        for (const TModalRequest& r : Script().Requests) told.push_back(r.Text);
        EXPECT_THAT(told, ElementsAre("The text cannot be changed."));
        EXPECT_EQ(spell.ChangeAllFrom.Count(), 0);
        EXPECT_EQ(spell.GetAutoReplacement("cta"), "");
    }
}
