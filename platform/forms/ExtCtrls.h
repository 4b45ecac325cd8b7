// Panels: plain containers with an optional caption and bevels.
#pragma once

#include "platform/forms/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
extern const TIdentMap BevelCutIdents;

class TPanel : public TCustomControl {
    VL_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    Integer BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Integer Value);
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    TAlignment Alignment = taCenter;

    // Aligned children share the client area less the bevels and the border width.
    void AdjustClientRect(TRect& Rect) const override;
    void Paint() override;

protected:
    bool TakesFocus() const override { return false; }

private:
    void FrameChanged();
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    Integer FBevelWidth = 1;
    Integer FBorderWidth = 0;
};
