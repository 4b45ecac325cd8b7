// WptVlDemo at a virtual X display: a person checks with a few actions, looks up a word, opens Setup and
// closes the window.
#include "DemoXvfb.h"
#include "demos/WptVlDemo/WptVlMain.h"

namespace {

TEST(WptVlDemoXvfb, APersonChecksLooksUpSetsUpAndCloses) {
    demotest::TButtonDemoRun r;
    r.Editor = []() { return Form1->WPRichText1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Name = "WptVlDemo";
    demotest::PlayTheSampleSession(Form1, r);
}

} // namespace
