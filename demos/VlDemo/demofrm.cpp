/*
 * Implements VlDemo's main form. CreateFromResource fills the members and wires the menu handlers
 * by the names in the table. The File items load and save the rich edit's lines through the file
 * dialogs. The Tools items hand the rich edit straight to the spell and thesaurus components, with
 * no parser or selection guard made here.
 */
#include "demos/VlDemo/demofrm.h"

#include "demos/DemoCommon.h"

TVelmicDemo* VelmicDemo = nullptr;

VL_DEFINE_CLASS(TVelmicDemo, c) {
    c.Field("StatusBar1", &TVelmicDemo::StatusBar1);
    c.Field("Panel1", &TVelmicDemo::Panel1);
    c.Field("SpellButton", &TVelmicDemo::SpellButton);
    c.Field("ThesaurusButton", &TVelmicDemo::ThesaurusButton);
    c.Field("RichEdit1", &TVelmicDemo::RichEdit1);
    c.Field("MainMenu1", &TVelmicDemo::MainMenu1);
    c.Field("FileMenu", &TVelmicDemo::FileMenu);
    c.Field("OpenItem", &TVelmicDemo::OpenItem);
    c.Field("SaveItem", &TVelmicDemo::SaveItem);
    c.Field("bar1", &TVelmicDemo::bar1);
    c.Field("ExitItem", &TVelmicDemo::ExitItem);
    c.Field("ToolsMenu", &TVelmicDemo::ToolsMenu);
    c.Field("SpellItem", &TVelmicDemo::SpellItem);
    c.Field("ThesaurusItem", &TVelmicDemo::ThesaurusItem);
    c.Field("OpenDialog1", &TVelmicDemo::OpenDialog1);
    c.Field("SaveDialog1", &TVelmicDemo::SaveDialog1);
    c.Field("VelmicSpell1", &TVelmicDemo::VelmicSpell1);
    c.Field("Thesaurus1", &TVelmicDemo::Thesaurus1);
    c.Method("OpenItemClick", &TVelmicDemo::OpenItemClick);
    c.Method("SaveItemClick", &TVelmicDemo::SaveItemClick);
    c.Method("ExitItemClick", &TVelmicDemo::ExitItemClick);
    c.Method("SpellItemClick", &TVelmicDemo::SpellItemClick);
    c.Method("ThesaurusItemClick", &TVelmicDemo::ThesaurusItemClick);
}

TVelmicDemo::TVelmicDemo(TComponent* AOwner) : TForm(AOwner) {
    CreateFromResource();
}

void TVelmicDemo::OpenItemClick(TObject*) {
    // Nothing changes when the dialog is cancelled; FileName is read only after Execute returns
    // true.
    if (OpenDialog1->Execute()) RichEdit1->Lines()->LoadFromFile(OpenDialog1->FileName);
}

void TVelmicDemo::SaveItemClick(TObject*) {
    // Likewise, a cancelled dialog writes nothing.
    if (SaveDialog1->Execute()) RichEdit1->Lines()->SaveToFile(SaveDialog1->FileName);
}

void TVelmicDemo::ExitItemClick(TObject*) {
    Close();
}

void TVelmicDemo::SpellItemClick(TObject*) {
    // The component is given the control itself, so it chooses how to walk the rich edit.
    VelmicSpell1->CheckControl(RichEdit1);
}

void TVelmicDemo::ThesaurusItemClick(TObject*) {
    Thesaurus1->LookupControl(RichEdit1);
}

bool TVelmicDemo::CloseQuery() {
    // A running check is cancelled only once the base agrees to close.
    return TForm::CloseQuery() && CancelRunningCheck(VelmicSpell1);
}
