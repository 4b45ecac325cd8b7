// The word-processor stand-in: paragraphs and lines, cursor and selection, layout, the spell pass, the RTF
// subset, painting and input.
#include "platform/wptools/WPRichText.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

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
    if (Line < 0 || Line >= LineCount()) throw EListError(Line);
    return FLineStarts[static_cast<size_t>(Line)];
}

Integer TParagraph::LineLength(Integer Line) const {
    const Integer start = LineStart(Line);
    const Integer end = Line + 1 < LineCount() ? FLineStarts[static_cast<size_t>(Line + 1)] : Length();
    return end - start;
}

string TParagraph::LineText(Integer Line) const {
    return Text.substr(static_cast<size_t>(LineStart(Line)), static_cast<size_t>(LineLength(Line)));
}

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

Integer TWPRTFTextPaint::TextLength() const {
    Integer n = ParagraphCount() - 1;
    for (const TParagraph& p : FParagraphs) n += p.Length();
    return n;
}

Integer TWPRTFTextPaint::ParagraphStart(Integer Index) const {
    Integer pos = 0;
    for (Integer i = 0; i < Index && i < ParagraphCount(); ++i)
        pos += FParagraphs[static_cast<size_t>(i)].Length() + 1;
    return pos;
}

void TWPRTFTextPaint::Locate(Integer Pos, Integer& Par, Integer& Offset) const {
    Pos = std::clamp(Pos, 0, TextLength());
    Par = 0;
    while (Par + 1 < ParagraphCount() && Pos > FParagraphs[static_cast<size_t>(Par)].Length()) {
        Pos -= FParagraphs[static_cast<size_t>(Par)].Length() + 1;
        ++Par;
    }
    Offset = Pos;
}

char TWPRTFTextPaint::CharAt(Integer Pos) const {
    Integer par = 0, offset = 0;
    Locate(Pos, par, offset);
    const TParagraph& p = FParagraphs[static_cast<size_t>(par)];
    return offset < p.Length() ? p.Text[static_cast<size_t>(offset)] : '\r';
}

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

void TWPRTFTextPaint::SetSelLength(Integer Length) {
    const Integer n = TextLength();
    FCaret = std::clamp(FAnchor + Length, 0, n);
    FOwner.Invalidate();
}

void TWPRTFTextPaint::SetSelection(Integer Anchor, Integer Caret) {
    const Integer n = TextLength();
    FAnchor = std::clamp(Anchor, 0, n);
    FCaret = std::clamp(Caret, 0, n);
    FCursor = FCaret;
    FOwner.Invalidate();
}

string TWPRTFTextPaint::SelText() const {
    string s;
    for (Integer pos = SelStart(), end = SelStart() + SelLength(); pos < end; ++pos) s += CharAt(pos);
    return s;
}

void TWPRTFTextPaint::ReplaceSelection(const string& Text, TAttr Attr) {
    if (!HasSelection()) FAnchor = FCaret = FCursor;
    Integer par = 0, offset = 0, endPar = 0, endOffset = 0;
    Locate(SelStart(), par, offset);
    Locate(SelStart() + SelLength(), endPar, endOffset);
    const Integer start = SelStart();
    const Integer removed = SelLength();

    // The paragraph that holds the selection's start keeps what came before it and takes what follows it.
    TParagraph& first = FParagraphs[static_cast<size_t>(par)];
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
    if (!FQuiet) FObservers.Replaced(start, removed, inserted);
    Changed();
    SetSelStart(start + inserted);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TWPRTFTextPaint::Layout() {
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

Integer TWPRTFTextPaint::LineTop(Integer Par, Integer Line) const {
    const TParagraph& p = Paragraph(Par);
    (void)p.LineStart(Line);
    return FOwner.TopMargin + (p.FFirstLine + Line) * LineHeight(Par, Line);
}

Integer TWPRTFTextPaint::LineHeight(Integer, Integer) const {
    return std::max(1, LineHeightOf(FOwner.Font()->Desc()));
}

void TWPRTFTextPaint::SetVertOffset(Integer Value) {
    FVertOffset = std::max(0, Value);
    FOwner.Invalidate();
}

TWPSelectionEnd TWPRTFTextPaint::EndOf(Integer Pos, bool AtEnd) const {
    TWPSelectionEnd e;
    Locate(Pos, e.Paragraph, e.Pos);
    const TParagraph& p = FParagraphs[static_cast<size_t>(e.Paragraph)];
    e.Line = p.LineOfOffset(e.Pos, AtEnd);
    e.Pos -= p.LineStart(e.Line);
    return e;
}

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

// ---------------------------------------------------------------------------------------------------------
// Spelling and display

void TWPRTFTextPaint::SpellCheckParagraph(Integer Index, Integer SkipAt) {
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
    Layout();
    FOwner.Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// Documents

void TWPRTFTextPaint::LoadRtf(const string& Rtf) {
    string text;
    // Groups opened with {\* are skipped whole; depth counts braces inside them.
    Integer skipDepth = 0, depth = 0;
    size_t i = 0;
    const size_t n = Rtf.size();
    while (i < n) {
        const char c = Rtf[i];
        if (c == '{') {
            ++depth;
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

string TWPRTFTextPaint::PlainText() const {
    string s;
    for (Integer par = 0; par < ParagraphCount(); ++par) {
        if (par > 0) s += "\r\n";
        s += FParagraphs[static_cast<size_t>(par)].Text;
    }
    return s;
}

void TWPRTFTextPaint::SetPlainText(const string& Text) {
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

void TWPRichText::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    FText->Layout();
    Invalidate();
}

void TWPRichText::BoundsChanged(bool Moved, bool Sized) {
    TCustomControl::BoundsChanged(Moved, Sized);
    if (Sized) FText->Layout();
}

void TWPRichText::FontChanged() {
    TCustomControl::FontChanged();
    FText->Layout();
    Invalidate();
}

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

void TWPRichText::Typed(const string& Value, bool InWord) {
    if (ReadOnly) return;
    TWPRTFTextPaint& t = *FText;
    t.ReplaceSelection(Value);
    // The word around the cursor has changed: it is asked about again.
    Integer par = 0, offset = 0;
    t.Locate(t.Cursor(), par, offset);
    TParagraph& p = t.Paragraph(par);
    Integer from = offset, to = offset;
    while (from > 0 && IsWPWordChar(p.Text[static_cast<size_t>(from - 1)])) --from;
    while (to < p.Length() && IsWPWordChar(p.Text[static_cast<size_t>(to)])) ++to;
    for (Integer i = from; i < to; ++i) p.Attrs[static_cast<size_t>(i)].Exclude(afsWasChecked);
    if (par > 0 && (Value == "\r")) t.SpellCheckParagraph(par - 1);
    t.SpellCheckParagraph(par, InWord ? t.Cursor() : -1);
}

void TWPRichText::KeyAction(Word Key, TShiftState Shift) {
    TWPRTFTextPaint& t = *FText;
    auto moveTo = [&](Integer pos) {
        if (Shift.Contains(ssShift)) {
            const Integer anchor = !t.HasSelection()            ? t.Cursor()
                                   : t.Cursor() == t.SelStart() ? t.SelStart() + t.SelLength()
                                                                : t.SelStart();
            t.SetSelection(anchor, pos);
        } else {
            t.SetSelStart(pos);
        }
    };
    const TWPSelectionEnd at = t.CursorLine();
    const Integer lineStart = t.ParagraphStart(at.Paragraph) + t.Paragraph(at.Paragraph).LineStart(at.Line);
    switch (Key) {
    case VK_RETURN:
        Typed("\r", false);
        break;
    case VK_TAB:
        Typed("\t", false);
        break;
    case VK_BACK:
        if (ReadOnly) return;
        if (t.SelLength() == 0) {
            if (t.Cursor() == 0) return;
            t.SetSelection(t.Cursor() - 1, t.Cursor());
        }
        Typed("", true);
        break;
    case VK_DELETE:
        if (ReadOnly) return;
        if (t.SelLength() == 0) {
            if (t.Cursor() >= t.TextLength()) return;
            t.SetSelection(t.Cursor(), t.Cursor() + 1);
        }
        Typed("", true);
        break;
    case VK_LEFT:
        moveTo(t.Cursor() - 1);
        break;
    case VK_RIGHT:
        moveTo(t.Cursor() + 1);
        break;
    case VK_HOME:
        moveTo(lineStart);
        break;
    case VK_END:
        moveTo(lineStart + t.Paragraph(at.Paragraph).LineLength(at.Line));
        break;
    case VK_UP:
    case VK_DOWN: {
        const Integer x = t.XOfPos(at.Paragraph, at.Line, at.Pos) - t.HorzOffset();
        const Integer lh = t.LineHeight(at.Paragraph, at.Line);
        const Integer y =
            t.LineTop(at.Paragraph, at.Line) - t.VertOffset() + (Key == VK_UP ? -lh / 2 : lh * 3 / 2);
        if (y + t.VertOffset() < TopMargin) return;
        moveTo(t.PosFromPoint(x, y, true));
        break;
    }
    default:
        break;
    }
}

void TWPRichText::CharAction(char Key) {
    if (static_cast<unsigned char>(Key) < 32) return;
    Typed(string(1, Key), IsWPWordChar(Key));
}

void TWPRichText::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) FText->SetSelStart(FText->PosFromPoint(X, Y, true));
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbRight && Exists(this)) RightClickAt(X, Y, Shift);
}

void TWPRichText::RightClickAt(Integer X, Integer Y, TShiftState Shift) {
    if (!OnMouseDownRight) return;
    TWPRTFTextPaint& t = *FText;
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
