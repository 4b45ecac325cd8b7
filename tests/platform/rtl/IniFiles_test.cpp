#include "platform/rtl/IniFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StringItems.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
        EXPECT_EQ(e.Message(), "Unable to write to " + Path("folder.ini"));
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

} // namespace
