// The runtime half of the class library: string lists, pointer lists and streams.
// String lists compare with AnsiCompareText (Windows-1252 letters, without regard to case); indexes count
// from 0.
#pragma once

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of strings, each with an object slot that never owns its object.
class TStrings : public TObject {
public:
    virtual Integer Count() const = 0;
    virtual string Get(Integer index) const = 0;
    string operator[](Integer index) const { return Get(index); }
    string Strings(Integer index) const { return Get(index); }
    virtual void Put(Integer index, const string& s);
    virtual TObject* GetObject(Integer index) const;
    TObject* Objects(Integer index) const { return GetObject(index); }
    virtual void PutObject(Integer index, TObject* obj);

    virtual Integer Add(const string& s);
    virtual Integer AddObject(const string& s, TObject* obj);
    virtual void Insert(Integer index, const string& s) = 0;
    virtual void InsertObject(Integer index, const string& s, TObject* obj);
    virtual void Delete(Integer index) = 0;
    virtual void Clear() = 0;
    virtual Integer IndexOf(const string& s) const; // first whole-text match under AnsiCompareText, or -1
    Integer IndexOfObject(const TObject* obj) const;
    virtual void Exchange(Integer index1, Integer index2);
    virtual void Move(Integer curIndex, Integer newIndex);
    virtual void Assign(const TStrings& source); // replaces the strings and objects
    void AddStrings(const TStrings& source);
    bool Equals(const TStrings& other) const; // same strings, exactly, in the same order

    // Lines joined, each ended by CR LF; SetText splits at CR, LF or CR LF.
    string Text() const;
    virtual void SetText(const string& text);

    // "name=value" entries.
    string Names(Integer index) const;
    string ValueFromIndex(Integer index) const;
    string Values(const string& name) const;
    void SetValue(const string& name, const string& value); // an empty value removes the entry
    Integer IndexOfName(const string& name) const;

    // Nested; OnChange fires once at the outermost EndUpdate when something changed meanwhile.
    void BeginUpdate();
    void EndUpdate();
    Integer UpdateCount() const { return FUpdateCount; }

    // A line ends at CR, LF or CR LF; a NUL byte ends the text. Loading replaces the contents.
    void LoadFromFile(const string& fileName);     // EFOpenError
    void SaveToFile(const string& fileName) const; // EFCreateError; each line ended by CR LF
    void LoadFromStream(TStream& stream);          // reads from the position to the end
    void SaveToStream(TStream& stream) const;

    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    // Descendants call Changing before and Changed after each modification.
    void Changing();
    void Changed();
    virtual void SetUpdateState(bool updating);
    void CheckIndex(Integer index, Integer limit) const; // EListError unless 0 <= index < limit

private:
    Integer FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
};

using TStringListSortCompare = std::function<Integer(const class TStringList& list, Integer i, Integer j)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    Integer Count() const override { return static_cast<Integer>(FItems.size()); }
    string Get(Integer index) const override;
    const string& GetRef(Integer index) const;         // no copy; EListError like Get
    void Put(Integer index, const string& s) override; // EListError on a sorted list
    TObject* GetObject(Integer index) const override;
    void PutObject(Integer index, TObject* obj) override;

    // On a sorted list: inserted in order; with dupIgnore an entry equal to one held is not added and the
    // held entry's index is returned; with dupError it raises EListError.
    Integer Add(const string& s) override;
    Integer AddObject(const string& s, TObject* obj) override;
    void Insert(Integer index, const string& s) override; // EListError on a sorted list
    void InsertObject(Integer index, const string& s, TObject* obj) override;
    void Delete(Integer index) override;
    void Clear() override;
    Integer IndexOf(const string& s) const override; // binary search when sorted
    void Exchange(Integer index1, Integer index2) override;
    void Assign(const TStrings& source) override;
    void SetText(const string& text) override;

    // Adds s to a sorted list as Add does, but puts the list in order only at its next read: n additions cost
    // n log n in all, where each Add may move every entry behind it. True when s was added, false when an
    // entry equal to it is held and duplicates are ignored. On an unsorted list it is Add.
    bool AddUnordered(const string& s);
    // Binary search of a sorted list: true when found (index of the first equal entry), else false and the
    // index where s would be inserted.
    bool Find(const string& s, Integer& index) const;
    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value); // true sorts anew and removes nothing
    TDuplicates Duplicates = dupIgnore;

private:
    struct TItem {
        string Text;
        TObject* Object = nullptr;
    };
    struct TTextLess {
        bool operator()(const string& a, const string& b) const;
    };
    void InsertItem(Integer index, const string& s, TObject* obj);
    // Sorts the entries added by AddUnordered into the others. Every read of the entries comes here first.
    void Settle() const;
    mutable std::vector<TItem> FItems;
    bool FSorted = false;
    // FItems[0, FSettled) are in order; the entries behind them came from AddUnordered, and FUnsettled holds
    // their texts to find duplicates among them.
    mutable size_t FSettled = 0;
    mutable std::set<string, TTextLess> FUnsettled;
};

// A list of non-owned pointers, compared by identity.
class TList : public TObject {
public:
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    void* Get(Integer index) const;
    void* operator[](Integer index) const { return Get(index); }
    void Put(Integer index, void* item);
    Integer Add(void* item);
    void Insert(Integer index, void* item);
    void Delete(Integer index);
    Integer Remove(void* item); // deletes the first occurrence; its former index, or -1
    Integer IndexOf(const void* item) const;
    void Exchange(Integer index1, Integer index2);
    void Move(Integer curIndex, Integer newIndex);
    void Clear() { FItems.clear(); }
    void* First() const { return Get(0); }
    void* Last() const { return Get(Count() - 1); }

private:
    void CheckIndex(Integer index, Integer limit) const;
    std::vector<void*> FItems;
};

// ---- Streams ----

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual Integer Read(void* buffer, Integer count) = 0;        // bytes read, fewer at the end
    virtual Integer Write(const void* buffer, Integer count) = 0; // bytes written
    virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;     // new position
    virtual Int64 Size() const;
    virtual void SetSize(Int64 newSize) = 0;
    Int64 Position() const { return const_cast<TStream*>(this)->Seek(0, soCurrent); }
    void SetPosition(Int64 pos) { Seek(pos, soBeginning); }

    void ReadBuffer(void* buffer, Integer count);        // EReadError unless exactly count bytes
    void WriteBuffer(const void* buffer, Integer count); // EWriteError unless exactly count bytes
    // Copies count bytes from source's position; a count of 0 copies nothing. EReadError when source has
    // fewer.
    Int64 CopyFrom(TStream& source, Int64 count);

    // Little-endian values; EReadError at the end.
    Byte ReadByte();
    Word ReadWord();
    SmallInt ReadSmallInt();
    Cardinal ReadCardinal();
    Integer ReadInteger();
    void WriteByte(Byte v);
    void WriteWord(Word v);
    void WriteCardinal(Cardinal v);
    void WriteInteger(Integer v);
};

// File modes: one access mode, optionally or-ed with a sharing mode (accepted, without effect here).
const Word fmCreate = 0xFF00;
const Word fmOpenRead = 0x0000;
const Word fmOpenWrite = 0x0001;
const Word fmOpenReadWrite = 0x0002;
const Word fmShareCompat = 0x0000;
const Word fmShareExclusive = 0x0010;
const Word fmShareDenyWrite = 0x0020;
const Word fmShareDenyRead = 0x0030;
const Word fmShareDenyNone = 0x0040;

// fmCreate makes or empties the file (EFCreateError); other modes open an existing regular file, its name
// matched without regard to case (EFOpenError with the reason; a FIFO or device is refused at once). The file
// is closed when the stream is freed.
class TFileStream : public TStream {
public:
    TFileStream(const string& fileName, Word mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    void SetSize(Int64 newSize) override;
    const string& FileName() const { return FFileName; }

private:
    string FFileName;
    int FHandle = -1;
};

// A regular file's bytes copied whole into memory of our own, its name matched without regard to case
// (EFOpenError with the reason; a FIFO or device is refused at once, never waited on).
// The file is read once and closed: whatever happens to it afterwards (cut short, rewritten, removed) changes
// nothing here. An empty file gives an empty copy; a file that shrinks while it is read gives what was there.
class TFileCopy : public TObject {
public:
    explicit TFileCopy(const string& fileName);
    ~TFileCopy() override;
    TFileCopy(const TFileCopy&) = delete;
    TFileCopy& operator=(const TFileCopy&) = delete;

    const Byte* Memory() const { return FMemory; }
    size_t Size() const { return FSize; }
    // The next Count bytes from At, At moved past them; EReadError when the copy ends first.
    std::span<const Byte> Take(size_t& At, uint64_t Count) const;

private:
    const Byte* FMemory = nullptr;
    size_t FSize = 0;
    bool FMapped = false; // FMemory is a mapping of a sealed memory file, else it is FHeap's
    std::unique_ptr<Byte[]> FHeap;
};

class TMemoryStream : public TStream {
public:
    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    Int64 Size() const override { return static_cast<Int64>(FData.size()); }
    void SetSize(Int64 newSize) override; // the position is kept, unless past the new end

    Byte* Memory() { return FData.data(); }
    const Byte* Memory() const { return FData.data(); }
    void Clear();
    void LoadFromFile(const string& fileName);     // EFOpenError
    void SaveToFile(const string& fileName) const; // EFCreateError
    void LoadFromStream(TStream& stream);          // the whole stream, from its start
    void SaveToStream(TStream& stream) const;

private:
    std::vector<Byte> FData;
    Int64 FPosition = 0;
};

class TStringStream : public TStream {
public:
    explicit TStringStream(const string& data = string()) : FData(data) {}
    Integer Read(void* buffer, Integer count) override;
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    Int64 Size() const override { return static_cast<Int64>(FData.size()); }
    void SetSize(Int64 newSize) override;
    const string& DataString() const { return FData; }

private:
    string FData;
    Int64 FPosition = 0;
};
