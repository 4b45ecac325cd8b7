/*
 * Implements PmVlDemo's main form. The table lets CreateFromResource fill the members and wire the
 * bit buttons by name. The check and lookup hand the plus memo to the components through a new
 * plus-memo parser each time, with its selection shown until they return.
 */
#include "demos/PmVlDemo/PMVlMain.h"

#include "adapters/pmparser.h"
#include "demos/DemoCommon.h"

TForm1* Form1 = nullptr;

VL_DEFINE_CLASS(TForm1, c) {
    c.Field("Panel1", &TForm1::Panel1);
    c.Field("BitBtn1", &TForm1::BitBtn1);
    c.Field("BitBtn2", &TForm1::BitBtn2);
    c.Field("BitBtn3", &TForm1::BitBtn3);
    c.Field("PlusMemo1", &TForm1::PlusMemo1);
    c.Field("VelmicSpell1", &TForm1::VelmicSpell1);
    c.Field("Thesaurus1", &TForm1::Thesaurus1);
    c.Method("BitBtn1Click", &TForm1::BitBtn1Click);
    c.Method("BitBtn2Click", &TForm1::BitBtn2Click);
    c.Method("BitBtn3Click", &TForm1::BitBtn3Click);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

void TForm1::BitBtn1Click(TObject*) {
    TSelectionShown shown(*PlusMemo1);
    VelmicSpell1->CheckWithParser(std::make_unique<TPlusMemoParser>(PlusMemo1), PlusMemo1);
}

void TForm1::BitBtn2Click(TObject*) {
    TSelectionShown shown(*PlusMemo1);
    Thesaurus1->LookupParser(std::make_unique<TPlusMemoParser>(PlusMemo1));
}

void TForm1::BitBtn3Click(TObject*) {
    VelmicSpell1->Setup();
}

bool TForm1::CloseQuery() {
    // The && means a running check is cancelled only once the base agrees to close.
    return TForm::CloseQuery() && CancelRunningCheck(VelmicSpell1);
}
