// Colours, fonts, brushes, pens and the canvas that measures and draws text. Text widths and heights come
// from one metrics provider: a fixed, documented table when headless (FontMetrics.cpp), the real fonts when a
// window backend installs its own provider.
#pragma once

#include "platform/classes/Component.h"
#include "platform/forms/Windows.h"

#include <deque>
#include <memory>

// ---- colours ----
// An RGB value 0x00BBGGRR, or a system colour: 0x80000000 or-ed with the colour's index.

using TColor = Integer;

constexpr TColor SystemColor(Integer Index) {
    return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(Index));
}
constexpr TColor RGB(Byte R, Byte G, Byte B) {
    return static_cast<TColor>(R | (G << 8) | (B << 16));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The colour identifiers the form format uses ("clBtnFace"), for integer properties holding colours.
extern const TIdentMap ColorIdents;
// The RGB value of a colour; system colours in the classic grey scheme.
TColor ColorToRGB(TColor Color);
string ColorToString(TColor Color); // identifier when known, else "$00BBGGRR"

// ---- fonts ----

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
const TFontCharset ANSI_CHARSET = 0;
const TFontCharset DEFAULT_CHARSET = 1;

extern const TIdentMap FontStyleIdents;
extern const TIdentMap FontPitchIdents;
extern const TIdentMap CharsetIdents;

// What the metrics provider needs to know of a font. Height follows the original platform: negative is the
// character height in pixels (-11 is 8 points at 96 pixels per inch), positive the cell height.
struct TFontDesc {
    string Name = "MS Sans Serif";
    Integer Height = -11;
    TFontStyles Style;
    friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
};

// The stock system font that a fresh device context holds.
TFontDesc SystemFontDesc();

class TFont : public TPersistent {
    VL_CLASS(TFont, TPersistent)
public:
    TFont();
    TFont(const TFont& Other);
    TFont& operator=(const TFont& Other);
    void Assign(const TPersistent& Source) override;

    const string& Name() const { return FDesc.Name; }
    void SetName(const string& Value);
    Integer Height() const { return FDesc.Height; }
    void SetHeight(Integer Value);
    // Points at 96 pixels per inch: Size 8 is Height -11.
    Integer Size() const;
    void SetSize(Integer Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FDesc.Style; }
    void SetStyle(TFontStyles Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    Integer PixelsPerInch = 96;

    const TFontDesc& Desc() const { return FDesc; }

    // Fires after every change that alters the font.
    TNotifyEvent OnChange;

private:
    void Changed();
    TFontDesc FDesc;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    TFontCharset FCharset = DEFAULT_CHARSET;
};

// ---- text metrics ----
//
// The headless table (FontMetrics.cpp) gives every character of "MS Sans Serif" at height -11 the width the
// real bitmap font has at 96 pixels per inch (e.g. "Not Found:" 53, "Replace With:" 68, "Suggestions:" 61
// pixels), cell height 13, no external leading. Other heights scale the widths by |height| / 11 (rounded per
// string); bold adds one pixel per character. Every other face name is measured with the same table. The
// stock system font ("System") is 16 pixels high, no external leading, each character one pixel wider than
// the table.

class TFontMetricsProvider {
public:
    virtual ~TFontMetricsProvider() = default;
    virtual Integer TextWidth(const TFontDesc& Font, const string& Text) = 0;
    virtual TTextMetric Metrics(const TFontDesc& Font) = 0;
};

// The provider in use; a backend installs its own with SetFontMetrics (null puts the headless table back).
TFontMetricsProvider& FontMetrics();
void SetFontMetrics(TFontMetricsProvider* Provider);
TFontMetricsProvider& HeadlessFontMetrics();

// Line height of a font: height plus external leading.
Integer LineHeightOf(const TFontDesc& Font);

// ---- brushes, pens, pictures ----

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TBrush : public TPersistent {
    VL_CLASS(TBrush, TPersistent)
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    void Assign(const TPersistent& Source) override;
};

class TPen : public TPersistent {
    VL_CLASS(TPen, TPersistent)
public:
    TColor Color = clBlack;
    Integer Width = 1;
    TPenStyle Style = psSolid;
    void Assign(const TPersistent& Source) override;
};

class TCanvas;

// A picture that a canvas can draw (bitmaps are one kind); the canvas's peer knows how to paint each kind.
class TGraphic : public TPersistent {
    VL_CLASS(TGraphic, TPersistent)
public:
    virtual Integer Width() const = 0;
    virtual Integer Height() const = 0;
    virtual bool Empty() const = 0;
    // Draws the picture into Rect of Canvas (a picture may simply call Canvas.StretchDraw).
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;
};

// Where a canvas draws: the window backend's painter. Without one (headless) the canvas records a short
// description of every drawing call in its Log.
class TCanvasPeer {
public:
    virtual ~TCanvasPeer() = default;
    virtual void FillRect(const TRect& Rect, TColor Color) = 0;
    virtual void Line(Integer X1, Integer Y1, Integer X2, Integer Y2, const TPen& Pen) = 0;
    // Text in the canvas's font; Background is clNone for transparent drawing.
    virtual void TextOut(Integer X, Integer Y, const string& Text, const TFont& Font, TColor Background) = 0;
    virtual void SetPixel(Integer X, Integer Y, TColor Color) = 0;
    // A picture; the peer may ask the graphic for its pixels (TGraphic subclasses know their own format).
    virtual void DrawGraphic(const TRect& Rect, const TGraphic& Graphic) = 0;
};

class TCanvas : public TPersistent {
    VL_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    TFont& Font() { return *FFont; }
    const TFont& Font() const { return *FFont; }
    TBrush& Brush() { return FBrush; }
    TPen& Pen() { return FPen; }

    Integer TextWidth(const string& Text) const;
    Integer TextHeight(const string& Text) const;
    TPoint TextExtent(const string& Text) const;

    void TextOut(Integer X, Integer Y, const string& Text);
    void TextRect(const TRect& Rect, Integer X, Integer Y, const string& Text);
    void FillRect(const TRect& Rect);                               // with the brush
    void FrameRect(const TRect& Rect);                              // one-pixel frame in the brush colour
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2); // pen frame, brush fill
    void MoveTo(Integer X, Integer Y);
    void LineTo(Integer X, Integer Y);
    TPoint PenPos() const { return FPenPos; }
    void Draw(Integer X, Integer Y, const TGraphic& Graphic);
    void StretchDraw(const TRect& Rect, const TGraphic& Graphic);
    void SetPixel(Integer X, Integer Y, TColor Color);

    // The painter while a backend paints; null otherwise.
    TCanvasPeer* Peer = nullptr;
    // Headless record of drawing calls, newest last, at most LogLimit entries ("FillRect 0,0,10,10
    // $00FFFFFF", "TextOut 15,0 word", "Line 0,0-5,0", "Draw 0,0,16,16").
    std::deque<string> Log;
    static constexpr size_t LogLimit = 4096;

private:
    void Record(const string& Entry);
    std::unique_ptr<TFont> FFont;
    TBrush FBrush;
    TPen FPen;
    TPoint FPenPos;
};
