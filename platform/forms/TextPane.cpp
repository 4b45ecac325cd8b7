// Painted editor lines and the painted text pane.
#include "platform/forms/TextPane.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>

// Tabs become four spaces and bytes below 32 are dropped; bytes from 128 up are kept. For example
// "a\tb\r\n" is shown as "a    b". Every x position and width in the pane is measured on this
// shown form.
string EditorShownText(const string& Text) {
    string shown;
    shown.reserve(Text.size());
    for (char c : Text) {
        if (c == '\t')
            shown += "    ";
        else if (static_cast<unsigned char>(c) >= 32)
            shown += c;
    }
    return shown;
}

// Index is clamped to 0..size, so an index past the end gives the width of the whole line.
Integer EditorTextX(const TFontDesc& Font, const string& Text, Integer Index) {
    Index = std::clamp(Index, 0, static_cast<Integer>(Text.size()));
    return FontMetrics().TextWidth(Font, EditorShownText(Text.substr(0, static_cast<size_t>(Index))));
}

// Returns the character boundary nearest X by stopping at the first midpoint between neighbouring
// boundaries that lies right of X. With boundaries at 0, 8 and 16, X=3 gives 0 (3 < 4) and X=5
// gives 1 (5 < 12); X past the last midpoint gives the text length, and empty text gives 0.
Integer EditorCharAtX(const TFontDesc& Font, const string& Text, Integer X) {
    const auto n = static_cast<Integer>(Text.size());
    Integer previous = 0;
    for (Integer i = 1; i <= n; ++i) {
        const Integer x = EditorTextX(Font, Text, i);
        if (X < (previous + x) / 2) return i - 1;
        previous = x;
    }
    return n;
}

// Returns the start index of each wrapped row; the first is always 0, and Room <= 0 gives a single
// row. A row breaks after its last blank, or mid-word when it has none. Blanks are never tested
// against Room, so they may run past the edge. With every character 6 wide and Room 20, "ab cd"
// reaches 24 at 'c' and gives {0, 3}.
std::vector<Integer> EditorWrap(const TFontDesc& Font, const string& Text, Integer Room) {
    std::vector<Integer> starts{0};
    if (Room <= 0) return starts;
    const auto n = static_cast<Integer>(Text.size());
    // Each character's width measured once: a long paragraph is mostly the same few characters.
    std::array<Integer, 256> widths;
    widths.fill(-1);
    Integer rowStart = 0, lastBlank = -1, width = 0;
    for (Integer i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(Text[static_cast<size_t>(i)]);
        // The cache is indexed by unsigned byte, and -1 marks a byte not yet measured. A tab is
        // measured as four spaces and a control byte as empty text.
        if (widths[c] < 0) widths[c] = FontMetrics().TextWidth(Font, EditorShownText(string(1, char(c))));
        const Integer w = widths[c];
        if (Text[static_cast<size_t>(i)] == ' ') {
            lastBlank = i;
        } else if (width + w > Room && i > rowStart) {
            // After a break, the new row's running width is measured again on the characters
            // carried over, before the current character's width is added.
            rowStart = lastBlank >= rowStart ? lastBlank + 1 : i;
            starts.push_back(rowStart);
            lastBlank = -1;
            width = EditorTextX(Font,
                                Text.substr(static_cast<size_t>(rowStart), static_cast<size_t>(i - rowStart)),
                                i - rowStart);
        }
        width += w;
    }
    return starts;
}

// Sets the pen, then draws a red zigzag two pixels per step, alternating between Bottom-1 and
// Bottom-3. The last step is cut at X2, and nothing is drawn when X2 <= X1.
void PaintWavyLine(TCanvas& Canvas, Integer X1, Integer X2, Integer Bottom) {
    Canvas.Pen().Color = clRed;
    Canvas.Pen().Width = 1;
    Canvas.MoveTo(X1, Bottom - 1);
    bool up = true;
    for (Integer x = X1; x < X2; x += 2) {
        Canvas.LineTo(std::min(x + 2, X2), up ? Bottom - 3 : Bottom - 1);
        up = !up;
    }
}

// SelFrom and SelTo are relative to the line and may lie outside it; the comparisons clip them. If
// Marked is shorter than Text, the missing characters count as unmarked.
void PaintEditorLine(TCanvas& Canvas, Integer X, Integer Y, Integer LineHeight, const TEditorLine& Line) {
    const TFontDesc font = Canvas.Font().Desc();
    const TColor textColor = Canvas.Font().Color();
    const auto n = static_cast<Integer>(Line.Text.size());
    auto marked = [&](Integer i) { return i < static_cast<Integer>(Line.Marked.size()) && Line.Marked[i]; };
    auto selected = [&](Integer i) { return i >= Line.SelFrom && i < Line.SelTo; };
    // Runs of characters that look alike, so that kerning inside a run stays the font's own.
    for (Integer from = 0; from < n;) {
        Integer to = from + 1;
        while (to < n && selected(to) == selected(from) && marked(to) == marked(from)) ++to;
        // Each run's ends are measured from the start of the line, not summed run by run, so runs
        // keep the same positions however the line is split.
        const Integer x1 = X + EditorTextX(font, Line.Text, from);
        const Integer x2 = X + EditorTextX(font, Line.Text, to);
        const string shown =
            EditorShownText(Line.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
        if (selected(from)) {
            Canvas.Brush().Color = clHighlight;
            Canvas.FillRect(Rect(x1, Y, x2, Y + LineHeight));
            Canvas.Font().SetColor(clHighlightText);
        } else {
            Canvas.Font().SetColor(textColor);
        }
        // A clear brush keeps TextOut from painting over the highlight fill. Solid is restored
        // afterwards so that the next run's FillRect fills.
        Canvas.Brush().Style = bsClear;
        if (!shown.empty()) Canvas.TextOut(x1, Y, shown);
        Canvas.Brush().Style = bsSolid;
        if (marked(from)) PaintWavyLine(Canvas, x1, x2, Y + LineHeight + 1);
        from = to;
    }
    Canvas.Font().SetColor(textColor);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomTextPane

VL_DEFINE_CLASS(TCustomTextPane, c) {
    c.Property("Text", &TCustomTextPane::Text, &TCustomTextPane::SetText);
    c.Property("ReadOnly", &TCustomTextPane::ReadOnly).Default(false);
    c.Property("WantTabs", &TCustomTextPane::WantTabs).Default(true);
    c.Property("WordWrap", &TCustomTextPane::WordWrap, &TCustomTextPane::SetWordWrap).Default(true);
    c.Property("HideSelection", &TCustomTextPane::HideSelection, &TCustomTextPane::SetHideSelection)
        .Default(true);
    c.Event("OnChange", &TCustomTextPane::OnChange);
}

// The model is given the pane itself, which then receives the text, selection and scroll change
// calls below.
TCustomTextPane::TCustomTextPane(TComponent* AOwner)
    : TCustomControl(AOwner), FModel(std::make_unique<TTextModel>(*this, true)) {
    FColor = clWindow;
    FWidth = 185;
    FHeight = 89;
}

TCustomTextPane::~TCustomTextPane() = default;

// The text is kept in the model. The pane holds only FLastText, which is used to work out each
// edit.
void TCustomTextPane::SetText(const string& Value) {
    FModel->SetText(Value);
}

void TCustomTextPane::SetHideSelection(bool Value) {
    if (Value == FHideSelection) return;
    FHideSelection = Value;
    Invalidate();
}

// Empty, negative or past-the-end ranges are ignored. FMarks stays sorted by Start. A duplicate is
// caught only against the first mark with the same or a later Start: with {5,3} present, adding
// {5,3} does nothing, while {5,4} goes in before it.
void TCustomTextPane::AddMark(Integer Start, Integer Length) {
    if (Length <= 0 || Start < 0 || Start + Length > FModel->Length()) return;
    const TTextMark mark{Start, Length};
    auto at = std::lower_bound(FMarks.begin(), FMarks.end(), mark,
                               [](const TTextMark& a, const TTextMark& b) { return a.Start < b.Start; });
    if (at != FMarks.end() && *at == mark) return;
    FMarks.insert(at, mark);
    Invalidate();
}

void TCustomTextPane::ClearMarks() {
    if (FMarks.empty()) return;
    FMarks.clear();
    Invalidate();
}

// A linear scan over half-open ranges. Paint calls it for every shown character, so the cost is
// characters times marks.
bool TCustomTextPane::Marked(Integer Index) const {
    return std::any_of(FMarks.begin(), FMarks.end(),
                       [&](const TTextMark& m) { return Index >= m.Start && Index < m.Start + m.Length; });
}

void TCustomTextPane::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    Invalidate();
}

// 0 means no wrapping. The 2 pixels leave the one-pixel margin at which Paint and PosOf place
// text, and one more on the right.
Integer TCustomTextPane::TextWrapWidth() const {
    return FWordWrap ? ClientWidth() - 2 : 0;
}

// Row breaks depend on the font's metrics, so the model lays out its rows again before the base
// class reacts.
void TCustomTextPane::FontChanged() {
    FModel->LayoutChanged();
    TCustomControl::FontChanged();
}

// A negative Y counts as 0, and points below the text fall on the last row. X-1 undoes the
// one-pixel left margin. With LineHeight 13 and FirstVisibleLine 2, Y=30 gives row 4.
Integer TCustomTextPane::CharFromPoint(Integer X, Integer Y) const {
    const TTextModel& m = *FModel;
    const Integer row =
        std::clamp(m.FirstVisibleLine() + std::max(Y, 0) / m.LineHeight(), 0, m.RowCount() - 1);
    return m.RowIndex(row) + EditorCharAtX(TextFont(), m.Row(row), X - 1);
}

// The inverse of CharFromPoint. The column is capped at the row's length. Y is counted from the
// first visible row, so it is negative for rows scrolled above.
TPoint TCustomTextPane::PosOf(Integer Index) const {
    const TTextModel& m = *FModel;
    Index = std::clamp(Index, 0, m.Length());
    const Integer row = m.RowFromChar(Index);
    const Integer column = std::min(Index - m.RowIndex(row), m.RowLength(row));
    return TPoint{1 + EditorTextX(TextFont(), m.Row(row), column),
                  (row - m.FirstVisibleLine()) * m.LineHeight()};
}

void TCustomTextPane::WndProc(TMessage& Message) {
    // Characters are where the pane draws them, wrapped rows included.
    if (Message.Msg == EM_POSFROMCHAR && FModel->PosForm == pfRichEdit) {
        if (auto* point = reinterpret_cast<TPoint*>(Message.WParam))
            *point = PosOf(static_cast<Integer>(Message.LParam));
        Message.Result = 0;
        return;
    }
    if (FModel->HandleMessage(Message)) return;
    TCustomControl::WndProc(Message);
}

// Rows are drawn from the first visible one until the client height is filled. The selection is
// shown unless HideSelection is set and the pane lacks the focus. The caret is a vertical line one
// row high.
void TCustomTextPane::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(*Font());
    const TTextModel& m = *FModel;
    const Integer lh = m.LineHeight();
    const bool showSel = !FHideSelection || Focused();
    for (Integer row = m.FirstVisibleLine(), y = 0; row < m.RowCount() && y < ClientHeight();
         ++row, y += lh) {
        const Integer start = m.RowIndex(row);
        TEditorLine shown;
        shown.Text = m.Row(row);
        for (Integer i = 0; i < static_cast<Integer>(shown.Text.size()); ++i)
            shown.Marked.push_back(Marked(start + i));
        if (showSel) {
            shown.SelFrom = m.SelStart() - start;
            shown.SelTo = m.SelEnd() - start;
        }
        PaintEditorLine(canvas, 1, y, lh, shown);
    }
    if (Focused()) {
        const TPoint caret = PosOf(m.Caret());
        canvas.Pen().Color = clWindowText;
        canvas.MoveTo(caret.X, caret.Y);
        canvas.LineTo(caret.X, caret.Y + lh);
    }
}

// The edit is found as one replacement between the common prefix and suffix of the old and new
// text. The suffix is bounded so that it never overlaps the prefix. "cat" to "coat" gives prefix 1
// and suffix 2, so start 1, removed 0, inserted 1.
void TCustomTextPane::TextModelChanged() {
    const string& now = FModel->Text();
    const size_t shorter = std::min(now.size(), FLastText.size());
    size_t prefix = 0;
    while (prefix < shorter && now[prefix] == FLastText[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix &&
           now[now.size() - 1 - suffix] == FLastText[FLastText.size() - 1 - suffix])
        ++suffix;
    const auto start = static_cast<Integer>(prefix);
    const auto removed = static_cast<Integer>(FLastText.size() - prefix - suffix);
    const auto inserted = static_cast<Integer>(now.size() - prefix - suffix);
    FLastText = now;

    // A mark that the edit overlaps or touches at either end goes: its word has changed.
    std::vector<TTextMark> kept;
    // Marks wholly before the edit are kept as they are, and marks wholly after it are shifted. A
    // mark {4,3} becomes {5,3} after the edit above.
    for (TTextMark mark : FMarks) {
        if (mark.Start + mark.Length < start) {
            kept.push_back(mark);
        } else if (mark.Start > start + removed) {
            mark.Start += inserted - removed;
            kept.push_back(mark);
        }
    }
    FMarks = std::move(kept);
    TextEdited(start, removed, inserted);
    // What the edit set going (live spelling and its handlers) may have freed the pane.
    if (!Exists(this)) return;
    Invalidate();
    if (OnChange) OnChange(this);
}

// The hook for subclasses. It runs after the marks are updated and before Invalidate and OnChange.
void TCustomTextPane::TextEdited(Integer, Integer, Integer) {}

TRect TCustomTextPane::NonClientInsets() const {
    const TScrollStyle bars = ScrollBarsShown();
    // 16 pixels on the right for a vertical bar and 16 at the bottom for a horizontal one.
    return TRect{0, 0, bars == ssVertical || bars == ssBoth ? 16 : 0,
                 bars == ssHorizontal || bars == ssBoth ? 16 : 0};
}

void TCustomTextPane::SelectionModelChanged() {
    Invalidate();
}

void TCustomTextPane::ScrollModelChanged() {
    Invalidate();
}

bool TCustomTextPane::WantsKey(Word Key) const {
    // Return is always claimed. Tab is claimed only with WantTabs.
    return Key == VK_RETURN || (Key == VK_TAB && WantTabs);
}

void TCustomTextPane::KeyAction(Word Key, TShiftState Shift) {
    // Return and Tab go through TypeText, so ReadOnly blocks them as it blocks typed characters.
    // Return inserts CRLF.
    if (Key == VK_RETURN) {
        TypeText("\r\n");
        return;
    }
    if (Key == VK_TAB) {
        TypeText("\t");
        return;
    }
    EditKeyAction(*FModel, Key, Shift, ReadOnly);
}

void TCustomTextPane::CharAction(char Key) {
    // Control characters other than tab are dropped here; Return reaches the text through
    // KeyAction instead.
    if (static_cast<unsigned char>(Key) < 32 && Key != '\t') return;
    TypeText(string(1, Key));
}

void TCustomTextPane::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        const Integer at = CharFromPoint(X, Y);
        // A left press collapses the selection to the character under the point, before the base
        // class handles the press.
        FModel->SetSelAnchored(at, at);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTextPane::TypeText(const string& Value) {
    if (ReadOnly) return;
    FModel->ReplaceSel(Value, true);
}

// Gives nullptr for a null control or one of any other class.
TTextModel* TextModelOf(TControl* Control) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(Control)) return &edit->Model();
    if (auto* pane = dynamic_cast<TCustomTextPane*>(Control)) return &pane->Model();
    return nullptr;
}
