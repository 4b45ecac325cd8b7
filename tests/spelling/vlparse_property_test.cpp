// Every parser on the same texts: they find the same words at the same places, replacements change exactly
// the word, and undoing restores the text byte for byte, repeated-word deletions included.
#include "ParserTestKit.h"

#include <gmock/gmock.h>

namespace {

// The word sequence with positions made zero-based and without the line-based fields.
std::vector<Found> Flat(std::vector<Found> found, Integer base) {
    for (Found& f : found) {
        f.Position -= base;
        f.Line = f.Column = 0;
    }
    return found;
}

TEST(AllParsers, AgreeOnRandomTexts) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 150; ++round) {
        const string text = RandomText(rng, 2 + round % 40);
        const bool html = rng() % 2, internet = rng() % 3 != 0;
        auto rigs = AllRigs(text);
        std::vector<std::vector<Found>> walks;
        for (auto& rig : rigs) {
            ASSERT_EQ(rig->Text(), text) << rig->Name();
            rig->Parser().SetIgnoreHTML(html);
            rig->Parser().IgnoreInternet = internet && rig->Base() == 1;
            walks.push_back(Walk(rig->Parser()));
        }
        // The string parser is the reference; the buffer parser is compared without addresses (it knows fewer
        // schemes), and the line-based parsers also agree among themselves on lines and columns.
        StringRig plain(text);
        plain.Parser().SetIgnoreHTML(html);
        plain.Parser().IgnoreInternet = false;
        const auto noAddresses = Flat(Walk(plain.Parser()), 1);
        const auto reference = Flat(walks[1], 1);
        for (size_t i = 0; i < rigs.size(); ++i) {
            const auto& expected = rigs[i]->Base() == 0 ? noAddresses : reference;
            EXPECT_EQ(Flat(walks[i], rigs[i]->Base()), expected)
                << rigs[i]->Name() << " on \"" << text << "\"";
        }
        EXPECT_EQ(walks[3], walks[4]) << "memo and rich edit on \"" << text << "\"";
        EXPECT_EQ(walks[3], walks[5]) << "memo and message-driven on \"" << text << "\"";
        EXPECT_EQ(walks[3], walks[6]) << "memo and message-driven rich edit on \"" << text << "\"";
        if (HasFailure()) return;
    }
}

TEST(LineParsers, AgreeOnQuotedLines) {
    std::mt19937 rng(77);
    for (int round = 0; round < 100; ++round) {
        const string text = RandomText(rng, 2 + round % 40);
        auto rigs = AllRigs(text);
        std::vector<std::vector<Found>> walks;
        for (size_t i = 3; i < rigs.size(); ++i) {
            TParser& p = rigs[i]->Parser();
            p.IgnoreQuoted = true;
            p.QuoteChars = round % 2 ? ">" : ">-";
            p.SetIgnoreHTML(round % 3 == 0);
            walks.push_back(Walk(p));
        }
        for (size_t i = 1; i < walks.size(); ++i)
            EXPECT_EQ(walks[i], walks[0]) << rigs[i + 3]->Name() << " on \"" << text << "\"";
        for (const Found& f : walks[0]) EXPECT_NE(f.Column, 0);
        if (HasFailure()) return;
    }
}

string RandomReplacement(std::mt19937& rng) {
    static const char* const parts[] = {"a",  "word",       "two words", "'q'",    "x-y",
                                        "  ", "longer one", "B",         "x\r\ny", "p\r\n"};
    return parts[rng() % std::size(parts)];
}

// Walks with random actions as the spell-check component takes them, checking the text after each, then
// undoes every record (each PopUndo after a fresh record for the word on screen) back to the original.
void RandomSession(ParserRig& rig, std::mt19937& rng) {
    TParser& p = rig.Parser();
    p.MaxUndo = 100000;
    p.SetIgnoreHTML(rng() % 2);
    p.IgnoreQuoted = rig.LineBased() && rng() % 2;
    const Integer base = rig.Base();
    const string original = rig.Text();
    const Integer rangeEnd = p.RangeEnd;
    string expected = original;
    std::vector<string> before; // the text before the action on each record
    size_t resume = 0;
    string word;
    for (int guard = 0; guard < 1000; ++guard) {
        p.GetNextWord(word);
        if (p.Finished) break;
        const auto at = static_cast<size_t>(p.Position - base);
        ASSERT_GE(at, resume) << "the walk goes on after the last word or replacement";
        ASSERT_EQ(expected.substr(at, static_cast<size_t>(p.WordLength)), word)
            << "the word is where it says";
        p.SelectWord(); // as the component does for every word it stops at
        p.PushUndo();
        before.push_back(expected);
        resume = at + static_cast<size_t>(p.WordLength);
        switch (rng() % 4) {
        case 0: {
            const string r = RandomReplacement(rng);
            expected.replace(at, static_cast<size_t>(p.WordLength), r);
            p.ReplaceWord(r);
            resume = at + r.size();
            if (rng() % 2) p.SetUndoAction(acChangeAll);
            break;
        }
        case 1: {
            // A repeated word: one space in its place, then that space and at most one more deleted.
            expected.replace(at, static_cast<size_t>(p.WordLength), "");
            p.ReplaceWord(" ");
            ASSERT_TRUE(p.DeleteSpace());
            const bool second = at < expected.size() && expected[at] == ' ';
            if (second) expected.erase(at, 1);
            ASSERT_EQ(p.DeleteSpace(), second);
            p.SetUndoAction(second ? acDeleteWithSpace : acChange);
            resume = at;
            break;
        }
        case 2:
            p.SetUndoAction(acIgnore);
            break;
        default:
            break;
        }
        ASSERT_EQ(rig.Text(), expected) << "after word " << before.size();
    }
    EXPECT_EQ(p.RangeEnd,
              rangeEnd + static_cast<Integer>(expected.size()) - static_cast<Integer>(original.size()));
    for (size_t n = before.size(); n > 0; --n) {
        p.PushUndo(); // the word on screen
        std::unique_ptr<TUndo> undo = p.PopUndo();
        ASSERT_NE(undo, nullptr);
        ASSERT_EQ(rig.Text(), before[n - 1]) << "undo of record " << n;
    }
    EXPECT_EQ(rig.Text(), original);
    EXPECT_EQ(p.RangeEnd, rangeEnd);
}

TEST(AllParsers, ReplaceAndUndoKeepEveryOtherByte) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 120; ++round) {
        const string text = RandomText(rng, 2 + round % 30);
        for (auto& rig : AllRigs(text)) {
            SCOPED_TRACE(string(rig->Name()) + " on \"" + text + "\"");
            RandomSession(*rig, rng);
            if (HasFailure()) return;
        }
    }
}

struct RepeatCase {
    string Text;
    string After;
    Integer Action;
};

// The component's handling of a repeated word on every parser, and its undo.
TEST(AllParsers, RepeatedWordDeletionRoundTrips) {
    const RepeatCase cases[] = {
        {"the the cat", "the cat", acDeleteWithSpace},   {"it is is", "it is ", acChange},
        {"so so, then", "so , then", acChange},          {"end end\r\nnext", "end \r\nnext", acChange},
        {"a\r\nb b  c", "a\r\nb  c", acDeleteWithSpace}, {"a b b  c", "a b  c", acDeleteWithSpace},
    };
    for (const RepeatCase& c : cases) {
        for (auto& rig : AllRigs(c.Text)) {
            SCOPED_TRACE(string(rig->Name()) + " on \"" + c.Text + "\"");
            ExpectRepeatedWordRoundTrip(*rig, c.Text, c.After, c.Action,
                                        static_cast<Integer>(c.Text.size() - c.After.size()));
        }
    }
}

} // namespace
