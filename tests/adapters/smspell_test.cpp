// The syntax memo's live spelling through the spell-check component: linking as a listener, marks when
// switched on and while typing, auto-correct on the edited line, the live menu on a marked word, the
// listener codes, and no own replacements while a check of the same memo runs.
#include "adapters/smspell.h"
#include "spelling/vlWinAPI.h"
#include "tests/platform/syntaxmemo/MemoMarks.h"
#include "tests/spelling/ParserTestKit.h"
#include "tests/spelling/SpellTestKit.h"

#include <gmock/gmock.h>

using namespace spelltest;
using ::testing::ElementsAre;

namespace {

// Each test gets a fresh folder with a nine-word dictionary and a user dictionary that
// auto-corrects "teh" to "the". It also gets a memo whose two lines hold two misspellings, "helo"
// and "mta". The memo is linked to the component, but live spelling stays off until a test turns
// it on.
class MemoLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        // "hello", "help", "held" and "hell" are the four suggestions the live-menu test expects
        // for "helo".
        WriteDct(Folder, "english.dct", {"the", "cat", "sat", "on", "mat", "hello", "help", "held", "hell"});
        WriteUdt(Folder, "mine.udt", {}, {{"teh", "the"}});
        WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {soInternet});
        // ReadSpell loads the component from the folder, so the dictionary, user dictionary and
        // configuration must be written first.
        Spell = ReadSpell(Folder);
        Form = new TForm(Application);
        Form->SetBounds(60, 80, 420, 300);
        Memo = new TSyntaxMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, 390, 240);
        Memo->SetText("the cat helo on\r\nthe mta sat");
        Form->Show();
        // Linking puts the memo in Spell->Listeners, which the first test checks.
        Memo->SetSpellChecker(Spell.get());
    }
    void TearDown() override {
        // The form owns the memo, so the memo goes before Spell is reset. When a test has already
        // freed the form and nulled Form, this delete does nothing.
        delete Form;
        Spell.reset();
        HeadlessReset();
    }
    std::vector<string> MarkedWords() const { return ::MarkedWords(*Memo); }
    void Type(const string& Text) {
        Memo->SetFocus();
        Memo->UserType(Text);
    }
    // A right click in the middle of the character at Index.
    void RightClickAt(Integer Index) {
        // Halfway between the left edges of character Index and the next one, 2 pixels into the
        // row. In the sample, 9 falls on the 'e' of "helo" and 22 on the 't' of "mta".
        const TPoint p = Memo->PosOf(Index);
        const TPoint q = Memo->PosOf(Index + 1);
        Memo->UserRightClick((p.X + q.X) / 2, p.Y + 2);
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    TForm* Form = nullptr;
    TSyntaxMemo* Memo = nullptr;
};

TEST_F(MemoLiveTest, TheMemoListensToOneComponentAtATime) {
    EXPECT_THAT(Spell->Listeners, ElementsAre(Memo));
    auto other = ReadSpell(Folder);
    Memo->SetSpellChecker(other.get());
    EXPECT_TRUE(Spell->Listeners.empty());
    EXPECT_THAT(other->Listeners, ElementsAre(Memo));
    // Destroying the component the memo listens to clears the memo's SpellChecker.
    other.reset(); // the memo hears of it
    EXPECT_EQ(Memo->SpellChecker(), nullptr);
    Memo->SetSpellChecker(Spell.get());
    delete Form; // an ownerless component is told by the memo itself
    Form = nullptr;
    EXPECT_TRUE(Spell->Listeners.empty());
}

TEST_F(MemoLiveTest, SwitchingOnMarksTheWholeTextAndOffClearsIt) {
    EXPECT_FALSE(Spell->AlwaysActive());
    // Switching on makes the component always active, opens its dictionaries and marks both lines
    // at once.
    Memo->SetLiveSpell(true);
    EXPECT_TRUE(Spell->AlwaysActive());
    EXPECT_TRUE(Spell->DictionariesOpen);
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "mta"));
    Memo->SetLiveSpell(false);
    EXPECT_TRUE(MarkedWords().empty());
}

TEST_F(MemoLiveTest, TypingMarksAWordOnceItIsFinished) {
    Memo->SetLiveSpell(true);
    // The caret goes to the end of the text, so typing appends.
    Memo->Model().SetSel(Memo->Model().Length(), -1);
    Type(" hlep");
    // "hlep" stays unmarked while the caret is at its end. The space typed next finishes it and
    // marks it.
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "mta"));
    Type(" ");
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "mta", "hlep"));
    // Mended, the mark goes.
    Memo->UserKey(VK_LEFT);
    Memo->UserKey(VK_BACK);
    Memo->UserKey(VK_BACK);
    Memo->UserKey(VK_BACK);
    Type("elp");
    Memo->UserKey(VK_END);
    Type("\r");
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "mta"));
}

TEST_F(MemoLiveTest, AutoCorrectOnTheEditedLine) {
    Memo->SetText("teh cat\r\nsat");
    Memo->SetLiveSpell(true);
    EXPECT_THAT(MarkedWords(), ElementsAre("teh")) << "only marked away from the line being edited";
    Memo->Model().SetSel(Memo->Model().Length(), -1);
    Type(" teh");
    EXPECT_EQ(Memo->Text(), "teh cat\r\nsat teh") << "not while the word is being typed";
    Type(" on");
    // Typing " on" finishes the second "teh", which is on the edited line, so it is replaced and
    // the caret stays at the end. The first "teh" keeps its mark.
    EXPECT_EQ(Memo->Text(), "teh cat\r\nsat the on");
    EXPECT_EQ(Memo->Model().Caret(), Memo->Model().Length());
    EXPECT_THAT(MarkedWords(), ElementsAre("teh"));
}

TEST_F(MemoLiveTest, NoOwnReplacementWhileACheckOfTheMemoRuns) {
    Memo->SetLiveSpell(true);
    // A running check of this memo is simulated with the Checking flag and a parser on the memo.
    // The finished "teh" is then only marked, not replaced.
    Spell->Checking = true;
    Spell->Parser = std::make_unique<TWinAPIEditorSpellParser>(Memo);
    Memo->Model().SetSel(Memo->Model().Length(), -1);
    Type(" teh ");
    EXPECT_EQ(Memo->Text(), "the cat helo on\r\nthe mta sat teh ");
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "mta", "teh"));
    // Both are reset so the component is not left mid-check for TearDown.
    Spell->Parser.reset();
    Spell->Checking = false;
}

TEST_F(MemoLiveTest, RightClickOnAMarkedWordShowsTheMenuAndAppliesTheChoice) {
    Memo->SetLiveSpell(true);
    // A right click on a correctly spelled word shows no menu.
    RightClickAt(4); // "cat": not marked
    EXPECT_TRUE(Script().Requests.empty());

    // The menu goes to the bottom left of the word's rectangle as the message-driven parser reports it.
    Memo->Model().SetSel(8, 12);
    TRect word{};
    TWinAPIEditorSpellParser(Memo).GetWordRect(word);
    // The choice is scripted before the click that opens the menu.
    Script().ChoosePopup("hello");
    RightClickAt(9); // "helo"
    ASSERT_EQ(Script().Requests.size(), 1u);
    const TModalRequest& menu = Script().Requests[0];
    // The menu lists the sorted suggestions, then Ignore All and Add. Next come Change All and
    // Auto Correct, each with a submenu that repeats the suggestions, and Spelling... comes last.
    EXPECT_EQ(menu.Items, (std::vector<string>{"held",
                                               "hell",
                                               "hello",
                                               "help",
                                               "-",
                                               "Ignore All",
                                               "Add",
                                               "-",
                                               "Change All",
                                               "Change All > held",
                                               "Change All > hell",
                                               "Change All > hello",
                                               "Change All > help",
                                               "Auto Correct",
                                               "Auto Correct > held",
                                               "Auto Correct > hell",
                                               "Auto Correct > hello",
                                               "Auto Correct > help",
                                               "-",
                                               "Spelling..."}));
    EXPECT_EQ(menu.Pos, Point(word.Left, word.Bottom));
    EXPECT_EQ(word.Left, Memo->ClientToScreen(Memo->PosOf(8)).X);
    // Choosing "hello" replaces the word, and its mark goes.
    EXPECT_EQ(Memo->Text(), "the cat hello on\r\nthe mta sat");
    EXPECT_THAT(MarkedWords(), ElementsAre("mta"));

    Script().ChoosePopup("Ignore All");
    RightClickAt(22); // "mta"
    EXPECT_TRUE(MarkedWords().empty());
    // Ignore All clears the mark and adds the word to the component's ignore list.
    EXPECT_GE(Spell->IgnoreAllList.IndexOf("mta"), 0);
}

TEST_F(MemoLiveTest, SpellingChecksTheSelectedWord) {
    Memo->SetLiveSpell(true);
    // The script picks Spelling..., types "mat" into the dialog's word box, clicks Change and
    // closes with OK. Empty after the click proves every step ran.
    Script()
        .ChoosePopup("Spelling...")
        .Type("VelmicSpellDialog.WordEdit", "mat")
        .Click("VelmicSpellDialog.Change")
        .Answer(mrOk);
    RightClickAt(22); // "mta"
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    EXPECT_EQ(Memo->Text(), "the cat helo on\r\nthe mat sat");
    EXPECT_THAT(MarkedWords(), ElementsAre("helo"));
}

// As this test uses them, code 1 applies an undo record, code 2 reverses it, and code 0 with no
// record means the configuration changed.
TEST_F(MemoLiveTest, ListenerCodes) {
    Memo->SetText("the cat helo on helo\r\nhelo mta");
    Memo->SetLiveSpell(true);
    ASSERT_THAT(MarkedWords(), ElementsAre("helo", "helo", "helo", "mta"));

    TUndo undo(1, 0, 0, 0);
    undo.Kind = 3; // Ignore All of "mta" in the spelling dialog
    undo.Word = "mta";
    Spell->NotifyListeners(1, &undo);
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "helo", "helo"));

    // Change All acts at once only with ImmediateChangeAll; its undo reverses it.
    undo.Kind = 0;
    undo.Word = "helo";
    undo.Replacement = "hello";
    Spell->NotifyListeners(1, &undo);
    EXPECT_EQ(Memo->Text(), "the cat helo on helo\r\nhelo mta");
    Spell->ImmediateChangeAll = true;
    Spell->NotifyListeners(1, &undo);
    EXPECT_EQ(Memo->Text(), "the cat hello on hello\r\nhello mta");
    Spell->NotifyListeners(2, &undo);
    EXPECT_EQ(Memo->Text(), "the cat helo on helo\r\nhelo mta");

    // The configuration changed: everything is checked again.
    Spell->AddIgnoreAll("helo");
    // Everything is checked again, and "helo", now ignored, loses all three marks.
    Spell->NotifyListeners(0, nullptr);
    EXPECT_THAT(MarkedWords(), ElementsAre("mta"));
}

} // namespace
