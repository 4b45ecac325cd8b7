#include "demos/DbVlDemo/DbVlMain.h"

#include "demos/DemoCommon.h"
#include "spelling/vlWinAPI.h"

TForm1* Form1 = nullptr;

VL_DEFINE_CLASS(TForm1, c) {
    c.Field("Panel1", &TForm1::Panel1);
    c.Field("Button2", &TForm1::Button2);
    c.Field("Button1", &TForm1::Button1);
    c.Field("Button3", &TForm1::Button3);
    c.Field("DBNavigator1", &TForm1::DBNavigator1);
    c.Field("DBRichEdit1", &TForm1::DBRichEdit1);
    c.Field("DataSource1", &TForm1::DataSource1);
    c.Field("Table1", &TForm1::Table1);
    c.Field("VelmicSpell1", &TForm1::VelmicSpell1);
    c.Field("Thesaurus1", &TForm1::Thesaurus1);
    c.Method("Button2Click", &TForm1::Button2Click);
    c.Method("Button1Click", &TForm1::Button1Click);
    c.Method("Button3Click", &TForm1::Button3Click);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

void TForm1::Button2Click(TObject*) {
    TSelectionShown shown(*DBRichEdit1);
    VelmicSpell1->CheckWithParser(std::make_unique<TWinAPIEditorSpellParser>(DBRichEdit1), DBRichEdit1);
}

void TForm1::Button1Click(TObject*) {
    TSelectionShown shown(*DBRichEdit1);
    Thesaurus1->LookupParser(std::make_unique<TWinAPIEditorSpellParser>(DBRichEdit1));
}

void TForm1::Button3Click(TObject*) {
    VelmicSpell1->Setup();
}

bool TForm1::CloseQuery() {
    return TForm::CloseQuery() && CancelRunningCheck(VelmicSpell1);
}
