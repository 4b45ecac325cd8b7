// The word-processor and plus-memo parsers against the same tables: whole walks with tags and addresses,
// starting at the caret, word rectangles, scrolling, a repeated word deleted and undone, and the words of
// random texts compared with the memo parser's.
#include "AdapterRigs.h"
#include "platform/syntaxmemo/SyntaxMemo.h"

namespace {

// The word a walk must return, with the Special and NoRepeat flags the parser must report for it.
// Both flags default to false.
struct Expect {
    string Word;
    bool Special = false, NoRepeat = false;
};

struct WalkCase {
    const char* Name;
    string Text;
    // Copied to the parser's IgnoreInternet. With false, addresses are walked as ordinary words,
    // as the AddressesAsWordsWithoutInternet row shows.
    bool IgnoreInternet;
    std::vector<Expect> Words;
};

// Each row runs on both rigs. A word's expected position is found in the rig's flattened text, so
// one row covers both ways of counting breaks.
const WalkCase WalkCases[] = {
    {"Empty", "", true, {}},
    {"OneWordAtTheEnd", "one", true, {{"one"}}},
    {"AcrossParagraphs", "a\r\n\r\nb c\r\nd", true, {{"a"}, {"b"}, {"c"}, {"d"}}},
    {"TagsAndAddresses",
     "Hello wrold.\r\n(don't) see <b>bold</b> HTTP://x.y/z, Ftp:a news:b me@x.y.z end",
     true,
     {{"Hello"},
      {"wrold"},
      {"don't"},
      {"see"},
      {"bold", false, true},
      {"HTTP://x.y/z", true, true},
      {"Ftp:a", true, true},
      {"news:b", true, true},
      {"me@x.y.z", true, true},
      {"end"}}},
    {"AddressesAsWordsWithoutInternet", "Ftp:a me@x.y", false, {{"Ftp"}, {"a"}, {"me"}, {"x"}, {"y"}}},
    {"SchemeBeforeABlankAndOtherSchemes",
     "news: ftp gopher:x",
     true,
     {{"news:", true, true}, {"ftp"}, {"gopher"}, {"x"}}},
    {"AddressAtTheTextEnd", "mail me@host", true, {{"mail"}, {"me@host", true, true}}},
    {"UnclosedTagSkipsTheRest", "x <unclosed tag words", true, {{"x"}}},
};

class ParserWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ParserWalk, FindsEveryWordWhereItStands) {
    const WalkCase& c = GetParam();
    for (auto& rig : EditorRigs(c.Text)) {
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        p.SetIgnoreHTML(true); // the plus-memo parser skips tags in any case
        p.IgnoreInternet = c.IgnoreInternet;
        const string flat = rig->Flat(c.Text);
        const std::vector<Found> found = Walk(p);
        ASSERT_EQ(found.size(), c.Words.size());
        size_t from = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            // Each word is looked for from the end of the previous one. In "a\r\n\r\nb c\r\nd", b
            // is expected at 3 in the word processor and at 5 in the plus memo.
            const size_t at = flat.find(c.Words[i].Word, from);
            ASSERT_NE(at, string::npos);
            EXPECT_EQ(found[i].Word, c.Words[i].Word);
            EXPECT_EQ(found[i].Position, static_cast<Integer>(at)) << found[i];
            EXPECT_EQ(found[i].Special, c.Words[i].Special) << found[i];
            EXPECT_EQ(found[i].NoRepeat, c.Words[i].NoRepeat) << found[i];
            from = at + c.Words[i].Word.size();
        }
        // Once the walk has finished, GetNextWord must leave the word it is given unchanged.
        EXPECT_TRUE(p.Finished);
        string w = "kept";
        p.GetNextWord(w);
        EXPECT_EQ(w, "kept") << "a finished walk leaves the word alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParserWalk, ::testing::ValuesIn(WalkCases), CaseName<WalkCase>);

// Where the dialog's Start action and a thesaurus lookup begin: StartAtCursor, MoveToWordStart, and a walk
// from there. "|" marks the caret.
struct CaretCase {
    const char* Name;
    string Text;
    string Word;
};

// The "|" is removed before the rigs are built, and its place becomes the caret.
const CaretCase CaretCases[] = {
    {"AtTheStart", "|alpha beta gamma", "alpha"},
    {"InAWordsMiddle", "alpha be|ta gamma", "beta"},
    {"OnTheBlankAfterAWord", "alpha beta| gamma", "beta"},
    {"AfterTheBlank", "alpha beta |gamma", "gamma"},
    {"AtTheTextEnd", "alpha beta gamma|", "gamma"},
    {"InTheNextParagraph", "alpha beta\r\ngam|ma delta", "gamma"},
    {"AtAParagraphStart", "alpha beta\r\n|gamma delta", "gamma"},
};

class ParserCaret : public ::testing::TestWithParam<CaretCase> {};

TEST_P(ParserCaret, StartsWithTheWordAtOrBeforeTheCaret) {
    const CaretCase& c = GetParam();
    string text = c.Text;
    const size_t mark = text.find('|');
    text.erase(mark, 1);
    for (auto& rig : EditorRigs(text)) {
        SCOPED_TRACE(rig->Name());
        // The caret is the flattened length of the text before "|". For "alpha beta\r\n|gamma
        // delta" that is 11 in the word processor and 12 in the plus memo.
        const auto caret = static_cast<Integer>(rig->Flat(text.substr(0, mark)).size());
        rig->Select(caret, caret);
        TParser& p = rig->Parser();
        p.StartAtCursor();
        p.MoveToWordStart();
        p.WordLength = 0;
        string w;
        p.GetNextWord(w);
        EXPECT_EQ(w, c.Word);
        // The expected start is the last occurrence of the word beginning at or before the caret.
        // For "alpha beta| gamma" the caret is 10 and rfind gives 6.
        EXPECT_EQ(p.Position, static_cast<Integer>(
                                  rig->Flat(text).rfind(c.Word, rig->Flat(text.substr(0, mark)).size())));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParserCaret, ::testing::ValuesIn(CaretCases), CaseName<CaretCase>);

// The same word is selected forward and then backward, and both rectangles must match. The
// rectangle must be the width of "word" in the control's font, one line high, and on the second
// line.
TEST(EditorParsers, WordRectangleIsTheSameForBothDirections) {
    const string text = "first line\r\nthe word here";
    for (auto& rig : EditorRigs(text)) {
        SCOPED_TRACE(rig->Name());
        const auto start = static_cast<Integer>(rig->Flat(text).find("word"));
        TRect forward{}, backward{};
        rig->Select(start, start + 4);
        rig->Parser().GetWordRect(forward);
        rig->Select(start + 4, start);
        rig->Parser().GetWordRect(backward);
        EXPECT_EQ(forward, backward);
        const TPoint origin = rig->Control().ClientToScreen(Point(0, 0));
        const Integer lh = LineHeightOf(rig->Control().Font()->Desc());
        EXPECT_GT(forward.Left, origin.X);
        EXPECT_EQ(forward.Right - forward.Left,
                  FontMetrics().TextWidth(rig->Control().Font()->Desc(), "word"));
        EXPECT_EQ(forward.Bottom - forward.Top, lh);
        EXPECT_GE(forward.Top, origin.Y + lh) << "on the second line";
    }
}

TEST(EditorParsers, ScrollToWordPutsTheWordHalfAPageDown) {
    string text;
    for (int i = 0; i < 60; ++i) text += "line " + IntToStr(i) + "\r\n";
    for (auto& rig : EditorRigs(text)) {
        SCOPED_TRACE(rig->Name());
        TParser& p = rig->Parser();
        const Integer lh = LineHeightOf(rig->Control().Font()->Desc());
        for (const string target : {"1", "50"}) {
            const auto at = static_cast<Integer>(rig->Flat(text).find("line " + target + "\r") + 5);
            p.SetRange(at, p.RangeEnd);
            p.WordLength = 0;
            string w;
            p.GetNextWord(w);
            ASSERT_EQ(w, target);
            p.SelectWord();
            p.ScrollToWord();
            if (auto* wp = dynamic_cast<WPRig*>(rig.get())) {
                const Integer top = wp->Editor->RtfText()->CursorLineTop();
                EXPECT_EQ(wp->Editor->RtfText()->VertOffset(), std::max(0, top - wp->Editor->Height() / 2));
                if (target == "1") {
                    EXPECT_EQ(wp->Editor->RtfText()->VertOffset(), 0);
                }
            } else {
                auto* memo = static_cast<PMRig*>(rig.get())->Memo;
                // In the plus memo, half is half the number of whole lines that fit. The top line
                // must be the target's line minus half, clamped at 0.
                const Integer half = (memo->ClientHeight() / lh) / 2;
                EXPECT_EQ(memo->TopLine(), std::max(0, StrToInt(target) - half));
                if (target == "1") {
                    EXPECT_EQ(memo->TopLine(), 0);
                }
            }
        }
    }
}

struct RepeatCase {
    const char* Name;
    string Text;
    string After;
    Integer Action;
};

const RepeatCase RepeatCases[] = {
    {"MidTextWithItsSpace", "the the cat", "the cat", acDeleteWithSpace},
    {"BeforeAFullStop", "so so. then", "so . then", acChange},
    {"AtAParagraphEnd", "end end\r\nnext", "end \r\nnext", acChange},
    {"AcrossAParagraph", "a\r\nb b  c", "a\r\nb  c", acDeleteWithSpace},
    {"AtTheTextEnd", "it is is", "it is ", acChange},
    {"AtTheTextEndWithASpace", "it is is ", "it is ", acDeleteWithSpace},
};

class ParserRepeat : public ::testing::TestWithParam<RepeatCase> {};

// The component's handling of a repeated word (one space in its place, then one or two spaces deleted), and
// its undo.
TEST_P(ParserRepeat, DeletionAndUndoRestoreEveryByte) {
    const RepeatCase& c = GetParam();
    for (auto& rig : EditorRigs(c.Text)) {
        SCOPED_TRACE(rig->Name());
        // The last argument is the number of positions the change removes. For example, "the the
        // cat" to "the cat" removes 4 in both rigs.
        ExpectRepeatedWordRoundTrip(*rig, c.Text, c.After, c.Action,
                                    static_cast<Integer>(rig->Flat(c.Text).size() - rig->Flat(c.After).size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParserRepeat, ::testing::ValuesIn(RepeatCases), CaseName<RepeatCase>);

TEST(EditorParsers, RandomTextsGiveTheMemoParsersWords) {
    // A fixed seed keeps the 150 texts the same on every run, with lengths from 2 to 26.
    std::mt19937 rng(1414);
    size_t total = 0;
    for (int round = 0; round < 150; ++round) {
        const string text = RandomText(rng, 2 + round % 25);
        for (auto& rig : EditorRigs(text)) {
            SCOPED_TRACE(string(rig->Name()) + " on \"" + text + "\"");
            // The plus-memo parser always skips tags, so both sides turn tag skipping on for it
            // and off for the word processor. The walks are then compared like for like.
            const bool tags = dynamic_cast<PMRig*>(rig.get()) != nullptr; // which skips tags always
            ControlRig<TMemo> memo(text, 5, "memo");
            memo.Parser().SetIgnoreHTML(tags);
            rig->Parser().SetIgnoreHTML(tags);
            const std::vector<Found> expected = Walk(memo.Parser());
            const std::vector<Found> found = Walk(rig->Parser());
            ASSERT_EQ(found.size(), expected.size());
            total += found.size();
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].Word, expected[i].Word);
                EXPECT_EQ(found[i].Special, expected[i].Special);
                EXPECT_EQ(found[i].NoRepeat, expected[i].NoRepeat);
            }
            // The test stops at the first failing text.
            if (HasFailure()) return;
        }
    }
    // Counts the words of every walk on both rigs. Over 1500 are required.
    EXPECT_GT(total, 1500u);
}

// The person types while the check shows a later word, then Start and Undo Last: the editors tell every
// change of their text, so the undo records follow it, and typing before a changed word (that word itself
// included) is never written over.
TEST(EditorParsers, UndoAfterTypingPutsBackOnlyTheCheckersChange) {
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.Name);
        std::vector<std::unique_ptr<ParserRig>> rigs;
        for (auto& rig : EditorRigs(c.Text)) rigs.push_back(std::move(rig));
        // A message-driven parser on a syntax memo joins the two editor rigs. Each rig must report
        // that it follows changes and must give c.Followed from the undo.
        rigs.push_back(std::make_unique<ControlRig<TSyntaxMemo>>(c.Text, 3, "message-driven on a syntax memo"));
        for (auto& rig : rigs) {
            SCOPED_TRACE(rig->Name());
            EXPECT_TRUE(rig->Parser().FollowsChanges());
            EXPECT_EQ(UndoAfterTyping(*rig, c), c.Followed);
        }
    }
}

} // namespace
