#include "platform/forms/Edits.h"

#include "platform/forms/TextPane.h"

#include <cstring>

const TIdentMap ScrollStyleIdents = {
    {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};

namespace {

Integer IntOf(WPARAM W) {
    return static_cast<Integer>(static_cast<intptr_t>(W));
}

Integer IntOf(LPARAM L) {
    return static_cast<Integer>(L);
}

const char CrLf[] = "\r\n";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TTextModel

TTextModel::TTextModel(TTextHost& Host, bool MultiLine) : FHost(Host), FMultiLine(MultiLine) {}

void TTextModel::Normalize(string& Value) const {
    const size_t nul = Value.find('\0');
    if (nul != string::npos) Value.resize(nul);
    if (!FMultiLine) return;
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
    const Integer width = FHost.TextWrapWidth();
    const TFontDesc font = FHost.TextFont();
    const bool same = FRowsValid && FRowsRevision == FRevision && FRowsWidth == width && FRowsFont == font;
    // Rows measured by the metrics stand in until the window can tell; ask it again each time until then.
    if (same && (FRowsFromWindow || !FMultiLine)) return FRows;
    std::vector<Integer> shown;
    if (FMultiLine && FHost.WindowRowStarts(shown)) {
        FRows.swap(shown);
        FRowsFromWindow = true;
    } else if (!same) {
        FRowsFromWindow = false;
        const auto& lines = Starts();
        FRows.clear();
        FRows.reserve(lines.size());
        for (size_t l = 0; l < lines.size(); ++l) {
            const Integer start = lines[l];
            if (width <= 0 || !FMultiLine) {
                FRows.push_back(start);
                continue;
            }
            const Integer end = l + 1 < lines.size() ? lines[l + 1] - 2 : Length();
            for (Integer row : EditorWrap(font, FText.substr(static_cast<size_t>(start),
                                                             static_cast<size_t>(end - start)),
                                          width))
                FRows.push_back(start + row);
        }
    }
    FRowsValid = true;
    FRowsRevision = FRevision;
    FRowsWidth = width;
    FRowsFont = font;
    return FRows;
}

Integer TTextModel::Clamp(Integer Index) const {
    return std::clamp(Index, 0, Length());
}

void TTextModel::Changed(bool TextChanged, bool SelChanged) {
    if (TextChanged) {
        FStartsValid = false;
        ++FRevision;
    }
    if (SelChanged) FHost.SelectionModelChanged();
    if (TextChanged) FHost.TextModelChanged();
}

bool TTextModel::SetText(const string& Value) {
    string v = Value;
    Normalize(v);
    if (v == FText) return false;
    FText.swap(v);
    FStartsValid = false;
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

void TTextModel::SetSel(Integer Start, Integer End) {
    if (Start == -1) {
        SetSelAnchored(FCaret, FCaret);
        return;
    }
    if (End == -1 || End > Length()) End = Length();
    SetSelAnchored(Start, End);
}

void TTextModel::SetSelAnchored(Integer Anchor, Integer Caret) {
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

bool TTextModel::ReplaceSel(const string& Value, bool CanUndo) {
    string v = Value;
    Normalize(v);
    const Integer start = SelStart();
    const Integer length = SelLength();
    if (length == 0 && v.empty()) return false;
    const bool same = FText.compare(static_cast<size_t>(start), static_cast<size_t>(length), v) == 0;
    if (CanUndo && !same) {
        FUndoText = FText;
        FUndoAnchor = FAnchor;
        FUndoCaret = FCaret;
        FCanUndo = true;
    }
    if (!same) FText.replace(static_cast<size_t>(start), static_cast<size_t>(length), v);
    FAnchor = FCaret = start + static_cast<Integer>(v.size());
    if (!same) {
        Modified = true;
        FStartsValid = false;
    }
    ScrollCaret();
    Changed(!same, true);
    return !same;
}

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

Integer TTextModel::RowLength(Integer Row) const {
    const Integer start = RowIndex(Row);
    if (start < 0) return 0;
    const Integer line = LineFromChar(start);
    const Integer lineEnd = LineIndex(line) + LineLength(line);
    const Integer next = RowIndex(Row + 1);
    return (next < 0 ? lineEnd : std::min(next, lineEnd)) - start;
}

string TTextModel::Row(Integer Row) const {
    const Integer start = RowIndex(Row);
    if (start < 0) return string();
    return FText.substr(static_cast<size_t>(start), static_cast<size_t>(RowLength(Row)));
}

Integer TTextModel::LineHeight() const {
    return std::max(1, LineHeightOf(FHost.TextFont()));
}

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

bool TTextModel::LineScroll(Integer Chars, Integer Lines) {
    if (!FMultiLine) return false;
    const Integer top = std::clamp(FFirstVisible + Lines, 0, RowCount() - 1);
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

void TTextModel::ScrollCaret() {
    if (!FMultiLine) return;
    const Integer visible = std::max(1, FHost.TextClientHeight() / LineHeight());
    const Integer line = RowFromChar(FCaret);
    Integer top = FFirstVisible;
    if (line < top)
        top = line;
    else if (line >= top + visible)
        top = line - visible + 1;
    if (top != FFirstVisible) {
        FFirstVisible = top;
        FHost.ScrollModelChanged();
    }
}

bool TTextModel::Undo() {
    if (!FCanUndo) return false;
    // One level, as the original controls have: undoing again redoes.
    std::swap(FText, FUndoText);
    std::swap(FAnchor, FUndoAnchor);
    std::swap(FCaret, FUndoCaret);
    FAnchor = Clamp(FAnchor);
    FCaret = Clamp(FCaret);
    Modified = true;
    Changed(true, true);
    return true;
}

bool TTextModel::HandleMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = Length();
        return true;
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
        SetText(Message.LParam ? string(reinterpret_cast<const char*>(Message.LParam)) : string());
        Message.Result = 1;
        return true;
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
    case EM_REPLACESEL:
        ReplaceSel(Message.LParam ? string(reinterpret_cast<const char*>(Message.LParam)) : string(),
                   Message.WParam != 0);
        Message.Result = 0;
        return true;
    case EM_LINEFROMCHAR: {
        const Integer index = IntOf(Message.WParam);
        Message.Result = RowFromChar(index == -1 ? SelStart() : index);
        return true;
    }
    case EM_LINEINDEX: {
        const Integer line = IntOf(Message.WParam);
        Message.Result = RowIndex(line == -1 ? RowFromChar(FCaret) : line);
        return true;
    }
    case EM_LINELENGTH: {
        const Integer index = IntOf(Message.WParam);
        if (index == -1) {
            // The characters of the selection's lines that are not selected.
            const Integer first = RowFromChar(SelStart());
            const Integer last = RowFromChar(SelEnd());
            Message.Result =
                (SelStart() - RowIndex(first)) + (RowIndex(last) + RowLength(last) - SelEnd());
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
    case EM_SETREADONLY:
        FHost.ReadOnlyRequested(Message.WParam != 0);
        Message.Result = 1;
        return true;
    case EM_LIMITTEXT:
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

TCustomEdit::TCustomEdit(TComponent* AOwner, bool MultiLine)
    : TWinControl(AOwner), FModel(std::make_unique<TTextModel>(*this, MultiLine)) {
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

void TCustomEdit::SetSelLength(Integer Value) {
    const Integer start = FModel->SelStart();
    FModel->SetSelAnchored(start, start + Value);
}

void TCustomEdit::SetSelText(const string& Value) {
    FModel->ReplaceSel(Value, true);
}

void TCustomEdit::SelectAll() {
    FModel->SetSel(0, -1);
}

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

void TCustomEdit::WndProc(TMessage& Message) {
    if (FModel->HandleMessage(Message)) return;
    TWinControl::WndProc(Message);
}

TFontDesc TCustomEdit::TextFont() const {
    return Font()->Desc();
}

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

void EditKeyAction(TTextModel& m, Word Key, TShiftState Shift, bool ReadOnly) {
    const string& t = m.Text();
    const Integer caret = m.Caret();
    auto isBreakBefore = [&](Integer i) {
        return i >= 2 && t[static_cast<size_t>(i - 2)] == '\r' && t[static_cast<size_t>(i - 1)] == '\n';
    };
    auto isBreakAt = [&](Integer i) {
        return i + 1 < m.Length() && t[static_cast<size_t>(i)] == '\r' &&
               t[static_cast<size_t>(i + 1)] == '\n';
    };
    auto moveTo = [&](Integer pos) {
        if (Shift.Contains(ssShift)) {
            const Integer anchor = m.SelStart() == caret ? m.SelEnd() : m.SelStart();
            m.SetSelAnchored(anchor, pos);
        } else {
            m.SetSelAnchored(pos, pos);
        }
    };
    switch (Key) {
    case VK_BACK:
        if (ReadOnly) return;
        if (m.SelLength() == 0) {
            if (caret == 0) return;
            m.SetSelAnchored(caret - (isBreakBefore(caret) ? 2 : 1), caret);
        }
        m.ReplaceSel(string(), true);
        break;
    case VK_DELETE:
        if (ReadOnly) return;
        if (m.SelLength() == 0) {
            if (caret >= m.Length()) return;
            m.SetSelAnchored(caret, caret + (isBreakAt(caret) ? 2 : 1));
        }
        m.ReplaceSel(string(), true);
        break;
    case VK_LEFT:
        moveTo(std::max(0, caret - (isBreakBefore(caret) ? 2 : 1)));
        break;
    case VK_RIGHT:
        moveTo(std::min(m.Length(), caret + (isBreakAt(caret) ? 2 : 1)));
        break;
    case VK_HOME:
        moveTo(m.LineIndex(m.LineFromChar(caret)));
        break;
    case VK_END: {
        const Integer line = m.LineFromChar(caret);
        moveTo(m.LineIndex(line) + m.LineLength(line));
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const Integer line = m.LineFromChar(caret);
        const Integer target = line + (Key == VK_UP ? -1 : 1);
        if (target < 0 || target >= m.LineCount()) return;
        const Integer column = caret - m.LineIndex(line);
        moveTo(m.LineIndex(target) + std::min(column, m.LineLength(target)));
        break;
    }
    default:
        break;
    }
}

void TCustomEdit::KeyAction(Word Key, TShiftState Shift) {
    EditKeyAction(*FModel, Key, Shift, FReadOnly);
}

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
    const TTextModel& m = FMemo.Model();
    Integer n = m.LineCount();
    if (m.LineLength(n - 1) == 0) --n;
    return n;
}

string TMemoStrings::Get(Integer Index) const {
    CheckIndex(Index, Count());
    return FMemo.Model().Line(Index);
}

void TMemoStrings::Put(Integer Index, const string& S) {
    CheckIndex(Index, Count());
    TTextModel& m = FMemo.Model();
    const Integer start = m.LineIndex(Index);
    m.SetSelAnchored(start, start + m.LineLength(Index));
    m.ReplaceSel(S, false);
    Changed();
}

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

void TMemoStrings::Delete(Integer Index) {
    CheckIndex(Index, Count());
    TTextModel& m = FMemo.Model();
    const Integer start = m.LineIndex(Index);
    const Integer next = m.LineIndex(Index + 1);
    m.SetSelAnchored(start, next >= 0 ? next : m.Length());
    m.ReplaceSel(string(), false);
    Changed();
}

void TMemoStrings::Clear() {
    FMemo.SetText(string());
    Changed();
}

void TMemoStrings::SetText(const string& Text) {
    FMemo.SetText(Text);
    Changed();
}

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

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TMemoStrings>(*this)) {
    FWidth = 185;
    FHeight = 89;
}

TCustomMemo::~TCustomMemo() = default;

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

bool TCustomMemo::WindowRowStarts(std::vector<Integer>& Starts) const {
    auto* layout = dynamic_cast<TTextLayoutPeer*>(Peer());
    return layout && layout->RowStarts(Starts);
}

TRect TCustomMemo::NonClientInsets() const {
    TRect r = TCustomEdit::NonClientInsets();
    // Scroll bars are 16 pixels wide.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) r.Right += 16;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) r.Bottom += 16;
    return r;
}

bool TCustomMemo::WantsKey(Word Key) const {
    return (Key == VK_RETURN && WantReturns) || (Key == VK_TAB && WantTabs);
}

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

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
    FModel->PosForm = pfRichEdit;
}

VL_DEFINE_CLASS(TRichEdit, c) {
    (void)c;
}

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
