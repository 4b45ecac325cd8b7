/*
 * Runs forms, the application's message queue and the screen's list of forms. A form's state
 * changes go to its peer through PeerChanged; its size is held inside the limits that
 * WM_GETMINMAXINFO gives, its Position is applied on the first show, and activation passes through
 * the screen's FActiveForm so that the old form deactivates before the new one activates.
 * ShowModal pumps TApplication::HandleMessage until a modal result is set and the close is
 * accepted. Posted messages and calls wait in the application's queue, where a call guarded by a
 * component is dropped once that component goes; CM_RELEASE deletes a form from that queue.
 */
#include "platform/forms/Forms.h"

#include "platform/backend/Headless.h"
#include "platform/classes/Resources.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edits.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"

#include <algorithm>

const TIdentMap BorderIconIdents = {{"biSystemMenu", biSystemMenu},
                                    {"biMinimize", biMinimize},
                                    {"biMaximize", biMaximize},
                                    {"biHelp", biHelp}};
const TIdentMap FormStyleIdents = {{"fsNormal", fsNormal},
                                   {"fsMDIChild", fsMDIChild},
                                   {"fsMDIForm", fsMDIForm},
                                   {"fsStayOnTop", fsStayOnTop}};
const TIdentMap PositionIdents = {{"poDesigned", poDesigned},
                                  {"poDefault", poDefault},
                                  {"poDefaultPosOnly", poDefaultPosOnly},
                                  {"poDefaultSizeOnly", poDefaultSizeOnly},
                                  {"poScreenCenter", poScreenCenter},
                                  {"poDesktopCenter", poDesktopCenter},
                                  {"poMainFormCenter", poMainFormCenter},
                                  {"poOwnerFormCenter", poOwnerFormCenter}};
const TIdentMap WindowStateIdents = {
    {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};

// ---------------------------------------------------------------------------------------------------------
// Backend choice

namespace {

std::unique_ptr<TBackend>& BackendSlot() {
    // A function-local static, so the slot exists at its first use whatever the order of static
    // initialisation.
    static std::unique_ptr<TBackend> backend;
    return backend;
}

} // namespace

TBackend& Backend() {
    auto& slot = BackendSlot();
    // With no backend set, the headless one is made on the first call; SetBackend(nullptr)
    // therefore makes the next call build a fresh headless backend.
    if (!slot) slot = std::make_unique<THeadlessBackend>();
    return *slot;
}

void SetBackend(std::unique_ptr<TBackend> NewBackend) {
    // The backend held before is destroyed here.
    BackendSlot() = std::move(NewBackend);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomForm

VL_DEFINE_CLASS(TCustomForm, c) {
    c.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Idents(BorderIconIdents)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
        .Idents(BorderStyleIdents)
        .Default(bsSizeable);
    c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
        .Idents(FormStyleIdents)
        .Default(fsNormal);
    c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
        .Idents(PositionIdents)
        .Default(poDesigned);
    c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
        .Idents(WindowStateIdents)
        .Default(wsNormal);
    c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    c.Property("AutoScroll", &TCustomForm::AutoScroll).Default(true);
    c.Property("KeyPreview", &TCustomForm::KeyPreview).Default(false);
    c.Property("Scaled", &TCustomForm::Scaled).Default(true);
    c.Property("PixelsPerInch", &TCustomForm::PixelsPerInch);
    c.Property("TextHeight", &TCustomForm::TextHeight);
    c.Property("OldCreateOrder", &TCustomForm::OldCreateOrder).Default(false);
    c.Event("OnCreate", &TCustomForm::OnCreate);
    c.Event("OnDestroy", &TCustomForm::OnDestroy);
    c.Event("OnShow", &TCustomForm::OnShow);
    c.Event("OnHide", &TCustomForm::OnHide);
    c.Event("OnActivate", &TCustomForm::OnActivate);
    c.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    c.Event("OnClose", &TCustomForm::OnClose);
    c.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    c.Event("OnPaint", &TCustomForm::OnPaint);
}

// A new form is hidden, keeps a font of its own, is 320 by 240 and is in the screen's lists from
// the start.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    FVisible = false;
    FParentFont = false;
    FColor = clBtnFace;
    FWidth = 320;
    FHeight = 240;
    ScreenInstance().AddForm(this);
}

TCustomForm::~TCustomForm() {
    FDestroying = true;
    // Owned components go first, while this is still a form, so that they find their form whole.
    DestroyComponents();
    // The screen holds plain pointers to its forms, so the form leaves its lists, and the
    // application forgets it as main form, before the memory goes.
    ScreenInstance().RemoveForm(this);
    if (ApplicationInstance().FMainForm == this) ApplicationInstance().FMainForm = nullptr;
}

void RegisterStandardClasses() {
    // Asking a class for its description registers it (and its bases).
    static const bool registered = [] {
        for (TClass c :
             {&TForm::StaticClass(),      &TLabel::StaticClass(),       &TButton::StaticClass(),
              &TCheckBox::StaticClass(),  &TGroupBox::StaticClass(),    &TListBox::StaticClass(),
              &TComboBox::StaticClass(),  &TEdit::StaticClass(),        &TMemo::StaticClass(),
              &TRichEdit::StaticClass(),  &TBitBtn::StaticClass(),      &TSpeedButton::StaticClass(),
              &TPanel::StaticClass(),     &TPageControl::StaticClass(), &TTabSheet::StaticClass(),
              &TStatusBar::StaticClass(), &TMainMenu::StaticClass(),    &TPopupMenu::StaticClass(),
              &TMenuItem::StaticClass(),  &TOpenDialog::StaticClass(),  &TSaveDialog::StaticClass()})
            (void)c;
        return true;
    }();
    (void)registered;
}

void TCustomForm::CreateFromResource(const string& ResName) {
    RegisterStandardClasses();
    // The class's code names the components of its resource; without them every handler would reach for
    // controls that are not there, so a missing resource stops the construction.
    if (ResName.empty()) {
        // An empty name reads the resources that belong to the class; when none is found the class
        // name goes into EResNotFound. OnCreate fires only after the reading succeeded.
        if (!InitInheritedComponent(*this)) throw EResNotFound(ClassName());
    } else {
        ReadComponentRes(ResName, *this);
    }
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    // OnDestroy fires once, whether from CM_RELEASE or from the end of Application.Run.
    if (FDestroyFired) return;
    FDestroyFired = true;
    if (OnDestroy) OnDestroy(this);
}

TRect TCustomForm::NonClientInsets() const {
    Integer border = 0;
    // Example: bsSizeable with a main menu gives 4 on each side and 4 + 19 + 19 = 42 at the top;
    // bsNone still counts 19 for a menu.
    Integer caption = 19;
    switch (FBorderStyle) {
    case bsNone:
        caption = 0;
        break;
    case bsSingle:
    case bsDialog:
        border = 3;
        break;
    case bsSizeable:
        border = 4;
        break;
    case bsToolWindow:
        border = 3;
        caption = 15;
        break;
    case bsSizeToolWin:
        border = 4;
        caption = 15;
        break;
    }
    const Integer menu = FMenu ? 19 : 0;
    return TRect{border, border + caption + menu, border, border};
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (Value == FBorderIcons) return;
    FBorderIcons = Value;
    PeerChanged(pcStyle);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    PeerChanged(pcStyle);
    Realign();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (Value == FFormStyle) return;
    FFormStyle = Value;
    PeerChanged(pcStyle);
}

void TCustomForm::SetPosition(TPosition Value) {
    // The value is stored even when unchanged; a hidden or loading form applies it on its first
    // show instead.
    FPosition = Value;
    if (Visible() && !Loading()) ApplyPosition();
}

void TCustomForm::SetWindowState(TWindowState Value) {
    if (Value == FWindowState) return;
    const TWindowState previous = FWindowState;
    FWindowState = Value;
    // A maximised window takes the size and place WM_GETMINMAXINFO gives; restoring brings back the bounds
    // it had before.
    if (Value == wsMaximized && HandleAllocated()) {
        FRestoreBounds = BoundsRect();
        const TMinMaxInfo info = MinMaxInfo();
        SetBounds(info.ptMaxPosition.X, info.ptMaxPosition.Y, info.ptMaxSize.X, info.ptMaxSize.Y);
    } else if (previous == wsMaximized && FRestoreBounds != TRect()) {
        const TRect r = FRestoreBounds;
        FRestoreBounds = TRect();
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    PeerChanged(pcStyle);
}

void TCustomForm::SetMenu(TComponent* Value) {
    if (Value == FMenu) return;
    // Only descendants of TMainMenu are accepted; anything else throws EInvalidCast before the old
    // menu is let go.
    if (Value && !Value->ClassType()->InheritsFrom(GetClass("TMainMenu"))) throw EInvalidCast();
    if (FMenu) FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    // The free notification lets Notification clear FMenu when the menu is freed.
    if (FMenu) FMenu->FreeNotification(this);
    PeerChanged(pcMenu);
    Realign();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (Control == FActiveControl) return;
    // The control must lie inside the form and may not be the form itself.
    if (Control && (Control == this || !ContainsControl(Control)))
        throw EInvalidOperation("Invalid active control");
    if (Control && !Loading() && !Control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    TWinControl* previous = FActiveControl;
    FActiveControl = Control;
    // While loading, the control is only recorded: no CanFocus check above, and no DoExit or
    // DoEnter.
    if (Loading()) return;
    // A handler of the control left may free the form or the control taking the focus.
    if (previous && TControl::Exists(previous)) previous->DoExit();
    // The exit handler may have freed the form or the new control; then nothing more is touched.
    if (!TControl::Exists(this) || (Control && !TControl::Exists(Control))) return;
    // The exit handler may also have moved the focus elsewhere, and then the control is not
    // entered.
    if (FActiveControl == Control && Control) {
        Control->PeerChanged(pcFocus);
        Control->DoEnter();
    }
}

void TCustomForm::FocusDisabled() {
    // The check runs later from the queue, guarded by the form, so it is dropped if the form is
    // freed first. When it runs, the focus moves only if the focused control still cannot take it
    // while the form is showing and enabled; with no other control to take it, the form ends with
    // no active control.
    ApplicationInstance().PostCall(
        [this]() {
            // A hidden or disabled form takes no keys at all; it keeps its focus for when it takes them again.
            TWinControl* focused = FActiveControl;
            if (!focused || focused->CanFocus() || !Showing() || !Enabled()) return;
            TWinControl* next = FindNextControl(focused, true, true);
            SetActiveControl(next && next != focused ? next : nullptr);
        },
        this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The menu was freed: the form drops it and its peer rebuilds without a menu bar.
    if (Operation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        PeerChanged(pcMenu);
    }
}

void TCustomForm::FontChanged() {
    // The canvas draws with the form's font; Loaded copies it again once a resource has set the
    // font.
    FCanvas->Font().Assign(*Font());
    TWinControl::FontChanged();
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    FCanvas->Font().Assign(*Font());
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    // The first size a window gets is already held to its limits.
    ClampToMinMax();
}

bool TCustomForm::OwnMaximisedPlace() {
    const TMinMaxInfo info = MinMaxInfo();
    const TMinMaxInfo screen = DefaultMinMaxInfo();
    // True when a WM_GETMINMAXINFO handler moved or resized the maximised place away from the
    // defaults.
    return info.ptMaxSize != screen.ptMaxSize || info.ptMaxPosition != screen.ptMaxPosition;
}

TMinMaxInfo TCustomForm::DefaultMinMaxInfo() const {
    const TRect n = NonClientInsets();
    TMinMaxInfo info;
    // The default maximised window is the screen enlarged by the side border on every side and
    // placed at minus that border; on a 1024 by 768 screen a sizeable form gets 1032 by 776 at
    // -4,-4. The side border serves for the height too.
    info.ptMaxSize = TPoint{ScreenInstance().Width + 2 * n.Left, ScreenInstance().Height + 2 * n.Left};
    info.ptMaxPosition = TPoint{-n.Left, -n.Left};
    info.ptMinTrackSize = TPoint{0, 0};
    info.ptMaxTrackSize = TPoint{ScreenInstance().Width + 2 * n.Left, ScreenInstance().Height + 2 * n.Left};
    return info;
}

TMinMaxInfo TCustomForm::MinMaxInfo() {
    TMinMaxInfo info = DefaultMinMaxInfo();
    // Perform sends the message through the form's own handlers, which may change any field of
    // info.
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool TCustomForm::ClampToMinMax() {
    // FClamping stops the nested SetBounds, whose BoundsChanged calls this again, from clamping a
    // second time.
    if (FClamping || !HandleAllocated()) return false;
    const TMinMaxInfo info = MinMaxInfo();
    // Taking the larger of the two limits keeps std::clamp's lower bound no greater than its upper
    // one when a handler sets the maximum below the minimum; the minimum then wins. Example:
    // minimum 200, maximum 100, width 50 gives 200.
    const Integer w =
        std::clamp(FWidth, info.ptMinTrackSize.X, std::max(info.ptMinTrackSize.X, info.ptMaxTrackSize.X));
    const Integer h =
        std::clamp(FHeight, info.ptMinTrackSize.Y, std::max(info.ptMinTrackSize.Y, info.ptMaxTrackSize.Y));
    if (w != FWidth || h != FHeight) {
        FClamping = true;
        try {
            SetBounds(FLeft, FTop, w, h);
        } catch (...) {
            // The flag is cleared on an exception too, or no later size would ever be clamped.
            FClamping = false;
            throw;
        }
        FClamping = false;
        return true;
    }
    return false;
}

void TCustomForm::BoundsChanged(bool Moved, bool Sized) {
    // A size outside the limits is replaced at once; the nested SetBounds announces the final one.
    if (Sized && !Loading() && ClampToMinMax()) return;
    TWinControl::BoundsChanged(Moved, Sized);
}

void TCustomForm::ApplyPosition() {
    TScreen& screen = ScreenInstance();
    auto centreOn = [this](Integer L, Integer T, Integer W, Integer H) {
        // Centring keeps the form's size. Example: a 320 by 240 form on a 1024 by 768 screen goes
        // to 352,264.
        SetBounds(L + (W - FWidth) / 2, T + (H - FHeight) / 2, FWidth, FHeight);
    };
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(0, 0, screen.Width, screen.Height);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        const TCustomForm* host = FPosition == poMainFormCenter ? ApplicationInstance().MainForm()
                                                                : dynamic_cast<const TCustomForm*>(Owner());
        // Without a main form, with an owner that is not a form, or when the host is this form,
        // the form centres on the screen.
        if (host && host != this)
            centreOn(host->Left(), host->Top(), host->Width(), host->Height());
        else
            centreOn(0, 0, screen.Width, screen.Height);
        break;
    }
    // poDesigned and the poDefault styles leave the bounds as they are.
    default:
        break;
    }
}

bool TCustomForm::Active() const {
    return FActive;
}

void TCustomForm::SetActiveState(bool Value) {
    // The peer and OnActivate or OnDeactivate hear only of a real change.
    if (Value == FActive) return;
    FActive = Value;
    PeerChanged(pcActive);
    if (Value) {
        if (OnActivate) OnActivate(this);
    } else {
        if (OnDeactivate) OnDeactivate(this);
    }
}

void TCustomForm::Activate() {
    TScreen& screen = ScreenInstance();
    // A hidden form, or the form already active, does nothing.
    if (!Visible() || screen.FActiveForm == this) return;
    TCustomForm* previous = screen.FActiveForm;
    // The screen names the new form before the old one's OnDeactivate runs.
    screen.FActiveForm = this;
    screen.MoveToFront(this);
    // The old window deactivates before the new one activates.
    if (previous && TControl::Exists(previous)) previous->SetActiveState(false);
    // The old form's OnDeactivate may activate yet another form; then this one does not turn
    // active.
    if (screen.FActiveForm == this) SetActiveState(true);
}

void TCustomForm::SetVisible(bool Value) {
    if (Value == FVisible) return;
    // While loading only the flag is stored: no handle, positioning or events.
    if (Loading()) {
        FVisible = Value;
        return;
    }
    TScreen& screen = ScreenInstance();
    if (Value) {
        HandleNeeded();
        // FPositioned limits Position to the first show; later shows keep the place the form had.
        if (!FPositioned) {
            FPositioned = true;
            ApplyPosition();
            Resize(); // the window's first size, as the original platform reports it when it makes the window
            // A Resize handler may free the form.
            if (!TControl::Exists(this)) return;
        }
        FVisible = true;
        screen.MoveToFront(this);
        PeerChanged(pcVisible);
        DoShow();
        // An OnShow handler may free the form, and then it is not activated.
        if (TControl::Exists(this)) Activate();
    } else {
        FVisible = false;
        PeerChanged(pcVisible);
        DoHide();
        // Hiding the active form deactivates it and then activates the topmost other visible form.
        if (screen.FActiveForm == this) {
            screen.FActiveForm = nullptr;
            SetActiveState(false);
            screen.ActivateNext(this);
        }
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
    ScreenInstance().MoveToFront(this);
    Activate();
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // In a modal run Close only asks for mrCancel; the run itself then asks OnCloseQuery and
    // OnClose.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    TApplication& app = ApplicationInstance();
    // Closing the main form, unless OnClose answered caNone, ends the application whatever action
    // was chosen.
    if (app.MainForm() == this) {
        app.Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

void TCustomForm::UserClose() {
    Close();
}

void TCustomForm::UserWindowState(TWindowState Value) {
    // The window changed its own state, so the form only records it and forgets the bounds it
    // would have restored.
    FWindowState = Value;
    FRestoreBounds = TRect();
}

void TCustomForm::Release() {
    // The form is deleted later, when the queue reaches CM_RELEASE, after the handlers now running
    // have returned; a form without a window gets nothing posted.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
    // A visible form, or one already in a modal run, throws before anything changes.
    if (Visible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    TApplication& app = ApplicationInstance();
    TScreen& screen = ScreenInstance();
    // The form that was active gets the activation back when the run ends.
    TCustomForm* previous = screen.FActiveForm;
    FModal = true;
    FModalResult = mrNone;
    screen.FModalStack.push_back(this);
    ++app.FModalLevel;
    // leave undoes the modal bookkeeping on the normal way out and when an exception leaves the
    // loop.
    auto leave = [&]() {
        auto it = std::find(screen.FModalStack.begin(), screen.FModalStack.end(), this);
        if (it != screen.FModalStack.end()) screen.FModalStack.erase(it);
        --app.FModalLevel;
        FModal = false;
        PeerChanged(pcModal);
    };
    try {
        PeerChanged(pcModal);
        Show();
        for (;;) {
            // Termination of the application counts as Cancel.
            if (app.Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
            if (FModalResult != mrNone) {
                // The close request: OnCloseQuery may refuse it, and the run goes on.
                if (!CloseQuery()) {
                    FModalResult = mrNone;
                } else {
                    TCloseAction action = caHide;
                    if (OnClose) OnClose(this, action);
                    // caNone, like a refused CloseQuery, clears the result and the run waits for
                    // another close request.
                    if (action != caNone) break;
                    FModalResult = mrNone;
                }
                // Once the application is terminating the run ends even when the close was
                // refused.
                if (app.Terminated()) break;
                continue;
            }
            // HandleMessage waits for input when nothing is queued, so this loop does not spin.
            app.HandleMessage();
        }
    } catch (...) {
        leave();
        throw;
    }
    const TModalResult result = FModalResult;
    leave();
    // The previous form is activated before this one hides, so Hide finds this form no longer
    // active and does not activate some other form.
    if (previous && previous != this && TControl::Exists(previous) && previous->Visible())
        previous->Activate();
    Hide();
    // A CM_RELEASE that came during the run was only noted; it is posted again now that the run is
    // over.
    if (FReleaseAfterModal) {
        FReleaseAfterModal = false;
        Release();
    }
    return result;
}

void TCustomForm::FormKey(Word Key, TShiftState Shift, TWinControl* From) {
    // Tab moves forward and Shift+Tab backward; with Alt the key is left alone. Starting from the
    // form starts from no control.
    if (Key == VK_TAB && !Shift.Contains(ssAlt)) {
        SelectNext(From == this ? nullptr : From, !Shift.Contains(ssShift), true);
        return;
    }
    if (Key == VK_F1) {
        Integer context = 0;
        // F1 takes the nearest non-zero HelpContext walking up from the focused control; with
        // none, no help is asked for.
        for (const TControl* c = From; c && context == 0; c = c->Parent()) context = c->HelpContext;
        if (context != 0) ApplicationInstance().HelpContext(context);
        return;
    }
    if (Key == VK_F10 && Shift.Empty()) {
        OpenMenuByKey(Key, Shift);
        return;
    }
    // Apart from Tab, F1 and F10, only Escape, Return and Alt combinations reach the menu and the
    // controls' dialog keys.
    if (Key != VK_ESCAPE && Key != VK_RETURN && !Shift.Contains(ssAlt)) return;
    // The menu bar's accelerators come before the controls' (Alt+T is the Tools menu even beside a button
    // "&Thesaurus"), as on the desktop.
    if (Shift.Contains(ssAlt) && OpenMenuByKey(Key, Shift)) return;
    DispatchDialogKey(Key, Shift);
}

// F10 opens the menu bar's first entry, Alt and a letter the entry whose accelerator it is; an entry without
// items of its own is chosen at once.
bool TCustomForm::OpenMenuByKey(Word Key, TShiftState Shift) {
    // FMenu is kept as a component, so a menu of another kind answers no keys.
    auto* menu = dynamic_cast<TMenu*>(FMenu);
    if (!menu) return false;
    TMenuItem* bar = menu->Items();
    for (Integer i = 0; i < bar->Count(); ++i) {
        TMenuItem* item = bar->Items(i);
        // Hidden, separator and disabled entries neither take the key nor count for F10.
        if (!item->Visible() || item->IsLine() || !item->Enabled()) continue;
        if (Key != VK_F10 && !IsAccelerator(Key, Shift, item->Caption())) continue;
        // An entry with items opens only when the menu has a peer, but the key counts as handled
        // either way.
        if (item->Count() == 0)
            item->UserClick();
        else if (menu->Peer)
            menu->Peer->OpenMenu(*item);
        return true;
    }
    return false;
}

bool TCustomForm::DispatchDialogKey(Word Key, TShiftState Shift) {
    // The tree is walked breadth first, indexes rather than iterators being used because the
    // vector grows during the walk. The form itself is not asked, and the children of a hidden or
    // disabled control are still visited and check for themselves.
    std::vector<TControl*> pending{this};
    for (size_t i = 0; i < pending.size(); ++i) {
        TControl* c = pending[i];
        if (c != this && c->Showing() && c->EnabledInTree() && c->DialogKey(Key, Shift)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            for (Integer j = 0; j < w->ControlCount(); ++j) pending.push_back(w->Controls(j));
    }
    return false;
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_RELEASE:
        // In a modal run the release waits until ShowModal returns and posts it again.
        if (FModal) {
            // Not under the feet of its own modal run: once that has returned. Posting it again at once
            // would keep the queue busy for as long as the run lasts.
            FReleaseAfterModal = true;
            return;
        }
        {
            // Once only: a second release queued meanwhile (a double click on the close box) may come up while
            // OnDestroy lets messages run. From here on nothing posted to the form or its controls reaches them.
            if (FDestroying) return;
            FDestroying = true;
            // The window behind a released active form becomes active, as when it is hidden.
            const bool wasActive = ScreenInstance().FActiveForm == this;
            DoDestroy();
            delete this;
            // If deleting the form left no form active, the topmost visible form is activated.
            if (wasActive && !ScreenInstance().FActiveForm) ScreenInstance().ActivateNext(nullptr);
        }
        return;
    case WM_CLOSE:
        // WM_CLOSE goes through Close, so OnCloseQuery and OnClose decide.
        Close();
        Message.Result = 0;
        return;
    default:
        TWinControl::WndProc(Message);
    }
}

VL_DEFINE_CLASS(TForm, c) {
    (void)c;
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

TForm::TForm(TComponent* AOwner, const string& ResName) : TCustomForm(AOwner) {
    // The resource is read during construction; a missing one throws out of the constructor.
    CreateFromResource(ResName);
}

// ---------------------------------------------------------------------------------------------------------
// TApplication

VL_DEFINE_CLASS(TApplication, c) {
    (void)c;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

TApplication& ApplicationInstance() {
    // The application is built once and never deleted; the standard classes are registered before
    // it so that resources can name them.
    static TApplication* app = [] {
        RegisterStandardClasses();
        return new TApplication(nullptr); // lives as long as the program
    }();
    return *app;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // A message for a handle that is no window is dropped and reported with false.
    if (!IsWindow(Wnd)) return false;
    TApplication::TQueued item;
    item.Wnd = Wnd;
    item.Message.Msg = Msg;
    item.Message.WParam = WParam;
    item.Message.LParam = LParam;
    ApplicationInstance().Post(std::move(item));
    return true;
}

void TApplication::Post(TQueued Item) {
    FQueue.push_back(std::move(Item));
}

void TApplication::PostCall(std::function<void()> Call, TComponent* Guard) {
    TQueued item;
    item.Call = std::move(Call);
    item.Guard = Guard;
    // The free notification lets Notification empty this entry when the guard is freed.
    if (Guard) Guard->FreeNotification(this);
    FQueue.push_back(std::move(item));
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    // The calls queued for a component going away are dropped before anyone hears of it: what hears may
    // let messages run, and they must not reach the half-destroyed component.
    if (Operation == opRemove) {
        // The entries stay in the queue with no call and no guard, and their turn comes with
        // nothing to run.
        for (TQueued& q : FQueue)
            if (q.Guard == AComponent) {
                q.Call = nullptr;
                q.Guard = nullptr;
            }
        if (AComponent == FMainForm) FMainForm = nullptr;
    }
    TComponent::Notification(AComponent, Operation);
}

bool TApplication::HandleOne() {
    if (FQueue.empty()) return false;
    // The item leaves the queue before it runs, so a nested HandleOne in its handler takes the
    // next item, not this one.
    TQueued item = std::move(FQueue.front());
    FQueue.pop_front();
    ++FHandledCount;
    DispatchQueued(item);
    return true;
}

void TApplication::DispatchQueued(TQueued& Item) {
    if (Item.Call) {
        // Nor does a call guarded by a control whose destruction has begun.
        const auto* control = dynamic_cast<const TControl*>(Item.Guard);
        if (control && control->Destroying()) return;
        Dispatch(Item.Call);
        return;
    }
    if (!Item.Wnd) return;
    TWinControl* control = TWinControl::FindControl(Item.Wnd);
    // The window is gone, or going (its handlers may let messages run while it is taken down): the message
    // goes with it.
    if (!control || control->Destroying()) return;
    TMessage message = Item.Message;
    // WndProc works on a copy, so nothing it writes into the message reaches the queued item.
    Dispatch([control, &message]() { control->WndProc(message); });
}

void TApplication::Dispatch(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const EScriptError&) {
        // An EScriptError passes on to the caller; any other std::exception goes to OnException or
        // a message box, and the loop goes on.
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

void TApplication::HandleException(const std::exception& E) {
    if (OnException)
        OnException(this, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const std::exception& E) {
    MessageDlg(E.what(), mtError, {mbOK}, 0);
}

void TApplication::ProcessMessages() {
    // The queue is drained, the backend delivers its events and the queue is drained again; a
    // third pass runs only when neither pass handled anything and Idle returns true.
    bool any = false;
    while (HandleOne()) any = true;
    Backend().ProcessEvents();
    while (HandleOne()) any = true;
    if (!any && Backend().Idle())
        while (HandleOne()) {
        }
}

void TApplication::HandleMessage() {
    // At most one item is handled per call; the backend is polled only when the queue is empty,
    // and it waits only when the poll queued nothing.
    if (HandleOne()) return;
    Backend().ProcessEvents();
    if (HandleOne()) return;
    const TCustomForm* modal = ScreenInstance().ModalForm();
    // The wait names the innermost modal form, by its name or else its class, or the main message
    // loop.
    Backend().WaitForInput(modal ? "ShowModal of " +
                                       (modal->Name().empty() ? modal->ClassName() : modal->Name())
                                 : string("The message loop"));
}

void TApplication::Run() {
    // The main form shows only when ShowMainForm is set.
    if (FMainForm && ShowMainForm) FMainForm->Show();
    while (!FTerminated) HandleMessage();
    // The program ends here: the forms the application owns go now, each with its OnDestroy, as they would
    // when the application object itself is freed at the end of the program.
    for (Integer i = ComponentCount() - 1; i >= 0; i = std::min(i - 1, ComponentCount() - 1))
        if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) form->DoDestroy();
    DestroyComponents();
    // Whatever the destruction posted is dropped, as no form is left to take it.
    FQueue.clear();
}

void TApplication::Terminate() {
    FTerminated = true;
}

bool TApplication::HelpContext(Integer Context) {
    bool callHelp = true;
    bool result = false;
    // OnHelp may clear callHelp; then its own answer is returned and nothing is shown.
    if (OnHelp) result = OnHelp(HELP_CONTEXT, Context, callHelp);
    if (callHelp) {
        // Each request is recorded before the backend shows it, and the answer is then true.
        HelpRequests.push_back(THelpRequest{HelpFile, Context});
        Backend().ShowHelp(HelpFile, Context);
        result = true;
    }
    return result;
}

string TApplication::ExeName() const {
    return ::ExeName();
}

TModalAnswer TApplication::RunModalRequest(const TModalRequest& Request) {
    ++FModalLevel;
    // The modal level goes back down whether the backend answers or throws.
    try {
        TModalAnswer answer = Backend().ModalRequest(Request);
        --FModalLevel;
        return answer;
    } catch (...) {
        --FModalLevel;
        throw;
    }
}

void TApplication::Reset() {
    FQueue.clear();
    TScreen& screen = ScreenInstance();
    while (screen.FormCount() > 0) delete screen.Forms(screen.FormCount() - 1);
    DestroyComponents();
    // The queue is cleared again because destruction may post.
    FQueue.clear();
    FMainForm = nullptr;
    FTerminated = false;
    FModalLevel = 0;
    ShowMainForm = true;
    HelpFile.clear();
    Title.clear();
    HelpRequests.clear();
    OnHelp = nullptr;
    OnException = nullptr;
    screen.Reset();
}

// ---------------------------------------------------------------------------------------------------------
// TScreen

TScreen::TScreen() = default;

TScreen& ScreenInstance() {
    static TScreen* screen = new TScreen(); // lives as long as the program
    return *screen;
}

TWinControl* TScreen::ActiveControl() const {
    // With no active form there is no active control.
    return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

TCustomForm* TScreen::Forms(Integer Index) const {
    // An index outside 0 to FormCount - 1 throws EListError.
    if (Index < 0 || Index >= FormCount()) throw EListError(Index);
    return FForms[static_cast<size_t>(Index)];
}

std::vector<TCustomForm*> TScreen::ZOrder() const {
    // A modal form stands with the stay-on-top ones: it is above the form it was opened from, whatever that is.
    auto onTop = [](const TCustomForm* f) { return f->FormStyle() == fsStayOnTop || f->Modal(); };
    std::vector<TCustomForm*> result;
    for (TCustomForm* f : FZOrder)
        if (f->Visible() && onTop(f)) result.push_back(f);
    for (TCustomForm* f : FZOrder)
        if (f->Visible() && !onTop(f)) result.push_back(f);
    return result;
}

TCustomForm* TScreen::FindForm(const string& Name) const {
    // Names compare without regard to case; visible forms come first in stacking order, then any
    // form in the order of creation.
    for (TCustomForm* f : ZOrder())
        if (AnsiSameText(f->Name(), Name)) return f;
    for (TCustomForm* f : FForms)
        if (AnsiSameText(f->Name(), Name)) return f;
    return nullptr;
}

TCustomForm* TScreen::ModalForm() const {
    // The innermost modal run's form, or null when none is running.
    return FModalStack.empty() ? nullptr : FModalStack.back();
}

void TScreen::Reset() {
    Width = 1024;
    Height = 768;
    PixelsPerInch = 96;
    Cursor = crDefault;
    FActiveForm = nullptr;
    FModalStack.clear();
}

void TScreen::AddForm(TCustomForm* Form) {
    FForms.push_back(Form);
    FZOrder.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), Form), FZOrder.end());
    // A form removed from the screen also leaves the modal stack and the active form.
    FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), Form), FModalStack.end());
    if (FActiveForm == Form) FActiveForm = nullptr;
}

void TScreen::MoveToFront(TCustomForm* Form) {
    auto it = std::find(FZOrder.begin(), FZOrder.end(), Form);
    if (it != FZOrder.end()) FZOrder.erase(it);
    // The front of the stacking order is the first element.
    FZOrder.insert(FZOrder.begin(), Form);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
    // A null form activates nothing and leaves the active form as it is.
    if (Form) Form->Activate();
}

void TScreen::ActivateNext(TCustomForm* Leaving) {
    // The topmost visible form other than Leaving is activated; with none, no form becomes active.
    for (TCustomForm* f : ZOrder())
        if (f != Leaving) {
            f->Activate();
            return;
        }
}
