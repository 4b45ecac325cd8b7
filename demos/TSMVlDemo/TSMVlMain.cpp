/*
 * Implements TSMVlDemo's main form. CreateFromResource fills the members and wires the handlers by
 * the names in the table. FormCreate then gives the memo its spell checker for live spelling, and
 * the check box switches that on or off. The buttons run a full check or lookup through an
 * edit-control parser.
 */
#include "demos/TSMVlDemo/TSMVlMain.h"

#include "demos/DemoCommon.h"
#include "spelling/vlWinAPI.h"

TForm1* Form1 = nullptr;

VL_DEFINE_CLASS(TForm1, c) {
    c.Field("Panel1", &TForm1::Panel1);
    c.Field("Button2", &TForm1::Button2);
    c.Field("CheckBox1", &TForm1::CheckBox1);
    c.Field("Button1", &TForm1::Button1);
    c.Field("Button3", &TForm1::Button3);
    c.Field("SyntaxMemo1", &TForm1::SyntaxMemo1);
    c.Field("SyntaxMemoParser1", &TForm1::SyntaxMemoParser1);
    c.Field("VelmicSpell1", &TForm1::VelmicSpell1);
    c.Field("Thesaurus1", &TForm1::Thesaurus1);
    c.Method("FormCreate", &TForm1::FormCreate);
    c.Method("CheckBox1Click", &TForm1::CheckBox1Click);
    c.Method("Button2Click", &TForm1::Button2Click);
    c.Method("Button1Click", &TForm1::Button1Click);
    c.Method("Button3Click", &TForm1::Button3Click);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

// Runs after CreateFromResource has filled SyntaxMemo1 and VelmicSpell1; it sets live spelling off
// whatever the check box held in the resource.
void TForm1::FormCreate(TObject*) {
    SyntaxMemo1->SetSpellChecker(VelmicSpell1);
    SyntaxMemo1->SetLiveSpell(false);
}

void TForm1::CheckBox1Click(TObject*) {
    // The memo follows the box on every click, using the checker set in FormCreate.
    SyntaxMemo1->SetLiveSpell(CheckBox1->Checked());
}

void TForm1::Button2Click(TObject*) {
    TSelectionShown shown(*SyntaxMemo1);
    // Separate from live spelling: this check walks the memo through the edit-control parser.
    VelmicSpell1->CheckWithParser(std::make_unique<TWinAPIEditorSpellParser>(SyntaxMemo1), SyntaxMemo1);
}

void TForm1::Button1Click(TObject*) {
    TSelectionShown shown(*SyntaxMemo1);
    Thesaurus1->LookupParser(std::make_unique<TWinAPIEditorSpellParser>(SyntaxMemo1));
}

void TForm1::Button3Click(TObject*) {
    VelmicSpell1->Setup();
}

bool TForm1::CloseQuery() {
    return TForm::CloseQuery() && CancelRunningCheck(VelmicSpell1);
}
