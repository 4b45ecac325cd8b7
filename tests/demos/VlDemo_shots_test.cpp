// VlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/VlDemo/demofrm.h"

#include <functional>

namespace {

TEST(VlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TVelmicDemo>(
        "VlDemo", VelmicDemo, &TVelmicDemo::VelmicSpell1,
        [](TVelmicDemo& f) { f.SpellButton->UserClick(); }, "Velmic");
}

// The first three stops of a check of the sample text, which wraps in the editor: at each the word is in
// view, beside the dialog and never behind it, and the dialog stands on the screen.
TEST(VlDemoShots, TheFirstThreeStopsKeepTheWordInView) {
    using namespace demotest;
    FirstRunFolder();
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(VelmicDemo);
    VelmicDemo->Show();
    TVelmicSpell& spell = *VelmicDemo->VelmicSpell1;
    const string words[] = {"Velmic", "recieve", "seperate"};
    int stops = 0;
    // Each stop is looked at from a call posted when the check reaches it, run by the check's own loop.
    std::function<void()> atStop = [&]() {
        const string& word = words[stops];
        SCOPED_TRACE(word);
        Pump();
        TVelmicSpellDialog* dialog = SpellDialog();
        ASSERT_TRUE(dialog && dialog->Visible());
        EXPECT_EQ(dialog->NotFound->Text(), word);
        TRichEdit& editor = *VelmicDemo->RichEdit1;
        EXPECT_EQ(editor.SelText(), word);
        const TRect shown = ShownSelection(editor);
        const TPoint topLeft = editor.ClientToScreen(Point(shown.Left, shown.Top));
        const TPoint bottomRight = editor.ClientToScreen(Point(shown.Right, shown.Bottom));
        const TRect onScreen{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
        const TRect box{dialog->Left(), dialog->Top(), dialog->Left() + dialog->Width(),
                        dialog->Top() + dialog->Height()};
        EXPECT_GE(shown.Top, 0) << "the word's row is in view";
        EXPECT_LE(shown.Bottom, editor.ClientHeight());
        EXPECT_FALSE(Overlap(onScreen, box))
            << "word " << onScreen.Left << "," << onScreen.Top << " dialog " << box.Left << "," << box.Top;
        EXPECT_LE(box.Right, Screen->Width);
        EXPECT_LE(box.Bottom, Screen->Height);
        EXPECT_TRUE(QtSaveScreenImage(ShotFile("VlDemo_stop" + std::to_string(++stops))));
        if (stops == 3) {
            spell.DoAction(&spell, acCancel);
            return;
        }
        auto* ignoreAll = dynamic_cast<TControl*>(dialog->FindComponent("IgnoreAll"));
        ASSERT_TRUE(ignoreAll);
        ignoreAll->UserClick();
    };
    spell.OnMisspelledWord = [&](TObject*) { Application->PostCall(atStop); };
    VelmicDemo->SpellButton->UserClick();
    EXPECT_EQ(stops, 3);
    EXPECT_FALSE(spell.Checking);
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

} // namespace
