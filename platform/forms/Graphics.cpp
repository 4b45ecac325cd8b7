/*
 * Maps colour, font-style, pitch, charset, brush and pen identifiers for the form format, turns
 * colours into RGB and text, and implements fonts, brushes, pens and the canvas. TFont keeps face,
 * height and style in one descriptor, and the canvas hands that descriptor to the current metrics
 * provider to measure text. Every font setter that alters a value calls Changed, which fires
 * OnChange. Each canvas drawing call goes to Peer when one is set; otherwise it appends a line to
 * Log. TextOut and LineTo move the pen position that later LineTo calls start from.
 */
#include "platform/forms/Graphics.h"

#include <cmath>

// ColorToString scans these pairs in order and returns the first name whose value matches.
const TIdentMap ColorIdents = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

const TIdentMap FontStyleIdents = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
const TIdentMap FontPitchIdents = {
    {"fpDefault", fpDefault}, {"fpVariable", fpVariable}, {"fpFixed", fpFixed}};
const TIdentMap CharsetIdents = {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}};

TColor ColorToRGB(TColor Color) {
    // The classic grey scheme, indexed like the system colours.
    static const TColor scheme[] = {
        RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    };
    const auto bits = static_cast<uint32_t>(Color);
    // Only a top byte of exactly 0x80 marks a system colour, so clNone (0x1FFFFFFF) and clDefault
    // (0x20000000) fall through to the next test.
    if ((bits & 0xFF000000u) == 0x80000000u) {
        const uint32_t index = bits & 0xFFu;
        // The table has 25 entries. For example, clBtnFace (0x8000000F) has index 15 and gives
        // RGB(192,192,192); any index past 24 gives clBlack.
        return index < sizeof(scheme) / sizeof(scheme[0]) ? scheme[index] : clBlack;
    }
    // Neither sentinel has an RGB value, so both resolve to black.
    if (Color == clNone || Color == clDefault) return clBlack;
    // Masking off the top byte leaves the plain 0x00BBGGRR value.
    return static_cast<TColor>(bits & 0x00FFFFFFu);
}

string ColorToString(TColor Color) {
    for (const TIdent& i : ColorIdents)
        if (i.Value == Color) return i.Name;
    // An unnamed colour prints as eight hex digits, so RGB(1,2,3), which is 0x030201, becomes
    // "$00030201".
    return "$" + IntToHex(static_cast<uint32_t>(Color), 8);
}

// ---------------------------------------------------------------------------------------------------------
// TFont

VL_DEFINE_CLASS(TFont, c) {
    c.Property("Charset", &TFont::Charset, &TFont::SetCharset).Idents(CharsetIdents).Default(DEFAULT_CHARSET);
    c.Property("Color", &TFont::Color, &TFont::SetColor).Idents(ColorIdents).Default(clWindowText);
    c.Property("Height", &TFont::Height, &TFont::SetHeight);
    c.Property("Name", &TFont::Name, &TFont::SetName);
    c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Idents(FontPitchIdents).Default(fpDefault);
    // Stored returns false for every font, so Size is left out and Height, from which Size is
    // derived, carries the value.
    c.Property("Size", &TFont::Size, &TFont::SetSize).Stored([](const TFont&) { return false; });
    c.Property("Style", &TFont::Style, &TFont::SetStyle).Idents(FontStyleIdents).Default(TFontStyles{});
}

TFont::TFont() = default;

// OnChange is not in the initialiser list, so a copy starts without the source's handler.
TFont::TFont(const TFont& Other)
    : TPersistent(Other), PixelsPerInch(Other.PixelsPerInch), FDesc(Other.FDesc), FColor(Other.FColor),
      FPitch(Other.FPitch), FCharset(Other.FCharset) {}

// Assignment goes through Assign, so this font keeps its own OnChange and fires it only when a
// value differs.
TFont& TFont::operator=(const TFont& Other) {
    Assign(Other);
    return *this;
}

void TFont::Assign(const TPersistent& Source) {
    if (const auto* f = dynamic_cast<const TFont*>(&Source)) {
        if (f == this) return;
        // The comparison is taken before anything is overwritten, so Changed fires only if
        // descriptor, colour, pitch or charset differ. A different PixelsPerInch alone is copied
        // silently.
        const bool same =
            FDesc == f->FDesc && FColor == f->FColor && FPitch == f->FPitch && FCharset == f->FCharset;
        FDesc = f->FDesc;
        FColor = f->FColor;
        FPitch = f->FPitch;
        FCharset = f->FCharset;
        PixelsPerInch = f->PixelsPerInch;
        if (!same) Changed();
        return;
    }
    // A source that is not a font is passed to the base class.
    TPersistent::Assign(Source);
}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::SetName(const string& Value) {
    // Each setter returns early on an equal value, so OnChange fires only on a real change.
    if (Value == FDesc.Name) return;
    FDesc.Name = Value;
    Changed();
}

void TFont::SetHeight(Integer Value) {
    if (Value == FDesc.Height) return;
    FDesc.Height = Value;
    Changed();
}

Integer TFont::Size() const {
    // A positive height is a cell height; take the character height as 11/13 of it, as the table's font has.
    const double h = FDesc.Height < 0 ? -FDesc.Height : FDesc.Height * 11.0 / 13.0;
    // With Height -11 at 96 pixels per inch, 11 * 72 / 96 = 8.25, which rounds to 8. A positive
    // Height of 13 becomes 11 character pixels and also gives 8.
    return static_cast<Integer>(std::lround(h * 72.0 / PixelsPerInch));
}

void TFont::SetSize(Integer Value) {
    // Size 8 gives 8 * 96 / 72 = 10.67, which rounds to Height -11. Size 10 gives -13, and reading
    // it back gives 9.75, which rounds to 10.
    SetHeight(-static_cast<Integer>(std::lround(Value * PixelsPerInch / 72.0)));
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FDesc.Style) return;
    FDesc.Style = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------------------
// Brushes, pens, graphics

const TIdentMap BrushStyleIdents = {{"bsSolid", bsSolid},           {"bsClear", bsClear},
                                    {"bsHorizontal", bsHorizontal}, {"bsVertical", bsVertical},
                                    {"bsFDiagonal", bsFDiagonal},   {"bsBDiagonal", bsBDiagonal},
                                    {"bsCross", bsCross},           {"bsDiagCross", bsDiagCross}};
const TIdentMap PenStyleIdents = {{"psSolid", psSolid},
                                  {"psDash", psDash},
                                  {"psDot", psDot},
                                  {"psDashDot", psDashDot},
                                  {"psDashDotDot", psDashDotDot},
                                  {"psClear", psClear},
                                  {"psInsideFrame", psInsideFrame}};

VL_DEFINE_CLASS(TBrush, c) {
    // Brush and pen properties bind fields directly rather than through setters, so changing them
    // fires no notification.
    c.Property("Color", &TBrush::Color).Idents(ColorIdents).Default(clWhite);
    c.Property("Style", &TBrush::Style).Idents(BrushStyleIdents).Default(bsSolid);
}

// Both fields are copied; there is no change check or event.
void TBrush::Assign(const TPersistent& Source) {
    if (const auto* b = dynamic_cast<const TBrush*>(&Source)) {
        Color = b->Color;
        Style = b->Style;
        return;
    }
    TPersistent::Assign(Source);
}

VL_DEFINE_CLASS(TPen, c) {
    c.Property("Color", &TPen::Color).Idents(ColorIdents).Default(clBlack);
    c.Property("Width", &TPen::Width).Default(1);
    c.Property("Style", &TPen::Style).Idents(PenStyleIdents).Default(psSolid);
}

void TPen::Assign(const TPersistent& Source) {
    if (const auto* p = dynamic_cast<const TPen*>(&Source)) {
        Color = p->Color;
        Width = p->Width;
        Style = p->Style;
        return;
    }
    TPersistent::Assign(Source);
}

// TGraphic and TCanvas register no properties of their own.
VL_DEFINE_CLASS(TGraphic, c) {
    (void)c;
}

// ---------------------------------------------------------------------------------------------------------
// TCanvas

VL_DEFINE_CLASS(TCanvas, c) {
    (void)c;
}

// The font is created here, so Font() and the text measurements can dereference FFont.
TCanvas::TCanvas() : FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

Integer TCanvas::TextWidth(const string& Text) const {
    // Only the descriptor is passed, so colour, pitch and charset never affect widths.
    return FontMetrics().TextWidth(FFont->Desc(), Text);
}

Integer TCanvas::TextHeight(const string&) const {
    // The text is ignored: every string in a font has the provider's tmHeight. The headless table
    // gives 13 for the default -11 font.
    return FontMetrics().Metrics(FFont->Desc()).tmHeight;
}

TPoint TCanvas::TextExtent(const string& Text) const {
    return TPoint{TextWidth(Text), TextHeight(Text)};
}

void TCanvas::Record(const string& Entry) {
    Log.push_back(Entry);
    while (Log.size() > LogLimit) Log.pop_front();
}

namespace {

string RectText(const TRect& R) {
    return IntToStr(R.Left) + "," + IntToStr(R.Top) + "," + IntToStr(R.Right) + "," + IntToStr(R.Bottom);
}

} // namespace

void TCanvas::TextOut(Integer X, Integer Y, const string& Text) {
    // A clear brush becomes clNone, which the peer takes as transparent drawing.
    const TColor background = FBrush.Style == bsClear ? clNone : FBrush.Color;
    if (Peer)
        Peer->TextOut(X, Y, Text, *FFont, background);
    else
        Record("TextOut " + IntToStr(X) + "," + IntToStr(Y) + " " + Text);
    // The pen position moves past the text. With the headless table and the default font,
    // TextOut(15,0,"word") measures 8+6+3+6 = 23 and leaves the pen at (38,0).
    FPenPos = TPoint{X + TextWidth(Text), Y};
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const string& Text) {
    // The whole Rect is filled unless the brush is clear; the text itself is not clipped to Rect
    // here.
    if (FBrush.Style != bsClear) FillRect(Rect);
    TextOut(X, Y, Text);
}

void TCanvas::FillRect(const TRect& Rect) {
    if (Peer)
        Peer->FillRect(Rect, FBrush.Color);
    else
        Record("FillRect " + RectText(Rect) + " " + ColorToString(FBrush.Color));
}

void TCanvas::FrameRect(const TRect& Rect) {
    // A temporary pen carries the brush colour, so the canvas pen and pen position stay unchanged.
    TPen pen;
    pen.Color = FBrush.Color;
    if (Peer) {
        // Right and Bottom are exclusive: the frame of 0,0,10,10 runs along pixels 0 to 9 on each
        // side.
        Peer->Line(Rect.Left, Rect.Top, Rect.Right - 1, Rect.Top, pen);
        Peer->Line(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1, pen);
        Peer->Line(Rect.Right - 1, Rect.Bottom - 1, Rect.Left, Rect.Bottom - 1, pen);
        Peer->Line(Rect.Left, Rect.Bottom - 1, Rect.Left, Rect.Top, pen);
    } else {
        Record("FrameRect " + RectText(Rect) + " " + ColorToString(FBrush.Color));
    }
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    // The outline ends at (X1,Y1), so the pen position afterwards is the top-left corner.
    if (FBrush.Style != bsClear) FillRect(Rect(X1, Y1, X2, Y2));
    MoveTo(X1, Y1);
    LineTo(X2 - 1, Y1);
    LineTo(X2 - 1, Y2 - 1);
    LineTo(X1, Y2 - 1);
    LineTo(X1, Y1);
}

void TCanvas::MoveTo(Integer X, Integer Y) {
    FPenPos = TPoint{X, Y};
}

void TCanvas::LineTo(Integer X, Integer Y) {
    // The line starts at the current pen position, so it depends on an earlier MoveTo, LineTo or
    // TextOut.
    if (Peer)
        Peer->Line(FPenPos.X, FPenPos.Y, X, Y, FPen);
    else
        Record("Line " + IntToStr(FPenPos.X) + "," + IntToStr(FPenPos.Y) + "-" + IntToStr(X) + "," +
               IntToStr(Y) + " " + ColorToString(FPen.Color));
    FPenPos = TPoint{X, Y};
}

void TCanvas::Draw(Integer X, Integer Y, const TGraphic& Graphic) {
    // The graphic is drawn at its natural size: a 16 by 16 graphic at (0,0) becomes Rect
    // 0,0,16,16.
    StretchDraw(Rect(X, Y, X + Graphic.Width(), Y + Graphic.Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
    // An empty graphic produces neither a peer call nor a log entry.
    if (Graphic.Empty()) return;
    if (Peer)
        Peer->DrawGraphic(R, Graphic);
    else
        Record("Draw " + RectText(R));
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Color) {
    // The pixel takes the given colour directly, using neither pen nor brush, and the pen position
    // is not moved.
    if (Peer)
        Peer->SetPixel(X, Y, Color);
    else
        Record("Pixel " + IntToStr(X) + "," + IntToStr(Y) + " " + ColorToString(Color));
}
