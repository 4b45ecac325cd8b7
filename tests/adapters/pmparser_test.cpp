// What only the plus-memo parser does: its navigator, tags skipped whatever the options, the caret rules of
// StartAtCursor, the range of a selection, and formatting codes between words.
#include "AdapterRigs.h"

namespace {

TEST(PMParser, AnotherControlIsRefused) {
    TForm form(nullptr);
    auto* memo = Place<TMemo>(form, 0, 0, 100, 100);
    try {
        TPlusMemoParser parser(memo);
        FAIL() << "made a parser on a memo";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Internal error: component is not a TPlusMemo");
    }
}

TEST(PMParser, TagsAreSkippedWithTheOptionOff) {
    PMRig rig("a <b>bold</b> c");
    TParser& p = rig.Parser();
    p.SetIgnoreHTML(false);
    const std::vector<Found> found = Walk(p);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].Word, "bold");
    EXPECT_TRUE(found[1].NoRepeat);
    EXPECT_TRUE(p.IgnoreHTML);
}

TEST(PMParser, StartAtCursorStandsOneBeforeTheCaret) {
    struct Case {
        Integer Caret, Position, Line, Column;
    };
    PMRig rig("word\r\nnext one");
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{6, 5, 1, 0}, Case{8, 7, 1, 2}}) {
        rig.Select(c.Caret, c.Caret);
        TParser& p = rig.Parser();
        p.StartAtCursor();
        EXPECT_EQ(p.Position, c.Position) << c.Caret;
        EXPECT_EQ(p.Line, c.Line) << c.Caret;
        EXPECT_EQ(p.Column, c.Column) << c.Caret;
    }
}

TEST(PMParser, LineAndColumnComeFromTheNavigator) {
    PMRig rig("one\r\n  two three");
    const std::vector<Found> found = Walk(rig.Parser());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], (Found{"two", 7, 1, 2}));
    EXPECT_EQ(found[2], (Found{"three", 11, 1, 6}));
}

TEST(PMParser, SelectionLimitsTheCheckAndSetRangeStartsAtAWord) {
    PMRig rig("one two three four");
    TParser& p = rig.Parser();
    rig.Select(12, 5); // "wo thre": the caret at 5, the selection running forwards from it
    p.StartAtCursor();
    p.StopAtSelectionEnd();
    EXPECT_EQ(p.RangeEnd, 12);
    p.WordLength = 0;
    EXPECT_EQ(Words(p), (std::vector<string>{"two", "three"}));
    p.SetRange(9, 18); // inside "three"
    EXPECT_EQ(p.Position, 8);
    EXPECT_EQ(rig.Memo->SelStart(), 8);
    EXPECT_EQ(rig.Memo->SelLength(), 0);
}

// A selection made either way checks every word it holds: made forwards it leaves the caret at its right end
// and its length negative, and the range still begins at its left end.
TEST(PMParser, ASelectionMadeEitherWayChecksAllItsWords) {
    struct Case {
        const char* Name;
        Integer Anchor, Caret;
        std::vector<string> Words;
    };
    // "twoo threee" lies at 5 to 16.
    const Case cases[] = {
        {"forwards", 5, 16, {"twoo", "threee"}},
        {"backwards", 16, 5, {"twoo", "threee"}},
        {"forwards from inside a word", 7, 16, {"twoo", "threee"}},
        {"forwards over one word", 10, 16, {"threee"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PMRig rig("onee twoo threee fourr five");
        TParser& p = rig.Parser();
        rig.Select(c.Anchor, c.Caret);
        p.StartAtCursor();
        p.StopAtSelectionEnd();
        EXPECT_EQ(Words(p), c.Words);
    }
}

TEST(PMParser, FormattingCodesSeparateWords) {
    PMRig rig(string("plain") + pmBold + "bold" + pmBold + pmItalic + "it" + pmItalic);
    EXPECT_EQ(Words(rig.Parser()), (std::vector<string>{"plain", "bold", "it"}));
}

} // namespace
