// Dictionaries and the configuration on files that cannot be read: what is no regular file (a FIFO, a
// device) and what another user keeps to themselves fail at once with the reason, and nothing loads as empty.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlConfig.h"
#include "spelling/vlspdict.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// What each loader does with a file: the message of the error it raised, or "loaded".
struct TLoader {
    string Kind;
    string Name; // the file's name
    std::function<void(const string&)> Load;
};

const std::vector<TLoader>& Loaders() {
    static const std::vector<TLoader> loaders = {
        {"main dictionary", "english.dct", [](const string& f) { TDictionary(f).Open(); }},
        {"user dictionary", "mine.udt", [](const string& f) { TUserDictionary d(f); }},
        {"word list", "words.dic", [](const string& f) { TUserDictionary d(f); }},
        {"configuration", "VELMIC.CFG",
         [](const string& f) {
             TConfiguration c(f, "velmic", "english.dct", "default.udt", TSpellOptions());
         }},
    };
    return loaders;
}

string Outcome(const TLoader& Loader, const string& File) {
    try {
        Loader.Load(File);
        return "loaded";
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(UnreadableFiles, WhatIsNoRegularFileIsRefusedAtOnce) {
    for (const TLoader& loader : Loaders()) {
        SCOPED_TRACE(loader.Kind);
        TempFolder folder;
        const string fifo = folder.Path(loader.Name);
        {
            FifoGuard guard(fifo);
            EXPECT_EQ(Outcome(loader, fifo), "Cannot open file " + fifo + ": Not a regular file");
            EXPECT_FALSE(guard.Waited()) << "the load waited on the FIFO";
        }
        // A device that never ends, behind a link of the expected name.
        fs::remove(fifo);
        fs::create_symlink("/dev/zero", fifo);
        EXPECT_EQ(Outcome(loader, fifo), "Cannot open file " + fifo + ": Not a regular file");
        // Nothing was made in the FIFO's or the device's place.
        EXPECT_TRUE(fs::is_symlink(fifo));
        EXPECT_EQ(folder.Count(), 1u);
    }
}

// A folder where a user dictionary, word list or configuration should be: the load refuses it with the
// reason, rather than taking it for an empty list whose additions no save could store. (A main dictionary,
// which is never written, opens as missing and is reported so.)
TEST(UnreadableFiles, AFolderOfTheFilesNameIsRefusedAtLoad) {
    for (const TLoader& loader : Loaders()) {
        if (loader.Kind == "main dictionary") continue;
        SCOPED_TRACE(loader.Kind);
        TempFolder folder;
        const string path = folder.Path(loader.Name);
        fs::create_directory(path);
        EXPECT_EQ(Outcome(loader, path), "Cannot open file " + path + ": Is a directory");
        // Also when only a name of another case matches, as for a file.
        const string other = folder.Path(AnsiUpperCase(loader.Name) == loader.Name ? "velmic.cfg"
                                                                                  : AnsiUpperCase(loader.Name));
        EXPECT_EQ(Outcome(loader, other), "Cannot open file " + other + ": Is a directory");
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(fs::is_empty(path));
    }
}

// Files of another user who keeps them to themselves (mode 600). The loads run as that other user's
// neighbour: in a child process without privileges (root reads everything), or, for a test that does not run
// as root, on files of mode 000, which their owner cannot read either.
TEST(UnreadableFiles, AFileAnotherUserKeepsToThemselvesFailsAtLoadWithTheReason) {
    const struct {
        string Name;
        string Bytes;
    } files[] = {
        {"english.dct", string(200, 'x')},
        {"mine.udt", "[Added]\r\nIGN_ListCount=1\r\nIGN_0=colour\r\n"},
        {"words.dic", "colour\r\n"},
        {"VELMIC.CFG", "[velmic]\r\nID=1\r\nUserIndex=0\r\n"},
    };
    TempFolder folder;
    fs::permissions(folder.Dir(), fs::perms(0755));
    for (const auto& f : files) {
        folder.Write(f.Name, f.Bytes);
        fs::permissions(folder.Path(f.Name), fs::perms(geteuid() == 0 ? 0600 : 0));
    }
    const string seen = AsAnotherUser([&] {
        string out;
        for (const TLoader& loader : Loaders())
            out += loader.Kind + ": " + Outcome(loader, folder.Path(loader.Name)) + "\n";
        return out;
    });
    string expected;
    for (const TLoader& loader : Loaders())
        expected += loader.Kind + ": Cannot open file " + folder.Path(loader.Name) + ": Permission denied\n";
    EXPECT_EQ(seen, expected);

    // A write is refused with the reason too, and the file stays as it was.
    const string written = AsAnotherUser([&] {
        try {
            TIniFile(folder.Path("mine.udt")).WriteString("Added", "IGN_1", "color");
            return string("written");
        } catch (const EIniFileException& e) {
            return e.Message();
        }
    });
    EXPECT_EQ(written, "Unable to write to " + folder.Path("mine.udt") + ": Permission denied");
    EXPECT_EQ(folder.Read("mine.udt"), files[1].Bytes);
}

} // namespace
