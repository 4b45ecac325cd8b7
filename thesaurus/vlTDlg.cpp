/*
 * Builds the thesaurus dialog form and lays it out. The constructor loads the form from its
 * resource. The class registration exposes its controls and two handlers by name. The two index
 * accessors turn a part-of-speech number 1 to 4 into the matching synonym list or tab sheet.
 * Resizing and the window system's size limits keep the width at 340 pixels and fit the buttons
 * and lists to the client height.
 */
#include "thesaurus/vlTDlg.h"

VL_DEFINE_CLASS(TThesaurusDialog, c) {
    c.Field("PageControl", &TThesaurusDialog::PageControl);
    c.Field("Sheet1", &TThesaurusDialog::Sheet1);
    c.Field("Sheet2", &TThesaurusDialog::Sheet2);
    c.Field("Sheet3", &TThesaurusDialog::Sheet3);
    c.Field("Sheet4", &TThesaurusDialog::Sheet4);
    c.Field("LB1", &TThesaurusDialog::LB1);
    c.Field("LB2", &TThesaurusDialog::LB2);
    c.Field("LB3", &TThesaurusDialog::LB3);
    c.Field("LB4", &TThesaurusDialog::LB4);
    c.Field("WordLabel", &TThesaurusDialog::WordLabel);
    c.Field("WordEdit", &TThesaurusDialog::WordEdit);
    c.Field("Label1", &TThesaurusDialog::Label1);
    c.Field("Lookup", &TThesaurusDialog::Lookup);
    c.Field("LookupButton", &TThesaurusDialog::LookupButton);
    c.Field("CancelButton", &TThesaurusDialog::CancelButton);
    c.Field("ReplaceButton", &TThesaurusDialog::ReplaceButton);
    c.Field("ContextEdit", &TThesaurusDialog::ContextEdit);
    c.Method("FormResize", &TThesaurusDialog::FormResize);
    c.Method("CancelButtonClick", &TThesaurusDialog::CancelButtonClick);
}

TThesaurusDialog::TThesaurusDialog(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

// Only K from 1 to 4 gives a list; any other K returns nullptr, so callers looping outside that
// range get null.
TListBox* TThesaurusDialog::WordList(Integer K) const {
    switch (K) {
    case 1:
        return LB1;
    case 2:
        return LB2;
    case 3:
        return LB3;
    case 4:
        return LB4;
    default:
        return nullptr;
    }
}

TTabSheet* TThesaurusDialog::Sheet(Integer K) const {
    switch (K) {
    case 1:
        return Sheet1;
    case 2:
        return Sheet2;
    case 3:
        return Sheet3;
    case 4:
        return Sheet4;
    default:
        return nullptr;
    }
}

void TThesaurusDialog::FormResize(TObject*) {
    // Measured on the client height, so that the designed layout comes back whatever the frame adds: at the
    // designed client height of 160 the buttons stand at 132, the pages are 124 and the meanings 76 high.
    if (!CancelButton || !ReplaceButton || !LookupButton || !PageControl || !Lookup) return;
    const Integer h = ClientHeight();
    // All three buttons share one top. With a client height of 200, they stand at 172, the pages
    // are 164 high and the meanings 116.
    const Integer top = h - 28;
    CancelButton->SetTop(top);
    ReplaceButton->SetTop(top);
    LookupButton->SetTop(top);
    PageControl->SetHeight(h - 36);
    Lookup->SetHeight(h - 84);
}

void TThesaurusDialog::CancelButtonClick(TObject*) {}

void TThesaurusDialog::WndProc(TMessage& Message) {
    // This message is answered here alone and never reaches TForm::WndProc, so the limits below
    // replace the default ones.
    if (Message.Msg == WM_GETMINMAXINFO) {
        WMGetMinMaxInfo(Message);
        return;
    }
    TForm::WndProc(Message);
}

void TThesaurusDialog::WMGetMinMaxInfo(TMessage& Message) {
    auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam);
    if (!info) return;
    const Integer w = ScreenInstance().Width;
    const Integer h = ScreenInstance().Height;
    // A maximised window keeps the 340 width and takes the full screen height. On a 1920-wide
    // screen it is placed at x = 1580, flush with the right edge.
    info->ptMaxSize = TPoint{340, h};
    info->ptMaxPosition = TPoint{w - 340, 0};
    info->ptMinTrackSize = TPoint{340, 150};
    info->ptMaxTrackSize = TPoint{340, h};
    // A result of 0 tells Windows the message was processed.
    Message.Result = 0;
}
