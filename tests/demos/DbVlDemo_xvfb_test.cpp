// DbVlDemo at a virtual X display: a person checks the first record, moves on with the navigator, looks up a
// word, opens Setup and closes the window; the corrections are in the table.
#include "DemoXvfb.h"
#include "demos/DbVlDemo/DbVlMain.h"

namespace {

using namespace demotest;

TEST(DbVlDemoXvfb, APersonChecksMovesOnLooksUpSetsUpAndCloses) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder(true);
    InstallQtBackend();
    Application->CreateForm(Form1);
    TButtonDemoRun r;
    r.Form = []() { return Form1; };
    r.Editor = []() { return Form1->DBRichEdit1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Component = []() { return Form1->VelmicSpell1; };
    r.Stops = {{"recieve", "Change", "receive"}, {"Thier", "Change", "Their"}};
    r.Rights = 2; // into "Clown"
    EXPECT_EQ(PlayButtonDemo(r), "");
    EXPECT_NE(r.TextAfterLookup.find("may even receive scraps"), string::npos) << r.TextAfterLookup;
    // The replacement takes the case of the word it replaces.
    EXPECT_EQ(LowerCase(r.TextAfterLookup).find(LowerCase(r.Synonym) + " fish live"), 0u)
        << r.Synonym << ": " << r.TextAfterLookup.substr(0, 40);

    // The program again: the record holds what the person did.
    HeadlessReset();
    Application->CreateForm(Form1);
    EXPECT_EQ(Form1->DBRichEdit1->Text(), r.TextAfterLookup);
    HeadlessReset();
}

} // namespace
