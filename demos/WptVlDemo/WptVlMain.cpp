/*
 * Implements the WptVlDemo main form. The constructor reads the form resource, and the class
 * registration maps resource names to the fields and event handlers. FormCreate builds the
 * live-checking link from the rich text and the spell component, and the check box switches that
 * link on or off. The check and thesaurus buttons each hand a new word-processor parser to their
 * component. Closing also needs CancelRunningCheck to agree.
 */
#include "demos/WptVlDemo/WptVlMain.h"

#include "demos/DemoCommon.h"

TForm1* Form1 = nullptr;

// The quoted names connect resource entries to these fields and handlers, so a name changed in the
// resource must be changed here too.
VL_DEFINE_CLASS(TForm1, c) {
    c.Field("Panel1", &TForm1::Panel1);
    c.Field("Button2", &TForm1::Button2);
    c.Field("CheckBox1", &TForm1::CheckBox1);
    c.Field("Button1", &TForm1::Button1);
    c.Field("Button3", &TForm1::Button3);
    c.Field("WPRichText1", &TForm1::WPRichText1);
    c.Field("VelmicSpell1", &TForm1::VelmicSpell1);
    c.Field("Thesaurus1", &TForm1::Thesaurus1);
    c.Method("FormCreate", &TForm1::FormCreate);
    c.Method("FormDestroy", &TForm1::FormDestroy);
    c.Method("CheckBox1Click", &TForm1::CheckBox1Click);
    c.Method("Button2Click", &TForm1::Button2Click);
    c.Method("Button1Click", &TForm1::Button1Click);
    c.Method("Button3Click", &TForm1::Button3Click);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

void TForm1::FormCreate(TObject*) {
    // The link holds both the rich text and the spell component; until this runs, and again after
    // FormDestroy, the pointer is null.
    FLiveInterface = std::make_unique<TWPToolsLiveInterface>(WPRichText1, VelmicSpell1);
}

void TForm1::FormDestroy(TObject*) {
    FLiveInterface.reset();
}

void TForm1::CheckBox1Click(TObject*) {
    // Clicks while the link is null do nothing.
    if (FLiveInterface) FLiveInterface->SetActive(CheckBox1->Checked());
}

void TForm1::Button2Click(TObject*) {
    // Each click makes a new parser, and the unique_ptr hands it over to the component.
    VelmicSpell1->CheckWithParser(std::make_unique<TWPCustomRtfEditParser>(WPRichText1), WPRichText1);
}

void TForm1::Button1Click(TObject*) {
    Thesaurus1->LookupParser(std::make_unique<TWPCustomRtfEditParser>(WPRichText1));
}

void TForm1::Button3Click(TObject*) {
    VelmicSpell1->Setup();
}

bool TForm1::CloseQuery() {
    // Because of short-circuiting, the check is only asked to cancel once the base form agrees to
    // close.
    return TForm::CloseQuery() && CancelRunningCheck(VelmicSpell1);
}
