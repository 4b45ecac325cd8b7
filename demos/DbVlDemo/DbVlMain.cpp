/*
 * Implements DbVlDemo's main form. The table below pairs each name in the form resource with the
 * member it fills or the handler it wires, for CreateFromResource. The two button handlers give
 * the data-aware rich edit to the spell and thesaurus components through a new edit-control parser
 * each time. CloseQuery cancels a waiting check before the record is stored.
 */
#include "demos/DbVlDemo/DbVlMain.h"

#include "demos/DemoCommon.h"
#include "platform/forms/MsgDlg.h"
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
    try {
        CreateFromResource();
    } catch (...) {
        // The table did not open and the program does not start: the configuration the spell checker made
        // for a first run is not written when the form's components go.
        if (VelmicSpell1 && VelmicSpell1->Configuration) VelmicSpell1->Configuration->Modified = false;
        // Rethrown, so the form is never made and the error reaches RunDemo.
        throw;
    }
}

void TForm1::Button2Click(TObject*) {
    // The guard lives until CheckWithParser returns; the parser is moved in as a unique_ptr, and
    // the edit is passed as the control too.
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
    // The check is cancelled only when the base has agreed to close; CancelRunningCheck itself
    // always returns true.
    if (!TForm::CloseQuery() || !CancelRunningCheck(VelmicSpell1)) return false;
    try {
        Table1->CheckBrowseMode();
    } catch (const Exception& e) {
        if (MessageDlg("The change to this record could not be saved:\r\n" + string(e.what()) +
                           "\r\n\r\nClose anyway and lose the change?",
                       mtWarning, {mbYes, mbNo}, 0, mbNo) != mrYes)
            return false;
        // Drops the pending change, so the table holds no edit when the form goes.
        Table1->Cancel();
    }
    return true;
}
