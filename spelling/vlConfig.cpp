#include "spelling/vlConfig.h"

#include "platform/rtl/SysUtils.h"

#include <cstdio>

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

// What the section stores of an entry besides its file name.
string StoredState(const TUser& Entry) {
    return Entry.Active || Entry.KeptActive ? "T" : "F";
}

string StoredState(const TMain& Entry) {
    return StoredState(static_cast<const TUser&>(Entry)) + Entry.Title;
}

template <class Entry>
std::vector<std::pair<string, string>> StoredEntries(const std::vector<std::unique_ptr<Entry>>& Entries) {
    std::vector<std::pair<string, string>> stored;
    for (const auto& e : Entries) stored.emplace_back(e->FileName, StoredState(*e));
    return stored;
}

// The first entry of List on FileName (names match without regard to case), or List.size(). Entries already
// taken out of the list are passed over.
template <class List> size_t IndexOfFile(const List& Entries, const string& FileName) {
    size_t i = 0;
    while (i < Entries.size() && !(Entries[i] && AnsiSameText(Entries[i]->FileName, FileName))) ++i;
    return i;
}

// Merges one entry list: Ours as this object holds it, Known as the section held it when this object last
// read or wrote it, Theirs as the section holds it now. An entry this object added, switched or retitled is
// kept as it has it, one it removed stays away, every other entry is as Theirs has it (so what the other
// program added, removed or switched stands). The order is this object's when it reordered its entries, the
// other program's otherwise; entries only one side holds come after.
template <class Entry>
std::vector<std::unique_ptr<Entry>> MergeEntries(std::vector<std::unique_ptr<Entry>>& Ours,
                                                 const std::vector<std::pair<string, string>>& Known,
                                                 std::vector<std::unique_ptr<Entry>>& Theirs) {
    const auto known = [&](const string& FileName) -> const string* {
        for (const auto& [name, state] : Known)
            if (AnsiSameText(name, FileName)) return &state;
        return nullptr;
    };
    const auto changedHere = [&](const Entry& e) {
        const string* before = known(e.FileName);
        return !before || *before != StoredState(e);
    };
    std::vector<string> ourOrder, knownOrder;
    for (const auto& e : Ours)
        if (known(e->FileName)) ourOrder.push_back(LowerCase(e->FileName));
    for (const auto& [name, state] : Known)
        if (IndexOfFile(Ours, name) < Ours.size()) knownOrder.push_back(LowerCase(name));
    const bool reordered = ourOrder != knownOrder;

    std::vector<std::unique_ptr<Entry>> merged;
    const auto take = [&](std::unique_ptr<Entry>& e) {
        if (e && IndexOfFile(merged, e->FileName) == merged.size()) merged.push_back(std::move(e));
    };
    const auto takeOurs = [&](bool ChangedOnly) {
        for (auto& e : Ours) {
            if (!e) continue;
            const size_t there = IndexOfFile(Theirs, e->FileName);
            if (changedHere(*e))
                take(e);
            else if (!ChangedOnly && there < Theirs.size())
                take(Theirs[there]);
        }
    };
    const auto takeTheirs = [&](bool AddedOnly) {
        for (auto& e : Theirs) {
            if (!e) continue;
            const size_t here = IndexOfFile(Ours, e->FileName);
            const bool removedHere = here == Ours.size() && known(e->FileName);
            if (removedHere || (AddedOnly && known(e->FileName))) continue;
            if (here < Ours.size() && Ours[here] && changedHere(*Ours[here]))
                take(Ours[here]);
            else
                take(e);
        }
    };
    if (reordered) {
        takeOurs(false);
        takeTheirs(true);
    } else {
        takeTheirs(false);
        takeOurs(true);
    }
    return merged;
}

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
    const string error = Release();
    // Nobody is left to ask: the one place a person may still read it.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
}

string TConfiguration::Release() {
    string error;
    // As for a user dictionary: a save that already waited for another program's lock in vain tries once.
    if (Modified && Loaded)
        error = LastSave("the configuration " + ConfigFile,
                         [this] { Write(FWaitedInVain ? 0 : TIniFile::DefaultLockWaitMs); });
    Clear();
    Modified = false;
    return error;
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
    FKnown = Source.FKnown;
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
    FKnown = Stored();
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
    Write(TIniFile::DefaultLockWaitMs);
}

void TConfiguration::Write(Integer LockWaitMs) {
    TEnhancedINI ini(ConfigFile);
    ini.LockWaitMs = LockWaitMs;
    // Held from the read below to the write, so that no other program's save comes in between.
    TIniBatch batch(ini, FWaitedInVain);
    if (FKnown && ini.HasConfiguration(ConfigKey)) {
        TConfiguration theirs("", ConfigKey, "", "", TSpellOptions());
        theirs.LoadSaved(ini);
        if (theirs.Stored() != *FKnown) MergeFrom(theirs);
    }
    ini.WriteMainList(ConfigKey, DictionaryList, Mains);
    ini.WriteUserList(ConfigKey, DictionaryList, Users);
    for (TSpellOption option : SaveOrder)
        ini.WriteBool(ConfigKey, OptionNames[option], Options.Contains(option));
    ini.WriteInteger(ConfigKey, "UserIndex", UserIndex);
    batch.Commit();
    FWaitedInVain = false;
    Modified = false;
    FKnown = Stored();
}

TConfiguration::TStored TConfiguration::Stored() const {
    TStored stored;
    stored.Mains = StoredEntries(Mains);
    stored.Users = StoredEntries(Users);
    stored.Options = Options;
    const bool named = UserIndex >= 0 && UserIndex < static_cast<Integer>(Users.size());
    stored.Receiver = named ? Users[static_cast<size_t>(UserIndex)]->FileName : "#" + IntToStr(UserIndex);
    return stored;
}

void TConfiguration::MergeFrom(TConfiguration& Theirs) {
    const TStored ours = Stored();
    const TStored theirs = Theirs.Stored();
    for (Integer i = 0; i < SpellOptionCount; ++i) {
        const auto option = static_cast<TSpellOption>(i);
        const bool changedHere = ours.Options.Contains(option) != FKnown->Options.Contains(option);
        if (changedHere ? ours.Options.Contains(option) : theirs.Options.Contains(option))
            Options.Include(option);
        else
            Options.Exclude(option);
    }
    const string receiver = ours.Receiver != FKnown->Receiver ? ours.Receiver : theirs.Receiver;
    Mains = MergeEntries(Mains, FKnown->Mains, Theirs.Mains);
    Users = MergeEntries(Users, FKnown->Users, Theirs.Users);
    if (receiver.starts_with("#")) {
        UserIndex = StrToIntDef(receiver.substr(1), -1);
    } else {
        const size_t at = IndexOfFile(Users, receiver);
        UserIndex = at < Users.size() ? static_cast<Integer>(at) : -1;
    }
}
