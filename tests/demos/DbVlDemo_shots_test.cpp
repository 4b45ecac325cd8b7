// DbVlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/DbVlDemo/DbVlMain.h"

namespace {

TEST(DbVlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder(true);
    demotest::ShootProgram<TForm1>(
        "DbVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "recieve");
}

} // namespace
