// The thesaurus lookup dialog: the topic box, the word edit, the meanings list, four pages of synonyms by
// part of speech and the Lookup, Replace and Cancel buttons. All behaviour lives in TThesaurus; the form
// keeps its width at 340 pixels and moves its buttons and lists with its height.
#pragma once

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TThesaurusDialog : public TForm {
    VL_CLASS(TThesaurusDialog, TForm)
public:
    // Reads the form resource TTHESAURUSDIALOG.
    explicit TThesaurusDialog(TComponent* AOwner);

    TPageControl* PageControl = nullptr;
    TTabSheet* Sheet1 = nullptr;
    TTabSheet* Sheet2 = nullptr;
    TTabSheet* Sheet3 = nullptr;
    TTabSheet* Sheet4 = nullptr;
    TListBox* LB1 = nullptr;
    TListBox* LB2 = nullptr;
    TListBox* LB3 = nullptr;
    TListBox* LB4 = nullptr;
    TLabel* WordLabel = nullptr;
    TEdit* WordEdit = nullptr;
    TLabel* Label1 = nullptr;
    TListBox* Lookup = nullptr;
    TButton* LookupButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TButton* ReplaceButton = nullptr;
    TComboBox* ContextEdit = nullptr;

    // The word list of part of speech K (1 nouns .. 4 adverbs) and its sheet.
    TListBox* WordList(Integer K) const;
    TTabSheet* Sheet(Integer K) const;

    // Buttons keep 53 pixels above the bottom edge; the lists grow with the height.
    void FormResize(TObject* Sender);
    // Replaced by the thesaurus component when it shows the dialog.
    void CancelButtonClick(TObject* Sender);

    void WndProc(TMessage& Message) override;

private:
    // Width fixed at 340, height between 150 and the screen's; maximising docks it to the right edge.
    void WMGetMinMaxInfo(TMessage& Message);
};
