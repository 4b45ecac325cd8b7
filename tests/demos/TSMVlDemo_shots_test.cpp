// TSMVlDemo on Qt's offscreen platform: the pictures a person would see, live checking marks included.
#include "DemoShots.h"
#include "demos/TSMVlDemo/TSMVlMain.h"
#include "tests/platform/syntaxmemo/MemoMarks.h"

#include <algorithm>

namespace {

TEST(TSMVlDemoShots, MainWindowTheSpellingDialogAtTheFirstStopAndTheLiveMarks) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TForm1>(
        "TSMVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "Velmic");
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->CheckBox1->UserClick();
    demotest::Shoot(*Form1, "TSMVlDemo_live_marks");
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

// Live spelling on a narrow window, the sample's paragraphs wrapped over many rows: a word typed at the end
// of the text and a word changed below the wrapped paragraphs are marked where they are, and "recieve" above
// stays as it was, marked.
TEST(TSMVlDemoShots, LiveMarksBelowWrappedParagraphs) {
    demotest::FirstRunFolder();
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->SetBounds(Form1->Left(), Form1->Top(), 380, 560);
    Form1->Show();
    Form1->CheckBox1->UserClick();
    TSyntaxMemo& memo = *Form1->SyntaxMemo1;
    TTextModel& m = memo.Model();
    ASSERT_GT(m.RowCount(), m.LineCount() + 4);
    memo.SetFocus();
    m.SetSel(m.Length(), m.Length());
    memo.UserType(" wrod");
    memo.UserKey(VK_RETURN);
    const auto marks = static_cast<Integer>(m.Text().find("marks every"));
    m.SetSel(marks + 2, marks + 2);
    memo.UserType("xx");
    memo.UserKey(VK_DOWN);
    const string text = m.Text();
    EXPECT_NE(text.find("recieve"), string::npos);
    EXPECT_NE(text.find("maxxrks"), string::npos);
    const std::vector<string> marked = MarkedWords(memo);
    for (const char* w : {"recieve", "seperate", "Wich", "maxxrks", "wrod"})
        EXPECT_NE(std::find(marked.begin(), marked.end(), w), marked.end()) << w;
    demotest::Shoot(*Form1, "TSMVlDemo_live_marks_wrapped");
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

} // namespace
