// The lookup dialog form: its designed layout, the width it keeps, how it grows, and where it goes maximised.
#include "platform/backend/Headless.h"
#include "thesaurus/vlTDlg.h"

#include <gtest/gtest.h>

namespace {

class ThesaurusDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        Dlg = new TThesaurusDialog(Application);
    }
    void TearDown() override { HeadlessReset(); }
    TThesaurusDialog* Dlg = nullptr;
};

TEST_F(ThesaurusDialogTest, ControlsStandWhereDesigned) {
    EXPECT_EQ(Dlg->Caption(), "Thesaurus Lookup:");
    EXPECT_EQ(Dlg->BorderIcons(), TBorderIcons{biMaximize});
    EXPECT_EQ(Dlg->BorderStyle(), bsSizeable);
    EXPECT_FALSE(Dlg->AutoScroll);
    // The client area is 331 wide, while the shown frame in the next test is 340 wide, so the
    // frame adds 9 pixels of width.
    EXPECT_EQ(Dlg->ClientWidth(), 331);
    EXPECT_EQ(Dlg->ClientHeight(), 160);
    const struct {
        TControl* Control;
        TRect Bounds;
        Integer TabOrder;
    } rows[] = {
        {Dlg->PageControl, Rect(142, 4, 142 + 185, 4 + 124), 2},
        {Dlg->WordLabel, Rect(4, 28, 4 + 29, 28 + 13), -1},
        {Dlg->WordEdit, Rect(44, 28, 44 + 93, 28 + 21), 0},
        {Dlg->Label1, Rect(4, 4, 4 + 30, 4 + 13), -1},
        {Dlg->Lookup, Rect(4, 52, 4 + 133, 52 + 76), 1},
        {Dlg->LookupButton, Rect(4, 132, 4 + 66, 132 + 25), 3},
        {Dlg->CancelButton, Rect(238, 132, 238 + 90, 132 + 25), 5},
        {Dlg->ReplaceButton, Rect(72, 132, 72 + 66, 132 + 25), 4},
        {Dlg->ContextEdit, Rect(44, 4, 44 + 93, 4 + 21), 6},
    };
    for (const auto& r : rows) {
        ASSERT_NE(r.Control, nullptr);
        SCOPED_TRACE(r.Control->Name());
        EXPECT_EQ(r.Control->BoundsRect(), r.Bounds);
        // Tab order is compared only for windowed controls, so the cast skips the label rows and
        // their -1 is never checked.
        if (auto* w = dynamic_cast<TWinControl*>(r.Control)) {
            EXPECT_EQ(w->TabOrder(), r.TabOrder);
        }
    }
    const char* captions[] = {"Noun", "Verb", "Adj", "Adv."};
    // Sheets and word lists are numbered 1 to 4, so each caption is read at k - 1; every list
    // fills its sheet at 177 by 96.
    for (Integer k = 1; k <= 4; ++k) {
        EXPECT_EQ(Dlg->Sheet(k)->Caption(), captions[k - 1]);
        EXPECT_EQ(Dlg->Sheet(k)->PageControl(), Dlg->PageControl);
        EXPECT_EQ(Dlg->WordList(k)->Parent(), Dlg->Sheet(k));
        EXPECT_EQ(Dlg->WordList(k)->BoundsRect(), Rect(0, 0, 177, 96));
    }
    // As designed, the second sheet (Verb) is at the front before any lookup.
    EXPECT_EQ(Dlg->PageControl->ActivePage(), Dlg->Sheet2);
    EXPECT_EQ(Dlg->WordLabel->FocusControl(), Dlg->WordEdit);
    EXPECT_EQ(Dlg->CancelButton->Kind(), bkCancel);
    EXPECT_EQ(Dlg->CancelButton->Caption(), "Cancel");
    EXPECT_TRUE(Dlg->CancelButton->Cancel());
    EXPECT_EQ(Dlg->CancelButton->ModalResult, mrCancel);
    for (TButton* b : {static_cast<TButton*>(Dlg->LookupButton), Dlg->ReplaceButton,
                       static_cast<TButton*>(Dlg->CancelButton)})
        EXPECT_FALSE(b->Default());
    EXPECT_EQ(Dlg->ContextEdit->Style(), csDropDownList);
}

// The frame's height moves the buttons and stretches the lists; the width stays 340 whatever is asked.
TEST_F(ThesaurusDialogTest, KeepsItsWidthAndGrowsInHeight) {
    Dlg->Show();
    EXPECT_EQ(Dlg->Width(), 340);
    EXPECT_EQ(Dlg->ClientHeight(), 160);
    EXPECT_EQ(Dlg->CancelButton->Top(), 132) << "the designed layout at the designed size";
    EXPECT_EQ(Dlg->PageControl->Height(), 124);
    EXPECT_EQ(Dlg->Lookup->Height(), 76);

    const struct {
        Integer AskedWidth, AskedHeight, Width, Height;
    } sizes[] = {{500, 400, 340, 400}, {100, 100, 340, 150}, {340, 2000, 340, 768}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.AskedHeight);
        Dlg->SetBounds(10, 10, s.AskedWidth, s.AskedHeight);
        EXPECT_EQ(Dlg->Width(), s.Width);
        EXPECT_EQ(Dlg->Height(), s.Height);
        const Integer h = Dlg->ClientHeight();
        // At the designed client height of 160, these rules give the design itself: buttons at
        // 132, page control 124 high, lookup list 76 high.
        for (TControl* b :
             {static_cast<TControl*>(Dlg->CancelButton), static_cast<TControl*>(Dlg->ReplaceButton),
              static_cast<TControl*>(Dlg->LookupButton)})
            EXPECT_EQ(b->Top(), h - 28);
        EXPECT_EQ(Dlg->PageControl->Height(), h - 36);
        EXPECT_EQ(Dlg->Lookup->Height(), h - 84);
    }
}

TEST_F(ThesaurusDialogTest, MaximisingDocksItToTheRightEdgeAtFullHeight) {
    Dlg->Show();
    Dlg->SetBounds(50, 60, 340, 200);
    Dlg->SetWindowState(wsMaximized);
    // Maximised, it keeps its 340 width and sits at 1024 - 340 = 684 from the left, from 0 to 768
    // in height; restoring gives back the bounds set before.
    EXPECT_EQ(Dlg->BoundsRect(), Rect(1024 - 340, 0, 1024, 768));
    EXPECT_EQ(Dlg->CancelButton->Top(), Dlg->ClientHeight() - 28);
    Dlg->SetWindowState(wsNormal);
    EXPECT_EQ(Dlg->BoundsRect(), Rect(50, 60, 390, 260));

    TMinMaxInfo info;
    // The limits the previous test saw come back from WM_GETMINMAXINFO: the width is fixed at 340
    // for maximum and tracking, and the height runs from 150 to 768.
    Dlg->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize, (TPoint{340, 768}));
    EXPECT_EQ(info.ptMaxPosition, (TPoint{1024 - 340, 0}));
    EXPECT_EQ(info.ptMinTrackSize, (TPoint{340, 150}));
    EXPECT_EQ(info.ptMaxTrackSize, (TPoint{340, 768}));
}

} // namespace
