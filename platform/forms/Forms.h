// Forms, the application object and the screen. TApplication owns the message queue (PostMessage, Release and
// menu commands post; ProcessMessages handles all that is pending; modal runs loop on HandleMessage) and the
// one catch-all for exceptions escaping event handlers. TScreen knows the forms, their order and the active
// one.
#pragma once

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"

#include <deque>
#include <functional>
#include <vector>

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

extern const TIdentMap BorderIconIdents;
extern const TIdentMap FormStyleIdents;
extern const TIdentMap PositionIdents;
extern const TIdentMap WindowStateIdents;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Headless window frame: caption bar 19 pixels (tool windows 15), border 4 pixels per side when sizeable, 3
// for single and dialog borders, none for bsNone; a main menu adds 19 pixels to the top.

class TCustomForm : public TWinControl {
    VL_CLASS(TCustomForm, TWinControl)
public:
    // An empty, hidden form. Subclasses with a form resource call CreateFromResource at the end of their
    // constructor (so that their published fields exist before the reader sets them).
    explicit TCustomForm(TComponent* AOwner);
    // Frees the components the form owns first, then its remaining child controls.
    ~TCustomForm() override;

    // Reads the form resource named ResName (default: the resources of the class and its ancestors, by class
    // name) into this form, sets the children's parents from the nesting, calls Loaded, and fires OnCreate.
    // A missing resource raises EResNotFound, a damaged one the reader's error.
    void CreateFromResource(const string& ResName = string());

    // ---- showing and closing ----
    void Show();              // modeless: visible, in front, active
    TModalResult ShowModal(); // runs until ModalResult is set and the close request is allowed
    void Close(); // OnCloseQuery, OnClose; hides (or frees, or ends the program for the main form)
    // Frees the form once the messages already queued are handled. A form freed meanwhile (by its owner) is
    // simply gone: the queued release is dropped.
    void Release();
    virtual bool CloseQuery(); // OnCloseQuery; true when the form may close
    bool Modal() const { return FModal; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Active() const;
    // Makes this the active form (fires OnDeactivate of the one before, then OnActivate); the form must show.
    void Activate();
    void SetVisible(bool Value) override;
    bool Showing() const override { return Visible(); }

    // ---- appearance ----
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // Whether WM_GETMINMAXINFO gives a maximised place or size of the form's own rather than the whole screen.
    bool OwnMaximisedPlace();
    // The main menu (a TMainMenu of platform/forms/Menus.h); it takes 19 pixels of the non-client area.
    TComponent* Menu() const { return FMenu; }
    void SetMenu(TComponent* Value);
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    // The active control (or a control holding it) was disabled. Once the handler at work has finished (it
    // may enable the control again, or give the focus elsewhere), a focus that still cannot take input goes
    // to the next control in tab order that can, so that keys never go to a disabled control.
    void FocusDisabled();
    TCanvas& Canvas() { return *FCanvas; } // in the form's font
    bool AutoScroll = true;
    bool KeyPreview = false;
    bool Scaled = true;
    Integer PixelsPerInch = 96;
    Integer TextHeight = 13;
    bool OldCreateOrder = false;

    // ---- events ----
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;

    // Fires OnDestroy once; the release, caFree and the application's teardown call it before freeing the
    // form.
    void DoDestroy();

    // ---- input as a person gives it ----
    // The close box, Alt+F4 or the system menu's Close.
    void UserClose();
    // The window system maximised, minimised or restored the window: the state follows; the bounds come with
    // the window's own moves.
    void UserWindowState(TWindowState Value);
    // Escape, Enter or an Alt accelerator for the form's controls: the first control, in creation order
    // through the nesting, that answers the key (a cancel or default button, an accelerator) runs its action.
    // Returns whether one did.
    bool DispatchDialogKey(Word Key, TShiftState Shift);
    void WndProc(TMessage& Message) override;

protected:
    TRect NonClientInsets() const override;
    void CreateWnd() override;
    void BoundsChanged(bool Moved, bool Sized) override;
    void FontChanged() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoShow();
    virtual void DoHide();
    // Escape, Enter, F1 and Tab reaching the form.
    virtual void FormKey(Word Key, TShiftState Shift, TWinControl* From);

private:
    friend class TWinControl;
    friend class TApplication;
    friend class TScreen;
    void ApplyPosition();
    bool OpenMenuByKey(Word Key, TShiftState Shift);
    bool ClampToMinMax(); // asks WM_GETMINMAXINFO and applies its track limits; true when the size changed
    TMinMaxInfo MinMaxInfo(); // the window system's defaults, then the form's WM_GETMINMAXINFO answer
    TMinMaxInfo DefaultMinMaxInfo() const;
    void SetActiveState(bool Active);

    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TComponent* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FPositioned = false;
    bool FDestroyFired = false;
    bool FClamping = false;
    bool FReleaseAfterModal = false; // Release came while the form's own modal run was up
    TRect FRestoreBounds;            // the bounds before maximising
};

class TForm : public TCustomForm {
    VL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner);
    // A plain form read from the resource ResName (EResNotFound when there is none).
    TForm(TComponent* AOwner, const string& ResName);
};

// ---- the application ----

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
// Command (HELP_CONTEXT), Data (the context); clearing CallHelp stops the default help call.
using THelpEvent = std::function<bool(Word Command, Integer Data, bool& CallHelp)>;
const Word HELP_CONTEXT = 0x0001;

struct THelpRequest {
    string HelpFile;
    Integer Context = 0;
};

class TApplication : public TComponent {
    VL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    // Makes a form owned by the application; the first one becomes the main form.
    template <class T> void CreateForm(T*& Reference) {
        Reference = new T(this);
        if (!FMainForm) FMainForm = Reference;
    }
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
    bool ShowMainForm = true;

    // The main loop: shows the main form and handles messages until Terminate (closing the main form); then
    // frees the forms the application owns (OnDestroy first).
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Handles every pending message, including those posted meanwhile, and returns.
    void ProcessMessages();
    // Handles one pending message, or waits for input when there is none.
    void HandleMessage();
    // Queues Call to run from the message loop (the same queue as PostMessage). With a Guard, a call whose
    // guard component is freed before it comes up is dropped.
    void PostCall(std::function<void()> Call, TComponent* Guard = nullptr);
    Integer PendingMessages() const { return static_cast<Integer>(FQueue.size()); }
    // Messages handled since the program started (backends use it to tell busy loops from idle ones).
    Int64 HandledCount() const { return FHandledCount; }

    // Runs Action as an event handler run from the message loop: an exception escaping it is handled by
    // HandleException and the program goes on.
    void Dispatch(const std::function<void()>& Action);
    // The catch-all: OnException if assigned, else ShowException.
    void HandleException(const std::exception& E);
    void ShowException(const std::exception& E); // an error message dialog with the exception's text
    TExceptionEvent OnException;

    // ---- help ----
    string HelpFile;
    bool HelpContext(Integer Context);
    THelpEvent OnHelp;
    // Help requests that no OnHelp handler took, in order (what a person would have seen).
    std::vector<THelpRequest> HelpRequests;

    string ExeName() const;
    string Title;

    // Modal runs in progress (ShowModal, message dialogs, popup menus).
    Integer ModalLevel() const { return FModalLevel; }
    // Asks the backend for a modal request's answer; the headless backend takes it from the test script.
    TModalAnswer RunModalRequest(const TModalRequest& Request);

    // Destroys every form, empties the queue and forgets all state (tests call it between cases).
    void Reset();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomForm;
    struct TQueued {
        HWND Wnd = nullptr;
        TMessage Message;
        std::function<void()> Call;
        TComponent* Guard = nullptr;
    };
    friend bool PostMessage(HWND, UINT, WPARAM, LPARAM);
    void Post(TQueued Item);
    void DispatchQueued(TQueued& Item);
    bool HandleOne();

    std::deque<TQueued> FQueue;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    Integer FModalLevel = 0;
    Int64 FHandledCount = 0;
};

// ---- the screen ----

class TScreen : public TObject {
public:
    TScreen();
    Integer Width = 1024;
    Integer Height = 768;
    Integer PixelsPerInch = 96;
    TCursor Cursor = crDefault;

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;
    Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
    TCustomForm* Forms(Integer Index) const; // creation order; bad index -> EListError
    // Visible forms, front first (stay-on-top and modal forms before the others).
    std::vector<TCustomForm*> ZOrder() const;
    // The visible form that comes up first under Name (without regard to case), else any form by that name.
    TCustomForm* FindForm(const string& Name) const;
    // The modal form whose run is innermost, or null.
    TCustomForm* ModalForm() const;

    void Reset(); // size 1024 x 768, no active form

private:
    friend class TCustomForm;
    friend class TApplication;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void MoveToFront(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);
    void ActivateNext(TCustomForm* Leaving);
    std::vector<TCustomForm*> FForms;  // creation order
    std::vector<TCustomForm*> FZOrder; // front first, all forms
    std::vector<TCustomForm*> FModalStack;
    TCustomForm* FActiveForm = nullptr;
};

// Registers every standard control, menu and dialog class of the forms layer, so that a form resource may
// name any of them by text alone (a class no code names would otherwise be left out of the program by the
// linker). Making the application object and reading a form call it; calling it again does nothing.
void RegisterStandardClasses();

// The two globals, made on first use ("Application->ProcessMessages()", "new TForm(Application)").
TApplication& ApplicationInstance();
TScreen& ScreenInstance();

struct TApplicationRef {
    TApplication* operator->() const { return &ApplicationInstance(); }
    TApplication& operator*() const { return ApplicationInstance(); }
    operator TApplication*() const { return &ApplicationInstance(); }
    operator TComponent*() const { return &ApplicationInstance(); }
};
struct TScreenRef {
    TScreen* operator->() const { return &ScreenInstance(); }
    TScreen& operator*() const { return ScreenInstance(); }
    operator TScreen*() const { return &ScreenInstance(); }
};
inline constexpr TApplicationRef Application{};
inline constexpr TScreenRef Screen{};
