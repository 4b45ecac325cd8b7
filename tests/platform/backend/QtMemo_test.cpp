// A memo of Windows-1252 text with accented letters and CR LF lines: text, selection, replacement and
// character positions read the same through the model and through the Qt widget, whichever side changes them.
#include "QtFixture.h"
#include "QtPlaceOn.h"
#include "platform/forms/Edits.h"

#include <gmock/gmock.h>

namespace {

// "Café crème" CR LF "Œuvre à 5€" CR LF (empty line) CR LF "Ÿ‰”" in Windows-1252.
const string Text = "Caf\xE9 cr\xE8me\r\n\x8Cuvre \xE0 5\x80\r\n\r\n\x9F\x89\x94";
// The same in UTF-8, lines broken by '\n' as Qt holds them.
const std::string Unicode =
    "Caf\xC3\xA9 cr\xC3\xA8me\n\xC5\x92uvre \xC3\xA0 5\xE2\x82\xAC\n\n\xC5\xB8\xE2\x80\xB0\xE2\x80\x9D";

class QtMemoTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(10, 10, 300, 200);
        Memo = PlaceOn<TMemo>(Form, 8, 8, 280, 150);
        Memo->SetWordWrap(false);
        Memo->SetText(Text);
        Memo->OnChange = [this](TObject*) { ++Changes; };
        Form->Show();
        Memo->SetFocus();
        Pump();
        Changes = 0;
    }
    TForm* Form = nullptr;
    TMemo* Memo = nullptr;
    int Changes = 0;
};

TEST_F(QtMemoTest, TheWidgetHoldsTheTextAsUnicode) {
    EXPECT_EQ(QtWidgetTextUtf8(*Memo), Unicode);
    EXPECT_EQ(QtWidgetText(*Memo), Text);
}

// Model positions and the Qt positions they stand for: a CR LF is two on the model's side, one in Qt.
struct TSelCase {
    Integer Start, Length; // model
    int QtStart, QtEnd;    // widget
    string Selected;
};
const TSelCase SelCases[] = {
    {0, 0, 0, 0, ""},
    {0, 4, 0, 4, "Caf\xE9"},
    {5, 5, 5, 10, "cr\xE8me"},
    {10, 2, 10, 11, "\r\n"},          // the line break alone
    {7, 7, 7, 13, "\xE8me\r\n\x8Cu"}, // across a break
    {12, 10, 11, 21, "\x8Cuvre \xE0 5\x80"},
    {22, 4, 21, 23, "\r\n\r\n"}, // the empty line
    {26, 3, 23, 26, "\x9F\x89\x94"},
    {0, 29, 0, 26, Text},
};

TEST_F(QtMemoTest, ASelectionMadeInTheModelShowsInTheWidget) {
    for (const TSelCase& c : SelCases) {
        SCOPED_TRACE(c.Start);
        Memo->SetSelStart(c.Start);
        Memo->SetSelLength(c.Length);
        const TQtEditView v = QtEditView(*Memo);
        EXPECT_EQ(std::min(v.QtAnchor, v.QtCaret), c.QtStart);
        EXPECT_EQ(std::max(v.QtAnchor, v.QtCaret), c.QtEnd);
        EXPECT_EQ(v.SelStart, c.Start);
        EXPECT_EQ(v.SelLength, c.Length);
        EXPECT_EQ(v.SelText, c.Selected);
        EXPECT_EQ(Memo->SelText(), c.Selected);
    }
}

TEST_F(QtMemoTest, ASelectionMadeInTheWidgetReachesTheModel) {
    for (const TSelCase& c : SelCases) {
        SCOPED_TRACE(c.Start);
        // Backwards too: the caret at the start, as a drag to the left leaves it.
        for (bool backwards : {false, true}) {
            if (backwards)
                QtEditSelect(*Memo, c.QtEnd, c.QtStart);
            else
                QtEditSelect(*Memo, c.QtStart, c.QtEnd);
            Pump();
            EXPECT_EQ(Memo->SelStart(), c.Start);
            EXPECT_EQ(Memo->SelLength(), c.Length);
            EXPECT_EQ(Memo->SelText(), c.Selected);
            EXPECT_EQ(Memo->Model().Caret(), backwards ? c.Start : c.Start + c.Length);
        }
    }
    EXPECT_EQ(Changes, 0);
}

TEST_F(QtMemoTest, ReplacementsAgreeOnBothSides) {
    // In the model: the selection's text replaced, the widget follows with the caret after the new text.
    Memo->SetSelStart(12);
    Memo->SetSelLength(5); // "Œuvre"
    Memo->SetSelText("\xC6uvre\r\nneuve");
    const string afterModel = "Caf\xE9 cr\xE8me\r\n\xC6uvre\r\nneuve \xE0 5\x80\r\n\r\n\x9F\x89\x94";
    EXPECT_EQ(Memo->Text(), afterModel);
    EXPECT_EQ(QtWidgetText(*Memo), afterModel);
    TQtEditView v = QtEditView(*Memo);
    EXPECT_EQ(v.SelStart, 12 + 12);
    EXPECT_EQ(v.QtCaret, 11 + 11);
    EXPECT_EQ(Changes, 1);

    // In the widget: the person selects "neuve" and types over it; the model takes the keys.
    QtEditSelect(*Memo, 17, 22);
    QtType(*Memo, "\xE9t\xE9");
    Pump();
    const string afterTyping = "Caf\xE9 cr\xE8me\r\n\xC6uvre\r\n\xE9t\xE9 \xE0 5\x80\r\n\r\n\x9F\x89\x94";
    EXPECT_EQ(Memo->Text(), afterTyping);
    EXPECT_EQ(QtWidgetText(*Memo), afterTyping);
    EXPECT_EQ(Memo->SelStart(), 19 + 3);
    EXPECT_EQ(Memo->SelLength(), 0);
    v = QtEditView(*Memo);
    EXPECT_EQ(v.QtCaret, 17 + 3);
    EXPECT_EQ(Changes, 1 + 3);

    // Enter and Backspace are keys: a line break typed is a CR LF of the model, and one Backspace takes it.
    QtType(*Memo, "\r");
    Pump();
    EXPECT_EQ(Memo->SelStart(), 24);
    EXPECT_EQ(Memo->Text().substr(22, 2), "\r\n");
    EXPECT_EQ(QtEditView(*Memo).QtCaret, 21);
    QtType(*Memo, "\b");
    Pump();
    EXPECT_EQ(Memo->Text(), afterTyping);
    EXPECT_EQ(QtWidgetText(*Memo), afterTyping);
}

TEST_F(QtMemoTest, PositionsFromCharactersMatchWhereTheWidgetDrawsThem) {
    // The model lays text out with Qt's metrics while this backend is active: EM_POSFROMCHAR and the widget's
    // caret agree (to a pixel of rounding).
    for (Integer index : {0, 3, 9, 12, 18, 22, 24, 26, 28}) {
        SCOPED_TRACE(index);
        const LRESULT r = Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        const TPoint qt = QtCaretPos(*Memo, index);
        EXPECT_NEAR(static_cast<int16_t>(LOWORD(r)), qt.X, 1);
        EXPECT_NEAR(static_cast<int16_t>(HIWORD(r)), qt.Y, 1);
    }
}

TEST_F(QtMemoTest, AClickInTheTextPutsTheModelsCaretThere) {
    // Just right of where the widget draws the caret before each character, on that character's line.
    for (Integer index : {0, 5, 12, 18, 24, 27}) {
        SCOPED_TRACE(index);
        const TPoint at = QtCaretPos(*Memo, index);
        ASSERT_TRUE(QtClick(*Memo, at.X + 1, at.Y + 4));
        Pump();
        EXPECT_EQ(Memo->SelStart(), index);
        EXPECT_EQ(Memo->SelLength(), 0);
    }
}

TEST_F(QtMemoTest, UnfocusedSelectionIsKeptAndTheModelKeepsTheTruth) {
    Memo->SetSelStart(5);
    Memo->SetSelLength(5);
    auto* other = PlaceOn<TEdit>(Form, 8, 170, 100, 21);
    other->SetFocus();
    Pump();
    EXPECT_EQ(Memo->SelStart(), 5);
    EXPECT_EQ(Memo->SelLength(), 5);
    const TQtEditView v = QtEditView(*Memo);
    EXPECT_EQ(v.SelStart, 5);
    EXPECT_EQ(v.SelLength, 5);
}

TEST_F(QtMemoTest, HideSelectionHidesTheSelectionOfAnUnfocusedEditor) {
    auto* edit = PlaceOn<TEdit>(Form, 8, 170, 200, 21);
    edit->SetText("word under work");
    Memo->SetFocus();
    Pump();
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        edit->SetHideSelection(hide);
        edit->SetSelStart(5);
        edit->SetSelLength(5);
        Pump();
        EXPECT_EQ(edit->SelText(), "under") << "the model keeps the selection either way";
        EXPECT_EQ(QtEditView(*edit).SelText, hide ? "" : "under");
    }
    edit->SetHideSelection(true);
    edit->SetFocus();
    Pump();
    EXPECT_EQ(QtEditView(*edit).SelText, "under") << "focused, the selection shows";
}

TEST_F(QtMemoTest, AnEditConvertsTheSameWayWithoutLineBreaks) {
    auto* edit = PlaceOn<TEdit>(Form, 8, 170, 200, 21);
    edit->SetText("\x80 \x8A\x9A \xFF");
    EXPECT_EQ(QtWidgetTextUtf8(*edit), "\xE2\x82\xAC \xC5\xA0\xC5\xA1 \xC3\xBF");
    edit->SetFocus();
    Pump();
    QtEditSelect(*edit, 2, 4);
    Pump();
    EXPECT_EQ(edit->SelText(), "\x8A\x9A");
    QtType(*edit, "\xE6");
    Pump();
    EXPECT_EQ(edit->Text(), "\x80 \xE6 \xFF");
    EXPECT_EQ(QtWidgetTextUtf8(*edit), "\xE2\x82\xAC \xC3\xA6 \xC3\xBF");
}

// With word wrap on, as memos have it by default, the rows are the widget's own: the line messages count the
// rows the widget shows, and every character's point is where the widget draws its caret, on wrapped rows
// too; a narrower memo wraps anew on both sides.
TEST_F(QtMemoTest, WrappedRowsAreTheWidgetsRows) {
    string text;
    for (int i = 0; i < 4; ++i) text += "The quick brown fox jumps over the lazy dog near the river bank. ";
    text += "\r\n\r\nA second paragraph, short.\r\n" + string(60, 'x'); // a word wider than a row
    Memo->SetWordWrap(true);
    Memo->SetText(text);
    Pump();
    for (Integer width : {280, 190}) {
        SCOPED_TRACE(width);
        Memo->SetWidth(width);
        Pump();
        const auto rows = static_cast<Integer>(Memo->Perform(EM_GETLINECOUNT, 0, 0));
        EXPECT_GT(rows, 8) << "the long paragraph and the long word wrap";
        const Integer lh = Memo->Model().LineHeight();
        EXPECT_EQ(QtCaretPos(*Memo, Memo->Model().Length()).Y / lh, rows - 1) << "the same number of rows";
        for (Integer index = 0; index < Memo->Model().Length(); ++index) {
            if (text[static_cast<size_t>(index)] == '\n')
                continue; // the second half of a break: no place in Qt
            SCOPED_TRACE(index);
            const LRESULT r = Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
            const TPoint qt = QtCaretPos(*Memo, index);
            ASSERT_NEAR(static_cast<int16_t>(LOWORD(r)), qt.X, 1);
            ASSERT_EQ(static_cast<int16_t>(HIWORD(r)), qt.Y);
            const auto row =
                static_cast<Integer>(Memo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
            ASSERT_EQ(row, qt.Y / lh);
            if (Memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(row), 0) == index) {
                ASSERT_EQ(qt.X, 1) << "a row starts at the left edge";
            }
        }
    }
}

// A text that ends in a line break, with the caret or the selection at its very end: the widget made for it
// (font and style reach a new widget before its text) and the shown widget take the selection without a word
// from Qt, and both sides keep it.
TEST(QtMemoEndTest, ASelectionAtTheEndOfATextEndingInABreakIsKept) {
    const string text = "first line\r\nsecond\r\n"; // 20 characters, 18 in Qt
    struct TEndCase {
        Integer Start, Length;
        bool Backwards; // the caret at the start of the selection
    };
    const TEndCase cases[] = {
        {20, 0, false}, // the caret after the last break
        {18, 2, false}, // the last break alone
        {12, 8, false}, // the last line with its break
        {12, 8, true},  // the same, the caret at its start
        {0, 20, false}, // everything
    };
    HeadlessReset();
    InstallQtBackend();
    for (const TEndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Start << "+" << c.Length << (c.Backwards ? " backwards" : ""));
        TQtMessageLog log;
        auto* form = new TForm(Application);
        form->SetBounds(10, 10, 300, 200);
        auto* edit = PlaceOn<TRichEdit>(form, 8, 8, 280, 150);
        edit->SetText(text);
        const auto select = [&]() {
            const Integer anchor = c.Backwards ? c.Start + c.Length : c.Start;
            const Integer caret = c.Backwards ? c.Start : c.Start + c.Length;
            edit->Model().SetSelAnchored(anchor, caret);
        };
        select();
        form->Show(); // the widget is made here, with the selection already at the end
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        const auto expectKept = [&]() {
            EXPECT_EQ(edit->SelStart(), c.Start);
            EXPECT_EQ(edit->SelLength(), c.Length);
            const TQtEditView v = QtEditView(*edit);
            EXPECT_EQ(v.SelStart, c.Start);
            EXPECT_EQ(v.SelLength, c.Length);
            EXPECT_EQ(v.QtCaret < v.QtAnchor, c.Backwards);
        };
        expectKept();
        // Again on the shown widget, the text set anew as a program does.
        edit->SetText("");
        edit->SetText(text);
        select();
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        expectKept();
        EXPECT_THAT(log.Messages(), testing::IsEmpty());
        HeadlessReset();
        InstallQtBackend();
        Backend().ProcessEvents();
    }
    HeadlessReset();
}

} // namespace

namespace {

// "" when the widget's first row is the model's first visible row: that row shows whole at the top (Qt may
// place a paragraph's second row a pixel low there) and the row before it lies above; and the widget's caret
// is where the model has it.
string ViewsAgree(TMemo& Memo) {
    const TTextModel& m = Memo.Model();
    const Integer first = m.FirstVisibleLine();
    const Integer y = QtCaretPos(Memo, m.RowIndex(first)).Y;
    const Integer above = first > 0 ? QtCaretPos(Memo, m.RowIndex(first - 1)).Y : -1;
    if (y < 0 || y > 1 || above >= 0)
        return "the model's first row " + IntToStr(first) + " is at y " + IntToStr(y) + " in the widget";
    const Integer caretY = QtCaretPos(Memo, m.Caret()).Y - y;
    if (caretY != m.PosFromChar(m.Caret()).Y) return "the caret is at y " + IntToStr(caretY) + " in the widget";
    return "";
}

} // namespace

// The model and the widget show the same first row from the start and after every scroll, whoever scrolls:
// keys, the wheel, the scroll bar, a window grown by the window system. The view never goes past the page
// that shows the last row at the bottom, and the page keys keep the caret in it.
class QtMemoScrollTest : public QtTest {};

TEST_F(QtMemoScrollTest, TheModelAndTheWidgetShowTheSameRows) {
    auto* form = new TForm(Application);
    form->SetBounds(10, 10, 320, 200);
    auto* memo = PlaceOn<TMemo>(form, 0, 0, 300, 150);
    memo->SetAlign(alClient); // the window system's new size reaches the memo
    memo->SetScrollBars(ssVertical);
    string text;
    for (int i = 0; i < 12; ++i)
        text += "Paragraph " + std::to_string(i) + " runs over more than one row of the memo, wrapping. \r\n";
    memo->SetText(text);
    memo->Model().SetSelAnchored(memo->Model().Length(), memo->Model().Length());
    memo->Model().ScrollCaret(); // scrolled to the end before the window shows
    form->Show();
    memo->SetFocus();
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    struct Step {
        const char* What;
        std::function<void()> Do;
        bool CaretInView;
    };
    const Step steps[] = {
        {"shown", [] {}, false}, // rows measured anew by the window: the caret may lie below
        {"Ctrl+Home", [&] { QtKey(*memo, VK_HOME, {ssCtrl}); }, true},
        {"Page Down", [&] { QtKey(*memo, VK_NEXT); }, true},
        {"Page Down", [&] { QtKey(*memo, VK_NEXT); }, true},
        {"Page Down", [&] { QtKey(*memo, VK_NEXT); }, true},
        {"Page Down at the end", [&] { QtKey(*memo, VK_NEXT); }, true},
        {"Page Up", [&] { QtKey(*memo, VK_PRIOR); }, true},
        {"the wheel up", [&] { QtWheel(*memo, -2); }, false},
        {"the wheel down past the end", [&] { QtWheel(*memo, 20); }, false},
        {"the scroll bar", [&] { QtDragScrollBar(*memo, 4); }, false},
        {"Ctrl+End", [&] { QtKey(*memo, VK_END, {ssCtrl}); }, true},
        {"the window maximised: the text fits", [&] { QtMaximizeWindow(*form); }, true},
        {"Page Down", [&] { QtKey(*memo, VK_NEXT); }, true},
    };
    Integer lastTop = -1;
    bool moved = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        const TTextModel& m = memo->Model();
        EXPECT_EQ(ViewsAgree(*memo), "");
        EXPECT_LE(m.FirstVisibleLine(), m.LastTopRow()) << "no blank rows below the text";
        if (s.CaretInView) {
            const Integer row = m.RowFromChar(m.Caret());
            EXPECT_GE(row, m.FirstVisibleLine());
            EXPECT_LT(row, m.FirstVisibleLine() + m.VisibleRows());
        }
        moved = moved || (lastTop >= 0 && lastTop != m.FirstVisibleLine());
        lastTop = m.FirstVisibleLine();
    }
    EXPECT_TRUE(moved) << "the steps scrolled";
    EXPECT_EQ(memo->Model().FirstVisibleLine(), 0) << "a text that fits shows from its first row";
    EXPECT_TRUE(QtSaveFormImage(*form, ScreenshotDir() + "/memo_scrolled_and_maximised.png"));
}
