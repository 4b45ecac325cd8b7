// The configuration dialog as the component's Setup runs it: the reset buttons empty the component's
// Ignore All and Change All lists when the person leaves with OK, and only then.
#include "SpellTestKit.h"
#include "spelling/vlcfgfrm.h"

#include <gtest/gtest.h>

using namespace spelltest;

namespace {

class SetupResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        WriteDct(Folder, "english.dct", {"hello"});
        WriteUdt(Folder, "first.udt", {"zork"});
        WriteConfig(Folder, {{"english.dct"}}, {{"first.udt"}}, 0, {});
        Spell = ReadSpell(Folder);
        Spell->SetDictionariesOpen(true);
        Spell->AddIgnoreAll("qwzx");
        Spell->AddChangeAll("recieve", "receive");
    }
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
};

TEST_F(SetupResetTest, ResetButtonsEmptyTheListsOnOKOnly) {
    const struct {
        const char* Button;
        bool OK;
        bool IgnoreKept, ChangeKept;
    } rows[] = {
        {"ResetIgnoreAll", false, true, true},
        {"ResetIgnoreAll", true, false, true},
        {"ResetChangeAll", true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(string(row.Button) + (row.OK ? " OK" : " Cancel"));
        Script()
            .Do("Options page", [this] { Spell->ConfigDialog->PageControl->UserSelectTab(1); })
            .Click(string("ConfigDialog.") + row.Button);
        if (row.OK) {
            Script().Click("ConfigDialog.OKButton");
        } else {
            // A pressed reset counts as a change: leaving without OK asks first.
            Script().Click("ConfigDialog.CancelButton").Answer(mrYes);
        }
        Spell->Setup();
        EXPECT_EQ(Spell->IgnoreAllList.Count() == 1, row.IgnoreKept);
        EXPECT_EQ(Spell->IsKnownWord("qwzx"), row.IgnoreKept);
        EXPECT_EQ(Spell->ChangeAllFrom.Count() == 1, row.ChangeKept);
        EXPECT_EQ(Spell->ChangeAllTo.Count() == 1, row.ChangeKept);
        EXPECT_EQ(Spell->GetAutoReplacement("recieve"), row.ChangeKept ? "receive" : "");
        EXPECT_TRUE(Script().Empty());
    }
}

} // namespace
