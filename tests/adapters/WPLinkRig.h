// The word-processor editor on a form, with the live-checking link over a small dictionary: what the link's
// tests share.
#pragma once

#include "adapters/vlWPT.h"
#include "tests/spelling/SpellTestKit.h"

#include <memory>
#include <vector>

struct WPLinkRig {
    // After HeadlessReset: the component over Words, the editor holding Text, the link made (not yet on).
    void MakeRig(const std::vector<string>& Words, const string& Text) {
        spelltest::WriteDct(Folder, "english.dct", Words);
        spelltest::WriteUdt(Folder, "mine.udt", {});
        spelltest::WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {});
        Spell = spelltest::ReadSpell(Folder);
        Form = new TForm(Application);
        Form->SetName("Form1");
        Form->SetBounds(60, 80, 420, 300);
        Editor = new TWPRichText(Form);
        Editor->SetName("Editor");
        Editor->SetParent(Form);
        Editor->SetBounds(10, 10, 390, 240);
        Editor->SetText(Text);
        Form->Show();
        Link = std::make_unique<TWPToolsLiveInterface>(Editor, Spell.get());
    }
    void FreeRig() {
        Link.reset();
        Spell.reset();
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    TForm* Form = nullptr;
    TWPRichText* Editor = nullptr;
    std::unique_ptr<TWPToolsLiveInterface> Link;
};
