// DbVlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/DbVlDemo/DbVlMain.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// On a database the person may not write, the navigator offers no Insert, Delete, Edit, Post or Cancel and
// the edit takes no keys. Root may write any file, so a child process gives root up before the program
// starts; it runs before any test here starts Qt, as a process with Qt's threads must not be forked.
TEST(DbVlDemoShots, AWriteProtectedDatabase) {
    demotest::FirstRunFolder(true);
    const string database = ProgramFolder() + "DBDEMOS/biolife.db";
    TempFolder pictures;
    chmod(pictures.Dir().c_str(), 0777);
    chmod(database.c_str(), 0444);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            InstallQtBackend();
            Application->CreateForm(Form1);
            Form1->Show();
            demotest::Pump();
            const bool locked = !Form1->Table1->CanModify() && Form1->DBRichEdit1->ReadOnly() &&
                                !Form1->DBNavigator1->Buttons(nbEdit)->Enabled();
            std::_Exit(locked && QtSaveFormImage(*Form1, pictures.Path("read_only.png")) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    chmod(database.c_str(), 0644);
    std::filesystem::copy_file(pictures.Path("read_only.png"), demotest::ShotFile("DbVlDemo_read_only"),
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(DbVlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder(true);
    demotest::ShootProgram<TForm1>(
        "DbVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "recieve");
}

} // namespace
