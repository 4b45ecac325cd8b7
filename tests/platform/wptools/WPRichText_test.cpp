// The word-processor stand-in: positions over paragraphs, cursor and selection, replacing with paragraph
// breaks, the RTF subset, checked index access, the spell pass, typing, and the right click.
#include "platform/backend/Headless.h"
#include "platform/wptools/WPRichText.h"
#include "tests/platform/forms/HeadlessFixture.h"
#include "tests/platform/wptools/WPMarks.h"

#include <gmock/gmock.h>

namespace {

class WPRichTextTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(50, 50, 400, 300);
        Editor = new TWPRichText(Form);
        Editor->SetName("Editor");
        Editor->SetParent(Form);
        Editor->SetBounds(10, 10, 360, 240);
        Form->SetName("Form1");
        Form->Show();
    }
    // Marks words of a small word list as the link would answer.
    void AnswerFrom(std::vector<string> Good) {
        Editor->OnSpellCheckWord = [this, Good](TObject*, const string& w, TSpellCheckResult& res,
                                                TSpellCheckHyphen&) {
            Asked.push_back(w);
            res = std::find(Good.begin(), Good.end(), w) != Good.end() ? 0 : 2;
        };
    }
    // The misspelled words as the marks show them.
    std::vector<string> MarkedWords() { return MarkedRuns(*Editor); }
    TForm* Form = nullptr;
    TWPRichText* Editor = nullptr;
    std::vector<string> Asked;
};

TEST_F(WPRichTextTest, EachParagraphEndIsOnePositionReadingAsCarriageReturn) {
    Editor->SetText("ab\r\n\r\ncd");
    TWPRTFTextPaint& t = *Editor->RtfText();
    EXPECT_EQ(t.ParagraphCount(), 3);
    EXPECT_EQ(Editor->TextLength(), 6);
    const string expected = "ab\r\rcd\r";
    for (Integer pos = 0; pos <= 6; ++pos) {
        Editor->SetCursorPos(pos);
        EXPECT_EQ(Editor->CharAtCursor(), expected[static_cast<size_t>(pos)]) << pos;
    }
    Editor->SetCursorPos(99);
    EXPECT_EQ(Editor->CursorPos(), 6);
    Editor->CursorForward();
    EXPECT_EQ(Editor->CursorPos(), 6);
    Editor->SetCursorPos(0);
    Editor->CursorBack();
    EXPECT_EQ(Editor->CursorPos(), 0);
}

TEST_F(WPRichTextTest, ReplacingTheSelectionSplitsAndJoinsParagraphs) {
    struct Case {
        Integer Start, Length;
        string With, After;
        Integer Paragraphs, Cursor;
    };
    const Case cases[] = {
        {1, 0, "X", "aXb\r\ncd", 2, 2},
        {1, 3, "", "ad", 1, 1}, // across the paragraph end
        {1, 1, "1\r2\r\n3", "a1\r\n2\r\n3\r\ncd", 4, 6},
        {2, 1, " ", "ab cd", 1, 3},     // the paragraph end itself replaced
        {5, 0, "!", "ab\r\ncd!", 2, 6}, // at the text end
    };
    for (const Case& c : cases) {
        Editor->SetText("ab\r\ncd");
        Editor->SetSelStart(c.Start);
        Editor->SetSelLength(c.Length);
        if (c.Length > 0) {
            EXPECT_EQ(Editor->SelText(),
                      string("ab\rcd").substr(static_cast<size_t>(c.Start), static_cast<size_t>(c.Length)));
        }
        Editor->ReplaceSelection(c.With);
        EXPECT_EQ(Editor->Text(), c.After) << c.With;
        EXPECT_EQ(Editor->RtfText()->ParagraphCount(), c.Paragraphs) << c.With;
        EXPECT_EQ(Editor->CursorPos(), c.Cursor) << c.With;
        EXPECT_EQ(Editor->SelLength(), 0);
    }
}

TEST_F(WPRichTextTest, TheCursorMovesWithoutDroppingTheSelection) {
    Editor->SetText("one two");
    Editor->SetSelStart(4);
    Editor->SetSelLength(3);
    Editor->SetCursorPos(0);
    Editor->CursorForward();
    EXPECT_EQ(Editor->SelText(), "two");
    EXPECT_EQ(Editor->CursorPos(), 1);
    TWPRTFTextPaint& t = *Editor->RtfText();
    ASSERT_TRUE(t.HasSelection());
    EXPECT_TRUE(t.FirstEndIsTopLeft());
    t.SetSelection(7, 4);
    EXPECT_FALSE(t.FirstEndIsTopLeft());
    EXPECT_EQ(t.SelectionEnd(0).Pos, 7);
    EXPECT_EQ(t.SelectionEnd(1).Pos, 4);
}

struct RtfCase {
    const char* Rtf;
    string Text;
};

TEST_F(WPRichTextTest, ReadsTheRtfSubset) {
    const RtfCase cases[] = {
        {"{\\rtf1\\ansi Hello\\par World}", "Hello\r\nWorld"},
        {"{\\rtf1 a\\tab b}", "a\tb"},
        {"{\\rtf1 caf\\'e9 \\'80}", "caf\xE9 \x80"},
        {"{\\rtf1 \\{x\\} back\\\\slash}", "{x} back\\slash"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator junk{inner}}\\f0\\fs20 text\\b bold\\b0\\par}",
         "Arial;textbold\r\n"},
        {"{\\rtf1 line\r\nbreaks\\par\r\nignored}", "linebreaks\r\nignored"},
        {"{\\rtf1 \\'zz unfinished\\", " unfinished"},
    };
    for (const RtfCase& c : cases) {
        Editor->SetRtfData(c.Rtf);
        EXPECT_EQ(Editor->Text(), c.Text) << c.Rtf;
    }
    // What it writes it reads back.
    Editor->SetText("caf\xE9 {x}\\\r\n\tz");
    const string saved = Editor->RtfData();
    Editor->SetText("");
    Editor->SetRtfData(saved);
    EXPECT_EQ(Editor->Text(), "caf\xE9 {x}\\\r\n\tz");
}

TEST_F(WPRichTextTest, IndexAccessIsChecked) {
    Editor->SetText("ab\r\ncd");
    TWPRTFTextPaint& t = *Editor->RtfText();
    EXPECT_THROW(t.Paragraph(2), EListError);
    EXPECT_THROW(t.Paragraph(-1), EListError);
    EXPECT_THROW(t.Paragraph(0).LineAttr(0, 2), EListError);
    EXPECT_THROW(t.Paragraph(0).LineChar(1, 0), EListError);
    try {
        t.Paragraph(5);
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

TEST_F(WPRichTextTest, LongParagraphsWrapIntoLinesThatHoldEveryCharacter) {
    string text;
    for (int i = 0; i < 40; ++i) text += "word" + IntToStr(i) + " ";
    Editor->SetText(text);
    const TParagraph& p = Editor->RtfText()->Paragraph(0);
    ASSERT_GT(p.LineCount(), 2);
    string joined;
    for (Integer line = 0; line < p.LineCount(); ++line) {
        joined += p.LineText(line);
        EXPECT_LE(Editor->RtfText()->XOfPos(0, line, p.LineLength(line) - 1),
                  Editor->ClientWidth() - Editor->RightMargin);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Editor->RtfText()->LineTop(0, 1) - Editor->RtfText()->LineTop(0, 0),
              Editor->RtfText()->LineHeight(0, 0));
}

TEST_F(WPRichTextTest, TheSpellPassAsksOnlyAboutUncheckedWords) {
    Editor->SetText("good (bda) don't 2nd\r\nbda");
    AnswerFrom({"good", "don't", "2nd"});
    Editor->RtfText()->SpellCheckParagraph(0);
    EXPECT_THAT(Asked, ::testing::ElementsAre("good", "bda", "don't", "2nd"));
    EXPECT_THAT(MarkedWords(), ::testing::ElementsAre("bda"));
    Asked.clear();
    Editor->RtfText()->SpellCheckParagraph(0);
    EXPECT_TRUE(Asked.empty());
    Editor->RtfText()->SpellCheckParagraph(1);
    EXPECT_THAT(Asked, ::testing::ElementsAre("bda"));
}

TEST_F(WPRichTextTest, TypingAsksAboutAWordOnceItIsFinished) {
    AnswerFrom({"the", "cat"});
    Editor->SetFocus();
    Editor->UserType("the cta");
    EXPECT_THAT(Asked, ::testing::ElementsAre("the"));
    EXPECT_TRUE(MarkedWords().empty());
    Editor->UserType(" ");
    EXPECT_THAT(MarkedWords(), ::testing::ElementsAre("cta"));
    // Mending the word asks again.
    Editor->UserKey(VK_LEFT);
    Editor->UserKey(VK_BACK);
    Editor->UserKey(VK_BACK);
    Editor->UserType("at");
    Editor->UserKey(VK_END);
    Editor->UserType("\r");
    EXPECT_EQ(Editor->Text(), "the cat \r\n");
    EXPECT_TRUE(MarkedWords().empty());
}

TEST_F(WPRichTextTest, RightClickOverAWordHandsItToTheHandler) {
    Editor->SetText("one twoo three");
    AnswerFrom({"one", "three"});
    Editor->RtfText()->SpellCheckParagraph(0);
    struct Call {
        Integer Pos, Len;
        string Text;
        bool Misspelled;
    };
    std::vector<Call> calls;
    string replaceWith;
    bool clearMark = false;
    Editor->OnMouseDownRight = [&](TObject*, TMouseButton button, TShiftState, Integer, Integer, Integer pos,
                                   Integer len, string& text, TAttr& atr) {
        EXPECT_EQ(button, mbRight);
        calls.push_back({pos, len, text, atr.Has(afsMisSpelled)});
        if (!replaceWith.empty()) text = replaceWith;
        if (clearMark) atr.Exclude(afsMisSpelled);
    };
    const TWPRTFTextPaint& t = *Editor->RtfText();
    auto xOf = [&](Integer pos) { return t.XOfPos(0, 0, pos) + 2; };
    const Integer y = t.LineTop(0, 0) + 3;

    Script().RightClick("Form1.Editor", xOf(3), y); // the blank: no word
    Script().RightClick("Form1.Editor", xOf(5), y);
    while (!Script().Empty()) Application->ProcessMessages();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Pos, 4);
    EXPECT_EQ(calls[0].Len, 4);
    EXPECT_EQ(calls[0].Text, "twoo");
    EXPECT_TRUE(calls[0].Misspelled);

    clearMark = true; // the attributes alone: the whole word loses its mark
    Editor->UserRightClick(xOf(6), y);
    EXPECT_TRUE(MarkedWords().empty());
    EXPECT_EQ(Editor->Text(), "one twoo three");

    replaceWith = "two"; // a new text replaces the word and takes the attributes returned
    Editor->UserRightClick(xOf(4), y);
    EXPECT_EQ(Editor->Text(), "one two three");
    EXPECT_TRUE(t.Paragraph(0).Attrs[4].Has(afsWasChecked));
    EXPECT_FALSE(t.Paragraph(0).Attrs[4].Has(afsMisSpelled));
}

TEST_F(WPRichTextTest, PaintingDrawsAWavyLineUnderMarkedWordsOnly) {
    Editor->SetText("good bda");
    AnswerFrom({"good"});
    Editor->RtfText()->SpellCheckParagraph(0);
    Editor->Canvas().Log.clear();
    Editor->Paint();
    std::vector<string> lines;
    for (const string& entry : Editor->Canvas().Log)
        if (entry.rfind("Line ", 0) == 0) lines.push_back(entry);
    const TWPRTFTextPaint& t = *Editor->RtfText();
    const Integer from = t.XOfPos(0, 0, 5), to = t.XOfPos(0, 0, 8);
    ASSERT_FALSE(lines.empty());
    for (const string& l : lines) {
        const Integer x = StrToInt(l.substr(5, l.find(',') - 5));
        EXPECT_GE(x, from) << l;
        EXPECT_LE(x, to) << l;
    }
}

} // namespace

namespace {

// The word processor's keys are the other editors' keys: the same presses on the same text, wrapped at the
// same width and shown 5 rows high, in a memo and in the word processor, leave the same text, selection and
// view. Rows: 0 "aaaa bbbb ", 10 "cccc", 16 "dddd", 22 "", 24 ten e, 34 eight e, then f g h i j at 44, 47,
// 50, 53, 56 (memo positions, where a paragraph end is CR LF; the word processor's count it once).
const string KeyText = "aaaa bbbb cccc\r\ndddd\r\n\r\n" + string(18, 'e') + "\r\nf\r\ng\r\nh\r\ni\r\nj";

Integer WPPosOf(Integer MemoPos) {
    Integer breaks = 0;
    for (Integer i = 0; i + 1 < MemoPos; ++i)
        if (KeyText[static_cast<size_t>(i)] == '\r') ++breaks;
    return MemoPos - breaks;
}

} // namespace

TEST_F(WPRichTextTest, KeysMoveAsInTheOtherEditors) {
    auto* memo = new TMemo(Form);
    memo->SetParent(Form);
    memo->SetBounds(10, 10, 66, 69); // wraps at 60 pixels and shows 5 rows
    Editor->SetBounds(10, 10, 68, 67); // the same, inside its margins
    const TShiftState none{}, shift{ssShift}, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
    struct Case {
        Integer From;
        Word Key;
        TShiftState Shift;
        Integer Anchor, Caret, Top; // in the memo
    };
    const Case cases[] = {
        {2, VK_END, none, 9, 9, 0},         // a wrapped row ends before the blank it wraps after
        {12, VK_END, shift, 12, 14, 0},     // the paragraph's last row at its end
        {12, VK_HOME, none, 10, 10, 0},     // the row's start
        {0, VK_RIGHT, ctrl, 5, 5, 0},       // Ctrl: by word
        {10, VK_RIGHT, ctrlShift, 10, 14, 0},
        {14, VK_RIGHT, ctrl, 16, 16, 0},    // over the paragraph end
        {12, VK_LEFT, ctrl, 10, 10, 0},
        {16, VK_LEFT, ctrl, 14, 14, 0},     // back over the paragraph end
        {14, VK_RIGHT, none, 16, 16, 0},    // plain arrows step over it as one
        {16, VK_LEFT, none, 14, 14, 0},
        {12, VK_HOME, ctrl, 0, 0, 0},       // Ctrl: the text's ends, the view with them
        {12, VK_END, ctrl, 57, 57, 6},
        {2, VK_DOWN, none, 12, 12, 0},      // by row, keeping x
        {26, VK_UP, none, 22, 22, 0},
        {2, VK_NEXT, none, 36, 36, 5},      // a page down: the caret 5 rows on, the view with it
        {36, VK_NEXT, none, 57, 57, 6},     // the view stops at the last page
        {57, VK_PRIOR, shift, 57, 34, 1}, // "j" is narrow: its end is nearer the row's start
        {16, VK_BACK, none, 14, 14, 0},     // Backspace joins the paragraphs
        {14, VK_DELETE, none, 14, 14, 0},
        {5, VK_BACK, none, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.From << " key " << c.Key);
        memo->Clear(); // a new text: no run of Up and Down goes on, the view at the top
        memo->SetText(KeyText);
        Editor->SetText(KeyText);
        memo->Model().SetSelAnchored(c.From, c.From);
        Editor->SetSelStart(WPPosOf(c.From));
        memo->UserKey(c.Key, c.Shift);
        Editor->UserKey(c.Key, c.Shift);
        const TTextModel& m = memo->Model();
        const Integer anchor = m.Caret() == m.SelStart() ? m.SelEnd() : m.SelStart();
        EXPECT_EQ(anchor, c.Anchor);
        EXPECT_EQ(m.Caret(), c.Caret);
        EXPECT_EQ(m.FirstVisibleLine(), c.Top);
        const TWPRTFTextPaint& t = *Editor->RtfText();
        EXPECT_EQ(Editor->Text(), memo->Text());
        EXPECT_EQ(t.SelStart(), WPPosOf(m.SelStart()));
        EXPECT_EQ(t.SelLength(), WPPosOf(m.SelEnd()) - WPPosOf(m.SelStart()));
        EXPECT_EQ(Editor->CursorPos(), WPPosOf(m.Caret()));
        EXPECT_EQ(t.VertOffset(), c.Top * t.LineHeight(0, 0)) << "the word processor's view";
    }
}
