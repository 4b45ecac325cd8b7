// Menus: menu items in a tree, the form's main menu and popup menus. A popup menu's Popup returns once the
// menu has closed; the chosen item's click arrives afterwards as a posted command, so the caller sees it only
// after processing the application's messages, as on the original platform.
#pragma once

#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"

#include <vector>

class TMenu;

// One entry of a menu: a command, a separator (Caption "-") or, with items of its own, a submenu. Items may
// be made without owner; a parent item frees the children it still holds when it is freed itself.
class TMenuItem : public TComponent {
    VL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const string& Caption() const { return FCaption; }
    void SetCaption(const string& Value);
    bool IsLine() const { return FCaption == "-"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    Integer HelpContext = 0;

    // ---- the tree ----
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TMenuItem* Items(Integer Index) const; // bad index -> EListError
    TMenuItem* operator[](Integer Index) const { return Items(Index); }
    void Add(TMenuItem* Item); // at the end; takes it out of any other item first
    void Insert(Integer Index, TMenuItem* Item);
    void Remove(TMenuItem* Item); // the item stays alive, without parent
    void Delete(Integer Index);   // frees the item
    void Clear();                 // frees every child
    Integer IndexOf(const TMenuItem* Item) const;
    TMenuItem* Parent() const { return FParent; }
    // The menu whose tree holds this item, or null.
    TMenu* GetParentMenu() const;

    // The command number that a posted menu command carries; unique in the program.
    Integer Command() const { return FCommand; }
    // The live item of a command number, or null.
    static TMenuItem* FindCommand(Integer Command);

    // Fires OnClick when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;

    // A person chose the item (the main menu's bar or a menu that is open): nothing for a disabled item, a
    // separator or an item whose parents are disabled; else Click, inside the application's catch-all.
    void UserClick();
    // Enabled, and every parent item too.
    bool EnabledInTree() const;

    // Form streaming nests items inside their menu or parent item.
    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() const override;

private:
    friend class TMenu;
    void Changed() const;

    string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems; // children in menu order (a parent frees those still there)
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on the root item of a menu
    Integer FCommand = 0;
};

// The peer side of menus: a backend that shows menus implements this and is told when the tree changes.
class TMenuPeer {
public:
    virtual ~TMenuPeer() = default;
    virtual void MenuChanged() = 0;
    // The keyboard opened Item, an entry of the menu bar that has items of its own (F10, Alt and a letter).
    virtual void OpenMenu(const TMenuItem& Item) = 0;
};

class TMenu : public TComponent {
    VL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The root item; its children are the menu's entries.
    TMenuItem* Items() const { return FItems.get(); }
    // The item (anywhere in the tree) of a command number, or null.
    TMenuItem* FindItem(Integer Command) const;

    // Set by a window backend that mirrors this menu; null when headless.
    TMenuPeer* Peer = nullptr;

private:
    std::unique_ptr<TMenuItem> FItems;
};

// The menu bar of a form (TCustomForm::SetMenu).
class TMainMenu : public TMenu {
    VL_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
};

class TPopupMenu : public TMenu {
    VL_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);

    // Shows the menu at the screen point and returns when it has closed. The chosen item's click is posted to
    // the application's queue (dropped if the item is freed before it comes up). Headless, the test script
    // answers with the index of an entry of MenuEntries, or -1 for a menu closed without a choice.
    void Popup(Integer X, Integer Y);
    TNotifyEvent OnPopup;
    bool AutoPopup = true;
    TComponent* PopupComponent = nullptr;

    // The entries a person can see while the menu is open, depth first: every visible item, submenu items
    // after their parent. Their captions are given to the backend as the request's items, a submenu item's
    // caption prefixed by its parents' captions and " > " ("Change All > word").
    std::vector<TMenuItem*> MenuEntries() const;
};

// Caption of a menu entry as MenuEntries' request shows it: the parents' captions joined by " > ".
string MenuEntryPath(const TMenuItem& Item);
