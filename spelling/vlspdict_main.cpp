// Main dictionaries: reading .dct files, lookups and suggestions.
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr Int64 HeaderSize = 278; // the block counts follow the title and the uninterpreted bytes

inline Cardinal LoadLE32(const Byte* p) {
    Cardinal v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline Cardinal NodeLetter(Cardinal e) {
    return e >> 24;
}
inline bool NodeIsWord(Cardinal e) {
    return (e >> 23) & 1;
}
inline Cardinal NodeKind(Cardinal e) {
    return (e >> 20) & 7;
}
inline Cardinal NodeLink(Cardinal e) {
    return e & 0xFFFFF;
}

// Reads exactly count bytes; a stream that holds fewer raises EReadError before anything is allocated, so a
// damaged count cannot make us reserve gigabytes.
std::vector<Byte> ReadTable(TStream& Stream, uint64_t count) {
    const Int64 remaining = Stream.Size() - Stream.Position();
    if (remaining < 0 || count > static_cast<uint64_t>(remaining)) throw EReadError();
    std::vector<Byte> table(count);
    uint64_t done = 0;
    while (done < count) {
        const auto chunk = static_cast<Integer>(std::min<uint64_t>(count - done, 1u << 30));
        Stream.ReadBuffer(table.data() + done, chunk);
        done += static_cast<uint64_t>(chunk);
    }
    return table;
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

void TSubDictionary::LoadFromStream(TStream& Stream) {
    Byte counts[8];
    Stream.ReadBuffer(counts, sizeof counts);
    std::vector<Byte> nodes = ReadTable(Stream, 4 * uint64_t(LoadLE32(counts)));
    std::vector<Byte> childLists = ReadTable(Stream, LoadLE32(counts + 4));
    Byte letterCount;
    Stream.ReadBuffer(&letterCount, 1);
    string letters(letterCount, '\0');
    std::vector<Byte> roots(4 * size_t(letterCount));
    if (letterCount > 0) {
        Stream.ReadBuffer(letters.data(), letterCount);
        Stream.ReadBuffer(roots.data(), static_cast<Integer>(roots.size()));
    }

    Nodes = std::move(nodes);
    ChildLists = std::move(childLists);
    FirstLetters = std::move(letters);
    for (size_t k = 1; k <= letterCount; ++k) Roots[k] = LoadLE32(&roots[4 * (k - 1)]);
    IndexFirstLetters();
}

bool TSubDictionary::Contains(const string& Word) const {
    const size_t length = Word.size();
    if (length == 0) return false;
    const auto* w = reinterpret_cast<const Byte*>(Word.data());
    const Byte k = FirstIndex[w[0]];
    if (k == 0) return false;

    const uint64_t nodeCount = Nodes.size() / 4;
    const uint64_t listSize = ChildLists.size();
    const Byte* nodes = Nodes.data();
    const Byte* lists = ChildLists.data();
    Cardinal e = Roots[k];
    for (size_t i = 1;; ++i) {
        if (i == length) return NodeIsWord(e);
        const Cardinal wanted = w[i];
        const Cardinal kind = NodeKind(e);
        const uint64_t link = NodeLink(e);
        if (kind == 0) return false;
        if (kind == 1) {
            if (link >= nodeCount) throw EReadError();
            e = LoadLE32(nodes + 4 * link);
            if (NodeLetter(e) != wanted) return false;
            continue;
        }
        uint64_t offset = link;
        Cardinal children = kind;
        if (kind == 7) {
            if (offset >= listSize) throw EReadError();
            children = lists[offset++];
        }
        bool found = false;
        // Each index is checked as it is read: a list that runs past its table fails only if the search
        // gets that far.
        for (Cardinal c = 0; c < children; ++c, offset += 2) {
            if (offset + 2 > listSize) throw EReadError();
            const uint64_t index = lists[offset] | (Cardinal(lists[offset + 1]) << 8);
            if (index >= nodeCount) throw EReadError();
            const Cardinal child = LoadLE32(nodes + 4 * index);
            if (NodeLetter(child) == wanted) {
                e = child;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
}

// ---- TDictionary ----

TDictionary::TDictionary(const string& FileName) : FileName(FileName) {}

TDictionary::~TDictionary() {
    Close();
}

bool TDictionary::Open() {
    if (Opened) return true;
    if (!FileExists(FileName)) return false;
    TFileStream stream(FileName, fmOpenRead);
    stream.SetPosition(HeaderSize);
    Byte counts[2];
    stream.ReadBuffer(counts, 2);
    string alphabet(counts[1], '\0');
    if (counts[1] > 0) stream.ReadBuffer(alphabet.data(), counts[1]);
    // Everything is read before anything is kept: a file that ends early changes nothing.
    std::vector<std::unique_ptr<TSubDictionary>> blocks;
    for (Integer b = 0; b < counts[0]; ++b) {
        auto block = std::make_unique<TSubDictionary>();
        block->LoadFromStream(stream);
        blocks.push_back(std::move(block));
    }
    Alphabet = std::move(alphabet);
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

void TDictionary::Suggest(const string& Word, TStrings& List) const {
    // Adds an accepted candidate; true when the run must stop.
    auto accept = [&](const string& candidate) {
        if (List.IndexOf(candidate) >= 0) return false;
        List.Add(candidate);
        return List.Count() > MaxSuggestions;
    };
    auto tryWord = [&](const string& candidate) { return Contains(candidate) && accept(candidate); };

    const size_t n = Word.size();
    string c;

    if (SuggestMethods.Contains(smCaseFlip))
        for (size_t i = 0; i < n; ++i) {
            const char ch = Word[i];
            if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) continue;
            c = Word;
            c[i] = static_cast<char>(ch ^ 0x20);
            if (tryWord(c)) return;
        }

    if (SuggestMethods.Contains(smSwapNeighbours))
        for (size_t i = 0; i + 1 < n; ++i) {
            c = Word;
            std::swap(c[i], c[i + 1]);
            if (tryWord(c)) return;
        }

    if (SuggestMethods.Contains(smDropOne))
        for (size_t i = 0; i < n; ++i) {
            c = Word;
            c.erase(i, 1);
            if (tryWord(c)) return;
        }

    if (SuggestMethods.Contains(smInsertLetter))
        for (size_t i = 1; i <= n; ++i)
            for (const char letter : Alphabet) {
                c = Word;
                c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), letter);
                if (tryWord(c)) return;
            }

    if (SuggestMethods.Contains(smReplaceLetter))
        for (size_t i = 0; i < n; ++i)
            for (const char letter : Alphabet) {
                c = Word;
                c[i] = letter;
                if (tryWord(c)) return;
            }

    if (SuggestMethods.Contains(smSwapApart) && n > 2)
        for (size_t i = 0; i + 2 < n; ++i) {
            c = Word;
            std::swap(c[i], c[i + 2]);
            if (tryWord(c)) return;
        }

    if (SuggestMethods.Contains(smDropTwo) && n > 4)
        for (size_t i = 0; i < n; ++i) {
            string once = Word;
            once.erase(i, 1);
            for (size_t j = 0; j + 1 < n; ++j) {
                c = once;
                c.erase(j, 1);
                if (tryWord(c)) return;
            }
        }

    if (SuggestMethods.Contains(smSplitWord) && n > 3)
        for (size_t i = 2; i + 2 <= n; ++i) {
            const string first = Word.substr(0, i);
            const string second = Word.substr(i);
            if (Contains(first) && Contains(second) && accept(first + " " + second)) return;
        }
}
