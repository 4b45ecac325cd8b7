// The standard controls: labels, push buttons, check boxes, group boxes, list boxes and combo boxes, with the
// event orders of the original platform: a list's ItemIndex set in code fires nothing, a user's click on a
// list fires OnClick and a double click is preceded by that click; setting Checked in code fires OnClick when
// the state changes; a combo box item chosen by the user fires OnClick then OnChange, typing fires OnChange
// alone, and a selection or text set in code fires neither.
#pragma once

#include "platform/forms/Controls.h"

#include <memory>

// The accelerator of a caption: the character after a single "&" ("&&" is a literal "&"), upper-cased for
// ASCII letters; 0 when there is none.
char AcceleratorOf(const string& Caption);
// The caption as shown: accelerator marks removed, "&&" shown as "&".
string StripAccelerators(const string& Caption);
// Whether Key (a virtual key: 'A'..'Z', '0'..'9') with Alt held is the accelerator of Caption.
bool IsAccelerator(Word Key, TShiftState Shift, const string& Caption);

// ---- labels ----

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
    VL_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);

    // The control that Alt + the caption's accelerator focuses.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    // With AutoSize (the default) a caption or font change sizes the label to its text, accelerator marks
    // left out; the text height of the font gives the height.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool ShowAccelChar = true;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    bool WordWrap = false;
    bool Transparent = false;

    bool DialogKey(Word Key, TShiftState Shift) override;
    void Paint() override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void AdjustBounds();
    TWinControl* FFocusControl = nullptr;
    bool FAutoSize = true;
};

// ---- push buttons ----

class TButton : public TWinControl {
    VL_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);

    // Given to the parent form (ModalResult) before OnClick runs.
    TModalResult ModalResult = mrNone;
    // Enter on the form presses the default button (unless another button has the focus); Escape presses the
    // cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value);

    void Click() override;
    bool DialogKey(Word Key, TShiftState Shift) override;

protected:
    bool WantsKey(Word Key) const override;
    void KeyAction(Word Key, TShiftState Shift) override;

private:
    bool FDefault = false;
    bool FCancel = false;
};

// ---- check boxes ----

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
    VL_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const { return FState == cbChecked; }
    // A change of state fires OnClick, from code too (not while the form is being read).
    void SetChecked(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed = false;
    TAlignment Alignment = taRightJustify;

    // A person's click toggles the box (which fires OnClick once); Space on the focused box does the same.
    void UserClick(Integer X = -1, Integer Y = -1) override;
    bool DialogKey(Word Key, TShiftState Shift) override;

protected:
    void KeyAction(Word Key, TShiftState Shift) override;

private:
    void Toggle();
    TCheckBoxState FState = cbUnchecked;
};

// ---- group boxes ----

class TGroupBox : public TCustomControl {
    VL_CLASS(TGroupBox, TCustomControl)
public:
    explicit TGroupBox(TComponent* AOwner);
    // The caption's line at the top and a two-pixel frame.
    void AdjustClientRect(TRect& Rect) const override;

protected:
    bool TakesFocus() const override { return false; }
};

// ---- list boxes ----

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State)>;

extern const TIdentMap ListBoxStyleIdents;

// The owner of a control's item list: told after each change (once per call, however the list carries it
// out).
class TItemsOwner {
public:
    virtual ~TItemsOwner() = default;
    virtual void ItemInserted(Integer Index) = 0; // a new item at Index
    virtual void ItemDeleted(Integer Index) = 0;  // the item at Index is gone
    virtual void ItemsReset() = 0;                // the whole list was replaced or emptied
    virtual void ItemsChanged() = 0;              // after every change
};

// The items of a list box or combo box: a string list that keeps its control's selection in step. Deleting
// the selected item leaves no selection; inserting or deleting before it moves it along; Put, Exchange and
// Move keep the selected index where it is; Clear, Assign, SetText and sorting leave no selection.
class TControlStrings : public TStringList {
public:
    explicit TControlStrings(TItemsOwner& Owner) : FOwner(Owner) {}
    void Put(Integer Index, const string& S) override;
    void PutObject(Integer Index, TObject* Obj) override;
    Integer Add(const string& S) override;
    Integer AddObject(const string& S, TObject* Obj) override;
    void Insert(Integer Index, const string& S) override;
    void InsertObject(Integer Index, const string& S, TObject* Obj) override;
    void Delete(Integer Index) override;
    void Clear() override;
    void Exchange(Integer Index1, Integer Index2) override;
    void Move(Integer CurIndex, Integer NewIndex) override;
    void Assign(const TStrings& Source) override;
    void SetText(const string& Text) override;
    void SetSorted(bool Value);

private:
    // Calls made by the list on itself (Add through AddObject, SetText through Assign) report only once.
    struct TNest {
        explicit TNest(Integer& Depth) : FDepth(Depth) { ++FDepth; }
        ~TNest() { --FDepth; }
        bool Outer() const { return FDepth == 1; }
        Integer& FDepth;
    };
    Integer FDepth = 0;
    TItemsOwner& FOwner;
};

class TListBox : public TWinControl, private TItemsOwner {
    VL_CLASS(TListBox, TWinControl)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* Value); // copies
    Integer Count() const { return FItems->Count(); }
    void Clear() { FItems->Clear(); }

    // The selected item, -1 for none. Setting it from code fires nothing; an index out of range selects
    // nothing.
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    // First item shown at the top.
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer Value);
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool IntegralHeight = false;

    // Item under a client point; -1 when none (with Existing false: the index an item there would have).
    Integer ItemAtPos(const TPoint& Pos, bool Existing) const;
    // Client rectangle of an item (it may lie outside the visible part).
    TRect ItemRect(Integer Index) const;
    // Number of items that fit the client height.
    Integer VisibleItems() const;

    // Owner drawing: the canvas in the box's font; before OnDrawItem runs, its brush and font colours are set
    // for the item's state (selection colours when selected).
    TCanvas& Canvas() { return *FCanvas; }
    TDrawItemEvent OnDrawItem;
    // Draws one item (OnDrawItem for owner-drawn styles, else the text on the brush) and every visible item;
    // the backend calls PaintItems with Canvas().Peer set. Headless, the canvas log records the calls.
    void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    void PaintItems();

    // A person's click at a client point (-1, -1: the first visible item): the press selects the item under
    // it, OnMouseDown, then OnClick (the box reports the click whenever it has items), then OnMouseUp.
    void UserClick(Integer X = -1, Integer Y = -1) override;
    // A double click: UserClick, then OnMouseDown (ssDouble), OnDblClick, OnMouseUp.
    void UserDblClick(Integer X = -1, Integer Y = -1) override;
    // Client point at the middle of an item (for input helpers).
    TPoint ItemCenter(Integer Index) const;
    // What the box's background and unselected items are painted with: its colour, or the button face while
    // it is disabled, so that a disabled box looks it.
    TColor BackgroundColor() const;

protected:
    // A list box has a sunken edge of 2 pixels on each side.
    TRect NonClientInsets() const override { return TRect{2, 2, 2, 2}; }
    // A new height changes how many rows fit: rows that now fit are not left scrolled away, and the scroll
    // bar is measured again.
    void BoundsChanged(bool Moved, bool Sized) override;
    // Arrows, Home, End, Page Up/Down and typed first letters move the selection as a person does: OnClick.
    void KeyAction(Word Key, TShiftState Shift) override;
    void CharAction(char Key) override;

private:
    void ItemInserted(Integer Index) override;
    void ItemDeleted(Integer Index) override;
    void ItemsReset() override;
    void ItemsChanged() override;
    void UserSelect(Integer Index);
    void ScrollIntoView(Integer Index);
    // Where a click without a point lands: the first item shown, or the middle of an empty list.
    TPoint DefaultClickPoint() const;

    std::unique_ptr<TControlStrings> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    Integer FItemHeight = 13;
    TListBoxStyle FStyle = lbStandard;
    bool FSorted = false;
};

// ---- combo boxes ----

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
extern const TIdentMap ComboBoxStyleIdents;

class TComboBox : public TWinControl, private TItemsOwner {
    VL_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* Value); // copies

    // Setting the selection from code fires nothing; the edit field shows the item's text ("" for -1).
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    // The edit field's text. Set from code it fires nothing; with csDropDownList it selects the item of that
    // text (or none); with csDropDown the selection stays only when the text is the selected item's.
    string Text() const override { return FText; }
    void SetText(const string& Value) override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    Integer ItemHeight = 13;
    Integer DropDownCount = 8;
    Integer MaxLength = 0;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    virtual void Change();

    // ---- input as a person gives it ----
    // Chooses an item from the drop-down list (out of range: nothing): the selection and the edit text
    // follow, then OnClick, then OnChange.
    void UserSelect(Integer Index);
    // Chooses the item of this text (without regard to case); false when there is none.
    bool UserSelectText(const string& ItemText);
    // The person changed the edit field's text to Value in any way (typing, pasting, deleting; a window
    // backend reports its edit field so): OnChange alone, when the text differs. Not for csDropDownList.
    void UserEditText(const string& Value);

protected:
    // Typing: with csDropDown the characters go into the edit field (replacing the text that a selection left
    // highlighted) and each fires OnChange; with csDropDownList a letter chooses the next item starting with
    // it.
    void CharAction(char Key) override;
    void KeyAction(Word Key, TShiftState Shift) override;

private:
    void ItemInserted(Integer Index) override;
    void ItemDeleted(Integer Index) override;
    void ItemsReset() override;
    void ItemsChanged() override;
    void ShowText(const string& Value);

    std::unique_ptr<TControlStrings> FItems;
    Integer FItemIndex = -1;
    string FText;
    bool FTextSelected = false; // the whole edit text is highlighted: typing replaces it
    TComboBoxStyle FStyle = csDropDown;
    bool FSorted = false;
    bool FDroppedDown = false;
};
