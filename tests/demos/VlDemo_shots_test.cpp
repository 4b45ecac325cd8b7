// VlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/VlDemo/demofrm.h"

namespace {

TEST(VlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TVelmicDemo>(
        "VlDemo", VelmicDemo, &TVelmicDemo::VelmicSpell1,
        [](TVelmicDemo& f) { f.SpellButton->UserClick(); }, "Velmic");
}

} // namespace
