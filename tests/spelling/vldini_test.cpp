/*
 * Checks how TEnhancedINI stores lists in an INI section. A list is a <Name>_ListCount key plus
 * one <Name>_<index> key per item. User lists put a T or F before each file name to mark whether
 * it is active. Main dictionary lists pair a U_MU_ user list of files with an M_ list of titles,
 * falling back to the title stored in each dictionary file, which TMain::ReadTitle reads.
 * HasConfiguration reads the section's ID key. The fixture gives each test a temporary folder and
 * writes dictionary files into it.
 */
#include "platform/rtl/SysUtils.h"
#include "spelling/vldini.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/StringItems.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class IniListTest : public ::testing::Test {
protected:
    // A main dictionary file of the given size whose bytes 88..112 hold title (padded with NULs).
    void WriteDictionary(const string& name, size_t size, const string& title = "") const {
        // The title field is 25 bytes, offsets 88 through 112, so any file of 113 bytes or more
        // holds a complete field.
        Folder.Write(name, MainDictionaryBytes(title, size));
    }

    // Each test writes its files here, and Folder.Path gives the full path of each one.
    TempFolder Folder;
};

TEST_F(IniListTest, ReadListTakesNonEmptyItemsUpToTheStoredCount) {
    struct Case {
        const char* what;
        const char* section;
        std::vector<string> expected;
    };
    // The count is read as an integer. Hexadecimal is accepted, and a negative or unreadable value
    // reads nothing. Indices run from 0 to count-1, and only keys that exist with non-empty values
    // are added. In the case-and-index case, l_0 matches index 0 regardless of case, but L_01,
    // L_+2 and L_ 3 match no index, so only a and c come through.
    const Case cases[] = {
        {"plain", "L_ListCount=3\nL_0=a\nL_1=b\nL_2=c\n", {"a", "b", "c"}},
        {"empty and missing items are skipped", "L_ListCount=4\nL_0=a\nL_1=\nL_3=d\n", {"a", "d"}},
        {"keys beyond the count are not read", "L_ListCount=1\nL_0=a\nL_1=b\n", {"a"}},
        {"no count: nothing", "L_0=a\n", {}},
        {"negative count", "L_ListCount=-3\nL_0=a\n", {}},
        {"unreadable count", "L_ListCount=two\nL_0=a\n", {}},
        {"hexadecimal count", "L_ListCount=0x2\nL_0=a\nL_1=b\nL_2=c\n", {"a", "b"}},
        {"a huge count reads what is there", "L_ListCount=2000000000\nL_0=a\nL_5=f\n", {"a", "f"}},
        {"keys match without regard to case, indices only in plain decimal",
         "L_ListCount=4\nl_0=a\nL_01=x\nL_+2=y\nL_ 3=z\nL_2=c\n",
         {"a", "c"}},
        {"a key twice: the first counts", "L_ListCount=1\nL_0=a\nL_0=b\n", {"a"}},
        {"items in any order come in index order", "L_ListCount=3\nL_2=c\nL_0=a\nL_1=b\n", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites a.ini, and a fresh TEnhancedINI then reads the new contents.
        Folder.Write("a.ini", string("[S]\n") + c.section);
        TEnhancedINI ini(Folder.Path("a.ini"));
        TStringList list;
        ini.ReadList("S", "L", list);
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST_F(IniListTest, ReadListAppendsAndLongItemsAreCut) {
    // A 3000-character item comes back cut to 2047 characters. It is appended after the existing
    // "kept" entry, because ReadList does not clear the list first.
    Folder.Write("a.ini", "[S]\nL_ListCount=1\nL_0=" + string(3000, 'w') + "\n");
    TEnhancedINI ini(Folder.Path("a.ini"));
    TStringList list;
    list.Add("kept");
    ini.ReadList("S", "L", list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(list[1], string(2047, 'w'));
}

// WriteList writes the new count and items but does not remove keys above the new count. L_4 stays
// in the file, and ReadList never reaches it because it stops at the count.
TEST_F(IniListTest, WritingAShorterListLeavesTheOldKeysUnread) {
    TEnhancedINI ini(Folder.Path("a.ini"));
    TStringList five;
    for (const char* w : {"a", "b", "c", "d", "e"}) five.Add(w);
    ini.WriteList("S", "L", five);
    TStringList two;
    two.Add("x");
    two.Add("y");
    ini.WriteList("S", "L", two);

    TEnhancedINI again(Folder.Path("a.ini"));
    EXPECT_EQ(again.ReadInteger("S", "L_ListCount", -1), 2);
    EXPECT_EQ(again.ReadString("S", "L_4", ""), "e");
    TStringList read;
    again.ReadList("S", "L", read);
    EXPECT_EQ(Items(read), (std::vector<string>{"x", "y"}));
}

// Only an uppercase T as the first character makes an entry active, so F, t or a slash do not.
// That first character is always removed, which turns "/d/c.udt" into "d/c.udt". The empty entry
// is skipped, so five keys give four users.
TEST_F(IniListTest, UserListPrefixDecidesActivity) {
    Folder.Write("a.ini", "[S]\nU_DCT_ListCount=5\nU_DCT_0=T/d/a.udt\nU_DCT_1=F/d/b.udt\nU_DCT_2=\n"
                          "U_DCT_3=/d/c.udt\nU_DCT_4=t/d/e.udt\n");
    TEnhancedINI ini(Folder.Path("a.ini"));
    TUserList users;
    ini.ReadUserList("S", "DCT", users);
    const std::vector<std::pair<string, bool>> expected{
        {"/d/a.udt", true}, {"/d/b.udt", false}, {"d/c.udt", false}, {"/d/e.udt", false}};
    ASSERT_EQ(users.size(), expected.size());
    for (size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i]->FileName, expected[i].first) << i;
        EXPECT_EQ(users[i]->Active, expected[i].second) << i;
    }
}

// A new TUser is inactive, so the first entry is written with F and only the one set active gets
// T. The keys are U_, the list name, an underscore and the index.
TEST_F(IniListTest, UserListRoundTrip) {
    TUserList users;
    users.push_back(std::make_unique<TUser>("/x/one.udt"));
    users.push_back(std::make_unique<TUser>("/x/two.dic"));
    users[1]->Active = true;
    TEnhancedINI ini(Folder.Path("a.ini"));
    ini.WriteUserList("S", "DCT", users);
    EXPECT_EQ(ini.ReadString("S", "U_DCT_0", ""), "F/x/one.udt");
    EXPECT_EQ(ini.ReadString("S", "U_DCT_1", ""), "T/x/two.dic");
    TUserList read;
    ini.ReadUserList("S", "DCT", read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0]->Active);
    EXPECT_TRUE(read[1]->Active);
    EXPECT_EQ(read[1]->FileName, "/x/two.dic");
}

// ReadTitle returns true only for a regular file of at least 113 bytes, and on false it leaves
// Title as it was. The stored field "  Title \0 with NUL" comes back as "Title": it is cut at the
// first NUL and its spaces are trimmed.
TEST_F(IniListTest, ReadTitleNeedsAFileOfAtLeast113Bytes) {
    struct Case {
        const char* what;
        const char* name;
        Integer size; // -1: no file; -2: a folder of that name
        bool read;
    };
    const Case cases[] = {
        {"exactly 113 bytes", "a.dct", 113, true}, {"longer", "b.dct", 4000, true},
        {"one byte short", "c.dct", 112, false},   {"empty", "d.dct", 0, false},
        {"missing", "e.dct", -1, false},           {"a folder", "f.dct", -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size >= 0)
            WriteDictionary(c.name, c.size, string("  Title \0 with NUL", 18));
        else if (c.size == -2)
            fs::create_directory(Folder.Path(c.name));
        TMain main(Folder.Path(c.name));
        main.Title = "before";
        EXPECT_EQ(main.ReadTitle(), c.read);
        if (c.read) {
            // As a save and load through the configuration file gives it back.
            EXPECT_EQ(main.Title, "Title");
        } else {
            EXPECT_EQ(main.Title, "before");
        }
    }
}

// A title that fills its 25 bytes has no terminator to cut at.
TEST_F(IniListTest, ReadTitleOfAFullTitleField) {
    // Here no NUL ends the field, so all 25 bytes make up the title.
    WriteDictionary("full.dct", 200, "Twenty-five letters long!");
    TMain main(Folder.Path("full.dct"));
    ASSERT_TRUE(main.ReadTitle());
    EXPECT_EQ(main.Title, "Twenty-five letters long!");
}

// Titles pair with files by raw key index, empty slots included, so M_DCT_2 belongs to the skipped
// empty entry and is never used. A non-empty stored title wins over the file's own title, and an
// empty one falls back to the file. An entry is active only if its stored flag is T and its file
// has a readable title. A file that cannot be read is inactive even when a stored title exists,
// and a missing file keeps its stored title.
TEST_F(IniListTest, MainListPairsTitlesAndChecksFiles) {
    WriteDictionary("has.dct", 200, "From the file");
    WriteDictionary("short.dct", 100);
    WriteDictionary("stored.dct", 200, "From the file");
    WriteDictionary("titled.dct", 100);
    std::ostringstream ini;
    ini << "[S]\nID=1\nU_MU_DCT_ListCount=6\n"
        << "U_MU_DCT_0=T" << Folder.Path("stored.dct") << "\n"
        << "U_MU_DCT_1=T" << Folder.Path("missing.dct") << "\n"
        << "U_MU_DCT_2=\n"
        << "U_MU_DCT_3=T" << Folder.Path("has.dct") << "\n"
        << "U_MU_DCT_4=T" << Folder.Path("short.dct") << "\n"
        << "U_MU_DCT_5=T" << Folder.Path("titled.dct") << "\n"
        << "M_DCT_ListCount=6\nM_DCT_0=Stored title\nM_DCT_1=Gone\nM_DCT_2=Of the empty item\nM_DCT_3=\n"
        << "M_DCT_4=\nM_DCT_5=Stored for an unreadable file\n";
    Folder.Write("c.ini", ini.str());

    TEnhancedINI file(Folder.Path("c.ini"));
    // ID=1 in the section marks a stored configuration.
    EXPECT_TRUE(file.HasConfiguration("S"));
    TMainList mains;
    file.ReadMainList("S", "DCT", mains);
    struct Expected {
        string name, title;
        bool active;
    };
    const std::vector<Expected> expected{
        {"stored.dct", "Stored title", true},
        {"missing.dct", "Gone", false},                         // kept, inactive
        {"has.dct", "From the file", true},                     // read from the file
        {"short.dct", "", false},                               // title unreadable
        {"titled.dct", "Stored for an unreadable file", false}, // as unreadable, title or not
    };
    ASSERT_EQ(mains.size(), expected.size());
    for (size_t i = 0; i < mains.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(mains[i]->FileName, Folder.Path(expected[i].name));
        EXPECT_EQ(mains[i]->Title, expected[i].title);
        EXPECT_EQ(mains[i]->Active, expected[i].active);
    }

    // Unreadable now is inactive for this run only: the stored flags are written back as they were.
    file.WriteMainList("S", "DCT", mains);
    TUserList back;
    file.ReadUserList("S", "MU_DCT", back);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_FALSE(back[1]->Active); // a missing file is made inactive for good
    EXPECT_TRUE(back[3]->Active);
    EXPECT_TRUE(back[4]->Active);
}

// M_DCT_ListCount=0 hides M_DCT_0, so the title is empty. The entry for the missing file is still
// created.
TEST_F(IniListTest, TitlesBeyondTheirCountAreNotRead) {
    Folder.Write("c.ini",
                 "[S]\nU_MU_DCT_ListCount=1\nU_MU_DCT_0=F/gone.dct\nM_DCT_ListCount=0\nM_DCT_0=Stale\n");
    TEnhancedINI file(Folder.Path("c.ini"));
    TMainList mains;
    file.ReadMainList("S", "DCT", mains);
    ASSERT_EQ(mains.size(), 1u);
    EXPECT_EQ(mains[0]->Title, "");
}

// ID is read as an integer, and any non-zero value counts as true. A non-number, a missing ID, an
// ID in another section or a missing file all give false.
TEST_F(IniListTest, HasConfigurationReadsIdAsBoolean) {
    const std::pair<const char*, bool> cases[] = {
        {"ID=1\n", true}, {"ID=7\n", true}, {"ID=0\n", false}, {"ID=yes\n", false}, {"", false}};
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        Folder.Write("a.ini", string("[S]\n") + line + "[Other]\nID=1\n");
        TEnhancedINI ini(Folder.Path("a.ini"));
        EXPECT_EQ(ini.HasConfiguration("S"), expected);
    }
    TEnhancedINI none(Folder.Path("none.ini"));
    EXPECT_FALSE(none.HasConfiguration("S"));
}

} // namespace
