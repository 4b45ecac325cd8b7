// In-memory letter tries: exact, case-sensitive word sets in which a lookup costs time proportional to the
// word's length. TTrieStringList also keeps the words in order of adding; TTrieLookupList maps each word to a
// replacement text.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

// One letter position of a stored word. Siblings hold distinct letters in ascending unsigned byte order.
struct TTrieNode {
    Byte Letter = 0;
    bool IsWord = false;
    TTrieNode* FirstChild = nullptr;
    TTrieNode* NextSibling = nullptr;
    Integer Value = 0; // the value of the word that ends here; 0 where no word ends
};

class TTrie : public TObject {
public:
    TTrie();
    ~TTrie() override;
    TTrie(const TTrie&) = delete;
    TTrie& operator=(const TTrie&) = delete;

    // Sets NewValue, then stores the word through the virtual Add, so that a descendant's Add takes part.
    virtual void AddWithValue(const string& Word, Integer Value);
    // Empties the trie and sets FoundValue to -1; NewValue stays.
    virtual void Clear();
    // Stores the word; re-adding a stored word keeps the value of its first adding. An empty word changes
    // nothing.
    virtual void Add(const string& Word);
    // Clears the word's end mark; nodes stay until the next Clear.
    virtual void Delete(const string& Word);
    // True when the word is stored. Reaching the node of the last letter sets FoundValue to its value, also
    // when no word ends there.
    virtual bool Find(const string& Word);

    TTrieNode* Root = nullptr; // letter 0, never compared; the first letters hang below its FirstChild
    Integer NewValue = 0;
    Integer FoundValue = -1;

protected:
    TTrieNode* NewNode(Byte Letter, TTrieNode* NextSibling);
    // Every node allocated since the last Clear, stored or unmarked.
    std::deque<TTrieNode>& AllNodes() { return FNodes; }

private:
    // The trie's nodes live here, so freeing them never walks the graph: a very long word cannot exhaust the
    // stack, and the pointers between nodes never own.
    std::deque<TTrieNode> FNodes;
    // The first-letter nodes by letter, so that a lookup finds its first node without walking the longest
    // sibling chain of the trie.
    std::array<TTrieNode*, 256> FFirst{};
    // A Bloom filter of the letter sequences that lead to a node: a lookup whose bits are not all set has no
    // node to reach, so most lookups of words that are not stored end without walking a chain. Bits stay
    // set after Delete (the nodes do too) until Clear.
    static constexpr size_t PathBits = size_t(1) << 18;
    std::vector<uint64_t> FPaths = std::vector<uint64_t>(PathBits / 64);
    void MarkPath(uint64_t Hash);
    bool MaybePath(uint64_t Hash) const;
    // The node of the word's last byte, walking as the search does; nullptr when the word is not reached.
    TTrieNode* Walk(const string& Word) const;
};

class TTrieStringList : public TTrie {
public:
    TTrieStringList();
    ~TTrieStringList() override;

    void Clear() override;
    // Records the word in Words (also an empty word), then stores it.
    void Add(const string& Word) override;
    // Removes the word's entry from Words (IndexOfWord), then clears the exact word's end mark in any case.
    void Delete(const string& Word) override;

    std::unique_ptr<TStringList> Words; // unsorted, in order of adding, duplicates kept

protected:
    // The first entry spelled exactly as the word, else the first equal to it without regard to case; -1
    // when none. An exact entry comes first so that words differing only in case keep their own entries.
    Integer IndexOfWord(const string& Word) const;
};

class TTrieLookupList : public TTrieStringList {
public:
    TTrieLookupList();
    ~TTrieLookupList() override;

    void Clear() override;
    // Removes the word's pair (found as TTrieStringList finds its entry); every other word keeps yielding the
    // replacement it was added with. When the pair removed was stored under another case, that word is
    // unmarked too, since nothing is left for it to yield.
    void Delete(const string& Word) override;

    // Appends the pair; the word's value is the index of its replacement.
    void AddLookup(const string& Word, const string& Replacement);
    // The replacement of the word found by the last Find; empty when FoundValue is not a replacement index.
    string FoundReplacement() const;

    std::unique_ptr<TStringList> Replacements; // entry i belongs to entry i of Words
};
