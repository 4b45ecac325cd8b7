// The parsers of the standard edit controls: a single-line edit, a memo walked line by line, and a rich edit.
// They read the control's text and lines at every call, so edits made between calls are seen at once.
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "spelling/vlparse.h"

#include <algorithm>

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

// Replaces the control's selection. The control may store the text otherwise than given (it ends text at a
// NUL, and a memo makes a lone CR or LF a CR LF), so the range end, the undo record and WordLength follow
// what it actually holds afterwards.
string ReplaceSelection(TCustomEdit* Control, TParser& Parser, const string& NewText) {
    TTextModel& model = Control->Model();
    const Integer start = model.SelStart();
    const Integer removed = model.SelLength();
    const Integer before = model.Length();
    Control->SetSelText(NewText);
    const Integer length = model.Length() - before + removed;
    const string inserted =
        model.Text().substr(static_cast<size_t>(start), static_cast<size_t>(std::max(length, 0)));
    Parser.WordLength = removed;
    Parser.TParser::ReplaceWord(inserted);
    Parser.WordLength = static_cast<Integer>(inserted.size());
    return inserted;
}

// The edit-form answer for an index with no point is all ones in both halves.
const TPoint NoPoint{0xFFFF, 0xFFFF};

} // namespace

// ---- TCustomEditParser ----

TCustomEditParser::TCustomEditParser(TCustomEdit* Control) : TParser(Control), Control(Control) {
    RangeEnd = Control->Model().Length();
    Position = 1;
    LineHeight = MeasureLineHeight(Control);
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
    Control->SetSelStart(std::max(Position - 1, 0));
    Control->SetSelLength(std::max(WordLength, 0));
}

void TCustomEditParser::ReplaceWord(const string& NewText) {
    ReplaceSelection(Control, *this, NewText);
}

void TCustomEditParser::GetControlRect(TRect& R) {
    const TPoint origin = Control->ClientToScreen(Point(0, 0));
    R.Left = origin.X;
    R.Top = origin.Y;
    R.Right = origin.X + Control->Width();
    R.Bottom = origin.Y + Control->Height();
}

void TCustomEditParser::GetWordRect(TRect& R) {
    const Integer start = Control->SelStart();
    TPoint first, last;
    if (!PointOfChar(Control, start, first)) {
        R.Left = -1;
        return;
    }
    if (!PointOfChar(Control, start + Control->SelLength(), last)) last = NoPoint;
    first = Control->ClientToScreen(first);
    last = Control->ClientToScreen(last);
    // The index after the last character has no point and lands off the screen: the start stands in.
    if (last.X > Screen->Width) last.X = first.X;
    if (last.Y > Screen->Height) last.Y = first.Y;
    R.Left = first.X;
    R.Top = first.Y;
    R.Right = last.X;
    R.Bottom = last.Y + LineHeight;
}

void TCustomEditParser::MoveToWordStart() {
    const string& text = Control->Model().Text();
    MoveToWordStartIn(text.data(), static_cast<Integer>(text.size()), 1);
}

bool TCustomEditParser::DeleteSpace() {
    const string& text = Control->Model().Text();
    const Integer pos = std::max(Position, 1);
    if (pos > static_cast<Integer>(text.size()) || text[pos - 1] != ' ') return false;
    Position = pos;
    return TParser::DeleteSpace();
}

string TCustomEditParser::GetSelectedText() {
    return Control->SelText();
}

bool TCustomEditParser::PositionPastText() {
    return Position > Control->Model().Length();
}

// ---- TCustomMemoParser ----

TCustomMemoParser::TCustomMemoParser(TCustomMemo* Control) : TParser(Control), Control(Control) {
    RangeEnd = Control->Model().Length();
    Line = 0;
    LineHeight = MeasureLineHeight(Control);
    HalfPage = Control->ClientHeight() / LineHeight / 2;
}

void TCustomMemoParser::SetRange(Integer Start, Integer Stop) {
    FAcrossLines = false;
    // Unlike the base, no step back to a word start before Line and Column are known: with the line and
    // column of an earlier walk it would measure the wrong line and could start before the caret's word.
    RangeStart = Start;
    Position = Start;
    RangeEnd = Stop;
    Line = static_cast<Integer>(Send(Control, EM_LINEFROMCHAR, static_cast<WPARAM>(std::max(Start, 0))));
    Column =
        Position - static_cast<Integer>(Send(Control, EM_LINEINDEX, static_cast<WPARAM>(std::max(Line, 0))));
    MoveToWordStart();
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
    TStrings& lines = *Control->Lines();
    const Integer count = lines.Count();
    if (count == 0 || Line >= count) {
        Finished = true;
        return;
    }
    if (FAcrossLines) {
        // The text after a replacement that holds a line break lies on another line than Column suggests.
        const Integer index = std::max(Position - 1, 0) + WordLength;
        Line = static_cast<Integer>(Send(Control, EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
        Column = index - static_cast<Integer>(Send(Control, EM_LINEINDEX, static_cast<WPARAM>(Line))) + 1;
        FAcrossLines = false;
        if (Line >= count) { // the replacement ended the text with a line break
            Finished = true;
            return;
        }
    } else {
        Line = std::max(Line, 0);
        Column += WordLength;
    }
    if (Column < 1) Column = 1;

    string text = lines[Line];
    auto nextLine = [&] {
        ++Line;
        if (Line >= count) {
            Finished = true;
            return false;
        }
        Column = 1;
        text = lines[Line];
        return true;
    };

    for (;;) {
        const auto length = static_cast<Integer>(text.size());
        if (Column > length) {
            if (!nextLine()) return;
            continue;
        }
        if (IgnoreQuoted && QuoteChars.find(text[0]) != string::npos) {
            Column = length + 1;
            continue;
        }
        if (IgnoreHTML && text[Column - 1] == '<') {
            NoRepeatCheck = true;
            ++Column;
            for (;;) {
                if (Column > static_cast<Integer>(text.size())) {
                    if (!nextLine()) return;
                    continue;
                }
                if (text[Column - 1] == '>') break;
                ++Column;
            }
        }
        if (!IsWordChar(text[Column - 1])) {
            ++Column;
            continue;
        }
        break;
    }

    Position = static_cast<Integer>(Send(Control, EM_LINEINDEX, static_cast<WPARAM>(Line))) + Column;
    if (Position > RangeEnd) {
        Finished = true;
        return;
    }
    const auto length = static_cast<Integer>(text.size());
    WordLength = 1;
    while (Column + WordLength <= length && IsWordChar(text[Column + WordLength - 1])) ++WordLength;
    if (IgnoreInternet && Column + WordLength <= length) {
        const char next = text[Column + WordLength - 1];
        if (next == '@' || (next == ':' && IsUrlScheme(text.data() + Column - 1, WordLength, true))) {
            while (Column + WordLength <= length && !IsAddressDelimiter(text[Column + WordLength - 1]))
                ++WordLength;
            SpecialWord = true;
            NoRepeatCheck = true;
        }
    }
    CurrentWord = text.substr(static_cast<size_t>(Column - 1), static_cast<size_t>(WordLength));
    Word = CurrentWord;
}

void TCustomMemoParser::SelectWord() {
    Control->SetSelStart(std::max(Position - 1, 0));
    Control->SetSelLength(std::max(WordLength, 0));
}

void TCustomMemoParser::ReplaceWord(const string& NewText) {
    FAcrossLines = ReplaceSelection(Control, *this, NewText).find_first_of("\r\n") != string::npos;
}

void TCustomMemoParser::GetControlRect(TRect& R) {
    const TPoint origin = Control->ClientToScreen(Point(0, 0));
    R.Left = origin.X;
    R.Top = origin.Y;
    R.Right = origin.X + Control->Width();
    R.Bottom = origin.Y + Control->Height();
}

void TCustomMemoParser::GetWordRect(TRect& R) {
    const Integer start = Control->SelStart();
    TPoint first, last;
    if (!PointOfChar(Control, start, first)) {
        R.Left = -1;
        return;
    }
    if (!PointOfChar(Control, start + Control->SelLength(), last))
        last = NoPoint; // passed on as the control reports it
    first = Control->ClientToScreen(first);
    last = Control->ClientToScreen(last);
    R.Left = first.X;
    R.Top = first.Y;
    R.Right = last.X;
    R.Bottom = last.Y + LineHeight;
}

void TCustomMemoParser::ScrollToWord() {
    const auto line =
        static_cast<Integer>(Send(Control, EM_LINEFROMCHAR, static_cast<WPARAM>(Control->SelStart())));
    const auto first = static_cast<Integer>(Send(Control, EM_GETFIRSTVISIBLELINE));
    Send(Control, EM_LINESCROLL, 0, line - HalfPage - first);
}

void TCustomMemoParser::MoveToWordStart() {
    if (Column <= 1) return;
    TStrings& lines = *Control->Lines();
    const string text = Line >= 0 && Line < lines.Count() ? lines[Line] : string();
    while (Column > 1 && Column <= static_cast<Integer>(text.size()) && IsWordChar(text[Column - 1])) {
        --Column;
        --Position;
    }
    if (Column > 1) {
        ++Column;
        ++Position;
    }
}

bool TCustomMemoParser::DeleteSpace() {
    if (Column < 1) {
        Position += 1 - Column;
        Column = 1;
    }
    TStrings& lines = *Control->Lines();
    if (Line < 0 || Line >= lines.Count()) return false;
    const string text = lines[Line];
    if (Column > static_cast<Integer>(text.size()) || text[Column - 1] != ' ') return false;
    return TParser::DeleteSpace();
}

string TCustomMemoParser::GetSelectedText() {
    return Control->SelText();
}

bool TCustomMemoParser::PositionPastText() {
    return Position > Control->Model().Length();
}

// ---- TCustomRichEditParser ----

void TCustomRichEditParser::GetWordRect(TRect& R) {
    const Integer start = Control->SelStart();
    TPoint first, last;
    if (!PointOfChar(Control, start, first)) {
        R.Left = -1;
        return;
    }
    if (!PointOfChar(Control, start + Control->SelLength(), last)) last = first;
    first = Control->ClientToScreen(first);
    last = Control->ClientToScreen(last);
    R.Left = first.X;
    R.Top = first.Y;
    R.Right = last.X;
    R.Bottom = last.Y + LineHeight;
}
