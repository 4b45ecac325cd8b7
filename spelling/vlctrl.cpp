/*
 * Relays traffic between a spelling dialog and the component that drives it. Each button method
 * becomes an action code passed to ActionHandler, and each Do method forwards its arguments to the
 * matching event. Notification drops the two control pointers when those controls are removed, and
 * FindDialogControl finds the mediator a form carries.
 */
#include "spelling/vlctrl.h"

#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"

// Registers the two controls as properties and the nine events under their own names.
VL_DEFINE_CLASS(TDialogControl, c) {
    c.Property("WordEdit", &TDialogControl::WordEdit);
    c.Property("Suggestions", &TDialogControl::Suggestions);
    c.Event("OnChangeEnabled", &TDialogControl::OnChangeEnabled);
    c.Event("OnChangeVisible", &TDialogControl::OnChangeVisible);
    c.Event("OnGetCaption", &TDialogControl::OnGetCaption);
    c.Event("OnSetCaption", &TDialogControl::OnSetCaption);
    c.Event("OnBackgroundStart", &TDialogControl::OnBackgroundStart);
    c.Event("OnBackgroundEnd", &TDialogControl::OnBackgroundEnd);
    c.Event("OnSuggestStart", &TDialogControl::OnSuggestStart);
    c.Event("OnSuggestEnd", &TDialogControl::OnSuggestEnd);
    c.Event("OnResize", &TDialogControl::OnResize);
}

TDialogControl::TDialogControl(TComponent* AOwner) : TComponent(AOwner) {}

// With no handler installed the code is dropped; nothing is kept for a later handler.
void TDialogControl::Act(Integer Code) {
    if (ActionHandler) ActionHandler(this, Code);
}

void TDialogControl::DoChangeEnabled(TObject* Sender, Integer Index, bool Value) {
    if (OnChangeEnabled) OnChangeEnabled(Sender, Index, Value);
}

void TDialogControl::DoChangeVisible(TObject* Sender, Integer Index, bool Value) {
    if (OnChangeVisible) OnChangeVisible(Sender, Index, Value);
}

void TDialogControl::DoGetCaption(TObject* Sender, Integer Index, string& Str) {
    if (OnGetCaption) OnGetCaption(Sender, Index, Str);
}

void TDialogControl::DoSetCaption(TObject* Sender, Integer Index, const string& Str) {
    if (OnSetCaption) OnSetCaption(Sender, Index, Str);
}

void TDialogControl::DoResize(TObject* Sender) {
    if (OnResize) OnResize(Sender);
}

void TDialogControl::DoBackgroundStart(TObject* Sender) {
    if (OnBackgroundStart) OnBackgroundStart(Sender);
}

void TDialogControl::DoBackgroundEnd(TObject* Sender) {
    if (OnBackgroundEnd) OnBackgroundEnd(Sender);
}

void TDialogControl::DoSuggestStart(TObject* Sender) {
    if (OnSuggestStart) OnSuggestStart(Sender);
}

void TDialogControl::DoSuggestEnd(TObject* Sender) {
    if (OnSuggestEnd) OnSuggestEnd(Sender);
}

void TDialogControl::Notification(TComponent* AComponent, TOperation Operation) {
    // The inherited handling runs first; after that only removals of the two controls matter here.
    inherited::Notification(AComponent, Operation);
    // The two controls belong to the form; a control removed before the mediator must not leave a
    // dangling reference behind.
    if (Operation == opRemove) {
        if (AComponent == WordEdit) WordEdit = nullptr;
        if (AComponent == Suggestions) Suggestions = nullptr;
    }
}

TDialogControl* FindDialogControl(const TComponent& Form) {
    for (Integer i = 0; i < Form.ComponentCount(); ++i)
        if (auto* dc = dynamic_cast<TDialogControl*>(Form.Components(i))) return dc;
    return nullptr;
}
