// The plus-memo parser.
#include "adapters/pmparser.h"

#include <algorithm>

TPlusMemoParser::TPlusMemoParser(TControl* Memo)
    : TParser(Memo), Memo(dynamic_cast<TPlusMemo*>(Memo)), Navigator(std::make_unique<TPlusNavigator>(Memo)) {
    RangeEnd = this->Memo->CharCount();
    Line = 0;
    FollowChanges(this->Memo->Model().Observers(), 0);
    WatchControl(this->Memo);
}

TPlusMemoParser::~TPlusMemoParser() = default;

void TPlusMemoParser::SetRange(Integer Start, Integer Stop) {
    // Line and Column are taken from Start before the step back to the word start, so that the step measures
    // the line that holds Start (Column counting from 1 for Position, as after StartAtCursor).
    Navigator->SetPos(Start);
    Line = Navigator->DisplayLine();
    Column = Navigator->DisplayCol() + 1;
    TParser::SetRange(Start, Stop);
    Memo->SetSelLength(0);
    Memo->SetSelStart(Position);
    Line = Memo->SelLine();
    Column = Memo->SelCol();
}

void TPlusMemoParser::StartAtCursor() {
    Line = Memo->SelLine();
    Column = Memo->SelCol();
    Position = Memo->SelStart();
    if (Position > 0) --Position;
}

void TPlusMemoParser::StopAtSelectionEnd() {
    // A selection made forwards leaves the caret, and with it the start that StartAtCursor took, at its
    // right end (a negative length): the range still begins at its left end.
    const Integer caret = Memo->SelStart(), other = caret + Memo->SelLength();
    SetRange(std::min(Position, std::min(caret, other)), std::max(caret, other));
}

void TPlusMemoParser::GetNextWord(string& Word) {
    IgnoreHTML = true;
    SpecialWord = false;
    NoRepeatCheck = false;
    const Integer n = Memo->CharCount();
    if (n == 0 || n < Position) {
        Finished = true;
        return;
    }
    Position += WordLength;
    while (Position < n) {
        if (IsWordChar(Memo->CharAt(Position))) break;
        if (Memo->CharAt(Position) == '<') {
            NoRepeatCheck = true;
            // An unclosed tag ends at the end of the text.
            while (Position < n && Memo->CharAt(Position) != '>') ++Position;
        }
        ++Position;
    }
    if (Position >= n || Position >= RangeEnd) {
        Finished = true;
        return;
    }
    WordLength = 0;
    while (Position + WordLength < n && IsWordChar(Memo->CharAt(Position + WordLength))) ++WordLength;
    CurrentWord = Memo->GetTextPart(Position, Position + WordLength);
    if (IgnoreInternet && Position + WordLength < n) {
        const char next = Memo->CharAt(Position + WordLength);
        if (next == '@' || (next == ':' && IsUrlScheme(CurrentWord.data(), WordLength, true))) {
            while (Position + WordLength < n && !IsAddressDelimiter(Memo->CharAt(Position + WordLength)))
                ++WordLength;
            SpecialWord = true;
            NoRepeatCheck = true;
            CurrentWord = Memo->GetTextPart(Position, Position + WordLength);
        }
    }
    Word = CurrentWord;
    Navigator->SetPos(Position);
    Line = Navigator->DisplayLine();
    Column = Navigator->DisplayCol();
}

void TPlusMemoParser::SelectWord() {
    Memo->SetSelLength(0);
    Memo->SetSelStart(Position);
    Memo->SetSelLength(WordLength);
}

void TPlusMemoParser::ReplaceWord(const string& NewText) {
    TParser::ReplaceWord(NewText);
    {
        TOwnChange own(*this);
        Memo->SetSelText(NewText);
    }
    WordLength = static_cast<Integer>(NewText.size());
    Door();
}

void TPlusMemoParser::GetControlRect(TRect& R) {
    ControlScreenRect(Memo, R);
}

void TPlusMemoParser::GetWordRect(TRect& R) {
    const TPoint first = Memo->ClientToScreen(Memo->CaretPoint());
    const Integer length = Memo->SelLength();
    Memo->SetSelLength(0);
    Memo->SetSelStart(Memo->SelStart() + length);
    TPoint second = Memo->CaretPoint();
    Memo->SetSelStart(Memo->SelStart() - length);
    Memo->SetSelLength(length);
    second = Memo->ClientToScreen(second);
    second.Y += Memo->LineHeight();
    if (length < 0)
        R = Rect(second.X, second.Y - Memo->LineHeight(), first.X, first.Y + Memo->LineHeight());
    else
        R = Rect(first.X, first.Y, second.X, second.Y);
}

void TPlusMemoParser::ScrollToWord() {
    const Integer half = (Memo->ClientHeight() / Memo->LineHeight()) / 2;
    Memo->SetTopLine(std::max(0, Memo->SelLine() - half));
}

namespace {

// The memo's display lines as the line walk reads them: a paragraph wraps into rows, and a word runs on over
// the end of a row that no paragraph break ends.
class TPlusMemoRows final : public TLineSource {
public:
    explicit TPlusMemoRows(TPlusMemo& Memo) : m(Memo.Model()) {}
    Integer LineCount() override { return m.RowCount(); }
    const string& LineText(Integer Line) override { return FText = m.Row(Line); }
    Integer LineStart(Integer Line) override { return m.RowIndex(Line); }
    Integer LineFromChar(Integer Index) override { return m.RowFromChar(Index); }
    bool SoftBreakAfter(Integer Line) override {
        const Integer start = m.RowIndex(Line), length = m.RowLength(Line);
        return start >= 0 && length > 0 && m.RowIndex(Line + 1) == start + length;
    }

private:
    const TTextModel& m;
    string FText;
};

} // namespace

void TPlusMemoParser::MoveToWordStart() {
    TPlusMemoRows rows(*Memo);
    MoveToWordStartInLine(rows);
}

bool TPlusMemoParser::DeleteSpace() {
    if (Memo->CharAt(Position) != ' ') return false;
    return TParser::DeleteSpace();
}

string TPlusMemoParser::GetSelectedText() {
    return Memo->SelText();
}

bool TPlusMemoParser::PositionPastText() {
    return Position >= Memo->CharCount();
}

Integer TPlusMemoParser::TextEnd() {
    return Memo->CharCount();
}

string TPlusMemoParser::TextBetween(Integer From, Integer To) {
    const Integer from = std::clamp(From, 0, Memo->CharCount());
    return Memo->GetTextPart(from, std::clamp(To, from, Memo->CharCount()));
}
