// The link between the spell-check component and any spelling dialog form: the mediator component and the
// two code tables that cross it (action codes from the dialog, control indices to the dialog). The action
// codes are also the action field of the parser's undo records.
#pragma once

#include "platform/classes/Filer.h"
#include "platform/rtl/System.h"

#include <functional>

class TEdit;
class TListBox;

// Action codes: a dialog button reports one of these to the component.
enum TDialogAction : Integer {
    acSuggest = 0,
    acStart = 1,
    acUndoLast = 2,
    acOptions = 3,
    acChangeAll = 4,
    acChange = 5,
    acIgnoreAll = 6,
    acIgnore = 7,
    acAdd = 8,
    acAutoCorrect = 9,
    acHelp = 10,
    acCancel = 11,
};

// Action values that only an undo record holds.
constexpr Integer acNothing = -1;          // the stop itself; a plain Change or Ignore of a misspelled word
constexpr Integer acDeleteWithSpace = 105; // a repeated word deleted together with the space after it

// Control indices: the component addresses the dialog's controls by these.
enum TDialogControlIndex : Integer {
    ciChangeAll = 0,
    ciChange = 1,
    ciIgnoreAll = 2,
    ciIgnore = 3,
    ciAdd = 4,
    ciAutoCorrect = 5,
    ciSuggest = 6,
    ciStart = 7,
    ciUndoLast = 8,
    ciOptions = 9,
    ciHelp = 10,
    ciCancel = 11,
    ciNotFound = 12,
    ciWordEdit = 13,
    ciSuggestions = 14,
    ciErrorLabel = 15,
    ciActionLabel = 16,
    ciSuggestionsLabel = 17,
};

// The mediator's event types: a control addressed by its index, with a flag or a text.
using TIndexBoolEvent = std::function<void(TObject* Sender, Integer Index, bool Value)>;
using TIndexStringEvent = std::function<void(TObject* Sender, Integer Index, const string& Str)>;
using TIndexVarStringEvent = std::function<void(TObject* Sender, Integer Index, string& Str)>;
// Receiver of the dialog's action codes; Sender is the mediator.
using TDialogActionEvent = std::function<void(TObject* Sender, Integer Code)>;

// The non-visual mediator a spelling dialog form carries. The component drives the dialog only through it:
// it fires the events below with itself as Sender, reads and fills the two published controls, and receives
// every button press as an action code through ActionHandler. The mediator owns nothing.
class TDialogControl : public TComponent {
    VL_CLASS(TDialogControl, TComponent)
public:
    explicit TDialogControl(TComponent* AOwner);

    TEdit* WordEdit = nullptr;        // the replacement edit
    TListBox* Suggestions = nullptr;  // the suggestion list
    TDialogActionEvent ActionHandler; // installed by the component that adopts the dialog

    TIndexBoolEvent OnChangeEnabled;
    TIndexBoolEvent OnChangeVisible;
    TIndexVarStringEvent OnGetCaption;
    TIndexStringEvent OnSetCaption;
    TNotifyEvent OnBackgroundStart;
    TNotifyEvent OnBackgroundEnd;
    TNotifyEvent OnSuggestStart;
    TNotifyEvent OnSuggestEnd;
    TNotifyEvent OnResize;

    // One action method per dialog button: passes its code to ActionHandler, if one is installed.
    void Suggest() { Act(acSuggest); }
    void Start() { Act(acStart); }
    void UndoLast() { Act(acUndoLast); }
    void Options() { Act(acOptions); }
    void ChangeAll() { Act(acChangeAll); }
    void Change() { Act(acChange); }
    void IgnoreAll() { Act(acIgnoreAll); }
    void Ignore() { Act(acIgnore); }
    void Add() { Act(acAdd); }
    void AutoCorrect() { Act(acAutoCorrect); }
    void Help() { Act(acHelp); }
    void Cancel() { Act(acCancel); }

    // Firing the events: each does nothing when its event is unassigned, so a dialog that leaves out a
    // handler (for instance OnChangeVisible while help is enabled) never brings the check down.
    void DoChangeEnabled(TObject* Sender, Integer Index, bool Value);
    void DoChangeVisible(TObject* Sender, Integer Index, bool Value);
    void DoGetCaption(TObject* Sender, Integer Index, string& Str);
    void DoSetCaption(TObject* Sender, Integer Index, const string& Str);
    void DoResize(TObject* Sender);
    void DoBackgroundStart(TObject* Sender);
    void DoBackgroundEnd(TObject* Sender);
    void DoSuggestStart(TObject* Sender);
    void DoSuggestEnd(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Act(Integer Code);
};

// The first mediator among Form's components, in component order; nullptr when it holds none.
TDialogControl* FindDialogControl(const TComponent& Form);
