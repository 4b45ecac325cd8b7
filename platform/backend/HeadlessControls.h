// Script steps for the standard controls, menus and page controls, built on the headless script's own steps:
// a person clicking a list item, choosing a combo box item, picking a tab, pressing a menu item or an "&"
// accelerator.
#pragma once

#include "platform/backend/Headless.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

namespace headless_detail {

template <class T> T& ControlAs(TControl& Control, const char* Step, const char* What) {
    auto* c = dynamic_cast<T*>(&Control);
    if (!c) throw EScriptError(string(Step) + ": " + Control.Name() + " is not " + What);
    return *c;
}

inline TListBox& ListItem(TControl& Control, const char* Step, Integer Index) {
    auto& list = ControlAs<TListBox>(Control, Step, "a list box");
    if (Index < 0 || Index >= list.Count())
        throw EScriptError(string(Step) + ": " + list.Name() + " has no item " + IntToStr(Index));
    // A person scrolls the item into view before clicking it; scrolling fires nothing.
    if (Index < list.TopIndex() || Index >= list.TopIndex() + list.VisibleItems()) list.SetTopIndex(Index);
    return list;
}

} // namespace headless_detail

// Clicks item Index of a list box (the press selects it, then OnClick, OnMouseUp).
inline THeadlessScript& ClickItem(THeadlessScript& Script, const TScriptTarget& List, Integer Index) {
    return Script.OnControl("Click item " + IntToStr(Index) + " of", List, [Index](TControl& c) {
        TListBox& list = headless_detail::ListItem(c, "ClickItem", Index);
        const TPoint p = list.ItemCenter(Index);
        list.UserClick(p.X, p.Y);
    });
}

// Double-clicks item Index of a list box (a click, then OnDblClick).
inline THeadlessScript& DblClickItem(THeadlessScript& Script, const TScriptTarget& List, Integer Index) {
    return Script.OnControl("Double-click item " + IntToStr(Index) + " of", List, [Index](TControl& c) {
        TListBox& list = headless_detail::ListItem(c, "DblClickItem", Index);
        const TPoint p = list.ItemCenter(Index);
        list.UserDblClick(p.X, p.Y);
    });
}

// Chooses the item of a combo box's drop-down list whose text is ItemText (without regard to case).
inline THeadlessScript& ChooseItem(THeadlessScript& Script, const TScriptTarget& Combo,
                                   const string& ItemText) {
    return Script.OnControl("Choose '" + ItemText + "' in", Combo, [ItemText](TControl& c) {
        auto& combo = headless_detail::ControlAs<TComboBox>(c, "ChooseItem", "a combo box");
        if (!combo.UserSelectText(ItemText))
            throw EScriptError("ChooseItem: " + combo.Name() + " has no item '" + ItemText + "'");
    });
}

// Clicks the tab TabIndex (among the visible tabs) of a page control.
inline THeadlessScript& SelectTab(THeadlessScript& Script, const TScriptTarget& PageControl,
                                  Integer TabIndex) {
    return Script.OnControl("Select tab " + IntToStr(TabIndex) + " of", PageControl, [TabIndex](TControl& c) {
        auto& pc = headless_detail::ControlAs<TPageControl>(c, "SelectTab", "a page control");
        if (TabIndex < 0 || TabIndex >= static_cast<Integer>(pc.VisibleTabs().size()))
            throw EScriptError("SelectTab: " + pc.Name() + " shows no tab " + IntToStr(TabIndex));
        pc.UserSelectTab(TabIndex);
    });
}

// Presses Alt + Letter on a form: the first control (in creation order through the nesting) whose caption has
// that accelerator acts: a label focuses its FocusControl, a button clicks, a check box toggles.
inline THeadlessScript& PressAccelerator(THeadlessScript& Script, const TScriptTarget& Form, char Letter) {
    const char upper = (Letter >= 'a' && Letter <= 'z') ? static_cast<char>(Letter - 'a' + 'A') : Letter;
    return Script.OnControl(string("Alt+") + upper + " on", Form, [upper](TControl& c) {
        auto& form = headless_detail::ControlAs<TCustomForm>(c, "PressAccelerator", "a form");
        if (!form.DispatchDialogKey(static_cast<Byte>(upper), {ssAlt}))
            throw EScriptError(string("PressAccelerator: no control answers Alt+") + upper);
    });
}

// Presses a menu item (of a form's main menu) as a person does: nothing for a disabled item.
inline THeadlessScript& ClickMenuItem(THeadlessScript& Script, TMenuItem* Item) {
    const Integer command = Item ? Item->Command() : 0;
    const string caption = Item ? MenuEntryPath(*Item) : string("(none)");
    return Script.Do(
        "Menu item '" + caption + "'",
        [command, caption] {
            TMenuItem* item = TMenuItem::FindCommand(command);
            if (!item) throw EScriptError("ClickMenuItem: the menu item '" + caption + "' is gone");
            item->UserClick();
        },
        [command, caption]() -> string {
            return TMenuItem::FindCommand(command) ? string() : "the menu item '" + caption + "' is gone";
        });
}
