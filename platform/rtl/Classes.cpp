/*
 * Implements the runtime's string lists, pointer list and streams. TStrings builds every derived
 * operation (objects, name=value pairs, text, files, update batching) on a few virtual primitives
 * such as Get, Insert, Delete and Count; TStringList overrides them over a vector of text and
 * object pairs. A sorted TStringList may carry an unsorted tail added by AddUnordered, and its
 * methods that reach entries by index settle that tail first. The streams share one seek rule and
 * little-endian integer helpers, and TFileCopy holds a read-only copy of a whole file that it
 * hands out as bounds-checked spans.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whole buffers of any size through the Integer-counted ReadBuffer and WriteBuffer.
void ReadAll(TStream& stream, void* buffer, Int64 size) {
    // Chunks of at most 2^30 bytes keep each count within Integer, so 3 GiB goes as three calls of
    // 1 GiB. A short transfer throws from ReadBuffer or WriteBuffer.
    for (Int64 done = 0; done < size;) {
        const auto n = static_cast<Integer>(std::min<Int64>(size - done, 1 << 30));
        stream.ReadBuffer(static_cast<char*>(buffer) + done, n);
        done += n;
    }
}

void WriteAll(TStream& stream, const void* buffer, Int64 size) {
    for (Int64 done = 0; done < size;) {
        const auto n = static_cast<Integer>(std::min<Int64>(size - done, 1 << 30));
        stream.WriteBuffer(static_cast<const char*>(buffer) + done, n);
        done += n;
    }
}

} // namespace

// ---- TStrings ----

void TStrings::CheckIndex(Integer index, Integer limit) const {
    // Valid indexes run from 0 to limit - 1; insertion passes Count() + 1 as the limit, so the end
    // itself is allowed.
    if (index < 0 || index >= limit) throw EListError(index);
}

void TStrings::Put(Integer index, const string& s) {
    // The object is read before the delete so that it can be put back with the new text.
    TObject* obj = GetObject(index);
    Delete(index);
    InsertObject(index, s, obj);
}

TObject* TStrings::GetObject(Integer index) const {
    // The base list holds no objects: after the index check every entry reports null, and
    // PutObject below only checks the index.
    CheckIndex(index, Count());
    return nullptr;
}

void TStrings::PutObject(Integer index, TObject*) {
    CheckIndex(index, Count());
}

Integer TStrings::Add(const string& s) {
    // AddObject relies on the returned index to attach its object to the right entry.
    const Integer index = Count();
    Insert(index, s);
    return index;
}

Integer TStrings::AddObject(const string& s, TObject* obj) {
    const Integer index = Add(s);
    PutObject(index, obj);
    return index;
}

void TStrings::InsertObject(Integer index, const string& s, TObject* obj) {
    Insert(index, s);
    PutObject(index, obj);
}

Integer TStrings::IndexOf(const string& s) const {
    // Linear search that ignores case through AnsiSameText; the first match wins, and -1 means
    // none.
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i)
        if (AnsiSameText(Get(i), s)) return i;
    return -1;
}

Integer TStrings::IndexOfObject(const TObject* obj) const {
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i)
        if (GetObject(i) == obj) return i;
    return -1;
}

void TStrings::Exchange(Integer index1, Integer index2) {
    // Both indexes are checked before anything changes; the update bracket folds the four writes
    // into a single OnChange.
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    if (index1 == index2) return;
    BeginUpdate();
    const string s1 = Get(index1);
    TObject* o1 = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s1);
    PutObject(index2, o1);
    EndUpdate();
}

void TStrings::Move(Integer curIndex, Integer newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    BeginUpdate();
    const string s = Get(curIndex);
    TObject* obj = GetObject(curIndex);
    // Deleting first shifts the later entries down, so newIndex is the final position: moving 0 to
    // 2 in [a, b, c] gives [b, c, a].
    Delete(curIndex);
    InsertObject(newIndex, s, obj);
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Without this return, Clear would empty the source before it could be copied.
    if (&source == this) return;
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& source) {
    // Texts and objects are copied together, and the bracket yields one OnChange for all the
    // additions.
    BeginUpdate();
    const Integer n = source.Count();
    for (Integer i = 0; i < n; ++i) AddObject(source.Get(i), source.GetObject(i));
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
    // Compares texts case-sensitively and ignores objects.
    const Integer n = Count();
    if (n != other.Count()) return false;
    for (Integer i = 0; i < n; ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

string TStrings::Text() const {
    // Every line, the last included, ends with CR LF, so [a, b] gives a CR LF b CR LF, and an
    // empty list gives an empty string; SplitLines drops that final break again.
    string text;
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

namespace {

// Lines of text ended by CR, LF or CR LF; a NUL ends the text; a final line break adds no empty line.
std::vector<string> SplitLines(const string& text) {
    std::vector<string> lines;
    // find returns npos when there is no NUL, and min turns that into the whole length.
    const size_t end = std::min(text.size(), text.find('\0'));
    size_t start = 0;
    while (start < end) {
        size_t brk = start;
        while (brk < end && text[brk] != '\r' && text[brk] != '\n') ++brk;
        lines.push_back(text.substr(start, brk - start));
        // CR LF counts as one break and a lone CR or LF as one each, so a, LF, CR, b yields the
        // lines a, empty and b.
        if (brk < end && text[brk] == '\r' && brk + 1 < end && text[brk + 1] == '\n') ++brk;
        start = brk + 1;
    }
    return lines;
}

} // namespace

void TStrings::SetText(const string& text) {
    // Clearing and adding inside one bracket raises OnChange at most once.
    BeginUpdate();
    Clear();
    for (const string& line : SplitLines(text)) Add(line);
    EndUpdate();
}

string TStrings::Names(Integer index) const {
    const string s = Get(index);
    // The name is the text before the first '='; an entry without '=' has an empty name, and so
    // does one starting with '='.
    const auto eq = s.find('=');
    return eq == string::npos ? string() : s.substr(0, eq);
}

string TStrings::ValueFromIndex(Integer index) const {
    const string s = Get(index);
    const auto eq = s.find('=');
    // Everything after the first '=' counts, so a=b=c gives b=c.
    return eq == string::npos ? string() : s.substr(eq + 1);
}

Integer TStrings::IndexOfName(const string& name) const {
    const Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        const string s = Get(i);
        const auto eq = s.find('=');
        if (eq != string::npos && AnsiSameText(s.substr(0, eq), name)) return i;
    }
    return -1;
}

string TStrings::Values(const string& name) const {
    const Integer i = IndexOfName(name);
    return i < 0 ? string() : ValueFromIndex(i);
}

void TStrings::SetValue(const string& name, const string& value) {
    const Integer i = IndexOfName(name);
    // An empty value deletes the named entry, if there is one. Otherwise the first entry whose
    // name matches regardless of case is rewritten with the caller's spelling of the name, or a
    // new entry is appended.
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        Put(i, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

void TStrings::BeginUpdate() {
    // Nested calls only count; only the outermost resets the changed flag and switches the update
    // state on.
    if (FUpdateCount++ == 0) {
        FChangedWhileUpdating = false;
        SetUpdateState(true);
    }
}

void TStrings::EndUpdate() {
    // An unbalanced EndUpdate is ignored. Changes made inside the bracket raise OnChange once
    // here, after the update state is switched off.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) {
        SetUpdateState(false);
        if (FChangedWhileUpdating) {
            FChangedWhileUpdating = false;
            if (OnChange) OnChange(this);
        }
    }
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Changing() {
    // Inside an update bracket, OnChanging is dropped rather than held back.
    if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStrings::Changed() {
    // Inside a bracket the change is only recorded; the outermost EndUpdate reports it.
    if (FUpdateCount > 0)
        FChangedWhileUpdating = true;
    else if (OnChange)
        OnChange(this);
}

void TStrings::LoadFromFile(const string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TStrings::SaveToFile(const string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
    string text;
    char buffer[65536];
    // Reads from the stream's current position in 64 KiB chunks until Read returns 0 or less, then
    // parses the whole text at once.
    for (;;) {
        const Integer n = stream.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
    const string text = Text();
    // A stream that takes fewer bytes makes WriteBuffer throw EWriteError.
    WriteAll(stream, text.data(), static_cast<Int64>(text.size()));
}

// ---- TStringList ----

// A copy takes the entries and the sorting rules; handlers stay with the list they were given to.
TStringList::TStringList(const TStringList& other)
    : TStrings(), Duplicates(other.Duplicates), FItems((other.Settle(), other.FItems)),
      FSorted(other.FSorted), FSettled(FItems.size()) {}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        Changing();
        // The source is settled before copying, so its unsorted tail is merged and FSettled can
        // cover every entry. Changing and Changed notify this list's own handlers, which stay in
        // place.
        other.Settle();
        Duplicates = other.Duplicates;
        FSorted = other.FSorted;
        FItems = other.FItems;
        FSettled = FItems.size();
        FUnsettled.clear();
        Changed();
    }
    return *this;
}

string TStringList::Get(Integer index) const {
    return GetRef(index);
}

const string& TStringList::GetRef(Integer index) const {
    CheckIndex(index, Count());
    // Settling first makes index refer to the sorted order even after AddUnordered. The returned
    // reference points into the list's storage, so a later change or settle can move what it
    // names.
    Settle();
    return FItems[static_cast<size_t>(index)].Text;
}

void TStringList::Put(Integer index, const string& s) {
    // Sorted lists refuse replacement, since the new text could break the order.
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    Changing();
    FItems[static_cast<size_t>(index)].Text = s;
    Changed();
}

TObject* TStringList::GetObject(Integer index) const {
    CheckIndex(index, Count());
    Settle();
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::PutObject(Integer index, TObject* obj) {
    CheckIndex(index, Count());
    Settle();
    Changing();
    FItems[static_cast<size_t>(index)].Object = obj;
    Changed();
}

Integer TStringList::Add(const string& s) {
    return AddObject(s, nullptr);
}

Integer TStringList::AddObject(const string& s, TObject* obj) {
    Integer index = Count();
    // Find gives the index of the first equal entry. dupIgnore returns that existing index,
    // dupError throws, and any other setting steps past all equal entries: adding B to [a, b, c]
    // lands at index 2, after the existing b. Unsorted lists append at Count().
    if (FSorted) {
        if (Find(s, index)) {
            if (Duplicates == dupIgnore) return index;
            if (Duplicates == dupError) throw EListError("String list does not allow duplicates");
            // Equal entries keep the order they were added in.
            while (index < Count() && AnsiCompareText(FItems[static_cast<size_t>(index)].Text, s) == 0)
                ++index;
        }
    }
    InsertItem(index, s, obj);
    return index;
}

void TStringList::Insert(Integer index, const string& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(Integer index, const string& s, TObject* obj) {
    // Sorted lists refuse explicit positions; elsewhere Count() is a valid index and appends.
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, obj);
}

void TStringList::InsertItem(Integer index, const string& s, TObject* obj) {
    // Settling before the insert keeps the new entry out of an unsorted tail, so every entry
    // counts as settled afterwards.
    Settle();
    Changing();
    FItems.insert(FItems.begin() + index, TItem{s, obj});
    FSettled = FItems.size();
    Changed();
}

bool TStringList::TTextLess::operator()(const string& a, const string& b) const {
    // Case-insensitive order by AnsiCompareText, the same order that Find and Settle use.
    return AnsiCompareText(a, b) < 0;
}

bool TStringList::AddUnordered(const string& s) {
    // On a sorted list the entry is appended to the unsorted tail and the sort waits for the next
    // Settle, so a run of calls costs one sort rather than one placement each. The result is false
    // when a duplicate is dropped; unsorted lists go through Add.
    if (!FSorted) {
        Add(s);
        return true;
    }
    if (Duplicates != dupAccept) {
        // The settled entries by binary search, the others by their set.
        const auto settledEnd = FItems.begin() + static_cast<std::ptrdiff_t>(FSettled);
        // The search covers only the settled prefix, because the tail is not in order. FUnsettled
        // is filled only when duplicates are checked, so with dupAccept it stays empty.
        const auto at = std::lower_bound(FItems.begin(), settledEnd, s, [](const TItem& a, const string& b) {
            return AnsiCompareText(a.Text, b) < 0;
        });
        if ((at != settledEnd && AnsiSameText(at->Text, s)) || FUnsettled.count(s) != 0) {
            if (Duplicates == dupError) throw EListError("String list does not allow duplicates");
            return false;
        }
        FUnsettled.insert(s);
    }
    Changing();
    FItems.push_back(TItem{s, nullptr});
    Changed();
    return true;
}

void TStringList::Settle() const {
    // Merges the unsorted tail into the sorted prefix: prefix [a, c] with tail [d, b] sorts the
    // tail to [b, d] and merges to [a, b, c, d]. It is const because reading methods call it, so
    // the items and counters it changes must be mutable.
    if (FSettled == FItems.size()) return;
    auto less = [](const TItem& a, const TItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; };
    const auto middle = FItems.begin() + static_cast<std::ptrdiff_t>(FSettled);
    // Stable, with the settled entries first: equal entries stand in the order they were added, as Add puts
    // them.
    std::stable_sort(middle, FItems.end(), less);
    std::inplace_merge(FItems.begin(), middle, FItems.end(), less);
    FSettled = FItems.size();
    FUnsettled.clear();
}

void TStringList::Delete(Integer index) {
    CheckIndex(index, Count());
    // Settling first makes index mean the sorted position; erasing keeps the order, so everything
    // left counts as settled.
    Settle();
    Changing();
    FItems.erase(FItems.begin() + index);
    FSettled = FItems.size();
    Changed();
}

void TStringList::Clear() {
    // An empty list returns at once and raises neither Changing nor Changed.
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    FSettled = 0;
    FUnsettled.clear();
    Changed();
}

bool TStringList::Find(const string& s, Integer& index) const {
    // A lower-bound search that keeps going left on a match, so index ends at the first entry not
    // less than s, which is also the insert point when nothing matched. In [a, b, b, c], B gives 1
    // and true, and bb gives 3 and false. The result only has meaning for a list in sorted order.
    Settle();
    Integer low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const Integer mid = low + (high - low) / 2;
        const Integer c = AnsiCompareText(FItems[static_cast<size_t>(mid)].Text, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = low;
    return found;
}

Integer TStringList::IndexOf(const string& s) const {
    // Sorted lists use the binary search, which also returns the first of several equal entries.
    if (!FSorted) return TStrings::IndexOf(s);
    Integer index;
    return Find(s, index) ? index : -1;
}

void TStringList::Exchange(Integer index1, Integer index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    Settle();
    Changing();
    // Text and object move together in one swap, in place of the base class's four writes.
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
    Changed();
}

void TStringList::Assign(const TStrings& source) {
    if (&source == this) return;
    // The source is copied into a local vector first. A duplicate error then leaves this list
    // untouched, and a source is fully read before this list is cleared.
    std::vector<TItem> items;
    const Integer n = source.Count();
    items.reserve(static_cast<size_t>(n));
    for (Integer i = 0; i < n; ++i) items.push_back(TItem{source.Get(i), source.GetObject(i)});
    if (FSorted) {
        // Sorting once and dropping duplicates gives what adding one by one would, without the quadratic
        // cost.
        std::stable_sort(items.begin(), items.end(),
                         [](const TItem& a, const TItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
        // std::unique keeps the first of each run, and the stable sort kept runs in source order,
        // so the earliest entry survives, as one-by-one adding under dupIgnore would keep it.
        if (Duplicates != dupAccept) {
            auto last = std::unique(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
                return AnsiSameText(a.Text, b.Text);
            });
            if (Duplicates == dupError && last != items.end())
                throw EListError("String list does not allow duplicates");
            items.erase(last, items.end());
        }
    }
    // Clear and the replacement each call Changed; inside the bracket they merge into one
    // OnChange.
    BeginUpdate();
    Clear();
    if (!items.empty()) {
        Changing();
        FItems = std::move(items);
        FSettled = FItems.size();
        Changed();
    }
    EndUpdate();
}

void TStringList::SetText(const string& text) {
    TStringList lines;
    // The lines go straight into a temporary list, skipping its checks, and Assign then applies
    // this list's sorting and duplicate rules in one pass.
    for (string& line : SplitLines(text)) lines.FItems.push_back(TItem{std::move(line), nullptr});
    lines.FSettled = lines.FItems.size();
    Assign(lines);
}

void TStringList::Sort() {
    // Fewer than two entries return at once without change events. The stable sort keeps entries
    // that differ only in case in their current order.
    if (Count() < 2) return;
    Settle();
    Changing();
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& a, const TItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    if (Count() < 2) return;
    Settle();
    // The comparer sees list indexes, so sort an index permutation against the unchanged list.
    std::vector<Integer> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
    // The comparer sees the unchanged list by index while the order is worked out. A result below
    // 0 puts a first, ties keep their current order, and the entries are moved only once the whole
    // permutation is known.
    std::stable_sort(order.begin(), order.end(),
                     [&](Integer a, Integer b) { return compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (Integer i : order) sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
    Changing();
    FItems = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool value) {
    // Settling first means that switching sorting off still leaves AddUnordered entries merged in
    // order. Switching it on sorts once; switching it off keeps the current order.
    Settle();
    if (value == FSorted) return;
    if (value) Sort();
    FSorted = value;
}

// ---- TList ----

void TList::CheckIndex(Integer index, Integer limit) const {
    if (index < 0 || index >= limit) throw EListError(index);
}

void* TList::Get(Integer index) const {
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)];
}

void TList::Put(Integer index, void* item) {
    CheckIndex(index, Count());
    FItems[static_cast<size_t>(index)] = item;
}

Integer TList::Add(void* item) {
    FItems.push_back(item);
    // After the push, the new entry's index is Count() - 1.
    return Count() - 1;
}

void TList::Insert(Integer index, void* item) {
    // Count() itself is allowed and appends.
    CheckIndex(index, Count() + 1);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(Integer index) {
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
}

Integer TList::Remove(void* item) {
    // Removes only the first occurrence and returns its former index, or -1 when item is absent.
    const Integer index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

Integer TList::IndexOf(const void* item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TList::Exchange(Integer index1, Integer index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TList::Move(Integer curIndex, Integer newIndex) {
    CheckIndex(curIndex, Count());
    // newIndex is checked against the current Count and names the final slot, so moving 2 to 0 in
    // [a, b, c] gives [c, a, b].
    CheckIndex(newIndex, Count());
    void* item = FItems[static_cast<size_t>(curIndex)];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
}

// ---- TStream ----

Int64 TStream::Size() const {
    // The size comes from seeking: the position is saved, the end is sought and the position
    // restored. const_cast is needed because Seek changes state.
    auto* self = const_cast<TStream*>(this);
    const Int64 pos = self->Seek(0, soCurrent);
    const Int64 size = self->Seek(0, soEnd);
    self->Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, Integer count) {
    // A count of 0 or less does nothing; a shorter read throws EReadError.
    if (count > 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError();
}

Int64 TStream::CopyFrom(TStream& source, Int64 count) {
    // Copies through a buffer of at most 64 KiB, smaller when count is. A short read or write
    // throws, so any normal return gives count; a count of 0 or less copies nothing.
    if (count <= 0) return 0;
    std::vector<char> buffer(static_cast<size_t>(std::min<Int64>(count, 1 << 16)));
    Int64 left = count;
    while (left > 0) {
        const auto n = static_cast<Integer>(std::min<Int64>(left, static_cast<Int64>(buffer.size())));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

Byte TStream::ReadByte() {
    Byte b[1];
    ReadBuffer(b, 1);
    return b[0];
}

Word TStream::ReadWord() {
    Byte b[2];
    ReadBuffer(b, 2);
    // Little-endian: the bytes 0x34, 0x12 read as 0x1234.
    return static_cast<Word>(b[0] | (b[1] << 8));
}

SmallInt TStream::ReadSmallInt() {
    // Reinterprets the 16 bits as signed, so 0xFFFF becomes -1.
    return static_cast<SmallInt>(ReadWord());
}

Cardinal TStream::ReadCardinal() {
    Byte b[4];
    ReadBuffer(b, 4);
    // Little-endian, with the first byte lowest.
    return static_cast<Cardinal>(b[0]) | static_cast<Cardinal>(b[1]) << 8 |
           static_cast<Cardinal>(b[2]) << 16 | static_cast<Cardinal>(b[3]) << 24;
}

Integer TStream::ReadInteger() {
    return static_cast<Integer>(ReadCardinal());
}

void TStream::WriteByte(Byte v) {
    WriteBuffer(&v, 1);
}

void TStream::WriteWord(Word v) {
    // Low byte first, mirroring ReadWord.
    const Byte b[2] = {static_cast<Byte>(v), static_cast<Byte>(v >> 8)};
    WriteBuffer(b, 2);
}

void TStream::WriteCardinal(Cardinal v) {
    const Byte b[4] = {static_cast<Byte>(v), static_cast<Byte>(v >> 8), static_cast<Byte>(v >> 16),
                       static_cast<Byte>(v >> 24)};
    WriteBuffer(b, 4);
}

void TStream::WriteInteger(Integer v) {
    WriteCardinal(static_cast<Cardinal>(v));
}

namespace {

Int64 SeekTarget(Int64 offset, TSeekOrigin origin, Int64 position, Int64 size) {
    // The target is offset from 0, from the position or from the size. The range is checked before
    // adding, so overflow cannot happen. A result below 0 or past INT64_MAX throws, while one past
    // the end is allowed: offset -5 from soCurrent at position 3 gives -2 and throws.
    const Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        throw EStreamError("Invalid stream position");
    return base + offset;
}

} // namespace

// ---- TFileCopy ----

namespace {

// Copies Size bytes of Handle into a new memory file by the kernel, seals it against any change of its bytes
// or length and maps it. Copying in the kernel between two page caches avoids writing the bytes through fresh
// pages of the process, which on some virtual machines costs milliseconds per megabyte (read() into a new
// buffer took 2-10 ms for our 0.5-0.9 MB files on the machines we build on, this copy a fifth of that or
// less). Null when memory files are not available; Size is then left as it was, else set to the bytes copied.
const Byte* CopyToSealedMemory(int Handle, const string& Name, size_t& Size) {
    // MFD_ALLOW_SEALING is required for the F_ADD_SEALS call below; close-on-exec keeps the
    // descriptor out of child processes.
    const int memory = memfd_create(Name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0) return nullptr;
    off_t offset = 0;
    while (static_cast<size_t>(offset) < Size) {
        // sendfile advances offset itself, so offset counts the bytes copied so far; an EINTR is
        // retried.
        const ssize_t n = sendfile(memory, Handle, &offset, Size - static_cast<size_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the file ended early (it shrank), or cannot be read further
    }
    void* bytes = MAP_FAILED;
    // If nothing was copied or sealing fails, bytes stays MAP_FAILED and the function returns
    // null; the seals fix the bytes before they are mapped.
    if (offset > 0 &&
        fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0)
        bytes = mmap(nullptr, static_cast<size_t>(offset), PROT_READ, MAP_SHARED | MAP_POPULATE, memory, 0);
    // The mapping keeps the memory file alive after its descriptor is closed; on failure, closing
    // releases it.
    close(memory);
    if (bytes == MAP_FAILED) return nullptr;
    // Size shrinks to the bytes actually copied when the file ended early.
    Size = static_cast<size_t>(offset);
    return static_cast<const Byte*>(bytes);
}

} // namespace

TFileCopy::TFileCopy(const string& fileName) {
    // The whole file is read at construction, into sealed memory when possible and otherwise into
    // a heap buffer; an empty file allocates nothing.
    const string path = ResolveFileName(fileName);
    string reason;
    const int handle = OpenRegularFile(path, O_RDONLY, reason);
    if (handle < 0) throw EFOpenError(fileName, reason);
    struct stat st;
    if (fstat(handle, &st) != 0 || st.st_size < 0) {
        // errno is turned into a message before close can change it; a negative size is refused
        // because size_t cannot hold it.
        reason = std::strerror(errno);
        close(handle);
        throw EFOpenError(fileName, reason);
    }
    size_t size = static_cast<size_t>(st.st_size);
    if (size > 0) FMemory = CopyToSealedMemory(handle, ExtractFileName(path), size);
    FMapped = FMemory != nullptr;
    // The fallback reads at explicit offsets and stops early if the file shrank; size becomes what
    // was actually read.
    if (!FMapped && size > 0) {
        FHeap = std::make_unique_for_overwrite<Byte[]>(size);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(handle, FHeap.get() + done, size - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        FMemory = FHeap.get();
        size = done;
    }
    close(handle);
    // FSize is 0 whenever no memory was obtained, so Take then throws for any Count above 0.
    FSize = FMemory ? size : 0;
}

TFileCopy::~TFileCopy() {
    // Only the mapped copy is unmapped here; the heap copy is freed by its unique_ptr.
    if (FMapped) munmap(const_cast<Byte*>(FMemory), FSize);
}

std::span<const Byte> TFileCopy::Take(size_t& At, uint64_t Count) const {
    // Count is compared with the room left rather than At + Count, which cannot overflow: FSize
    // 10, At 8, Count 3 throws since 3 > 2. On success At moves past the returned bytes.
    if (At > FSize || Count > FSize - At) throw EReadError();
    const std::span<const Byte> bytes(FMemory + At, static_cast<size_t>(Count));
    At += bytes.size();
    return bytes;
}

// ---- TFileStream ----

TFileStream::TFileStream(const string& fileName, Word mode) : FFileName(fileName) {
    const string path = ResolveFileName(fileName);
    // fmCreate creates or truncates the file for reading and writing, with mode 0666 reduced by
    // the process umask. Other modes take their access from the two low bits and default to
    // read-only.
    if ((mode & fmCreate) == fmCreate) {
        FHandle = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) throw EFCreateError(fileName);
        return;
    }
    const int access = (mode & 3) == fmOpenWrite       ? O_WRONLY
                       : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                       : O_RDONLY;
    string reason;
    FHandle = OpenRegularFile(path, access, reason);
    if (FHandle < 0) throw EFOpenError(fileName, reason);
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) close(FHandle);
}

Integer TFileStream::Read(void* buffer, Integer count) {
    // Loops over partial reads and EINTR; a result below count means end of file or an error,
    // which is reported only as the shorter count.
    Integer done = 0;
    while (done < count) {
        const ssize_t n = read(FHandle, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Integer TFileStream::Write(const void* buffer, Integer count) {
    // An error shows only as a short count, which WriteBuffer turns into EWriteError.
    Integer done = 0;
    while (done < count) {
        const ssize_t n =
            write(FHandle, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Int64 TFileStream::Seek(Int64 offset, TSeekOrigin origin) {
    // Asking for the current position skips fstat; other seeks use the file size for soEnd (0 when
    // fstat fails) and SeekTarget's range checks.
    if (origin == soCurrent && offset == 0) return lseek(FHandle, 0, SEEK_CUR);
    struct stat st;
    const Int64 size = fstat(FHandle, &st) == 0 ? static_cast<Int64>(st.st_size) : 0;
    const Int64 target = SeekTarget(offset, origin, lseek(FHandle, 0, SEEK_CUR), size);
    return lseek(FHandle, static_cast<off_t>(target), SEEK_SET);
}

void TFileStream::SetSize(Int64 newSize) {
    // A negative size or a failed truncate throws EWriteError; a position past the new end is
    // pulled back to it.
    if (newSize < 0 || ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) throw EWriteError();
    if (Position() > newSize) SetPosition(newSize);
}

// ---- TMemoryStream ----

namespace {

// Reading and writing at a position of a byte container (the memory and the string stream); writing past
// the end grows it.
template <class Container>
Integer ReadAt(const Container& data, Int64& position, void* buffer, Integer count) {
    const auto size = static_cast<Int64>(data.size());
    // Reading at or past the end returns 0; otherwise up to count bytes, fewer near the end.
    if (count <= 0 || position >= size) return 0;
    const auto n = static_cast<Integer>(std::min<Int64>(count, size - position));
    std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
}

template <class Container>
Integer WriteAt(Container& data, Int64& position, const void* buffer, Integer count) {
    if (count <= 0) return 0;
    // Writing past the end grows the container first, and resize fills any gap with zero bytes:
    // size 4, position 10, count 2 gives size 12 with bytes 4 to 9 zero.
    if (position + count > static_cast<Int64>(data.size()))
        data.resize(static_cast<size_t>(position + count));
    std::memcpy(data.data() + position, buffer, static_cast<size_t>(count));
    position += count;
    return count;
}

} // namespace

Integer TMemoryStream::Read(void* buffer, Integer count) {
    return ReadAt(FData, FPosition, buffer, count);
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
    return WriteAt(FData, FPosition, buffer, count);
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
    FPosition = SeekTarget(offset, origin, FPosition, Size());
    return FPosition;
}

void TMemoryStream::SetSize(Int64 newSize) {
    if (newSize < 0) throw EWriteError();
    FData.resize(static_cast<size_t>(newSize));
    // shrink_to_fit lets shrinking actually release memory.
    FData.shrink_to_fit();
    if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // The source is read from its start, whatever its position, and FData is replaced only after
    // ReadAll succeeds, so a short read leaves this stream as it was.
    stream.SetPosition(0);
    const Int64 size = stream.Size();
    std::vector<Byte> data(static_cast<size_t>(size));
    ReadAll(stream, data.data(), size);
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const {
    // Writes every byte whatever the current position, which stays unchanged.
    WriteAll(stream, FData.data(), Size());
}

void TMemoryStream::LoadFromFile(const string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TMemoryStream::SaveToFile(const string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

// ---- TStringStream ----

Integer TStringStream::Read(void* buffer, Integer count) {
    return ReadAt(FData, FPosition, buffer, count);
}

Integer TStringStream::Write(const void* buffer, Integer count) {
    return WriteAt(FData, FPosition, buffer, count);
}

Int64 TStringStream::Seek(Int64 offset, TSeekOrigin origin) {
    FPosition = SeekTarget(offset, origin, FPosition, Size());
    return FPosition;
}

// Unlike the memory stream, this one keeps the buffer's capacity when it shrinks.
void TStringStream::SetSize(Int64 newSize) {
    if (newSize < 0) throw EWriteError();
    FData.resize(static_cast<size_t>(newSize));
    if (FPosition > newSize) FPosition = newSize;
}
