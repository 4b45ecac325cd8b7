// What a program reads of an INI file while other programs save it: one whole version, never a mix of the old
// and the new, also where the saves rewrite the file in place; and a lock nobody lets go does not stop a
// read.
#include "platform/rtl/IniFiles.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/ReadsDuringSaves.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Version N of the file: section [v] of Keys(N) keys "k<i>", each valued "<N>-<i>" and padded, in fixed
// widths, so that versions of the same count of keys have the same size. A few hundred kilobytes in long
// lines: a read takes several pieces, and little time goes into parsing.
constexpr int MostKeys = 600;

int Keys(long N) {
    return MostKeys - static_cast<int>(N % 3) * 4;
}

string Value(long N, int I) {
    char text[32];
    std::snprintf(text, sizeof text, "%08ld-%05d-", N, I);
    return text + string(400, static_cast<char>('a' + N % 26));
}

void Save(const string& File, long N) {
    TIniFile ini(File);
    ini.BeginUpdate();
    ini.EraseSection("v");
    for (int i = 0; i < Keys(N); ++i) ini.WriteString("v", "k" + std::to_string(i), Value(N, i));
    ini.EndUpdate();
}

// What is wrong with what one read gave, or nothing when it is one whole version.
string Fault(const TStrings& Values) {
    if (Values.Count() == 0) return "an empty read";
    const string& first = Values[0];
    const long n = std::atol(first.substr(first.find('=') + 1).c_str());
    if (Values.Count() != Keys(n))
        return std::to_string(Values.Count()) + " keys where version " + std::to_string(n) + " has " +
               std::to_string(Keys(n));
    for (int i = 0; i < Values.Count(); ++i)
        if (Values[i] != "k" + std::to_string(i) + "=" + Value(n, i))
            return "version " + std::to_string(n) + " with line " + std::to_string(i) + " \"" +
                   Values[i].substr(0, 40) + "...\"";
    return "";
}

class IniFileReadsTest : public ::testing::Test {
public:
    TempFolder Folder;
};

// Programs save whole versions of one file in place while others read it over and over, each read through a
// fresh object: every read gives one of the versions saved, whole. The file is saved in place because it has
// a second name, or because it belongs to another user (the savers run as user nobody, which needs root).
TEST_F(IniFileReadsTest, EveryReadDuringSavesInPlaceIsOneWholeVersion) {
    struct TCase {
        string Name;
        bool Linked;
        bool Nobody;
    };
    for (const TCase& c : {TCase{"a file with two names", true, false},
                           TCase{"another user's file saved by a user who may write it", false, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Nobody && geteuid() != 0) {
            std::cout << c.Name << ": skipped, needs root to give files two owners (CI runs as root)\n";
            continue;
        }
        Folder.Empty();
        namespace fs = std::filesystem;
        // Others may enter the folder but make nothing in it.
        fs::permissions(Folder.Dir(), fs::perms(0755));
        const string file = Folder.Path("shared.ini");
        Save(file, 0);
        if (c.Linked) fs::create_hard_link(file, Folder.Path("second-name.ini"));
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);

        TReadsDuringSaves run;
        run.Readers = 3;
        run.SaversAsAnotherUser = c.Nobody;
        run.Save = [&](long N) { Save(file, N); };
        run.Read = [&] {
            TStringList values;
            TIniFile(file).ReadSectionValues("v", values);
            return Fault(values);
        };
        ExpectEveryReadWhole(run, Folder);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino); // saved in place throughout
        TStringList values;
        TIniFile(file).ReadSectionValues("v", values);
        EXPECT_EQ(Fault(values), "");
    }
}

string ReadK(const string& File, Integer WaitMs = TIniFile::DefaultLockWaitMs) {
    TIniFile ini(File);
    ini.LockWaitMs = WaitMs;
    return ini.ReadString("s", "k", "?");
}

// Between BeginRead and EndRead, reads (the fingerprint among them) answer from one read of the file,
// whatever another program saves meanwhile; a batch within reads the file anew under its lock, and the reads
// after it answer from what it wrote. After EndRead a read sees the file as it stands.
TEST_F(IniFileReadsTest, ReadsBetweenBeginReadAndEndReadAnswerFromOneRead) {
    const string file = Folder.Path("once.ini");
    Folder.Write("once.ini", "[s]\nk=1\n");
    const string first = TIniFile(file).Fingerprint();
    TIniFile ini(file);
    ini.BeginRead();
    EXPECT_EQ(ini.ReadString("s", "k", "?"), "1");
    TIniFile(file).WriteString("s", "k", "2");
    EXPECT_EQ(ini.ReadString("s", "k", "?"), "1");
    EXPECT_EQ(ini.Fingerprint(), first);
    ini.BeginUpdate();
    EXPECT_EQ(ini.ReadString("s", "k", "?"), "2");
    ini.WriteString("s", "j", "mine");
    ini.EndUpdate();
    const string written = TIniFile(file).Fingerprint();
    TIniFile(file).WriteString("s", "k", "3");
    EXPECT_EQ(ini.ReadString("s", "k", "?"), "2");
    EXPECT_EQ(ini.ReadString("s", "j", "?"), "mine");
    EXPECT_EQ(ini.Fingerprint(), written);
    ini.EndRead();
    EXPECT_EQ(ini.ReadString("s", "k", "?"), "3");
    EXPECT_NE(ini.Fingerprint(), written);
}

// A lock that another program does not let go (it hangs, or was stopped, in the middle of a save): a read
// waits for it once, then reads the file as it stands; further reads of the file in that state do not wait
// again, while a read of the file changed meanwhile (by a program that takes no lock) waits once more.
TEST_F(IniFileReadsTest, ALockNobodyLetsGoDelaysAReadOnceForEachStateOfTheFile) {
    constexpr Integer Wait = 1000;
    const string file = Folder.Path("held.ini");
    Folder.Write("held.ini", "[s]\nk=old\n");
    TLockHolder other(file);
    ASSERT_TRUE(other.Held());
    string read;
    EXPECT_GE(SecondsOf([&] { read = ReadK(file, Wait); }), Wait / 1000.0);
    EXPECT_EQ(read, "old");
    EXPECT_LT(SecondsOf([&] { read = ReadK(file, Wait); }), Wait / 1000.0 / 2);
    EXPECT_EQ(read, "old");
    // Through the same inode, as an editor that writes in place would: the lock stays, the state changes.
    Folder.Write("held.ini", "[s]\nk=edited\n");
    EXPECT_GE(SecondsOf([&] { read = ReadK(file, Wait); }), Wait / 1000.0);
    EXPECT_EQ(read, "edited");
    other.Release();
    EXPECT_EQ(ReadK(file, Wait), "edited");
}

// The lock this program holds for a batch of its own is no save under way: another object of the program
// reads the file at once, as it stands on the disk.
TEST_F(IniFileReadsTest, AReadWaitsForNoBatchOfItsOwnProgram) {
    const string file = Folder.Path("own.ini");
    Folder.Write("own.ini", "[s]\nk=old\n");
    TIniFile batch(file);
    batch.BeginUpdate();
    batch.WriteString("s", "k", "held");
    string read;
    EXPECT_LT(SecondsOf([&] { read = ReadK(file); }), TIniFile::DefaultLockWaitMs / 1000.0 / 2);
    EXPECT_EQ(read, "old");
    batch.EndUpdate();
    EXPECT_EQ(ReadK(file), "held");
}

// A read that waited while a save replaced the file reads the file that the save left, not the old one it had
// opened.
TEST_F(IniFileReadsTest, AReadThatWaitedForASaveThatReplacedTheFileReadsTheNewFile) {
    const string file = Folder.Path("replaced.ini");
    Folder.Write("replaced.ini", "[s]\nk=old\n");
    TLockHolder other(file);
    ASSERT_TRUE(other.Held());
    auto read = std::async(std::launch::async, [&] { return ReadK(file); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Folder.Write("new.ini", "[s]\nk=new\n");
    ASSERT_EQ(std::rename(Folder.Path("new.ini").c_str(), file.c_str()), 0);
    other.Release();
    EXPECT_EQ(read.get(), "new");
}

} // namespace
