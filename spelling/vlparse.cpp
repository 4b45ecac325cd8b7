// The parser base: defaults, the word walk over a flat text, replacement bookkeeping and the undo stack.
#include "spelling/vlparse.h"

#include <algorithm>
#include <cstring>

TUndo::TUndo(Integer Column, Integer Line, Integer Position, Integer WordLength)
    : Column(Column), Line(Line), Position(Position), WordLength(WordLength) {}

TParser::TParser(void* Source) : Source(Source) {}

TParser::~TParser() = default;

void TParser::SetIgnoreHTML(bool Value) {
    IgnoreHTML = Value;
}

void TParser::SetWordChars(const string& Chars) {
    WordChars = Chars;
}

void TParser::FireUndoEvent(TUndo* Undo, const TUndoEvent& Event) {
    // Also when the record was the last one on the stack: Undo Last of the first action of a check must
    // reach the listeners like any other.
    if (!Event || Undo == nullptr) return;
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

} // namespace

void TParser::ReplaceWord(const string& NewText) {
    ReplaceRefused = false;
    const Int64 change = Int64(NewText.size()) - WordLength;
    RangeEnd = Moved(RangeEnd, change);
    // The records of words after the replaced text keep pointing at their words, so that Undo Last finds
    // them after a later replacement before them (an automatic one too).
    const Int64 end = Int64(Position) + std::max(WordLength, 0);
    for (const auto& record : UndoList)
        if (record->Position > Position && record->Position >= end) {
            record->Position = Moved(record->Position, change);
            if (record->Position == Position) record->FollowsGap = true;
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
    record->CharBefore = CharAt(Position - 1);
    record->CharAfter = CharAt(Position + WordLength);
    UndoList.push_back(std::move(record));
    const size_t limit = static_cast<size_t>(std::max(MaxUndo, 0));
    if (UndoList.size() > limit)
        UndoList.erase(UndoList.begin(), UndoList.begin() + static_cast<ptrdiff_t>(UndoList.size() - limit));
}

std::unique_ptr<TUndo> TParser::PopUndo() {
    if (!CanUndo()) return nullptr;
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
                if (record->FollowsGap && record->Position == Position) following.push_back(record.get());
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
            record->Position = Moved(record->Position, grown);
            record->FollowsGap = false;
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

bool TParser::Restorable(const TUndo& Undo) {
    const bool deleted = Undo.Action == acChange || Undo.Action == acDeleteWithSpace;
    // What the action left at the record's place: a gap, the replacement (perhaps empty), or the word.
    const string& left = deleted ? string() : Undo.HasReplacement ? Undo.Replacement : Undo.Word;
    const Integer end = Moved(Undo.Position, Int64(left.size()));
    return CharAt(Undo.Position - 1) == Undo.CharBefore && CharAt(end) == Undo.CharAfter &&
           TextBetween(Undo.Position, end) == left;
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
    // Leaves the current line; false when the text has ended.
    auto nextLine = [&] {
        Lines.LineLeft(Line);
        ++Line;
        if (Line >= Count) {
            end();
            return false;
        }
        Column = 1;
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
    CurrentWord = text->substr(static_cast<size_t>(Column - 1), static_cast<size_t>(WordLength));
    Word = CurrentWord;
    if (!SpecialWord) Lines.WordFound(Column, Line);
}

void TParser::MoveToWordStartInLine(TLineSource& Lines) {
    if (Column <= 1) return;
    const string& text = Lines.LineText(Line);
    while (Column > 1 && Column <= static_cast<Integer>(text.size()) && IsWordChar(text[Column - 1])) {
        --Column;
        --Position;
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
    const string& text = Lines.LineText(Line);
    if (Column > static_cast<Integer>(text.size()) || text[Column - 1] != ' ') return false;
    return TParser::DeleteSpace();
}

void TParser::Replaced(Integer Removed, const string& Inserted) {
    WordLength = Removed;
    TParser::ReplaceWord(Inserted);
    WordLength = static_cast<Integer>(Inserted.size());
    FAcrossLines = Inserted.find_first_of("\r\n") != string::npos;
}
