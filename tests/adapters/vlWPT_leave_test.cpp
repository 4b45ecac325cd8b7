// The word-processor link with live checking on: the word being typed is left unchecked while the cursor is
// in it, and checked once the cursor leaves it by any key or click, also at the end of a paragraph and of
// the text; a move inside the word keeps it for later.
#include "tests/adapters/WPLinkRig.h"
#include "tests/platform/wptools/WPMarks.h"
#include "tests/spelling/ParserTestKit.h"
#include "tests/spelling/SpellTestKit.h"

using namespace spelltest;

namespace {

struct LeaveCase {
    const char* Name;
    Integer Par;       // the paragraph at whose end " typd" is typed
    const char* Leave; // '<' Left, '>' Right, '^' Up, 'v' Down, 'h' Home, 'H' Ctrl+Home,
                       // 'c' a click in the first paragraph, 'C' a click at the start of the typing's own row
    bool Marked;       // "typd" is marked afterwards
};

const LeaveCase LeaveCases[] = {
    {"ClickAnotherParagraph", 2, "c", true},
    {"ClickInTheSameRow", 2, "C", true},
    {"ClickAnotherParagraphFromTheMiddle", 1, "c", true},
    {"Up", 2, "^", true},
    {"Down", 1, "v", true},
    {"Right", 1, ">", true}, // onto the next paragraph
    {"Home", 2, "h", true},
    {"CtrlHome", 2, "H", true},
    {"LeftPastTheWordsStart", 2, "<<<<<", true},
    {"LeftInsideTheWord", 2, "<<", false},
    {"LeftToTheWordsStart", 2, "<<<<", false},
    {"RightAtTheEndOfTheText", 2, ">", false},
};

class WPLeaveTest : public ::testing::TestWithParam<LeaveCase>, protected WPLinkRig {
protected:
    void SetUp() override {
        HeadlessReset();
        MakeRig({"the", "cat", "sat", "on", "mat", "word"}, "the cat sat\r\non the mat\r\nthe cat");
        Link->SetActive(true);
    }
    void TearDown() override {
        FreeRig();
        HeadlessReset();
    }
    void ClickAt(Integer Par, Integer Offset) {
        const TPoint p = WPCharPoint(*Editor, Par, Offset);
        Editor->UserClick(p.X, p.Y);
    }

};

TEST_P(WPLeaveTest, TheWordTheCursorLeavesIsChecked) {
    const LeaveCase& c = GetParam();
    TWPRTFTextPaint& t = *Editor->RtfText();
    Editor->SetFocus();
    const Integer end = t.ParagraphStart(c.Par) + t.Paragraph(c.Par).Length();
    t.SetSelection(end, end);
    Editor->UserType(" typd");
    ASSERT_TRUE(MarkedRuns(*Editor).empty()) << "not while it is being typed";
    for (const char* k = c.Leave; *k; ++k) {
        switch (*k) {
        case '<':
            Editor->UserKey(VK_LEFT);
            break;
        case '>':
            Editor->UserKey(VK_RIGHT);
            break;
        case '^':
            Editor->UserKey(VK_UP);
            break;
        case 'v':
            Editor->UserKey(VK_DOWN);
            break;
        case 'h':
            Editor->UserKey(VK_HOME);
            break;
        case 'H':
            Editor->UserKey(VK_HOME, {ssCtrl});
            break;
        case 'c':
            ClickAt(0, 4);
            break;
        case 'C':
            ClickAt(c.Par, 0);
            break;
        default:
            FAIL() << *k;
        }
    }
    EXPECT_EQ(MarkedRuns(*Editor), c.Marked ? std::vector<string>{"typd"} : std::vector<string>{});
    EXPECT_EQ(Editor->Text().find(" typd") != string::npos, true) << "the text is as typed";
    // Typing on elsewhere settles it in any case.
    Editor->UserKey(VK_HOME, {ssCtrl});
    Editor->UserType("x ");
    EXPECT_EQ(MarkedRuns(*Editor), (std::vector<string>{"x", "typd"}));
}

INSTANTIATE_TEST_SUITE_P(Table, WPLeaveTest, ::testing::ValuesIn(LeaveCases), CaseName<LeaveCase>);

} // namespace
