/*
 * Runs forms without a screen from a script, a queue of steps where each step is either an input
 * on a control or an answer to a modal request. The backend's Idle and WaitForInput run the next
 * input step once its Ready check finds the control reachable. ModalRequest records each request
 * and takes the front step, which must be an answer of a matching kind. A mismatch, a blocked
 * input or endless idling throws EScriptError naming the step. Targets are a control pointer or a
 * dotted path resolved when the step runs, and Log keeps each taken step's description in order.
 */
#include "platform/backend/Headless.h"

#include "platform/forms/Edits.h"
#include "platform/forms/MsgDlg.h"

namespace {

string Quote(const string& Text) {
    // Long text is cut to 117 characters plus three dots, giving at most 120 inside the quotes,
    // and line breaks become spaces so each message stays on one line.
    string t = Text.size() > 120 ? Text.substr(0, 117) + "..." : Text;
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    return "\"" + t + "\"";
}

string DescribeRequest(const TModalRequest& Request) {
    switch (Request.Kind) {
    case mkMessageDlg:
        return "MessageDlg " + Quote(Request.Text);
    case mkPopupMenu:
        // When the request has a source, the control that raised the menu is named in brackets.
        return "a popup menu" + (Request.Source ? " (" + Request.Source->Name() + ")" : string());
    case mkOpenDialog:
        return "an open dialog " + Quote(Request.Caption);
    case mkSaveDialog:
        return "a save dialog " + Quote(Request.Caption);
    case mkOther:
        break;
    }
    return "a modal request " + Quote(Request.Caption);
}

string KindName(TModalRequestKind Kind) {
    switch (Kind) {
    case mkMessageDlg:
        return "MessageDlg";
    case mkPopupMenu:
        return "popup menu";
    case mkOpenDialog:
        return "open dialog";
    case mkSaveDialog:
        return "save dialog";
    case mkOther:
        break;
    }
    return "modal request";
}

string ControlName(const TControl* Control) {
    // An unnamed control falls back to its class name, and a control on a form is written
    // Form.Control, e.g. Form1.Button2.
    string name = Control->Name().empty() ? Control->ClassName() : Control->Name();
    if (const TCustomForm* form = GetParentForm(Control); form && form != Control)
        name = (form->Name().empty() ? form->ClassName() : form->Name()) + "." + name;
    return name;
}

// Why a person could not give input to Control now; "" when they could.
string InputBlocked(const TControl* Control) {
    // The checks run in the order showing, enabled, modal, and the first one that fails is the
    // reason reported.
    if (!Control->Showing()) return ControlName(Control) + " is not showing";
    if (!Control->EnabledInTree()) return ControlName(Control) + " is disabled";
    const TCustomForm* modal = Screen->ModalForm();
    // A modal form blocks every control not on it, including a control with no parent form at all.
    if (modal && GetParentForm(Control) != modal)
        return ControlName(Control) + " is behind the modal form " + ControlName(modal);
    return string();
}

string ResultName(TModalResult Result) {
    // substr(2) drops the first two characters of the ident's name, e.g. mrOk gives Ok, and a
    // result with no ident is written as its number.
    for (const TIdent& i : ModalResultIdents)
        if (i.Value == Result) return string(i.Name).substr(2);
    return IntToStr(Result);
}

string WithoutAmpersands(const string& Caption) {
    string out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        // An ampersand is skipped in favour of the next character, so && gives one &, &File gives
        // File, and a trailing & is kept.
        if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
        out += Caption[i];
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Targets

TControl* TScriptTarget::Resolve(string& Why) const {
    // Without a path the target is a control pointer, which is checked to still exist before it is
    // used.
    if (FPath.empty()) {
        if (!TControl::Exists(FControl)) {
            Why = "the control was destroyed";
            return nullptr;
        }
        return FControl;
    }
    size_t dot = FPath.find('.');
    const string formName = FPath.substr(0, dot);
    // The first part names a form on the screen, and each further part is looked up among the
    // previous component's components, e.g. Form1.Panel1.Button2 goes form, then Panel1, then
    // Button2 under Panel1.
    TComponent* current = Screen->FindForm(formName);
    if (!current) {
        Why = "there is no form " + formName;
        return nullptr;
    }
    while (dot != string::npos) {
        const size_t next = FPath.find('.', dot + 1);
        // For the last part next is npos, and substr takes the rest of the path.
        const string part = FPath.substr(dot + 1, next == string::npos ? string::npos : next - dot - 1);
        TComponent* child = current->FindComponent(part);
        if (!child) {
            Why = current->Name() + " has no component " + part;
            return nullptr;
        }
        current = child;
        dot = next;
    }
    // A path may end on a component that is not a control, and then Why is set and null comes
    // back.
    auto* control = dynamic_cast<TControl*>(current);
    if (!control) Why = FPath + " is not a control";
    return control;
}

string TScriptTarget::Describe() const {
    if (!FPath.empty()) return FPath;
    return TControl::Exists(FControl) ? ControlName(FControl) : string("a destroyed control");
}

// ---------------------------------------------------------------------------------------------------------
// THeadlessScript

THeadlessScript& Script() {
    // There is one script for the process, and the backend methods below all read and change it.
    static THeadlessScript script;
    return script;
}

THeadlessScript& THeadlessScript::Add(TStep Step) {
    FSteps.push_back(std::move(Step));
    return *this;
}

void THeadlessScript::Clear() {
    FSteps.clear();
    Requests.clear();
    Log.clear();
    // Clear also puts the idle limit back to its default.
    IdleLimit = 100000;
}

string THeadlessScript::NextStep() const {
    return FSteps.empty() ? string() : FSteps.front().Description;
}

THeadlessScript& THeadlessScript::OnControl(const string& Description, const TScriptTarget& Target,
                                            std::function<void(TControl&)> Action) {
    TStep step;
    step.Description = Description + " " + Target.Describe();
    // The target is resolved when checking readiness and again in the action, since the control
    // may be destroyed in between; if it no longer resolves, the action does nothing.
    step.Ready = [Target]() -> string {
        string why;
        TControl* c = Target.Resolve(why);
        return c ? InputBlocked(c) : why;
    };
    step.Action = [Target, Action]() {
        string why;
        if (TControl* c = Target.Resolve(why)) Action(*c);
    };
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::Click(const TScriptTarget& Target, Integer X, Integer Y) {
    return OnControl("Click", Target, [X, Y](TControl& c) { c.UserClick(X, Y); });
}

THeadlessScript& THeadlessScript::DblClick(const TScriptTarget& Target, Integer X, Integer Y) {
    return OnControl("DblClick", Target, [X, Y](TControl& c) { c.UserDblClick(X, Y); });
}

THeadlessScript& THeadlessScript::RightClick(const TScriptTarget& Target, Integer X, Integer Y) {
    return OnControl("RightClick", Target, [X, Y](TControl& c) { c.UserRightClick(X, Y); });
}

namespace {

TWinControl* Windowed(TControl& Control, const string& Step) {
    auto* w = dynamic_cast<TWinControl*>(&Control);
    // Only windowed controls take keys, so a step on any other control fails with EScriptError
    // naming the control.
    if (!w) throw EScriptError(Step + ": " + ControlName(&Control) + " takes no keyboard input");
    return w;
}

TCustomEdit* EditOf(TControl& Control, const string& Step) {
    auto* e = dynamic_cast<TCustomEdit*>(&Control);
    if (!e) throw EScriptError(Step + ": " + ControlName(&Control) + " is not an edit control");
    return e;
}

void FocusIfPossible(TWinControl& Control) {
    if (Control.CanFocus() && !Control.Focused()) Control.SetFocus();
}

} // namespace

THeadlessScript& THeadlessScript::Type(const TScriptTarget& Target, const string& Text) {
    return OnControl("Type " + Quote(Text) + " into", Target, [Text](TControl& c) {
        TWinControl* w = Windowed(c, "Type");
        FocusIfPossible(*w);
        // Focusing can run handlers that destroy the control, so its existence is checked again
        // before typing.
        if (TControl::Exists(w)) w->UserType(Text);
    });
}

THeadlessScript& THeadlessScript::Key(const TScriptTarget& Target, Word VKey, TShiftState Shift) {
    return OnControl("Key " + IntToStr(VKey) + " on", Target, [VKey, Shift](TControl& c) {
        TWinControl* w = Windowed(c, "Key");
        // Keys sent to a form first activate it and then go to its active control, if it has one.
        if (auto* form = dynamic_cast<TCustomForm*>(w)) {
            if (!form->Active()) form->Activate();
            if (form->ActiveControl()) w = form->ActiveControl();
        } else {
            FocusIfPossible(*w);
        }
        // Activation or focus may have destroyed the receiver, so it is checked again before the
        // key is sent.
        if (TControl::Exists(w)) w->UserKey(VKey, Shift);
    });
}

THeadlessScript& THeadlessScript::SetCaret(const TScriptTarget& Target, Integer Pos) {
    // A caret is a selection of length 0.
    return Select(Target, Pos, 0);
}

THeadlessScript& THeadlessScript::Select(const TScriptTarget& Target, Integer Start, Integer Length) {
    return OnControl("Select " + IntToStr(Start) + "+" + IntToStr(Length) + " in", Target,
                     [Start, Length](TControl& c) {
                         TCustomEdit* e = EditOf(c, "Select");
                         FocusIfPossible(*e);
                         // The selection runs from Start to Start+Length, anchored at Start, after
                         // the same focus-and-recheck as typing.
                         if (TControl::Exists(e)) e->Model().SetSelAnchored(Start, Start + Length);
                     });
}

THeadlessScript& THeadlessScript::Activate(const TScriptTarget& Form) {
    return OnControl("Activate", Form, [](TControl& c) {
        auto* form = dynamic_cast<TCustomForm*>(&c);
        if (!form) throw EScriptError("Activate: " + ControlName(&c) + " is not a form");
        form->BringToFront();
        form->Activate();
    });
}

THeadlessScript& THeadlessScript::CloseForm(const TScriptTarget& Form) {
    return OnControl("CloseForm", Form, [](TControl& c) {
        auto* form = dynamic_cast<TCustomForm*>(&c);
        if (!form) throw EScriptError("CloseForm: " + ControlName(&c) + " is not a form");
        // A form without a system menu offers no close box, so the script refuses to close it.
        if (!form->BorderIcons().Contains(biSystemMenu))
            throw EScriptError("CloseForm: " + ControlName(form) + " has no close box");
        form->UserClose();
    });
}

THeadlessScript& THeadlessScript::Do(const string& Description, std::function<void()> Action,
                                     std::function<string()> Ready) {
    TStep step;
    step.Description = Description;
    step.Action = std::move(Action);
    step.Ready = std::move(Ready);
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::AnswerRequest(TModalRequestKind Kind, TModalAnswer Answer) {
    TStep step;
    step.Description = "Answer " + KindName(Kind) + ": " + IntToStr(Answer.Result) +
                       (Answer.Text.empty() ? string() : " " + Quote(Answer.Text));
    // Answer steps are never run by RunNextInput; they wait at the front until TakeAnswer meets a
    // request of their kind.
    step.IsAnswer = true;
    step.Kind = Kind;
    step.Answer = [Answer](const TModalRequest&) { return Answer; };
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::Answer(TModalResult Result) {
    TStep step;
    step.Description = "Answer MessageDlg: " + ResultName(Result);
    step.IsAnswer = true;
    step.Kind = mkMessageDlg;
    step.Answer = [Result](const TModalRequest& Request) {
        const auto buttons = TMsgDlgButtons::FromBits(Request.Buttons);
        bool offered = false;
        // The result must belong to a button the dialog offers: each button from mbYes to mbHelp
        // present in the request is mapped to its modal result and compared.
        for (Integer b = mbYes; b <= mbHelp; ++b)
            if (buttons.Contains(static_cast<TMsgDlgBtn>(b)) &&
                ModalResultOfButton(static_cast<TMsgDlgBtn>(b)) == Result)
                offered = true;
        if (!offered)
            throw EScriptError("The script answers " + ResultName(Result) + " to " +
                               DescribeRequest(Request) + ", which has no such button");
        return TModalAnswer{Result, string()};
    };
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::PressEnter() {
    TStep step;
    step.Description = "Answer MessageDlg: Enter";
    step.IsAnswer = true;
    step.Kind = mkMessageDlg;
    step.Answer = [](const TModalRequest& Request) {
        // Enter presses whichever button MsgDlgDefaultButton picks from the offered buttons and
        // the request's default.
        const TMsgDlgBtn pressed =
            MsgDlgDefaultButton(TMsgDlgButtons::FromBits(Request.Buttons), Request.DefaultButton);
        return TModalAnswer{ModalResultOfButton(pressed), string()};
    };
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::ChoosePopup(const string& Caption) {
    TStep step;
    step.Description = "Choose popup item " + Quote(Caption);
    step.IsAnswer = true;
    step.Kind = mkPopupMenu;
    step.Answer = [Caption](const TModalRequest& Request) {
        // An empty caption dismisses the menu with index -1; otherwise items match with ampersands
        // removed, e.g. &Copy matches Copy, and the answer carries the index and the item's own
        // caption.
        if (Caption.empty()) return TModalAnswer{-1, string()};
        for (size_t i = 0; i < Request.Items.size(); ++i)
            if (WithoutAmpersands(Request.Items[i]) == WithoutAmpersands(Caption))
                return TModalAnswer{static_cast<Integer>(i), Request.Items[i]};
        throw EScriptError("The script chooses " + Quote(Caption) + " from " + DescribeRequest(Request) +
                           ", which has no such item");
    };
    return Add(std::move(step));
}

THeadlessScript& THeadlessScript::ChooseFile(const string& FileName) {
    TStep step;
    step.Description = FileName.empty() ? string("Cancel the file dialog") : "Choose file " + Quote(FileName);
    step.IsAnswer = true;
    step.Answer = [FileName](const TModalRequest&) {
        // An empty name cancels the dialog; any other name is expanded to a full path.
        if (FileName.empty()) return TModalAnswer{mrCancel, string()};
        return TModalAnswer{mrOk, ExpandFileName(FileName)};
    };
    // Either kind of file dialog takes it.
    step.Kind = mkOpenDialog;
    return Add(std::move(step));
}

bool THeadlessScript::RunNextInput(string& Why) {
    if (FSteps.empty()) {
        Why = "the script has no step left";
        return false;
    }
    TStep& front = FSteps.front();
    // An answer at the front holds back every later input until its request comes, which keeps
    // inputs and answers in script order.
    if (front.IsAnswer) {
        Why = "the next step answers a " + KindName(front.Kind) + " that has not come up";
        return false;
    }
    if (front.Ready) {
        const string blocked = front.Ready();
        if (!blocked.empty()) {
            Why = "the next step, " + front.Description + ", cannot run: " + blocked;
            return false;
        }
    }
    // The step leaves the queue before dispatching, so if its action raises a modal request, the
    // following step is the one at the front.
    TStep step = std::move(front);
    FSteps.pop_front();
    Log.push_back(step.Description);
    Application->Dispatch(step.Action);
    return true;
}

TModalAnswer THeadlessScript::TakeAnswer(const TModalRequest& Request) {
    if (FSteps.empty())
        throw EScriptError(DescribeRequest(Request) + " came up, but the script has no step left");
    TStep& front = FSteps.front();
    // Open and save requests accept each other's answers, which is how ChooseFile's open-kind step
    // answers a save dialog.
    const bool fileKinds = (Request.Kind == mkOpenDialog || Request.Kind == mkSaveDialog) &&
                           (front.Kind == mkOpenDialog || front.Kind == mkSaveDialog);
    if (!front.IsAnswer || (front.Kind != Request.Kind && !fileKinds))
        throw EScriptError(DescribeRequest(Request) + " came up, but the next step is " + front.Description);
    TStep step = std::move(front);
    FSteps.pop_front();
    Log.push_back(step.Description);
    // The answer function itself may throw when the request has no matching button or item.
    return step.Answer(Request);
}

// ---------------------------------------------------------------------------------------------------------
// THeadlessBackend

bool THeadlessBackend::Idle() {
    // This count persists across calls: any change in handled messages since the last idle call
    // counts as progress and restarts the idle rounds.
    static Int64 lastHandled = -1;
    if (Application->HandledCount() != lastHandled) {
        lastHandled = Application->HandledCount();
        IdleRounds = 0;
    }
    string why;
    if (Script().RunNextInput(why)) {
        IdleRounds = 0;
        return true;
    }
    // With the default limit of 100000, that many idle calls in a row with no message handled and
    // no step run mean a loop waiting on nothing, and the error carries the reason the next step
    // could not run.
    if (++IdleRounds >= Script().IdleLimit) {
        IdleRounds = 0;
        throw EScriptError("A loop keeps processing messages with nothing to do (" +
                           IntToStr(Script().IdleLimit) + " times in a row): " + why);
    }
    return false;
}

// A loop that needs input now gets an error at once when no step can run, instead of after the
// idle rounds.
void THeadlessBackend::WaitForInput(const string& Waiter) {
    string why;
    if (Script().RunNextInput(why)) return;
    throw EScriptError(Waiter + " waits for input, but " + why +
                       (Script().Empty() ? string() : " (next step: " + Script().NextStep() + ")"));
}

TModalAnswer THeadlessBackend::ModalRequest(const TModalRequest& Request) {
    // Each request is recorded before its answer is taken, so it appears in Requests even when
    // taking the answer throws.
    Script().Requests.push_back(Request);
    return Script().TakeAnswer(Request);
}

void HeadlessReset() {
    // Forms go first, while the backend that made their peers is still there.
    Application->Reset();
    SetBackend(nullptr);
    SetFontMetrics(nullptr);
    // Clearing the script keeps steps, requests and log from one run out of the next.
    Script().Clear();
}
