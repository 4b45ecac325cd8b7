#include "SpellTestKit.h"

#include "platform/forms/Menus.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace spelltest;

namespace {

class SpellLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        RandomReset();
        WriteDct(Folder, "english.dct", {"hello", "help", "held", "hell", "cat", "the"});
        WriteUdt(Folder, "mine.udt", {"zork"});
        WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {});
        Spell = ReadSpell(Folder);
        Spell->SetDictionariesOpen(true);
    }
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    // Shows the menu for Word, answering with Choice ("" closes it), and returns what LiveMenu answered.
    Byte Menu(Byte Flags, string& Word, const string& Choice, Integer Capacity = 255) {
        Script().ChoosePopup(Choice);
        return Spell->LiveMenu(nullptr, Flags, 40, 60, Word, Capacity);
    }
    // The entries of the last menu shown, as a person sees them.
    static std::vector<string> Shown() { return Script().Requests.back().Items; }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
};

TEST_F(SpellLiveTest, MenuLayoutFollowsTheFlags) {
    const std::vector<string> four{"held", "hell", "hello", "help"};
    struct Case {
        string Word;
        Byte Flags;
        std::vector<string> Entries;
    };
    const std::vector<Case> cases{
        {"qqqq", 2, {"(no suggestions)", "-", "-", "Spelling..."}},
        {"helo", 0, {"held", "hell", "hello", "help", "-", "-"}},
        {"qqqq", 12, {"(no suggestions)", "-", "-"}},
        {"helo",
         62,
         {"held", "hell", "hello", "help", "-", "Ignore All", "Add", "-", "Change All", "Change All > held",
          "Change All > hell", "Change All > hello", "Change All > help", "Auto Correct", "Auto Correct > held",
          "Auto Correct > hell", "Auto Correct > hello", "Auto Correct > help", "-", "Spelling..."}},
        {"qqqq", 246, {"(no suggestions)", "-", "Ignore", "Ignore All", "Add", "-", "Spelling..."}},
        // 1 and 128 add nothing.
        {"qqqq", 129, {"(no suggestions)", "-", "-"}},
    };
    for (const auto& c : cases) {
        string word = c.Word;
        EXPECT_EQ(Menu(c.Flags, word, ""), 0) << int(c.Flags);
        EXPECT_EQ(Shown(), c.Entries) << int(c.Flags);
        EXPECT_EQ(Script().Requests.back().Pos, Point(40, 60));
        EXPECT_EQ(word, c.Word);
    }
    EXPECT_EQ(Spell->LivePopup, nullptr);
}

TEST_F(SpellLiveTest, CapitalisedWordGetsItsLowerCaseSuggestionsMatchedToIt) {
    string word = "Helo";
    Menu(0, word, "");
    EXPECT_EQ(Shown(), (std::vector<string>{"Held", "Hell", "Hello", "Help", "-", "-"}));
}

TEST_F(SpellLiveTest, EachChoiceIsRecordedAndAnswered) {
    struct Case {
        string Choice;
        Byte Result;
        string Word; // on return
    };
    const std::vector<Case> cases{
        {"", 0, "helo"},
        {"(no suggestions)", 0, "helo"}, // disabled: nothing happens
        {"hello", 7, "hello"},
        {"Ignore", 6, "helo"},
        {"Ignore All", 5, "helo"},
        {"Add", 4, "helo"},
        {"Change All > help", 3, "help"},
        {"Auto Correct > held", 2, "held"},
        {"Spelling...", 1, "helo"},
    };
    for (const auto& c : cases) {
        SetUp();
        string word = "helo";
        // The disabled item is only there without suggestions; the script still names it to show a click on
        // it does nothing.
        if (c.Choice == "(no suggestions)") word = "qqqq";
        const string asked = word;
        EXPECT_EQ(Menu(254, word, c.Choice), c.Result) << c.Choice;
        EXPECT_EQ(word, c.Choice == "(no suggestions)" ? asked : c.Word) << c.Choice;

        bool ok = false;
        Spell->CheckWord("helo", ok);
        EXPECT_EQ(ok, c.Result == 5 || c.Result == 4) << c.Choice;
        EXPECT_EQ(Spell->IgnoreAllList.IndexOf("helo") >= 0, c.Result == 5) << c.Choice;
        EXPECT_EQ(Spell->GetAutoReplacement("helo"), c.Result == 3 ? "help" : c.Result == 2 ? "held" : "")
            << c.Choice;
        string correction = "unchanged";
        EXPECT_EQ(Spell->FindAutoCorrect("helo", correction), c.Result == 2) << c.Choice;
        EXPECT_EQ(correction, c.Result == 2 ? "held" : "unchanged") << c.Choice;

        Spell.reset(); // writes the user dictionary
        const string file = Folder.Read("mine.udt");
        EXPECT_EQ(file.find("=helo\n") != string::npos, c.Result == 4) << c.Choice << "\n" << file;
        EXPECT_EQ(file.find("helo@@@held") != string::npos, c.Result == 2) << c.Choice << "\n" << file;
        TearDown();
    }
}

TEST_F(SpellLiveTest, LongSuggestionIsCutToTheCapacity) {
    const string longWord(300, 'x');
    Spell->OnMatchCase = [&](TObject*, string& Match, const string&) {
        if (Match == "hello") Match = longWord;
    };
    for (Integer capacity : {255, 10}) {
        string word = "Helo";
        EXPECT_EQ(Menu(0, word, longWord.substr(0, 300), capacity), 7);
        EXPECT_EQ(word, longWord.substr(0, static_cast<size_t>(capacity)));
    }
}

TEST_F(SpellLiveTest, MaxSuggestionsComesBackOnEveryPath) {
    for (Integer max : {0, 50}) {
        Spell->SetMaxSuggestions(max);
        string word = "helo";
        Menu(0, word, "");
        EXPECT_EQ(Spell->MaxSuggestions(), max);
        EXPECT_EQ(Spell->MainDictionaries.front()->MaxSuggestions, max);
    }
    // A failure while the suggestions are gathered: the error reaches the caller and nothing is left behind.
    Spell->OnMatchCase = [](TObject*, string&, const string&) { throw EConvertError("boom"); };
    string word = "Helo";
    EXPECT_THROW(Spell->LiveMenu(nullptr, 0, 0, 0, word, 255), EConvertError);
    EXPECT_EQ(Spell->MaxSuggestions(), 50);
    EXPECT_EQ(Spell->LivePopup, nullptr);
    EXPECT_EQ(word, "Helo");
}

// Another LiveMenu run while the first one's click is delivered takes over: the first records nothing
// against its own word and answers 0; the second records its own choice.
TEST_F(SpellLiveTest, NestedMenuTakesOver) {
    string inner = "qqqq";
    Byte innerResult = 99;
    Application->PostCall([&] {
        Script().ChoosePopup("Add");
        innerResult = Spell->LiveMenu(nullptr, 246, 0, 0, inner, 255);
    });
    string outer = "helo";
    EXPECT_EQ(Menu(254, outer, "Change All > hello"), 0);
    EXPECT_EQ(outer, "helo");
    EXPECT_EQ(innerResult, 4);
    EXPECT_EQ(Spell->GetAutoReplacement("helo"), "");
    bool ok = false;
    Spell->CheckWord("qqqq", ok);
    EXPECT_TRUE(ok);
}

// The menu's owner is freed while the chosen click is on its way: nothing is chosen, nothing freed twice.
TEST_F(SpellLiveTest, OwnerFreedWhileTheMenuIsUp) {
    auto* owner = new TComponent(nullptr);
    Application->PostCall([&] { delete owner; });
    Script().ChoosePopup("Ignore All");
    string word = "helo";
    EXPECT_EQ(Spell->LiveMenu(owner, 246, 0, 0, word, 255), 0);
    EXPECT_EQ(Spell->LivePopup, nullptr);
    EXPECT_EQ(Spell->IgnoreAllList.Count(), 0);
}

// The component is freed by the click's handler run: LiveMenu returns without touching it.
TEST_F(SpellLiveTest, ComponentFreedWhileTheMenuIsUp) {
    Application->PostCall([&] { Spell.reset(); });
    string word = "helo";
    EXPECT_EQ(Menu(246, word, "Ignore All"), 0);
    EXPECT_EQ(word, "helo");
}

TEST_F(SpellLiveTest, ClosedDictionariesAnswerFromWhatIsLoaded) {
    Spell->CloseDictionaries();
    ASSERT_FALSE(Spell->DictionariesOpen);
    bool ok = true;
    Spell->CheckWord("hello", ok);
    EXPECT_FALSE(ok); // no main dictionary answers
    Spell->CheckWord("zork", ok);
    EXPECT_TRUE(ok); // the user dictionary's words stay loaded
    EXPECT_TRUE(Script().Requests.empty());
}

class ListenerTest : public SpellLiveTest {
protected:
    struct THeard {
        string Who;
        Integer Code;
    };
    TSpellNotifyEvent Recorder(const string& Who) {
        return [this, Who](TObject* Sender, Integer Code, TUndo*) {
            EXPECT_EQ(Sender, Spell.get());
            Heard.push_back({Who, Code});
        };
    }
    std::vector<string> Calls() const {
        std::vector<string> v;
        for (const auto& h : Heard) v.push_back(h.Who + ":" + std::to_string(h.Code));
        return v;
    }
    std::vector<THeard> Heard;
};

TEST_F(ListenerTest, RegistrationOrderAndRemoval) {
    TComponent a(nullptr), b(nullptr), c(nullptr);
    Spell->AddListener(&a, Recorder("a"));
    Spell->AddListener(&b, Recorder("b"));
    Spell->AddListener(&a, Recorder("a2")); // already there: the first method stays
    Spell->AddListener(&c, Recorder("c"));
    Spell->NotifyListeners(0, nullptr);
    EXPECT_EQ(Calls(), (std::vector<string>{"a:0", "b:0", "c:0"}));

    Heard.clear();
    Spell->RemoveListener(&a);
    Spell->RemoveListener(&a); // never mind
    Spell->AddListener(&a, Recorder("a2"));
    Spell->NotifyListeners(1, nullptr);
    EXPECT_EQ(Calls(), (std::vector<string>{"b:1", "c:1", "a2:1"}));
}

// A listener that removes itself during its call: the one that moves into its place is not called this
// time, and the running handler is not destroyed under it.
TEST_F(ListenerTest, RemovalDuringNotification) {
    TComponent a(nullptr), b(nullptr), c(nullptr);
    const string captured(100, 'a'); // makes the handler own heap memory that ASan would see freed
    Spell->AddListener(&a, [&, captured](TObject*, Integer Code, TUndo*) {
        Spell->RemoveListener(&a);
        Heard.push_back({captured.substr(0, 1), Code});
    });
    Spell->AddListener(&b, Recorder("b"));
    Spell->AddListener(&c, Recorder("c"));
    Spell->NotifyListeners(2, nullptr);
    EXPECT_EQ(Calls(), (std::vector<string>{"a:2", "c:2"}));
}

TEST_F(ListenerTest, FreedListenerIsDropped) {
    auto* elsewhere = new TComponent(nullptr); // owned by nobody the component knows
    Spell->AddListener(elsewhere, Recorder("gone"));
    TComponent stays(nullptr);
    Spell->AddListener(&stays, Recorder("stays"));
    delete elsewhere;
    Spell->NotifyListeners(0, nullptr);
    EXPECT_EQ(Calls(), (std::vector<string>{"stays:0"}));
    EXPECT_EQ(Spell->Listeners.size(), 1u);
}

TEST_F(ListenerTest, SetupSendsCodeZeroAlsoAfterCancel) {
    TComponent a(nullptr);
    Spell->AddListener(&a, Recorder("a"));
    Script().Key("ConfigDialog", VK_ESCAPE);
    Spell->Setup();
    EXPECT_EQ(Calls(), (std::vector<string>{"a:0"}));
}

} // namespace
