/*
 * Implements the bitmap buttons. Tables map each TBitBtnKind to a caption, a modal result and a
 * streamed name. TButtonGlyph owns a glyph bitmap, counts the images side by side in it, and calls
 * its owner's callback after each change; TBitBtn passes that callback on to its peer, and
 * TSpeedButton also repaints. TBitBtn turns a kind into default, cancel, modal result and caption
 * settings, and handles Close and Help clicks itself. TSpeedButton is a painted button whose down
 * state works like a radio group among siblings with the same GroupIndex.
 */
#include "platform/forms/Buttons.h"

#include "platform/forms/Forms.h"

// The names under which Kind is streamed; ButtonLayoutIdents does the same for Layout.
const TIdentMap BitBtnKindIdents{{"bkCustom", bkCustom}, {"bkOK", bkOK},       {"bkCancel", bkCancel},
                                 {"bkHelp", bkHelp},     {"bkYes", bkYes},     {"bkNo", bkNo},
                                 {"bkClose", bkClose},   {"bkAbort", bkAbort}, {"bkRetry", bkRetry},
                                 {"bkIgnore", bkIgnore}, {"bkAll", bkAll}};

const TIdentMap ButtonLayoutIdents{{"blGlyphLeft", blGlyphLeft},
                                   {"blGlyphRight", blGlyphRight},
                                   {"blGlyphTop", blGlyphTop},
                                   {"blGlyphBottom", blGlyphBottom}};

// bkCustom has no caption of its own and yields an empty string.
string BitBtnKindCaption(TBitBtnKind Kind) {
    switch (Kind) {
    case bkOK:
        return "OK";
    case bkCancel:
        return "Cancel";
    case bkHelp:
        return "&Help";
    case bkYes:
        return "&Yes";
    case bkNo:
        return "&No";
    case bkClose:
        return "&Close";
    case bkAbort:
        return "Abort";
    case bkRetry:
        return "&Retry";
    case bkIgnore:
        return "&Ignore";
    case bkAll:
        return "&All";
    case bkCustom:
        break;
    }
    return string();
}

// bkHelp, bkClose and bkCustom give mrNone, so SetKind gives buttons of those kinds no modal
// result.
TModalResult BitBtnKindModalResult(TBitBtnKind Kind) {
    switch (Kind) {
    case bkOK:
        return mrOk;
    case bkCancel:
        return mrCancel;
    case bkYes:
        return mrYes;
    case bkNo:
        return mrNo;
    case bkAbort:
        return mrAbort;
    case bkRetry:
        return mrRetry;
    case bkIgnore:
        return mrIgnore;
    case bkAll:
        return mrAll;
    default:
        return mrNone;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TButtonGlyph

TButtonGlyph::TButtonGlyph(std::function<void()> Changed)
    : FBitmap(std::make_unique<TBitmap>()), FChanged(std::move(Changed)) {
    // Recounts the images whenever the bitmap changes, replacing any NumGlyphs set earlier. A 64 x
    // 16 bitmap gives 4; 80 x 16 gives 5, which is outside 1..4, so 1; 20 x 16 does not divide, so
    // 1; an empty bitmap gives 1.
    FBitmap->OnChange = [this](TObject*) {
        // A bitmap whose width is two to four times its height holds that many glyphs side by side.
        const Integer w = FBitmap->Width();
        const Integer h = FBitmap->Height();
        const Integer n = (h > 0 && w % h == 0) ? w / h : 1;
        FNumGlyphs = n >= 1 && n <= 4 ? n : 1;
        FChanged();
    };
}

// Null empties the bitmap. Both paths fire the bitmap's OnChange, which recounts the images and
// calls the owner's callback.
void TButtonGlyph::Assign(const TBitmap* Value) {
    if (Value)
        FBitmap->Assign(*Value);
    else
        FBitmap->SetSize(0, 0);
}

// The value is clamped to 1..4, and the callback runs only on a real change.
void TButtonGlyph::SetNumGlyphs(Integer Value) {
    Value = std::max(1, std::min(Value, 4));
    if (Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    FChanged();
}

// ---------------------------------------------------------------------------------------------------------
// TBitBtn

VL_DEFINE_CLASS(TBitBtn, c) {
    c.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Idents(BitBtnKindIdents).Default(bkCustom);
    // Glyph is streamed only when it holds a picture.
    c.Property("Glyph", &TBitBtn::Glyph).Stored([](const TBitBtn& b) { return !b.Glyph()->Empty(); });
    c.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    c.Property("Layout", &TBitBtn::Layout).Idents(ButtonLayoutIdents).Default(blGlyphLeft);
    c.Property("Margin", &TBitBtn::Margin).Default(-1);
    c.Property("Spacing", &TBitBtn::Spacing).Default(4);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph([this] { PeerChanged(pcGlyph); }) {}

TBitBtn::~TBitBtn() = default;

// OK and Yes make the default button, and Cancel and No the cancel button. Going back to bkCustom
// leaves the default, cancel, modal result and caption as they were; only the glyph is refreshed.
void TBitBtn::SetKind(TBitBtnKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    if (Value != bkCustom) {
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        ModalResult = BitBtnKindModalResult(Value);
        // A form that names a kind and a caption of its own keeps that caption, whichever comes first.
        if (!Loading() || Caption().empty()) SetCaption(BitBtnKindCaption(Value));
    }
    PeerChanged(pcGlyph);
}

void TBitBtn::SetGlyph(const TBitmap* Value) {
    FGlyph.Assign(Value);
}

void TBitBtn::SetNumGlyphs(Integer Value) {
    FGlyph.SetNumGlyphs(Value);
}

// bkClose with a parent form closes the form and runs only TControl::Click, skipping
// TButton::Click; without a form it clicks like a plain button. bkHelp asks for help only when
// HelpContext is nonzero, and it also skips TButton::Click.
void TBitBtn::Click() {
    TCustomForm* form = GetParentForm(this);
    if (FKind == bkClose && form) {
        form->Close();
        TControl::Click();
        return;
    }
    if (FKind == bkHelp) {
        if (HelpContext != 0) ApplicationInstance().HelpContext(HelpContext);
        TControl::Click();
        return;
    }
    TButton::Click();
}

// ---------------------------------------------------------------------------------------------------------
// TSpeedButton

VL_DEFINE_CLASS(TSpeedButton, c) {
    c.Property("AllowAllUp", &TSpeedButton::AllowAllUp).Default(false);
    c.Property("GroupIndex", &TSpeedButton::GroupIndex).Default(0);
    c.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    c.Property("Flat", &TSpeedButton::Flat).Default(false);
    c.Property("Glyph", &TSpeedButton::Glyph).Stored([](const TSpeedButton& b) {
        return !b.Glyph()->Empty();
    });
    c.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    c.Property("Layout", &TSpeedButton::Layout).Idents(ButtonLayoutIdents).Default(blGlyphLeft);
    c.Property("Margin", &TSpeedButton::Margin).Default(-1);
    c.Property("Spacing", &TSpeedButton::Spacing).Default(4);
}

// Each glyph change refreshes the peer and repaints. The button starts 23 wide and 22 high.
TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph([this] {
          PeerChanged(pcGlyph);
          Invalidate();
      }) {
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* Value) {
    FGlyph.Assign(Value);
}

void TSpeedButton::SetNumGlyphs(Integer Value) {
    FGlyph.SetNumGlyphs(Value);
}

// Splits the glyph into NumGlyphs equal columns and shows the second one when EnabledInTree is
// false and there is more than one. With a 64-wide glyph and 4 images, w = 16, and a disabled
// button gets Section(16, 16).
TBitmap TSpeedButton::CurrentGlyph() const {
    const TBitmap& glyph = *Glyph();
    if (glyph.Empty()) return TBitmap();
    const Integer n = NumGlyphs();
    const Integer w = glyph.Width() / n;
    const Integer index = (!EnabledInTree() && n > 1) ? 1 : 0;
    return glyph.Section(index * w, w);
}

// A button outside any group never stays down. Going down releases every other TSpeedButton with
// the same GroupIndex on the same parent by setting its FDown directly, so that button's own
// SetDown does not run.
void TSpeedButton::SetDown(bool Value) {
    if (GroupIndex == 0) Value = false;
    if (Value == FDown) return;
    FDown = Value;
    // Buttons of one group on one parent are like radio buttons.
    if (FDown && Parent()) {
        for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->GroupIndex == GroupIndex) {
                other->FDown = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSpeedButton::Click() {
    // With AllowAllUp a click toggles the button; without it a grouped button only goes down, so
    // clicking one that is already down leaves it down.
    if (GroupIndex != 0) SetDown(AllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void TSpeedButton::TextChanged() {
    Invalidate();
}

// Fills the face colour and draws the current glyph centred: a 16 x 16 glyph on the default 23 x
// 22 button lands at 3, 3.
void TSpeedButton::Paint() {
    TCanvas& c = Canvas();
    c.Brush().Color = clBtnFace;
    c.FillRect(Rect(0, 0, Width(), Height()));
    const TBitmap glyph = CurrentGlyph();
    if (!glyph.Empty()) {
        const Integer x = (Width() - glyph.Width()) / 2;
        const Integer y = (Height() - glyph.Height()) / 2;
        c.Draw(x, y, glyph);
    }
}
