// The stock spelling dialog: a passive form whose buttons report action codes through its mediator and whose
// controls the component enables, shows, hides and labels by control index. Once the captions are set it
// widens its button columns so that longer captions fit.
#pragma once

#include "platform/forms/Buttons.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlctrl.h"

class TVelmicSpellDialog : public TForm {
    VL_CLASS(TVelmicSpellDialog, TForm)
public:
    // Reads the form resource TVELMICSPELLDIALOG.
    explicit TVelmicSpellDialog(TComponent* AOwner);

    TLabel* ErrorLabel = nullptr;
    TLabel* ActionLabel = nullptr;
    TEdit* NotFound = nullptr;
    TEdit* WordEdit = nullptr;
    TListBox* SuggestBox = nullptr;
    TButton* ChangeAll = nullptr;
    TButton* Change = nullptr;
    TButton* IgnoreAll = nullptr;
    TButton* Ignore = nullptr;
    TButton* Add = nullptr;
    TButton* AutoCorrect = nullptr;
    TButton* Help = nullptr;
    TButton* Suggest = nullptr;
    TButton* Start = nullptr;
    TButton* UndoLast = nullptr;
    TButton* Options = nullptr;
    TBitBtn* Cancel = nullptr;
    TLabel* SuggestLabel = nullptr;
    TDialogControl* DC = nullptr;

    // The mediator's events. Sender (the spell-check component) is not used; an index the dialog has no
    // control for is ignored, and so is a caption for the suggestion list (14).
    void DC1ChangeEnabled(TObject* Sender, Integer Index, bool Value);
    void DC1ChangeVisible(TObject* Sender, Integer Index, bool Value);
    void DC1GetCaption(TObject* Sender, Integer Index, string& Caption);
    void DC1SetCaption(TObject* Sender, Integer Index, const string& Caption);

    // Each button passes its action code through the mediator.
    void ChangeAllClick(TObject* Sender);
    void ChangeClick(TObject* Sender);
    void IgnoreAllClick(TObject* Sender);
    void IgnoreClick(TObject* Sender);
    void AddClick(TObject* Sender);
    void AutoCorrectClick(TObject* Sender);
    void SuggestClick(TObject* Sender);
    void StartClick(TObject* Sender);
    void UndoLastClick(TObject* Sender);
    void OptionsClick(TObject* Sender);
    void HelpClick(TObject* Sender);
    void CancelClick(TObject* Sender);

    // The captions are set: widen the left column and the two button columns to the widest caption (never
    // narrower than designed). The shifts add to the current positions, so it runs once per dialog.
    void DCResize(TObject* Sender);

    // The control of a control index, or null (17 and above, negative indices).
    TControl* ControlOfIndex(Integer Index) const;

private:
    // Raises Widest to the width of S in the form's font ("&" measured as a character).
    void KeepWidest(const string& S, Integer& Widest);

    // The focused control was disabled by a reset and the replacement has not taken the keyboard since.
    bool FFocusDisabled = false;
    bool FFocusOnDelete = false; // the keys went to Delete at a repeated word
};
