// WptVlDemo headless: its form, a scripted session, and live checking switched by the check box with the
// right-click menu on a marked word.
#include "DemoTestKit.h"
#include "demos/WptVlDemo/WptVlMain.h"
#include "tests/platform/wptools/WPMarks.h"

#include <gmock/gmock.h>

namespace {

using namespace demotest;
using ::testing::IsSupersetOf;

// Headless tests of the demo form: SetUp resets the headless environment and the first-run folder,
// and TearDown resets again, so each test creates Form1 afresh. One test compares the form's
// properties with fixed values, another ticks the live-check box, reads the marked runs and fixes
// a word through the right-click menu, and the third queues scripted steps that the application
// loop then plays. RightClickAt turns a paragraph offset into the pixel point that the editor's
// right click needs.
class WptVlDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        FirstRunFolder();
    }
    void TearDown() override { HeadlessReset(); }
    // A right click in the middle of the character at Offset of paragraph Par.
    static void RightClickAt(TWPRichText& Editor, Integer Par, Integer Offset) {
        const TWPRTFTextPaint& t = *Editor.RtfText();
        const TParagraph& p = t.Paragraph(Par);
        // The offset is turned into a column within its line by subtracting that line's start,
        // because XOfPos takes a line and a column.
        const Integer line = p.LineOfOffset(Offset, false);
        // Averaging the left edges of this character and the next aims the click at the glyph's
        // middle, not at a boundary; for example, edges at 40 and 48 give 44.
        const Integer x = (t.XOfPos(Par, line, Offset - p.LineStart(line)) +
                           t.XOfPos(Par, line, Offset - p.LineStart(line) + 1)) / 2;
        // Two pixels below the line top keeps the point inside this line.
        Editor.UserRightClick(x, t.LineTop(Par, line) + 2);
    }
};

TEST_F(WptVlDemoTest, TheFormHoldsEveryComponentAsTheResourceGivesIt) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "Demo of Velmic & WPTools");
    EXPECT_EQ(f.BoundsRect(), Rect(41, 120, 41 + 557, 120 + 409));
    ExpectControls({{f.Button2, "Spell Check", Rect(12, 8, 87, 33), 0},
                    {f.CheckBox1, "Use Live Spell Checking", Rect(275, 12, 451, 29), 1},
                    {f.Button1, "Thesaurus", Rect(92, 8, 167, 33), 2},
                    {f.Button3, "Setup", Rect(172, 8, 247, 33), 3}});
    EXPECT_EQ(f.WPRichText1->Align(), alClient);
    EXPECT_EQ(f.WPRichText1->Font()->Name(), "Arial");
    EXPECT_EQ(f.WPRichText1->Font()->Height(), -11);
    EXPECT_TRUE(f.WPRichText1->WordWrap());
    EXPECT_TRUE(f.WPRichText1->AcceptDrop);
    EXPECT_NE(f.WPRichText1->Text().find("such as recieve and seperate"), string::npos);
    ASSERT_TRUE(f.LiveInterface()) << "made when the form was created";
    EXPECT_FALSE(f.LiveInterface()->Active) << "live checking starts off";
    EXPECT_FALSE(f.CheckBox1->Checked());
    EXPECT_EQ(f.VelmicSpell1->VisibleOptions, (TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soQuoted,
                                                             soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated,
                                                             soDualCaps}));
}

TEST_F(WptVlDemoTest, TickingMarksTheMisspellingsUntickingClearsThemAndTheMenuActs) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    f.Show();
    f.CheckBox1->UserClick();
    EXPECT_THAT(MarkedRuns(*f.WPRichText1), IsSupersetOf({"Velmic", "recieve", "seperate", "Wich"}));
    const TParagraph& p = f.WPRichText1->RtfText()->Paragraph(2);
    // The menu choice is queued before the click, since the right click opens the popup that takes
    // this answer.
    Script().ChoosePopup("receive");
    // Adding 2 puts the click on the third letter of "recieve", inside the marked run.
    RightClickAt(*f.WPRichText1, 2, static_cast<Integer>(p.Text.find("recieve") + 2));
    EXPECT_NE(f.WPRichText1->Text().find("such as receive and"), string::npos);
    EXPECT_THAT(MarkedRuns(*f.WPRichText1), ::testing::Not(::testing::Contains("recieve")));
    f.CheckBox1->UserClick();
    EXPECT_TRUE(MarkedRuns(*f.WPRichText1).empty());
}

TEST_F(WptVlDemoTest, ASessionChecksSetsUpLooksUpAndCloses) {
    string synonym, text;
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    // These steps are only queued here; they run in order once Application->Run starts the event
    // loop.
    Script().Click("Form1.Button2");
    AnswerSampleStops();
    Script().Answer(mrOk);
    Script().Click("Form1.Button3");
    InSetup(f.VelmicSpell1, 10);
    Script().Do("caret into \"processor\"", [&]() {
        f.WPRichText1->SetCursorPos(static_cast<Integer>(f.WPRichText1->Text().find("processor") + 3));
    });
    Script().Click("Form1.Button1");
    InThesaurus("processor", synonym);
    Script().Do("look at the text", [&]() { text = f.WPRichText1->Text(); });
    Script().CloseForm("Form1");
    Application->Run();
    // An empty script means every queued step was used; if not, the next pending step is printed.
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    EXPECT_NE(text.find("such as receive and seperate"), string::npos) << text;
    EXPECT_NE(text.find("in the middle"), string::npos);
    EXPECT_NE(text.find("Which is the right"), string::npos);
    // The text must start with these words followed by the synonym that InThesaurus filled in.
    EXPECT_EQ(text.find("Velmic and the word " + synonym), 0u) << synonym;
    EXPECT_TRUE(FileExists(ProgramFolder() + "VELMIC.CFG"));
    EXPECT_TRUE(FileExists(ProgramFolder() + "default.udt"));
}

} // namespace
