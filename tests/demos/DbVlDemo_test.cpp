// DbVlDemo headless: its form over the generated database, the navigator, a scripted session whose
// corrections are in the table after a restart, and the program stopping at start without its database.
#include "DemoTestKit.h"
#include "demos/DbVlDemo/DbVlMain.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

using namespace demotest;

// Each test starts from a cleared headless state and a program folder as on a first run, holding
// the generated database; TearDown clears again so a form one test made never reaches the next.
class DbVlDemoTest : public ::testing::Test {
protected:
    // The reset comes first; FirstRunFolder(true) then deletes any .cfg, .udt and .txt file and
    // copies the database over the old one, so every test sees the same six records and no
    // configuration.
    void SetUp() override {
        HeadlessReset();
        FirstRunFolder(true);
    }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(DbVlDemoTest, TheFormHoldsEveryComponentWithTheTableOpen) {
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "Demo of Velmic & DBRichEdit");
    // Rect takes Left, Top, Right, Bottom, so a form at 46,160 that is 557 wide and 409 high gives
    // Rect(46, 160, 603, 569).
    EXPECT_EQ(f.BoundsRect(), Rect(46, 160, 46 + 557, 160 + 409));
    EXPECT_EQ(f.Panel1->Align(), alTop);
    EXPECT_EQ(f.Panel1->Height(), 41);
    // The navigator has no caption, so its expected caption is empty; the four controls take tab
    // orders 0 to 3 in panel order.
    ExpectControls({{f.Button2, "Spell Check", Rect(12, 8, 87, 33), 0},
                    {f.Button1, "Thesaurus", Rect(92, 8, 167, 33), 1},
                    {f.Button3, "Setup", Rect(172, 8, 247, 33), 2},
                    {f.DBNavigator1, "", Rect(265, 8, 505, 33), 3}});
    EXPECT_EQ(f.DBNavigator1->DataSource(), f.DataSource1);
    EXPECT_EQ(f.DBRichEdit1->Align(), alClient);
    EXPECT_EQ(f.DBRichEdit1->DataSource(), f.DataSource1);
    EXPECT_EQ(f.DBRichEdit1->DataField(), "Notes");
    EXPECT_EQ(f.DataSource1->DataSet(), f.Table1);
    EXPECT_TRUE(f.Table1->Active());
    EXPECT_EQ(f.Table1->DatabaseName(), "DBDEMOS");
    EXPECT_EQ(f.Table1->TableName(), "biolife.db");
    // Six records is what lets the navigator test reach the last record with exactly five Next
    // clicks.
    EXPECT_EQ(f.Table1->RecordCount(), 6);
    EXPECT_EQ(f.VelmicSpell1->InitialPosition, ipAvoidControl);
    EXPECT_EQ(f.VelmicSpell1->DefaultOptions(),
              (TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soAutoSuggest, soRecheck, soRepeated}));
    EXPECT_EQ(f.VelmicSpell1->VisibleOptions, (TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soQuoted,
                                                             soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated,
                                                             soDualCaps}));
    EXPECT_EQ(f.VelmicSpell1->GetString(21), "...");
    EXPECT_EQ(f.Thesaurus1->FileName, "VELMIC.THR");
}

TEST_F(DbVlDemoTest, TheNavigatorShowsEachRecordsNotes) {
    Application->CreateForm(Form1);
    Form1->Show();
    // The first record's text comes before any click, so after the loop shown holds six texts,
    // shown[k] being record k+1.
    std::vector<string> shown{Form1->DBRichEdit1->Text()};
    for (int i = 0; i < 5; ++i) {
        Form1->DBNavigator1->Buttons(nbNext)->UserClick();
        shown.push_back(Form1->DBRichEdit1->Text());
    }
    // At the last record, this fails only if Next is still enabled while the table reports Eof.
    EXPECT_FALSE(Form1->DBNavigator1->Buttons(nbNext)->Enabled() && Form1->Table1->Eof());
    EXPECT_EQ(shown[0].substr(0, 10), "Clown fish");
    EXPECT_NE(shown[1].find("the the reef"), string::npos);
    EXPECT_NE(shown[1].find("\r\nDivers"), string::npos) << "a note's own line break";
    EXPECT_NE(shown[5].find("caf\xE9"), string::npos) << "UTF-8 in the database, Windows-1252 in the edit";
    Form1->DBNavigator1->Buttons(nbFirst)->UserClick();
    EXPECT_EQ(Form1->DBRichEdit1->Text(), shown[0]);
}

TEST_F(DbVlDemoTest, ASessionsCorrectionsAreInTheTableAfterARestart) {
    string synonym;
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    // Script steps are only queued here; they play in order inside Application->Run, each one
    // waiting until its condition (such as AtStop's check that the dialog shows the word) is met.
    Script().Click("Form1.Button2");
    Script().Do("the selection shows during the check", [&]() { EXPECT_FALSE(f.DBRichEdit1->HideSelection()); });
    AtStop("recieve", "Change", "receive");
    Script().Do("the correction put the record in edit state", [&]() { EXPECT_EQ(f.Table1->State(), dsEdit); });
    AtStop("Thier", "Change", "Their");
    // Answers the message box that ends the check.
    Script().Answer(mrOk);
    Script().Do("hidden again after the check", [&]() { EXPECT_TRUE(f.DBRichEdit1->HideSelection()); });
    Script().Click("Form1.DBNavigator1.Next");
    Script().Click("Form1.Button2");
    // Add leaves "pateint" in the text and stores it in default.udt, which the restart checks as
    // "IGN_0=pateint".
    AtStop("pateint", "Add");
    // Change with no replacement removes the second "the" of "the the reef", leaving "along the
    // reef".
    AtStop("the", "Change"); // the repeated word goes
    Script().Answer(mrOk);
    Script().Click("Form1.Button3");
    // Ten options shown matches the ten VisibleOptions the first test expects.
    InSetup(f.VelmicSpell1, 10);
    Script().Do("caret into \"grow\"", [&]() {
        // Five past the start of "can grow" lands between the "g" and the "r": if "can grow"
        // starts at 13, the caret goes to 18.
        f.DBRichEdit1->SetSelStart(static_cast<Integer>(f.DBRichEdit1->Text().find("can grow") + 5));
    });
    Script().Click("Form1.Button1");
    InThesaurus("grow", synonym);
    // Closing is queued last so that Run returns; an empty script afterwards proves every step
    // played, and NextStep names the one that did not.
    Script().CloseForm("Form1");
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    // Dropping the form makes the next CreateForm reopen the table and read only what the first
    // run stored.
    HeadlessReset();

    // The program again: what the checks and the lookup changed was stored.
    Application->CreateForm(Form1);
    const string first = Form1->DBRichEdit1->Text();
    EXPECT_NE(first.find("may even receive scraps"), string::npos);
    EXPECT_NE(first.find("Their bright colors"), string::npos);
    Form1->Table1->Next();
    const string second = Form1->DBRichEdit1->Text();
    // The synonym InThesaurus picked must stand at the very start of the second record, in place
    // of "grow".
    EXPECT_EQ(second.find("Giant groupers can " + synonym + " to more"), 0u) << second;
    EXPECT_NE(second.find("along the reef"), string::npos);
    EXPECT_NE(second.find("pateint hunters"), string::npos);

    const string cfg = ResolveFileName(ProgramFolder() + "VELMIC.CFG");
    TIniFile ini(cfg);
    // A first run of the button programs: soUpcase, soNumbers and soHTML on, soPrimaryOnly off.
    EXPECT_TRUE(ini.ReadBool("velmic", "soUpcase", false));
    EXPECT_TRUE(ini.ReadBool("velmic", "soNumbers", false));
    EXPECT_TRUE(ini.ReadBool("velmic", "soHTML", false));
    EXPECT_FALSE(ini.ReadBool("velmic", "soPrimaryOnly", true));
    TStringList words;
    words.LoadFromFile(ProgramFolder() + "default.udt");
    EXPECT_GE(words.IndexOf("IGN_0=pateint"), 0) << words.Text();
}

// Another program reads the database while the person corrects a note, so that no change can be stored.
// Moving on says why and keeps the correction in edit state; closing says why and asks: Enter, as a habit,
// and No keep the window open, and once the other program is done, closing again stores the correction. Only
// Yes drops the change.
TEST_F(DbVlDemoTest, ACorrectionTheDatabaseRefusesIsShownAndNotLostWhenTheWindowCloses) {
    // While reader holds an open SqliteReader the database refuses writes; setting it to nullptr
    // releases it. otherProgram only queues a step, so the open or release happens at that point
    // in the script.
    const string database = ProgramFolder() + "DBDEMOS/biolife.db";
    std::unique_ptr<SqliteReader> reader;
    auto otherProgram = [&](bool Reading) {
        Script().Do(Reading ? "another program reads" : "the other program is done", [&, Reading]() {
            reader = Reading ? std::make_unique<SqliteReader>(database) : nullptr;
        });
    };
    Application->CreateForm(Form1);
    TForm1& f = *Form1;
    Script().Click("Form1.Button2");
    AtStop("recieve", "Change", "receive");
    AtStop("Thier", "Change", "Their");
    Script().Answer(mrOk);
    otherProgram(true);
    // Moving on tries to store the pending edit; the refusal comes up as a box, answered OK.
    Script().Click("Form1.DBNavigator1.Next");
    Script().Answer(mrOk);
    Script().Do("the correction is still there, in edit state", [&]() {
        EXPECT_EQ(f.Table1->State(), dsEdit);
        // The refused store leaves the table on the first record.
        EXPECT_EQ(f.Table1->RecNo(), 1);
        EXPECT_NE(f.DBRichEdit1->Text().find("may even receive scraps"), string::npos);
    });
    // The first close is answered with Enter, which the dialog's default No turns into No; the
    // second is answered No outright. Both boxes carry the same text.
    for (const bool enter : {true, false}) {
        Script().CloseForm("Form1");
        if (enter)
            Script().PressEnter();
        else
            Script().Answer(mrNo);
        Script().Do("the window stays open", [&]() {
            EXPECT_TRUE(f.Visible());
            EXPECT_FALSE(Application->Terminated());
            EXPECT_EQ(f.Table1->State(), dsEdit);
        });
    }
    // Once the reader is gone, the next close stores the edit without asking.
    otherProgram(false);
    Script().CloseForm("Form1");
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    const auto& asked = Script().Requests;
    // Four boxes: the end of the check, the refusal on Next, and the two close questions; the last
    // close asks nothing.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_NE(asked[1].Text.find("cannot store the record: database is locked"), string::npos)
        << asked[1].Text;
    EXPECT_EQ(asked[2].Text.find("The change to this record could not be saved:\r\n"), 0u) << asked[2].Text;
    EXPECT_NE(asked[2].Text.find("database is locked\r\n\r\nClose anyway and lose the change?"),
              string::npos);
    EXPECT_EQ(asked[2].DefaultButton, mbNo);
    EXPECT_EQ(asked[3].Text, asked[2].Text);
    HeadlessReset();

    // Stored by the second close; then a change the person drops when the database refuses it.
    Application->CreateForm(Form1);
    const string stored = Form1->DBRichEdit1->Text();
    EXPECT_NE(stored.find("may even receive scraps"), string::npos);
    Script().Type("Form1.DBRichEdit1", "Dropped ");
    otherProgram(true);
    Script().CloseForm("Form1");
    Script().Answer(mrYes);
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    // The reader was never released by a script step in this run, so it is released here before
    // the restart reads the table.
    reader.reset();
    HeadlessReset();
    Application->CreateForm(Form1);
    // The same text as before the typing shows that Yes dropped the change.
    EXPECT_EQ(Form1->DBRichEdit1->Text(), stored);
}

// Runs the program itself (on Qt's offscreen platform, unless Display names another) from a folder of its
// own; its exit code and what it wrote to the error stream.
int RunProgram(const TempFolder& Folder, string& Errors,
               const string& Display = "QT_QPA_PLATFORM=offscreen") {
    // The binary runs from a copy inside the temporary folder, so it looks for its aliases there
    // and anything it writes would show in that folder's listing.
    const string exe = Folder.Path("DbVlDemo");
    std::filesystem::copy_file(string(VL_BINARY_DIR) + "/demos/DbVlDemo/DbVlDemo", exe);
    // Unsetting the display variables leaves only Display to decide where windows go; timeout ends
    // a hanging program, and 2>&1 sends the error stream into the pipe.
    const string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Display + " timeout 20 '" + exe + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) Errors += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    // Reads as -1 when popen failed or the program did not end through exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DbVlDemoStart, AMissingAliasOrDatabaseStopsTheProgramWithAClearError) {
    TempFolder noAlias;
    string errors;
    // An empty folder has no aliases.ini, so the alias is unknown.
    EXPECT_EQ(RunProgram(noAlias, errors), 1);
    EXPECT_NE(errors.find("DbVlDemo: Unknown database alias \"DBDEMOS\""), string::npos) << errors;
    EXPECT_EQ(FindFiles(noAlias.Dir(), "*"), std::vector<string>{"DbVlDemo"})
        << "a failed start leaves nothing";

    TempFolder noFile;
    ForceDirectories(noFile.Path("data"));
    // The alias maps DBDEMOS to the existing folder data, which has no biolife.db.
    noFile.Write("aliases.ini", "[Aliases]\nDBDEMOS=data\n");
    errors.clear();
    EXPECT_EQ(RunProgram(noFile, errors), 1);
    EXPECT_NE(errors.find("data/biolife.db does not exist"), string::npos) << errors;
    EXPECT_FALSE(FileExists(noFile.Path("data/biolife.db"))) << "the program never makes the database";
    EXPECT_EQ(FindFiles(noFile.Dir(), "*"), (std::vector<string>{"DbVlDemo", "aliases.ini"}));
}

TEST(DbVlDemoStart, ADisplayThatDoesNotAnswerIsOneLineAndExitCode1) {
    TempFolder folder;
    string errors;
    // With QT_QPA_PLATFORM unset, Qt tries the X display named here, which does not answer.
    EXPECT_EQ(RunProgram(folder, errors, "DISPLAY=:4711"), 1);
    EXPECT_EQ(errors, "DbVlDemo: no display to show windows on: could not connect to display :4711\n");
}

} // namespace
