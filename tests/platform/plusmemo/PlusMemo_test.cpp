// The plus-memo stand-in: positions with two per paragraph break, the caret-based signed selection, display
// lines, the caret point and scrolling, the navigator, and marks that follow edits.
#include "platform/plusmemo/PlusMemo.h"
#include "tests/platform/forms/HeadlessFixture.h"

namespace {

class PlusMemoTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(50, 50, 400, 300);
        Memo = new TPlusMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, 360, 240);
        Memo->SetText("one two\r\n\r\nthree");
        Form->Show();
    }
    TForm* Form = nullptr;
    TPlusMemo* Memo = nullptr;
};

TEST_F(PlusMemoTest, AParagraphBreakCountsTwo) {
    EXPECT_EQ(Memo->CharCount(), 16);
    EXPECT_EQ(Memo->CharAt(7), '\r');
    EXPECT_EQ(Memo->CharAt(8), '\n');
    EXPECT_EQ(Memo->CharAt(11), 't');
    EXPECT_EQ(Memo->CharAt(16), '\0');
    EXPECT_EQ(Memo->CharAt(-1), '\0');
    EXPECT_EQ(Memo->GetTextPart(4, 13), "two\r\n\r\nth");
    EXPECT_EQ(Memo->GetTextPart(14, 99), "ee");
    EXPECT_EQ(Memo->DisplayLineCount(), 3);
    EXPECT_EQ(Memo->DisplayLine(2), "three");
    EXPECT_EQ(Memo->DisplayLine(3), "");
}

TEST_F(PlusMemoTest, TheSelectionRunsFromTheCaretWithASignedLength) {
    struct Case {
        Integer Start, Length;
        string Selected;
        Integer Line, Col;
    };
    const Case cases[] = {
        {4, 3, "two", 0, 4},
        {7, -3, "two", 0, 7},
        {11, -4, "\r\n\r\n", 2, 0},
        {14, 5, "ee", 2, 3}, // clamped at the end
    };
    for (const Case& c : cases) {
        Memo->SetSelLength(0);
        Memo->SetSelStart(c.Start);
        Memo->SetSelLength(c.Length);
        EXPECT_EQ(Memo->SelText(), c.Selected) << c.Start;
        EXPECT_EQ(Memo->SelStart(), c.Start);
        EXPECT_EQ(Memo->SelLine(), c.Line) << c.Start;
        EXPECT_EQ(Memo->SelCol(), c.Col) << c.Start;
    }
    // Moving the caret keeps the length.
    Memo->SetSelLength(0);
    Memo->SetSelStart(0);
    Memo->SetSelLength(3);
    Memo->SetSelStart(4);
    EXPECT_EQ(Memo->SelLength(), 3);
    EXPECT_EQ(Memo->SelText(), "two");
    Memo->SetSelText("2");
    EXPECT_EQ(Memo->Text(), "one 2\r\n\r\nthree");
    EXPECT_EQ(Memo->SelStart(), 5);
    EXPECT_EQ(Memo->SelLength(), 0);
}

TEST_F(PlusMemoTest, CaretPointAndTopLine) {
    const Integer lh = Memo->LineHeight();
    EXPECT_EQ(lh, LineHeightOf(Memo->Font()->Desc()));
    Memo->SetSelStart(13);
    EXPECT_EQ(Memo->CaretPoint(), Point(1 + FontMetrics().TextWidth(Memo->Font()->Desc(), "th"), 2 * lh));
    Memo->SetTopLine(1);
    EXPECT_EQ(Memo->TopLine(), 0) << "the three lines fit: the view stays at the top";
    Memo->SetClientHeight(lh); // one line shows: the view goes down to the last
    Memo->SetTopLine(1);
    EXPECT_EQ(Memo->TopLine(), 1);
    EXPECT_EQ(Memo->CaretPoint().Y, lh);
    Memo->SetTopLine(-5);
    EXPECT_EQ(Memo->TopLine(), 0);
}

TEST_F(PlusMemoTest, TheNavigatorTellsLineAndColumn) {
    TPlusNavigator nav(Memo);
    struct Case {
        Integer Pos, Line, Col;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{7, 0, 7}, Case{9, 1, 0}, Case{13, 2, 2}, Case{99, 2, 5}}) {
        nav.SetPos(c.Pos);
        EXPECT_EQ(nav.DisplayLine(), c.Line) << c.Pos;
        EXPECT_EQ(nav.DisplayCol(), c.Col) << c.Pos;
    }
    TEdit edit(Form);
    EXPECT_THROW(TPlusNavigator{&edit}, Exception);
}

TEST_F(PlusMemoTest, MarksFollowEditsAndGoWithTheWordsTheyTouch) {
    Memo->AddMark(0, 3);  // one
    Memo->AddMark(4, 3);  // two
    Memo->AddMark(11, 5); // three
    Memo->SetSelStart(4);
    Memo->SetSelLength(3);
    Memo->SetSelText("2"); // replaces "two"
    EXPECT_EQ(Memo->Marks(), (std::vector<TTextMark>{{0, 3}, {9, 5}}));
    Memo->SetSelStart(3);
    Memo->SetFocus();
    Memo->UserType("x"); // typed right after "one"
    EXPECT_EQ(Memo->Marks(), (std::vector<TTextMark>{{10, 5}}));
    EXPECT_TRUE(Memo->Marked(12));
    EXPECT_FALSE(Memo->Marked(2));
}

} // namespace
