// TSMVlDemo at a virtual X display: a person checks with a few actions (cancelling the rest), looks up a word,
// opens Setup and closes the window.
#include "DemoXvfb.h"
#include "demos/TSMVlDemo/TSMVlMain.h"

namespace {

using namespace demotest;

TEST(TSMVlDemoXvfb, APersonChecksLooksUpSetsUpAndCloses) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(Form1);
    TButtonDemoRun r;
    r.Form = []() { return Form1; };
    r.Editor = []() { return Form1->SyntaxMemo1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Component = []() { return Form1->VelmicSpell1; };
    r.Stops = {{"Velmic", "Add", ""}, {"recieve", "Change", "receive"}, {"seperate", "IgnoreAll", ""}, {"the", "Change", ""}, {"Wich", "Change", "Which"}};
    r.Rights = 17; // into the fourth word of the first line
    EXPECT_EQ(PlayButtonDemo(r), "");
    EXPECT_NE(r.TextAfterLookup.find("such as "), string::npos);
    EXPECT_NE(r.TextAfterLookup.find("receive"), string::npos) << r.TextAfterLookup;
    EXPECT_NE(r.TextAfterLookup.find("Which"), string::npos);
    EXPECT_NE(r.TextAfterLookup.find("and the " + r.Synonym), string::npos) << r.Synonym;
    EXPECT_TRUE(FileExists(ProgramFolder() + "default.udt"));
    HeadlessReset();
}

} // namespace
