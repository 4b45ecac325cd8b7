/*
 * Compiles a word list into .dct bytes: ReadWordList and FrequencyAlphabet prepare the input, and
 * BuildDct cuts the sorted list into blocks and writes the header, the alphabet and the blocks.
 * For each block, EncodeBlock builds a minimal automaton with TGraphBuilder in a deque of TState.
 * It then numbers the states breadth-first, orders each state's edges, gives each distinct edge
 * one node entry and stores each distinct child list once. When the remaining words break a field
 * width, LongestFittingRun searches for the longest run that still encodes.
 */
#include "tools/mkdct/DctWriter.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace dct {

namespace {

// ---- Building one block ----

struct TState {
    bool Final = false;
    // Edges are appended as the words arrive; TGraphBuilder relies on a state's last edge being
    // the one on the current word's path.
    std::vector<std::pair<Byte, uint32_t>> Edges; // letter, target state
};

// A minimal acyclic automaton of sorted words, built incrementally: after each word, the states of the
// previous word's path below the common prefix are replaced by an equal registered state or registered.
class TGraphBuilder {
public:
    // FStates must outlive the builder, since the register's hash and equality look states up by
    // index in it; state 0 is the start and heads FPath.
    explicit TGraphBuilder(std::deque<TState>& states)
        : FStates(states), FRegister(0, Hash{&states}, Eq{&states}) {
        FStates.clear();
        FStates.emplace_back();
        FPath.push_back(0);
    }

    // Needs words in strictly ascending order, so the new path leaves the state at depth common
    // through its newest edge, the one Minimise rewrites. Example: previous "cart", word "cat":
    // common is 2, the states after "car" and "cart" are frozen, and one new state for 't' is
    // added below "ca".
    void Add(const string& word, const string& previous) {
        size_t common = 0;
        while (common < word.size() && common < previous.size() && word[common] == previous[common]) ++common;
        Minimise(common);
        for (size_t d = common; d < word.size(); ++d) {
            const auto s = static_cast<uint32_t>(FStates.size());
            FStates.emplace_back();
            FStates[FPath.back()].Edges.emplace_back(static_cast<Byte>(word[d]), s);
            FPath.push_back(s);
        }
        FStates[FPath.back()].Final = true;
    }

    // Freezes every state of the last word except the start, which is never registered and so
    // never merged.
    void Finish() { Minimise(0); }

private:
    struct Hash {
        const std::deque<TState>* States;
        size_t operator()(uint32_t id) const {
            const TState& s = (*States)[id];
            uint64_t h = s.Final ? 0x9E3779B97F4A7C15ull : 0x12345;
            for (const auto& [letter, target] : s.Edges)
                h = (h ^ ((uint64_t(target) << 8) | letter)) * 0x100000001B3ull + (h >> 29);
            return static_cast<size_t>(h);
        }
    };
    struct Eq {
        const std::deque<TState>* States;
        bool operator()(uint32_t a, uint32_t b) const {
            const TState& x = (*States)[a];
            const TState& y = (*States)[b];
            // Comparing targets by number is enough: children are frozen before their parents, so
            // equal subgraphs already share one state id.
            return x.Final == y.Final && x.Edges == y.Edges;
        }
    };

    // Pops the path below depth, deepest first. A state equal to a registered one has its parent's
    // last edge pointed at the registered state; its own edges are cleared, and it stays in the
    // deque unreachable from the start.
    void Minimise(size_t depth) {
        while (FPath.size() - 1 > depth) {
            const uint32_t child = FPath.back();
            FPath.pop_back();
            auto [it, inserted] = FRegister.insert(child);
            if (!inserted) {
                FStates[FPath.back()].Edges.back().second = *it;
                FStates[child].Edges = {};
            }
        }
    }

    std::deque<TState>& FStates;
    std::vector<uint32_t> FPath; // the states along the last word, the start state first
    std::unordered_set<uint32_t, Hash, Eq> FRegister;
};

// Low byte first: 0x12345678 is written as 78 56 34 12.
void PutLE32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    out.push_back(static_cast<char>(v >> 24));
}

// Encodes the words [first, last) as one block; nothing when the block would break a width limit.
std::optional<std::string> EncodeBlock(const std::vector<string>& words, size_t first, size_t last,
                                       TBlockStats* stats) {
    std::deque<TState> states;
    {
        // The builder lives in its own scope so its register is gone before the edge lists are
        // re-sorted below, which would change the hashes of the ids it holds.
        TGraphBuilder builder(states);
        const string none;
        for (size_t i = first; i < last; ++i) builder.Add(words[i], i == first ? none : words[i - 1]);
        builder.Finish();
    }
    const TState& start = states[0];
    // The start's edges are counted in one byte at the end of the block.
    if (start.Edges.size() > MaxFirstLetters) return std::nullopt;

    // States in breadth-first order from the start; the graph is acyclic, so a visited mark suffices.
    std::vector<uint32_t> order{0};
    std::vector<bool> seen(states.size(), false);
    seen[0] = true;
    for (size_t q = 0; q < order.size(); ++q)
        for (const auto& edge : states[order[q]].Edges)
            if (!seen[edge.second]) {
                seen[edge.second] = true;
                order.push_back(edge.second);
            }
    for (size_t q = 1; q < order.size(); ++q)
        if (states[order[q]].Edges.size() > MaxChildren) return std::nullopt;

    // Words below each state, to put the busiest child first in each list; children are searched in order.
    std::vector<uint64_t> below(states.size(), 0);
    for (size_t q = order.size(); q-- > 0;) {
        const TState& s = states[order[q]];
        uint64_t count = s.Final ? 1 : 0;
        for (const auto& edge : s.Edges) count += below[edge.second];
        below[order[q]] = count;
    }
    for (const uint32_t id : order)
        std::stable_sort(states[id].Edges.begin(), states[id].Edges.end(),
                         [&](const auto& a, const auto& b) { return below[a.second] > below[b.second]; });

    // One node entry per distinct (letter, target state). Entries reached through child lists come first,
    // since only they need 16-bit indexes.
    std::unordered_map<uint64_t, uint32_t> entryIndex;
    std::vector<std::pair<Byte, uint32_t>> entries;
    size_t listedCount = 0;
    // The key joins target and letter, so the same letter into the same state is one entry
    // wherever it appears; emplace keeps the first index given.
    auto key = [](const std::pair<Byte, uint32_t>& e) { return (uint64_t(e.second) << 8) | e.first; };
    for (const bool listed : {true, false}) {
        for (size_t q = 1; q < order.size(); ++q) {
            const TState& s = states[order[q]];
            if ((s.Edges.size() >= 2) != listed) continue;
            for (const auto& edge : s.Edges)
                if (entryIndex.emplace(key(edge), static_cast<uint32_t>(entries.size())).second)
                    entries.push_back(edge);
        }
        if (listed) {
            listedCount = entries.size();
            // Recorded before the limit check, so a failing attempt still tells LongestFittingRun
            // how many listed nodes it needed.
            if (stats) stats->ListedNodes = listedCount;
            if (listedCount > MaxListedNodes) return std::nullopt;
        }
    }
    if (entries.size() > MaxNodes) return std::nullopt;

    // Child lists, one per state with two or more children; equal lists are stored once.
    std::string lists;
    std::unordered_map<std::string, uint32_t> listOffset;
    std::vector<uint32_t> stateList(states.size(), 0);
    for (size_t q = 1; q < order.size(); ++q) {
        const TState& s = states[order[q]];
        if (s.Edges.size() < 2) continue;
        std::string list;
        // Up to six children the count is carried by the node's kind field; a longer list starts
        // with its own count byte, which MaxChildren keeps within 255.
        if (s.Edges.size() > 6) list.push_back(static_cast<char>(s.Edges.size()));
        for (const auto& edge : s.Edges) {
            const uint32_t index = entryIndex.at(key(edge));
            list.push_back(static_cast<char>(index & 0xFF));
            list.push_back(static_cast<char>(index >> 8));
        }
        auto [it, inserted] = listOffset.emplace(list, static_cast<uint32_t>(lists.size()));
        if (inserted) {
            // Checked only when a new list is appended, so each stored list begins below the
            // 20-bit link limit; a reused list costs nothing.
            if (lists.size() >= MaxChildListOffset) return std::nullopt;
            lists += list;
        }
        stateList[order[q]] = it->second;
    }

    // Packs an edge: letter in bits 24 to 31, the target's final flag in bit 23, kind in bits 20
    // to 22, link in bits 0 to 19. Kind 0: no children, link 0; kind 1: link is the only child's
    // entry index; kinds 2 to 6: that many children, 7: more; link is the child list's offset.
    // Example: 'a' (0x61) into a final state with 3 children listed at offset 40 gives 0x61B00028.
    auto encode = [&](const std::pair<Byte, uint32_t>& edge) {
        const TState& t = states[edge.second];
        const size_t degree = t.Edges.size();
        uint32_t kind = 0, link = 0;
        if (degree == 1) {
            kind = 1;
            link = entryIndex.at(key(t.Edges[0]));
        } else if (degree >= 2) {
            kind = degree <= 6 ? static_cast<uint32_t>(degree) : 7;
            link = stateList[edge.second];
        }
        return (uint32_t(edge.first) << 24) | (uint32_t(t.Final) << 23) | (kind << 20) | link;
    };

    std::string block;
    block.reserve(9 + 4 * entries.size() + lists.size() + 5 * start.Edges.size());
    // Block layout: entry count, child-list byte size, the entries, the lists, then the
    // first-letter count, the first letters and the start's encoded edges.
    PutLE32(block, static_cast<uint32_t>(entries.size()));
    PutLE32(block, static_cast<uint32_t>(lists.size()));
    for (const auto& entry : entries) PutLE32(block, encode(entry));
    block += lists;
    block.push_back(static_cast<char>(start.Edges.size()));
    for (const auto& edge : start.Edges) block.push_back(static_cast<char>(edge.first));
    for (const auto& edge : start.Edges) PutLE32(block, encode(edge));

    if (stats) {
        stats->Words = last - first;
        stats->Nodes = entries.size();
        stats->ListedNodes = listedCount;
        stats->ChildListSize = lists.size();
        stats->FirstLetters = start.Edges.size();
    }
    return block;
}

// The longest run of words from begin that fits one block, given that all taken words from begin do not.
// Searches by interpolating the count of nodes in child lists, which grows almost in step with the words,
// falling back to halving whenever a guess does not halve the interval; fewer words never need more room.
std::optional<std::string> LongestFittingRun(const std::vector<string>& words, size_t begin,
                                             TBlockStats& stats, size_t& taken) {
    // A run of fits words is known to encode and one of fails words known not to; the loop ends
    // when they are adjacent. listedFits and listedFails hold the listed-node counts at those
    // ends.
    size_t fits = 0, fails = taken;
    double listedFits = 0, listedFails = static_cast<double>(stats.ListedNodes);
    std::optional<std::string> best;
    bool halve = false;
    while (fails - fits > 1) {
        size_t mid = fits + (fails - fits) / 2;
        // Interpolates only when the failing end broke the listed-node limit. Example: fits 0 with
        // 0 nodes, fails 1000 with 80000 gives t of about 0.82 and mid 819, clamped strictly
        // inside the interval.
        if (!halve && listedFails > MaxListedNodes) {
            const double t = (MaxListedNodes + 0.5 - listedFits) / (listedFails - listedFits);
            mid = std::clamp(fits + static_cast<size_t>(t * static_cast<double>(fails - fits)), fits + 1,
                             fails - 1);
        }
        const size_t before = fails - fits;
        TBlockStats probe;
        if (auto b = EncodeBlock(words, begin, begin + mid, &probe)) {
            fits = mid;
            listedFits = static_cast<double>(probe.ListedNodes);
            best = std::move(b);
            stats = probe;
        } else {
            fails = mid;
            // A block that fails on another limit gives nothing to interpolate by.
            listedFails = probe.ListedNodes > MaxListedNodes ? static_cast<double>(probe.ListedNodes) : 0;
        }
        // Forces a plain halving next when this step kept more than half the interval; after a
        // halving step, interpolation is tried again.
        halve = !halve && 2 * (fails - fits) > before;
    }
    // When even one word fails, fits stays 0 and best is empty, which BuildDct reports as an
    // error.
    taken = fits;
    return best;
}

} // namespace

std::vector<string> ReadWordList(const std::string& text, TWordListStats& stats) {
    stats = TWordListStats{};
    std::string body = text;
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    // One choice for the whole text: a single invalid sequence makes every line be taken as
    // Windows-1252 bytes.
    stats.Utf8 = IsValidUtf8(body);

    std::vector<string> words;
    size_t pos = 0;
    while (pos < body.size()) {
        // CR and LF each end a line, so CR LF yields an empty line between them, skipped below.
        size_t end = body.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = body.size();
        const std::string line = Trim(body.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) continue;
        ++stats.Lines;
        string word = line;
        if (stats.Utf8) {
            bool lossless = true;
            word = Utf8ToAnsi(line, &lossless);
            if (!lossless) {
                ++stats.Unrepresentable;
                continue;
            }
        }
        // Tested on the decoded word: any byte at or below the blank inside it, such as a tab,
        // rejects the line.
        if (std::any_of(word.begin(), word.end(), [](char c) { return static_cast<Byte>(c) <= ' '; })) {
            ++stats.NotOneWord;
            continue;
        }
        words.push_back(std::move(word));
    }
    std::sort(words.begin(), words.end());
    const size_t before = words.size();
    words.erase(std::unique(words.begin(), words.end()), words.end());
    stats.Duplicates = before - words.size();
    return words;
}

string FrequencyAlphabet(const std::vector<string>& words) {
    std::array<uint64_t, 256> count{};
    for (const string& w : words)
        for (const char c : w) ++count[static_cast<Byte>(c)];
    std::vector<int> used;
    for (int b = 0; b < 256; ++b)
        if (count[b] > 0) used.push_back(b);
    // Bytes were gathered in ascending order, and the stable sort keeps it among equal counts.
    // Example: "Ab" and "b" give b 2, A 1, so "bA"; the partners 'B' and 'a' are then appended:
    // "bABa".
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return count[a] > count[b]; });
    string alphabet;
    for (const int b : used) alphabet.push_back(static_cast<char>(b));
    const string own = alphabet;
    for (const char c : own) {
        if (!IsAnsiLetter(c)) continue;
        const char partner = IsAnsiUpper(c) ? AnsiLowCase(c) : AnsiUpCase(c);
        // partner != c skips bytes with no other case; the find keeps each byte once.
        if (partner != c && alphabet.find(partner) == string::npos) alphabet.push_back(partner);
    }
    return alphabet;
}

string ToAnsi(const std::string& text) {
    return IsValidUtf8(text) ? Utf8ToAnsi(text) : text;
}

std::string BuildDct(const std::vector<string>& words, const string& title, const string& alphabet,
                     std::vector<TBlockStats>* blockStats) {
    if (alphabet.size() > MaxAlphabet) throw std::runtime_error("the alphabet holds more than 255 letters");
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) throw std::runtime_error("the word list holds an empty word");
        // Strictly ascending is required, since TGraphBuilder relies on each word sorting after
        // the one before.
        if (i > 0 && !(words[i - 1] < words[i]))
            throw std::runtime_error("the word list is not sorted and unique");
    }

    std::vector<std::string> blocks;
    std::vector<TBlockStats> stats;
    size_t begin = 0;
    while (begin < words.size()) {
        if (blocks.size() == MaxBlocks) throw std::runtime_error("the word list needs more than 255 blocks");
        TBlockStats s;
        std::optional<std::string> block = EncodeBlock(words, begin, words.size(), &s);
        size_t taken = words.size() - begin;
        // On failure s already holds the failed attempt's listed-node count and taken the length
        // of the run that failed, which LongestFittingRun starts from.
        if (!block) {
            block = LongestFittingRun(words, begin, s, taken);
            if (!block) throw std::runtime_error("a single word does not fit a block: " + words[begin]);
        }
        blocks.push_back(std::move(*block));
        stats.push_back(s);
        begin += taken;
    }

    // The header is zero bytes except the title; the block count and alphabet length bytes follow
    // it, then the alphabet and the blocks back to back. An empty word list gives zero blocks.
    std::string file(HeaderSize, '\0');
    string t = title.substr(0, TitleSize);
    t.resize(TitleSize, ' ');
    file.replace(TitleOffset, TitleSize, t);
    file.push_back(static_cast<char>(blocks.size()));
    file.push_back(static_cast<char>(alphabet.size()));
    file += alphabet;
    for (const std::string& b : blocks) file += b;
    if (blockStats) *blockStats = std::move(stats);
    return file;
}

} // namespace dct
