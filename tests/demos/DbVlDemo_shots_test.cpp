// DbVlDemo on Qt's offscreen platform: the pictures a person would see.
#include "DemoShots.h"
#include "demos/DbVlDemo/DbVlMain.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// On a database the person may not write, the navigator offers no Insert, Delete, Edit, Post or Cancel and
// the edit takes no keys: a file they may not write, and one they may write in a folder that takes no journal
// (another user's folder), which refuses every change all the same. Root may write any file, so a child
// process gives root up before the program starts; it runs before any test here starts Qt, as a process with
// Qt's threads must not be forked.
TEST(DbVlDemoShots, AWriteProtectedDatabase) {
    const struct {
        const char* Name;
        mode_t FileMode, FolderMode;
    } cases[] = {{"DbVlDemo_read_only", 0444, 0755}, {"DbVlDemo_read_only_folder", 0666, 0555}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        demotest::FirstRunFolder(true);
        const string folder = ProgramFolder() + "DBDEMOS";
        const string database = folder + "/biolife.db";
        TempFolder pictures;
        chmod(pictures.Dir().c_str(), 0777);
        chmod(database.c_str(), c.FileMode);
        chmod(folder.c_str(), c.FolderMode);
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
        chmod(folder.c_str(), 0755);
        chmod(database.c_str(), 0644);
        std::filesystem::copy_file(pictures.Path("read_only.png"), demotest::ShotFile(c.Name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(DbVlDemoShots, MainWindowAndTheSpellingDialogAtTheFirstStop) {
    demotest::FirstRunFolder(true);
    demotest::ShootProgram<TForm1>(
        "DbVlDemo", Form1, &TForm1::VelmicSpell1, [](TForm1& f) { f.Button2->UserClick(); }, "recieve");
}

} // namespace
