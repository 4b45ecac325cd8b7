// The application object, forms, activation, modal runs, the message dialog and the headless script.
#include "HeadlessFixture.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgDlg.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A push button of our own, so that these tests need nothing but the core: Escape presses a cancel button,
// Enter a default one, and a modal result closes the modal form it lies on.
class TTestButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    // When true, Escape presses this button through DialogKey.
    bool Cancel = false;
    bool Default = false;
    // Any value other than mrNone is handed to the parent form on a click, which ends that form's
    // modal run.
    TModalResult ModalResult = mrNone;
    // The form's modal result is set before the inherited click runs, so an OnClick handler
    // already sees it.
    void Click() override {
        if (ModalResult != mrNone)
            if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
        TWinControl::Click();
    }
    // Returning true tells the caller the key was used. UserClick presses the button the way a
    // person would, so Click and its modal result follow.
    bool DialogKey(Word Key, TShiftState) override {
        if ((Key == VK_ESCAPE && Cancel) || (Key == VK_RETURN && Default)) {
            UserClick();
            return true;
        }
        return false;
    }
};

// Buttons are spaced 30 pixels apart by the form's control count. OnClick is wrapped in a lambda
// that holds its own copy of the function, adapting a plain call to the event's TObject*
// signature.
TTestButton* AddButton(TCustomForm* Form, const string& Name, std::function<void()> OnClick = nullptr) {
    auto* b = new TTestButton(Form);
    b->SetName(Name);
    b->SetParent(Form);
    b->SetBounds(10, 10 + 30 * Form->ControlCount(), 75, 25);
    if (OnClick) b->OnClick = [OnClick](TObject*) { OnClick(); };
    return b;
}

// The owner defaults to Application, so a form nobody releases is freed with the application.
TForm* MakeForm(const string& Name, TComponent* Owner = Application) {
    auto* f = new TForm(Owner);
    f->SetName(Name);
    return f;
}

class FormsCore : public HeadlessTest {
protected:
    // Log holds the names of activation events in the order they fired.
    std::vector<string> Log;
    // The form's name is copied when Track is called, and both handlers log under that name.
    void Track(TCustomForm* Form) {
        const string n = Form->Name();
        Form->OnActivate = [this, n](TObject*) { Log.push_back(n + ".Activate"); };
        Form->OnDeactivate = [this, n](TObject*) { Log.push_back(n + ".Deactivate"); };
    }
};

// The whole acceptance scenario: a modeless dialog beside a main form, clicks, activation, a message dialog
// and a modal run, all from one script, finishing in milliseconds.
TEST_F(FormsCore, ScriptDrivesModelessAndModalFormsToTheEnd) {
    TForm* main = nullptr;
    // The first form made through CreateForm becomes the main form; closing it ends Run.
    Application->CreateForm(main);
    main->SetName("Main");
    bool mainDestroyed = false;
    main->OnDestroy = [&](TObject*) { mainDestroyed = true; };
    TForm* dialog = MakeForm("Dialog");
    Track(main);
    Track(dialog);

    Integer answer = -1;
    TModalResult modalResult = -1;
    AddButton(dialog, "Hello", [&] { Log.push_back("Hello.Click"); });
    AddButton(dialog, "Ask", [&] { answer = MessageDlg("Replace all?", mtConfirmation, {mbYes, mbNo}, 0); });
    AddButton(dialog, "Modal", [&] {
        TForm* modal = MakeForm("Options");
        Track(modal);
        AddButton(modal, "OK")->ModalResult = mrOk;
        modalResult = modal->ShowModal();
        modal->Release();
    });
    AddButton(main, "Open", [&] { dialog->Show(); });

    // Run consumes the steps in order. Each Answer goes to the message dialog raised by the click
    // before it, and closing Main ends the program.
    Script()
        .Click("Main.Open")
        .Click("Dialog.Hello")
        .Activate("Main")
        .Click("Dialog.Ask")
        .Answer(mrYes)
        .Click("Dialog.Modal")
        .Click("Options.OK")
        .CloseForm("Main");
    Application->Run();

    // An empty script shows that every step was used.
    EXPECT_TRUE(Script().Empty());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(mainDestroyed) << "the end of the program frees the application's forms";
    EXPECT_EQ(Screen->FormCount(), 0);
    EXPECT_EQ(answer, mrYes);
    EXPECT_EQ(modalResult, mrOk);
    // Only the message dialog is recorded as a request; the modal run of Options is ended by a
    // Click step and records nothing.
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Replace all?");
    EXPECT_EQ(Script().Requests[0].DlgType, mtConfirmation);
    EXPECT_EQ(Log,
              (std::vector<string>{
                  "Main.Activate", "Main.Deactivate", "Dialog.Activate", // Open shows the dialog
                  "Hello.Click", "Dialog.Deactivate", "Main.Activate",   // the person goes back to the editor
                  "Main.Deactivate", "Dialog.Activate",    // clicking in the dialog activates it
                  "Dialog.Deactivate", "Options.Activate", // the modal form
                  "Options.Deactivate", "Dialog.Activate", // closed: the dialog is active again
              }));
}

TEST_F(FormsCore, CloseQueryCanKeepAModalRunGoing) {
    TForm* modal = MakeForm("Config");
    Integer asked = 0;
    // Every close attempt runs this query, and its confirmation takes the next Answer from the
    // script.
    modal->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++asked;
        canClose =
            MessageDlg("Exit without saving configuration?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
    };
    // The close box is refused with No. Escape presses Cancel, which sets mrCancel, and the query
    // refuses that too. The close box is then allowed with Yes, and the run ends with mrCancel.
    Script()
        .CloseForm("Config")
        .Answer(mrNo)
        .Key("Config", VK_ESCAPE)
        .Answer(mrNo)
        .CloseForm("Config")
        .Answer(mrYes);
    auto* cancel = AddButton(modal, "Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    EXPECT_EQ(modal->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 3) << "close box refused, Escape refused, close box allowed";
    EXPECT_FALSE(modal->Visible());
    EXPECT_TRUE(Script().Empty());
}

TEST_F(FormsCore, EscapeAndEnterReachCancelAndDefaultButtons) {
    TForm* modal = MakeForm("Dlg");
    auto* ok = AddButton(modal, "OK");
    ok->Default = true;
    ok->ModalResult = mrOk;
    auto* cancel = AddButton(modal, "Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    auto* edit = new TEdit(modal);
    edit->SetParent(modal);
    edit->SetName("Edit");

    // The "\r" arrives as Enter, reaching the default OK button, and is not kept in the edit's
    // text.
    Script().Type("Dlg.Edit", "abc\r");
    EXPECT_EQ(modal->ShowModal(), mrOk);
    EXPECT_EQ(edit->Text(), "abc");
    // The same form runs modal again; this time Escape reaches the cancel button.
    Script().Key("Dlg", VK_ESCAPE);
    EXPECT_EQ(modal->ShowModal(), mrCancel);
}

TEST_F(FormsCore, UnansweredModalRequestsFailClearly) {
    TForm* modal = MakeForm("Lonely");
    // A modal run with no script step throws rather than blocking, and the message names the form
    // that waited.
    try {
        modal->ShowModal();
        FAIL() << "a modal run with an empty script must not wait";
    } catch (const EScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ShowModal of Lonely waits for input"));
    }
    // A run that failed does not leave the form in its modal state.
    EXPECT_FALSE(modal->Modal());

    try {
        MessageDlg("Could not locate Dialog Control.", mtError, {mbOK}, 0);
        FAIL();
    } catch (const EScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("MessageDlg \"Could not locate Dialog Control.\" came up"));
    }

    // An answer that matches none of the dialog's buttons is an error too: here mrYes for an
    // OK-only box.
    Script().Answer(mrYes);
    EXPECT_THROW(MessageDlg("Only OK here", mtInformation, {mbOK}, -1), EScriptError);

    Script().Clear();
    // A click step waiting while a message dialog wants an answer also fails the dialog.
    Script().Click("Lonely.Nothing");
    EXPECT_THROW(MessageDlg("An answer was expected", mtInformation, {mbOK}, 0), EScriptError);
}

TEST_F(FormsCore, WaitLoopsConsumeTheScriptAndFailWhenStuck) {
    TForm* form = MakeForm("Waiter");
    bool done = false;
    auto* stop = AddButton(form, "Stop", [&] { done = true; });
    stop->SetEnabled(false);
    form->Show();
    // The step waits while the button is disabled; a posted call enables it; the loop then runs the click.
    Application->PostCall([stop] { stop->SetEnabled(true); });
    Script().Click("Waiter.Stop");
    Integer rounds = 0;
    while (!done) {
        Application->ProcessMessages();
        // The bound of 10 rounds turns a step that never runs into a failure instead of an endless
        // loop.
        ASSERT_LT(++rounds, 10);
    }
    EXPECT_TRUE(Script().Empty());

    // With the script empty and nothing posted, ProcessMessages throws once 50 idle rounds pass,
    // instead of spinning forever.
    Script().IdleLimit = 50;
    done = false;
    try {
        while (!done) Application->ProcessMessages();
        FAIL();
    } catch (const EScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("nothing to do"));
    }
}

TEST_F(FormsCore, ProcessMessagesHandlesWhatIsPostedWhileItRuns) {
    std::vector<Integer> seen;
    // A call posted while the queue is being handled runs in the same ProcessMessages, after the
    // calls already waiting: 1, then 2, then 3.
    Application->PostCall([&] {
        seen.push_back(1);
        Application->PostCall([&] { seen.push_back(3); });
    });
    Application->PostCall([&] { seen.push_back(2); });
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<Integer>{1, 2, 3}));
    EXPECT_EQ(Application->PendingMessages(), 0);

    // Posted window messages reach the control's WndProc; a gone window drops them.
    struct TCounting : TForm {
        using TForm::TForm;
        Integer Count = 0;
        // The posted WParam is added up before the inherited handling, so two posts of 5 would
        // give 10.
        void WndProc(TMessage& m) override {
            if (m.Msg == WM_USER + 1) Count += static_cast<Integer>(m.WParam);
            TForm::WndProc(m);
        }
    };
    auto* f = new TCounting(Application);
    EXPECT_TRUE(PostMessage(f->Handle(), WM_USER + 1, 5, 0));
    Application->ProcessMessages();
    EXPECT_EQ(f->Count, 5);
    // The handle is kept so that messages can be posted to it after its form is deleted.
    HWND h = f->Handle();
    PostMessage(h, WM_USER + 1, 5, 0);
    delete f;
    Application->ProcessMessages();
    // The message posted before the delete was dropped, and posting to the freed handle is
    // refused.
    EXPECT_FALSE(PostMessage(h, WM_USER + 1, 1, 0));
}

TEST_F(FormsCore, ReleaseFreesAfterQueuedMessagesAndCopesWithTheOwnerFreeingFirst) {
    std::vector<string> order;
    TForm* form = MakeForm("Gone");
    form->OnDestroy = [&](TObject*) { order.push_back("destroy"); };
    Application->PostCall([&] { order.push_back("queued before"); });
    // Release only queues the freeing, behind the call posted before it, so the form is still
    // found until the queue runs.
    form->Release();
    EXPECT_EQ(Screen->FindForm("Gone"), form) << "not yet";
    Application->ProcessMessages();
    EXPECT_EQ(order, (std::vector<string>{"queued before", "destroy"}));
    EXPECT_EQ(Screen->FindForm("Gone"), nullptr);

    // The owner frees the form before the release comes up.
    auto* owner = new TComponent(nullptr);
    // This form belongs to owner, not to Application.
    TForm* owned = MakeForm("Owned", owner);
    owned->Show();
    owned->Release();
    // Deleting the owner frees the form before its queued release comes up; that release must then
    // find nothing.
    delete owner;
    EXPECT_EQ(Screen->FormCount(), 0);
    Application->ProcessMessages(); // the release finds nothing; no crash under the sanitizers
    EXPECT_EQ(Application->PendingMessages(), 0);

    // A guarded call goes with its guard.
    auto* guard = new TComponent(nullptr);
    bool ran = false;
    // A call posted with a guard is dropped if the guard is deleted before the call runs.
    Application->PostCall([&] { ran = true; }, guard);
    delete guard;
    Application->ProcessMessages();
    EXPECT_FALSE(ran);
}

// A form released while its own modal run is up goes once the run has returned; meanwhile the run and any
// ProcessMessages inside it go on as usual (the pending release must not keep the queue busy forever).
TEST_F(FormsCore, ReleaseDuringItsModalRunWaitsForTheRunToEnd) {
    TForm* modal = MakeForm("Modal");
    bool destroyed = false;
    modal->OnDestroy = [&](TObject*) { destroyed = true; };
    // A watchdog that stops a queue that never empties, instead of letting the test hang.
    Integer rounds = 0;
    // The watchdog posts itself again while other messages are pending and throws after 1000
    // rounds. A queue kept busy by the pending release therefore fails instead of hanging.
    std::function<void()> watchdog = [&] {
        if (++rounds > 1000) throw EScriptError("the message queue never empties");
        if (Application->PendingMessages() > 0) Application->PostCall(watchdog);
    };
    // The form is released during its own modal run, and the ProcessMessages inside the handler
    // must still return.
    AddButton(modal, "Drop", [&] {
        Application->PostCall(watchdog);
        modal->Release();
        Application->ProcessMessages();
    });
    AddButton(modal, "OK")->ModalResult = mrOk;
    Script().Click("Modal.Drop").Click("Modal.OK");
    EXPECT_EQ(modal->ShowModal(), mrOk);
    // The freeing waits until ShowModal has returned, then goes with the next ProcessMessages.
    EXPECT_FALSE(destroyed) << "not under the feet of its returning modal run";
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->FindForm("Modal"), nullptr);
    EXPECT_EQ(Application->PendingMessages(), 0);
}

// A modal run gives the activation back to the form that had it, not to a stay-on-top form in front.
TEST_F(FormsCore, AModalRunReturnsTheActivationToTheFormThatHadIt) {
    TForm* editor = MakeForm("Editor");
    TForm* speller = MakeForm("Speller");
    // The stay-on-top speller stays in front even when the editor is made active.
    speller->SetFormStyle(fsStayOnTop);
    editor->Show();
    speller->Show();
    editor->Activate(); // the person goes back to the editor; the speller stays in front
    TForm* thesaurus = MakeForm("Thesaurus");
    AddButton(thesaurus, "OK")->ModalResult = mrOk;
    // Tracking starts after the setup, so the log holds only the modal run's events.
    Track(editor);
    Track(speller);
    Track(thesaurus);
    Script().Click("Thesaurus.OK");
    EXPECT_EQ(thesaurus->ShowModal(), mrOk);
    EXPECT_EQ(Screen->ActiveForm(), editor);
    EXPECT_THAT(Log, ElementsAre("Editor.Deactivate", "Thesaurus.Activate", "Thesaurus.Deactivate",
                                 "Editor.Activate"));
}

// A modal dialog opened from a stay-on-top window stands above it.
TEST_F(FormsCore, AModalFormStandsAboveStayOnTopForms) {
    TForm* editor = MakeForm("Editor");
    TForm* speller = MakeForm("Speller");
    speller->SetFormStyle(fsStayOnTop);
    editor->Show();
    speller->Show();
    TForm* options = MakeForm("Options");
    AddButton(options, "OK")->ModalResult = mrOk;
    std::vector<TCustomForm*> order;
    // Do runs its function as a script step while the modal run waits, catching the z-order with
    // the modal form up.
    Script().Do("look at the screen", [&]() { order = Screen->ZOrder(); });
    Script().Click("Options.OK");
    EXPECT_EQ(options->ShowModal(), mrOk);
    EXPECT_THAT(order, ElementsAre(options, speller, editor));
    // Once the run has ended, the hidden modal form is gone from the z-order.
    EXPECT_THAT(Screen->ZOrder(), ElementsAre(speller, editor));
}

// When the focused control is disabled, the focus goes on to the next control in tab order that can take
// it, once the handler at work has finished: a handler that enables the control again or focuses another
// one keeps its choice. Keys never reach a disabled control.
TEST_F(FormsCore, TheFocusLeavesADisabledControl) {
    TForm* form = MakeForm("Dialog");
    TTestButton* a = AddButton(form, "A");
    TTestButton* b = AddButton(form, "B");
    TTestButton* c = AddButton(form, "C");
    form->Show();
    // Each case gives a handler to run inside A's click and the control expected to hold the focus
    // afterwards.
    const struct {
        string Name;
        std::function<void()> Handler;
        TWinControl* Focused;
    } cases[] = {
        {"disabled", [&]() { a->SetEnabled(false); }, b},
        {"disabled, the next one too", [&]() { a->SetEnabled(false); b->SetEnabled(false); }, c},
        {"disabled and enabled again", [&]() { a->SetEnabled(false); a->SetEnabled(true); }, a},
        {"disabled, then another focused", [&]() { a->SetEnabled(false); c->SetFocus(); }, c},
        {"its parent disabled", [&]() { form->SetEnabled(false); }, a},
    };
    for (const auto& k : cases) {
        // Every round starts from the same state: all enabled and A focused.
        for (TTestButton* x : {a, b, c}) x->SetEnabled(true);
        form->SetEnabled(true);
        a->SetFocus();
        // k is captured by reference; it stays valid because the click runs within the same loop
        // pass.
        a->OnClick = [&k](TObject*) { k.Handler(); };
        a->UserClick();
        // The focus moves only after the handler has finished, so the queue must run before the
        // check.
        Application->ProcessMessages();
        EXPECT_EQ(form->ActiveControl(), k.Focused) << k.Name;
    }
    form->SetEnabled(true);
    for (TTestButton* x : {a, b, c}) x->SetEnabled(false);
    a->SetEnabled(true);
    a->SetFocus();
    // Disabling the only enabled control leaves the focus with no control.
    a->SetEnabled(false);
    Application->ProcessMessages();
    EXPECT_EQ(form->ActiveControl(), nullptr) << "nothing left to take the focus";
}

// Releasing the active dialog gives the activation back to the window behind it, as hiding it does.
TEST_F(FormsCore, ReleasingTheActiveFormActivatesTheNextOne) {
    TForm* editor = MakeForm("Editor");
    TForm* dialog = MakeForm("Speller");
    editor->Show();
    dialog->Show();
    Track(editor);
    // The active dialog is released; the editor that lies behind it becomes active once the queue
    // runs.
    dialog->Release();
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FindForm("Speller"), nullptr);
    EXPECT_EQ(Screen->ActiveForm(), editor);
    EXPECT_TRUE(editor->Active());
    // Track was set after both forms were shown, so only the activation caused by the release is
    // logged.
    EXPECT_THAT(Log, ElementsAre("Editor.Activate"));
}

TEST_F(FormsCore, ExceptionsInHandlersAreShownAndTheProgramGoesOn) {
    TForm* form = MakeForm("Faulty");
    bool after = false;
    // The exception leaves OnClick and is caught by the application, which shows it as an mtError
    // message box.
    AddButton(form, "Boom", [] { throw EInvalidOperation("Something broke"); });
    AddButton(form, "After", [&] { after = true; });
    form->Show();
    Script().Click("Faulty.Boom").Answer(mrOk).Click("Faulty.After");
    // One step is taken per round here: the first round runs the faulty click, with the error box
    // taking its answer, and the second runs After.
    Application->ProcessMessages(); // the click; the error box takes its answer
    Application->ProcessMessages();
    EXPECT_TRUE(after);
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Something broke");
    EXPECT_EQ(Script().Requests[0].DlgType, mtError);

    // An OnException hook takes them instead.
    std::vector<string> caught;
    // With OnException set, the exception goes to the hook and no message box is requested.
    Application->OnException = [&](TObject*, const std::exception& e) { caught.push_back(e.what()); };
    Application->PostCall([] { throw Exception("queued failure"); });
    Application->ProcessMessages();
    EXPECT_EQ(caught, (std::vector<string>{"queued failure"}));
}

TEST_F(FormsCore, ClosingTheMainFormEndsTheProgram) {
    TForm* main = nullptr;
    TForm* second = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), main);
    second->Show();
    // Closing a form that is not the main form only hides it; the program goes on.
    second->Close();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_FALSE(second->Visible());
    main->Show();
    main->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormsCore, HidingTheActiveFormActivatesTheNextOne) {
    TForm* editor = MakeForm("Editor");
    TForm* dialog = MakeForm("Speller");
    Track(editor);
    Track(dialog);
    editor->Show();
    dialog->SetFormStyle(fsStayOnTop);
    dialog->Show();
    EXPECT_EQ(Screen->ActiveForm(), dialog);
    editor->Activate();
    // Activating the editor does not bring it in front of the stay-on-top dialog.
    EXPECT_EQ(Screen->ZOrder().front(), dialog) << "stay-on-top stays in front";
    dialog->Activate();
    dialog->Hide();
    EXPECT_EQ(Screen->ActiveForm(), editor);
    EXPECT_THAT(Log, ElementsAre("Editor.Activate", "Editor.Deactivate", "Speller.Activate",
                                 "Speller.Deactivate", "Editor.Activate", "Editor.Deactivate",
                                 "Speller.Activate", "Speller.Deactivate", "Editor.Activate"));
}

TEST_F(FormsCore, HelpRequestsReachTheHookOrAreRecorded) {
    // Without an OnHelp hook, a help call is recorded with the help file and the context, and
    // reports success.
    Application->HelpFile = "VELMIC.HLP";
    EXPECT_TRUE(Application->HelpContext(101));
    ASSERT_EQ(Application->HelpRequests.size(), 1u);
    EXPECT_EQ(Application->HelpRequests[0].HelpFile, "VELMIC.HLP");
    EXPECT_EQ(Application->HelpRequests[0].Context, 101);

    // F1 asks for the focused control's context; 0 finds no help.
    TForm* form = MakeForm("Dlg");
    auto* withHelp = AddButton(form, "Change");
    withHelp->HelpContext = 901;
    auto* noHelp = AddButton(form, "Other");
    form->Show();
    // Change has context 901 and Other has 0. Only the first F1 adds a request, taking the count
    // from 1 to 2.
    Script().Key("Dlg.Change", VK_F1).Key("Dlg.Other", VK_F1);
    Application->ProcessMessages();
    Application->ProcessMessages();
    ASSERT_EQ(Application->HelpRequests.size(), 2u);
    EXPECT_EQ(Application->HelpRequests[1].Context, 901);
    (void)noHelp;

    std::vector<Integer> hooked;
    Application->OnHelp = [&](Word command, Integer data, bool& callHelp) {
        EXPECT_EQ(command, HELP_CONTEXT);
        hooked.push_back(data);
        // With callHelp false, the hook's call is not recorded, so the count stays at 2.
        callHelp = false;
        return true;
    };
    Application->HelpContext(102);
    EXPECT_EQ(hooked, (std::vector<Integer>{102}));
    EXPECT_EQ(Application->HelpRequests.size(), 2u);
}

// A form that limits its size through WM_GETMINMAXINFO, as a narrow lookup dialog does.
class TNarrowForm : public TForm {
public:
    using TForm::TForm;
    // The form answers WM_GETMINMAXINFO itself, filling the size limits, and counts how often it
    // was asked.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_GETMINMAXINFO) {
            auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
            info->ptMaxSize = TPoint{340, Screen->Height};
            info->ptMaxPosition = TPoint{Screen->Width - 340, 0};
            info->ptMinTrackSize = TPoint{340, 150};
            info->ptMaxTrackSize = TPoint{340, Screen->Height};
            ++Asked;
            return; // without the inherited handling
        }
        TForm::WndProc(m);
    }
    Integer Asked = 0;
};

TEST_F(FormsCore, MinMaxInfoLimitsTheFormSize) {
    auto* form = new TNarrowForm(Application);
    form->SetBounds(0, 0, 500, 100);
    // Before a window exists no limits are asked for, so the 500 stands.
    EXPECT_EQ(form->Width(), 500) << "no window yet";
    form->Show();
    EXPECT_GT(form->Asked, 0);
    // Showing the window asks for the limits: the width is clamped to 340, and the height of 100
    // is raised to the minimum tracking height of 150.
    EXPECT_EQ(form->Width(), 340);
    EXPECT_EQ(form->Height(), 150);
    form->SetHeight(2000);
    // The height is capped at the maximum tracking height, Screen->Height, which is 768 here.
    EXPECT_EQ(form->Height(), 768);
}

TEST_F(FormsCore, PositionBordersAndClientArea) {
    TForm* form = MakeForm("Centred");
    form->SetBorderStyle(bsDialog);
    // The dialog border adds 3 pixels on each side and 22 at the top, for the caption: 386 + 6 =
    // 392 wide, 157 + 22 + 3 = 182 high.
    form->SetClientWidth(386);
    form->SetClientHeight(157);
    EXPECT_EQ(form->Width(), 392);
    EXPECT_EQ(form->Height(), 182);
    form->SetPosition(poScreenCenter);
    form->Show();
    // Centred on the 1024 × 768 screen: left (1024 − 392) / 2 = 316, top (768 − 182) / 2 = 293.
    EXPECT_EQ(form->Left(), (1024 - 392) / 2);
    EXPECT_EQ(form->Top(), (768 - 182) / 2);
    EXPECT_EQ(form->ClientToScreen(TPoint{0, 0}), (TPoint{form->Left() + 3, form->Top() + 22}));
    form->Font()->SetSize(8);
    // The size in points gives a negative pixel height, and text widths follow it: size 8 gives
    // -11 and 61 pixels, size 10 gives -13 and 72.
    EXPECT_EQ(form->Font()->Height(), -11);
    EXPECT_EQ(form->Canvas().TextWidth("Suggestions:"), 61);
    form->Font()->SetSize(10);
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_EQ(form->Canvas().TextWidth("Suggestions:"), 72);
    form->SetCursor(crHourGlass);
    EXPECT_EQ(form->Cursor(), crHourGlass);
    EXPECT_THROW(form->ShowModal(), EInvalidOperation) << "a visible form cannot become modal";
}

// ---- forms read from their resource ----

const char TestDialogText[] = R"(object TestDialog: TTestDialog
  Left = 169
  Top = 327
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Spell Check'
  ClientHeight = 157
  ClientWidth = 386
  FormStyle = fsStayOnTop
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object WordEdit: TEdit
    Left = 96
    Top = 32
    Width = 121
    Height = 21
    HelpContext = 913
    TabOrder = 2
    OnChange = WordEditChange
  end
  object Panel: TTestPanel
    Left = 0
    Top = 100
    Width = 386
    Height = 57
    Align = alBottom
    TabOrder = 0
    object Inner: TEdit
      Left = 4
      Top = 4
      Width = 50
      Height = 21
    end
  end
  object NotFound: TEdit
    Left = 96
    Top = 8
    Width = 281
    Height = 21
    ReadOnly = True
    TabOrder = 1
  end
end
)";

// Declared through VL_CLASS and VL_DEFINE_CLASS so the form reader can make it from the name
// TTestPanel in the text. It binds no fields or methods.
class TTestPanel : public TWinControl {
    VL_CLASS(TTestPanel, TWinControl)
public:
    using TWinControl::TWinControl;
};

VL_DEFINE_CLASS(TTestPanel, c) {
    (void)c;
}

class TTestDialog : public TForm {
    VL_CLASS(TTestDialog, TForm)
public:
    // The constructor reads the form's resource, so the resource must be registered before any
    // TTestDialog is made.
    explicit TTestDialog(TComponent* AOwner) : TForm(AOwner) { CreateFromResource(); }
    TEdit* WordEdit = nullptr;
    TEdit* NotFound = nullptr;
    TTestPanel* Panel = nullptr;
    Integer Created = 0;
    Integer Changes = 0;
    void FormCreate(TObject*) { ++Created; }
    void WordEditChange(TObject*) { ++Changes; }
};

// Field entries bind the components named in the text to the pointer members. Method entries bind
// handler names such as FormCreate to member functions.
VL_DEFINE_CLASS(TTestDialog, c) {
    c.Field("WordEdit", &TTestDialog::WordEdit);
    c.Field("NotFound", &TTestDialog::NotFound);
    c.Field("Panel", &TTestDialog::Panel);
    c.Method("FormCreate", &TTestDialog::FormCreate);
    c.Method("WordEditChange", &TTestDialog::WordEditChange);
}

TEST_F(FormsCore, AFormReadsItsResourceInItsConstructor) {
    // The length leaves out the array's closing NUL. The resource is unregistered at the end so
    // later tests find none.
    RegisterResource("TTESTDIALOG", "forms_core_test", TestDialogText, sizeof TestDialogText - 1, rkTextForm);
    auto* dialog = new TTestDialog(Application);
    // OnCreate = FormCreate ran once, while the constructor read the text.
    EXPECT_EQ(dialog->Created, 1);
    EXPECT_EQ(dialog->Caption(), "Spell Check");
    EXPECT_EQ(dialog->ClientWidth(), 386);
    EXPECT_EQ(dialog->ClientHeight(), 157);
    EXPECT_EQ(dialog->BorderStyle(), bsDialog);
    EXPECT_EQ(dialog->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(dialog->FormStyle(), fsStayOnTop);
    // The text sets no visibility, so the form stays hidden after loading.
    EXPECT_FALSE(dialog->Visible());
    ASSERT_NE(dialog->WordEdit, nullptr);
    ASSERT_NE(dialog->Panel, nullptr);
    EXPECT_EQ(dialog->WordEdit->Parent(), dialog);
    EXPECT_EQ(dialog->WordEdit->HelpContext, 913);
    EXPECT_TRUE(dialog->NotFound->ReadOnly());
    // Inner has no field of its own, so it is found by name among the dialog's components.
    TControl* inner =
        dialog->FindComponent("Inner") ? static_cast<TControl*>(dialog->FindComponent("Inner")) : nullptr;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Parent(), dialog->Panel) << "parents come from the nesting";
    EXPECT_EQ(inner->Owner(), dialog);
    // Tab orders name places that did not exist yet while the form was read.
    EXPECT_EQ(dialog->Panel->TabOrder(), 0);
    EXPECT_EQ(dialog->NotFound->TabOrder(), 1);
    EXPECT_EQ(dialog->WordEdit->TabOrder(), 2);
    // Aligned to the bottom of the client area after loading.
    EXPECT_EQ(dialog->Panel->Top(), 100);
    // The bottom-aligned panel takes the full client width of 386.
    EXPECT_EQ(dialog->Panel->Width(), 386);
    dialog->WordEdit->SetText("x");
    EXPECT_EQ(dialog->Changes, 1) << "events bound by method name";
    UnregisterResource("TTESTDIALOG");
}

// The class's handlers reach for the components its resource makes: without the resource there is no form,
// whether code makes it or a form text names its class (and binds one of its handlers).
TEST_F(FormsCore, AFormWithoutItsResourceIsNotMade) {
    // The count is taken first, to show that a failed constructor leaves no component behind in
    // Application.
    const Integer before = Application->ComponentCount();
    try {
        new TTestDialog(Application);
        FAIL() << "made without its resource";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TTestDialog not found");
    }
    EXPECT_EQ(Application->ComponentCount(), before);

    // A form text naming TTestDialog makes the class's constructor look for its resource, which is
    // not registered here. It fails even though the text would bind WordEditChange to a label.
    TStringStream stream(ObjectTextToBinary("object F: TTestDialog\n"
                                            "  object L: TLabel\n"
                                            "    Caption = 'Grows when loaded'\n"
                                            "    OnResize = WordEditChange\n"
                                            "  end\n"
                                            "end\n"));
    // The read throws before anything is returned, so the delete never runs.
    EXPECT_THROW(delete ReadComponentCreating(stream, nullptr), EResNotFound);
}

// A resource may name any standard class by text alone, though no code of this program names it.
TEST_F(FormsCore, FormsFindEveryStandardClassByName) {
    static const string text = R"(object Plain: TForm
  object Group: TGroupBox
  end
  object Bar: TStatusBar
  end
  object Pages: TPageControl
    object Sheet: TTabSheet
    end
  end
  object Panel: TPanel
  end
  object Speed: TSpeedButton
  end
  object Popup: TPopupMenu
  end
  object Save: TSaveDialog
  end
end
)";
    RegisterResource("PLAINFORM", "forms_core_test", text.data(), text.size(), rkTextForm);
    // This constructor reads the named resource into a plain TForm.
    TForm* form = new TForm(Application, "PLAINFORM");
    for (const char* name : {"Group", "Bar", "Pages", "Sheet", "Panel", "Speed", "Popup", "Save"})
        EXPECT_NE(form->FindComponent(name), nullptr) << name;
    // These classes appear nowhere in the text, yet GetClass still finds each of them.
    for (const char* cls : {"TLabel", "TButton", "TCheckBox", "TListBox", "TComboBox", "TBitBtn", "TMainMenu",
                            "TMenuItem", "TOpenDialog", "TRichEdit"})
        EXPECT_NE(GetClass(cls), nullptr) << cls;
    UnregisterResource("PLAINFORM");
}

TEST_F(FormsCore, DestroyingAFormRunsNoLayoutOrResizeHandlers) {
    TForm* form = MakeForm("Doomed");
    auto* client = new TWinControl(form);
    client->SetParent(form);
    client->SetAlign(alClient);
    auto* top = new TWinControl(form);
    top->SetParent(form);
    top->SetHeight(40);
    top->SetAlign(alTop);
    Integer resized = 0;
    client->OnResize = [&](TObject*) { ++resized; };
    // Changing the top strip's height lays out the client pane again, which fires its OnResize
    // once.
    top->SetHeight(50);
    ASSERT_EQ(resized, 1);
    delete form; // the top strip goes first; the client pane must not be laid out again meanwhile
    EXPECT_EQ(resized, 1);
}

TEST_F(FormsCore, TypingIntoAMemoKeepsEnterAndTheCaret) {
    TForm* form = MakeForm("Editor");
    auto* memo = new TMemo(form);
    memo->SetName("Memo");
    memo->SetParent(form);
    form->Show();
    // The newline is stored as CR LF, and the log shows it as a blank. SetCaret is recorded as an
    // empty selection, "Select 3+0".
    Script()
        .Type("Editor.Memo", "one\ntwo")
        .SetCaret("Editor.Memo", 3)
        .Type("Editor.Memo", "!")
        .Select("Editor.Memo", 0, 4);
    // One step is taken per round, so four rounds use the four steps.
    for (Integer i = 0; i < 4; ++i) Application->ProcessMessages();
    // The caret at 3 lies just after "one", so "!" goes in before the line break.
    EXPECT_EQ(memo->Text(), "one!\r\ntwo");
    EXPECT_EQ(memo->SelText(), "one!");
    // Typing into the memo gave it the focus.
    EXPECT_TRUE(memo->Focused());
    EXPECT_EQ(Script().Log,
              (std::vector<string>{"Type \"one two\" into Editor.Memo", "Select 3+0 in Editor.Memo",
                                   "Type \"!\" into Editor.Memo", "Select 0+4 in Editor.Memo"}));
}

TEST_F(FormsCore, ResetLeavesNothingBehind) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    Application->PostCall([] {});
    Application->HelpFile = "x.hlp";
    Screen->Width = 800;
    Script().Answer(mrOk);
    // The reset drops the forms, the queue, the help file, the screen width and the script.
    HeadlessReset();
    EXPECT_EQ(Screen->FormCount(), 0);
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->PendingMessages(), 0);
    EXPECT_EQ(Application->HelpFile, "");
    // The screen width goes back to its default of 1024.
    EXPECT_EQ(Screen->Width, 1024);
    EXPECT_TRUE(Script().Empty());
}

} // namespace
