// One user dictionary shared by several programs over many rounds: each adds and removes words of its own and
// saves, keeping its dictionary open or opening it afresh, while others open it and save it unchanged. At the
// end the file holds exactly what each program meant it to.
#include "SpellTestKit.h"
#include "platform/rtl/IniFiles.h"
#include "spelling/vlspdict.h"
#include "tests/support/RunTogether.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace {

constexpr int UntouchedWords = 500;

// Words nobody changes sort after every program's own words, so that each addition moves them all.
string UntouchedWord(int I) {
    char text[16];
    std::snprintf(text, sizeof text, "w%04d", I);
    return text;
}

string OwnWord(int Program, int I) {
    return "a" + std::to_string(Program) + "x" + std::to_string(I);
}

// A save can wait in vain for the lock while seven programs take turns on a loaded machine: the program tries
// again, as a person would.
void SaveTryingAgain(TUserDictionary& D) {
    for (int attempt = 0;; ++attempt) {
        try {
            D.Save();
            D.Modified = false;
            return;
        } catch (const EIniFileLocked&) {
            if (attempt == 10) throw;
        }
    }
}

// One program's rounds. Writes the own words the file should hold at the end to Expected.
void Program(const string& File, const string& Expected, int Self, uint64_t Seed, int Rounds,
             const std::function<void()>& Together) {
    std::mt19937_64 random(Seed * 16 + static_cast<uint64_t>(Self));
    std::vector<string> mine; // saved and not removed
    int next = 0;
    auto open = std::make_unique<TUserDictionary>(File);
    Together();
    for (int round = 0; round < Rounds; ++round) {
        switch (random() % 4) {
        case 0: { // opened for a check and saved as it was
            TUserDictionary other(File);
            SaveTryingAgain(other);
            continue;
        }
        case 1: // opened afresh
            open->Modified = false;
            open = std::make_unique<TUserDictionary>(File);
            break;
        default: // kept open since its last save
            break;
        }
        std::vector<string> after = mine;
        for (int k = static_cast<int>(random() % 3); k >= 0; --k) {
            after.push_back(OwnWord(Self, next++));
            open->AddWord(after.back());
        }
        if (!mine.empty() && random() % 2 == 0) {
            const size_t at = random() % mine.size();
            open->RemoveWord(mine[at]);
            after.erase(std::find(after.begin(), after.end(), mine[at]));
        }
        SaveTryingAgain(*open);
        mine = std::move(after);
    }
    open->Modified = false;
    std::ofstream out(Expected);
    for (const string& w : mine) out << w << '\n';
}

class UserDictionaryRoundsTest : public ::testing::Test {
public:
    TempFolder Folder{true};
};

TEST_F(UserDictionaryRoundsTest, EveryProgramsWordsAreThereAndNoneElse) {
    struct TCase {
        int Programs;
        int Rounds;
        uint64_t Seed;
    };
    const uint64_t fresh = std::random_device()();
    const int freshPrograms = 2 + static_cast<int>(fresh % 3) * 3;
    for (const TCase& c :
         {TCase{2, 80, 1}, TCase{8, 15, 2}, TCase{freshPrograms, 120 / freshPrograms, fresh}}) {
        SCOPED_TRACE(std::to_string(c.Programs) + " programs, seed " + std::to_string(c.Seed));
        std::vector<string> untouched;
        for (int i = 0; i < UntouchedWords; ++i) untouched.push_back(UntouchedWord(i));
        Folder.Empty();
        spelltest::WriteUdt(Folder, "shared.udt", untouched, {{"teh", "the"}});
        std::vector<TogetherJob> jobs;
        for (int p = 0; p < c.Programs; ++p)
            jobs.push_back([&, p](const std::function<void()>& Together) {
                Program(Folder.Path("shared.udt"), Folder.Path("expected" + std::to_string(p)), p, c.Seed,
                        c.Rounds, Together);
            });
        ASSERT_TRUE(RunTogether(jobs));

        std::set<string> expected(untouched.begin(), untouched.end());
        for (int p = 0; p < c.Programs; ++p) {
            std::istringstream lines(Folder.Read("expected" + std::to_string(p)));
            for (string w; std::getline(lines, w);) expected.insert(w);
        }
        const TUserDictionary after(Folder.Path("shared.udt"));
        const auto words = spelltest::Items(after.Words);
        const std::set<string> held(words.begin(), words.end());
        std::vector<string> lost, back;
        std::set_difference(expected.begin(), expected.end(), held.begin(), held.end(),
                            std::back_inserter(lost));
        std::set_difference(held.begin(), held.end(), expected.begin(), expected.end(),
                            std::back_inserter(back));
        EXPECT_EQ(lost, std::vector<string>{}) << "words lost";
        EXPECT_EQ(back, std::vector<string>{}) << "words back or never added";
        EXPECT_EQ(words.size(), held.size());
        ASSERT_EQ(after.AutoCorrectFrom.Count(), 1);
        EXPECT_EQ(after.AutoCorrectFrom[0] + "@@@" + after.AutoCorrectTo[0], "teh@@@the");
    }
}

} // namespace
