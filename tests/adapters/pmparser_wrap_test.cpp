// The plus memo's Start and thesaurus lookup on a word wider than a row: from a caret in any of the word's
// pieces the word is found whole, selected whole and replaced whole.
#include "AdapterRigs.h"

namespace {

TEST(PMParserWrapped, AWordOverRowsIsTakenWholeFromAnyPiece) {
    const string word = "xyzzyplughfrobnicatewidgetry";
    const string text = "so " + word + " so";
    const Integer first = 3, last = first + static_cast<Integer>(word.size());
    struct Case {
        Integer Width;
        Integer MinRows; // the word's pieces: at least this many rows show it
    };
    for (const Case& c : {Case{50, 4}, Case{80, 3}, Case{130, 2}}) {
        for (Integer caret = first; caret <= last; ++caret) {
            SCOPED_TRACE(testing::Message() << "width " << c.Width << " caret " << caret);
            PMRig rig(text);
            rig.Memo->SetWidth(c.Width);
            ASSERT_GE(rig.Memo->DisplayLineCount(), c.MinRows);
            rig.Select(caret, caret);
            TParser& p = rig.Parser();
            // As Start and the thesaurus take the word at the caret.
            p.StartAtCursor();
            p.MoveToWordStart();
            string found;
            p.GetNextWord(found);
            EXPECT_EQ(found, word);
            EXPECT_EQ(p.Position, first);
            p.SelectWord();
            EXPECT_EQ(rig.Memo->SelText(), word);
            p.ReplaceWord("cat");
            EXPECT_EQ(rig.Memo->Text(), "so cat so");
        }
    }
}

// A range that starts inside a wrapped word's later piece starts at the word.
TEST(PMParserWrapped, ARangeStartingInALaterPieceStartsAtTheWord) {
    const string text = "so xyzzyplughfrobnicatewidgetry so";
    for (Integer start = 4; start < 31; ++start) {
        PMRig rig(text);
        rig.Memo->SetWidth(80);
        ASSERT_GE(rig.Memo->DisplayLineCount(), 3);
        TParser& p = rig.Parser();
        p.SetRange(start, 34);
        p.WordLength = 0;
        EXPECT_EQ(Words(p), (std::vector<string>{"xyzzyplughfrobnicatewidgetry", "so"})) << start;
    }
}

// A paragraph break is no joint: the word on the next line starts there.
TEST(PMParserWrapped, AParagraphBreakEndsTheWordBefore) {
    PMRig rig("abcdef\r\nghi");
    rig.Select(10, 10);
    TParser& p = rig.Parser();
    p.StartAtCursor();
    p.MoveToWordStart();
    string found;
    p.GetNextWord(found);
    EXPECT_EQ(found, "ghi");
}

} // namespace
