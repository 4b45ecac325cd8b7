// What only the word-processor parser does: the range at the selection's end, the word rectangle without a
// selection, spaces at paragraph and text ends, and the adapter's plain routines.
#include "AdapterRigs.h"

namespace {

// The selection "two, " covers positions 4 to 8, so StopAtSelectionEnd sets RangeEnd to 9. "three"
// starts at 9, right on that end, and is still walked, so a word that begins where the selection
// stops is checked too.
TEST(WPParser, StopAtSelectionEndChecksAWordThatStartsJustAfterTheSelection) {
    WPRig rig("one two, three four");
    TParser& p = rig.Parser();
    rig.Editor->SetSelStart(4);
    rig.Editor->SetSelLength(5); // "two, " ends with a delimiter; "three" starts right after it
    p.StartAtCursor();
    p.StopAtSelectionEnd();
    EXPECT_EQ(p.RangeEnd, 9);
    EXPECT_EQ(Words(p), (std::vector<string>{"two", "three"}));
}

// The range 0 to 7 ends inside "beta" (positions 6 to 9), yet the walk returns the whole word and
// not a cut piece of it.
TEST(WPParser, AWordRunningPastTheRangeEndIsTakenWhole) {
    WPRig rig("alpha beta");
    TParser& p = rig.Parser();
    p.SetRange(0, 7);
    EXPECT_EQ(Words(p), (std::vector<string>{"alpha", "beta"}));
}

// With nothing selected, GetWordRect overwrites the given 5 with -1 in Left.
TEST(WPParser, NoSelectionNoWordRectangle) {
    WPRig rig("alpha beta");
    TRect r{5, 5, 5, 5};
    rig.Parser().GetWordRect(r);
    EXPECT_EQ(r.Left, -1);
}

// Editor positions count the paragraph break as one character, so in "ab\r\ncd" position 2 is the
// first paragraph's end and 5 is the text's end. Each insertion lengthens the range by one and
// leaves the cursor at the insertion point.
TEST(WPParser, InsertSpaceBeforeACharacterAtAParagraphEndAndAtTheTextEnd) {
    struct Case {
        Integer Position;
        string After;
    };
    const string text = "ab\r\ncd";
    for (const Case& c : {Case{1, "a b\r\ncd"}, Case{2, "ab \r\ncd"}, Case{5, "ab\r\ncd "}}) {
        WPRig rig(text);
        TParser& p = rig.Parser();
        const Integer rangeEnd = p.RangeEnd;
        p.Position = c.Position;
        p.InsertSpace();
        EXPECT_EQ(rig.Text(), c.After) << c.Position;
        EXPECT_EQ(p.RangeEnd, rangeEnd + 1);
        EXPECT_EQ(rig.Editor->RtfText()->ParagraphCount(), 2) << "no stray paragraph";
        EXPECT_EQ(rig.Editor->CursorPos(), c.Position);
    }
}

// Position 1 holds 'b', so false comes back and nothing changes. Position 2 is the space, and
// RangeEnd drops from 5 to 4.
TEST(WPParser, DeleteSpaceOnlyOnASpace) {
    WPRig rig("ab cd");
    TParser& p = rig.Parser();
    p.Position = 1;
    EXPECT_FALSE(p.DeleteSpace());
    EXPECT_EQ(rig.Text(), "ab cd");
    p.Position = 2;
    EXPECT_TRUE(p.DeleteSpace());
    EXPECT_EQ(rig.Text(), "abcd");
    EXPECT_EQ(p.RangeEnd, 4);
}

// 0, 4 and 8 are where "one", "two" and "three" start, with the paragraph break counted as one
// position.
TEST(WPParser, TheCursorFollowsTheWalk) {
    WPRig rig("one two\r\nthree");
    TParser& p = rig.Parser();
    string w;
    for (const Integer expected : {0, 4, 8}) {
        p.GetNextWord(w);
        EXPECT_EQ(rig.Editor->CursorPos(), expected) << w;
    }
}

TEST(WPAdapter, IsWordDelimiter) {
    // Each character is passed by address, one at a time.
    for (char c : string(" \t\r.,!?\x01")) EXPECT_TRUE(IsWordDelimiter(&c)) << int(c);
    for (char c : string("a(\"';:-")) EXPECT_FALSE(IsWordDelimiter(&c)) << c;
}

// The handler answers 2 for "bda" and 0 for anything else. Each of the two passes asks about all
// four words again in paragraph order, and the empty middle paragraph asks nothing. Position 5
// lies inside "bda" and so carries the misspelled mark.
TEST(WPAdapter, RecheckAllParagraphsAsksAboutEveryWordAgain) {
    WPRig rig("good bda\r\n\r\nbda good");
    std::vector<string> asked;
    rig.Editor->OnSpellCheckWord = [&](TObject*, const string& w, TSpellCheckResult& res,
                                       TSpellCheckHyphen&) {
        asked.push_back(w);
        res = w == "bda" ? 2 : 0;
    };
    RecheckAllParagraphs(rig.Editor);
    RecheckAllParagraphs(rig.Editor);
    EXPECT_EQ(asked, (std::vector<string>{"good", "bda", "bda", "good", "good", "bda", "bda", "good"}));
    TWPRTFTextPaint& t = *rig.Editor->RtfText();
    EXPECT_TRUE(t.Paragraph(0).LineAttr(0, 5).Has(afsMisSpelled));
    EXPECT_FALSE(t.Paragraph(0).LineAttr(0, 0).Has(afsMisSpelled));
    EXPECT_TRUE(t.Paragraph(2).LineAttr(0, 0).Has(afsWasChecked));
}

} // namespace
