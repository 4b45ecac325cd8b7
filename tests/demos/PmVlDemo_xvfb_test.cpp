// PmVlDemo at a virtual X display: a person checks with a few actions, looks up a word, opens Setup and
// closes the window.
#include "DemoXvfb.h"
#include "demos/PmVlDemo/PMVlMain.h"

namespace {

TEST(PmVlDemoXvfb, APersonChecksLooksUpSetsUpAndCloses) {
    demotest::TButtonDemoRun r;
    r.Editor = []() { return Form1->PlusMemo1; };
    r.Spell = []() { return Form1->BitBtn1; };
    r.Thesaurus = []() { return Form1->BitBtn2; };
    r.Setup = []() { return Form1->BitBtn3; };
    r.Name = "PmVlDemo";
    demotest::PlayTheSampleSession(Form1, r);
}

} // namespace
