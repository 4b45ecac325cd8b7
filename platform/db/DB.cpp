/*
 * Implements a record cursor over rows held in memory. TDataSet loads every record from its engine
 * through InternalOpen, keeps them in FRecords with a current index, moves between browse, edit
 * and insert states, and hands posted and deleted records back through InternalPost and
 * InternalDelete. Field edits go straight into the current record, while FEditBuffer holds the
 * pre-edit copy for Cancel. TField reads and writes one column of the current record through its
 * dataset. TDataSource joins a dataset to its TDataLink objects, and changes of data, state and
 * activity reach those links through EachLink.
 */
#include "platform/db/DB.h"

#include <cstdio>

namespace {

// A record as the engine handed it over: nothing changed yet, an entry of Kept per value.
void FromEngine(TRecordBuffer& Record) {
    // resize keeps any kept parts already present and gives added columns an empty list; all
    // change marks are cleared.
    Record.Kept.resize(Record.Values.size());
    Record.Changed.assign(Record.Values.size(), false);
}

// The kept parts of a value that changes from Old to New. A change from a control is one stretch of text
// replaced (a key, a correction), so what Old and New share at both ends keeps its parts; a part inside the
// replaced stretch was typed over or deleted.
void MoveKeptParts(std::vector<TKeptPart>& Parts, const string& Old, const string& New) {
    if (Parts.empty()) return;
    // head is the common prefix and tail the common suffix, capped so they never overlap. For Old
    // "abcdef" and New "abXYdef", head is 2 and tail 3: parts at 0-1 stay, parts from 3 on move by
    // +1 (4 becomes 5), and a part at 2, the replaced 'c', is dropped.
    const size_t shorter = std::min(Old.size(), New.size());
    size_t head = 0;
    while (head < shorter && Old[head] == New[head]) ++head;
    size_t tail = 0;
    while (tail < shorter - head && Old[Old.size() - 1 - tail] == New[New.size() - 1 - tail]) ++tail;
    std::vector<TKeptPart> moved;
    for (TKeptPart& p : Parts) {
        if (p.Position < head) {
            moved.push_back(std::move(p));
        } else if (p.Position >= Old.size() - tail) {
            // The unsigned subtraction wraps and the addition wraps back, so the shift is right
            // whether the value grew or shrank.
            p.Position = p.Position - Old.size() + New.size();
            moved.push_back(std::move(p));
        }
    }
    Parts = std::move(moved);
}

} // namespace

// ---- TField ----

string TField::AsString() const {
    const TRecordBuffer* r = FDataSet.CurrentRecord();
    // An empty string stands for a null value and for no current record alike; IsNull tells these
    // apart from a real empty value.
    return r && !r->Nulls[static_cast<size_t>(FIndex)] ? r->Values[static_cast<size_t>(FIndex)] : string();
}

void TField::SetAsString(const string& Value) {
    // Only allowed in edit or insert mode; SetFieldValue throws otherwise.
    FDataSet.SetFieldValue(FIndex, Value, false);
}

Integer TField::AsInteger() const {
    // Null and no current record both read as 0; other text goes through StrToInt.
    return IsNull() ? 0 : StrToInt(AsString());
}

bool TField::IsNull() const {
    const TRecordBuffer* r = FDataSet.CurrentRecord();
    return !r || r->Nulls[static_cast<size_t>(FIndex)];
}

void TField::Clear() {
    FDataSet.SetFieldValue(FIndex, string(), true);
}

// ---- TDataSet ----

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
    // Works on a copy of the list; each source is cut loose first, so links asked about activity
    // find no dataset rather than one being destroyed.
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* s : sources) {
        s->FDataSet = nullptr;
        s->EachLink([](TDataLink& l) { l.ActiveChanged(); });
    }
}

void TDataSet::CloseOnDestroy() noexcept {
    try {
        Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the record could not be saved: %s\n", Name().c_str(), e.what());
        FState = dsInactive;
    }
}

void TDataSet::SetActive(bool Value) {
    // While a form is being read, Active only records the streamed value; Loaded opens the dataset
    // once all properties are set.
    if (ComponentState().Contains(csLoading)) {
        FStreamedActive = Value;
        return;
    }
    if (Value == Active()) return;
    if (Value) {
        std::vector<string> names;
        std::vector<TRecordBuffer> records;
        InternalOpen(names, records);
        // Fields are rebuilt from the engine's column names, so TField pointers taken before a
        // reopen no longer exist.
        FFields.clear();
        for (size_t i = 0; i < names.size(); ++i)
            FFields.push_back(std::make_unique<TField>(*this, static_cast<Integer>(i), names[i]));
        for (TRecordBuffer& r : records) FromEngine(r);
        FRecords = std::move(records);
        FModified = false;
        FState = dsBrowse;
        // The cursor starts on the first record, or on none (-1) with Eof set when the engine
        // returned no rows.
        FCurrent = FRecords.empty() ? -1 : 0;
        FBof = true;
        FEof = FRecords.empty();
        for (TDataSource* s : FDataSources) s->EachLink([](TDataLink& l) { l.ActiveChanged(); });
        if (AfterOpen) AfterOpen(this);
    } else {
        if (BeforeClose) BeforeClose(this);
        // A pending edit is posted when modified and cancelled otherwise; if posting throws, the
        // dataset stays open after BeforeClose has run.
        CheckBrowseMode();
        InternalClose();
        FState = dsInactive;
        FRecords.clear();
        FFields.clear();
        FCurrent = -1;
        FBof = FEof = true;
        for (TDataSource* s : FDataSources) s->EachLink([](TDataLink& l) { l.ActiveChanged(); });
    }
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    // The stream said Active: open now, and let a failure escape to whoever reads the form.
    if (FStreamedActive) SetActive(true);
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckEditing() const {
    if (FState != dsEdit && FState != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
}

// One-based position; 0 when there is no current record.
Integer TDataSet::RecNo() const {
    return FCurrent < 0 ? 0 : FCurrent + 1;
}

TField* TDataSet::Fields(Integer Index) const {
    if (Index < 0 || Index >= FieldCount()) throw EListError(Index);
    return FFields[static_cast<size_t>(Index)].get();
}

TField* TDataSet::FindField(const string& FieldName) const {
    for (const auto& f : FFields)
        if (SameText(f->FieldName(), FieldName)) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const string& FieldName) const {
    TField* f = FindField(FieldName);
    if (!f) throw EDatabaseError("Field '" + FieldName + "' not found");
    return f;
}

const TRecordBuffer* TDataSet::CurrentRecord() const {
    return FCurrent < 0 ? nullptr : &FRecords[static_cast<size_t>(FCurrent)];
}

void TDataSet::SetFieldValue(Integer Index, const string& Value, bool Null) {
    CheckEditing();
    TRecordBuffer& r = FRecords[static_cast<size_t>(FCurrent)];
    const auto i = static_cast<size_t>(Index);
    // A value equal to the current one, null flag included, changes nothing and notifies no one.
    if (r.Values[i] == Value && r.Nulls[i] == Null) return;
    // Going null forgets the value's kept parts; new text carries them over through MoveKeptParts.
    if (Null)
        r.Kept[i].clear();
    else
        MoveKeptParts(r.Kept[i], r.Values[i], Value);
    r.Values[i] = Value;
    r.Nulls[i] = Null;
    r.Changed[i] = true;
    // Cancel later restores from FEditBuffer in edit mode or removes the record in insert mode.
    FModified = true;
    RecordChanged(FFields[i].get());
}

void TDataSet::SetState(TDataSetState Value) {
    if (FState == Value) return;
    FState = Value;
    StateChanged();
}

void TDataSet::DataChanged() {
    for (TDataSource* s : FDataSources) s->EachLink([](TDataLink& l) { l.DataSetChanged(); });
}

void TDataSet::RecordChanged(TField* Field) {
    for (TDataSource* s : FDataSources) s->EachLink([Field](TDataLink& l) { l.RecordChanged(Field); });
}

void TDataSet::StateChanged() {
    for (TDataSource* s : FDataSources) s->EachLink([](TDataLink& l) { l.EditingChanged(); });
}

void TDataSet::MoveTo(Integer Index, bool AtBof, bool AtEof) {
    // DataChanged is sent even when the index stays, so links see the new Bof and Eof flags;
    // AfterScroll fires only on a real move, so not when Next is called on the last record.
    const bool moved = Index != FCurrent;
    FCurrent = Index;
    FBof = AtBof;
    FEof = AtEof;
    DataChanged();
    if (moved && AfterScroll) AfterScroll(this);
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    MoveTo(FRecords.empty() ? -1 : 0, true, FRecords.empty());
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    // On an empty dataset this lands on -1 with both Bof and Eof set.
    MoveTo(RecordCount() - 1, FRecords.empty(), true);
}

void TDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    // At the last record the cursor stays and only Eof is set; Prior below mirrors this at the
    // first record.
    if (FCurrent + 1 < RecordCount())
        MoveTo(FCurrent + 1, false, false);
    else
        MoveTo(FCurrent, FRecords.empty(), true);
}

void TDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (FCurrent > 0)
        MoveTo(FCurrent - 1, false, false);
    else
        MoveTo(FCurrent, true, FRecords.empty());
}

void TDataSet::Edit() {
    CheckActive();
    // Already editing is a no-op; an empty dataset starts an insert instead, as there is no record
    // to edit.
    if (FState == dsEdit || FState == dsInsert) return;
    if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    if (FRecords.empty()) {
        Insert();
        return;
    }
    // Snapshot for Cancel; FModified restarts, so an untouched edit is cancelled rather than
    // posted by CheckBrowseMode.
    FEditBuffer = FRecords[static_cast<size_t>(FCurrent)];
    FModified = false;
    SetState(dsEdit);
}

void TDataSet::Insert() {
    CheckActive();
    if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    // A pending edit is finished first; cancelling a pending insert removes that record before the
    // new one is placed.
    CheckBrowseMode();
    TRecordBuffer fresh;
    fresh.Values.assign(FFields.size(), string());
    fresh.Nulls.assign(FFields.size(), true);
    FromEngine(fresh);
    // The new record goes in at the current position, pushing the current record down; with no
    // current record it becomes the first.
    const Integer at = FCurrent < 0 ? 0 : FCurrent;
    FRecords.insert(FRecords.begin() + at, std::move(fresh));
    FCurrent = at;
    FModified = false;
    FBof = FEof = false;
    // Set directly rather than through SetState, so links always get EditingChanged followed by
    // DataChanged.
    FState = dsInsert;
    StateChanged();
    DataChanged();
}

void TDataSet::Post() {
    CheckActive();
    CheckEditing();
    // The engine works on a copy, and whatever it leaves in that copy replaces the record; if
    // InternalPost throws, the record and the edit state are kept.
    TRecordBuffer stored = FRecords[static_cast<size_t>(FCurrent)];
    InternalPost(stored, FState == dsInsert);
    FromEngine(stored);
    FRecords[static_cast<size_t>(FCurrent)] = std::move(stored);
    FModified = false;
    SetState(dsBrowse);
    DataChanged();
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
    CheckActive();
    if (FState == dsInsert) {
        // The abandoned insert is removed; the cursor falls to the record now at that position, or
        // to the last one.
        FRecords.erase(FRecords.begin() + FCurrent);
        if (FCurrent >= RecordCount()) FCurrent = RecordCount() - 1;
        FBof = FEof = FRecords.empty();
    } else if (FState == dsEdit) {
        FRecords[static_cast<size_t>(FCurrent)] = FEditBuffer;
    } else {
        return;
    }
    FModified = false;
    SetState(dsBrowse);
    DataChanged();
}

void TDataSet::Delete() {
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FRecords.empty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
    if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    // In edit mode InternalDelete receives the record with its unsaved changes.
    InternalDelete(FRecords[static_cast<size_t>(FCurrent)]);
    FRecords.erase(FRecords.begin() + FCurrent);
    if (FCurrent >= RecordCount()) FCurrent = RecordCount() - 1;
    FModified = false;
    // Bof holds on the first record or on none; deleting the only record leaves FCurrent at -1
    // with both flags set.
    FBof = FCurrent <= 0;
    FEof = FRecords.empty();
    SetState(dsBrowse);
    DataChanged();
}

void TDataSet::CheckBrowseMode() {
    if (FState != dsEdit && FState != dsInsert) return;
    // The common way out of edit or insert mode before navigating, inserting, refreshing or
    // closing.
    if (FModified)
        Post();
    else
        Cancel();
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    // Key 0 stands for no current record. After reloading, the last record with the remembered key
    // becomes current, else the first; a record whose Key is really 0 is chosen in that case too.
    const Int64 key = FCurrent < 0 ? 0 : FRecords[static_cast<size_t>(FCurrent)].Key;
    std::vector<string> names;
    std::vector<TRecordBuffer> records;
    InternalOpen(names, records);
    // Only the column count is compared; the existing TField objects are kept, so pointers to them
    // survive a refresh.
    if (names.size() != FFields.size()) throw EDatabaseError("The table's columns changed; close and open it");
    for (TRecordBuffer& r : records) FromEngine(r);
    FRecords = std::move(records);
    Integer at = FRecords.empty() ? -1 : 0;
    for (size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].Key == key) at = static_cast<Integer>(i);
    // Refresh sends only DataChanged, neither AfterScroll nor ActiveChanged.
    FCurrent = std::min(at, RecordCount() - 1);
    FBof = FCurrent <= 0;
    FEof = FRecords.empty();
    DataChanged();
}

VL_DEFINE_CLASS(TDataSet, c) {
    // Published for form streaming; Active goes through SetActive, which defers opening until
    // Loaded.
    c.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
    c.Event("AfterOpen", &TDataSet::AfterOpen);
    c.Event("BeforeClose", &TDataSet::BeforeClose);
    c.Event("AfterPost", &TDataSet::AfterPost);
    c.Event("AfterScroll", &TDataSet::AfterScroll);
}

// ---- TDataLink ----

TDataLink::~TDataLink() {
    // ActiveChanged called from here runs TDataLink's own version, since the derived parts are
    // already destroyed.
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    // Moves this link between the sources' link lists, then lets it react once.
    if (FDataSource) std::erase(FDataSource->FLinks, this);
    FDataSource = Value;
    if (FDataSource) FDataSource->FLinks.push_back(this);
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const {
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

bool TDataLink::Active() const {
    return DataSet() && DataSet()->Active();
}

bool TDataLink::Editing() const {
    return DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert);
}

bool TDataLink::Edit() {
    // Starts editing only when the source allows AutoEdit and the dataset can be modified; the
    // result says whether the dataset is editing now, either way.
    if (!Editing() && Active() && FDataSource->AutoEdit && DataSet()->CanModify()) DataSet()->Edit();
    return Editing();
}

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    // Each SetDataSource(nullptr) erases the link from FLinks, hence the copy.
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) {
        std::erase(FDataSet->FDataSources, this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FDataSources.push_back(this);
        // The free notification makes Notification clear FDataSet if the dataset is destroyed
        // before this source.
        FDataSet->FreeNotification(this);
    }
    EachLink([](TDataLink& l) { l.ActiveChanged(); });
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The dataset is going away, so it is not asked to drop this source from its list; only the
    // pointer is cleared and the links told.
    if (Operation == opRemove && AComponent == FDataSet) {
        FDataSet = nullptr;
        EachLink([](TDataLink& l) { l.ActiveChanged(); });
    }
}

VL_DEFINE_CLASS(TDataSource, c) {
    c.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    c.Property("AutoEdit", &TDataSource::AutoEdit).Default(true);
}
