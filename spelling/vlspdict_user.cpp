// TUserDictionary: the user's accepted words and auto-correct pairs.
#include "platform/rtl/SysUtils.h"
#include "spelling/vldini.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

namespace {

const string AddedSection = "Added";
const string AddedList = "IGN";
const string AutoCorrectSection = "Auto Correct";
const string AutoCorrectList = "AC";
const string PairSeparator = "@@@";

// Adds Source to the sorted, duplicate-ignoring Words. Sorting first keeps every Add an append, so a large
// file in any order loads in n log n; the stable sort lets the first of several equal words win, as a plain
// Add of each in file order would.
void AddSorted(TStringList& Words, const TStringList& Source) {
    std::vector<string> items;
    items.reserve(Source.Count());
    for (Integer i = 0; i < Source.Count(); ++i) items.push_back(Source.GetRef(i));
    std::stable_sort(items.begin(), items.end(),
                     [](const string& a, const string& b) { return AnsiCompareText(a, b) < 0; });
    Words.BeginUpdate();
    for (const string& w : items) Words.Add(w);
    Words.EndUpdate();
}

// Splits an "Auto Correct" item at its first separator; false for an item without one (hand-edited), which
// corrects nothing and is written back as it stands.
bool SplitPair(const string& Item, string& Misspelling, string& Replacement) {
    const Integer at = Pos(PairSeparator, Item);
    if (at == 0) return false;
    Misspelling = Copy(Item, 1, at - 1);
    Replacement = Copy(Item, at + static_cast<Integer>(PairSeparator.size()), INT_MAX);
    return true;
}

} // namespace

TUserDictionary::TUserDictionary(const string& AFileName)
    : FileName(AFileName), PlainList(LowerCase(ExtractFileExt(AFileName)) == ".dic") {
    Words.Duplicates = dupIgnore;
    Words.SetSorted(true);
    Load();
}

TUserDictionary::~TUserDictionary() {
    const string error = Release();
    // Nobody is left to ask: the one place a person may still read it.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
}

string TUserDictionary::Release() {
    string error;
    // A save of these changes that already waited for another program's lock in vain is not made to wait a
    // second time: one try, and what is not written is reported.
    if (Loaded && Modified && !PlainList)
        error = LastSave("the user dictionary " + FileName,
                         [this] { Write(FWaitedInVain ? 0 : TIniFile::DefaultLockWaitMs); });
    Empty();
    Modified = false;
    Loaded = false;
    return error;
}

Integer TUserDictionary::FindChange(bool Pair, const string& Text) const {
    for (auto i = static_cast<Integer>(FChanges.size()) - 1; i >= 0; --i)
        if (FChanges[i].Pair == Pair && FChanges[i].Text == Text) return i;
    for (auto i = static_cast<Integer>(FChanges.size()) - 1; i >= 0; --i)
        if (FChanges[i].Pair == Pair && AnsiSameText(FChanges[i].Text, Text)) return i;
    return -1;
}

void TUserDictionary::AddWord(const string& Word) {
    if (PlainList) return;
    // A closed dictionary is read first: otherwise Close would not save the addition, and a later Load would
    // take it for one of the file's words.
    if (!Loaded) Load();
    Modified = true;
    TChange change;
    change.Text = Word;
    // Put in order at the next read of Words: importing a word list stays n log n in any order.
    if (Words.AddUnordered(Word)) change.Kind = TChangeKind::Added;
    FChanges.push_back(std::move(change));
}

void TUserDictionary::AddAutoCorrect(const string& Misspelling, const string& Replacement) {
    if (PlainList) return;
    if (!Loaded) Load();
    Modified = true;
    TChange change;
    change.Pair = true;
    change.Text = Misspelling;
    const Integer index = AutoCorrectFrom.IndexOf(Misspelling);
    if (index >= 0) {
        change.Kind = TChangeKind::Replaced;
        change.Previous = AutoCorrectTo[index];
        AutoCorrectTo.Put(index, Replacement);
    } else {
        AutoCorrectFrom.Add(Misspelling);
        AutoCorrectTo.Add(Replacement);
        change.Kind = TChangeKind::Added;
    }
    FChanges.push_back(std::move(change));
}

void TUserDictionary::RemoveWord(const string& Word) {
    if (PlainList) return;
    const Integer record = FindChange(false, Word);
    TChangeKind kind = TChangeKind::Added;
    if (record >= 0) {
        kind = FChanges[record].Kind;
        FChanges.erase(FChanges.begin() + record);
    }
    Integer index;
    if (kind == TChangeKind::Added && Words.Find(Word, index)) Words.Delete(index);
}

void TUserDictionary::RemoveAutoCorrect(const string& Misspelling) {
    if (PlainList) return;
    const Integer record = FindChange(true, Misspelling);
    TChange change;
    change.Kind = TChangeKind::Added;
    if (record >= 0) {
        change = FChanges[record];
        FChanges.erase(FChanges.begin() + record);
    }
    const Integer index = AutoCorrectFrom.IndexOf(Misspelling);
    if (index < 0 || change.Kind == TChangeKind::Nothing) return;
    if (change.Kind == TChangeKind::Replaced) {
        AutoCorrectTo.Put(index, change.Previous);
    } else {
        AutoCorrectFrom.Delete(index);
        AutoCorrectTo.Delete(index);
    }
}

void TUserDictionary::Load() {
    // Already read: nothing is read again, and additions not yet written stay marked so that Close saves
    // them.
    if (Loaded) return;
    // Only a name with nothing behind it is a new, empty dictionary: a folder of that name is refused by the
    // read below, as by every other reader, rather than taken for an empty list that no save could store.
    if (!FileExists(FileName) && !DirectoryExists(FileName)) {
        Empty();
        Loaded = true;
        Modified = false;
        return;
    }
    if (PlainList) {
        TStringList lines;
        lines.LoadFromFile(FileName);
        Words.Clear();
        AddSorted(Words, lines);
        // Read once until closed, like a user dictionary file: a load of a list already held reads nothing.
        Loaded = true;
        Modified = false;
        return;
    }
    TEnhancedINI ini(FileName);
    // The words, the pairs and the fingerprint a save compares with all belong to one version of the file.
    const TIniOneRead one(ini);
    TStringList words;
    ini.ReadList(AddedSection, AddedList, words);
    TStringList pairs;
    ini.ReadList(AutoCorrectSection, AutoCorrectList, pairs);

    AddSorted(Words, words);
    // Only the items just read are split: pairs already held are split already.
    AutoCorrectFrom.BeginUpdate();
    AutoCorrectTo.BeginUpdate();
    string misspelling, replacement;
    for (Integer i = 0; i < pairs.Count(); ++i) {
        if (!SplitPair(pairs.GetRef(i), misspelling, replacement)) continue;
        AutoCorrectFrom.Add(misspelling);
        AutoCorrectTo.Add(replacement);
    }
    AutoCorrectTo.EndUpdate();
    AutoCorrectFrom.EndUpdate();
    FChanges.clear();
    RememberKnown(&ini);
    Loaded = true;
    Modified = false;
}

void TUserDictionary::Empty() {
    Words.Clear();
    AutoCorrectFrom.Clear();
    AutoCorrectTo.Clear();
    FChanges.clear();
    FKnownWords.clear();
    FKnownPairs.clear();
    FKnownFile.clear();
}

void TUserDictionary::Close() {
    if (Loaded && Modified) Save();
    Empty();
    Modified = false;
    Loaded = false;
}

void TUserDictionary::Save() {
    Write(TIniFile::DefaultLockWaitMs);
}

void TUserDictionary::Write(Integer LockWaitMs) {
    // Writing INI sections into a word list would destroy it.
    if (PlainList) return;
    TEnhancedINI ini(FileName);
    ini.LockWaitMs = LockWaitMs;
    // Past the batch too: the fingerprint remembered at the end is that of what the batch wrote, not of
    // whatever another program saved once the lock was let go.
    const TIniOneRead one(ini);
    // Held from the read below to the write, so that no other program's save comes in between.
    std::optional<TIniBatch> batch;
    try {
        batch.emplace(ini);
    } catch (const EIniFileLocked&) {
        FWaitedInVain = true;
        throw;
    }
    // Words are many and pairs few: the words are read and merged only when the file changed meanwhile.
    const bool changed = ini.Fingerprint() != FKnownFile;
    TStringList merged;
    if (changed) {
        TStringList fileWords;
        ini.ReadList(AddedSection, AddedList, fileWords);
        std::vector<string> words;
        words.reserve(static_cast<size_t>(fileWords.Count()));
        for (Integer i = 0; i < fileWords.Count(); ++i) words.push_back(fileWords.GetRef(i));
        MergeWordsInto(words);
        merged.BeginUpdate();
        for (const string& w : words) merged.Add(w);
        merged.EndUpdate();
    }
    TStringList fileItems;
    ini.ReadList(AutoCorrectSection, AutoCorrectList, fileItems);
    TPairs pairs;
    std::vector<string> unpaired;
    string misspelling, replacement;
    for (Integer i = 0; i < fileItems.Count(); ++i) {
        if (SplitPair(fileItems.GetRef(i), misspelling, replacement))
            pairs.emplace_back(misspelling, replacement);
        else
            unpaired.push_back(fileItems.GetRef(i));
    }
    MergePairsInto(pairs);

    TStringList items;
    items.BeginUpdate();
    for (const auto& [from, to] : pairs) items.Add(from + PairSeparator + to);
    for (const string& item : unpaired) items.Add(item);
    items.EndUpdate();
    ini.WriteList(AddedSection, AddedList, changed ? merged : Words);
    ini.WriteList(AutoCorrectSection, AutoCorrectList, items);
    batch->Commit();
    FWaitedInVain = false;
    // The lists now hold what was written, so that the next save tells this program's changes from another
    // program's by the file as it is now.
    if (changed) {
        Words.Clear();
        AddSorted(Words, merged);
    }
    AutoCorrectFrom.BeginUpdate();
    AutoCorrectTo.BeginUpdate();
    AutoCorrectFrom.Clear();
    AutoCorrectTo.Clear();
    for (const auto& [from, to] : pairs) {
        AutoCorrectFrom.Add(from);
        AutoCorrectTo.Add(to);
    }
    AutoCorrectTo.EndUpdate();
    AutoCorrectFrom.EndUpdate();
    RememberKnown(&ini);
}
