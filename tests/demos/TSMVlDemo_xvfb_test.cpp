// TSMVlDemo at a virtual X display: a person checks with a few actions, looks up a word, opens Setup and
// closes the window.
#include "DemoXvfb.h"
#include "LiveXvfb.h"
#include "demos/TSMVlDemo/TSMVlMain.h"
#include "tests/platform/syntaxmemo/MemoMarks.h"

namespace {

TEST(TSMVlDemoXvfb, APersonChecksLooksUpSetsUpAndCloses) {
    demotest::TButtonDemoRun r;
    r.Editor = []() { return Form1->SyntaxMemo1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Name = "TSMVlDemo";
    demotest::PlayTheSampleSession(Form1, r);
}

// Live spelling in a narrow window, the paragraphs wrapped: a word typed at the end of the text and a word
// changed in the third paragraph are marked on their rows; "recieve" in the second stays as it is.
TEST(TSMVlDemoXvfb, APersonAtADesktopTypesBelowWrappedParagraphsWithLiveSpelling) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    demotest::FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->SetBounds(Form1->Left(), Form1->Top(), 400, 520);
    auto at = [](const string& Text, Integer After) {
        return [Text, After]() {
            TSyntaxMemo& m = *Form1->SyntaxMemo1;
            const TPoint p = m.PosOf(static_cast<Integer>(m.Text().find(Text)) + After);
            return demotest::ScreenPoint(m, p.X + 1, p.Y + m.Model().LineHeight() / 2);
        };
    };
    demotest::TLiveRun r;
    r.Form = []() { return Form1; };
    r.LiveBox = []() { return Form1->CheckBox1; };
    r.Steps = {{"the end of the text", at("options.", 8), "ctrl+End space w r o d space"},
               {"inside \"marks\"", at("marks every", 2), "x x"},
               {"the first line", at("Velmic", 3), ""}};
    r.Done = []() -> string {
        TSyntaxMemo& m = *Form1->SyntaxMemo1;
        const string text = m.Text();
        if (text.find("maxxrks") == string::npos || text.find("wrod") == string::npos)
            return "typing: " + text;
        if (text.find("recieve") == string::npos) return "recieve was changed";
        string marked;
        for (const string& w : MarkedWords(m)) marked += w + " ";
        for (const char* w : {"recieve ", "seperate ", "Wich ", "maxxrks ", "wrod "})
            if (marked.find(w) == string::npos) return "marked: " + marked;
        return "";
    };
    r.Shot = "TSMVlDemo_xvfb_live_rows";
    EXPECT_EQ(demotest::PlayLiveSession(r), "");
    HeadlessReset();
}

} // namespace
