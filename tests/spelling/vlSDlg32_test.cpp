/*
 * Tests the spell-check dialog as loaded in a headless backend. It covers the designed controls
 * and form properties, and the DC mediator that carries enabled, visible and caption changes by
 * index between the spell-check component and the controls. It also covers the action codes the
 * buttons report, where focus lands after an action, and how a resize widens columns to fit
 * captions. The fixture resets the backend around each test, creates the dialog owned by
 * Application, and offers a bare component to pass as Sender, a search for texts of an exact pixel
 * width, and a snapshot of every control's bounds. The layout tests first send the default
 * captions, then wider ones, call DoResize and compare against the designed positions.
 */
#include "platform/backend/Headless.h"
#include "platform/classes/FormText.h"
#include "spelling/vlSDlg32.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

class SpellDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before creating the dialog and again in TearDown, so each test starts from the
        // same headless state.
        HeadlessReset();
        Dlg = new TVelmicSpellDialog(Application);
    }
    void TearDown() override { HeadlessReset(); }

    // A text of exactly Target pixels in the dialog's font, made of one or two repeated characters.
    string TextOfWidth(Integer Target) {
        const string chars = "iltrfjIJ1abcdeghknopqsuvxyzABCDEFGHKLNOPRSTUVXYZmwMW";
        TCanvas& c = Dlg->Canvas();
        // The canvas takes the dialog's font before measuring.
        c.Font().Assign(*Dlg->Font());
        // For each pair (a, b) and each count n of leading a's, b is appended until the width
        // reaches Target; the first exact hit is returned, and an overshoot moves on to the next n
        // or pair.
        for (char a : chars)
            for (char b : chars)
                for (Integer n = 0; n < 40; ++n) {
                    string s(static_cast<size_t>(n), a);
                    while (c.TextWidth(s) < Target) s += b;
                    if (c.TextWidth(s) == Target) return s;
                }
        // No combination hit the width: the test fails and the caller gets an empty caption.
        ADD_FAILURE() << "no text of width " << Target;
        return string();
    }

    // The captions the component sends when it creates the dialog (the default language strings).
    void SendDefaultCaptions() {
        // Indices 12 to 14 get no caption here; index 17 maps to no control, so the suggestions
        // label keeps its designed caption, as DefaultCaptionsKeepTheDesignedLayout checks.
        const std::vector<std::pair<Integer, string>> captions{
            {0, "&Change All"}, {1, "C&hange"},        {2, "&Ignore All"},  {3, "I&gnore"},
            {4, "&Add"},        {5, "Au&to-Correct"},  {6, "S&uggest"},     {7, "Start"},
            {8, "Undo &Last"},  {9, "&Options"},       {10, "Hel&p"},       {11, "Cancel"},
            {15, "Not Found:"}, {16, "Replace With:"}, {17, "Suggestions:"}};
        for (const auto& [index, text] : captions) Dlg->DC->DoSetCaption(&Component, index, text);
    }

    struct TLayout {
        // Keyed by control name, so two snapshots compare regardless of component order.
        std::map<string, TRect> Bounds;
        Integer FormWidth = 0;
        Integer FormHeight = 0;
    };
    TLayout Layout() const {
        TLayout l;
        for (Integer i = 0; i < Dlg->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(Dlg->Components(i))) l.Bounds[c->Name()] = c->BoundsRect();
        // Outer width and height, which the resize tests compare against the widened form.
        l.FormWidth = Dlg->Width();
        l.FormHeight = Dlg->Height();
        return l;
    }

    TVelmicSpellDialog* Dlg = nullptr;
    TComponent Component{nullptr}; // stands for the spell-check component as Sender
};

// One row of the designed form: the expected class, bounds, tab order, help context, caption and
// enabled state of one control.
struct ControlRow {
    const char* Name;
    const char* Class;
    Integer Left, Top, Width, Height;
    Integer TabOrder; // -1: not a windowed control
    Integer HelpContext;
    const char* Caption;
    bool Enabled;
};

// The action buttons start disabled; among the buttons only Options, Help and Cancel are enabled
// at load.
const ControlRow DesignedControls[] = {
    {"ErrorLabel", "TLabel", 8, 8, 53, 13, -1, 0, "Not Found:", true},
    {"ActionLabel", "TLabel", 8, 32, 68, 13, -1, 0, "&Replace With:", true},
    {"SuggestLabel", "TLabel", 8, 57, 61, 13, -1, 0, "&Suggestions:", true},
    {"NotFound", "TEdit", 96, 8, 281, 21, 6, 912, "", true},
    {"WordEdit", "TEdit", 96, 32, 121, 21, 7, 913, "", true},
    {"SuggestBox", "TListBox", 96, 56, 121, 97, 8, 914, "", true},
    {"ChangeAll", "TButton", 224, 32, 75, 22, 0, 900, "&Change All", false},
    {"Change", "TButton", 304, 32, 75, 22, 1, 901, "C&hange", false},
    {"IgnoreAll", "TButton", 224, 56, 75, 22, 2, 902, "&Ignore All", false},
    {"Ignore", "TButton", 304, 56, 75, 22, 3, 903, "I&gnore", false},
    {"Add", "TButton", 224, 80, 75, 22, 4, 904, "&Add", false},
    {"AutoCorrect", "TButton", 304, 80, 75, 22, 5, 905, "Au&to-Correct", false},
    {"Suggest", "TButton", 8, 59, 75, 22, 9, 906, "S&uggest", false},
    {"Start", "TButton", 8, 83, 75, 22, 10, 907, "Start", false},
    {"UndoLast", "TButton", 8, 107, 75, 22, 11, 908, "Undo &Last", false},
    {"Options", "TButton", 8, 131, 75, 22, 12, 909, "&Options", true},
    {"Help", "TButton", 224, 131, 75, 22, 13, 0, "Hel&p", true},
    {"Cancel", "TBitBtn", 304, 131, 75, 22, 14, 911, "Cancel", true},
};

TEST_F(SpellDialogTest, LoadsEveryControlOfTheResource) {
    EXPECT_EQ(Dlg->Name(), "VelmicSpellDialog");
    EXPECT_EQ(Dlg->Caption(), "Spell Check");
    EXPECT_EQ(Dlg->Left(), 169);
    EXPECT_EQ(Dlg->Top(), 327);
    EXPECT_EQ(Dlg->ClientWidth(), 386);
    EXPECT_EQ(Dlg->ClientHeight(), 157);
    EXPECT_TRUE(Dlg->BorderIcons() == TBorderIcons{biSystemMenu});
    EXPECT_EQ(Dlg->BorderStyle(), bsDialog);
    EXPECT_EQ(Dlg->FormStyle(), fsStayOnTop);
    EXPECT_EQ(Dlg->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Dlg->Font()->Height(), -11);
    EXPECT_EQ(Dlg->Font()->Color(), clWindowText);
    EXPECT_TRUE(Dlg->Font()->Style().Empty());

    // Every designed control must be a visible direct child of the form with its designed bounds;
    // tab order is checked only for windowed controls.
    for (const ControlRow& row : DesignedControls) {
        SCOPED_TRACE(row.Name);
        auto* c = dynamic_cast<TControl*>(Dlg->FindComponent(row.Name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ClassName(), row.Class);
        EXPECT_EQ(c->Parent(), Dlg);
        EXPECT_EQ(c->BoundsRect(), Rect(row.Left, row.Top, row.Left + row.Width, row.Top + row.Height));
        EXPECT_EQ(c->HelpContext, row.HelpContext);
        EXPECT_EQ(c->Caption(), row.Caption);
        EXPECT_EQ(c->Enabled(), row.Enabled);
        EXPECT_TRUE(c->Visible());
        if (row.TabOrder >= 0) {
            auto* w = dynamic_cast<TWinControl*>(c);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->TabOrder(), row.TabOrder);
        }
    }

    // The published fields point at the controls of their names.
    EXPECT_EQ(Dlg->ErrorLabel, Dlg->FindComponent("ErrorLabel"));
    EXPECT_EQ(Dlg->SuggestBox, Dlg->FindComponent("SuggestBox"));
    EXPECT_EQ(Dlg->Cancel, Dlg->FindComponent("Cancel"));
    EXPECT_EQ(Dlg->DC, Dlg->FindComponent("DC"));

    EXPECT_EQ(Dlg->ErrorLabel->FocusControl(), Dlg->NotFound);
    EXPECT_EQ(Dlg->ActionLabel->FocusControl(), Dlg->WordEdit);
    EXPECT_EQ(Dlg->SuggestLabel->FocusControl(), Dlg->SuggestBox);
    EXPECT_TRUE(Dlg->NotFound->ReadOnly());
    EXPECT_FALSE(Dlg->WordEdit->ReadOnly());
    EXPECT_EQ(Dlg->SuggestBox->ItemHeight(), 13);
    EXPECT_EQ(Dlg->Cancel->Kind(), bkCancel);
    EXPECT_TRUE(Dlg->Cancel->Cancel());
    EXPECT_EQ(Dlg->Cancel->ModalResult, mrCancel);

    // The mediator is wired to the edit and list box, and the dialog sets its caption, enabled,
    // visible and resize handlers while leaving the background-start, suggest-start and action
    // handlers unset.
    EXPECT_EQ(Dlg->DC->WordEdit, Dlg->WordEdit);
    EXPECT_EQ(Dlg->DC->Suggestions, Dlg->SuggestBox);
    EXPECT_TRUE(Dlg->DC->OnChangeEnabled && Dlg->DC->OnChangeVisible && Dlg->DC->OnGetCaption &&
                Dlg->DC->OnSetCaption && Dlg->DC->OnResize);
    EXPECT_FALSE(Dlg->DC->OnBackgroundStart || Dlg->DC->OnSuggestStart || Dlg->DC->ActionHandler);
    EXPECT_EQ(FindDialogControl(*Dlg), Dlg->DC);
    // The mediator's own position on the form, written back as Left 352 and Top 0 in the next
    // test.
    EXPECT_EQ(Dlg->DC->DesignPos, Point(352, 0));
}

TEST_F(SpellDialogTest, WritesTheMediatorBackAsItWasRead) {
    TStringStream binary;
    WriteComponent(binary, *Dlg);
    const string written = ObjectBinaryToText(binary.DataString());
    // The two-space indentation before end shows the mediator nested in the form object, with its
    // OnResize handler name and its position written in that order.
    EXPECT_NE(written.find("    OnResize = DCResize\n    Left = 352\n    Top = 0\n  end\n"), string::npos)
        << written;
}

TEST_F(SpellDialogTest, EachButtonReportsItsActionCode) {
    std::vector<std::pair<TObject*, Integer>> received;
    // Records every report so the order, the Sender and the code can all be checked.
    Dlg->DC->ActionHandler = [&](TObject* Sender, Integer Code) { received.emplace_back(Sender, Code); };
    const std::vector<std::pair<TButton*, Integer>> table{
        {Dlg->Suggest, acSuggest},         {Dlg->Start, acStart},         {Dlg->UndoLast, acUndoLast},
        {Dlg->Options, acOptions},         {Dlg->ChangeAll, acChangeAll}, {Dlg->Change, acChange},
        {Dlg->IgnoreAll, acIgnoreAll},     {Dlg->Ignore, acIgnore},       {Dlg->Add, acAdd},
        {Dlg->AutoCorrect, acAutoCorrect}, {Dlg->Help, acHelp},           {Dlg->Cancel, acCancel}};
    Dlg->Show();
    for (const auto& [button, code] : table) {
        // Each button is enabled first, because most start disabled and a disabled button reports
        // nothing.
        button->SetEnabled(true);
        button->UserClick();
    }
    ASSERT_EQ(received.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // The mediator, not the clicked button, is the Sender of every report.
        EXPECT_EQ(received[i].first, Dlg->DC);
        EXPECT_EQ(received[i].second, table[i].second);
    }

    // Escape presses the cancel button, wherever the focus is.
    received.clear();
    Dlg->WordEdit->SetFocus();
    // Cancel's Cancel property makes Escape pressed in the edit press it.
    Dlg->WordEdit->UserKey(VK_ESCAPE);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, acCancel);

    // A disabled button takes no click.
    received.clear();
    Dlg->Change->SetEnabled(false);
    Dlg->Change->UserClick();
    EXPECT_TRUE(received.empty());
}

TEST_F(SpellDialogTest, MediatorEventsReachTheControlOfEachIndex) {
    // Every index from 0 to 16 has a control, and each one is switched off and on again to show
    // the change reaches it.
    for (Integer index = 0; index <= 16; ++index) {
        SCOPED_TRACE(index);
        TControl* c = Dlg->ControlOfIndex(index);
        ASSERT_NE(c, nullptr);
        Dlg->DC->DoChangeEnabled(&Component, index, false);
        EXPECT_FALSE(c->Enabled());
        Dlg->DC->DoChangeEnabled(&Component, index, true);
        EXPECT_TRUE(c->Enabled());
        Dlg->DC->DoChangeVisible(&Component, index, false);
        EXPECT_FALSE(c->Visible());
        Dlg->DC->DoChangeVisible(&Component, index, true);
        EXPECT_TRUE(c->Visible());
        // The suggestion list's index is left out of the caption round trip.
        if (index == ciSuggestions) continue;
        Dlg->DC->DoSetCaption(&Component, index, "x" + IntToStr(index));
        EXPECT_EQ(c->Caption(), "x" + IntToStr(index));
        string got = "before";
        // DoGetCaption replaces the caller's string with the control's caption.
        Dlg->DC->DoGetCaption(&Component, index, got);
        EXPECT_EQ(got, "x" + IntToStr(index));
    }
    EXPECT_EQ(Dlg->ControlOfIndex(17), nullptr);
    EXPECT_EQ(Dlg->ControlOfIndex(-1), nullptr);
}

// An action pressed with the mouse resets the dialog, which disables the pressed button; at the next word
// the keyboard is in the replacement, and Enter there presses nothing (in particular not Help).
TEST_F(SpellDialogTest, AfterAnActionTheFocusGoesToTheReplacement) {
    // Both lists hold the same indices: the click handler disables them all as a reset, then
    // enables them for the next word, so the pressed and focused button is briefly disabled and
    // the dialog must move the focus.
    const std::vector<Integer> reset{ciChangeAll, ciChange, ciIgnoreAll, ciIgnore, ciAdd, ciAutoCorrect,
                                     ciSuggest, ciUndoLast, ciNotFound, ciWordEdit, ciSuggestions};
    const std::vector<Integer> stop{ciChangeAll, ciChange,   ciIgnoreAll, ciIgnore,   ciAdd,
                                    ciAutoCorrect, ciSuggest, ciUndoLast, ciNotFound, ciWordEdit, ciSuggestions};
    Dlg->Show();
    for (Integer i : stop) Dlg->DC->DoChangeEnabled(&Component, i, true);
    for (const char* pressed : {"Change", "AutoCorrect", "IgnoreAll"}) {
        SCOPED_TRACE(pressed);
        auto* button = static_cast<TButton*>(Dlg->FindComponent(pressed));
        button->SetFocus();
        button->OnClick = [&](TObject*) {
            for (Integer i : reset) Dlg->DC->DoChangeEnabled(&Component, i, false);
            for (Integer i : stop) Dlg->DC->DoChangeEnabled(&Component, i, true);
        };
        button->UserClick();
        // Lets queued messages run before the focus is checked.
        Application->ProcessMessages();
        EXPECT_EQ(Dlg->ActiveControl(), Dlg->WordEdit);
        Dlg->WordEdit->UserKey(VK_RETURN);
        Application->ProcessMessages();
        // Enter in the edit must not reach the Help button, which would show up as a help request.
        EXPECT_TRUE(Application->HelpRequests.empty());
    }
    // Leaving the dialog resets it without a next word: the focus goes on in tab order to what is left.
    Dlg->ChangeAll->SetFocus();
    for (Integer i : reset) Dlg->DC->DoChangeEnabled(&Component, i, false);
    Dlg->DC->DoChangeEnabled(&Component, ciStart, true);
    Application->ProcessMessages();
    EXPECT_EQ(Dlg->ActiveControl(), Dlg->Start);
}

TEST_F(SpellDialogTest, IndicesWithoutAControlChangeNothing) {
    Dlg->SuggestBox->Items()->Add("word");
    const TLayout before = Layout();
    std::map<string, std::pair<string, bool>> state;
    for (Integer i = 0; i < Dlg->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Dlg->Components(i)))
            state[c->Name()] = {c->Caption(), c->Enabled()};

    // Index 14 maps to a control (see the previous test) but takes no caption; 17, 18, 100 and -1
    // map to none.
    for (Integer index : {14, 17, 18, 100, -1}) Dlg->DC->DoSetCaption(&Component, index, "changed");
    for (Integer index : {17, 18, -1}) {
        Dlg->DC->DoChangeEnabled(&Component, index, false);
        Dlg->DC->DoChangeVisible(&Component, index, false);
    }
    for (Integer index : {14, 17, 18}) {
        // A preset value shows that indices without a caption leave the caller's string alone.
        string got = "caller's";
        Dlg->DC->DoGetCaption(&Component, index, got);
        EXPECT_EQ(got, "caller's") << index;
    }

    EXPECT_EQ(Dlg->SuggestLabel->Caption(), "&Suggestions:");
    EXPECT_EQ(Dlg->SuggestBox->Items()->Text(), "word\r\n");
    for (Integer i = 0; i < Dlg->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Dlg->Components(i))) {
            EXPECT_EQ(c->Caption(), state[c->Name()].first) << c->Name();
            EXPECT_EQ(c->Enabled(), state[c->Name()].second) << c->Name();
            EXPECT_TRUE(c->Visible()) << c->Name();
        }
    // No control moved or resized either.
    EXPECT_EQ(Layout().Bounds, before.Bounds);
}

TEST_F(SpellDialogTest, HidingHelpLeavesItsPlaceEmpty) {
    const TLayout before = Layout();
    // Hiding Help leaves every other control and the form width where they were; nothing closes
    // the gap.
    Dlg->DC->DoChangeVisible(&Component, ciHelp, false);
    EXPECT_FALSE(Dlg->Help->Visible());
    EXPECT_EQ(Layout().Bounds, before.Bounds);
    EXPECT_EQ(Layout().FormWidth, before.FormWidth);
}

TEST_F(SpellDialogTest, DefaultCaptionsKeepTheDesignedLayout) {
    SendDefaultCaptions();
    const TLayout before = Layout();
    // The default captions all fit the designed 75-pixel buttons, so resizing changes no bounds
    // and the client width stays 386.
    Dlg->DC->DoResize(&Component);
    const TLayout after = Layout();
    EXPECT_EQ(after.Bounds, before.Bounds);
    EXPECT_EQ(after.FormWidth, before.FormWidth);
    EXPECT_EQ(Dlg->ClientWidth(), 386);
    EXPECT_EQ(Dlg->SuggestLabel->Caption(), "&Suggestions:"); // index 17 reaches no control
}

TEST_F(SpellDialogTest, CaptionsUpTo71PixelsAndACancelUpTo49LeaveTheLayout) {
    SendDefaultCaptions();
    // A caption needs its text width plus 4, and Cancel another 22 on top: 71 + 4 and 49 + 22 + 4
    // both equal the designed 75, the widest texts that change nothing.
    const string w71 = TextOfWidth(71);
    for (Integer index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16})
        Dlg->DC->DoSetCaption(&Component, index, w71);
    Dlg->DC->DoSetCaption(&Component, ciCancel, TextOfWidth(49));
    const TLayout before = Layout();
    Dlg->DC->DoResize(&Component);
    const TLayout after = Layout();
    for (const char* name :
         {"NotFound", "WordEdit", "SuggestBox", "ChangeAll", "Change", "IgnoreAll", "Ignore", "Add",
          "AutoCorrect", "Help", "Cancel", "Suggest", "Start", "UndoLast", "Options"})
        EXPECT_EQ(after.Bounds.at(name), before.Bounds.at(name)) << name;
    EXPECT_EQ(after.FormWidth, before.FormWidth);
}

TEST_F(SpellDialogTest, AWideLeftCaptionMovesAllThreeColumns) {
    SendDefaultCaptions();
    Dlg->DC->DoSetCaption(&Component, ciErrorLabel, TextOfWidth(81)); // W = 85, d = 10
    const TLayout before = Layout();
    // A wider left caption widens the whole left column to W and shifts every column to its right
    // by d = W - 75 = 10: the word column from 96 to 106 and the button columns from 224 and 304
    // to 234 and 314.
    Dlg->DC->DoResize(&Component);

    for (TControl* c :
         std::initializer_list<TControl*>{Dlg->ErrorLabel, Dlg->ActionLabel, Dlg->SuggestLabel, Dlg->Suggest,
                                          Dlg->Start, Dlg->UndoLast, Dlg->Options})
        EXPECT_EQ(c->Width(), 85) << c->Name();
    for (TControl* c : std::initializer_list<TControl*>{Dlg->NotFound, Dlg->WordEdit, Dlg->SuggestBox})
        EXPECT_EQ(c->Left(), 106) << c->Name();
    for (TControl* c : std::initializer_list<TControl*>{Dlg->ChangeAll, Dlg->IgnoreAll, Dlg->Add, Dlg->Help})
        EXPECT_EQ(c->Left(), 234) << c->Name();
    for (TControl* c :
         std::initializer_list<TControl*>{Dlg->Change, Dlg->Ignore, Dlg->AutoCorrect, Dlg->Cancel})
        EXPECT_EQ(c->Left(), 314) << c->Name();
    EXPECT_EQ(Dlg->NotFound->Width(), 281); // the word column moves but does not widen
    EXPECT_EQ(Dlg->ChangeAll->Width(), 75);
    // The form grows by d, giving a client width of 386 + 10 = 396.
    EXPECT_EQ(Dlg->Width(), before.FormWidth + 10);
    EXPECT_EQ(Dlg->ClientWidth(), 396);
}

TEST_F(SpellDialogTest, AWideCancelCaptionWidensBothButtonColumns) {
    SendDefaultCaptions();
    Dlg->DC->DoSetCaption(&Component, ciCancel, TextOfWidth(60)); // V = 60 + 22 + 4 = 86, e = 11
    const TLayout before = Layout();
    Dlg->DC->DoResize(&Component);

    // Both button columns take width V = 86; the first stays at 224 and the second moves right by
    // e = 11, to 304 + 11 = 315.
    for (TControl* c :
         std::initializer_list<TControl*>{Dlg->ChangeAll, Dlg->IgnoreAll, Dlg->Add, Dlg->Help, Dlg->Change,
                                          Dlg->Ignore, Dlg->AutoCorrect, Dlg->Cancel})
        EXPECT_EQ(c->Width(), 86) << c->Name();
    for (TControl* c : std::initializer_list<TControl*>{Dlg->ChangeAll, Dlg->IgnoreAll, Dlg->Add, Dlg->Help})
        EXPECT_EQ(c->Left(), 224) << c->Name();
    for (TControl* c :
         std::initializer_list<TControl*>{Dlg->Change, Dlg->Ignore, Dlg->AutoCorrect, Dlg->Cancel})
        EXPECT_EQ(c->Left(), 315) << c->Name();
    // The word edit spans both button columns, so it grows by 2e = 22 to 303, and the form grows
    // by the same 22.
    EXPECT_EQ(Dlg->NotFound->Width(), 303);
    EXPECT_EQ(Dlg->NotFound->Left(), 96);
    // The button widths leave the left column alone.
    EXPECT_EQ(Dlg->Suggest->Width(), 75);
    EXPECT_EQ(Dlg->Width(), before.FormWidth + 22);
}

TEST_F(SpellDialogTest, BothStepsAddUpAndNothingShrinks) {
    SendDefaultCaptions();
    Dlg->DC->DoSetCaption(&Component, ciStart, TextOfWidth(91));     // W = 95, d = 20
    Dlg->DC->DoSetCaption(&Component, ciChangeAll, TextOfWidth(96)); // V = 100, e = 25
    const TLayout before = Layout();
    Dlg->DC->DoResize(&Component);
    // Both steps apply together: all columns move by d = 20 and the second button column by
    // another e = 25, so Change and Cancel sit at 349 and Cancel is 100 wide; the word edit grows
    // by 2e = 50 and the form by d + 2e = 70.
    EXPECT_EQ(Dlg->Start->Width(), 95);
    EXPECT_EQ(Dlg->NotFound->Left(), 116);
    EXPECT_EQ(Dlg->ChangeAll->Left(), 244);
    EXPECT_EQ(Dlg->Change->Left(), 304 + 20 + 25);
    EXPECT_EQ(Dlg->Cancel->Left(), 349);
    EXPECT_EQ(Dlg->Cancel->Width(), 100);
    EXPECT_EQ(Dlg->NotFound->Width(), 281 + 50);
    EXPECT_EQ(Dlg->Width(), before.FormWidth + 20 + 50);
    // No control ends narrower than it was before.
    for (const auto& [name, r] : Layout().Bounds)
        EXPECT_GE(r.Width(), before.Bounds.at(name).Width()) << name;
}

} // namespace
