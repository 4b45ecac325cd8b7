// VlDemo at a virtual X display: a person starts it, moves through the wrapped text with the keys, checks the
// text with a few actions, looks up a word in the thesaurus and leaves through File, Exit; the text and the
// files are what they should be.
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

// Down and End in the wrapped first paragraph, keyed as a person does: Down goes row by row through the
// paragraph (three rows) and on to the blank line after it and the next paragraph, keeping the caret's x;
// End goes to the row's end, Ctrl+End to the text's.
bool KeysGoByRows(TPerson& p, TVelmicDemo* f) {
    // "" once the caret stands at index(model) of the editor, nothing selected.
    const auto caretAt = [&p, f](const string& what, std::function<Integer(const TTextModel&)> index) {
        return p.WaitFor(what, [f, index]() -> string {
            const TTextModel& m = f->RichEdit1->Model();
            const Integer want = index(m);
            return m.Caret() == want && m.SelLength() == 0
                       ? ""
                       : "caret " + std::to_string(m.Caret()) + ", not " + std::to_string(want);
        });
    };
    bool ok = p.Click("the text", [f]() { return f->RichEdit1; }) && p.Keys("ctrl+Home") &&
              caretAt("the text's start", [](const TTextModel&) { return 0; }) &&
              p.WaitFor("a first paragraph of three rows", [f]() -> string {
                  const TTextModel& m = f->RichEdit1->Model();
                  return m.RowIndex(3) == m.LineIndex(1) ? "" : "the rows are not the sample's";
              });
    for (Integer row = 1; ok && row <= 4; ++row)
        ok = p.Keys("Down") &&
             caretAt("row " + std::to_string(row), [row](const TTextModel& m) { return m.RowIndex(row); });
    ok = ok && p.WaitFor("a picture of the caret at the second paragraph", []() -> string {
        return QtSaveDisplayImage(ShotDir() + "/VlDemo_xvfb_down.png") ? "" : "not saved";
    });
    return ok && p.Keys("Up End") &&
           caretAt("the end of row 3", [](const TTextModel& m) { return m.RowIndex(3); }) &&
           p.Keys("Up End") &&
           caretAt("the end of row 2", [](const TTextModel& m) { return m.RowIndex(3) - 2; }) &&
           p.Keys("ctrl+End") && caretAt("the text's end", [](const TTextModel& m) { return m.Length(); });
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
            return p.WaitFor(word + " beside the dialog",
                             [f, word, file]() { return WordBesideTheDialog(*f->RichEdit1, word, file); });
        };
        return p.WaitFor("the main window", [f]() -> string { return f->Showing() ? "" : "not shown"; }) &&
               KeysGoByRows(p, f) && p.Click("Spell Check", [f]() { return f->SpellButton; }) &&
               inView("Velmic", 1) && p.AtStop("Velmic", "Add") && inView("recieve", 2) &&
               p.AtStop("recieve", "Change", "receive") && inView("seperate", 3) &&
               p.AtStop("seperate", "IgnoreAll") && p.AtStop("the", "Change") &&
               p.AtStop("Occurences", "Change", "Occurrences") && p.AnswerBox("Information") &&
               // Into the text, up to its first line, to that line's start, and along it into the word
               // "small" (Page Up keeps the caret's column on the first line, so Home follows).
               p.Click("the text", [f]() { return f->RichEdit1; }) &&
               p.Keys("Page_Up Page_Up Page_Up Page_Up Home") && p.Keys(Repeat("Right", 35)) &&
               p.Click("Thesaurus", [f]() { return f->ThesaurusButton; }) && p.InThesaurus(synonym) &&
               p.WaitFor("the lookup's end",
                         [f, &text]() -> string {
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
