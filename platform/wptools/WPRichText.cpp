// The word-processor stand-in: paragraphs and lines, cursor and selection, layout, the spell pass, the RTF
// subset, painting and input.
#include "platform/wptools/WPRichText.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

// Word characters for spelling and word bounds: ASCII letters, digits and the apostrophe, plus the
// Windows-1252 letters, so "don't" is one word and "a-b" is two.
bool IsWPWordChar(char C) {
    const auto u = static_cast<unsigned char>(C);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '\'') return true;
    // Windows-1252 letters: Š Œ Ž š œ ž Ÿ and À to ÿ without × and ÷.
    if (u == 0x8A || u == 0x8C || u == 0x8E || u == 0x9A || u == 0x9C || u == 0x9E || u == 0x9F) return true;
    return u >= 0xC0 && u != 0xD7 && u != 0xF7;
}

// ---------------------------------------------------------------------------------------------------------
// TParagraph

Integer TParagraph::LineStart(Integer Line) const {
    // Every line accessor goes through here, so a bad Line raises EListError with that index
    // before anything is indexed.
    if (Line < 0 || Line >= LineCount()) throw EListError(Line);
    return FLineStarts[static_cast<size_t>(Line)];
}

// A line ends where the next one starts, the last at the paragraph's end: starts {0, 6} in a
// 10-character paragraph give lengths 6 and 4.
Integer TParagraph::LineLength(Integer Line) const {
    const Integer start = LineStart(Line);
    const Integer end = Line + 1 < LineCount() ? FLineStarts[static_cast<size_t>(Line + 1)] : Length();
    return end - start;
}

string TParagraph::LineText(Integer Line) const {
    return Text.substr(static_cast<size_t>(LineStart(Line)), static_cast<size_t>(LineLength(Line)));
}

// Index counts from the line's start and is checked against that line's length, not the
// paragraph's.
char TParagraph::LineChar(Integer Line, Integer Index) const {
    if (Index < 0 || Index >= LineLength(Line)) throw EListError(Index);
    return Text[static_cast<size_t>(LineStart(Line) + Index)];
}

TAttr& TParagraph::LineAttr(Integer Line, Integer Index) {
    if (Index < 0 || Index >= LineLength(Line)) throw EListError(Index);
    return Attrs[static_cast<size_t>(LineStart(Line) + Index)];
}

Integer TParagraph::LineOfOffset(Integer Offset, bool AtEnd) const {
    Integer line = 0;
    while (line + 1 < LineCount()) {
        const Integer next = FLineStarts[static_cast<size_t>(line + 1)];
        if (Offset < next || (AtEnd && Offset == next)) break;
        ++line;
    }
    return line;
}

// ---------------------------------------------------------------------------------------------------------
// TWPRTFTextPaint: positions, cursor, selection, editing

TWPRTFTextPaint::TWPRTFTextPaint(TWPRichText& Owner) : FOwner(Owner), FParagraphs(1) {}

TParagraph& TWPRTFTextPaint::Paragraph(Integer Index) {
    if (Index < 0 || Index >= ParagraphCount()) throw EListError(Index);
    return FParagraphs[static_cast<size_t>(Index)];
}

const TParagraph& TWPRTFTextPaint::Paragraph(Integer Index) const {
    if (Index < 0 || Index >= ParagraphCount()) throw EListError(Index);
    return FParagraphs[static_cast<size_t>(Index)];
}

// Each break between paragraphs takes one position, so paragraphs of 3 and 4 characters give 3 + 4
// + 1 = 8.
Integer TWPRTFTextPaint::TextLength() const {
    Integer n = ParagraphCount() - 1;
    for (const TParagraph& p : FParagraphs) n += p.Length();
    return n;
}

// The lengths of the paragraphs before Index plus one per break; an Index at or past the count
// gives TextLength() + 1.
Integer TWPRTFTextPaint::ParagraphStart(Integer Index) const {
    Integer pos = 0;
    for (Integer i = 0; i < Index && i < ParagraphCount(); ++i)
        pos += FParagraphs[static_cast<size_t>(i)].Length() + 1;
    return pos;
}

// Pos is clamped first, and a position equal to a paragraph's length stays at that paragraph's end
// instead of the next one's start: with paragraphs of 3 and 4, Pos 3 gives (0, 3) and Pos 4 gives
// (1, 0).
void TWPRTFTextPaint::Locate(Integer Pos, Integer& Par, Integer& Offset) const {
    Pos = std::clamp(Pos, 0, TextLength());
    Par = 0;
    while (Par + 1 < ParagraphCount() && Pos > FParagraphs[static_cast<size_t>(Par)].Length()) {
        Pos -= FParagraphs[static_cast<size_t>(Par)].Length() + 1;
        ++Par;
    }
    Offset = Pos;
}

// A paragraph break reads as '\r', and so does the end of the text, since Locate clamps onto the
// last paragraph's end.
char TWPRTFTextPaint::CharAt(Integer Pos) const {
    Integer par = 0, offset = 0;
    Locate(Pos, par, offset);
    const TParagraph& p = FParagraphs[static_cast<size_t>(par)];
    return offset < p.Length() ? p.Text[static_cast<size_t>(offset)] : '\r';
}

// Moves the cursor only; anchor and caret stay, so the cursor can part from the selection.
void TWPRTFTextPaint::SetCursor(Integer Pos) {
    FCursor = std::clamp(Pos, 0, TextLength());
    FOwner.Invalidate();
}

void TWPRTFTextPaint::CursorForward() {
    SetCursor(FCursor + 1);
}

void TWPRTFTextPaint::CursorBack() {
    SetCursor(FCursor - 1);
}

void TWPRTFTextPaint::SetSelStart(Integer Pos) {
    SetSelection(Pos, Pos);
}

// Moves only the caret, relative to the anchor, and leaves FCursor where it was; a negative Length
// selects backwards.
void TWPRTFTextPaint::SetSelLength(Integer Length) {
    const Integer n = TextLength();
    FCaret = std::clamp(FAnchor + Length, 0, n);
    FOwner.Invalidate();
}

// The two ends are clamped separately, and the cursor follows the caret.
void TWPRTFTextPaint::SetSelection(Integer Anchor, Integer Caret) {
    const Integer n = TextLength();
    FAnchor = std::clamp(Anchor, 0, n);
    FCaret = std::clamp(Caret, 0, n);
    FCursor = FCaret;
    FOwner.Invalidate();
}

// Each paragraph break inside the selection comes out as one '\r', through CharAt.
string TWPRTFTextPaint::SelText() const {
    string s;
    for (Integer pos = SelStart(), end = SelStart() + SelLength(); pos < end; ++pos) s += CharAt(pos);
    return s;
}

// With no selection the text goes in at the cursor: anchor and caret are put on it first. '\r',
// '\n' and "\r\n" each open a paragraph and count as one inserted position, matching the single
// position a break takes in TextLength.
void TWPRTFTextPaint::ReplaceSelection(const string& Text, TAttr Attr) {
    if (!HasSelection()) FAnchor = FCaret = FCursor;
    Integer par = 0, offset = 0, endPar = 0, endOffset = 0;
    Locate(SelStart(), par, offset);
    Locate(SelStart() + SelLength(), endPar, endOffset);
    const Integer start = SelStart();
    const Integer removed = SelLength();

    // The paragraph that holds the selection's start keeps what came before it and takes what follows it.
    TParagraph& first = FParagraphs[static_cast<size_t>(par)];
    // The tail is copied before the erase below, because the last paragraph may be one of those
    // erased.
    const TParagraph& last = FParagraphs[static_cast<size_t>(endPar)];
    string tail = last.Text.substr(static_cast<size_t>(endOffset));
    std::vector<TAttr> tailAttrs(last.Attrs.begin() + endOffset, last.Attrs.end());
    first.Text.resize(static_cast<size_t>(offset));
    first.Attrs.resize(static_cast<size_t>(offset));
    FParagraphs.erase(FParagraphs.begin() + par + 1, FParagraphs.begin() + endPar + 1);

    Integer current = par;
    Integer inserted = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        ++inserted;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
            // Inserting may move the paragraphs in memory, so the current one is fetched again by
            // index for every character.
            FParagraphs.insert(FParagraphs.begin() + current + 1, TParagraph());
            ++current;
            continue;
        }
        TParagraph& p = FParagraphs[static_cast<size_t>(current)];
        p.Text += c;
        p.Attrs.push_back(Attr);
    }
    TParagraph& p = FParagraphs[static_cast<size_t>(current)];
    p.Text += tail;
    p.Attrs.insert(p.Attrs.end(), tailAttrs.begin(), tailAttrs.end());
    // Observers hear one Replaced per call unless FQuiet is set; Changed lays the text out and
    // bumps the revision before the selection collapses after the new text.
    if (!FQuiet) FObservers.Replaced(start, removed, inserted);
    Changed();
    SetSelStart(start + inserted);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TWPRTFTextPaint::Layout() {
    // Every paragraph is reset to one line and, with WordWrap on, wrapped into the room between
    // the margins; FFirstLine numbers rows across paragraphs for RowAt and LineTop, so this must
    // run after any change to text, width, font or wrapping.
    const TFontDesc font = FOwner.Font()->Desc();
    const Integer room = FOwner.ClientWidth() - FOwner.LeftMargin - FOwner.RightMargin;
    Integer lineIndex = 0;
    for (TParagraph& p : FParagraphs) {
        p.FLineStarts.assign(1, 0);
        p.FFirstLine = lineIndex;
        if (FOwner.WordWrap()) p.FLineStarts = EditorWrap(font, p.Text, room);
        lineIndex += p.LineCount();
    }
}

Integer TWPRTFTextPaint::XOfPos(Integer Par, Integer Line, Integer Pos) const {
    const TParagraph& p = Paragraph(Par);
    return FOwner.LeftMargin + EditorTextX(FOwner.Font()->Desc(), p.LineText(Line), Pos);
}

// LineStart is called only so that a bad Line raises. All rows share one height, so with 16-pixel
// lines and TopMargin 2, row 3 starts at 2 + 3 * 16 = 50.
Integer TWPRTFTextPaint::LineTop(Integer Par, Integer Line) const {
    const TParagraph& p = Paragraph(Par);
    (void)p.LineStart(Line);
    return FOwner.TopMargin + (p.FFirstLine + Line) * LineHeight(Par, Line);
}

// Paragraph and line are ignored; the height comes from the font and is at least 1, so dividing by
// it is defined.
Integer TWPRTFTextPaint::LineHeight(Integer, Integer) const {
    return std::max(1, LineHeightOf(FOwner.Font()->Desc()));
}

void TWPRTFTextPaint::SetVertOffset(Integer Value) {
    FVertOffset = std::max(0, Value);
    FOwner.Invalidate();
}

// The returned Pos counts from the start of its line, not of its paragraph.
TWPSelectionEnd TWPRTFTextPaint::EndOf(Integer Pos, bool AtEnd) const {
    TWPSelectionEnd e;
    Locate(Pos, e.Paragraph, e.Pos);
    const TParagraph& p = FParagraphs[static_cast<size_t>(e.Paragraph)];
    e.Line = p.LineOfOffset(e.Pos, AtEnd);
    e.Pos -= p.LineStart(e.Line);
    return e;
}

// Which 0 is the anchor; any other value is the caret.
TWPSelectionEnd TWPRTFTextPaint::SelectionEnd(Integer Which) const {
    const Integer pos = Which == 0 ? FAnchor : FCaret;
    // The later end of a selection that stops at a wrap stays on the line it ends.
    return EndOf(pos, pos == std::max(FAnchor, FCaret) && FAnchor != FCaret);
}

TWPSelectionEnd TWPRTFTextPaint::CursorLine() const {
    return EndOf(FCursor, false);
}

Integer TWPRTFTextPaint::CursorLineTop() const {
    const TWPSelectionEnd e = CursorLine();
    return LineTop(e.Paragraph, e.Line);
}

// Y is a client pixel, shifted by the scroll offset. The first line whose bottom lies below the
// point takes it, and the last line takes anything lower, so a point above the text lands on the
// first line. Nearest picks the closer character boundary; otherwise the character under x is
// taken.
Integer TWPRTFTextPaint::PosFromPoint(Integer X, Integer Y, bool Nearest) const {
    const Integer docY = Y + FVertOffset;
    const TFontDesc font = FOwner.Font()->Desc();
    for (Integer par = 0; par < ParagraphCount(); ++par) {
        const TParagraph& p = FParagraphs[static_cast<size_t>(par)];
        for (Integer line = 0; line < p.LineCount(); ++line) {
            const bool last = par + 1 == ParagraphCount() && line + 1 == p.LineCount();
            if (docY >= LineTop(par, line) + LineHeight(par, line) && !last) continue;
            const string text = p.LineText(line);
            const Integer x = X + FHorzOffset - FOwner.LeftMargin;
            Integer at = 0;
            if (Nearest) {
                at = EditorCharAtX(font, text, x);
            } else {
                while (at < static_cast<Integer>(text.size()) && x >= EditorTextX(font, text, at + 1)) ++at;
            }
            return ParagraphStart(par) + p.LineStart(line) + at;
        }
    }
    return TextLength();
}

Integer TWPRTFTextPaint::RowCount() const {
    const TParagraph& last = FParagraphs.back();
    return last.FFirstLine + last.LineCount();
}

// FFirstLine rises from paragraph to paragraph after Layout; upper_bound finds the first paragraph
// starting after Row, and the one before it holds the row.
bool TWPRTFTextPaint::RowAt(Integer Row, Integer& Par, Integer& Line) const {
    if (Row < 0 || Row >= RowCount()) return false;
    const auto after = std::upper_bound(FParagraphs.begin(), FParagraphs.end(), Row,
                                        [](Integer r, const TParagraph& p) { return r < p.FFirstLine; });
    Par = static_cast<Integer>(after - FParagraphs.begin()) - 1;
    Line = Row - FParagraphs[static_cast<size_t>(Par)].FFirstLine;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Spelling and display

void TWPRTFTextPaint::SpellCheckParagraph(Integer Index, Integer SkipAt) {
    // Each run of word characters goes to OnSpellCheckWord unless all of its characters carry
    // afsWasChecked already. It is also skipped when SkipAt is a document position inside it or on
    // either end. A result of 2 marks the word misspelled; any other result clears the mark.
    // Without a handler nothing is checked and nothing is repainted.
    TParagraph& p = Paragraph(Index);
    if (!FOwner.OnSpellCheckWord) return;
    const Integer base = ParagraphStart(Index);
    Integer i = 0;
    while (i < p.Length()) {
        if (!IsWPWordChar(p.Text[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        Integer end = i;
        while (end < p.Length() && IsWPWordChar(p.Text[static_cast<size_t>(end)])) ++end;
        // base turns paragraph offsets into document positions: with base 10 and a word at 3..7,
        // SkipAt 17, just after the word, still spares it; -1 spares none.
        const bool skipped = SkipAt >= base + i && SkipAt <= base + end;
        const bool checked = std::all_of(p.Attrs.begin() + i, p.Attrs.begin() + end,
                                         [](const TAttr& a) { return a.Has(afsWasChecked); });
        if (!skipped && !checked) {
            TSpellCheckResult res = 0;
            TSpellCheckHyphen hyphen = 0;
            FOwner.OnSpellCheckWord(
                &FOwner, p.Text.substr(static_cast<size_t>(i), static_cast<size_t>(end - i)), res, hyphen);
            // The handler may have changed the text; the word's characters are looked up again.
            TParagraph& q = Paragraph(Index);
            for (Integer k = i; k < end && k < q.Length(); ++k) {
                TAttr& a = q.Attrs[static_cast<size_t>(k)];
                a.Include(afsWasChecked);
                if (res == 2)
                    a.Include(afsMisSpelled);
                else
                    a.Exclude(afsMisSpelled);
            }
        }
        i = end;
    }
    RefreshDisplay();
}

void TWPRTFTextPaint::RefreshDisplay() {
    FOwner.Invalidate();
}

void TWPRTFTextPaint::Changed() {
    // Every text change bumps the revision, which KeyAction compares to tell an edit from a plain
    // cursor move.
    ++FRevision;
    Layout();
    FOwner.Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// Documents

void TWPRTFTextPaint::LoadRtf(const string& Rtf) {
    // Keeps only text: braces and line breaks are dropped; \\, \{ and \} give their characters,
    // \'hh gives one byte, \par a paragraph break and \tab a tab. Any other control word is
    // dropped together with its parameter.
    string text;
    // Groups opened with {\* are skipped whole; depth counts braces inside them.
    Integer skipDepth = 0, depth = 0;
    size_t i = 0;
    const size_t n = Rtf.size();
    while (i < n) {
        const char c = Rtf[i];
        if (c == '{') {
            ++depth;
            // skipDepth holds the depth of the open {\* group and goes back to 0 at its matching
            // brace.
            if (skipDepth == 0 && i + 2 < n && Rtf[i + 1] == '\\' && Rtf[i + 2] == '*') skipDepth = depth;
            ++i;
            continue;
        }
        if (c == '}') {
            if (skipDepth == depth) skipDepth = 0;
            --depth;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (skipDepth == 0) text += c;
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n) break;
        const char s = Rtf[i];
        if (s == '\\' || s == '{' || s == '}') {
            if (skipDepth == 0) text += s;
            ++i;
            continue;
        }
        if (s == '\'') {
            // \'e9 appends the byte 0xE9 and steps past all three characters; two characters that
            // are not hex are stepped over and give nothing.
            const string hex = Rtf.substr(i + 1, 2);
            const Integer value = hex.size() == 2 ? StrToIntDef("$" + hex, -1) : -1;
            if (value >= 0 && skipDepth == 0) text += static_cast<char>(value);
            i += 1 + hex.size();
            continue;
        }
        if (!((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'))) {
            ++i; // another control symbol
            continue;
        }
        size_t end = i;
        while (end < n && ((Rtf[end] >= 'a' && Rtf[end] <= 'z') || (Rtf[end] >= 'A' && Rtf[end] <= 'Z')))
            ++end;
        const string word = Rtf.substr(i, end - i);
        // An optional minus with digits and one following blank belong to the control word, so
        // "\fs24 Hi" yields just "Hi".
        if (end < n && (Rtf[end] == '-' || (Rtf[end] >= '0' && Rtf[end] <= '9'))) {
            ++end;
            while (end < n && Rtf[end] >= '0' && Rtf[end] <= '9') ++end;
        }
        if (end < n && Rtf[end] == ' ') ++end;
        i = end;
        if (skipDepth != 0) continue;
        if (word == "par")
            text += '\r';
        else if (word == "tab")
            text += '\t';
    }
    SetPlainText(text);
}

string TWPRTFTextPaint::SaveRtf() const {
    // Writes text only, no attributes: backslash and braces are escaped, tabs become \tab, breaks
    // \par, and bytes outside printable ASCII go out as lower-case \'hh, all forms that LoadRtf
    // reads.
    string rtf = "{\\rtf1\\ansi ";
    for (Integer par = 0; par < ParagraphCount(); ++par) {
        if (par > 0) rtf += "\\par ";
        for (char c : FParagraphs[static_cast<size_t>(par)].Text) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '\\' || c == '{' || c == '}')
                rtf += string("\\") + c;
            else if (c == '\t')
                rtf += "\\tab ";
            else if (u < 32 || u > 126)
                rtf += "\\'" + LowerCase(IntToHex(u, 2));
            else
                rtf += c;
        }
    }
    return rtf + "}";
}

// Paragraphs are joined with "\r\n", which SetPlainText reads back as one break each.
string TWPRTFTextPaint::PlainText() const {
    string s;
    for (Integer par = 0; par < ParagraphCount(); ++par) {
        if (par > 0) s += "\r\n";
        s += FParagraphs[static_cast<size_t>(par)].Text;
    }
    return s;
}

void TWPRTFTextPaint::SetPlainText(const string& Text) {
    // The old length is taken before the reset so that the single Replaced sent after the quiet
    // rebuild covers all of the old text and all of the new; every old paragraph, spell marks
    // included, is discarded.
    const Integer before = TextLength();
    FParagraphs.assign(1, TParagraph());
    FCursor = FAnchor = FCaret = 0;
    FVertOffset = 0;
    FQuiet = true;
    ReplaceSelection(Text);
    FQuiet = false;
    FObservers.Replaced(0, before, TextLength());
    SetSelStart(0);
}

// ---------------------------------------------------------------------------------------------------------
// TWPRichText

VL_DEFINE_CLASS(TWPRichText, c) {
    c.Property("RtfData", &TWPRichText::RtfData, &TWPRichText::SetRtfData);
    c.Property("ReadOnly", &TWPRichText::ReadOnly).Default(false);
    c.Property("WordWrap", &TWPRichText::WordWrap, &TWPRichText::SetWordWrap).Default(true);
    c.Property("WantTabs", &TWPRichText::WantTabs).Default(true);
    c.Property("AcceptDrop", &TWPRichText::AcceptDrop).Default(false);
    c.Property("LeftMargin", &TWPRichText::LeftMargin).Default(4);
    c.Property("TopMargin", &TWPRichText::TopMargin).Default(2);
    c.Property("RightMargin", &TWPRichText::RightMargin).Default(4);
}

TWPRichText::TWPRichText(TComponent* AOwner)
    : TCustomControl(AOwner), FText(std::make_unique<TWPRTFTextPaint>(*this)) {
    FColor = clWindow;
    FWidth = 185;
    FHeight = 89;
}

TWPRichText::~TWPRichText() = default;

// Toggling wrapping rebuilds the line starts at once.
void TWPRichText::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    FText->Layout();
    Invalidate();
}

void TWPRichText::BoundsChanged(bool Moved, bool Sized) {
    TCustomControl::BoundsChanged(Moved, Sized);
    // A move alone keeps the layout; only a new size changes the room the lines wrap into.
    if (Sized) FText->Layout();
}

void TWPRichText::FontChanged() {
    TCustomControl::FontChanged();
    FText->Layout();
    Invalidate();
}

// Each line is drawn with its misspelled marks and with the selection given relative to the line's
// start, so SelFrom and SelTo are negative or past the line when the selection begins before or
// ends after it.
void TWPRichText::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(*Font());
    const TWPRTFTextPaint& t = *FText;
    const Integer selFrom = t.SelStart(), selTo = t.SelStart() + t.SelLength();
    for (Integer par = 0; par < t.ParagraphCount(); ++par) {
        const TParagraph& p = t.Paragraph(par);
        const Integer base = t.ParagraphStart(par);
        for (Integer line = 0; line < p.LineCount(); ++line) {
            const Integer y = t.LineTop(par, line) - t.VertOffset();
            const Integer lh = t.LineHeight(par, line);
            // Lines wholly above or below the client area are not drawn.
            if (y + lh < 0 || y >= ClientHeight()) continue;
            TEditorLine shown;
            shown.Text = p.LineText(line);
            const Integer start = p.LineStart(line);
            for (Integer i = 0; i < static_cast<Integer>(shown.Text.size()); ++i)
                shown.Marked.push_back(p.Attrs[static_cast<size_t>(start + i)].Has(afsMisSpelled));
            shown.SelFrom = selFrom - base - start;
            shown.SelTo = selTo - base - start;
            PaintEditorLine(canvas, LeftMargin - t.HorzOffset(), y, lh, shown);
        }
    }
    // The caret bar marks the cursor, not the selection's caret, and is drawn only while the
    // control has focus.
    if (Focused()) {
        const TWPSelectionEnd e = t.CursorLine();
        const Integer x = t.XOfPos(e.Paragraph, e.Line, e.Pos) - t.HorzOffset();
        const Integer y = t.LineTop(e.Paragraph, e.Line) - t.VertOffset();
        canvas.Pen().Color = clWindowText;
        canvas.MoveTo(x, y);
        canvas.LineTo(x, y + t.LineHeight(e.Paragraph, e.Line));
    }
}

bool TWPRichText::WantsKey(Word Key) const {
    return Key == VK_RETURN || (Key == VK_TAB && WantTabs);
}

// Rows are the paragraphs' lines; the caret is the cursor, which a parser may have moved away from an empty
// selection. The view scrolls by pixels: a row shows whole from the offset of its top on, the first one below
// the top margin.
class TWPRichText::TKeyView final : public TKeyedText {
public:
    explicit TKeyView(TWPRichText& Editor) : e(Editor), t(*Editor.FText) {}
    bool MultiLine() const override { return true; }
    Integer Length() const override { return t.TextLength(); }
    char CharAt(Integer Index) const override { return t.CharAt(Index); }
    uint64_t Revision() const override { return t.Revision(); }
    Integer Caret() const override { return t.Cursor(); }
    // With no selection both ends are the cursor, so the key code sees an empty range where the
    // caret stands.
    Integer SelStart() const override { return t.HasSelection() ? t.SelStart() : t.Cursor(); }
    Integer SelEnd() const override { return t.HasSelection() ? t.SelStart() + t.SelLength() : t.Cursor(); }
    void SetSelAnchored(Integer Anchor, Integer Caret) override { t.SetSelection(Anchor, Caret); }
    // Deleting goes through Typed, so ReadOnly holds and the words at the join are judged again.
    void DeleteSelection() override { e.Typed("", true); }
    Integer RowCount() const override { return t.RowCount(); }
    // The document position where the row starts, or -1 for a row outside 0..RowCount()-1.
    Integer RowIndex(Integer Row) const override {
        Integer par = 0, line = 0;
        if (!t.RowAt(Row, par, line)) return -1;
        return t.ParagraphStart(par) + t.Paragraph(par).LineStart(line);
    }
    Integer RowLength(Integer Row) const override {
        Integer par = 0, line = 0;
        return t.RowAt(Row, par, line) ? t.Paragraph(par).LineLength(line) : 0;
    }
    Integer RowFromChar(Integer Index) const override {
        Integer par = 0, offset = 0;
        t.Locate(Index, par, offset);
        return t.RowOf(par, t.Paragraph(par).LineOfOffset(offset, false));
    }
    Integer XOfChar(Integer Index) const override {
        Integer par = 0, offset = 0;
        t.Locate(Index, par, offset);
        const Integer line = t.Paragraph(par).LineOfOffset(offset, false);
        return t.XOfPos(par, line, offset - t.Paragraph(par).LineStart(line)) - t.HorzOffset();
    }
    Integer CharFromPos(Integer Row, Integer X) const override {
        Integer par = 0, line = 0;
        // A row outside the text gives the end of the text.
        if (!t.RowAt(Row, par, line)) return Length();
        const TParagraph& p = t.Paragraph(par);
        return t.ParagraphStart(par) + p.LineStart(line) +
               EditorCharAtX(e.Font()->Desc(), p.LineText(line), X + t.HorzOffset() - e.LeftMargin);
    }
    Integer VisibleRows() const override {
        // A 100-pixel client with TopMargin 2 and 16-pixel rows shows (100 - 2) / 16 = 6 rows;
        // never fewer than 1.
        return std::max(1, (e.ClientHeight() - e.TopMargin) / RowHeight());
    }
    void ScrollRows(Integer Rows) override { ScrollTo(t.VertOffset() + Rows * RowHeight()); }
    void ScrollCaret() override {
        // top leaves out the margin and bottom includes it: with 16-pixel rows, margin 2 and a
        // 100-pixel client, the caret on row 10 at offset 0 gives bottom 178, so the view scrolls
        // to 78. The last branch only clamps the current offset again, as after the text shrank.
        const Integer top = RowFromChar(Caret()) * RowHeight();
        const Integer bottom = e.TopMargin + top + RowHeight();
        if (top < t.VertOffset())
            ScrollTo(top);
        else if (bottom > t.VertOffset() + e.ClientHeight())
            ScrollTo(bottom - e.ClientHeight());
        else
            ScrollTo(t.VertOffset());
    }
    TKeyGoal& Goal() override { return e.FKeyGoal; }

private:
    Integer RowHeight() const { return t.LineHeight(0, 0); }
    // Never above the text, nor further down than the last row's showing at the bottom.
    void ScrollTo(Integer Offset) {
        // 30 rows of 16 pixels with margin 2 in a 100-pixel client allow offsets up to 2 + 480 -
        // 100 = 382.
        const Integer last = std::max(0, e.TopMargin + RowCount() * RowHeight() - e.ClientHeight());
        const Integer v = std::clamp(Offset, 0, last);
        if (v != t.VertOffset()) t.SetVertOffset(v);
    }

    TWPRichText& e;
    TWPRTFTextPaint& t;
};

// ReadOnly stops every change made here. start is where the new text begins, and after
// ReplaceSelection the cursor stands where it ends.
void TWPRichText::Typed(const string& Value, bool InWord) {
    if (ReadOnly) return;
    TWPRTFTextPaint& t = *FText;
    const Integer start = t.HasSelection() ? t.SelStart() : t.Cursor();
    t.ReplaceSelection(Value);
    // The words at both ends of the new text have changed (a blank or a paragraph end typed inside a word
    // leaves two): their old answers no longer hold, and they are asked about again.
    for (const Integer at : {start, t.Cursor()}) {
        Integer par = 0, offset = 0;
        t.Locate(at, par, offset);
        TParagraph& p = t.Paragraph(par);
        Integer from = offset, to = offset;
        while (from > 0 && IsWPWordChar(p.Text[static_cast<size_t>(from - 1)])) --from;
        while (to < p.Length() && IsWPWordChar(p.Text[static_cast<size_t>(to)])) ++to;
        for (Integer i = from; i < to; ++i) {
            p.Attrs[static_cast<size_t>(i)].Exclude(afsWasChecked);
            p.Attrs[static_cast<size_t>(i)].Exclude(afsMisSpelled);
        }
    }
    Integer par = 0, offset = 0;
    t.Locate(t.Cursor(), par, offset);
    // After Enter the paragraph just left is judged whole; in the current one the word at the
    // cursor is spared while InWord is set (a word character typed, or a deletion), so a word is
    // judged once a blank or a sign ends it.
    if (par > 0 && (Value == "\r")) t.SpellCheckParagraph(par - 1);
    t.SpellCheckParagraph(par, InWord ? t.Cursor() : -1);
    // The spell handler may have freed the control, so scrolling waits on Exists.
    if (Exists(this)) TKeyView(*this).ScrollCaret();
}

void TWPRichText::KeyAction(Word Key, TShiftState Shift) {
    // Enter and Tab are typed as text; any other key goes to EditKeyAction, and an unchanged
    // revision means it only moved the cursor, so the word left behind is judged through
    // CursorLeft.
    if (Key == VK_RETURN || Key == VK_TAB) {
        Typed(Key == VK_RETURN ? "\r" : "\t", false);
        return;
    }
    TKeyView keys(*this);
    const Integer before = FText->Cursor();
    const uint64_t revision = FText->Revision();
    EditKeyAction(keys, Key, Shift, ReadOnly);
    if (Exists(this) && FText->Revision() == revision) CursorLeft(before);
}

// The paragraph the cursor left is judged; when the cursor is still inside it, the word now at the
// cursor is spared.
void TWPRichText::CursorLeft(Integer Before) {
    TWPRTFTextPaint& t = *FText;
    const Integer now = t.Cursor();
    if (now == Before) return;
    Integer par = 0, offset = 0, nowPar = 0;
    t.Locate(Before, par, offset);
    t.Locate(now, nowPar, offset);
    t.SpellCheckParagraph(par, nowPar == par ? now : -1);
}

void TWPRichText::CharAction(char Key) {
    // Control characters are ignored here; Enter and Tab come in through KeyAction.
    if (static_cast<unsigned char>(Key) < 32) return;
    Typed(string(1, Key), IsWPWordChar(Key));
}

void TWPRichText::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // A left click collapses the selection at the nearest character boundary and judges the word
    // the cursor left; if a handler freed the control, nothing more runs.
    if (Button == mbLeft) {
        FKeyGoal.AtRowEnd = false;
        const Integer before = FText->Cursor();
        FText->SetSelStart(FText->PosFromPoint(X, Y, true));
        CursorLeft(before);
        if (!Exists(this)) return;
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbRight && Exists(this)) RightClickAt(X, Y, Shift);
}

void TWPRichText::RightClickAt(Integer X, Integer Y, TShiftState Shift) {
    // Only a click on a word character calls the handler, which gets the word's document position,
    // its length, its text and its first character's attribute. Changed text replaces the word and
    // gives every new character atr; unchanged text with a new atr restyles the word in place.
    if (!OnMouseDownRight) return;
    TWPRTFTextPaint& t = *FText;
    // Without Nearest, the character under the pointer counts, not the closest boundary.
    const Integer at = t.PosFromPoint(X, Y, false);
    Integer par = 0, offset = 0;
    t.Locate(at, par, offset);
    const TParagraph& p = t.Paragraph(par);
    if (offset >= p.Length() || !IsWPWordChar(p.Text[static_cast<size_t>(offset)])) return;
    Integer from = offset, to = offset;
    while (from > 0 && IsWPWordChar(p.Text[static_cast<size_t>(from - 1)])) --from;
    while (to < p.Length() && IsWPWordChar(p.Text[static_cast<size_t>(to)])) ++to;
    const Integer pos = t.ParagraphStart(par) + from;
    const string word = p.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    const TAttr original = p.Attrs[static_cast<size_t>(from)];
    string text = word;
    TAttr atr = original;
    OnMouseDownRight(this, mbRight, Shift, X, Y, pos, to - from, text, atr);
    if (!Exists(this)) return;
    // The handler may have changed the text: only a word still in place is changed.
    if (pos + (to - from) > t.TextLength()) return;
    if (text != word) {
        t.SetSelection(pos, pos + (to - from));
        t.ReplaceSelection(text, atr);
    } else if (!(atr == original)) {
        Integer wpar = 0, woffset = 0;
        t.Locate(pos, wpar, woffset);
        TParagraph& q = t.Paragraph(wpar);
        for (Integer i = woffset; i < woffset + (to - from) && i < q.Length(); ++i)
            q.Attrs[static_cast<size_t>(i)] = atr;
        t.RefreshDisplay();
    }
}
