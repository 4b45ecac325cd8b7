// Controls: TControl (geometry, alignment, text, font, events, message procedure) and TWinControl (window
// handle, children, tab order, focus, keyboard). The model is the truth; a window backend mirrors each
// control through one peer pointer (TControlPeer), null when headless. Input from a person, whether posted by
// a headless test script or by a backend's real window, arrives through the User* calls below.
#pragma once

#include "platform/classes/Component.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Windows.h"

#include <memory>
#include <vector>

class TWinControl;
class TCustomForm;

// ---- modal results ----
using TModalResult = Integer;
const TModalResult mrNone = 0;
const TModalResult mrOk = 1;
const TModalResult mrCancel = 2;
const TModalResult mrAbort = 3;
const TModalResult mrRetry = 4;
const TModalResult mrIgnore = 5;
const TModalResult mrYes = 6;
const TModalResult mrNo = 7;
const TModalResult mrAll = 8;
const TModalResult mrNoToAll = 9;
const TModalResult mrYesToAll = 10;
extern const TIdentMap ModalResultIdents;

// ---- cursors ----
using TCursor = SmallInt;
const TCursor crDefault = 0;
const TCursor crNone = -1;
const TCursor crArrow = -2;
const TCursor crCross = -3;
const TCursor crIBeam = -4;
const TCursor crSizeWE = -9;
const TCursor crHourGlass = -11;
const TCursor crNo = -18;
const TCursor crHandPoint = -21;
extern const TIdentMap CursorIdents;

// ---- enumerations and events ----
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
extern const TIdentMap AlignIdents;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
extern const TIdentMap AlignmentIdents;
// Border styles of forms; controls with a border use bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
extern const TIdentMap BorderStyleIdents;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// ---- the peer: a backend's view of one control ----

// What changed in the model; the peer reads the new state from its control.
enum TPeerChange {
    pcBounds, // Left, Top, Width, Height
    pcText,   // Caption / Text
    pcEnabled,
    pcVisible,
    pcFont,
    pcColor,
    pcParent,
    pcTabOrder,
    pcCursor,
    pcFocus,     // the control received the focus
    pcRepaint,   // Invalidate / Repaint
    pcZOrder,    // BringToFront / SendToBack
    pcSelection, // edits: SelStart / SelLength
    pcScroll,    // edits: first visible line
    pcReadOnly,
    pcItems, // lists, combos, menus, pages
    pcItemIndex,
    pcChecked,
    pcGlyph,
    pcActivePage,
    pcStyle, // style-like properties: BorderStyle, BorderIcons, FormStyle, ScrollBars, WordWrap, Kind ...
    pcMenu,
    pcActive, // forms: activated by the model
    pcModal,  // forms: a modal run starts (Visible follows) or ends
};

class TControl;

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Changed(TPeerChange What) = 0;
};

// ---- TControl ----

class TControl : public TComponent {
    VL_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Parent: the windowed control this one lies in (its client area holds Left/Top). Setting it moves the
    // control to the end of the new parent's list and, when that parent has a window, gives it one too.
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() const override;
    TCustomForm* ParentForm() const; // the form this control lies on (itself for a form), or null

    // ---- geometry (outer size, in the parent's client coordinates) ----
    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    // Client area: the outer size less the border (and caption and menu for forms).
    Integer ClientWidth() const;
    Integer ClientHeight() const;
    void SetClientWidth(Integer Value);
    void SetClientHeight(Integer Value);
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // Screen position of the client area's top left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    // ---- state ----
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent too (a form: shown).
    virtual bool Showing() const;
    // Enabled, and every parent too: input can reach it.
    bool EnabledInTree() const;

    // Caption and Text are one window text, as on the original platform; edits keep theirs in a text model.
    string Caption() const { return Text(); }
    void SetCaption(const string& Value) { SetText(Value); }
    virtual string Text() const { return FText; }
    virtual void SetText(const string& Value);
    Integer GetTextLen() const { return static_cast<Integer>(Text().size()); }

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value); // copies
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    Integer HelpContext = 0;

    // ---- messages ----
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // The one message procedure of the class: overrides handle what they know and pass the rest to the
    // inherited one. The base answers WM_GETTEXTLENGTH, WM_GETTEXT and WM_SETTEXT and ignores the rest.
    virtual void WndProc(TMessage& Message);

    void Invalidate();
    void Repaint();
    void Update() {}
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // ---- events ----
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    virtual void Click();
    virtual void DblClick();
    // Called after every change of Width or Height (outside form loading); the default fires OnResize.
    virtual void Resize();

    // ---- input as a person gives it (the headless script and window backends call these) ----
    // A left click at (X, Y) in client coordinates (-1, -1: the middle): focus for windowed controls that
    // take it, OnMouseDown, Click, OnMouseUp. Nothing happens to a disabled or hidden control.
    virtual void UserClick(Integer X = -1, Integer Y = -1);
    // A double click: a first click as UserClick, then OnMouseDown (ssDouble), DblClick, OnMouseUp.
    virtual void UserDblClick(Integer X = -1, Integer Y = -1);
    // A right click: focus as UserClick, then OnMouseDown and OnMouseUp with mbRight (no Click).
    virtual void UserRightClick(Integer X = -1, Integer Y = -1);
    // Escape, Enter and the like pressed on a form: a control that answers the key (a cancel or default
    // button) runs its action and returns true. The default answers nothing.
    virtual bool DialogKey(Word Key, TShiftState Shift);

    // ---- peer ----
    TControlPeer* Peer() const { return FPeer.get(); }
    // Tells the peer (if any) what changed; setters call it after changing the model.
    void PeerChanged(TPeerChange What) const;
    // Makes and drops the peer through the backend; the parent calls these when its window comes and goes.
    void CreatePeer();
    void DestroyPeer();

    // Live-control test for queued input: true while Control is constructed and not yet destroyed.
    static bool Exists(const TControl* Control);
    // This control or a parent is being destroyed (a released form from its OnDestroy on): no layout, no
    // resize events (a form's handlers may already be gone with the form's derived part), and nothing queued
    // for it reaches it.
    bool Destroying() const;

protected:
    void Loaded() override;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // What every click a person gives starts with: false when the control cannot take it (hidden, disabled,
    // gone once focused); (-1, -1) becomes the middle.
    bool BeginUserClick(Integer& X, Integer& Y);
    // Width and height the border, caption and menu take: left, top, right, bottom.
    virtual TRect NonClientInsets() const { return TRect{}; }
    virtual void TextChanged() {}
    virtual void FontChanged() {}
    virtual void VisibleChanging() {}
    virtual void BoundsChanged(bool Moved, bool Sized);
    // The parent's font was changed or assigned; a control with ParentFont takes it.
    void ParentFontChanged();
    bool Loading() const { return ComponentState().Contains(csLoading); }

    friend class TWinControl;

    TWinControl* FParent = nullptr;
    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FEnabled = true;
    bool FVisible = true;
    string FText;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FSettingParentFont = false;
    bool FDestroying = false;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
    std::unique_ptr<TControlPeer> FPeer;
};

// A control without a window of its own, drawn on its parent (labels, speed buttons).
class TGraphicControl : public TControl {
    VL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas& Canvas() { return *FCanvas; }
    // Draws the control on its canvas; the backend calls it with Canvas().Peer set.
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// ---- TWinControl ----

class TWinControl : public TControl {
    VL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the child controls that are still there, then the window.
    ~TWinControl() override;

    // The window handle; asking for it creates the window (and its parents' and children's) if needed.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    // The windowed control of a handle, or null.
    static TWinControl* FindControl(HWND Wnd);

    // ---- children ----
    Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
    TControl* Controls(Integer Index) const;             // insertion order; bad index -> EListError
    bool ContainsControl(const TControl* Control) const; // itself or any descendant
    void InsertControl(TControl* Control) { Control->SetParent(this); }
    void RemoveControl(TControl* Control);

    // ---- alignment ----
    // Lays the aligned children out again (alTop, alBottom, alLeft, alRight, then alClient).
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    // The rectangle aligned children share; controls with a caption or tabs inside their client area shrink
    // it.
    virtual void AdjustClientRect(TRect& Rect) const;

    // ---- tab order and focus ----
    // Position among the parent's windowed children in tab order (-1 without parent); setting moves it there.
    Integer TabOrder() const;
    void SetTabOrder(Integer Value);
    bool TabStop = true;
    // Windowed children in tab order.
    std::vector<TWinControl*> TabList() const;
    virtual bool CanFocus() const; // showing, enabled in its tree, and a control that takes the focus
    void SetFocus();               // activates its form; EInvalidOperation when it cannot take the focus
    bool Focused() const;
    // The next control in tab order after CurControl (wrapping) among this control's descendants.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // ---- keyboard input as a person gives it ----
    // A key press on this control: OnKeyDown; then Tab, Escape, Enter and F1 go to the form (unless
    // WantsKey), other keys to KeyAction; then OnKeyUp.
    void UserKey(Word Key, TShiftState Shift = {});
    // A typed character: OnKeyPress (which may change or swallow it), then CharAction.
    void UserChar(char Key);
    // Typed text: UserChar per character; CR, LF or CR LF is one Enter key.
    void UserType(const string& Text);

    void WndProc(TMessage& Message) override;

protected:
    // The window exists now: make the peer, then the children's windows.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Whether this control keeps Tab, Enter or Escape for itself (a memo keeps Enter).
    virtual bool WantsKey(Word Key) const;
    virtual void KeyAction(Word Key, TShiftState Shift);
    virtual void CharAction(char Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual bool TakesFocus() const { return true; }
    void BoundsChanged(bool Moved, bool Sized) override;
    void FontChanged() override;
    void Loaded() override;

private:
    friend class TControl;
    friend class TCustomForm;
    void AddChild(TControl* Control);
    void RemoveChild(TControl* Control);
    void AlignControls();

    HWND FHandle = nullptr;
    std::vector<TControl*> FControls;   // children, insertion order (not owned as components)
    std::vector<TWinControl*> FTabList; // windowed children, tab order
    Integer FAlignLevel = 0;
    Integer FWantedTabOrder = -1; // TabOrder asked for before the control could take its place
    bool FAligning = false;
    bool FCreatingWnd = false;
};

// A windowed control meant for drawing of its own (owner-drawn panes).
class TCustomControl : public TWinControl {
    VL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas& Canvas() { return *FCanvas; }
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The parent form of a control (walking up the parents), or null.
TCustomForm* GetParentForm(const TControl* Control);
