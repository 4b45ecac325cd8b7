// Every parser on the same texts: they find the same words at the same places, replacements change exactly
// the word, and undoing restores the text byte for byte, repeated-word deletions included, or, where the
// person has typed since, leaves it alone.
#include "ParserTestKit.h"

#include <cstdlib>
#include <cstring>
#include <gmock/gmock.h>
#include <optional>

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
    static const char* const parts[] = {"a",  "word",       "two words", "'q'",    "x-y",  "",
                                        "  ", "longer one", "B",         "x\r\ny", "p\r\n"};
    return parts[rng() % std::size(parts)];
}

// The text the session expects, each character with an identity that it keeps through the edits around it
// and gets back when an undo puts it back, so that a record is found wherever edits before it have moved it.
struct ExpectedText {
    static constexpr int Begin = -2, End = -1; // stand for the start and the end of the text

    string Text;
    std::vector<int> Ids;
    int Next = 0;

    explicit ExpectedText(const string& Original) : Text(Original) {
        for (size_t i = 0; i < Original.size(); ++i) Ids.push_back(Next++);
    }
    // Replaces Count characters at At; the new ones take Keep's identities where given. Answers the
    // identities of the characters removed.
    std::vector<int> Replace(size_t At, size_t Count, const string& With, std::vector<int> Keep = {}) {
        std::vector<int> removed(Ids.begin() + static_cast<ptrdiff_t>(At),
                                 Ids.begin() + static_cast<ptrdiff_t>(At + Count));
        if (Keep.size() != With.size()) {
            Keep.clear();
            for (size_t i = 0; i < With.size(); ++i) Keep.push_back(Next++);
        }
        Text.replace(At, Count, With);
        Ids.erase(Ids.begin() + static_cast<ptrdiff_t>(At), Ids.begin() + static_cast<ptrdiff_t>(At + Count));
        Ids.insert(Ids.begin() + static_cast<ptrdiff_t>(At), Keep.begin(), Keep.end());
        return removed;
    }
    int IdAt(long At) const {
        return At < 0 ? Begin : At < static_cast<long>(Ids.size()) ? Ids[static_cast<size_t>(At)] : End;
    }
    // The character there, -1 outside the text.
    int CharAt(long At) const {
        return At < 0 || At >= static_cast<long>(Text.size()) ? -1 : static_cast<unsigned char>(Text[At]);
    }
    // Where the character is (-1 for Begin, the text's size for End); nothing when it is gone.
    std::optional<long> IndexOf(int Id) const {
        if (Id == Begin) return -1;
        if (Id == End) return static_cast<long>(Text.size());
        const auto it = std::find(Ids.begin(), Ids.end(), Id);
        if (it == Ids.end()) return std::nullopt;
        return static_cast<long>(it - Ids.begin());
    }
};

// What the session knows of one undo record: what its action left in the text, between which characters.
struct ExpectedRecord {
    string Left;               // the word, its replacement, or nothing for a deleted word
    int Before = 0, After = 0; // identities of the characters on either side of Left
    int CharBefore = -1, CharAfter = -1;
    string Restore;        // what an undo puts in Left's place
    std::vector<int> Kept; // the identities of Restore's characters
    bool Typed = false;    // the person has edited the text at or before it since
    bool Touched = false;  // a later change took away some of Left (it may have come back since)
    // A later deletion left its gap at one of Left's ends: where several deleted words meet, which characters
    // each undo finds its own is no longer plain, and an undo may refuse.
    bool Met = false;
    std::vector<int> LeftIds;
    std::vector<int> BeforeIds; // every character before Left
    std::vector<int> AfterIds;  // every character after Left
    std::vector<int> WasBefore; // BeforeIds when the action was taken

    // Takes the two sides of Left, standing at At of the text.
    void Sides(const ExpectedText& T, long At) {
        BeforeIds.assign(T.Ids.begin(), T.Ids.begin() + At);
        Before = T.IdAt(At - 1);
        After = T.IdAt(At + static_cast<long>(Left.size()));
        CharBefore = T.CharAt(At - 1);
        CharAfter = T.CharAt(At + static_cast<long>(Left.size()));
        LeftIds.assign(T.Ids.begin() + At, T.Ids.begin() + At + static_cast<long>(Left.size()));
        AfterIds.assign(T.Ids.begin() + At + static_cast<long>(Left.size()), T.Ids.end());
        WasBefore = BeforeIds;
    }
    // Where Left stands, found from either side; -1 when it is no longer there.
    long Locate(const ExpectedText& T) const {
        const auto before = T.IndexOf(Before), after = T.IndexOf(After);
        for (std::optional<long> at :
             {before ? std::optional<long>(*before + 1) : std::nullopt,
              after ? std::optional<long>(*after - static_cast<long>(Left.size())) : std::nullopt})
            if (at && *at >= 0 && T.Text.compare(static_cast<size_t>(*at), Left.size(), Left) == 0)
                return *at;
        return -1;
    }
    // Left stands at At with the characters the action left on either side of it.
    bool Unchanged(const ExpectedText& T, long At) const {
        return At >= 0 && T.CharAt(At - 1) == CharBefore &&
               T.CharAt(At + static_cast<long>(Left.size())) == CharAfter;
    }

    // Where a record that follows every change of the text stands: its own characters, all of them, in a row
    // and in order (text typed inside them splits them); a deleted word's gap stays after what went before it
    // (text typed at the gap comes after it).
    long Follow(const ExpectedText& T) const {
        if (Left.empty()) {
            // Right after the nearest character before it that is still there.
            for (auto it = BeforeIds.rbegin(); it != BeforeIds.rend(); ++it)
                if (const auto at = T.IndexOf(*it)) return *at + 1;
            return 0;
        }
        // (A replacement by the same text takes the characters' places: a record is found there as before,
        // by its sides.)
        const auto first = T.IndexOf(LeftIds.front());
        if (!first) return Locate(T);
        for (size_t i = 0; i < LeftIds.size(); ++i)
            if (T.IdAt(*first + static_cast<long>(i)) != LeftIds[i]) return -1; // split by typing
        return *first;
    }
    // The places a deleted word's gap may have: from after the nearest character still there of those that
    // stood before it when it was made, to before the nearest of those that stood after it. What lies between
    // came there since.
    std::pair<long, long> Between(const ExpectedText& T) const {
        long from = 0, to = static_cast<long>(T.Text.size());
        for (auto it = WasBefore.rbegin(); it != WasBefore.rend(); ++it)
            if (const auto at = T.IndexOf(*it)) {
                from = *at + 1;
                break;
            }
        for (int id : AfterIds)
            if (const auto at = T.IndexOf(id)) {
                to = *at;
                break;
            }
        return {from, std::max(from, to)};
    }
    // What stands beside Left at At still bounds it as the characters there when the action was taken did:
    // the same character, or, like them, no word character.
    bool Bounded(const ExpectedText& T, long At) const {
        auto bounds = [](int c) { return c < 0 || !std::strchr(DefaultWordChars, c); };
        auto holds = [&](int now, int was) { return now == was || (bounds(now) && bounds(was)); };
        return At >= 0 && holds(T.CharAt(At - 1), CharBefore) &&
               holds(T.CharAt(At + static_cast<long>(Left.size())), CharAfter);
    }
};

// Walks with random actions as the spell-check component takes them, with Start from another point, Undo
// Last between them, automatic replacements, and on a control the person's typing before a Start; checks
// the text after each step, then undoes every record that is left. The text must always be the person's
// edits plus the checker's changes that were not undone: an undo either puts back exactly what its action
// changed, or (when the text around the record is no longer as the action left it) leaves the text alone,
// and it must put it back when nobody typed at or before the record since.
// Answers how many undos put text back and how many found it changed.
std::pair<int, int> RandomSession(ParserRig& rig, std::mt19937& rng, bool typing) {
    TParser& p = rig.Parser();
    p.MaxUndo = 100000;
    p.SetIgnoreHTML(rng() % 2);
    // A wrapping control's rows are no lines of the text: a row that continues a quoted line does not start
    // with the quote, so quoted lines are left to the controls that show the text's own lines.
    p.IgnoreQuoted = rig.LineBased() && !rig.Narrow() && rng() % 2;
    const Integer base = rig.Base();
    const string original = rig.Text();
    const Integer rangeEnd = p.RangeEnd;
    ExpectedText expected(original);
    std::vector<ExpectedRecord> records; // parallel to the parser's undo stack
    size_t resume = 0;
    int restored = 0, refused = 0;
    // Where the control tells every change of its text, the records follow the person's typing: only typing
    // that takes away, splits or joins a word to what an action left there excuses an undo that writes nothing.
    const bool follows = p.FollowsChanges();
    // Every change but an undo's own: the records whose text it takes away are touched.
    auto change = [&](size_t At, size_t Count, const string& With) {
        // A change over a gap takes away where the deleted word stood; text that replaces what ended at a gap
        // stands before it.
        std::vector<std::pair<ExpectedRecord*, bool>> after; // and whether the change ends at the gap
        if (follows)
            for (ExpectedRecord& r : records)
                if (r.Left.empty() && !r.BeforeIds.empty()) {
                    const long g = r.Follow(expected);
                    if (static_cast<long>(At) < g && static_cast<long>(At + Count) > g) r.Touched = true;
                    // Typed right at the gap, text comes after it; anywhere before, it stands before it.
                    if ((Count > 0 && static_cast<long>(At + Count) <= g) || static_cast<long>(At) < g)
                        after.emplace_back(&r, Count > 0 && static_cast<long>(At + Count) == g);
                }
        // Text put inside a record's text splits it: the parser then leaves it alone for good, even once what
        // split it goes again. A deletion at one of its ends meets it there (see Met).
        for (ExpectedRecord& r : records) {
            if (!r.Left.empty() && r.LeftIds.empty()) continue; // the record of the word in hand
            const long there = follows ? r.Follow(expected) : r.Locate(expected);
            const long from = static_cast<long>(At), to = from + static_cast<long>(Count);
            const long length = static_cast<long>(r.Left.size());
            if (there < 0) continue;
            if (!With.empty() && from > there && from < there + length) r.Touched = true;
            if ((With.empty() || r.Left.empty()) && from <= there + length && to >= there) r.Met = true;
        }
        const std::vector<int> removed = expected.Replace(At, Count, With);
        // The new text takes the place of what it replaced among the characters before the gap, not after
        // them all: characters of a word deleted after the record that once stood between the replaced text
        // and the gap come back between them ("a: one two" with "two" and then "one " deleted, ":" typed over
        // by "b ": the undos give "ab one two", the second gap after the first's word).
        // So too where something else stood between the replaced text and the gap, and the replaced text was
        // itself before the gap ("one:two" with "two" deleted, "one" changed to "b c" and ":" deleted: the gap
        // follows "b c" as the control's anchors have it).
        // Where it replaced nothing the gap knew (the person typed it, or typed over what was typed), it stands
        // after the nearest character before it that the gap knows: typed before the gap, it stays before it
        // once all that stood between the two goes ("x y" with "y" deleted, "z " typed before "x", then "x "
        // deleted: the gap is after "z ").
        for (auto [r, atGap] : after) {
            auto place = r->BeforeIds.end();
            bool found = false;
            for (int id : removed)
                if (const auto it = std::find(r->BeforeIds.begin(), r->BeforeIds.end(), id); it != r->BeforeIds.end())
                    place = it + 1, found = true;
            if (!found && !atGap) {
                place = r->BeforeIds.begin();
                for (long i = static_cast<long>(At) - 1; i >= 0; --i)
                    if (const auto it = std::find(r->BeforeIds.begin(), r->BeforeIds.end(), expected.IdAt(i));
                        it != r->BeforeIds.end()) {
                        place = it + 1;
                        break;
                    }
            }
            r->BeforeIds.insert(place, expected.Ids.begin() + static_cast<long>(At),
                                expected.Ids.begin() + static_cast<long>(At + With.size()));
        }
        for (ExpectedRecord& r : records)
            for (int id : removed)
                if (std::find(r.LeftIds.begin(), r.LeftIds.end(), id) != r.LeftIds.end()) r.Touched = true;
        return removed;
    };

    // The component's Start: the caret somewhere, the range end at the end of the text as it is now.
    auto start = [&] {
        const auto at = static_cast<Integer>(rng() % (expected.Text.size() + 1));
        p.RangeEnd = p.TextEnd();
        if (rig.Typable()) {
            rig.SetCaret(at);
            p.StartAtCursor();
        } else
            p.Position = at + base;
        p.MoveToWordStart();
        p.WordLength = 0;
        resume = 0;
    };
    // Undo Last at the word on show.
    auto undo = [&] {
        const string before = expected.Text;
        std::unique_ptr<TUndo> u = p.PopUndo();
        ASSERT_EQ(u != nullptr, records.size() > 1);
        if (!u) return;
        records.pop_back();
        const ExpectedRecord r = records.back();
        records.pop_back();
        long at = follows ? r.Follow(expected) : r.Locate(expected);
        // A control that tells nothing of the person's typing leaves its records where they were: typing
        // before one moves its text away, and where the same characters now stand there (with the same ones
        // around them), the undo writes there. That is all it can do; any such place is taken. So too where
        // later changes took away some of the record's text and put it back: which characters are its own is
        // then a matter of where they stand.
        if (((!follows && r.Typed) || r.Touched) && rig.Text() != before)
            for (size_t i = expected.Text.find(r.Left); i != string::npos; i = expected.Text.find(r.Left, i + 1))
                if (string(expected.Text).replace(i, r.Left.size(), r.Restore) == rig.Text()) {
                    at = static_cast<long>(i);
                    break;
                }
        // A gap has a character on either side, and what is typed or put back at it may stand after the gap
        // or before it: the parser keeps the gap with the character after it where the session keeps it with
        // the one before. Any place between the characters that were its neighbours holds, as long as the
        // word put back is glued to no other.
        auto glues = [&](long p) {
            auto wordChar = [&](int c) { return c >= 0 && std::strchr(DefaultWordChars, c) != nullptr; };
            return wordChar(expected.CharAt(p - 1)) ||
                   (wordChar(expected.CharAt(p)) && wordChar(r.Restore.back()));
        };
        auto putBack = [&](long p) {
            return string(expected.Text).insert(static_cast<size_t>(p), r.Restore);
        };
        if (r.Left.empty() && rig.Text() != before && at >= 0 && putBack(at) != rig.Text()) {
            const auto [from, to] = r.Between(expected);
            for (long p = std::min(from, at); p <= std::max(to, at); ++p)
                if (!glues(p) && putBack(p) == rig.Text()) {
                    at = p;
                    break;
                }
        }
        const bool excused = r.Met || (follows ? r.Touched || !r.Bounded(expected, at)
                                               : r.Typed || r.Touched || !r.Unchanged(expected, at));
        if (rig.Text() == before && (excused || r.Left == r.Restore)) {
            refused += r.Left != r.Restore;
        } else {
            auto esc = [](string t) {
                string o;
                for (char ch : t) o += ch == '\r' ? string("\\r") : ch == '\n' ? string("\\n") : string(1, ch);
                return o;
            };
            ASSERT_GE(at, 0) << "an undo wrote where its record's text no longer is: \"" << esc(r.Left) << "\" -> \""
                             << esc(r.Restore) << "\" in \"" << esc(before) << "\" now \"" << esc(rig.Text())
                             << "\" touched " << r.Touched << " typed " << r.Typed;
            // Where the undo found text that only looks like its record's (its own went, and the same letters
            // came to stand there), what it writes is new text at that place, not the record's characters back:
            // a gap that stood before that text stays before what replaced it.
            const size_t end = static_cast<size_t>(at) + r.LeftIds.size();
            if (r.Left.empty() || (end <= expected.Ids.size() &&
                                   std::equal(r.LeftIds.begin(), r.LeftIds.end(), expected.Ids.begin() + at)))
                expected.Replace(static_cast<size_t>(at), r.Left.size(), r.Restore, r.Kept);
            else
                change(static_cast<size_t>(at), r.Left.size(), r.Restore);
            ASSERT_EQ(rig.Text(), expected.Text)
                << "an undo puts back exactly what its action changed: \"" << esc(r.Left) << "\" -> \""
                << esc(r.Restore) << "\" in \"" << esc(before) << "\"";
            restored += r.Left != r.Restore;
        }
        resume = 0;
    };

    string word;
    for (int guard = 0; guard < 1000; ++guard) {
        p.GetNextWord(word);
        if (p.Finished) break;
        const auto at = static_cast<size_t>(p.Position - base);
        EXPECT_GE(at, resume) << "the walk goes on after the last word or replacement";
        EXPECT_EQ(expected.Text.substr(at, static_cast<size_t>(p.WordLength)), word)
            << "the word is where it says";
        // Whole (a wrapping control's rows cut no word): no word character just after an ordinary word. (Where
        // it starts depends on where a Start or an undo took the walk, which may be inside a word the person
        // or an automatic replacement has made.)
        auto wordChar = [&](long i) {
            const int c = expected.CharAt(i);
            return c >= 0 && std::strchr(DefaultWordChars, c) != nullptr;
        };
        if (!p.SpecialWord) {
            EXPECT_FALSE(wordChar(static_cast<long>(at) + p.WordLength)) << "the word ends where its word ends";
        }
        if (::testing::Test::HasFailure()) return {};
        const size_t length = static_cast<size_t>(p.WordLength);
        resume = at + length;
        if (p.SpecialWord) continue; // the component neither stops at an address nor replaces it
        p.SelectWord(); // as the component does for every word it stops at
        if (rng() % 8 == 0) {
            // An automatic replacement: silent, no record.
            const string r = RandomReplacement(rng);
            p.Undoing = true;
            p.ReplaceWord(r);
            p.Undoing = false;
            change(at, length, r);
            resume = at + r.size();
            EXPECT_EQ(rig.Text(), expected.Text) << "after an automatic replacement";
            if (::testing::Test::HasFailure()) return {};
            continue;
        }
        p.PushUndo();
        records.push_back({});
        ExpectedRecord& record = records.back();
        record.Left = record.Restore = word;
        const size_t pushed = records.size();
        const int choice = rng() % 6;
        switch (choice) {
        case 0: {
            const string r = RandomReplacement(rng);
            record.Kept = change(at, length, r);
            record.Left = r;
            p.ReplaceWord(r);
            resume = at + r.size();
            if (rng() % 2) p.SetUndoAction(acChangeAll);
            break;
        }
        case 1: {
            // A repeated word: one space in its place, then that space and at most one more deleted.
            p.ReplaceWord(" ");
            EXPECT_TRUE(p.DeleteSpace());
            const bool second = at + length < expected.Text.size() && expected.Text[at + length] == ' ';
            EXPECT_EQ(p.DeleteSpace(), second);
            p.SetUndoAction(second ? acDeleteWithSpace : acChange);
            record.Restore = expected.Text.substr(at, length + second);
            record.Kept = change(at, length + second, "");
            record.Left.clear();
            resume = at;
            break;
        }
        case 2:
            p.SetUndoAction(acIgnore);
            break;
        case 3:
            undo();
            break;
        default:
            break;
        }
        if (::testing::Test::HasFatalFailure()) return {};
        if (records.size() == pushed) records.back().Sides(expected, static_cast<long>(at));
        EXPECT_EQ(rig.Text(), expected.Text) << "after word " << records.size();
        if (::testing::Test::HasFailure()) return {};
        if (rng() % 5 == 0) {
            if (typing && rig.Typable() && rng() % 2) {
                static const char* const typed[] = {"x", "big ", " ", "zz yy", ""};
                string t = typed[rng() % std::size(typed)];
                size_t a = rng() % (expected.Text.size() + 1);
                size_t n = std::min<size_t>(rng() % 3, expected.Text.size() - a);
                // Or the person copies a correction: types the word the check put in, and a blank, just
                // before it.
                if (std::getenv("VL_NOCOPY") == nullptr && rng() % 2 && !records.empty()) {
                    const ExpectedRecord& r = records[rng() % records.size()];
                    const long at = follows ? r.Follow(expected) : r.Locate(expected);
                    if (at >= 0 && !r.Left.empty()) {
                        t = r.Left + " ";
                        a = static_cast<size_t>(at);
                        n = 0;
                    }
                }
                // A person's key takes a line break whole.
                auto inBreak = [&](size_t i) {
                    return i > 0 && i < expected.Text.size() && expected.Text.compare(i - 1, 2, "\r\n") == 0;
                };
                if (inBreak(a)) --a, ++n;
                if (inBreak(a + n)) ++n;
                for (ExpectedRecord& r : records) {
                    const long at = r.Locate(expected);
                    if (at < 0 || static_cast<long>(a) <= at + static_cast<long>(r.Left.size()))
                        r.Typed = true;
                }
                rig.Type(static_cast<Integer>(a), static_cast<Integer>(n), t);
                change(a, n, t);
                EXPECT_EQ(rig.Text(), expected.Text) << "the person's typing";
            }
            start();
        }
    }
    while (records.size() > 0) {
        p.PushUndo(); // the word on show
        records.push_back({});
        undo();
        if (::testing::Test::HasFatalFailure()) return {};
    }
    EXPECT_EQ(rig.Text(), expected.Text);
    EXPECT_EQ(p.RangeEnd,
              rangeEnd + static_cast<Integer>(expected.Text.size()) - static_cast<Integer>(original.size()));
    return {restored, refused};
}

// More rigs for the sessions: the message-driven parser on narrow wrapping memos (30 to 230 pixels, whose
// rows cut words) and on a control that tells nobody of its changes.
std::vector<std::unique_ptr<ParserRig>> MoreRigs(const string& Text, std::mt19937& Rng) {
    std::vector<std::unique_ptr<ParserRig>> rigs;
    auto width = [&] { return static_cast<Integer>(30 + Rng() % 201); };
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(Text, 3, "message-driven on a narrow memo", width()));
    rigs.push_back(std::make_unique<ControlRig<TRichEdit>>(Text, 3, "message-driven on a narrow rich edit", width()));
    rigs.push_back(std::make_unique<ControlRig<TForeignMemo>>(Text, 3, "message-driven on a foreign memo"));
    rigs.push_back(
        std::make_unique<ControlRig<TForeignMemo>>(Text, 3, "message-driven on a narrow foreign memo", width()));
    return rigs;
}

// Rounds and seed of a session test; VL_ORACLE_ROUNDS and VL_ORACLE_SEED run more of them, or others.
int Rounds(int Default) {
    const char* v = std::getenv("VL_ORACLE_ROUNDS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : Default;
}
unsigned Seed(unsigned Default) {
    const char* v = std::getenv("VL_ORACLE_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : Default;
}
// A seed no run has had before (or VL_ORACLE_SEED's), named in every failure so that it can be run again.
unsigned FreshSeed() {
    const unsigned seed = Seed(std::random_device{}() % 1000000);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}
string SeedTrace(unsigned Seed) {
    return "seed " + std::to_string(Seed) + " (VL_ORACLE_SEED=" + std::to_string(Seed) + " runs it again)";
}

// Sessions on every rig over random texts. The rigs of AllRigs draw from one generator, the further ones from
// another, so that adding rigs leaves the sessions of the first as they were. Answers how many undos put
// text back and how many found it changed.
std::pair<int, int> Sessions(unsigned Seed, int Rounds, bool Typing) {
    std::mt19937 rng(Seed), more(Seed + 1);
    int restored = 0, refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        const string text = RandomText(rng, 2 + round % 30);
        for (auto* gen : {&rng, &more})
            for (auto& rig : gen == &rng ? AllRigs(text) : MoreRigs(text, more)) {
                SCOPED_TRACE(string(rig->Name()) + " on \"" + text + "\" round " + std::to_string(round));
                const auto [r, f] = RandomSession(*rig, *gen, Typing);
                restored += r;
                refused += f;
                if (::testing::Test::HasFailure()) return {restored, refused};
            }
    }
    return {restored, refused};
}

TEST(AllParsers, ReplaceAndUndoKeepEveryOtherByte) {
    const unsigned seed = Seed(4242);
    SCOPED_TRACE(SeedTrace(seed));
    Sessions(seed, Rounds(120), false);
}

TEST(AllParsers, UndoAfterThePersonTypedPutsBackOnlyWhatItFinds) {
    const unsigned seed = Seed(2112);
    SCOPED_TRACE(SeedTrace(seed));
    const auto [restored, refused] = Sessions(seed, Rounds(120), true);
    // Both outcomes were met, so that neither side of the rule went untested.
    EXPECT_GT(restored, 100);
    EXPECT_GT(refused, 20);
}

// Beside the fixed seeds, a fresh one on every run.
TEST(AllParsers, SessionsOnAFreshSeed) {
    const unsigned seed = FreshSeed();
    SCOPED_TRACE(SeedTrace(seed));
    Sessions(seed, Rounds(60), false);
    if (!HasFailure()) Sessions(seed, Rounds(60), true);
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

// Words deleted one after another at places that come to be one: each undo in turn puts its word back where
// it stood, the gaps of the later deletions before or after the earlier ones as the words stood.
struct GapCase {
    const char* Name;
    string Text;
    std::vector<std::pair<Integer, string>> Steps; // zero-based start and replacement; "\x01" deletes the word
};

TEST(AllParsers, DeletionsAtOnePlaceComeBackInTurn) {
    const string del = "\x01";
    const GapCase cases[] = {
        // The earlier gap stands after the later word's: it goes back after it, also once a third deletion
        // before both has come back.
        {"gap after a gap", "x one one.", {{6, del}, {2, del}, {0, del}}},
        {"gap after a replacement by nothing", "x one one.", {{6, del}, {2, ""}, {0, del}}},
        // A gap between a word and the blank deleted with it goes back between them.
        {"gap between a word and its blank", "x don't  ,", {{5, del}, {2, del}}},
        // A gap that joined two words is inside the word that replaces them, and back there once it is
        // undone.
        {"gap inside a word replaced", "abcd ef.", {{2, del}, {0, "B"}}},
        {"gap inside a word replaced by a longer one", "abcd ef.", {{2, del}, {0, "longer one"}}},
        // The gap inside the replaced word stays there while changes before it move the text and a deletion
        // takes away what then stands where it was: it comes back in the word once the word is back.
        {"gap inside a replaced word, then a change before and a deletion after",
         "x abcdef gh ijk.",
         {{6, del}, {2, "B"}, {0, "longer one"}, {13, del}}},
        {"gap inside a replaced word, then deletions over its old place",
         "x abcdef gh ijk lm.",
         {{6, del}, {2, "B"}, {0, "longer one"}, {13, ""}, {13, del}}},
    };
    for (const GapCase& c : cases)
        for (auto& rig : AllRigs(c.Text)) {
            SCOPED_TRACE(string(rig->Name()) + ": " + c.Name);
            TParser& p = rig->Parser();
            std::vector<string> texts;
            for (const auto& [at, with] : c.Steps) {
                texts.push_back(rig->Text());
                p.Position = at + rig->Base();
                p.WordLength = 0;
                string word;
                p.GetNextWord(word);
                ASSERT_FALSE(p.Finished);
                p.SelectWord();
                p.PushUndo();
                if (with == del) {
                    p.ReplaceWord(" ");
                    p.DeleteSpace();
                    const bool blank = p.DeleteSpace();
                    p.SetUndoAction(blank ? acDeleteWithSpace : acChange);
                } else {
                    p.ReplaceWord(with);
                }
            }
            while (!texts.empty()) {
                p.PushUndo();
                ASSERT_NE(p.PopUndo(), nullptr);
                EXPECT_EQ(rig->Text(), texts.back());
                texts.pop_back();
            }
        }
}

} // namespace
