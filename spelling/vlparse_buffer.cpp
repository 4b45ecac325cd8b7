// The parsers of text held in memory: a null-terminated buffer (zero-based) and a string (one-based).
#include "spelling/vlparse.h"

#include <algorithm>
#include <cstring>

// ---- TBufferParser ----

TBufferParser::TBufferParser(char* Buffer, Integer Capacity)
    : TParser(Buffer), Buffer(Buffer), Capacity(Buffer ? std::max(Capacity, 0) : 0) {
    RangeEnd = TextLength() - 1;
}

Integer TBufferParser::TextLength() const {
    // Measuring the text on every call would make a walk quadratic. The length is kept and trusted while the
    // terminator is still where it was; any other change is measured afresh. A buffer without a terminator
    // inside its capacity is read up to its capacity and never written past it.
    if (Capacity <= 0) return 0;
    if (FLength < 0 || FLength >= Capacity || Buffer[FLength] != '\0')
        FLength = static_cast<Integer>(strnlen(Buffer, static_cast<size_t>(Capacity)));
    return FLength;
}

void TBufferParser::GetNextWord(string& Word) {
    WalkFlatText(Buffer, TextLength(), 0, false, Word);
}

void TBufferParser::MoveToWordStart() {
    MoveToWordStartIn(Buffer, TextLength(), 0);
}

void TBufferParser::ReplaceWord(const string& NewText) {
    // The buffer cannot hold a NUL inside its text: the replacement ends at its first one.
    const size_t cut = NewText.find('\0');
    const string text = cut == string::npos ? NewText : NewText.substr(0, cut);

    const Integer length = TextLength();
    const Integer pos = std::clamp(Position, 0, length);
    const Integer count = std::clamp(WordLength, 0, length - pos);
    const Int64 newLength = Int64(length) - count + Int64(text.size());
    if (newLength + 1 > Capacity) {
        Refused();
        return;
    }

    Position = pos;
    WordLength = count;
    TParser::ReplaceWord(text);

    const Integer tail = length - pos - count;
    std::memmove(Buffer + pos + text.size(), Buffer + pos + count, static_cast<size_t>(tail));
    std::memcpy(Buffer + pos, text.data(), text.size());
    Buffer[newLength] = '\0';
    FLength = static_cast<Integer>(newLength);
    WordLength = static_cast<Integer>(text.size());
}

bool TBufferParser::DeleteSpace() {
    return DeleteSpaceIn(Buffer, TextLength(), 0);
}

void TBufferParser::InsertSpace() {
    InsertSpaceIn(Buffer, TextLength(), 0);
}

bool TBufferParser::PositionPastText() {
    return Position >= TextLength();
}

Integer TBufferParser::TextEnd() {
    return TextLength() - 1;
}

string TBufferParser::TextBetween(Integer From, Integer To) {
    return Slice(Buffer, TextLength(), 0, From, To);
}

string TBufferParser::TextAtWord() {
    const Integer length = TextLength();
    const Integer pos = std::clamp(Position, 0, length);
    return string(Buffer + pos, static_cast<size_t>(std::clamp(WordLength, 0, length - pos)));
}

// ---- TStringParser ----

TStringParser::TStringParser(string& S) : TParser(&S), StringVar(&S) {
    RangeEnd = static_cast<Integer>(S.size());
    Position = 1;
}

void TStringParser::GetNextWord(string& Word) {
    WalkFlatText(StringVar->data(), static_cast<Integer>(StringVar->size()), 1, true, Word);
}

void TStringParser::MoveToWordStart() {
    MoveToWordStartIn(StringVar->data(), static_cast<Integer>(StringVar->size()), 1);
}

void TStringParser::ReplaceWord(const string& NewText) {
    const auto length = static_cast<Integer>(StringVar->size());
    Position = std::clamp(Position, 1, length + 1);
    WordLength = std::clamp(WordLength, 0, length + 1 - Position);
    TParser::ReplaceWord(NewText);
    StringVar->replace(static_cast<size_t>(Position - 1), static_cast<size_t>(WordLength), NewText);
    WordLength = static_cast<Integer>(NewText.size());
}

bool TStringParser::DeleteSpace() {
    return DeleteSpaceIn(StringVar->data(), static_cast<Integer>(StringVar->size()), 1);
}

void TStringParser::InsertSpace() {
    InsertSpaceIn(StringVar->data(), static_cast<Integer>(StringVar->size()), 1);
}

bool TStringParser::PositionPastText() {
    return Position > static_cast<Integer>(StringVar->size());
}

Integer TStringParser::TextEnd() {
    return static_cast<Integer>(StringVar->size());
}

string TStringParser::TextBetween(Integer From, Integer To) {
    return Slice(StringVar->data(), static_cast<Integer>(StringVar->size()), 1, From, To);
}

string TStringParser::TextAtWord() {
    const auto length = static_cast<Integer>(StringVar->size());
    const Integer pos = std::clamp(Position, 1, length + 1);
    return StringVar->substr(static_cast<size_t>(pos - 1), static_cast<size_t>(std::max(WordLength, 0)));
}
