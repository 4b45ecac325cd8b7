// WptVlDemo's main form: the word-processor control holding an RTF sample document, live checking switched
// by a check box through the form's live-checking link, and buttons for the check, the thesaurus and the
// configuration dialog; check and lookup walk the document through the word-processor parser.
#pragma once

#include "adapters/vlWPT.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/wptools/WPRichText.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlthes.h"

#include <memory>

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
    TWPRichText* WPRichText1 = nullptr;
    TVelmicSpell* VelmicSpell1 = nullptr;
    TThesaurus* Thesaurus1 = nullptr;

    // Makes the live-checking link; live checking starts off.
    void FormCreate(TObject* Sender);
    // Frees the link (the control goes with the form right after).
    void FormDestroy(TObject* Sender);
    void CheckBox1Click(TObject* Sender); // live checking on or off
    void Button2Click(TObject* Sender);   // Spell Check
    void Button1Click(TObject* Sender);   // Thesaurus
    void Button3Click(TObject* Sender);   // Setup

    // Closing the form while a check waits for the person cancels that check first.
    bool CloseQuery() override;

    TWPToolsLiveInterface* LiveInterface() const { return FLiveInterface.get(); }

private:
    std::unique_ptr<TWPToolsLiveInterface> FLiveInterface;
};

extern TForm1* Form1;
