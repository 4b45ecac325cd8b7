#include "SpellTestKit.h"
#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

using namespace spelltest;

namespace {

class SpellSuggestTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        RandomReset();
    }
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    // One main dictionary of the words, with the alphabet, and optionally a second one.
    void Make(const std::vector<string>& Words, const string& Alphabet, TSpellOptions Options = {},
              const std::vector<string>& Second = {}) {
        WriteDct(Folder, "one.dct", Words, Alphabet);
        std::vector<TEntry> mains{{"one.dct"}};
        if (!Second.empty()) {
            WriteDct(Folder, "two.dct", Second, "xyz");
            mains.push_back({"two.dct"});
        }
        WriteConfig(Folder, mains, {}, -1, Options);
        Spell = ReadSpell(Folder);
        Spell->SetDictionariesOpen(true);
    }

    // A dialog with a mediator, adopted as the check adopts it.
    void AdoptDialog() {
        Form = new TForm(Application);
        Form->SetCaption("Spell Check");
        Control = new TDialogControl(Form);
        Spell->Dialog = Form;
        Spell->DialogControl = Control;
        Spell->DialogShown = true;
        Control->ActionHandler = [this](TObject* Sender, Integer Code) { Spell->DoAction(Sender, Code); };
    }

    std::vector<string> NearMisses(const string& Word, const string& Found, bool Full) {
        Spell->CurrentWord = Found;
        TStringList list;
        Spell->GenerateNearMisses(Word, list, Full);
        return Items(list);
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    TForm* Form = nullptr;
    TDialogControl* Control = nullptr;
};

TEST(SpellMatchCase, Table) {
    const std::vector<std::tuple<string, string, string>> cases{
        {"the", "Teh", "The"},          {"the", "TEH", "THE"},    {"hello", "HELO", "HELLO"},
        {"hello", "heLo", "heLlo"},     {"hello", "", "hello"},   {"in the", "Inthe", "In the"},
        {"don't", "DONT", "DON't"},     {"a", "ABC", "A"},        {"hello", "hElo", "hEllo"},
        {"caf\xE9", "CAFE", "CAF\xE9"}, {"Mary", "mary", "Mary"}, {"abc", "A1", "Abc"},
    };
    for (const auto& [match, original, expected] : cases) {
        string m = match;
        TVelmicSpell::MatchCase(m, original);
        EXPECT_EQ(m, expected) << match << " / " << original;
    }
}

TEST_F(SpellSuggestTest, MatchCaseListLeavesCapitalsAndSortsAnew) {
    TVelmicSpell spell(nullptr);
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"zeta", "NASA", "alpha", "Mary"}) list.Add(s);
    spell.MatchCaseList(list, "Xy");
    EXPECT_EQ(Items(list), (std::vector<string>{"Alpha", "Mary", "NASA", "Zeta"}));
    EXPECT_TRUE(list.Sorted());

    spell.OnMatchCase = [](TObject*, string& m, const string& o) { m += "<" + o; };
    TStringList hooked;
    hooked.Add("b");
    hooked.Add("Cc");
    spell.MatchCaseList(hooked, "Q");
    EXPECT_EQ(Items(hooked), (std::vector<string>{"b<Q", "Cc"}));
}

TEST_F(SpellSuggestTest, SuggestFromDictionariesWithEventsAndCursor) {
    Make({"hello", "help"}, "abcdefghijklmnopqrstuvwxyz", {soPrimaryOnly}, {"hel"});
    AdoptDialog();
    Spell->DialogHourGlass = true;
    std::vector<string> events;
    Control->OnSuggestStart = [&](TObject* s) { events.push_back(s == Spell.get() ? "start" : "?"); };
    Control->OnSuggestEnd = [&](TObject*) {
        events.push_back("end");
        EXPECT_EQ(Form->Cursor(), crHourGlass);
    };
    TStringList list;
    Spell->Suggest("helo", list);
    EXPECT_EQ(events, (std::vector<string>{"start", "end"}));
    EXPECT_EQ(Form->Cursor(), crDefault);
    EXPECT_EQ(list.IndexOf("hel"), -1);
    EXPECT_GE(list.IndexOf("hello"), 0);

    Spell->Configuration->Options = {};
    TStringList both;
    Spell->Suggest("hell", both);
    EXPECT_GE(both.IndexOf("hello"), 0);
    EXPECT_GE(both.IndexOf("hel"), 0);
}

TEST_F(SpellSuggestTest, SuggestionAlphabetMergesDictionariesAndLanguageString) {
    Make({"abc"}, "cab", {}, {"xyz"});
    EXPECT_EQ(Spell->SuggestionAlphabet(), "cabxyz");
    Spell->Languages()->Modules[0]->Strings.Put(2, "\xE9"
                                                   "a");
    EXPECT_EQ(Spell->SuggestionAlphabet(), "cabxyz\xE9"
                                           "a");
}

// The two-edit strategies on a word of three letters with the alphabet "abcd": the first edit uses "ab",
// the second of the replacing and inserting strategies "a" only. Each word is reachable by one strategy.
TEST_F(SpellSuggestTest, TwoEditStrategiesInOrder) {
    Make({"bxy", "xay", "bxya", "xayaz", "bz", "aaz", "cxy", "xyzc", "xdz", "bbz", "xyc"}, "abcd");
    EXPECT_EQ(NearMisses("xyz", "xyz", false),
              (std::vector<string>{"bxy", "xay", "bxya", "xayaz", "bz", "aaz"}));
}

TEST_F(SpellSuggestTest, FullRunAddsTheOneEditStrategiesFirst) {
    Make({"Xyz", "yxz", "xz", "xyzc", "xdz", "zyx", "bxy", "aaz"}, "abcd");
    EXPECT_EQ(NearMisses("xyz", "xyz", true),
              (std::vector<string>{"Xyz", "yxz", "xz", "xyzc", "xdz", "zyx", "bxy", "aaz"}));
    // Case matched to the word found, except the case flips.
    EXPECT_EQ(NearMisses("xyz", "XYz", true),
              (std::vector<string>{"Xyz", "YXz", "XZ", "XYzc", "XDz", "ZYx", "BXy", "AAz"}));
}

TEST_F(SpellSuggestTest, DoubleDropsAndSplits) {
    Make({"in", "the"}, "abcd");
    EXPECT_EQ(NearMisses("inthe", "Inthe", true), (std::vector<string>{"The", "In the"}));
    EXPECT_EQ(NearMisses("inthe", "Inthe", false), std::vector<string>{});
    // One letter: no two-edit strategy applies.
    EXPECT_EQ(NearMisses("x", "x", false), std::vector<string>{});
}

// A word no known word can be two edits from, nor split into: the run ends at once. Without the bound a word
// of 20,000 letters would take hours; at the bound the split is still found.
TEST_F(SpellSuggestTest, VeryLongWordsEndAtOnce) {
    Make({"aaaa", "bbbb"}, "ab");
    EXPECT_EQ(NearMisses("aaaabbbb", "aaaabbbb", true), std::vector<string>{"aaaa bbbb"});
    EXPECT_EQ(NearMisses(string(20000, 'a'), string(20000, 'a'), true), std::vector<string>{});
    // A long word the user added counts as known.
    Spell->AddIgnoreAll(string(30, 'a'));
    EXPECT_EQ(NearMisses(string(31, 'a'), string(31, 'a'), true), std::vector<string>{string(30, 'a')});
}

TEST_F(SpellSuggestTest, MaxSuggestionsEndsTheRun) {
    Make({"bxy", "xay", "bxya", "xayaz", "bz", "aaz"}, "abcd");
    Spell->SetMaxSuggestions(2);
    EXPECT_EQ(NearMisses("xyz", "xyz", false), (std::vector<string>{"bxy", "xay", "bxya"}));
    // A list that already holds more still receives one entry.
    TStringList list;
    for (const char* s : {"p", "q", "r"}) list.Add(s);
    Spell->GenerateNearMisses("xyz", list, false);
    EXPECT_EQ(Items(list), (std::vector<string>{"p", "q", "r", "bxy"}));
    // A single-letter alphabet has no first half: nothing.
    Spell->SetMaxSuggestions(50);
    Spell->MainDictionaries[0]->Alphabet = "a";
    EXPECT_EQ(NearMisses("xyz", "xyz", false), std::vector<string>{});
}

TEST_F(SpellSuggestTest, BackgroundRunCaptionsAndDefersButtons) {
    Make({"bxy", "xay", "bxya", "xayaz", "bz", "aaz"}, "abcd");
    AdoptDialog();
    std::vector<string> seen;
    Control->OnBackgroundStart = [&](TObject*) { seen.push_back("start " + Form->Caption()); };
    Control->OnBackgroundEnd = [&](TObject*) { seen.push_back("end " + Form->Caption()); };
    TStringList list;
    Spell->CurrentWord = "xyz";
    Spell->BackgroundSuggest("xyz", list, false);
    EXPECT_EQ(seen, (std::vector<string>{"start Spell Check ...", "end Spell Check ..."}));
    EXPECT_EQ(Form->Caption(), "Spell Check");
    EXPECT_EQ(list.Count(), 6);
    EXPECT_FALSE(Spell->Suggesting);
    EXPECT_FALSE(Spell->SuggestAbort);

    // Two buttons pressed while the run pumps messages: the run ends, and only the later one is pending.
    Application->PostCall([&] { Control->Ignore(); });
    Application->PostCall([&] {
        EXPECT_TRUE(Spell->Suggesting);
        Control->Change();
    });
    TStringList second;
    Spell->BackgroundSuggest("xyz", second, false);
    EXPECT_EQ(second.Count(), 0);
    EXPECT_FALSE(Spell->Suggesting);
    EXPECT_TRUE(Spell->SuggestAbort);
    EXPECT_EQ(Spell->PendingAction, acChange);
    EXPECT_EQ(Form->Caption(), "Spell Check");

    // An empty string 21 leaves the caption alone.
    Spell->Languages()->Modules[0]->Strings.Put(21, "");
    seen.clear();
    TStringList third;
    Spell->BackgroundSuggest("xyz", third, false);
    EXPECT_EQ(seen, (std::vector<string>{"start Spell Check", "end Spell Check"}));
}

// A list that refuses entries: the run still ends as a run ends, and the error reaches the caller.
class TRefusingList : public TStringList {
public:
    Integer Add(const string&) override { throw Exception("refused"); }
};

TEST_F(SpellSuggestTest, BackgroundRunEndsOnEveryPath) {
    Make({"bxy"}, "abcd");
    AdoptDialog();
    bool ended = false;
    Control->OnBackgroundEnd = [&](TObject*) { ended = true; };
    TRefusingList list;
    EXPECT_THROW(Spell->BackgroundSuggest("xyz", list, false), Exception);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(Spell->Suggesting);
    EXPECT_EQ(Form->Caption(), "Spell Check");
}

// The component destroyed by a handler that runs while the generator pumps messages: the run stops without
// touching the freed component.
TEST_F(SpellSuggestTest, ComponentDestroyedDuringTheRun) {
    Make({"bxy", "xay"}, "abcd");
    AdoptDialog();
    TVelmicSpell* spell = Spell.get();
    Application->PostCall([&] { Spell.reset(); });
    TStringList list;
    spell->BackgroundSuggest("xyz", list, false);
    EXPECT_FALSE(Spell);
}

} // namespace
