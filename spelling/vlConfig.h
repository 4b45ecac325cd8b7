// The stored checking configuration of a spell-check component: its main and user dictionary entries, the
// user dictionary that receives added words and the fourteen checking options, kept as one section of an
// INI-format configuration file.
#pragma once

#include "platform/rtl/System.h"
#include "spelling/vldini.h"

#include <array>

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
    // Saves a loaded, modified configuration. A save that fails here cannot be reported from a destructor
    // and is dropped: owners that must know call Save first.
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
    // file as it was and Modified True.
    void Save();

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
    void LoadSaved(TEnhancedINI& Ini);
    void MakeFirstRun();
};
