// PmVlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/PmVlDemo/PMVlMain.h"

namespace {

TEST(PmVlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TForm1>(
        "PmVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.BitBtn1->UserClick(); }, "Velmic");
}

} // namespace
