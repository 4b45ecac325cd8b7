/*
 * Tests for the SysUtils runtime helpers: one-based string routines, integer parsing, Windows-1252
 * case mapping and comparison, Windows-1252/UTF-8 conversion, file-name parsing, and file lookup
 * that ignores case. Most tests run a table of cases through one call and stream the case's inputs
 * into the failure message, so a failing row names itself. The file tests build their fixtures in
 * a TempFolder, then look them up with spellings whose case differs from what was written. One
 * test changes the process's current directory and puts it back before it checks anything.
 */
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;

namespace {

// One Pos row: where Sub is searched in S, and the expected one-based index, or 0 when there is no
// match.
struct TPosCase {
    const char* Sub;
    const char* S;
    Integer Expected;
};

// The rows pin the edges: an empty Sub gives 0, a Sub longer than S gives 0, and case matters, so
// "A" is not found in "abc".
TEST(RtlStringHelpers, PosFindsTheFirstOccurrenceOneBased) {
    const TPosCase cases[] = {
        {"@@@", "a@@@b@@@c", 2}, {"a", "a", 1},      {"c", "abc", 3}, {"x", "abc", 0},
        {"", "abc", 0},          {"abcd", "abc", 0}, {"A", "abc", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Pos(c.Sub, c.S), c.Expected) << c.Sub << " in " << c.S;
    // Both strings are built with explicit lengths so the NUL bytes are kept. Pos finds the NUL at
    // position 3, so it works on the string length and not on a C-string end.
    EXPECT_EQ(Pos(string("\0", 1), string("ab\0c", 4)), 3);
}

struct TCopyCase {
    Integer Index, Count;
    const char* Expected;
};

// Copy clamps rather than fails. An Index below 1 counts as 1 (0 and -5 both give "ab"), an Index
// past the end or a Count of 0 or less gives "", and a Count past the end stops there, with
// INT32_MAX handled too.
TEST(RtlStringHelpers, CopyClampsIndexAndCount) {
    const TCopyCase cases[] = {
        {1, 3, "abc"},           {2, 2, "bc"}, {0, 2, "ab"}, {-5, 2, "ab"}, {5, 1, "e"},
        {5, 100, "e"},           {6, 1, ""},   {99, 1, ""},  {2, 0, ""},    {2, -1, ""},
        {1, INT32_MAX, "abcde"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Copy("abcde", c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
    // An item without "@@@" yields the item without its first two characters.
    const string item = "abcdef";
    // Pos returns 0 here, so Copy starts at 0 + 3 = 3 and gives "cdef".
    EXPECT_EQ(Copy(item, Pos("@@@", item) + 3, INT32_MAX), "cdef");
}

// An out-of-range Index (0 or 6 for a length of 5) or a Count of 0 or less leaves the string
// unchanged. Insert clamps instead: an Index of 1 or less prepends and one past the end appends.
TEST(RtlStringHelpers, DeleteAndInsertEdges) {
    const struct {
        Integer Index, Count;
        const char* Expected;
    } deletes[] = {{1, 1, "bcde"},  {5, 1, "abcd"},  {4, 99, "abc"},  {0, 2, "abcde"},
                   {6, 1, "abcde"}, {2, 0, "abcde"}, {2, -3, "abcde"}};
    for (const auto& c : deletes) {
        string s = "abcde";
        Delete(s, c.Index, c.Count);
        EXPECT_EQ(s, c.Expected) << c.Index << "," << c.Count;
    }
    const struct {
        Integer Index;
        const char* Expected;
    } inserts[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}, {0, "XYabc"}, {-1, "XYabc"}};
    for (const auto& c : inserts) {
        string s = "abc";
        Insert("XY", s, c.Index);
        EXPECT_EQ(s, c.Expected) << c.Index;
    }
}

// Spaces, tab, CR, LF and the control byte 0x01 are trimmed only at the ends; the inner blank in
// "a b" stays.
TEST(RtlStringHelpers, TrimRemovesBlanksAndControls) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // no-break space is a character, not a blank
}

// Leading spaces are accepted but trailing ones are not. One sign is allowed, also before the '$'
// hex prefix, while "0x" is rejected. Any text outside the 32-bit range falls back to the default.
TEST(RtlNumbers, StrToIntDefTable) {
    const struct {
        const char* Text;
        Integer Expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"  -2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"99999999999999999999", -1},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$100000000", -1},
        {"0x1A", -1},
        {"12a", -1},
        {"42 ", -1},
        {"", -1},
        {"-", -1},
        {"$", -1},
        {"1.5", -1},
        {"1e3", -1},
        {"--1", -1},
    };
    // -1 is used as the default and no valid text in the table parses to -1, so every -1 row means
    // the text was rejected.
    for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.Text, -1), c.Expected) << '"' << c.Text << '"';
}

// StrToInt throws where StrToIntDef would return its default. IntToStr takes a value beyond 32
// bits. IntToHex pads to the requested digit count with uppercase digits.
TEST(RtlNumbers, StrToIntRaisesConvertError) {
    EXPECT_EQ(StrToInt(" -12"), -12);
    EXPECT_THROW(StrToInt("12x"), EConvertError);
    EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

// Every pair of Windows-1252 letters, and bytes that must not change.
TEST(RtlCharacters, AnsiCaseMappingTable) {
    // Each pair is (upper, lower).
    std::vector<std::pair<int, int>> pairs;
    for (int c = 'A'; c <= 'Z'; ++c) pairs.push_back({c, c + 32});
    // From 0xC0 to 0xDE each upper byte pairs with the byte 32 above it, except 0xD7; neither 0xD7
    // nor 0xF7 is a letter (checked below).
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pairs.push_back({c, c + 32});
    // These four pairs lie outside the fixed +32 block; 0x9F pairs with 0xFF.
    pairs.insert(pairs.end(), {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}});
    // Marks every byte that belongs to a pair; the loop below requires all other bytes to map to
    // themselves under both functions.
    std::vector<bool> paired(256);
    for (auto [upper, lower] : pairs) {
        EXPECT_EQ(static_cast<Byte>(AnsiUpCase(static_cast<char>(lower))), upper) << std::hex << lower;
        EXPECT_EQ(static_cast<Byte>(AnsiLowCase(static_cast<char>(upper))), lower) << std::hex << upper;
        EXPECT_TRUE(IsAnsiLetter(static_cast<char>(upper)));
        EXPECT_TRUE(IsAnsiLetter(static_cast<char>(lower)));
        paired[upper] = paired[lower] = true;
    }
    for (int c = 0; c < 256; ++c)
        if (!paired[c]) {
            EXPECT_EQ(static_cast<Byte>(AnsiUpCase(static_cast<char>(c))), c) << std::hex << c;
            EXPECT_EQ(static_cast<Byte>(AnsiLowCase(static_cast<char>(c))), c) << std::hex << c;
        }
    // 0xDF is a letter with no pair, so the loop above has already checked that case mapping
    // leaves it unchanged.
    EXPECT_TRUE(IsAnsiLetter('\xDF'));
    EXPECT_FALSE(IsAnsiLetter('\xD7'));
    EXPECT_FALSE(IsAnsiLetter('\xF7'));
    EXPECT_FALSE(IsAnsiLetter('1'));
    // The literals are split because a hex escape takes every following hex digit: "\xDFe" would
    // read as one escape, not 0xDF then 'e'. Per byte, 0xDF stays, 0xE9 becomes 0xC9 and 0xFF
    // becomes 0x9F.
    EXPECT_EQ(AnsiUpperCase("stra\xDF"
                            "e \xE9t\xE9 \xFF"),
              "STRA\xDF"
              "E \xC9T\xC9 \x9F");
    EXPECT_EQ(AnsiLowerCase("\xC0\xD7\xDE\x8A"), "\xE0\xD7\xFE\x9A");
}

// Only a-z and A-Z change; 0xE9 and 0xC9 pass through.
TEST(RtlCharacters, AsciiCaseLeavesOtherBytesAlone) {
    EXPECT_EQ(UpperCase("abc\xE9z"), "ABC\xE9Z");
    EXPECT_EQ(LowerCase("ABC\xC9Z"), "abc\xC9z");
}

// Reduces a comparison result to -1, 0 or 1, since the tests rely only on its sign.
int Sign(Integer v) {
    return (v > 0) - (v < 0);
}

// Columns give the expected sign of CompareText, AnsiCompareText and the case-sensitive
// AnsiCompareStr. For "_a" against "Aa", AnsiCompareStr gives 1 because '_' (0x5F) is above 'A'
// (0x41). The 0xDF row is nonzero everywhere, so 0xDF is never treated as "SS".
TEST(RtlCharacters, ComparisonTable) {
    const struct {
        const char* A;
        const char* B;
        int Text, AnsiText, Str;
    } cases[] = {
        {"abc", "ABC", 0, 0, 1},
        {"abc", "abd", -1, -1, -1},
        {"ab", "abc", -1, -1, -1},
        {"", "", 0, 0, 0},
        {"\xE9t\xE9", "\xC9T\xC9", 1, 0, 1}, // ASCII rule leaves accents apart
        {"\x9A", "\x8A", 1, 0, 1},
        {"\xFF", "\x9F", 1, 0, 1},
        {"zebra", "\xE9t\xE9", -1, -1, -1}, // folded bytes: z (0x7A) before e-acute (0xE9)
        {"_a", "Aa", -1, -1, 1},            // folded to lower: '_' (0x5F) before 'a' (0x61)
        {"\xDF", "SS", 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareText(c.A, c.B)), c.Text) << c.A << " / " << c.B;
        EXPECT_EQ(Sign(AnsiCompareText(c.A, c.B)), c.AnsiText) << c.A << " / " << c.B;
        // Swapping the arguments must flip the sign.
        EXPECT_EQ(Sign(AnsiCompareText(c.B, c.A)), -c.AnsiText) << c.B << " / " << c.A;
        EXPECT_EQ(Sign(AnsiCompareStr(c.A, c.B)), c.Str) << c.A << " / " << c.B;
        // AnsiSameText must agree exactly with AnsiCompareText returning zero.
        EXPECT_EQ(AnsiSameText(c.A, c.B), c.AnsiText == 0);
    }
}

// Every byte 0..255 is converted to UTF-8 and back. Starting the flag at false shows that
// Utf8ToAnsi writes true.
TEST(RtlConversion, Windows1252RoundTripsThroughUtf8) {
    string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string utf8 = AnsiToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    bool lossless = false;
    EXPECT_EQ(Utf8ToAnsi(utf8, &lossless), all);
    EXPECT_TRUE(lossless);

    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(AnsiToUtf8("\x9F"), "\xC5\xB8");     // Y diaeresis
    // These five bytes become two-byte sequences for the code points with the same numbers, which
    // lets the full round trip above hold for them.
    EXPECT_EQ(AnsiToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(AnsiToUtf8("\xE9"), "\xC3\xA9");
}

// Counts differ by failure kind: a cut-short or four-byte sequence gives one '?', the overlong
// pair gives two and the surrogate gives three.
TEST(RtlConversion, Utf8ThatCannotBeHeldBecomesQuestionMarks) {
    const struct {
        std::string Utf8;
        const char* Expected;
    } cases[] = {
        {"\xE2\x82\xAC", "\x80"},
        {"a\xE4\xB8\xAD"
         "b",
         "a?b"},                   // CJK character
        {"\xC2\x80", "?"},         // U+0080 has no byte in Windows-1252
        {"\xC3", "?"},             // cut short
        {"\xC0\xAF", "??"},        // overlong
        {"\xED\xA0\x80", "???"},   // surrogate
        {"\xF0\x9F\x98\x80", "?"}, // outside the basic plane
        {"\xFF", "?"},
    };
    for (const auto& c : cases) {
        // Starting at true shows the false being written; only the first row converts without
        // loss.
        bool lossless = true;
        EXPECT_EQ(Utf8ToAnsi(c.Utf8, &lossless), c.Expected) << c.Utf8;
        EXPECT_EQ(lossless, c.Utf8 == "\xE2\x82\xAC") << c.Utf8;
    }
}

// ExtractFilePath keeps the closing '/'. ExtractFileExt looks only past the last '/', so "b.d/c"
// has no extension, and ChangeFileExt then appends one. A relative name is expanded against the
// current directory.
TEST(RtlFileNames, PartsOfAName) {
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.txt"), "");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFileName("/a/b/"), "");
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(ExtractFileExt("c.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("c."), ".");
    EXPECT_EQ(ChangeFileExt("dict/english.dct", ".THR"), "dict/english.THR");
    EXPECT_EQ(ChangeFileExt("dict.d/english", ".THR"), "dict.d/english.THR");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("x"), GetCurrentDir() + "/x");
}

// ProgramFolder ends in '/' and equals the folder part of ExeName.
TEST(RtlFileNames, ProgramFolderHoldsTheRunningProgram) {
    const string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FileExists(ExeName()));
    EXPECT_EQ(ExtractFilePath(ExeName()), folder);
}

// Each folder and file part is matched without regard to case, and ResolveFileName returns the
// spelling on disk.
TEST(RtlFiles, NamesMatchWithoutRegardToCase) {
    TempFolder dir;
    std::filesystem::create_directory(dir.Dir() + "Data");
    dir.Write("Data/velmic.cfg", "x");
    EXPECT_TRUE(FileExists(dir.Dir() + "Data/velmic.cfg"));
    EXPECT_TRUE(FileExists(dir.Dir() + "DATA/VELMIC.CFG"));
    EXPECT_EQ(ResolveFileName(dir.Dir() + "data/VELMIC.cfg"), dir.Dir() + "Data/velmic.cfg");
    // A missing file keeps its given name, in the folder as found.
    EXPECT_EQ(ResolveFileName(dir.Dir() + "data/New.Ini"), dir.Dir() + "Data/New.Ini");
    EXPECT_FALSE(FileExists(dir.Dir() + "data/velmic.cf"));
    // "data" is a folder, so FileExists is false even though DirectoryExists finds it.
    EXPECT_FALSE(FileExists(dir.Dir() + "data"));
    EXPECT_TRUE(DirectoryExists(dir.Dir() + "dAtA"));
    EXPECT_FALSE(DirectoryExists(dir.Dir() + "data/velmic.cfg"));
    EXPECT_EQ(FileSize(dir.Dir() + "DATA/Velmic.Cfg"), 1);
}

// A FIFO is a file that is there, so that a loader opening it says why it cannot (and never waits on it); a
// folder is no file.
TEST(RtlFiles, WhatIsThereAndWhatOpensForItsBytes) {
    TempFolder dir;
    dir.Write("plain", "x");
    // The FIFO has no writer; the "PIPE" row reaches it only through case-insensitive lookup.
    ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0666), 0);
    std::filesystem::create_directory(dir.Path("folder"));
    const struct {
        const char* Name;
        bool Exists;
        const char* Reason; // of OpenRegularFile; "" when it opens
    } cases[] = {
        {"plain", true, ""},
        {"PIPE", true, "Not a regular file"},
        {"folder", false, "Is a directory"},
        {"missing", false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FileExists(dir.Path(c.Name)), c.Exists);
        string reason;
        const int fd = OpenRegularFile(ResolveFileName(dir.Path(c.Name)), O_RDONLY, reason);
        // The reason is compared only when the open fails; a row that opens expects "".
        EXPECT_EQ(fd >= 0 ? "" : reason, c.Reason);
        if (fd >= 0) close(fd);
    }
}

// On a case-sensitive file system both spellings exist side by side.
TEST(RtlFiles, AnExactMatchWinsOverACaseVariant) {
    TempFolder dir;
    dir.Write("a.txt", "lower");
    dir.Write("A.TXT", "upper");
    EXPECT_EQ(ResolveFileName(dir.Dir() + "A.TXT"), dir.Dir() + "A.TXT");
    EXPECT_EQ(ResolveFileName(dir.Dir() + "a.txt"), dir.Dir() + "a.txt");
    // Otherwise the first in byte order, so the choice is the same on every run.
    EXPECT_EQ(ResolveFileName(dir.Dir() + "A.txt"), dir.Dir() + "A.TXT");
}

// Results are in byte order, so uppercase names come first. The mask ignores case but "x.dcta" is
// left out. The folder and the symlink to it are left out, while the symlink to a file is listed.
TEST(RtlFiles, FindFilesListsRegularFilesSortedByName) {
    TempFolder dir;
    for (const char* name : {"b.dct", "A.DCT", "c.DcT", "a.dct", "notes.txt", "x.dcta", "Z.dct"})
        dir.Write(name, "");
    std::filesystem::create_directory(dir.Dir() + "folder.dct");
    std::filesystem::create_symlink(dir.Dir() + "b.dct", dir.Dir() + "link.dct");
    std::filesystem::create_symlink(dir.Dir() + "folder.dct", dir.Dir() + "dirlink.dct");
    EXPECT_THAT(FindFiles(dir.Dir(), "*.dct"),
                ElementsAre("A.DCT", "Z.dct", "a.dct", "b.dct", "c.DcT", "link.dct"));
    EXPECT_THAT(FindFiles(dir.Dir(), "?.DCT"), ElementsAre("A.DCT", "Z.dct", "a.dct", "b.dct", "c.DcT"));
    // Eight: the seven written files plus link.dct; the folder and dirlink.dct are left out.
    EXPECT_EQ(FindFiles(dir.Dir(), "*.*").size(), 8u);
    // A missing folder gives an empty list rather than an exception.
    EXPECT_TRUE(FindFiles(dir.Dir() + "missing", "*.dct").empty());
    // The folder name itself matches without regard to case, with or without its closing '/'.
    EXPECT_EQ(FindFiles(ExcludeTrailingPathDelimiter(dir.Dir()), "*.txt").size(), 1u);
}

// An empty folder argument means the current directory, and names come back without a folder
// prefix.
TEST(RtlFiles, FindFilesInTheCurrentFolder) {
    TempFolder dir;
    dir.Write("one.udt", "");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Dir());
    const auto found = FindFiles("", "*.UDT");
    const bool exists = FileExists("ONE.udt");
    // Results are captured first and the old directory is restored before checking, so later tests
    // run where they started.
    std::filesystem::current_path(old);
    EXPECT_THAT(found, ElementsAre("one.udt"));
    EXPECT_TRUE(exists);
}

// '*' matches any run, including an empty one (".dct", ""), and "*bc" must try again past the
// first "bc". '?' matches exactly one character, "noext" matches "*.*", and an empty mask matches
// nothing.
TEST(RtlFiles, MaskTable) {
    const struct {
        const char* Name;
        const char* Mask;
        bool Matches;
    } cases[] = {
        {"a.dct", "*.dct", true}, {"a.dct", "*.DCT", true}, {"a.dcta", "*.dct", false},
        {"adct", "*.dct", false}, {".dct", "*.dct", true},  {"noext", "*.*", true},
        {"ab", "a?", true},       {"a", "a?", false},       {"abcbc", "*bc", true},
        {"x.y.z", "*.z", true},   {"x", "", false},         {"", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << " ~ " << c.Mask;
}

// RenameFile refuses an existing target and finds its source despite the case difference. The
// second DeleteFile fails because the file is gone, and ForceDirectories creates every level.
TEST(RtlFiles, DeleteAndRename) {
    TempFolder dir;
    dir.Write("Old.txt", "1");
    dir.Write("taken.txt", "2");
    EXPECT_FALSE(RenameFile(dir.Dir() + "old.txt", dir.Dir() + "taken.txt"));
    EXPECT_TRUE(RenameFile(dir.Dir() + "old.txt", dir.Dir() + "new.txt"));
    EXPECT_EQ(dir.Read("new.txt"), "1");
    EXPECT_TRUE(DeleteFile(dir.Dir() + "NEW.TXT"));
    EXPECT_FALSE(DeleteFile(dir.Dir() + "new.txt"));
    EXPECT_TRUE(ForceDirectories(dir.Dir() + "x/y/z"));
    EXPECT_TRUE(DirectoryExists(dir.Dir() + "x/y/z"));
}

// EListError puts the index in parentheses, negative values included; EInvalidCast is checked
// through what().
TEST(RtlExceptions, MessagesAreTheClassLibraryTexts) {
    EXPECT_EQ(EReadError().Message(), "Stream read error");
    EXPECT_EQ(EWriteError().Message(), "Stream write error");
    EXPECT_EQ(EFOpenError("x").Message(), "Cannot open file x");
    EXPECT_EQ(EFCreateError("x").Message(), "Cannot create file x");
    EXPECT_EQ(EIniFileException("a.ini").Message(), "Unable to write to a.ini");
    EXPECT_EQ(EListError(5).Message(), "List index out of bounds (5)");
    EXPECT_EQ(EListError(-1).Message(), "List index out of bounds (-1)");
    EXPECT_STREQ(EInvalidCast().what(), "Invalid class typecast");
}

} // namespace
