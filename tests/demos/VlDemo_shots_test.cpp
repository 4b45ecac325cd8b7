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

namespace {

// What a person does at one stop of the spelling dialog, from the keyboard.
struct TStopKeys {
    string Word;
    std::function<void(TVelmicSpellDialog&)> Keys;
};

// A key pressed where Qt has the keyboard focus, as a person's keyboard delivers it; the model hears it when
// the check's loop runs again.
void KeyAtFocus(TVelmicSpellDialog& D, Word Key, TShiftState Shift = {}) {
    TControl* focused = QtFocusedControl();
    QtKey(focused ? *focused : D, Key, Shift);
}

} // namespace

// At every stop the control that takes the keys shows it: Qt's keyboard focus is on the model's focused
// control (the caret and the focus frame are drawn there), whatever the keys at the stops before did; a
// letter typed at the last stop lands in that control.
TEST(VlDemoShots, TheControlThatTakesTheKeysHasTheFocusAtEveryStop) {
    using namespace demotest;
    const auto altG = [](TVelmicSpellDialog& d) { KeyAtFocus(d, 'G', {ssAlt}); }; // Ignore
    const std::vector<std::vector<TStopKeys>> sessions = {
        {{"Velmic", altG},
         {"recieve",
          [](TVelmicSpellDialog& d) {
              QtType(*QtFocusedControl(), "abc");
              KeyAtFocus(d, 'A', {ssCtrl});
              KeyAtFocus(d, VK_BACK);
              KeyAtFocus(d, 'G', {ssAlt});
          }},
         {"seperate", nullptr}},
        // The focus on a button, as Tab puts it there, and Enter presses it: the reset disables it.
        {{"Velmic",
          [](TVelmicSpellDialog& d) {
              d.SetActiveControl(d.Ignore);
              KeyAtFocus(d, VK_RETURN);
          }},
         {"recieve", nullptr}},
        {{"Velmic", altG},
         {"recieve",
          [](TVelmicSpellDialog& d) {
              d.SetActiveControl(d.IgnoreAll);
              KeyAtFocus(d, VK_RETURN);
          }},
         {"seperate", nullptr}},
    };
    int session = 0;
    for (const auto& stops : sessions) {
        SCOPED_TRACE(++session);
        FirstRunFolder();
        HeadlessReset();
        InstallQtBackend();
        Application->CreateForm(VelmicDemo);
        VelmicDemo->Show();
        TVelmicSpell& spell = *VelmicDemo->VelmicSpell1;
        size_t at = 0;
        string typedInto;
        std::function<void()> atStop = [&]() {
            Pump();
            TVelmicSpellDialog* d = SpellDialog();
            ASSERT_TRUE(d && d->Visible());
            const TStopKeys& stop = stops[at++];
            SCOPED_TRACE(stop.Word);
            EXPECT_EQ(d->NotFound->Text(), stop.Word);
            TWinControl* active = d->ActiveControl();
            ASSERT_TRUE(active);
            EXPECT_EQ(QtFocusedControl(), active) << "the model gives the keys to " << active->Name();
            if (stop.Keys) {
                stop.Keys(*d); // the check goes on once this call returns and its loop runs the keys
                return;
            }
            EXPECT_TRUE(QtSaveScreenImage(ShotFile("VlDemo_focus_" + std::to_string(session))));
            const string before = active->Text();
            if (TControl* focused = QtFocusedControl()) QtType(*focused, "x");
            Pump();
            if (active == d->WordEdit) {
                EXPECT_EQ(d->WordEdit->Text(), before + "x") << "the letter went where the caret shows";
            }
            spell.DoAction(&spell, acCancel);
        };
        spell.OnMisspelledWord = [&](TObject*) { Application->PostCall(atStop); };
        VelmicDemo->SpellButton->UserClick();
        EXPECT_EQ(at, stops.size());
        HeadlessReset();
        Backend().ProcessEvents();
        HeadlessReset();
    }
}
