// VlDemo at a virtual X display: a person starts it, checks the text with a few actions, looks up a word in
// the thesaurus and leaves through File, Exit; the text and the files are what they should be.
#include "DemoXvfb.h"
#include "demos/VlDemo/demofrm.h"
#include "platform/rtl/IniFiles.h"

namespace {

using namespace demotest;

string Repeat(const string& Key, int Times) {
    string keys;
    for (int i = 0; i < Times; ++i) keys += (i ? " " : "") + Key;
    return keys;
}

TEST(VlDemoXvfb, APersonChecksLooksUpAndExits) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(VelmicDemo);
    string synonym, text;
    const string failure = RunWithPerson([&](TPerson& p) {
        TVelmicDemo* f = VelmicDemo;
        // The word stands beside the dialog, in the wrapped text, as the window system shows them.
        const auto inView = [&p, f](const string& word, int stop) {
            const string file = ShotDir() + "/VlDemo_xvfb_stop" + std::to_string(stop) + ".png";
            return p.WaitFor(word + " beside the dialog", [f, word, file]() {
                return WordBesideTheDialog(*f->RichEdit1, word, file);
            });
        };
        return p.WaitFor("the main window", [f]() -> string { return f->Showing() ? "" : "not shown"; }) &&
               p.Click("Spell Check", [f]() { return f->SpellButton; }) && inView("Velmic", 1) &&
               p.AtStop("Velmic", "Add") && inView("recieve", 2) && p.AtStop("recieve", "Change", "receive") &&
               inView("seperate", 3) && p.AtStop("seperate", "IgnoreAll") &&
               p.AtStop("the", "Change") && p.AtStop("Occurences", "Change", "Occurrences") &&
               p.AnswerBox("Information") &&
               // Into the text, up to its first line, to that line's start, and along it into the word
               // "small" (Page Up keeps the caret's column on the first line, so Home follows).
               p.Click("the text", [f]() { return f->RichEdit1; }) &&
               p.Keys("Page_Up Page_Up Page_Up Page_Up Home") &&
               p.Keys(Repeat("Right", 35)) &&
               p.Click("Thesaurus", [f]() { return f->ThesaurusButton; }) && p.InThesaurus(synonym) &&
               p.WaitFor("the lookup's end", [f, &text]() -> string {
                   if (Screen->FindForm("ThesaurusDialog")) return "the dialog is still there";
                   text = f->RichEdit1->Text();
                   return "";
               }) &&
               p.ClickAt("the File menu",
                         [f]() {
                             const TRect window = QtWidgetGeometry(*f);
                             return Point(window.Left + 14, window.Top + 9);
                         }) &&
               p.Keys("x");
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Screen->FormCount(), 0) << "File, Exit ended the program";
    EXPECT_NE(text.find("such as receive or seperate, and at a repeated word like the one"), string::npos) << text;
    EXPECT_NE(text.find("Occurrences of a"), string::npos);
    EXPECT_NE(text.find("This " + synonym + " program"), string::npos) << synonym;
    EXPECT_TRUE(FileExists(ProgramFolder() + "VELMIC.CFG"));
    TStringList words;
    words.LoadFromFile(ProgramFolder() + "default.udt");
    EXPECT_GE(words.IndexOf("IGN_0=Velmic"), 0) << words.Text();
    HeadlessReset();
}

} // namespace
