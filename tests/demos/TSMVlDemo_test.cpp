// TSMVlDemo headless: its form, a scripted session, and the memo's live spelling switched by the check box
// with the right-click menu on a marked word.
#include "DemoTestKit.h"
#include "demos/TSMVlDemo/TSMVlMain.h"

#include <gmock/gmock.h>

namespace {

using namespace demotest;
using ::testing::IsSupersetOf;

// Fixture shared by the TSMVlDemo tests; it keeps no state of its own, and each test builds its
// form through Application->CreateForm.
class TSMVlDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a reset application and the folder of a first run, which the later
        // checks of VELMIC.CFG and default.udt depend on.
        HeadlessReset();
        FirstRunFolder();
    }
    // Resetting again after the test keeps the forms and scripted steps of one test from reaching
    // the next.
    void TearDown() override { HeadlessReset(); }
    // Turns each mark's Start and Length into the part of the memo text it covers, in the order
    // Marks() gives them. For example, a mark with Start 10 and Length 7 over "recieve" yields
    // "recieve".
    static std::vector<string> MarkedWords(const TSyntaxMemo& Memo) {
        std::vector<string> out;
        for (const TTextMark& m : Memo.Marks())
            out.push_back(Memo.Text().substr(static_cast<size_t>(m.Start), static_cast<size_t>(m.Length)));
        return out;
    }
};

TEST_F(TSMVlDemoTest, TheFormHoldsEveryComponentAsTheResourceGivesIt) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "Demo of Velmic & SyntaxMemo");
    // The expected rectangle is left, top, right, bottom: 557 pixels wide and 409 high, from
    // 41,120.
    EXPECT_EQ(f.BoundsRect(), Rect(41, 120, 41 + 557, 120 + 409));
    ExpectControls({{f.Button2, "Spell Check", Rect(12, 8, 87, 33), 0},
                    {f.CheckBox1, "Use Live Spell Checking", Rect(275, 12, 451, 29), 1},
                    {f.Button1, "Thesaurus", Rect(92, 8, 167, 33), 2},
                    {f.Button3, "Setup", Rect(172, 8, 247, 33), 3}});
    TSyntaxMemo& m = *f.SyntaxMemo1;
    EXPECT_EQ(m.Font()->Name(), "Courier New");
    EXPECT_EQ(m.Font()->Height(), -13);
    EXPECT_TRUE(m.WordWrap());
    EXPECT_EQ(m.RightMargin, 80);
    EXPECT_EQ(m.ScrollBars, ssBoth);
    EXPECT_EQ(m.TabWidth, 4);
    EXPECT_TRUE(m.SaveAsPlainText);
    EXPECT_EQ(m.Parser(), f.SyntaxMemoParser1);
    EXPECT_FALSE(f.SyntaxMemoParser1->UseRegistry);
    // The spell checker is attached to the memo as soon as the form exists, but live spelling
    // stays off until the check box is ticked.
    EXPECT_EQ(m.SpellChecker(), f.VelmicSpell1) << "linked when the form was created";
    EXPECT_FALSE(m.LiveSpell());
}

TEST_F(TSMVlDemoTest, TickingMarksTheMisspellingsUntickingClearsThemAndTheMenuActs) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    f.Show();
    // Ticking the box turns live spelling on, and the memo marks its misspelled words at once.
    f.CheckBox1->UserClick();
    // Other words may be marked too; only these four have to be.
    EXPECT_THAT(MarkedWords(*f.SyntaxMemo1), IsSupersetOf({"Velmic", "recieve", "seperate", "Wich"}));
    // Index 2 into "seperate" is its third letter. p and q are where that letter and the next one
    // start, so the click lands halfway across the letter and 2 pixels below its row's top.
    const auto at = static_cast<Integer>(f.SyntaxMemo1->Text().find("seperate") + 2);
    const TPoint p = f.SyntaxMemo1->PosOf(at);
    const TPoint q = f.SyntaxMemo1->PosOf(at + 1);
    // The menu choice is queued before the right-click, because the click opens the popup and the
    // script then picks "separate" from it.
    Script().ChoosePopup("separate");
    f.SyntaxMemo1->UserRightClick((p.X + q.X) / 2, p.Y + 2);
    // Only the marked word is replaced; the word before it and the spacing stay as they were.
    EXPECT_NE(f.SyntaxMemo1->Text().find("recieve and separate"), string::npos);
    EXPECT_THAT(MarkedWords(*f.SyntaxMemo1), ::testing::Not(::testing::Contains("seperate")));
    // Unticking turns live spelling off, and that clears every mark.
    f.CheckBox1->UserClick();
    EXPECT_TRUE(MarkedWords(*f.SyntaxMemo1).empty());
}

// The steps are only queued here; Application->Run plays them in order, and each lambda runs when
// its turn comes.
TEST_F(TSMVlDemoTest, ASessionChecksSetsUpLooksUpAndCloses) {
    string synonym, text;
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    Script().Click("Form1.Button2");
    // While Button2's check runs, the memo shows its selection so the word at each stop is
    // visible.
    Script().Do("the selection shows during the check", [&]() { EXPECT_FALSE(f.SyntaxMemo1->HideSelection()); });
    AnswerSampleStops();
    Script().Answer(mrOk);
    Script().Do("hidden again after the check", [&]() { EXPECT_TRUE(f.SyntaxMemo1->HideSelection()); });
    Script().Click("Form1.Button3");
    InSetup(f.VelmicSpell1, 10);
    Script().Do("caret into \"memo\"", [&]() {
        // Index 2 into "memo" puts the caret inside the word, so the thesaurus looks up "memo".
        const auto at = static_cast<Integer>(f.SyntaxMemo1->Text().find("memo answers") + 2);
        f.SyntaxMemo1->Model().SetSel(at, at);
    });
    Script().Click("Form1.Button1");
    InThesaurus("memo", synonym);
    Script().Do("look at the text", [&]() { text = f.SyntaxMemo1->Text(); });
    Script().CloseForm("Form1");
    Application->Run();
    // An empty script means every queued step ran; otherwise NextStep names the first one that did
    // not.
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    EXPECT_NE(text.find("such as receive and"), string::npos) << text;
    EXPECT_NE(text.find("in the middle"), string::npos);
    EXPECT_NE(text.find("Which one"), string::npos);
    EXPECT_NE(text.find("This " + synonym + " answers"), string::npos) << synonym;
    // Closing the form writes the configuration and the user dictionary into the program folder.
    EXPECT_TRUE(FileExists(ProgramFolder() + "VELMIC.CFG"));
    EXPECT_TRUE(FileExists(ProgramFolder() + "default.udt"));
}

} // namespace
