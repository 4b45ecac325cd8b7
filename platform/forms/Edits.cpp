/*
 * Edit and memo controls built on one text model. TTextModel holds the text, the anchor and caret,
 * the scroll state and a one-level undo. It answers the edit messages and reports changes back to
 * its host, TCustomEdit, which turns them into peer updates and OnChange. Line starts and wrapped
 * row starts are cached and rebuilt when the revision, the wrap width or the window's layout
 * changes. EditKeyAction moves the caret and deletes text through the TKeyedText adapter.
 * TMemoStrings shows the memo's text as a string list by selecting and replacing ranges in the
 * same model.
 */
#include "platform/forms/Edits.h"

#include "platform/forms/TextPane.h"

#include <cctype>
#include <cstring>
#include <limits>

const TIdentMap ScrollStyleIdents = {
    {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};

namespace {

// Going through intptr_t brings a -1 passed in the unsigned WPARAM back as -1, which SetSel and
// the line messages test for.
Integer IntOf(WPARAM W) {
    return static_cast<Integer>(static_cast<intptr_t>(W));
}

Integer IntOf(LPARAM L) {
    return static_cast<Integer>(L);
}

// The one line break the multi-line model stores.
const char CrLf[] = "\r\n";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TTextModel

TTextModel::TTextModel(TTextHost& Host, bool MultiLine) : FHost(Host), FMultiLine(MultiLine) {}

// Cuts the value at its first NUL. In multi-line mode it also turns each lone CR, lone LF and CR
// LF into CR LF; for example "a\nb\rc\r\nd" becomes "a\r\nb\r\nc\r\nd".
void TTextModel::Normalize(string& Value) const {
    const size_t nul = Value.find('\0');
    if (nul != string::npos) Value.resize(nul);
    if (!FMultiLine) return;
    // When there is no break character the text is left untouched, and no copy is made.
    if (Value.find_first_of("\r\n") == string::npos) return;
    string out;
    out.reserve(Value.size() + 16);
    for (size_t i = 0; i < Value.size(); ++i) {
        const char c = Value[i];
        if (c == '\r') {
            out += CrLf;
            if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += CrLf;
        } else {
            out += c;
        }
    }
    Value.swap(out);
}

// The offset of each line's start, always beginning with 0, so it is never empty. For example
// "ab\r\ncd" gives {0, 4}. A text ending in CR LF gets a last start equal to Length, which is an
// empty last line.
const std::vector<Integer>& TTextModel::Starts() const {
    if (!FStartsValid) {
        FStarts.assign(1, 0);
        if (FMultiLine) {
            for (size_t i = 0; i + 1 < FText.size(); ++i)
                if (FText[i] == '\r' && FText[i + 1] == '\n') {
                    FStarts.push_back(static_cast<Integer>(i + 2));
                    ++i;
                }
        }
        FStartsValid = true;
    }
    return FStarts;
}

const std::vector<Integer>& TTextModel::Rows() const {
    // Asked for every row message, so a walk asks once or twice a word: when nothing has changed the rows
    // kept are answered at once. A font change comes through LayoutChanged.
    const bool same = FRowsValid && FRowsRevision == FRevision && FRowsWidth == FHost.TextWrapWidth();
    // Rows measured by the metrics stand in until the window can tell; ask it again each time until then
    // (a window that never lays the text out itself is not asked).
    if (same && (FRowsFromWindow || !FMultiLine || !FHost.WindowLaysOutText())) [[likely]]
        return FRows;
    std::vector<Integer> shown;
    // The window's own row starts win whenever it can give them, even when nothing has changed.
    if (FMultiLine && FHost.WindowRowStarts(shown)) {
        FRows.swap(shown);
        FRowsFromWindow = true;
    } else if (!same) {
        FRowsFromWindow = false;
        const TFontDesc font = FHost.TextFont();
        const Integer width = FHost.TextWrapWidth();
        const auto& lines = Starts();
        FRows.clear();
        FRows.reserve(lines.size());
        for (size_t l = 0; l < lines.size(); ++l) {
            const Integer start = lines[l];
            // Without a wrap width, or in single-line mode, each line is one row.
            if (width <= 0 || !FMultiLine) {
                FRows.push_back(start);
                continue;
            }
            // The line's end leaves out its CR LF, so the wrap only measures the visible
            // characters.
            const Integer end = l + 1 < lines.size() ? lines[l + 1] - 2 : Length();
            for (Integer row : EditorWrap(
                     font, FText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), width))
                FRows.push_back(start + row);
        }
    }
    // The cache keys are stored in every case, including when the rows came from the window.
    FRowsValid = true;
    FRowsRevision = FRevision;
    FRowsWidth = FHost.TextWrapWidth();
    return FRows;
}

// Keeps an index within 0..Length; every selection and position method passes through it.
Integer TTextModel::Clamp(Integer Index) const {
    return std::clamp(Index, 0, Length());
}

std::function<void(const TTextModel*)> TTextModel::ChangeWatcher;

// A text change drops the line starts and bumps the revision, which also drops the cached rows and
// any held key goal. The selection is reported before the text.
void TTextModel::Changed(bool TextChanged, bool SelChanged) {
    if (TextChanged) {
        FStartsValid = false;
        ++FRevision;
    }
    if (SelChanged) FHost.SelectionModelChanged();
    if (!TextChanged) return;
    const TTextModel* const model = this;
    FHost.TextModelChanged();
    // The host's change event may have freed the model: nothing of it is touched any more.
    if (ChangeWatcher) ChangeWatcher(model);
}

// Returns false, with no events and with the selection and scroll kept, when the normalized value
// equals the current text. Otherwise it puts the caret at 0, scrolls to the top, drops undo and
// clears Modified.
bool TTextModel::SetText(const string& Value) {
    string v = Value;
    Normalize(v);
    if (v == FText) return false;
    FText.swap(v);
    FStartsValid = false;
    // After the swap, v holds the old text, so the observers get both the old and the new text.
    FObservers.Replaced(v, FText);
    FAnchor = FCaret = 0;
    const bool scrolled = FFirstVisible != 0 || FScrollX != 0;
    FFirstVisible = 0;
    FScrollX = 0;
    FCanUndo = false;
    Modified = false;
    if (scrolled) FHost.ScrollModelChanged();
    Changed(true, true);
    return true;
}

// A Start of -1 collapses the selection onto the caret. An End of -1, or one past the text,
// reaches the end, so SetSel(0, -1) selects everything.
void TTextModel::SetSel(Integer Start, Integer End) {
    if (Start == -1) {
        SetSelAnchored(FCaret, FCaret);
        return;
    }
    if (End == -1 || End > Length()) End = Length();
    SetSelAnchored(Start, End);
}

// Both ends are clamped, and when neither moves nothing is reported.
void TTextModel::SetSelAnchored(Integer Anchor, Integer Caret) {
    // A caret put here by code or a click stands on the row its index starts (the keys set theirs after).
    KeyGoal.AtRowEnd = false;
    Anchor = Clamp(Anchor);
    Caret = Clamp(Caret);
    if (Anchor == FAnchor && Caret == FCaret) return;
    FAnchor = Anchor;
    FCaret = Caret;
    Changed(false, true);
}

string TTextModel::SelText() const {
    return FText.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

// Example: for "hello" with 1..3 selected, the Value "EY" gives "hEYlo" with the caret at 3. A
// replacement equal to the selected text changes nothing but still collapses the selection to its
// end and scrolls, and the call returns false. An empty selection with an empty value does nothing
// at all.
bool TTextModel::ReplaceSel(const string& Value, bool CanUndo) {
    string v = Value;
    Normalize(v);
    const Integer start = SelStart();
    const Integer length = SelLength();
    if (length == 0 && v.empty()) return false;
    const bool same = FText.compare(static_cast<size_t>(start), static_cast<size_t>(length), v) == 0;
    // The undo snapshot is taken only for an undoable edit that really changes the text.
    if (CanUndo && !same) {
        FUndoText = FText;
        FUndoAnchor = FAnchor;
        FUndoCaret = FCaret;
        FCanUndo = true;
    }
    if (!same) FText.replace(static_cast<size_t>(start), static_cast<size_t>(length), v);
    // The selection collapses to just after the inserted text.
    FAnchor = FCaret = start + static_cast<Integer>(v.size());
    if (!same) {
        Modified = true;
        FStartsValid = false;
        FObservers.Replaced(start, length, static_cast<Integer>(v.size()));
    }
    ScrollCaret();
    Changed(!same, true);
    return !same;
}

// The count is at least 1, because Starts always holds 0.
Integer TTextModel::LineCount() const {
    return static_cast<Integer>(Starts().size());
}

Integer TTextModel::LineIndex(Integer Line) const {
    const auto& s = Starts();
    if (Line < 0 || Line >= static_cast<Integer>(s.size())) return -1;
    return s[static_cast<size_t>(Line)];
}

Integer TTextModel::LineFromChar(Integer Index) const {
    const auto& s = Starts();
    Index = Clamp(Index);
    auto it = std::upper_bound(s.begin(), s.end(), Index);
    return static_cast<Integer>(it - s.begin()) - 1;
}

// The length leaves out the line break; a line number out of range gives 0.
Integer TTextModel::LineLength(Integer Line) const {
    const auto& s = Starts();
    const Integer n = static_cast<Integer>(s.size());
    if (Line < 0 || Line >= n) return 0;
    const Integer end = Line + 1 < n ? s[static_cast<size_t>(Line + 1)] - 2 : Length();
    return end - s[static_cast<size_t>(Line)];
}

string TTextModel::Line(Integer Line) const {
    const Integer start = LineIndex(Line);
    if (start < 0) return string();
    return FText.substr(static_cast<size_t>(start), static_cast<size_t>(LineLength(Line)));
}

Integer TTextModel::RowCount() const {
    return static_cast<Integer>(Rows().size());
}

Integer TTextModel::RowIndex(Integer Row) const {
    const auto& r = Rows();
    if (Row < 0 || Row >= static_cast<Integer>(r.size())) return -1;
    return r[static_cast<size_t>(Row)];
}

Integer TTextModel::RowFromChar(Integer Index) const {
    const auto& r = Rows();
    auto it = std::upper_bound(r.begin(), r.end(), Clamp(Index));
    return static_cast<Integer>(it - r.begin()) - 1;
}

// Example: for "ab\r\ncd" the rows are {0, 4}. Row 0 starts at 0, its line ends at 4 - 2 = 2, and
// min(4, 2) gives the length 2.
Integer TTextModel::RowLength(Integer Row) const {
    const auto& r = Rows();
    const auto rows = static_cast<Integer>(r.size());
    if (Row < 0 || Row >= rows) return 0;
    const Integer start = r[static_cast<size_t>(Row)];
    // The row ends where the next one starts, or earlier at its line's break.
    const auto& s = Starts();
    const auto next = std::upper_bound(s.begin(), s.end(), start);
    const Integer lineEnd = next == s.end() ? Length() : *next - 2;
    return (Row + 1 < rows ? std::min(r[static_cast<size_t>(Row + 1)], lineEnd) : lineEnd) - start;
}

string TTextModel::Row(Integer Row) const {
    const Integer start = RowIndex(Row);
    if (start < 0) return string();
    return FText.substr(static_cast<size_t>(start), static_cast<size_t>(RowLength(Row)));
}

// The height is never below 1, so VisibleRows can divide by it.
Integer TTextModel::LineHeight() const {
    return std::max(1, LineHeightOf(FHost.TextFont()));
}

// x is 1 plus the width of the row's text before Index, less the horizontal scroll. y counts rows
// from the first visible one in multi-line mode. Single-line text has one row, so its y is 0.
TPoint TTextModel::PosFromChar(Integer Index) const {
    Index = Clamp(Index);
    const Integer row = RowFromChar(Index);
    const Integer start = RowIndex(row);
    const Integer column = std::min(Index - start, RowLength(row));
    const Integer x = 1 +
                      FontMetrics().TextWidth(FHost.TextFont(), FText.substr(static_cast<size_t>(start),
                                                                             static_cast<size_t>(column))) -
                      FScrollX;
    const Integer y = (row - (FMultiLine ? FFirstVisible : 0)) * LineHeight();
    return TPoint{x, y};
}

// A row out of range gives Length. Otherwise the result lies in the row's start..start+n, where
// start+n is past its last character.
Integer TTextModel::CharFromPos(Integer Row, Integer X) const {
    const Integer start = RowIndex(Row);
    if (start < 0) return Length();
    const Integer n = RowLength(Row);
    const TFontDesc font = FHost.TextFont();
    auto xOf = [&](Integer i) {
        return 1 +
               FontMetrics().TextWidth(font,
                                       FText.substr(static_cast<size_t>(start), static_cast<size_t>(i))) -
               FScrollX;
    };
    // The first character whose middle lies right of X; the middles grow along the row, so halving finds it.
    Integer lo = 1, hi = n + 1;
    while (lo < hi) {
        const Integer mid = (lo + hi) / 2;
        if (X < (xOf(mid - 1) + xOf(mid)) / 2)
            hi = mid;
        else
            lo = mid + 1;
    }
    return start + lo - 1;
}

// At least one row, even in a control shorter than a line.
Integer TTextModel::VisibleRows() const {
    return std::max(1, FHost.TextClientHeight() / LineHeight());
}

Integer TTextModel::LastTopRow() const {
    return std::max(0, RowCount() - VisibleRows());
}

// Single-line text returns false and leaves the scroll unchanged. The top is clamped to
// 0..LastTopRow. The horizontal step is counted in average character widths and has a floor of 0
// but no upper limit. The call returns true even when nothing moved.
bool TTextModel::LineScroll(Integer Chars, Integer Lines) {
    if (!FMultiLine) return false;
    const Integer top = std::clamp(FFirstVisible + Lines, 0, LastTopRow());
    const Integer charWidth =
        std::max(1, static_cast<Integer>(FontMetrics().Metrics(FHost.TextFont()).tmAveCharWidth));
    const Integer scrollX = std::max(0, FScrollX + Chars * charWidth);
    if (top != FFirstVisible || scrollX != FScrollX) {
        FFirstVisible = top;
        FScrollX = scrollX;
        FHost.ScrollModelChanged();
    }
    return true;
}

// Only the vertical scroll follows the caret. For example, with 5 visible rows, top 0 and the
// caret in row 7, the top becomes 3.
void TTextModel::ScrollCaret() {
    if (!FMultiLine) return;
    const Integer visible = VisibleRows();
    const Integer line = RowFromChar(FCaret);
    Integer top = FFirstVisible;
    if (line < top)
        top = line;
    else if (line >= top + visible)
        top = line - visible + 1;
    // A view left below the last page (the text got shorter or the control taller) comes back up.
    top = std::min(top, LastTopRow());
    if (top != FFirstVisible) {
        FFirstVisible = top;
        FHost.ScrollModelChanged();
    }
}

// The text and the selection swap with the snapshot, so undoing twice brings the edit back.
// Modified is set either way.
bool TTextModel::Undo() {
    if (!FCanUndo) return false;
    // One level, as the original controls have: undoing again redoes.
    std::swap(FText, FUndoText);
    FStartsValid = false;
    FObservers.Replaced(FUndoText, FText);
    std::swap(FAnchor, FUndoAnchor);
    std::swap(FCaret, FUndoCaret);
    FAnchor = Clamp(FAnchor);
    FCaret = Clamp(FCaret);
    Modified = true;
    Changed(true, true);
    return true;
}

// Returns true for the messages the model answers; false lets TCustomEdit hand the message on to
// TWinControl.
bool TTextModel::HandleMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = Length();
        return true;
    // WParam is the buffer size including the terminator. For "hello" with WParam 4 the buffer
    // gets "hel" and the result is 3.
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        if (!buffer || Message.WParam == 0) {
            Message.Result = 0;
            return true;
        }
        const size_t n = std::min(FText.size(), static_cast<size_t>(Message.WParam) - 1);
        std::memcpy(buffer, FText.data(), n);
        buffer[n] = '\0';
        Message.Result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_SETTEXT:
        // The result is 1 even when the text was the same and nothing changed.
        SetText(Message.LParam ? string(reinterpret_cast<const char*>(Message.LParam)) : string());
        Message.Result = 1;
        return true;
    // The full start and end are written through the pointers. The packed result is -1 when either
    // one does not fit in 16 bits.
    case EM_GETSEL: {
        const Integer s = SelStart();
        const Integer e = SelEnd();
        if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = static_cast<DWORD>(s);
        if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = static_cast<DWORD>(e);
        Message.Result =
            s > 0xFFFF || e > 0xFFFF ? -1 : MAKELRESULT(static_cast<Word>(s), static_cast<Word>(e));
        return true;
    }
    case EM_SETSEL:
        SetSel(IntOf(Message.WParam), IntOf(Message.LParam));
        Message.Result = 0;
        return true;
    // A nonzero WParam makes the replacement undoable.
    case EM_REPLACESEL:
        ReplaceSel(Message.LParam ? string(reinterpret_cast<const char*>(Message.LParam)) : string(),
                   Message.WParam != 0);
        Message.Result = 0;
        return true;
    // This counts wrapped rows, not lines; -1 means the row of the selection's start.
    case EM_LINEFROMCHAR: {
        const Integer index = IntOf(Message.WParam);
        Message.Result = RowFromChar(index == -1 ? SelStart() : index);
        return true;
    }
    // -1 means the row holding the caret.
    case EM_LINEINDEX: {
        const Integer line = IntOf(Message.WParam);
        Message.Result = RowIndex(line == -1 ? RowFromChar(FCaret) : line);
        return true;
    }
    // Example: in the one-row "abcdef" with 2..4 selected, the result is (2 - 0) + (0 + 6 - 4) =
    // 4.
    case EM_LINELENGTH: {
        const Integer index = IntOf(Message.WParam);
        if (index == -1) {
            // The characters of the selection's lines that are not selected.
            const Integer first = RowFromChar(SelStart());
            const Integer last = RowFromChar(SelEnd());
            Message.Result = (SelStart() - RowIndex(first)) + (RowIndex(last) + RowLength(last) - SelEnd());
        } else if (index < 0 || index > Length()) {
            Message.Result = 0;
        } else {
            Message.Result = RowLength(RowFromChar(index));
        }
        return true;
    }
    case EM_GETLINECOUNT:
        Message.Result = RowCount();
        return true;
    // The buffer's first Word holds its capacity. The row's characters are copied over it without
    // a terminator. Single-line text always reads row 0.
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        Message.Result = 0;
        if (!buffer) return true;
        Word size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const Integer line = FMultiLine ? IntOf(Message.WParam) : 0;
        const Integer start = RowIndex(line);
        if (start < 0) return true;
        const Integer n = std::min<Integer>(size, RowLength(line));
        if (n > 0) std::memcpy(buffer, FText.data() + start, static_cast<size_t>(n));
        Message.Result = n;
        return true;
    }
    case EM_POSFROMCHAR:
        // In the edit form WParam is the index and the result packs x and y, or -1 for an index
        // outside 0..Length-1. In the other form WParam points to a TPoint and LParam is the
        // index.
        if (PosForm == pfEdit) {
            const Integer index = IntOf(Message.WParam);
            if (index < 0 || index >= Length()) {
                Message.Result = -1;
            } else {
                const TPoint p = PosFromChar(index);
                Message.Result = MAKELRESULT(static_cast<Word>(p.X), static_cast<Word>(p.Y));
            }
        } else {
            if (auto* point = reinterpret_cast<TPoint*>(Message.WParam))
                *point = PosFromChar(IntOf(Message.LParam));
            Message.Result = 0;
        }
        return true;
    case EM_GETFIRSTVISIBLELINE:
        Message.Result = FMultiLine ? FFirstVisible : 0;
        return true;
    case EM_LINESCROLL:
        Message.Result = LineScroll(IntOf(Message.WParam), IntOf(Message.LParam)) ? 1 : 0;
        return true;
    case EM_SCROLLCARET:
        ScrollCaret();
        Message.Result = 1;
        return true;
    case EM_GETMODIFY:
        Message.Result = Modified ? 1 : 0;
        return true;
    case EM_SETMODIFY:
        Modified = Message.WParam != 0;
        Message.Result = 0;
        return true;
    case EM_CANUNDO:
        Message.Result = FCanUndo ? 1 : 0;
        return true;
    case EM_UNDO:
        Message.Result = Undo() ? 1 : 0;
        return true;
    // The model only passes the request on; the host decides and keeps the flag.
    case EM_SETREADONLY:
        FHost.ReadOnlyRequested(Message.WParam != 0);
        Message.Result = 1;
        return true;
    case EM_LIMITTEXT:
        // MaxLength is stored on the model, and TypeText uses it to cut typed text.
        MaxLength = IntOf(Message.WParam);
        Message.Result = 0;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TCustomEdit

VL_DEFINE_CLASS(TCustomEdit, c) {
    c.Property("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
    c.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    c.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    c.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
    c.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
        .Idents(BorderStyleIdents)
        .Default(bsSingle);
    c.Property("AutoSelect", &TCustomEdit::AutoSelect).Default(true);
    c.Event("OnChange", &TCustomEdit::OnChange);
}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}

// The control is the model's host, so model changes come back through the *ModelChanged methods
// below.
TCustomEdit::TCustomEdit(TComponent* AOwner, bool MultiLine)
    : TWinControl(AOwner), FModel(std::make_unique<TTextModel>(*this, MultiLine)) {
    // The control's default size is 121 by 21.
    FWidth = 121;
    FHeight = 21;
    FColor = clWindow;
    FCursor = crIBeam;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetText(const string& Value) {
    FModel->SetText(Value);
}

void TCustomEdit::SetSelStart(Integer Value) {
    FModel->SetSelAnchored(Value, Value);
}

// The anchor stays at the current start and the caret goes Value characters on. A negative Value
// puts the caret before the anchor.
void TCustomEdit::SetSelLength(Integer Value) {
    const Integer start = FModel->SelStart();
    FModel->SetSelAnchored(start, start + Value);
}

// Text set through SelText can be undone.
void TCustomEdit::SetSelText(const string& Value) {
    FModel->ReplaceSel(Value, true);
}

void TCustomEdit::SelectAll() {
    FModel->SetSel(0, -1);
}

// The three setters below skip the peer update when the value does not change.
void TCustomEdit::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    PeerChanged(pcReadOnly);
}

void TCustomEdit::SetHideSelection(bool Value) {
    if (Value == FHideSelection) return;
    FHideSelection = Value;
    PeerChanged(pcStyle);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    PeerChanged(pcStyle);
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

// The model sees each message first; only those it does not handle reach the base window
// procedure.
void TCustomEdit::WndProc(TMessage& Message) {
    if (FModel->HandleMessage(Message)) return;
    TWinControl::WndProc(Message);
}

TFontDesc TCustomEdit::TextFont() const {
    return Font()->Desc();
}

// The model drops its cached layout before the base class handles the font change.
void TCustomEdit::FontChanged() {
    FModel->LayoutChanged();
    TWinControl::FontChanged();
}

// The peer is updated before OnChange runs.
void TCustomEdit::TextModelChanged() {
    PeerChanged(pcText);
    Change();
}

void TCustomEdit::SelectionModelChanged() {
    PeerChanged(pcSelection);
}

void TCustomEdit::ScrollModelChanged() {
    PeerChanged(pcScroll);
}

TRect TCustomEdit::NonClientInsets() const {
    const Integer b = EdgeWidth();
    return TRect{b, b, b, b};
}

// A read-only control takes no typed text. With MaxLength > 0 the typed text is cut to the room
// left once the selection is gone. Example: MaxLength 10, 8 characters with 2 selected, typing
// "abcdef" puts in "abcd". With no room, nothing is typed.
void TCustomEdit::TypeText(const string& Value) {
    if (FReadOnly) return;
    string v = Value;
    if (FModel->MaxLength > 0) {
        const Integer room = FModel->MaxLength - (FModel->Length() - FModel->SelLength());
        if (room <= 0) return;
        if (static_cast<Integer>(v.size()) > room) v.resize(static_cast<size_t>(room));
    }
    FModel->ReplaceSel(v, true);
}

namespace {

// What Ctrl with Left or Right steps over: runs of word characters, runs of other marks, and blanks.
enum TCharKind { ckBlank, ckWord, ckMark, ckBreak };

// Beyond letters, digits, '_' and the apostrophe, bytes from 0xC0 up and the few listed byte
// values count as word characters.
TCharKind KindOf(char C) {
    const auto c = static_cast<unsigned char>(C);
    if (c == ' ' || c == '\t') return ckBlank;
    if (c == '\r' || c == '\n') return ckBreak;
    if (std::isalnum(c) || c == '_' || c == '\'' || c >= 0xC0 || c == 0x8A || c == 0x8C || c == 0x8E ||
        c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F)
        return ckWord;
    return ckMark;
}

} // namespace

namespace {

// The text model as the editing keys see it.
class TModelKeys final : public TKeyedText {
public:
    // Holds a reference to the model, so it must not outlive it. EditKeyAction builds one on the
    // stack for each key.
    explicit TModelKeys(TTextModel& Model) : m(Model) {}
    bool MultiLine() const override { return m.MultiLine(); }
    Integer Length() const override { return m.Length(); }
    // No bounds check; callers keep Index within 0..Length-1.
    char CharAt(Integer Index) const override { return m.Text()[static_cast<size_t>(Index)]; }
    uint64_t Revision() const override { return m.Revision(); }
    Integer Caret() const override { return m.Caret(); }
    Integer SelStart() const override { return m.SelStart(); }
    Integer SelEnd() const override { return m.SelEnd(); }
    void SetSelAnchored(Integer Anchor, Integer Caret) override { m.SetSelAnchored(Anchor, Caret); }
    // Deleting by key can be undone.
    void DeleteSelection() override { m.ReplaceSel(string(), true); }
    Integer RowCount() const override { return m.RowCount(); }
    Integer RowIndex(Integer Row) const override { return m.RowIndex(Row); }
    Integer RowLength(Integer Row) const override { return m.RowLength(Row); }
    Integer RowFromChar(Integer Index) const override { return m.RowFromChar(Index); }
    Integer XOfChar(Integer Index) const override { return m.PosFromChar(Index).X; }
    Integer CharFromPos(Integer Row, Integer X) const override { return m.CharFromPos(Row, X); }
    Integer VisibleRows() const override { return m.VisibleRows(); }
    // Scrolls rows only, never sideways.
    void ScrollRows(Integer Rows) override { m.LineScroll(0, Rows); }
    void ScrollCaret() override { m.ScrollCaret(); }
    TKeyGoal& Goal() override { return m.KeyGoal; }

private:
    TTextModel& m;
};

} // namespace

void EditKeyAction(TTextModel& Model, Word Key, TShiftState Shift, bool ReadOnly) {
    TModelKeys keys(Model);
    EditKeyAction(keys, Key, Shift, ReadOnly);
}

// Every move is worked out from the caret as it was on entry. Most moves end through moveTo, which
// scrolls the caret into view. Backspace and Delete go through DeleteSelection instead.
void EditKeyAction(TKeyedText& m, Word Key, TShiftState Shift, bool ReadOnly) {
    const Integer caret = m.Caret();
    const bool ctrl = Shift.Contains(ssCtrl);
    auto charAt = [&](Integer i) { return m.CharAt(i); };
    // The length of the line break that ends just before i, or that starts at i: CR LF, or a lone CR or LF.
    auto breakBefore = [&](Integer i) -> Integer {
        if (i >= 2 && charAt(i - 2) == '\r' && charAt(i - 1) == '\n') return 2;
        return i >= 1 && KindOf(charAt(i - 1)) == ckBreak ? 1 : 0;
    };
    auto breakAt = [&](Integer i) -> Integer {
        if (i + 1 < m.Length() && charAt(i) == '\r' && charAt(i + 1) == '\n') return 2;
        return i < m.Length() && KindOf(charAt(i)) == ckBreak ? 1 : 0;
    };
    auto kindAt = [&](Integer i) { return KindOf(charAt(i)); };
    // With Shift, the anchor is the end of the selection the caret is not on. Example: with 2..5
    // selected and the caret at 5, Shift+Left selects 2..4.
    auto moveTo = [&](Integer pos) {
        if (Shift.Contains(ssShift)) {
            const Integer anchor = m.SelStart() == caret ? m.SelEnd() : m.SelStart();
            m.SetSelAnchored(anchor, pos);
        } else {
            m.SetSelAnchored(pos, pos);
        }
        m.ScrollCaret();
    };
    // The last place on a row. A row that wraps after a blank ends before it: the place after it is the next
    // row's start. A row that a word runs over ends after its last letter (at the next row's start too).
    auto softBreakAfter = [&](Integer row) {
        // True when the row is not empty and the next row starts right after it, that is, a wrap
        // with no line break between. The last row gives false, because RowIndex of the row past
        // it is -1.
        const Integer n = m.RowLength(row);
        return n > 0 && m.RowIndex(row + 1) == m.RowIndex(row) + n;
    };
    auto rowEnd = [&](Integer row) {
        const Integer end = m.RowIndex(row) + m.RowLength(row);
        return softBreakAfter(row) && kindAt(end - 1) == ckBlank ? end - 1 : end;
    };
    // Up, Down and the page keys keep to the x where a run of them began.
    TKeyGoal& goal = m.Goal();
    // The goal is held only while the caret and the revision are just as the last vertical move
    // left them; any other move or edit drops it.
    const bool held = goal.Caret == caret && goal.Revision == m.Revision();
    const bool vertical = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
    if (vertical && !held) goal.X = m.XOfChar(caret);
    // Clamps the row and takes the character nearest goal.X, but not past the row's end. AtRowEnd
    // records that the caret landed on the next row's start through a soft wrap, where one index
    // stands for two places.
    auto moveToRow = [&](Integer row) {
        row = std::clamp(row, 0, m.RowCount() - 1);
        const Integer pos = std::min(m.CharFromPos(row, goal.X), rowEnd(row));
        moveTo(pos);
        goal.Caret = m.Caret();
        goal.Revision = m.Revision();
        goal.AtRowEnd = pos == m.RowIndex(row + 1) && softBreakAfter(row);
    };
    Integer row = m.RowFromChar(caret);
    // A caret left at the end of a wrapped row shares its index with the next row's start, so it
    // counts as being on the earlier row.
    if (held && goal.AtRowEnd && row > 0 && m.RowIndex(row) == caret && softBreakAfter(row - 1)) --row;
    // Only moveToRow and End set the flag again.
    goal.AtRowEnd = false;
    // Without Shift, Left and Right take the caret to the selection's start or end, where a person looks.
    const bool collapse = !Shift.Contains(ssShift) && !ctrl && m.SelStart() != m.SelEnd();
    switch (Key) {
    case VK_BACK:
        if (ReadOnly) return;
        if (m.SelEnd() == m.SelStart()) {
            if (caret == 0) return;
            // A whole CR LF goes at once. With the caret just after "\r\n", the range
            // caret-2..caret is deleted.
            m.SetSelAnchored(caret - std::max<Integer>(1, breakBefore(caret)), caret);
        }
        m.DeleteSelection();
        break;
    case VK_DELETE:
        if (ReadOnly) return;
        if (m.SelEnd() == m.SelStart()) {
            // Delete at the end of the text does nothing.
            if (caret >= m.Length()) return;
            m.SetSelAnchored(caret, caret + std::max<Integer>(1, breakAt(caret)));
        }
        m.DeleteSelection();
        break;
    case VK_LEFT: {
        Integer pos = caret;
        if (collapse) {
            pos = m.SelStart();
        } else if (breakBefore(pos) > 0) {
            pos -= breakBefore(pos);
        } else if (!ctrl) {
            pos = std::max(0, pos - 1);
        } else {
            // To the start of this word or the one before, over the blanks between.
            while (pos > 0 && kindAt(pos - 1) == ckBlank) --pos;
            // The Ctrl step stops at a line break and never crosses it.
            if (pos > 0 && kindAt(pos - 1) != ckBreak) {
                const TCharKind kind = kindAt(pos - 1);
                while (pos > 0 && kindAt(pos - 1) == kind) --pos;
            }
        }
        moveTo(pos);
        break;
    }
    case VK_RIGHT: {
        Integer pos = caret;
        if (collapse) {
            pos = m.SelEnd();
        } else if (breakAt(pos) > 0) {
            pos += breakAt(pos);
        } else if (!ctrl) {
            pos = std::min(m.Length(), pos + 1);
        } else {
            // To the start of the next word: over the rest of this one and the blanks after it.
            if (pos < m.Length() && kindAt(pos) != ckBlank) {
                const TCharKind kind = kindAt(pos);
                while (pos < m.Length() && kindAt(pos) == kind) ++pos;
            }
            while (pos < m.Length() && kindAt(pos) == ckBlank) ++pos;
        }
        moveTo(pos);
        break;
    }
    case VK_HOME:
        // Home goes to the start of the wrapped row, not of the line; Ctrl+Home goes to the start
        // of the text.
        moveTo(ctrl ? 0 : m.RowIndex(row));
        break;
    case VK_END: {
        const Integer end = ctrl ? m.Length() : rowEnd(row);
        moveTo(end);
        // After End at a soft wrap, the goal is held at an x past every character's middle, so the
        // following Up and Down keys land on each row's end.
        if (!ctrl && end == m.RowIndex(row + 1)) {
            // Up and Down from here keep to the rows' ends.
            goal = TKeyGoal{std::numeric_limits<Integer>::max() / 2, m.Caret(), m.Revision(), true};
        }
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const Integer target = row + (Key == VK_UP ? -1 : 1);
        // Up on the first row or Down on the last does nothing and keeps the selection.
        if (target < 0 || target >= m.RowCount()) return;
        moveToRow(target);
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        // Single-line text ignores the page keys.
        if (!m.MultiLine()) return;
        // The view moves by a page and the caret with it, to the first or last row at the ends.
        const Integer page = Key == VK_PRIOR ? -m.VisibleRows() : m.VisibleRows();
        // The view moves first, clamped by LineScroll, and then the caret moves a page of rows,
        // clamped by moveToRow.
        m.ScrollRows(page);
        moveToRow(row + page);
        break;
    }
    default:
        break;
    }
}

void TCustomEdit::KeyAction(Word Key, TShiftState Shift) {
    EditKeyAction(*FModel, Key, Shift, FReadOnly);
}

// Control characters are dropped; other bytes are typed under the read-only and MaxLength rules of
// TypeText.
void TCustomEdit::CharAction(char Key) {
    if (static_cast<unsigned char>(Key) < 32) return;
    TypeText(string(1, Key));
}

void TCustomEdit::DoEnter() {
    TWinControl::DoEnter();
}

VL_DEFINE_CLASS(TEdit, c) {
    (void)c;
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// ---------------------------------------------------------------------------------------------------------
// TMemoStrings

Integer TMemoStrings::Count() const {
    // A final empty line is not counted. So "" gives 0, "a" gives 1, and "a\r\n" gives 1.
    const TTextModel& m = FMemo.Model();
    Integer n = m.LineCount();
    if (m.LineLength(n - 1) == 0) --n;
    return n;
}

string TMemoStrings::Get(Integer Index) const {
    CheckIndex(Index, Count());
    return FMemo.Model().Line(Index);
}

// Replaces the line's text but not its break. The edit can't be undone, and it leaves the caret
// after the new text.
void TMemoStrings::Put(Integer Index, const string& S) {
    CheckIndex(Index, Count());
    TTextModel& m = FMemo.Model();
    const Integer start = m.LineIndex(Index);
    m.SetSelAnchored(start, start + m.LineLength(Index));
    m.ReplaceSel(S, false);
    Changed();
}

// Index may equal Count, which appends. For "a", Insert(1, "b") gives "a\r\nb". For "a\r\n", the
// empty last line has a start, so the result is "a\r\nb\r\n". For "", Insert(0, "b") gives
// "b\r\n".
void TMemoStrings::Insert(Integer Index, const string& S) {
    CheckIndex(Index, Count() + 1);
    TTextModel& m = FMemo.Model();
    const Integer start = m.LineIndex(Index);
    if (start >= 0) {
        m.SetSelAnchored(start, start);
        m.ReplaceSel(S + CrLf, false);
    } else {
        m.SetSelAnchored(m.Length(), m.Length());
        m.ReplaceSel(CrLf + S, false);
    }
    Changed();
}

// Removes the line together with its break. The last line has no next start, so only its text
// goes: "a\r\nb" with Delete(1) gives "a\r\n", whose Count is 1.
void TMemoStrings::Delete(Integer Index) {
    CheckIndex(Index, Count());
    TTextModel& m = FMemo.Model();
    const Integer start = m.LineIndex(Index);
    const Integer next = m.LineIndex(Index + 1);
    m.SetSelAnchored(start, next >= 0 ? next : m.Length());
    m.ReplaceSel(string(), false);
    Changed();
}

// Goes through SetText, so undo, Modified, the caret and the scroll are reset as well.
void TMemoStrings::Clear() {
    FMemo.SetText(string());
    Changed();
}

void TMemoStrings::SetText(const string& Text) {
    FMemo.SetText(Text);
    Changed();
}

// Assigning the list to itself is ignored; any other source is copied through its Text.
void TMemoStrings::Assign(const TStrings& Source) {
    if (&Source == this) return;
    SetText(Source.Text());
}

// ---------------------------------------------------------------------------------------------------------
// TCustomMemo, TMemo

VL_DEFINE_CLASS(TCustomMemo, c) {
    c.Property("Lines", &TCustomMemo::Lines);
    c.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
        .Idents(ScrollStyleIdents)
        .Default(ssNone);
    c.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
    c.Property("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment)
        .Idents(AlignmentIdents)
        .Default(taLeftJustify);
    c.Property("WantReturns", &TCustomMemo::WantReturns).Default(true);
    c.Property("WantTabs", &TCustomMemo::WantTabs).Default(false);
}

// A memo is the multi-line model, and its Lines list edits that same model.
TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TMemoStrings>(*this)) {
    FWidth = 185;
    FHeight = 89;
}

TCustomMemo::~TCustomMemo() = default;

// The contents are copied into the memo's own list; null is ignored.
void TCustomMemo::SetLines(const TStrings* Value) {
    if (Value) FLines->Assign(*Value);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    PeerChanged(pcStyle);
}

void TCustomMemo::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    PeerChanged(pcStyle);
}

void TCustomMemo::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    PeerChanged(pcStyle);
}

// After loading, the caret goes to 0 and the view back to the top.
void TCustomMemo::Loaded() {
    TCustomEdit::Loaded();
    FModel->SetSelAnchored(0, 0);
    FModel->LineScroll(0, -FModel->FirstVisibleLine());
}

// The dynamic_cast is redone only when the peer changes; a peer that is not a TTextLayoutPeer
// caches null.
TTextLayoutPeer* TCustomMemo::LayoutPeer() const {
    TControlPeer* peer = Peer();
    if (peer != FLayoutPeerOf) {
        FLayoutPeerOf = peer;
        FLayoutPeer = dynamic_cast<TTextLayoutPeer*>(peer);
    }
    return FLayoutPeer;
}

bool TCustomMemo::WindowLaysOutText() const {
    return LayoutPeer() != nullptr;
}

// False without a layout peer, or when the peer gives no row starts.
bool TCustomMemo::WindowRowStarts(std::vector<Integer>& Starts) const {
    TTextLayoutPeer* layout = LayoutPeer();
    return layout && layout->RowStarts(Starts);
}

TRect TCustomMemo::NonClientInsets() const {
    TRect r = TCustomEdit::NonClientInsets();
    // Scroll bars are 16 pixels wide.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) r.Right += 16;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) r.Bottom += 16;
    return r;
}

// Return counts only with WantReturns, and Tab only with WantTabs.
bool TCustomMemo::WantsKey(Word Key) const {
    return (Key == VK_RETURN && WantReturns) || (Key == VK_TAB && WantTabs);
}

// Return types CR LF and Tab types a tab through TypeText, so the read-only and MaxLength rules
// apply. Other keys go to EditKeyAction.
void TCustomMemo::KeyAction(Word Key, TShiftState Shift) {
    if (Key == VK_RETURN) {
        TypeText(CrLf);
        return;
    }
    if (Key == VK_TAB) {
        TypeText("\t");
        return;
    }
    TCustomEdit::KeyAction(Key, Shift);
}

void TCustomMemo::CharAction(char Key) {
    // A tab character is typed only with WantTabs; otherwise the base drops it as a control
    // character.
    if (Key == '\t' && WantTabs) {
        TypeText("\t");
        return;
    }
    TCustomEdit::CharAction(Key);
}

VL_DEFINE_CLASS(TMemo, c) {
    (void)c;
}

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}

// ---------------------------------------------------------------------------------------------------------
// TCustomRichEdit, TRichEdit

VL_DEFINE_CLASS(TCustomRichEdit, c) {
    c.Property("PlainText", &TCustomRichEdit::PlainText).Default(false);
}

// Rich edits answer EM_POSFROMCHAR in the TPoint form.
TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
    FModel->PosForm = pfRichEdit;
}

VL_DEFINE_CLASS(TRichEdit, c) {
    (void)c;
}

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
