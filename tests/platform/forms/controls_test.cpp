// The standard controls: event orders as a person and as code cause them, list selections that follow item
// changes, page controls, panels and group boxes, and labels with accelerators.
#include "HeadlessFixture.h"
#include "platform/backend/HeadlessControls.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <functional>
#include <gmock/gmock.h>
#include <vector>

namespace {

using ::testing::ElementsAre;
using Log = std::vector<string>;

// Drives the standard controls through the headless backend, both as a person would act
// (UserClick, UserKey, UserType and script steps) and from code, and logs the events each fires as
// strings to compare with expected sequences. ControlsTest gives each test a shown 400 by 300
// form. The fixtures derived from it add a list box, a combo box, a modal dialog or a page control
// with sheets that log their resizes. Table-driven cases reset the control and clear the log
// before each action, so each expected list holds only that action's events, and RunScript pumps
// messages until the queued script steps are used up.
class ControlsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(10, 10, 400, 300);
        Form->Show();
    }

    // Runs the script until it is used up.
    void RunScript() {
        // At most 100 rounds, so a step that never completes fails the test instead of looping
        // forever; the assertion then shows the step that was left.
        for (int i = 0; i < 100 && !Script().Empty(); ++i) Application->ProcessMessages();
        ASSERT_TRUE(Script().Empty()) << Script().NextStep();
    }

    TForm* Form = nullptr;
};

// ---- list boxes ----

class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        List = new TListBox(Form);
        List->SetParent(Form);
        List->SetBounds(8, 8, 120, 65); // five items of 13 pixels
        // Four items fill rows 0 to 51 at 13 pixels each, leaving empty space below delta.
        for (const char* s : {"alpha", "beta", "gamma", "delta"}) List->Items()->Add(s);
        // Each logged event carries ItemIndex as it is when the event fires, so the log shows when
        // the selection changed.
        auto idx = [this] { return IntToStr(List->ItemIndex()); };
        List->OnClick = [this, idx](TObject*) { Events.push_back("click " + idx()); };
        List->OnDblClick = [this, idx](TObject*) { Events.push_back("dblclick " + idx()); };
        List->OnMouseDown = [this, idx](TObject*, TMouseButton, TShiftState s, Integer, Integer) {
            // ssDouble marks the second press of a double click, logged as down2.
            Events.push_back((s.Contains(ssDouble) ? "down2 " : "down ") + idx());
        };
        List->OnMouseUp = [this, idx](TObject*, TMouseButton, TShiftState, Integer, Integer) {
            Events.push_back("up " + idx());
        };
    }
    TListBox* List = nullptr;
    Log Events;
};

TEST_F(ListBoxTest, EventOrders) {
    struct Case {
        const char* What;
        std::function<void(TListBox&)> Act;
        Log Expected;
    };
    // A click at y 19 falls in row 1 (13 to 25), and "down 1" shows the selection moves before
    // OnMouseDown. At y 60, below the last row, the selection stays at 3 but OnClick still fires.
    // The double click at y 28 hits row 2 and fires the single-click events before the double
    // ones. Arrow down moves from 0 to 1 with only OnClick, arrow up on row 0 does nothing, and
    // 'D' jumps to delta at 3.
    const std::vector<Case> cases{
        {"ItemIndex from code", [](TListBox& l) { l.SetItemIndex(2); }, {}},
        {"click on an item", [](TListBox& l) { l.UserClick(10, 13 + 6); }, {"down 1", "click 1", "up 1"}},
        {"click on the selected item",
         [](TListBox& l) { l.SetItemIndex(1), l.UserClick(10, 19); },
         {"down 1", "click 1", "up 1"}},
        {"click below the items",
         [](TListBox& l) { l.SetItemIndex(3), l.UserClick(10, 60); },
         {"down 3", "click 3", "up 3"}},
        {"double click",
         [](TListBox& l) { l.UserDblClick(10, 2 * 13 + 2); },
         {"down 2", "click 2", "up 2", "down2 2", "dblclick 2", "up 2"}},
        {"arrow down", [](TListBox& l) { l.SetItemIndex(0), l.SetFocus(), l.UserKey(VK_DOWN); }, {"click 1"}},
        {"arrow up on the first item", [](TListBox& l) { l.SetItemIndex(0), l.UserKey(VK_UP); }, {}},
        {"typed first letter", [](TListBox& l) { l.SetItemIndex(0), l.UserChar('D'); }, {"click 3"}},
        {"disabled list",
         [](TListBox& l) { l.SetEnabled(false), l.UserClick(10, 6), l.SetEnabled(true); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Deselects before each case, so a case's own SetItemIndex is a real change.
        List->SetItemIndex(-1);
        Events.clear();
        c.Act(*List);
        EXPECT_EQ(Events, c.Expected);
    }
}

TEST_F(ListBoxTest, ClickOnAnEmptyListReportsNoClick) {
    List->Items()->Clear();
    List->UserClick(10, 10);
    // With no items, ItemIndex stays -1 in both mouse events.
    EXPECT_THAT(Events, ElementsAre("down -1", "up -1"));
}

TEST_F(ListBoxTest, ScriptStepsClickAndDoubleClickItems) {
    // These only queue steps; they run in the order queued when RunScript pumps messages.
    ClickItem(Script(), List, 3);
    DblClickItem(Script(), List, 0);
    RunScript();
    EXPECT_THAT(Events, ElementsAre("down 3", "click 3", "up 3", "down 0", "click 0", "up 0", "down2 0",
                                    "dblclick 0", "up 0"));
}

TEST_F(ListBoxTest, SelectionFollowsItemChanges) {
    struct Case {
        const char* What;
        std::function<void(TStrings&)> Act;
        Integer Expected;
    };
    TStringList other;
    other.Add("x");
    // gamma is selected at 2 in every case. Deleting item 0 moves the selection to 1, deleting
    // gamma clears it, and inserting at 0 or at 2 moves it to 3 with gamma. Put, Exchange and Move
    // keep index 2 even where another string now sits there, for example alpha after exchanging 2
    // and 0. Clear, Assign and SetText deselect.
    const std::vector<Case> cases{
        {"delete before", [](TStrings& s) { s.Delete(0); }, 1},
        {"delete the selected", [](TStrings& s) { s.Delete(2); }, -1},
        {"delete after", [](TStrings& s) { s.Delete(3); }, 2},
        {"insert before", [](TStrings& s) { s.Insert(0, "new"); }, 3},
        {"insert at the selected", [](TStrings& s) { s.InsertObject(2, "new", nullptr); }, 3},
        {"add", [](TStrings& s) { s.Add("epsilon"); }, 2},
        {"add an object", [](TStrings& s) { s.AddObject("epsilon", nullptr); }, 2},
        {"put", [](TStrings& s) { s.Put(2, "GAMMA"); }, 2},
        {"exchange", [](TStrings& s) { s.Exchange(2, 0); }, 2},
        {"move", [](TStrings& s) { s.Move(2, 0); }, 2},
        {"clear", [](TStrings& s) { s.Clear(); }, -1},
        {"assign", [&other](TStrings& s) { s.Assign(other); }, -1},
        {"set text", [](TStrings& s) { s.SetText("one\r\ntwo"); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        List->Items()->SetText("alpha\r\nbeta\r\ngamma\r\ndelta");
        List->SetItemIndex(2);
        Events.clear();
        c.Act(*List->Items());
        EXPECT_EQ(List->ItemIndex(), c.Expected);
        // None of these item changes fires an event.
        EXPECT_TRUE(Events.empty());
    }
    // An index equal to Count is out of range and leaves nothing selected.
    List->SetItemIndex(List->Count());
    EXPECT_EQ(List->ItemIndex(), -1);
}

TEST_F(ListBoxTest, OwnerDrawingGetsTheStateAndTheRectangle) {
    List->SetStyle(lbOwnerDrawFixed);
    List->SetItemHeight(14);
    List->SetItemIndex(1);
    std::vector<string> drawn;
    List->OnDrawItem = [&](TWinControl* Control, Integer Index, const TRect& R, TOwnerDrawState State) {
        auto& canvas = static_cast<TListBox*>(Control)->Canvas();
        drawn.push_back(IntToStr(Index) + " " + IntToStr(R.Top) + "-" + IntToStr(R.Bottom) + " " +
                        (State.Contains(odSelected) ? "selected " : "") +
                        (canvas.Brush().Color == clHighlight ? "highlight" : "window"));
    };
    List->PaintItems(); // 65 pixels show items 0 to 3 (the last one in part)
    // With item height 14 the rows start at 0, 14, 28 and 42, and the selected row gets odSelected
    // and a brush already set to clHighlight before the handler runs.
    EXPECT_THAT(drawn, ElementsAre("0 0-14 window", "1 14-28 selected highlight", "2 28-42 window",
                                   "3 42-56 window"));
    EXPECT_EQ(List->ItemAtPos(Point(5, 15), true), 1);
    // At y 60, 60 / 14 gives row 4, one past the last item: with true it gives -1, with false the
    // row 4 itself.
    EXPECT_EQ(List->ItemAtPos(Point(5, 60), true), -1);
    EXPECT_EQ(List->ItemAtPos(Point(5, 60), false), 4);
}

// ---- check boxes ----

TEST_F(ControlsTest, CheckBoxEventOrders) {
    auto* box = new TCheckBox(Form);
    box->SetParent(Form);
    Log events;
    // Logs Checked as seen inside OnClick, so the log shows that the state has already changed
    // when the event fires.
    box->OnClick = [&](TObject*) { events.push_back(box->Checked() ? "click on" : "click off"); };
    struct Case {
        const char* What;
        std::function<void()> Act;
        Log Expected;
    };
    // The cases share one box and run in order, each from the state the last left: on, still on,
    // off, on, off, then a click on a disabled box that changes nothing.
    const std::vector<Case> cases{
        {"Checked from code", [&] { box->SetChecked(true); }, {"click on"}},
        {"the same value again", [&] { box->SetChecked(true); }, {}},
        {"a person's click", [&] { box->UserClick(); }, {"click off"}},
        {"Space on the box", [&] { box->SetFocus(), box->UserKey(VK_SPACE); }, {"click on"}},
        {"Checked false from code", [&] { box->SetChecked(false); }, {"click off"}},
        {"a disabled box", [&] { box->SetEnabled(false), box->UserClick(), box->SetEnabled(true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        events.clear();
        c.Act();
        EXPECT_EQ(events, c.Expected);
    }
}

// ---- combo boxes ----

class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Combo = new TComboBox(Form);
        Combo->SetParent(Form);
        for (const char* s : {"apple", "banana", "cherry"}) Combo->Items()->Add(s);
        // Logs ItemIndex and Text together, so each entry shows whether typing has dropped the
        // selection.
        auto state = [this] { return IntToStr(Combo->ItemIndex()) + " '" + Combo->Text() + "'"; };
        Combo->OnClick = [this, state](TObject*) { Events.push_back("click " + state()); };
        Combo->OnChange = [this, state](TObject*) { Events.push_back("change " + state()); };
    }
    TComboBox* Combo = nullptr;
    Log Events;
};

TEST_F(ComboBoxTest, EventOrdersWithAnEditField) {
    struct Case {
        const char* What;
        std::function<void(TComboBox&)> Act;
        Log Expected;
    };
    // Typing over banana replaces the selected text: the first key gives 'k' with ItemIndex -1 and
    // each key fires OnChange, while OnClick fires only when an item is chosen. Changing ItemIndex
    // or Text from code fires nothing, and index 7, past the three items, is ignored.
    const std::vector<Case> cases{
        {"choosing an item",
         [](TComboBox& c) { c.UserSelect(1); },
         {"click 1 'banana'", "change 1 'banana'"}},
        {"typing over the chosen item",
         [](TComboBox& c) { c.UserSelect(1), c.UserType("ki"); },
         {"click 1 'banana'", "change 1 'banana'", "change -1 'k'", "change -1 'ki'"}},
        {"backspace",
         [](TComboBox& c) { c.UserSelect(0), c.UserType("x"), c.UserKey(VK_BACK); },
         {"click 0 'apple'", "change 0 'apple'", "change -1 'x'", "change -1 ''"}},
        {"ItemIndex from code", [](TComboBox& c) { c.SetItemIndex(2); }, {}},
        {"Text from code", [](TComboBox& c) { c.SetText("plum"); }, {}},
        {"arrow down",
         [](TComboBox& c) { c.SetItemIndex(0), c.SetFocus(), c.UserKey(VK_DOWN); },
         {"click 1 'banana'", "change 1 'banana'"}},
        {"an item that is not there", [](TComboBox& c) { c.UserSelect(7); }, {}},
        {"the field edited by a window backend",
         [](TComboBox& c) { c.UserSelect(0), c.UserEditText("apricot"); },
         {"click 0 'apple'", "change 0 'apple'", "change -1 'apricot'"}},
        {"the same text again", [](TComboBox& c) { c.UserEditText(""); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Setting ItemIndex to -1 also empties Text, as checked after the loop, so the last case's
        // empty text is no change.
        Combo->SetItemIndex(-1);
        Events.clear();
        c.Act(*Combo);
        EXPECT_EQ(Events, c.Expected);
    }
    Combo->SetItemIndex(2);
    EXPECT_EQ(Combo->Text(), "cherry");
    // In this editable style, text that matches no item drops the selection.
    Combo->SetText("plum");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    Combo->SetItemIndex(-1);
    EXPECT_EQ(Combo->Text(), "");
}

TEST_F(ComboBoxTest, DropDownListSelectsByTextAndLetter) {
    Combo->SetStyle(csDropDownList);
    Combo->SetText("BANANA"); // found without regard to case, shown as the item is
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->Text(), "banana");
    // In csDropDownList, text that matches no item clears both the selection and the text.
    Combo->SetText("plum");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), "");
    EXPECT_TRUE(Events.empty());

    Combo->SetFocus();
    // A typed letter selects the first item that starts with it, firing OnClick and then OnChange.
    Combo->UserChar('c');
    EXPECT_THAT(Events, ElementsAre("click 2 'cherry'", "change 2 'cherry'"));

    Events.clear();
    // The item is matched without regard to case, so APPLE selects apple.
    ChooseItem(Script(), Combo, "APPLE");
    RunScript();
    EXPECT_THAT(Events, ElementsAre("click 0 'apple'", "change 0 'apple'"));
}

TEST_F(ComboBoxTest, ItemChangesFromCodeFireNothing) {
    Combo->SetItemIndex(1);
    // Inserting before the selection moves ItemIndex with banana, from 1 to 2.
    Combo->Items()->Insert(0, "almond");
    EXPECT_EQ(Combo->ItemIndex(), 2);
    EXPECT_EQ(Combo->Text(), "banana");
    Combo->Items()->Clear();
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), "");
    EXPECT_TRUE(Events.empty());
}

// ---- buttons and keys ----

TEST_F(ControlsTest, AButtonGivesItsModalResultBeforeOnClickRuns) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->ModalResult = mrYes;
    TModalResult seen = mrNone;
    // Reads the form's ModalResult inside OnClick, showing the button had already set it.
    button->OnClick = [&](TObject*) { seen = Form->ModalResult(); };
    button->UserClick();
    EXPECT_EQ(seen, mrYes);
}

TEST_F(ControlsTest, BitButtonKinds) {
    struct Case {
        TBitBtnKind Kind;
        const char* Caption;
        bool Default, Cancel;
        TModalResult Result;
    };
    // bkCustom gives no caption, no default or cancel role, no modal result and no stock glyph.
    for (const Case& c :
         {Case{bkOK, "OK", true, false, mrOk}, Case{bkCancel, "Cancel", false, true, mrCancel},
          Case{bkCustom, "", false, false, mrNone}}) {
        auto* b = new TBitBtn(Form);
        b->SetKind(c.Kind);
        EXPECT_EQ(b->Caption(), c.Caption);
        EXPECT_EQ(b->Default(), c.Default);
        EXPECT_EQ(b->Cancel(), c.Cancel);
        EXPECT_EQ(b->ModalResult, c.Result);
        EXPECT_EQ(b->StockGlyph(), c.Kind != bkCustom);
        delete b;
    }
}

// Builds a dialog, not shown until ShowModal, with OK and Cancel bit buttons, a plain button that
// counts its clicks and an edit; each test queues its key before ShowModal, and the key runs
// inside the modal loop.
class ModalKeysTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Dialog = new TForm(Application);
        Ok = new TBitBtn(Dialog);
        Ok->SetParent(Dialog);
        Ok->SetKind(bkOK);
        Cancel = new TBitBtn(Dialog);
        Cancel->SetParent(Dialog);
        Cancel->SetKind(bkCancel);
        Other = new TButton(Dialog);
        Other->SetParent(Dialog);
        Other->OnClick = [this](TObject*) { OtherClicks++; };
        Edit = new TEdit(Dialog);
        Edit->SetParent(Dialog);
    }
    TForm* Dialog = nullptr;
    TBitBtn* Ok = nullptr;
    TBitBtn* Cancel = nullptr;
    TButton* Other = nullptr;
    TEdit* Edit = nullptr;
    int OtherClicks = 0;
};

TEST_F(ModalKeysTest, EscapePressesTheCancelButton) {
    // Escape sent to the edit reaches the Cancel button, whose bkCancel kind ends the loop with
    // mrCancel.
    Script().Key(Edit, VK_ESCAPE);
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

TEST_F(ModalKeysTest, EnterPressesTheDefaultButton) {
    // Enter in the edit presses the bkOK button, the default one.
    Script().Key(Edit, VK_RETURN);
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
}

TEST_F(ModalKeysTest, EnterOnAFocusedButtonPressesThatButton) {
    Other->ModalResult = mrRetry;
    // Enter on a focused button presses that button, not the default OK, so its own mrRetry ends
    // the loop and its OnClick runs once.
    Script().Key(Other, VK_RETURN);
    EXPECT_EQ(Dialog->ShowModal(), mrRetry);
    EXPECT_EQ(OtherClicks, 1);
}

// ---- labels ----

TEST(AcceleratorTest, CaptionsAndTheirAccelerators) {
    struct Case {
        const char* Caption;
        char Accel;
        const char* Shown;
    };
    // '&&' shows a single '&' and marks nothing; in 'x&&&y' the pair gives '&' and the third marks
    // y, returned upper-cased as 'Y'; a trailing '&' marks nothing and is dropped from the shown
    // text.
    for (const Case& c :
         {Case{"&File", 'F', "File"}, Case{"Add Words &To:", 'T', "Add Words To:"}, Case{"a&&b", 0, "a&b"},
          Case{"x&&&y", 'Y', "x&y"}, Case{"end&", 0, "end"}, Case{"none", 0, "none"}}) {
        EXPECT_EQ(AcceleratorOf(c.Caption), c.Accel) << c.Caption;
        EXPECT_EQ(StripAccelerators(c.Caption), c.Shown) << c.Caption;
    }
    // Alt must be held; the same letter without Alt is not the accelerator.
    EXPECT_TRUE(IsAccelerator('F', {ssAlt}, "&File"));
    EXPECT_FALSE(IsAccelerator('F', {}, "&File"));
}

TEST_F(ControlsTest, LabelSizesToItsTextAndFocusesItsControlOnItsAccelerator) {
    auto* label = new TLabel(Form);
    label->SetParent(Form);
    label->SetCaption("&Replace With:");
    EXPECT_EQ(label->Width(), 68); // the "&" is not shown
    EXPECT_EQ(label->Height(), 13);
    // With AutoSize off, a longer caption keeps the width from before.
    label->SetAutoSize(false);
    label->SetCaption("&Replace With a longer text:");
    EXPECT_EQ(label->Width(), 68);

    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    // Focus starts on the other edit, so the accelerator's move to edit can be seen.
    other->SetFocus();
    label->SetFocusControl(edit);
    PressAccelerator(Script(), Form, 'r');
    RunScript();
    EXPECT_TRUE(edit->Focused());

    delete edit;
    // Freeing the focus control clears the label's reference to it.
    EXPECT_EQ(label->FocusControl(), nullptr);
}

// ---- page controls ----

class LoggingSheet : public TTabSheet {
public:
    LoggingSheet(TComponent* AOwner, Log& Events) : TTabSheet(AOwner), FEvents(Events) {}
    // Logs name and size on each resize, so tests see which sheets were resized and to what.
    void Resize() override { FEvents.push_back(Name() + " " + IntToStr(Width()) + "x" + IntToStr(Height())); }

private:
    Log& FEvents;
};

class PageControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Pages = new TPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetBounds(0, 0, 185, 124);
        for (const char* name : {"One", "Two", "Three"}) {
            // Sheets are owned by the form, not by the page control, and start with no parent.
            auto* sheet = new LoggingSheet(Form, Events);
            sheet->SetName(name);
            sheet->SetCaption(name);
            Sheets.push_back(sheet);
        }
        Pages->OnChange = [this](TObject*) { Events.push_back("change " + Active()); };
    }
    // Names the active page, or none when there is none.
    string Active() const { return Pages->ActivePage() ? Pages->ActivePage()->Name() : string("none"); }

    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;
    Log Events;
};

TEST_F(PageControlTest, AChildSheetIsNoPageUntilAttached) {
    for (TTabSheet* s : Sheets) s->SetParent(Pages);
    EXPECT_EQ(Pages->PageCount(), 0);
    EXPECT_EQ(Pages->ActivePage(), nullptr);
    for (TTabSheet* s : Sheets) {
        EXPECT_FALSE(s->Visible());
        EXPECT_EQ(s->BoundsRect(), Rect(4, 24, 181, 120)); // the display area: 177 x 96
        EXPECT_EQ(s->TabIndex(), -1);
    }

    // The order of attaching sets the page order: Two first, then One.
    Sheets[1]->SetPageControl(Pages);
    Sheets[0]->SetPageControl(Pages);
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_EQ(Pages->Pages(0), Sheets[1]);
    EXPECT_EQ(Pages->Pages(1), Sheets[0]);
    EXPECT_EQ(Active(), "Two"); // the first attached comes to front
    EXPECT_TRUE(Sheets[1]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    // Events may hold resize entries from attaching; only the last entry is checked not to be a
    // change.
    EXPECT_TRUE(Events.empty() || Events.back().rfind("change", 0) != 0); // attaching fires no OnChange
}

TEST_F(PageControlTest, EverySheetFollowsThePageControlsSize) {
    for (TTabSheet* s : Sheets) s->SetPageControl(Pages);
    Events.clear();
    Pages->SetBounds(0, 0, 200, 150);
    // At 185 by 124 the display area was 177 by 96, a margin of 8 across and 28 down; growing to
    // 200 by 150 gives each sheet 192 by 122.
    EXPECT_THAT(Events, ::testing::UnorderedElementsAre("One 192x122", "Two 192x122", "Three 192x122"));
}

TEST_F(PageControlTest, HiddenTabsAndTheActivePage) {
    for (TTabSheet* s : Sheets) s->SetPageControl(Pages);
    Pages->SetActivePage(Sheets[1]);
    EXPECT_EQ(Active(), "Two");
    Sheets[1]->SetTabVisible(false); // the tab that takes its place comes to front
    EXPECT_EQ(Active(), "Three");
    // Hiding Two leaves the tabs of One and Three, so Three's tab index drops to 1.
    EXPECT_EQ(Pages->VisibleTabs().size(), 2u);
    EXPECT_EQ(Sheets[2]->TabIndex(), 1);
    Pages->SetActivePage(Sheets[1]); // a page with a hidden tab may still be in front
    EXPECT_EQ(Active(), "Two");
    Sheets[1]->SetTabVisible(true);
    EXPECT_EQ(Active(), "Two");

    TTabSheet stranger(nullptr);
    // A sheet not attached to this control is ignored as the active page.
    Pages->SetActivePage(&stranger);
    EXPECT_EQ(Active(), "Two");
    EXPECT_TRUE(std::none_of(Events.begin(), Events.end(),
                             [](const string& e) { return e.rfind("change", 0) == 0; }));
}

TEST_F(PageControlTest, APersonsTabClickAsksOnChangingAndFiresOnChange) {
    for (TTabSheet* s : Sheets) s->SetPageControl(Pages);
    bool allow = false;
    // OnChanging refuses while allow is false, so the first tab click leaves One in front.
    Pages->OnChanging = [&](TObject*, bool& AllowChange) { AllowChange = allow; };
    Events.clear();
    Pages->UserSelectTab(2);
    EXPECT_EQ(Active(), "One");
    allow = true;
    SelectTab(Script(), Pages, 2);
    RunScript();
    EXPECT_EQ(Active(), "Three");
    // Only the allowed change is logged; the refused one fired no OnChange.
    EXPECT_EQ(Events, Log{"change Three"});
}

TEST_F(PageControlTest, FreeingPagesLeavesAConsistentControl) {
    for (TTabSheet* s : Sheets) s->SetPageControl(Pages);
    // Freeing the sheet in front removes it and brings Two to front.
    delete Sheets[0];
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_EQ(Active(), "Two");
    // Detaching also takes the sheet out of the control's children.
    Sheets[2]->SetPageControl(nullptr);
    EXPECT_EQ(Pages->PageCount(), 1);
    EXPECT_EQ(Sheets[2]->Parent(), nullptr);
    delete Pages; // frees the remaining sheet as its child
    EXPECT_EQ(Form->FindComponent("Two"), nullptr);
}

// ---- containers ----

TEST_F(ControlsTest, PanelsAndGroupBoxesGiveTheirChildrenTheInnerArea) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, 0, 100, 80);
    auto* inner = new TPanel(Form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 99, 79)); // the raised bevel
    panel->SetBevelOuter(bvNone);
    EXPECT_EQ(inner->BoundsRect(), Rect(0, 0, 100, 80));

    auto* group = new TGroupBox(Form);
    group->SetParent(Form);
    group->SetBounds(0, 0, 100, 80);
    auto* fill = new TPanel(Form);
    fill->SetParent(group);
    fill->SetAlign(alClient);
    // The group box keeps 2 pixels at the sides and bottom and 15 at the top for its caption.
    EXPECT_EQ(fill->BoundsRect(), Rect(2, 15, 98, 78));

    auto* bar = new TStatusBar(Form);
    bar->SetParent(Form);
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Ready");
    EXPECT_EQ(bar->Align(), alBottom);
    // A simple-panel status bar aligns to the bottom at 19 pixels high and ends at the form's
    // client height.
    EXPECT_EQ(bar->Height(), 19);
    EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
}

} // namespace
