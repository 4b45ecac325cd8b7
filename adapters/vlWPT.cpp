// The word-processor parser and the plain routines of the adapter.
#include "adapters/vlWPT.h"

#include <algorithm>

// The range starts out covering the whole text from position 0; the parser then follows the text's
// observers and watches the editor.
TWPCustomRtfEditParser::TWPCustomRtfEditParser(TWPRichText* Editor) : TParser(Editor), Editor(Editor) {
    RangeEnd = Editor->TextLength();
    Position = 0;
    FollowChanges(Editor->RtfText()->Observers(), 0);
    WatchControl(Editor);
}

// Forward and Back move the editor's cursor and Position together, by one step each. The other
// methods rely on the cursor standing at Position between calls.
void TWPCustomRtfEditParser::Forward() {
    Editor->CursorForward();
    ++Position;
}

void TWPCustomRtfEditParser::Back() {
    Editor->CursorBack();
    --Position;
}

// The range starts at the cursor and keeps whatever end it already had.
void TWPCustomRtfEditParser::StartAtCursor() {
    SetRange(Editor->CursorPos(), RangeEnd);
}

// The range runs from the current Position to the selection's far end. For example, a selection
// starting at 10 with length 5 stops the range at 15.
void TWPCustomRtfEditParser::StopAtSelectionEnd() {
    SetRange(Position, Editor->SelStart() + Editor->SelLength());
}

// Starting from Position, the cursor steps back to the start of the word that holds it, so the
// first GetNextWord does not begin partway through a word.
void TWPCustomRtfEditParser::BeginCheck() {
    Editor->SetCursorPos(Position);
    MoveToWordStart();
}

// Position first skips the previous word, then any non-word characters. For example, after "cat "
// with Position 0 and WordLength 3, it reaches 3 and then 4. The cursor is put back at the new
// word's start before returning.
void TWPCustomRtfEditParser::GetNextWord(string& Word) {
    SpecialWord = false;
    NoRepeatCheck = false;
    // An empty range ends the walk at once.
    if (RangeEnd == 0) {
        Finished = true;
        return;
    }
    Position += WordLength;
    // The cursor makes the same jump as Position. This loop also leaves WordLength at 0, so a
    // failed search below starts from a clean length.
    for (; WordLength > 0; --WordLength) Editor->CursorForward();

    while (Position <= RangeEnd) {
        if (IsWordCharAtCursor()) break;
        // The inner loop stops on the '>', which the Forward below then passes. An unclosed tag
        // runs past RangeEnd and ends the walk.
        if (IgnoreHTML && Editor->CharAtCursor() == '<') {
            NoRepeatCheck = true;
            while (Position <= RangeEnd && Editor->CharAtCursor() != '>') Forward();
        }
        Forward();
    }
    const Integer length = Editor->TextLength();
    // The test is Position > RangeEnd, so a word may still start exactly at RangeEnd.
    if (length < Position || Position > RangeEnd) {
        Finished = true;
        return;
    }
    // The loop above stopped on a word character, so the word already has length 1.
    WordLength = 1;
    CurrentWord = string(1, Editor->CharAtCursor());
    Editor->CursorForward();
    // The word is bounded only by the text length, not by RangeEnd, so its end may lie past the
    // range.
    while (Position + WordLength <= length && IsWordCharAtCursor()) {
        CurrentWord += Editor->CharAtCursor();
        Editor->CursorForward();
        ++WordLength;
    }
    // A following '@', or a ':' after a scheme IsUrlScheme accepts, extends the word up to the
    // next address delimiter. It is then flagged as special and excluded from the repeat check.
    if (IgnoreInternet && Position + WordLength <= length &&
        (Editor->CharAtCursor() == '@' ||
         (Editor->CharAtCursor() == ':' && IsUrlScheme(CurrentWord.data(), WordLength, true)))) {
        while (Position + WordLength <= length && !IsAddressDelimiter(Editor->CharAtCursor())) {
            CurrentWord += Editor->CharAtCursor();
            Editor->CursorForward();
            ++WordLength;
        }
        SpecialWord = true;
        NoRepeatCheck = true;
    }
    // Moving the cursor back to the word start restores the cursor-at-Position rule for
    // SelectWord, ReplaceWord and the next call.
    Editor->SetCursorPos(Position);
    Word = CurrentWord;
}

void TWPCustomRtfEditParser::SelectWord() {
    Editor->SetSelStart(Position);
    Editor->SetSelLength(WordLength);
}

// WordLength takes the new text's size, so the next GetNextWord steps over the replacement rather
// than the old word. The cursor returns to Position afterwards.
void TWPCustomRtfEditParser::ReplaceWord(const string& NewText) {
    TParser::ReplaceWord(NewText);
    {
        TOwnChange own(*this);
        Editor->ReplaceSelection(NewText);
    }
    WordLength = static_cast<Integer>(NewText.size());
    Door();
    Editor->SetCursorPos(Position);
}

void TWPCustomRtfEditParser::GetControlRect(TRect& R) {
    ControlScreenRect(Editor, R);
}

// Left set to -1 tells callers there is no selection; MouseDownRight then falls back to the click
// point. The top comes from the top-left end's line top, and the bottom from the bottom-right
// end's line top plus its height. Both are adjusted by the scroll offsets before conversion to
// screen coordinates.
void TWPCustomRtfEditParser::GetWordRect(TRect& R) {
    const TWPRTFTextPaint& t = *Editor->RtfText();
    if (!t.HasSelection()) {
        R.Left = -1;
        return;
    }
    const TWPSelectionEnd topLeft = t.SelectionEnd(t.FirstEndIsTopLeft() ? 0 : 1);
    const TWPSelectionEnd bottomRight = t.SelectionEnd(t.FirstEndIsTopLeft() ? 1 : 0);
    const TPoint first =
        Editor->ClientToScreen(Point(t.XOfPos(topLeft.Paragraph, topLeft.Line, topLeft.Pos) + t.HorzOffset(),
                                     t.LineTop(topLeft.Paragraph, topLeft.Line) - t.VertOffset()));
    const TPoint last = Editor->ClientToScreen(
        Point(t.XOfPos(bottomRight.Paragraph, bottomRight.Line, bottomRight.Pos) + t.HorzOffset(),
              t.LineTop(bottomRight.Paragraph, bottomRight.Line) - t.VertOffset() +
                  t.LineHeight(bottomRight.Paragraph, bottomRight.Line)));
    R = Rect(first.X, first.Y, last.X, last.Y);
}

// This puts the cursor line about half the editor's height below the top, never scrolling above 0.
// For example, a line top of 900 in a 400-high editor gives an offset of 700.
void TWPCustomRtfEditParser::ScrollToWord() {
    TWPRTFTextPaint& t = *Editor->RtfText();
    t.SetVertOffset(std::max(0, t.CursorLineTop() - Editor->Height() / 2));
}

// The first loop backs over non-word characters, the second through the word. Forward then undoes
// the extra step onto the character before the word. For example, in "ab cd" from 4 it stops at 2
// and ends at 3. At position 0 no step is undone.
void TWPCustomRtfEditParser::MoveToWordStart() {
    // Between calls the cursor stands at Position; SetRange moves Position alone, so they meet here first.
    Editor->SetCursorPos(Position);
    while (Position > 0 && !IsWordCharAtCursor()) Back();
    while (Position > 0 && IsWordCharAtCursor()) Back();
    if (Position >= 1) Forward();
}

// Only a space at Position is handed to the base deletion.
bool TWPCustomRtfEditParser::DeleteSpace() {
    Editor->SetCursorPos(Position);
    if (Editor->CharAtCursor() != ' ') return false;
    return TParser::DeleteSpace();
}

// One character is selected and retyped behind a space, with Undoing set for the length of the
// replacement. For example, "x" at Position becomes " x".
void TWPCustomRtfEditParser::InsertSpace() {
    Editor->SetCursorPos(Position);
    // At a paragraph end or the end of the text the space goes in alone: retyping the paragraph end there
    // would add a paragraph.
    const bool atEnd = Position >= Editor->TextLength() || Editor->CharAtCursor() == '\r';
    WordLength = atEnd ? 0 : 1;
    const string text = atEnd ? string(" ") : string(" ") + Editor->CharAtCursor();
    Undoing = true;
    SelectWord();
    ReplaceWord(text);
    Undoing = false;
}

string TWPCustomRtfEditParser::GetSelectedText() {
    return Editor->SelText();
}

// After the base call the cursor is put back at Position, which the listeners may have moved.
std::unique_ptr<TUndo> TWPCustomRtfEditParser::PopUndo() {
    const TSteps steps(*this);
    auto undo = TParser::PopUndo();
    // The listeners have run: the editor may be gone.
    Door();
    Editor->SetCursorPos(Position);
    return undo;
}

Integer TWPCustomRtfEditParser::TextEnd() {
    return Editor->TextLength();
}

// From is clamped to 0 and To to the text length; an empty string results when From is not below
// To.
string TWPCustomRtfEditParser::TextBetween(Integer From, Integer To) {
    const TWPRTFTextPaint& text = *Editor->RtfText();
    string result;
    for (Integer p = std::max(From, 0); p < std::min(To, text.TextLength()); ++p) result += text.CharAt(p);
    return result;
}

// afsWasChecked is cleared on every attributed line, but only in paragraphs whose first line has
// attributes. Each paragraph is then handed to the text's own spell check.
void RecheckAllParagraphs(TWPRichText* Editor) {
    TWPRTFTextPaint& t = *Editor->RtfText();
    for (Integer par = 0; par < t.ParagraphCount(); ++par) {
        TParagraph& p = t.Paragraph(par);
        if (p.LineHasAttrs(0))
            for (Integer line = 0; line < p.LineCount(); ++line)
                if (p.LineHasAttrs(line))
                    for (Integer i = 0; i < p.LineLength(line); ++i)
                        p.LineAttr(line, i).Exclude(afsWasChecked);
        t.SpellCheckParagraph(par);
    }
}

// Control characters, space, and four punctuation marks count as delimiters; only the one
// character at P is read.
bool IsWordDelimiter(const char* P) {
    const auto c = static_cast<unsigned char>(*P);
    return c < 33 || c == '.' || c == ',' || c == '!' || c == '?';
}

// ---------------------------------------------------------------------------------------------------------
// The live-checking link

namespace {

// The handlers this link installs carry its token, so that the destructor can tell them from handlers
// assigned by someone else since.
template <class F> struct TLinkHandler {
    // All handlers of one link share this pointer, and it is compared by identity, not by value.
    std::shared_ptr<int> Token;
    F Call;
    template <class... A> void operator()(A&&... Args) const { Call(std::forward<A>(Args)...); }
};

// Only the two handler signatures this link installs are looked for; any other target counts as
// foreign.
template <class Event> bool IsLinkHandler(const Event& E, const std::shared_ptr<int>& Token) {
    if (!E) return false;
    using FSpell = std::function<void(TObject*, const string&, TSpellCheckResult&, TSpellCheckHyphen&)>;
    if (auto* h = E.template target<TLinkHandler<FSpell>>()) return h->Token == Token;
    using FMouse = std::function<void(TObject*, TMouseButton, TShiftState, Integer, Integer, Integer, Integer,
                                      string&, TAttr&)>;
    if (auto* h = E.template target<TLinkHandler<FMouse>>()) return h->Token == Token;
    return false;
}

} // namespace

TWPToolsLiveInterface::TWPToolsLiveInterface(TWPRichText* Editor, TVelmicSpell* Spell)
    : Editor(Editor), Spell(Spell) {}

// Handlers that no longer carry this link's token were assigned by someone else and are left in
// place.
TWPToolsLiveInterface::~TWPToolsLiveInterface() {
    if (!Active || !TControl::Exists(Editor)) return;
    if (IsLinkHandler(Editor->OnSpellCheckWord, FToken)) Editor->OnSpellCheckWord = nullptr;
    if (IsLinkHandler(Editor->OnMouseDownRight, FToken)) Editor->OnMouseDownRight = nullptr;
}

// Activating saves the component's AlwaysActive setting and forces it on; deactivating restores it
// and clears every misspelled mark.
void TWPToolsLiveInterface::SetActive(bool Value) {
    if (Value != Active) {
        Active = Value;
        if (Value) {
            SavedAlwaysActive = Spell->AlwaysActive();
            Spell->SetAlwaysActive(true);
            using FSpell =
                std::function<void(TObject*, const string&, TSpellCheckResult&, TSpellCheckHyphen&)>;
            using FMouse = std::function<void(TObject*, TMouseButton, TShiftState, Integer, Integer, Integer,
                                              Integer, string&, TAttr&)>;
            Editor->OnSpellCheckWord =
                TLinkHandler<FSpell>{FToken, [this](TObject* s, const string& w, TSpellCheckResult& r,
                                                    TSpellCheckHyphen& h) { SpellCheckWord(s, w, r, h); }};
            Editor->OnMouseDownRight = TLinkHandler<FMouse>{
                FToken, [this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y, Integer pos,
                               Integer len, string& text,
                               TAttr& atr) { MouseDownRight(s, b, sh, x, y, pos, len, text, atr); }};
            // What the spelling dialog and the configuration dialog change reaches the marks at once. A
            // registration left by a link freed before is replaced; one that outlives this link calls nothing.
            Spell->RemoveListener(Editor);
            // The weak token lets a registration that outlives this link do nothing.
            Spell->AddListener(Editor, [this, token = std::weak_ptr<int>(FToken)](TObject*, Integer, TUndo*) {
                if (!token.expired()) Listen();
            });
        } else {
            Spell->SetAlwaysActive(SavedAlwaysActive);
            Spell->RemoveListener(Editor);
            Editor->OnSpellCheckWord = nullptr;
            Editor->OnMouseDownRight = nullptr;
            ClearMisspelledMarks();
        }
    }
    // This runs even when Active did not change, so SetActive(true) on an active link simply
    // rechecks every paragraph; MouseDownRight relies on this.
    RecheckAllParagraphs(Editor);
    Editor->Invalidate();
}

// Res becomes 0 for an accepted word and 2 for a refused one.
void TWPToolsLiveInterface::SpellCheckWord(TObject*, const string& Word, TSpellCheckResult& Res,
                                           TSpellCheckHyphen&) {
    bool ok = false;
    Spell->CheckWord(Word, ok);
    Res = ok ? 0 : 2;
}

void TWPToolsLiveInterface::MouseDownRight(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y,
                                           Integer Pos, Integer, string& Text, TAttr& Atr) {
    // Only a right-click on a word marked misspelled opens the menu.
    if (!Atr.Has(afsMisSpelled)) return;
    // The menu gets at most 255 characters of the word, and the selection covers the whole clicked
    // text.
    string word = Text.substr(0, 255);
    Editor->SetSelStart(Pos);
    Editor->SetSelLength(static_cast<Integer>(Text.size()));

    TRect r{};
    {
        // A temporary parser measures the selection, and its scope ends before the menu opens.
        TWPCustomRtfEditParser parser(Editor);
        parser.GetWordRect(r);
    }
    const TPoint at = r.Left != -1 ? Point(r.Left, r.Bottom) : Editor->ClientToScreen(Point(X, Y));

    auto* owner = dynamic_cast<TComponent*>(Sender);
    // The menu and the check let messages run: the editor, the component or this link itself may go meanwhile,
    // and then nothing of them is touched any more.
    TWPRichText* const editor = Editor;
    // These copies, rather than the members, are checked after the menu, because the link itself
    // may be gone by then.
    const std::weak_ptr<int> link = FToken;
    const TVelmicSpell::TLifeToken spell(*Spell);
    const auto alive = [&] { return !link.expired() && !spell.Gone() && TControl::Exists(editor); };
    // Masking with 127 drops the top bit of the menu's result before the switch.
    const Byte code = Spell->LiveMenu(owner, 246, at.X, at.Y, word) & 127;
    if (!alive()) return;
    switch (code) {
    case 1:
        // The interactive check of the selected word; with WaitForCompletion it has ended on return.
        Spell->CheckWithParserSelection(std::make_unique<TWPCustomRtfEditParser>(Editor), Editor);
        if (alive()) SetActive(true);
        break;
    case 2:
    // Text takes the word as LiveMenu left it, and this spot's mark goes.
    case 7:
        Atr.Exclude(afsMisSpelled);
        Text = word;
        break;
    case 4:
    case 5: {
        // The marks go only when the dictionaries now accept the word: an addition without a user dictionary
        // that receives words records nothing.
        bool ok = false;
        Spell->CheckWord(Text, ok);
        if (ok) {
            Atr.Exclude(afsMisSpelled);
            MarkWordCorrect(Text);
        }
        break;
    }
    // Only this spot loses its mark; other occurrences stay marked.
    case 6:
        Atr.Exclude(afsMisSpelled);
        break;
    default:
        break;
    }
}

// The recheck is posted rather than run, and the weak token, Active and the editor are checked
// again when it runs.
void TWPToolsLiveInterface::Listen() {
    // Every word is asked about again once the dialog's action is over: Undo Last, for one, takes the word
    // off its list only after the listeners have heard of it.
    ApplicationInstance().PostCall(
        [this, token = std::weak_ptr<int>(FToken)]() {
            if (token.expired() || !Active || !TControl::Exists(Editor)) return;
            RecheckAllParagraphs(Editor);
            Editor->Invalidate();
        },
        Editor);
}

// Every whole-word occurrence in attributed lines loses its misspelled mark and gains
// afsWasChecked. A match must sit at the line edges or between IsWordDelimiter characters.
void TWPToolsLiveInterface::MarkWordCorrect(const string& Word) {
    const auto length = static_cast<Integer>(Word.size());
    TWPRTFTextPaint& t = *Editor->RtfText();
    // Words longer than the 256 characters a word may have are left as they are.
    if (length >= 1 && length <= 256) {
        for (Integer par = 0; par < t.ParagraphCount(); ++par) {
            TParagraph& p = t.Paragraph(par);
            for (Integer line = 0; line < p.LineCount(); ++line) {
                if (!p.LineHasAttrs(line)) continue;
                const string text = p.LineText(line);
                const auto n = static_cast<Integer>(text.size());
                // A line shorter than the word gives no iterations.
                for (Integer i = 0; i < n - length + 1;) {
                    const bool match =
                        text.compare(static_cast<size_t>(i), static_cast<size_t>(length), Word) == 0 &&
                        (i + length == n || IsWordDelimiter(&text[static_cast<size_t>(i + length)])) &&
                        (i == 0 || IsWordDelimiter(&text[static_cast<size_t>(i - 1)]));
                    if (!match) {
                        ++i;
                        continue;
                    }
                    for (Integer k = i; k < i + length; ++k) {
                        TAttr& a = p.LineAttr(line, k);
                        a.Exclude(afsMisSpelled);
                        a.Include(afsWasChecked);
                    }
                    // A match skips itself and the delimiter after it. For example, "cat" in "a
                    // cat, cat" matches at 2, resumes at 6, and matches again at 7.
                    i += length + 1;
                }
            }
        }
    }
    t.RefreshDisplay();
}

// Every attributed line loses its misspelled marks before the display is refreshed once.
void TWPToolsLiveInterface::ClearMisspelledMarks() {
    TWPRTFTextPaint& t = *Editor->RtfText();
    for (Integer par = 0; par < t.ParagraphCount(); ++par) {
        TParagraph& p = t.Paragraph(par);
        for (Integer line = 0; line < p.LineCount(); ++line)
            if (p.LineHasAttrs(line))
                for (Integer i = 0; i < p.LineLength(line); ++i) p.LineAttr(line, i).Exclude(afsMisSpelled);
    }
    t.RefreshDisplay();
}
