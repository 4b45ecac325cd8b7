// The edit-control messages over the shared text model, the edit's change rules and the memo's lines.
#include "HeadlessFixture.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <memory>

namespace {

// Four lines: a short one, an empty one, one longer than 4096 characters, and a last one without a break.
const string LongLine = string(4090, 'a') + " word " + string(904, 'b'); // 5000 characters
const string MemoText = "Hello world\r\n\r\n" + LongLine + "\r\nend";
// Line starts: 0, 13, 15, 5017; length 5020.

LRESULT Send(TWinControl& c, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return SendMessage(c.Handle(), msg, w, l);
}

string GetLine(TWinControl& c, Integer line, Word size) {
    std::vector<char> buffer(std::max<size_t>(size, 2) + 8, '#');
    std::memcpy(buffer.data(), &size, sizeof size);
    const auto n = Send(c, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
    if (n >= 2) {
        EXPECT_EQ(buffer[static_cast<size_t>(n)], '#') << "nothing is written after the copied characters";
    }
    return string(buffer.data(), static_cast<size_t>(n));
}

// A message, its wParam, and what the control answers.
struct TMessageCase {
    UINT Msg;
    Integer WParam;
    LRESULT Expected;
};

template <size_t N> void ExpectAnswers(TWinControl& Control, const TMessageCase (&Cases)[N]) {
    for (const TMessageCase& c : Cases)
        EXPECT_EQ(Send(Control, c.Msg, static_cast<WPARAM>(static_cast<intptr_t>(c.WParam))), c.Expected)
            << "message " << c.Msg << " wParam " << c.WParam;
}

class EditMessages : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Memo = new TMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, 300, 200);
        Memo->SetWordWrap(false); // each line one row; the tests of wrapping turn it on
        Memo->SetText(MemoText);
    }
    TForm* Form = nullptr;
    TMemo* Memo = nullptr;
};

TEST_F(EditMessages, SendMessageCreatesTheWindowOnDemand) {
    EXPECT_FALSE(Memo->HandleAllocated());
    EXPECT_EQ(SendMessage(Memo->Handle(), WM_GETTEXTLENGTH, 0, 0), 5020);
    EXPECT_TRUE(Memo->HandleAllocated());
    EXPECT_EQ(TWinControl::FindControl(Memo->Handle()), Memo);
    EXPECT_EQ(Memo->Perform(WM_GETTEXTLENGTH, 0, 0), 5020);
    EXPECT_EQ(Memo->GetTextLen(), 5020);
}

TEST_F(EditMessages, LineMessagesCountCrLfAsTwoPositions) {
    const TMessageCase cases[] = {
        {EM_GETLINECOUNT, 0, 4},    {EM_LINEINDEX, 0, 0},       {EM_LINEINDEX, 1, 13},
        {EM_LINEINDEX, 2, 15},      {EM_LINEINDEX, 3, 5017},    {EM_LINEINDEX, 4, -1},
        {EM_LINEINDEX, 99, -1},     {EM_LINEFROMCHAR, 0, 0},    {EM_LINEFROMCHAR, 10, 0},
        {EM_LINEFROMCHAR, 11, 0}, // the CR
        {EM_LINEFROMCHAR, 12, 0},   {EM_LINEFROMCHAR, 13, 1},   {EM_LINEFROMCHAR, 14, 1},
        {EM_LINEFROMCHAR, 15, 2},   {EM_LINEFROMCHAR, 5016, 2}, {EM_LINEFROMCHAR, 5017, 3},
        {EM_LINEFROMCHAR, 5020, 3}, {EM_LINEFROMCHAR, 9999, 3}, {EM_LINELENGTH, 0, 11},
        {EM_LINELENGTH, 13, 0},     {EM_LINELENGTH, 15, 5000},  {EM_LINELENGTH, 5017, 3},
        {EM_LINELENGTH, 5020, 3},   {EM_LINELENGTH, 5021, 0},   {EM_GETFIRSTVISIBLELINE, 0, 0},
    };
    ExpectAnswers(*Memo, cases);
    // -1 names the caret's line.
    Memo->SetSelStart(14);
    EXPECT_EQ(Send(*Memo, EM_LINEINDEX, static_cast<WPARAM>(-1)), 13);
    EXPECT_EQ(Send(*Memo, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 1);
}

TEST_F(EditMessages, GetLineCopiesUpToTheBufferSizeWithoutTerminator) {
    EXPECT_EQ(GetLine(*Memo, 0, 4096), "Hello world");
    EXPECT_EQ(GetLine(*Memo, 0, 5), "Hello");
    EXPECT_EQ(GetLine(*Memo, 1, 4096), "");
    EXPECT_EQ(GetLine(*Memo, 2, 4096), LongLine.substr(0, 4096));
    EXPECT_EQ(GetLine(*Memo, 3, 4096), "end");
    EXPECT_EQ(GetLine(*Memo, 4, 4096), "");
    EXPECT_EQ(GetLine(*Memo, 0, 0), "");
    EXPECT_EQ(Send(*Memo, EM_GETLINE, 0, 0), 0);
}

// With word wrap the messages count the rows the memo shows. Client width 62, so rows of at most 60 pixels
// ("a" and the other small letters here are 6 wide, a blank 3): a line breaks after its last blank that fits,
// blanks hang past the edge, and a word longer than a row breaks inside.
const string WrapText = "aaaa bbbb cccc\r\ndddd\r\n\r\n" + string(18, 'e');
// Rows start at 0 ("aaaa bbbb "), 10 ("cccc"), 16 ("dddd"), 22 (empty), 24 (ten e), 34 (eight e); length 42.

TEST_F(EditMessages, WrappedLinesAreRowsForEveryLineMessage) {
    Memo->SetWordWrap(true);
    Memo->SetBounds(10, 10, 66, 200);
    Memo->SetText(WrapText);
    ASSERT_EQ(Memo->ClientWidth(), 62);
    const TMessageCase cases[] = {
        {EM_GETLINECOUNT, 0, 6},  {EM_LINEINDEX, 0, 0},     {EM_LINEINDEX, 1, 10},
        {EM_LINEINDEX, 2, 16},    {EM_LINEINDEX, 3, 22},    {EM_LINEINDEX, 4, 24},
        {EM_LINEINDEX, 5, 34},    {EM_LINEINDEX, 6, -1},    {EM_LINEFROMCHAR, 9, 0},
        {EM_LINEFROMCHAR, 10, 1}, {EM_LINEFROMCHAR, 14, 1}, // the CR
        {EM_LINEFROMCHAR, 16, 2}, {EM_LINEFROMCHAR, 22, 3}, {EM_LINEFROMCHAR, 33, 4},
        {EM_LINEFROMCHAR, 34, 5}, {EM_LINEFROMCHAR, 42, 5}, {EM_LINELENGTH, 3, 10},
        {EM_LINELENGTH, 12, 4},   {EM_LINELENGTH, 22, 0},   {EM_LINELENGTH, 24, 10},
        {EM_LINELENGTH, 41, 8},
    };
    ExpectAnswers(*Memo, cases);
    EXPECT_EQ(GetLine(*Memo, 0, 4096), "aaaa bbbb ");
    EXPECT_EQ(GetLine(*Memo, 1, 4096), "cccc");
    EXPECT_EQ(GetLine(*Memo, 5, 4096), string(8, 'e'));
    // Points: x from the row's start, y by row.
    EXPECT_EQ(Send(*Memo, EM_POSFROMCHAR, 5), MAKELRESULT(28, 0));
    EXPECT_EQ(Send(*Memo, EM_POSFROMCHAR, 12), MAKELRESULT(13, 13));
    EXPECT_EQ(Send(*Memo, EM_POSFROMCHAR, 34), MAKELRESULT(1, 65));
    // Scrolling goes by rows, up to the page that ends with the last one (here two rows high).
    Memo->SetClientHeight(2 * 13);
    EXPECT_EQ(Send(*Memo, EM_LINESCROLL, 0, 99), 1);
    EXPECT_EQ(Send(*Memo, EM_GETFIRSTVISIBLELINE), 4);
    EXPECT_EQ(HIWORD(Send(*Memo, EM_POSFROMCHAR, 34)), 13);
    // The caret's row, and the selection's rows for EM_LINELENGTH -1: "bb" selected over "bb" and "cc".
    Memo->Perform(EM_SETSEL, 7, 12);
    EXPECT_EQ(Send(*Memo, EM_LINEINDEX, static_cast<WPARAM>(-1)), 10);
    EXPECT_EQ(Send(*Memo, EM_LINELENGTH, static_cast<WPARAM>(-1)), 7 + 2);
}

TEST_F(EditMessages, RowsFollowTheTextTheWidthAndTheFont) {
    Memo->SetWordWrap(true);
    Memo->SetBounds(10, 10, 66, 200);
    Memo->SetText(WrapText);
    ASSERT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 6);
    Memo->SetWidth(206); // everything fits: one row per line
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(Memo->Perform(EM_LINEINDEX, 3, 0), 24);
    Memo->SetWidth(66);
    Memo->Perform(EM_SETSEL, 0, 5);
    Memo->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("")); // "bbbb cccc" fits one row now
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 5);
    EXPECT_EQ(Memo->Perform(EM_LINEINDEX, 1, 0), 11);
    Memo->Font()->SetSize(16); // wider letters wrap more
    EXPECT_GT(Memo->Perform(EM_GETLINECOUNT, 0, 0), 5);
    Memo->SetWordWrap(false);
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 4);
    // The rows are kept between messages: a font that comes from the parent measures them anew too.
    Memo->SetWordWrap(true);
    Memo->SetParentFont(true);
    const LRESULT rows = Memo->Perform(EM_GETLINECOUNT, 0, 0);
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), rows);
    Form->Font()->SetSize(Form->Font()->Size() * 3);
    EXPECT_GT(Memo->Perform(EM_GETLINECOUNT, 0, 0), rows);
    // A single-line edit never wraps.
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(0, 0, 30, 21);
    edit->SetText("aaaa bbbb cccc dddd");
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 1);
}

// The editing keys on the rows of WrapText (widths as above: "a" to "e" 6 pixels, a blank 3).
TEST_F(EditMessages, KeysMoveByRowWordAndPage) {
    Memo->SetWordWrap(true);
    Memo->SetBounds(10, 10, 66, 200);
    Memo->SetText(WrapText);
    const TShiftState none{}, shift{ssShift}, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
    struct Case {
        Integer From;
        Word Key;
        TShiftState Shift;
        Integer Anchor, Caret;
    };
    const Case cases[] = {
        {2, VK_DOWN, none, 12, 12},      // x 13 on "cccc": its third character
        {8, VK_DOWN, none, 14, 14},      // right of the shorter row: its end
        {12, VK_UP, none, 2, 2},         //
        {2, VK_UP, none, 2, 2},          // the first row: nothing
        {36, VK_DOWN, none, 36, 36},     // the last row: nothing
        {26, VK_UP, none, 22, 22},       // onto the empty row
        {2, VK_DOWN, shift, 2, 12},      // Shift extends
        {12, VK_HOME, none, 10, 10},     // the row's start, not the line's
        {2, VK_END, none, 9, 9},         // a wrapped row ends before the blank it wraps after
        {26, VK_END, none, 34, 34},      // a word broken over rows: after the row's last letter
        {36, VK_END, shift, 36, 42},     //
        {12, VK_HOME, ctrl, 0, 0},       // Ctrl: the text's ends
        {12, VK_END, ctrlShift, 12, 42}, //
        {0, VK_RIGHT, ctrl, 5, 5},       // Ctrl: word by word, over the blanks after a word
        {5, VK_RIGHT, ctrl, 10, 10},     //
        {10, VK_RIGHT, ctrl, 14, 14},    // stops at the line's end
        {14, VK_RIGHT, ctrl, 16, 16},    // and steps over the break
        {12, VK_LEFT, ctrl, 10, 10},     // to the start of this word
        {10, VK_LEFT, ctrlShift, 10, 5}, // to the start of the word before
        {16, VK_LEFT, ctrl, 14, 14},     // back over the break
        {2, VK_NEXT, none, 36, 36},      // a page (15 rows) goes past the end: the last row, same x
        {36, VK_PRIOR, shift, 36, 2},    //
        {13, VK_RIGHT, none, 14, 14},    // plain arrows as before
        {14, VK_RIGHT, none, 16, 16},    //
    };
    for (const Case& c : cases) {
        Memo->Model().SetSelAnchored(c.From, c.From);
        EditKeyAction(Memo->Model(), c.Key, c.Shift, false);
        EXPECT_EQ(Memo->Model().SelStart(), std::min(c.Anchor, c.Caret)) << c.From << " key " << c.Key;
        EXPECT_EQ(Memo->Model().Caret(), c.Caret) << c.From << " key " << c.Key;
    }
    // A run of Up and Down keeps the x it began with, over the short and the empty rows.
    Memo->Model().SetSelAnchored(8, 8); // x 46
    const Integer downs[] = {14, 20, 22, 32, 42};
    for (Integer expected : downs) {
        EditKeyAction(Memo->Model(), VK_DOWN, none, false);
        EXPECT_EQ(Memo->Model().Caret(), expected);
    }
    EditKeyAction(Memo->Model(), VK_UP, none, false);
    EXPECT_EQ(Memo->Model().Caret(), 32);
    EditKeyAction(Memo->Model(), VK_HOME, none, false); // any other key starts a new run, here at x 1
    EditKeyAction(Memo->Model(), VK_UP, none, false);
    EXPECT_EQ(Memo->Model().Caret(), 22);
    EditKeyAction(Memo->Model(), VK_UP, none, false);
    EXPECT_EQ(Memo->Model().Caret(), 16);
}

// Keys move the view with the caret: a page down scrolls a page, and a caret moved below the view brings it.
TEST_F(EditMessages, KeysKeepTheCaretInView) {
    string text;
    for (int i = 0; i < 40; ++i) text += "row\r\n";
    Memo->SetText(text);
    Memo->SetClientHeight(5 * Memo->Model().LineHeight());
    EditKeyAction(Memo->Model(), VK_NEXT, {}, false);
    EXPECT_EQ(Memo->Model().FirstVisibleLine(), 5);
    EXPECT_EQ(Memo->Model().RowFromChar(Memo->Model().Caret()), 5);
    EditKeyAction(Memo->Model(), VK_END, {ssCtrl}, false);
    EXPECT_EQ(Memo->Model().FirstVisibleLine(), 40 - 4);
    EditKeyAction(Memo->Model(), VK_PRIOR, {}, false);
    EXPECT_EQ(Memo->Model().FirstVisibleLine(), 40 - 9);
    EXPECT_EQ(Memo->Model().RowFromChar(Memo->Model().Caret()), 35);
}

TEST_F(EditMessages, PosFromCharEditFormFromTheModelLayout) {
    // Default font "MS Sans Serif" -11: line height 13; x = 1 + width of the characters before.
    struct Case {
        Integer Index;
        Word X, Y;
    };
    const Integer wHello = 1 + FontMetrics().TextWidth(TFontDesc{}, "Hello ");
    ASSERT_EQ(wHello, 28);
    const Case cases[] = {
        {0, 1, 0},
        {6, 28, 0},
        {11, 1 + 52, 0},
        {13, 1, 13},
        {15, 1, 26},
        {5017, 1, 39},
        {5019, 13, 39},
        {5020, 0xFFFF, 0xFFFF}, // past the last character
        {-5, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        const LRESULT r = Send(*Memo, EM_POSFROMCHAR, static_cast<WPARAM>(static_cast<intptr_t>(c.Index)));
        EXPECT_EQ(LOWORD(r), c.X) << c.Index;
        EXPECT_EQ(HIWORD(r), c.Y) << c.Index;
    }
    // Scrolled two lines down, the first line lies above the client area (unsigned: 65536 - 26).
    Memo->SetClientHeight(2 * 13);
    EXPECT_EQ(Send(*Memo, EM_LINESCROLL, 0, 2), 1);
    EXPECT_EQ(HIWORD(Send(*Memo, EM_POSFROMCHAR, 5017)), 13);
    EXPECT_EQ(HIWORD(Send(*Memo, EM_POSFROMCHAR, 0)), 65510);
}

TEST_F(EditMessages, PosFromCharRichEditFormFillsAPoint) {
    auto* rich = new TRichEdit(Form);
    rich->SetParent(Form);
    rich->SetWordWrap(false);
    rich->SetText(MemoText);
    TPoint p{-7, -7};
    Send(*rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 6);
    EXPECT_EQ(p, (TPoint{28, 0}));
    Send(*rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 5020); // just after the last character
    EXPECT_EQ(p, (TPoint{1 + FontMetrics().TextWidth(TFontDesc{}, "end"), 39}));
    rich->SetClientHeight(13);
    Send(*rich, EM_LINESCROLL, 0, 1);
    Send(*rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 0);
    EXPECT_EQ(p, (TPoint{1, -13}));
}

// The view goes no further down than the page that shows the last row at the bottom: a text of 41 rows in
// a memo 5 rows high can show rows 36 to 40 at most; one that fits never scrolls.
TEST_F(EditMessages, LineScrollStopsAtTheLastFullPage) {
    string text;
    for (int i = 0; i < 40; ++i) text += "row\r\n";
    Memo->SetText(text);
    Memo->SetClientHeight(5 * Memo->Model().LineHeight());
    struct Case {
        Integer Lines;
        LRESULT Top;
    };
    const Case cases[] = {{1, 1}, {1, 2}, {10, 12}, {100, 36}, {1, 36}, {-1, 35}, {-100, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Send(*Memo, EM_LINESCROLL, 0, c.Lines), 1);
        EXPECT_EQ(Send(*Memo, EM_GETFIRSTVISIBLELINE), c.Top) << c.Lines;
    }
    Memo->SetText("one\r\ntwo\r\nthree");
    EXPECT_EQ(Send(*Memo, EM_LINESCROLL, 0, 2), 1);
    EXPECT_EQ(Send(*Memo, EM_GETFIRSTVISIBLELINE), 0) << "a text that fits stays at the top";
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetText("one line");
    EXPECT_EQ(Send(*edit, EM_LINESCROLL, 0, 1), 0) << "single-line edits do not scroll by lines";
}

// Page Down and Page Up move the caret a page and the view with it, never past the last full page: the view
// stays full and the caret in it, so that typing there leaves the view where it is. Rows 0 to 40, 5 shown.
TEST_F(EditMessages, PageKeysKeepTheViewFullAndTheCaretInIt) {
    string text;
    for (int i = 0; i < 40; ++i) text += "row\r\n";
    const string fits = "one\r\ntwo\r\nthree";
    struct Case {
        const string* Text;
        Integer CaretRow, Top; // before
        Word Key;
        Integer ExpectedRow, ExpectedTop;
    };
    const Case cases[] = {
        {&text, 0, 0, VK_NEXT, 5, 5},     // a page down from the top
        {&text, 33, 31, VK_NEXT, 38, 36}, // the view stops at the last page; the caret goes a page
        {&text, 35, 33, VK_NEXT, 40, 36}, //
        {&text, 38, 36, VK_NEXT, 40, 36}, // at the last page: the caret to the last row
        {&text, 40, 36, VK_NEXT, 40, 36}, //
        {&text, 40, 36, VK_PRIOR, 35, 31},
        {&text, 3, 2, VK_PRIOR, 0, 0},    // the first page: the caret to the first row
        {&fits, 0, 0, VK_NEXT, 2, 0},     // a text that fits: the caret to its last row, the view stays
        {&fits, 2, 0, VK_PRIOR, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.CaretRow << " top " << c.Top << " key " << c.Key);
        Memo->SetText(*c.Text);
        Memo->SetClientHeight(5 * Memo->Model().LineHeight());
        TTextModel& m = Memo->Model();
        m.LineScroll(0, c.Top);
        ASSERT_EQ(m.FirstVisibleLine(), c.Top);
        m.SetSelAnchored(m.RowIndex(c.CaretRow) + 1, m.RowIndex(c.CaretRow) + 1);
        EditKeyAction(m, c.Key, {}, false);
        EXPECT_EQ(m.RowFromChar(m.Caret()), c.ExpectedRow);
        EXPECT_EQ(m.FirstVisibleLine(), c.ExpectedTop);
        Memo->SetSelText("x");
        EXPECT_EQ(m.FirstVisibleLine(), c.ExpectedTop) << "typing at the caret keeps the view";
    }
}

TEST_F(EditMessages, SelectionMessages) {
    DWORD s = 99, e = 99;
    Send(*Memo, EM_SETSEL, 5, 2); // start after end: the lower one starts
    EXPECT_EQ(Send(*Memo, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e)),
              MAKELRESULT(2, 5));
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(e, 5u);
    EXPECT_EQ(Memo->SelStart(), 2);
    EXPECT_EQ(Memo->SelLength(), 3);
    EXPECT_EQ(Memo->SelText(), "llo");

    Send(*Memo, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    EXPECT_EQ(Memo->SelLength(), 5020);
    Send(*Memo, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Memo->SelLength(), 0);

    Send(*Memo, EM_SETSEL, 9000, 9100);
    Send(*Memo, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 5020u);
    EXPECT_EQ(e, 5020u);
}

TEST_F(EditMessages, ReplaceSelChangesTheTextAndFiresOnChange) {
    Integer changes = 0;
    Memo->OnChange = [&](TObject*) { ++changes; };
    Memo->Perform(EM_SETSEL, 6, 11);
    Memo->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("there"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Memo->Lines()->Get(0), "Hello there");
    EXPECT_EQ(Memo->SelStart(), 11);
    EXPECT_EQ(Memo->SelLength(), 0);
    EXPECT_EQ(Memo->Perform(EM_CANUNDO, 0, 0), 1);
    Memo->Perform(EM_UNDO, 0, 0);
    EXPECT_EQ(Memo->Text(), MemoText);
    // A replacement that holds line breaks keeps the CR LF rule.
    Memo->Perform(EM_SETSEL, 0, 0);
    Memo->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("x\ny"));
    EXPECT_EQ(Memo->Text().substr(0, 5), "x\r\nyH");
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 5);
}

TEST_F(EditMessages, EmptyControl) {
    Memo->SetText("");
    EXPECT_EQ(Send(*Memo, EM_GETLINECOUNT), 1);
    EXPECT_EQ(Send(*Memo, EM_LINEINDEX, 0), 0);
    EXPECT_EQ(Send(*Memo, EM_LINEINDEX, 1), -1);
    EXPECT_EQ(Send(*Memo, EM_LINELENGTH, 0), 0);
    EXPECT_EQ(Send(*Memo, WM_GETTEXTLENGTH), 0);
    EXPECT_EQ(Memo->Lines()->Count(), 0);
    EXPECT_EQ(HIWORD(Send(*Memo, EM_POSFROMCHAR, 0)), 0xFFFF);
}

TEST_F(EditMessages, PrivateMessagesAreIgnoredByControlsThatDoNotKnowThem) {
    const UINT SPM_WORDFOUND = WM_USER + 0x1234;
    const UINT SPM_LINEDONE = WM_USER + 0x1235;
    EXPECT_EQ(Memo->Perform(SPM_WORDFOUND, 1, 0), 0);
    EXPECT_EQ(Memo->Perform(SPM_LINEDONE, 0, 3), 0);
    EXPECT_EQ(Memo->Text(), MemoText);

    // A control that knows them receives them in its dispatch.
    struct TListeningMemo : TMemo {
        using TMemo::TMemo;
        std::vector<std::pair<WPARAM, LPARAM>> Seen;
        void WndProc(TMessage& m) override {
            if (m.Msg == SPM_WORDFOUND) Seen.emplace_back(m.WParam, m.LParam);
            TMemo::WndProc(m);
        }
    };
    auto* listening = new TListeningMemo(Form);
    listening->Perform(SPM_WORDFOUND, 5, 2);
    listening->Perform(SPM_WORDFOUND, static_cast<WPARAM>(-1), -1);
    ASSERT_EQ(listening->Seen.size(), 2u);
    EXPECT_EQ(listening->Seen[0], (std::pair<WPARAM, LPARAM>(5, 2)));
    EXPECT_EQ(static_cast<intptr_t>(listening->Seen[1].first), -1);
}

TEST_F(EditMessages, WindowTextMessages) {
    char buffer[8];
    EXPECT_EQ(Send(*Memo, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 7);
    EXPECT_STREQ(buffer, "Hello w");
    Send(*Memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a\r\nb"));
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    EXPECT_EQ(Memo->Lines()->Get(1), "b");
}

// ---- edits: change rules ----

class EditChange : public HeadlessTest {};

TEST_F(EditChange, OnChangeFiresWhenTheTextChangesOnly) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<string> seen;
    edit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        seen.push_back(edit->Text());
    };
    struct Step {
        const char* What;
        std::function<void()> Do;
        std::vector<string> Expected; // texts seen by OnChange during the step
    };
    const std::vector<Step> steps = {
        {"set", [&] { edit->SetText("abc"); }, {"abc"}},
        {"same text", [&] { edit->SetText("abc"); }, {}},
        {"caret move",
         [&] {
             edit->SetSelStart(1);
             edit->SetSelLength(1);
         },
         {}},
        {"SelText", [&] { edit->SetSelText("XY"); }, {"aXYc"}},
        {"empty SelText on empty selection", [&] { edit->SetSelText(""); }, {}},
        {"emptying", [&] { edit->SetText(""); }, {""}},
        {"emptying again", [&] { edit->Clear(); }, {}},
        {"message", [&] { edit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("q")); }, {"q"}},
    };
    for (const Step& s : steps) {
        seen.clear();
        s.Do();
        EXPECT_EQ(seen, s.Expected) << s.What;
    }
}

TEST_F(EditChange, SelectionIsClampedAndZeroBased) {
    TEdit edit(nullptr);
    edit.SetText("hello world");
    edit.SetSelStart(6);
    edit.SetSelLength(100);
    EXPECT_EQ(edit.SelStart(), 6);
    EXPECT_EQ(edit.SelLength(), 5);
    EXPECT_EQ(edit.SelText(), "world");
    edit.SetSelStart(0);
    edit.SetSelLength(static_cast<Integer>(edit.Text().size()) - 1);
    EXPECT_EQ(edit.SelText(), "hello worl");
    edit.SetSelStart(-3);
    EXPECT_EQ(edit.SelStart(), 0);
}

TEST_F(EditChange, TypingRespectsReadOnlyAndReplacesTheSelection) {
    auto* form = new TForm(Application);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    form->Show();
    Integer changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("abc");
    changes = 0;
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    edit->UserType("xy");
    EXPECT_EQ(edit->Text(), "axyc");
    EXPECT_EQ(changes, 2) << "one change per typed character";
    edit->UserKey(VK_BACK);
    EXPECT_EQ(edit->Text(), "axc");
    edit->SetReadOnly(true);
    edit->UserType("zz");
    edit->UserKey(VK_DELETE);
    EXPECT_EQ(edit->Text(), "axc");
    EXPECT_EQ(changes, 3);
}

// ---- memo lines ----

TEST_F(EditChange, MemoLinesAreAViewOfTheText) {
    TMemo memo(nullptr);
    TStrings& lines = *memo.Lines();
    EXPECT_EQ(lines.Count(), 0);
    lines.Add("one");
    lines.Add("two");
    EXPECT_EQ(memo.Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(lines.Count(), 2);
    lines.Insert(1, "");
    EXPECT_EQ(memo.Text(), "one\r\n\r\ntwo\r\n");
    lines.Put(2, "TWO");
    lines.Delete(0);
    EXPECT_EQ(memo.Text(), "\r\nTWO\r\n");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[1], "TWO");
    EXPECT_THROW(lines.Get(2), EListError);
    memo.SetText("a\r\nb");
    lines.Add("c");
    EXPECT_EQ(memo.Text(), "a\r\nb\r\nc");
    lines.Delete(2);
    EXPECT_EQ(lines.Count(), 2);
    lines.SetText("x\ny\rz");
    EXPECT_EQ(memo.Text(), "x\r\ny\r\nz") << "lone CR and LF become CR LF in a memo";
}

TEST_F(EditChange, RichEditLoadsAndSavesPlainText) {
    TempFolder temp;
    const string name = temp.Path("richedit_plain.txt");
    temp.Write("richedit_plain.txt", "first line\r\nsecond\r\n");
    TRichEdit rich(nullptr);
    rich.PlainText = true;
    rich.Lines()->LoadFromFile(name);
    EXPECT_EQ(rich.Text(), "first line\r\nsecond\r\n");
    EXPECT_EQ(rich.Lines()->Count(), 2);
    rich.Lines()->Put(1, "changed");
    rich.Lines()->SaveToFile(name);
    TRichEdit again(nullptr);
    again.Lines()->LoadFromFile(name);
    EXPECT_EQ(again.Text(), "first line\r\nchanged\r\n");
}

} // namespace
