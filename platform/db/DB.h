// Data sets, fields, data links and data sources: the engine-independent part of the database units. A data
// set holds its records in memory, one buffer per record, and moves a cursor over them; its engine (TTable,
// DBTables.h) reads them when the set opens and writes a record when it is posted or deleted. Data-aware
// controls see a data set through a data source and their own data link.
//
// Moving to another record, refreshing and closing post a modified record first (CheckBrowseMode), so that an
// edit made in a control is never dropped by a move. Bof and Eof follow the class library: Bof is set by
// First (and by Prior at the first record), Eof by Last (and by Next at the last one); an empty set has both.
#pragma once

#include "platform/classes/Component.h"

#include <algorithm>
#include <memory>
#include <vector>

// A database failure: the engine's message, or what is wrong with the call.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSet;
class TDataSource;

// One column of the current record. A field's value is text in the program's encoding; an integer column
// gives its decimal digits.
class TField {
public:
    TField(TDataSet& DataSet, Integer Index, const string& FieldName)
        : FDataSet(DataSet), FIndex(Index), FFieldName(FieldName) {}

    const string& FieldName() const { return FFieldName; }
    Integer Index() const { return FIndex; }
    TDataSet& DataSet() const { return FDataSet; }

    // "" for a null value or an inactive set.
    string AsString() const;
    // EDatabaseError unless the set is in edit or insert state.
    void SetAsString(const string& Value);
    Integer AsInteger() const; // 0 for a null value; EConvertError for text that is not a number
    void SetAsInteger(Integer Value) { SetAsString(IntToStr(Value)); }
    bool IsNull() const;
    void Clear(); // sets the value to null

private:
    TDataSet& FDataSet;
    Integer FIndex;
    string FFieldName;
};

// A character of a stored value that the program's encoding cannot hold (a Greek letter, an emoji, a byte
// that is not text): it stands as one '?' in the value, and the engine keeps its own bytes for it, so that
// writing the value back restores the character instead of the '?'.
struct TKeptPart {
    size_t Position; // of its '?' in the value
    std::string Stored;
};

// One record as the engine hands it over and takes it back. Kept and Changed have an entry per value.
struct TRecordBuffer {
    Int64 Key = 0; // the engine's key of a stored record
    std::vector<string> Values;
    std::vector<bool> Nulls;
    // The kept parts of each value, in order of position. A change of the value moves them with the text
    // around them; one whose '?' the change replaces or deletes goes.
    std::vector<std::vector<TKeptPart>> Kept;
    // The values set since the record was read or stored: only these are written back.
    std::vector<bool> Changed;
};

class TDataSet : public TComponent {
    VL_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    // Derived engines close the set in their own destructors (a modified record is posted then).
    ~TDataSet() override;

    bool Active() const { return FState != dsInactive; }
    // While a form is read, opening waits for Loaded, so that a failure stops the reading of the form.
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    void First();
    void Prior();
    void Next();
    void Last();
    // A new, empty record before the current one, in insert state; it is stored when posted.
    void Insert();
    // Removes the current record from the table (an inserted one that was never posted: only from the set).
    void Delete();
    void Edit();
    void Post();
    void Cancel();
    // Posts a modified record, then reads the records again; the cursor stays on the same record if it is
    // still there.
    void Refresh();
    // Posts a modified record, or drops an unmodified edit.
    void CheckBrowseMode();

    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // The current record's position, from 1; 0 when there is none.
    Integer RecNo() const;
    Integer RecordCount() const { return static_cast<Integer>(FRecords.size()); }
    bool Modified() const { return FModified; }
    bool IsEmpty() const { return FRecords.empty(); }
    virtual bool CanModify() const { return Active(); }

    Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
    TField* Fields(Integer Index) const; // bad index -> EListError
    TField* FindField(const string& FieldName) const; // name without regard to case; null when missing
    TField* FieldByName(const string& FieldName) const; // EDatabaseError "Field 'X' not found"

    TNotifyEvent AfterOpen;
    TNotifyEvent BeforeClose;
    TNotifyEvent AfterPost;
    TNotifyEvent AfterScroll;

protected:
    // The engine: InternalOpen names the columns and reads every record in order; InternalPost stores a
    // record (Inserting: a new one, whose key and stored values it writes back into the buffer);
    // InternalDelete removes one. They throw EDatabaseError on failure and leave the set unchanged then.
    virtual void InternalOpen(std::vector<string>& FieldNames, std::vector<TRecordBuffer>& Records) = 0;
    virtual void InternalClose() {}
    virtual void InternalPost(TRecordBuffer& Record, bool Inserting) = 0;
    virtual void InternalDelete(const TRecordBuffer& Record) = 0;

    void Loaded() override;
    // For the engine's destructor: closes the set, posting a modified record; a failure is reported on the
    // standard error stream, as nothing can be shown any more.
    void CloseOnDestroy() noexcept;

private:
    friend class TField;
    friend class TDataSource;
    void CheckActive() const;
    void CheckEditing() const;
    void SetState(TDataSetState Value);
    void MoveTo(Integer Index, bool AtBof, bool AtEof);
    const TRecordBuffer* CurrentRecord() const;
    void SetFieldValue(Integer Index, const string& Value, bool Null);
    void DataChanged();                  // the current record or the set changed
    void RecordChanged(TField* Field);   // a value of the current record changed
    void StateChanged();

    TDataSetState FState = dsInactive;
    bool FStreamedActive = false;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TRecordBuffer> FRecords;
    Integer FCurrent = -1;
    TRecordBuffer FEditBuffer; // the current record as it was when editing started (for Cancel)
    bool FModified = false;
    bool FBof = true;
    bool FEof = true;
    std::vector<TDataSource*> FDataSources;
};

// What a data-aware control hears of its data set, through a data source.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* DataSet() const;
    bool Active() const;   // a data set is linked and open
    bool Editing() const;  // it is in edit or insert state
    // Puts the set in edit state when the data source allows it (AutoEdit); true when the set edits now.
    bool Edit();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {} // another record, a refresh, a cancel
    virtual void RecordChanged(TField* Field) { (void)Field; }
    virtual void EditingChanged() {}

private:
    friend class TDataSource;
    friend class TDataSet;
    TDataSource* FDataSource = nullptr;
};

class TDataSource : public TComponent {
    VL_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    // A control's change of an unedited record puts the set in edit state.
    bool AutoEdit = true;
    TDataSetState State() const { return FDataSet ? FDataSet->State() : dsInactive; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataLink;
    friend class TDataSet;
    template <class F> void EachLink(F Call) {
        // A link may leave while it is told (a control freed by a handler): walk a copy.
        const std::vector<TDataLink*> links = FLinks;
        for (TDataLink* l : links)
            if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) Call(*l);
    }
    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FLinks;
};
