// The message-driven parser: every read, selection, replacement and measurement goes through edit-control
// messages, one line at a time.
#include "spelling/vlWinAPI.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/TextPane.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The control's lines, read through messages; it tells the control of the walk's progress.
class TWinAPILines : public TLineSource {
public:
    explicit TWinAPILines(TWinAPIEditorSpellParser& Parser) : FParser(Parser) {}
    Integer LineCount() override { return FParser.LineCount(); }
    const string& LineText(Integer Line) override {
        const string& text = FParser.ReadLine(Line);
        FReadLine = Line < 0 ? -1 : Line;
        return text;
    }
    // The line read last in this call has the start it was read at: nothing since has been told the control
    // that could have moved it, so it is not asked again.
    Integer LineStart(Integer Line) override {
        if (Line == FReadLine && Line == FParser.FKeptLine) return FParser.FKeptStart;
        return static_cast<Integer>(FParser.Send(EM_LINEINDEX, static_cast<WPARAM>(Line)));
    }
    Integer LineFromChar(Integer Index) override {
        return static_cast<Integer>(FParser.Send(EM_LINEFROMCHAR, static_cast<WPARAM>(Index)));
    }
    // The control's handlers of the private messages may edit the text: what was read is asked again after.
    void LineLeft(Integer Line) override {
        FReadLine = -1;
        FParser.Perform(SPM_LINEDONE, 0, Line);
    }
    void WalkEnded() override {
        FReadLine = -1;
        FParser.Perform(SPM_WORDFOUND, static_cast<WPARAM>(-1), -1);
    }
    void WordFound(Integer Column, Integer Line) override {
        FReadLine = -1;
        FParser.Perform(SPM_WORDFOUND, static_cast<WPARAM>(Column), Line);
    }
    // The messages show a soft break themselves: the next line starts where this one's characters end. A
    // kept line whose length is no longer its line's is read again by the next LineText.
    bool SoftBreakAfter(Integer Line) override {
        if (Line < 0) return false;
        const Integer start = LineStart(Line);
        if (start < 0) return false;
        const auto length = static_cast<Integer>(FParser.Send(EM_LINELENGTH, static_cast<WPARAM>(start)));
        if (Line == FParser.FKeptLine && length != FParser.FKeptLength) {
            FParser.ForgetLine();
            FReadLine = -1;
        }
        if (length <= 0) return false;
        return FParser.Send(EM_LINEINDEX, static_cast<WPARAM>(Line + 1)) == start + length;
    }

private:
    TWinAPIEditorSpellParser& FParser;
    Integer FReadLine = -1;
};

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
    // A control of our own tells every change of its text; any other is known by its messages alone.
    if (TTextModel* model = TextModelOf(Control)) FollowChanges(model->Observers(), 1);
    WatchControl(Control);
}

LRESULT TWinAPIEditorSpellParser::Send(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return SendMessageA(Control->Handle(), Msg, WParam, LParam);
}

LRESULT TWinAPIEditorSpellParser::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return Control->Perform(Msg, WParam, LParam);
}

Integer TWinAPIEditorSpellParser::LineCount() {
    auto count = static_cast<Integer>(Send(EM_GETLINECOUNT));
    // The text length first: for a one-line text that is not empty it settles the question alone.
    if (count == 1 && Perform(WM_GETTEXTLENGTH) == 0 &&
        Send(EM_LINELENGTH, static_cast<WPARAM>(Send(EM_LINEINDEX, 0)), 0) == 0)
        count = 0;
    return std::max(count, 0);
}

const string& TWinAPIEditorSpellParser::ReadLine(Integer Index) {
    if (Index < 0) { // -1 would name the caret's line
        ForgetLine();
        FKeptText.clear();
        return FKeptText;
    }
    const auto start = static_cast<Integer>(Send(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    if (Index == FKeptLine && start == FKeptStart && FollowsChanges() && TextChanges() == FKeptChanges)
        return FKeptText;
    const auto length = start < 0 ? 0 : static_cast<Integer>(Send(EM_LINELENGTH, static_cast<WPARAM>(start)));
    // A change elsewhere leaves this line's text as it was; one here moves its start or changes its length.
    if (Index == FKeptLine && start == FKeptStart && length == FKeptLength) {
        FKeptChanges = TextChanges();
        return FKeptText;
    }
    FKeptLine = Index;
    FKeptStart = start;
    FKeptLength = length;
    FKeptChanges = TextChanges();
    FKeptText.clear();
    if (start < 0 || length <= 0) return FKeptText;
    if (length <= 0xFFFF) {
        // The buffer's first Word tells the control its size; at least two bytes hold that Word.
        LineBuffer.assign(std::max<size_t>(static_cast<size_t>(length), sizeof(Word)), '\0');
        const Word size = static_cast<Word>(length);
        std::memcpy(LineBuffer.data(), &size, sizeof size);
        const LRESULT copied =
            Send(EM_GETLINE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(LineBuffer.data()));
        FKeptText.assign(LineBuffer.data(), static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    } else {
        // Too long for the Word that sizes an EM_GETLINE buffer, and no edit-control message reads from a
        // given index: the text up to the end of this line, once for the whole walk over the line.
        const size_t size = static_cast<size_t>(start) + static_cast<size_t>(length) + 1;
        LineBuffer.assign(size, '\0');
        const LRESULT copied = Perform(WM_GETTEXT, size, reinterpret_cast<LPARAM>(LineBuffer.data()));
        const LRESULT got = std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(size - 1));
        if (got > start)
            FKeptText.assign(LineBuffer.data() + start,
                             static_cast<size_t>(std::min<LRESULT>(got - start, length)));
        // The buffer held the text before the line too; it is not kept.
        std::vector<char>().swap(LineBuffer);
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
    ForgetLine();
    TWinAPILines lines(*this);
    SetRangeInLines(lines, Start, Stop);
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

void TWinAPIEditorSpellParser::GetNextWord(string& Word) {
    TWinAPILines lines(*this);
    SpecialWord = false;
    NoRepeatCheck = false;
    Word.clear();
    const Integer count = LineCount();
    if (count == 0 || Line >= count) {
        Finished = true;
        lines.WalkEnded();
        return;
    }
    WalkLines(lines, count, Word);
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
    // A control may keep its text: a read-only one is not written (the person may not change it, nor may the
    // check), and one may put its text back (one whose data cannot be stored).
    const string whole = WholeText();
    const bool changes = whole.compare(static_cast<size_t>(std::clamp(start, 0, before)),
                                       static_cast<size_t>(std::max(end - start, 0)), text) != 0;
    const auto* edit = dynamic_cast<const TCustomEdit*>(Control);
    if (changes && edit && edit->ReadOnly()) {
        Refused();
        return;
    }
    {
        TOwnChange own(*this);
        Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The control's OnChange may have freed it.
    StopIfGone();
    if (changes && WholeText() == whole) {
        ForgetLine();
        Refused();
        Door();
        return;
    }
    Door();
    const auto length = static_cast<Integer>(Perform(WM_GETTEXTLENGTH)) - before + (end - start);
    ForgetLine();
    Replaced(end - start,
             length == static_cast<Integer>(text.size()) ? text : TextRange(start, start + length));
    // The control counts the lines it shows: in a wrapping control any change of length can flow the word
    // and what follows it onto other lines, so its line and column are found anew from Position.
    if (!FAcrossLines) {
        TWinAPILines lines(*this);
        const Integer index = std::max(Position - 1, 0);
        Line = lines.LineFromChar(index);
        Column = index - lines.LineStart(Line) + 1;
    }
}

void TWinAPIEditorSpellParser::GetControlRect(TRect& R) {
    ControlScreenRect(Control, R);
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
    const bool hasFirst = PointOf(start, first);
    if (!PointOf(end, last)) // the end of the text has no point of its own
        last = first;
    WordScreenRect(Control, LineHeight, hasFirst ? &first : nullptr, last, false, R);
}

void TWinAPIEditorSpellParser::ScrollToWord() {
    Integer start, end;
    Selection(start, end);
    const auto line = static_cast<Integer>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(start)));
    const auto first = static_cast<Integer>(Send(EM_GETFIRSTVISIBLELINE));
    Send(EM_LINESCROLL, 0, line - HalfPage - first);
}

void TWinAPIEditorSpellParser::MoveToWordStart() {
    TWinAPILines lines(*this);
    MoveToWordStartInLine(lines);
}

void TWinAPIEditorSpellParser::BeginCheck() {
    WordLength = 0;
    Finished = false;
}

bool TWinAPIEditorSpellParser::DeleteSpace() {
    TWinAPILines lines(*this);
    return DeleteSpaceInLine(lines);
}

string TWinAPIEditorSpellParser::GetSelectedText() {
    ForgetLine();
    Integer s, e;
    Selection(s, e);
    return TextRange(s, e);
}

string TWinAPIEditorSpellParser::WholeText() {
    const auto length = static_cast<size_t>(std::max<LRESULT>(Perform(WM_GETTEXTLENGTH), 0));
    string text(length + 1, '\0');
    const LRESULT copied = Perform(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
    return text;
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

Integer TWinAPIEditorSpellParser::TextEnd() {
    return static_cast<Integer>(Perform(WM_GETTEXTLENGTH));
}

string TWinAPIEditorSpellParser::TextBetween(Integer From, Integer To) {
    // Positions count from 1, the control's indexes from 0.
    const Integer from = std::max(From, 1) - 1;
    const Integer to = std::min<Int64>(Int64(To) - 1, Perform(WM_GETTEXTLENGTH));
    return from < to ? TextRange(from, to) : string();
}
