// The message-driven parser: every read, selection, replacement and measurement goes through edit-control
// messages, one line at a time.
#include "spelling/vlWinAPI.h"

#include "platform/forms/Controls.h"

#include <algorithm>
#include <climits>
#include <cstring>

TWinAPIEditorSpellParser::TWinAPIEditorSpellParser(TWinControl* Control)
    : TParser(Control), Control(Control) {
    RangeEnd = static_cast<Integer>(Perform(WM_GETTEXTLENGTH));
    Line = 0;
    // The line height comes from the device context's own default font, not from the control's font.
    HDC dc = GetDC(Control->Handle());
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, previous);
    TTextMetric metric;
    GetTextMetricsA(dc, metric);
    ReleaseDC(Control->Handle(), dc);
    LineHeight = std::max<Integer>(metric.tmHeight + metric.tmExternalLeading, 1);
    HalfPage = Control->ClientHeight() / LineHeight / 2;
}

LRESULT TWinAPIEditorSpellParser::Send(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return SendMessageA(Control->Handle(), Msg, WParam, LParam);
}

LRESULT TWinAPIEditorSpellParser::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return Control->Perform(Msg, WParam, LParam);
}

Integer TWinAPIEditorSpellParser::LineCount() {
    auto count = static_cast<Integer>(Send(EM_GETLINECOUNT));
    if (count == 1 && Send(EM_LINELENGTH, static_cast<WPARAM>(Send(EM_LINEINDEX, 0)), 0) == 0 &&
        Perform(WM_GETTEXTLENGTH) == 0)
        count = 0;
    return std::max(count, 0);
}

const string& TWinAPIEditorSpellParser::ReadLine(Integer Index) {
    if (Index == FKeptLine) return FKeptText;
    FKeptLine = Index;
    FKeptText.clear();
    if (Index < 0) // -1 would name the caret's line
        return FKeptText;
    const auto start = static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    if (start < 0) return FKeptText;
    const auto length = static_cast<Integer>(Send(EM_LINELENGTH, static_cast<WPARAM>(start)));
    if (length <= 0) return FKeptText;
    if (length <= 0xFFFF) {
        // The buffer's first Word tells the control its size; at least two bytes hold that Word.
        LineBuffer.assign(std::max<size_t>(static_cast<size_t>(length), sizeof(Word)), '\0');
        const Word size = static_cast<Word>(length);
        std::memcpy(LineBuffer.data(), &size, sizeof size);
        const LRESULT copied =
            Send(EM_GETLINE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(LineBuffer.data()));
        FKeptText.assign(LineBuffer.data(), static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    } else {
        // Too long for the Word that sizes an EM_GETLINE buffer: read the text up to the end of this line.
        const size_t size = static_cast<size_t>(start) + static_cast<size_t>(length) + 1;
        LineBuffer.assign(size, '\0');
        const LRESULT copied = Perform(WM_GETTEXT, size, reinterpret_cast<LPARAM>(LineBuffer.data()));
        const LRESULT got = std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(size - 1));
        if (got > start)
            FKeptText.assign(LineBuffer.data() + start,
                             static_cast<size_t>(std::min<LRESULT>(got - start, length)));
    }
    return FKeptText;
}

void TWinAPIEditorSpellParser::Selection(Integer& Start, Integer& End) {
    DWORD s = 0, e = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    Start = static_cast<Integer>(s);
    End = static_cast<Integer>(e);
}

void TWinAPIEditorSpellParser::SetRange(Integer Start, Integer Stop) {
    FAcrossLines = false;
    // Unlike the base, no step back to a word start before Line and Column are known: with the line and
    // column of an earlier walk it would measure the wrong line and could start before the caret's word.
    RangeStart = Start;
    Position = Start;
    RangeEnd = Stop;
    Line = static_cast<Integer>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(std::max(Start, 0))));
    Column = Position - static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(std::max(Line, 0))));
    MoveToWordStart();
}

void TWinAPIEditorSpellParser::StartAtCursor() {
    Integer start, end;
    Selection(start, end);
    SetRange(start, RangeEnd);
}

void TWinAPIEditorSpellParser::StopAtSelectionEnd() {
    Integer start, end;
    Selection(start, end);
    SetRange(Position, end);
}

void TWinAPIEditorSpellParser::EndWalk() {
    Finished = true;
    Perform(SPM_WORDFOUND, static_cast<WPARAM>(-1), -1);
}

void TWinAPIEditorSpellParser::GetNextWord(string& Word) {
    ForgetLine();
    SpecialWord = false;
    NoRepeatCheck = false;
    Word.clear();

    const Integer count = LineCount();
    if (count == 0 || Line > count) {
        EndWalk();
        return;
    }
    if (FAcrossLines) {
        // The text after a replacement that holds a line break lies on another line than Column suggests.
        const Integer index = std::max(Position - 1, 0) + WordLength;
        Line = static_cast<Integer>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
        Column = index - static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(Line))) + 1;
        FAcrossLines = false;
    } else {
        Line = std::max(Line, 0);
        Column += WordLength;
    }
    if (Column < 1) Column = 1;

    // Leaves the current line; false when the text has ended.
    auto nextLine = [&] {
        Perform(SPM_LINEDONE, 0, Line);
        ++Line;
        if (Line >= count) {
            EndWalk();
            return false;
        }
        Column = 1;
        return true;
    };

    const string* text = nullptr;
    for (;;) {
        text = &ReadLine(Line);
        const auto length = static_cast<Integer>(text->size());
        if (length < Column) {
            if (!nextLine()) return;
            continue;
        }
        if (IgnoreQuoted && QuoteChars.find((*text)[0]) != string::npos) {
            Column = length + 1;
            continue;
        }
        if (IgnoreHTML && (*text)[Column - 1] == '<') {
            NoRepeatCheck = true;
            ++Column;
            for (;;) {
                text = &ReadLine(Line);
                if (static_cast<Integer>(text->size()) < Column) {
                    if (!nextLine()) return;
                    continue;
                }
                if ((*text)[Column - 1] == '>') break;
                ++Column;
            }
        }
        if (!IsWordChar((*text)[Column - 1])) {
            ++Column;
            continue;
        }
        break;
    }

    Position = static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(Line))) + Column;
    if (Position > RangeEnd) {
        EndWalk();
        return;
    }
    const auto length = static_cast<Integer>(text->size());
    WordLength = 1;
    while (Column + WordLength <= length && IsWordChar((*text)[Column + WordLength - 1])) ++WordLength;
    if (IgnoreInternet && Column + WordLength <= length) {
        const char next = (*text)[Column + WordLength - 1];
        if (next == '@' || (next == ':' && IsUrlScheme(text->data() + Column - 1, WordLength, true))) {
            while (Column + WordLength <= length && !IsAddressDelimiter((*text)[Column + WordLength - 1]))
                ++WordLength;
            SpecialWord = true;
            NoRepeatCheck = true;
        }
    }
    CurrentWord = text->substr(static_cast<size_t>(Column - 1), static_cast<size_t>(WordLength));
    Word = CurrentWord;
    if (!SpecialWord) Perform(SPM_WORDFOUND, static_cast<WPARAM>(Column), Line);
}

void TWinAPIEditorSpellParser::SelectWord() {
    const Integer start = std::max(Position - 1, 0);
    Perform(EM_SETSEL, static_cast<WPARAM>(start), start + std::max(WordLength, 0));
}

void TWinAPIEditorSpellParser::ReplaceWord(const string& NewText) {
    // The control may store the text otherwise than given (it ends text at a NUL, and may make a lone CR or
    // LF a CR LF), so the range end, the undo record and WordLength follow what it actually holds afterwards.
    Integer start, end;
    Selection(start, end);
    const auto before = static_cast<Integer>(Perform(WM_GETTEXTLENGTH));
    const string text = NewText.substr(0, NewText.find('\0'));
    Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
    const auto length = static_cast<Integer>(Perform(WM_GETTEXTLENGTH)) - before + (end - start);
    ForgetLine();
    const string inserted =
        length == static_cast<Integer>(text.size()) ? text : TextRange(start, start + length);
    WordLength = end - start;
    TParser::ReplaceWord(inserted);
    WordLength = static_cast<Integer>(inserted.size());
    FAcrossLines = inserted.find_first_of("\r\n") != string::npos;
}

void TWinAPIEditorSpellParser::GetControlRect(TRect& R) {
    const TPoint origin = Control->ClientToScreen(Point(0, 0));
    R.Left = origin.X;
    R.Top = origin.Y;
    R.Right = origin.X + Control->Width();
    R.Bottom = origin.Y + Control->Height();
}

bool TWinAPIEditorSpellParser::PointOf(Integer Index, TPoint& P) {
    // The rich-edit form first; a control that knows only the plain-edit form leaves the point untouched and
    // is asked again in its own form.
    TPoint point{INT_MIN, INT_MIN};
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), Index);
    if (point.X != INT_MIN || point.Y != INT_MIN) {
        P = point;
        return true;
    }
    // Only for an index within the text: a control of the rich-edit form fills the point for every such
    // index, so it never gets here and is never handed a number where it expects an address.
    if (Index < 0 || Index > Perform(WM_GETTEXTLENGTH)) return false;
    const LRESULT plain = Send(EM_POSFROMCHAR, static_cast<WPARAM>(Index));
    if (plain == -1) return false;
    P = Point(LOWORD(plain), HIWORD(plain));
    return true;
}

void TWinAPIEditorSpellParser::GetWordRect(TRect& R) {
    Integer start, end;
    Selection(start, end);
    TPoint first, last;
    if (!PointOf(start, first)) {
        R.Left = -1;
        return;
    }
    if (!PointOf(end, last)) // the end of the text has no point of its own
        last = first;
    first = Control->ClientToScreen(first);
    last = Control->ClientToScreen(last);
    R.Left = first.X;
    R.Top = first.Y;
    R.Right = last.X;
    R.Bottom = last.Y + LineHeight;
}

void TWinAPIEditorSpellParser::ScrollToWord() {
    Integer start, end;
    Selection(start, end);
    const auto line = static_cast<Integer>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(start)));
    const auto first = static_cast<Integer>(Send(EM_GETFIRSTVISIBLELINE));
    Send(EM_LINESCROLL, 0, line - HalfPage - first);
}

void TWinAPIEditorSpellParser::MoveToWordStart() {
    ForgetLine();
    if (Column <= 1) return;
    const string& text = ReadLine(Line);
    while (Column > 1 && Column <= static_cast<Integer>(text.size()) && IsWordChar(text[Column - 1])) {
        --Column;
        --Position;
    }
    if (Column > 1) {
        ++Column;
        ++Position;
    }
}

void TWinAPIEditorSpellParser::BeginCheck() {
    WordLength = 0;
    Finished = false;
}

bool TWinAPIEditorSpellParser::DeleteSpace() {
    ForgetLine();
    if (Column < 1) {
        Position += 1 - Column;
        Column = 1;
    }
    if (Line < 0 || Line >= LineCount()) return false;
    const string& text = ReadLine(Line);
    if (Column > static_cast<Integer>(text.size()) || text[Column - 1] != ' ') return false;
    return TParser::DeleteSpace();
}

string TWinAPIEditorSpellParser::GetSelectedText() {
    ForgetLine();
    Integer s, e;
    Selection(s, e);
    return TextRange(s, e);
}

string TWinAPIEditorSpellParser::TextRange(Integer s, Integer e) {
    string result;
    // Line by line; the break after a line contributes exactly the characters of it that lie in the range
    // (a range of only the CR of a CR LF gives the CR alone).
    while (s < e) {
        const auto line = static_cast<Integer>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(s)));
        const auto begin = static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(line)));
        const string& text = ReadLine(line);
        const auto next = static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(line + 1)));
        const Integer stop = next < 0 ? begin + static_cast<Integer>(text.size()) : next;
        if (begin < 0 || stop <= s) break;
        for (Integer i = std::max(s, begin); i < std::min(e, stop); ++i) {
            const Integer offset = i - begin;
            if (offset < static_cast<Integer>(text.size()))
                result += text[offset];
            else
                result += "\r\n"[std::min(offset - static_cast<Integer>(text.size()), 1)];
        }
        if (next < 0) break;
        s = next;
    }
    return result;
}

bool TWinAPIEditorSpellParser::PositionPastText() {
    return Position > Perform(WM_GETTEXTLENGTH);
}
