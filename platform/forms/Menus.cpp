/*
 * Keeps menus as trees of TMenuItem and registers every item in one program-wide map from its
 * command number to the live item, so a posted command can find its item later or find nothing.
 * Property setters and tree edits all call Changed, which climbs to the root item, reaches its
 * TMenu and tells that menu's peer, if there is one. A TMenu owns its root item, and each item
 * frees the children it still holds. TPopupMenu::Popup flattens the visible entries into captions,
 * runs a modal request and posts the chosen click by command number, so the item is looked up
 * again when the call runs.
 */
#include "platform/forms/Menus.h"

#include "platform/forms/Forms.h"

#include <algorithm>
#include <map>

namespace {

// A function-local static exists before the first item registers itself, whatever order static
// objects start in. It holds plain pointers, and each item erases its own entry when it is
// destroyed.
std::map<Integer, TMenuItem*>& CommandMap() {
    static std::map<Integer, TMenuItem*> map;
    return map;
}

// Pre-increment makes each call return one more than the last, so the first item gets 0x101 and no
// two items share a number.
Integer NextCommand() {
    static Integer next = 0x100;
    return ++next;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TMenuItem

VL_DEFINE_CLASS(TMenuItem, c) {
    c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    c.Property("HelpContext", &TMenuItem::HelpContext).Default(0);
    c.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {
    CommandMap()[FCommand] = this;
}

// Erasing first makes FindCommand return null for this item during the rest of teardown, including
// for commands that are already queued.
TMenuItem::~TMenuItem() {
    CommandMap().erase(FCommand);
    // Each child's destructor removes it from this list. Deleting from the back means each erase
    // moves no other element.
    while (!FItems.empty())
        delete FItems.back(); // leaves this item's list (and its owner's) in its destructor
    // When a parent is deleting its children, this Remove is what shrinks the parent's loop.
    if (FParent) FParent->Remove(this);
}

// Items that are not yet in a menu, or whose menu has no peer, notify nobody.
void TMenuItem::Changed() const {
    if (TMenu* menu = GetParentMenu(); menu && menu->Peer) menu->Peer->MenuChanged();
}

// Setting the same value again sends no change notice.
void TMenuItem::SetCaption(const string& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    Changed();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

// A null item is ignored. The loop walks from this item up to the root and rejects Item if it is
// this item or any ancestor, which would make a cycle. Index is checked only after Item has left
// its old parent.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
    if (!Item) return;
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw EInvalidOperation("A menu item cannot hold itself");
    if (Item->FParent) Item->FParent->Remove(Item);
    if (Index < 0 || Index > Count()) throw EListError(Index);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Changed();
}

// An item that is not held here is ignored. A removed item keeps its command registration.
void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

// Items throws for a bad index before anything is freed.
void TMenuItem::Delete(Integer Index) {
    delete Items(Index);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Only a menu's root item has FMenu set, so a detached subtree answers null.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    return root->FMenu;
}

TMenuItem* TMenuItem::FindCommand(Integer Command) {
    auto it = CommandMap().find(Command);
    return it == CommandMap().end() ? nullptr : it->second;
}

// Only this item's own flag is checked here. UserClick and Popup also check the parents.
void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

bool TMenuItem::EnabledInTree() const {
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (!p->FEnabled) return false;
    return true;
}

// Separators, hidden items, items with a disabled parent and submenu titles are ignored.
void TMenuItem::UserClick() {
    if (IsLine() || !FVisible || !EnabledInTree() || !FItems.empty()) return;
    ApplicationInstance().Dispatch([this] { Click(); });
}

// Any parent that is neither a menu nor an item is ignored.
void TMenuItem::SetParentComponent(TComponent* Value) {
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

// Children of a root item report the menu instead of the hidden root, so streaming nests them
// under the menu.
TComponent* TMenuItem::GetParentComponent() const {
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// ---------------------------------------------------------------------------------------------------------
// TMenu

VL_DEFINE_CLASS(TMenu, c) {
    (void)c;
}

// The root item has no owner and is owned by FItems. FMenu marks it as the root for GetParentMenu.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    // The items go first, while the root still names this menu for their change notices.
    Peer = nullptr;
    FItems.reset();
}

// Command numbers are program-wide, so an item that belongs to another menu is refused here.
TMenuItem* TMenu::FindItem(Integer Command) const {
    TMenuItem* item = TMenuItem::FindCommand(Command);
    return item && item->GetParentMenu() == this ? item : nullptr;
}

VL_DEFINE_CLASS(TMainMenu, c) {
    (void)c;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// ---------------------------------------------------------------------------------------------------------
// TPopupMenu

VL_DEFINE_CLASS(TPopupMenu, c) {
    c.Property("AutoPopup", &TPopupMenu::AutoPopup).Default(true);
    c.Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

namespace {

// Depth first: a hidden item is skipped together with its whole subtree. Example: File{Open,
// Save(hidden){As}}, Edit yields File, Open, Edit.
void CollectEntries(const TMenuItem& Parent, std::vector<TMenuItem*>& Out) {
    for (Integer i = 0; i < Parent.Count(); ++i) {
        TMenuItem* item = Parent.Items(i);
        if (!item->Visible()) continue;
        Out.push_back(item);
        CollectEntries(*item, Out);
    }
}

} // namespace

std::vector<TMenuItem*> TPopupMenu::MenuEntries() const {
    std::vector<TMenuItem*> entries;
    CollectEntries(*Items(), entries);
    return entries;
}

// The loop condition stops below the root item, whose caption is never used. Example: "a.txt"
// under Recent under File gives "File > Recent > a.txt".
string MenuEntryPath(const TMenuItem& Item) {
    string path = Item.Caption();
    for (const TMenuItem* p = Item.Parent(); p && p->Parent(); p = p->Parent())
        path = p->Caption() + " > " + path;
    return path;
}

void TPopupMenu::Popup(Integer X, Integer Y) {
    // OnPopup runs before the entries are collected, so its handler can still change the items.
    if (OnPopup) OnPopup(this);
    TModalRequest request;
    request.Kind = mkPopupMenu;
    request.Source = this;
    request.Pos = Point(X, Y);
    // Entries are remembered by command number: a window backend runs events while the menu is open, and an
    // item (or the whole menu) may be freed meanwhile.
    std::vector<Integer> commands;
    for (TMenuItem* item : MenuEntries()) {
        request.Items.push_back(MenuEntryPath(*item));
        commands.push_back(item->Command());
    }
    const TModalAnswer answer = ApplicationInstance().RunModalRequest(request);
    // Any out-of-range answer, including -1, means the menu closed without a choice.
    if (answer.Result < 0 || answer.Result >= static_cast<Integer>(commands.size())) return;
    const Integer command = commands[static_cast<size_t>(answer.Result)];
    // The item is looked up again because it may have been freed while the menu was open.
    TMenuItem* chosen = TMenuItem::FindCommand(command);
    // A person can choose neither a separator, nor a disabled item, nor the title of a submenu.
    if (!chosen || chosen->IsLine() || !chosen->EnabledInTree() || chosen->Count() > 0) return;
    ApplicationInstance().PostCall(
        [command] {
            // The lookup runs a third time when the posted call runs, so an item freed in between
            // is skipped.
            if (TMenuItem* item = TMenuItem::FindCommand(command)) item->Click();
        },
        chosen);
}
