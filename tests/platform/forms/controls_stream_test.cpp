// The standard controls, menus, pages and dialogs read from a form resource and written back.
#include "HeadlessFixture.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <gmock/gmock.h>

namespace {

// Reads a form resource holding a panel with a bit button and a check box, a drop-down-list combo
// box, a page control with two sheets, a main menu and an open dialog, and checks each property
// and event binding that results. The fixture registers the text under TSTREAMFORM before each
// test and unregisters it after, and TStreamForm's constructor loads whatever is registered under
// that name. A test can therefore register another text before constructing a form to read it
// instead. The second test writes a form out and reads it back, and the third checks when a
// non-visual component's design position is written.
const string FormText = R"(object StreamForm: TStreamForm
  Left = 10
  Top = 20
  ClientWidth = 400
  ClientHeight = 300
  Caption = 'Controls'
  Menu = MainMenu1
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 400
    Height = 41
    Align = alTop
    BevelOuter = bvNone
    Caption = ''
    object Go: TBitBtn
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Go'
      Kind = bkOK
      TabOrder = 0
    end
    object Box: TCheckBox
      Left = 100
      Top = 12
      Width = 97
      Height = 17
      Caption = 'Live'
      Checked = True
      TabOrder = 1
      OnClick = BoxClick
    end
  end
  object Combo: TComboBox
    Left = 8
    Top = 48
    Width = 145
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'one'
      'two')
    TabOrder = 1
    OnChange = ComboChange
  end
  object Pages: TPageControl
    Left = 8
    Top = 80
    Width = 185
    Height = 124
    ActivePage = Sheet2
    TabOrder = 2
    object Sheet1: TTabSheet
      Caption = 'Noun'
      PageControl = Pages
      object LB1: TListBox
        Left = 0
        Top = 0
        Width = 177
        Height = 96
        Align = alClient
        ItemHeight = 13
        Style = lbOwnerDrawFixed
        Items.Strings = (
          'a'
          'b')
        TabOrder = 0
      end
    end
    object Sheet2: TTabSheet
      Caption = 'Verb'
      PageControl = Pages
      TabVisible = False
    end
  end
  object MainMenu1: TMainMenu
    Left = 352
    Top = 8
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open'
        OnClick = OpenClick
      end
      object bar1: TMenuItem
        Caption = '-'
      end
    end
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'thr'
    Filter = 'Thesaurus Files|*.thr'
    Options = [ofPathMustExist, ofFileMustExist]
    Title = 'Locate'
    Left = 320
    Top = 8
  end
end
)";

// Counts calls to its three handlers, so a test can tell whether reading the form or a later
// action fired an event; the handler names are the ones the form text names in OnClick and
// OnChange.
class TStreamForm : public TForm {
    VL_CLASS(TStreamForm, TForm)
public:
    // Loads the registered TSTREAMFORM resource while being constructed, so that resource must be
    // registered before any instance is made.
    explicit TStreamForm(TComponent* AOwner) : TForm(AOwner) { CreateFromResource(); }
    void BoxClick(TObject*) { ++BoxClicks; }
    void ComboChange(TObject*) { ++ComboChanges; }
    void OpenClick(TObject*) { ++Opens; }
    int BoxClicks = 0;
    int ComboChanges = 0;
    int Opens = 0;
};

// Publishes the three handlers under the names that the form text uses for its event bindings.
VL_DEFINE_CLASS(TStreamForm, c) {
    c.Method("BoxClick", &TStreamForm::BoxClick);
    c.Method("ComboChange", &TStreamForm::ComboChange);
    c.Method("OpenClick", &TStreamForm::OpenClick);
}

class ControlsStreamTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The size given is the string's length, without a terminating zero.
        RegisterResource("TSTREAMFORM", "controls_stream_test", FormText.data(), FormText.size(), rkTextForm);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        // Removes the registration, so a later test starts with no text under this name.
        UnregisterResource("TSTREAMFORM");
    }
    // Looks a component up by name among those the root owns and casts it; a missing or wrongly
    // typed component is a non-fatal failure that reports the name and returns null.
    template <class T> static T* Find(TComponent& Root, const char* Name) {
        auto* c = dynamic_cast<T*>(Root.FindComponent(Name));
        EXPECT_NE(c, nullptr) << Name;
        return c;
    }
};

TEST_F(ControlsStreamTest, ReadsControlsMenusPagesAndDialogs) {
    auto* form = new TStreamForm(Application);

    auto* go = Find<TBitBtn>(*form, "Go");
    EXPECT_EQ(go->Caption(), "&Go"); // the form's caption wins over the kind's
    EXPECT_TRUE(go->Default());
    EXPECT_EQ(go->ModalResult, mrOk);
    EXPECT_EQ(go->Parent(), Find<TPanel>(*form, "Panel1"));
    EXPECT_EQ(Find<TPanel>(*form, "Panel1")->BevelOuter(), bvNone);

    auto* box = Find<TCheckBox>(*form, "Box");
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(form->BoxClicks, 0); // reading the form clicks nothing
    // Unchecking from code fires OnClick once, unlike reading Checked = True from the text.
    box->SetChecked(false);
    EXPECT_EQ(form->BoxClicks, 1);

    auto* combo = Find<TComboBox>(*form, "Combo");
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->Items()->Text(), "one\r\ntwo\r\n");
    // The text sets no ItemIndex, so nothing is selected after reading, and filling the items
    // fired no OnChange.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(form->ComboChanges, 0);

    auto* pages = Find<TPageControl>(*form, "Pages");
    auto* sheet1 = Find<TTabSheet>(*form, "Sheet1");
    auto* sheet2 = Find<TTabSheet>(*form, "Sheet2");
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->Pages(0), sheet1);
    EXPECT_EQ(pages->ActivePage(), sheet2); // the designed active page, although its tab is hidden
    EXPECT_FALSE(sheet2->TabVisible());
    EXPECT_EQ(sheet1->Caption(), "Noun");
    auto* lb1 = Find<TListBox>(*form, "LB1");
    EXPECT_EQ(lb1->Parent(), sheet1);
    EXPECT_EQ(lb1->Style(), lbOwnerDrawFixed);
    EXPECT_EQ(lb1->Count(), 2);
    // Align = alClient gives the list box the whole display area of its sheet, 177 by 96, at the
    // origin.
    EXPECT_EQ(lb1->BoundsRect(), Rect(0, 0, 177, 96));

    auto* menu = Find<TMainMenu>(*form, "MainMenu1");
    EXPECT_EQ(form->Menu(), menu);
    // DesignPos holds the Left and Top read for a non-visual component.
    EXPECT_EQ(menu->DesignPos, Point(352, 8));
    ASSERT_EQ(menu->Items()->Count(), 1);
    TMenuItem* file = menu->Items()->Items(0);
    EXPECT_EQ(file, form->FindComponent("FileMenu"));
    ASSERT_EQ(file->Count(), 2);
    // The caption '-' makes the second item a separator line.
    EXPECT_TRUE(file->Items(1)->IsLine());
    // UserClick runs OpenItem's OnClick as it was bound from the text.
    file->Items(0)->UserClick();
    EXPECT_EQ(form->Opens, 1);

    auto* open = Find<TOpenDialog>(*form, "OpenDialog1");
    EXPECT_EQ(open->DefaultExt, "thr");
    EXPECT_EQ(open->Filter, "Thesaurus Files|*.thr");
    EXPECT_EQ(open->Title, "Locate");
    // The extra parentheses keep the comma inside the braced initializer from splitting the
    // macro's arguments.
    EXPECT_TRUE((open->Options == TOpenOptions{ofPathMustExist, ofFileMustExist}));
    EXPECT_EQ(open->DesignPos, Point(320, 8));
}

TEST_F(ControlsStreamTest, WritesWhatItReadsAndReadsItAgain) {
    auto* form = new TStreamForm(Application);
    TMemoryStream binary;
    // Writes the binary form format; ObjectBinaryToText then turns it into text in the layout of
    // FormText.
    WriteComponent(binary, *form);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    // Copies the whole text stream into a string so the checks below can search it for substrings.
    string written(static_cast<size_t>(text.Size()), '\0');
    text.SetPosition(0);
    text.ReadBuffer(written.data(), static_cast<Integer>(written.size()));

    // Each expected line is a value read from FormText that must appear again in what was written.
    for (const char* line :
         {"Kind = bkOK", "Style = csDropDownList", "ActivePage = Sheet2", "TabVisible = False",
          "object OpenItem: TMenuItem", "Options = [ofPathMustExist, ofFileMustExist]",
          "Style = lbOwnerDrawFixed", "BevelOuter = bvNone", "Checked = True"})
        EXPECT_NE(written.find(line), string::npos) << line << "\n" << written;

    // Non-visual components keep their design position; controls keep their own Left and Top.
    EXPECT_NE(written.find("  object MainMenu1: TMainMenu\n    Left = 352\n    Top = 8\n"), string::npos)
        << written;
    // The dialog's Left and Top come after its own properties, just before its end.
    EXPECT_NE(written.find("    Title = 'Locate'\n    Left = 320\n    Top = 8\n  end\n"), string::npos)
        << written;

    // Static, so the buffer handed to RegisterResource stays alive after the test body ends.
    static string again;
    again = written;
    // Registered under the same name, so the copy below is built from the written text.
    RegisterResource("TSTREAMFORM", "written", again.data(), again.size(), rkTextForm);
    auto* copy = new TStreamForm(Application);
    // ActivePage resolves to the copy's own Sheet2, not to the first form's.
    EXPECT_EQ(Find<TPageControl>(*copy, "Pages")->ActivePage(), copy->FindComponent("Sheet2"));
    EXPECT_EQ(Find<TMainMenu>(*copy, "MainMenu1")->Items()->Items(0)->Count(), 2);
    EXPECT_EQ(Find<TListBox>(*copy, "LB1")->Count(), 2);
}

// A design position is written when it is not 0 or when the form gave it, so that what was read is written
// back as it was and a component made in code adds nothing.
TEST_F(ControlsStreamTest, DesignPositionsOfNonVisualComponents) {
    // Each case gives the position lines in the text, an optional position set in code and the
    // lines expected back.
    struct TCase {
        const char* Lines; // the component's position lines as read ("" when none)
        TPoint Set;        // set in code after reading (0, 0: left alone)
        const char* Written;
    };
    // Second case: nothing is read, Top is set to 16 in code, so only Top = 16 is written and
    // Left, still 0, is not. Fourth case: Left = 0 was read, so it is written back although it is
    // 0.
    const TCase cases[] = {
        {"", {}, ""},
        {"", {0, 16}, "    Top = 16\n"},
        {"    Left = 352\n    Top = 0\n", {}, "    Left = 352\n    Top = 0\n"},
        {"    Left = 0\n", {}, "    Left = 0\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        // Static for the same reason as the buffer in the test above.
        static string text;
        text =
            string("object StreamForm: TStreamForm\n  object Menu: TPopupMenu\n") + c.Lines + "  end\nend\n";
        RegisterResource("TSTREAMFORM", "design positions", text.data(), text.size(), rkTextForm);
        auto* form = new TStreamForm(Application);
        auto* menu = Find<TPopupMenu>(*form, "Menu");
        // Only a nonzero point is applied, so (0, 0) leaves the position as read.
        if (c.Set.X || c.Set.Y) menu->DesignPos = c.Set;
        TStringStream binary;
        WriteComponent(binary, *form);
        // The expected text runs from the object line to its end, so any extra or missing position
        // line fails the case.
        EXPECT_THAT(ObjectBinaryToText(binary.DataString()),
                    ::testing::HasSubstr(string("  object Menu: TPopupMenu\n") + c.Written + "  end\n"));
        // Freed each round, so forms from earlier cases do not pile up under Application.
        delete form;
    }
}

} // namespace
