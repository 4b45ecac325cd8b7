// A randomized oracle of live checking on the two editors that spell as the person types (the syntax memo
// through its link, the word processor through its link), wrapping at 30 to 500 pixels: random typing of
// letters, words (some with auto-correct pairs), blanks and Enter, Backspace and Delete, caret moves by key
// and by click, the width changed now and then. After every step:
// - the text is the text before with what the person typed or deleted, and nothing else, except that the
//   memo corrects the word just finished where the person typed (and only when the word has a pair);
// - the marks are exactly the refused words of the text, leaving only the word the person is typing in
//   (the caret in it, the last edit typing or deleting, the caret not yet moved out of it).
// Fixed seeds run beside fresh ones on every run; a failure names the seed and the step.
#include "adapters/smspell.h"
#include "adapters/vlWPT.h"
#include "tests/platform/wptools/WPMarks.h"
#include "tests/spelling/ParserTestKit.h"
#include "tests/spelling/SpellTestKit.h"

#include <random>
#include <sstream>

using namespace spelltest;

namespace {

// Written as the main dictionary in SetUp. Vocabulary words missing from it (typd, wrod, mta, xq)
// are the ones the oracle sees refused.
const std::vector<string> Known = {"the", "cat",     "sat",   "on", "mat", "we",
                                   "can", "receive", "marks", "so", "hat"};
// Written into the user dictionary as auto-correct pairs. Type also uses them to work out what the
// memo may put in place of a finished word.
const std::vector<std::pair<string, string>> Pairs = {{"teh", "the"}, {"recieve", "receive"}};
// Feeds both the typing steps and the starting text of each seed. "teh" appears twice so its pair
// comes up more often.
const std::vector<string> Vocabulary = {"the", "cat",  "sat",     "on",   "mat", "receive", "marks", "teh",
                                        "teh", "typd", "recieve", "wrod", "mta", "xq",      "so"};

// Only lowercase ASCII letters make up words, so blanks, CR and LF all separate them.
bool IsLetter(char C) {
    return C >= 'a' && C <= 'z';
}

struct TextWord {
    Integer Start, End; // End: just past the last letter
};

// Collects maximal runs of letters as half-open ranges. For example, "ab cd" gives {0,2} and
// {3,5}, and an empty text gives none.
std::vector<TextWord> WordsOf(const string& Text) {
    std::vector<TextWord> out;
    for (Integer i = 0; i < static_cast<Integer>(Text.size());) {
        if (!IsLetter(Text[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        Integer e = i;
        while (e < static_cast<Integer>(Text.size()) && IsLetter(Text[static_cast<size_t>(e)])) ++e;
        out.push_back({i, e});
        i = e;
    }
    return out;
}

// One editor under the oracle: its text as its positions count it, its caret, which characters carry a mark,
// and the person's actions.
class LiveRig {
public:
    virtual ~LiveRig() = default;
    virtual const char* Name() const = 0;
    virtual string Text() const = 0;
    virtual Integer Caret() const = 0;
    // One flag per position of Text(), set where any mark covers that position.
    virtual std::vector<bool> MarkedChars() const = 0;
    // What one Enter adds to Text(): two positions in the memo and one in the word processor.
    virtual string LineBreak() const = 0;
    // True when the editor applies the auto-correct pairs as the person types. Type then accepts a
    // replaced word.
    virtual bool Corrects() const = 0;
    virtual TWinControl& Control() = 0;
    virtual void SetWidth(Integer Width) = 0;
    // A click at the middle of the character at Index; false when it is not on screen.
    virtual bool ClickAt(Integer Index) = 0;
};

class MemoRig : public LiveRig {
public:
    // The memo gets its text and is shown before live spelling is switched on, so the oracle's
    // first Check sees the marks of the whole starting text.
    explicit MemoRig(TVelmicSpell& Spell, const string& Text, Integer Width) {
        Form = new TForm(Application);
        Form->SetBounds(20, 20, 640, 900);
        Memo = new TSyntaxMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(5, 5, Width, 860);
        Memo->SetText(Text);
        Form->Show();
        Memo->SetSpellChecker(&Spell);
        Memo->SetLiveSpell(true);
        Memo->SetFocus();
    }
    ~MemoRig() override { delete Form; }
    const char* Name() const override { return "syntax memo"; }
    string Text() const override { return Memo->Text(); }
    Integer Caret() const override { return Memo->Model().Caret(); }
    // Marks are clipped to the text's length, so a mark reaching past the end only flags the
    // positions that exist.
    std::vector<bool> MarkedChars() const override {
        std::vector<bool> out(Memo->Text().size(), false);
        for (const TTextMark& m : Memo->Marks())
            for (Integer i = m.Start; i < m.Start + m.Length && i < static_cast<Integer>(out.size()); ++i)
                out[static_cast<size_t>(i)] = true;
        return out;
    }
    string LineBreak() const override { return "\r\n"; }
    bool Corrects() const override { return true; }
    TWinControl& Control() override { return *Memo; }
    void SetWidth(Integer Width) override { Memo->SetBounds(5, 5, Width, 860); }
    // Clicks midway between this character and the next when the next lies to its right on the
    // same row. Otherwise (at a line end or a wrap) it clicks one pixel right of the character's
    // left edge. For example, p.X 40 and q.X 48 give x 44. The click lands 2 pixels below the
    // row's top, and the call returns false when the row or x falls outside the client area.
    bool ClickAt(Integer Index) override {
        const TPoint p = Memo->PosOf(Index);
        const TPoint q = Memo->PosOf(Index + 1);
        const Integer x = q.Y == p.Y && q.X > p.X ? (p.X + q.X) / 2 : p.X + 1;
        if (p.Y < 0 || p.Y + 4 > Memo->ClientHeight() || x >= Memo->ClientWidth()) return false;
        Memo->UserClick(x, p.Y + 2);
        return true;
    }

    TForm* Form = nullptr;
    TSyntaxMemo* Memo = nullptr;
};

class WPRig : public LiveRig {
public:
    explicit WPRig(TVelmicSpell& Spell, const string& Text, Integer Width) {
        Form = new TForm(Application);
        Form->SetBounds(20, 20, 640, 900);
        Editor = new TWPRichText(Form);
        Editor->SetParent(Form);
        Editor->SetBounds(5, 5, Width, 860);
        Editor->SetText(Text);
        Form->Show();
        Link = std::make_unique<TWPToolsLiveInterface>(Editor, &Spell);
        Link->SetActive(true);
        Editor->SetFocus();
    }
    // The link is released before the form is deleted, so it is gone before the editor it works
    // on.
    ~WPRig() override {
        Link.reset();
        delete Form;
    }
    const char* Name() const override { return "word processor"; }
    // Built from the paint object's characters so that its positions are the ones CursorPos,
    // Locate and the attributes count.
    string Text() const override {
        const TWPRTFTextPaint& t = *Editor->RtfText();
        string s;
        for (Integer i = 0; i < t.TextLength(); ++i) s += t.CharAt(i);
        return s;
    }
    Integer Caret() const override { return Editor->CursorPos(); }
    // Adds one flag per character attribute of each paragraph, then a single false between
    // paragraphs. The result therefore has the same length as Text(), where each break is the one
    // position "\r".
    std::vector<bool> MarkedChars() const override {
        const TWPRTFTextPaint& t = *Editor->RtfText();
        std::vector<bool> out;
        for (Integer par = 0; par < t.ParagraphCount(); ++par) {
            const TParagraph& p = t.Paragraph(par);
            for (const TAttr& a : p.Attrs) out.push_back(a.Has(afsMisSpelled));
            if (par + 1 < t.ParagraphCount()) out.push_back(false);
        }
        return out;
    }
    string LineBreak() const override { return "\r"; }
    bool Corrects() const override { return false; }
    TWinControl& Control() override { return *Editor; }
    void SetWidth(Integer Width) override { Editor->SetBounds(5, 5, Width, 860); }
    // Maps the index to a paragraph and an offset, then clicks at that character's point. Returns
    // false when the point is off the client area.
    bool ClickAt(Integer Index) override {
        Integer par = 0, offset = 0;
        Editor->RtfText()->Locate(Index, par, offset);
        const TPoint p = WPCharPoint(*Editor, par, offset);
        if (p.Y < 0 || p.Y + 2 > Editor->ClientHeight() || p.X >= Editor->ClientWidth()) return false;
        Editor->UserClick(p.X, p.Y);
        return true;
    }

    TForm* Form = nullptr;
    TWPRichText* Editor = nullptr;
    std::unique_ptr<TWPToolsLiveInterface> Link;
};

class LiveOracle {
public:
    // Every random choice comes from Seed, so one seed replays the same steps on the same editor.
    LiveOracle(LiveRig& Rig, TVelmicSpell& Spell, uint32_t Seed) : R(Rig), S(Spell), Rnd(Seed) {}

    // Runs Steps steps; returns "" or what went wrong.
    string Run(Integer Steps) {
        // FText is the oracle's own model of the text, compared with the editor after every step.
        // At the start nothing is being typed.
        FText = R.Text();
        FPending = -1;
        if (string e = Check("start"); !e.empty()) return e;
        for (Integer step = 0; step < Steps; ++step) {
            string e = Step();
            if (!e.empty()) return "step " + std::to_string(step) + ": " + e;
            // A gtest failure raised during the step also stops the run, so the message can still
            // name the step.
            if (::testing::Test::HasFailure()) return "step " + std::to_string(step);
        }
        return "";
    }

private:
    // Returns a number in [0, N) by modulo, so N must be positive.
    Integer Pick(Integer N) { return static_cast<Integer>(Rnd() % static_cast<uint32_t>(N)); }

    // kind from 0 to 99 splits the steps as: 40 typing, 15 blank, 7 Enter, 8 Backspace, 5 Delete,
    // 13 cursor key, 9 click, 3 width change.
    string Step() {
        const Integer caret = R.Caret();
        const Integer kind = Pick(100);
        std::ostringstream what;
        if (kind < 40) {
            // A letter, or a whole word letter by letter, then perhaps a blank or Enter.
            string typed = Pick(3) == 0 ? string(1, static_cast<char>('a' + Pick(26)))
                                        : Vocabulary[static_cast<size_t>(Pick(Vocabulary.size()))];
            for (char c : typed)
                if (string e = Type(c); !e.empty()) return "typing '" + typed + "': " + e;
            return "";
        }
        if (kind < 55) return Type(' ');
        if (kind < 62) return Type('\r');
        if (kind < 70) return Delete(true);
        if (kind < 75) return Delete(false);
        if (kind < 88) {
            static const Word keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
            const Word key = keys[Pick(6)];
            R.Control().UserKey(key);
            what << "key " << key << " from " << caret;
            return Moved(what.str());
        }
        if (kind < 97) {
            // Any position from 0 to the text's length can be picked. A click that is not on
            // screen ends the step without any check.
            const Integer at = Pick(static_cast<Integer>(FText.size()) + 1);
            if (!R.ClickAt(std::min(at, static_cast<Integer>(FText.size())))) return "";
            what << "click at " << at << " from " << caret;
            return Moved(what.str());
        }
        // The new width is between 30 and 500 pixels.
        const Integer width = 30 + Pick(471);
        R.SetWidth(width);
        what << "width " << width;
        return Moved(what.str());
    }

    // The expected text is FText with the input inserted at the caret. Enter inserts the rig's
    // LineBreak, so the expected caret moves by one or two positions.
    string Type(char C) {
        const Integer at = R.Caret();
        const string in = C == '\r' ? R.LineBreak() : string(1, C);
        if (C == '\r')
            R.Control().UserKey(VK_RETURN);
        else
            R.Control().UserType(string(1, C));
        string expected = FText;
        expected.insert(static_cast<size_t>(at), in);
        std::ostringstream what;
        what << "typed " << (C == '\r' ? string("Enter") : string(1, C)) << " at " << at;
        Integer caret = at + static_cast<Integer>(in.size());
        string actual = R.Text();
        // Corrections are only considered when the plain insertion fails to explain the text and
        // the rig corrects.
        if (actual != expected && R.Corrects()) {
            // The word just finished where the person typed may become its auto-correct replacement.
            for (const TextWord& w : WordsOf(expected)) {
                // A word counts as just finished when the typing place lies in it or at its end,
                // while the new caret lies outside it. For example, a blank typed after "teh" at 3
                // gives the word {0,3} with at 3 and caret 4, so "teh" may become "the".
                if (!(w.Start <= at && at <= w.End) || (w.Start <= caret && caret <= w.End)) continue;
                const string word =
                    expected.substr(static_cast<size_t>(w.Start), static_cast<size_t>(w.End - w.Start));
                for (const auto& [from, to] : Pairs) {
                    if (word != from) continue;
                    expected.replace(static_cast<size_t>(w.Start), from.size(), to);
                    caret += static_cast<Integer>(to.size() - from.size());
                }
            }
        }
        if (actual != expected)
            return what.str() + ": text\n  " + Shown(actual) + "\nexpected\n  " + Shown(expected);
        if (R.Caret() != caret)
            return what.str() + ": caret at " + std::to_string(R.Caret()) + ", not " + std::to_string(caret);
        FText = actual;
        // Only a letter leaves a word being typed at the new caret. A blank or Enter ends it.
        FPending = IsLetter(C) ? R.Caret() : -1;
        return Check(what.str());
    }

    // Backspace removes the character before the caret and Delete the one at it. At the text's
    // edges the key is not pressed and the step passes unchecked.
    string Delete(bool Back) {
        const Integer at = R.Caret();
        string expected = FText;
        Integer from = Back ? at - 1 : at;
        Integer count = 1;
        if (from < 0 || from >= static_cast<Integer>(FText.size())) return "";
        // With two-position breaks a CR LF goes as one. For example, on "a\r\nb" with the caret at
        // 3, Backspace moves from 2 back to 1 with count 2, which leaves "ab".
        if (R.LineBreak().size() == 2) {
            if (Back && from > 0 && FText.compare(static_cast<size_t>(from - 1), 2, "\r\n") == 0)
                --from, ++count;
            if (!Back && FText.compare(static_cast<size_t>(from), 2, "\r\n") == 0) ++count;
        }
        expected.erase(static_cast<size_t>(from), static_cast<size_t>(count));
        R.Control().UserKey(Back ? VK_BACK : VK_DELETE);
        std::ostringstream what;
        what << (Back ? "Backspace" : "Delete") << " at " << at;
        const string actual = R.Text();
        if (actual != expected)
            return what.str() + ": text\n  " + Shown(actual) + "\nexpected\n  " + Shown(expected);
        FText = actual;
        // After a deletion the caret is taken as the typing place. Check only uses it when it lies
        // within or at the end of a word.
        FPending = R.Caret();
        return Check(what.str());
    }

    // Cursor moves, clicks and width changes must leave the text as it was.
    string Moved(const string& What) {
        const string actual = R.Text();
        if (actual != FText)
            return What + ": the text changed\n  " + Shown(actual) + "\nwas\n  " + Shown(FText);
        // The word being typed stays so only while the caret is in it.
        if (FPending >= 0) {
            const Integer caret = R.Caret();
            bool still = false;
            // The word stays in progress only when the old typing place and the new caret lie in
            // the same word, both ends included. The typing place then follows the caret.
            for (const TextWord& w : WordsOf(FText))
                if (w.Start <= FPending && FPending <= w.End && w.Start <= caret && caret <= w.End)
                    still = true;
            FPending = still ? caret : -1;
        }
        return Check(What);
    }

    // The mark flags are compared index by index with FText, so their lengths must match first.
    string Check(const string& What) {
        const std::vector<bool> marked = R.MarkedChars();
        if (marked.size() != FText.size()) return What + ": marks for another text";
        std::vector<bool> expected(FText.size(), false);
        for (const TextWord& w : WordsOf(FText)) {
            // The end is inclusive, so a caret just past the last letter still counts as typing in
            // that word.
            const bool typing = FPending >= 0 && w.Start <= FPending && FPending <= w.End;
            const string word =
                FText.substr(static_cast<size_t>(w.Start), static_cast<size_t>(w.End - w.Start));
            bool ok = false;
            S.CheckWord(word, ok);
            // The word being typed is not judged yet: a refused one may keep its mark whole, or have none.
            const bool keep = typing && !ok && marked[static_cast<size_t>(w.Start)];
            for (Integer i = w.Start; i < w.End; ++i)
                expected[static_cast<size_t>(i)] = !ok && (!typing || keep);
        }
        if (marked == expected) return "";
        std::ostringstream out;
        out << What << ": marks\n  " << Shown(FText) << "\n  ";
        // One character is printed per position: '~' for marked, '?' for refused but unmarked, and
        // blank otherwise.
        for (size_t i = 0; i < FText.size(); ++i) out << (marked[i] ? '~' : expected[i] ? '?' : ' ');
        out << "   (~ marked, ? not marked though refused; caret " << R.Caret() << ", typing at " << FPending
            << ")";
        return out.str();
    }

    // CR is shown as '|' and LF as '_', so each text fits on one line of the failure message.
    static string Shown(const string& Text) {
        string s;
        for (char c : Text) s += c == '\r' ? '|' : c == '\n' ? '_' : c;
        return s;
    }

    LiveRig& R;
    TVelmicSpell& S;
    std::mt19937 Rnd;
    string FText;
    Integer FPending = -1; // a place in the word being typed, or -1
};

class LiveOracleTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        HeadlessReset();
        WriteDct(Folder, "english.dct", Known);
        WriteUdt(Folder, "mine.udt", {}, Pairs);
        WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {});
        Spell = ReadSpell(Folder);
    }
    void TearDown() override {
        Spell.reset();
        HeadlessReset();
    }

    void RunSeed(uint32_t Seed) {
        // A second generator on the same seed builds 4 to 23 words. Each gap is CR LF one time in
        // six and a blank otherwise.
        std::mt19937 setup(Seed);
        string text;
        const Integer words = 4 + static_cast<Integer>(setup() % 20);
        for (Integer i = 0; i < words; ++i) {
            if (i > 0) text += setup() % 6 == 0 ? "\r\n" : " ";
            text += Vocabulary[setup() % Vocabulary.size()];
        }
        // The starting width is between 30 and 500 pixels, the same range the width steps use.
        const Integer width = 30 + static_cast<Integer>(setup() % 471);
        std::unique_ptr<LiveRig> rig;
        if (GetParam() == 0)
            rig = std::make_unique<MemoRig>(*Spell, text, width);
        else
            rig = std::make_unique<WPRig>(*Spell, text, width);
        const string failure = LiveOracle(*rig, *Spell, Seed).Run(300);
        EXPECT_EQ(failure, "") << rig->Name() << ", seed " << Seed << ", width " << width;
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
};

TEST_P(LiveOracleTest, FixedSeeds) {
    // Seeds 1 to 20 run in order, stopping after the first that fails.
    for (uint32_t seed = 1; seed <= 20 && !HasFailure(); ++seed) RunSeed(seed);
}

TEST_P(LiveOracleTest, FreshSeeds) {
    const uint32_t first = std::random_device{}();
    // Runs four consecutive seeds from a random start. The unsigned arithmetic wraps, so the loop
    // still ends near the top of the range.
    for (uint32_t seed = first; seed != first + 4 && !HasFailure(); ++seed) RunSeed(seed);
    if (HasFailure()) std::printf("live oracle: fresh seeds from %u, one failed (named above)\n", first);
}

// Parameter 0 runs the syntax memo and 1 the word processor, and the names label each instance.
INSTANTIATE_TEST_SUITE_P(Editors, LiveOracleTest, ::testing::Values(0, 1),
                         [](const auto& Info) { return Info.param == 0 ? "SyntaxMemo" : "WordProcessor"; });

} // namespace
