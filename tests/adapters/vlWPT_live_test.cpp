// The word-processor live-checking link: switching on and off with AlwaysActive saved and restored, marks
// after a pass, the right click and each choice of the live menu with its marks and records, whole-word
// unmarking, and a form freed while the link is on.
#include "tests/adapters/WPLinkRig.h"
#include "tests/platform/wptools/WPMarks.h"
#include "tests/spelling/ParserTestKit.h"
#include "tests/spelling/SpellTestKit.h"

#include <gmock/gmock.h>

using namespace spelltest;
using ::testing::ElementsAre;

namespace {

class WPLiveTest : public ::testing::Test, protected WPLinkRig {
protected:
    void SetUp() override {
        HeadlessReset();
        MakeRig({"the", "cat", "sat", "on", "mat", "hello", "help", "held", "hell", "word"},
                "the cat helo on\r\nhelo, (helo) heloo helo");
    }
    void TearDown() override {
        FreeRig();
        HeadlessReset();
    }
    std::vector<string> MarkedWords() { return MarkedRuns(*Editor); }
    // A right click in the middle of the character at Pos of the first paragraph's line.
    void RightClickAt(Integer Par, Integer Offset) {
        const TPoint p = WPCharPoint(*Editor, Par, Offset);
        Editor->UserRightClick(p.X, p.Y);
    }

};

TEST_F(WPLiveTest, SwitchingSavesAndRestoresAlwaysActive) {
    for (bool before : {false, true}) {
        Spell->SetAlwaysActive(before);
        Link->SetActive(true);
        EXPECT_TRUE(Spell->AlwaysActive());
        EXPECT_TRUE(Spell->DictionariesOpen);
        Link->SetActive(true); // again: only re-checks
        EXPECT_EQ(Link->SavedAlwaysActive, before);
        EXPECT_EQ(MarkedWords(), (std::vector<string>{"helo", "helo", "helo", "heloo", "helo"}));
        Link->SetActive(false);
        EXPECT_EQ(Spell->AlwaysActive(), before);
        EXPECT_TRUE(MarkedWords().empty());
        EXPECT_FALSE(Editor->OnSpellCheckWord);
        EXPECT_FALSE(Editor->OnMouseDownRight);
    }
}

TEST_F(WPLiveTest, TypingAMisspelledWordMarksIt) {
    Link->SetActive(true);
    Editor->SetFocus();
    Editor->SetCursorPos(Editor->TextLength());
    Editor->UserType(" the mta sat");
    EXPECT_THAT(MarkedWords(), ElementsAre("helo", "helo", "helo", "heloo", "helo", "mta"));
}

TEST_F(WPLiveTest, RightClickOnAnUnmarkedWordDoesNothing) {
    Link->SetActive(true);
    RightClickAt(0, 5); // "cat"
    EXPECT_TRUE(Script().Requests.empty());
}

TEST_F(WPLiveTest, RightClickShowsTheMenuAtTheWord) {
    Link->SetActive(true);
    Script().ChoosePopup("");
    RightClickAt(0, 9); // "helo"
    ASSERT_EQ(Script().Requests.size(), 1u);
    const TModalRequest& menu = Script().Requests[0];
    EXPECT_EQ(menu.Items,
              (std::vector<string>{"held", "hell", "hello", "help", "-", "Ignore", "Ignore All", "Add", "-",
                                   "Auto Correct", "Auto Correct > held", "Auto Correct > hell",
                                   "Auto Correct > hello", "Auto Correct > help", "-", "Spelling..."}));
    const TWPRTFTextPaint& t = *Editor->RtfText();
    const TPoint bottomLeft =
        Editor->ClientToScreen(Point(t.XOfPos(0, 0, 8), t.LineTop(0, 0) + t.LineHeight(0, 0)));
    EXPECT_EQ(menu.Pos, bottomLeft);
    EXPECT_EQ(Editor->SelText(), "helo") << "the word is selected";
    EXPECT_EQ(MarkedWords().size(), 5u);
}

struct ChoiceCase {
    const char* Name;
    string Choice;
    string Text;                // afterwards
    std::vector<string> Marked; // afterwards
    bool IgnoredAll, Added, AutoCorrected;
};

class WPLiveChoice : public WPLiveTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WPLiveChoice, AppliesTheChoiceToTheWordAndItsMarks) {
    const ChoiceCase& c = GetParam();
    Link->SetActive(true);
    Script().ChoosePopup(c.Choice);
    RightClickAt(0, 9);
    EXPECT_EQ(Editor->Text(), c.Text);
    EXPECT_EQ(MarkedWords(), c.Marked);
    EXPECT_EQ(Spell->IgnoreAllList.IndexOf("helo") >= 0, c.IgnoredAll);
    bool ok = false;
    Spell->CheckWord("helo", ok);
    EXPECT_EQ(ok, c.IgnoredAll || c.Added);
    string correction;
    EXPECT_EQ(Spell->FindAutoCorrect("helo", correction), c.AutoCorrected);
    Link.reset();
    Spell.reset(); // writes the user dictionary
    EXPECT_EQ(Folder.Read("mine.udt").find("=helo\n") != string::npos, c.Added);
}

const string Original = "the cat helo on\r\nhelo, (helo) heloo helo";
const ChoiceCase ChoiceCases[] = {
    {"Nothing", "", Original, {"helo", "helo", "helo", "heloo", "helo"}, false, false, false},
    {"Suggestion",
     "hello",
     "the cat hello on\r\nhelo, (helo) heloo helo",
     {"helo", "helo", "heloo", "helo"},
     false,
     false,
     false},
    {"Ignore", "Ignore", Original, {"helo", "helo", "heloo", "helo"}, false, false, false},
    // Whole words between delimiters lose their marks; after a bracket, and a longer word, they stay.
    {"IgnoreAll", "Ignore All", Original, {"helo", "heloo"}, true, false, false},
    {"Add", "Add", Original, {"helo", "heloo"}, false, true, false},
    {"AutoCorrect",
     "Auto Correct > help",
     "the cat help on\r\nhelo, (helo) heloo helo",
     {"helo", "helo", "heloo", "helo"},
     false,
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Table, WPLiveChoice, ::testing::ValuesIn(ChoiceCases), CaseName<ChoiceCase>);

TEST_F(WPLiveTest, SpellingChecksTheSelectedWordThenEveryParagraphAgain) {
    Link->SetActive(true);
    Script()
        .ChoosePopup("Spelling...")
        .Type("VelmicSpellDialog.WordEdit", "hello")
        .Click("VelmicSpellDialog.Change")
        .Answer(mrOk);
    RightClickAt(0, 9);
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    EXPECT_EQ(Editor->Text(), "the cat hello on\r\nhelo, (helo) heloo helo");
    EXPECT_EQ(MarkedWords(), (std::vector<string>{"helo", "helo", "heloo", "helo"}));
    EXPECT_FALSE(Spell->Checking);
}

// The marks follow the word lists while the spelling dialog changes them: Ignore All takes the marks off the
// word at once, and Undo Last of it brings them back.
TEST_F(WPLiveTest, MarksFollowIgnoreAllAndItsUndoDuringACheck) {
    Link->SetActive(true);
    std::vector<string> afterIgnoreAll, afterUndo;
    Script()
        .Click("VelmicSpellDialog.IgnoreAll")
        .Do("look at the marks", [&]() { afterIgnoreAll = MarkedWords(); })
        .Click("VelmicSpellDialog.UndoLast")
        .Do("look at the marks again", [&]() { afterUndo = MarkedWords(); })
        .Click("VelmicSpellDialog.Cancel");
    Spell->CheckWithParser(std::make_unique<TWPCustomRtfEditParser>(Editor), Editor);
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    EXPECT_THAT(afterIgnoreAll, ElementsAre("heloo"));
    EXPECT_EQ(afterUndo, (std::vector<string>{"helo", "helo", "helo", "heloo", "helo"}));
}

TEST_F(WPLiveTest, AddWithoutAUserDictionaryKeepsTheMarks) {
    Spell->AddDictionary = nullptr;
    Link->SetActive(true);
    Script().ChoosePopup("Add");
    RightClickAt(0, 9);
    EXPECT_EQ(MarkedWords().size(), 5u);
}

TEST_F(WPLiveTest, MarkWordCorrectMatchesWholeWordsOnly) {
    Editor->SetText("bda. bda,bda! (bda) bdax xbda bda");
    Link->SetActive(true);
    ASSERT_EQ(MarkedWords().size(), 7u);
    Link->MarkWordCorrect("");
    EXPECT_EQ(MarkedWords().size(), 7u);
    Link->MarkWordCorrect(string(300, 'b'));
    EXPECT_EQ(MarkedWords().size(), 7u);
    Link->MarkWordCorrect("bda");
    // At the line's start, before a full stop, between a comma and a "!", at the line's end: gone; after a
    // bracket, inside longer words: kept.
    EXPECT_THAT(MarkedWords(), ElementsAre("bda", "bdax", "xbda"));
}

TEST_F(WPLiveTest, FormFreedWhileTheLinkIsOn) {
    Link->SetActive(true);
    delete Form; // the editor goes with it
    Link.reset();
    SUCCEED();
}

TEST_F(WPLiveTest, FreeingTheActiveLinkUnhooksTheControl) {
    Link->SetActive(true);
    Link.reset();
    EXPECT_FALSE(Editor->OnSpellCheckWord);
    EXPECT_FALSE(Editor->OnMouseDownRight);
    // A handler of someone else's stays.
    auto other = std::make_unique<TWPToolsLiveInterface>(Editor, Spell.get());
    other->SetActive(true);
    bool called = false;
    Editor->OnMouseDownRight = [&](TObject*, TMouseButton, TShiftState, Integer, Integer, Integer, Integer,
                                   string&, TAttr&) { called = true; };
    other.reset();
    EXPECT_TRUE(Editor->OnMouseDownRight);
    EXPECT_TRUE(Editor->OnSpellCheckWord == nullptr);
}

} // namespace
