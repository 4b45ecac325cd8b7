// File dialogs: answered by the test script; what the dialog makes of the answer (folder, extension, checks).
#include "HeadlessFixture.h"
#include "platform/backend/Headless.h"
#include "platform/forms/Dialogs.h"
#include "tests/support/TempFolder.h"

#include <filesystem>

namespace {

// Each case has a folder of its own: CTest runs the cases of this program side by side.
class FileDialogTest : public HeadlessTest {
protected:
    // Each case writes english.dct into its own temporary folder before the test body runs, so the
    // existence checks of the open dialog have a real file to find.
    void SetUp() override {
        HeadlessTest::SetUp();
        Temp.Write("english.dct", "x");
    }
    TempFolder Temp;
    // Temp is declared first, so it is built before Dir and Folder read it. Since Temp.Dir() ends
    // with a separator, parent_path() only drops that separator: Dir names the same folder without
    // the closing separator.
    const std::filesystem::path Dir = std::filesystem::path(Temp.Dir()).parent_path();
    // Folder keeps the closing separator, so file names join onto it by plain concatenation, as in
    // Folder + "english.dct".
    const string Folder = Temp.Dir();
};

TEST_F(FileDialogTest, AChosenFileComesBackWithItsFullPath) {
    TOpenDialog dlg(nullptr);
    dlg.DefaultExt = "dct";
    dlg.Filter = "Dictionary Files|*.dct";
    dlg.Title = "Open Main Dictionary";
    dlg.Options = {ofPathMustExist, ofFileMustExist};
    // The answer is queued before Execute runs; Execute takes it as the person's choice instead of
    // waiting.
    Script().ChooseFile(Folder + "english.dct");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, Folder + "english.dct");
    ASSERT_EQ(dlg.Files()->Count(), 1);
    EXPECT_EQ(dlg.Files()->Get(0), dlg.FileName);

    // The script records every request a dialog raises. One request means the first answer was
    // accepted.
    ASSERT_EQ(Script().Requests.size(), 1u);
    const TModalRequest& r = Script().Requests[0];
    EXPECT_EQ(r.Kind, mkOpenDialog);
    EXPECT_EQ(r.Caption, "Open Main Dictionary");
    EXPECT_EQ(r.Filter, "Dictionary Files|*.dct");
    EXPECT_EQ(r.DefaultExt, "dct");
    // The request carries the options as raw bits, so they are turned back into a set before the
    // comparison.
    EXPECT_TRUE((TOpenOptions::FromBits(r.Options) == TOpenOptions{ofPathMustExist, ofFileMustExist}));
}

TEST_F(FileDialogTest, CancelLeavesTheFileNameAlone) {
    TSaveDialog dlg(nullptr);
    dlg.FileName = "before.udt";
    // An empty choice acts as Cancel: Execute returns false and the earlier FileName is kept.
    Script().ChooseFile("");
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, "before.udt");
    EXPECT_EQ(Script().Requests[0].Kind, mkSaveDialog);
    // No Title was set, so the save dialog asks with its default caption.
    EXPECT_EQ(Script().Requests[0].Caption, "Save As");
}

TEST_F(FileDialogTest, DefaultsOfANewDialog) {
    TOpenDialog dlg(nullptr);
    EXPECT_TRUE((dlg.Options == TOpenOptions{ofHideReadOnly, ofEnableSizing}));
    EXPECT_EQ(dlg.FilterIndex, 1);
    EXPECT_TRUE(dlg.DefaultExt.empty() && dlg.Filter.empty() && dlg.InitialDir.empty() && dlg.Title.empty());
}

TEST_F(FileDialogTest, ANameWithoutFolderOrExtension) {
    struct Case {
        const char* Answer;
        const char* DefaultExt;
        string Expected;
    };
    // The answer is placed under InitialDir, with the separator added. The default extension is
    // appended only when the answer has none and DefaultExt is not empty: "mine" with "udt" gives
    // Folder + "mine.udt".
    const std::vector<Case> cases{
        {"mine", "udt", Folder + "mine.udt"},
        {"mine.dic", "udt", Folder + "mine.dic"},
        {"mine", "", Folder + "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        TSaveDialog dlg(nullptr);
        dlg.InitialDir = Dir.string(); // without the closing separator
        dlg.DefaultExt = c.DefaultExt;
        // AnswerRequest ties the answer to the kind of request, here a save dialog.
        Script().AnswerRequest(mkSaveDialog, TModalAnswer{mrOk, c.Answer});
        ASSERT_TRUE(dlg.Execute());
        EXPECT_EQ(dlg.FileName, c.Expected);
    }
}

TEST_F(FileDialogTest, ANameTheOptionsRefuseIsAskedForAgain) {
    TOpenDialog dlg(nullptr);
    dlg.Options = {ofPathMustExist, ofFileMustExist};
    // The first name is missing and the second lies under a folder that does not exist; each
    // refusal asks again. That makes three requests for one Execute.
    Script()
        .ChooseFile(Folder + "missing.dct")
        .ChooseFile(Folder + "nofolder/x.dct")
        .ChooseFile(Folder + "ENGLISH.DCT"); // found without regard to case, returned as stored
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, Folder + "english.dct");
    EXPECT_EQ(Script().Requests.size(), 3u);

    TSaveDialog save(nullptr);
    // With only ofPathMustExist, the file may be new, but its folder must exist.
    save.Options = {ofPathMustExist};
    Script().ChooseFile(Folder + "nofolder/new.udt").ChooseFile(Folder + "new.udt");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, Folder + "new.udt");
}

TEST_F(FileDialogTest, AnUnansweredDialogFailsTheTest) {
    TOpenDialog dlg(nullptr);
    // With no answer in the script, Execute throws instead of waiting for input.
    EXPECT_THROW(dlg.Execute(), EScriptError);
}

} // namespace
