// A configuration whose last save fails when it goes (a full disk, a folder that takes no file, another
// program's lock): the person is told, as for a user dictionary's words, and no save waits twice.
#include "SpellTestKit.h"
#include "platform/rtl/IniFiles.h"
#include "spelling/vlConfig.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A file without the configuration's section: loading it makes a first-run configuration, which is modified
// and so saved when it goes. The other section is large enough that a save cannot fit under a small size
// limit that the one line on the standard error fits under.
string OtherSection() {
    string text = "[other]\n";
    for (int i = 0; i < 100; ++i) text += "key" + std::to_string(i) + "=a value that fills the file\n";
    return text;
}

std::unique_ptr<TConfiguration> FirstRun(const string& File) {
    return std::make_unique<TConfiguration>(File, "velmic", "english.dct", "default.udt",
                                            TSpellOptions{soNumbers});
}

string NotStored(const string& File, const string& Reason) {
    return "The changes to the configuration " + File + " were not stored: Unable to write to " + File + ": " +
           Reason;
}

TEST(ConfigurationSaves, AConfigurationFreedWithChangesItCannotStoreSaysSoInOneLine) {
    struct TCase {
        string Name;
        bool Written; // the file is there before
        string Reason;
    };
    const TCase cases[] = {
        {"the disk is full", true, "File too large"},
        {"the folder takes no file (another user's folder)", false, "Permission denied"},
        {"another program holds the lock", true, "the file is locked by another program"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const string file = folder.Path("velmic.cfg");
        if (c.Written) folder.Write("velmic.cfg", OtherSection());
        string said;
        if (c.Reason == "Permission denied") {
            fs::permissions(folder.Dir(), fs::perms(0555));
            said = AsAnotherUser([&] {
                auto config = FirstRun(file);
                return StandardError([&] { config.reset(); });
            });
        } else if (c.Reason == "File too large") {
            auto config = FirstRun(file);
            said = StandardError([&] {
                const FileSizeLimit full(2048);
                config.reset();
            });
        } else {
            auto config = FirstRun(file);
            TLockHolder other(file);
            ASSERT_TRUE(other.Held());
            const double waited = SecondsOf([&] { said = StandardError([&] { config.reset(); }); });
            EXPECT_GE(waited, TIniFile::DefaultLockWaitMs / 1000.0);
        }
        EXPECT_EQ(said, NotStored(file, c.Reason) + "\n");
        EXPECT_EQ(c.Written ? folder.Read("velmic.cfg") : "", c.Written ? OtherSection() : "");
        EXPECT_EQ(folder.Count(), c.Written ? 1u : 0u);
    }
}

// A save that met another program's lock waited once and raised; when the configuration then goes, its last
// save tries once more without waiting: it stores the settings when the other program has let go by then, and
// otherwise says so.
TEST(ConfigurationSaves, ASaveThatMetAnotherProgramsLockIsNotMadeToWaitAgain) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "the other program lets go before the end" : "the other program holds on");
        TempFolder folder;
        const string file = folder.Path("velmic.cfg");
        folder.Write("velmic.cfg", "[other]\nkeep=1\n");
        auto config = FirstRun(file);
        TLockHolder other(file);
        ASSERT_TRUE(other.Held());
        const double waited = SecondsOf([&] { EXPECT_THROW(config->Save(), EIniFileLocked); });
        EXPECT_GE(waited, TIniFile::DefaultLockWaitMs / 1000.0);
        EXPECT_TRUE(config->Modified);
        if (letGo) other.Release();
        string said;
        const double ending = SecondsOf([&] { said = StandardError([&] { config.reset(); }); });
        EXPECT_LT(ending, TIniFile::DefaultLockWaitMs / 1000.0 / 2);
        other.Release();
        EXPECT_EQ(said, letGo ? "" : NotStored(file, "the file is locked by another program") + "\n");
        EXPECT_EQ(TConfiguration(file, "velmic", "", "", {}).Options.Contains(soNumbers), letGo);
        EXPECT_EQ(TIniFile(file).ReadString("other", "keep", ""), "1");
    }
}

// The component's configuration that cannot be stored when the component is freed: the application's error
// handling reports it while the program runs; once it is ending, one line on the standard error does.
TEST(ConfigurationSaves, AComponentFreedWithSettingsItCannotStoreTellsThePerson) {
    using namespace spelltest;
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the program is ending" : "the program runs");
        HeadlessReset();
        TempFolder folder;
        const string file = folder.Path("velmic.cfg");
        WriteDct(folder, "english.dct", {"hello", "world"});
        folder.Write("velmic.cfg", "[other]\nkeep=1\n");
        auto spell = ReadSpell(folder);
        TLockHolder other(file);
        ASSERT_TRUE(other.Held());
        std::vector<string> handled;
        Application->OnException = [&](TObject*, const std::exception& E) { handled.push_back(E.what()); };
        if (ending) Application->Terminate();
        const string said = StandardError([&] { spell.reset(); });
        Application->ProcessMessages();
        const string message = NotStored(file, "the file is locked by another program");
        EXPECT_EQ(said, ending ? message + "\n" : "");
        EXPECT_EQ(handled, ending ? std::vector<string>{} : std::vector<string>{message});
        other.Release();
        EXPECT_EQ(folder.Read("velmic.cfg"), "[other]\nkeep=1\n");
        HeadlessReset();
    }
}

} // namespace
