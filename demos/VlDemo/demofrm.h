// VlDemo's main form: a plain rich edit with File and Tools menus and two buttons; the spell-check and
// thesaurus components do the work on the rich edit itself (the component picks the parser).
#pragma once

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edits.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlthes.h"

class TVelmicDemo : public TForm {
    VL_CLASS(TVelmicDemo, TForm)
public:
    // Reads the form resource TVELMICDEMO.
    explicit TVelmicDemo(TComponent* AOwner);

    TStatusBar* StatusBar1 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* SpellButton = nullptr;
    TButton* ThesaurusButton = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* FileMenu = nullptr;
    TMenuItem* OpenItem = nullptr;
    TMenuItem* SaveItem = nullptr;
    TMenuItem* bar1 = nullptr;
    TMenuItem* ExitItem = nullptr;
    TMenuItem* ToolsMenu = nullptr;
    TMenuItem* SpellItem = nullptr;
    TMenuItem* ThesaurusItem = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TVelmicSpell* VelmicSpell1 = nullptr;
    TThesaurus* Thesaurus1 = nullptr;

    // The chosen file's lines replace the text, read as plain text.
    void OpenItemClick(TObject* Sender);
    // The lines go to the chosen file, each ended by CR LF.
    void SaveItemClick(TObject* Sender);
    void ExitItemClick(TObject* Sender);
    void SpellItemClick(TObject* Sender);
    void ThesaurusItemClick(TObject* Sender);

    // Closing the form while a check waits for the person cancels that check first.
    bool CloseQuery() override;
};

extern TVelmicDemo* VelmicDemo;
