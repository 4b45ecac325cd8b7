// Fixtures for the spell-check component's tests: small main dictionaries built from word lists, a
// configuration written in code, and a component read from a text form, as an application gets it.
#pragma once

#include "platform/backend/Headless.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Classes.h"
#include "spelling/vlspell.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdct/DctWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace spelltest {

// A main dictionary file of the words (any order) with the suggestion alphabet given.
inline void WriteDct(const TempFolder& Folder, const string& Name, std::vector<string> Words,
                     const string& Alphabet = "abcdefghijklmnopqrstuvwxyz") {
    std::sort(Words.begin(), Words.end());
    Words.erase(std::unique(Words.begin(), Words.end()), Words.end());
    Folder.Write(Name, dct::BuildDct(Words, "Test " + Name, Alphabet));
}

// A user dictionary file with its words and auto-correct pairs.
inline void WriteUdt(const TempFolder& Folder, const string& Name, const std::vector<string>& Words,
                     const std::vector<std::pair<string, string>>& Pairs = {}) {
    string text = "[Added]\nIGN_ListCount=" + std::to_string(Words.size()) + "\n";
    for (size_t i = 0; i < Words.size(); ++i) text += "IGN_" + std::to_string(i) + "=" + Words[i] + "\n";
    text += "[Auto Correct]\nAC_ListCount=" + std::to_string(Pairs.size()) + "\n";
    for (size_t i = 0; i < Pairs.size(); ++i)
        text += "AC_" + std::to_string(i) + "=" + Pairs[i].first + "@@@" + Pairs[i].second + "\n";
    Folder.Write(Name, text);
}

struct TEntry {
    string Name; // inside the folder
    bool Active = true;
};

// The configuration file "velmic.cfg" of the folder, section "velmic", with these entries and options.
inline void WriteConfig(const TempFolder& Folder, const std::vector<TEntry>& Mains,
                        const std::vector<TEntry>& Users, Integer UserIndex, TSpellOptions Options) {
    TConfiguration c("", "velmic", "", "", {});
    c.ConfigFile = Folder.Path("velmic.cfg");
    for (const auto& e : Mains) {
        auto m = std::make_unique<TMain>(Folder.Path(e.Name));
        m->Active = e.Active;
        m->ReadTitle();
        c.Mains.push_back(std::move(m));
    }
    for (const auto& e : Users) {
        auto u = std::make_unique<TUser>(Folder.Path(e.Name));
        u->Active = e.Active;
        c.Users.push_back(std::move(u));
    }
    c.UserIndex = UserIndex;
    c.Options = Options;
    c.Save();
}

inline string Quoted(const string& S) {
    string q = "'";
    for (char c : S) {
        if (c == '\'') q += '\'';
        q += c;
    }
    return q + "'";
}

// A component read from a text form whose body holds the configuration file of the folder and the extra
// property lines; the form's Loaded builds its configuration.
inline std::unique_ptr<TVelmicSpell> ReadSpell(const TempFolder& Folder, const string& Extra = "") {
    const string text = "object VelmicSpell1: TVelmicSpell\n"
                        "  ConfigInAppDir = False\n"
                        "  ConfigFileName = " +
                        Quoted(Folder.Path("velmic.cfg")) + "\n  BackgroundSuggestions = False\n" + Extra +
                        "end\n";
    auto spell = std::make_unique<TVelmicSpell>(nullptr);
    TStringStream stream(ObjectTextToBinary(text));
    ReadComponentFromStream(stream, *spell);
    return spell;
}

// A form "Editor" with a memo "Memo1" holding Text, shown as the application's editor.
inline TMemo* ShowEditorMemo(const string& Text, TForm*& Editor) {
    Editor = new TForm(Application);
    Editor->SetName("Editor");
    Editor->SetBounds(100, 80, 400, 300);
    auto* memo = new TMemo(Editor);
    memo->SetName("Memo1");
    memo->SetParent(Editor);
    memo->SetBounds(8, 8, 380, 120);
    memo->SetText(Text);
    Editor->Show();
    return memo;
}

// Every entry of a list, in order.
inline std::vector<string> Items(const TStrings& List) {
    std::vector<string> v;
    for (Integer i = 0; i < List.Count(); ++i) v.push_back(List[i]);
    return v;
}

} // namespace spelltest
