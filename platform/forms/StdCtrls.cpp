/*
 * Implements labels, buttons, check boxes, group boxes, list boxes and combo boxes, plus helpers
 * for '&' accelerators in captions. User* methods act out a person's input: they check that the
 * control can take input, give it focus, then raise mouse, click and change events, testing
 * Exists(this) after each step because a handler may free the control. TControlStrings wraps a
 * string list for list and combo boxes and reports edits to its owner through ItemInserted,
 * ItemDeleted, ItemsReset and ItemsChanged, but only from the outermost call. Most setters compare
 * before storing and call PeerChanged with a change kind, so a backend can mirror the state.
 */
#include "platform/forms/StdCtrls.h"

#include "platform/forms/Forms.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// Accelerators

char AcceleratorOf(const string& Caption) {
    // The bound stops one character short, so a trailing '&' has no letter. "&&" is skipped as a
    // literal ampersand. Example: "Save && &quit" gives 'Q'.
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = Caption[i + 1];
        // Lower-case letters become upper case to match key codes.
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Zero means the caption has no accelerator.
    return 0;
}

// "&&" becomes one '&', while a lone or trailing '&' is dropped. Example: "Save && &quit" becomes
// "Save & quit".
string StripAccelerators(const string& Caption) {
    string out;
    out.reserve(Caption.size());
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == '&')
                ++i;
            else
                continue;
        }
        out += Caption[i];
    }
    return out;
}

bool IsAccelerator(Word Key, TShiftState Shift, const string& Caption) {
    // Accelerators need Alt, and the key must fit in a byte to compare with a char.
    if (!Shift.Contains(ssAlt) || Key == 0 || Key > 0xFF) return false;
    const char a = AcceleratorOf(Caption);
    return a != 0 && static_cast<Byte>(a) == Key;
}

namespace {

Integer TextHeightOf(const TFont& Font) {
    return FontMetrics().Metrics(Font.Desc()).tmHeight;
}

// Requires the control to be showing and enabled, together with all its parents.
bool CanTakeInput(const TControl& Control) {
    return Control.Showing() && Control.EnabledInTree();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TLabel

const TIdentMap TextLayoutIdents{{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};

VL_DEFINE_CLASS(TLabel, c) {
    c.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
    c.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
    c.Property("ShowAccelChar", &TLabel::ShowAccelChar).Default(true);
    c.Property("Alignment", &TLabel::Alignment).Idents(AlignmentIdents).Default(taLeftJustify);
    c.Property("Layout", &TLabel::Layout).Idents(TextLayoutIdents).Default(tlTop);
    c.Property("WordWrap", &TLabel::WordWrap).Default(false);
    c.Property("Transparent", &TLabel::Transparent).Default(false);
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
}

// The old control's free notification is removed before the new one is registered, so only the
// current target tells this label that it is being freed.
void TLabel::SetFocusControl(TWinControl* Value) {
    if (Value == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Clearing the pointer keeps DialogKey from focusing a freed control.
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    // Skipped while loading because Loaded calls this again once all properties are set.
    if (!FAutoSize || Loading() || WordWrap) return;
    string shown = ShowAccelChar ? StripAccelerators(Caption()) : Caption();
    // An empty caption keeps the height of a line, as the original platform measures a blank then.
    if (shown.empty()) shown = " ";
    const Integer w = FontMetrics().TextWidth(Font()->Desc(), shown);
    const Integer h = TextHeightOf(*Font());
    Integer left = Left();
    // A right-justified label keeps its right edge. Example: Left 10, Width 65 and a new text
    // width of 40 give Left 35, so the right edge stays at 75.
    if (Alignment == taRightJustify) left += Width() - w;
    SetBounds(left, Top(), w, h);
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Returns false when there is no target or it cannot take focus, so the key can go on to other
// controls.
bool TLabel::DialogKey(Word Key, TShiftState Shift) {
    if (!ShowAccelChar || !IsAccelerator(Key, Shift, Caption())) return false;
    if (!FFocusControl || !FFocusControl->CanFocus()) return false;
    FFocusControl->SetFocus();
    return true;
}

void TLabel::Paint() {
    Canvas().Font().Assign(*Font());
    Canvas().TextOut(0, 0, ShowAccelChar ? StripAccelerators(Caption()) : Caption());
}

// ---------------------------------------------------------------------------------------------------------
// TButton

VL_DEFINE_CLASS(TButton, c) {
    c.Property("ModalResult", &TButton::ModalResult).Idents(ModalResultIdents).Default(mrNone);
    c.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value) {
    if (Value == FDefault) return;
    FDefault = Value;
    PeerChanged(pcStyle);
}

// Unlike Default, this flag does not change the peer's look.
void TButton::SetCancel(bool Value) {
    FCancel = Value;
}

void TButton::Click() {
    // The form learns the result first, so that OnClick can still change or clear it.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    TWinControl::Click();
}

// Esc and Enter count only without Alt, while accelerators need Alt. Whether the button is Cancel
// or Default is checked at the moment the key arrives.
bool TButton::DialogKey(Word Key, TShiftState Shift) {
    if (!CanTakeInput(*this)) return false;
    const bool alt = Shift.Contains(ssAlt);
    if ((!alt && Key == VK_ESCAPE && FCancel) || (!alt && Key == VK_RETURN && FDefault) ||
        IsAccelerator(Key, Shift, Caption())) {
        Click();
        return true;
    }
    return false;
}

// Claiming Enter lets a focused button click itself instead of the form's default button.
bool TButton::WantsKey(Word Key) const {
    return Key == VK_RETURN || TWinControl::WantsKey(Key);
}

void TButton::KeyAction(Word Key, TShiftState Shift) {
    if (Key == VK_RETURN || Key == VK_SPACE)
        Click();
    else
        TWinControl::KeyAction(Key, Shift);
}

// ---------------------------------------------------------------------------------------------------------
// TCheckBox

const TIdentMap CheckBoxStateIdents{
    {"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}};

VL_DEFINE_CLASS(TCheckBox, c) {
    c.Property("AllowGrayed", &TCheckBox::AllowGrayed).Default(false);
    c.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
    c.Property("State", &TCheckBox::State, &TCheckBox::SetState)
        .Idents(CheckBoxStateIdents)
        .Default(cbUnchecked)
        .Stored([](const TCheckBox& b) { return b.State() == cbGrayed; });
    c.Property("Alignment", &TCheckBox::Alignment).Idents(AlignmentIdents).Default(taRightJustify);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool Value) {
    SetState(Value ? cbChecked : cbUnchecked);
}

// Every change made outside loading fires Click, including a change made through SetChecked in
// code.
void TCheckBox::SetState(TCheckBoxState Value) {
    if (Value == FState) return;
    FState = Value;
    PeerChanged(pcChecked);
    if (!Loading()) Click();
}

// The cycle runs unchecked, grayed (only with AllowGrayed), checked, then back to unchecked.
void TCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(AllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCheckBox::UserClick(Integer X, Integer Y) {
    if (!CanTakeInput(*this)) return;
    // A negative coordinate means "click the middle of the box".
    if (X < 0 || Y < 0) {
        X = Width() / 2;
        Y = Height() / 2;
    }
    if (CanFocus()) SetFocus();
    if (!Exists(this)) return;
    MouseDown(mbLeft, {ssLeft}, X, Y);
    if (!Exists(this)) return;
    Toggle();
    if (!Exists(this)) return;
    MouseUp(mbLeft, {}, X, Y);
}

// Returns true even when the control freed itself during focusing, because the key was used.
bool TCheckBox::DialogKey(Word Key, TShiftState Shift) {
    if (!CanTakeInput(*this) || !IsAccelerator(Key, Shift, Caption())) return false;
    if (CanFocus()) SetFocus();
    if (Exists(this)) Toggle();
    return true;
}

void TCheckBox::KeyAction(Word Key, TShiftState Shift) {
    if (Key == VK_SPACE)
        Toggle();
    else
        TWinControl::KeyAction(Key, Shift);
}

// ---------------------------------------------------------------------------------------------------------
// TGroupBox

VL_DEFINE_CLASS(TGroupBox, c) {
    (void)c;
}

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 105);
}

// The client area starts below the caption's text height and is inset by 2 on each side. Example:
// (0,0,185,105) with text height 13 becomes (2,15,183,103).
void TGroupBox::AdjustClientRect(TRect& Rect) const {
    Rect.Top += TextHeightOf(*Font());
    Rect.Left += 2;
    Rect.Top += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
}

// ---------------------------------------------------------------------------------------------------------
// TControlStrings

void TControlStrings::Put(Integer Index, const string& S) {
    // TNest counts nesting in FDepth. Only the outermost call (Outer) notifies the owner, so a
    // base method that calls back into these overrides reports once.
    TNest n(FDepth);
    TStringList::Put(Index, S);
    if (n.Outer()) FOwner.ItemsChanged();
}

void TControlStrings::PutObject(Integer Index, TObject* Obj) {
    TNest n(FDepth);
    // Attaching objects changes nothing that the owner tracks.
    TStringList::PutObject(Index, Obj);
}

Integer TControlStrings::Add(const string& S) {
    return AddObject(S, nullptr);
}

Integer TControlStrings::AddObject(const string& S, TObject* Obj) {
    TNest n(FDepth);
    const Integer before = Count();
    const Integer index = TStringList::AddObject(S, Obj);
    // If the count did not grow, nothing is reported.
    if (n.Outer() && Count() > before) {
        FOwner.ItemInserted(index);
        FOwner.ItemsChanged();
    }
    return index;
}

void TControlStrings::Insert(Integer Index, const string& S) {
    InsertObject(Index, S, nullptr);
}

void TControlStrings::InsertObject(Integer Index, const string& S, TObject* Obj) {
    TNest n(FDepth);
    const Integer before = Count();
    TStringList::InsertObject(Index, S, Obj);
    if (n.Outer() && Count() > before) {
        FOwner.ItemInserted(Index);
        FOwner.ItemsChanged();
    }
}

void TControlStrings::Delete(Integer Index) {
    TNest n(FDepth);
    TStringList::Delete(Index);
    // ItemDeleted adjusts the owner's selection before the general change notice.
    if (n.Outer()) {
        FOwner.ItemDeleted(Index);
        FOwner.ItemsChanged();
    }
}

void TControlStrings::Clear() {
    TNest n(FDepth);
    TStringList::Clear();
    if (n.Outer()) {
        // After Clear, Assign or SetText the old indexes mean nothing, so the owner resets them.
        FOwner.ItemsReset();
        FOwner.ItemsChanged();
    }
}

void TControlStrings::Exchange(Integer Index1, Integer Index2) {
    TNest n(FDepth);
    TStringList::Exchange(Index1, Index2);
    // Exchange and Move leave the owner's selected index where it was.
    if (n.Outer()) FOwner.ItemsChanged();
}

void TControlStrings::Move(Integer CurIndex, Integer NewIndex) {
    TNest n(FDepth);
    TStringList::Move(CurIndex, NewIndex);
    if (n.Outer()) FOwner.ItemsChanged();
}

void TControlStrings::Assign(const TStrings& Source) {
    TNest n(FDepth);
    TStringList::Assign(Source);
    if (n.Outer()) {
        FOwner.ItemsReset();
        FOwner.ItemsChanged();
    }
}

void TControlStrings::SetText(const string& Text) {
    TNest n(FDepth);
    TStringList::SetText(Text);
    if (n.Outer()) {
        FOwner.ItemsReset();
        FOwner.ItemsChanged();
    }
}

void TControlStrings::SetSorted(bool Value) {
    if (Value == Sorted()) return;
    TNest n(FDepth);
    TStringList::SetSorted(Value);
    // Turning sorting on reorders the items, which invalidates indexes. Turning it off keeps the
    // order, so nothing is reported.
    if (n.Outer() && Value) {
        FOwner.ItemsReset();
        FOwner.ItemsChanged();
    }
}

// ---------------------------------------------------------------------------------------------------------
// TListBox

const TIdentMap ListBoxStyleIdents{{"lbStandard", lbStandard},
                                   {"lbOwnerDrawFixed", lbOwnerDrawFixed},
                                   {"lbOwnerDrawVariable", lbOwnerDrawVariable}};

VL_DEFINE_CLASS(TListBox, c) {
    c.Property("Items", &TListBox::Items);
    c.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
    c.Property("Style", &TListBox::Style, &TListBox::SetStyle).Idents(ListBoxStyleIdents).Default(lbStandard);
    c.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
    c.Property("IntegralHeight", &TListBox::IntegralHeight).Default(false);
    c.Event("OnDrawItem", &TListBox::OnDrawItem);
}

// The item list reports its edits back to this box through its TItemsOwner side.
TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>(static_cast<TItemsOwner&>(*this))),
      FCanvas(std::make_unique<TCanvas>()) {
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
}

TListBox::~TListBox() = default;

void TListBox::SetItems(const TStrings* Value) {
    if (Value)
        FItems->Assign(*Value);
    else
        FItems->Clear();
}

void TListBox::SetItemIndex(Integer Value) {
    // An out-of-range value deselects. Example: 5 in a list of 3 becomes -1.
    if (Value < -1 || Value >= Count()) Value = -1;
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    ScrollIntoView(Value);
    PeerChanged(pcItemIndex);
    Invalidate();
}

void TListBox::SetTopIndex(Integer Value) {
    // Clamps the value to 0..Count-1, and an empty list gives 0.
    Value = std::max(0, std::min(Value, std::max(0, Count() - 1)));
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    PeerChanged(pcScroll);
    Invalidate();
}

void TListBox::SetItemHeight(Integer Value) {
    // Zero or a negative value is ignored, because ItemHeight is a divisor in VisibleItems and
    // ItemAtPos.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    PeerChanged(pcStyle);
    Invalidate();
}

void TListBox::SetStyle(TListBoxStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    PeerChanged(pcStyle);
    Invalidate();
}

void TListBox::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    FItems->SetSorted(Value);
}

void TListBox::BoundsChanged(bool Moved, bool Sized) {
    TWinControl::BoundsChanged(Moved, Sized);
    if (!Sized) return;
    // After a resize the top is pulled back so the last page is full. Example: 20 items with 5
    // visible rows allow at most 15.
    const Integer last = std::max(0, Count() - VisibleItems());
    if (FTopIndex > last) {
        FTopIndex = last;
        Invalidate();
    }
    PeerChanged(pcScroll);
}

Integer TListBox::VisibleItems() const {
    // At least 1. Example: ClientHeight 97 with ItemHeight 13 gives 7.
    return std::max(1, ClientHeight() / FItemHeight);
}

Integer TListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
    // Outside the client area gives -1. Below the last item gives -1 with Existing, else Count,
    // which is the append position.
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight()) return -1;
    const Integer index = FTopIndex + Pos.Y / FItemHeight;
    if (index < Count()) return index;
    return Existing ? -1 : Count();
}

TRect TListBox::ItemRect(Integer Index) const {
    // Rows above the top index get a negative top.
    const Integer top = (Index - FTopIndex) * FItemHeight;
    return Rect(0, top, ClientWidth(), top + FItemHeight);
}

TPoint TListBox::ItemCenter(Integer Index) const {
    const TRect r = ItemRect(Index);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TListBox::ScrollIntoView(Integer Index) {
    if (Index < 0) return;
    if (Index < FTopIndex)
        SetTopIndex(Index);
    else if (Index >= FTopIndex + VisibleItems())
        SetTopIndex(Index - VisibleItems() + 1);
}

TColor TListBox::BackgroundColor() const {
    return EnabledInTree() ? Color() : clBtnFace;
}

void TListBox::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
    TCanvas& c = *FCanvas;
    c.Font().Assign(*Font());
    // A disabled box greys its text, and its selection too.
    const bool disabled = State.Contains(odDisabled);
    // The colours are set before any owner drawing, so OnDrawItem receives a canvas already
    // prepared for the item's state.
    if (State.Contains(odSelected)) {
        c.Brush().Color = disabled ? clBtnShadow : clHighlight;
        c.Font().SetColor(disabled ? clBtnFace : clHighlightText);
    } else {
        c.Brush().Color = BackgroundColor();
        if (disabled) c.Font().SetColor(clGrayText);
    }
    // Owner drawing needs both a non-standard style and a handler. Otherwise the item is painted
    // as plain text.
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, Index, R, State);
        return;
    }
    c.FillRect(R);
    if (Index >= 0 && Index < Count()) c.TextOut(R.Left + 2, R.Top, FItems->Get(Index));
}

void TListBox::PaintItems() {
    const bool focused = Focused();
    // Stops after the last row that is even partly visible.
    for (Integer i = FTopIndex; i < Count() && (i - FTopIndex) * FItemHeight < ClientHeight(); ++i) {
        TOwnerDrawState state;
        if (i == FItemIndex) {
            state.Include(odSelected);
            if (focused) state.Include(odFocused);
        }
        if (!EnabledInTree()) state.Include(odDisabled);
        DrawItem(i, ItemRect(i), state);
        // A draw handler may free the box.
        if (!Exists(this)) return;
    }
}

TPoint TListBox::DefaultClickPoint() const {
    // The centre of the top visible item, or of the box when it is empty.
    return Count() > 0 ? ItemCenter(FTopIndex) : Point(Width() / 2, Height() / 2);
}

void TListBox::UserClick(Integer X, Integer Y) {
    if (!CanTakeInput(*this)) return;
    if (X < 0 || Y < 0) {
        const TPoint p = DefaultClickPoint();
        X = p.X;
        Y = p.Y;
    }
    if (CanFocus()) SetFocus();
    if (!Exists(this)) return;
    // The press selects the item under it; the list reports the click when the button comes up.
    const Integer index = ItemAtPos(Point(X, Y), true);
    if (index >= 0) SetItemIndex(index);
    MouseDown(mbLeft, {ssLeft}, X, Y);
    if (!Exists(this)) return;
    // An empty list reports no click.
    if (Count() > 0) {
        Click();
        if (!Exists(this)) return;
    }
    MouseUp(mbLeft, {}, X, Y);
}

void TListBox::UserDblClick(Integer X, Integer Y) {
    if (X < 0 || Y < 0) {
        const TPoint p = DefaultClickPoint();
        X = p.X;
        Y = p.Y;
    }
    TWinControl::UserDblClick(X, Y);
}

// Clamps the index into range. Picking the current item fires no Click.
void TListBox::UserSelect(Integer Index) {
    if (Count() == 0) return;
    Index = std::max(0, std::min(Index, Count() - 1));
    if (Index == FItemIndex) return;
    SetItemIndex(Index);
    Click();
}

void TListBox::KeyAction(Word Key, TShiftState Shift) {
    // A page is one row less than the view, so one row stays visible. Example: 7 visible rows give
    // 6.
    const Integer page = std::max(1, VisibleItems() - 1);
    switch (Key) {
    case VK_UP:
        // With no selection, both Up and Down select item 0.
        UserSelect(FItemIndex < 0 ? 0 : FItemIndex - 1);
        break;
    case VK_DOWN:
        UserSelect(FItemIndex + 1);
        break;
    case VK_HOME:
        UserSelect(0);
        break;
    case VK_END:
        UserSelect(Count() - 1);
        break;
    case VK_PRIOR:
        UserSelect(FItemIndex - page);
        break;
    case VK_NEXT:
        UserSelect(FItemIndex < 0 ? page : FItemIndex + page);
        break;
    default:
        TWinControl::KeyAction(Key, Shift);
        break;
    }
}

void TListBox::CharAction(char Key) {
    // Control characters and empty lists are ignored, which also keeps the modulo below free of
    // zero.
    if (static_cast<Byte>(Key) < ' ' || Count() == 0) return;
    // The next item after the selected one whose text starts with the letter, wrapping around.
    const string letter(1, Key);
    for (Integer step = 1; step <= Count(); ++step) {
        // Starts after the selection and wraps around, comparing first letters without regard to
        // case. Example: Apple, Banana, Avocado with 0 selected and 'a' selects 2.
        const Integer i = (std::max(FItemIndex, -1) + step) % Count();
        if (AnsiSameText(Copy(FItems->Get(i), 1, 1), letter)) {
            UserSelect(i);
            return;
        }
    }
}

void TListBox::ItemInserted(Integer Index) {
    // Inserting at or before the selection shifts it. Example: selected 2 and an insert at 1 give
    // 3.
    if (FItemIndex >= Index) ++FItemIndex;
}

void TListBox::ItemDeleted(Integer Index) {
    if (FItemIndex == Index)
        FItemIndex = -1;
    else if (FItemIndex > Index)
        --FItemIndex;
}

void TListBox::ItemsReset() {
    FItemIndex = -1;
    FTopIndex = 0;
}

void TListBox::ItemsChanged() {
    // Pulls the top index back when the list has shrunk below it.
    if (FTopIndex > 0 && FTopIndex >= Count()) FTopIndex = std::max(0, Count() - 1);
    PeerChanged(pcItems);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TComboBox

const TIdentMap ComboBoxStyleIdents{{"csDropDown", csDropDown},
                                    {"csSimple", csSimple},
                                    {"csDropDownList", csDropDownList},
                                    {"csOwnerDrawFixed", csOwnerDrawFixed},
                                    {"csOwnerDrawVariable", csOwnerDrawVariable}};

VL_DEFINE_CLASS(TComboBox, c) {
    c.Property("Style", &TComboBox::Style, &TComboBox::SetStyle)
        .Idents(ComboBoxStyleIdents)
        .Default(csDropDown);
    c.Property("Items", &TComboBox::Items);
    c.Property("Text", &TComboBox::Text, &TComboBox::SetText);
    c.Property("ItemHeight", &TComboBox::ItemHeight);
    c.Property("DropDownCount", &TComboBox::DropDownCount).Default(8);
    c.Property("MaxLength", &TComboBox::MaxLength).Default(0);
    c.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
    c.Event("OnChange", &TComboBox::OnChange);
    c.Event("OnDropDown", &TComboBox::OnDropDown);
}

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>(static_cast<TItemsOwner&>(*this))) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
}

TComboBox::~TComboBox() = default;

void TComboBox::SetItems(const TStrings* Value) {
    if (Value)
        FItems->Assign(*Value);
    else
        FItems->Clear();
}

void TComboBox::ShowText(const string& Value) {
    // Marks the shown text as wholly selected, even when it is unchanged, so the next typed
    // character replaces it.
    FTextSelected = true;
    if (Value == FText) return;
    FText = Value;
    PeerChanged(pcText);
}

void TComboBox::SetItemIndex(Integer Value) {
    // The text is always reshown from the item, but the peer hears of an index change only when
    // the index moved.
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    const bool changed = Value != FItemIndex;
    FItemIndex = Value;
    ShowText(Value >= 0 ? FItems->Get(Value) : string());
    if (changed) PeerChanged(pcItemIndex);
}

void TComboBox::SetText(const string& Value) {
    // A drop-down list shows only items: unknown text selects nothing and empties the field.
    if (FStyle == csDropDownList) {
        SetItemIndex(FItems->IndexOf(Value));
        return;
    }
    // Free text that differs from the selected item drops the selection.
    if (FItemIndex >= 0 && FItems->Get(FItemIndex) != Value) {
        FItemIndex = -1;
        PeerChanged(pcItemIndex);
    }
    ShowText(Value);
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    // Switching to a drop-down list makes the field agree with the selection.
    if (FStyle == csDropDownList) ShowText(FItemIndex >= 0 ? FItems->Get(FItemIndex) : string());
    PeerChanged(pcStyle);
}

void TComboBox::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    FItems->SetSorted(Value);
}

void TComboBox::SetDroppedDown(bool Value) {
    if (Value == FDroppedDown) return;
    FDroppedDown = Value;
    // OnDropDown fires only when the list opens.
    if (Value && OnDropDown) OnDropDown(this);
    PeerChanged(pcStyle);
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TComboBox::UserSelect(Integer Index) {
    if (!CanTakeInput(*this) || Index < 0 || Index >= FItems->Count()) return;
    if (CanFocus()) SetFocus();
    if (!Exists(this)) return;
    // The list closes directly, without OnDropDown or a style notice. Click runs before Change,
    // and Change is skipped if Click freed the box.
    FDroppedDown = false;
    const bool changed = Index != FItemIndex;
    FItemIndex = Index;
    ShowText(FItems->Get(Index));
    if (changed) PeerChanged(pcItemIndex);
    Click();
    if (Exists(this)) Change();
}

bool TComboBox::UserSelectText(const string& ItemText) {
    const Integer index = FItems->IndexOf(ItemText);
    if (index < 0) return false;
    UserSelect(index);
    return true;
}

void TComboBox::UserEditText(const string& Value) {
    // Drop-down lists take no free text, and the same text fires no OnChange.
    if (!CanTakeInput(*this) || FStyle == csDropDownList || Value == FText) return;
    FTextSelected = false;
    if (FItemIndex >= 0 && FItems->Get(FItemIndex) != Value) {
        FItemIndex = -1;
        PeerChanged(pcItemIndex);
    }
    FText = Value;
    PeerChanged(pcText);
    Change();
}

void TComboBox::CharAction(char Key) {
    if (static_cast<Byte>(Key) < ' ') return;
    if (FStyle == csDropDownList) {
        const Integer n = FItems->Count();
        const string letter(1, Key);
        for (Integer step = 1; step <= n; ++step) {
            // The same wrapping first-letter search as the list box. With no items the loop never
            // runs.
            const Integer i = (std::max(FItemIndex, -1) + step) % n;
            if (AnsiSameText(Copy(FItems->Get(i), 1, 1), letter)) {
                if (i != FItemIndex) UserSelect(i);
                return;
            }
        }
        return;
    }
    // Selected text is replaced, otherwise the character is appended.
    string text = FTextSelected ? string() : FText;
    // Example: MaxLength 3 with "abc" ignores the key.
    if (MaxLength > 0 && static_cast<Integer>(text.size()) >= MaxLength) return;
    text += Key;
    if (text == FText) {
        // Typing the highlighted text again still replaces it; the field then has the same text.
        FTextSelected = false;
        return;
    }
    UserEditText(text);
}

void TComboBox::KeyAction(Word Key, TShiftState Shift) {
    switch (Key) {
    case VK_DOWN:
        // Down past the last item is dropped by UserSelect's range check. Up stops at the first
        // item.
        UserSelect(FItemIndex + 1);
        break;
    case VK_UP:
        if (FItemIndex > 0) UserSelect(FItemIndex - 1);
        break;
    case VK_BACK:
        if (FStyle != csDropDownList && !FText.empty())
            UserEditText(FTextSelected ? string() : FText.substr(0, FText.size() - 1));
        break;
    default:
        TWinControl::KeyAction(Key, Shift);
        break;
    }
}

void TComboBox::ItemInserted(Integer Index) {
    if (FItemIndex >= Index) ++FItemIndex;
}

void TComboBox::ItemDeleted(Integer Index) {
    if (FItemIndex == Index) {
        FItemIndex = -1;
        // Only a drop-down list blanks its field. Editable styles keep the typed text.
        if (FStyle == csDropDownList) ShowText(string());
    } else if (FItemIndex > Index) {
        --FItemIndex;
    }
}

void TComboBox::ItemsReset() {
    // Emptying the list empties the edit field too, as the original control does.
    FItemIndex = -1;
    ShowText(string());
}

void TComboBox::ItemsChanged() {
    PeerChanged(pcItems);
}
