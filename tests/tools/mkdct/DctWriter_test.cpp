#include "spelling/vlspdict.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/mkdct/DctCheck.h"
#include "tools/mkdct/DctWriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <set>

namespace {

using Words = std::vector<std::string>;

// ---- Reading word lists ----

struct ReadCase {
    const char* name;
    std::string text;
    Words words;
    bool utf8;
    size_t unrepresentable, notOneWord, duplicates;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadWordList : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWordList, SplitsDecodesAndCounts) {
    const ReadCase& c = GetParam();
    dct::TWordListStats stats;
    EXPECT_EQ(dct::ReadWordList(c.text, stats), c.words);
    EXPECT_EQ(stats.Utf8, c.utf8);
    EXPECT_EQ(stats.Unrepresentable, c.unrepresentable);
    EXPECT_EQ(stats.NotOneWord, c.notOneWord);
    EXPECT_EQ(stats.Duplicates, c.duplicates);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadWordList,
    ::testing::Values(
        ReadCase{"Utf8",
                 "caf\xC3\xA9\nna\xC3\xAFve\r\nzoo\rcaf\xC3\xA9\n  spaced \n\nhello world\n\xE6\x97\xA5\n",
                 {"caf\xE9", "na\xEFve", "spaced", "zoo"},
                 true,
                 1,
                 1,
                 1},
        ReadCase{"Windows1252", "caf\xE9\nzoo\n\x80uro", {"caf\xE9", "zoo", "\x80uro"}, false, 0, 0, 0},
        ReadCase{"ByteMarkIsDropped", "\xEF\xBB\xBFone\ntwo", {"one", "two"}, true, 0, 0, 0},
        ReadCase{"SortedByUnsignedBytes",
                 "\xE9t\xE9\napple\nZebra\n",
                 {"Zebra", "apple", "\xE9t\xE9"},
                 false,
                 0,
                 0,
                 0},
        ReadCase{"CaseFormsAreDistinct", "The\nthe\nTHE\nthe", {"THE", "The", "the"}, true, 0, 0, 1},
        ReadCase{"Empty", "\r\n\n", {}, true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrequencyAlphabet, MostFrequentFirstThenCasePartners) {
    EXPECT_EQ(dct::FrequencyAlphabet({"aab", "b", "c'"}), "ab'cABC");
    EXPECT_EQ(dct::FrequencyAlphabet({"\xC9t\xE9", "Tt"}), "tT\xC9\xE9");
    EXPECT_EQ(dct::FrequencyAlphabet({}), "");
}

// ---- Building ----

std::string Build(Words words, const std::string& alphabet = "",
                  std::vector<dct::TBlockStats>* stats = nullptr) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return dct::BuildDct(words, "Test", alphabet, stats);
}

// A dictionary opened on bytes written to name in the test's own folder.
std::unique_ptr<TDictionary> Open(const std::string& bytes, const std::string& name) {
    TestFolder().Write(name, bytes);
    auto d = std::make_unique<TDictionary>(TestFolder().Path(name));
    EXPECT_TRUE(d->Open());
    return d;
}

TEST(BuildDct, HeaderHoldsTitleCountsAndAlphabetAndZeros) {
    const struct {
        std::string title, stored;
    } titles[] = {
        {"American English", "American English         "},
        {"", std::string(25, ' ')},
        {"A title that is far too long to keep", "A title that is far too l"},
    };
    for (const auto& t : titles) {
        const std::string file = dct::BuildDct({"a", "b"}, t.title, "ab");
        EXPECT_EQ(file.substr(88, 25), t.stored);
        EXPECT_EQ(file.substr(0, 88), std::string(88, '\0'));
        EXPECT_EQ(file.substr(113, 165), std::string(165, '\0'));
        EXPECT_EQ(file[278], 1);
        EXPECT_EQ(file[279], 2);
        EXPECT_EQ(file.substr(280, 2), "ab");
        EXPECT_TRUE(CheckDct(file).Problems.empty());
    }
    EXPECT_EQ(dct::BuildDct({}, "", "")[278], 0);
}

TEST(BuildDct, RefusesWhatTheFormatCannotHold) {
    EXPECT_THROW(dct::BuildDct({"a"}, "", std::string(256, 'x')), std::runtime_error);
    EXPECT_THROW(dct::BuildDct({"b", "a"}, "", ""), std::runtime_error);
    EXPECT_THROW(dct::BuildDct({"a", "a"}, "", ""), std::runtime_error);
    EXPECT_THROW(dct::BuildDct({""}, "", ""), std::runtime_error);
}

TEST(BuildDct, EqualEndingsAreStoredOnce) {
    struct {
        Words words;
        size_t nodes;
    } cases[] = {
        {{"cats", "rats"}, 3},                           // a, t, s shared under both roots
        {{"walked", "talked", "walking", "talking"}, 8}, // a l k, e d, i n g; d and g share their end
        {{"a", "an", "at"}, 2},                          // the worked example's two nodes
        {{"ab", "cb", "abc", "cbc"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<dct::TBlockStats> stats;
        const std::string file = Build(c.words, "", &stats);
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0].Nodes, c.nodes) << c.words[0];
        EXPECT_TRUE(CheckDct(file).Problems.empty());
    }
}

TEST(BuildDct, WorkedExampleLooksUpAlike) {
    auto d = Open(Build({"a", "an", "at"}), "mkdct_worked.dct");
    for (const char* w : {"a", "an", "at"}) EXPECT_TRUE(d->Contains(w));
    for (const char* w : {"ant", "n", "t", ""}) EXPECT_FALSE(d->Contains(w));
}

// Random words over a given letter set, with a fixed seed so the test sees the same list every run.
Words RandomWords(size_t count, const std::string& letters, size_t minLength, size_t maxLength,
                  unsigned seed) {
    std::mt19937 random(seed);
    std::set<std::string> words;
    while (words.size() < count) {
        const size_t length = minLength + random() % (maxLength - minLength + 1);
        std::string w;
        for (size_t i = 0; i < length; ++i) w.push_back(letters[random() % letters.size()]);
        words.insert(w);
    }
    return Words(words.begin(), words.end());
}

// Every listed word is found, and no word one random edit away that is not listed.
void ExpectExactly(const TDictionary& d, const Words& words, const std::string& letters, unsigned seed) {
    const std::set<std::string> listed(words.begin(), words.end());
    std::mt19937 random(seed);
    size_t missing = 0, extra = 0, probes = 0;
    for (const auto& w : words) {
        missing += !d.Contains(w);
        for (int k = 0; k < 3; ++k) {
            std::string e = w;
            const size_t at = random() % (w.size() + 1);
            const char letter = letters[random() % letters.size()];
            switch (random() % 4) {
            case 0:
                e.insert(e.begin() + std::ptrdiff_t(at), letter);
                break;
            case 1:
                if (at < e.size()) e.erase(at, 1);
                break;
            case 2:
                if (at < e.size()) e[at] = letter;
                break;
            default:
                if (at + 1 < e.size()) std::swap(e[at], e[at + 1]);
                break;
            }
            if (listed.count(e)) continue;
            ++probes;
            extra += d.Contains(e);
        }
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(extra, 0u);
    EXPECT_GT(probes, words.size());
}

TEST(BuildDct, EveryListedWordAndNoNeighbourIsFound) {
    // Mixed case, high bytes, apostrophes and one-letter words, so that kinds 0 to 7 all occur.
    const std::string letters = "etaoinshrdlucmETAOINS'\xE9\xFC\xC9-";
    const Words words = RandomWords(6000, letters, 1, 12, 1);
    std::vector<dct::TBlockStats> stats;
    const std::string file = dct::BuildDct(words, "Random", letters, &stats);
    const TDctCheck check = CheckDct(file);
    EXPECT_TRUE(check.Problems.empty());
    EXPECT_EQ(check.Blocks, 1u);
    auto d = Open(file, "mkdct_random.dct");
    EXPECT_EQ(d->Alphabet, letters);
    ExpectExactly(*d, words, letters, 2);
}

TEST(BuildDct, ListBeyondTheIndexWidthIsSplitOnlyWhereItMustBe) {
    // About 85,000 of these words fill the 65,536 nodes that child lists can reach. Only a few thousand more
    // than that: the search for the longest block that fits then starts next to it, and builds far fewer
    // trial blocks (the test's cost) than from a list much longer than one block.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const Words words = RandomWords(88000, letters, 4, 8, 3);
    std::vector<dct::TBlockStats> stats;
    const std::string file = dct::BuildDct(words, "Split", letters, &stats);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].Words + stats[1].Words, words.size());
    EXPECT_LE(stats[0].ListedNodes, dct::MaxListedNodes);
    EXPECT_GT(stats[0].ListedNodes, dct::MaxListedNodes - 100); // the first block is full

    const TDctCheck check = CheckDct(file);
    EXPECT_TRUE(check.Problems.empty());
    EXPECT_EQ(check.Blocks, 2u);
    EXPECT_GT(check.MaxListedIndex, 65000u);

    // One word more than the first block holds does not fit one block.
    const Words firstAndOne(words.begin(), words.begin() + std::ptrdiff_t(stats[0].Words + 1));
    std::vector<dct::TBlockStats> more;
    dct::BuildDct(firstAndOne, "", letters, &more);
    EXPECT_EQ(more.size(), 2u);

    auto d = Open(file, "mkdct_split.dct");
    ASSERT_EQ(d->SubDictionaries.size(), 2u);
    ExpectExactly(*d, words, letters, 4);
}

} // namespace
