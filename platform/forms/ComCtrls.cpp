/*
 * Implements page controls, their tab sheets and status bars. A sheet becomes a page through
 * SetPageControl, or through SetParentComponent while a form is read; that reparents it and calls
 * InsertPage. The page control keeps FPages in attach order and FActivePage, and sheets read and
 * reorder FPages directly as friends. ShowOnly is the one place that swaps the front page: it
 * sizes, shows and raises the new sheet and hides the old one, firing OnShow and OnHide outside
 * loading. Tab visibility changes go through TabShown and TabHidden, so hiding the front tab hands
 * the front to a neighbour, and every change is reported to the backend with pcItems or
 * pcActivePage.
 */
#include "platform/forms/ComCtrls.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// TTabSheet

VL_DEFINE_CLASS(TTabSheet, c) {
    c.Property("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl);
    c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    c.Property("ImageIndex", &TTabSheet::ImageIndex).Default(-1);
    c.Event("OnShow", &TTabSheet::OnShow);
    c.Event("OnHide", &TTabSheet::OnHide);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    // Only the page in front shows; a sheet fills its page control.
    SetVisible(false);
    SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
    // Leaving the page list keeps the control from holding a dangling pointer, and RemovePage
    // picks another front page if this one was in front. The page control's destructor nulls
    // FPageControl first, so sheets freed along with it skip this.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    TWinControl::SetParent(AParent);
    // Done after the base call, which may realign. AlignControls skips invisible controls, so a
    // hidden sheet gets its place only from here and from BoundsChanged.
    if (auto* pc = dynamic_cast<TPageControl*>(AParent)) SetBoundsRect(pc->DisplayRect());
}

void TTabSheet::SetParentComponent(TComponent* Value) {
    if (auto* pc = dynamic_cast<TPageControl*>(Value))
        SetPageControl(pc);
    else
        TWinControl::SetParentComponent(Value);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (Value == FPageControl) return;
    // The old control drops the sheet, possibly moving its front page, before the reparent.
    // InsertPage runs last so the sheet is already a child when TabShown may bring it to front.
    if (FPageControl) FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

Integer TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<Integer>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    // Clamped against the size before the erase. With 3 pages, a Value of 7 becomes 2, and after
    // the sheet is removed the insert at 2 puts it last; negative values give 0.
    Value = std::max(0, std::min(Value, static_cast<Integer>(pages.size()) - 1));
    pages.erase(std::find(pages.begin(), pages.end(), this));
    pages.insert(pages.begin() + Value, this);
    // Only the order of tabs changes; the front page stays as it is.
    FPageControl->PeerChanged(pcItems);
}

Integer TTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible) return -1;
    // VisibleTabs builds a fresh vector on each call, so this is linear in the page count.
    const auto tabs = FPageControl->VisibleTabs();
    return static_cast<Integer>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible) return;
    // Captured before the flag flips, because a hidden tab reports -1. TabHidden needs the old
    // slot to choose the neighbour that takes its place.
    const Integer oldTab = TabIndex();
    FTabVisible = Value;
    if (!FPageControl) return;
    if (Value)
        FPageControl->TabShown(this);
    else
        FPageControl->TabHidden(this, oldTab);
}

void TTabSheet::TextChanged() {
    // The sheet's text belongs to the items the page control reports to its backend.
    if (FPageControl) FPageControl->PeerChanged(pcItems);
}

// ---------------------------------------------------------------------------------------------------------
// TPageControl

VL_DEFINE_CLASS(TPageControl, c) {
    c.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    c.Event("OnChange", &TPageControl::OnChange);
    c.Event("OnChanging", &TPageControl::OnChanging);
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The sheets still here are freed as children after this; they must not call back.
    for (TTabSheet* page : FPages) page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
    if (Index < 0 || Index >= PageCount()) throw EListError(Index);
    return FPages[static_cast<size_t>(Index)];
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
    std::vector<TTabSheet*> tabs;
    for (TTabSheet* p : FPages)
        if (p->TabVisible()) tabs.push_back(p);
    return tabs;
}

TRect TPageControl::DisplayRect() const {
    // A 289 by 193 control gives the rectangle (4, 24, 285, 189). The max calls keep it from
    // turning inside out when the control is smaller than the frame plus the tab row.
    return Rect(TabFrame, TabRowHeight, std::max(TabFrame, Width() - TabFrame),
                std::max(TabRowHeight, Height() - TabFrame));
}

// The same insets as DisplayRect, applied to the rectangle alignment starts from, so alClient
// children get the display area.
void TPageControl::AdjustClientRect(TRect& R) const {
    R.Left += TabFrame;
    R.Top += TabRowHeight;
    R.Right = std::max(R.Left, R.Right - TabFrame);
    R.Bottom = std::max(R.Top, R.Bottom - TabFrame);
}

void TPageControl::BoundsChanged(bool Moved, bool Sized) {
    TWinControl::BoundsChanged(Moved, Sized);
    // A move alone leaves the display area unchanged, since it is relative to the control.
    if (!Sized) return;
    // Hidden sheets are left out of alignment; they still follow the display area.
    const TRect r = DisplayRect();
    // Walks every child, not FPages, so sheets parented without being pages are sized too.
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* sheet = dynamic_cast<TTabSheet*>(Controls(i))) sheet->SetBoundsRect(r);
}

void TPageControl::InsertPage(TTabSheet* Page) {
    // Appended, so a new page's tab comes after all the others.
    FPages.push_back(Page);
    Page->FPageControl = this;
    PeerChanged(pcItems);
    // TabShown brings the page to front only when no page is in front yet.
    if (Page->TabVisible()) TabShown(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    // The successor is found while the page is still listed, so FindNextPage steps from its place.
    // When it is the only visible tab, the search wraps back to itself, which the next line turns
    // into null.
    TTabSheet* next = Page == FActivePage ? FindNextPage(Page, true) : FActivePage;
    if (next == Page) next = nullptr;
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (Page == FActivePage) {
        FActivePage = nullptr;
        // While the control itself is being destroyed, no replacement is brought forward.
        if (!ComponentState().Contains(csDestroying)) ShowOnly(next);
    }
    PeerChanged(pcItems);
}

void TPageControl::TabShown(TTabSheet* Page) {
    PeerChanged(pcItems);
    // A visible tab arriving on a control with no front page takes the front.
    if (!FActivePage) ShowOnly(Page);
}

void TPageControl::TabHidden(TTabSheet* Page, Integer OldTabIndex) {
    PeerChanged(pcItems);
    if (Page != FActivePage) return;
    // The tab that takes the hidden one's place comes to front (or the last one; none when no tab is left).
    const auto tabs = VisibleTabs();
    TTabSheet* next = nullptr;
    if (!tabs.empty())
        next = tabs[static_cast<size_t>(
            std::min<Integer>(std::max(OldTabIndex, 0), static_cast<Integer>(tabs.size()) - 1))];
    ShowOnly(next);
}

void TPageControl::ShowOnly(TTabSheet* Page) {
    TTabSheet* old = FActivePage;
    // Set before showing, so OnShow handlers already see the new front page.
    FActivePage = Page;
    if (Page) {
        Page->SetBoundsRect(DisplayRect());
        Page->SetVisible(true);
        Page->BringToFront();
        if (Page->OnShow && !Loading()) Page->OnShow(Page);
    }
    // Exists guards against an old front page whose sheet has already been freed.
    if (old && old != Page && TControl::Exists(old)) {
        old->SetVisible(false);
        if (old->OnHide && !Loading()) old->OnHide(old);
    }
    PeerChanged(pcActivePage);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // Sheets of another control, or of none, are ignored; null is accepted and leaves no page in
    // front.
    if (Page && Page->FPageControl != this) return;
    if (Page == FActivePage) return;
    ShowOnly(Page);
}

Integer TPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(Integer Index) {
    // Out-of-range indices, -1 included, clear the front page instead of throwing.
    SetActivePage(Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward) const {
    const auto tabs = VisibleTabs();
    if (tabs.empty()) return nullptr;
    const Integer n = static_cast<Integer>(tabs.size());
    auto it = std::find(tabs.begin(), tabs.end(), CurrentPage);
    if (it == tabs.end()) return GoForward ? tabs.front() : tabs.back();
    const Integer i = static_cast<Integer>(it - tabs.begin());
    // Adding n before the second modulo keeps C++'s negative remainder from indexing below zero.
    // With 3 tabs, going back from i = 0 gives ((0 - 1) % 3 + 3) % 3 = 2, the last tab.
    return tabs[static_cast<size_t>(((i + (GoForward ? 1 : -1)) % n + n) % n)];
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* next = FindNextPage(FActivePage, GoForward);
    if (!next || next == FActivePage) return;
    // Goes through UserSelectTab, so keyboard switching fires OnChanging and OnChange just as a
    // click does.
    UserSelectTab(next->TabIndex());
}

void TPageControl::UserSelectTab(Integer TabIndex) {
    // A hidden or disabled control ignores clicks on its tabs.
    if (!Showing() || !EnabledInTree()) return;
    const auto tabs = VisibleTabs();
    if (TabIndex < 0 || TabIndex >= static_cast<Integer>(tabs.size())) return;
    TTabSheet* page = tabs[static_cast<size_t>(TabIndex)];
    // Focusing can activate the form and run its handlers, so the control is checked for life
    // right after.
    if (CanFocus()) SetFocus();
    if (!Exists(this) || page == FActivePage) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    // OnChanging may refuse, free the control, or move the page elsewhere; each case is checked
    // before switching.
    if (!allow || !Exists(this) || page->FPageControl != this) return;
    ShowOnly(page);
    if (OnChange) OnChange(this);
}

void TPageControl::KeyAction(Word Key, TShiftState Shift) {
    // Other keys go to the base class, whose KeyAction does nothing.
    if (Key == VK_RIGHT || Key == VK_LEFT)
        SelectNextPage(Key == VK_RIGHT);
    else
        TWinControl::KeyAction(Key, Shift);
}

// ---------------------------------------------------------------------------------------------------------
// TStatusBar

VL_DEFINE_CLASS(TStatusBar, c) {
    c.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    c.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    c.Property("SizeGrip", &TStatusBar::SizeGrip).Default(true);
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    // The zero width is filled in by alBottom alignment once the bar has a parent.
    SetBounds(0, 0, 0, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool Value) {
    if (Value == FSimplePanel) return;
    FSimplePanel = Value;
    PeerChanged(pcStyle);
}

void TStatusBar::SetSimpleText(const string& Value) {
    if (Value == FSimpleText) return;
    FSimpleText = Value;
    PeerChanged(pcText);
}
