// Offscreen pictures of a demonstration program: its main window with the sample text, and the same window
// with the spelling dialog up at the first stop of a check. Saved under build/screenshots/demos/.
#pragma once

#include "DemoTestKit.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/Edits.h"

#include <map>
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

// The form's text editor as a person sees it: the largest visible edit control on it (nullptr for none).
inline TCustomEdit* EditorOf(TCustomForm& Form) {
    TCustomEdit* editor = nullptr;
    for (Integer i = 0; i < Form.ComponentCount(); ++i)
        if (auto* e = dynamic_cast<TCustomEdit*>(Form.Components(i)); e && e->Visible())
            if (!editor || e->Width() * e->Height() > editor->Width() * editor->Height()) editor = e;
    return editor;
}

// The part R (in C's client coordinates) of the picture of C's form (QtFormImage), whose client area starts
// below the menu bar.
inline TRect InFormImage(const TBitmap& Image, TCustomForm& Form, TControl& C, const TRect& R) {
    const TPoint at = C.ClientToScreen(Point(R.Left, R.Top));
    const TPoint origin = Form.ClientOrigin();
    const Integer left = at.X - origin.X, top = at.Y - origin.Y + Image.Height() - Form.ClientHeight();
    return Rect(left, top, left + R.Width(), top + R.Height());
}

// The colour that covers most of the part R of a picture, and the share of R (0 to 1) it covers.
inline std::pair<TColor, double> MainColor(const TBitmap& Image, const TRect& R) {
    std::map<TColor, int> count;
    int all = 0;
    for (Integer y = std::max<Integer>(R.Top, 0); y < std::min(R.Bottom, Image.Height()); ++y)
        for (Integer x = std::max<Integer>(R.Left, 0); x < std::min(R.Right, Image.Width()); ++x, ++all)
            ++count[Image.Pixel(x, y)];
    std::pair<TColor, double> most{TColor{}, 0.0};
    for (const auto& [color, n] : count)
        if (all && n > most.second * all) most = {color, double(n) / all};
    return most;
}

// What the main window's picture is for: the sample text shows in the editor (more than its background
// there); at a stop, the word shows selected, in another colour than the text's background.
inline void ExpectTheTextShows(TCustomForm& Form, const string& Stop = string()) {
    TCustomEdit* editor = EditorOf(Form);
    if (!editor) return; // an editor of its own kind (not an edit control) is looked at by its own tests
    const TBitmap image = QtFormImage(Form);
    const TRect area = InFormImage(image, Form, *editor, Rect(0, 0, editor->ClientWidth(), editor->ClientHeight()));
    const auto background = MainColor(image, area);
    EXPECT_LT(background.second, 0.99) << editor->Name() << " shows no text";
    if (Stop.empty()) return;
    ASSERT_EQ(editor->SelText(), Stop);
    const TRect word = InFormImage(image, Form, *editor, ShownSelection(*editor));
    EXPECT_NE(MainColor(image, word).first, background.first)
        << Stop << " at " << word.Left << "," << word.Top << " does not show selected";
}

// What the dialog's picture is for: the word it stopped at, in its box, and suggestions in their list.
inline void ExpectTheDialogShowsTheStop(TVelmicSpellDialog& D, const string& Stop) {
    EXPECT_EQ(D.NotFound->Text(), Stop);
    const TBitmap image = QtFormImage(D);
    for (TControl* c : {static_cast<TControl*>(D.NotFound), static_cast<TControl*>(D.SuggestBox)}) {
        const TRect r = InFormImage(image, D, *c, Rect(2, 2, c->ClientWidth() - 2, c->ClientHeight() - 2));
        EXPECT_LT(MainColor(image, r).second, 0.99) << c->Name() << " shows nothing";
    }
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
    ExpectTheTextShows(*MainForm);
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
        ExpectTheTextShows(*MainForm, FirstStop);
        Shoot(*dialog, Program + "_first_stop_dialog");
        ExpectTheDialogShowsTheStop(*dialog, FirstStop);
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
