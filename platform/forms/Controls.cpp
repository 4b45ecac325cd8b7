/*
 * Implements the control tree: base controls with bounds, visibility, text, fonts and simulated
 * user input, and windowed controls that own children, a tab order and a handle, along with the
 * alignment pass. SetParent keeps parent links in step through the parent's AddChild and
 * RemoveChild, which maintain FControls and FTabList. Handles are counter values mapped to
 * controls in HandleMap, so FindControl can route messages to them, and creating a handle cascades
 * backend peers down to the children. A global set of live controls lets the user-input paths
 * check, after each event handler, whether the control was freed. Most state changes end in
 * PeerChanged, which reaches the backend only once a peer exists.
 */
#include "platform/forms/Controls.h"

#include "platform/forms/Backend.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

// Name tables that properties use through Idents, as Align and Cursor do below, to read and write
// these values by identifier.
const TIdentMap ModalResultIdents = {
    {"mrNone", mrNone},   {"mrOk", mrOk},           {"mrCancel", mrCancel},    {"mrAbort", mrAbort},
    {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},   {"mrYes", mrYes},          {"mrNo", mrNo},
    {"mrAll", mrAll},     {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}};
const TIdentMap CursorIdents = {
    {"crDefault", crDefault},     {"crNone", crNone},   {"crArrow", crArrow},
    {"crCross", crCross},         {"crIBeam", crIBeam}, {"crSizeWE", crSizeWE},
    {"crHourGlass", crHourGlass}, {"crNo", crNo},       {"crHandPoint", crHandPoint}};
const TIdentMap AlignIdents = {{"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
                               {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};
const TIdentMap AlignmentIdents = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
const TIdentMap BorderStyleIdents = {
    {"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};

namespace {

// Each control is in this set from its constructor until the end of its destructor. Exists looks
// pointers up here, so a freed control is told apart from a live one without touching its memory.
std::set<const TControl*>& LiveControls() {
    static std::set<const TControl*> live;
    return live;
}

// Every SendMessage looks its window up here, so a hash map: the order of handles is never needed.
std::unordered_map<HWND, TWinControl*>& HandleMap() {
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

// The window found last: a run of messages to one window (a parser's walk) looks it up once.
struct {
    HWND Wnd = nullptr;
    TWinControl* Control = nullptr;
} LastFound;

HWND NewHandle() {
    // Handles are never reused, so a message posted to a window that is gone finds nothing.
    static uintptr_t next = 0x10000;
    // Stepping by 4 from 0x10000 keeps every handle non-null and distinct; the first one handed
    // out is 0x10004.
    next += 4;
    return reinterpret_cast<HWND>(next);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TControl

VL_DEFINE_CLASS(TControl, c) {
    c.Property("Left", &TControl::Left, &TControl::SetLeft);
    c.Property("Top", &TControl::Top, &TControl::SetTop);
    c.Property("Width", &TControl::Width, &TControl::SetWidth);
    c.Property("Height", &TControl::Height, &TControl::SetHeight);
    // ClientWidth and ClientHeight are derived from Width, Height and the insets, so they are
    // never written to a form; reading them still goes through the setters.
    c.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored([](const TControl&) {
        return false;
    });
    c.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
        .Stored([](const TControl&) { return false; });
    c.Property("Align", &TControl::Align, &TControl::SetAlign).Idents(AlignIdents).Default(alNone);
    c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    c.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    c.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    c.Property("Font", &TControl::Font);
    c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    c.Property("Color", &TControl::Color, &TControl::SetColor).Idents(ColorIdents);
    c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Idents(CursorIdents).Default(crDefault);
    c.Property("HelpContext", &TControl::HelpContext).Default(0);
    c.Event("OnClick", &TControl::OnClick);
    c.Event("OnDblClick", &TControl::OnDblClick);
    c.Event("OnResize", &TControl::OnResize);
    c.Event("OnMouseDown", &TControl::OnMouseDown);
    c.Event("OnMouseUp", &TControl::OnMouseUp);
    c.Event("OnMouseMove", &TControl::OnMouseMove);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    LiveControls().insert(this);
    // Any change to the font clears ParentFont, except the copy ParentFontChanged makes under
    // FSettingParentFont. Children are then told through FontChanged, and the peer after them.
    FFont->OnChange = [this](TObject*) {
        if (!FSettingParentFont) FParentFont = false;
        FontChanged();
        PeerChanged(pcFont);
    };
}

TControl::~TControl() {
    // Detached first because the callback captures this.
    FFont->OnChange = nullptr;
    // RemoveChild also drops a form's active control that pointed here or into this control.
    if (FParent) FParent->RemoveChild(this);
    FPeer.reset();
    // Erased last, so Exists still reports the control while derived destructors and the parent's
    // RemoveChild run.
    LiveControls().erase(this);
}

bool TControl::Exists(const TControl* Control) {
    return Control && LiveControls().count(Control) != 0;
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    // Walks up from the new parent; meeting this control there means the move would form a cycle,
    // such as putting a panel inside its own child.
    for (const TControl* p = AParent; p; p = p->FParent)
        if (p == this) throw EInvalidOperation("Control '" + Name() + "' cannot be its own parent");
    if (FParent) FParent->RemoveChild(this);
    FParent = AParent;
    if (!FParent) {
        // With no parent, the control loses its backend peer.
        DestroyPeer();
        return;
    }
    FParent->AddChild(this);
    if (FParentFont) ParentFontChanged();
    // Peers are made here only under a parent that already has a handle; otherwise the parent's
    // CreateWnd makes them later.
    if (FParent->HandleAllocated()) {
        if (auto* w = dynamic_cast<TWinControl*>(this))
            w->HandleNeeded();
        else
            CreatePeer();
    }
    PeerChanged(pcParent);
    // While loading, unaligned controls skip realignment; Loaded realigns once reading is done.
    if (FAlign != alNone || !Loading()) FParent->Realign();
}

void TControl::SetParentComponent(TComponent* Value) {
    if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

TCustomForm* TControl::ParentForm() const {
    return GetParentForm(this);
}

TCustomForm* GetParentForm(const TControl* Control) {
    const TControl* c = Control;
    while (c && c->Parent()) c = c->Parent();
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // Negative sizes are clamped, so SetBounds(0, 0, -5, 10) stores a width of 0.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    const bool moved = ALeft != FLeft || ATop != FTop;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    // Unchanged bounds produce no BoundsChanged, so an alignment pass that repeats the same layout
    // sends nothing further.
    if (!moved && !sized) return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged(moved, sized);
}

bool TControl::Destroying() const {
    // A control counts as being destroyed when it or any ancestor is; TWinControl's destructor
    // sets the flag before freeing its children.
    for (const TControl* c = this; c; c = c->FParent)
        if (c->FDestroying) return true;
    return false;
}

void TControl::BoundsChanged(bool, bool Sized) {
    PeerChanged(pcBounds);
    // During loading or tear-down the peer is still told, but realignment and OnResize are
    // skipped.
    if (Loading() || Destroying()) return;
    if (FParent && FAlign != alNone) FParent->Realign();
    if (Sized) Resize();
}

Integer TControl::ClientWidth() const {
    const TRect n = NonClientInsets();
    // A width of 100 with insets of 2 on each side gives 96; max keeps very small controls at 0.
    return std::max(0, FWidth - n.Left - n.Right);
}

Integer TControl::ClientHeight() const {
    const TRect n = NonClientInsets();
    return std::max(0, FHeight - n.Top - n.Bottom);
}

void TControl::SetClientWidth(Integer Value) {
    const TRect n = NonClientInsets();
    // The inverse of ClientWidth: the current insets are added back onto the requested client
    // width.
    SetWidth(Value + n.Left + n.Right);
}

void TControl::SetClientHeight(Integer Value) {
    const TRect n = NonClientInsets();
    SetHeight(Value + n.Top + n.Bottom);
}

TPoint TControl::ClientOrigin() const {
    const TRect n = NonClientInsets();
    // Recurses to the root, so the origin is the sum of each ancestor's position plus its
    // non-client insets.
    TPoint p{FLeft + n.Left, FTop + n.Top};
    if (FParent) {
        const TPoint o = FParent->ClientOrigin();
        p.X += o.X;
        p.Y += o.Y;
    }
    return p;
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
    const TPoint o = ClientOrigin();
    return TPoint{P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
    const TPoint o = ClientOrigin();
    return TPoint{P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    // During loading the realign is left to Loaded.
    if (FParent && !Loading()) FParent->Realign();
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    PeerChanged(pcEnabled);
    // Disabling a windowed control that holds the form's focused control makes the form move focus
    // away; disabling a non-windowed control does nothing here.
    if (!Value)
        if (TCustomForm* form = GetParentForm(this))
            if (auto* self = dynamic_cast<TWinControl*>(this);
                self && form->ActiveControl() && self->ContainsControl(form->ActiveControl()))
                form->FocusDisabled();
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible) return;
    // VisibleChanging runs while the old value still holds.
    VisibleChanging();
    FVisible = Value;
    PeerChanged(pcVisible);
    if (FParent && FAlign != alNone && !Loading()) FParent->Realign();
}

bool TControl::Showing() const {
    // A control without a parent is not showing under this rule.
    return FVisible && FParent && FParent->Showing();
}

bool TControl::EnabledInTree() const {
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FEnabled) return false;
    return true;
}

void TControl::SetText(const string& Value) {
    if (Value == FText) return;
    FText = Value;
    // TextChanged runs before the peer is told, so derived classes such as the tab sheet report
    // their change first.
    TextChanged();
    PeerChanged(pcText);
}

void TControl::SetFont(const TFont* Value) {
    // Null leaves the font untouched; Assign fires the font's OnChange, which clears ParentFont.
    if (Value) FFont->Assign(*Value);
}

void TControl::SetParentFont(bool Value) {
    // Setting false keeps the current font; setting true copies the parent's font at once.
    FParentFont = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    // The flag stops the font's OnChange from clearing FParentFont during this copy; it is reset
    // on both the normal path and the exception path.
    FSettingParentFont = true;
    try {
        FFont->Assign(*FParent->Font());
    } catch (...) {
        FSettingParentFont = false;
        throw;
    }
    FSettingParentFont = false;
}

void TControl::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    PeerChanged(pcColor);
}

void TControl::SetCursor(TCursor Value) {
    if (Value == FCursor) return;
    FCursor = Value;
    PeerChanged(pcCursor);
}

// Runs the message at once through the virtual WndProc and returns the result that WndProc stored.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(Text().size());
        break;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        if (!buffer || Message.WParam == 0) {
            Message.Result = 0;
            break;
        }
        const string t = Text();
        // WParam is the buffer size including the terminator. With a size of 5 and the text "Hello
        // world", 4 characters are copied, then a NUL, and 4 is returned. A size of 0 returns
        // earlier, since WParam - 1 would wrap.
        const size_t n = std::min(t.size(), static_cast<size_t>(Message.WParam) - 1);
        std::memcpy(buffer, t.data(), n);
        buffer[n] = '\0';
        Message.Result = static_cast<LRESULT>(n);
        break;
    }
    case WM_SETTEXT:
        // A null LParam sets an empty text; the message always reports 1.
        SetText(Message.LParam ? string(reinterpret_cast<const char*>(Message.LParam)) : string());
        Message.Result = 1;
        break;
    default:
        // Messages not listed here return 0.
        Message.Result = 0;
        break;
    }
}

void TControl::Invalidate() {
    PeerChanged(pcRepaint);
}

void TControl::Repaint() {
    PeerChanged(pcRepaint);
}

void TControl::BringToFront() {
    if (FParent) {
        auto& v = FParent->FControls;
        // The control moves to the end of its parent's FControls; SendToBack moves it to the
        // start.
        v.erase(std::find(v.begin(), v.end(), this));
        v.push_back(this);
    }
    PeerChanged(pcZOrder);
}

void TControl::SendToBack() {
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::find(v.begin(), v.end(), this));
        v.insert(v.begin(), this);
    }
    PeerChanged(pcZOrder);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Refuses hidden or disabled controls and picks the centre when X or Y is negative, so a 75 by 25
// control gives 37, 12. It focuses a focusable windowed control first, and returns false when
// focusing freed it.
bool TControl::BeginUserClick(Integer& X, Integer& Y) {
    if (!Showing() || !EnabledInTree()) return false;
    if (X < 0 || Y < 0) {
        X = FWidth / 2;
        Y = FHeight / 2;
    }
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->TakesFocus() && w->CanFocus()) w->SetFocus();
    return Exists(this);
}

void TControl::UserClick(Integer X, Integer Y) {
    if (!BeginUserClick(X, Y)) return;
    MouseDown(mbLeft, {ssLeft}, X, Y);
    // Any handler may free the control, so Exists is checked before each next step.
    if (!Exists(this)) return;
    Click();
    if (!Exists(this)) return;
    MouseUp(mbLeft, {}, X, Y);
}

void TControl::UserDblClick(Integer X, Integer Y) {
    if (!Showing() || !EnabledInTree()) return;
    // The centre is fixed here so that the first click and the double press use the same point.
    if (X < 0 || Y < 0) {
        X = FWidth / 2;
        Y = FHeight / 2;
    }
    UserClick(X, Y);
    if (!Exists(this) || !Showing() || !EnabledInTree()) return;
    // The second press carries ssDouble, and the click it completes fires DblClick instead of
    // Click.
    MouseDown(mbLeft, {ssLeft, ssDouble}, X, Y);
    if (!Exists(this)) return;
    DblClick();
    if (!Exists(this)) return;
    MouseUp(mbLeft, {}, X, Y);
}

void TControl::UserRightClick(Integer X, Integer Y) {
    if (!BeginUserClick(X, Y)) return;
    MouseDown(mbRight, {ssRight}, X, Y);
    if (!Exists(this)) return;
    MouseUp(mbRight, {}, X, Y);
}

bool TControl::DialogKey(Word, TShiftState) {
    return false;
}

void TControl::PeerChanged(TPeerChange What) const {
    if (FPeer) FPeer->Changed(What);
}

void TControl::CreatePeer() {
    // The backend makes a peer only once; later calls keep the existing one.
    if (!FPeer) FPeer = Backend().CreatePeer(*this);
}

void TControl::DestroyPeer() {
    FPeer.reset();
}

void TControl::Loaded() {
    TComponent::Loaded();
    // The alignment skipped while loading happens here.
    if (FParent && FAlign != alNone) FParent->Realign();
}

// ---------------------------------------------------------------------------------------------------------
// TGraphicControl, TCustomControl

VL_DEFINE_CLASS(TGraphicControl, c) {
    (void)c;
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

VL_DEFINE_CLASS(TCustomControl, c) {
    (void)c;
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

// ---------------------------------------------------------------------------------------------------------
// TWinControl

VL_DEFINE_CLASS(TWinControl, c) {
    c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    c.Property("TabStop", &TWinControl::TabStop).Default(true);
    c.Event("OnEnter", &TWinControl::OnEnter);
    c.Event("OnExit", &TWinControl::OnExit);
    c.Event("OnKeyDown", &TWinControl::OnKeyDown);
    c.Event("OnKeyUp", &TWinControl::OnKeyUp);
    c.Event("OnKeyPress", &TWinControl::OnKeyPress);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Set first, so Destroying() on each child suppresses realignment and OnResize while the
    // children are freed.
    FDestroying = true;
    while (!FControls.empty()) delete FControls.back(); // its destructor leaves this list and its owner's
    // The children are gone by now, so only this window's own peer and map entry remain to be
    // dropped.
    DestroyHandle();
}

TControl* TWinControl::Controls(Integer Index) const {
    if (Index < 0 || Index >= ControlCount()) throw EListError(Index);
    return FControls[static_cast<size_t>(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
    for (const TControl* c = Control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

void TWinControl::RemoveControl(TControl* Control) {
    // Only direct children are detached; any other control is ignored.
    if (Control && Control->Parent() == this) Control->SetParent(nullptr);
}

void TWinControl::AddChild(TControl* Control) {
    FControls.push_back(Control);
    if (auto* w = dynamic_cast<TWinControl*>(Control)) {
        FTabList.push_back(w);
        // A tab order set before the control had a parent is kept in FWantedTabOrder and applied
        // here, unless either side is loading, in which case Loaded sorts it.
        if (w->FWantedTabOrder >= 0 && !w->Loading() && !Loading()) {
            const Integer wanted = w->FWantedTabOrder;
            w->FWantedTabOrder = -1;
            w->SetTabOrder(wanted);
        }
    }
}

void TWinControl::RemoveChild(TControl* Control) {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end()) return;
    FControls.erase(it);
    auto t = std::find(FTabList.begin(), FTabList.end(), Control);
    if (t != FTabList.end()) FTabList.erase(t);
    // A form must not keep a focused control that has left it.
    if (TCustomForm* form = GetParentForm(this)) {
        if (form->FActiveControl &&
            (form->FActiveControl == Control ||
             (dynamic_cast<TWinControl*>(Control) &&
              static_cast<TWinControl*>(Control)->ContainsControl(form->FActiveControl))))
            form->FActiveControl = nullptr;
    }
    // Cleared here as well as in SetParent, for callers such as TControl's destructor that call
    // RemoveChild directly.
    Control->FParent = nullptr;
    // The remaining siblings are realigned when an aligned child leaves.
    if (Control->Align() != alNone) Realign();
}

HWND TWinControl::Handle() {
    if (FHandle) return FHandle;
    // Ancestors get their handles first; the parent's CreateWnd asks its children for handles,
    // which may create this one, hence the check that follows.
    if (FParent && !FParent->HandleAllocated()) {
        FParent->HandleNeeded(); // makes this window too
        if (FHandle) return FHandle;
    }
    FHandle = NewHandle();
    // Registered before CreateWnd, so messages sent during creation find the control.
    HandleMap()[FHandle] = this;
    // FCreatingWnd marks the creation phase and is reset whether CreateWnd returns or throws.
    FCreatingWnd = true;
    try {
        CreateWnd();
    } catch (...) {
        FCreatingWnd = false;
        throw;
    }
    FCreatingWnd = false;
    return FHandle;
}

void TWinControl::CreateWnd() {
    CreatePeer();
    // Iterates over a copy, so children added or removed by the calls below do not break the loop.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->HandleNeeded();
        else
            c->CreatePeer();
    }
}

void TWinControl::DestroyWnd() {
    DestroyPeer();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    // Children are taken down first, then this window's own peer.
    for (TControl* c : FControls) {
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyHandle();
        else
            c->DestroyPeer();
    }
    DestroyWnd();
    HandleMap().erase(FHandle);
    // Clearing the cache keeps FindControl from returning this control for a handle that is gone.
    if (LastFound.Wnd == FHandle) LastFound = {};
    FHandle = nullptr;
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
    // The fast path serves repeated lookups of one window; a null handle never hits it.
    if (Wnd && Wnd == LastFound.Wnd) return LastFound.Control;
    auto it = HandleMap().find(Wnd);
    if (it == HandleMap().end()) return nullptr;
    LastFound = {Wnd, it->second};
    return it->second;
}

void TWinControl::EnableAlign() {
    // Only the call that brings the level down to 0 realigns; calls made at level 0 do nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::Realign() {
    // FAligning blocks re-entry, since each child's SetBounds reaches BoundsChanged, which calls
    // its parent's Realign.
    if (FAlignLevel > 0 || FAligning || Loading() || Destroying()) return;
    AlignControls();
}

void TWinControl::AlignControls() {
    FAligning = true;
    try {
        TRect r = ClientRect();
        AdjustClientRect(r);
        // Each kind in turn takes its strip from what is left: top strips from the top in their current
        // order, bottom strips from the bottom, then left and right, and alClient gets the rest.
        for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
            std::vector<TControl*> list;
            for (TControl* c : FControls)
                if (c->Align() == kind && c->Visible()) list.push_back(c);
            // Sorting by current position keeps the arrangement already on screen, and stable_sort
            // keeps ties in list order. Bottom strips are sorted by bottom edge, descending, so
            // the lowest one is placed first against the bottom.
            std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
                switch (kind) {
                case alTop:
                    return a->Top() < b->Top();
                case alBottom:
                    return a->Top() + a->Height() > b->Top() + b->Height();
                case alLeft:
                    return a->Left() < b->Left();
                case alRight:
                    return a->Left() + a->Width() > b->Left() + b->Width();
                default:
                    return false;
                }
            });
            // For a 200 by 100 client area with a 30-high alTop panel and an alClient memo, the
            // panel gets (0, 0, 200, 30) and r.Top becomes 30; the memo then gets (0, 30, 200,
            // 70).
            for (TControl* c : list) {
                // Once the strips use up the area, r may be empty or inverted; widths and heights
                // are clamped to 0.
                const Integer w = std::max(0, r.Right - r.Left);
                const Integer h = std::max(0, r.Bottom - r.Top);
                switch (kind) {
                case alTop:
                    c->SetBounds(r.Left, r.Top, w, c->Height());
                    r.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
                    r.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.Left, r.Top, c->Width(), h);
                    r.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
                    r.Right -= c->Width();
                    break;
                default:
                    c->SetBounds(r.Left, r.Top, w, h);
                    break;
                }
            }
        }
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::BoundsChanged(bool Moved, bool Sized) {
    // Children are realigned first, then the base class tells the peer, the parent and OnResize.
    if (Sized) Realign();
    TControl::BoundsChanged(Moved, Sized);
}

void TWinControl::FontChanged() {
    // Iterates over a copy of the child list.
    for (TControl* c : std::vector<TControl*>(FControls)) c->ParentFontChanged();
}

void TWinControl::Loaded() {
    // Tab orders read from a form may name places that did not exist yet when they were read; now that every
    // sibling is there, put the windowed children in the order their TabOrder values ask for.
    std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* a, TWinControl* b) {
        // Wishes of 2, none and 0 sort to the 0 control, then the 2 control, then the one without
        // a wish last; stable_sort keeps the rest in the order they were added.
        const Integer ka = a->FWantedTabOrder < 0 ? INT32_MAX : a->FWantedTabOrder;
        const Integer kb = b->FWantedTabOrder < 0 ? INT32_MAX : b->FWantedTabOrder;
        return ka < kb;
    });
    // Cleared after use, so TabOrder then reports the real position.
    for (TWinControl* w : FTabList) w->FWantedTabOrder = -1;
    TControl::Loaded();
    Realign();
}

Integer TWinControl::TabOrder() const {
    // Without a parent, the stored wish is reported.
    if (!FParent) return FWantedTabOrder;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
    // While a form is read, siblings named later in the form may not exist yet: keep the wish for Loaded.
    if (!FParent || Loading() || FParent->Loading()) {
        FWantedTabOrder = Value;
        return;
    }
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // With 4 siblings and a Value of 10, 3 remain after the erase, so pos is 3 and the control
    // goes last.
    const Integer pos = std::clamp(Value, 0, static_cast<Integer>(list.size()));
    list.insert(list.begin() + pos, this);
    PeerChanged(pcTabOrder);
}

std::vector<TWinControl*> TWinControl::TabList() const {
    return FTabList;
}

bool TWinControl::CanFocus() const {
    // Besides showing and being enabled along the chain, a focusable control needs a form at the
    // root of its tree.
    if (!TakesFocus() || !Showing() || !EnabledInTree()) return false;
    return GetParentForm(this) != nullptr;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    // Throws instead of ignoring the request; callers that may hit this case check CanFocus first.
    if (!form || !Showing() || !EnabledInTree())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!form->Active()) form->Activate();
    // The form deactivated may have run handlers that freed this control or its form.
    if (!Exists(this) || !Exists(form)) return;
    // A form focusing itself leaves ActiveControl as it is; Focused treats a form with no active
    // control as focused itself.
    if (form != this) form->SetActiveControl(this);
}

bool TWinControl::Focused() const {
    const TCustomForm* form = GetParentForm(this);
    if (!form || !form->Active()) return false;
    return form == this ? form->ActiveControl() == nullptr : form->ActiveControl() == this;
}

namespace {

// Depth first: each control is followed by its own children, so Tab goes into a container before
// moving on to its next sibling.
void CollectTabOrder(const TWinControl* Parent, std::vector<TWinControl*>& Out) {
    for (TWinControl* w : Parent->TabList()) {
        Out.push_back(w);
        CollectTabOrder(w, Out);
    }
}

} // namespace

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
    std::vector<TWinControl*> all;
    CollectTabOrder(this, all);
    if (all.empty()) return nullptr;
    const Integer n = static_cast<Integer>(all.size());
    auto it = std::find(all.begin(), all.end(), CurControl);
    // When CurControl is not found, going forward starts at n - 1 so the first step lands on 0,
    // and going back starts at 0 so the first step lands on n - 1.
    Integer start = it == all.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(it - all.begin());
    // Each entry is visited once, CurControl itself last, so a lone focusable control is returned
    // again.
    for (Integer step = 1; step <= n; ++step) {
        const Integer i = ((start + (GoForward ? step : -step)) % n + n) % n;
        TWinControl* w = all[static_cast<size_t>(i)];
        if (w->CanFocus() && (!CheckTabStop || w->TabStop)) return w;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // With no candidate, focus stays where it is.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop)) next->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

bool TWinControl::WantsKey(Word) const {
    return false;
}

void TWinControl::KeyAction(Word, TShiftState) {}

void TWinControl::CharAction(char) {}

void TWinControl::UserKey(Word Key, TShiftState Shift) {
    if (!Showing() || !EnabledInTree()) return;
    Word k = Key;
    // OnKeyDown may change the key, or set it to 0 to swallow it.
    if (OnKeyDown) OnKeyDown(this, k, Shift);
    if (k == 0 || !Exists(this)) return;
    // Alt+letter is an accelerator of a label or button on the form.
    const bool formKey = k == VK_F1 || k == VK_F10 || Shift.Contains(ssAlt) ||
                         ((k == VK_TAB || k == VK_ESCAPE || k == VK_RETURN) && !WantsKey(k));
    // Form keys go to the form with this control as their source, and the rest go to KeyAction.
    if (formKey) {
        if (TCustomForm* form = GetParentForm(this)) form->FormKey(k, Shift, this);
    } else {
        KeyAction(k, Shift);
    }
    // Runs with the possibly changed key, whichever path handled it, as long as the control still
    // exists.
    if (Exists(this) && OnKeyUp) OnKeyUp(this, k, Shift);
}

void TWinControl::UserChar(char Key) {
    if (!Showing() || !EnabledInTree()) return;
    char k = Key;
    if (OnKeyPress) OnKeyPress(this, k);
    // OnKeyPress can swallow the character by setting it to 0.
    if (k != 0 && Exists(this)) CharAction(k);
}

void TWinControl::UserType(const string& Text) {
    // Typing stops as soon as a handler frees the control.
    for (size_t i = 0; i < Text.size() && Exists(this); ++i) {
        const char ch = Text[i];
        if (ch == '\r' || ch == '\n') {
            // A CR LF pair counts as one Return; a lone CR or LF also gives one Return each.
            if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
            UserKey(VK_RETURN);
        } else if (ch == '\t') {
            UserKey(VK_TAB);
        } else if (ch == '\b') {
            UserKey(VK_BACK);
        } else {
            UserChar(ch);
        }
    }
}

void TWinControl::WndProc(TMessage& Message) {
    // Adds nothing of its own; windowed controls get the base handling of text messages.
    TControl::WndProc(Message);
}
