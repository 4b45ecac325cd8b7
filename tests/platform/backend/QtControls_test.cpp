// One form with one of every control, on real widgets: the picture, the captions, and a person's clicks
// reaching the model.
#include "QtFixture.h"
#include "QtPlaceOn.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

namespace {

TBitmap TwoGlyphs() {
    // 24 x 12: an up arrow in black (normal) and in grey (disabled) on olive, which the bottom-left pixel
    // makes transparent.
    TBitmap b;
    b.SetSize(24, 12);
    for (Integer y = 0; y < 12; ++y)
        for (Integer x = 0; x < 24; ++x) b.SetPixel(x, y, RGB(128, 128, 0));
    for (Integer g = 0; g < 2; ++g)
        for (Integer y = 3; y < 9; ++y)
            for (Integer x = 6 - (y - 3); x <= 6 + (y - 3); ++x)
                b.SetPixel(g * 12 + x, y, g ? RGB(128, 128, 128) : RGB(0, 0, 0));
    return b;
}

class AllControls {
public:
    AllControls() {
        Form = new TForm(Application);
        Form->SetName("AllControls");
        Form->SetBorderStyle(bsDialog);
        Form->SetCaption("Every control");
        Form->SetBounds(40, 30, 480, 380);

        Menu = new TMainMenu(Form);
        auto* file = new TMenuItem(Menu);
        file->SetCaption("&File");
        Menu->Items()->Add(file);
        auto* exit = new TMenuItem(Menu);
        exit->SetCaption("E&xit");
        file->Add(exit);
        Form->SetMenu(Menu);

        Label = PlaceOn<TLabel>(Form, 8, 8, 60, 13);
        Label->SetCaption("&Name:");
        Edit = PlaceOn<TEdit>(Form, 70, 4, 150, 21);
        Edit->SetText("Edit text");
        Label->SetFocusControl(Edit);
        Memo = PlaceOn<TMemo>(Form, 8, 32, 212, 60);
        Memo->SetText("Memo line one\r\nMemo line two");
        Rich = PlaceOn<TRichEdit>(Form, 8, 98, 212, 44);
        Rich->SetText("Rich edit");
        Button = PlaceOn<TButton>(Form, 232, 4, 75, 25);
        Button->SetCaption("&Go");
        Button->OnClick = [this](TObject*) { ++Clicks; };
        Ok = PlaceOn<TBitBtn>(Form, 312, 4, 75, 25);
        Ok->SetKind(bkOK);
        Cancel = PlaceOn<TBitBtn>(Form, 392, 4, 75, 25);
        Cancel->SetKind(bkCancel);
        Speed = PlaceOn<TSpeedButton>(Form, 232, 36, 23, 22);
        const TBitmap glyphs = TwoGlyphs();
        Speed->SetGlyph(&glyphs);
        Speed->OnClick = [this](TObject*) { ++SpeedClicks; };
        Check = PlaceOn<TCheckBox>(Form, 264, 38, 120, 17);
        Check->SetCaption("&Check me");
        Group = PlaceOn<TGroupBox>(Form, 232, 64, 236, 78);
        Group->SetCaption("Group");
        Inner = new TLabel(Form);
        Inner->SetParent(Group);
        Inner->SetBounds(10, 20, 120, 13);
        Inner->SetCaption("Inside the group");
        Panel = PlaceOn<TPanel>(Form, 232, 148, 236, 40);
        Panel->SetCaption("Panel");
        List = PlaceOn<TListBox>(Form, 8, 148, 212, 70);
        List->SetStyle(lbOwnerDrawFixed);
        for (const char* s : {"alpha", "beta", "gamma", "delta"}) List->Items()->Add(s);
        List->OnDrawItem = [this](TWinControl*, Integer Index, const TRect& R, TOwnerDrawState) {
            TCanvas& c = List->Canvas();
            c.FillRect(R);
            c.TextOut(R.Left + 15, R.Top, List->Items()->Get(Index));
            ++Drawn;
        };
        List->OnClick = [this](TObject*) { ++ListClicks; };
        Combo = PlaceOn<TComboBox>(Form, 232, 196, 236, 21);
        for (const char* s : {"one", "two", "three"}) Combo->Items()->Add(s);
        Combo->SetItemIndex(1);
        Pages = PlaceOn<TPageControl>(Form, 8, 224, 460, 80);
        Sheet1 = new TTabSheet(Form);
        Sheet1->SetPageControl(Pages);
        Sheet1->SetCaption("First");
        Sheet2 = new TTabSheet(Form);
        Sheet2->SetPageControl(Pages);
        Sheet2->SetCaption("Second");
        auto* onPage = new TLabel(Form);
        onPage->SetParent(Sheet1);
        onPage->SetBounds(8, 8, 150, 13);
        onPage->SetCaption("On the first page");
        Pages->SetActivePage(Sheet1);
        Status = PlaceOn<TStatusBar>(Form, 0, 0, 100, 19);
        Status->SetAlign(alBottom);
        Status->SetSimplePanel(true);
        Status->SetSimpleText("Ready");
    }

    TForm* Form;
    TMainMenu* Menu;
    TLabel* Label;
    TLabel* Inner;
    TEdit* Edit;
    TMemo* Memo;
    TRichEdit* Rich;
    TButton* Button;
    TBitBtn* Ok;
    TBitBtn* Cancel;
    TSpeedButton* Speed;
    TCheckBox* Check;
    TGroupBox* Group;
    TPanel* Panel;
    TListBox* List;
    TComboBox* Combo;
    TPageControl* Pages;
    TTabSheet* Sheet1;
    TTabSheet* Sheet2;
    TStatusBar* Status;
    int Clicks = 0, SpeedClicks = 0, ListClicks = 0, Drawn = 0;
};

class QtControlsTest : public QtTest {};

TEST_F(QtControlsTest, TheFormRendersAtTheModelsSizeAndIsNotBlank) {
    AllControls f;
    f.Form->Show();
    Pump();
    const string file = ScreenshotDir() + "/all_controls.png";
    ASSERT_TRUE(QtSaveFormImage(*f.Form, file));
    const TPoint size = QtImageFileSize(file);
    EXPECT_EQ(size.X, f.Form->Width());
    EXPECT_EQ(size.Y, f.Form->Height());
    const TBitmap shot = QtFormImage(*f.Form);
    EXPECT_GT(DistinctColors(shot), 20u);
    // The owner-drawn list drew its items through the model's canvas.
    EXPECT_GE(f.Drawn, 4);
    // The form is a window at the model's client size; children sit at the model's positions.
    EXPECT_EQ(QtWidgetGeometry(*f.Button), f.Button->BoundsRect());
    EXPECT_EQ(QtWidgetGeometry(*f.Inner), f.Inner->BoundsRect());
    const TRect window = QtWidgetGeometry(*f.Form);
    EXPECT_EQ(window.Width(), f.Form->ClientWidth());
    EXPECT_EQ(window.Height(), f.Form->ClientHeight() + 19); // the menu bar is in the window
}

TEST_F(QtControlsTest, CaptionsAndStateReachTheWidgets) {
    AllControls f;
    f.Form->Show();
    Pump();
    const struct {
        TControl* Control;
        const char* Class;
        string Text;
    } cases[] = {
        {f.Form, "QWidget", "Every control"},
        {f.Label, "QWidget", "&Name:"},
        {f.Edit, "QLineEdit", "Edit text"},
        {f.Memo, "QPlainTextEdit", "Memo line one\r\nMemo line two"},
        {f.Rich, "QPlainTextEdit", "Rich edit"},
        {f.Button, "QPushButton", "&Go"},
        {f.Ok, "QPushButton", "OK"},
        {f.Cancel, "QPushButton", "Cancel"},
        {f.Check, "QCheckBox", "&Check me"},
        {f.Group, "QGroupBox", "Group"},
        {f.Panel, "QWidget", "Panel"},
        {f.List, "QAbstractScrollArea", "alpha\r\nbeta\r\ngamma\r\ndelta\r\n"},
        {f.Combo, "QComboBox", "two"},
        {f.Pages, "QWidget", "First\r\nSecond"},
        {f.Status, "QWidget", "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control->Name() + " " + c.Control->ClassName());
        EXPECT_EQ(QtWidgetClass(*c.Control), c.Class);
        EXPECT_EQ(QtWidgetText(*c.Control), c.Text);
        EXPECT_TRUE(QtWidgetVisible(*c.Control));
    }
    // Changes made in code after the window exists reach it too.
    f.Button->SetCaption("Go &again");
    f.Button->SetEnabled(false);
    f.Check->SetChecked(false);
    f.Pages->SetActivePage(f.Sheet2);
    f.Form->SetCaption("Renamed");
    EXPECT_EQ(QtWidgetText(*f.Button), "Go &again");
    EXPECT_FALSE(QtWidgetEnabled(*f.Button));
    EXPECT_EQ(QtWidgetIndex(*f.Check), 0);
    EXPECT_EQ(QtWidgetIndex(*f.Pages), 1);
    EXPECT_FALSE(QtWidgetVisible(*f.Sheet1));
    EXPECT_TRUE(QtWidgetVisible(*f.Sheet2));
    EXPECT_EQ(QtWidgetText(*f.Form), "Renamed");
}

TEST_F(QtControlsTest, ClicksOnTheWidgetsReachTheModel) {
    AllControls f;
    f.Form->Show();
    Pump();
    ASSERT_TRUE(QtClick(*f.Button));
    EXPECT_EQ(f.Clicks, 0) << "input runs from the message loop, not inside Qt's event delivery";
    Pump();
    EXPECT_EQ(f.Clicks, 1);

    // A click on the form's client area at the button's place hits the button widget.
    ASSERT_TRUE(QtClick(*f.Form, f.Button->Left() + 5, f.Button->Top() + 5));
    Pump();
    EXPECT_EQ(f.Clicks, 2);

    QtClick(*f.Speed);
    QtClick(*f.Check);
    const TPoint item = f.List->ItemCenter(2);
    QtClick(*f.List, item.X, item.Y);
    Pump();
    EXPECT_EQ(f.SpeedClicks, 1);
    EXPECT_TRUE(f.Check->Checked());
    EXPECT_EQ(QtWidgetIndex(*f.Check), 1);
    EXPECT_EQ(f.List->ItemIndex(), 2);
    EXPECT_EQ(f.ListClicks, 1);

    // A disabled button takes no click.
    f.Button->SetEnabled(false);
    QtClick(*f.Button);
    Pump();
    EXPECT_EQ(f.Clicks, 2);
}

TEST_F(QtControlsTest, KeysOnTheWidgetsGoToTheModel) {
    AllControls f;
    f.Form->Show();
    f.Edit->SetFocus();
    Pump();
    // Alt with a caption's accelerator presses the button, from whichever control has the focus.
    QtKey(*f.Edit, 'G', {ssAlt});
    Pump();
    EXPECT_EQ(f.Clicks, 1);
    EXPECT_EQ(f.Edit->Text(), "Edit text") << "an accelerator is not typing";
    // Tab moves the model's focus, and Qt's follows.
    f.Edit->SetFocus();
    Pump();
    QtKey(*f.Edit, VK_TAB);
    Pump();
    EXPECT_FALSE(f.Edit->Focused());
    // The label's accelerator focuses its edit; arrows and Shift move the model's selection.
    QtKey(*f.Form, 'N', {ssAlt});
    Pump();
    ASSERT_TRUE(f.Edit->Focused());
    f.Edit->SetSelStart(0);
    QtKey(*f.Edit, VK_END);
    QtKey(*f.Edit, VK_LEFT, {ssShift});
    QtKey(*f.Edit, VK_LEFT, {ssShift});
    Pump();
    EXPECT_EQ(f.Edit->SelStart(), 7);
    EXPECT_EQ(f.Edit->SelText(), "xt");
    EXPECT_EQ(QtEditView(*f.Edit).SelText, "xt");
}

TEST_F(QtControlsTest, FreedControlsLoseTheirWidgetsAndReleasedFormsGo) {
    AllControls f;
    f.Form->Show();
    Pump();
    delete f.Button;
    Pump();
    EXPECT_EQ(f.Form->FindComponent("Button"), nullptr);
    QtClick(*f.Form, 240, 10); // where the button was: nothing may crash
    f.Form->Release();
    Pump();
    EXPECT_EQ(Screen->FormCount(), 0);
}

// A graphic control is painted on its parent's surface: a windowed sibling covers it where they overlap,
// whatever the order they were made or brought to the front in.
TEST_F(QtControlsTest, ALabelLiesBeneathTheButtonsOfItsParent) {
    auto* form = new TForm(Application);
    form->SetBounds(40, 30, 240, 120);
    auto* button = PlaceOn<TButton>(form, 20, 20, 160, 40);
    button->SetCaption("Button");
    auto* label = PlaceOn<TLabel>(form, 30, 30, 120, 20);
    label->SetCaption("A label beneath");
    form->Show();
    Pump();
    const TBitmap shown = QtFormImage(*form);
    label->BringToFront();
    Pump();
    EXPECT_TRUE(QtFormImage(*form) == shown);
    label->SetVisible(false);
    Pump();
    EXPECT_TRUE(QtFormImage(*form) == shown) << "the label shows through the button";
    // Moved out of the button's way, it is seen.
    label->SetBounds(20, 70, 120, 20);
    label->SetVisible(true);
    Pump();
    EXPECT_FALSE(QtFormImage(*form) == shown);
}

// What a person tells a disabled editor or list by: the button face behind it instead of the window colour.
// And the sunken edge every edit and list box has is two pixels wide, a memo's scroll bar not counted in.
TEST_F(QtControlsTest, DisabledEditorsAndListsLookDisabledWithinTheirSunkenEdges) {
    auto* form = new TForm(Application);
    form->SetBounds(40, 30, 400, 200);
    auto* edit = PlaceOn<TEdit>(form, 8, 8, 120, 21);
    auto* memo = PlaceOn<TMemo>(form, 8, 40, 180, 80);
    memo->SetScrollBars(ssVertical);
    auto* list = PlaceOn<TListBox>(form, 200, 8, 180, 112);
    list->Items()->Add("one");
    form->Show();
    Pump();
    // Client points of the form as pixels of its picture (which holds the frame and the caption bar).
    const TPoint origin = form->ClientOrigin();
    const auto pixel = [&](const TBitmap& Shot, TControl* C, Integer X, Integer Y) {
        return Shot.Pixel(origin.X - form->Left() + C->Left() + X, origin.Y - form->Top() + C->Top() + Y);
    };
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        for (TControl* c : std::initializer_list<TControl*>{edit, memo, list}) c->SetEnabled(enabled);
        Pump();
        const TBitmap shot = QtFormImage(*form);
        const TColor inside = ColorToRGB(enabled ? clWindow : clBtnFace);
        // Near the bottom right of each, where no text is, and just inside the edge of the memo.
        EXPECT_EQ(pixel(shot, edit, edit->Width() - 6, edit->Height() - 5), inside);
        EXPECT_EQ(pixel(shot, memo, memo->Width() - 30, memo->Height() - 6), inside);
        EXPECT_EQ(pixel(shot, memo, 3, memo->Height() / 2), inside);
        EXPECT_EQ(pixel(shot, list, list->Width() - 6, list->Height() - 6), inside);
        EXPECT_EQ(pixel(shot, list, 3, list->Height() - 6), inside);
        // The list box's edge: dark at its top left, as a sunken edge is.
        EXPECT_EQ(pixel(shot, list, 0, list->Height() / 2), ColorToRGB(clBtnShadow));
        EXPECT_EQ(QtWidgetEnabled(*list), enabled);
    }
}

} // namespace
