// Main dictionaries: reading .dct files, lookups and suggestions.
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>

namespace {

constexpr size_t HeaderSize = 278; // the block counts follow the title and the uninterpreted bytes

inline Cardinal LoadLE32(const Byte* p) {
    Cardinal v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline Cardinal NodeLetter(Cardinal e) {
    return e >> 24;
}
inline Cardinal NodeKind(Cardinal e) {
    return (e >> 20) & 7;
}
inline Cardinal NodeLink(Cardinal e) {
    return e & 0xFFFFF;
}

} // namespace

// ---- TSubDictionary ----

TSubDictionary::TSubDictionary() = default;

TSubDictionary::~TSubDictionary() = default;

void TSubDictionary::IndexFirstLetters() {
    FirstIndex.fill(0);
    // Walking backwards leaves each byte at its first occurrence.
    for (size_t k = FirstLetters.size(); k >= 1; --k)
        FirstIndex[static_cast<Byte>(FirstLetters[k - 1])] = static_cast<Byte>(k);
}

void TSubDictionary::Load(const std::shared_ptr<const TFileCopy>& File, size_t& Offset) {
    size_t at = Offset;
    const Byte* counts = File->Take(at, 8).data();
    const uint64_t nodeBytes = 4 * uint64_t(LoadLE32(counts));
    const Byte* nodes = File->Take(at, nodeBytes).data();
    const uint64_t listBytes = LoadLE32(counts + 4);
    const Byte* lists = File->Take(at, listBytes).data();
    const Byte letterCount = File->Take(at, 1)[0];
    const Byte* letters = File->Take(at, letterCount).data();
    const Byte* roots = File->Take(at, 4 * uint64_t(letterCount)).data();

    FFile = File;
    Nodes = {nodes, static_cast<size_t>(nodeBytes)};
    ChildLists = {lists, static_cast<size_t>(listBytes)};
    FirstLetters.assign(reinterpret_cast<const char*>(letters), letterCount);
    Roots.fill(0);
    for (size_t k = 1; k <= letterCount; ++k) Roots[k] = LoadLE32(roots + 4 * (k - 1));
    IndexFirstLetters();
    // The tables are checked, and the pair tables built, when they are first read: an Open that is followed
    // by few lookups, or none, does not pay for reading the whole file.
    FState.store(sUnknown, std::memory_order_relaxed);
    FPairs.clear();
    FPairLetterAt.clear();
    FPairLetters.clear();
    FLongestWord = 0;
    Offset = at;
}

bool TSubDictionary::Prepare() const {
    const std::lock_guard<std::mutex> lock(FPrepareLock);
    TState state = FState.load(std::memory_order_relaxed);
    if (state == sUnknown) {
        state = TablesHold() ? sHold : sDamaged;
        if (state == sHold) BuildPairs();
        FState.store(state, std::memory_order_release);
    }
    return state == sHold;
}

Cardinal TSubDictionary::NodeAt(size_t Index) const {
    return LoadLE32(Nodes.data() + 4 * Index);
}

bool TSubDictionary::TablesHold() const {
    const size_t nodeCount = Nodes.size() / 4;
    const size_t listSize = ChildLists.size();
    const Byte* lists = ChildLists.data();
    // Each kind needs its link plus a span to stay within a limit (kind 0 needs nothing); kind 7's span
    // includes its count byte's children, and a link past the table fails on its own.
    auto fails = [&](Cardinal e) -> bool {
        const Cardinal kind = NodeKind(e);
        const size_t link = NodeLink(e);
        if (kind == 0) return false;
        if (kind == 1) return link >= nodeCount;
        if (kind < 7) return link + 2 * kind > listSize;
        return link >= listSize || link + 1 + 2 * size_t(lists[link]) > listSize;
    };
    // Eight entries at a time, as two groups of four, without branching on the kind, which varies from node to
    // node at random; only a group that holds a kind 7 entry is looked at entry by entry, for its count byte.
    // Each entry needs "need <= limit": kind 1 link + 1 against the node count, kinds 2-6 link + 2 * kind and
    // kind 7 link + 1 against the list size, kind 0 nothing (need 0).
    using TLanes = int32_t __attribute__((vector_size(16)));
    using TWords = uint32_t __attribute__((vector_size(16)));
    auto anyLane = [](TLanes v) {
        uint64_t halves[2];
        std::memcpy(halves, &v, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    };
    // A need is at most a 20-bit link + 14, so limits capped at 2^24 compare alike, and as signed numbers.
    constexpr size_t Cap = size_t(1) << 24;
    const auto nodeLimit = static_cast<int32_t>(std::min(nodeCount, Cap));
    const auto listLimit = static_cast<int32_t>(std::min(listSize, Cap));
    const TLanes listLimits = TLanes{} + listLimit;
    const TLanes swapLimits = TLanes{} + (listLimit ^ nodeLimit); // turns a list limit into the node limit
    TLanes bad{};
    auto load = [&](size_t at) {
        TWords e;
        std::memcpy(&e, Nodes.data() + 4 * at, sizeof e);
        if constexpr (std::endian::native == std::endian::big)
            for (int lane = 0; lane < 4; ++lane) e[lane] = __builtin_bswap32(e[lane]);
        return e;
    };
    // Adds the group's failures to bad; gives the mask of its kind 7 entries.
    auto check = [&](TWords e) {
        const auto kind = (TLanes)((e >> 20) & 7);
        const auto link = (TLanes)(e & 0xFFFFF);
        const TLanes one = kind == 1, counted = kind == 7;
        // Masks are -1 where true: kind 1 needs link + 2 - 1, kind 7 link + 14 - 13.
        const TLanes need = (link + kind + kind + one + (counted & -13)) & ~(TLanes)(kind == 0);
        bad |= need > (listLimits ^ (one & swapLimits));
        return counted;
    };
    auto countsHold = [&](TWords e, TLanes counted) {
        for (int lane = 0; lane < 4; ++lane)
            if (counted[lane] && fails(e[lane])) return false;
        return true;
    };
    size_t i = 0;
    for (; i + 8 <= nodeCount; i += 8) {
        const TWords low = load(i), high = load(i + 4);
        const TLanes lowCounted = check(low), highCounted = check(high);
        if (anyLane(lowCounted | highCounted) && !(countsHold(low, lowCounted) && countsHold(high, highCounted)))
            return false;
    }
    if (anyLane(bad)) return false;
    for (; i < nodeCount; ++i)
        if (fails(NodeAt(i))) return false;
    for (size_t k = 1; k <= FirstLetters.size(); ++k)
        if (fails(Roots[k])) return false;
    // With more than 65,536 nodes every 16-bit child index names one; otherwise each listed index is checked.
    if (nodeCount > 0xFFFF) return true;
    auto indexesHold = [&](Cardinal e) {
        for (size_t c = 0, n = NodeKind(e) >= 2 ? ChildCount(e) : 0; c < n; ++c)
            if (ChildIndex(e, c) >= nodeCount) return false;
        return true;
    };
    for (size_t j = 0; j < nodeCount; ++j)
        if (!indexesHold(NodeAt(j))) return false;
    for (size_t k = 1; k <= FirstLetters.size(); ++k)
        if (!indexesHold(Roots[k])) return false;
    return true;
}

void TSubDictionary::BuildPairs() const {
    FPairs.clear();
    FPairCode.fill(0);
    FPairWidth = 0;
    FPairLetterAt.clear();
    FPairLetters.clear();
    // Codes only for the letters that follow a first letter, so that the table stays small.
    const size_t rootCount = FirstLetters.size();
    size_t codes = 0;
    for (size_t k = 1; k <= rootCount; ++k)
        for (size_t c = 0, n = ChildCount(Roots[k]); c < n; ++c) {
            const Cardinal letter = NodeLetter(NodeAt(ChildIndex(Roots[k], c)));
            if (FPairCode[letter] == 0) FPairCode[letter] = static_cast<Byte>(++codes);
        }
    FPairWidth = codes + 1; // code 0: a letter that follows no first letter
    FPairs.assign((rootCount + 1) * FPairWidth, 0);
    for (size_t k = 1; k <= rootCount; ++k) {
        std::bitset<256> seen;
        // The first child with a letter is the one a search finds.
        for (size_t c = 0, n = ChildCount(Roots[k]); c < n; ++c) {
            const Cardinal child = NodeAt(ChildIndex(Roots[k], c));
            if (!seen.test(NodeLetter(child))) {
                seen.set(NodeLetter(child));
                FPairs[k * FPairWidth + FPairCode[NodeLetter(child)]] = child;
            }
        }
    }
    // The letters of each list, written in one pass into a table sized beforehand.
    FPairLetterAt.assign(FPairs.size(), 0);
    size_t total = 0;
    for (size_t slot = 0; slot < FPairs.size(); ++slot)
        if (NodeKind(FPairs[slot]) >= 2) {
            FPairLetterAt[slot] = static_cast<uint32_t>(total);
            total += ChildCount(FPairs[slot]);
        }
    FPairLetters.resize(total + 8); // the padding is zero
    Byte* out = FPairLetters.data();
    const Byte* lists = ChildLists.data();
    const Byte* nodes = Nodes.data();
    for (const Cardinal e : FPairs)
        if (NodeKind(e) >= 2) {
            const Byte* item = lists + NodeLink(e) + (NodeKind(e) == 7);
            for (size_t c = ChildCount(e); c > 0; --c, item += 2)
                *out++ = nodes[4 * (item[0] | size_t(item[1]) << 8) + 3]; // the letter, the top byte
        }
}

// The child of Entry with the letter, or 0 when there is none. Unchecked, the tables are known to hold;
// checked, a read past a table sets Damaged and gives 0. A child whose entry is 0 also gives 0: it ends no
// word and has no children, so it is as good as none.
template <bool Checked>
[[gnu::always_inline]] inline Cardinal TSubDictionary::Child(Cardinal Entry, Cardinal Letter, bool& Damaged) const {
    const Cardinal kind = NodeKind(Entry);
    const size_t link = NodeLink(Entry);
    const size_t nodeCount = Nodes.size() / 4;
    const size_t listSize = ChildLists.size();
    const Byte* lists = ChildLists.data();
    if (kind == 1) {
        if (Checked && link >= nodeCount) {
            Damaged = true;
            return 0;
        }
        const Cardinal child = NodeAt(link);
        return NodeLetter(child) == Letter ? child : 0;
    }
    if (kind == 0) return 0;
    size_t offset = link;
    Cardinal children = kind;
    if (kind == 7) {
        if (Checked && offset >= listSize) {
            Damaged = true;
            return 0;
        }
        children = lists[offset++];
    }
    // In the checked reading each index is checked as it is read: a list that runs past its table fails only
    // if the search gets that far.
    for (; children > 0; --children, offset += 2) {
        if (Checked && offset + 2 > listSize) {
            Damaged = true;
            return 0;
        }
        const size_t index = lists[offset] | size_t(lists[offset + 1]) << 8;
        if (Checked && index >= nodeCount) {
            Damaged = true;
            return 0;
        }
        const Cardinal child = NodeAt(index);
        if (NodeLetter(child) == Letter) return child;
    }
    return 0;
}

size_t TSubDictionary::ChildCount(Cardinal Entry) const {
    const Cardinal kind = NodeKind(Entry);
    return kind == 7 ? ChildLists[NodeLink(Entry)] : kind;
}

size_t TSubDictionary::ChildIndex(Cardinal Entry, size_t Position) const {
    const Cardinal kind = NodeKind(Entry);
    if (kind == 1) return NodeLink(Entry);
    const size_t offset = NodeLink(Entry) + (kind == 7) + 2 * Position;
    return ChildLists[offset] | size_t(ChildLists[offset + 1]) << 8;
}

namespace {

// The first position below Count where Letters holds Letter, or Count. Eight letters at a time: of the bytes
// equal to Letter, the lowest is marked exactly (a borrow can only mark bytes above it). Letters may be read
// up to eight bytes past Count.
inline size_t FindLetter(const Byte* Letters, size_t Count, Byte Letter) {
    constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    for (size_t base = 0; base < Count; base += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, Letters + base, sizeof chunk);
        if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
        const uint64_t x = chunk ^ (Ones * Letter);
        const uint64_t marks = (x - Ones) & ~x & Highs;
        if (marks) return std::min(Count, base + static_cast<size_t>(std::countr_zero(marks)) / 8);
    }
    return Count;
}

} // namespace

template <bool Checked> bool TSubDictionary::Find(const Byte* Word, size_t Length) const {
    if (Length == 0) return false;
    const Byte k = FirstIndex[Word[0]];
    if (k == 0) return false;
    Cardinal e = Roots[k];
    size_t i = 1;
    if constexpr (!Checked) {
        if (Length == 1) return (e >> 23) & 1;
        const size_t slot = k * FPairWidth + FPairCode[Word[1]];
        e = FPairs[slot];
        if (Length == 2) return (e >> 23) & 1;
        const Cardinal kind = NodeKind(e);
        if (kind >= 2) {
            const size_t count = ChildCount(e);
            const size_t position = FindLetter(FPairLetters.data() + FPairLetterAt[slot], count, Word[2]);
            if (position == count) return false;
            e = NodeAt(ChildIndex(e, position));
            i = 3;
        } else {
            i = 2;
        }
    }
    bool damaged = false;
    for (; i < Length; ++i) {
        if (e == 0) return false;
        e = Child<Checked>(e, Word[i], damaged);
        if (Checked && damaged) throw EReadError();
    }
    return (e >> 23) & 1;
}

[[gnu::noinline]] bool TSubDictionary::FindFirstOrChecked(const Byte* Word, size_t Length) const {
    return Hold() ? Find<false>(Word, Length) : Find<true>(Word, Length);
}

bool TSubDictionary::Contains(const string& Word) const {
    const auto* w = reinterpret_cast<const Byte*>(Word.data());
    // Both are tail calls: the usual case sets up no frame of its own.
    if (FState.load(std::memory_order_acquire) == sHold) [[likely]]
        return Find<false>(w, Word.size());
    return FindFirstOrChecked(w, Word.size());
}

TSubDictionary::TWalk TSubDictionary::Step(TWalk Walk, Byte Letter) const {
    switch (Walk.State) {
    case wsStart: {
        const Byte k = FirstIndex[Letter];
        return k ? TWalk{Roots[k], wsNode} : TWalk{0, wsOut};
    }
    case wsNode: {
        bool damaged = false;
        const Cardinal e =
            Hold() ? Child<false>(Walk.Entry, Letter, damaged) : Child<true>(Walk.Entry, Letter, damaged);
        return TWalk{e, e ? wsNode : damaged ? wsDamaged : wsOut};
    }
    default:
        return Walk;
    }
}

TSubDictionary::TWalk TSubDictionary::Walk(TWalk Walk, const char* Letters, size_t Count) const {
    for (size_t i = 0; i < Count && Walk.State <= wsNode; ++i) Walk = Step(Walk, static_cast<Byte>(Letters[i]));
    return Walk;
}

bool TSubDictionary::NextLetters(TWalk Walk, std::bitset<256>& Letters) const {
    switch (Walk.State) {
    case wsStart:
        for (char c : FirstLetters) Letters.set(static_cast<Byte>(c));
        return true;
    case wsOut:
        return true;
    case wsDamaged:
        return false;
    case wsNode:
        break;
    }
    if (!Hold()) return false;
    for (size_t c = 0, n = ChildCount(Walk.Entry); c < n; ++c)
        Letters.set(NodeLetter(NodeAt(ChildIndex(Walk.Entry, c))));
    return true;
}

size_t TSubDictionary::LongestWord() const {
    if (FLongestWord != 0) return FLongestWord;
    if (!Hold()) return FLongestWord = SIZE_MAX;
    // Longest path below each node, by a depth-first walk with an explicit stack; a node met again while it
    // is still on the stack closes a cycle.
    const size_t nodeCount = Nodes.size() / 4;
    constexpr uint32_t Unknown = 0, OnStack = UINT32_MAX;
    std::vector<uint32_t> below(nodeCount, Unknown); // 1 + the longest path below, once known
    struct TFrame {
        size_t Node;
        size_t Next; // the next child to visit
        uint32_t Best;
    };
    std::vector<TFrame> stack;
    // The longest path below an entry, in letters after its own, or SIZE_MAX on a cycle.
    auto depthBelow = [&](Cardinal root) -> size_t {
        size_t best = 0;
        for (size_t c = 0, n = ChildCount(root); c < n; ++c) {
            const size_t start = ChildIndex(root, c);
            if (below[start] == Unknown) {
                stack.push_back({start, 0, 1});
                below[start] = OnStack;
                while (!stack.empty()) {
                    TFrame& top = stack.back();
                    const Cardinal e = NodeAt(top.Node);
                    if (top.Next < ChildCount(e)) {
                        const size_t child = ChildIndex(e, top.Next++);
                        if (below[child] == OnStack) return SIZE_MAX;
                        if (below[child] == Unknown) {
                            below[child] = OnStack;
                            stack.push_back({child, 0, 1});
                        } else {
                            top.Best = std::max(top.Best, below[child] + 1);
                        }
                        continue;
                    }
                    below[top.Node] = top.Best;
                    const uint32_t done = top.Best;
                    stack.pop_back();
                    if (!stack.empty()) stack.back().Best = std::max(stack.back().Best, done + 1);
                }
            }
            best = std::max<size_t>(best, below[start]);
        }
        return best;
    };
    size_t longest = 0;
    for (size_t k = 1; k <= FirstLetters.size(); ++k) {
        const size_t depth = depthBelow(Roots[k]);
        if (depth == SIZE_MAX) return FLongestWord = SIZE_MAX;
        longest = std::max(longest, 1 + depth);
    }
    return FLongestWord = std::max<size_t>(longest, 1);
}

// ---- TDictionary ----

TDictionary::TDictionary(const string& FileName) : FileName(FileName) {}

TDictionary::~TDictionary() {
    Close();
}

bool TDictionary::Open() {
    if (Opened) return true;
    if (!FileExists(FileName)) return false;
    const auto file = std::make_shared<const TFileCopy>(FileName);
    size_t at = HeaderSize;
    const Byte* counts = file->Take(at, 2).data();
    const Byte* alphabet = file->Take(at, counts[1]).data();
    // Everything is read before anything is kept: a file that ends early changes nothing.
    std::vector<std::unique_ptr<TSubDictionary>> blocks;
    for (Integer b = 0; b < counts[0]; ++b) {
        auto block = std::make_unique<TSubDictionary>();
        block->Load(file, at);
        blocks.push_back(std::move(block));
    }
    Alphabet.assign(reinterpret_cast<const char*>(alphabet), counts[1]);
    for (auto& block : blocks) SubDictionaries.push_back(std::move(block));
    Opened = true;
    return true;
}

bool TDictionary::Contains(const string& Word) const {
    for (const auto& sub : SubDictionaries)
        if (sub->Contains(Word)) return true;
    return false;
}

void TDictionary::Close() {
    // First to last, as the blocks were read.
    for (auto& sub : SubDictionaries) sub.reset();
    SubDictionaries.clear();
    Opened = false;
}

namespace {

// Tries the candidates of one Suggest run. Every candidate agrees with the word in some first letters; the
// walk of each block along the word is made once, so a candidate is looked up only from where it departs
// from the word, and not at all when no block holds a word that begins like it. Answers and read errors are
// those of a full lookup of the candidate.
class TCandidates {
public:
    TCandidates(const std::vector<std::unique_ptr<TSubDictionary>>& Blocks, const string& Word) : FBlocks(Blocks) {
        for (const auto& block : Blocks) {
            TPrefix prefix;
            TSubDictionary::TWalk walk;
            prefix.Steps.push_back(walk);
            for (size_t i = 0; i < Word.size() && walk.State <= TSubDictionary::wsNode; ++i) {
                walk = block->Step(walk, static_cast<Byte>(Word[i]));
                if (walk.State <= TSubDictionary::wsNode) prefix.Steps.push_back(walk);
            }
            prefix.End = walk;
            FPrefixes.push_back(std::move(prefix));
        }
    }

    // Whether the dictionary holds Candidate, whose first Same letters are the word's.
    bool Holds(const string& Candidate, size_t Same) const {
        for (size_t b = 0; b < FBlocks.size(); ++b) {
            const auto walk = FBlocks[b]->Walk(At(b, Same), Candidate.data() + Same, Candidate.size() - Same);
            if (walk.State == TSubDictionary::wsDamaged) throw EReadError();
            if (TSubDictionary::IsWord(walk)) return true;
        }
        return false;
    }

    // The letters that can follow the word's first Same letters in some block; false when every letter has
    // to be tried, because a damaged table decides.
    bool NextLetters(size_t Same, std::bitset<256>& Letters) const {
        Letters.reset();
        for (size_t b = 0; b < FBlocks.size(); ++b)
            if (!FBlocks[b]->NextLetters(At(b, Same), Letters)) return false;
        return true;
    }

private:
    struct TPrefix {
        std::vector<TSubDictionary::TWalk> Steps; // after 0, 1, ... letters of the word, while in the graph
        TSubDictionary::TWalk End;                // where the walk left the graph, or the last step
    };
    TSubDictionary::TWalk At(size_t Block, size_t Letters) const {
        const TPrefix& p = FPrefixes[Block];
        return Letters < p.Steps.size() ? p.Steps[Letters] : p.End;
    }

    const std::vector<std::unique_ptr<TSubDictionary>>& FBlocks;
    std::vector<TPrefix> FPrefixes;
};

} // namespace

void TDictionary::Suggest(const string& Word, TStrings& List) const {
    // Adds an accepted candidate; true when the run must stop.
    auto accept = [&](const string& candidate) {
        if (List.IndexOf(candidate) >= 0) return false;
        List.Add(candidate);
        return List.Count() > MaxSuggestions;
    };
    const size_t n = Word.size();
    // No block holds a word longer than this, so longer candidates are never looked up.
    size_t longest = 0;
    for (const auto& sub : SubDictionaries) longest = std::max(longest, sub->LongestWord());
    auto fits = [&](size_t length) { return length <= longest; };

    const TCandidates candidates(SubDictionaries, Word);
    auto tryWord = [&](const string& candidate, size_t same) {
        return candidates.Holds(candidate, same) && accept(candidate);
    };
    string c;

    if (SuggestMethods.Contains(smCaseFlip) && fits(n))
        for (size_t i = 0; i < n; ++i) {
            const char ch = Word[i];
            if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) continue;
            c = Word;
            c[i] = static_cast<char>(ch ^ 0x20);
            if (tryWord(c, i)) return;
        }

    if (SuggestMethods.Contains(smSwapNeighbours) && fits(n))
        for (size_t i = 0; i + 1 < n; ++i) {
            c = Word;
            std::swap(c[i], c[i + 1]);
            if (tryWord(c, i)) return;
        }

    if (SuggestMethods.Contains(smDropOne) && fits(n - 1))
        for (size_t i = 0; i < n; ++i) {
            c = Word;
            c.erase(i, 1);
            if (tryWord(c, i)) return;
        }

    // Inserting or replacing a letter: only the letters with which some block goes on after the word's first
    // letters can give a word; the others are passed over in their place in the alphabet's order.
    std::bitset<256> next;
    if (SuggestMethods.Contains(smInsertLetter) && fits(n + 1))
        for (size_t i = 1; i <= n; ++i) {
            const bool known = candidates.NextLetters(i, next);
            if (known && next.none()) continue;
            for (const char letter : Alphabet) {
                if (known && !next.test(static_cast<Byte>(letter))) continue;
                c = Word;
                c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), letter);
                if (tryWord(c, i)) return;
            }
        }

    if (SuggestMethods.Contains(smReplaceLetter) && fits(n))
        for (size_t i = 0; i < n; ++i) {
            const bool known = candidates.NextLetters(i, next);
            if (known && next.none()) continue;
            for (const char letter : Alphabet) {
                if (known && !next.test(static_cast<Byte>(letter))) continue;
                c = Word;
                c[i] = letter;
                if (tryWord(c, i)) return;
            }
        }

    if (SuggestMethods.Contains(smSwapApart) && n > 2 && fits(n))
        for (size_t i = 0; i + 2 < n; ++i) {
            c = Word;
            std::swap(c[i], c[i + 2]);
            if (tryWord(c, i)) return;
        }

    if (SuggestMethods.Contains(smDropTwo) && n > 4 && fits(n - 2))
        for (size_t i = 0; i < n; ++i) {
            string once = Word;
            once.erase(i, 1);
            for (size_t j = 0; j + 1 < n; ++j) {
                c = once;
                c.erase(j, 1);
                if (tryWord(c, std::min(i, j))) return;
            }
        }

    // Both parts must fit: the first at most longest letters, the second too.
    if (SuggestMethods.Contains(smSplitWord) && n > 3)
        for (size_t i = std::max<size_t>(2, n > longest ? n - longest : 0); i + 2 <= n && fits(i); ++i) {
            const string first = Word.substr(0, i);
            const string second = Word.substr(i);
            if (candidates.Holds(first, i) && candidates.Holds(second, 0) && accept(first + " " + second))
                return;
        }
}
