// TSMVlDemo's main form: the syntax memo with its highlighting parser, live checking by the memo itself
// (switched by a check box), and buttons for the check, the thesaurus and the configuration dialog; check and
// lookup walk the memo through the edit-control messages.
#pragma once

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/syntaxmemo/SyntaxMemo.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlthes.h"

class TForm1 : public TForm {
    VL_CLASS(TForm1, TForm)
public:
    // Reads the form resource TFORM1.
    explicit TForm1(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TButton* Button2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button3 = nullptr;
    TSyntaxMemo* SyntaxMemo1 = nullptr;
    TSyntaxMemoParser* SyntaxMemoParser1 = nullptr;
    TVelmicSpell* VelmicSpell1 = nullptr;
    TThesaurus* Thesaurus1 = nullptr;

    // Links the memo to the spell-check component; live spelling starts off.
    void FormCreate(TObject* Sender);
    void CheckBox1Click(TObject* Sender); // live spelling on or off
    void Button2Click(TObject* Sender);   // Spell Check
    void Button1Click(TObject* Sender);   // Thesaurus
    void Button3Click(TObject* Sender);   // Setup

    // Closing the form while a check waits for the person cancels that check first.
    bool CloseQuery() override;
};

extern TForm1* Form1;
