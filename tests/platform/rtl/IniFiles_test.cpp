#include "platform/rtl/IniFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StringItems.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using ::testing::ElementsAre;

namespace {

class RtlIniFile : public ::testing::Test {
protected:
    string Path(const string& name = "test.ini") const { return Dir.Path(name); }
    TempFolder Dir;
};

TEST_F(RtlIniFile, WritesRoundTripThroughTheFile) {
    {
        TIniFile ini(Path());
        ini.WriteString("Main", "Name", "value with = sign");
        ini.WriteInteger("Main", "Count", -12);
        ini.WriteBool("Main", "On", true);
        ini.WriteBool("Other", "Off", false);
    }
    EXPECT_EQ(Dir.Read("test.ini"),
              "[Main]\r\nName=value with = sign\r\nCount=-12\r\nOn=1\r\n[Other]\r\nOff=0\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("main", "NAME", "?"), "value with = sign");
    EXPECT_EQ(ini.ReadInteger("MAIN", "count", 0), -12);
    EXPECT_TRUE(ini.ReadBool("Main", "On", false));
    EXPECT_FALSE(ini.ReadBool("Other", "Off", true));
    EXPECT_EQ(ini.ReadString("Main", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Missing", "Name", "def"), "def");
}

TEST_F(RtlIniFile, AMissingFileReadsAsEmptyAndIsNotCreatedByReading) {
    TIniFile ini(Path("none.ini"));
    EXPECT_EQ(ini.ReadString("a", "b", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("a", "b", 7), 7);
    EXPECT_FALSE(ini.SectionExists("a"));
    TStringList sections;
    sections.Add("stale");
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("none.ini")));
}

TEST_F(RtlIniFile, UpdatesInPlaceAppendsAtSectionEndAndAddsSectionsAtFileEnd) {
    Dir.Write("test.ini", "; settings\r\n[One]\r\nKey = old \r\nx=1\r\n\r\n[Two]\r\ny=2\r\n");
    TIniFile ini(Path());
    ini.WriteString("ONE", "key", "new");
    EXPECT_EQ(Dir.Read("test.ini"), "; settings\r\n[One]\r\nKey=new\r\nx=1\r\n\r\n[Two]\r\ny=2\r\n");
    ini.WriteString("one", "added", "a");
    EXPECT_EQ(Dir.Read("test.ini"),
              "; settings\r\n[One]\r\nKey=new\r\nx=1\r\nadded=a\r\n\r\n[Two]\r\ny=2\r\n");
    ini.WriteString("Three", "z", "3");
    ini.WriteString("Two", "w", "4");
    EXPECT_EQ(
        Dir.Read("test.ini"),
        "; settings\r\n[One]\r\nKey=new\r\nx=1\r\nadded=a\r\n\r\n[Two]\r\ny=2\r\nw=4\r\n[Three]\r\nz=3\r\n");
}

TEST_F(RtlIniFile, ReadsTrimAroundKeyAndValueAndKeepQuotes) {
    Dir.Write("test.ini",
              "  [ Sect ]  \n  Key  =  \"quoted\"  \nempty=\nnoequals\n;c=comment\ndup=first\nDUP=second\n");
    TIniFile ini(Path());
    const struct {
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"key", "\"quoted\""}, {" KEY ", "\"quoted\""}, {"empty", ""},    {"noequals", "(default)"},
        {";c", "(default)"},   {"dup", "first"},        {"Dup", "first"},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadString("sect", c.Key, "(default)"), c.Expected) << c.Key;
    TStringList keys;
    ini.ReadSection("SECT", keys);
    EXPECT_THAT(Items(keys), ElementsAre("Key", "empty", "dup"));
    ini.ReadSectionValues("sect", keys);
    EXPECT_THAT(Items(keys), ElementsAre("Key=\"quoted\"", "empty=", "dup=first"));
    EXPECT_TRUE(ini.ValueExists("SECT", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("sect", "noequals"));
}

TEST_F(RtlIniFile, ValuesAreWrittenUpToTheirFirstLineBreakOrNul) {
    TIniFile ini(Path());
    const struct {
        string Value;
        const char* Expected;
    } cases[] = {
        {string("ab\0cd", 5), "ab"}, {"ab\rcd", "ab"}, {"ab\ncd", "ab"}, {"\r\n", ""},
        {"  padded  ", "padded"},
    };
    for (const auto& c : cases) {
        ini.WriteString("s", "k", c.Value);
        EXPECT_EQ(ini.ReadString("s", "k", "?"), c.Expected);
        EXPECT_EQ(TIniFile(Path()).ReadString("s", "k", "?"), c.Expected);
    }
    EXPECT_EQ(Dir.Read("test.ini"), "[s]\r\nk=  padded  \r\n");
}

TEST_F(RtlIniFile, LongValuesAreCutAt2047Characters) {
    TIniFile ini(Path());
    const string longValue = string(2047, 'a') + "bcd";
    ini.WriteString("s", "k", longValue);
    EXPECT_EQ(ini.ReadString("s", "k", ""), string(2047, 'a'));
    ini.WriteString("s", "exact", string(2047, 'x'));
    EXPECT_EQ(ini.ReadString("s", "exact", "").size(), 2047u);
    EXPECT_NE(Dir.Read("test.ini").find(longValue), string::npos); // the file keeps what was written
}

TEST_F(RtlIniFile, IntegerAndBooleanTable) {
    Dir.Write("test.ini", "[n]\n"
                          "dec=42\nneg=-42\nplus=+3\nhex=0x1A\nHEX=0X1a\ndollar=$ff\nbare=0x\n"
                          "junk=12abc\nempty=\nbig=99999999999\nnegHex=-0x10\nfull=0xFFFFFFFF\nspace=1 2\n");
    TIniFile ini(Path());
    const struct {
        const char* Key;
        Integer Expected;
    } cases[] = {
        {"dec", 42},     {"neg", -42}, {"plus", 3},   {"hex", 26},     {"HEX2", -1},
        {"dollar", 255}, {"bare", -1}, {"junk", -1},  {"empty", -1},   {"big", -1},
        {"negHex", -1},  {"full", -1}, {"space", -1}, {"missing", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("n", c.Key, -1), c.Expected) << c.Key;
    EXPECT_EQ(ini.ReadInteger("n", "hex", -1), 26); // "HEX" is the same key as "hex": the first wins

    const struct {
        const char* Key;
        bool Def, Expected;
    } bools[] = {
        {"dec", false, true},   {"neg", false, true},    {"junk", true, true},
        {"junk", false, false}, {"missing", true, true}, {"bare", true, true},
    };
    for (const auto& c : bools) EXPECT_EQ(ini.ReadBool("n", c.Key, c.Def), c.Expected) << c.Key;
    ini.WriteString("n", "zero", "0");
    EXPECT_FALSE(ini.ReadBool("n", "zero", true));
}

TEST_F(RtlIniFile, EraseSectionAndDeleteKey) {
    Dir.Write("test.ini", "[a]\r\nk=1\r\nK=2\r\nj=3\r\n[b]\r\nk=4\r\n[A]\r\nm=5\r\n");
    TIniFile ini(Path());
    ini.DeleteKey("A", "k");
    EXPECT_EQ(Dir.Read("test.ini"), "[a]\r\nj=3\r\n[b]\r\nk=4\r\n[A]\r\nm=5\r\n");
    ini.EraseSection("a");
    EXPECT_EQ(Dir.Read("test.ini"), "[b]\r\nk=4\r\n");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_THAT(Items(sections), ElementsAre("b"));
    ini.DeleteKey("b", "none");
    ini.EraseSection("none");
    EXPECT_EQ(Dir.Read("test.ini"), "[b]\r\nk=4\r\n");
}

TEST_F(RtlIniFile, AFileWithUnixLineEndsKeepsThem) {
    Dir.Write("test.ini", "[a]\nk=1\n");
    TIniFile(Path()).WriteString("a", "j", "2");
    EXPECT_EQ(Dir.Read("test.ini"), "[a]\nk=1\nj=2\n");
}

TEST_F(RtlIniFile, TheFileIsFoundAndKeptWhateverTheCaseOfItsName) {
    Dir.Write("velmic.cfg", "[Thesaurus]\r\nFile=a.thr\r\n");
    TIniFile ini(Path("VELMIC.CFG"));
    EXPECT_EQ(ini.FileName(), Path("VELMIC.CFG"));
    EXPECT_EQ(ini.ReadString("thesaurus", "file", ""), "a.thr");
    ini.WriteString("Thesaurus", "File", "b.thr");
    EXPECT_FALSE(std::filesystem::exists(Path("VELMIC.CFG")));
    EXPECT_EQ(Dir.Read("velmic.cfg"), "[Thesaurus]\r\nFile=b.thr\r\n");
    EXPECT_EQ(Dir.Count(), 1u); // no temporary left
}

TEST_F(RtlIniFile, ABareNameIsInTheCurrentFolder) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Dir());
    {
        TIniFile ini("bare.ini");
        ini.WriteString("s", "k", "v");
    }
    std::filesystem::current_path(old);
    EXPECT_EQ(Dir.Read("bare.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(RtlIniFile, ASymbolicLinkStaysALink) {
    Dir.Write("real.ini", "[s]\r\nk=1\r\n");
    std::filesystem::create_symlink(Path("real.ini"), Path("link.ini"));
    TIniFile(Path("link.ini")).WriteString("s", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini")));
    EXPECT_EQ(Dir.Read("real.ini"), "[s]\r\nk=2\r\n");
}

TEST_F(RtlIniFile, ChangesMadeByOthersAreSeen) {
    Dir.Write("test.ini", "[s]\nk=1\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
    Dir.Write("test.ini", "[s]\nk=22\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "22");
    // Same size, same file, very likely within one tick of the file clock: only the bytes can tell.
    Dir.Write("test.ini", "[s]\nk=33\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "33");
    Dir.Write("test.ini", "[s]\nk=34\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "34");
    TIniFile(Path()).WriteString("s", "k", "44");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "44");
    std::filesystem::remove(Path());
    EXPECT_EQ(ini.ReadString("s", "k", "gone"), "gone");
}

TEST_F(RtlIniFile, AWriteThatCannotBeDoneRaisesAndLeavesTheOldFile) {
    std::filesystem::create_directory(Path("folder.ini"));
    TIniFile onFolder(Path("folder.ini"));
    try {
        onFolder.WriteString("s", "k", "v");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + Path("folder.ini") + ": Is a directory");
    }
    EXPECT_THROW(TIniFile(Path("no/such/folder.ini")).WriteString("s", "k", "v"), EIniFileException);

    const string old = "[s]\r\nk=old\r\n";
    Dir.Write("test.ini", old);
    TIniFile ini(Path());
    {
        FileSizeLimit limit(64);
        EXPECT_THROW(ini.WriteString("s", "k", string(100, 'x')), EIniFileException);
    }
    EXPECT_EQ(Dir.Read("test.ini"), old);
    EXPECT_EQ(ini.ReadString("s", "k", ""), "old"); // the refused value is not held either
    EXPECT_EQ(Dir.Count(), 2u);                     // no temporary left
}

TEST_F(RtlIniFile, ABatchReachesTheDiskOnceAtTheOutermostEndUpdate) {
    Dir.Write("test.ini", "[Other]\r\nkeep=1\r\n");
    const auto before = std::filesystem::last_write_time(Path());
    const int count = 50000;
    {
        TIniFile ini(Path());
        ini.BeginUpdate();
        ini.BeginUpdate();
        ini.WriteInteger("Added", "IGN_ListCount", count);
        for (int i = 0; i < count; ++i) ini.WriteString("Added", "IGN_" + IntToStr(i), "word" + IntToStr(i));
        ini.WriteString("Added", "IGN_0", "first");
        EXPECT_EQ(ini.ReadString("added", "ign_49999", ""), "word49999"); // reads see the held writes
        ini.EndUpdate();
        EXPECT_EQ(Dir.Read("test.ini"), "[Other]\r\nkeep=1\r\n");
        EXPECT_EQ(std::filesystem::last_write_time(Path()), before);
        ini.EndUpdate();
    }
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("Added", "IGN_ListCount", 0), count);
    EXPECT_EQ(ini.ReadString("Added", "IGN_0", ""), "first");
    for (int i = 1; i < count; ++i)
        ASSERT_EQ(ini.ReadString("Added", "IGN_" + IntToStr(i), ""), "word" + IntToStr(i));
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "1");
}

TEST_F(RtlIniFile, AFailedBatchRaisesAtEndUpdateAndLeavesTheOldFile) {
    const string old = "[s]\r\nk=old\r\n";
    Dir.Write("test.ini", old);
    TIniFile ini(Path());
    ini.BeginUpdate();
    for (int i = 0; i < 100; ++i) ini.WriteString("s", "k" + IntToStr(i), "value");
    {
        FileSizeLimit limit(256);
        EXPECT_THROW(ini.EndUpdate(), EIniFileException);
    }
    EXPECT_EQ(Dir.Read("test.ini"), old);
    EXPECT_EQ(ini.ReadString("s", "k5", "none"), "none");
    ini.WriteString("s", "k", "new"); // the object is usable afterwards
    EXPECT_EQ(Dir.Read("test.ini"), "[s]\r\nk=new\r\n");
}

// Runs Job in a child process as a user without privileges (nobody, when the test runs as root), so that file
// permissions apply; answers the child's exit code, or -1 when it did not exit normally.
int RunUnprivileged(const std::function<int()>& Job) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(100);
        _exit(Job());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Writes through a fresh TIniFile; 0 when written, 1 when refused with Message, 2 when refused otherwise.
int Write(const string& File, const string& Value, const string& Message = "") {
    try {
        TIniFile(File).WriteString("s", "k", Value);
        return 0;
    } catch (const EIniFileException& e) {
        return e.Message() == Message ? 1 : 2;
    }
}

TEST_F(RtlIniFile, PermissionsDecideWhetherAndHowAFileIsSaved) {
    namespace fs = std::filesystem;
    fs::permissions(Dir.Dir(), fs::perms(0755));
    fs::create_directory(Path("shut")); // the folder takes no new file: the file is rewritten in place
    fs::create_directory(Path("open")); // the folder does, but the file itself is read-only
    Dir.Write("shut/a.ini", "[s]\nk=old\n");
    Dir.Write("open/b.ini", "[s]\nk=old\n");
    fs::permissions(Path("shut/a.ini"), fs::perms(0666));
    fs::permissions(Path("open/b.ini"), fs::perms(0444));
    fs::permissions(Path("shut"), fs::perms(0555));
    fs::permissions(Path("open"), fs::perms(0777));
    const auto inode = fs::hard_link_count(Path("shut/a.ini"));
    struct stat before {};
    ASSERT_EQ(stat(Path("shut/a.ini").c_str(), &before), 0);

    EXPECT_EQ(RunUnprivileged([&] { return Write(Path("shut/a.ini"), "new"); }), 0);
    EXPECT_EQ(Dir.Read("shut/a.ini"), "[s]\nk=new\n");
    EXPECT_EQ(RunUnprivileged([&] { return Write(Path("shut/a.ini"), "x"); }), 0); // shorter: cut to size
    EXPECT_EQ(Dir.Read("shut/a.ini"), "[s]\nk=x\n");
    // A rewrite in place that cannot be finished puts the old bytes back.
    EXPECT_EQ(RunUnprivileged([&] {
                  FileSizeLimit limit(16);
                  return Write(Path("shut/a.ini"), string(100, 'y'),
                               "Unable to write to " + Path("shut/a.ini") + ": File too large");
              }),
              1);
    EXPECT_EQ(Dir.Read("shut/a.ini"), "[s]\nk=x\n");
    struct stat after {};
    ASSERT_EQ(stat(Path("shut/a.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::hard_link_count(Path("shut/a.ini")), inode);

    const string denied = ": Permission denied";
    EXPECT_EQ(RunUnprivileged([&] {
                  return Write(Path("open/b.ini"), "new",
                               "Unable to write to " + Path("open/b.ini") + denied);
              }),
              1);
    EXPECT_EQ(Dir.Read("open/b.ini"), "[s]\nk=old\n");
    EXPECT_EQ(RunUnprivileged([&] {
                  return Write(Path("shut/c.ini"), "new",
                               "Unable to write to " + Path("shut/c.ini") + denied);
              }),
              1);
    EXPECT_FALSE(fs::exists(Path("shut/c.ini")));
    EXPECT_EQ(Dir.Count(), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("shut")), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("open")), fs::directory_iterator()), 1);
    fs::permissions(Path("shut"), fs::perms(0755)); // so that a test run without root can clean up
}

TEST_F(RtlIniFile, ASaveKeepsModeAndOwnerAndClearsWhatKilledSavesLeft) {
    namespace fs = std::filesystem;
    Dir.Write("test.ini", "[s]\nk=old\n");
    fs::permissions(Path(), fs::perms(0640));
    struct stat st {};
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    // Another owner where this process may give one (root may).
    uid_t owner = st.st_uid;
    gid_t group = st.st_gid;
    if (geteuid() == 0 && chown(Path().c_str(), 65534, 65534) == 0) owner = group = 65534;

    // A save in progress of a process that has ended, a save of a live one, another file's.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const string stale = ".test.ini." + std::to_string(ended) + ".3.tmp";
    const string live = ".test.ini." + std::to_string(getppid()) + ".0.tmp";
    const string other = ".other.ini." + std::to_string(ended) + ".0.tmp";
    for (const string& f : {stale, live, other}) Dir.Write(f, "partial");

    TIniFile(Path()).WriteString("s", "k", "new");
    EXPECT_EQ(Dir.Read("test.ini"), "[s]\nk=new\n");
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_FALSE(fs::exists(Path(stale)));
    EXPECT_TRUE(fs::exists(Path(live)));
    EXPECT_TRUE(fs::exists(Path(other)));
}

// Two processes that each read a counter and write it back one higher, many times: the lock a batch holds
// makes every increment count, and a plain write in between never loses a batch's work.
TEST_F(RtlIniFile, ABatchReadsAndWritesUnderALockOtherProgramsWaitFor) {
    Dir.Write("test.ini", "[s]\nn=0\n");
    constexpr int Rounds = 150;
    const auto increment = [&](const string& key) {
        for (int i = 0; i < Rounds; ++i) {
            TIniFile ini(Path());
            ini.BeginUpdate();
            ini.WriteInteger("s", "n", ini.ReadInteger("s", "n", -1000) + 1);
            ini.WriteString("s", key, IntToStr(i));
            ini.EndUpdate();
        }
    };
    pid_t other = fork();
    if (other == 0) {
        increment("child");
        _exit(0);
    }
    ASSERT_GT(other, 0);
    increment("parent");
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 2 * Rounds);
    EXPECT_EQ(ini.ReadInteger("s", "child", 0), Rounds - 1);
    EXPECT_EQ(ini.ReadInteger("s", "parent", 0), Rounds - 1);
}

// What a section holds as one string, "k0=a k1=a ...", to tell a whole version of the file from a mix.
string SectionText(const string& File) {
    TStringList values;
    TIniFile(File).ReadSectionValues("s", values);
    string text;
    for (Integer i = 0; i < values.Count(); ++i) text += values[i] + " ";
    return text;
}

// Content number n of the in-place rewrite tests: a long and a short version, every value its letter.
void SaveVersion(const string& File, int n) {
    TIniFile ini(File);
    ini.BeginUpdate();
    ini.EraseSection("s");
    const int keys = n % 2 == 0 ? 120 : 7;
    for (int k = 0; k < keys; ++k) ini.WriteString("s", "k" + IntToStr(k), string(1 + k % 5, 'a' + n % 26));
    ini.EndUpdate();
}

string VersionText(int n) {
    TempFolder scratch;
    SaveVersion(scratch.Path("v.ini"), n);
    return SectionText(scratch.Path("v.ini"));
}

// A save in a folder that takes no new file, killed at any moment: the file reads as the old content or the
// new one, never a mix; the next save leaves a clean file. Rows: a kill at a chosen byte of the save's writes
// (the file-size limit stops the process there), then kills at random moments of saves made in a loop.
TEST_F(RtlIniFile, ARewriteInPlaceKilledAtAnyMomentLeavesTheOldOrTheNewContent) {
    namespace fs = std::filesystem;
    fs::permissions(Dir.Dir(), fs::perms(0755));
    fs::create_directory(Path("shut"));
    const string file = Path("shut/a.ini");
    SaveVersion(file, 0);
    fs::permissions(file, fs::perms(0666));
    fs::permissions(Path("shut"), fs::perms(0555));
    std::vector<string>
        versions; // the loop below saves versions 0, 1, 2 ... and each version n repeats at n + 26
    for (int n = 0; n < 26; ++n) versions.push_back(VersionText(n));
    const auto version = [&](const string& text) {
        return std::find(versions.begin(), versions.end(), text) - versions.begin();
    };
    const auto stop = [](pid_t child) {
        int status = 0;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    };

    // Killed while the old content is copied behind the file: the old content reads back.
    const auto size = static_cast<rlim_t>(fs::file_size(file));
    for (const rlim_t extra : {rlim_t(0), rlim_t(1), rlim_t(40), rlim_t(size / 2), rlim_t(size)}) {
        SCOPED_TRACE("limit " + std::to_string(size + extra));
        SaveVersion(file, 0);
        const int code = RunUnprivileged([&] {
            rlimit limit{size + extra, size + extra};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
            SaveVersion(file, 1);
            return 0;
        });
        EXPECT_EQ(code, -1); // stopped by the limit
        EXPECT_EQ(SectionText(file), versions[0]);
    }

    std::mt19937 random(12345);
    int whole = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            for (int n = 0;; ++n) SaveVersion(file, n);
        }
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(1000 + random() % 20000));
        ASSERT_TRUE(stop(child));
        const auto found = version(SectionText(file));
        EXPECT_LT(found, 26) << "trial " << trial << ": " << Dir.Read("shut/a.ini");
        whole += found < 26;
    }
    EXPECT_EQ(whole, 40);
    EXPECT_EQ(RunUnprivileged([&] { return Write(file, "clean"); }), 0);
    EXPECT_EQ(Dir.Read("shut/a.ini").find("interrupted-save"), string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("shut")), fs::directory_iterator()), 1);
    fs::permissions(Path("shut"), fs::perms(0755));
}

// A sticky folder (mode 1777) lets no one but its owner replace another user's file, though that file may be
// writable by all: such a file is rewritten in place. Needs root, to own files as two users.
TEST_F(RtlIniFile, InAStickyFolderAnotherUsersWritableFileIsRewrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the files two owners (CI runs as root)";
    namespace fs = std::filesystem;
    fs::permissions(Dir.Dir(), fs::perms(0755));
    fs::create_directory(Path("sticky"));
    fs::permissions(Path("sticky"), fs::perms(01777));
    struct TCase {
        string Name;
        uid_t Owner;
        mode_t Mode;
        bool Saved;
        bool SameFile; // rewritten in place rather than replaced
    };
    const std::vector<TCase> cases = {
        {"root-writable-by-all.ini", 0, 0666, true, true},
        {"root-read-only-for-others.ini", 0, 0644, false, true},
        {"own.ini", 65534, 0644, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const string file = Path("sticky/" + c.Name);
        Dir.Write("sticky/" + c.Name, "[s]\nk=old\n");
        ASSERT_EQ(chown(file.c_str(), c.Owner, c.Owner), 0);
        ASSERT_EQ(chmod(file.c_str(), c.Mode), 0);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        EXPECT_EQ(RunUnprivileged([&] {
                      return Write(file, "new", "Unable to write to " + file + ": Permission denied");
                  }),
                  c.Saved ? 0 : 1);
        EXPECT_EQ(Dir.Read("sticky/" + c.Name), c.Saved ? "[s]\nk=new\n" : "[s]\nk=old\n");
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.SameFile);
        EXPECT_EQ(after.st_uid, c.Owner);
        EXPECT_EQ(after.st_mode & 07777, c.Mode);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("sticky")), fs::directory_iterator()), 3);
}

// ---- The recovery copy of the rewrite in place ----

const string Shared = "[s]\nk=v\nj=w\n";

// Lines that look like the marks a rewrite in place leaves, but are no whole copy of one at the file's end,
// are ordinary text: every key reads, and a write keeps every line.
TEST_F(RtlIniFile, AMarkShapedLineIsOrdinaryTextKeptAsItIs) {
    struct TCase {
        string Name;
        string Text;
    };
    const string fp = "0123456789abcdef";
    const std::vector<TCase> cases = {
        {"a one-field comment at the end", Shared + ";interrupted-save 0\n"},
        {"a one-field comment at the start", ";interrupted-save 0\n" + Shared},
        {"hexadecimal-looking fields",
         Shared + ";interrupted-save abc\n;interrupted-save be\n;interrupted-save dead\n"},
        {"a start mark of the right shape, nothing before it fingerprinted",
         Shared + ";interrupted-save 0 0 " + fp + "\n;x\n"},
        {"a start mark for the whole front, with a wrong fingerprint",
         Shared + "\n;interrupted-save 12 12 " + fp + "\n;[s]\n;k=v\n"},
        {"an end mark alone", Shared + ";interrupted-save 12 12 40 " + fp + " " + fp + " " + fp + " 2\n"},
        {"a whole copy whose copy does not match its fingerprint",
         Shared + "\n;interrupted-save 12 12 " + fp + "\n;[s]\n;k=x\n;interrupted-save 12 12 36 " + fp + " " +
             fp + " " + fp + " 1\n"},
        {"a mark in a key's value", "[s]\nk=;interrupted-save 0\nj=w\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("test.ini", c.Text);
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("s", "j", "?"), "w");
        EXPECT_NE(ini.ReadString("s", "k", "?"), "?");
        ini.WriteString("t", "x", "1");
        EXPECT_EQ(Dir.Read("test.ini"), c.Text + "[t]\nx=1\n");
    }
}

// Reading is linear in the file's size however many mark lines it holds.
TEST_F(RtlIniFile, TwentyThousandMarkLinesReadAsComments) {
    const string fp = "0123456789abcdef";
    const std::vector<string> lines = {";interrupted-save 0", ";interrupted-save 7 7 " + fp,
                                       ";interrupted-save 7 7 30 " + fp + " " + fp + " " + fp + " 1"};
    for (const string& line : lines) {
        SCOPED_TRACE(line);
        string text = "[s]\nk=v\n";
        for (int i = 0; i < 20000; ++i) text += line + "\n";
        text += "j=w\n";
        Dir.Write("test.ini", text);
        const auto began = std::chrono::steady_clock::now();
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("s", "k", "?"), "v");
        EXPECT_EQ(ini.ReadString("s", "j", "?"), "w");
        // Milliseconds in fact (bench_userdict measures it); a file read in quadratic time took minutes.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    }
}

// Runs Save in a child process that the kernel kills at its first call of system call Number (whose third
// argument is Count, when given), before the call is made. True when the child was killed there.
bool KilledAt(long Number, std::optional<unsigned> Count, const std::function<void()>& Save) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<sock_filter> filter = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(Number), 0,
                     static_cast<__u8>(Count ? 3 : 1)),
        };
        if (Count) {
            filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, *Count, 0, 1));
        }
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(100);
        Save();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGSYS;
}

string Replaced(string Text, const string& From, const string& To) {
    Text.replace(Text.find(From), From.size(), To);
    return Text;
}

// A save in place stopped at one of its steps, then perhaps a person's edit of the file: what the file shows
// in front is what reads, unless its write was provably cut short; the next save leaves no copy behind. The
// file has a second name, which keeps every save in place.
TEST_F(RtlIniFile, AfterAnInterruptedRewriteInPlaceWhatThePersonSeesIsWhatReads) {
    namespace fs = std::filesystem;
    const string old = "[s]\nk=apple\nj=pear\nm=melon\n";
    const string saved = "[s]\nk=apple\nj=fig\nm=melon\n";
    enum TStop { BeforeCutting, BeforeTheFront, WhileCopying };
    struct TCase {
        string Name;
        TStop Stop;
        std::function<string(const string&)> Edit; // of the whole file, as a person's editor saves it
        string Reads;                              // the section's keys as read
        bool CopyStays = false;                    // the copy is ordinary text after the edit
    };
    const auto none = [](const string& t) { return t; };
    const std::vector<TCase> cases = {
        {"killed before the cut", BeforeCutting, none, "k=apple j=fig m=melon "},
        {"then a word corrected in place", BeforeCutting,
         [](const string& t) { return Replaced(t, "apple", "grape"); }, "k=grape j=fig m=melon "},
        {"then a word made longer", BeforeCutting,
         [](const string& t) { return Replaced(t, "apple", "apples"); }, "k=apples j=fig m=melon "},
        {"then the copy edited", BeforeCutting,
         [](const string& t) { return Replaced(t, ";k=apple", ";k=peach"); }, "k=apple j=fig m=melon ", true},
        {"then the front's write marked unfinished (it is whole)", BeforeCutting,
         [](const string& t) { return t.substr(0, t.size() - 2) + "1\n"; }, "k=apple j=fig m=melon "},
        {"killed before the front was written", BeforeTheFront, none, "k=apple j=pear m=melon "},
        {"then a word corrected in place", BeforeTheFront,
         [](const string& t) { return Replaced(t, "apple", "grape"); }, "k=grape j=pear m=melon "},
        {"then the front's write torn", BeforeTheFront,
         [&](const string& t) { return saved.substr(0, 16) + t.substr(16, t.size() - 18) + "1\n"; },
         "k=apple j=pear m=melon "},
        {"killed while the copy was written", WhileCopying, none, "k=apple j=pear m=melon "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(Path("second.ini"));
        Dir.Write("test.ini", old);
        fs::create_hard_link(Path(), Path("second.ini"));
        const auto save = [&] { TIniFile(Path()).WriteString("s", "j", "fig"); };
        if (c.Stop == WhileCopying) {
            // The start mark (about 50 bytes) whole, the copy cut short.
            const pid_t child = fork();
            if (child == 0) {
                const rlim_t size = old.size() + 70;
                rlimit limit{size, size};
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_DFL);
                save();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)); // stopped by the limit
            ASSERT_EQ(Dir.Read("test.ini").size(), old.size() + 70);
        } else {
            ASSERT_TRUE(KilledAt(c.Stop == BeforeCutting ? SYS_ftruncate : SYS_pwrite64,
                                 c.Stop == BeforeCutting ? std::nullopt : std::optional<unsigned>(1), save));
        }
        const string left = Dir.Read("test.ini");
        ASSERT_NE(left.find("interrupted-save"), string::npos);
        Dir.Write("test.ini", c.Edit(left)); // through the same inode: the second name sees it too
        EXPECT_EQ(SectionText(Path()), c.Reads);

        TIniFile(Path()).WriteString("s", "z", "1");
        EXPECT_EQ(SectionText(Path("second.ini")), c.Reads + "z=1 ");
        EXPECT_EQ(Dir.Read("test.ini").find("interrupted-save") != string::npos, c.CopyStays);
        EXPECT_EQ(fs::hard_link_count(Path()), 2u);
    }
}

// ---- The rename ----

// A save replaces the file only when the new file can be what the old one was to everyone: the same owner and
// group, the same permissions, the only name of its content. Otherwise it is rewritten in place. The rows
// with another owner need root to make them, and run as user nobody.
TEST_F(RtlIniFile, AFileTheSaverCannotGiveBackOrWithTwoNamesIsRewrittenInPlace) {
    namespace fs = std::filesystem;
    fs::permissions(Dir.Dir(), fs::perms(0777));
    struct TCase {
        string Name;
        uid_t Owner; // -1: this process's user
        mode_t Mode;
        bool Linked; // a second name for the file
        bool Nobody; // saved by user nobody
        bool InPlace;
    };
    const uid_t me = static_cast<uid_t>(-1);
    const std::vector<TCase> cases = {
        {"own.ini", me, 0644, false, false, false},
        {"linked.ini", me, 0644, true, false, true},
        {"roots-writable-by-all.ini", 0, 0666, false, true, true},
        {"nobodys.ini", 65534, 0640, false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Nobody && geteuid() != 0) {
            std::cout << c.Name << ": skipped, needs root to give files two owners (CI runs as root)\n";
            continue;
        }
        const string file = Path(c.Name);
        Dir.Write(c.Name, "[s]\nk=old\n");
        if (c.Owner != me) {
            ASSERT_EQ(chown(file.c_str(), c.Owner, c.Owner), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), c.Mode), 0);
        if (c.Linked) fs::create_hard_link(file, Path("other-name"));
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        if (c.Nobody)
            EXPECT_EQ(RunUnprivileged([&] { return Write(file, "new"); }), 0);
        else
            EXPECT_EQ(Write(file, "new"), 0);
        EXPECT_EQ(Dir.Read(c.Name), "[s]\nk=new\n");
        if (c.Linked) {
            EXPECT_EQ(Dir.Read("other-name"), "[s]\nk=new\n");
        }
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.InPlace);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, c.Mode);
    }
}

// ---- The lock ----

// The wait for another program's lock is a time: a waiting program stopped for a while (as on a loaded
// machine) gives up as soon as it runs again after the time has passed, not after as many naps again.
TEST_F(RtlIniFile, TheLockWaitIsTimePassed) {
    EXPECT_EQ(TIniFile::DefaultLockWaitMs, 5000);
    Dir.Write("test.ini", Shared);
    int held[2], release[2], result[2], started[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    ASSERT_EQ(pipe(result), 0);
    ASSERT_EQ(pipe(started), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(Path().c_str(), O_RDONLY);
        char byte = 0;
        close(release[1]);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(held[1], "h", 1) != 1) _exit(1);
        (void)!read(release[0], &byte, 1); // until the parent closes its end
        _exit(0);
    }
    close(release[0]);
    close(held[1]);
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    const pid_t waiter = fork();
    if (waiter == 0) {
        TIniFile ini(Path());
        ini.LockWaitMs = 2000;
        const auto began = std::chrono::steady_clock::now();
        if (write(started[1], "s", 1) != 1) _exit(1);
        string message;
        try {
            ini.WriteString("s", "k", "mine");
        } catch (const EIniFileLocked& e) {
            message = e.Message();
        }
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                .count());
        const string report = std::to_string(ms) + " " + message;
        _exit(write(result[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(result[1]);
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(waiter, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(waiter, SIGCONT);
    char buffer[512];
    const ssize_t n = read(result[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    int status = 0;
    waitpid(waiter, &status, 0);
    close(release[1]);
    waitpid(holder, &status, 0);
    const string report(buffer, static_cast<size_t>(n));
    const long ms = std::stol(report);
    EXPECT_GE(ms, 3000);
    // Counted naps would wait the 1.7 s left after the stop on top of it.
    EXPECT_LT(ms, 4500);
    EXPECT_EQ(report.substr(report.find(' ') + 1),
              "Unable to write to " + Path() + ": the file is locked by another program");
    EXPECT_EQ(Dir.Read("test.ini"), Shared);
}

size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Every save through a new file is a new file to lock; what the process keeps of locks it let go stays small.
TEST_F(RtlIniFile, ThousandsOfSavesKeepNothingOfTheirLocks) {
    // A folder in memory where there is one, so that the flushes to disk cost nothing.
    string file = Path();
    if (std::filesystem::is_directory("/dev/shm")) {
        const string folder = "/dev/shm/vl_locks_" + std::to_string(getpid());
        std::filesystem::create_directory(folder);
        file = folder + "/test.ini";
    }
    const auto save = [&](int i) { TIniFile(file).WriteString("s", "k", IntToStr(i % 10)); };
    for (int i = 0; i < 100; ++i) save(i);
    const size_t before = AllocatedBytes();
    for (int i = 0; i < 5000; ++i) save(i);
    const size_t after = AllocatedBytes();
    if (file != Path()) std::filesystem::remove_all(ExtractFilePath(file));
    // A kept entry per save would be about 400 KB.
    EXPECT_LT(after, before + 50000);
}

} // namespace
