// Offscreen pictures of a demonstration program: its main window with the sample text, and the same window
// with the spelling dialog up at the first stop of a check. Saved under build/screenshots/demos/.
#pragma once

#include "DemoTestKit.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/Edits.h"

#include <set>

namespace demotest {

inline string ShotFile(const string& Name) {
    const string dir = string(VL_BINARY_DIR) + "/screenshots/demos";
    ForceDirectories(dir);
    return dir + "/" + Name + ".png";
}

inline void Pump() {
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

// A blank picture has one or two colours.
inline size_t DistinctColors(const TBitmap& Bitmap) {
    std::set<TColor> colors;
    for (Integer y = 0; y < Bitmap.Height(); y += 2)
        for (Integer x = 0; x < Bitmap.Width(); x += 2) colors.insert(Bitmap.Pixel(x, y));
    return colors.size();
}

inline void Shoot(TCustomForm& Form, const string& Name) {
    Pump();
    const string file = ShotFile(Name);
    ASSERT_TRUE(QtSaveFormImage(Form, file)) << file;
    EXPECT_GT(DistinctColors(QtFormImage(Form)), 8u) << Name << " is not blank";
}

// Where an editor's widget shows its selection, in the editor's client coordinates: from the caret place
// before the first selected character to the one after the last; the whole width where it spans two rows.
inline TRect ShownSelection(TCustomEdit& Editor) {
    const Integer lh = Editor.Model().LineHeight();
    const TPoint first = QtCaretPos(Editor, Editor.SelStart());
    const TPoint last = QtCaretPos(Editor, Editor.SelStart() + Editor.SelLength());
    if (first.Y == last.Y) return Rect(first.X, first.Y, last.X, last.Y + lh);
    return Rect(0, first.Y, Editor.ClientWidth(), last.Y + lh);
}

inline bool Overlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The program's main form made as its program block makes it; Check presses the program's Spell Check.
template <class TMainForm>
void ShootProgram(const string& Program, TMainForm*& MainForm, TVelmicSpell* TMainForm::*Spell,
                  const std::function<void(TMainForm&)>& Check, const string& FirstStop) {
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(MainForm);
    MainForm->Show();
    Shoot(*MainForm, Program + "_main");
    // The check waits for the person in its own loop, as in the program; the pictures are taken from there,
    // once the walk has stopped and the dialog is up, and the check is cancelled then.
    TVelmicSpell& spell = *(MainForm->*Spell);
    bool shot = false;
    Application->PostCall([&]() {
        Pump();
        TVelmicSpellDialog* dialog = SpellDialog();
        ASSERT_TRUE(dialog && dialog->Visible());
        EXPECT_EQ(dialog->NotFound->Text(), FirstStop);
        Shoot(*MainForm, Program + "_first_stop_main");
        Shoot(*dialog, Program + "_first_stop_dialog");
        shot = true;
        spell.DoAction(&spell, acCancel);
    });
    Check(*MainForm);
    EXPECT_TRUE(shot);
    EXPECT_FALSE(spell.Checking);
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

} // namespace demotest
