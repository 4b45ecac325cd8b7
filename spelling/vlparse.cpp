// The parser base: defaults, the word walk over a flat text, replacement bookkeeping and the undo stack.
#include "spelling/vlparse.h"

#include "platform/classes/FreeWatch.h"

#include <algorithm>
#include <cstring>

TUndo::TUndo(Integer Column, Integer Line, Integer Position, Integer WordLength)
    : Column(Column), Line(Line), Position(Position), WordLength(WordLength) {}

class TParser::TRecordAnchors : public TTextObserver {
public:
    explicit TRecordAnchors(TParser& Parser) : FParser(Parser) {}
    void TextReplaced(Integer Index, Integer Removed, Integer Inserted) override {
        ++FParser.FTextChanges;
        FParser.OthersChanged(Index, Removed, Inserted);
    }
    void TextGone() override { FParser.FFollowed = nullptr; }

private:
    TParser& FParser;
};

// The parser's own link to the control it writes into.
class TParser::TControlWatch : public TFreeWatch {
public:
    explicit TControlWatch(TParser& Parser) : TFreeWatch([&Parser](TComponent*) { Parser.Stop(); }) {}
};

TParser::TParser(void* Source) : Source(Source) {}

TParser::~TParser() {
    if (FFollowed) FFollowed->Remove(FAnchors.get());
}

void TParser::WatchControl(TComponent* Control) {
    if (!FControlWatch) FControlWatch = std::make_unique<TControlWatch>(*this);
    Control->FreeNotification(FControlWatch.get());
}

void TParser::FollowChanges(TTextObservers& Observers, Integer First) {
    if (FFollowed) FFollowed->Remove(FAnchors.get());
    if (!FAnchors) FAnchors = std::make_unique<TRecordAnchors>(*this);
    FFollowed = &Observers;
    FFollowedFirst = First;
    Observers.Add(FAnchors.get());
}

void TParser::OthersChanged(Integer Index, Integer Removed, Integer Inserted) {
    if (FOwnChangePending) {
        // The parser's own replacement: ReplaceWord has moved the records already.
        FOwnChangePending = false;
        return;
    }
    ++FOthersChanges;
    const Int64 end = Int64(Index) + Removed;
    const Int64 change = Int64(Inserted) - Removed;
    for (const auto& record : UndoList) {
        if (record->Within.Gap != 0) continue; // it follows the record of the word it stood in
        const Int64 start = Int64(record->Position) - FFollowedFirst;
        const Int64 stop = start + static_cast<Int64>(LeftBy(*record).size());
        // Before the record's text, or typed right at its start; where a deleted word left nothing, what is
        // typed there comes after the gap, as a word that the undo puts back stood before it.
        if (end < start || (end == start && (Removed > 0 || stop > start)))
            record->Position = static_cast<Integer>(std::clamp<Int64>(record->Position + change, INT32_MIN, INT32_MAX));
        else if (Index < stop) // inside it
            record->Broken = true;
    }
    if (OnOthersChange) OnOthersChange(Index <= Int64(Position) - FFollowedFirst + WordLength);
}

void TParser::SetIgnoreHTML(bool Value) {
    IgnoreHTML = Value;
}

void TParser::SetWordChars(const string& Chars) {
    WordChars = Chars;
}

void TParser::FireUndoEvent(TUndo* Undo, const TUndoEvent& Event) {
    // Also when the record was the last one on the stack: Undo Last of the first action of a check must
    // reach the listeners like any other. A stopped parser tells nobody: whoever set the event may be gone.
    if (!Event || Undo == nullptr) return;
    Door();
    switch (Undo->Action) {
    case acChangeAll:
        Undo->Kind = 0;
        break;
    case acChange:
    case acDeleteWithSpace:
        Undo->Kind = 2;
        break;
    case acIgnoreAll:
        Undo->Kind = 3;
        break;
    case acIgnore:
        Undo->Kind = 4;
        break;
    case acAdd:
        Undo->Kind = 5;
        break;
    case acAutoCorrect:
        Undo->Kind = 6;
        break;
    default:
        Undo->Kind = 1;
        break;
    }
    Event(this, Source, Undo->Kind, Undo);
    Door();
}

void TParser::SetRange(Integer Start, Integer Stop) {
    RangeStart = Start;
    Position = Start;
    RangeEnd = Stop;
    MoveToWordStart();
}

void TParser::SetRangeEx(Integer Start, Integer Stop, Integer, Integer) {
    SetRange(Start, Stop);
}

void TParser::StartAtCursor() {}

void TParser::StopAtSelectionEnd() {}

void TParser::GetNextWord(string&) {}

void TParser::SelectWord() {}

namespace {

// A range end or a position moved by a change in length; a range "to the end" may stand at the largest
// Integer, and must stay there rather than wrap.
Integer Moved(Integer Value, Int64 Change) {
    return static_cast<Integer>(std::clamp<Int64>(Int64(Value) + Change, INT32_MIN, INT32_MAX));
}

// The line that holds a column counted past the end of Line: past a soft break it names a character of the
// next line, and the column is made that line's own. Returns the text of the line it ends on.
const string* PastSoftBreaks(TLineSource& Lines, Integer& Line, Integer& Column) {
    const string* text = &Lines.LineText(Line);
    while (Column > static_cast<Integer>(text->size())) {
        const bool soft = Lines.SoftBreakAfter(Line);
        text = &Lines.LineText(Line);
        if (!soft || Column <= static_cast<Integer>(text->size())) break;
        Column -= static_cast<Integer>(text->size());
        text = &Lines.LineText(++Line);
    }
    return text;
}

} // namespace

void TParser::ReplaceWord(const string& NewText) {
    ReplaceRefused = false;
    const Int64 change = Int64(NewText.size()) - WordLength;
    RangeEnd = Moved(RangeEnd, change);
    // The records of words after the replaced text keep pointing at their words, so that Undo Last finds
    // them after a later replacement before them (an automatic one too).
    const Int64 end = Int64(Position) + std::max(WordLength, 0);
    // The gap is the word's whose record stands here; an automatic replacement's is nobody's.
    const uint64_t gap = !UndoList.empty() && UndoList.back()->Position == Position ? UndoList.back()->Serial : 0;
    for (const auto& record : UndoList) {
        // A record inside a word that went stays where it stood in that word until the word comes back: no
        // change elsewhere moves it, and no later gap takes the place of that word's in its chain.
        if (record->Within.Gap != 0) continue;
        if (gap != 0 && record->Position > Position && record->Position < end)
            record->Within = {gap, record->Position - Position};
        else if (record->Position > Position && record->Position >= end) {
            record->Position = Moved(record->Position, change);
            // A word deleted with the blank after it goes in steps; a record between the word and the blank
            // goes back between them.
            if (record->Nearing.Gap != gap || gap == 0) record->Nearing = {gap, 0};
            record->Nearing.Offset = static_cast<Integer>(record->Nearing.Offset - change);
            if (record->Position == Position) record->FollowsGaps.push_back(record->Nearing);
        }
    }
    SetUndoReplacement(NewText);
}

void TParser::GetControlRect(TRect& R) {
    R.Left = -1;
}

void TParser::GetWordRect(TRect& R) {
    R.Left = -1;
}

void TParser::ScrollToWord() {}

void TParser::MoveToWordStart() {}

void TParser::BeginCheck() {}

bool TParser::DeleteSpace() {
    WordLength = 1;
    Undoing = true;
    SelectWord();
    ReplaceWord("");
    Undoing = false;
    return true;
}

void TParser::InsertSpace() {
    WordLength = PositionPastText() ? 0 : 1;
    Undoing = true;
    SelectWord();
    string selected = WordLength > 0 ? GetSelectedText() : string();
    if (selected == "\n") {
        // The LF of a CR LF pair: the space goes before the pair, never between its halves.
        --Position;
        SelectWord();
        if (GetSelectedText() == "\r") {
            selected = "\r";
        } else {
            ++Position;
            SelectWord();
        }
    }
    if (selected == "\r" || selected == "\n") {
        // A control takes a CR or LF typed alone for a whole line break: the space goes in before the
        // break without retyping it.
        WordLength = 0;
        SelectWord();
        selected.clear();
    }
    string text(1, ' ');
    text += selected;
    ReplaceWord(text);
    Undoing = false;
}

string TParser::GetSelectedText() {
    return CurrentWord;
}

void TParser::SetUndoAction(Integer Action) {
    if (UndoList.empty()) return;
    TUndo* top = UndoList.back().get();
    top->Action = Action;
    // A repeated word has just been deleted: what now follows its gap is what its undo must find there.
    if (Action == acChange || Action == acDeleteWithSpace) top->CharAfter = CharAt(top->Position);
    if (OnAction) FireUndoEvent(top, OnAction);
}

void TParser::SetUndoReplacement(const string& NewText) {
    if (Undoing || UndoList.empty()) return;
    TUndo* top = UndoList.back().get();
    top->Word = CurrentWord;
    top->Replacement = NewText;
    top->HasReplacement = true;
}

void TParser::GotoUndo(TUndo*) {}

void TParser::PushUndo() {
    auto record = std::make_unique<TUndo>(Column, Line, Position, WordLength);
    record->Word = CurrentWord;
    record->Serial = ++FLastSerial;
    record->CharBefore = CharAt(Position - 1);
    record->CharAfter = CharAt(Position + WordLength);
    UndoList.push_back(std::move(record));
    const size_t limit = static_cast<size_t>(std::max(MaxUndo, 0));
    if (UndoList.size() > limit)
        UndoList.erase(UndoList.begin(), UndoList.begin() + static_cast<ptrdiff_t>(UndoList.size() - limit));
}

std::unique_ptr<TUndo> TParser::PopUndo() {
    if (!CanUndo()) return nullptr;
    const TSteps steps(*this);
    const std::unique_ptr<TUndo> shown = std::move(UndoList.back());
    UndoList.pop_back();
    std::unique_ptr<TUndo> undo = std::move(UndoList.back());
    UndoList.pop_back();

    if (Restorable(*undo)) {
        Column = undo->Column;
        Line = undo->Line;
        Position = undo->Position;
        const bool deleted = undo->Action == acChange || undo->Action == acDeleteWithSpace;
        // The words that came to stand in the gap when this word went move on with it as it comes back; an
        // earlier record of this very word, also there, stays.
        std::vector<TUndo*> following;
        if (deleted || (undo->HasReplacement && undo->Replacement.empty()))
            for (const auto& record : UndoList)
                if (!record->FollowsGaps.empty() && record->FollowsGaps.back().Gap == undo->Serial &&
                    record->Position == Position)
                    following.push_back(record.get());
        const Integer textEnd = TextEnd();
        WordLength = 0;
        if (deleted) InsertSpace();
        if (undo->Action == acDeleteWithSpace) InsertSpace();
        if (undo->HasReplacement) {
            WordLength = static_cast<Integer>(undo->Replacement.size());
            Undoing = true;
            GotoUndo(undo.get());
            SelectWord();
            if (TextAtWord() == undo->Replacement) ReplaceWord(undo->Word);
            Undoing = false;
        }
        const Int64 grown = Int64(TextEnd()) - textEnd;
        for (TUndo* record : following) {
            record->Position = Moved(record->Position, std::clamp<Int64>(record->FollowsGaps.back().Offset, 0, grown));
            record->FollowsGaps.pop_back();
        }
        for (const auto& record : UndoList)
            if (record->Within.Gap == undo->Serial) {
                const Int64 offset = std::min<Int64>(record->Within.Offset, Int64(undo->Word.size()));
                record->Position = Moved(undo->Position, offset);
                record->Within = {};
            }
    } else {
        // The text around the record is no longer what the action left there (the person has edited it
        // since): the text stays as it is, and the check goes on at the word on show.
        Column = shown->Column;
        Line = shown->Line;
        Position = shown->Position;
    }
    WordLength = 0;
    FAcrossLines = true;
    FireUndoEvent(undo.get(), OnUndo);
    return undo;
}

bool TParser::DeleteWord() {
    const TSteps steps(*this);
    ReplaceWord(" ");
    // A control that keeps its text has nothing around the word to take away.
    if (ReplaceRefused) return false;
    DeleteSpace();
    return DeleteSpace();
}

const string& TParser::LeftBy(const TUndo& Undo) {
    static const string gap;
    const bool deleted = Undo.Action == acChange || Undo.Action == acDeleteWithSpace;
    return deleted ? gap : Undo.HasReplacement ? Undo.Replacement : Undo.Word;
}

bool TParser::SideHolds(Integer Now, Integer Was) const {
    auto bounds = [&](Integer c) { return c < 0 || !IsWordChar(static_cast<char>(c)); };
    return Now == Was || (bounds(Now) && bounds(Was));
}

bool TParser::Restorable(const TUndo& Undo) {
    // Still inside a word whose undo found its text changed: where it stood is no longer known.
    if (Undo.Within.Gap != 0) return false;
    const string& left = LeftBy(Undo);
    const Integer end = Moved(Undo.Position, Int64(left.size()));
    if (TextBetween(Undo.Position, end) != left) return false;
    const Integer before = CharAt(Undo.Position - 1), after = CharAt(end);
    // Where the record has followed every change, what stands beside its text may have changed without
    // touching it (the person typed a word and a blank before it): it only must not join the text to a word.
    if (FollowsChanges()) return !Undo.Broken && SideHolds(before, Undo.CharBefore) && SideHolds(after, Undo.CharAfter);
    // Otherwise the characters on either side tell whether the text there is still what the action left.
    return before == Undo.CharBefore && after == Undo.CharAfter;
}

bool TParser::CanUndo() {
    return UndoList.size() > 1;
}

bool TParser::PositionPastText() {
    return false;
}

string TParser::TextAtWord() {
    return GetSelectedText();
}

string TParser::TextBetween(Integer From, Integer To) {
    // A parser that knows no other way reads through its selection.
    const Integer position = Position, length = WordLength;
    Position = From;
    WordLength = std::max(To - From, 0);
    SelectWord();
    string text = TextAtWord();
    Position = position;
    WordLength = length;
    SelectWord();
    return text;
}

string TParser::Slice(const char* Text, Integer Length, Integer First, Integer From, Integer To) {
    const Integer from = std::clamp(From, First, First + Length);
    const Integer to = std::clamp(To, from, First + Length);
    return string(Text + (from - First), static_cast<size_t>(to - from));
}

Integer TParser::CharAt(Integer P) {
    const string c = TextBetween(P, Moved(P, 1));
    return c.size() == 1 ? static_cast<unsigned char>(c[0]) : -1;
}

Integer TParser::TextEnd() {
    return RangeEnd;
}

const std::array<bool, 256>& TParser::WordTable() const {
    // The field is public and may be assigned directly, so the table follows its current value.
    if (!FWordTableValid || FWordTableChars != WordChars) {
        FWordTable.fill(false);
        for (char c : WordChars) FWordTable[static_cast<unsigned char>(c)] = true;
        FWordTable[0] = false; // a NUL ends a buffer's text; it never belongs to a word
        FWordTableChars = WordChars;
        FWordTableValid = true;
    }
    return FWordTable;
}

bool TParser::IsAddressDelimiter(char c) {
    return c != '\0' && std::strchr(AddressDelimiters, c) != nullptr;
}

bool TParser::IsUrlScheme(const char* Text, Integer Length, bool AllSchemes) {
    auto is = [&](const char* scheme) {
        const auto n = static_cast<Integer>(std::strlen(scheme));
        if (n != Length) return false;
        for (Integer i = 0; i < n; ++i) {
            char c = Text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return is("http") || (AllSchemes && (is("ftp") || is("news")));
}

void TParser::MeasureWord(const char* Text, Integer Length, Integer Start, bool AllSchemes) {
    const auto& table = WordTable();
    auto inside = [&] { return Start + WordLength < Length; };
    WordLength = 1;
    while (inside() && table[static_cast<unsigned char>(Text[Start + WordLength])]) ++WordLength;
    if (!IgnoreInternet || !inside()) return;
    const char next = Text[Start + WordLength];
    if (next == '@' || (next == ':' && IsUrlScheme(Text + Start, WordLength, AllSchemes))) {
        while (inside() && !IsAddressDelimiter(Text[Start + WordLength])) ++WordLength;
        SpecialWord = true;
        NoRepeatCheck = true;
    }
}

void TParser::WalkFlatText(const char* Text, Integer Length, Integer First, bool AllSchemes, string& Word) {
    SpecialWord = false;
    NoRepeatCheck = false;
    Position += WordLength;
    if (Position < First) Position = First;

    const auto& table = WordTable();
    const Integer end = First + Length; // the first position after the text
    auto at = [&](Integer p) { return Text[p - First]; };

    while (Position < end && Position <= RangeEnd && !table[static_cast<unsigned char>(at(Position))]) {
        if (IgnoreHTML && at(Position) == '<') {
            NoRepeatCheck = true;
            while (Position < end && at(Position) != '>') ++Position;
        }
        ++Position;
    }
    if (Position >= end || Position > RangeEnd) {
        Finished = true;
        return;
    }
    MeasureWord(Text, Length, Position - First, AllSchemes);
    CurrentWord.assign(Text + (Position - First), static_cast<size_t>(WordLength));
    Word = CurrentWord;
}

void TParser::MoveToWordStartIn(const char* Text, Integer Length, Integer First) {
    const Integer end = First + Length;
    while (Position > First && Position < end && IsWordChar(Text[Position - First])) --Position;
    if (Position > First) ++Position;
}

bool TParser::DeleteSpaceIn(const char* Text, Integer Length, Integer First) {
    const Integer pos = std::max(Position, First);
    if (pos >= First + Length || Text[pos - First] != ' ') return false;
    Position = pos;
    return TParser::DeleteSpace();
}

void TParser::InsertSpaceIn(const char* Text, Integer Length, Integer First) {
    // Neither flat source has a selection: the inserted text is made from the text itself.
    Position = std::max(Position, First);
    // The LF of a CR LF pair: the space goes before the pair, never between its halves.
    if (Position > First && Position < First + Length && Text[Position - First] == '\n' &&
        Text[Position - First - 1] == '\r')
        --Position;
    const bool past = Position >= First + Length;
    WordLength = past ? 0 : 1;
    Undoing = true;
    SelectWord();
    string text(1, ' ');
    if (!past) text += Text[Position - First];
    ReplaceWord(text);
    Undoing = false;
}

void TParser::SetRangeInLines(TLineSource& Lines, Integer Start, Integer Stop) {
    FAcrossLines = false;
    // Unlike the base, no step back to a word start before Line and Column are known: with the line and
    // column of an earlier walk it would measure the wrong line and could start before the caret's word.
    RangeStart = Start;
    Position = Start;
    RangeEnd = Stop;
    Line = Lines.LineFromChar(std::max(Start, 0));
    Column = Position - Lines.LineStart(std::max(Line, 0));
    MoveToWordStartInLine(Lines);
}

void TParser::WalkLines(TLineSource& Lines, Integer Count, string& Word) {
    auto end = [&] {
        Finished = true;
        Lines.WalkEnded();
    };
    if (FAcrossLines) {
        // The text after a replacement that holds a line break lies on another line than Column suggests.
        const Integer index = std::max(Position - 1, 0) + WordLength;
        Line = Lines.LineFromChar(index);
        Column = index - Lines.LineStart(Line) + 1;
        FAcrossLines = false;
        if (Line >= Count) { // the replacement ended the text with a line break
            end();
            return;
        }
    } else {
        Line = std::max(Line, 0);
        Column += WordLength;
    }
    if (Column < 1) Column = 1;

    const auto& table = WordTable();
    const string* text = &Lines.LineText(Line);
    auto at = [&] { return (*text)[static_cast<size_t>(Column - 1)]; };
    auto pastLine = [&] { return Column > static_cast<Integer>(text->size()); };
    // Leaves the current line; false when the text has ended. Past a soft break the column goes on counting
    // in the next line (a word that ran over the break ends there). A line the source finds longer than it
    // was read (laid out anew, the text the same) is not left: the walk goes on in it.
    auto nextLine = [&] {
        const bool soft = Lines.SoftBreakAfter(Line);
        text = &Lines.LineText(Line);
        if (!pastLine()) return true;
        const Integer over = Column - static_cast<Integer>(text->size());
        Lines.LineLeft(Line);
        ++Line;
        if (Line >= Count) {
            end();
            return false;
        }
        Column = soft ? std::max(over, 1) : 1;
        text = &Lines.LineText(Line);
        return true;
    };

    for (;;) {
        if (pastLine()) {
            if (!nextLine()) return;
            continue;
        }
        if (IgnoreQuoted && QuoteChars.find((*text)[0]) != string::npos) {
            // Hidden text, as a tag is: a word before it and one after it are no repetition.
            NoRepeatCheck = true;
            Column = static_cast<Integer>(text->size()) + 1;
            continue;
        }
        if (IgnoreHTML && at() == '<') {
            NoRepeatCheck = true;
            ++Column;
            for (;;) {
                if (pastLine()) {
                    if (!nextLine()) return;
                    continue;
                }
                if (at() == '>') break;
                ++Column;
            }
        }
        if (!table[static_cast<unsigned char>(at())]) {
            ++Column;
            continue;
        }
        break;
    }

    Position = Lines.LineStart(Line) + Column;
    if (Position > RangeEnd) {
        end();
        return;
    }
    MeasureWord(text->data(), static_cast<Integer>(text->size()), Column - 1, true);
    bool soft = false;
    while (Column - 1 + WordLength == static_cast<Integer>(text->size())) {
        const size_t had = text->size();
        soft = Lines.SoftBreakAfter(Line);
        text = &Lines.LineText(Line);
        if (text->size() == had) break;
        MeasureWord(text->data(), static_cast<Integer>(text->size()), Column - 1, true); // laid out anew
        soft = false;
    }
    if (soft) {
        // The word reaches a soft break: it is one word with what goes on after the break, found and
        // replaced whole.
        string joined = text->substr(static_cast<size_t>(Column - 1));
        for (Integer row = Line; WordLength == static_cast<Integer>(joined.size()) && row + 1 < Count &&
                                 Lines.SoftBreakAfter(row);) {
            joined += Lines.LineText(++row);
            MeasureWord(joined.data(), static_cast<Integer>(joined.size()), 0, true);
        }
        CurrentWord = joined.substr(0, static_cast<size_t>(WordLength));
    } else {
        CurrentWord = text->substr(static_cast<size_t>(Column - 1), static_cast<size_t>(WordLength));
    }
    Word = CurrentWord;
    if (!SpecialWord) Lines.WordFound(Column, Line);
}

void TParser::MoveToWordStartInLine(TLineSource& Lines) {
    // A column before the first names the end of the line before; past a soft break that is a character of
    // the same line as the control holds it.
    if (Column < 1 && Line > 0 && Lines.SoftBreakAfter(Line - 1)) {
        const auto before = static_cast<Integer>(Lines.LineText(Line - 1).size());
        --Line;
        Column += before;
    }
    if (Column < 1) return;
    auto wordAt = [&](const string& Text, Integer C) {
        return C >= 1 && C <= static_cast<Integer>(Text.size()) && IsWordChar(Text[static_cast<size_t>(C - 1)]);
    };
    const string* text = PastSoftBreaks(Lines, Line, Column);
    for (;;) {
        while (Column > 1 && wordAt(*text, Column)) {
            --Column;
            --Position;
        }
        // A word that starts a line after a soft break may have begun before the break.
        if (Column == 1 && wordAt(*text, 1) && Line > 0 && Lines.SoftBreakAfter(Line - 1)) {
            const string& before = Lines.LineText(Line - 1);
            if (!before.empty() && IsWordChar(before.back())) {
                --Line;
                Column = static_cast<Integer>(before.size());
                --Position;
                text = &before;
                continue;
            }
        }
        break;
    }
    if (Column > 1) {
        ++Column;
        ++Position;
    }
}

bool TParser::DeleteSpaceInLine(TLineSource& Lines) {
    if (Column < 1) {
        Position += 1 - Column;
        Column = 1;
    }
    if (Line < 0 || Line >= Lines.LineCount()) return false;
    const string* text = PastSoftBreaks(Lines, Line, Column);
    if (Column > static_cast<Integer>(text->size()) || (*text)[static_cast<size_t>(Column - 1)] != ' ')
        return false;
    return TParser::DeleteSpace();
}

void TParser::Refused() {
    ReplaceRefused = true;
    // The control holds the text it held before the write: whatever others changed meanwhile put it back.
    if (FSteps > 0) FStepsMark = FOthersChanges;
    if (Undoing || UndoList.empty()) return;
    TUndo& top = *UndoList.back();
    top.Replacement.clear();
    top.HasReplacement = false;
}

void TParser::Replaced(Integer Removed, const string& Inserted) {
    WordLength = Removed;
    TParser::ReplaceWord(Inserted);
    WordLength = static_cast<Integer>(Inserted.size());
    FAcrossLines = Inserted.find_first_of("\r\n") != string::npos;
}
