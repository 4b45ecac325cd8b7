// The message-driven parser: the private messages in their order, line reading through EM_GETLINE, the caret,
// the selection text, rectangles and scrolling.
#include "ParserTestKit.h"

#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <tuple>

using ::testing::ElementsAre;

namespace {

using Note = std::tuple<UINT, Integer, Integer>;

// A memo that notes the private messages it receives, and can be told to answer EM_GETLINE with fewer
// characters than the line holds (filling the rest of the buffer with junk).
template <class Base> class TNotingEditor : public Base {
public:
    using Base::Base;
    // Each SPM_WORDFOUND or SPM_LINEDONE message as (message, WParam, LParam), in the order
    // received.
    std::vector<Note> Notes;
    // When positive, each EM_GETLINE reply is cut by this many characters, never below zero, and
    // the cut-off part of the buffer is overwritten with 'Z'.
    Integer ShortBy = 0;
    // The two counters show how often the parser reads the text, per line and as a whole.
    Integer GetLineCalls = 0;
    Integer GetTextCalls = 0;
    std::function<void(const TMessage&)> OnNote; // run after a private message is noted

    // Private messages are noted and then returned from without reaching the base control.
    // EM_GETLINE goes to the base first so the control fills the buffer, and only then is the
    // reply shortened. With ShortBy 3 and a reply of 10, kept is 7, characters 7 to 9 of the
    // buffer become 'Z' and the result says 7, so a parser that read past the returned count would
    // pick up the Z's.
    void WndProc(TMessage& M) override {
        if (M.Msg == SPM_WORDFOUND || M.Msg == SPM_LINEDONE) {
            Notes.emplace_back(M.Msg, static_cast<Integer>(M.WParam), static_cast<Integer>(M.LParam));
            if (OnNote) OnNote(M);
            return;
        }
        Base::WndProc(M);
        if (M.Msg == WM_GETTEXT) ++GetTextCalls;
        if (M.Msg == EM_GETLINE) {
            ++GetLineCalls;
            // A zero or negative reply is left as it is.
            if (ShortBy > 0 && M.Result > 0) {
                const auto copied = static_cast<Integer>(M.Result);
                // std::max keeps the count from going negative: a reply of 2 with ShortBy 3 keeps
                // 0 and turns both characters into 'Z'.
                const Integer kept = std::max(copied - ShortBy, 0);
                std::memset(reinterpret_cast<char*>(M.LParam) + kept, 'Z',
                            static_cast<size_t>(copied - kept));
                M.Result = kept;
            }
        }
    }
};

using TNotingMemo = TNotingEditor<TMemo>;
using TNotingRichEdit = TNotingEditor<TRichEdit>;

class MessageParser : public FormTest {
protected:
    void SetUp() override {
        // The text's own lines; the test of wrapping turns it on.
        Memo->SetWordWrap(false);
        Rich->SetWordWrap(false);
    }
    // Both controls are the noting subclass, so every test of the fixture can inspect their
    // messages and read counts.
    TNotingMemo* Memo = Place<TNotingMemo>(10, 40, 300, 200);
    TNotingRichEdit* Rich = Place<TNotingRichEdit>(10, 250, 300, 200);
};

// The tests expect the end of a walk to be signalled by SPM_WORDFOUND with -1 for both column and
// line.
const Note End{SPM_WORDFOUND, -1, -1};
// The column is one-based and the line zero-based, in the order the parser places them in WParam
// and LParam.
Note WordAt(Integer column, Integer line) {
    return {SPM_WORDFOUND, column, line};
}
// SPM_LINEDONE carries 0 and the line that was left.
Note Left(Integer line) {
    return {SPM_LINEDONE, 0, line};
}

// With no text, the first GetNextWord already finishes, empties the word passed in and sends only
// the end message.
TEST_F(MessageParser, EmptyControlEndsAtOnce) {
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_EQ(p.RangeEnd, 0);
    EXPECT_EQ(p.Line, 0);
    string w = "old";
    p.GetNextWord(w);
    EXPECT_TRUE(p.Finished);
    EXPECT_EQ(w, "");
    EXPECT_THAT(Memo->Notes, ElementsAre(End));
}

TEST_F(MessageParser, PrivateMessagesInOrder) {
    Memo->SetText("one two\r\nsix");
    TWinAPIEditorSpellParser p(Memo);
    p.BeginCheck();
    std::vector<string> words;
    string w;
    for (int i = 0; i < 4; ++i) {
        p.GetNextWord(w);
        words.push_back(w);
    }
    EXPECT_THAT(words, ElementsAre("one", "two", "six", ""));
    EXPECT_TRUE(p.Finished);
    EXPECT_THAT(Memo->Notes, ElementsAre(WordAt(1, 0), WordAt(5, 0), Left(0), WordAt(1, 1), Left(1), End));
}

// A further call after the end sends the end message again but no SPM_LINEDONE for a line past the
// last.
TEST_F(MessageParser, ACallAfterTheEndLeavesNoLineThatDoesNotExist) {
    Memo->SetText("one\r\ntwo");
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_EQ(Words(p), (std::vector<string>{"one", "two"}));
    Memo->Notes.clear();
    string w;
    p.GetNextWord(w);
    EXPECT_TRUE(p.Finished);
    EXPECT_EQ(w, "");
    EXPECT_THAT(Memo->Notes, ElementsAre(End));
}

TEST_F(MessageParser, LinesLeftByEmptyQuotedAndTaggedLines) {
    Memo->SetText("a\r\n\r\n> q\r\n<i\r\nx>b");
    TWinAPIEditorSpellParser p(Memo);
    p.IgnoreQuoted = true;
    p.SetIgnoreHTML(true);
    const auto found = Walk(p);
    EXPECT_THAT(found, ElementsAre(Found{"a", 1, 0, 1}, Found{"b", 17, 4, 3, false, true}));
    EXPECT_THAT(Memo->Notes,
                ElementsAre(WordAt(1, 0), Left(0), Left(1), Left(2), Left(3), WordAt(3, 4), Left(4), End));
}

TEST_F(MessageParser, SpecialWordsAndRangeEnd) {
    Memo->SetText("x me@host.org HTTPS://a NEWS:b ftpx:c");
    TWinAPIEditorSpellParser p(Memo);
    const auto found = Walk(p);
    EXPECT_THAT(found, ElementsAre(Found{"x", 1, 0, 1}, Found{"me@host.org", 3, 0, 3, true, true},
                                   Found{"HTTPS", 15, 0, 15}, Found{"a", 23, 0, 23},
                                   Found{"NEWS:b", 25, 0, 25, true, true}, Found{"ftpx", 32, 0, 32},
                                   Found{"c", 37, 0, 37}));
    EXPECT_THAT(Memo->Notes, ElementsAre(WordAt(1, 0), WordAt(15, 0), WordAt(23, 0), WordAt(32, 0),
                                         WordAt(37, 0), Left(0), End));

    Memo->Notes.clear();
    Memo->SetText("alpha beta\r\ngamma");
    TWinAPIEditorSpellParser r(Memo);
    r.SetRange(0, 8); // ends inside "beta"
    r.BeginCheck();
    EXPECT_THAT(Words(r), ElementsAre("alpha", "beta"));
    EXPECT_THAT(Memo->Notes, ElementsAre(WordAt(1, 0), WordAt(7, 0), Left(0), End))
        << "the line of the word after the range end is not reported as left";
}

TEST_F(MessageParser, UsesOnlyTheCountEmGetLineReturns) {
    Memo->SetText("alpha beta\r\ngamma");
    Memo->ShortBy = 3;
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_THAT(Words(p), ElementsAre("alpha", "b", "ga"));
}

// A wrapping memo: the line messages count its rows, so this walk goes by rows; a word broken over two rows
// (the next row starts at the very next character) is still one word, found at its first row and column,
// and each row the walk leaves is told.
TEST_F(MessageParser, AWrappingMemoIsWalkedByRows) {
    Memo->SetWordWrap(true);
    Memo->SetWidth(66); // rows of 60 pixels: "aaaa bbbb " and ten "e"
    Memo->SetText("aaaa bbbb cccc\r\n" + string(18, 'e'));
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_THAT(Words(p), ElementsAre("aaaa", "bbbb", "cccc", string(18, 'e')));
    // The e's start row 2 and run into row 3, which holds only their tail and is therefore
    // reported left without a word of its own.
    EXPECT_THAT(Memo->Notes, ElementsAre(WordAt(1, 0), WordAt(6, 0), Left(0), WordAt(1, 1), Left(1),
                                         WordAt(1, 2), Left(2), Left(3), End));
    // TCustomMemoParser must find the same words on the same wrapping control.
    TCustomMemoParser m(Memo);
    EXPECT_THAT(Words(m), ElementsAre("aaaa", "bbbb", "cccc", string(18, 'e')));
}

// Words over the soft breaks of narrow wrapping memos: each is found once and whole, from the start or from a
// caret in any of its pieces, and replaced whole; the walk goes on after the replacement however it flows.
struct WrapCase {
    const char* Name;
    Integer Width; // rows of (Width - 6) / 6 characters
    string Text;
    Integer Caret; // where Start begins the walk; -1: from the text's start
    // Words in the order the walk finds them, as they read before any replacement.
    std::vector<string> Words;
    std::vector<std::pair<string, string>> Changes; // word, replacement
    // The text expected once the walk has ended.
    string After;
    std::vector<Note> Notes; // none: not checked
};

// By the rule on Width, 44 gives rows of 6 characters and 30 gives rows of 4, so each word longer
// than that must cross at least one soft break.
const WrapCase WrapCases[] = {
    {"WordOverTheBreak", 44, "so mesaage so", -1, {"so", "mesaage", "so"}, {{"mesaage", "cat"}}, "so cat so",
     {}},
    {"ReplacementWiderThanARow", 44, "so mesage so", -1, {"so", "mesage", "so"}, {{"mesage", "message"}},
     "so message so", {}},
    {"ShorterReplacementFlowsBack", 44, "so mesaage so", -1, {"so", "mesaage", "so"},
     {{"mesaage", "a"}, {"so", "to"}}, "to a to", {}},
    {"WordOverThreeRows", 30, "a abcdefghijk b", -1, {"a", "abcdefghijk", "b"}, {}, "a abcdefghijk b",
     {WordAt(1, 0), Left(0), WordAt(1, 1), Left(1), Left(2), WordAt(4, 3), Left(3), End}},
    {"CaretInTheLastPiece", 44, "so mesaage so", 10, {"mesaage", "so"}, {}, "so mesaage so", {}},
    {"CaretAtThePiecesJoint", 44, "so mesaage so", 9, {"mesaage", "so"}, {}, "so mesaage so", {}},
    {"CaretAfterARowOfBlanks", 44, "so    mesaage", 6, {"mesaage"}, {}, "so    mesaage", {}},
    {"AddressOverTheBreak", 44, "x me@host.org y", -1, {"x", "me@host.org", "y"}, {}, "x me@host.org y", {}},
    {"HardBreakIsNoJoint", 44, "abcdef\r\nghi", -1, {"abcdef", "ghi"}, {}, "abcdef\r\nghi", {}},
};

class WrappedWords : public MessageParser, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrappedWords, AreFoundAndReplacedWhole) {
    const WrapCase& c = GetParam();
    Memo->SetWordWrap(true);
    Memo->SetWidth(c.Width);
    Memo->SetText(c.Text);
    TWinAPIEditorSpellParser p(Memo);
    if (c.Caret >= 0) {
        Memo->SetSelStart(c.Caret);
        p.StartAtCursor();
        p.WordLength = 0;
    }
    std::vector<string> words;
    string w;
    for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) {
        words.push_back(w);
        // Position is one-based, so Position - 1 is the word's start in the whole text, and it
        // must match even after earlier replacements have reflowed the rows.
        EXPECT_EQ(Memo->Text().substr(static_cast<size_t>(p.Position - 1), w.size()), w) << "where it says";
        // EM_LINEINDEX gives the zero-based start of row Line, and adding the one-based Column
        // must land on Position, so Line and Column count wrapped rows.
        EXPECT_EQ(Memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(p.Line), 0) + p.Column, p.Position);
        for (const auto& [from, to] : c.Changes)
            if (w == from) {
                p.SelectWord();
                p.ReplaceWord(to);
                break;
            }
    }
    EXPECT_EQ(words, c.Words);
    EXPECT_EQ(Memo->Text(), c.After);
    if (!c.Notes.empty()) {
        EXPECT_EQ(Memo->Notes, c.Notes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WrappedWords, ::testing::ValuesIn(WrapCases), CaseName<WrapCase>);

// A shorter replacement flows the word back onto the row before; the walk goes on after it there rather than
// at its old row and column, which now lie inside the next word.
TEST_F(MessageParser, AReplacementThatFlowsTheWordBackKeepsTheWalkInStep) {
    Memo->SetWordWrap(true);
    Memo->SetWidth(66); // rows of 60 pixels: "aaaa bb " and "cccccc dd"
    Memo->SetText("aaaa bb cccccc dd");
    TWinAPIEditorSpellParser p(Memo);
    std::vector<string> words;
    string word;
    for (p.GetNextWord(word); !p.Finished; p.GetNextWord(word)) {
        words.push_back(word);
        if (word != "cccccc") continue;
        // Character 8 is the first c, which sits on row 1 before the replacement.
        EXPECT_EQ(Memo->Perform(EM_LINEFROMCHAR, 8, 0), 1);
        p.SelectWord();
        p.ReplaceWord("c");
        EXPECT_EQ(Memo->Perform(EM_LINEFROMCHAR, 8, 0), 0) << "the replacement now ends the first row";
    }
    // dd is found once, after the replacement, although its row and column have changed.
    EXPECT_THAT(words, ElementsAre("aaaa", "bb", "cccccc", "dd"));
    EXPECT_EQ(Memo->Text(), "aaaa bb c dd");
}

TEST_F(MessageParser, LongLinesAreReadInFull) {
    for (size_t length : {size_t(5000), size_t(70000)}) {
        const string text = "first " + string(length, ' ') + "last\r\nnext";
        Memo->SetText(text);
        TWinAPIEditorSpellParser p(Memo);
        const auto found = Walk(p);
        ASSERT_EQ(found.size(), 3u) << length;
        EXPECT_EQ(found[1],
                  (Found{"last", static_cast<Integer>(length) + 7, 0, static_cast<Integer>(length) + 7}));
        EXPECT_EQ(found[2].Word, "next");
    }
}

TEST_F(MessageParser, EachLineIsReadOncePerWalkOverIt) {
    Memo->SetText("a b c d e f g h\r\ni j k");
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_EQ(Words(p), (std::vector<string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}));
    EXPECT_EQ(Memo->GetLineCalls, 2);
}

TEST_F(MessageParser, TextChangedBetweenCallsIsReadAnew) {
    struct Case {
        const char* name;
        std::function<void()> change; // made after the first word, outside the parser
        std::vector<string> rest;     // the words the walk then finds
    };
    const Case cases[] = {
        {"longer line", [&] { Memo->SetText("alpha betax gamma"); }, {"betax", "gamma"}},
        {"shorter text", [&] { Memo->SetText("alpha bet"); }, {"bet"}},
        {"line shortened", [&] { Memo->SetText("x\r\nalpha beta gamma"); }, {"alpha", "beta", "gamma"}},
    };
    for (const Case& c : cases) {
        Memo->SetText("alpha beta gamma");
        TWinAPIEditorSpellParser p(Memo);
        string w;
        p.GetNextWord(w);
        ASSERT_EQ(w, "alpha");
        c.change();
        std::vector<string> rest;
        for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) rest.push_back(w);
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

TEST_F(MessageParser, AnEditByTheControlWhenALineIsLeftMovesTheWordsAfterIt) {
    // An editor that checks as the user types may change the text while it is told of the walk.
    Memo->SetText("one\r\ntwo three");
    Memo->OnNote = [&](const TMessage& M) {
        if (M.Msg == SPM_LINEDONE) Memo->SetText("ab one\r\ntwo three");
    };
    TWinAPIEditorSpellParser p(Memo);
    const auto found = Walk(p);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], (Found{"two", 9, 1, 1}));
    EXPECT_EQ(found[2], (Found{"three", 13, 1, 5}));
}

TEST_F(MessageParser, ALineOverTheEmGetLineLimitIsReadOnceForTheWholeWalk) {
    // 20,000 words on one line of about 100,000 characters, after a short first line.
    string line;
    for (int i = 0; i < 20000; ++i) line += "word ";
    Memo->SetText("first\r\n" + line + "\r\nlast");
    TWinAPIEditorSpellParser p(Memo);
    // The single WM_GETTEXT expected below means the long line is taken from one read of the whole
    // text.
    const auto words = Words(p);
    ASSERT_EQ(words.size(), 20002u);
    EXPECT_EQ(words[1], "word");
    EXPECT_EQ(words[20000], "word");
    EXPECT_EQ(words.back(), "last");
    EXPECT_EQ(Memo->GetTextCalls, 1); // not once per word
    EXPECT_LT(p.LineBuffer.size(), 1000u) << "the text before the long line is not kept";
}

TEST_F(MessageParser, StartsAtTheCaretsWord) {
    Memo->SetText("alpha beta\r\ngamma delta");
    struct Case {
        Integer Caret;
        const char* First;
    };
    // Carets are zero-based. 12 is the start of gamma, 14 is inside it, 17 is just after it and 18
    // is the start of delta; 5 is just after alpha and 6 is the start of beta. A caret at a word's
    // end therefore starts the walk with that word.
    const Case cases[] = {{12, "gamma"}, {14, "gamma"}, {17, "gamma"}, {18, "delta"},
                          {0, "alpha"},  {5, "alpha"},  {6, "beta"}};
    for (const Case& c : cases) {
        TWinAPIEditorSpellParser p(Memo);
        Memo->SetSelStart(c.Caret);
        p.StartAtCursor();
        p.BeginCheck();
        string w;
        p.GetNextWord(w);
        EXPECT_EQ(w, c.First) << c.Caret;
    }
    TWinAPIEditorSpellParser s(Memo);
    Memo->SetSelStart(6);
    Memo->SetSelLength(11); // "beta\r\ngamma"
    s.StartAtCursor();
    s.StopAtSelectionEnd();
    s.BeginCheck();
    // RangeEnd is the selection end, 6 + 11 = 17, so delta, which starts at 18, is left out.
    EXPECT_EQ(s.RangeEnd, 17);
    EXPECT_THAT(Words(s), ElementsAre("beta", "gamma"));
}

TEST_F(MessageParser, SelectedTextJoinsLinesWithCrLf) {
    Memo->SetText("abc\r\ndef\r\nghi");
    TWinAPIEditorSpellParser p(Memo);
    struct Case {
        Integer Start, Length;
        string Text;
    };
    const Case cases[] = {{1, 11, "bc\r\ndef\r\ngh"},
                          {0, 5, "abc\r\n"},
                          {3, 1, "\r"},
                          {4, 1, "\n"},
                          {2, 0, ""},
                          {10, 3, "ghi"},
                          {0, 13, "abc\r\ndef\r\nghi"}};
    // Selections may start or end on the CR or the LF alone, and each result must also match the
    // control's own SelText.
    for (const Case& c : cases) {
        Memo->SetSelStart(c.Start);
        Memo->SetSelLength(c.Length);
        EXPECT_EQ(p.GetSelectedText(), c.Text) << c.Start << "+" << c.Length;
        EXPECT_EQ(p.GetSelectedText(), Memo->SelText());
    }
}

TEST_F(MessageParser, InsertSpaceBeforeACharacterOrAtTheEnd) {
    struct Case {
        Integer Position;
        string After;
    };
    // One-based positions: 2 inside the first line, 4 its CR, 5 its LF, 7 inside the last line, 9 past the
    // end.
    const Case cases[] = {
        {2, "a bc\r\ndef"}, {4, "abc \r\ndef"}, {5, "abc \r\ndef"}, {7, "abc\r\nd ef"}, {9, "abc\r\ndef "}};
    // Positions on the CR and on the LF both insert before the break, which keeps the CR LF pair
    // together.
    for (const Case& c : cases) {
        Memo->SetText("abc\r\ndef");
        TWinAPIEditorSpellParser p(Memo);
        p.Position = c.Position;
        const Integer rangeEnd = p.RangeEnd;
        // Each insertion also moves RangeEnd one character further, so the range still ends at the
        // same text.
        p.InsertSpace();
        EXPECT_EQ(Memo->Text(), c.After) << c.Position;
        EXPECT_EQ(p.RangeEnd, rangeEnd + 1);
    }
}

TEST_F(MessageParser, DeleteSpaceOnlyOnASpaceOfTheLine) {
    Memo->SetText("ab cd\r\nef");
    TWinAPIEditorSpellParser p(Memo);
    p.Line = 0;
    p.Column = 1;
    p.Position = 1;
    // Position 1 is on a letter, not a space.
    EXPECT_FALSE(p.DeleteSpace());
    p.Column = 6; // the line break is no space
    p.Position = 6;
    EXPECT_FALSE(p.DeleteSpace());
    p.Line = 5;
    p.Column = 3;
    EXPECT_FALSE(p.DeleteSpace());
    p.Line = 0;
    p.Column = 3;
    p.Position = 3;
    EXPECT_TRUE(p.DeleteSpace());
    EXPECT_EQ(Memo->Text(), "abcd\r\nef");
    EXPECT_EQ(p.RangeEnd, 8);
}

TEST_F(MessageParser, RectanglesInBothPointForms) {
    Memo->SetText("one\r\ntwo three");
    Rich->SetText("one\r\ntwo three");
    for (TCustomEdit* c : {static_cast<TCustomEdit*>(Memo), static_cast<TCustomEdit*>(Rich)}) {
        TWinAPIEditorSpellParser p(c);
        EXPECT_GT(p.LineHeight, 0);
        string w;
        p.GetNextWord(w);
        p.GetNextWord(w);
        ASSERT_EQ(w, "two");
        p.SelectWord();
        // two starts at zero-based 5, just after "one\r\n".
        EXPECT_EQ(c->SelStart(), 5);
        EXPECT_EQ(c->SelLength(), 3);
        TRect R;
        p.GetWordRect(R);
        const TPoint a = c->ClientToScreen(c->Model().PosFromChar(5));
        const TPoint b = c->ClientToScreen(c->Model().PosFromChar(8));
        // The word rectangle runs from the screen point of the word's first character to that of
        // the character after it, extended down by LineHeight. The control rectangle is the client
        // origin on screen plus the control's Width and Height.
        EXPECT_EQ(R, Rect(a.X, a.Y, b.X, b.Y + p.LineHeight));
        p.GetControlRect(R);
        const TPoint o = c->ClientToScreen(Point(0, 0));
        EXPECT_EQ(R, Rect(o.X, o.Y, o.X + c->Width(), o.Y + c->Height()));
    }
}

TEST_F(MessageParser, ScrollsTheWordHalfAPageDown) {
    string text;
    for (int i = 0; i < 80; ++i) text += "line" + std::to_string(i) + "\r\n";
    Memo->SetText(text);
    Memo->SetClientHeight(300);
    TWinAPIEditorSpellParser p(Memo);
    ASSERT_GT(p.LineHeight, 0);
    // HalfPage is the number of lines in half of the 300-pixel client height; after scrolling,
    // line40 must sit that many lines below the first visible line.
    EXPECT_EQ(p.HalfPage, 300 / p.LineHeight / 2);
    string w;
    do p.GetNextWord(w);
    while (w != "line40");
    p.SelectWord();
    p.ScrollToWord();
    EXPECT_EQ(SendMessage(Memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 40 - p.HalfPage);
}

TEST_F(MessageParser, BeginCheckStartsAnotherWalk) {
    Memo->SetText("one two");
    TWinAPIEditorSpellParser p(Memo);
    EXPECT_THAT(Words(p), ElementsAre("one", "two"));
    p.SetRange(0, p.RangeEnd);
    // SetRange with the old RangeEnd, followed by BeginCheck, clears Finished, so the same parser
    // walks the same text again.
    p.BeginCheck();
    EXPECT_FALSE(p.Finished);
    EXPECT_THAT(Words(p), ElementsAre("one", "two"));
}

} // namespace
