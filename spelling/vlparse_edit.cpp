// The parsers of the standard edit controls: a single-line edit, a memo walked line by line, and a rich edit.
// They read the control's text and lines at every call, so edits made between calls are seen at once.
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "spelling/vlparse.h"

#include <algorithm>
#include <optional>

namespace {

// Height of a text line: the font a fresh device context of the control's window holds, not the control's
// own font. A height of 0 counts as 1, so that nothing divides by it.
Integer MeasureLineHeight(TWinControl* Control) {
    HDC dc = GetDC(Control->Handle());
    TTextMetric metric;
    GetTextMetricsA(dc, metric);
    ReleaseDC(Control->Handle(), dc);
    return std::max<Integer>(metric.tmHeight, 1);
}

LRESULT Send(TWinControl* Control, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
    return SendMessageA(Control->Handle(), Msg, WParam, LParam);
}

// Client coordinates of the character at Index, asked in the form the control answers (asking a control in
// the other form would hand it a number for an address or the reverse). False where it reports no point.
bool PointOfChar(TCustomEdit* Control, Integer Index, TPoint& P) {
    if (Control->Model().PosForm == pfRichEdit) {
        TPoint point;
        Send(Control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), Index);
        P = point;
        return true;
    }
    const LRESULT r = Send(Control, EM_POSFROMCHAR, static_cast<WPARAM>(std::max(Index, 0)));
    if (r == -1) return false;
    P = Point(LOWORD(r), HIWORD(r));
    return true;
}

// The edit-form answer for an index with no point is all ones in both halves.
const TPoint NoPoint{0xFFFF, 0xFFFF};

void Select(TCustomEdit* Control, Integer Position, Integer Length) {
    Control->SetSelStart(std::max(Position - 1, 0));
    Control->SetSelLength(std::max(Length, 0));
}

// Replaces the control's selection and returns what it holds in its place: the control may store the text
// otherwise than given (it ends text at a NUL, and a memo makes a lone CR or LF a CR LF).
// The text is read as the control tells of the replacement, before its change event: a handler of that
// event may edit the text further, and its edits are no part of what replaced the selection.
// Nothing when the text stays as it was: a read-only control is not written (the person may not change its
// text, nor may the check), and a control may put its text back (one whose data cannot be stored).
std::optional<string> ReplaceSelection(TCustomEdit* Control, const string& NewText, Integer& Removed) {
    class TFirstChange : public TTextObserver {
    public:
        explicit TFirstChange(TTextModel& Model) : FModel(Model) {}
        void TextReplaced(Integer Index, Integer, Integer Inserted) override {
            if (Seen) return;
            Seen = true;
            Text = FModel.Text().substr(static_cast<size_t>(Index), static_cast<size_t>(std::max(Inserted, 0)));
        }
        void TextGone() override { Gone = true; }
        bool Seen = false, Gone = false;
        string Text;

    private:
        TTextModel& FModel;
    };
    TTextModel& model = Control->Model();
    const Integer start = model.SelStart();
    Removed = model.SelLength();
    const string selected = model.Text().substr(static_cast<size_t>(start), static_cast<size_t>(Removed));
    if (Control->ReadOnly() && NewText != selected) return std::nullopt;
    const string before = model.Text();
    TFirstChange first(model);
    model.Observers().Add(&first);
    Control->SetSelText(NewText);
    // The control's OnChange may have freed it, its text model with it.
    if (!first.Gone) {
        model.Observers().Remove(&first);
        if (NewText != selected && model.Text() == before) return std::nullopt;
    }
    // No change told: the control held that very text there already.
    return first.Seen ? first.Text : selected;
}

// The client points of the selection's start (false: it has none) and end; an end without a point is NoEnd,
// or the start where NoEnd is none.
bool SelectionPoints(TCustomEdit* Control, const TPoint* NoEnd, TPoint& First, TPoint& Last) {
    const Integer start = Control->SelStart();
    const bool hasFirst = PointOfChar(Control, start, First);
    if (!PointOfChar(Control, start + Control->SelLength(), Last)) Last = NoEnd ? *NoEnd : First;
    return hasFirst;
}

// The lines of a memo, as its Lines give them; the line read last is kept in Kept. Line starts come from the
// same lines rather than from the line messages, which count the rows a wrapping memo shows: a word broken
// over two rows is still one word.
class TMemoLines : public TLineSource {
public:
    TMemoLines(TCustomMemo* Control, TCustomMemoParser::TKeptLine& Kept)
        : FControl(Control), FLines(*Control->Lines()), FKept(Kept) {}
    Integer LineCount() override { return FLines.Count(); }
    const string& LineText(Integer Line) override {
        const uint64_t revision = FControl->Model().Revision();
        if (Line != FKept.Line || revision != FKept.Revision) {
            FKept.Text = Line >= 0 && Line < FLines.Count() ? FLines[Line] : string();
            FKept.Line = Line;
            FKept.Revision = revision;
        }
        return FKept.Text;
    }
    Integer LineStart(Integer Line) override { return FControl->Model().LineIndex(Line); }
    Integer LineFromChar(Integer Index) override { return FControl->Model().LineFromChar(Index); }

private:
    TCustomMemo* FControl;
    TStrings& FLines;
    TCustomMemoParser::TKeptLine& FKept;
};

} // namespace

void TParser::ControlScreenRect(TControl* Control, TRect& R) {
    const TPoint origin = Control->ClientToScreen(Point(0, 0));
    R.Left = origin.X;
    R.Top = origin.Y;
    R.Right = origin.X + Control->Width();
    R.Bottom = origin.Y + Control->Height();
}

void TParser::WordScreenRect(TControl* Control, Integer LineHeight, const TPoint* Start, TPoint End,
                             bool KeepOnScreen, TRect& R) {
    if (!Start) {
        R.Left = -1;
        return;
    }
    const TPoint first = Control->ClientToScreen(*Start);
    TPoint last = Control->ClientToScreen(End);
    if (KeepOnScreen) {
        if (last.X > Screen->Width) last.X = first.X;
        if (last.Y > Screen->Height) last.Y = first.Y;
    }
    R.Left = first.X;
    R.Top = first.Y;
    R.Right = last.X;
    R.Bottom = last.Y + LineHeight;
}

// ---- TCustomEditParser ----

TCustomEditParser::TCustomEditParser(TCustomEdit* Control) : TParser(Control), Control(Control) {
    RangeEnd = Control->Model().Length();
    Position = 1;
    LineHeight = MeasureLineHeight(Control);
    FollowChanges(Control->Model().Observers(), 1);
    WatchControl(Control);
}

void TCustomEditParser::StartAtCursor() {
    Position = Control->SelStart();
    MoveToWordStart();
}

void TCustomEditParser::StopAtSelectionEnd() {
    RangeEnd = Control->SelStart() + Control->SelLength();
}

void TCustomEditParser::GetNextWord(string& Word) {
    const string& text = Control->Model().Text();
    WalkFlatText(text.data(), static_cast<Integer>(text.size()), 1, true, Word);
}

void TCustomEditParser::SelectWord() {
    Select(Control, Position, WordLength);
}

void TCustomEditParser::ReplaceWord(const string& NewText) {
    Integer removed = 0;
    std::optional<string> inserted;
    {
        TOwnChange own(*this);
        inserted = ReplaceSelection(Control, NewText, removed);
    }
    if (inserted)
        Replaced(removed, *inserted);
    else
        Refused();
    Door();
}

void TCustomEditParser::GetControlRect(TRect& R) {
    ControlScreenRect(Control, R);
}

void TCustomEditParser::GetWordRect(TRect& R) {
    TPoint first, last;
    const bool hasFirst = SelectionPoints(Control, &NoPoint, first, last);
    WordScreenRect(Control, LineHeight, hasFirst ? &first : nullptr, last, true, R);
}

void TCustomEditParser::MoveToWordStart() {
    const string& text = Control->Model().Text();
    MoveToWordStartIn(text.data(), static_cast<Integer>(text.size()), 1);
}

bool TCustomEditParser::DeleteSpace() {
    const string& text = Control->Model().Text();
    return DeleteSpaceIn(text.data(), static_cast<Integer>(text.size()), 1);
}

string TCustomEditParser::GetSelectedText() {
    return Control->SelText();
}

bool TCustomEditParser::PositionPastText() {
    return Position > Control->Model().Length();
}

Integer TCustomEditParser::TextEnd() {
    return Control->Model().Length();
}

string TCustomEditParser::TextBetween(Integer From, Integer To) {
    const string& text = Control->Model().Text();
    return Slice(text.data(), static_cast<Integer>(text.size()), 1, From, To);
}

// ---- TCustomMemoParser ----

TCustomMemoParser::TCustomMemoParser(TCustomMemo* Control) : TParser(Control), Control(Control) {
    RangeEnd = Control->Model().Length();
    Line = 0;
    LineHeight = MeasureLineHeight(Control);
    HalfPage = Control->ClientHeight() / LineHeight / 2;
    FollowChanges(Control->Model().Observers(), 1);
    WatchControl(Control);
}

void TCustomMemoParser::SetRange(Integer Start, Integer Stop) {
    TMemoLines lines(Control, FKept);
    SetRangeInLines(lines, Start, Stop);
}

void TCustomMemoParser::StartAtCursor() {
    SetRange(Control->SelStart(), RangeEnd);
}

void TCustomMemoParser::StopAtSelectionEnd() {
    SetRange(Position, Control->SelStart() + Control->SelLength());
}

void TCustomMemoParser::GetNextWord(string& Word) {
    SpecialWord = false;
    NoRepeatCheck = false;
    TMemoLines lines(Control, FKept);
    const Integer count = lines.LineCount();
    if (count == 0 || Line >= count) {
        Finished = true;
        return;
    }
    WalkLines(lines, count, Word);
}

void TCustomMemoParser::SelectWord() {
    Select(Control, Position, WordLength);
}

void TCustomMemoParser::ReplaceWord(const string& NewText) {
    Integer removed = 0;
    std::optional<string> inserted;
    {
        TOwnChange own(*this);
        inserted = ReplaceSelection(Control, NewText, removed);
    }
    if (inserted)
        Replaced(removed, *inserted);
    else
        Refused();
    Door();
}

void TCustomMemoParser::GetControlRect(TRect& R) {
    ControlScreenRect(Control, R);
}

void TCustomMemoParser::GetWordRect(TRect& R) {
    // A memo reports no point for the index after its last character: the word's start stands in for its
    // end there (its line is still known), rather than a point far off the screen that would send the dialog
    // to the wrong side of the word.
    TPoint first, last;
    const bool hasFirst = SelectionPoints(Control, nullptr, first, last);
    WordScreenRect(Control, LineHeight, hasFirst ? &first : nullptr, last, false, R);
}

void TCustomMemoParser::ScrollToWord() {
    const auto line =
        static_cast<Integer>(Send(Control, EM_LINEFROMCHAR, static_cast<WPARAM>(Control->SelStart())));
    const auto first = static_cast<Integer>(Send(Control, EM_GETFIRSTVISIBLELINE));
    Send(Control, EM_LINESCROLL, 0, line - HalfPage - first);
}

void TCustomMemoParser::MoveToWordStart() {
    TMemoLines lines(Control, FKept);
    MoveToWordStartInLine(lines);
}

bool TCustomMemoParser::DeleteSpace() {
    TMemoLines lines(Control, FKept);
    return DeleteSpaceInLine(lines);
}

string TCustomMemoParser::GetSelectedText() {
    return Control->SelText();
}

bool TCustomMemoParser::PositionPastText() {
    return Position > Control->Model().Length();
}

Integer TCustomMemoParser::TextEnd() {
    return Control->Model().Length();
}

string TCustomMemoParser::TextBetween(Integer From, Integer To) {
    const string& text = Control->Model().Text();
    return Slice(text.data(), static_cast<Integer>(text.size()), 1, From, To);
}

// ---- TCustomRichEditParser ----

void TCustomRichEditParser::GetWordRect(TRect& R) {
    // The rich edit is asked in its own form of EM_POSFROMCHAR (PointOfChar picks it); the rest is the
    // memo's.
    TCustomMemoParser::GetWordRect(R);
}
