// The main dictionary must give exactly the answers of its first, plain reading of the file: every lookup,
// every suggestion and their order, every read error. The plain reading lives only here, as the reference:
// it copies the tables, scans each child list in order and checks every read, and Suggest tries every
// candidate of every strategy with a full lookup.
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdct/DctWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each path is built from a directory macro set at build time.
const char* const EnglishDctPath = VL_BINARY_DIR "/data/english.dct";
const char* const CorpusDir = VL_TEST_CORPUS;
const char* const MisspellingsPath = VL_TEST_DATA_DIR "/misspellings.tab";

// The sanitizer build is slow: there the suggestion comparisons take every 32nd word of the corpus and every
// 4th misspelling.
#ifdef NDEBUG
constexpr size_t SuggestStride = 1, MisspellingStride = 1;
#else
// Debug builds thin both suggestion comparisons; optimised builds compare every word.
constexpr size_t SuggestStride = 32, MisspellingStride = 4;
#endif

// A missing file yields an empty string, not an error. The size checks in the tests catch that
// case.
std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Carriage returns are dropped before the newline, and empty lines are skipped, so a text in CRLF
// and one in LF give the same list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// ---- The reference: the plain reading ----

class TReference {
public:
    // Reads the whole file; false when it is cut short (the library then raises at Open).
    bool Load(const std::string& bytes) {
        // Reading starts at byte 278; nothing before it is used by the reference.
        size_t at = 278;
        auto take = [&](size_t n) -> const uint8_t* {
            // take hands out the next n bytes and advances, or returns nullptr when fewer than n
            // remain. The first test keeps the subtraction from wrapping when at has run past the
            // end.
            if (bytes.size() < at || bytes.size() - at < n) return nullptr;
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
            at += n;
            return p;
        };
        // counts[0] is the number of blocks and counts[1] the length of the alphabet that follows.
        const uint8_t* counts = take(2);
        if (!counts) return false;
        const uint8_t* alphabet = take(counts[1]);
        if (!alphabet) return false;
        Alphabet.assign(reinterpret_cast<const char*>(alphabet), counts[1]);
        for (int b = 0; b < counts[0]; ++b) {
            TBlock block;
            const uint8_t* sizes = take(8);
            if (!sizes) return false;
            // The first little-endian count is in nodes of four bytes each, the second in list
            // bytes. Computing in 64 bits keeps a damaged count from wrapping into a small read.
            const uint64_t nodeBytes = 4 * uint64_t(Le32(sizes)), listBytes = Le32(sizes + 4);
            const uint8_t* nodes = take(nodeBytes);
            if (!nodes) return false;
            block.Nodes.assign(nodes, nodes + nodeBytes);
            const uint8_t* lists = take(listBytes);
            if (!lists) return false;
            block.Lists.assign(lists, lists + listBytes);
            // One count byte gives the block's number of first letters, followed by that many
            // letters and then a four-byte root entry for each of them.
            const uint8_t* letterCount = take(1);
            if (!letterCount) return false;
            const uint8_t* letters = take(*letterCount);
            const uint8_t* roots = take(4 * size_t(*letterCount));
            if (!letters || !roots) return false;
            block.FirstLetters.assign(reinterpret_cast<const char*>(letters), *letterCount);
            for (size_t k = 0; k < *letterCount; ++k) block.Roots.push_back(Le32(roots + 4 * k));
            Blocks.push_back(std::move(block));
        }
        return true;
    }

    // Raises EReadError where a read leaves its table.
    bool Contains(const std::string& word) const {
        for (const auto& block : Blocks)
            if (BlockContains(block, word)) return true;
        return false;
    }

    void Suggest(const std::string& Word, TStrings& List, int MaxSuggestions) const {
        // accept returns true, which ends the whole run, once the list holds more than
        // MaxSuggestions items. A limit of 3 therefore stops after the fourth new candidate. A
        // duplicate is neither added nor counted.
        auto accept = [&](const std::string& candidate) {
            if (List.IndexOf(candidate) >= 0) return false;
            List.Add(candidate);
            return List.Count() > MaxSuggestions;
        };
        // A candidate counts only if every block lookup finds it. Contains may raise, and that
        // ends Suggest with whatever the list holds by then.
        auto tryWord = [&](const std::string& candidate) { return Contains(candidate) && accept(candidate); };
        const size_t n = Word.size();
        std::string c;
        for (size_t i = 0; i < n; ++i) {
            const char ch = Word[i];
            if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) continue;
            c = Word;
            // Flipping bit 0x20 swaps ASCII case, 'h' (0x68) becoming 'H' (0x48); characters that
            // are not ASCII letters are skipped.
            c[i] = static_cast<char>(ch ^ 0x20);
            if (tryWord(c)) return;
        }
        // Strategy two swaps each pair of neighbours, for example "hleo", "ehlo" and "heol" from
        // "helo".
        for (size_t i = 0; i + 1 < n; ++i) {
            c = Word;
            std::swap(c[i], c[i + 1]);
            if (tryWord(c)) return;
        }
        // Strategy three deletes one character at each position in turn.
        for (size_t i = 0; i < n; ++i) {
            c = Word;
            c.erase(i, 1);
            if (tryWord(c)) return;
        }
        // Insertions start at position 1, never before the first letter; i == n appends. Each
        // position tries the whole alphabet in its file order, so that order fixes the order of
        // acceptance.
        for (size_t i = 1; i <= n; ++i)
            for (const char letter : Alphabet) {
                c = Word;
                c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), letter);
                if (tryWord(c)) return;
            }
        // Replacement, unlike insertion, includes the first position and also tries the letter
        // already there.
        for (size_t i = 0; i < n; ++i)
            for (const char letter : Alphabet) {
                c = Word;
                c[i] = letter;
                if (tryWord(c)) return;
            }
        // The swap of characters two apart needs at least three characters.
        if (n > 2)
            for (size_t i = 0; i + 2 < n; ++i) {
                c = Word;
                std::swap(c[i], c[i + 2]);
                if (tryWord(c)) return;
            }
        // Two deletions apply only to words longer than four characters. j walks the n-1
        // characters left after the first deletion, so every pair of positions is tried, some
        // twice over.
        if (n > 4)
            for (size_t i = 0; i < n; ++i) {
                std::string once = Word;
                once.erase(i, 1);
                for (size_t j = 0; j + 1 < n; ++j) {
                    c = once;
                    c.erase(j, 1);
                    if (tryWord(c)) return;
                }
            }
        // The split leaves at least two characters on each side: "thecat" tries "th ecat", "the
        // cat" and "thec at". A pair is accepted only if both halves are found.
        if (n > 3)
            for (size_t i = 2; i + 2 <= n; ++i) {
                const std::string first = Word.substr(0, i), second = Word.substr(i);
                if (Contains(first) && Contains(second) && accept(first + " " + second)) return;
            }
    }

    std::string Alphabet;

private:
    // Nodes holds four-byte entries and Lists holds the byte lists of child indices. Roots[k] is
    // the entry for the word's first letter FirstLetters[k].
    struct TBlock {
        std::vector<uint8_t> Nodes, Lists;
        std::string FirstLetters;
        std::vector<uint32_t> Roots;
    };

    static uint32_t Le32(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // The first character picks the root, and each later character takes one step down.
    static bool BlockContains(const TBlock& block, const std::string& word) {
        if (word.empty()) return false;
        // As read here, an entry keeps its letter in the top 8 bits, the word-end flag in bit 23,
        // a kind in bits 20 to 22 and a link in the low 20 bits.
        const size_t k = block.FirstLetters.find(word[0]);
        if (k == std::string::npos) return false;
        uint32_t e = block.Roots[k];
        const uint64_t nodeCount = block.Nodes.size() / 4;
        for (size_t i = 1;; ++i) {
            // All characters are matched, so the answer is the end flag of the last entry reached.
            // For "at" that is the flag on the 't' entry.
            if (i == word.size()) return (e >> 23) & 1;
            const uint32_t wanted = static_cast<uint8_t>(word[i]);
            const uint32_t kind = (e >> 20) & 7;
            const uint64_t link = e & 0xFFFFF;
            if (kind == 0) return false;
            // Kind 1 means a single child stored at Nodes[link], which must carry the wanted
            // letter.
            if (kind == 1) {
                if (link >= nodeCount) throw EReadError();
                e = Le32(&block.Nodes[4 * link]);
                if (e >> 24 != wanted) return false;
                continue;
            }
            // Kinds 2 to 6 give the child count directly, with the indices starting at
            // Lists[link]. Kind 7 takes the count from the byte at link instead.
            uint64_t offset = link;
            uint32_t children = kind;
            if (kind == 7) {
                if (offset >= block.Lists.size()) throw EReadError();
                children = block.Lists[offset++];
            }
            bool found = false;
            // Children are scanned in stored order until the first one with the wanted letter.
            // Every out-of-table read raises EReadError, which is the behaviour being compared.
            for (uint32_t c = 0; c < children && !found; ++c, offset += 2) {
                if (offset + 2 > block.Lists.size()) throw EReadError();
                // Child indices are two bytes, little-endian.
                const uint64_t index = block.Lists[offset] | uint32_t(block.Lists[offset + 1]) << 8;
                if (index >= nodeCount) throw EReadError();
                const uint32_t child = Le32(&block.Nodes[4 * index]);
                if (child >> 24 == wanted) {
                    e = child;
                    found = true;
                }
            }
            if (!found) return false;
        }
    }

    std::vector<TBlock> Blocks;
};

// ---- Outcomes compared ----

// A lookup's answer, or the read error it raised.
enum class TAnswer { No, Yes, ReadError };

// A read error becomes a third answer, so damaged files can be compared like whole ones.
template <class Dict> TAnswer Ask(const Dict& d, const std::string& word) {
    try {
        return d.Contains(word) ? TAnswer::Yes : TAnswer::No;
    } catch (const EReadError&) {
        return TAnswer::ReadError;
    }
}

// The list after a Suggest run, in order, and whether the run raised a read error.
struct TSuggestions {
    std::vector<std::string> Items;
    bool ReadError = false;
    // The defaulted comparison checks the items in order together with the error flag.
    bool operator==(const TSuggestions&) const = default;
};

// Each item is printed in brackets so that spaces in split suggestions stay visible.
std::ostream& operator<<(std::ostream& os, const TSuggestions& s) {
    for (const auto& item : s.Items) os << '[' << item << ']';
    return os << (s.ReadError ? " read error" : "");
}

// The list is kept even after a read error, so the suggestions gathered before it are compared
// too. Both sides get the same sorted or unsorted list.
template <class Run> TSuggestions Collect(bool sorted, Run run) {
    TStringList list;
    list.SetSorted(sorted);
    TSuggestions result;
    try {
        run(list);
    } catch (const EReadError&) {
        result.ReadError = true;
    }
    for (Integer i = 0; i < list.Count(); ++i) result.Items.push_back(list[i]);
    return result;
}

// The dictionary takes its limit from MaxSuggestions, while the reference takes it as an argument.
TSuggestions OursSuggest(TDictionary& d, const std::string& word, int max, bool sorted) {
    d.MaxSuggestions = max;
    return Collect(sorted, [&](TStrings& list) { d.Suggest(word, list); });
}

TSuggestions ReferenceSuggest(const TReference& r, const std::string& word, int max, bool sorted) {
    return Collect(sorted, [&](TStrings& list) { r.Suggest(word, list, max); });
}

// ---- The shipped dictionary over the corpus and the misspellings ----

class EnglishDctEquivalence : public ::testing::Test {
protected:
    // The reference and both word lists are built once for the suite and shared by every test.
    // Each test still opens its own dictionary in SetUp.
    static void SetUpTestSuite() {
        Reference = new TReference;
        ASSERT_TRUE(Reference->Load(ReadAll(EnglishDctPath)));
        Tokens = new std::vector<std::string>(Lines(ReadAll(std::string(CorpusDir) + "/tokens.txt")));
        Types = new std::vector<std::string>(Lines(ReadAll(std::string(CorpusDir) + "/types.txt")));
    }
    static void TearDownTestSuite() {
        delete Reference;
        delete Tokens;
        delete Types;
    }
    void SetUp() override {
        ASSERT_TRUE(Dictionary.Open());
        // A missing or short corpus fails each test here instead of passing with nothing to
        // compare.
        ASSERT_GT(Tokens->size(), 500000u) << "the corpus is missing or short";
        ASSERT_GT(Types->size(), 30000u);
    }

    static TReference* Reference;
    static std::vector<std::string>* Tokens;
    static std::vector<std::string>* Types;
    TDictionary Dictionary{EnglishDctPath};
};

TReference* EnglishDctEquivalence::Reference = nullptr;
std::vector<std::string>* EnglishDctEquivalence::Tokens = nullptr;
std::vector<std::string>* EnglishDctEquivalence::Types = nullptr;

TEST_F(EnglishDctEquivalence, EveryCorpusTokenGetsTheSameAnswer) {
    EXPECT_EQ(Dictionary.Alphabet, Reference->Alphabet);
    size_t differ = 0, found = 0;
    for (const auto& token : *Tokens)
        for (const std::string& word : {token, AnsiLowerCase(token)}) {
            const TAnswer ours = Ask(Dictionary, word);
            found += ours == TAnswer::Yes;
            // Every difference is counted, but only the first ten are reported.
            if (ours != Ask(*Reference, word) && ++differ <= 10) ADD_FAILURE() << "lookup differs: " << word;
        }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(found, Tokens->size()); // most tokens are words, as they stand or lower-cased
}

// The corpus's words in four shares, each a test of its own (every fourth compared word, from the share's
// own first), so that no one test comes near the time limit.
class EnglishDctSuggestionShare : public EnglishDctEquivalence, public ::testing::WithParamInterface<size_t> {};

TEST_P(EnglishDctSuggestionShare, EveryCorpusWordGetsTheSameSuggestionsInTheSameOrder) {
    constexpr size_t Shares = 4;
    // An unsorted list keeps the order of acceptance; a high limit lets every strategy run to its end.
    size_t differ = 0, compared = 0;
    // Share k starts at k times the stride and steps by four strides. With a stride of 32, share 1
    // takes indices 32, 160, 288 and so on, so the four shares together cover every 32nd word.
    for (size_t i = GetParam() * SuggestStride; i < Types->size(); i += SuggestStride * Shares) {
        const std::string& word = (*Types)[i];
        const TSuggestions ours = OursSuggest(Dictionary, word, 1000, false);
        const TSuggestions reference = ReferenceSuggest(*Reference, word, 1000, false);
        ++compared;
        if (ours != reference && ++differ <= 10)
            ADD_FAILURE() << word << ":\n  ours " << ours << "\n  then " << reference;
    }
    EXPECT_EQ(differ, 0u) << "of " << compared;
}

INSTANTIATE_TEST_SUITE_P(Shares, EnglishDctSuggestionShare, ::testing::Range<size_t>(0, 4));

TEST_F(EnglishDctEquivalence, EveryMisspellingGetsTheSameSuggestions) {
    size_t differ = 0;
    const std::vector<std::string> lines = Lines(ReadAll(MisspellingsPath));
    ASSERT_EQ(lines.size(), 547u);
    for (size_t i = 0; i < lines.size(); i += MisspellingStride) {
        // Only the text before the first tab is used, converted with Utf8ToAnsi.
        const std::string wrong = Utf8ToAnsi(lines[i].substr(0, lines[i].find('\t')));
        for (const std::string& word : {wrong, AnsiLowerCase(wrong)})
            // The order of acceptance in full, then the component's way: a sorted list and the stop rule.
            for (const auto& [max, sorted] : {std::pair{1000, false}, std::pair{30, true}, std::pair{3, false}}) {
                const TSuggestions ours = OursSuggest(Dictionary, word, max, sorted);
                const TSuggestions reference = ReferenceSuggest(*Reference, word, max, sorted);
                if (ours != reference && ++differ <= 10)
                    ADD_FAILURE() << word << " (max " << max << "):\n  ours " << ours << "\n  then " << reference;
            }
    }
    EXPECT_EQ(differ, 0u);
}

TEST_F(EnglishDctEquivalence, LongWordsGetTheSameSuggestions) {
    // Words around the longest dictionary word, where the length bound starts to leave strategies out, and
    // two known words run together (the split strategy at its limits).
    std::string longest;
    dct::TWordListStats stats;
    // The list is the one the other dictionary test reads as the file's source.
    for (const auto& w : dct::ReadWordList(ReadAll("/usr/share/dict/american-english-large"), stats))
        if (w.size() > longest.size()) longest = w;
    ASSERT_GE(longest.size(), 20u);
    std::vector<std::string> words;
    // The longest word is taken as is and cut by one to three letters; the words that follow
    // lengthen it.
    for (size_t cut = 0; cut < 4; ++cut) words.push_back(longest.substr(0, longest.size() - cut));
    for (const char* extra : {"s", "xs", "xyz"}) words.push_back(longest + extra);
    words.push_back("x" + longest);
    words.push_back(longest + longest);
    words.push_back(longest + "the");
    words.push_back("the" + longest);
    words.push_back(std::string(60, 'a'));
    for (const auto& word : words)
        EXPECT_EQ(OursSuggest(Dictionary, word, 1000, false), ReferenceSuggest(*Reference, word, 1000, false))
            << word;
}

// ---- Damaged files: the same answers, the same suggestions, the read errors at the same places ----

TEST(DamagedDctEquivalence, CorruptedTablesReadErrorsAtTheSamePlaces) {
    // Upper-case "Tom" sorts before the lower-case words, and the whole list is sorted before it
    // is built.
    std::vector<string> words = {"a",    "an",    "and",    "ant",   "ants",  "at",    "ate",   "bat",
                                 "bath", "baths", "bathe",  "cat",   "cats",  "coat",  "dog",   "dot",
                                 "dote", "eat",   "eaten",  "ten",   "tent",  "tenth", "the",   "then",
                                 "them", "these", "theses", "thesis", "tan",  "tang",  "tango", "Tom"};
    // Twenty-six children are more than kinds 2 to 6 can count, so the reader must take the count
    // from a list byte.
    for (char c = 'a'; c <= 'z'; ++c) words.push_back(std::string("x") + c + "y"); // a list of 26 children
    std::sort(words.begin(), words.end());
    // The nine-letter alphabet accounts for the 9 in tablesStart.
    const std::string good = dct::BuildDct(words, "Test", "aehnostxy");
    // Probe words: the list, near misses and the letters' combinations.
    std::vector<std::string> probes(words.begin(), words.end());
    for (const char* w : {"", "b", "tha", "thes", "xay", "xzy", "xqy", "tentt", "x", "xy", "Tomm", "bathes"})
        probes.push_back(w);

    // A fixed seed makes the same 300 variants on every run.
    std::mt19937 random(20261214);
    const size_t tablesStart = 280 + 9 + 8; // header, alphabet, the block's counts
    size_t damaged = 0;
    for (int variant = 0; variant < 300; ++variant) {
        std::string bytes = good;
        // Variants change 1, 2 and 3 bytes in turn.
        const int changes = 1 + variant % 3;
        for (int c = 0; c < changes; ++c) {
            // Only bytes from tablesStart on are changed; a quarter of the changes write 0xFF and
            // the rest write a random byte.
            const size_t at = tablesStart + random() % (bytes.size() - tablesStart);
            bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() & 0xFF);
        }
        TReference reference;
        // A damaged size can make the tables seem longer than the file. Where the reference cannot
        // load, the library must raise at Open.
        const bool loads = reference.Load(bytes);
        const std::string name = TestFolder().Path("damaged.dct");
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
        TDictionary ours(name);
        if (!loads) {
            EXPECT_THROW(ours.Open(), EReadError) << "variant " << variant;
            continue;
        }
        ASSERT_TRUE(ours.Open()) << "variant " << variant;
        bool anyError = false;
        for (const auto& w : probes) {
            const TAnswer answer = Ask(ours, w);
            anyError = anyError || answer == TAnswer::ReadError;
            ASSERT_EQ(answer, Ask(reference, w)) << "variant " << variant << ", word " << w;
        }
        // A variant counts as damaged only if at least one probe reached a read error.
        damaged += anyError;
        for (const char* w : {"thess", "tenh", "xby", "bta", "ant", "Tomx", "xay", "cots"})
            ASSERT_EQ(OursSuggest(ours, w, 1000, false), ReferenceSuggest(reference, w, 1000, false))
                << "variant " << variant << ", word " << w;
    }
    EXPECT_GT(damaged, 20u); // the variants do reach read errors
}

} // namespace
