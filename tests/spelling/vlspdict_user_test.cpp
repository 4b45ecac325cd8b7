#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunTogether.h"
#include "tests/support/StringItems.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<string, string>>;

class UserDictionaryTest : public ::testing::Test {
protected:
    static Pairs PairsOf(const TUserDictionary& d) {
        Pairs p;
        EXPECT_EQ(d.AutoCorrectFrom.Count(), d.AutoCorrectTo.Count());
        for (Integer i = 0; i < d.AutoCorrectFrom.Count(); ++i)
            p.emplace_back(d.AutoCorrectFrom[i], d.AutoCorrectTo[i]);
        return p;
    }

    TempFolder Folder;
};

TEST_F(UserDictionaryTest, ReadsWordsAndSplitsPairs) {
    Folder.Write("u.udt",
                 "[Added]\nIGN_ListCount=5\nIGN_0=pear\nIGN_1=Apple\nIGN_2=apple\nIGN_3=\nIGN_4=fig\n"
                 "[Auto Correct]\nAC_ListCount=5\nAC_0=teh@@@the\nAC_1=misspelled@@@right@@@again\n"
                 "AC_2=ab1234\nAC_3=teh@@@then\nAC_4=@@@\n"
                 "[Other]\nKeep=1\n");
    TUserDictionary d(Folder.Path("u.udt"));
    EXPECT_TRUE(d.Loaded);
    EXPECT_FALSE(d.Modified);
    EXPECT_FALSE(d.PlainList);
    // Sorted whatever the file's order; of two words equal without regard to case the first read stays.
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"Apple", "fig", "pear"}));
    EXPECT_EQ(PairsOf(d), (Pairs{{"teh", "the"},
                                 {"misspelled", "right@@@again"},
                                 {"teh", "then"}, // duplicates kept; "ab1234" is no pair
                                 {"", ""}}));
}

TEST_F(UserDictionaryTest, MissingFileIsEmptyAndMadeByTheFirstSave) {
    {
        TUserDictionary d(Folder.Path("new.udt"));
        EXPECT_TRUE(d.Loaded);
        EXPECT_EQ(d.Words.Count(), 0);
    }
    EXPECT_FALSE(fs::exists(Folder.Path("new.udt"))); // nothing added: not written

    TUserDictionary d(Folder.Path("new.udt"));
    d.AddWord("hello");
    d.Close();
    EXPECT_FALSE(d.Loaded);
    EXPECT_FALSE(d.Modified);
    EXPECT_EQ(d.Words.Count(), 0);
    TIniFile ini(Folder.Path("new.udt"));
    EXPECT_EQ(ini.ReadInteger("Added", "IGN_ListCount", -1), 1);
    EXPECT_EQ(ini.ReadString("Added", "IGN_0", ""), "hello");
    EXPECT_EQ(ini.ReadInteger("Auto Correct", "AC_ListCount", -1), 0);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(Items(sections), (std::vector<string>{"Added", "Auto Correct"}));
}

TEST_F(UserDictionaryTest, AdditionsFollowCaseInsensitiveEquality) {
    Folder.Write("u.udt", "[Added]\nIGN_ListCount=1\nIGN_0=color\n");
    TUserDictionary d(Folder.Path("u.udt"));
    d.AddWord("Color");
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"color"}));
    EXPECT_TRUE(d.Modified);

    d.AddAutoCorrect("teh", "the");
    d.AddAutoCorrect("Teh", "then");
    EXPECT_EQ(PairsOf(d), (Pairs{{"teh", "then"}}));
}

// Each step is an addition or an undo; the undo takes back exactly what its addition changed.
TEST_F(UserDictionaryTest, UndoTakesBackExactlyWhatTheAdditionChanged) {
    enum Op { AddW, RemW, AddAC, RemAC };
    struct Step {
        Step(Op o, string first, string second = "") : op(o), a(std::move(first)), b(std::move(second)) {}
        Op op;
        string a, b;
    };
    struct Case {
        const char* what;
        std::vector<string> words;
        Pairs pairs;
        std::vector<Step> steps;
        std::vector<string> wordsAfter;
        Pairs pairsAfter;
    };
    const Case cases[] = {
        {"word held in another case stays", {"color"}, {}, {{AddW, "Color"}, {RemW, "Color"}}, {"color"}, {}},
        {"new word goes", {"a"}, {}, {{AddW, "color"}, {RemW, "color"}}, {"a"}, {}},
        {"two additions undone last first",
         {},
         {},
         {{AddW, "color"}, {AddW, "Color"}, {RemW, "Color"}},
         {"color"},
         {}},
        {"and then the first",
         {},
         {},
         {{AddW, "color"}, {AddW, "Color"}, {RemW, "Color"}, {RemW, "color"}},
         {},
         {}},
        {"same word twice keeps the one from before",
         {"word"},
         {},
         {{AddW, "word"}, {AddW, "word"}, {RemW, "word"}, {RemW, "word"}},
         {"word"},
         {}},
        {"replaced replacement comes back",
         {},
         {{"teh", "the"}},
         {{AddAC, "Teh", "then"}, {RemAC, "Teh"}},
         {},
         {{"teh", "the"}}},
        {"new pair goes", {}, {{"x", "y"}}, {{AddAC, "teh", "the"}, {RemAC, "teh"}}, {}, {{"x", "y"}}},
        {"pair changed twice unwinds in order",
         {},
         {},
         {{AddAC, "teh", "the"}, {AddAC, "Teh", "then"}, {RemAC, "Teh"}},
         {},
         {{"teh", "the"}}},
        {"word and pair records are separate",
         {"teh"},
         {},
         {{AddAC, "teh", "the"}, {AddW, "teh"}, {RemAC, "teh"}},
         {"teh"},
         {}},
        {"without an addition the entry equal in any case goes",
         {"word", "other"},
         {{"Teh", "the"}},
         {{RemW, "WORD"}, {RemAC, "teh"}, {RemW, "absent"}},
         {"other"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream file;
        file << "[Added]\nIGN_ListCount=" << c.words.size() << "\n";
        for (size_t i = 0; i < c.words.size(); ++i) file << "IGN_" << i << "=" << c.words[i] << "\n";
        file << "[Auto Correct]\nAC_ListCount=" << c.pairs.size() << "\n";
        for (size_t i = 0; i < c.pairs.size(); ++i)
            file << "AC_" << i << "=" << c.pairs[i].first << "@@@" << c.pairs[i].second << "\n";
        Folder.Write("u.udt", file.str());

        TUserDictionary d(Folder.Path("u.udt"));
        bool added = false;
        for (const Step& s : c.steps) {
            switch (s.op) {
            case AddW:
                d.AddWord(s.a);
                added = true;
                break;
            case RemW:
                d.RemoveWord(s.a);
                break;
            case AddAC:
                d.AddAutoCorrect(s.a, s.b);
                added = true;
                break;
            case RemAC:
                d.RemoveAutoCorrect(s.a);
                break;
            }
        }
        EXPECT_EQ(Items(d.Words), c.wordsAfter);
        EXPECT_EQ(PairsOf(d), c.pairsAfter);
        EXPECT_EQ(d.Modified, added); // removals leave the mark alone
        d.Modified = false;
    }
}

// A closed dictionary (after the close at the end of a check) can still be handed an addition; it must reach
// the file together with the words already there.
TEST_F(UserDictionaryTest, AdditionToAClosedDictionaryIsSavedWithTheFile) {
    Folder.Write("u.udt",
                 "[Added]\nIGN_ListCount=1\nIGN_0=old\n[Auto Correct]\nAC_ListCount=1\nAC_0=adn@@@and\n");
    {
        TUserDictionary d(Folder.Path("u.udt"));
        d.Close();
        d.AddWord("new");
        d.AddAutoCorrect("teh", "the");
        d.Close();
    }
    TUserDictionary back(Folder.Path("u.udt"));
    EXPECT_EQ(Items(back.Words), (std::vector<string>{"new", "old"}));
    EXPECT_EQ(PairsOf(back), (Pairs{{"adn", "and"}, {"teh", "the"}}));
}

TEST_F(UserDictionaryTest, PlainListIsReadOnly) {
    const char bytes[] = "zeta\r\nAlpha\nalpha\r\rbeta\0hidden\n";
    const string text(bytes, sizeof bytes - 1);
    Folder.Write("Words.DIC", text);
    TUserDictionary d(Folder.Path("Words.DIC"));
    EXPECT_TRUE(d.PlainList);
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"", "Alpha", "beta", "zeta"}));

    d.AddWord("new");
    d.AddAutoCorrect("teh", "the");
    d.RemoveWord("zeta");
    EXPECT_EQ(d.Words.Count(), 4);
    EXPECT_EQ(d.AutoCorrectFrom.Count(), 0);
    EXPECT_FALSE(d.Modified);
    d.Save();
    d.Close();
    EXPECT_EQ(Folder.Read("Words.DIC"), text);

    // Read once until closed, like a user dictionary file.
    Folder.Write("Words.DIC", "one\ntwo\n");
    d.Load();
    EXPECT_TRUE(d.Loaded);
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"one", "two"}));
    Folder.Write("Words.DIC", "three\n");
    d.Load();
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"one", "two"}));
    d.Close();
    EXPECT_FALSE(d.Loaded);
    d.Load();
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"three"}));
    EXPECT_EQ(Folder.Read("Words.DIC"), "three\n");
}

TEST_F(UserDictionaryTest, ItemWithoutSeparatorIsWrittenBackUnchanged) {
    Folder.Write("u.udt", "[Auto Correct]\nAC_ListCount=3\nAC_0=teh@@@the\nAC_1=ab1234\nAC_2=adn@@@and\n");
    {
        TUserDictionary d(Folder.Path("u.udt"));
        EXPECT_EQ(PairsOf(d), (Pairs{{"teh", "the"}, {"adn", "and"}})); // corrects nothing
        d.AddAutoCorrect("recieve", "receive");
        d.Close();
    }
    TIniFile ini(Folder.Path("u.udt"));
    EXPECT_EQ(ini.ReadInteger("Auto Correct", "AC_ListCount", 0), 4);
    TStringList values;
    ini.ReadSectionValues("Auto Correct", values);
    EXPECT_NE(values.IndexOf("AC_3=ab1234"), -1) << values.Text();
    TUserDictionary back(Folder.Path("u.udt"));
    EXPECT_EQ(PairsOf(back), (Pairs{{"teh", "the"}, {"adn", "and"}, {"recieve", "receive"}}));
}

TEST_F(UserDictionaryTest, ShorterSaveLeavesOldKeysUnread) {
    Folder.Write("u.udt", "[Added]\nIGN_ListCount=5\nIGN_0=a\nIGN_1=b\nIGN_2=c\nIGN_3=d\nIGN_4=e\n");
    {
        TUserDictionary d(Folder.Path("u.udt"));
        for (const char* w : {"c", "d", "e"}) d.RemoveWord(w);
        d.AddWord("a"); // marks modified
        d.Save();
        EXPECT_TRUE(d.Modified); // Save leaves the mark to Close
    }
    TIniFile ini(Folder.Path("u.udt"));
    EXPECT_EQ(ini.ReadString("Added", "IGN_4", ""), "e");
    TUserDictionary d(Folder.Path("u.udt"));
    EXPECT_EQ(Items(d.Words), (std::vector<string>{"a", "b"}));
}

TEST_F(UserDictionaryTest, SaveKeepsOtherSectionsAndLoadAgainKeepsChanges) {
    Folder.Write("u.udt", "[Mine]\nx=1\n[Added]\nIGN_ListCount=1\nIGN_0=old\n");
    TUserDictionary d(Folder.Path("u.udt"));
    d.AddWord("new");
    d.Load(); // already loaded: must not forget the addition
    EXPECT_TRUE(d.Modified);
    d.Close();
    TIniFile ini(Folder.Path("u.udt"));
    EXPECT_EQ(ini.ReadString("Mine", "x", ""), "1");
    TUserDictionary back(Folder.Path("u.udt"));
    EXPECT_EQ(Items(back.Words), (std::vector<string>{"new", "old"}));
}

TEST_F(UserDictionaryTest, FailedSaveLosesNothing) {
    {
        TUserDictionary d(Folder.Path("u.udt"));
        for (const char* w : {"alpha", "beta", "gamma"}) d.AddWord(w);
        d.AddAutoCorrect("teh", "the");
    }
    const string before = Folder.Read("u.udt");
    ASSERT_FALSE(before.empty());

    TUserDictionary d(Folder.Path("u.udt"));
    for (int i = 0; i < 2000; ++i) d.AddWord("word" + std::to_string(i));
    {
        FileSizeLimit limit(before.size() + 100);
        EXPECT_THROW(d.Close(), EIniFileException);
    }
    EXPECT_EQ(Folder.Read("u.udt"), before); // the previous file, whole
    EXPECT_EQ(Folder.Count(), 1u);           // no leftovers
    EXPECT_TRUE(d.Loaded);
    EXPECT_TRUE(d.Modified);
    EXPECT_EQ(d.Words.Count(), 2003);
    EXPECT_EQ(PairsOf(d), (Pairs{{"teh", "the"}}));
    TUserDictionary reader(Folder.Path("u.udt"));
    EXPECT_EQ(reader.Words.Count(), 3);

    d.Close(); // the limit is gone: now it is written
    TUserDictionary after(Folder.Path("u.udt"));
    EXPECT_EQ(after.Words.Count(), 2003);
    EXPECT_EQ(PairsOf(after), (Pairs{{"teh", "the"}}));
}

// A save killed at any moment leaves the old file or the new one, whole. Children load a 5,000-word
// dictionary, add or take away one word and save it; each is killed at a random moment of its save. Loading
// costs a child more than saving, so several children, each on a file of its own, run side by side. A save
// that writes the file in place is caught more often at this size than with 50,000 words, which also brought
// the test near its time limit on a busy machine: a small file's save is mostly its writing.
TEST_F(UserDictionaryTest, AKilledSaveLeavesTheOldOrTheNewFile) {
    using Clock = std::chrono::steady_clock;
    constexpr int Files = 5;
    constexpr int Kills = 50;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build looks for memory faults, which a smaller file shows as well.
    constexpr int WordCount = 2000;
#else
    constexpr int WordCount = 5000;
#endif
    auto fileName = [this](int i) { return Folder.Path("big" + std::to_string(i) + ".udt"); };

    // Loads, tells the parent through Ready that the save begins, adds the word the file lacks or takes away
    // the one it has, and saves.
    auto toggle = [](const string& File, int Ready) {
        TUserDictionary d(File);
        if (Ready >= 0 && write(Ready, "s", 1) != 1) _exit(2);
        Integer index;
        if (d.Words.Find("zzextra", index))
            d.RemoveWord("zzextra");
        else
            d.AddWord("zzextra");
        d.Save();
        d.Modified = false;
    };
    {
        TUserDictionary d(fileName(0));
        for (int i = 0; i < WordCount; ++i) d.AddWord("word" + std::to_string(100000 + i));
        d.Close();
    }
    // From here a file alternates between two contents: with the word, and without it (the longer list's
    // last key left unread behind the count).
    toggle(fileName(0), -1);
    toggle(fileName(0), -1);
    const string without = Folder.Read("big0.udt");
    for (int i = 1; i < Files; ++i) Folder.Write("big" + std::to_string(i) + ".udt", without);
    toggle(fileName(0), -1);
    const string with = Folder.Read("big0.udt");
    toggle(fileName(0), -1);
    ASSERT_NE(with, without);

    // One child per file; with kill times, each is killed that long after its save began. Answers the
    // longest time a save ran.
    auto toggleInChildren = [&](const std::vector<Clock::duration>* killAfter) {
        struct Child {
            pid_t Pid;
            int Ready;
        };
        std::vector<Child> children;
        for (int i = 0; i < Files; ++i) {
            int ready[2];
            EXPECT_EQ(pipe(ready), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                close(ready[0]);
                try {
                    toggle(fileName(i), ready[1]);
                } catch (...) {
                    _exit(1);
                }
                _exit(0);
            }
            close(ready[1]);
            children.push_back({pid, ready[0]});
        }
        std::vector<Clock::time_point> began;
        for (const Child& c : children) {
            char byte = 0;
            EXPECT_EQ(read(c.Ready, &byte, 1), 1);
            close(c.Ready);
            began.push_back(Clock::now());
        }
        if (killAfter) {
            std::vector<std::pair<Clock::time_point, pid_t>> kills;
            for (int i = 0; i < Files; ++i) kills.emplace_back(began[i] + (*killAfter)[i], children[i].Pid);
            std::sort(kills.begin(), kills.end());
            for (const auto& [when, pid] : kills) {
                std::this_thread::sleep_until(when);
                kill(pid, SIGKILL);
            }
        }
        Clock::duration longest{};
        for (int i = 0; i < Files; ++i) {
            int status = 0;
            waitpid(children[i].Pid, &status, 0);
            if (!killAfter) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            longest = std::max(longest, Clock::now() - began[i]);
        }
        return longest;
    };
    const Clock::duration longest = toggleInChildren(nullptr);

    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int64_t> moment(0, std::chrono::nanoseconds(longest).count() * 11 / 10);
    int olds = 0, news = 0;
    for (int round = 0; round < Kills / Files; ++round) {
        std::vector<string> before;
        std::vector<Clock::duration> killAfter;
        for (int i = 0; i < Files; ++i) {
            before.push_back(Folder.Read("big" + std::to_string(i) + ".udt"));
            killAfter.push_back(std::chrono::nanoseconds(moment(rng)));
        }
        toggleInChildren(&killAfter);
        for (int i = 0; i < Files; ++i) {
            const string after = Folder.Read("big" + std::to_string(i) + ".udt");
            ASSERT_TRUE(after == with || after == without)
                << "round " << round << " file " << i << ": " << after.size() << " bytes";
            (after == before[i] ? olds : news) += 1;
        }
    }
    std::cout << "kills that left the old file: " << olds << ", the new one: " << news << "; a save takes "
              << std::chrono::duration<double, std::milli>(longest).count() << " ms\n";

    // What the killed saves left behind goes with the next save.
    toggleInChildren(nullptr);
    EXPECT_EQ(Folder.Count(), static_cast<size_t>(Files));
}

} // namespace

namespace {

// Changes one program makes to its dictionary: "+w" adds a word, "-w" removes it, "=m>r" adds or changes a
// pair, "~m" removes a pair.
void Apply(TUserDictionary& D, const std::vector<string>& Changes) {
    for (const string& c : Changes) {
        const string text = c.substr(1);
        const size_t arrow = text.find('>');
        switch (c[0]) {
        case '+':
            D.AddWord(text);
            break;
        case '-':
            D.RemoveWord(text);
            break;
        case '=':
            D.AddAutoCorrect(text.substr(0, arrow), text.substr(arrow + 1));
            break;
        default:
            D.RemoveAutoCorrect(text);
            break;
        }
    }
}

const string SharedStart = "[Added]\nIGN_ListCount=3\nIGN_0=alpha\nIGN_1=beta\nIGN_2=gamma\n"
                           "[Auto Correct]\nAC_ListCount=3\nAC_0=teh@@@the\nAC_1=adn@@@and\nAC_2=odd\n";

// Two programs read the same dictionary, change it, and save, the second one last: the second save keeps
// what the first saved and adds its own changes; a pair both changed takes the last save's replacement.
TEST_F(UserDictionaryTest, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
    struct TCase {
        string Name;
        std::vector<string> First, Second; // the first saves first
        std::vector<string> Words;
        Pairs PairsAfter; // empty: the two pairs of the start
    };
    const std::vector<TCase> cases = {
        {"both add words", {"+apple"}, {"+banana"}, {"alpha", "apple", "banana", "beta", "gamma"}, {}},
        {"the second removes a word",
         {"+apple"},
         {"+delta", "-beta"},
         {"alpha", "apple", "delta", "gamma"},
         {}},
        {"the first removes a word",
         {"+omega", "-alpha"},
         {"+delta"},
         {"beta", "delta", "gamma", "omega"},
         {}},
        {"a word added by both in two cases",
         {"+Apple"},
         {"+apple"},
         {"alpha", "Apple", "beta", "gamma"},
         {}},
        {"both add pairs",
         {"=wrold>world"},
         {"=recieve>receive"},
         {"alpha", "beta", "gamma"},
         {{"teh", "the"}, {"adn", "and"}, {"wrold", "world"}, {"recieve", "receive"}}},
        {"one changes a pair, the other removes one",
         {"=teh>ten"},
         {"+delta", "~adn"},
         {"alpha", "beta", "delta", "gamma"},
         {{"teh", "ten"}}},
        {"both change one pair",
         {"=teh>ten"},
         {"=TEH>then"},
         {"alpha", "beta", "gamma"},
         {{"teh", "then"}, {"adn", "and"}}},
        {"the second takes back its own addition",
         {"+apple"},
         {"+zeta", "-zeta", "=xx>yy", "~xx"},
         {"alpha", "apple", "beta", "gamma"},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Folder.Write("shared.udt", SharedStart);
        TUserDictionary first(Folder.Path("shared.udt"));
        TUserDictionary second(Folder.Path("shared.udt"));
        Apply(first, c.First);
        Apply(second, c.Second);
        first.Close();
        second.Close();
        const TUserDictionary after(Folder.Path("shared.udt"));
        EXPECT_EQ(Items(after.Words), c.Words);
        const Pairs expected = c.PairsAfter.empty() ? Pairs{{"teh", "the"}, {"adn", "and"}} : c.PairsAfter;
        EXPECT_EQ(PairsOf(after), expected);
        EXPECT_NE(Folder.Read("shared.udt").find("=odd\n"), string::npos); // a hand-made item stays
    }
}

// The fault as two programs met it: each reads the dictionary, adds 500 words of its own and saves, both at
// the same moment. Real processes; every word of both is in the file afterwards.
TEST_F(UserDictionaryTest, TwoProcessesSavingOneDictionaryLoseNothing) {
    constexpr int Words = 500;
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Folder.Write("shared.udt", SharedStart);
        std::vector<TogetherJob> programs;
        for (const string prefix : {"one", "two"})
            programs.push_back([&, prefix](const std::function<void()>& Together) {
                TUserDictionary d(Folder.Path("shared.udt"));
                Together();
                for (int i = 0; i < Words; ++i) d.AddWord(prefix + std::to_string(1000 + i));
                d.AddAutoCorrect(prefix + "x", prefix);
                if (prefix == "two") d.RemoveWord("beta");
                d.Close();
            });
        ASSERT_TRUE(RunTogether(programs));
        const TUserDictionary after(Folder.Path("shared.udt"));
        EXPECT_EQ(after.Words.Count(), 2 * Words + 2);
        Integer index;
        EXPECT_FALSE(after.Words.Find("beta", index));
        for (const string w : {"alpha", "gamma", "one1000", "one1499", "two1000", "two1499"})
            EXPECT_TRUE(after.Words.Find(w, index)) << w;
        EXPECT_EQ(after.AutoCorrectFrom.Count(), 4);
        EXPECT_GE(after.AutoCorrectFrom.IndexOf("onex"), 0);
        EXPECT_GE(after.AutoCorrectFrom.IndexOf("twox"), 0);
    }
}

} // namespace
