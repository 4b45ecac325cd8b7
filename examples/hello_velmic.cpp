// The smallest program of an application developer's own that uses the library: a window with a memo and two
// buttons, Spell Check and Thesaurus, in real windows. CMakeLists.txt beside it shows what it links.
#include "platform/backend/BackendFactory.h" // InstallBackendForProgram: real windows (Qt)
#include "platform/forms/Edits.h"            // TMemo
#include "platform/forms/Forms.h"            // Application, TForm
#include "platform/forms/StdCtrls.h"         // TButton
#include "spelling/vlspell.h"                // TVelmicSpell
#include "thesaurus/vlthes.h"                // TThesaurus

int main() {
    // With no display this writes one line naming the program and exits with 1.
    InstallBackendForProgram("hello_velmic");
    auto* form = new TForm(Application);
    form->SetCaption("Hello Velmic");
    form->SetBounds(100, 100, 420, 230);

    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(8, 8, 396, 140);
    memo->SetText("Teh quick brown fox jumps over the lazzy dog.");

    // The components read VELMIC.CFG, english.dct and VELMIC.THR from the program's folder.
    auto* spell = new TVelmicSpell(form);
    auto* thesaurus = new TThesaurus(form);

    auto* check = new TButton(form);
    check->SetParent(form);
    check->SetBounds(8, 160, 100, 25);
    check->SetCaption("Spell Check");
    check->OnClick = [spell, memo](TObject*) { spell->CheckMemo(memo); }; // returns when the check ends

    auto* lookup = new TButton(form);
    lookup->SetParent(form);
    lookup->SetBounds(116, 160, 100, 25);
    lookup->SetCaption("Thesaurus");
    lookup->OnClick = [thesaurus, memo](TObject*) { thesaurus->LookupControl(memo); }; // the word at the caret

    Application->SetMainForm(form);
    form->Show();
    Application->Run();
    return 0;
}
