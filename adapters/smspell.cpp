// The syntax memo's live spelling.
#include "adapters/smspell.h"

#include "spelling/vlWinAPI.h"

#include <algorithm>

namespace {

TVelmicSpell* SpellOf(const TSyntaxMemo& Memo) {
    return dynamic_cast<TVelmicSpell*>(Memo.SpellChecker());
}

// A walk of the memo as the component's own check would make it (no notifications: a live walk records no
// actions).
std::unique_ptr<TWinAPIEditorSpellParser> WalkerFor(TSyntaxMemo& Memo, TVelmicSpell& Spell) {
    auto parser = std::make_unique<TWinAPIEditorSpellParser>(&Memo);
    Spell.PrepareParser(*parser);
    parser->OnAction = nullptr;
    parser->OnUndo = nullptr;
    return parser;
}

// A check of this very memo is running: its parser's positions must not move under it.
bool CheckRunsOn(const TSyntaxMemo& Memo, const TVelmicSpell& Spell) {
    return Spell.Checking && Spell.Parser && Spell.Parser->Source == static_cast<const TWinControl*>(&Memo);
}

struct Installer {
    Installer() {
        // Never freed: memos freed while the program ends may still call it.
        static auto* spelling = new TVelmicMemoSpelling;
        SetSyntaxMemoSpelling(spelling);
    }
} const Install;

} // namespace

void TVelmicMemoSpelling::Relink(TSyntaxMemo& Memo, TComponent* Old, TComponent* New) {
    Memo.LiveLeftAt = -1;
    if (auto* old = dynamic_cast<TVelmicSpell*>(Old)) old->RemoveListener(&Memo);
    if (auto* spell = dynamic_cast<TVelmicSpell*>(New))
        spell->AddListener(&Memo,
                           [this, &Memo](TObject*, Integer Code, TUndo* Data) { Listen(Memo, Code, Data); });
    if (Memo.LiveSpell()) Recheck(Memo);
}

void TVelmicMemoSpelling::Recheck(TSyntaxMemo& Memo) {
    Memo.LiveLeftAt = -1;
    Memo.ClearMarks();
    TVelmicSpell* spell = SpellOf(Memo);
    // A component still being read has no configuration yet: it would refuse every word.
    if (!Memo.LiveSpell() || !spell || !spell->Configuration) return;
    if (!spell->AlwaysActive()) spell->SetAlwaysActive(true);
    if (!spell->DictionariesOpen) spell->SetDictionariesOpen(true);
    CheckRows(Memo, 0, -1, -1, false);
}

void TVelmicMemoSpelling::Edited(TSyntaxMemo& Memo, Integer Start, Integer Removed, Integer Inserted) {
    if (FBusy == &Memo || !SpellOf(Memo) || !SpellOf(Memo)->Configuration) return;
    const TTextModel& m = Memo.Model();
    // Where the person typed: the text alone cannot tell a blank typed after "word" before a blank from one
    // typed after that blank; the caret, just after what went in, can.
    Integer at = Start;
    const Integer caret = m.Caret();
    if (Removed == 0 && Inserted > 0 && m.SelLength() == 0 && caret >= Inserted && caret - Inserted < Start &&
        caret <= Start + Inserted &&
        m.Text().compare(static_cast<size_t>(caret - Inserted), static_cast<size_t>(Inserted), m.Text(),
                         static_cast<size_t>(Start), static_cast<size_t>(Inserted)) == 0)
        at = caret - Inserted;
    // A word left at the caret before this edit moved with the text.
    Integer left = Memo.LiveLeftAt;
    if (left > Start + Removed)
        left += Inserted - Removed;
    else if (left > Start)
        left = Start;
    Memo.LiveLeftAt = -1;
    // A word is being typed while the last character put in belongs to words (or while one is deleted).
    bool typing = Inserted == 0;
    if (Inserted > 0) {
        const char c = m.Text()[static_cast<size_t>(Start + Inserted - 1)];
        typing = WalkerFor(Memo, *SpellOf(Memo))->WordChars.find(c) != string::npos;
    }
    const Integer from = std::min(at, Start);
    const Integer to = Start + Inserted;
    bool skipped = false;
    if (left >= 0 && (left < from || left > to)) {
        skipped = CheckRows(Memo, left, left, -1, true);
        if (!TControl::Exists(&Memo)) return;
    }
    // Only typing finishes a word: a deletion corrects nothing.
    skipped = CheckRows(Memo, from, to, Inserted > 0 ? at : -1, typing) || skipped;
    if (skipped && TControl::Exists(&Memo)) LeaveWord(Memo);
}

void TVelmicMemoSpelling::CaretMoved(TSyntaxMemo& Memo) {
    if (FBusy == &Memo || Memo.LiveLeftAt < 0 || !SpellOf(Memo) || !SpellOf(Memo)->Configuration) return;
    // A change of the text that moved the caret is told by Edited, with the word's new place.
    if (Memo.LiveLeftRevision != Memo.Model().Revision()) return;
    const Integer at = Memo.LiveLeftAt;
    Memo.LiveLeftAt = -1;
    if (CheckRows(Memo, at, at, -1, true) && TControl::Exists(&Memo)) LeaveWord(Memo);
}

void TVelmicMemoSpelling::LeaveWord(TSyntaxMemo& Memo) {
    Memo.LiveLeftAt = Memo.Model().Caret();
    Memo.LiveLeftRevision = Memo.Model().Revision();
}

bool TVelmicMemoSpelling::CheckRows(TSyntaxMemo& Memo, Integer From, Integer To, Integer CorrectAt,
                                    bool SkipCaretWord) {
    TVelmicSpell& spell = *SpellOf(Memo);
    TTextModel& m = Memo.Model();
    const Integer firstRow = m.RowFromChar(From);
    const Integer lo = m.RowIndex(firstRow);
    Integer hi = -1;
    if (To >= 0) {
        const Integer lastRow = m.RowFromChar(To);
        hi = m.RowIndex(lastRow) + m.RowLength(lastRow);
    }
    FBusy = &Memo;
    struct TFix {
        Integer Index = -1, Length = 0;
        string With;
    } fix;
    bool skipped = false;
    auto parser = WalkerFor(Memo, spell);
    string word;
    for (;;) {
        parser->GetNextWord(word);
        const Integer index = parser->Position - 1;
        const Integer length = parser->WordLength;
        if (parser->Finished || (hi >= 0 && index > hi)) break;
        // A word that runs over a soft break onto these rows belongs to them.
        if (index + length < lo || parser->SpecialWord) continue;
        if (SkipCaretWord && m.Caret() >= index && m.Caret() <= index + length) {
            skipped = true;
            continue;
        }
        bool ok = false;
        spell.CheckWord(word, ok);
        // The component's handlers may have freed it, or the memo.
        if (!TControl::Exists(&Memo) || SpellOf(Memo) != &spell) {
            FBusy = nullptr;
            return false;
        }
        if (ok) continue;
        string replacement;
        if (CorrectAt >= index && CorrectAt <= index + length && !CheckRunsOn(Memo, spell) &&
            spell.FindAutoCorrect(word, replacement) && replacement != word)
            fix = {index, length, replacement};
        else
            Memo.AddMark(index, length);
    }
    if (fix.Index >= 0) {
        // The caret keeps its place in the text.
        Integer caret = m.Caret();
        if (caret >= fix.Index + fix.Length) caret += static_cast<Integer>(fix.With.size()) - fix.Length;
        m.SetSel(fix.Index, fix.Index + fix.Length);
        m.ReplaceSel(fix.With, true);
        m.SetSel(caret, caret);
    }
    FBusy = nullptr;
    return skipped;
}

void TVelmicMemoSpelling::RightClick(TSyntaxMemo& Memo, Integer X, Integer Y) {
    TVelmicSpell* spell = SpellOf(Memo);
    if (!spell) return;
    const Integer at = Memo.CharFromPoint(X, Y);
    const auto& marks = Memo.Marks();
    auto mark = std::find_if(marks.begin(), marks.end(),
                             [&](const TTextMark& k) { return at >= k.Start && at <= k.Start + k.Length; });
    if (mark == marks.end()) return;
    const TTextMark target = *mark;
    TTextModel& m = Memo.Model();
    const string original =
        m.Text().substr(static_cast<size_t>(target.Start), static_cast<size_t>(target.Length));
    string word = original.substr(0, 255);
    m.SetSel(target.Start, target.Start + target.Length);

    TRect r{};
    TWinAPIEditorSpellParser(&Memo).GetWordRect(r);
    const TPoint point = r.Left != -1 ? Point(r.Left, r.Bottom) : Memo.ClientToScreen(Point(X, Y));
    const Byte code = spell->LiveMenu(&Memo, 62, point.X, point.Y, word) & 127;
    if (!TControl::Exists(&Memo)) return;
    switch (code) {
    case 2:
    case 3:
    case 7:
        // The word is still where it was unless the person changed it meanwhile.
        if (m.Text().compare(static_cast<size_t>(target.Start), static_cast<size_t>(target.Length),
                             original) == 0) {
            m.SetSel(target.Start, target.Start + target.Length);
            m.ReplaceSel(word, true);
        }
        break;
    case 4:
    case 5:
        // Gone only where the dictionaries now accept the word.
        Recheck(Memo);
        break;
    case 1:
        // The interactive check of the selected word, then the marks follow what it changed.
        spell->CheckWithParserSelection(std::make_unique<TWinAPIEditorSpellParser>(&Memo), &Memo);
        if (TControl::Exists(&Memo)) Recheck(Memo);
        break;
    default:
        break;
    }
}

void TVelmicMemoSpelling::Listen(TSyntaxMemo& Memo, Integer Code, TUndo* Data) {
    TVelmicSpell* spell = SpellOf(Memo);
    if (!spell) return;
    if (Code == 0) {
        Recheck(Memo);
        return;
    }
    if (!Data) return;
    if (Data->Kind == 0 && spell->ImmediateChangeAll && !CheckRunsOn(Memo, *spell)) {
        if (Code == 1) ReplaceAll(Memo, Data->Word, Data->Replacement);
        if (Code == 2) ReplaceAll(Memo, Data->Replacement, Data->Word);
    } else if (Code == 1 && (Data->Kind == 3 || Data->Kind == 5)) {
        Unmark(Memo, Data->Word);
    }
}

void TVelmicMemoSpelling::ReplaceAll(TSyntaxMemo& Memo, const string& From, const string& To) {
    if (From.empty() || From == To) return;
    TVelmicSpell& spell = *SpellOf(Memo);
    std::vector<Integer> at;
    auto parser = WalkerFor(Memo, spell);
    string word;
    for (parser->GetNextWord(word); !parser->Finished; parser->GetNextWord(word))
        if (word == From) at.push_back(parser->Position - 1);
    TTextModel& m = Memo.Model();
    for (auto i = at.rbegin(); i != at.rend(); ++i) {
        m.SetSel(*i, *i + static_cast<Integer>(From.size()));
        m.ReplaceSel(To, true);
    }
}

void TVelmicMemoSpelling::Unmark(TSyntaxMemo& Memo, const string& Word) {
    const std::vector<TTextMark> marks = Memo.Marks();
    Memo.ClearMarks();
    for (const TTextMark& k : marks)
        if (Memo.Text().compare(static_cast<size_t>(k.Start), static_cast<size_t>(k.Length), Word) != 0)
            Memo.AddMark(k.Start, k.Length);
}
