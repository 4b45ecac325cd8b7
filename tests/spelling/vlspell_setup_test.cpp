#include "SpellTestKit.h"

#include "platform/forms/Buttons.h"
#include "spelling/vlcfgfrm.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

using namespace spelltest;

namespace {

class SpellSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        RandomReset();
        WriteDct(Folder, "english.dct", {"hello"});
        WriteUdt(Folder, "first.udt", {"zork"}, {{"teh", "the"}});
        WriteUdt(Folder, "second.udt", {"frob"});
        WriteConfig(Folder, {{"english.dct"}}, {{"first.udt"}, {"second.udt"}}, 1, {soInternet});
        Spell = ReadSpell(Folder);
        Spell->AddListener(Spell.get(), [this](TObject* s, Integer code, TUndo* data) {
            Codes.push_back(s == Spell.get() && !data ? code : -1);
        });
        Application->HelpFile = "app.hlp";
    }
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    std::vector<Integer> Codes;
};

// OK with the first user dictionary switched off: the file is written, the set follows, listeners hear 0,
// and a running check's parser gets the options.
TEST_F(SpellSetupTest, OKChangesTheSetAndTellsListeners) {
    string text = "text";
    Spell->Parser = std::make_unique<TStringParser>(text);
    Spell->Parser->IgnoreInternet = false;
    Spell->QuoteCharacters = ">|";
    string helpDuring;
    TBorderIcons icons;
    Spell->OnSetupCreate = [&](TObject*, TForm*& f) {
        helpDuring = Application->HelpFile;
        icons = f->BorderIcons();
        EXPECT_EQ(f->Caption(), "Spell Check Configuration");
    };
    Script().Click("ConfigDialog.UserList", 5, 7).Click("ConfigDialog.OKButton");
    Spell->Setup();
    EXPECT_EQ(helpDuring, "vlspell.hlp");
    EXPECT_TRUE(icons.Contains(biHelp));
    EXPECT_EQ(Application->HelpFile, "app.hlp");
    EXPECT_EQ(Spell->ConfigDialog, nullptr);
    EXPECT_EQ(Codes, std::vector<Integer>{0});
    ASSERT_EQ(Spell->UserDictionaries.size(), 1u);
    EXPECT_FALSE(Spell->IsKnownWord("zork"));
    EXPECT_EQ(Spell->GetAutoReplacement("teh"), "");
    EXPECT_TRUE(Spell->IsKnownWord("frob"));
    EXPECT_NE(Folder.Read("velmic.cfg").find("U_DCT_0=F"), string::npos) << Folder.Read("velmic.cfg");
    EXPECT_TRUE(Spell->Parser->IgnoreInternet);
    EXPECT_EQ(Spell->Parser->QuoteChars, ">|");
    Spell->Parser.reset();
}

// Cancel with help disabled: no help icon, no Help button, the help file untouched; the set is still
// synchronised and listeners still hear 0.
TEST_F(SpellSetupTest, CancelWithoutHelp) {
    Spell->HelpEnabled = false;
    bool helpButtonVisible = true;
    TBorderIcons icons{biHelp};
    string helpDuring;
    Spell->OnSetupCreate = [&](TObject*, TForm*& f) {
        auto* dialog = static_cast<TConfigDialog*>(f);
        helpButtonVisible = dialog->HelpButton->Visible();
        icons = f->BorderIcons();
        helpDuring = Application->HelpFile;
    };
    Spell->Configuration->Users[0]->Active = false; // as if changed elsewhere: Setup brings the set in line
    Script().Click("ConfigDialog.CancelButton");
    Spell->Setup();
    EXPECT_FALSE(helpButtonVisible);
    EXPECT_FALSE(icons.Contains(biHelp));
    EXPECT_EQ(helpDuring, "app.hlp");
    EXPECT_EQ(Codes, std::vector<Integer>{0});
    EXPECT_EQ(Spell->UserDictionaries.size(), 1u);
}

// Run from the spelling dialog, whose own saved help file is in SavedHelpFile: that one survives.
TEST_F(SpellSetupTest, SpellingDialogsSavedHelpFileSurvives) {
    Spell->SavedHelpFile = "app.hlp";
    Application->HelpFile = "vlspell.hlp"; // the spelling dialog put the component's in place
    Script().Click("ConfigDialog.CancelButton");
    Spell->Setup();
    EXPECT_EQ(Spell->SavedHelpFile, "app.hlp");
    EXPECT_EQ(Application->HelpFile, "vlspell.hlp");
}

// A refused write of the configuration on OK: the help file comes back, the dialog goes, the set follows the
// edited configuration, and the error reaches the caller.
TEST_F(SpellSetupTest, RefusedWriteStillEndsTheDialog) {
    const string before = Folder.Read("velmic.cfg");
    Script().Click("ConfigDialog.UserList", 5, 7).Click("ConfigDialog.OKButton");
    {
        FileSizeLimit limit(10);
        EXPECT_THROW(Spell->Setup(), EIniFileException);
    }
    EXPECT_EQ(Application->HelpFile, "app.hlp");
    EXPECT_EQ(Spell->ConfigDialog, nullptr);
    EXPECT_TRUE(Codes.empty());
    EXPECT_EQ(Spell->UserDictionaries.size(), 1u);
    EXPECT_EQ(Folder.Read("velmic.cfg"), before);
    EXPECT_TRUE(Spell->Configuration->Modified);
}

// No main dictionary: the question's Yes runs Setup, and the question comes back until the answer is No.
TEST_F(SpellSetupTest, QuestionYesRunsSetupAndAsksAgain) {
    Spell->Configuration->Mains[0]->Active = false;
    Spell->SyncDictionaries();
    Script().Answer(mrYes).Click("ConfigDialog.CancelButton").Answer(mrNo);
    Spell->SetDictionariesOpen(true);
    EXPECT_EQ(Script().Requests.size(), 2u);
    EXPECT_EQ(Codes, std::vector<Integer>{0});
    EXPECT_FALSE(Spell->DictionariesOpen);
}

} // namespace
