// Page controls with their tab sheets, and status bars.
//
// A tab sheet is one of a page control's pages only once its PageControl is set; a sheet whose Parent is set
// to the page control without that is a child window of it but has no tab. Pages keep the order in which they
// were attached; the first visible tab attached to a page control without an active page becomes the active
// page. Every sheet fills the page control's display area (the client area less the tab row and a frame).
#pragma once

#include "platform/forms/Controls.h"

#include <vector>

class TPageControl;

class TTabSheet : public TWinControl {
    VL_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    // Makes the sheet a page of Value (its tab after the others), or takes it out of its page control (null).
    void SetPageControl(TPageControl* Value);
    // Position among the page control's pages; -1 when the sheet is not a page.
    Integer PageIndex() const;
    void SetPageIndex(Integer Value);
    // Position among the visible tabs; -1 when the tab is hidden or the sheet is not a page.
    Integer TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    Integer ImageIndex = -1;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    // Form streaming: a sheet read inside a page control becomes its page.
    void SetParentComponent(TComponent* Value) override;
    // A sheet in a page control fills its display area, page or not.
    void SetParent(TWinControl* AParent) override;

protected:
    void TextChanged() override;
    bool TakesFocus() const override { return false; }

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
    VL_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
    TTabSheet* Pages(Integer Index) const; // bad index -> EListError

    // The page in front, or null. Setting it from code fires neither OnChanging nor OnChange; a sheet that is
    // not a page of this control is refused (nothing changes).
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    Integer ActivePageIndex() const;
    void SetActivePageIndex(Integer Index);
    // Pages with visible tabs, in tab order.
    std::vector<TTabSheet*> VisibleTabs() const;
    // The page after (or before) CurrentPage among the visible tabs, wrapping; null when there is none.
    TTabSheet* FindNextPage(TTabSheet* CurrentPage, bool GoForward) const;
    void SelectNextPage(bool GoForward);

    // Height of the tab row; the display area lies below it inside a frame of TabFrame pixels.
    static constexpr Integer TabRowHeight = 24;
    static constexpr Integer TabFrame = 4;
    void AdjustClientRect(TRect& Rect) const override;
    TRect DisplayRect() const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    // A person clicked the tab of a page (out of range or hidden: nothing): OnChanging may refuse, then the
    // page comes to front and OnChange fires.
    void UserSelectTab(Integer TabIndex);

protected:
    // Left and Right on the focused page control switch pages as a click on the next tab does.
    void KeyAction(Word Key, TShiftState Shift) override;
    void BoundsChanged(bool Moved, bool Sized) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void ShowOnly(TTabSheet* Page);
    void TabHidden(TTabSheet* Page, Integer OldTabIndex);
    void TabShown(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

// ---- status bars ----

class TStatusBar : public TWinControl {
    VL_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* AOwner);

    // With SimplePanel the bar shows SimpleText alone, as one panel.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const string& Value);
    bool SizeGrip = true;

protected:
    bool TakesFocus() const override { return false; }

private:
    bool FSimplePanel = false;
    string FSimpleText;
};
