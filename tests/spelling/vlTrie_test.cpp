/*
 * Checks a byte trie and its two list wrappers through their public fields. TTrie stores each word
 * as a chain of nodes whose siblings stay in ascending unsigned order. Find reports only marked
 * words, and whenever it reaches the node of the last letter it copies that node's value into
 * FoundValue, so each assertion on FoundValue reads it right after the Find that set it.
 * TTrieStringList also records every added word in Words. TTrieLookupList keeps Words and
 * Replacements in step, and FoundReplacement gives the replacement of the word the last Find
 * reached.
 */
#include "spelling/vlTrie.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The root exists even with no words, so tests dereference Root without adding anything first; -1
// in FoundValue is also the value Clear restores.
TEST(TTrie, CreatedEmpty) {
    TTrie trie;
    ASSERT_NE(trie.Root, nullptr);
    EXPECT_EQ(trie.Root->Letter, 0);
    EXPECT_FALSE(trie.Root->IsWord);
    EXPECT_EQ(trie.Root->FirstChild, nullptr);
    EXPECT_EQ(trie.FoundValue, -1);
    EXPECT_EQ(trie.NewValue, 0);
    EXPECT_FALSE(trie.Find("a"));
}

// Which of a set of probe words each stored set yields.
struct FindCase {
    const char* name;
    // Words stored, in this order, before any probe.
    std::vector<std::string> added;
    // Each of these must be found.
    std::vector<std::string> found;
    // Each of these must not be found: prefixes, extensions and near misses of the stored words.
    std::vector<std::string> notFound;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class TTrieFind : public ::testing::TestWithParam<FindCase> {};

// Each case builds its own trie, so cases share no nodes; the probe word is streamed into the
// failure message to name the one that failed.
TEST_P(TTrieFind, FindsExactlyTheStoredWords) {
    TTrie trie;
    for (const auto& w : GetParam().added) trie.Add(w);
    for (const auto& w : GetParam().found) EXPECT_TRUE(trie.Find(w)) << w;
    for (const auto& w : GetParam().notFound) EXPECT_FALSE(trie.Find(w)) << w;
}

// PrefixAddedAfterLongerWord checks that marking an existing inner node makes it a word.
// HighBytesAfterLowBytes and NulIsALetter check that bytes of 0x80 and above and the 0 byte are
// letters like any other, so a word is bounded by the std::string length and not by a terminator.
// The lambda names each instantiated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, TTrieFind,
    ::testing::Values(
        FindCase{"PrefixAddedAfterLongerWord", {"abc", "ab"}, {"abc", "ab"}, {"a", "abcd", "b"}},
        FindCase{"ProperPrefixIsNotAWord", {"hello"}, {"hello"}, {"h", "hell", "hellos", ""}},
        FindCase{"CaseMatters", {"teh"}, {"teh"}, {"Teh", "TEH"}},
        FindCase{"ThirdSibling", {"x", "y", "z"}, {"x", "y", "z"}, {"w", "xz", "za"}},
        FindCase{"AddedInReverseOrder", {"z", "y", "x", "zz", "yy"}, {"x", "y", "z", "zz", "yy"}, {"xx"}},
        FindCase{"HighBytesAfterLowBytes",
                 {"\xE9t\xE9", "ete", "\x7F", "\x80", "\xFF"},
                 {"\xE9t\xE9", "ete", "\x7F", "\x80", "\xFF"},
                 {"\xE9te", "\x81", "\xFE"}},
        FindCase{"NulIsALetter",
                 {std::string("a\0b", 3), "a"},
                 {std::string("a\0b", 3), "a"},
                 {std::string("a\0", 2), "ab"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Words are added out of order, including byte 1 and byte 0xE0, and the root's children must still
// come out strictly ascending as unsigned values: 0x01, a, m, n, z, 0xE0. previous starts at -1 so
// even a letter of 0 passes the first check, and the final check needs 0xE0 last.
TEST(TTrie, SiblingsStayInAscendingUnsignedOrder) {
    TTrie trie;
    for (const char* w : {"m", "\xE0", "a", "z", "\x01", "n"}) trie.Add(w);
    int previous = -1;
    for (const TTrieNode* n = trie.Root->FirstChild; n; n = n->NextSibling) {
        EXPECT_GT(int(n->Letter), previous);
        previous = n->Letter;
    }
    EXPECT_EQ(previous, 0xE0);
}

TEST(TTrie, FoundValueIsSetOnReachingTheLastLetter) {
    TTrie trie;
    // NewValue afterwards holds the value of this AddWithValue; the Clear test below shows a later
    // plain Add giving new words that value.
    trie.AddWithValue("abc", 7);
    EXPECT_EQ(trie.NewValue, 7);
    EXPECT_TRUE(trie.Find("abc"));
    EXPECT_EQ(trie.FoundValue, 7);
    // A proper prefix reaches a node where no word ends: False, but FoundValue takes that node's 0.
    EXPECT_FALSE(trie.Find("ab"));
    EXPECT_EQ(trie.FoundValue, 0);
    // Words not reached leave FoundValue alone.
    trie.FoundValue = 42;
    // abd leaves the chain at its last letter, abcd runs past the end of the chain, and the empty
    // word never leaves the root; none of them reaches a final node, so 42 survives all three.
    EXPECT_FALSE(trie.Find("abd"));
    EXPECT_FALSE(trie.Find("abcd"));
    EXPECT_FALSE(trie.Find(""));
    EXPECT_EQ(trie.FoundValue, 42);
}

TEST(TTrie, ReAddingKeepsTheFirstValue) {
    TTrie trie;
    trie.AddWithValue("word", 1);
    // Adding a word that is already marked keeps its stored value, so the second AddWithValue has
    // no effect on Find's result.
    trie.AddWithValue("word", 2);
    EXPECT_TRUE(trie.Find("word"));
    EXPECT_EQ(trie.FoundValue, 1);
    // An existing inner node that becomes a word end takes the value of that adding.
    trie.AddWithValue("wo", 3);
    EXPECT_TRUE(trie.Find("wo"));
    EXPECT_EQ(trie.FoundValue, 3);
}

TEST(TTrie, DeleteUnmarksOnlyThatWord) {
    TTrie trie;
    trie.AddWithValue("ab", 1);
    trie.AddWithValue("abc", 2);
    trie.AddWithValue("x", 3);
    trie.AddWithValue("y", 4);
    trie.AddWithValue("z", 5);
    // Delete only clears word marks: the node of ab stays as the path to abc and keeps its value
    // 1. Unknown and empty words are ignored, and deleting the last sibling z leaves x and y
    // findable.
    trie.Delete("ab");
    trie.Delete("z");
    trie.Delete("nothere");
    trie.Delete("");
    EXPECT_FALSE(trie.Find("ab"));
    EXPECT_EQ(trie.FoundValue, 1); // the node keeps its value
    EXPECT_TRUE(trie.Find("abc"));
    EXPECT_FALSE(trie.Find("z"));
    EXPECT_TRUE(trie.Find("x"));
    EXPECT_TRUE(trie.Find("y"));
    // A deleted word is an unmarked node again, so re-adding it takes the new value 9, unlike
    // re-adding a word that is still marked.
    trie.AddWithValue("ab", 9);
    EXPECT_TRUE(trie.Find("ab"));
    EXPECT_EQ(trie.FoundValue, 9);
}

TEST(TTrie, EmptyWordChangesNothing) {
    TTrie trie;
    // The empty word neither marks the root nor adds a child, which is why no probe of the empty
    // word is ever found.
    trie.Add("");
    EXPECT_EQ(trie.Root->FirstChild, nullptr);
    EXPECT_FALSE(trie.Root->IsWord);
}

TEST(TTrie, ClearEmptiesButKeepsNewValue) {
    TTrie trie;
    trie.AddWithValue("word", 5);
    EXPECT_TRUE(trie.Find("word"));
    // Clear leaves only a fresh childless root and resets FoundValue to -1, but NewValue survives,
    // so the later plain Add gives "again" the value 5.
    trie.Clear();
    EXPECT_EQ(trie.FoundValue, -1);
    EXPECT_EQ(trie.NewValue, 5);
    EXPECT_FALSE(trie.Find("word"));
    ASSERT_NE(trie.Root, nullptr);
    EXPECT_EQ(trie.Root->FirstChild, nullptr);
    trie.Add("again");
    EXPECT_TRUE(trie.Find("again"));
    EXPECT_EQ(trie.FoundValue, 5);
}

TEST(TTrie, VeryLongWordsAreStoredFoundAndFreed) {
    // A million-letter chain: freeing it must not recurse once per letter.
    const std::string longWord(1000000, 'a');
    // The trie is on the heap and released with reset, so its destructor also has to free a
    // million-node chain, not only Clear.
    auto trie = std::make_unique<TTrie>();
    trie->Add(longWord);
    // This word shares the whole chain and adds one child at its end, so freeing must handle a
    // branch at depth one million as well.
    trie->Add(longWord + "b");
    EXPECT_TRUE(trie->Find(longWord));
    EXPECT_FALSE(trie->Find(longWord + "a"));
    trie->Clear();
    EXPECT_FALSE(trie->Find(longWord));
    trie->Add(longWord);
    trie.reset();
}

// ---- TTrieStringList ----

TEST(TTrieStringList, RecordsEveryAddInOrder) {
    // Words keeps every call in order, duplicates and the empty word included, while the trie
    // ignores the empty word, so Words can hold entries Find never reports.
    TTrieStringList list;
    list.Add("beta");
    list.Add("alpha");
    list.Add("beta");
    list.Add("");
    list.AddWithValue("gamma", 3);
    ASSERT_EQ(list.Words->Count(), 5);
    EXPECT_EQ(list.Words->Get(0), "beta");
    EXPECT_EQ(list.Words->Get(1), "alpha");
    EXPECT_EQ(list.Words->Get(2), "beta");
    EXPECT_EQ(list.Words->Get(3), "");
    EXPECT_EQ(list.Words->Get(4), "gamma");
    EXPECT_TRUE(list.Find("gamma"));
    EXPECT_EQ(list.FoundValue, 3);
    EXPECT_FALSE(list.Find(""));
}

// Delete removes from Words the first entry equal to the word without regard to case, but unmarks
// in the trie only the exact word given. Deleting COLOR therefore drops the entry Color while both
// spellings stay findable; deleting color then unmarks color, and Color stays marked with no entry
// left in Words.
TEST(TTrieStringList, DeleteRemovesFirstEntryWithoutRegardToCaseButUnmarksExactly) {
    TTrieStringList list;
    list.Add("Color");
    list.Add("color");
    list.Delete("COLOR"); // removes the entry Color; no stored word is exactly COLOR
    ASSERT_EQ(list.Words->Count(), 1);
    EXPECT_EQ(list.Words->Get(0), "color");
    EXPECT_TRUE(list.Find("Color"));
    EXPECT_TRUE(list.Find("color"));
    list.Delete("color");
    EXPECT_EQ(list.Words->Count(), 0);
    EXPECT_FALSE(list.Find("color"));
    EXPECT_TRUE(list.Find("Color"));
}

TEST(TTrieStringList, ClearEmptiesWords) {
    TTrieStringList list;
    list.Add("one");
    list.Clear();
    EXPECT_EQ(list.Words->Count(), 0);
    EXPECT_FALSE(list.Find("one"));
}

// ---- TTrieLookupList ----

TEST(TTrieLookupList, EachWordYieldsItsOwnReplacement) {
    // ab is added after abc, on a path that already exists, and must still yield its own
    // replacement rather than the one of abc.
    TTrieLookupList lookup;
    lookup.AddLookup("abc", "ABC");
    lookup.AddLookup("ab", "AB");
    ASSERT_TRUE(lookup.Find("ab"));
    EXPECT_EQ(lookup.FoundReplacement(), "AB");
    ASSERT_TRUE(lookup.Find("abc"));
    EXPECT_EQ(lookup.FoundReplacement(), "ABC");
}

TEST(TTrieLookupList, SameWordTwiceYieldsTheFirstReplacement) {
    TTrieLookupList lookup;
    lookup.AddLookup("teh", "the");
    // The second pair is recorded in both lists, yet the trie keeps the first value, so Find
    // yields the first replacement and the second pair's replacement is never returned.
    lookup.AddLookup("teh", "tea");
    ASSERT_TRUE(lookup.Find("teh"));
    EXPECT_EQ(lookup.FoundReplacement(), "the");
    EXPECT_EQ(lookup.Replacements->Count(), 2);
    EXPECT_EQ(lookup.Words->Count(), 2);
}

TEST(TTrieLookupList, FoundReplacementOutsideTheListIsEmpty) {
    TTrieLookupList lookup;
    lookup.AddLookup("a", "b");
    // After Clear, FoundValue is -1, outside the now empty lists, and FoundReplacement gives an
    // empty string for it rather than failing.
    lookup.Clear();
    EXPECT_EQ(lookup.FoundValue, -1);
    EXPECT_EQ(lookup.FoundReplacement(), "");
    EXPECT_EQ(lookup.Words->Count(), 0);
    EXPECT_EQ(lookup.Replacements->Count(), 0);
}

// Deleting the pair at each position leaves every other word yielding its own replacement.
class TTrieLookupListDelete : public ::testing::TestWithParam<int> {};

TEST_P(TTrieLookupListDelete, OtherWordsKeepTheirReplacements) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"teh", "the"}, {"adn", "and"}, {"recieve", "receive"}, {"", "empty"}};
    TTrieLookupList lookup;
    for (const auto& [word, replacement] : pairs) lookup.AddLookup(word, replacement);
    const int removed = GetParam();
    // Position 3 holds the empty word, which the lists record but the trie never marks; deleting
    // any of the four must leave three entries in each list.
    lookup.Delete(pairs[removed].first);
    EXPECT_EQ(lookup.Words->Count(), 3);
    EXPECT_EQ(lookup.Replacements->Count(), 3);
    for (int i = 0; i < 4; ++i) {
        if (i == removed) {
            EXPECT_EQ(lookup.Words->IndexOf(pairs[i].first), -1);
            EXPECT_FALSE(lookup.Find(pairs[i].first));
            continue;
        }
        if (pairs[i].first.empty()) continue; // recorded, but the trie never holds an empty word
        ASSERT_TRUE(lookup.Find(pairs[i].first)) << pairs[i].first;
        EXPECT_EQ(lookup.FoundReplacement(), pairs[i].second);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPosition, TTrieLookupListDelete, ::testing::Values(0, 1, 2, 3));

TEST(TTrieLookupList, DeleteOfAnUnknownWordChangesNothing) {
    TTrieLookupList lookup;
    lookup.AddLookup("one", "1");
    lookup.AddLookup("two", "2");
    lookup.Delete("three");
    EXPECT_EQ(lookup.Replacements->Count(), 2);
    ASSERT_TRUE(lookup.Find("two"));
    EXPECT_EQ(lookup.FoundReplacement(), "2");
}

TEST(TTrieLookupList, DeleteByCaseFoldedEntryThenReAdd) {
    TTrieLookupList lookup;
    lookup.AddLookup("Teh", "The");
    lookup.AddLookup("adn", "and");
    // No entry is exactly teh, so the entry Teh goes (case-insensitive) and, its replacement gone, so does
    // its mark.
    lookup.Delete("teh");
    EXPECT_FALSE(lookup.Find("Teh"));
    EXPECT_EQ(lookup.Replacements->Count(), 1);
    ASSERT_TRUE(lookup.Find("adn"));
    EXPECT_EQ(lookup.FoundReplacement(), "and");
    // Re-adding the lowercase word after its case-folded removal gives it the new replacement and
    // not a leftover one.
    lookup.AddLookup("teh", "the");
    ASSERT_TRUE(lookup.Find("teh"));
    EXPECT_EQ(lookup.FoundReplacement(), "the");
}

// Words that differ only in case are separate pairs (two Change All pairs, say): deleting one must neither
// take the other's entry nor leave a word yielding a replacement it was not added with.
TEST(TTrieLookupList, DeleteKeepsPairsThatDifferOnlyInCaseApart) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string deleted;
        // Pairs expected to remain, in list order, each with the replacement its word must yield.
        std::vector<std::pair<std::string, std::string>> left; // what each remaining word yields
        // Words that must no longer be found after the deletion.
        std::vector<std::string> gone;
    } cases[] = {
        {"exact entry preferred", {{"teh", "the"}, {"Teh", "The"}}, "Teh", {{"teh", "the"}}, {"Teh"}},
        {"exact entry preferred, first added",
         {{"Teh", "The"}, {"teh", "the"}},
         "teh",
         {{"Teh", "The"}},
         {"teh"}},
        {"case-folded entry takes its word along",
         {{"Teh", "The"}, {"adn", "and"}, {"wrod", "word"}},
         "TEH",
         {{"adn", "and"}, {"wrod", "word"}},
         {"Teh", "TEH"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTrieLookupList lookup;
        for (const auto& [word, replacement] : c.pairs) lookup.AddLookup(word, replacement);
        lookup.Delete(c.deleted);
        // Words and Replacements must stay parallel: entry i of each belongs to the same remaining
        // pair, and Find on that word must yield exactly that replacement. An exact entry is
        // preferred even when it was added second; with no exact entry, the case-folded entry goes
        // and its mark goes with it.
        ASSERT_EQ(lookup.Words->Count(), static_cast<Integer>(c.left.size()));
        ASSERT_EQ(lookup.Replacements->Count(), static_cast<Integer>(c.left.size()));
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(lookup.Words->Get(static_cast<Integer>(i)), c.left[i].first);
            EXPECT_EQ(lookup.Replacements->Get(static_cast<Integer>(i)), c.left[i].second);
            ASSERT_TRUE(lookup.Find(c.left[i].first)) << c.left[i].first;
            EXPECT_EQ(lookup.FoundReplacement(), c.left[i].second) << c.left[i].first;
        }
        for (const auto& w : c.gone) EXPECT_FALSE(lookup.Find(w)) << w;
    }
}

} // namespace
