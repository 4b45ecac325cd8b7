// The user-interface texts of the spell-check component, 64 strings per language module, stored with the
// form that holds the component as the streamed properties "LangCount" and "Lang". A backslash in a message
// text stands for a line break (ExpandLineBreaks).
#pragma once

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

constexpr Integer LanguageStringCount = 64;

// Every backslash of Text turned into CR LF.
string ExpandLineBreaks(const string& Text);

class TLanguageModule : public TObject {
public:
    TLanguageModule(); // no name, 64 empty strings

    // 64 strings holding the built-in English texts; Name is left alone.
    void SetDefaults();
    // Name, every string, then the terminator "@@@", each as a string item.
    void WriteData(TWriter& Writer) const;
    // Name, then strings up to the terminator or the end of the list; the last string read is dropped
    // (the terminator, when the module has one).
    void ReadData(TReader& Reader);

    string Name;
    TStringList Strings;
};

class TLanguages : public TPersistent {
    VL_CLASS(TLanguages, TPersistent)
public:
    TLanguages(); // one module: the built-in "English (US)"
    ~TLanguages() override;
    TLanguages(const TLanguages&) = delete;
    TLanguages& operator=(const TLanguages&) = delete;

    // "LangCount" then "Lang", both always written.
    void DefineProperties(TFiler& Filer) override;

    // Both raise EFilerError when a string equals the module terminator "@@@", which the stored form cannot
    // hold: read back, it would end its module early and shift the rest of the table.
    void WriteModuleCount(TWriter& Writer);
    void ReadModuleCount(TReader& Reader);
    void WriteModules(TWriter& Writer);
    // Replaces the modules by at most LangCount stored ones, stopping early at the end of the stored list;
    // stored modules beyond LangCount are passed over. When none is read the built-in module stays, so that
    // the component always finds its strings. A damaged list raises and leaves the modules as they were.
    void ReadModules(TReader& Reader);

    Integer LangCount = 0; // announced by the form being read; used only to read the modules
    std::vector<std::unique_ptr<TLanguageModule>> Modules;

private:
    void CheckWritable() const;
};
