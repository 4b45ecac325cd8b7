// WptVlDemo on Qt's offscreen platform: the pictures a person would see, live checking marks included.
#include "DemoShots.h"
#include "demos/WptVlDemo/WptVlMain.h"

namespace {

TEST(WptVlDemoShots, MainWindowTheSpellingDialogAtTheFirstStopAndTheLiveMarks) {
    demotest::FirstRunFolder();
    demotest::ShootProgram<TForm1>(
        "WptVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "Velmic");
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->CheckBox1->UserClick();
    demotest::Shoot(*Form1, "WptVlDemo_live_marks");
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

// Live checking: a word typed at the end of the last paragraph is marked once a click puts the caret in
// another paragraph.
TEST(WptVlDemoShots, LiveMarkOfTheWordLeftByAClick) {
    demotest::FirstRunFolder();
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->CheckBox1->UserClick();
    TWPRichText& e = *Form1->WPRichText1;
    TWPRTFTextPaint& t = *e.RtfText();
    Integer last = t.ParagraphCount() - 1;
    while (last > 0 && t.Paragraph(last).Length() == 0) --last;
    const Integer end = t.ParagraphStart(last) + t.Paragraph(last).Length();
    e.SetFocus();
    t.SetSelection(end, end);
    e.UserType(" typd");
    demotest::Pump();
    e.UserClick(t.XOfPos(0, 0, 3), t.LineTop(0, 0) - t.VertOffset() + 3);
    EXPECT_EQ(t.Paragraph(last).Text.substr(t.Paragraph(last).Text.size() - 4), "typd");
    for (Integer i = t.Paragraph(last).Length() - 4; i < t.Paragraph(last).Length(); ++i)
        EXPECT_TRUE(t.Paragraph(last).Attrs[static_cast<size_t>(i)].Has(afsMisSpelled)) << i;
    demotest::Shoot(*Form1, "WptVlDemo_live_mark_left_by_click");
    HeadlessReset();
    Backend().ProcessEvents();
    HeadlessReset();
}

} // namespace
