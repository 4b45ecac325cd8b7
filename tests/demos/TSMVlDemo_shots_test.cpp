// TSMVlDemo on Qt's offscreen platform: the pictures a person would see, live checking marks included.
#include "DemoShots.h"
#include "demos/TSMVlDemo/TSMVlMain.h"

namespace {

TEST(TSMVlDemoShots, MainWindowTheSpellingDialogAtTheFirstStopAndTheLiveMarks) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TForm1>(
        "TSMVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "Velmic");
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->CheckBox1->UserClick();
    demotest::Shoot(*Form1, "TSMVlDemo_live_marks");
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

} // namespace
