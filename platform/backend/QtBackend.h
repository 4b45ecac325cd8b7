// The Qt 6 Widgets backend: a real window behind every form and control of the forms layer. The model stays
// the truth: setters change the model and the peers follow; a person's clicks, keys and selections become the
// same model calls a headless test script makes, run from the message loop after Qt has handed the events
// over. This header names no Qt type, so code outside platform/backend can install the backend and look at
// its windows (formshot, the backend's own tests).
#pragma once

#include "platform/forms/Backend.h"
#include "platform/forms/Bitmaps.h"
#include "platform/forms/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TQtBackendState;

class TQtBackend : public TBackend {
public:
    // Starts Qt (once per program; later backends reuse it) and installs Qt's font metrics for the model.
    // When Qt cannot start on the display it is given (one that does not answer), writes one line naming
    // ProgramName and why to standard error and ends the program with exit code 1.
    explicit TQtBackend(const string& ProgramName = string());
    ~TQtBackend() override;

    string Name() const override { return "qt"; }
    std::unique_ptr<TControlPeer> CreatePeer(TControl& Control) override;
    void ProcessEvents() override;
    bool Idle() override;
    void WaitForInput(const string& Waiter) override;
    TModalAnswer ModalRequest(const TModalRequest& Request) override;
    void ShowHelp(const string& HelpFile, Integer Context) override;

private:
    std::unique_ptr<TQtBackendState> F;
};

// Runs the input that Qt events left for the model (clicks, typed keys, selections, activation); true when
// something ran. ProcessEvents, Idle and WaitForInput call it.
bool RunQtInput();

// Queues Call to run on the thread that runs Qt (the program's main thread), from any thread; it runs the
// next time Qt's events are processed. For watchdogs and test drivers.
void QtPostFromAnyThread(std::function<void()> Call);

// ---- what a person sees (for tools and tests) ----

// The form as a window: its client area as Qt draws it inside a plain frame with the caption bar, Width x
// Height pixels (the model's outer size). The form's window is made if needed.
TBitmap QtFormImage(TCustomForm& Form);
// Saves QtFormImage as a PNG file; false when the file cannot be written.
bool QtSaveFormImage(TCustomForm& Form, const string& FileName);
// The screen as a person sees it (Screen's size): every showing form at its place, front ones over back
// ones, and the popup menus that are open on top. False when the file cannot be written.
bool QtSaveScreenImage(const string& FileName);
// The display as the window system shows it (window frames and all), grabbed from the screen; false when
// there is no screen to grab or the file cannot be written.
bool QtSaveDisplayImage(const string& FileName);
// The same from any thread: the picture is taken on Qt's thread between its events, also while a message box
// runs its own loop there. False when no picture was saved within ten seconds.
bool QtSaveDisplayImageFromAnyThread(const string& FileName);
// Whether the window system has placed the form's window since it was shown: a window manager reparents and
// moves a new window a moment after it appears, and until then Qt's idea of where it is may be wrong.
// Always true on Qt's offscreen platform.
bool QtWindowPlaced(const TCustomForm& Form);
// The window system's id of the form's window (an X window under X); 0 while it has none.
unsigned long QtWindowId(const TCustomForm& Form);
// The title (without "&") of the innermost popup menu that is open; "" when none is.
string QtOpenPopupTitle();
// Runs Action once a popup menu has come up (a test looks at it or answers it while it is open).
void QtWhenPopupOpen(std::function<void()> Action);
// Opens the submenu of the open popup menu's entry Caption (without "&"); false when there is none.
bool QtOpenSubmenu(const string& Caption);
// Closes every open popup menu without a choice, as the Escape key would.
void QtClosePopups();
// Width and height of a picture file that Qt can read; (0, 0) when it cannot.
TPoint QtImageFileSize(const string& FileName);

// The Qt class of a control's widget ("QPushButton"); "" when the control has no peer.
string QtWidgetClass(const TControl& Control);
// The text the widget shows: window title, caption (with its "&" marks), edit text (CR LF line breaks).
string QtWidgetText(const TControl& Control);
// The same text as Qt holds it, in UTF-8 (to see which characters the 1252 bytes became).
std::string QtWidgetTextUtf8(const TControl& Control);
// Geometry of the widget in its parent widget (a form: the client area's position and size on the screen).
TRect QtWidgetGeometry(const TControl& Control);
bool QtWidgetVisible(const TControl& Control);
bool QtWidgetEnabled(const TControl& Control);
// Extra state some widgets show: a check box's check, a list's current row, a page control's current tab,
// a combo box's current index; -1 when the widget has none.
Integer QtWidgetIndex(const TControl& Control);

// A person's left click at a client point of the control (-1, -1: the middle), delivered to the Qt widget
// under it as mouse press and release events; the model hears of it at the next ProcessMessages. False when
// no widget lies there.
bool QtClick(TControl& Control, Integer X = -1, Integer Y = -1);
// The same with the right button.
bool QtRightClick(TControl& Control, Integer X = -1, Integer Y = -1);
// A person turns the mouse wheel over the control by Notches (positive: towards the end of the text).
void QtWheel(TControl& Control, Integer Notches);
// A person drags the thumb of the control's vertical scroll bar to Value (in the widget's rows).
void QtDragScrollBar(TControl& Control, Integer Value);
// Whether the control's widget shows a vertical scroll bar (a list box, a memo), as the person sees it.
bool QtScrollBarShown(const TControl& Control);
// Key presses on the control's widget as Qt delivers typing (one key event per character; CR is Enter).
void QtType(TControl& Control, const string& Text);
// One key (a virtual key: VK_ESCAPE, VK_F1, 'A' ...) with modifiers pressed on the control's widget.
void QtKey(TControl& Control, Word VKey, TShiftState Shift = {});

// An edit-like control's widget as Qt sees it: text, and selection in Qt's units (a paragraph break counts
// one) and mapped to the model's.
struct TQtEditView {
    string Text;
    int QtAnchor = 0, QtCaret = 0;
    Integer SelStart = 0, SelLength = 0;
    string SelText; // the widget's selected text, breaks as CR LF
};
TQtEditView QtEditView(const TControl& Control);
// The person selects in the widget (Qt units, anchor to caret), as a mouse drag or Shift+arrows would.
void QtEditSelect(TControl& Control, int QtAnchor, int QtCaret);
// Where the widget draws the caret before the character at a model index, in the control's client
// coordinates (x, top of the line).
TPoint QtCaretPos(const TControl& Control, Integer ModelIndex);

// The text of the help window (empty when none was shown).
string QtHelpWindowText();

// The person closes the window with its close box, or activates it (clicks its title bar).
void QtCloseWindow(TCustomForm& Form);
void QtActivateWindow(TCustomForm& Form);
// The person maximises the window, as its maximise box or a double click on its caption does: the window
// system asks, and the model decides where the window goes.
void QtMaximizeWindow(TCustomForm& Form);
// Answers the next modal dialog (message dialog) or popup menu that comes up: presses the button or chooses
// the entry whose caption, without "&", is Caption. For tests of code that blocks in a modal request.
void QtAnswerNext(const string& Caption);
// Answers the next modal dialog with the Enter key, given to the widget that has the focus in it; the caption
// of the button that had it goes into Pressed.
void QtPressEnterInNext(string* Pressed = nullptr);
// The text of the last message dialog shown.
string QtLastDialogText();
// The control whose widget has the keyboard focus in Qt (nullptr when none of the model's widgets has it).
TControl* QtFocusedControl();
// Widgets that exist now (freed controls' widgets are gone once messages were processed).
Integer QtWidgetCount();

// Records the messages Qt prints (its warnings about wrong calls, such as a cursor set past a text's end) for
// as long as it lives; they are still printed. One recorder at a time.
class TQtMessageLog {
public:
    TQtMessageLog();
    ~TQtMessageLog();
    TQtMessageLog(const TQtMessageLog&) = delete;
    TQtMessageLog& operator=(const TQtMessageLog&) = delete;
    const std::vector<std::string>& Messages() const { return FMessages; }
    void Record(std::string Message) { FMessages.push_back(std::move(Message)); }

private:
    std::vector<std::string> FMessages;
};
