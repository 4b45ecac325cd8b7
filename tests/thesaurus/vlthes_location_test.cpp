// Where the thesaurus file is looked for: the program's folder, the key of the configuration file
// ("velmic.cfg" when it exists, else "thesaur.cfg"), or the person; a FIFO in a file's place is refused at
// once. The only test that writes into the program's folder, so the steps run in order in one case.
#include "LookupKit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/FifoGuard.h"

#include <fstream>

namespace {

class Location : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        Clean();
        Thes->UseAppDir = true;
        Thes->FileName = "VELMIC.THR";
        SetMemo("happy", 0);
    }
    void TearDown() override {
        Clean();
        LookupTest::TearDown();
    }
    void Clean() {
        for (const char* name : {"velmic.cfg", "thesaur.cfg", "velmic.thr"}) DeleteFile(Dir + name);
    }
    // One lookup closed with Cancel when its dialog opens; the modal requests it made.
    std::vector<TModalRequest> LookupOnce(std::function<void()> Answers) {
        Script().Requests.clear();
        Answers();
        Script().Click("ThesaurusDialog.CancelButton");
        Thes->LookupControl(Memo);
        EXPECT_FALSE(Thes->DialogOpen());
        const std::vector<TModalRequest> requests = Script().Requests;
        if (!Script().Empty()) {
            // The lookup ended without a dialog to cancel.
            EXPECT_EQ(Script().NextStep(), "Click ThesaurusDialog.CancelButton");
            Script().Clear();
        }
        Application->ProcessMessages();
        return requests;
    }
    const string Dir = ProgramFolder();
    const string NotLocated =
        "The thesaurus file could not be located.\r\nWould you like to try locating the file yourself?";
};

TEST_F(Location, ProgramFolderThenConfigurationKeyThenThePerson) {
    // 1. The program's folder, the name matched without regard to case.
    {
        const std::string bytes = SmallThesaurus();
        std::ofstream(Dir + "velmic.thr", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_TRUE(LookupOnce([] {}).empty());
    ASSERT_TRUE(DeleteFile(Dir + "velmic.thr"));

    // 2. Nowhere: the person is asked; No ends the lookup with its message.
    auto requests = LookupOnce([] { Script().Answer(mrNo).Answer(mrOk); });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Text, NotLocated);
    EXPECT_EQ(requests[0].DlgType, mtInformation);
    EXPECT_EQ(requests[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}).Bits());
    EXPECT_EQ(requests[0].HelpContext, 0);
    EXPECT_EQ(requests[1].Text, "Unable to load thesaurus file.");
    EXPECT_EQ(requests[1].DlgType, mtError);
    EXPECT_FALSE(FileExists(Dir + "thesaur.cfg"));

    // 3. Yes, and a file chosen: loaded, and its path kept in thesaur.cfg (velmic.cfg does not exist).
    requests = LookupOnce([&] { Script().Answer(mrYes).ChooseFile(Folder.Path("small.thr")); });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Kind, mkOpenDialog);
    EXPECT_EQ(requests[1].Caption, "Locate Thesaurus File");
    EXPECT_EQ(requests[1].Filter, "Thesaurus Files|*.thr");
    EXPECT_EQ(requests[1].DefaultExt, "thr");
    EXPECT_EQ(requests[1].Options, (TOpenOptions{ofPathMustExist, ofFileMustExist}).Bits());
    EXPECT_EQ(TIniFile(Dir + "thesaur.cfg").ReadString("Thesaurus", "File", ""), Folder.Path("small.thr"));
    EXPECT_FALSE(FileExists(Dir + "velmic.cfg"));

    // 4. The key is used from now on, without asking.
    EXPECT_TRUE(LookupOnce([] {}).empty());

    // 5. Once velmic.cfg exists it is the configuration file, even without the key; the chosen path goes
    // there and the spell-check component's sections stay.
    {
        TIniFile cfg(Dir + "VELMIC.CFG");
        cfg.WriteString("Main", "Count", "1");
    }
    requests = LookupOnce([&] { Script().Answer(mrYes).ChooseFile(Folder.Path("small.thr")); });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Text, NotLocated);
    TIniFile cfg(Dir + "velmic.cfg");
    EXPECT_EQ(cfg.ReadString("Thesaurus", "File", ""), Folder.Path("small.thr"));
    EXPECT_EQ(cfg.ReadString("Main", "Count", ""), "1");

    // 6. A key naming a file that is gone, then Yes and Cancel in the file dialog: nothing loads.
    ASSERT_TRUE(DeleteFile(Folder.Path("small.thr")));
    requests = LookupOnce([] { Script().Answer(mrYes).ChooseFile("").Answer(mrOk); });
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].Text, "Unable to load thesaurus file.");
    EXPECT_FALSE(Thes->IsLoaded());
    EXPECT_EQ(Memo->Text(), "happy");

    // 7. A FIFO where the thesaurus file or the configuration file is expected fails the lookup at once with
    // the reason; no dialog stays open, and the next lookup with the file in place works.
    Clean();
    Script().Requests.clear();
    for (const char* name : {"VELMIC.THR", "velmic.cfg"}) {
        SCOPED_TRACE(name);
        string message;
        {
            FifoGuard guard(Dir + name);
            try {
                Thes->LookupControl(Memo);
            } catch (const EFOpenError& e) {
                message = e.Message();
            }
            EXPECT_FALSE(guard.Waited()) << "the lookup waited on the FIFO";
        }
        EXPECT_EQ(message, "Cannot open file " + Dir + name + ": Not a regular file");
        EXPECT_FALSE(Thes->DialogOpen());
        EXPECT_FALSE(Thes->IsLoaded());
        EXPECT_TRUE(Script().Requests.empty()) << "nobody was asked";
        Application->ProcessMessages(); // the closed dialog goes
        Clean();
    }
    const std::string bytes = SmallThesaurus();
    std::ofstream(Dir + "velmic.thr", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(LookupOnce([] {}).empty());
}

} // namespace
