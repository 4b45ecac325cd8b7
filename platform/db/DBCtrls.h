// Data-aware controls: a rich edit that shows and edits one text field of the current record, and the
// navigator whose ten buttons move between records and edit, post or cancel them.
#pragma once

#include "platform/db/DB.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Edits.h"

#include <array>

// The rich edit of the forms layer bound to a field (DataSource, DataField). It shows the field of the current
// record; any change of its text other than that load (typing, a message such as EM_REPLACESEL, a spell
// check's replacement) puts the record in edit state and goes into the field at once, so that moving to
// another record, closing the table or ending the program posts it. When the record cannot be edited (no
// open data set, AutoEdit off) the change is taken back. While the data set cannot be modified at all (a
// read-only database) the edit is read-only and shows the button face behind its text.
class TDBRichEdit : public TCustomRichEdit {
    VL_CLASS(TDBRichEdit, TCustomRichEdit)
public:
    explicit TDBRichEdit(TComponent* AOwner);
    ~TDBRichEdit() override;

    TDataSource* DataSource() const { return FLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    const string& DataField() const { return FDataField; }
    void SetDataField(const string& Value);
    // The bound field of the open data set, or null.
    TField* Field() const;

    void TextModelChanged() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    class TLink : public TDataLink {
    public:
        explicit TLink(TDBRichEdit& Edit) : FEdit(Edit) {}

    protected:
        void ActiveChanged() override {
            FEdit.ReadOnlyFromData();
            FEdit.LoadField();
        }
        void DataSetChanged() override { FEdit.LoadField(); }
        void RecordChanged(TField* Field) override;

    private:
        TDBRichEdit& FEdit;
    };
    void LoadField();
    // Read-only while the linked data set cannot be modified; a ReadOnly set on the edit itself stays.
    void ReadOnlyFromData();
    TLink FLink;
    string FDataField;
    bool FLockedByData = false; // ReadOnly was set because of the data set
    TColor FColorBeforeLock = clWindow;
    bool FLoading = false; // the text is being set from the field
    bool FStoring = false; // the field is being set from the text
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

// Ten speed buttons side by side, sharing the width, each enabled when its action makes sense: First and
// Prior unless at the start, Next and Last unless at the end, Insert and Refresh while the set is open,
// Delete on a record, Edit while not editing, Post and Cancel while editing. Delete asks first (ConfirmDelete).
// The buttons are owned by the navigator and named after their action ("First", "Prior" ... "Refresh").
class TDBNavigator : public TCustomControl {
    VL_CLASS(TDBNavigator, TCustomControl)
public:
    explicit TDBNavigator(TComponent* AOwner);
    ~TDBNavigator() override;

    TDataSource* DataSource() const { return FLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    bool ConfirmDelete = true;

    TSpeedButton* Buttons(TNavigateBtn Button) const { return FButtons[Button]; }
    // What a click on the button does (also when it is disabled: the data set refuses what it cannot do).
    void BtnClick(TNavigateBtn Button);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void BoundsChanged(bool Moved, bool Sized) override;
    bool TakesFocus() const override { return false; }

private:
    class TLink : public TDataLink {
    public:
        explicit TLink(TDBNavigator& Navigator) : FNavigator(Navigator) {}

    protected:
        void ActiveChanged() override { FNavigator.UpdateButtons(); }
        void DataSetChanged() override { FNavigator.UpdateButtons(); }
        void EditingChanged() override { FNavigator.UpdateButtons(); }

    private:
        TDBNavigator& FNavigator;
    };
    void UpdateButtons();
    void LayoutButtons();
    std::array<TSpeedButton*, 10> FButtons{};
    TLink FLink;
};
