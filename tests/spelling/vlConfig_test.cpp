/*
 * Tests TConfiguration, the spell-check settings kept in one section of an INI-style file:
 * first-run discovery of dictionaries beside the file, the keys a save writes and a load reads
 * back, Assign, Clear, and what happens with no file name or a refused write. ConfigTest gives
 * each test its own temporary folder and a Make factory that opens velmic.cfg there under the
 * section "velmic". A configuration left modified writes the file when it is destroyed, so tests
 * either clear Modified or rely on that write. ConfigMergeTest seeds a saved configuration and
 * checks, through Summary, that a save merges with what another holder of the same file saved
 * after both had loaded.
 */
#include "platform/rtl/SysUtils.h"
#include "spelling/vlConfig.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/RunTogether.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The mask sets the fourteen low bits, as many as the option keys the save-order test expects, so
// every option is on.
const TSpellOptions AllOptions = TSpellOptions::FromBits(0x3FFF);

class ConfigTest : public ::testing::Test {
protected:
    // A main dictionary file: title in bytes 88..112 (padded with NULs).
    void WriteDictionary(const string& name, const string& title, size_t size = 300) const {
        Folder.Write(name, MainDictionaryBytes(title, size));
    }
    // A missing file or section gives a first run built from the folder's dictionaries and these
    // defaults; an existing section is read instead, and the defaults then play no part.
    std::unique_ptr<TConfiguration> Make(const string& defaultMain = "english.dct",
                                         const string& defaultUser = "default.udt",
                                         TSpellOptions options = {soNumbers}) {
        return std::make_unique<TConfiguration>(Folder.Path("velmic.cfg"), "velmic", defaultMain, defaultUser,
                                                options);
    }

    TempFolder Folder;
};

// Expected lists are in the configuration's order: dictionaries sorted by name, the default main
// or user matched without regard to case and made active, every other entry inactive, and files of
// other extensions ignored.
TEST_F(ConfigTest, FirstRunPicksUpDictionariesBesideTheFile) {
    struct Case {
        const char* what;
        std::vector<string> files; // .dct files get a readable title
        string defaultMain, defaultUser;
        std::vector<std::pair<string, bool>> mains, users;
        Integer userIndex;
    };
    const Case cases[] = {
        {"defaults found, user names differ",
         {"english.dct", "English.UDT", "notes.udt"},
         "english.dct",
         "default.udt",
         {{"english.dct", true}},
         {{"English.UDT", false}, {"notes.udt", false}},
         -1},
        {"no .udt: default.udt is made up whatever DefaultUser says",
         {"b.dct", "a.dct", "words.dic"},
         "A.DCT",
         "mine.udt",
         {{"a.dct", true}, {"b.dct", false}},
         {{"default.udt", true}},
         0},
        {"DefaultUser found in name order, case ignored",
         {"z.udt", "Mine.udt", "x.txt"},
         "english.dct",
         "MINE.udt",
         {},
         {{"Mine.udt", true}, {"z.udt", false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder.Empty();
        for (const string& f : c.files) {
            // Only .dct files need content, since a main dictionary's title is read from its
            // bytes; .udt and other files only have to be found by name.
            if (f.ends_with(".dct"))
                WriteDictionary(f, "Title of " + f);
            else
                Folder.Write(f, "");
        }
        auto config = Make(c.defaultMain, c.defaultUser);
        EXPECT_TRUE(config->Loaded);
        // A first run counts as modified though nothing was stored yet, which is what gets it
        // written on destruction.
        EXPECT_TRUE(config->Modified);
        EXPECT_EQ(config->Options, TSpellOptions{soNumbers});
        ASSERT_EQ(config->Mains.size(), c.mains.size());
        for (size_t i = 0; i < c.mains.size(); ++i) {
            EXPECT_EQ(config->Mains[i]->FileName, Folder.Path(c.mains[i].first));
            EXPECT_EQ(config->Mains[i]->Active, c.mains[i].second);
            EXPECT_EQ(config->Mains[i]->Title.substr(0, 9), "Title of ");
        }
        ASSERT_EQ(config->Users.size(), c.users.size());
        for (size_t i = 0; i < c.users.size(); ++i) {
            EXPECT_EQ(config->Users[i]->FileName, Folder.Path(c.users[i].first));
            EXPECT_EQ(config->Users[i]->Active, c.users[i].second);
        }
        // Case one gives -1 because no user file matches DefaultUser; case two gives 0 for the
        // made-up default.udt; case three gives 0 for Mine.udt, which sorts ahead of z.udt.
        EXPECT_EQ(config->UserIndex, c.userIndex);
        config->Modified = false; // keep the folder clean for the next case
    }
    EXPECT_FALSE(fs::exists(Folder.Path("default.udt"))); // named, not created
}

TEST_F(ConfigTest, FirstRunSurvivesUnreadableMainDictionaries) {
    // 112 bytes end exactly where the title range ends, so no title can be read: the default main
    // stays listed, but inactive and with an empty title.
    WriteDictionary("english.dct", "", 112);         // too short to hold a title
    fs::create_directory(Folder.Path("folder.dct")); // not a regular file
    WriteDictionary("good.dct", "Good");
    auto config = Make("english.dct");
    // Two, not three: the folder named folder.dct is no regular file and is left out rather than
    // failing the first run.
    ASSERT_EQ(config->Mains.size(), 2u);
    EXPECT_EQ(config->Mains[0]->FileName, Folder.Path("english.dct"));
    EXPECT_FALSE(config->Mains[0]->Active);
    EXPECT_EQ(config->Mains[0]->Title, "");
    EXPECT_EQ(config->Mains[1]->FileName, Folder.Path("good.dct"));
    EXPECT_TRUE(config->Loaded);
}

TEST_F(ConfigTest, FirstRunIsWrittenWhenDestroyedAndLoadsBack) {
    WriteDictionary("english.dct", "English (US)");
    // The temporary first run is destroyed at once, and being modified it writes velmic.cfg.
    Make().reset();
    ASSERT_TRUE(fs::exists(Folder.Path("velmic.cfg")));
    // Empty defaults show that every value checked next comes from the file, not from the
    // constructor.
    auto config = Make("", "", {});
    EXPECT_FALSE(config->Modified);
    ASSERT_EQ(config->Mains.size(), 1u);
    EXPECT_TRUE(config->Mains[0]->Active);
    EXPECT_EQ(config->Mains[0]->Title, "English (US)"); // written up to the first NUL
    ASSERT_EQ(config->Users.size(), 1u);
    EXPECT_EQ(config->Users[0]->FileName, Folder.Path("default.udt"));
    EXPECT_EQ(config->UserIndex, 0);
    EXPECT_EQ(config->Options, TSpellOptions{soNumbers});
}

TEST_F(ConfigTest, SectionWithOnlyIdTakesTheMissingKeyDefaults) {
    Folder.Write("velmic.cfg", "[Thesaurus]\nFile=x\n[velmic]\nID=1\n");
    // Because the section exists, nothing is discovered and Modified stays false; each missing key
    // takes a fixed default, so the options differ from the soNumbers passed to Make.
    auto config = Make();
    EXPECT_TRUE(config->Mains.empty());
    EXPECT_TRUE(config->Users.empty());
    EXPECT_EQ(config->UserIndex, -1);
    EXPECT_EQ(config->Options, (TSpellOptions{soUpcase, soHTML, soInternet, soQuoted, soAutoSuggest,
                                              soPrimaryOnly, soRecheck, soRepeated}));
    EXPECT_FALSE(config->Modified);
    EXPECT_TRUE(config->Loaded);
}

TEST_F(ConfigTest, OptionsAndUserIndexRoundTrip) {
    // Each case saves over the file the previous case left, and no two neighbouring cases share a
    // value, so a value not written would show up as the previous case's.
    const std::pair<TSpellOptions, Integer> cases[] = {
        {TSpellOptions{}, -1},
        {AllOptions, 0},
        {TSpellOptions{soNumbers, soDualCaps, soUser4}, 7}, // an index past the entries is kept as stored
        {TSpellOptions{soUpcase, soUser1}, 1},
    };
    for (const auto& [options, index] : cases) {
        SCOPED_TRACE(options.Bits());
        {
            auto config = Make();
            config->Options = options;
            config->UserIndex = index;
            config->Save();
            EXPECT_FALSE(config->Modified);
        }
        auto back = Make();
        EXPECT_EQ(back->Options, options);
        EXPECT_EQ(back->UserIndex, index);
    }
}

TEST_F(ConfigTest, SaveWritesKeysInTheDocumentedOrderAndLeavesOtherSectionsAlone) {
    Folder.Write("velmic.cfg", "[Thesaurus]\nFile=/t/VELMIC.THR\n");
    // An empty file name makes the constructor load nothing, so the fields are set by hand before
    // the first save.
    TConfiguration config("", "", "", "", {});
    config.ConfigFile = Folder.Path("velmic.cfg");
    config.ConfigKey = "velmic";
    config.Mains.push_back(std::make_unique<TMain>("/d/a.dct"));
    config.Mains[0]->Title = "A";
    config.Users.push_back(std::make_unique<TUser>("/d/u.udt"));
    config.Save();

    TIniFile ini(Folder.Path("velmic.cfg"));
    TStringList keys;
    ini.ReadSection("velmic", keys);
    const std::vector<string> expected{"ID",
                                       "U_MU_DCT_ListCount",
                                       "U_MU_DCT_0",
                                       "M_DCT_ListCount",
                                       "M_DCT_0",
                                       "U_DCT_ListCount",
                                       "U_DCT_0",
                                       "soUpcase",
                                       "soNumbers",
                                       "soAutoSuggest",
                                       "soPrimaryOnly",
                                       "soRecheck",
                                       "soRepeated",
                                       "soDualCaps",
                                       "soHTML",
                                       "soInternet",
                                       "soQuoted",
                                       "soUser1",
                                       "soUser2",
                                       "soUser3",
                                       "soUser4",
                                       "UserIndex"};
    ASSERT_EQ(keys.Count(), static_cast<Integer>(expected.size()));
    for (Integer i = 0; i < keys.Count(); ++i) EXPECT_EQ(keys[i], expected[i]) << i;
    // Each list item is a T or F mark followed by the path; these entries were never switched on
    // and read as F, the mark the empty-item test reads as inactive.
    EXPECT_EQ(ini.ReadString("velmic", "U_MU_DCT_0", ""), "F/d/a.dct");
    EXPECT_EQ(ini.ReadString("velmic", "U_DCT_0", ""), "F/d/u.udt");
    // The other section is kept as it was: a save rewrites only its own section.
    EXPECT_EQ(ini.ReadString("Thesaurus", "File", ""), "/t/VELMIC.THR");
}

TEST_F(ConfigTest, TitlesSurviveByIndexAndAreCutAtLineBreaks) {
    for (const char* f : {"one.dct", "two.dct", "three.dct"}) WriteDictionary(f, "");
    {
        TConfiguration config(Folder.Path("velmic.cfg"), "velmic", "", "", {});
        // A first run would have found the three dictionaries in name order (one, three, two), so
        // the list is refilled in the order the titles are set by index.
        config.Mains.clear();
        for (const char* f : {"one.dct", "two.dct", "three.dct"})
            config.Mains.push_back(std::make_unique<TMain>(Folder.Path(f)));
        config.Mains[0]->Title = "First";
        // The explicit length 23 keeps the embedded NUL and the tail; the stored title is cut at
        // the first line break, so the text after it cannot start a section of its own.
        config.Mains[2]->Title = string("Third\r\n[evil]\nID=0\0tail", 23);
        config.Save();
    }
    auto config = Make();
    ASSERT_EQ(config->Mains.size(), 3u);
    EXPECT_EQ(config->Mains[0]->Title, "First");
    EXPECT_EQ(config->Mains[1]->Title, ""); // none stored: read from the file, NUL padding dropped
    EXPECT_EQ(config->Mains[2]->Title, "Third");
    TIniFile ini(Folder.Path("velmic.cfg"));
    EXPECT_FALSE(ini.SectionExists("evil"));
}

TEST_F(ConfigTest, ShorterListsLeaveOldKeysThatAreNotRead) {
    {
        TConfiguration config(Folder.Path("velmic.cfg"), "velmic", "", "", {});
        // The first run added default.udt; clearing leaves exactly the five users placed here.
        config.Users.clear();
        for (int i = 0; i < 5; ++i)
            config.Users.push_back(std::make_unique<TUser>("/u/" + std::to_string(i) + ".udt"));
        config.Save();
        // The second save writes a count of 2 but leaves U_DCT_2 to U_DCT_4 in the file.
        config.Users.resize(2);
        config.Save();
    }
    TIniFile ini(Folder.Path("velmic.cfg"));
    EXPECT_EQ(ini.ReadString("velmic", "U_DCT_4", ""), "F/u/4.udt");
    auto config = Make();
    ASSERT_EQ(config->Users.size(), 2u);
    EXPECT_EQ(config->Users[1]->FileName, "/u/1.udt");
}

TEST_F(ConfigTest, EmptyUserItemIsSkipped) {
    // The empty item 1 is skipped rather than counted, so c.udt moves to index 1; its F mark makes
    // it inactive and is not part of the file name.
    Folder.Write("velmic.cfg",
                 "[velmic]\nID=1\nU_DCT_ListCount=3\nU_DCT_0=T/a.udt\nU_DCT_1=\nU_DCT_2=F/c.udt\n");
    auto config = Make();
    ASSERT_EQ(config->Users.size(), 2u);
    EXPECT_EQ(config->Users[0]->FileName, "/a.udt");
    EXPECT_EQ(config->Users[1]->FileName, "/c.udt");
    EXPECT_FALSE(config->Users[1]->Active);
}

TEST_F(ConfigTest, AssignCopiesEverythingButTheDefaults) {
    WriteDictionary("english.dct", "English");
    auto live = Make("english.dct", "default.udt", {soUser2});
    live->Save();
    // Setting Modified after the save shows that Assign copies the flag itself.
    live->Modified = true;
    TConfiguration copy("", "", "", "", {});
    copy.Assign(*live);
    EXPECT_EQ(copy.ConfigFile, live->ConfigFile);
    EXPECT_EQ(copy.ConfigKey, "velmic");
    EXPECT_TRUE(copy.Loaded);
    EXPECT_TRUE(copy.Modified);
    EXPECT_EQ(copy.Options, TSpellOptions{soUser2});
    EXPECT_EQ(copy.UserIndex, 0);
    EXPECT_EQ(copy.DefaultMain, "");
    EXPECT_TRUE(copy.DefaultOptions.Empty());
    ASSERT_EQ(copy.Mains.size(), 1u);
    EXPECT_NE(copy.Mains[0].get(), live->Mains[0].get());
    EXPECT_EQ(copy.Mains[0]->Title, live->Mains[0]->Title);
    EXPECT_TRUE(copy.Mains[0]->Active);
    ASSERT_EQ(copy.Users.size(), 1u);
    EXPECT_TRUE(copy.Users[0]->Active);

    // The copy, loaded and modified, writes the file when it goes.
    live->Modified = false;
    auto copy2 = std::make_unique<TConfiguration>("", "", "", "", TSpellOptions{});
    copy2->Assign(*live);
    copy2->Modified = true;
    // The copy's own Modified flag and Options, set after Assign, decide what its destructor
    // writes through the ConfigFile it took from live.
    copy2->Options = AllOptions;
    copy2.reset();
    EXPECT_EQ(Make()->Options, AllOptions);
}

TEST_F(ConfigTest, ClearKeepsModified) {
    auto config = Make();
    // Clear drops the entries and resets index and options, but keeps the Modified flag the first
    // run set, while Loaded goes false.
    config->Clear();
    EXPECT_TRUE(config->Modified);
    EXPECT_FALSE(config->Loaded);
    EXPECT_TRUE(config->Mains.empty());
    EXPECT_TRUE(config->Users.empty());
    EXPECT_EQ(config->UserIndex, -1);
    EXPECT_TRUE(config->Options.Empty());
}

TEST_F(ConfigTest, NoFileNameNeverLoadsOrSaves) {
    WriteDictionary("english.dct", "English");
    {
        // With no file name the defaults are not applied either: Options stays empty though
        // AllOptions was passed.
        TConfiguration config("", "velmic", "english.dct", "default.udt", AllOptions);
        EXPECT_FALSE(config.Loaded);
        EXPECT_TRUE(config.Mains.empty());
        EXPECT_TRUE(config.Options.Empty());
        config.Modified = true;
        config.Users.push_back(std::make_unique<TUser>(Folder.Path("x.udt")));
    }
    // Only english.dct: neither the forced Modified flag nor the added user made the destructor
    // write anything.
    EXPECT_EQ(Folder.Count(), 1u);
}

TEST_F(ConfigTest, RefusedWriteRaisesAndKeepsModified) {
    TConfiguration config(Folder.Path("missing-folder/velmic.cfg"), "velmic", "", "", {});
    ASSERT_TRUE(config.Modified);
    EXPECT_THROW(config.Save(), EIniFileException);
    EXPECT_TRUE(config.Modified);
    // Still modified: the destructor tries again and must swallow the same refusal.
}

} // namespace

namespace {

// A configuration as a person reads it: entries with their marks, the receiving dictionary, the options.
string Summary(const TConfiguration& C) {
    string s;
    // Each main name is followed by its mark and a space, so the part reads like "a.dct+ b.dct- ".
    for (const auto& m : C.Mains) s += ExtractFileName(m->FileName) + (m->Active ? "+ " : "- ");
    s += "|";
    for (const auto& u : C.Users) s += " " + ExtractFileName(u->FileName) + (u->Active ? "+" : "-");
    // A receiving index outside the user list shows as "#" and the number, e.g. "#-1", instead of
    // indexing past the end.
    s += " | " + (C.UserIndex >= 0 && C.UserIndex < static_cast<Integer>(C.Users.size())
                      ? ExtractFileName(C.Users[static_cast<size_t>(C.UserIndex)]->FileName)
                      : "#" + IntToStr(C.UserIndex));
    // Options show as their bit number; the cases below give soUpcase 1, soNumbers 2, soHTML 4 and
    // soDualCaps 512, so the seeded {soUpcase, soHTML} is 5.
    return s + " | " + IntToStr(static_cast<Integer>(C.Options.Bits()));
}

class ConfigMergeTest : public ConfigTest {
protected:
    // The base state of every merge case: a.dct on, b.dct off, one.udt on and receiving, two.udt
    // off, options 5. c.dct is written but left out for the case that adds it, and the .udt files
    // are only named, never created.
    void SetUp() override {
        for (const string name : {"a.dct", "b.dct", "c.dct"}) WriteDictionary(name, "Title " + name);
        // The first call finds no file and makes a first run, later calls load the saved one;
        // either way the lists are cleared before the base entries go in.
        auto c = Make();
        c->Mains.clear();
        c->Users.clear();
        for (const auto& [name, on] : {std::pair{"a.dct", true}, {"b.dct", false}}) {
            c->Mains.push_back(std::make_unique<TMain>(Folder.Path(name)));
            c->Mains.back()->Active = on;
            c->Mains.back()->ReadTitle();
        }
        for (const auto& [name, on] : {std::pair{"one.udt", true}, {"two.udt", false}}) {
            c->Users.push_back(std::make_unique<TUser>(Folder.Path(name)));
            c->Users.back()->Active = on;
        }
        c->UserIndex = 0;
        c->Options = {soUpcase, soHTML};
        c->Save();
    }
    void AddUser(TConfiguration& C, const string& Name) {
        // A user added this way is inactive and shows as "-" in the summaries.
        C.Users.push_back(std::make_unique<TUser>(Folder.Path(Name)));
    }
};

// Two programs read one configuration, change it, and save it, the first one first: the second save keeps
// what the first changed and adds its own; a setting both changed takes the second's value.
TEST_F(ConfigMergeTest, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
    using TChange = std::function<void(TConfiguration&)>;
    struct TCase {
        string Name;
        TChange First, Second;
        string After;
    };
    const TChange nothing = [](TConfiguration&) {};
    // The second save is always the one that merges: what only the first changed survives, and
    // where both changed, as with the receiving index, the second's value wins.
    const std::vector<TCase> cases = {
        {"nobody changed anything", nothing, nothing, "a.dct+ b.dct- | one.udt+ two.udt- | one.udt | 5"},
        {"each changes an option", [](TConfiguration& c) { c.Options.Include(soNumbers); },
         [](TConfiguration& c) { c.Options.Exclude(soHTML); },
         "a.dct+ b.dct- | one.udt+ two.udt- | one.udt | 3"},
        {"each switches an entry", [](TConfiguration& c) { c.Mains[1]->Active = true; },
         [](TConfiguration& c) { c.Users[1]->Active = true; },
         "a.dct+ b.dct+ | one.udt+ two.udt+ | one.udt | 5"},
        {"each adds a dictionary",
         [&](TConfiguration& c) {
             c.Mains.push_back(std::make_unique<TMain>(Folder.Path("c.dct")));
             c.Mains.back()->ReadTitle();
         },
         [&](TConfiguration& c) { AddUser(c, "three.udt"); },
         "a.dct+ b.dct- c.dct- | one.udt+ two.udt- three.udt- | one.udt | 5"},
        {"one removes an entry, the other switches another",
         [](TConfiguration& c) { c.Mains.erase(c.Mains.begin() + 1); },
         [](TConfiguration& c) { c.Mains[0]->Active = false; }, "a.dct- | one.udt+ two.udt- | one.udt | 5"},
        {"one chooses the receiver, the other reorders",
         [](TConfiguration& c) {
             // The receiver is kept by file, not by index: after the second program swaps the
             // users, two.udt sits at index 0 and still receives.
             c.Users[1]->Active = true;
             c.UserIndex = 1;
         },
         [](TConfiguration& c) { std::swap(c.Users[0], c.Users[1]); },
         "a.dct+ b.dct- | two.udt+ one.udt+ | two.udt | 5"},
        {"both choose a receiver", [](TConfiguration& c) { c.UserIndex = 1; },
         [](TConfiguration& c) { c.UserIndex = -1; }, "a.dct+ b.dct- | one.udt+ two.udt- | #-1 | 5"},
        {"the second only saves", [](TConfiguration& c) { c.Options = {soDualCaps}; }, nothing,
         "a.dct+ b.dct- | one.udt+ two.udt- | one.udt | 512"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp already ran before the body; calling it again restores the base file for each
        // case.
        SetUp();
        auto first = Make();
        // Both load before either changes or saves, so each starts from the same base state.
        auto second = Make();
        c.First(*first);
        c.Second(*second);
        // The first save replaces the base, and the second must merge with it; swapping these
        // lines changes which program wins a shared setting.
        first->Save();
        second->Save();
        EXPECT_EQ(Summary(*second), c.After); // the saving program holds what it wrote
        EXPECT_EQ(Summary(*Make()), c.After);
    }
}

// The same with real processes saving at the same moment, each changing an option of its own.
TEST_F(ConfigMergeTest, TwoProcessesSavingOneConfigurationLoseNothing) {
    for (int trial = 0; trial < 4; ++trial) {
        SetUp();
        std::vector<TogetherJob> programs;
        for (const TSpellOption option : {soNumbers, soDualCaps})
            programs.push_back([&, option](const std::function<void()>& Together) {
                // Each program loads before calling Together, so both hold the base state however
                // their saves interleave.
                auto config = Make();
                Together();
                config->Options.Include(option);
                config->Save();
            });
        ASSERT_TRUE(RunTogether(programs));
        // 519 in bits: the seeded 5 plus soNumbers 2 and soDualCaps 512.
        EXPECT_EQ(Make()->Options, (TSpellOptions{soUpcase, soHTML, soNumbers, soDualCaps}));
    }
}

// Saves after a save that merged: what the other program changed stays through every later save of this one.
// In one process, then with four real processes each adding a dictionary in three rounds, saving after each.
TEST_F(ConfigMergeTest, SavesAfterAMergeKeepWhatTheOtherChanged) {
    // This one loads before the other program saves, so its first save has to merge soNumbers and
    // three.udt.
    auto mine = Make();
    {
        auto theirs = Make();
        theirs->Options.Include(soNumbers);
        AddUser(*theirs, "three.udt");
        theirs->Save();
    }
    mine->Options.Include(soDualCaps);
    mine->Save();
    mine->Mains[0]->Active = false;
    mine->Save();
    // The later saves must keep the other program's soNumbers and three.udt instead of dropping
    // them as if this program had removed them.
    mine->Save();
    // 519 is 1+2+4+512: soUpcase, soNumbers, soHTML and soDualCaps.
    EXPECT_EQ(Summary(*Make()), "a.dct- b.dct- | one.udt+ two.udt- three.udt- | one.udt | 519");
    EXPECT_EQ(Summary(*mine), Summary(*Make()));

    SetUp();
    std::vector<TogetherJob> programs;
    for (int p = 0; p < 4; ++p)
        programs.push_back([&, p](const std::function<void()>& Together) {
            auto config = Make();
            Together();
            for (int round = 0; round < 3; ++round) {
                // Names are unique per program and round, so no two additions name the same file.
                AddUser(*config, "p" + std::to_string(p) + "r" + std::to_string(round) + ".udt");
                config->Save();
            }
        });
    ASSERT_TRUE(RunTogether(programs));
    // Two base users plus three additions from each of four programs makes 14, so no save lost
    // another's addition.
    EXPECT_EQ(Make()->Users.size(), 2u + 4 * 3);
}

} // namespace
