// PmVlDemo headless: its form as the resource gives it, and a session as a person has it.
#include "DemoTestKit.h"
#include "demos/PmVlDemo/PMVlMain.h"
#include "platform/rtl/IniFiles.h"

namespace {

using namespace demotest;

// Each test starts on a fresh first-run folder between two HeadlessReset calls, so the Form1
// created in one test does not carry into the next.
class PmVlDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        FirstRunFolder();
    }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(PmVlDemoTest, TheFormHoldsEveryComponentAsTheResourceGivesIt) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "Demo of Velmic & PlusMemo");
    // Left 23, top 131, width 544 and height 375 give the rectangle 23,131 to 567,506.
    EXPECT_EQ(f.BoundsRect(), Rect(23, 131, 23 + 544, 131 + 375));
    EXPECT_EQ(f.Panel1->Align(), alTop);
    EXPECT_EQ(f.Panel1->Height(), 41);
    // The three buttons are 75 wide with 5 pixels between them (5–80, 85–160, 165–240), all inside
    // the 41-pixel top panel.
    ExpectControls({{f.BitBtn1, "Spell Check", Rect(5, 10, 80, 35), 0},
                    {f.BitBtn2, "Thesaurus", Rect(85, 10, 160, 35), 1},
                    {f.BitBtn3, "Setup", Rect(165, 10, 240, 35), 2}});
    EXPECT_EQ(f.PlusMemo1->Align(), alClient);
    EXPECT_EQ(f.PlusMemo1->CaretWidth, 2);
    EXPECT_EQ(f.PlusMemo1->Separators, "\t ,.:;");
    EXPECT_EQ(f.PlusMemo1->UndoSpace, 65536);
    EXPECT_EQ(f.PlusMemo1->ScrollBars, ssVertical);
    // The sample text wraps "recieve" in bold codes; the session test later checks that those
    // codes survive the change to "receive".
    EXPECT_NE(f.PlusMemo1->Text().find(string(1, pmBold) + "recieve" + pmBold), string::npos);
    EXPECT_EQ(f.VelmicSpell1->InitialPosition, ipAvoidControl);
    EXPECT_EQ(f.VelmicSpell1->DefaultOptions(),
              (TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soAutoSuggest, soRecheck, soRepeated}));
    EXPECT_EQ(f.Thesaurus1->FileName, "VELMIC.THR");
}

TEST_F(PmVlDemoTest, ASessionChecksLooksUpSetsUpAndCloses) {
    string synonym;
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    // Script steps are only queued here; they play in this order once Application->Run starts the
    // message loop, each as the program reaches it.
    Script().Click("Form1.BitBtn1");
    Script().Do("the selection shows during the check", [&]() { EXPECT_FALSE(f.PlusMemo1->HideSelection()); });
    AnswerSampleStops();
    Script().Answer(mrOk);
    Script().Do("hidden again after the check", [&]() { EXPECT_TRUE(f.PlusMemo1->HideSelection()); });
    Script().Click("Form1.BitBtn3");
    InSetup(f.VelmicSpell1, 10);
    Script().Do("caret into \"memo\"", [&]() {
        // "This " is 5 characters, so the offset 6 puts the caret inside "memo", the word the
        // thesaurus then looks up.
        f.PlusMemo1->SetSelStart(static_cast<Integer>(f.PlusMemo1->Text().find("This memo") + 6));
    });
    Script().Click("Form1.BitBtn2");
    InThesaurus("memo", synonym);
    string text;
    Script().Do("look at the text", [&]() { text = f.PlusMemo1->Text(); });
    Script().CloseForm("Form1");
    Application->Run();
    // An empty script means every queued step ran; otherwise NextStep names the first one the
    // program never reached.
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();

    EXPECT_NE(text.find(string(1, pmBold) + "receive" + pmBold), string::npos) << "the codes stay around it";
    EXPECT_NE(text.find(string(1, pmItalic) + "seperate" + pmItalic), string::npos);
    EXPECT_NE(text.find("in the middle"), string::npos);
    EXPECT_NE(text.find("Which one"), string::npos);
    EXPECT_NE(text.find("This " + synonym + " keeps"), string::npos) << synonym;
    TIniFile ini(ResolveFileName(ProgramFolder() + "VELMIC.CFG"));
    EXPECT_TRUE(ini.ReadBool("velmic", "soUpcase", false));
    EXPECT_FALSE(ini.ReadBool("velmic", "soPrimaryOnly", true));
    TStringList words;
    words.LoadFromFile(ProgramFolder() + "default.udt");
    // The user dictionary the session writes must hold Velmic, the word added at the first stop.
    EXPECT_GE(words.IndexOf("IGN_0=Velmic"), 0) << words.Text();
}

} // namespace
