// The headless backend (the default; tests and CI): no windows, no peers, fixed font metrics, and a test
// script that plays the person. The script is one queue of steps, taken in order:
//  - input steps (click, type, keys, caret moves, activation, closing) run when a loop has nothing else to
//  do:
//    a modal run or Application.Run waiting for input, or an idle ProcessMessages (as in a wait loop);
//  - answers are taken by modal requests (MessageDlg, popup menus, file dialogs) as they come up.
// A step that names a control waits until the control exists, shows, is enabled and is not behind a modal
// form. A loop that must wait while no step can run fails with EScriptError instead of hanging, and so does a
// modal request whose answer is not the next step. Every modal request is recorded in Requests.
//
//   Script().Click("SpellDialog.Change").Answer(mrYes).Type("Form1.Edit1", "text").CloseForm("Form1");
#pragma once

#include "platform/forms/Backend.h"
#include "platform/forms/Forms.h"

#include <deque>
#include <stdexcept>
#include <variant>

// The script cannot go on (nothing to run while a loop waits, an unexpected modal request, a bad target).
// Not an Exception: the application's catch-all lets it through to the test.
class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A control named by pointer or by path "Form.Control" (component names; the form found among Screen's forms,
// the rest by FindComponent from it, each dot one level of ownership).
class TScriptTarget {
public:
    TScriptTarget(TControl* Control) : FControl(Control) {}
    TScriptTarget(const string& Path) : FPath(Path) {}
    TScriptTarget(const char* Path) : FPath(Path) {}
    // The control, or null with the reason it is not there.
    TControl* Resolve(string& Why) const;
    string Describe() const;

private:
    TControl* FControl = nullptr;
    string FPath;
};

class THeadlessScript {
public:
    // ---- input steps ----
    THeadlessScript& Click(const TScriptTarget& Target, Integer X = -1, Integer Y = -1);
    THeadlessScript& DblClick(const TScriptTarget& Target, Integer X = -1, Integer Y = -1);
    THeadlessScript& RightClick(const TScriptTarget& Target, Integer X = -1, Integer Y = -1);
    // Focuses the control and types Text (CR, LF or CR LF is the Enter key).
    THeadlessScript& Type(const TScriptTarget& Target, const string& Text);
    // A key (VK_ESCAPE, VK_RETURN, VK_F1, VK_TAB ...) on the control, or on a form's focused control.
    THeadlessScript& Key(const TScriptTarget& Target, Word VKey, TShiftState Shift = {});
    // Caret and selection moves in an edit-like control (zero-based).
    THeadlessScript& SetCaret(const TScriptTarget& Target, Integer Pos);
    THeadlessScript& Select(const TScriptTarget& Target, Integer Start, Integer Length);
    // Brings a form to the front and activates it (the person clicks its title bar).
    THeadlessScript& Activate(const TScriptTarget& Form);
    // The form's close box.
    THeadlessScript& CloseForm(const TScriptTarget& Form);
    // Any other action a person takes (the controls' own steps build on these). Ready, when given, answers ""
    // when the step can run, else why not.
    THeadlessScript& Do(const string& Description, std::function<void()> Action,
                        std::function<string()> Ready = nullptr);
    // A step on a control: it waits until the control can take input, then runs Action on it.
    THeadlessScript& OnControl(const string& Description, const TScriptTarget& Target,
                               std::function<void(TControl&)> Action);

    // ---- answers to modal requests ----
    // The next message dialog: the modal result of a button it shows (mrOk, mrYes ...).
    THeadlessScript& Answer(TModalResult Result);
    // The next message dialog: the Enter key, which presses its default button.
    THeadlessScript& PressEnter();
    // The next popup menu: the item whose caption (without "&") is Caption; "" closes it without a choice.
    THeadlessScript& ChoosePopup(const string& Caption);
    // The next open or save dialog: the file name chosen (made absolute); "" cancels it.
    THeadlessScript& ChooseFile(const string& FileName);
    // Any modal request of the kind.
    THeadlessScript& AnswerRequest(TModalRequestKind Kind, TModalAnswer Answer);

    // ---- state ----
    bool Empty() const { return FSteps.empty(); }
    size_t Pending() const { return FSteps.size(); }
    string NextStep() const; // description of the next step, "" when empty
    void Clear();
    // Every modal request shown, in order.
    std::vector<TModalRequest> Requests;
    // Every step run, in order ("Click SpellDialog.Change", "Answer MessageDlg: Yes").
    std::vector<string> Log;
    // Idle ProcessMessages calls in a row after which a wait loop counts as stuck.
    Integer IdleLimit = 100000;

    // ---- for the backend ----
    // Runs the next input step if it can run now; false when there is none or it must wait (Why says why).
    bool RunNextInput(string& Why);
    TModalAnswer TakeAnswer(const TModalRequest& Request);

private:
    struct TStep {
        string Description;
        bool IsAnswer = false;
        // input steps
        std::function<string()> Ready;
        std::function<void()> Action;
        // answers
        TModalRequestKind Kind = mkOther;
        std::function<TModalAnswer(const TModalRequest&)> Answer;
    };
    THeadlessScript& Add(TStep Step);
    std::deque<TStep> FSteps;
};

// The script of the headless backend.
THeadlessScript& Script();

class THeadlessBackend : public TBackend {
public:
    string Name() const override { return "headless"; }
    std::unique_ptr<TControlPeer> CreatePeer(TControl&) override { return nullptr; }
    void ProcessEvents() override {}
    bool Idle() override;
    void WaitForInput(const string& Waiter) override;
    TModalAnswer ModalRequest(const TModalRequest& Request) override;
    void ShowHelp(const string&, Integer) override {}

    Integer IdleRounds = 0;
};

// Puts everything back for the next test: frees all forms, empties the message queue and the script, resets
// the application (help, hooks, main form, terminated state) and the screen (1024 x 768), installs the
// headless backend and the headless font metrics.
void HeadlessReset();
