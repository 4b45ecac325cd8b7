/*
 * Tests the compiled dictionary reader TDictionary and its per-block TSubDictionary: word lookup,
 * detection of damaged tables, Open and Close, and each Suggest strategy. Small files are built
 * byte by byte with Entry, List, Block and File, written to one path per test by WriteFile and
 * opened through OpenBytes. Larger files come from word lists that OpenWords compiles with
 * dct::BuildDct. Each 32-bit node entry packs a letter, a word-end flag, a child kind and a link.
 * Kind 0 has no children, kind 1 links straight to one child node, kinds 2 and 3 point at two or
 * three 16-bit child indexes, and kind 7 points at a count byte followed by that many indexes.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdct/DctWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ---- Hand-made files ----

uint32_t Entry(char letter, bool word, uint32_t kind, uint32_t link) {
    // Bits 24 to 31 hold the letter as an unsigned byte, bit 23 the word-end flag, bits 20 to 22
    // the kind and bits 0 to 19 the link. Neither kind nor link is masked, so callers must keep
    // kind under 8 and link under 0x100000. Example: Entry('a', true, 2, 0) is 0x61000000 |
    // 0x800000 | 0x200000 = 0x61A00000, which is the worked block's root.
    return uint32_t(static_cast<uint8_t>(letter)) << 24 | uint32_t(word) << 23 | kind << 20 | link;
}

uint32_t NodeKindOf(uint32_t entry) {
    // Recovers bits 20 to 22 of an entry.
    return (entry >> 20) & 7;
}

void Put32(std::string& s, uint32_t v) {
    // Appends v least significant byte first, the order used by every count and entry in the file.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Lays out one sub-dictionary in this order: node count, child-list size in bytes, the nodes, the
// raw child-list bytes, a one-byte count of first letters, the letters, and then the roots.
// Nothing here checks that roots holds one entry per first letter, so callers keep the two the
// same length.
std::string Block(const std::vector<uint32_t>& nodes, const std::string& lists,
                  const std::string& firstLetters, const std::vector<uint32_t>& roots) {
    std::string b;
    Put32(b, static_cast<uint32_t>(nodes.size()));
    Put32(b, static_cast<uint32_t>(lists.size()));
    for (uint32_t n : nodes) Put32(b, n);
    b += lists;
    b.push_back(static_cast<char>(firstLetters.size()));
    b += firstLetters;
    for (uint32_t r : roots) Put32(b, r);
    return b;
}

// Child indexes, 16 bits each.
std::string List(std::initializer_list<uint16_t> indexes) {
    std::string s;
    for (uint16_t i : indexes) {
        s.push_back(static_cast<char>(i & 0xFF));
        // Low byte first. Each index takes two bytes, so a list of n children spans 2n bytes of
        // the child-list table.
        s.push_back(static_cast<char>(i >> 8));
    }
    return s;
}

std::string File(const std::vector<std::string>& blocks, const std::string& alphabet = "") {
    // The 278 leading bytes are left zero. A block count byte and an alphabet length byte follow,
    // then the alphabet and the blocks in order. With no alphabet and one 26-byte block the file
    // is 278 + 2 + 26 = 306 bytes.
    std::string f(278, '\0');
    f.push_back(static_cast<char>(blocks.size()));
    f.push_back(static_cast<char>(alphabet.size()));
    f += alphabet;
    for (const auto& b : blocks) f += b;
    return f;
}

// The worked block: a, an and at.
const std::string WorkedBlock("\x02\x00\x00\x00"
                              "\x04\x00\x00\x00"
                              "\x00\x00\x80\x6E"
                              "\x00\x00\x80\x74"
                              "\x00\x00\x01\x00"
                              "\x01"
                              "\x61"
                              "\x00\x00\xA0\x61",
                              26);

std::string WriteFile(const std::string& name, const std::string& bytes) {
    // Truncates any earlier content. Returning the name lets a call be passed straight to a
    // constructor.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return name;
}

// A dictionary file in the test's own folder.
std::string TestFileName() {
    return TestFolder().Path("dict.dct");
}

// A dictionary opened on a file holding bytes.
std::unique_ptr<TDictionary> OpenBytes(const std::string& bytes) {
    auto d = std::make_unique<TDictionary>(WriteFile(TestFileName(), bytes));
    // EXPECT rather than ASSERT: a failed Open is reported, but the dictionary is still returned
    // and the test goes on.
    EXPECT_TRUE(d->Open());
    return d;
}

// A dictionary compiled from words.
std::unique_ptr<TDictionary> OpenWords(std::vector<std::string> words, const std::string& alphabet) {
    // Sorting and removing repeats before BuildDct lets cases list words in any order and more
    // than once.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return OpenBytes(dct::BuildDct(words, "Test", alphabet));
}

TEST(TDictionary, WorkedBlockAnswersAsDescribed) {
    // The worked block has two nodes, n and t, both word ends of kind 0, and four list bytes
    // holding indexes 0 and 1. Its one first letter, a, has the root 0x61A00000: a word end of
    // kind 2 at offset 0. So a is a word, and its two children give an and at.
    const std::string file = File({WorkedBlock});
    EXPECT_EQ(file.size(), 280u + 26u);
    auto d = OpenBytes(file);
    ASSERT_EQ(d->SubDictionaries.size(), 1u);
    const TSubDictionary& sub = *d->SubDictionaries[0];
    // Nodes and ChildLists count bytes, not entries: two nodes of four bytes give 8.
    EXPECT_EQ(sub.Nodes.size(), 8u);
    EXPECT_EQ(sub.ChildLists.size(), 4u);
    EXPECT_EQ(sub.FirstLetters, "a");
    EXPECT_EQ(sub.Roots[1], 0x61A00000u);
    for (const char* w : {"a", "an", "at"}) EXPECT_TRUE(d->Contains(w)) << w;
    // Lookup tells case apart, an empty word is never found, and n and t can be reached only under
    // a.
    for (const char* w : {"ant", "n", "t", "A", "An", "", "ana", "b"}) EXPECT_FALSE(d->Contains(w)) << w;
}

// ---- Lookup in hand-made blocks ----

struct LookupCase {
    const char* name;
    std::string block;
    std::vector<std::string> found;
    std::vector<std::string> notFound;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class TSubDictionaryLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(TSubDictionaryLookup, FindsExactlyTheseWords) {
    auto d = OpenBytes(File({GetParam().block}));
    for (const auto& w : GetParam().found) EXPECT_TRUE(d->Contains(w)) << w;
    for (const auto& w : GetParam().notFound) EXPECT_FALSE(d->Contains(w)) << w;
}

std::string HighIndexBlock() {
    // Node 70000 can only be reached as an only child: child lists hold 16-bit indexes.
    std::vector<uint32_t> nodes(70001, Entry('x', false, 0, 0));
    // Every other node is a non-word x, so ax finds nothing and ab depends on the 20-bit link
    // alone.
    nodes[70000] = Entry('b', true, 0, 0);
    return Block(nodes, "", "a", {Entry('a', false, 1, 70000)});
}

std::string ManyChildrenBlock() {
    // Root a: kind 7 with eight children, listed out of letter order; child e of a: kind 3.
    std::vector<uint32_t> nodes;
    const std::string letters = "zhgfedcb";
    for (char c : letters) nodes.push_back(Entry(c, true, 0, 0));
    nodes[4] = Entry('e', false, 3, 17);     // "ae" is not a word; its children follow at offset 17
    nodes.push_back(Entry('t', true, 0, 0)); // 8
    nodes.push_back(Entry('n', true, 0, 0)); // 9
    nodes.push_back(Entry('e', true, 0, 0)); // 10
    // Byte 0 is the count 8, bytes 1 to 16 hold the eight indexes, bytes 17 to 22 hold the three
    // children of e, and byte 23 is the empty count that root q points at.
    std::string lists = "\x08" + List({0, 1, 2, 3, 4, 5, 6, 7}) + List({8, 9, 10});
    // A kind-7 list whose count byte is 0: no children.
    lists += std::string(1, '\0');
    // Root q is a word of kind 7 at offset 23, and its count byte of 0 makes qa unfindable.
    return Block(nodes, lists, "aq", {Entry('a', true, 7, 0), Entry('q', true, 7, 23)});
}

// Among the rules shown here: a root's letter comes from FirstLetters, not from its own entry; a
// repeated first letter uses its first root; and bytes 0xC9 and 0xE9 are matched as plain letters.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TSubDictionaryLookup,
    ::testing::Values(
        LookupCase{"OneLetterWordsFollowTheRootsWordEnd",
                   Block({}, "", "ab", {Entry('a', true, 0, 0), Entry('b', false, 0, 0)}),
                   {"a"},
                   {"b", "c", "ab"}},
        LookupCase{"RepeatedFirstLetterUsesItsFirstOccurrence",
                   Block({}, "", "aa", {Entry('a', false, 0, 0), Entry('a', true, 0, 0)}),
                   {},
                   {"a"}},
        LookupCase{"RootLetterIsNotConsulted", Block({}, "", "a", {Entry('z', true, 0, 0)}), {"a"}, {"z"}},
        LookupCase{
            "ChainWithoutChildLists",
            Block({Entry('b', false, 1, 1), Entry('c', true, 0, 0)}, "", "a", {Entry('a', false, 1, 0)}),
            {"abc"},
            {"a", "ab", "abcd", "ac"}},
        LookupCase{"KindOneLinkReachesPastSixteenBits", HighIndexBlock(), {"ab"}, {"a", "ax", "abb"}},
        LookupCase{"KindSevenAndKindThreeAreSearchedAlike",
                   ManyChildrenBlock(),
                   {"a", "ab", "ac", "ad", "af", "ag", "ah", "az", "aet", "aen", "aee", "q"},
                   {"ae", "ai", "aea", "qa", "abz"}},
        LookupCase{"HighBytesAreLetters",
                   Block({Entry('\xE9', true, 0, 0)}, "", "\xC9", {Entry('\xC9', false, 1, 0)}),
                   {"\xC9\xE9"},
                   {"\xC9", "\xE9\xE9", "\xC9\xC9"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Damaged tables ----

struct DamageCase {
    const char* name;
    std::string block;
    std::string word; // the lookup that reads past a table
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class TSubDictionaryDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TSubDictionaryDamage, ReadPastATableRaisesReadError) {
    // Each word steers the search onto the damaged part. In ChildIndexPastNodes, ac misses child 0
    // (b) and so must read index 5, whereas ab would have matched first.
    auto d = OpenBytes(File({GetParam().block}, "ab"));
    EXPECT_THROW(d->Contains(GetParam().word), EReadError);
    TStringList list;
    EXPECT_THROW(d->Suggest(GetParam().word, list), EReadError);
}

// ChildListPastItsTable needs bytes 4 to 7 of a 4-byte table, and ChildListRunsOverTheEnd needs 6
// bytes of 5. CountBytePastItsTable reads its count at byte 2 of a 2-byte table.
// CountRunsPastItsTable announces 9 indexes (18 bytes) after the count, but only 4 bytes follow.
// 0xFFFFF is the largest link that 20 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TSubDictionaryDamage,
    ::testing::Values(
        DamageCase{"KindOneLinkPastNodes",
                   Block({Entry('b', true, 0, 0)}, "", "a", {Entry('a', false, 1, 1)}), "ab"},
        DamageCase{"KindOneLinkInEmptyTable", Block({}, "", "a", {Entry('a', false, 1, 0)}), "ab"},
        DamageCase{"ChildIndexPastNodes",
                   Block({Entry('b', true, 0, 0)}, List({0, 5}), "a", {Entry('a', false, 2, 0)}), "ac"},
        DamageCase{"ChildListPastItsTable",
                   Block({Entry('b', true, 0, 0)}, List({0, 0}), "a", {Entry('a', false, 2, 4)}), "ab"},
        DamageCase{"ChildListRunsOverTheEnd",
                   Block({Entry('b', true, 0, 0)}, List({0, 0}) + "\x00", "a", {Entry('a', false, 3, 0)}),
                   "ac"},
        DamageCase{"CountBytePastItsTable",
                   Block({Entry('b', true, 0, 0)}, List({0}), "a", {Entry('a', false, 7, 2)}), "ab"},
        DamageCase{"CountRunsPastItsTable",
                   Block({Entry('b', true, 0, 0)}, "\x09" + List({0, 0}), "a", {Entry('a', false, 7, 0)}),
                   "ac"},
        DamageCase{"LinkFarPastEverything",
                   Block({Entry('b', true, 0, 0)}, List({0, 0}), "a", {Entry('a', false, 1, 0xFFFFF)}),
                   "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TSubDictionaryDamage, ListRunningOverTheEndIsReadOnlyAsFarAsTheSearchGoes) {
    // Three children announced, one and a half stored: the first child matches before the end is reached.
    auto d = OpenBytes(
        File({Block({Entry('b', true, 0, 0)}, List({0}) + "\x00", "a", {Entry('a', false, 3, 0)})}));
    // Only the bytes the search reaches are checked: child 0 is b, and it is found before the
    // missing entries would be read.
    EXPECT_TRUE(d->Contains("ab"));
}

TEST(TSubDictionaryDamage, EveryEntryOfALargerTableIsChecked) {
    // Sixteen nodes, checked several at a time: the entry under test is tried at every position but the
    // first (the others are leaves, and every listed child is node 0), damaged and sound just at its limit.
    const std::string lists = std::string(6, '\0') + "\x03" + std::string(6, '\0'); // 13 bytes
    // A count of 9 at byte 6 asks for bytes 7 to 24, past the 13-byte table.
    const std::string longCount = std::string(6, '\0') + "\x09" + std::string(6, '\0');
    struct Case {
        const char* name;
        uint32_t entry;
        const std::string& lists;
        bool damaged;
    };
    const Case cases[] = {
        {"kind 1 link to the last node", Entry('b', true, 1, 15), lists, false},
        {"kind 1 link past the nodes", Entry('b', true, 1, 16), lists, true},
        {"kind 3 list ending with the table", Entry('b', true, 3, 7), lists, false},
        {"kind 3 list running over the end", Entry('b', true, 3, 8), lists, true},
        {"kind 7 list ending with the table", Entry('b', true, 7, 6), lists, false},
        {"kind 7 count byte past the table", Entry('b', true, 7, 13), lists, true},
        {"kind 7 count running over the end", Entry('b', true, 7, 6), longCount, true},
    };
    for (const Case& c : cases)
        for (uint32_t at = 1; at < 16; ++at) {
            // Node 0 stays a leaf word z, so whenever b's children are node 0, abz is found.
            std::vector<uint32_t> nodes(16, Entry('z', true, 0, 0));
            nodes[at] = c.entry;
            // The root a reaches the entry under test as its only child, at index at.
            auto d = OpenBytes(File({Block(nodes, c.lists, "a", {Entry('a', false, 1, at)})}));
            if (c.damaged) {
                // No child is q, so every child of b is read and any damage is reached.
                EXPECT_THROW(d->Contains("abq"), EReadError) << c.name << " at " << at;
            } else {
                EXPECT_FALSE(d->Contains("abq")) << c.name << " at " << at;
                // Kind-1 cases are skipped here because at 15 the entry links to itself, a b, and
                // abz would not be found.
                if (NodeKindOf(c.entry) != 1) {
                    EXPECT_TRUE(d->Contains("abz")) << c.name << " at " << at;
                }
            }
        }
}

// ---- Open and Close ----

TEST(TDictionaryOpen, MissingFileAnswersFalseAndChangesNothing) {
    TDictionary d(TestFolder().Path("no_such_dictionary.dct"));
    d.Alphabet = "kept";
    // A missing file gives false rather than an exception, unlike the cut-short files further
    // down.
    EXPECT_FALSE(d.Open());
    EXPECT_FALSE(d.Opened);
    EXPECT_EQ(d.Alphabet, "kept");
    EXPECT_FALSE(d.Contains("a"));
}

TEST(TDictionaryOpen, CreatedWithItsDefaults) {
    TDictionary d("x.dct");
    EXPECT_EQ(d.FileName, "x.dct");
    EXPECT_FALSE(d.Opened);
    EXPECT_EQ(d.Alphabet, "");
    EXPECT_EQ(d.MaxSuggestions, 30);
    // The default method set has all of its low eight bits on.
    EXPECT_EQ(d.SuggestMethods.Bits(), 0xFFu);
    EXPECT_TRUE(d.SubDictionaries.empty());
}

TEST(TDictionaryOpen, NoBlocksOpensAndHoldsNothing) {
    // A file with no blocks still opens and takes its alphabet, but lookups and suggestions find
    // nothing.
    auto d = OpenBytes(File({}, "abc"));
    EXPECT_TRUE(d->Opened);
    EXPECT_EQ(d->Alphabet, "abc");
    EXPECT_FALSE(d->Contains("a"));
    TStringList list;
    d->Suggest("abc", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TDictionaryOpen, SecondOpenDoesNotReadAndOpenAfterCloseReReads) {
    const std::string name = WriteFile(TestFileName(), File({WorkedBlock}, "an"));
    TDictionary d(name);
    ASSERT_TRUE(d.Open());
    // With the file removed, a second Open can only succeed by keeping what the first one read.
    ASSERT_TRUE(DeleteFile(name));
    EXPECT_TRUE(d.Open());
    EXPECT_EQ(d.SubDictionaries.size(), 1u);
    EXPECT_TRUE(d.Contains("an"));

    // Close drops the blocks and the opened flag but keeps Alphabet.
    d.Close();
    EXPECT_FALSE(d.Opened);
    EXPECT_TRUE(d.SubDictionaries.empty());
    EXPECT_FALSE(d.Contains("an"));
    EXPECT_EQ(d.Alphabet, "an"); // kept after Close
    EXPECT_FALSE(d.Open());      // the file is gone now

    // A new file at the same name, with its own block and alphabet, replaces everything on the
    // next Open.
    WriteFile(name, File({Block({}, "", "x", {Entry('x', true, 0, 0)})}, "x"));
    EXPECT_TRUE(d.Open());
    EXPECT_TRUE(d.Contains("x"));
    EXPECT_FALSE(d.Contains("an"));
    EXPECT_EQ(d.Alphabet, "x");
}

// Once open, the dictionary answers from its own copy: a file cut short, rewritten in place with other
// bytes, or removed changes no answer, whether the tables were already checked by a lookup or not.
TEST(TDictionaryOpen, AFileChangedAfterOpenChangesNoAnswer) {
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) words.push_back(std::string{a, b, 'e', 'd'});
    // 676 words of the form two letters plus ed.
    const std::string bytes = dct::BuildDct(words, "Test", "abcdefghijklmnopqrstuvwxyz");
    const std::string other = dct::BuildDct({"zebra"}, "Other", "z");
    struct TChange {
        const char* Name;
        std::function<void(const std::string&)> Apply;
    };
    auto overwrite = [](const std::string& name, const std::string& with) {
        // Opening with in | out does not truncate, so the write replaces bytes in place and the
        // file keeps its size.
        std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
        f.write(with.data(), static_cast<std::streamsize>(with.size()));
    };
    const std::vector<TChange> changes = {
        {"cut to nothing", [](const std::string& n) { std::filesystem::resize_file(n, 0); }},
        {"cut in half", [&](const std::string& n) { std::filesystem::resize_file(n, bytes.size() / 2); }},
        {"overwritten in place",
         [&](const std::string& n) { overwrite(n, std::string(bytes.size(), '\xFF')); }},
        {"cut, then another written", [&](const std::string& n) { WriteFile(n, other); }},
        {"removed", [](const std::string& n) { std::filesystem::remove(n); }},
    };
    for (const bool lookedUpBefore : {false, true})
        for (const TChange& change : changes) {
            SCOPED_TRACE(std::string(change.Name) +
                         (lookedUpBefore ? ", after a lookup" : ", before any lookup"));
            const std::string name = WriteFile(TestFileName(), bytes);
            TDictionary d(name);
            ASSERT_TRUE(d.Open());
            if (lookedUpBefore) {
                // The second pass looks a word up before the change, so tables already read by a
                // lookup are covered as well as untouched ones.
                EXPECT_TRUE(d.Contains("aaed"));
            }
            change.Apply(name);
            EXPECT_TRUE(d.Contains("qued"));
            EXPECT_TRUE(d.Contains("zzed"));
            EXPECT_FALSE(d.Contains("zebra"));
            TStringList list;
            list.SetSorted(true);
            // qeud reaches qued by swapping the neighbours e and u.
            d.Suggest("qeud", list);
            EXPECT_GE(list.IndexOf("qued"), 0);
        }
}

TEST(TDictionaryOpen, FileNameMatchesWithoutRegardToCase) {
    WriteFile(TestFolder().Path("dict_case_test.dct"), File({WorkedBlock}));
    // The name is upper case while the file was written in lower case: Open must find it even
    // where the file system tells case apart.
    TDictionary d(TestFolder().Path("DICT_CASE_TEST.DCT"));
    EXPECT_TRUE(d.Open());
    EXPECT_TRUE(d.Contains("at"));
}

TEST(TDictionaryOpen, EveryBlockIsAsked) {
    auto d = OpenBytes(
        File({WorkedBlock, Block({}, "", "ab", {Entry('a', false, 0, 0), Entry('b', true, 0, 0)})}));
    ASSERT_EQ(d->SubDictionaries.size(), 2u);
    // an comes only from the first block and b only from the second, so a word is found if any
    // block holds it.
    EXPECT_TRUE(d->Contains("an"));
    EXPECT_TRUE(d->Contains("b"));
    EXPECT_TRUE(d->Contains("a")); // the first block holds it; the second does not
}

TEST(TDictionaryOpen, FileEndingEarlyRaisesAndLeavesNothingBehind) {
    // Two blocks and an alphabet make the cuts fall in every part: header, counts, node and list
    // tables, first letters and roots.
    const std::string full = File({WorkedBlock, Block({Entry('b', true, 0, 0), Entry('c', true, 0, 0)},
                                                      List({0, 1}), "a", {Entry('a', false, 2, 0)})},
                                  "abc");
    const std::string name = TestFileName();
    TDictionary d(name);
    d.Alphabet = "old";
    // Every prefix is tried, from 0 bytes up to one byte short. The empty file also raises rather
    // than giving false.
    for (size_t length = 0; length < full.size(); ++length) {
        WriteFile(name, full.substr(0, length));
        EXPECT_THROW(d.Open(), EReadError) << "cut at " << length;
        EXPECT_FALSE(d.Opened);
        EXPECT_TRUE(d.SubDictionaries.empty()) << "cut at " << length;
        // Alphabet is unchanged after every failure, so it is set only once the whole file has
        // been read.
        EXPECT_EQ(d.Alphabet, "old");
    }
    WriteFile(name, full);
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(d.SubDictionaries.size(), 2u);
    EXPECT_EQ(d.Alphabet, "abc");
    EXPECT_TRUE(d.Contains("at"));
    EXPECT_TRUE(d.Contains("ac"));
}

TEST(TDictionaryOpen, HugeCountsInAShortFileRaiseAtOnce) {
    std::string block;
    Put32(block, 0xFFFFFFFFu); // node count
    Put32(block, 0xFFFFFFFFu); // child-list size
    // Only five bytes follow counts that announce 0xFFFFFFFF nodes and as many list bytes.
    block += "short";
    TDictionary d(WriteFile(TestFileName(), File({block})));
    EXPECT_THROW(d.Open(), EReadError);
    EXPECT_TRUE(d.SubDictionaries.empty());
}

// ---- Suggest ----

struct SuggestCase {
    const char* name;
    TSuggestMethod method;
    std::vector<std::string> words;
    std::string alphabet;
    std::string word;
    std::vector<std::string> expected; // in order of acceptance
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const SuggestCase& c, std::ostream* os) {
    *os << c.name;
}

class TDictionarySuggest : public ::testing::TestWithParam<SuggestCase> {};

TEST_P(TDictionarySuggest, OneStrategyGivesTheseCandidates) {
    const SuggestCase& c = GetParam();
    auto d = OpenWords(c.words, c.alphabet);
    // Only this case's one strategy is switched on.
    d->SuggestMethods = TSuggestMethods{c.method};
    TStringList list;
    d->Suggest(c.word, list);
    std::vector<std::string> got;
    for (Integer i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.expected);
}

// InsertLetter tries positions from the second onwards, and at each position the alphabet's
// letters in order. For te with nahe it gives the (position 1, h), then ten and tea (position 2, n
// then a). DropOne on thee produces the twice, but it is listed once. DropTwo on txhe would give
// th, and SplitWord on acat would give a cat, yet neither is offered.
INSTANTIATE_TEST_SUITE_P(
    Strategies, TDictionarySuggest,
    ::testing::Values(
        SuggestCase{"CaseFlipOneLetter", smCaseFlip, {"HEllo", "hEllo"}, "", "hello", {"hEllo"}},
        SuggestCase{
            "CaseFlipIsAsciiOnly", smCaseFlip, {"\xC9t\xE9", "\xE9T\xE9"}, "", "\xE9t\xE9", {"\xE9T\xE9"}},
        SuggestCase{"SwapNeighbours", smSwapNeighbours, {"the", "teh"}, "", "hte", {"the"}},
        SuggestCase{"DropOne", smDropOne, {"the", "tee"}, "", "thee", {"tee", "the"}},
        SuggestCase{"InsertLetterFollowsTheAlphabet",
                    smInsertLetter,
                    {"tea", "ten", "the"},
                    "nahe",
                    "te",
                    {"the", "ten", "tea"}},
        SuggestCase{"InsertLetterNeverRestoresTheFirstLetter", smInsertLetter, {"the"}, "the", "he", {}},
        SuggestCase{"ReplaceLetterIncludesTheWordItself",
                    smReplaceLetter,
                    {"the", "tha"},
                    "ea",
                    "the",
                    {"the", "tha"}},
        SuggestCase{"SwapApart", smSwapApart, {"the"}, "", "eht", {"the"}},
        SuggestCase{"SwapApartNeedsThreeLetters", smSwapApart, {"ab", "ba"}, "", "ab", {}},
        SuggestCase{"DropTwo", smDropTwo, {"the"}, "", "txhxe", {"the"}},
        SuggestCase{"DropTwoNeedsFiveLetters", smDropTwo, {"th"}, "", "txhe", {}},
        SuggestCase{"SplitWord", smSplitWord, {"cat", "hat", "at", "c"}, "", "cathat", {"cat hat"}},
        SuggestCase{
            "SplitWordKeepsTwoLettersEachSide", smSplitWord, {"a", "cat", "ca", "t", "ta"}, "", "acat", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TDictionarySuggest, StopsOnceTheListHoldsMoreThanMaxSuggestions) {
    // Replacing the first letter of qat with each of the 11 alphabet letters gives 11 words.
    auto d = OpenWords({"bat", "cat", "eat", "fat", "hat", "mat", "oat", "pat", "rat", "sat", "vat"},
                       "bcefhmoprsv");
    d->SuggestMethods = TSuggestMethods{smReplaceLetter};
    struct {
        Integer max;
        std::vector<std::string> before;
        Integer after;
    } cases[] = {
        {0, {}, 1}, // the first accepted candidate stops the run
        {2, {}, 3},
        {2, {"x", "y", "z", "w"}, 5}, // a full list still takes one more
        {100, {}, 11},
    };
    // The limit is checked after each acceptance, and the run stops once Count exceeds it. With
    // max 2 and an empty list, the third word makes 3 > 2. With four entries already present, one
    // more makes 5.
    for (const auto& c : cases) {
        d->MaxSuggestions = c.max;
        TStringList list;
        for (const auto& s : c.before) list.Add(s);
        d->Suggest("qat", list);
        EXPECT_EQ(list.Count(), c.after) << "max " << c.max;
    }
}

TEST(TDictionarySuggest, CandidateDifferingOnlyInCaseIsNotAdded) {
    auto d = OpenWords({"the", "The"}, "");
    TStringList list;
    list.SetSorted(true);
    // Swapping e and h in teh gives the, yet the count stays 1, because candidates are compared
    // with the list's entries without regard to case.
    list.Add("THE");
    d->Suggest("teh", list);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "THE");
}

TEST(TDictionarySuggest, WordsLongerThanAnyDictionaryWordEndAtOnce) {
    // Every candidate of a very long word is longer than the longest word, so none is looked up: a run that
    // would otherwise take hours returns at once with nothing. Near the bound the strategies still work.
    auto d = OpenWords({"the", "then", "hen", "ten"}, "the");
    // The longest word has four letters. From 100000 and 20000 letters, no candidate is shorter
    // than 19998.
    for (const size_t length : {size_t(100000), size_t(20000)}) {
        TStringList list;
        d->Suggest(std::string(length, 't'), list);
        EXPECT_EQ(list.Count(), 0) << length;
    }
    TStringList list;
    d->Suggest("thenn", list); // five letters: only dropping one or two letters can give a word
    std::vector<std::string> got;
    for (Integer i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    // then comes from dropping either n. Dropping pairs in order then gives hen (positions 0 and
    // 3), ten (1 and 3) and the (3 and 4), each listed once although two pairs produce it.
    EXPECT_EQ(got, (std::vector<std::string>{"then", "hen", "ten", "the"}));
}

TEST(TDictionarySuggest, AGraphWithACycleHasNoLengthBound) {
    // Node 0 is its own only child: the block holds a, aa, aaa and so on without end.
    auto d = OpenBytes(File({Block({Entry('a', true, 1, 0)}, "", "a", {Entry('a', true, 1, 0)})}, "ab"));
    EXPECT_TRUE(d->Contains(std::string(300, 'a')));
    EXPECT_FALSE(d->Contains(std::string(300, 'a') + "b"));
    TStringList list;
    // Of the single drops, only dropping the final b gives a word, and that candidate is the first
    // one accepted.
    d->Suggest(std::string(299, 'a') + "b", list);
    ASSERT_GE(list.Count(), 1);
    EXPECT_EQ(list[0], std::string(299, 'a')); // dropping the b
}

TEST(TDictionarySuggest, AllStrategiesInOrder) {
    auto d = OpenWords({"Teh", "eth", "te", "th", "tech", "heh", "t", "eh"}, "ch");
    TStringList list;
    // From teh, flipping t gives Teh, swapping the first two letters gives eth, and the drops give
    // eh, th and te. Inserting c after e gives tech, and replacing t with h gives heh. t is a word
    // but would need two drops, which no three-letter word gets.
    d->Suggest("teh", list);
    // Case flip, neighbour swap, three drops, an insertion, a replacement; nothing from the rest.
    std::vector<std::string> got;
    for (Integer i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, (std::vector<std::string>{"Teh", "eth", "eh", "th", "te", "tech", "heh"}));
}

} // namespace
