// WptVlDemo at a virtual X display: a person checks with a few actions, looks up a word, opens Setup and
// closes the window.
#include "DemoXvfb.h"
#include "LiveXvfb.h"
#include "demos/WptVlDemo/WptVlMain.h"

namespace {

TEST(WptVlDemoXvfb, APersonChecksLooksUpSetsUpAndCloses) {
    demotest::TButtonDemoRun r;
    r.Editor = []() { return Form1->WPRichText1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Name = "WptVlDemo";
    demotest::PlayTheSampleSession(Form1, r);
}

// Live checking: a word typed at the end of the last paragraph is marked once the person clicks into
// another paragraph.
TEST(WptVlDemoXvfb, APersonAtADesktopLeavesATypedWordByAClick) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    demotest::FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(Form1);
    // The end of the last paragraph that holds text, and a point in the first one.
    auto lastEnd = []() {
        TWPRTFTextPaint& t = *Form1->WPRichText1->RtfText();
        Integer par = t.ParagraphCount() - 1;
        while (par > 0 && t.Paragraph(par).Length() == 0) --par;
        const TParagraph& p = t.Paragraph(par);
        const Integer line = p.LineCount() - 1;
        return demotest::ScreenPoint(*Form1->WPRichText1, t.XOfPos(par, line, p.LineLength(line)) + 3,
                                     t.LineTop(par, line) - t.VertOffset() + t.LineHeight(par, line) / 2);
    };
    auto first = []() {
        TWPRTFTextPaint& t = *Form1->WPRichText1->RtfText();
        return demotest::ScreenPoint(*Form1->WPRichText1, t.XOfPos(0, 0, 3),
                                     t.LineTop(0, 0) - t.VertOffset() + t.LineHeight(0, 0) / 2);
    };
    demotest::TLiveRun r;
    r.Form = []() { return Form1; };
    r.LiveBox = []() { return Form1->CheckBox1; };
    r.Steps = {{"the end of the last paragraph", lastEnd, "space t y p d"},
               {"the first paragraph", first, ""}};
    r.Done = []() -> string {
        TWPRTFTextPaint& t = *Form1->WPRichText1->RtfText();
        for (Integer par = 0; par < t.ParagraphCount(); ++par) {
            const TParagraph& p = t.Paragraph(par);
            const auto at = p.Text.find("typd");
            if (at == string::npos) continue;
            for (size_t i = at; i < at + 4; ++i)
                if (!p.Attrs[i].Has(afsMisSpelled)) return "typd is not marked";
            return "";
        }
        return "typd is not in the text";
    };
    r.Shot = "WptVlDemo_xvfb_live_left_by_click";
    EXPECT_EQ(demotest::PlayLiveSession(r), "");
    HeadlessReset();
}

} // namespace
