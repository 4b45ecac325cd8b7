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
    if (auto* old = dynamic_cast<TVelmicSpell*>(Old)) old->RemoveListener(&Memo);
    if (auto* spell = dynamic_cast<TVelmicSpell*>(New))
        spell->AddListener(&Memo,
                           [this, &Memo](TObject*, Integer Code, TUndo* Data) { Listen(Memo, Code, Data); });
    if (Memo.LiveSpell()) Recheck(Memo);
}

void TVelmicMemoSpelling::Recheck(TSyntaxMemo& Memo) {
    Memo.ClearMarks();
    TVelmicSpell* spell = SpellOf(Memo);
    // A component still being read has no configuration yet: it would refuse every word.
    if (!Memo.LiveSpell() || !spell || !spell->Configuration) return;
    if (!spell->AlwaysActive()) spell->SetAlwaysActive(true);
    if (!spell->DictionariesOpen) spell->SetDictionariesOpen(true);
    CheckLines(Memo, 0, -1, false, false);
}

void TVelmicMemoSpelling::Edited(TSyntaxMemo& Memo, Integer Start, Integer, Integer Inserted) {
    if (FBusy == &Memo || !SpellOf(Memo) || !SpellOf(Memo)->Configuration) return;
    const TTextModel& m = Memo.Model();
    const Integer first = m.LineFromChar(Start);
    const Integer last = m.LineFromChar(Start + Inserted);
    // A word is being typed while the last character put in belongs to words (or while one is deleted).
    bool typing = Inserted == 0;
    if (Inserted > 0) {
        const char c = m.Text()[static_cast<size_t>(Start + Inserted - 1)];
        typing = WalkerFor(Memo, *SpellOf(Memo))->WordChars.find(c) != string::npos;
    }
    CheckLines(Memo, first, last, true, typing);
}

void TVelmicMemoSpelling::CheckLines(TSyntaxMemo& Memo, Integer First, Integer Last, bool Correct,
                                     bool SkipCaretWord) {
    TVelmicSpell& spell = *SpellOf(Memo);
    TTextModel& m = Memo.Model();
    FBusy = &Memo;
    struct TFix {
        Integer Index, Length;
        string With;
    };
    std::vector<TFix> fixes;
    auto parser = WalkerFor(Memo, spell);
    string word;
    for (;;) {
        parser->GetNextWord(word);
        if (parser->Finished || (Last >= 0 && parser->Line > Last)) break;
        if (parser->Line < First || parser->SpecialWord) continue;
        const Integer index = parser->Position - 1;
        const Integer length = parser->WordLength;
        if (SkipCaretWord && m.Caret() >= index && m.Caret() <= index + length) continue;
        bool ok = false;
        spell.CheckWord(word, ok);
        // The component's handlers may have freed it, or the memo.
        if (!TControl::Exists(&Memo) || SpellOf(Memo) != &spell) {
            FBusy = nullptr;
            return;
        }
        if (ok) continue;
        string replacement;
        if (Correct && !CheckRunsOn(Memo, spell) && spell.FindAutoCorrect(word, replacement) &&
            replacement != word)
            fixes.push_back({index, length, replacement});
        else
            Memo.AddMark(index, length);
    }
    // Corrections from the last one back, so that the earlier indexes hold; the caret keeps its place in
    // the text.
    for (auto fix = fixes.rbegin(); fix != fixes.rend(); ++fix) {
        Integer caret = m.Caret();
        if (caret >= fix->Index + fix->Length) caret += static_cast<Integer>(fix->With.size()) - fix->Length;
        m.SetSel(fix->Index, fix->Index + fix->Length);
        m.ReplaceSel(fix->With, true);
        m.SetSel(caret, caret);
    }
    FBusy = nullptr;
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
