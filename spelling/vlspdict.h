// Main and user dictionaries. A main dictionary (TDictionary) is a read-only file of packed letter graphs
// (.dct), copied into memory, that answers lookups and proposes suggestions by fixed edit strategies.
// A user dictionary holds the words and auto-correct pairs the user has accepted.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

// ---- Main dictionaries ----

// The edit strategies of TDictionary::Suggest, in the order they run.
enum TSuggestMethod : Integer {
    smCaseFlip,
    smSwapNeighbours,
    smDropOne,
    smInsertLetter,
    smReplaceLetter,
    smSwapApart,
    smDropTwo,
    smSplitWord,
};
using TSuggestMethods = TSet<TSuggestMethod>;

// One packed letter graph of a main dictionary file. A node entry is 32 bits: letter (bits 31-24), word end
// (bit 23), kind (bits 22-20: 0 no children, 1 one child by node index, 2-6 that many children in a child
// list, 7 a child list behind a count byte) and link (bits 19-0).
//
// The tables are read in place from the file's copy in memory. Load takes only the block's layout; the
// first read of the tables (a lookup, a walk step, NextLetters or LongestWord) checks every link and child
// list once. A block whose tables all hold is then read without further checks, while a damaged one is read
// with a check at every step, so that its damage raises EReadError at the first lookup that reaches it, as
// far as the lookup gets and no further.
class TSubDictionary : public TObject {
public:
    TSubDictionary();
    ~TSubDictionary() override;

    // Takes the block that starts at Offset of File and moves Offset behind it. A block cut short raises
    // EReadError and leaves this object and Offset as they were. Not to be called while another thread reads
    // the block.
    void Load(const std::shared_ptr<const TFileCopy>& File, size_t& Offset);
    // Exact, case-sensitive lookup. A link or child index past its table raises EReadError.
    bool Contains(const string& Word) const;

    std::span<const Byte> Nodes;       // the node table, 4 bytes per entry, little-endian
    std::span<const Byte> ChildLists;  // the child-list table, addressed by byte offset
    string FirstLetters;               // at most 255 letters
    std::array<Cardinal, 256> Roots{}; // Roots[k] is the root of letter k of FirstLetters (1-based)

    // ---- The step-by-step walk the suggestions use ----

    // Where a walk stands: before the first letter, on a node, fallen out of the graph, or stopped by a
    // damaged table (a lookup that got there raises EReadError).
    enum TWalkState : Byte { wsStart, wsNode, wsOut, wsDamaged };
    struct TWalk {
        Cardinal Entry = 0;
        TWalkState State = wsStart;
    };
    TWalk Step(TWalk Walk, Byte Letter) const;
    TWalk Walk(TWalk Walk, const char* Letters, size_t Count) const;
    static bool IsWord(TWalk Walk) { return Walk.State == wsNode && ((Walk.Entry >> 23) & 1); }
    // Adds the letters a step from Walk can take to Letters; false when that cannot be told, because a table
    // it would read is damaged.
    bool NextLetters(TWalk Walk, std::bitset<256>& Letters) const;
    // The length of the longest word the graph can hold; SIZE_MAX when it has no bound (a cycle) or a damaged
    // table makes a lookup of any length able to raise. Worked out on first use.
    size_t LongestWord() const;

private:
    template <bool Checked> Cardinal Child(Cardinal Entry, Cardinal Letter, bool& Damaged) const;
    // The number of children of Entry and the node index of the one at Position (0-based); the tables are
    // known to hold.
    size_t ChildCount(Cardinal Entry) const;
    size_t ChildIndex(Cardinal Entry, size_t Position) const;
    template <bool Checked> bool Find(const Byte* Word, size_t Length) const;
    // Contains for a block whose tables are not known to hold yet, or do not: kept out of the quick path.
    bool FindFirstOrChecked(const Byte* Word, size_t Length) const;
    Cardinal NodeAt(size_t Index) const;
    // True when every link and child list of the block stays inside its table.
    bool TablesHold() const;
    void IndexFirstLetters();
    void BuildPairs() const;
    // True when the tables all hold, checking them (and building the pair tables) on the first call.
    bool Hold() const {
        const TState state = FState.load(std::memory_order_acquire);
        if (state == sHold) [[likely]]
            return true;
        return state == sDamaged ? false : Prepare();
    }
    bool Prepare() const;

    std::shared_ptr<const TFileCopy> FFile;
    // Whether the tables all hold (then every read is unchecked) or not (every read is checked), once known.
    enum TState : Byte { sUnknown, sHold, sDamaged };
    mutable std::atomic<TState> FState{sUnknown};
    mutable std::mutex FPrepareLock; // one thread checks the tables while others wait
    // FirstIndex[c]: position of the first occurrence of byte c in FirstLetters, 0 when absent.
    std::array<Byte, 256> FirstIndex{};
    // Built with the check when the tables hold. The node after a word's first two letters:
    // FPairs[k * FPairWidth + FPairCode[c]] for root k and second letter c, 0 when there is none (an entry of
    // 0 leads nowhere either).
    mutable std::vector<Cardinal> FPairs;
    mutable std::array<Byte, 256> FPairCode{};
    mutable size_t FPairWidth = 0;
    // The letters of the children of each such node with a child list, in list order, so that the third
    // letter is found among them at once: FPairLetters from FPairLetterAt[k * FPairWidth + FPairCode[c]].
    mutable std::vector<uint32_t> FPairLetterAt;
    mutable std::vector<Byte> FPairLetters; // padded, so that eight bytes can be read from any list's start
    mutable size_t FLongestWord = 0; // 0: not worked out yet
};

class TDictionary : public TObject {
public:
    explicit TDictionary(const string& FileName);
    ~TDictionary() override;

    // True when the file is read now or was read before; False when it does not exist. A file that cannot be
    // read whole raises the stream error and changes nothing.
    bool Open();
    bool Contains(const string& Word) const;
    void Close();
    // Adds to List the dictionary words one or two edits away from Word, using only List's IndexOf, Add and
    // Count, so List's comparison rule decides what counts as already listed.
    void Suggest(const string& Word, TStrings& List) const;

    string Alphabet;
    bool Opened = false;
    TSuggestMethods SuggestMethods{smCaseFlip,      smSwapNeighbours, smDropOne, smInsertLetter,
                                   smReplaceLetter, smSwapApart,      smDropTwo, smSplitWord};
    Integer MaxSuggestions = 30;
    string FileName;
    std::vector<std::unique_ptr<TSubDictionary>> SubDictionaries;
};

// ---- User dictionaries ----

class TIniFile;

// A user dictionary: an INI file with the accepted words (section "Added", list "IGN") and the auto-correct
// pairs (section "Auto Correct", list "AC", items "misspelling@@@replacement"), read and written; or, for a
// file named *.dic, a plain word list of one word per line, read only.
class TUserDictionary : public TObject {
public:
    explicit TUserDictionary(const string& AFileName); // reads the file (Load)
    // Release; a save that fails here is reported in one line on the standard error. Owners that can tell the
    // person otherwise call Release first.
    ~TUserDictionary() override;
    TUserDictionary(const TUserDictionary&) = delete;
    TUserDictionary& operator=(const TUserDictionary&) = delete;

    // Both mark the dictionary modified even when nothing changed, and remember what they changed so that
    // RemoveWord and RemoveAutoCorrect take back exactly that. A closed dictionary is loaded first, so that
    // the addition is saved with the file's contents. A plain list refuses them silently.
    void AddWord(const string& Word);
    void AddAutoCorrect(const string& Misspelling, const string& Replacement);
    // Undo the latest addition of the word: a word that was held before it (in any case) stays, a replaced
    // auto-correct replacement comes back. Without such an addition, the entry equal without regard to case
    // is removed. Modified is not changed.
    void RemoveWord(const string& Word);
    void RemoveAutoCorrect(const string& Misspelling);

    void Load();
    // Saves when loaded and modified, then empties the lists. A failed save raises and changes nothing.
    void Close();
    // Closes for good: saves when loaded and modified, then empties the lists whatever came of it. A save
    // after one of the same changes that gave up waiting for another program's lock tries once, without
    // waiting again. Answers why the changes were not stored, in one line, or an empty string.
    string Release();
    // Rewrites the file once; a refused write raises EIniFileException and leaves the file, the lists and
    // Modified as they were. A plain list is never written. What another program saved to the file since
    // this one read it stays: the words and pairs this dictionary added or changed since then are written
    // over the file as it stands now, and those it removed are removed from it; the lists then hold what
    // was written.
    void Save();

    TStringList Words; // sorted, duplicates (without regard to case) ignored
    TStringList AutoCorrectFrom;
    TStringList AutoCorrectTo;
    string FileName;
    bool Modified = false;
    bool Loaded = false;
    bool PlainList = false;

private:
    enum class TChangeKind { Nothing, Added, Replaced };
    struct TChange {
        bool Pair = false;
        string Text; // the word or misspelling as handed to the addition
        TChangeKind Kind = TChangeKind::Nothing;
        string Previous; // the replacement that a Replaced pair held
    };
    void Empty(); // the three lists and the record of additions
    void Write(Integer LockWaitMs); // Save, waiting that long for another program's lock
    bool FWaitedInVain = false;     // the last save gave up waiting for another program's lock
    // The latest unremoved addition of Text (exact spelling preferred), or -1.
    Integer FindChange(bool Pair, const string& Text) const;
    std::vector<TChange> FChanges;

    // What the file held as far as this dictionary knows: as read, then as this dictionary last wrote its own
    // lists. A save tells this program's changes from another program's by comparing with it.
    using TPairs = std::vector<std::pair<string, string>>;
    std::vector<string> FKnownWords;
    TPairs FKnownPairs;
    string FKnownFile;    // the file's fingerprint then
    TPairs Pairs() const; // the pairs of AutoCorrectFrom and AutoCorrectTo
    void RememberKnown(const TIniFile* File);
    // Theirs holds the file's lists as they stand now; they receive this dictionary's changes since
    // FKnownWords and FKnownPairs.
    void MergeWordsInto(std::vector<string>& Theirs) const;
    void MergePairsInto(TPairs& Theirs) const;
};
