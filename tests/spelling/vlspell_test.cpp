/*
 * Tests the spelling component's configuration life cycle. They cover reading it from a text form
 * and writing it back, set-up on first need for a component made in code, re-reading when the key
 * is set again, and writing the configuration file when the component is destroyed. Every test
 * resets the headless environment and the random source and works in its own temporary folder, so
 * files and scripted dialog answers from one test never reach another. TSpySpell logs each
 * configuration set-up, so a test can count them and see the file name, key and location each one
 * used. Dialog answers are scripted through Script(), and the recorded requests are checked
 * afterwards.
 */
#include "SpellTestKit.h"
#include "platform/rtl/SysUtils.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace spelltest;

// A component that records each configuration set-up with the values it saw.
class TSpySpell : public TVelmicSpell {
    VL_CLASS(TSpySpell, TVelmicSpell)
public:
    using TVelmicSpell::TVelmicSpell;
    // Records the file name, key and location as they stand when set-up runs, before the base
    // set-up. A form load with the properties in any order should leave exactly one entry, built
    // from the final values.
    void InitConfiguration() override {
        Seen.push_back(ConfigFileName() + "|" + ConfigKey() + "|" + (ConfigInAppDir() ? "app" : "path"));
        TVelmicSpell::InitConfiguration();
    }
    // One "file|key|app-or-path" entry per set-up call.
    std::vector<string> Seen;
};

VL_DEFINE_CLASS(TSpySpell, c) {
    (void)c;
}

namespace {

class SpellComponentTest : public ::testing::Test {
protected:
    // Reset before each test so that dialog scripts and random state left by an earlier test
    // cannot change this one.
    void SetUp() override {
        HeadlessReset();
        RandomReset();
    }
    // Reset again so that answers a test scripted but never used do not carry over.
    void TearDown() override { HeadlessReset(); }
    // A fresh folder per test; dictionaries and the configuration file are written into it.
    TempFolder Folder;
};

// The form's property lines: the configuration properties come in any order and are applied once, in
// Loaded, with their final values; the language modules are there when LanguageIndex is read.
const string FormBody = "  ImmediateChangeAll = True\n"
                        "  ConfigKey = 'mykey'\n"
                        "  AlwaysActive = False\n"
                        "  MaxSuggestions = 12\n"
                        "  SelectionBehavior = sbMoveUpDown\n"
                        "  InitialPosition = ipUnderSelection\n"
                        "  IgnorePrefix = ';;'''\n"
                        "  HelpFile = 'mine.hlp'\n"
                        "  DefaultMain = 'small.dct'\n"
                        "  DefaultOptions = [soUpcase, soNumbers]\n"
                        "  VisibleOptions = [soHTML]\n"
                        "  Languages.LangCount = 2\n"
                        "  Languages.Lang = (\n"
                        "    'English (US)' 'Done' '@@@'\n"
                        "    'Deutsch' 'Fertig' '@@@')\n"
                        "  LanguageIndex = 1\n"
                        "  EndShowMessage = emNoDialog\n";

// The form names TSpySpell, puts the configuration in an explicit path rather than the application
// folder, and then adds the shared property lines.
TEST_F(SpellComponentTest, TextFormConfiguresOnceInLoadedAndWritesBack) {
    // The dictionary named by DefaultMain, so that the first-run configuration gets one active
    // main dictionary.
    WriteDct(Folder, "small.dct", {"hello"});
    const string text = "object VelmicSpell1: TSpySpell\n"
                        "  ConfigInAppDir = False\n"
                        "  ConfigFileName = " +
                        Quoted(Folder.Path("velmic.cfg")) + "\n" + FormBody + "end\n";
    TSpySpell spell(nullptr);
    TStringStream in(ObjectTextToBinary(text));
    ReadComponentFromStream(in, spell);

    // A single set-up, with the form's file, the key "mykey" and "path" because ConfigInAppDir is
    // False.
    EXPECT_EQ(spell.Seen, std::vector<string>{Folder.Path("velmic.cfg") + "|mykey|path"});
    ASSERT_TRUE(spell.Configuration);
    EXPECT_EQ(spell.Configuration->ConfigKey, "mykey");
    ASSERT_EQ(spell.Configuration->Mains.size(), 1u);
    EXPECT_TRUE(spell.Configuration->Mains[0]->Active);
    EXPECT_EQ(spell.Configuration->Options, (TSpellOptions{soUpcase, soNumbers}));
    ASSERT_EQ(spell.MainDictionaries.size(), 1u);
    EXPECT_EQ(spell.MainDictionaries[0]->MaxSuggestions, 12);
    // The form string ';;''' reads as ";;'", that is two empty parts and a quote; the empty parts
    // are dropped, so one "'" prefix is left.
    EXPECT_EQ(Items(spell.PrefixList), std::vector<string>{"'"});
    // LanguageIndex 1 selects the second module row, so string 0 is that row's "Fertig" rather
    // than "Done".
    EXPECT_EQ(spell.LanguageIndex(), 1);
    EXPECT_EQ(spell.GetString(0), "Fertig");
    EXPECT_EQ(spell.SelectionBehavior, sbMoveUpDown);
    EXPECT_EQ(spell.EndShowMessage, emNoDialog);

    TStringStream out;
    WriteComponent(out, spell);
    const string written = ObjectBinaryToText(out.DataString());
    // The written form must also hold properties that the form never set, at their starting
    // values, such as MaxUndo 20 and DefaultUser 'default.udt'.
    for (const char* name : {"ImmediateChangeAll = True",
                             "ConfigInAppDir = False",
                             "ConfigFileName = ",
                             "ConfigKey = 'mykey'",
                             "ConfigAvailable = True",
                             "AlwaysActive = False",
                             "MaxSuggestions = 12",
                             "MaxUndo = 20",
                             "AutoSelectFirst = False",
                             "SelectionBehavior = sbMoveUpDown",
                             "InitialPosition = ipUnderSelection",
                             "WaitForCompletion = True",
                             "IgnorePrefix = ",
                             "IgnoreSuffix = ",
                             "HelpEnabled = True",
                             "HelpSeparate = True",
                             "HelpFile = 'mine.hlp'",
                             "BackgroundSuggestions = True",
                             "DialogHourGlass = False",
                             "DefaultMain = 'small.dct'",
                             "DefaultUser = 'default.udt'",
                             "DefaultOptions = [soUpcase, soNumbers]",
                             "VisibleOptions = [soHTML]",
                             "WordCountVisible = True",
                             "QuoteCharacters = ''",
                             "Languages.LangCount = 2",
                             "Languages.Lang = (",
                             "LanguageIndex = 1",
                             "EndShowMessage = emNoDialog"})
        EXPECT_NE(written.find(name), string::npos) << name << "\n" << written;
    // The search for "HelpContext" would also match HelpContextConfig2, so no HelpContext property
    // is written while it keeps its starting value.
    EXPECT_EQ(written.find("HelpContext"), string::npos) << written;
    // Stored in the order of declaration.
    EXPECT_LT(written.find("ImmediateChangeAll"), written.find("ConfigInAppDir"));
    EXPECT_LT(written.find("Languages.Lang"), written.find("LanguageIndex"));

    // Once it is given a value, the same property does appear in the written form.
    spell.HelpContextConfig2 = 7;
    TStringStream again;
    WriteComponent(again, spell);
    EXPECT_NE(ObjectBinaryToText(again.DataString()).find("HelpContextConfig2 = 7"), string::npos);
}

// No velmic.cfg exists yet, so reading the component builds a configuration from the folder's
// english.dct and default.udt. The file is written only when the component is destroyed at the end
// of the inner block.
TEST_F(SpellComponentTest, FirstRunMakesConfigurationThatDestructionWrites) {
    WriteDct(Folder, "english.dct", {"hello", "world"});
    {
        auto spell = ReadSpell(Folder);
        const TConfiguration& c = *spell->Configuration;
        ASSERT_EQ(c.Mains.size(), 1u);
        EXPECT_TRUE(c.Mains[0]->Active);
        EXPECT_EQ(c.Mains[0]->FileName, Folder.Path("english.dct"));
        ASSERT_EQ(c.Users.size(), 1u);
        EXPECT_EQ(c.Users[0]->FileName, Folder.Path("default.udt"));
        EXPECT_TRUE(c.Users[0]->Active);
        EXPECT_EQ(c.UserIndex, 0);
        EXPECT_EQ(spell->AddDictionary, spell->UserDictionaries.at(0).get());
        // While the component lives, the new configuration stays in memory only.
        EXPECT_FALSE(std::filesystem::exists(Folder.Path("velmic.cfg")));
    }
    // After the block ends, destruction has written the file; its "[velmic]" section matches the
    // key that ReadSpell uses.
    const string cfg = Folder.Read("velmic.cfg");
    EXPECT_NE(cfg.find("[velmic]"), string::npos) << cfg;
    EXPECT_NE(cfg.find("english.dct"), string::npos) << cfg;
}

TEST_F(SpellComponentTest, ConfigurationPropertiesAtRunTime) {
    WriteDct(Folder, "english.dct", {"hello"});
    // One active main dictionary, no user dictionaries, UserIndex -1 and the options soUpcase.
    WriteConfig(Folder, {{"english.dct"}}, {}, -1, {soUpcase});
    auto spell = ReadSpell(Folder);
    spell->AddIgnoreAll("zork");
    spell->AddChangeAll("teh", "the");
    // The file changes behind the component's back; only a new set-up reads it.
    WriteConfig(Folder, {{"english.dct"}}, {}, -1, {soNumbers});

    // The same file name again: nothing happens.
    spell->SetConfigFileName(spell->ConfigFileName());
    // The options still come from the first file, since setting the same name started no new
    // set-up.
    EXPECT_EQ(spell->Configuration->Options, TSpellOptions{soUpcase});
    EXPECT_EQ(spell->IgnoreAllList.Count(), 1);

    // The same key again: a new configuration, and the words of the old one are forgotten.
    spell->SetConfigKey("velmic");
    // The new set-up read the changed file, and the Ignore All and Change All lists were cleared
    // with the old configuration.
    EXPECT_EQ(spell->Configuration->Options, TSpellOptions{soNumbers});
    EXPECT_EQ(spell->IgnoreAllList.Count(), 0);
    EXPECT_EQ(spell->ChangeAllFrom.Count(), 0);
    EXPECT_FALSE(spell->IsKnownWord("zork"));
    EXPECT_EQ(spell->GetAutoReplacement("teh"), "");

    // Neither an index past the modules (5) nor -1 leaves LanguageIndex at anything other than 0.
    spell->SetLanguageIndex(5);
    EXPECT_EQ(spell->LanguageIndex(), 0);
    spell->SetLanguageIndex(-1);
    EXPECT_EQ(spell->LanguageIndex(), 0);

    const TSpellOptions before = spell->Configuration->Options;
    // Only DefaultOptions changes; the options in use keep their value.
    spell->SetDefaultOptions({soDualCaps});
    EXPECT_EQ(spell->Configuration->Options, before);
    EXPECT_EQ(spell->Configuration->DefaultOptions, TSpellOptions{soDualCaps});

    // The new limit is passed on to the main dictionary that already exists.
    spell->SetMaxSuggestions(3);
    EXPECT_EQ(spell->MainDictionaries.at(0)->MaxSuggestions, 3);

    // DialogShown without a mediator (a dialog that has none): stored, nothing else.
    spell->DialogShown = true;
    spell->SetConfigAvailable(false);
    EXPECT_FALSE(spell->ConfigAvailable());
    spell->DialogShown = false;

    // With one module left, asking for string 64 throws EListError instead of returning an empty
    // string.
    spell->Languages()->Modules.resize(1);
    EXPECT_THROW(spell->GetString(64), EListError);
}

TEST_F(SpellComponentTest, AlwaysActiveOpensAndClosesTheDictionaries) {
    WriteDct(Folder, "english.dct", {"hello"});
    // Reading alone does not open the dictionaries; switching AlwaysActive opens or closes both
    // the set and each dictionary at once.
    auto spell = ReadSpell(Folder);
    EXPECT_FALSE(spell->DictionariesOpen);
    spell->SetAlwaysActive(true);
    EXPECT_TRUE(spell->DictionariesOpen);
    EXPECT_TRUE(spell->MainDictionaries.at(0)->Opened);
    spell->SetAlwaysActive(false);
    EXPECT_FALSE(spell->DictionariesOpen);
    EXPECT_FALSE(spell->MainDictionaries.at(0)->Opened);
}

// Made in code: nothing is read until an operation needs the configuration, then it is read once.
TEST_F(SpellComponentTest, ComponentMadeInCodeConfiguresOnFirstNeed) {
    // With a null owner and no form, no configuration is made yet.
    TVelmicSpell spell(nullptr);
    EXPECT_FALSE(spell.Configuration);
    bool ok = true;
    // Without a configuration the word is reported as not OK, and none is made to check it.
    spell.CheckWord("hello", ok);
    EXPECT_FALSE(ok);
    string replacement = "kept";
    // Auto-correct lookup fails and leaves the output string as it was ("kept").
    EXPECT_FALSE(spell.FindAutoCorrect("teh", replacement));
    EXPECT_EQ(replacement, "kept");
    EXPECT_FALSE(spell.Configuration);
}

// Switching AlwaysActive on without a main dictionary asks once whether to edit the configuration; No ends
// it there, whether the configuration is made by that call (a component made in code) or was made before.
TEST_F(SpellComponentTest, AlwaysActiveWithoutAMainDictionaryAsksOnce) {
    // Runs once with the configuration dropped and once with it kept, each time in an emptied
    // folder that holds no dictionary.
    for (const bool madeInCode : {true, false}) {
        SCOPED_TRACE(madeInCode ? "made in code" : "read from a form");
        Folder.Empty();
        HeadlessReset();
        auto spell = ReadSpell(Folder);
        if (madeInCode) {
            // As a component made in code stands before its first need: no configuration yet.
            spell->Configuration->Modified = false;
            spell->Configuration.reset();
        }
        // Scripts the answer No for the single question that is expected.
        Script().Answer(mrNo);
        spell->SetAlwaysActive(true);
        ASSERT_EQ(Script().Requests.size(), 1u);
        EXPECT_EQ(
            Script().Requests[0].Text,
            "A main dictionary has yet to be\r\nset for this configuration.\r\n\r\nEdit configuration?");
        // After No the dictionaries stay closed, but the AlwaysActive property itself stays set.
        EXPECT_FALSE(spell->DictionariesOpen);
        EXPECT_TRUE(spell->AlwaysActive());
        // Cleared so that destroying the component at the end of the iteration has nothing to
        // write into the folder that the next iteration empties.
        spell->Configuration->Modified = false;
    }
}

// A modified configuration whose file cannot be written any more: the new set-up reports it.
TEST_F(SpellComponentTest, RefusedWriteOfOldConfigurationReachesCaller) {
    // The configuration goes in a subfolder, so that removing the subfolder later makes its file
    // unwritable.
    std::filesystem::create_directory(Folder.Path("sub"));
    const string text = "object VelmicSpell1: TVelmicSpell\n  ConfigInAppDir = False\n  ConfigFileName = " +
                        Quoted(Folder.Path("sub/velmic.cfg")) + "\nend\n";
    TVelmicSpell spell(nullptr);
    TStringStream in(ObjectTextToBinary(text));
    ReadComponentFromStream(in, spell);
    ASSERT_TRUE(spell.Configuration->Modified); // a first run, not yet written
    // The pending first-run configuration now has nowhere to be written.
    std::filesystem::remove_all(Folder.Path("sub"));
    // A new key starts a new set-up; the old modified configuration cannot be written, and the
    // resulting EIniFileException reaches the caller.
    EXPECT_THROW(spell.SetConfigKey("other"), EIniFileException);
    // Even after the failure, the component still holds a configuration.
    ASSERT_TRUE(spell.Configuration);
}

} // namespace
