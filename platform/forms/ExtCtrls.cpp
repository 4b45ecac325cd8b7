/*
 * Draws and sizes a panel: each setter clamps and stores its value, and only a real change calls
 * FrameChanged, which refreshes the peer's style, realigns the children and repaints.
 * AdjustClientRect shrinks the area that aligned children share by the border width plus one bevel
 * width for each bevel that is not bvNone. Paint fills the panel with its colour, frames it when
 * there is an outer bevel and draws the caption centred vertically.
 */
#include "platform/forms/ExtCtrls.h"

#include <algorithm>

const TIdentMap BevelCutIdents{
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};

VL_DEFINE_CLASS(TPanel, c) {
    c.Property("Alignment", &TPanel::Alignment).Idents(AlignmentIdents).Default(taCenter);
    c.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner)
        .Idents(BevelCutIdents)
        .Default(bvNone);
    c.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter)
        .Idents(BevelCutIdents)
        .Default(bvRaised);
    c.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
    c.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
}

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    if (Value == FBevelOuter) return;
    FBevelOuter = Value;
    FrameChanged();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    if (Value == FBevelInner) return;
    FBevelInner = Value;
    FrameChanged();
}

void TPanel::SetBevelWidth(Integer Value) {
    // A bevel is at least one pixel wide, so 0 or a negative value becomes 1.
    Value = std::max(1, Value);
    if (Value == FBevelWidth) return;
    FBevelWidth = Value;
    FrameChanged();
}

void TPanel::SetBorderWidth(Integer Value) {
    Value = std::max(0, Value);
    if (Value == FBorderWidth) return;
    FBorderWidth = Value;
    FrameChanged();
}

void TPanel::FrameChanged() {
    PeerChanged(pcStyle);
    Realign();
    Invalidate();
}

void TPanel::AdjustClientRect(TRect& Rect) const {
    Integer inset = FBorderWidth;
    // Example: BorderWidth 2 with both bevels on at width 1 gives an inset of 4, so a 185 by 41
    // panel leaves children the rectangle 4,4 to 181,37.
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    Rect.Left += inset;
    Rect.Top += inset;
    Rect.Right -= inset;
    Rect.Bottom -= inset;
}

void TPanel::Paint() {
    TCanvas& c = Canvas();
    c.Brush().Color = Color();
    c.FillRect(Rect(0, 0, Width(), Height()));
    if (FBevelOuter != bvNone) {
        // Only the outer bevel is drawn, as a one-pixel frame: shadow colour when lowered,
        // highlight colour for raised and space alike.
        c.Brush().Color = FBevelOuter == bvLowered ? clBtnShadow : clBtnHighlight;
        c.FrameRect(Rect(0, 0, Width(), Height()));
    }
    if (!Caption().empty()) {
        c.Font().Assign(*Font());
        const Integer w = c.TextWidth(Caption());
        // Example: a 185-pixel panel with a 45-pixel caption puts it at x 2 when left-justified,
        // 138 when right-justified and 70 when centred.
        const Integer x = Alignment == taLeftJustify    ? 2
                          : Alignment == taRightJustify ? Width() - w - 2
                                                        : (Width() - w) / 2;
        c.TextOut(x, (Height() - c.TextHeight(Caption())) / 2, Caption());
    }
}
