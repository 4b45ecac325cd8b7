// The stored checking configuration of a spell-check component: its main and user dictionary entries, the
// user dictionary that receives added words and the fourteen checking options, kept as one section of an
// INI-format configuration file.
#pragma once

#include "platform/rtl/System.h"
#include "spelling/vldini.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The name of each option is also its key in the configuration file.
enum TSpellOption : Integer {
    soUpcase,
    soNumbers,
    soHTML,
    soInternet,
    soQuoted,
    soAutoSuggest,
    soPrimaryOnly,
    soRecheck,
    soRepeated,
    soDualCaps,
    soUser1,
    soUser2,
    soUser3,
    soUser4,
};
constexpr Integer SpellOptionCount = 14;

// Stored in 16 bits, bit n for the option of ordinal n.
using TSpellOptions = TSet<TSpellOption>;

// The option's key in the configuration file ("soUpcase", ...).
string SpellOptionName(TSpellOption Option);

// What a saved configuration that lacks an option's key takes for it.
constexpr TSpellOptions SpellOptionsWhenMissing{soUpcase,      soHTML,        soInternet, soQuoted,
                                                soAutoSuggest, soPrimaryOnly, soRecheck,  soRepeated};

class TConfiguration : public TObject {
public:
    // Loads at once unless AConfigFile is empty; an object with no file never loads or saves by itself.
    TConfiguration(const string& AConfigFile, const string& AConfigKey, const string& ADefaultMain,
                   const string& ADefaultUser, TSpellOptions ADefaultOptions);
    // Release; a save that fails here is reported in one line on the standard error. Owners that can tell the
    // person otherwise call Release first.
    ~TConfiguration() override;

    TConfiguration(const TConfiguration&) = delete;
    TConfiguration& operator=(const TConfiguration&) = delete;

    // Copies file, section, flags, options, UserIndex and deep copies of the entries; not the defaults.
    void Assign(const TConfiguration& Source);
    // Entries, options and UserIndex go; Loaded becomes False; Modified is kept.
    void Clear();
    // Reads the section, or makes a first-run configuration from the dictionary files beside ConfigFile.
    void Load();
    // Writes the section; the file is rewritten once. A refused write raises EIniFileException, leaves the
    // file as it was and Modified True. When another program saved the section since this object read or
    // wrote it, the two are merged and this object takes the result: what this object changed since then
    // (each option, the receiving dictionary, each entry added, removed or switched, the order of the
    // entries) is written as it has it, everything else as the file holds it now.
    void Save();
    // Closes for good: saves a loaded, modified configuration, then clears it whatever came of it. A save
    // after one of the same changes that gave up waiting for another program's lock tries once, without
    // waiting again. Answers why the changes were not stored, in one line, or an empty string.
    string Release();

    string ConfigFile;
    string ConfigKey;
    TMainList Mains;
    TUserList Users;
    Integer UserIndex = -1;
    bool Modified = false;
    bool Loaded = false;
    TSpellOptions Options;
    TSpellOptions DefaultOptions;
    string DefaultMain;
    string DefaultUser;

private:
    void Write(Integer LockWaitMs); // Save, waiting that long for another program's lock
    bool FWaitedInVain = false;     // the last save gave up waiting for another program's lock
    void LoadSaved(TEnhancedINI& Ini);
    void MakeFirstRun();

    // The configuration in the form its section stores it: each entry's file name with its stored state.
    struct TStored {
        std::vector<std::pair<string, string>> Mains, Users;
        TSpellOptions Options;
        string
            Receiver; // the file name of the entry UserIndex names, or "#" and UserIndex when it names none
        friend bool operator==(const TStored&, const TStored&) = default;
    };
    TStored Stored() const;
    // Takes what Theirs holds where this object changed nothing since FKnown.
    void MergeFrom(TConfiguration& Theirs);
    // The section as this object last read or wrote it; none when it never did (a copy given a file by hand).
    std::optional<TStored> FKnown;
};
