// The lookup dialog on real widgets over a memo, with the shipped thesaurus: the picture a person sees, the
// widgets' texts, and a synonym chosen and put into the memo by clicks on the rendered widgets.
#include "tests/platform/backend/QtFixture.h"
#include "tests/platform/backend/QtPlaceOn.h"
#include "thesaurus/vlTDlg.h"
#include "thesaurus/vlthes.h"

#include <functional>

namespace {

// An editor window with a memo, the caret in "happy", and a thesaurus on the shipped file.
class QtLookup : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        form = new TForm(Application);
        form->SetName("Editor");
        form->SetCaption("Editor");
        form->SetBounds(120, 100, 460, 260);
        memo = PlaceOn<TMemo>(form, 8, 8, 436, 210);
        memo->SetText("I am happy with the result.\r\nThe thesaurus offers other words.");
        memo->SetSelStart(6);
        thes = new TThesaurus(form);
        thes->UseAppDir = false;
        thes->FileName = VL_BINARY_DIR "/data/VELMIC.THR";
        form->Show();
        Pump();
    }
    // Looks the word at the caret up; Person runs in the dialog's modal run, once it is up, with a check that
    // records the first thing that was not so. Answers that first failure ("" when there was none).
    using TCheck = std::function<void(bool Ok, const string& What)>;
    string LookUpWith(const std::function<void(TThesaurusDialog& D, const TCheck& Check)>& Person) {
        string failure = "the dialog's run did not start";
        Application->PostCall([&] {
            failure.clear();
            Pump();
            TThesaurusDialog* d = thes->Dialog();
            if (!d || !d->Visible()) {
                failure = "no dialog";
                return;
            }
            Person(*d, [&](bool Ok, const string& What) {
                if (!Ok && failure.empty()) failure = What;
            });
        });
        thes->LookupControl(memo);
        return failure;
    }
    TForm* form = nullptr;
    TMemo* memo = nullptr;
    TThesaurus* thes = nullptr;
};

TEST_F(QtLookup, HappyOverAMemoShowsItsMeaningsAndReplacesFromTheRenderedList) {
    const string failure = LookUpWith([&](TThesaurusDialog& D, const TCheck& check) {
        TThesaurusDialog* d = &D;
        check(QtSaveScreenImage(ScreenshotDir() + "/thesaurus_happy_over_memo.png"), "screenshot");
        check(QtWidgetText(*d) == "Thesaurus Lookup:", "caption");
        check(QtWidgetText(*d->WordEdit) == "happy", "word edit shows " + QtWidgetText(*d->WordEdit));
        check(d->Lookup->Count() > 1 && d->Lookup->Items()->Strings(0) == "happy  (Context)",
              "meanings list");
        check(QtWidgetGeometry(*d->LookupButton) == d->LookupButton->BoundsRect(), "button geometry");
        check(d->Top() > memo->ClientOrigin().Y, "placed below the word");
        // The person brings the adjectives to front and clicks "glad" in the rendered list.
        d->PageControl->UserSelectTab(d->Sheet3->TabIndex());
        Pump();
        check(QtSaveScreenImage(ScreenshotDir() + "/thesaurus_happy_adjectives.png"), "screenshot 2");
        const Integer glad = d->LB3->Items()->IndexOf("glad");
        check(glad >= 0, "glad listed");
        const TPoint at = d->LB3->ItemCenter(glad);
        check(QtClick(*d->LB3, at.X, at.Y), "click on glad");
        Pump();
        check(QtWidgetText(*d->WordEdit) == "glad", "glad taken into the word edit");
        check(QtClick(*d->ReplaceButton), "click on Replace");
        Pump();
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(thes->DialogOpen());
    EXPECT_EQ(memo->Text(), "I am glad with the result.\r\nThe thesaurus offers other words.");
    EXPECT_GT(QtImageFileSize(ScreenshotDir() + "/thesaurus_happy_over_memo.png").X, 0);
}

// The person maximises the dialog: it docks to the right edge of the screen at full height, 340 pixels wide,
// and lays its controls out for that height, the widgets where the model puts them.
TEST_F(QtLookup, MaximisedTheDialogDocksRightAtFullHeightWithItsControlsLaidOut) {
    const string failure = LookUpWith([&](TThesaurusDialog& D, const TCheck& check) {
        TThesaurusDialog* d = &D;
        const TRect before = d->BoundsRect();
        QtMaximizeWindow(*d);
        Pump();
        check(d->WindowState() == wsMaximized, "maximised in the model");
        check(d->BoundsRect() == Rect(Screen->Width - 340, 0, Screen->Width, Screen->Height),
              "docked right at full height");
        // The window's client area (the window system's frame is its own): the model's size, at the right
        // edge.
        const TRect window = QtWidgetGeometry(*d);
        check(window.Width() == d->ClientWidth() && window.Height() == d->ClientHeight() &&
                  window.Left >= Screen->Width - 340 && window.Right <= Screen->Width && window.Top < 30,
              "the window follows the model: " + IntToStr(window.Left) + "," + IntToStr(window.Top) + " " +
                  IntToStr(window.Width()) + "x" + IntToStr(window.Height()));
        const Integer h = d->ClientHeight();
        for (TControl* button :
             std::initializer_list<TControl*>{d->LookupButton, d->ReplaceButton, d->CancelButton})
            check(button->Top() == h - 28 && QtWidgetGeometry(*button) == button->BoundsRect(),
                  button->Name() + " below the lists");
        check(d->PageControl->Height() == h - 36 &&
                  QtWidgetGeometry(*d->PageControl) == d->PageControl->BoundsRect(),
              "the pages as high as the dialog allows");
        check(d->Lookup->Height() == h - 84 && QtWidgetGeometry(*d->Lookup) == d->Lookup->BoundsRect(),
              "the meanings as high as the dialog allows");
        check(QtSaveScreenImage(ScreenshotDir() + "/thesaurus_maximised.png"), "screenshot");
        // Back to where it was, and the designed layout with it.
        d->SetWindowState(wsNormal);
        Pump();
        check(d->BoundsRect() == before, "restored");
        check(d->CancelButton->Top() == d->ClientHeight() - 28, "laid out again");
        check(QtClick(*d->CancelButton), "click on Cancel");
        Pump();
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(thes->DialogOpen());
    EXPECT_EQ(memo->Text(), "I am happy with the result.\r\nThe thesaurus offers other words.");
}

} // namespace
