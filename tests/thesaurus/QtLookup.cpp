// The lookup dialog on real widgets over a memo, with the shipped thesaurus: the picture a person sees, the
// widgets' texts, and a synonym chosen and put into the memo by clicks on the rendered widgets.
#include "tests/platform/backend/QtFixture.h"
#include "tests/platform/backend/QtPlaceOn.h"
#include "thesaurus/vlTDlg.h"
#include "thesaurus/vlthes.h"

namespace {

class QtLookup : public QtTest {};

TEST_F(QtLookup, HappyOverAMemoShowsItsMeaningsAndReplacesFromTheRenderedList) {
    auto* form = new TForm(Application);
    form->SetName("Editor");
    form->SetCaption("Editor");
    form->SetBounds(120, 100, 460, 260);
    auto* memo = PlaceOn<TMemo>(form, 8, 8, 436, 210);
    memo->SetText("I am happy with the result.\r\nThe thesaurus offers other words.");
    memo->SetSelStart(6);
    auto* thes = new TThesaurus(form);
    thes->UseAppDir = false;
    thes->FileName = VL_BINARY_DIR "/data/VELMIC.THR";
    form->Show();
    Pump();

    string failure = "the dialog's run did not start";
    Application->PostCall([&] {
        failure.clear();
        Pump();
        TThesaurusDialog* d = thes->Dialog();
        if (!d || !d->Visible()) {
            failure = "no dialog";
            return;
        }
        auto check = [&](bool Ok, const string& What) {
            if (!Ok && failure.empty()) failure = What;
        };
        check(QtSaveScreenImage(ScreenshotDir() + "/thesaurus_happy_over_memo.png"), "screenshot");
        check(QtWidgetText(*d) == "Thesaurus Lookup:", "caption");
        check(QtWidgetText(*d->WordEdit) == "happy", "word edit shows " + QtWidgetText(*d->WordEdit));
        check(d->Lookup->Count() == 2 && d->Lookup->Items()->Strings(0) == "happy  (Context)",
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
    thes->LookupControl(memo);
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(thes->DialogOpen());
    EXPECT_EQ(memo->Text(), "I am glad with the result.\r\nThe thesaurus offers other words.");
    EXPECT_GT(QtImageFileSize(ScreenshotDir() + "/thesaurus_happy_over_memo.png").X, 0);
}

} // namespace
