/*
 * Holds the built-in English text table and streams language modules as two form properties.
 * TLanguages starts with one built-in module. DefineProperties registers "LangCount" before
 * "Lang", and ReadModules reads only as many modules as ReadModuleCount left in LangCount, so with
 * LangCount still 0 every stored module is skipped and the built-in one is put back. Each module
 * is stored as its name, its strings and the "@@@" terminator, and both writers refuse a table
 * holding that terminator before writing anything.
 */
#include "spelling/vlLang.h"

#include "platform/rtl/SysUtils.h"

#include <array>

namespace {

// A string item equal to this ends a module in the stored list, which is why no language string
// may hold it.
const string ModuleEnd = "@@@";
const string BuiltInName = "English (US)";

// Position is meaning: entry n is language string n, so an entry added or removed shifts every
// text after it. A backslash in the messages near the end is a line break for ExpandLineBreaks.
const std::array<const char*, LanguageStringCount> BuiltInStrings{
    "Spell Check Complete",
    "Words Checked: ",
    "",
    "Spell Check",
    "&Change All",
    "C&hange",
    "&Ignore All",
    "I&gnore",
    "&Add",
    "Au&to-Correct",
    "S&uggest",
    "Start",
    "Undo &Last",
    "&Options",
    "&Delete",
    "Hel&p",
    "Cancel",
    "Not Found:",
    "Repeated Word:",
    "Replace With:",
    "Suggestions:",
    "...",
    "Spell Check Configuration",
    "Dictionaries",
    "Options",
    "&OK",
    "&Cancel",
    " Main Dictionaries: ",
    "&Add",
    "&Remove",
    " User Dictionaries: ",
    "A&dd",
    "R&emove",
    "&New",
    "Add Words &To:",
    " Ignore: ",
    " Suggestions: ",
    " General: ",
    "Reset Ignore &All",
    "R&eset Change All",
    "Words in &UPPERCASE",
    "Words Containing &Numbers",
    "&HTML Tags",
    "UR&Ls and E-mail Addresses",
    "Quoted Lines",
    "&Generate Automatically",
    "From &Primary Dictionary Only",
    "Re-check Replaced Words",
    "Prompt on Repeated Word",
    "Prompt on &DUal CAps",
    "User Option 1",
    "User Option 2",
    "User Option 3",
    "User Option 4",
    "Dictionary Files",
    "Open Main Dictionary",
    "User Dictionaries",
    "Open User Dictionary",
    "User Dictionary File",
    "New User Dictionary",
    "A main dictionary has yet to be\\set for this configuration.\\\\Edit configuration?",
    "This dictionary file could not be\\located.  It needs to be moved\\to the specified directory or\\this "
    "entry should be removed.",
    "Unable to find dictionary file:",
    "Exit without saving configuration?",
};

// SetDefaults replaces the constructor's 64 empty strings; this serves both a new TLanguages and a
// read that yields no module.
std::unique_ptr<TLanguageModule> BuiltInModule() {
    auto module = std::make_unique<TLanguageModule>();
    module->Name = BuiltInName;
    module->SetDefaults();
    return module;
}

} // namespace

VL_DEFINE_CLASS(TLanguages, c) {
    (void)c; // no published properties: everything travels through DefineProperties
}

// Each backslash becomes two characters, so the result can outgrow the reserved size: "a\b" (3
// characters) gives "a", CR, LF, "b" (4).
string ExpandLineBreaks(const string& Text) {
    string result;
    result.reserve(Text.size());
    for (char ch : Text) {
        if (ch == '\\')
            result += "\r\n";
        else
            result += ch;
    }
    return result;
}

TLanguageModule::TLanguageModule() {
    // Every index up to 63 exists before defaults or a stream fill the table.
    for (Integer i = 0; i < LanguageStringCount; ++i) Strings.Add("");
}

void TLanguageModule::SetDefaults() {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const char* s : BuiltInStrings) Strings.Add(s);
    Strings.EndUpdate();
}

void TLanguageModule::WriteData(TWriter& Writer) const {
    Writer.WriteString(Name);
    // Writes as many strings as the module holds, not a fixed 64; ReadData does not check the
    // count either.
    for (Integer i = 0; i < Strings.Count(); ++i) Writer.WriteString(Strings.GetRef(i));
    Writer.WriteString(ModuleEnd);
}

void TLanguageModule::ReadData(TReader& Reader) {
    Strings.BeginUpdate();
    Strings.Clear();
    Name = Reader.ReadString();
    while (!Reader.EndOfList()) {
        const string s = Reader.ReadString();
        Strings.Add(s);
        // The terminator is added before the break and removed below. Example: name, "a", "b",
        // "@@@" gives Strings a, b; a list that ends after name, "a", "b" gives only a.
        if (s == ModuleEnd) break;
    }
    if (Strings.Count() > 0) Strings.Delete(Strings.Count() - 1);
    Strings.EndUpdate();
}

TLanguages::TLanguages() {
    Modules.push_back(BuiltInModule());
}

TLanguages::~TLanguages() = default;

void TLanguages::DefineProperties(TFiler& Filer) {
    inherited::DefineProperties(Filer);
    Filer.DefineProperty(
        "LangCount", [this](TReader& r) { ReadModuleCount(r); }, [this](TWriter& w) { WriteModuleCount(w); },
        true);
    Filer.DefineProperty(
        "Lang", [this](TReader& r) { ReadModules(r); }, [this](TWriter& w) { WriteModules(w); }, true);
}

void TLanguages::CheckWritable() const {
    for (const auto& module : Modules)
        for (Integer i = 0; i < module->Strings.Count(); ++i)
            if (module->Strings.GetRef(i) == ModuleEnd)
                throw EFilerError("Language string " + IntToStr(i) + " of module \"" + module->Name +
                                  "\" is \"" + ModuleEnd + "\", which ends a module and cannot be stored");
}

void TLanguages::WriteModuleCount(TWriter& Writer) {
    // Refused before anything is written: the stored form has no escape for the terminator.
    CheckWritable();
    Writer.WriteInteger(static_cast<Integer>(Modules.size()));
}

void TLanguages::ReadModuleCount(TReader& Reader) {
    // Kept as read: zero or a negative count makes ReadModules read no module.
    LangCount = Reader.ReadInteger();
}

void TLanguages::WriteModules(TWriter& Writer) {
    CheckWritable();
    Writer.WriteListBegin();
    for (const auto& module : Modules) module->WriteData(Writer);
    Writer.WriteListEnd();
}

void TLanguages::ReadModules(TReader& Reader) {
    std::vector<std::unique_ptr<TLanguageModule>> read;
    Reader.ReadListBegin();
    for (Integer i = 0; i < LangCount && !Reader.EndOfList(); ++i) {
        auto module = std::make_unique<TLanguageModule>();
        module->ReadData(Reader);
        read.push_back(std::move(module));
    }
    while (!Reader.EndOfList()) Reader.SkipValue();
    Reader.ReadListEnd();
    if (read.empty()) read.push_back(BuiltInModule());
    // Assigned only after the whole list is read, so an exception above leaves the old modules;
    // the replaced ones are freed here.
    Modules = std::move(read);
}
