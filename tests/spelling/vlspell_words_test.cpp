/*
 * Tests word checking, affix splitting and stripping, the Ignore All and Change All lists,
 * auto-correct pairs, and how the set of open dictionaries follows the configuration, including
 * failures while opening or writing. Each test starts from a fresh folder holding a six-word main
 * dictionary. Open adds two user dictionaries that both pair "teh", writes a configuration with
 * UserIndex 1, reads the component and opens its dictionaries. Dialog answers are scripted through
 * Script(), and the recorded requests are checked for text and buttons. Damaged dictionaries are
 * made by cutting the last five bytes off a good file.
 */
#include "SpellTestKit.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace spelltest;

namespace {

class SpellWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        RandomReset();
        WriteDct(Folder, "english.dct", {"hello", "world", "the", "The", "is", "a"});
    }
    void TearDown() override { HeadlessReset(); }

    // Each call rewrites both user dictionaries and the configuration, so every table case starts
    // from the same files. Extra is added to the form text that ReadSpell reads.
    std::unique_ptr<TVelmicSpell> Open(TSpellOptions Options, const string& Extra = "") {
        WriteUdt(Folder, "first.udt", {"zork"}, {{"teh", "the"}, {"wrold", "world"}});
        WriteUdt(Folder, "second.udt", {"frob"}, {{"teh", "ten"}, {"adn", "and"}});
        WriteConfig(Folder, {{"english.dct"}}, {{"first.udt"}, {"second.udt"}}, 1, Options);
        auto spell = ReadSpell(Folder, Extra);
        spell->SetDictionariesOpen(true);
        return spell;
    }

    // ok starts false, so a true result can only come from CheckWord itself.
    bool Check(TVelmicSpell& Spell, const string& Word) {
        bool ok = false;
        Spell.CheckWord(Word, ok);
        return ok;
    }

    TempFolder Folder;
};

TEST_F(SpellWordsTest, AffixesSplitAndStrip) {
    struct Case {
        string Prefix, Suffix;
        std::vector<string> Prefixes, Suffixes;
    };
    // Entries are split on ';'. Empty entries are dropped, duplicates such as "x", "x" are kept,
    // and surrounding spaces stay part of an entry.
    const std::vector<Case> splits{
        {"'", "';'s", {"'"}, {"'", "'s"}},
        {";;'", "", {"'"}, {}},
        {"a;;b;", ";x;x", {"a", "b"}, {"x", "x"}},
        {" ' ", "", {" ' "}, {}},
    };
    TVelmicSpell spell(nullptr);
    for (const auto& c : splits) {
        spell.IgnorePrefix = c.Prefix;
        spell.IgnoreSuffix = c.Suffix;
        spell.ParseAffixes();
        EXPECT_EQ(Items(spell.PrefixList), c.Prefixes) << c.Prefix;
        EXPECT_EQ(Items(spell.SuffixList), c.Suffixes) << c.Suffix;
    }

    spell.IgnorePrefix = "'";
    spell.IgnoreSuffix = "';'s";
    spell.ParseAffixes();
    // For example, "'hello's" loses both the leading quote prefix and the trailing "'s" suffix,
    // which leaves "hello".
    const std::vector<std::pair<string, string>> strips{
        {"'hello's", "hello"}, {"'", ""}, {"'word'", "word"}, {"''word''", "word''"}, {"dog's", "dog"},
        {"it's's", "it's's"},  {"", ""},  {"plain", "plain"},
    };
    for (const auto& [word, stripped] : strips) EXPECT_EQ(spell.StripAffixes(word), stripped) << word;
    // Only the first occurrence of a suffix is looked at: "'s" inside the word hides the one at its end.
    spell.IgnoreSuffix = "'s";
    spell.ParseAffixes();
    EXPECT_EQ(spell.StripAffixes("a'sb's"), "a'sb's");
}

TEST_F(SpellWordsTest, CheckWordTable) {
    struct Case {
        string Word;
        TSpellOptions Options;
        bool OK;
    };
    // Among these cases: "teh", the source of an auto-correct pair, is not a known word; "Zork" is
    // accepted through the user dictionary's "zork". soUpcase skips only all-capital words, so
    // "Qwzx" still fails.
    const std::vector<Case> cases{
        {"hello", {}, true},          {"Hello", {}, true},
        {"HELLO", {}, true},          {"'hello's", {}, true},
        {"'Hello'", {}, true},        {"helo", {}, false},
        {"1995", {}, true},           {"", {}, true},
        {"1st", {}, false},           {"1st", {soNumbers}, true},
        {"win95", {soNumbers}, true}, {"QWZX", {}, false},
        {"QWZX", {soUpcase}, true},   {"Qwzx", {soUpcase}, false},
        {"zork", {}, true},           {"frob", {}, true},
        {"Zork", {}, true},           {"teh", {}, false},
    };
    for (const auto& c : cases) {
        // A fresh component per case, so that each case's options apply alone.
        auto spell = Open(c.Options);
        EXPECT_EQ(Check(*spell, c.Word), c.OK) << c.Word;
    }
}

TEST_F(SpellWordsTest, IgnorePrefixFromTheFormGivesOnePrefix) {
    // The same quoted ';;''' as on the form gives one "'" prefix, which lets "'hello's" pass.
    auto spell = Open({}, "  IgnorePrefix = ';;'''\n");
    EXPECT_EQ(Items(spell->PrefixList), std::vector<string>{"'"});
    EXPECT_TRUE(Check(*spell, "'hello's"));
}

TEST_F(SpellWordsTest, ListUpdatesAndReplacements) {
    auto spell = Open({});
    // Two user dictionaries pair "teh": the first addition wins.
    EXPECT_EQ(spell->GetAutoReplacement("teh"), "the");
    EXPECT_EQ(spell->GetAutoReplacement("adn"), "and");
    string r;
    EXPECT_TRUE(spell->FindAutoCorrect("teh", r));
    EXPECT_EQ(r, "the");

    // Ignore All accepts the word without adding a user dictionary to the configuration.
    spell->AddIgnoreAll("qux");
    EXPECT_TRUE(Check(*spell, "qux"));
    EXPECT_EQ(spell->Configuration->Users.size(), 2u);

    // Change All replaces silently but is not an auto-correct pair; an auto-correct pair already there wins.
    spell->AddChangeAll("recieve", "receive");
    spell->AddChangeAll("teh", "tea");
    EXPECT_EQ(spell->GetAutoReplacement("recieve"), "receive");
    EXPECT_EQ(spell->GetAutoReplacement("teh"), "the");
    // A Change All pair is not an auto-correct pair, so the lookup fails and r keeps "kept".
    r = "kept";
    EXPECT_FALSE(spell->FindAutoCorrect("recieve", r));
    EXPECT_EQ(r, "kept");

    // Add and Auto-Correct go to the dictionary at UserIndex.
    ASSERT_EQ(spell->AddDictionary, spell->UserDictionaries.at(1).get());
    spell->AddToUserDictionary("blorp");
    spell->AddAutoCorrect("thier", "their");
    EXPECT_TRUE(Check(*spell, "blorp"));
    EXPECT_EQ(spell->GetAutoReplacement("thier"), "their");
    EXPECT_TRUE(spell->FindAutoCorrect("thier", r));
    // Closing writes the added word, and the pair in "from@@@to" form, into second.udt.
    spell->SetDictionariesOpen(false);
    const string second = Folder.Read("second.udt");
    EXPECT_NE(second.find("blorp"), string::npos) << second;
    EXPECT_NE(second.find("thier@@@their"), string::npos) << second;
    // Closing keeps the lookups.
    EXPECT_TRUE(Check(*spell, "blorp"));
}

TEST_F(SpellWordsTest, UndoOfIgnoreAllAndChangeAllTakesTheExactWord) {
    auto spell = Open({});
    // Removal matches the exact case: only "qux" goes, "Qux" stays, and removing "qux" a second
    // time returns false.
    spell->AddIgnoreAll("Qux");
    spell->AddIgnoreAll("qux");
    EXPECT_TRUE(spell->RemoveIgnoreAll("qux"));
    EXPECT_EQ(Items(spell->IgnoreAllList), std::vector<string>{"Qux"});
    EXPECT_TRUE(spell->IsKnownWord("Qux"));
    EXPECT_FALSE(spell->IsKnownWord("qux"));
    EXPECT_FALSE(spell->RemoveIgnoreAll("qux"));

    // A word ignored twice stays accepted after one undo; a user dictionary's word survives an undo.
    spell->AddIgnoreAll("zork");
    spell->AddIgnoreAll("bar");
    spell->AddIgnoreAll("bar");
    // "bar" was added twice, so one undo leaves it known; "zork" leaves the list but stays known
    // through first.udt.
    EXPECT_TRUE(spell->RemoveIgnoreAll("bar"));
    EXPECT_TRUE(spell->IsKnownWord("bar"));
    EXPECT_TRUE(spell->RemoveIgnoreAll("zork"));
    EXPECT_TRUE(spell->IsKnownWord("zork"));

    spell->AddChangeAll("Teh", "The");
    spell->AddChangeAll("wrod", "word");
    spell->AddChangeAll("teh", "tea");
    // Removal takes only the exact "Teh" entry, and the others keep their order in both parallel
    // lists.
    EXPECT_TRUE(spell->RemoveChangeAll("Teh"));
    EXPECT_EQ(Items(spell->ChangeAllFrom), (std::vector<string>{"wrod", "teh"}));
    EXPECT_EQ(Items(spell->ChangeAllTo), (std::vector<string>{"word", "tea"}));
    EXPECT_EQ(spell->GetAutoReplacement("Teh"), "");
    EXPECT_EQ(spell->GetAutoReplacement("teh"), "the"); // the auto-correct pair still comes first
    EXPECT_EQ(spell->GetAutoReplacement("wrod"), "word");
    EXPECT_TRUE(spell->RemoveChangeAll("teh"));
    EXPECT_EQ(spell->GetAutoReplacement("teh"), "the");
    EXPECT_TRUE(spell->RemoveChangeAll("wrod"));
    EXPECT_EQ(spell->GetAutoReplacement("wrod"), "");
}

TEST_F(SpellWordsTest, DictionarySetFollowsTheConfiguration) {
    WriteUdt(Folder, "a.udt", {"alpha"});
    WriteUdt(Folder, "b.udt", {"beta"}, {{"bta", "beta"}});
    WriteUdt(Folder, "c.udt", {"gamma"});
    // UserIndex at an inactive entry after an active one: the active one receives added words.
    WriteConfig(Folder, {{"english.dct"}}, {{"a.udt"}, {"b.udt"}, {"c.udt", false}}, 2, {});
    auto spell = ReadSpell(Folder);
    // The inactive c.udt gets no dictionary object, so two are left.
    ASSERT_EQ(spell->UserDictionaries.size(), 2u);
    TUserDictionary* b = spell->UserDictionaries[1].get();
    EXPECT_EQ(spell->AddDictionary, b);
    EXPECT_TRUE(spell->IsKnownWord("beta"));
    EXPECT_FALSE(spell->IsKnownWord("gamma"));

    // b deactivated, c activated: b's words and pairs go; a keeps its object.
    TUserDictionary* a = spell->UserDictionaries[0].get();
    // Flipping the active flags takes effect only when SyncDictionaries runs.
    spell->Configuration->Users[1]->Active = false;
    spell->Configuration->Users[2]->Active = true;
    spell->SyncDictionaries();
    ASSERT_EQ(spell->UserDictionaries.size(), 2u);
    // a stayed active, so it keeps the same object instead of being rebuilt.
    EXPECT_EQ(spell->UserDictionaries[0].get(), a);
    EXPECT_EQ(spell->AddDictionary, spell->UserDictionaries[1].get());
    EXPECT_FALSE(spell->IsKnownWord("beta"));
    EXPECT_EQ(spell->GetAutoReplacement("bta"), "");
    EXPECT_TRUE(spell->IsKnownWord("gamma"));

    // UserIndex -1: no dictionary receives words, and Add does nothing.
    spell->Configuration->UserIndex = -1;
    spell->SyncDictionaries();
    EXPECT_EQ(spell->AddDictionary, nullptr);
    // With no receiving dictionary, Add quietly does nothing.
    spell->AddToUserDictionary("delta");
    EXPECT_FALSE(spell->IsKnownWord("delta"));
}

TEST_F(SpellWordsTest, MissingMainDictionaryIsReportedAndTheWorkGoesOn) {
    WriteDct(Folder, "gone.dct", {"gone"});
    WriteConfig(Folder, {{"english.dct"}, {"gone.dct"}}, {}, -1, {});
    auto spell = ReadSpell(Folder);
    // The file is removed after the configuration was read but before the open.
    std::filesystem::remove(Folder.Path("gone.dct"));
    Script().Answer(mrAbort);
    spell->SetDictionariesOpen(true);
    // Exactly one information message, with Abort as its only button. The open still succeeds with
    // both main entries in the set, and english.dct answers.
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Unable to find dictionary file:\r\n" + Folder.Path("gone.dct"));
    EXPECT_EQ(Script().Requests[0].DlgType, mtInformation);
    EXPECT_EQ(Script().Requests[0].Buttons, TMsgDlgButtons{mbAbort}.Bits());
    EXPECT_TRUE(spell->DictionariesOpen);
    EXPECT_EQ(spell->MainDictionaries.size(), 2u);
    EXPECT_TRUE(spell->IsKnownWord("hello"));
}

TEST_F(SpellWordsTest, NoMainDictionaryAsksAndNoRunsWithout) {
    WriteUdt(Folder, "first.udt", {"zork"});
    // The only main dictionary is inactive, while first.udt is active at UserIndex 0.
    WriteConfig(Folder, {{"english.dct", false}}, {{"first.udt"}}, 0, {});
    auto spell = ReadSpell(Folder);
    Script().Answer(mrNo);
    spell->SetDictionariesOpen(true);
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text,
              "A main dictionary has yet to be\r\nset for this configuration.\r\n\r\nEdit configuration?");
    // A Yes/No question. After No the set stays closed, yet the user dictionary's "zork" is still
    // known.
    EXPECT_EQ(Script().Requests[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}.Bits()));
    EXPECT_FALSE(spell->DictionariesOpen);
    EXPECT_FALSE(spell->IsKnownWord("hello"));
    EXPECT_TRUE(spell->IsKnownWord("zork"));
    // The next start asks again.
    Script().Answer(mrNo);
    spell->SetDictionariesOpen(true);
    EXPECT_EQ(Script().Requests.size(), 2u);
}

// A damaged main dictionary: the error reaches the caller and nothing is left half open; once the file is
// mended the next open works.
TEST_F(SpellWordsTest, DamagedMainDictionaryAtOpen) {
    const string good = Folder.Read("english.dct");
    WriteConfig(Folder, {{"english.dct"}}, {}, -1, {});
    // Truncated after the configuration was written, so only opening the file fails.
    Folder.Write("english.dct", good.substr(0, good.size() - 5));
    auto spell = ReadSpell(Folder);
    EXPECT_THROW(spell->SetDictionariesOpen(true), EReadError);
    // The EReadError leaves the set closed, and a later open of the mended file works.
    EXPECT_FALSE(spell->DictionariesOpen);
    Folder.Write("english.dct", good);
    spell->SetDictionariesOpen(true);
    EXPECT_TRUE(spell->DictionariesOpen);
    EXPECT_TRUE(spell->IsKnownWord("hello"));
}

// A main dictionary that fails to open, wherever it stands in the set: the set is not open, and none of the
// dictionaries opened before it answers or stays open; once the file is mended the next open works.
TEST_F(SpellWordsTest, AFailedOpenLeavesNoDictionaryOpen) {
    const string good = Folder.Read("english.dct");
    WriteDct(Folder, "extra.dct", {"extra"});
    // The broken dictionary is placed first, in the middle and last in turn.
    for (int broken = 0; broken < 3; ++broken) {
        SCOPED_TRACE("broken dictionary at " + std::to_string(broken));
        std::vector<TEntry> mains = {{"english.dct"}, {"extra.dct"}};
        mains.insert(mains.begin() + broken, TEntry{"bad.dct"});
        // Written whole before the read and cut afterwards, so the configuration lists it and the
        // damage shows up only when it is opened.
        Folder.Write("bad.dct", good);
        WriteConfig(Folder, mains, {}, -1, {});
        auto spell = ReadSpell(Folder);
        Folder.Write("bad.dct", good.substr(0, good.size() - 5));
        EXPECT_THROW(spell->SetDictionariesOpen(true), EReadError);
        EXPECT_FALSE(spell->DictionariesOpen);
        // Dictionaries opened before the broken one are closed again, and none of them answers.
        for (const auto& d : spell->MainDictionaries) EXPECT_FALSE(d->Opened) << d->FileName;
        EXPECT_FALSE(Check(*spell, "hello"));
        EXPECT_FALSE(Check(*spell, "extra"));
        Folder.Write("bad.dct", good);
        spell->SetDictionariesOpen(true);
        EXPECT_TRUE(spell->DictionariesOpen);
        EXPECT_TRUE(Check(*spell, "hello"));
        EXPECT_TRUE(Check(*spell, "extra"));
    }
}

// The dictionaries stay open under a running check; its end closes them.
TEST_F(SpellWordsTest, CloseDictionariesWaitsForTheCheck) {
    auto spell = Open({});
    string text = "hello";
    // A running check with a parser keeps the set open: switching AlwaysActive on opens it, and
    // neither switching it off nor SetDictionariesOpen(false) closes it.
    spell->Checking = true;
    spell->Parser = std::make_unique<TStringParser>(text);
    spell->SetAlwaysActive(true);
    spell->SetAlwaysActive(false);
    spell->SetDictionariesOpen(false);
    EXPECT_TRUE(spell->DictionariesOpen);
    // Once the parser is dropped, an explicit CloseDictionaries closes the set, even though
    // Checking is still set.
    spell->Parser.reset();
    spell->CloseDictionaries();
    EXPECT_FALSE(spell->DictionariesOpen);
    // Cleared before the component is destroyed.
    spell->Checking = false;
}

TEST_F(SpellWordsTest, CaseHooksAndDigits) {
    TVelmicSpell spell(nullptr);
    // Bytes above 127 are case-mapped too: 0xC4 and 0xE4 form a pair.
    EXPECT_EQ(spell.GetLowerCase("HeLLo\xC4"), "hello\xE4");
    EXPECT_EQ(spell.GetUpperCase("hello\xE4"), "HELLO\xC4");
    // The hook's result string arrives holding the word unchanged, which is why "Ab" gives
    // "<Ab>Ab".
    spell.OnGetLowerCase = [](TObject*, string& m, const string& o) { m = "<" + o + ">" + m; };
    EXPECT_EQ(spell.GetLowerCase("Ab"), "<Ab>Ab");
    // An empty string counts as a number but has no digit; this matches "" being accepted by
    // CheckWord.
    EXPECT_TRUE(TVelmicSpell::IsNumber(""));
    EXPECT_TRUE(TVelmicSpell::IsNumber("0123"));
    EXPECT_FALSE(TVelmicSpell::IsNumber("1st"));
    EXPECT_TRUE(TVelmicSpell::HasDigit("1st"));
    EXPECT_FALSE(TVelmicSpell::HasDigit(""));
}

} // namespace

namespace {

// A damaged main dictionary added to an open set: the error reaches the caller and the set keeps what it
// had. A user dictionary that leaves the set but cannot be written stays with its words until it can.
TEST_F(SpellWordsTest, SynchronisingKeepsTheSetOnErrors) {
    auto spell = Open({});
    const string good = Folder.Read("english.dct");
    Folder.Write("bad.dct", good);
    // Added intact and then cut, so the error appears only when SyncDictionaries opens it.
    spell->Configuration->Mains.push_back(std::make_unique<TMain>(Folder.Path("bad.dct")));
    spell->Configuration->Mains.back()->Active = true;
    Folder.Write("bad.dct", good.substr(0, good.size() - 5));
    EXPECT_THROW(spell->SyncDictionaries(), EReadError);
    // After the EReadError the set still has its one main dictionary, and the words of both kinds
    // still answer.
    ASSERT_EQ(spell->MainDictionaries.size(), 1u);
    EXPECT_TRUE(spell->IsKnownWord("hello"));
    EXPECT_TRUE(spell->IsKnownWord("zork"));
    // Removed so that later syncs do not try the damaged file again.
    spell->Configuration->Mains.pop_back();

    // "blorp" goes to second.udt, which is then marked to leave the set.
    spell->AddToUserDictionary("blorp");
    spell->Configuration->Users[1]->Active = false;
    {
        // With writes limited to 10 bytes, writing second.udt fails while the dictionary leaves
        // the set.
        FileSizeLimit limit(10);
        EXPECT_THROW(spell->SyncDictionaries(), EIniFileException);
    }
    // The dictionary stays in the set with its words, while added words now go to first.udt.
    ASSERT_EQ(spell->UserDictionaries.size(), 2u);
    EXPECT_EQ(spell->AddDictionary, spell->UserDictionaries[0].get()); // the active entry before UserIndex
    EXPECT_TRUE(spell->IsKnownWord("blorp"));
    // Without the limit, the sync drops it and its file receives "blorp".
    spell->SyncDictionaries();
    EXPECT_EQ(spell->UserDictionaries.size(), 1u);
    EXPECT_NE(Folder.Read("second.udt").find("blorp"), string::npos);
}

// Destroyed while a check waits at a stop: a supplied dialog is unhooked and handed back, the component's
// own is freed, and nothing the dialog does afterwards reaches the freed component.
TEST_F(SpellWordsTest, DestroyedDuringACheckLetsGoOfItsDialog) {
    for (const bool supplied : {true, false}) {
        auto spell = Open({});
        // A supplied dialog is owned by Application; the component's own dialog is owned by the
        // component.
        TForm* form = supplied ? new TForm(Application) : new TForm(spell.get());
        auto* control = new TDialogControl(form);
        string text = "text";
        spell->Parser = std::make_unique<TStringParser>(text);
        spell->Checking = true;
        spell->DialogShown = true;
        spell->Dialog = form;
        spell->OwnDialog = supplied ? nullptr : form;
        spell->DialogControl = control;
        TVelmicSpell* raw = spell.get();
        // Both hooks capture the raw component pointer, so they must be cleared before it is
        // freed.
        control->ActionHandler = [raw](TObject* s, Integer c) { raw->DoAction(s, c); };
        form->OnCloseQuery = [raw](TObject*, bool& can) { can = raw->Checking; };
        TForm* handedBack = nullptr;
        // Records whichever form the component hands back as it is destroyed.
        spell->OnFreeDialog = [&](TObject*, TForm*& f) { handedBack = f; };
        spell.reset();
        if (supplied) {
            EXPECT_EQ(handedBack, form);
            EXPECT_FALSE(control->ActionHandler);
            EXPECT_FALSE(form->OnCloseQuery);
            // Cancel on the unhooked control must not reach the freed component; the test then
            // frees the handed-back form itself.
            control->Cancel();
            delete form;
        } else {
            // The component's own dialog is freed along with it, and nothing is handed back.
            EXPECT_EQ(handedBack, nullptr);
        }
    }
}

} // namespace
