#include "spelling/vlConfig.h"

#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::array<const char*, SpellOptionCount> OptionNames{
    "soUpcase",  "soNumbers",  "soHTML",     "soInternet", "soQuoted", "soAutoSuggest", "soPrimaryOnly",
    "soRecheck", "soRepeated", "soDualCaps", "soUser1",    "soUser2",  "soUser3",       "soUser4"};

// The order in which the options are written, which is not their ordinal order.
constexpr std::array<TSpellOption, SpellOptionCount> SaveOrder{
    soUpcase, soNumbers,  soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated, soDualCaps,
    soHTML,   soInternet, soQuoted,      soUser1,       soUser2,   soUser3,    soUser4};

const string DictionaryList = "DCT";
const string FirstRunUser = "default.udt";

} // namespace

string SpellOptionName(TSpellOption Option) {
    const auto i = static_cast<size_t>(Option);
    return i < OptionNames.size() ? OptionNames[i] : "";
}

TConfiguration::TConfiguration(const string& AConfigFile, const string& AConfigKey,
                               const string& ADefaultMain, const string& ADefaultUser,
                               TSpellOptions ADefaultOptions)
    : ConfigFile(AConfigFile), ConfigKey(AConfigKey), DefaultOptions(ADefaultOptions),
      DefaultMain(ADefaultMain), DefaultUser(ADefaultUser) {
    if (!ConfigFile.empty()) Load();
}

TConfiguration::~TConfiguration() {
    if (Modified && Loaded) {
        try {
            Save();
        } catch (...) {
            // Nothing can be reported from here; see the declaration.
        }
    }
    Clear();
}

void TConfiguration::Assign(const TConfiguration& Source) {
    if (&Source == this) return;
    Clear();
    ConfigFile = Source.ConfigFile;
    ConfigKey = Source.ConfigKey;
    Modified = Source.Modified;
    Loaded = Source.Loaded;
    Options = Source.Options;
    UserIndex = Source.UserIndex;
    for (const auto& m : Source.Mains) {
        auto copy = std::make_unique<TMain>(m->FileName);
        copy->Title = m->Title;
        copy->Active = m->Active;
        copy->KeptActive = m->KeptActive;
        Mains.push_back(std::move(copy));
    }
    for (const auto& u : Source.Users) {
        auto copy = std::make_unique<TUser>(u->FileName);
        copy->Active = u->Active;
        copy->KeptActive = u->KeptActive;
        Users.push_back(std::move(copy));
    }
}

void TConfiguration::Clear() {
    UserIndex = -1;
    Options = TSpellOptions();
    Mains.clear();
    Users.clear();
    Loaded = false;
}

void TConfiguration::Load() {
    Clear();
    TEnhancedINI ini(ConfigFile);
    if (ini.HasConfiguration(ConfigKey))
        LoadSaved(ini);
    else
        MakeFirstRun();
    Loaded = true;
}

void TConfiguration::LoadSaved(TEnhancedINI& Ini) {
    Ini.ReadMainList(ConfigKey, DictionaryList, Mains);
    Ini.ReadUserList(ConfigKey, DictionaryList, Users);
    for (Integer i = 0; i < SpellOptionCount; ++i) {
        const auto option = static_cast<TSpellOption>(i);
        if (Ini.ReadBool(ConfigKey, OptionNames[i], SpellOptionsWhenMissing.Contains(option)))
            Options.Include(option);
    }
    UserIndex = Ini.ReadInteger(ConfigKey, "UserIndex", -1);
    Modified = false;
}

void TConfiguration::MakeFirstRun() {
    const string folder = ExtractFilePath(ConfigFile);
    const string defaultMain = LowerCase(DefaultMain);
    for (const string& name : FindFiles(folder, "*.dct")) {
        auto main = std::make_unique<TMain>(folder + name);
        const bool titled = main->ReadTitle();
        main->Active = titled && LowerCase(name) == defaultMain;
        Mains.push_back(std::move(main));
    }
    const string defaultUser = LowerCase(DefaultUser);
    for (const string& name : FindFiles(folder, "*.udt")) {
        auto user = std::make_unique<TUser>(folder + name);
        // Names on this file system may differ only in case; the first in name order receives the words.
        if (UserIndex < 0 && LowerCase(name) == defaultUser) {
            user->Active = true;
            UserIndex = static_cast<Integer>(Users.size());
        }
        Users.push_back(std::move(user));
    }
    if (Users.empty()) {
        auto user = std::make_unique<TUser>(folder + FirstRunUser);
        user->Active = true;
        Users.push_back(std::move(user));
        UserIndex = 0;
    }
    Options = DefaultOptions;
    Modified = true;
}

void TConfiguration::Save() {
    TEnhancedINI ini(ConfigFile);
    TIniBatch batch(ini);
    ini.WriteMainList(ConfigKey, DictionaryList, Mains);
    ini.WriteUserList(ConfigKey, DictionaryList, Users);
    for (TSpellOption option : SaveOrder)
        ini.WriteBool(ConfigKey, OptionNames[option], Options.Contains(option));
    ini.WriteInteger(ConfigKey, "UserIndex", UserIndex);
    batch.Commit();
    Modified = false;
}
