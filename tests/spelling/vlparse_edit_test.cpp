// The edit, memo and rich-edit parsers on headless controls: walks against tables, the caret and selection,
// replacement through the selection, screen rectangles and scrolling.
#include "ParserTestKit.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class EditParsers : public FormTest {
protected:
    TEdit* Edit = Place<TEdit>(10, 10, 200, 24);
    TMemo* Memo = Place<TMemo>(10, 40, 300, 200);
    TRichEdit* Rich = Place<TRichEdit>(10, 250, 300, 200);
};

struct LineCase {
    const char* Name;
    string Text;
    bool Html;
    bool Quoted;
    std::vector<Found> Words; // Position, Line, Column as the memo parser gives them
};

// Line starts in "one\r\n\r\ntwo": 0, 5, 7.
const LineCase lineCases[] = {
    {"empty line skipped", "one\r\n\r\ntwo", false, false, {{"one", 1, 0, 1}, {"two", 8, 2, 1}}},
    {"empty memo", "", false, false, {}},
    {"only breaks", "\r\n\r\n", false, false, {}},
    {"quoted line skipped",
     "a b\r\n> c d\r\ne",
     false,
     true,
     {{"a", 1, 0, 1}, {"b", 3, 0, 3}, {"e", 13, 2, 1, false, true}}}, // no repeat across hidden text
    {"quoted line read",
     "a b\r\n> c d\r\ne",
     false,
     false,
     {{"a", 1, 0, 1}, {"b", 3, 0, 3}, {"c", 8, 1, 3}, {"d", 10, 1, 5}, {"e", 13, 2, 1}}},
    {"tag across lines",
     "x <a\r\nhref>y z",
     true,
     false,
     {{"x", 1, 0, 1}, {"y", 12, 1, 6, false, true}, {"z", 14, 1, 8}}},
    {"tag names as words",
     "x <a\r\nhref>y",
     false,
     false,
     {{"x", 1, 0, 1}, {"a", 4, 0, 4}, {"href", 7, 1, 1}, {"y", 12, 1, 6}}},
    {"unclosed tag ends walk", "x <a\r\nb c", true, false, {{"x", 1, 0, 1}}},
    {"address to line end",
     "mail a@b.c\r\nnext",
     false,
     false,
     {{"mail", 1, 0, 1}, {"a@b.c", 6, 0, 6, true, true}, {"next", 13, 1, 1}}},
    {"scheme needs colon",
     "news ftp:a,b",
     false,
     false,
     {{"news", 1, 0, 1}, {"ftp:a", 6, 0, 6, true, true}, {"b", 12, 0, 12}}},
    {"trailing break", "last\r\n", false, false, {{"last", 1, 0, 1}}},
    {"only word before at",
     "x\r\njohn.doe@x.org",
     false,
     false,
     {{"x", 1, 0, 1}, {"john", 4, 1, 1}, {"doe@x.org", 9, 1, 6, true, true}}},
};

class MemoWalk : public ::testing::TestWithParam<LineCase> {};

TEST_P(MemoWalk, MemoRichAndMessageParsersFindEveryWord) {
    const LineCase& c = GetParam();
    for (auto& rig : AllRigs(c.Text)) {
        if (!rig->LineBased()) continue;
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        p.SetIgnoreHTML(c.Html);
        p.IgnoreQuoted = c.Quoted;
        EXPECT_EQ(p.Line, 0);
        EXPECT_THAT(Walk(p), ElementsAreArray(c.Words));
        EXPECT_TRUE(p.Finished);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MemoWalk, ::testing::ValuesIn(lineCases), CaseName<LineCase>);

TEST_F(EditParsers, EditStartsAtTheCaretsWord) {
    Edit->SetText("hello world");
    struct Case {
        Integer Caret;
        Integer Position;
        const char* First;
    };
    const Case cases[] = {
        {5, 1, "hello"}, {6, 7, "world"}, {0, 0, "hello"}, {3, 1, "hello"}, {9, 7, "world"}};
    for (const Case& c : cases) {
        TCustomEditParser p(Edit);
        Edit->SetSelStart(c.Caret);
        p.StartAtCursor();
        EXPECT_EQ(p.Position, c.Position) << c.Caret;
        EXPECT_EQ(p.RangeStart, 0);
        string w;
        p.GetNextWord(w);
        EXPECT_EQ(w, c.First) << c.Caret;
    }
}

TEST_F(EditParsers, EditSelectionBoundsTheWalk) {
    Edit->SetText("xx abc yy");
    Edit->SetSelStart(3);
    Edit->SetSelLength(3);
    TCustomEditParser p(Edit);
    EXPECT_EQ(p.RangeEnd, 9);
    p.StartAtCursor();
    p.StopAtSelectionEnd();
    EXPECT_EQ(p.Position, 4);
    EXPECT_EQ(p.RangeEnd, 6);
    EXPECT_THAT(Walk(p), ElementsAre(Found{"abc", 4, 1, 1}));
}

TEST_F(EditParsers, EditSelectsAndReplacesThroughTheSelection) {
    Edit->SetText("one two three");
    TCustomEditParser p(Edit);
    string w;
    p.GetNextWord(w);
    p.GetNextWord(w);
    ASSERT_EQ(p.Position, 5);
    p.SelectWord();
    EXPECT_EQ(Edit->SelStart(), 4);
    EXPECT_EQ(Edit->SelLength(), 3);
    EXPECT_EQ(p.GetSelectedText(), "two");
    p.ReplaceWord("four");
    EXPECT_EQ(Edit->Text(), "one four three");
    EXPECT_EQ(p.WordLength, 4);
    EXPECT_EQ(p.RangeEnd, 14);
    p.GetNextWord(w);
    EXPECT_EQ(w, "three");

    p.Position = 2;
    EXPECT_FALSE(p.DeleteSpace());
    p.Position = 4;
    EXPECT_TRUE(p.DeleteSpace());
    EXPECT_EQ(Edit->Text(), "onefour three");
    p.Position = 14;
    p.InsertSpace(); // past the end: appended
    EXPECT_EQ(Edit->Text(), "onefour three ");
}

TEST_F(EditParsers, MemoCaretAtLineStartAndInsideWord) {
    Memo->SetText("alpha beta\r\ngamma delta");
    struct Case {
        Integer Caret;
        const char* First;
        Integer Line;
        Integer Column;
    };
    // Line 1 starts at index 12.
    const Case cases[] = {{12, "gamma", 1, 0}, {14, "gamma", 1, 1}, {17, "gamma", 1, 1},
                          {18, "delta", 1, 7}, {0, "alpha", 0, 0},  {8, "beta", 0, 7}};
    for (const Case& c : cases) {
        TCustomMemoParser p(Memo);
        Memo->SetSelStart(c.Caret);
        p.StartAtCursor();
        EXPECT_EQ(p.Line, c.Line) << c.Caret;
        EXPECT_EQ(p.Column, c.Column) << c.Caret;
        string w;
        p.GetNextWord(w);
        EXPECT_EQ(w, c.First) << c.Caret;
    }
}

TEST_F(EditParsers, MemoRangeStartAfterAnEarlierWalk) {
    // A second start from the caret must not be led astray by the line and column of the earlier walk.
    Memo->SetText("ab cdefgh\r\nxy");
    TCustomMemoParser p(Memo);
    string w;
    p.GetNextWord(w);
    p.GetNextWord(w);
    ASSERT_EQ(w, "cdefgh");
    p.Column = 8; // inside "cdefgh", as a check left it
    p.SetRange(1, 13);
    p.WordLength = 0;
    EXPECT_THAT(Words(p), ElementsAre("ab", "cdefgh", "xy"));
    TCustomMemoParser q(Memo);
    q.Column = 8;
    q.SetRange(3, 13);
    q.WordLength = 0;
    EXPECT_THAT(Words(q), ElementsAre("cdefgh", "xy"));
}

TEST_F(EditParsers, MemoSelectionRangeAndReplacement) {
    Memo->SetText("one two\r\nthree four\r\nfive");
    Memo->SetSelStart(9); // "three"
    Memo->SetSelLength(10);
    TCustomMemoParser p(Memo);
    p.StartAtCursor();
    p.StopAtSelectionEnd();
    EXPECT_EQ(p.RangeEnd, 19);
    EXPECT_THAT(Words(p), ElementsAre("three", "four"));

    TCustomMemoParser r(Memo);
    string w;
    r.GetNextWord(w);
    r.GetNextWord(w);
    r.GetNextWord(w);
    ASSERT_EQ(w, "three");
    r.SelectWord();
    EXPECT_EQ(Memo->SelStart(), 9);
    EXPECT_EQ(Memo->SelLength(), 5);
    r.ReplaceWord("3");
    EXPECT_EQ(Memo->Text(), "one two\r\n3 four\r\nfive");
    r.GetNextWord(w);
    EXPECT_EQ(w, "four");
    EXPECT_EQ(r.Line, 1);
    EXPECT_EQ(r.Column, 3);
    EXPECT_EQ(r.Position, 12);
    EXPECT_FALSE(r.DeleteSpace());
    r.Column = 2;
    r.Position = 11;
    EXPECT_TRUE(r.DeleteSpace());
    EXPECT_EQ(Memo->Text(), "one two\r\n3four\r\nfive");
}

TEST_F(EditParsers, ControlRectIsTheClientOriginAndSize) {
    TCustomEditParser e(Edit);
    TCustomMemoParser m(Memo);
    TCustomRichEditParser r(Rich);
    for (TParser* p : {static_cast<TParser*>(&e), static_cast<TParser*>(&m), static_cast<TParser*>(&r)}) {
        TControl* c = static_cast<TControl*>(p->Source);
        TRect R;
        p->GetControlRect(R);
        const TPoint origin = c->ClientToScreen(Point(0, 0));
        EXPECT_EQ(R, Rect(origin.X, origin.Y, origin.X + c->Width(), origin.Y + c->Height()));
    }
}

TPoint CharPoint(TCustomEdit& c, Integer index) {
    return c.ClientToScreen(c.Model().PosFromChar(index));
}

TEST_F(EditParsers, WordRectangles) {
    Edit->SetText("one two");
    Memo->SetText("one\r\ntwo three\r\nfour");
    Rich->SetText("one\r\ntwo three\r\nfour");

    TCustomEditParser e(Edit);
    EXPECT_GT(e.LineHeight, 0);
    string w;
    e.GetNextWord(w);
    e.SelectWord();
    TRect R;
    e.GetWordRect(R);
    EXPECT_EQ(R, Rect(CharPoint(*Edit, 0).X, CharPoint(*Edit, 0).Y, CharPoint(*Edit, 3).X,
                      CharPoint(*Edit, 3).Y + e.LineHeight));
    e.GetNextWord(w); // the last word: the index after it has no point, so its start stands in
    e.SelectWord();
    e.GetWordRect(R);
    const TPoint start = CharPoint(*Edit, 4);
    EXPECT_EQ(R, Rect(start.X, start.Y, start.X, start.Y + e.LineHeight));

    for (TCustomMemoParser* p : {static_cast<TCustomMemoParser*>(new TCustomMemoParser(Memo)),
                                 static_cast<TCustomMemoParser*>(new TCustomRichEditParser(Rich))}) {
        std::unique_ptr<TCustomMemoParser> owner(p);
        TCustomEdit& c = *static_cast<TCustomEdit*>(p->Source);
        p->GetNextWord(w);
        p->GetNextWord(w);
        p->GetNextWord(w);
        ASSERT_EQ(w, "three");
        p->SelectWord();
        p->GetWordRect(R);
        EXPECT_EQ(R, Rect(CharPoint(c, 9).X, CharPoint(c, 9).Y, CharPoint(c, 14).X,
                          CharPoint(c, 14).Y + p->LineHeight));
        // The last word of the text: no point after it, so its start stands in for the end (its line is
        // known), never the far-off "no point" answer.
        p->GetNextWord(w);
        ASSERT_EQ(w, "four");
        p->SelectWord();
        p->GetWordRect(R);
        const TPoint start = CharPoint(c, 16);
        EXPECT_EQ(R.Left, start.X);
        EXPECT_EQ(R.Top, start.Y);
        EXPECT_LE(R.Right, Screen->Width);
        EXPECT_EQ(R.Bottom, R.Top + p->LineHeight);
    }
}

TEST_F(EditParsers, MemoScrollsTheWordHalfAPageDown) {
    string text;
    for (int i = 0; i < 80; ++i) text += "line" + std::to_string(i) + "\r\n";
    Memo->SetText(text);
    Memo->SetClientHeight(300);
    TCustomMemoParser p(Memo);
    ASSERT_GT(p.LineHeight, 0);
    EXPECT_EQ(p.HalfPage, 300 / p.LineHeight / 2);
    ASSERT_GT(p.HalfPage, 0);
    ASSERT_LT(p.HalfPage, 40);
    string w;
    do p.GetNextWord(w);
    while (w != "line40");
    EXPECT_EQ(p.Line, 40);
    p.SelectWord();
    p.ScrollToWord();
    EXPECT_EQ(SendMessage(Memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 40 - p.HalfPage);
}

TEST_F(EditParsers, MemoSeesTextChangedBetweenCalls) {
    // The memo parser keeps the line it walks from one call to the next; any change of the text, even one
    // that keeps every length, is read anew.
    const struct {
        const char* name;
        string changed;
        std::vector<string> rest;
    } cases[] = {
        {"same length", "alpha bxta gamma", {"bxta", "gamma"}},
        {"longer", "alpha betas gamma", {"betas", "gamma"}},
        {"other line", "alpha\r\nzeta", {"zeta"}},
    };
    for (const auto& c : cases) {
        Memo->SetText("alpha beta gamma");
        TCustomMemoParser p(Memo);
        string w;
        p.GetNextWord(w);
        ASSERT_EQ(w, "alpha");
        Memo->SetText(c.changed);
        std::vector<string> rest;
        for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) rest.push_back(w);
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

TEST_F(EditParsers, RichEditIsAMemoParser) {
    Rich->SetText("one\r\ntwo");
    TCustomRichEditParser p(Rich);
    EXPECT_EQ(p.Line, 0);
    EXPECT_EQ(p.Column, 1);
    EXPECT_EQ(p.Position, 0);
    EXPECT_EQ(p.RangeEnd, 8);
    EXPECT_THAT(Walk(p), ElementsAre(Found{"one", 1, 0, 1}, Found{"two", 6, 1, 1}));
}

} // namespace

namespace {

// A control may store a replacement otherwise than given; the range end, the undo record and the walk follow
// what it holds.
TEST_F(EditParsers, ReplacementsTheControlStoresOtherwise) {
    for (auto& rig : AllRigs("one two three")) {
        if (!rig->LineBased()) continue;
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        string w;
        p.GetNextWord(w);
        p.GetNextWord(w);
        p.SelectWord();
        p.PushUndo();
        p.ReplaceWord("a\nb"); // a memo makes the lone LF a line break
        EXPECT_EQ(rig->Text(), "one a\r\nb three");
        EXPECT_EQ(p.WordLength, 4);
        EXPECT_EQ(p.RangeEnd, 13 + 1);
        EXPECT_EQ(p.UndoList.back()->Replacement, "a\r\nb");
        p.GetNextWord(w);
        EXPECT_EQ(w, "three") << "the walk goes on after the replacement, on its last line";
        EXPECT_EQ(p.Line, 1);
        EXPECT_EQ(p.Column, 3);
        p.SelectWord();
        p.PushUndo();
        ASSERT_NE(p.PopUndo(), nullptr);
        EXPECT_EQ(rig->Text(), "one two three");
        EXPECT_EQ(p.RangeEnd, 13);
    }

    string w;
    Memo->SetText("end");
    TCustomMemoParser q(Memo);
    q.GetNextWord(w);
    q.SelectWord();
    q.ReplaceWord("end\r\n"); // the text now ends with a line break, the last line of no words
    q.GetNextWord(w);
    EXPECT_TRUE(q.Finished);

    Edit->SetText("one two");
    TCustomEditParser e(Edit);
    e.GetNextWord(w);
    e.SelectWord();
    e.ReplaceWord(string("x\0y", 3)); // the control ends text at a NUL
    EXPECT_EQ(Edit->Text(), "x two");
    EXPECT_EQ(e.WordLength, 1);
    EXPECT_EQ(e.RangeEnd, 5);
    e.GetNextWord(w);
    EXPECT_EQ(w, "two");
}

// A handler of the control's change event that edits the text while a word is replaced: the replacement is
// what the parser put in, the handler's text moves the records like anyone's typing, and Undo Last takes the
// replacement back.
TEST_F(EditParsers, ChangeHandlerEditingDuringAReplacement) {
    struct Case {
        const char* Name;
        string Added; // the handler's text, put at the end or the start of the text
        bool AtStart;
    };
    const Case cases[] = {{"after the word", " end", false}, {"before the word", "go ", true}};
    for (const Case& c : cases) {
        for (TCustomEdit* control : {static_cast<TCustomEdit*>(Edit), static_cast<TCustomEdit*>(Memo)}) {
            SCOPED_TRACE(string(c.Name) + (control == Edit ? " in an edit" : " in a memo"));
            control->SetText("teh cat");
            std::unique_ptr<TParser> p;
            if (control == Edit)
                p = std::make_unique<TCustomEditParser>(Edit);
            else
                p = std::make_unique<TCustomMemoParser>(Memo);
            bool once = false;
            control->OnChange = [&](TObject*) {
                if (once) return;
                once = true;
                control->Model().SetSel(c.AtStart ? 0 : control->Model().Length(), c.AtStart ? 0 : -1);
                control->SetSelText(c.Added);
            };
            string w;
            p->GetNextWord(w);
            p->SelectWord();
            p->PushUndo();
            p->ReplaceWord("the");
            control->OnChange = nullptr;
            const string changed = c.AtStart ? c.Added + "the cat" : "the cat" + c.Added;
            EXPECT_EQ(control->Text(), changed);
            EXPECT_EQ(p->UndoList.back()->Replacement, "the");
            if (!c.AtStart) { // (the walk's own place is no record: text put before it does not move it)
                p->GetNextWord(w);
                EXPECT_EQ(w, "cat");
            }
            p->SelectWord();
            p->PushUndo();
            ASSERT_NE(p->PopUndo(), nullptr);
            EXPECT_EQ(control->Text(), c.AtStart ? c.Added + "teh cat" : "teh cat" + c.Added);
        }
    }
}

} // namespace
