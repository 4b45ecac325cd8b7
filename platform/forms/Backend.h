// The window backend behind the forms layer: it makes the peers of controls, runs modal requests (message
// dialogs, popup menus, file dialogs), supplies input while a loop waits, and measures fonts. The headless
// backend (platform/backend/Headless.h) is the default; a program may install another one before its first
// form is made.
#pragma once

#include "platform/forms/Controls.h"

#include <memory>
#include <vector>

// What a modal request asks of the person.
enum TModalRequestKind { mkMessageDlg, mkPopupMenu, mkOpenDialog, mkSaveDialog, mkOther };

struct TModalRequest {
    TModalRequestKind Kind = mkOther;
    TComponent* Source = nullptr; // the popup menu or file dialog asking; null for a message dialog
    string Caption;               // window title
    string Text;                  // message dialog text
    Integer DlgType = 0;          // message dialogs: TMsgDlgType
    uint64_t Buttons = 0;         // message dialogs: TMsgDlgButtons bits
    Integer DefaultButton = -1;   // message dialogs: the TMsgDlgBtn that Enter presses; -1: the first shown
    Integer HelpContext = 0;
    std::vector<string> Items; // popup menus: the item captions ("-" for a separator)
    TPoint Pos;                // popup menus: screen point
    string FileName;           // file dialogs: initial name, folder, filter, default extension
    string InitialDir;
    string Filter;
    string DefaultExt;
    uint64_t Options = 0; // file dialogs: option bits
};

// The person's answer: a modal result or item index in Result (-1: the popup menu closed without a choice;
// mrCancel: a file dialog cancelled), a file name in Text.
struct TModalAnswer {
    Integer Result = 0;
    string Text;
};

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual string Name() const = 0;

    // The peer of a control whose window (or whose parent's window) is being made; null for none.
    virtual std::unique_ptr<TControlPeer> CreatePeer(TControl& Control) = 0;

    // Handles pending window-system events without waiting (ProcessMessages calls it each time).
    virtual void ProcessEvents() = 0;
    // ProcessMessages found nothing to do: a person may act now. Returns true when something happened.
    virtual bool Idle() = 0;
    // A loop (a modal run, Application.Run) has nothing to do and must wait for input: returns once something
    // happened. Waiter names the loop for error messages. The headless backend runs the next step of the test
    // script here, or throws EScriptError when none can run.
    virtual void WaitForInput(const string& Waiter) = 0;

    // Shows a modal request and returns the person's answer.
    virtual TModalAnswer ModalRequest(const TModalRequest& Request) = 0;

    // The application asked for help that no OnHelp handler took.
    virtual void ShowHelp(const string& HelpFile, Integer Context) = 0;
};

// The backend in use (the headless one unless another was installed).
TBackend& Backend();
// Installs a backend; null puts the headless one back. Controls made earlier keep the peers they have.
void SetBackend(std::unique_ptr<TBackend> NewBackend);
