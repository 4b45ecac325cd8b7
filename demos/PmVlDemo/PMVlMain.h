// PmVlDemo's main form: a plus memo whose sample text carries the memo's inline formatting codes, and bit
// buttons for the check, the thesaurus and the configuration dialog; check and lookup walk the memo through
// the plus-memo parser.
#pragma once

#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/plusmemo/PlusMemo.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlthes.h"

class TForm1 : public TForm {
    VL_CLASS(TForm1, TForm)
public:
    // Reads the form resource TFORM1.
    explicit TForm1(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TPlusMemo* PlusMemo1 = nullptr;
    TVelmicSpell* VelmicSpell1 = nullptr;
    TThesaurus* Thesaurus1 = nullptr;

    void BitBtn1Click(TObject* Sender); // Spell Check
    void BitBtn2Click(TObject* Sender); // Thesaurus
    void BitBtn3Click(TObject* Sender); // Setup

    // Closing the form while a check waits for the person cancels that check first.
    bool CloseQuery() override;
};

extern TForm1* Form1;
