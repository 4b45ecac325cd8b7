/*
 * Stores exact words in a first-child, next-sibling letter trie whose nodes live in a deque owned
 * by TTrie, so node pointers never own. Add links letters in ascending byte order, keeps FFirst
 * pointing at each first-letter node and marks the hash of every prefix in a two-bit Bloom filter.
 * Walk starts from FFirst and asks the filter before descending, and both Find and Delete go
 * through it. TTrieStringList mirrors each added word in Words, and TTrieLookupList keeps
 * Replacements parallel to Words, storing each word's replacement index as its node value and
 * renumbering those values on Delete.
 */
#include "spelling/vlTrie.h"

#include <algorithm>
#include <cstring>

namespace {

// A hash of a letter sequence that Add can extend one letter at a time and a lookup computes eight letters
// at a time: whole eight-letter chunks are folded into Full, the letters of the chunk begun are kept in
// Partial, and the length and both go through a final mix.
struct TPathHash {
    uint64_t Full = 0x9E3779B97F4A7C15ull;
    uint64_t Partial = 0;
    size_t Length = 0;

    void Step(char Letter) {
        // Each letter fills the byte lane given by Length mod 8; for example, the third letter
        // (Length 2) lands in bits 16 to 23. Casting through Byte keeps a negative char from
        // spreading ones over the higher lanes.
        Partial |= uint64_t(static_cast<Byte>(Letter)) << (8 * (Length & 7));
        // Folding after every eighth letter lets Step, letter by letter, reach the same state that
        // HashOf reaches chunk by chunk.
        if ((++Length & 7) == 0) Fold();
    }
    void Fold() {
        Full = (Full ^ Partial) * 0xFF51AFD7ED558CCDull;
        Full ^= Full >> 32;
        Partial = 0;
    }
    uint64_t Value() const {
        // The length enters the final mix because Partial alone cannot tell "a" from "a" followed
        // by a NUL byte.
        uint64_t h = (Full ^ Partial ^ (Length * 0xC4CEB9FE1A85EC53ull)) * 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 29);
    }
};

uint64_t HashOf(const string& Word) {
    TPathHash h;
    const char* p = Word.data();
    size_t n = Word.size();
    for (; n >= 8; n -= 8, p += 8) {
        // Partial is 0 here because every Fold clears it, so the copy fills all eight lanes at
        // once.
        std::memcpy(&h.Partial, p, 8);
        h.Length += 8;
        h.Fold();
    }
    // A 10-letter word folds one chunk above and leaves its last two letters in Partial.
    for (; n > 0; --n) h.Step(*p++);
    return h.Value();
}

} // namespace

// ---- TTrie ----

void TTrie::MarkPath(uint64_t Hash) {
    // The two bit positions come from the hash's low and high 32-bit halves, each masked to
    // PathBits (2^18) bits; a >> 6 picks the 64-bit word and a & 63 the bit within it.
    const uint64_t a = Hash & (PathBits - 1), b = (Hash >> 32) & (PathBits - 1);
    FPaths[a >> 6] |= uint64_t(1) << (a & 63);
    FPaths[b >> 6] |= uint64_t(1) << (b & 63);
}

bool TTrie::MaybePath(uint64_t Hash) const {
    const uint64_t a = Hash & (PathBits - 1), b = (Hash >> 32) & (PathBits - 1);
    // Answers true only when both bits are set; false means no prefix with this hash was added
    // since Clear.
    return (FPaths[a >> 6] >> (a & 63) & (FPaths[b >> 6] >> (b & 63)) & 1) != 0;
}

TTrie::TTrie() {
    Root = NewNode(0, nullptr);
}

TTrie::~TTrie() = default;

TTrieNode* TTrie::NewNode(Byte Letter, TTrieNode* NextSibling) {
    // Growing a deque at its end keeps earlier elements at their addresses, so the pointers held
    // in nodes stay valid.
    TTrieNode& node = FNodes.emplace_back();
    node.Letter = Letter;
    node.NextSibling = NextSibling;
    return &node;
}

void TTrie::AddWithValue(const string& Word, Integer Value) {
    // NewValue stays set afterwards, so a later plain Add stores the same value.
    NewValue = Value;
    Add(Word);
}

void TTrie::Clear() {
    FoundValue = -1;
    FNodes.clear();
    FFirst.fill(nullptr);
    std::fill(FPaths.begin(), FPaths.end(), 0);
    // FNodes.clear freed the old root, so a new one is made.
    Root = NewNode(0, nullptr);
}

void TTrie::Add(const string& Word) {
    TTrieNode* current = Root;
    const size_t n = Word.size();
    TPathHash hash;
    for (size_t i = 0; i < n; ++i) {
        const Byte head = static_cast<Byte>(Word[i]);
        const bool last = i + 1 == n;
        TTrieNode* next;
        TTrieNode* first = current->FirstChild;
        // Reuses the first-letter node without walking the root's sibling chain.
        if (i == 0 && FFirst[head] != nullptr) {
            next = FFirst[head];
        } else if (first == nullptr || head < first->Letter) {
            next = NewNode(head, first);
            current->FirstChild = next;
        } else {
            TTrieNode* before = nullptr;
            TTrieNode* walk = first;
            // Stops at the first sibling not below head. For siblings b, d and head c, before ends
            // at b and walk at d, so c goes between them.
            while (walk != nullptr && walk->Letter < head) {
                before = walk;
                walk = walk->NextSibling;
            }
            if (walk != nullptr && walk->Letter == head) {
                next = walk;
            } else {
                // before is set: the head is not below the first child's letter.
                next = NewNode(head, walk);
                before->NextSibling = next;
            }
        }
        if (i == 0) FFirst[head] = next;
        hash.Step(Word[i]);
        // Every prefix is marked, so the whole-word check in Walk passes for any word that ends at
        // a node Add created.
        MarkPath(hash.Value());
        // A word end takes NewValue only when it becomes one, so re-adding keeps the first value.
        if (last && !next->IsWord) {
            next->IsWord = true;
            next->Value = NewValue;
        }
        current = next;
    }
}

TTrieNode* TTrie::Walk(const string& Word) const {
    const size_t n = Word.size();
    // An empty word reaches nothing, so Find returns false and Delete does nothing.
    if (n == 0) return nullptr;
    TTrieNode* node = FFirst[static_cast<Byte>(Word[0])];
    if (node == nullptr || n == 1) return node;
    // A single letter is answered by FFirst alone; a longer word must pass the filter before any
    // chain is walked.
    if (!MaybePath(HashOf(Word))) return nullptr;
    size_t i = 1;
    node = node->FirstChild;
    while (node != nullptr) {
        const Byte b = static_cast<Byte>(Word[i]);
        if (b == node->Letter) {
            if (++i == n) return node;
            node = node->FirstChild;
        } else {
            node = node->NextSibling;
            // Siblings ascend, so a byte below the next letter is not among them.
            if (node != nullptr && b < node->Letter) return nullptr;
        }
    }
    return nullptr;
}

bool TTrie::Find(const string& Word) {
    TTrieNode* node = Walk(Word);
    if (node == nullptr) return false;
    // FoundValue is left unchanged when the word reaches no node.
    FoundValue = node->Value;
    return node->IsWord;
}

void TTrie::Delete(const string& Word) {
    if (TTrieNode* node = Walk(Word)) node->IsWord = false;
}

// ---- TTrieStringList ----

TTrieStringList::TTrieStringList() : Words(std::make_unique<TStringList>()) {}

TTrieStringList::~TTrieStringList() = default;

void TTrieStringList::Clear() {
    Words->Clear();
    TTrie::Clear();
}

void TTrieStringList::Add(const string& Word) {
    Words->Add(Word);
    TTrie::Add(Word);
}

Integer TTrieStringList::IndexOfWord(const string& Word) const {
    // An exact match wins before the fallback IndexOf search.
    for (Integer i = 0; i < Words->Count(); ++i)
        if (Words->GetRef(i) == Word) return i;
    return Words->IndexOf(Word);
}

void TTrieStringList::Delete(const string& Word) {
    const Integer index = IndexOfWord(Word);
    if (index >= 0) Words->Delete(index);
    // The trie mark is cleared even when Words held no entry for the word.
    TTrie::Delete(Word);
}

// ---- TTrieLookupList ----

TTrieLookupList::TTrieLookupList() : Replacements(std::make_unique<TStringList>()) {}

TTrieLookupList::~TTrieLookupList() = default;

void TTrieLookupList::Clear() {
    TTrieStringList::Clear();
    Replacements->Clear();
}

void TTrieLookupList::Delete(const string& Word) {
    const Integer index = IndexOfWord(Word);
    if (index >= 0) {
        // The stored spelling is copied now because TTrieStringList::Delete removes that entry
        // below.
        const string stored = Words->GetRef(index);
        Replacements->Delete(index);
        // The replacements above the removed one moved down by one; so do the values that point at them.
        for (TTrieNode& node : AllNodes())
            if (node.Value > index) --node.Value;
        // When the stored entry differs from Word, for example only in case, its own mark is
        // cleared too. TTrieStringList::Delete below clears only Word's mark.
        if (stored != Word) TTrie::Delete(stored);
    }
    TTrieStringList::Delete(Word);
}

void TTrieLookupList::AddLookup(const string& Word, const string& Replacement) {
    // The index returned by Add becomes the word's node value through AddWithValue.
    const Integer index = Replacements->Add(Replacement);
    AddWithValue(Word, index);
}

string TTrieLookupList::FoundReplacement() const {
    // A FoundValue outside Replacements, including -1 after Clear, yields an empty string.
    if (FoundValue >= 0 && FoundValue < Replacements->Count()) return Replacements->Get(FoundValue);
    return string();
}
