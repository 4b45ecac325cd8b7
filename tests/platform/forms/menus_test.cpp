// Menus: a popup menu returns once closed and its click arrives as a posted command; main menu items; the
// item tree and its ownership.
#include "HeadlessFixture.h"
#include "platform/backend/HeadlessControls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class PopupMenuTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Owner = new TForm(Application);
        Menu = new TPopupMenu(Owner);
        Add(Menu->Items(), "word", 1);
        Add(Menu->Items(), "-", 0);
        Add(Menu->Items(), "&Ignore", 2);
        Add(Menu->Items(), "Disabled", 3)->SetEnabled(false);
        TMenuItem* sub = Add(Menu->Items(), "Change All", 0);
        sub->OnClick = nullptr;
        Add(sub, "word", 5);
        Add(sub, "ward", 5);
    }

    // An item made without owner, as the live menu makes them; its parent frees it.
    TMenuItem* Add(TMenuItem* Parent, const string& Caption, Integer Tag) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(Caption);
        item->Tag = Tag;
        item->OnClick = [this](TObject* Sender) {
            auto* i = static_cast<TMenuItem*>(Sender);
            Clicks.push_back(i->Caption() + " " + IntToStr(i->Tag));
        };
        Parent->Add(item);
        return item;
    }

    TForm* Owner = nullptr;
    TPopupMenu* Menu = nullptr;
    std::vector<string> Clicks;
};

TEST_F(PopupMenuTest, TheClickArrivesAfterPopupHasReturned) {
    Script().ChoosePopup("Ignore");
    Menu->Popup(120, 340);
    EXPECT_TRUE(Clicks.empty()); // the menu has closed; the command waits in the queue
    Application->ProcessMessages();
    EXPECT_THAT(Clicks, ElementsAre("&Ignore 2"));

    ASSERT_EQ(Script().Requests.size(), 1u);
    const TModalRequest& r = Script().Requests[0];
    EXPECT_EQ(r.Kind, mkPopupMenu);
    EXPECT_EQ(r.Source, Menu);
    EXPECT_EQ(r.Pos, Point(120, 340));
    EXPECT_THAT(r.Items, ElementsAre("word", "-", "&Ignore", "Disabled", "Change All", "Change All > word",
                                     "Change All > ward"));
}

TEST_F(PopupMenuTest, WhatAPersonCannotChooseDeliversNothing) {
    for (const char* choice : {"", "-", "Disabled", "Change All"}) {
        SCOPED_TRACE(choice);
        Script().ChoosePopup(choice);
        Menu->Popup(0, 0);
        Application->ProcessMessages();
        EXPECT_TRUE(Clicks.empty());
    }
}

TEST_F(PopupMenuTest, SubmenuItemsAreChosenByTheirPath) {
    Script().ChoosePopup("Change All > ward");
    Menu->Popup(0, 0);
    Application->ProcessMessages();
    EXPECT_THAT(Clicks, ElementsAre("ward 5"));
}

TEST_F(PopupMenuTest, AClickWhoseItemIsGoneIsDropped) {
    Script().ChoosePopup("word");
    Menu->Popup(0, 0);
    delete Menu;
    Application->ProcessMessages();
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(PopupMenuTest, AnUnansweredMenuFailsInsteadOfHanging) {
    EXPECT_THROW(Menu->Popup(0, 0), EScriptError);
}

TEST_F(PopupMenuTest, ItemsGoWithTheirParent) {
    TMenuItem* sub = Menu->Items()->Items(4);
    const Integer command = sub->Items(1)->Command();
    EXPECT_EQ(TMenuItem::FindCommand(command), sub->Items(1));
    EXPECT_EQ(Menu->FindItem(command), sub->Items(1));
    EXPECT_EQ(sub->Items(1)->GetParentMenu(), Menu);
    sub->Delete(0);
    EXPECT_EQ(sub->Count(), 1);
    delete Menu;
    EXPECT_EQ(TMenuItem::FindCommand(command), nullptr);
}

TEST_F(PopupMenuTest, AnItemCannotHoldItsOwnParent) {
    TMenuItem* sub = Menu->Items()->Items(4);
    EXPECT_THROW(sub->Items(0)->Add(sub), EInvalidOperation);
    auto* loose = new TMenuItem(nullptr);
    sub->Add(loose);
    Menu->Items()->Add(loose); // moves it
    EXPECT_EQ(sub->Count(), 2);
    EXPECT_EQ(loose->Parent(), Menu->Items());
}

TEST_F(HeadlessTest, MainMenuItemsClickWhenTheyAndTheirParentsAreEnabled) {
    auto* form = new TForm(Application);
    auto* menu = new TMainMenu(form);
    form->SetMenu(menu);
    auto* file = new TMenuItem(form);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    auto* open = new TMenuItem(form);
    open->SetCaption("&Open");
    file->Add(open);
    int clicks = 0;
    open->OnClick = [&](TObject*) { ++clicks; };
    form->Show();

    ClickMenuItem(Script(), open);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);

    file->SetEnabled(false);
    open->UserClick();
    EXPECT_EQ(clicks, 1);
    file->SetEnabled(true);
    open->SetEnabled(false);
    open->Click(); // code cannot click a disabled item either
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(MenuEntryPath(*open), "&File > &Open");
}

// The menu bar from the keyboard: F10 opens the first entry, Alt and a letter the entry of that accelerator,
// before a button's; an entry without items is chosen at once; Alt with a letter no entry has is a button's.
TEST_F(HeadlessTest, TheKeyboardOpensTheMenuBar) {
    struct TBar : TMenuPeer {
        std::vector<string> Opened;
        void MenuChanged() override {}
        void OpenMenu(const TMenuItem& Item) override { Opened.push_back(Item.Caption()); }
    } bar;
    auto* form = new TForm(Application);
    auto* menu = new TMainMenu(form);
    form->SetMenu(menu);
    std::vector<string> clicks;
    auto add = [&](TMenuItem* Parent, const string& Caption) {
        auto* item = new TMenuItem(form);
        item->SetCaption(Caption);
        item->OnClick = [&clicks, Caption](TObject*) { clicks.push_back(Caption); };
        Parent->Add(item);
        return item;
    };
    add(add(menu->Items(), "&File"), "E&xit");
    add(add(menu->Items(), "&Tools"), "&Thesaurus");
    add(menu->Items(), "&About");
    menu->Peer = &bar;
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetTop(40);
    button->OnClick = [&](TObject*) { clicks.push_back("button"); };
    form->Show();
    edit->SetFocus();

    const struct {
        Word Key;
        TShiftState Shift;
        std::vector<string> Opened, Clicks;
    } cases[] = {
        {VK_F10, {}, {"&File"}, {}},
        {'F', {ssAlt}, {"&File"}, {}},
        {'T', {ssAlt}, {"&Tools"}, {}},   // not the button "&Thesaurus"
        {'A', {ssAlt}, {}, {"&About"}},   // an entry without items: chosen
        {'H', {ssAlt}, {}, {"button"}},   // no entry has it: the button's
        {'Q', {ssAlt}, {}, {}},           // nobody's
        {VK_F10, {ssShift}, {}, {}},      // Shift+F10 is not the menu bar's
    };
    for (const auto& c : cases) {
        bar.Opened.clear();
        clicks.clear();
        button->SetCaption(c.Key == 'T' ? "&Thesaurus" : "&Help");
        edit->UserKey(c.Key, c.Shift);
        Application->ProcessMessages();
        EXPECT_EQ(bar.Opened, c.Opened) << c.Key;
        EXPECT_EQ(clicks, c.Clicks) << c.Key;
    }
    menu->Peer = nullptr;
}

} // namespace
