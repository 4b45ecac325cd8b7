// DbVlDemo's main form: a data-aware rich edit on the field Notes of the table biolife.db (alias DBDEMOS),
// a navigator over its records, and buttons for the check, the thesaurus and the configuration dialog. The
// check and the lookup walk the edit through the edit-control messages; the edit stores what they change.
#pragma once

#include "platform/db/DBCtrls.h"
#include "platform/db/DBTables.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlthes.h"

class TForm1 : public TForm {
    VL_CLASS(TForm1, TForm)
public:
    // Reads the form resource TFORM1; the table opens then, and a table that cannot open stops the reading
    // and leaves no file behind.
    explicit TForm1(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button3 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBRichEdit* DBRichEdit1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TTable* Table1 = nullptr;
    TVelmicSpell* VelmicSpell1 = nullptr;
    TThesaurus* Thesaurus1 = nullptr;

    void Button2Click(TObject* Sender); // Spell Check
    void Button1Click(TObject* Sender); // Thesaurus
    void Button3Click(TObject* Sender); // Setup

    // Closing the form while a check waits for the person cancels that check first; then the record being
    // edited is stored. When it cannot be, the person is told why and chooses: the window stays open (to try
    // again) or the change is dropped and the window closes.
    bool CloseQuery() override;
};

extern TForm1* Form1;
