// User dictionaries that other programs save too: repeated saves after a merge, and saves that meet another
// program's lock.
#include "SpellTestKit.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/RunTogether.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Pairs = std::vector<std::pair<string, string>>;

Pairs PairsOf(const TUserDictionary& D) {
    Pairs p;
    for (Integer i = 0; i < D.AutoCorrectFrom.Count(); ++i)
        p.emplace_back(D.AutoCorrectFrom[i], D.AutoCorrectTo[i]);
    return p;
}

const string Start = "[Added]\nIGN_ListCount=3\nIGN_0=alpha\nIGN_1=beta\nIGN_2=gamma\n"
                     "[Auto Correct]\nAC_ListCount=1\nAC_0=teh@@@the\n";

class UserDictionarySharedTest : public ::testing::Test {
public:
    string File() const { return Folder.Path("shared.udt"); }
    TempFolder Folder;
};

// One program saves twice or more while another program (or a person with an editor) changed the file
// before its first save: every later save keeps those changes, and the dictionary holds what it wrote.
TEST_F(UserDictionarySharedTest, SavesAfterAMergeKeepWhatOthersChanged) {
    using TStep = std::function<void(TUserDictionary & Mine, UserDictionarySharedTest & Test)>;
    struct TCase {
        string Name;
        std::vector<TStep> Steps; // each followed by a save of Mine
        std::vector<string> Words;
        Pairs PairsAfter;
    };
    const auto other = [](const std::function<void(TUserDictionary&)>& Change) {
        return [Change](TUserDictionary& Mine, UserDictionarySharedTest& Test) {
            TUserDictionary theirs(Test.File());
            Change(theirs);
            theirs.Close();
            (void)Mine;
        };
    };
    const auto add = [](const string& Word) {
        return [Word](TUserDictionary& Mine, UserDictionarySharedTest&) { Mine.AddWord(Word); };
    };
    const std::vector<TCase> cases = {
        {"another program adds and removes, then two saves here",
         {[&](TUserDictionary& Mine, UserDictionarySharedTest& Test) {
              other([](TUserDictionary& d) {
                  d.AddWord("bword");
                  d.RemoveWord("beta");
              })(Mine, Test);
              Mine.AddWord("aword1");
          },
          add("aword2"), add("aword3")},
         {"alpha", "aword1", "aword2", "aword3", "bword", "gamma"},
         {{"teh", "the"}}},
        {"a person edits the word list between the saves",
         {add("aword1"),
          [&](TUserDictionary& Mine, UserDictionarySharedTest& Test) {
              Test.Folder.Write("shared.udt",
                                "[Added]\nIGN_ListCount=3\nIGN_0=alpha\nIGN_1=aword1\nIGN_2=hand\n"
                                "[Auto Correct]\nAC_ListCount=1\nAC_0=teh@@@the\n");
              Mine.AddWord("aword2");
          },
          add("aword3"), add("aword4")},
         {"alpha", "aword1", "aword2", "aword3", "aword4", "hand"},
         {{"teh", "the"}}},
        {"another program's pairs",
         {[&](TUserDictionary& Mine, UserDictionarySharedTest& Test) {
              other([](TUserDictionary& d) {
                  d.AddAutoCorrect("adn", "and");
                  d.RemoveAutoCorrect("teh");
              })(Mine, Test);
              Mine.AddAutoCorrect("wrold", "world");
          },
          [](TUserDictionary& Mine, UserDictionarySharedTest&) { Mine.AddAutoCorrect("thier", "their"); }},
         {"alpha", "beta", "gamma"},
         {{"adn", "and"}, {"wrold", "world"}, {"thier", "their"}}},
        {"a removal here after the merge",
         {[&](TUserDictionary& Mine, UserDictionarySharedTest& Test) {
              other([](TUserDictionary& d) { d.AddWord("bword"); })(Mine, Test);
              Mine.AddWord("aword1");
          },
          [](TUserDictionary& Mine, UserDictionarySharedTest&) { Mine.RemoveWord("bword"); }},
         {"alpha", "aword1", "beta", "gamma"},
         {{"teh", "the"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Folder.Write("shared.udt", Start);
        TUserDictionary mine(File());
        for (const TStep& step : c.Steps) {
            step(mine, *this);
            mine.Save();
            EXPECT_EQ(spelltest::Items(mine.Words), spelltest::Items(TUserDictionary(File()).Words));
        }
        const TUserDictionary after(File());
        EXPECT_EQ(spelltest::Items(after.Words), c.Words);
        EXPECT_EQ(PairsOf(after), c.PairsAfter);
        EXPECT_EQ(spelltest::Items(mine.Words), c.Words); // it holds what it wrote
        EXPECT_EQ(PairsOf(mine), c.PairsAfter);
        mine.Modified = false;
    }
}

// Eight saves in a row can outlast one program's wait for the lock on a loaded machine (under the sanitizer
// most): the program tries again, as a person would.
void SaveTryingAgain(TUserDictionary& D) {
    for (int attempt = 0;; ++attempt) {
        try {
            D.Save();
            return;
        } catch (const EIniFileLocked&) {
            if (attempt == 10) throw;
        }
    }
}

// Eight programs each add words in three rounds, saving after each, all at the same moment; one of them also
// removes a word in its second round. Every word added is in the file, and the removed one stays removed.
TEST_F(UserDictionarySharedTest, ProgramsSavingRepeatedlyLoseNothing) {
    constexpr int Programs = 8, Rounds = 3, PerRound = 100;
    Folder.Write("shared.udt", Start);
    std::vector<TogetherJob> jobs;
    for (int p = 0; p < Programs; ++p)
        jobs.push_back([&, p](const std::function<void()>& Together) {
            TUserDictionary d(File());
            Together();
            for (int r = 0; r < Rounds; ++r) {
                for (int i = 0; i < PerRound; ++i)
                    d.AddWord("p" + std::to_string(p) + "r" + std::to_string(r) + "w" + std::to_string(i));
                if (p == 3 && r == 1) d.RemoveWord("beta");
                SaveTryingAgain(d);
            }
            d.Modified = false; // every change is saved
        });
    ASSERT_TRUE(RunTogether(jobs));
    const TUserDictionary after(File());
    EXPECT_EQ(after.Words.Count(), Programs * Rounds * PerRound + 2);
    Integer index;
    EXPECT_FALSE(after.Words.Find("beta", index));
    EXPECT_TRUE(after.Words.Find("p7r2w99", index));
    EXPECT_EQ(PairsOf(after), (Pairs{{"teh", "the"}}));
}

// ---- Another program's lock ----

// A save meets the lock another program holds: it waits once, and raises. When the dictionary then goes, its
// last save does not wait again: it stores the word when the other program has let go by then, and otherwise
// says in one line on the standard error that the changes were not stored.
TEST_F(UserDictionarySharedTest, ASaveThatMeetsAnotherProgramsLockWaitsOnceAndTellsWhatWasLost) {
    struct TCase {
        string Name;
        bool LetGoBeforeTheEnd;
    };
    for (const TCase& c : {TCase{"the other program lets go before the end", true},
                           TCase{"the other program holds on", false}}) {
        SCOPED_TRACE(c.Name);
        Folder.Write("shared.udt", Start);
        auto d = std::make_unique<TUserDictionary>(File());
        d->AddWord("mine");
        TLockHolder other(File());
        ASSERT_TRUE(other.Held());
        const double waited = SecondsOf([&] { EXPECT_THROW(d->Close(), EIniFileLocked); });
        EXPECT_GE(waited, TIniFile::DefaultLockWaitMs / 1000.0);
        EXPECT_TRUE(d->Modified);
        if (c.LetGoBeforeTheEnd) other.Release();
        string said;
        // A second wait would take five seconds more.
        const double ending = SecondsOf([&] { said = StandardError([&] { d.reset(); }); });
        EXPECT_LT(ending, TIniFile::DefaultLockWaitMs / 1000.0 / 2);
        other.Release();
        Integer index;
        EXPECT_EQ(TUserDictionary(File()).Words.Find("mine", index), c.LetGoBeforeTheEnd);
        if (c.LetGoBeforeTheEnd) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said, "The changes to the user dictionary " + File() +
                                " were not stored: Unable to write to " + File() +
                                ": the file is locked by another program\n");
        }
    }
}

// The component's added word that cannot be stored when the component is freed: the application's error
// handling reports it while the program runs; once it is ending, one line on the standard error does.
TEST_F(UserDictionarySharedTest, AComponentFreedWithAWordItCannotStoreTellsThePerson) {
    using namespace spelltest;
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the program is ending" : "the program runs");
        HeadlessReset();
        WriteDct(Folder, "english.dct", {"hello", "world"});
        WriteUdt(Folder, "mine.udt", {"zork"});
        WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {});
        auto spell = ReadSpell(Folder);
        spell->SetDictionariesOpen(true);
        spell->AddToUserDictionary("blorp");
        TLockHolder other(Folder.Path("mine.udt"));
        ASSERT_TRUE(other.Held());
        std::vector<string> handled;
        Application->OnException = [&](TObject*, const std::exception& E) { handled.push_back(E.what()); };
        if (ending) Application->Terminate();
        string said = StandardError([&] { spell.reset(); });
        Application->ProcessMessages();
        const string message = "The changes to the user dictionary " + Folder.Path("mine.udt") +
                               " were not stored: Unable to write to " + Folder.Path("mine.udt") +
                               ": the file is locked by another program";
        if (ending) {
            EXPECT_EQ(said, message + "\n");
            EXPECT_TRUE(handled.empty());
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(handled, std::vector<string>{message});
        }
        other.Release();
        HeadlessReset();
    }
}

} // namespace
