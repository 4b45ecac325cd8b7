// The parser base, the buffer parser and the string parser: word walks against tables of expected words, the
// range, replacement, spaces, and the undo stack.
#include "ParserTestKit.h"

#include <cstring>
#include <gmock/gmock.h>
#include <optional>

namespace {

// The two parsers of text in memory over the same text.
std::vector<std::unique_ptr<ParserRig>> FlatRigs(const string& Text) {
    // Each rig knows its parser's first position, Base(): 0 for the buffer parser and 1 for the
    // string parser. Tests that use both rigs write positions as Base() plus an offset.
    std::vector<std::unique_ptr<ParserRig>> rigs;
    rigs.push_back(std::make_unique<BufferRig>(Text));
    rigs.push_back(std::make_unique<StringRig>(Text));
    return rigs;
}

// A word expected at a zero-based offset into the text.
struct W {
    string Word;
    Integer Offset;
    bool Special = false;
    bool NoRepeat = false;
};

// Html sets IgnoreHTML and Internet sets IgnoreInternet for the walk.
struct FlatCase {
    const char* Name;
    string Text;
    bool Html;
    bool Internet;
    std::vector<W> Words;
    std::optional<std::vector<W>> BufferWords; // where the buffer parser (scheme "http" only) differs
};

// With IgnoreHTML off, tag names are read as words, while an unclosed tag hides the rest of the
// text. A mail address takes in its trailing period, and only the run of word characters just
// before the @ joins it. Schemes match without regard to case, need "://" or ":" followed by more
// text, and end at address delimiters such as a comma or a bracket. The string parser knows ftp
// and news as well as http, while the buffer parser knows only http.
const FlatCase flatCases[] = {
    {"three letters", "a b c", false, true, {{"a", 0}, {"b", 2}, {"c", 4}}, {}},
    {"apostrophe ampersand digits",
     "don't rock&roll 2nd",
     false,
     true,
     {{"don't", 0}, {"rock&roll", 6}, {"2nd", 16}},
     {}},
    {"quotes hyphen period",
     "'quoted' well-known end.",
     false,
     true,
     {{"'quoted'", 0}, {"well", 9}, {"known", 14}, {"end", 20}},
     {}},
    {"empty", "", false, true, {}, {}},
    {"blanks only", "  \t ,. ", false, true, {}, {}},
    {"tags skipped",
     "<b>bold</b> text",
     true,
     true,
     {{"bold", 3, false, true}, {"text", 12, false, true}},
     {}},
    {"tags as words", "<b>bold</b> text", false, true, {{"b", 1}, {"bold", 3}, {"b", 9}, {"text", 12}}, {}},
    {"word after tag only", "one <i>two", true, true, {{"one", 0}, {"two", 7, false, true}}, {}},
    {"unclosed tag", "one <two three", true, true, {{"one", 0}}, {}},
    {"mail address",
     "write to john@example.com. now",
     true,
     true,
     {{"write", 0}, {"to", 6}, {"john@example.com.", 9, true, true}, {"now", 27}},
     {}},
    {"mail address not special",
     "write to john@example.com.",
     false,
     false,
     {{"write", 0}, {"to", 6}, {"john", 9}, {"example", 14}, {"com", 22}},
     {}},
    {"only word before at", "john.doe@x.org", false, true, {{"john", 0}, {"doe@x.org", 5, true, true}}, {}},
    {"capital scheme ends at comma",
     "see HTTP://www.x.org/a, ok",
     false,
     true,
     {{"see", 0}, {"HTTP://www.x.org/a", 4, true, true}, {"ok", 24}},
     {}},
    {"scheme then space", "http and more", false, true, {{"http", 0}, {"and", 5}, {"more", 9}}, {}},
    {"unknown scheme", "https://x.y", false, true, {{"https", 0}, {"x", 8}, {"y", 10}}, {}},
    {"ftp scheme",
     "get ftp://host.org/f",
     false,
     true,
     {{"get", 0}, {"ftp://host.org/f", 4, true, true}},
     std::vector<W>{{"get", 0}, {"ftp", 4}, {"host", 10}, {"org", 15}, {"f", 19}}},
    {"news scheme",
     "News:comp.lang",
     false,
     true,
     {{"News:comp.lang", 0, true, true}},
     std::vector<W>{{"News", 0}, {"comp", 5}, {"lang", 10}}},
    {"address at end", "mail me@", false, true, {{"mail", 0}, {"me@", 5, true, true}}, {}},
    {"address stops at delimiters",
     "(a@b.c) [x@y]",
     false,
     true,
     {{"a@b.c", 1, true, true}, {"x@y", 9, true, true}},
     {}},
};

class FlatWalk : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatWalk, BufferFindsEveryWordZeroBased) {
    const FlatCase& c = GetParam();
    // The buffer holds the text plus a terminating NUL, and its size includes that NUL.
    std::vector<char> buf(c.Text.begin(), c.Text.end());
    buf.push_back('\0');
    TBufferParser p(buf.data(), static_cast<Integer>(buf.size()));
    p.SetIgnoreHTML(c.Html);
    p.IgnoreInternet = c.Internet;
    std::vector<Found> expected;
    for (const W& w : c.BufferWords ? *c.BufferWords : c.Words)
        expected.push_back({w.Word, w.Offset, 1, 1, w.Special, w.NoRepeat});
    EXPECT_THAT(Walk(p), ::testing::ElementsAreArray(expected));
    // Finished is set once the walk has run past the last word.
    EXPECT_TRUE(p.Finished);
}

TEST_P(FlatWalk, StringFindsEveryWordOneBased) {
    const FlatCase& c = GetParam();
    string s = c.Text;
    TStringParser p(s);
    p.SetIgnoreHTML(c.Html);
    p.IgnoreInternet = c.Internet;
    std::vector<Found> expected;
    // The string parser gives the same words at one-based positions, so each expected offset is
    // raised by one.
    for (const W& w : c.Words) expected.push_back({w.Word, w.Offset + 1, 1, 1, w.Special, w.NoRepeat});
    EXPECT_THAT(Walk(p), ::testing::ElementsAreArray(expected));
    // A walk with no replacements leaves the string unchanged.
    EXPECT_EQ(s, c.Text);
}

INSTANTIATE_TEST_SUITE_P(Texts, FlatWalk, ::testing::ValuesIn(flatCases), CaseName<FlatCase>);

// RangeEnd is the last character position itself: 4 for "ab cd" in a 16-byte buffer, found by
// stopping at the terminator rather than at the capacity, and 5 for the one-based string. Empty
// text gives one before the first position: -1 for the buffer and 0 for the string.
TEST(FlatParsers, ConstructorsSetStartAndRange) {
    char buf[16] = "ab cd";
    TBufferParser b(buf, sizeof buf);
    EXPECT_EQ(b.Position, 0);
    EXPECT_EQ(b.RangeEnd, 4);
    EXPECT_EQ(b.Line, 1);
    EXPECT_EQ(b.Column, 1);
    EXPECT_EQ(b.MaxUndo, 20);
    EXPECT_TRUE(b.IgnoreInternet);
    EXPECT_FALSE(b.IgnoreHTML);
    EXPECT_EQ(b.QuoteChars, ">");
    EXPECT_EQ(b.WordChars, DefaultWordChars);
    EXPECT_EQ(b.Source, static_cast<void*>(buf));

    string s = "ab cd";
    TStringParser t(s);
    EXPECT_EQ(t.Position, 1);
    EXPECT_EQ(t.RangeEnd, 5);
    EXPECT_EQ(t.Source, static_cast<void*>(&s));

    char empty[4] = "";
    TBufferParser e(empty, sizeof empty);
    EXPECT_EQ(e.RangeEnd, -1);
    string none;
    TStringParser n(none);
    EXPECT_EQ(n.RangeEnd, 0);
    string word = "kept";
    e.GetNextWord(word);
    EXPECT_TRUE(e.Finished);
    EXPECT_EQ(word, "kept"); // the end leaves the caller's word alone
    n.GetNextWord(word);
    EXPECT_TRUE(n.Finished);
}

// The lengths pin the default word characters at 64 and the address delimiters at 15, so any edit
// to either table must update these checks.
TEST(FlatParsers, DelimiterAndDefaultTables) {
    EXPECT_EQ(std::strlen(DefaultWordChars), 64u);
    EXPECT_EQ(std::strlen(AddressDelimiters), 15u);
}

// In "ab cd ef", a range that starts on a space moves forward to the next word. A word that starts
// at or before RangeEnd is taken whole, so "ef" at 6 is outside a range ending at 4. The string
// parser moves back from inside "ab" to its start. A start of 0 or below is kept as RangeStart,
// but the walk still begins at the first character.
TEST(FlatParsers, RangesBoundWordStartsOnly) {
    char buf[16] = "ab cd ef";
    TBufferParser b(buf, sizeof buf);
    b.SetRange(2, 4);
    EXPECT_EQ(b.Position, 3) << "the space moves on to the word after it";
    EXPECT_THAT(Words(b), ::testing::ElementsAre("cd"));

    TBufferParser b2(buf, sizeof buf);
    b2.SetRange(0, 3); // "cd" starts exactly at the range end and is taken whole
    EXPECT_THAT(Words(b2), ::testing::ElementsAre("ab", "cd"));

    string s = "ab cd ef";
    TStringParser t(s);
    t.SetRange(3, 5);
    EXPECT_THAT(Words(t), ::testing::ElementsAre("cd"));
    TStringParser t2(s);
    t2.SetRange(2, 4); // starts inside "ab"
    EXPECT_THAT(Words(t2), ::testing::ElementsAre("ab", "cd"));
    TStringParser t3(s);
    t3.SetRange(0, 8); // below the first position: the walk starts at the first character
    EXPECT_EQ(t3.RangeStart, 0);
    EXPECT_THAT(Words(t3), ::testing::ElementsAre("ab", "cd", "ef"));
    TStringParser t4(s);
    t4.SetRange(-7, 8);
    EXPECT_THAT(Words(t4), ::testing::ElementsAre("ab", "cd", "ef"));
    TStringParser t5(s);
    // The last two arguments of SetRangeEx do not narrow the walk here.
    t5.SetRangeEx(4, 8, 99, 99);
    EXPECT_THAT(Words(t5), ::testing::ElementsAre("cd", "ef"));

    TBufferParser b3(buf, sizeof buf);
    b3.SetRange(-3, 7);
    EXPECT_THAT(Words(b3), ::testing::ElementsAre("ab", "cd", "ef"));
}

// A character counts as part of a word only if WordChars holds it, so "-" or "." joins pieces only
// when listed. Assigning WordChars directly works the same way as SetWordChars, and an empty set
// finds no words.
TEST(FlatParsers, WordCharactersDecideWords) {
    string s = "a-b c.d e";
    TStringParser t(s);
    t.SetWordChars("abcde-");
    EXPECT_THAT(Words(t), ::testing::ElementsAre("a-b", "c", "d", "e"));
    TStringParser u(s);
    u.WordChars = "abcde."; // assigned directly, as a caller may
    EXPECT_THAT(Words(u), ::testing::ElementsAre("a", "b", "c.d", "e"));
    TStringParser v(s);
    v.SetWordChars("");
    EXPECT_THAT(Words(v), ::testing::IsEmpty());
}

// The string parser has no control on screen. Both rect queries set only Left, to -1, and keep the
// other three values. Select, scroll and cursor calls change nothing, and GetSelectedText returns
// the current word.
TEST(FlatParsers, NoPlaceOnTheScreen) {
    string s = "one";
    TStringParser t(s);
    TRect R = Rect(1, 2, 3, 4);
    t.GetControlRect(R);
    EXPECT_EQ(R, Rect(-1, 2, 3, 4));
    R = Rect(5, 6, 7, 8);
    t.GetWordRect(R);
    EXPECT_EQ(R, Rect(-1, 6, 7, 8));
    string w;
    t.GetNextWord(w);
    t.SelectWord();
    t.ScrollToWord();
    EXPECT_EQ(t.GetSelectedText(), "one");
    t.StartAtCursor();
    t.StopAtSelectionEnd();
    // Position stays at the current word's start, and RangeEnd stays at 3.
    EXPECT_EQ(t.Position, 1);
    EXPECT_EQ(t.RangeEnd, 3);
}

// The call after the last word sets Finished, and later calls keep it set without touching the
// caller's word.
TEST(FlatParsers, FinishedStaysSet) {
    string s = "one";
    TStringParser t(s);
    string w;
    t.GetNextWord(w);
    ASSERT_FALSE(t.Finished);
    t.GetNextWord(w);
    EXPECT_TRUE(t.Finished);
    t.GetNextWord(w);
    EXPECT_TRUE(t.Finished);
    EXPECT_EQ(w, "one");
}

struct MoveCase {
    Integer From;
    Integer To;
};

// On "ab cd": from the space at 3, the position moves forward to 4. Inside a word, it moves back
// to the word's start, so 5 goes to 4 and 2 goes to 1. A position of 0 stays put, and 6, past the
// end, becomes 7.
TEST(FlatParsers, MoveToWordStart) {
    // "ab cd": one-based string positions; the buffer is the same one lower.
    const MoveCase cases[] = {{3, 4}, {5, 4}, {4, 4}, {2, 1}, {1, 1}, {0, 0}, {6, 7}};
    for (const MoveCase& c : cases) {
        string s = "ab cd";
        TStringParser t(s);
        t.Position = c.From;
        t.MoveToWordStart();
        EXPECT_EQ(t.Position, c.To) << "string from " << c.From;

        char buf[8] = "ab cd";
        TBufferParser b(buf, sizeof buf);
        b.Position = c.From - 1;
        b.MoveToWordStart();
        // The buffer parser matches the string parser one position lower, except that positions 0
        // and -1 are left as they are.
        EXPECT_EQ(b.Position, c.From - 1 <= 0 ? c.From - 1 : c.To - 1) << "buffer from " << c.From - 1;
    }
}

// The range covers "bb" and reaches the first "c". "cc" starts at the range end, so it is taken
// whole. RangeEnd follows the edits: base+6, plus 2 for bbbb, minus 1 for C, gives base+7.
TEST(FlatParsers, CheckOfARangeChangesOnlyTheRange) {
    for (auto& rig : FlatRigs("aa bb cc dd")) {
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        p.SetRange(rig->Base() + 3, rig->Base() + 6); // from "bb" to the "c" that starts "cc"
        string w;
        for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) p.ReplaceWord(w == "bb" ? "bbbb" : "C");
        EXPECT_EQ(rig->Text(), "aa bbbb C dd");
        EXPECT_EQ(p.RangeEnd, rig->Base() + 7);
    }
}

// After "teh" becomes "those", RangeEnd grows from 11 to 13 and WordLength becomes 5, so the next
// word is looked for after the replacement. Setting WordLength to 0 restarts the search at
// Position, so "two words" is checked again word by word.
TEST(FlatParsers, ReplaceMovesRangeEndAndContinuesAfterReplacement) {
    string s = "teh cat sat";
    TStringParser t(s);
    string w;
    t.GetNextWord(w);
    ASSERT_EQ(w, "teh");
    t.ReplaceWord("those");
    EXPECT_EQ(s, "those cat sat");
    EXPECT_EQ(t.RangeEnd, 13);
    EXPECT_EQ(t.WordLength, 5);
    t.GetNextWord(w);
    EXPECT_EQ(w, "cat");
    EXPECT_EQ(t.Position, 7);
    t.ReplaceWord("two words");
    t.WordLength = 0; // test the replacement again
    t.GetNextWord(w);
    EXPECT_EQ(w, "two");
    EXPECT_THAT(Words(t), ::testing::ElementsAre("words", "sat"));
    EXPECT_EQ(s, "those two words sat");
}

// The buffer is edited in place. Growing "the" to "thee" moves RangeEnd from 6 to 7. Replacing
// "cat" at 5 with empty text removes it and leaves RangeEnd at 4, the trailing space.
TEST(FlatParsers, BufferReplacementInPlace) {
    char buf[16] = "teh cat";
    TBufferParser b(buf, sizeof buf);
    string w;
    b.GetNextWord(w);
    b.ReplaceWord("the");
    EXPECT_STREQ(buf, "the cat");
    EXPECT_EQ(b.WordLength, 3);
    b.WordLength = 0;
    b.GetNextWord(w);
    b.ReplaceWord("thee");
    EXPECT_STREQ(buf, "thee cat");
    EXPECT_EQ(b.RangeEnd, 7);
    b.GetNextWord(w);
    EXPECT_EQ(w, "cat");
    EXPECT_EQ(b.Position, 5);
    b.ReplaceWord("");
    EXPECT_STREQ(buf, "thee ");
    EXPECT_EQ(b.RangeEnd, 4);
}

// A growing replacement must fit, with its terminator, within the capacity. "thee" does not fit,
// so ReplaceRefused is set and the text, RangeEnd, WordLength and the undo record's Replacement
// all stay as they were. An equal-length word fits and clears the flag, and InsertSpace is refused
// without any flag.
TEST(FlatParsers, BufferRefusesReplacementThatWouldNotFit) {
    char buf[8] = "teh cat"; // seven characters and the terminator: full
    TBufferParser b(buf, sizeof buf);
    b.MaxUndo = 5;
    string w;
    b.GetNextWord(w);
    b.PushUndo();
    b.ReplaceWord("thee");
    EXPECT_TRUE(b.ReplaceRefused);
    EXPECT_STREQ(buf, "teh cat");
    EXPECT_EQ(b.RangeEnd, 6);
    EXPECT_EQ(b.UndoList.back()->Replacement, "");
    EXPECT_EQ(b.WordLength, 3);
    b.GetNextWord(w);
    EXPECT_EQ(w, "cat") << "the walk goes on after the word";
    b.ReplaceWord("cow");
    EXPECT_FALSE(b.ReplaceRefused);
    EXPECT_STREQ(buf, "teh cow") << "a replacement of the same length fits";
    b.InsertSpace(); // one more character does not fit either
    EXPECT_STREQ(buf, "teh cow");
    EXPECT_EQ(b.RangeEnd, 6);
}

// Auto-Correct records its replacement before it replaces: a refusal must leave a record that says the word
// is still there, so that Undo Last does not glue the text together.
TEST(FlatParsers, RefusedReplacementKeepsTheUndoRecordTrue) {
    char buf[8] = "teh cat";
    TBufferParser b(buf, sizeof buf);
    string w;
    b.GetNextWord(w);
    b.PushUndo();
    b.SetUndoReplacement("thee");
    b.SetUndoAction(acAutoCorrect);
    b.ReplaceWord("thee");
    EXPECT_TRUE(b.ReplaceRefused);
    // SetUndoReplacement had marked a replacement, and the refusal clears HasReplacement again, so
    // undoing the auto-correct leaves "teh" in place.
    EXPECT_FALSE(b.UndoList.back()->HasReplacement);
    b.GetNextWord(w);
    b.PushUndo();
    std::unique_ptr<TUndo> u = b.PopUndo();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Action, acAutoCorrect);
    EXPECT_STREQ(buf, "teh cat");
}

// With no terminator within the capacity, RangeEnd is capacity minus one. Even an equal-length
// replacement would need a terminator past the end, so only a shrinking one is made. A null buffer
// has no words, and every edit does nothing.
TEST(FlatParsers, BufferWithoutTerminatorIsNeverOverrun) {
    char buf[5] = {'a', 'b', ' ', 'c', 'd'}; // no terminator within the capacity
    TBufferParser b(buf, sizeof buf);
    EXPECT_EQ(b.RangeEnd, 4);
    EXPECT_THAT(Words(b), ::testing::ElementsAre("ab", "cd"));
    TBufferParser r(buf, sizeof buf);
    string w;
    r.GetNextWord(w);
    r.ReplaceWord("xy"); // would need a terminator past the end
    EXPECT_EQ(string(buf, 5), "ab cd");
    r.ReplaceWord("x"); // shrinks: now it fits, terminator included
    EXPECT_STREQ(buf, "x cd");

    TBufferParser none(nullptr, 100);
    EXPECT_EQ(none.RangeEnd, -1);
    EXPECT_THAT(Words(none), ::testing::IsEmpty());
    EXPECT_FALSE(none.DeleteSpace());
    none.InsertSpace();
    none.ReplaceWord("abc");
}

// The replacement stops at its embedded NUL, so only "x" goes in and RangeEnd drops from 4 to 3.
TEST(FlatParsers, ReplacementWithNulIsCutInBuffer) {
    char buf[16] = "ab cd";
    TBufferParser b(buf, sizeof buf);
    string w;
    b.GetNextWord(w);
    b.ReplaceWord(string("x\0y", 3));
    EXPECT_STREQ(buf, "x cd");
    EXPECT_EQ(b.RangeEnd, 3);
    EXPECT_THAT(Words(b), ::testing::ElementsAre("cd"));
}

// DeleteSpace returns true only when it removes a character. On "a  b", it does nothing on the
// letter, removes one of the two spaces, and does nothing past the end of "a b".
TEST(FlatParsers, DeleteSpace) {
    for (auto& rig : FlatRigs("a  b")) {
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        const Integer base = rig->Base();
        p.Position = base;
        EXPECT_FALSE(p.DeleteSpace());
        EXPECT_EQ(rig->Text(), "a  b");
        EXPECT_EQ(p.RangeEnd, base + 3);
        p.Position = base + 1;
        EXPECT_TRUE(p.DeleteSpace());
        EXPECT_EQ(rig->Text(), "a b");
        EXPECT_EQ(p.RangeEnd, base + 2);
        p.Position = base + 3;
        EXPECT_FALSE(p.DeleteSpace());
        EXPECT_EQ(rig->Text(), "a b");
    }
}

// A space goes in at Position and RangeEnd grows by one. WordLength comes out as 2 when a
// character follows the insertion point and 1 at the end of the text.
TEST(FlatParsers, InsertSpace) {
    struct Case {
        string Text;
        Integer Offset; // zero-based
        string After;
        Integer WordLength; // of the inserted text
    };
    const Case cases[] = {{"the cat", 4, "the  cat", 2}, {"the", 3, "the ", 1}};
    for (const Case& c : cases) {
        for (auto& rig : FlatRigs(c.Text)) {
            SCOPED_TRACE(string(rig->Name()) + " on " + c.Text);
            TParser& p = rig->Parser();
            const Integer rangeEnd = p.RangeEnd;
            p.Position = rig->Base() + c.Offset;
            p.InsertSpace();
            EXPECT_EQ(rig->Text(), c.After);
            EXPECT_EQ(p.RangeEnd, rangeEnd + 1);
            EXPECT_EQ(p.WordLength, c.WordLength);
        }
    }
}

// ---- The undo stack ----

struct Event {
    TParser* Sender;
    void* Source;
    Byte Kind;
    TUndo* Undo;
};

// With the default MaxUndo of 20, the 21st push drops the oldest record, so Positions 1 through 20
// remain. A MaxUndo of zero or below keeps nothing at all.
TEST(UndoStack, PushKeepsAtMostMaxUndo) {
    string s = "x";
    TStringParser t(s);
    for (int i = 0; i < 21; ++i) {
        t.Position = i;
        t.PushUndo();
    }
    ASSERT_EQ(t.UndoList.size(), 20u);
    EXPECT_EQ(t.UndoList.front()->Position, 1) << "the first pushed record is gone";
    EXPECT_EQ(t.UndoList.back()->Position, 20);

    for (Integer max : {0, -3}) {
        TStringParser z(s);
        z.MaxUndo = max;
        z.PushUndo();
        z.PushUndo();
        EXPECT_TRUE(z.UndoList.empty()) << max;
        EXPECT_FALSE(z.CanUndo());
        EXPECT_EQ(z.PopUndo(), nullptr);
    }
}

// A record copies the current word, its start (7 for "beta"), its length, Column and Line. Action,
// Kind and Replacement keep their empty defaults until set.
TEST(UndoStack, RecordHoldsParserState) {
    string s = "alpha beta";
    TStringParser t(s);
    string w;
    t.GetNextWord(w);
    t.GetNextWord(w);
    t.Column = 3;
    t.Line = 4;
    t.PushUndo();
    const TUndo& u = *t.UndoList.back();
    EXPECT_EQ(u.Word, "beta");
    EXPECT_EQ(u.Position, 7);
    EXPECT_EQ(u.WordLength, 4);
    EXPECT_EQ(u.Column, 3);
    EXPECT_EQ(u.Line, 4);
    EXPECT_EQ(u.Action, acNothing);
    EXPECT_EQ(u.Kind, 0);
    EXPECT_EQ(u.Replacement, "");
}

// Each action maps to an event kind: ChangeAll 0; Change and DeleteWithSpace 2; IgnoreAll 3;
// Ignore 4; Add 5; AutoCorrect 6; all others 1. SetUndoAction on an empty stack does nothing.
// Otherwise it stores the action on the top record and fires OnAction once, with the parser,
// Source, the kind and that record.
TEST(UndoStack, ActionKinds) {
    const std::pair<Integer, Byte> table[] = {
        {acChangeAll, 0}, {acChange, 2},      {acDeleteWithSpace, 2}, {acIgnoreAll, 3}, {acIgnore, 4},
        {acAdd, 5},       {acAutoCorrect, 6}, {acNothing, 1},         {acSuggest, 1},   {acCancel, 1}};
    for (auto [action, kind] : table) {
        string s = "x";
        TStringParser t(s);
        std::vector<Event> events;
        t.OnAction = [&](TParser* p, void* src, Byte k, TUndo* u) { events.push_back({p, src, k, u}); };
        t.SetUndoAction(action); // empty stack: nothing
        EXPECT_TRUE(events.empty());
        t.PushUndo();
        t.SetUndoAction(action);
        ASSERT_EQ(events.size(), 1u) << action;
        EXPECT_EQ(events[0].Sender, &t);
        EXPECT_EQ(events[0].Source, &s);
        EXPECT_EQ(events[0].Kind, kind) << action;
        EXPECT_EQ(events[0].Undo, t.UndoList.back().get());
        EXPECT_EQ(t.UndoList.back()->Action, action);
    }
    string s = "x";
    TStringParser quiet(s);
    quiet.PushUndo();
    quiet.SetUndoAction(acIgnore); // no method assigned: recorded, no event
    EXPECT_EQ(quiet.UndoList.back()->Action, acIgnore);
    // With no OnAction assigned, the action is still stored, but Kind stays 0.
    EXPECT_EQ(quiet.UndoList.back()->Kind, 0);
}

// The top record is the state pushed for the current word, and the one below it is the action
// being undone, so PopUndo needs at least two records. With three records it drops the top one and
// returns "two" with kind 4 for Ignore. It restores Position to 5 and sets WordLength to 0, so the
// next walk finds "two" again.
TEST(UndoStack, PopUndoTakesTwoRecords) {
    string s = "one two three";
    TStringParser t(s);
    std::vector<Event> undone;
    t.OnUndo = [&](TParser* p, void* src, Byte k, TUndo* u) { undone.push_back({p, src, k, u}); };
    string w;
    t.GetNextWord(w);
    t.PushUndo();
    EXPECT_FALSE(t.CanUndo());
    EXPECT_EQ(t.PopUndo(), nullptr);
    EXPECT_EQ(t.UndoList.size(), 1u);

    t.GetNextWord(w);
    t.PushUndo();
    t.SetUndoAction(acIgnore);
    t.GetNextWord(w);
    t.PushUndo();
    ASSERT_TRUE(t.CanUndo());
    std::unique_ptr<TUndo> u = t.PopUndo();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Word, "two");
    EXPECT_EQ(u->Kind, 4);
    EXPECT_EQ(t.UndoList.size(), 1u);
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0].Undo, u.get());
    EXPECT_EQ(undone[0].Kind, 4);
    EXPECT_EQ(t.Position, 5);
    EXPECT_EQ(t.WordLength, 0);
    t.GetNextWord(w);
    EXPECT_EQ(w, "two") << "the check resumes on the restored word";

    // Two records: the lower one comes back, the stack is empty, and the listener is told all the same.
    t.PushUndo();
    std::unique_ptr<TUndo> v = t.PopUndo();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Word, "one");
    EXPECT_TRUE(t.UndoList.empty());
    ASSERT_EQ(undone.size(), 2u);
    EXPECT_EQ(undone[1].Undo, v.get());
    EXPECT_EQ(undone[1].Kind, 1);
}

// ReplaceWord stores its text in the top record. While Undoing is set, SetUndoReplacement leaves
// the record as it is.
TEST(UndoStack, ReplacementIsRecordedUnlessUndoing) {
    string s = "teh cat";
    TStringParser t(s);
    string w;
    t.GetNextWord(w);
    t.PushUndo();
    t.ReplaceWord("the");
    EXPECT_EQ(t.UndoList.back()->Word, "teh");
    EXPECT_EQ(t.UndoList.back()->Replacement, "the");
    t.Undoing = true;
    t.SetUndoReplacement("other");
    EXPECT_EQ(t.UndoList.back()->Replacement, "the");
    t.Undoing = false;
    t.SetUndoReplacement("other");
    EXPECT_EQ(t.UndoList.back()->Replacement, "other");
}

// Empty replacement text still sets HasReplacement, so undo puts "two" back between the spaces.
TEST(UndoStack, WordReplacedByEmptyTextComesBack) {
    string s = "one two three";
    TStringParser t(s);
    string w;
    t.GetNextWord(w);
    t.GetNextWord(w);
    t.PushUndo();
    t.ReplaceWord("");
    EXPECT_EQ(s, "one  three");
    EXPECT_TRUE(t.UndoList.back()->HasReplacement);
    t.GetNextWord(w);
    t.PushUndo();
    std::unique_ptr<TUndo> u = t.PopUndo();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(s, "one two three");
    EXPECT_EQ(t.Position, 5);
    t.GetNextWord(w);
    EXPECT_EQ(w, "two");
}

// The person edited the text between the action and Undo Last: only an unchanged replacement is taken back.
TEST(UndoStack, UndoLeavesTextAloneWhenTheReplacementWasEdited) {
    struct Case {
        const char* Name;
        string Edited; // the text when Undo Last comes; "" for unchanged
        string After;
    };
    const Case cases[] = {
        {"unchanged", "", "teh cat sat"},
        {"replacement edited", "thx cat sat", "thx cat sat"},
        {"text before grew", "xthe cat sat", "xthe cat sat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        string s = "teh cat sat";
        TStringParser t(s);
        string w;
        t.GetNextWord(w);
        t.PushUndo();
        t.ReplaceWord("the");
        t.GetNextWord(w);
        t.PushUndo();
        if (!c.Edited.empty()) s = c.Edited;
        ASSERT_NE(t.PopUndo(), nullptr);
        EXPECT_EQ(s, c.After);
    }
}

} // namespace
