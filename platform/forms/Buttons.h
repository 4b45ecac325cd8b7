// Bit buttons (push buttons with a glyph and stock kinds: OK is the default button giving mrOk, Cancel is
// pressed by Escape and gives mrCancel) and speed buttons (flat glyph buttons without focus; a glyph bitmap
// N times as wide as high holds N glyphs: normal, disabled, ...).
#pragma once

#include "platform/forms/Bitmaps.h"
#include "platform/forms/StdCtrls.h"

#include <functional>
#include <memory>

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

extern const TIdentMap BitBtnKindIdents;
extern const TIdentMap ButtonLayoutIdents;

// The caption a kind brings ("OK", "Cancel", ...; "" for bkCustom) and its modal result.
string BitBtnKindCaption(TBitBtnKind Kind);
TModalResult BitBtnKindModalResult(TBitBtnKind Kind);

// The glyph bitmap a button shows and how many glyphs it holds side by side. Assigning a bitmap whose width
// is a multiple (2 to 4) of its height sets the count to that multiple. Changed runs after every change.
class TButtonGlyph {
public:
    explicit TButtonGlyph(std::function<void()> Changed);
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void Assign(const TBitmap* Value); // copies; null empties it
    Integer NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Integer Value); // kept within 1 to 4

private:
    std::unique_ptr<TBitmap> FBitmap;
    Integer FNumGlyphs = 1;
    std::function<void()> FChanged;
};

class TBitBtn : public TButton {
    VL_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    // A stock kind sets Default (bkOK, bkYes), Cancel (bkCancel, bkNo), ModalResult and the caption (while a
    // form is read, only an empty caption), and shows the kind's stock glyph unless a glyph is set.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);
    // Whether the backend should draw the kind's stock glyph (a stock kind without a glyph of its own).
    bool StockGlyph() const { return FKind != bkCustom && Glyph()->Empty(); }

    TBitmap* Glyph() const { return FGlyph.Bitmap(); }
    void SetGlyph(const TBitmap* Value); // copies
    Integer NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(Integer Value);
    TButtonLayout Layout = blGlyphLeft;
    Integer Margin = -1;
    Integer Spacing = 4;

    // bkClose closes the form, bkHelp asks for the button's help context; other kinds click as a button.
    void Click() override;

private:
    TBitBtnKind FKind = bkCustom;
    TButtonGlyph FGlyph;
};

class TSpeedButton : public TGraphicControl {
    VL_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    // Copies the bitmap; a width that is a multiple (2 to 4) of the height sets NumGlyphs to that multiple.
    TBitmap* Glyph() const { return FGlyph.Bitmap(); }
    void SetGlyph(const TBitmap* Value);
    Integer NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(Integer Value);
    // The glyph for the current state: the second one when disabled and the bitmap has it, else the first.
    TBitmap CurrentGlyph() const;
    // The colour shown through: the bottom-left pixel of the glyph bitmap.
    TColor TransparentColor() const { return Glyph()->TransparentColor(); }

    bool Flat = false;
    bool AllowAllUp = false;
    Integer GroupIndex = 0;
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TButtonLayout Layout = blGlyphLeft;
    Integer Margin = -1;
    Integer Spacing = 4;

    void Click() override;
    void Paint() override;

protected:
    void TextChanged() override;

private:
    TButtonGlyph FGlyph;
    bool FDown = false;
};
