#include "spelling/vlTrie.h"

// ---- TTrie ----

TTrie::TTrie() {
    Root = NewNode(0, nullptr);
}

TTrie::~TTrie() = default;

TTrieNode* TTrie::NewNode(Byte Letter, TTrieNode* NextSibling) {
    TTrieNode& node = FNodes.emplace_back();
    node.Letter = Letter;
    node.NextSibling = NextSibling;
    return &node;
}

void TTrie::AddWithValue(const string& Word, Integer Value) {
    NewValue = Value;
    Add(Word);
}

void TTrie::Clear() {
    FoundValue = -1;
    FNodes.clear();
    Root = NewNode(0, nullptr);
}

void TTrie::Add(const string& Word) {
    TTrieNode* current = Root;
    const size_t n = Word.size();
    for (size_t i = 0; i < n; ++i) {
        const Byte head = static_cast<Byte>(Word[i]);
        const bool last = i + 1 == n;
        TTrieNode* next;
        TTrieNode* first = current->FirstChild;
        if (first == nullptr || head < first->Letter) {
            next = NewNode(head, first);
            current->FirstChild = next;
        } else {
            TTrieNode* before = nullptr;
            TTrieNode* walk = first;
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
    if (n == 0) return nullptr;
    size_t i = 0;
    TTrieNode* node = Root->FirstChild;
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
    for (Integer i = 0; i < Words->Count(); ++i)
        if (Words->GetRef(i) == Word) return i;
    return Words->IndexOf(Word);
}

void TTrieStringList::Delete(const string& Word) {
    const Integer index = IndexOfWord(Word);
    if (index >= 0) Words->Delete(index);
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
        const string stored = Words->GetRef(index);
        Replacements->Delete(index);
        // The replacements above the removed one moved down by one; so do the values that point at them.
        for (TTrieNode& node : AllNodes())
            if (node.Value > index) --node.Value;
        if (stored != Word) TTrie::Delete(stored);
    }
    TTrieStringList::Delete(Word);
}

void TTrieLookupList::AddLookup(const string& Word, const string& Replacement) {
    const Integer index = Replacements->Add(Replacement);
    AddWithValue(Word, index);
}

string TTrieLookupList::FoundReplacement() const {
    if (FoundValue >= 0 && FoundValue < Replacements->Count()) return Replacements->Get(FoundValue);
    return string();
}
