// DbVlDemo at a virtual X display: a person checks the first record, moves on with the navigator, looks up a
// word, opens Setup and closes the window; the corrections are in the table.
#include "DemoXvfb.h"
#include "demos/DbVlDemo/DbVlMain.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace demotest;

TEST(DbVlDemoXvfb, APersonChecksMovesOnLooksUpSetsUpAndCloses) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder(true);
    InstallQtBackend();
    Application->CreateForm(Form1);
    TButtonDemoRun r;
    r.Form = []() { return Form1; };
    r.Editor = []() { return Form1->DBRichEdit1; };
    r.Spell = []() { return Form1->Button2; };
    r.Thesaurus = []() { return Form1->Button1; };
    r.Setup = []() { return Form1->Button3; };
    r.Component = []() { return Form1->VelmicSpell1; };
    r.Stops = {{"recieve", "Change", "receive"}, {"Thier", "Change", "Their"}};
    r.Rights = 2; // into "Clown"
    EXPECT_EQ(PlayButtonDemo(r), "");
    EXPECT_NE(r.TextAfterLookup.find("may even receive scraps"), string::npos) << r.TextAfterLookup;
    // The replacement takes the case of the word it replaces.
    EXPECT_EQ(LowerCase(r.TextAfterLookup).find(LowerCase(r.Synonym) + " fish live"), 0u)
        << r.Synonym << ": " << r.TextAfterLookup.substr(0, 40);

    // The program again: the record holds what the person did.
    HeadlessReset();
    Application->CreateForm(Form1);
    EXPECT_EQ(Form1->DBRichEdit1->Text(), r.TextAfterLookup);
    HeadlessReset();
}

// A person types a repeated word at the start of the record and checks it: the keys at the repeated word go
// to Delete, and Enter deletes it; at the next word Options opens the configuration dialog, whose question on
// Cancel comes up above every window of the program with the focus.
TEST(DbVlDemoXvfb, EnterAtARepeatedWordDeletesItAndTheQuestionOfTheConfigurationDialogIsOnTop) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder(true);
    InstallQtBackend();
    Application->CreateForm(Form1);
    auto config = []() -> TCustomForm* { return Form1->VelmicSpell1->ConfigDialog; };
    string text;
    std::vector<string> boxes;
    const string failure = RunWithPerson(
        [&](TPerson& p) {
            return p.WaitFor("the main window", []() -> string { return Form1->Showing() ? "" : "not shown"; }) &&
                   p.Click("the text", []() { return Form1->DBRichEdit1; }) &&
                   p.WaitFor("the keys in the text",
                             []() -> string { return Form1->DBRichEdit1->Focused() ? "" : "elsewhere"; }) &&
                   p.Keys("ctrl+Home t h e space t h e space ctrl+Home") &&
                   p.WaitFor("the repeated word typed", []() -> string {
                       const string t = Form1->DBRichEdit1->Text();
                       return t.rfind("the the ", 0) == 0 ? "" : "the text starts \"" + t.substr(0, 20) + "\"";
                   }) &&
                   p.Click("Spell Check", []() { return Form1->Button2; }) &&
                   p.EnterAtRepeatedWord("the", "recieve", "DbVlDemo_xvfb_repeated") &&
                   p.WaitFor("the text",
                             [&text]() -> string {
                                 text = Form1->DBRichEdit1->Text();
                                 return "";
                             }) &&
                   p.AtStop("recieve", "Options") &&
                   p.CancelSetupOverItsQuestion(config, "DbVlDemo_xvfb_question_on_top") &&
                   p.Click("Cancel", []() { return SpellDialog()->Cancel; }) &&
                   p.WaitFor("the spelling dialog's end",
                             []() -> string { return SpellDialog() && SpellDialog()->Visible() ? "still up" : ""; }) &&
                   OnMain<bool>([]() {
                       QtCloseWindow(*Form1);
                       return true;
                   });
        },
        &boxes);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(text.find("the Clown"), 0u) << text.substr(0, 40);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Confirm"), boxes.end()) << "the question was seen on top";
    HeadlessReset();
}

// The session of the read-only case, as another user than root; its exit code: 0 when all went as it should.
int PlayOnAReadOnlyDatabase() {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
    HeadlessReset();
    InstallQtBackend();
    Application->CreateForm(Form1);
    const string before = Form1->DBRichEdit1->Text();
    string after, why;
    std::vector<string> boxes;
    const string failure = RunWithPerson(
        [&](TPerson& p) {
            return p.WaitFor("the main window, read-only",
                             []() -> string {
                                 if (!Form1->Showing()) return "not shown";
                                 return Form1->DBRichEdit1->ReadOnly() ? "" : "the text may be changed";
                             }) &&
                   p.Click("Spell Check", []() { return Form1->Button2; }) &&
                   p.AtStop("recieve", "Change", "receive") &&
                   p.AnswerBox("Warning", "DbVlDemo_xvfb_read_only_told") &&
                   p.AtStop("Thier", "ChangeAll", "Their") &&
                   p.AnswerBox("Information", "DbVlDemo_xvfb_read_only_end") &&
                   p.WaitFor("the text",
                             [&after]() -> string {
                                 after = Form1->DBRichEdit1->Text();
                                 return "";
                             }) &&
                   OnMain<bool>([]() {
                       QtCloseWindow(*Form1);
                       return true;
                   });
        },
        &boxes);
    if (!failure.empty()) why += "the person: " + failure + "\n";
    if (after != before) why += "the text changed: " + after.substr(0, 60) + "\n";
    if (std::count(boxes.begin(), boxes.end(), "Warning") != 1)
        why += "the warning came " + std::to_string(std::count(boxes.begin(), boxes.end(), "Warning")) +
               " times\n";
    if (QtLastDialogText().rfind("Spell Check Complete", 0) != 0)
        why += "the last box said: " + QtLastDialogText() + "\n";
    std::fputs(why.c_str(), stderr);
    return why.empty() ? 0 : 3;
}

// On a database the person may not write (the record shown grey, no Edit in the navigator), Change and Change
// All leave the text as it is: the person is told once that the text cannot be changed, the check goes on
// past each word and ends, and nothing changed in the record. Root may write any file, so a process of its
// own gives root up before the program starts.
TEST(DbVlDemoXvfb, OnAReadOnlyDatabaseAChangeThatDoesNotTakeIsToldOnceAndNotDone) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    FirstRunFolder(true);
    const string folder = ProgramFolder();
    const string database = folder + "DBDEMOS/biolife.db";
    const string shots = ShotDir();
    chmod(database.c_str(), 0444);
    // The program, as another user, writes its configuration beside itself and its pictures.
    chmod(folder.c_str(), 0777);
    chmod(shots.c_str(), 0777);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(PlayOnAReadOnlyDatabase()), ::testing::ExitedWithCode(0), "");
    chmod(shots.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    chmod(database.c_str(), 0644);
}

} // namespace
