// The word walkers. A parser walks one text source (a character buffer, a string, an edit, memo or rich-edit
// control) word by word between a start and an end position, selects and replaces words in place, tells where
// the word and its control are on the screen, and keeps the undo stack of a check.
#pragma once

#include "platform/forms/TextObservers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"
#include "spelling/vlctrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TParser;
class TComponent;
class TControl;
class TCustomEdit;
class TCustomMemo;

// The characters a new parser takes as word characters; only membership matters.
inline constexpr char DefaultWordChars[] = "abcdefghijklmnopqrstuvwxyz'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890&";
// The 15 characters that end an e-mail address or a URL.
inline constexpr char AddressDelimiters[] = "\r\n\t \"()[]{},<>'";

// One undo record: where a word was, what replaced it and which action was taken on it.
class TUndo : public TObject {
public:
    TUndo(Integer Column, Integer Line, Integer Position, Integer WordLength);

    Byte Kind = 0; // notification kind, set from Action when the record is reported
    Integer Action = acNothing;
    Integer Column;
    Integer Line;
    Integer Position;
    Integer WordLength;
    string Word;
    string Replacement;           // the text that replaced the word
    bool HasReplacement = false; // a replacement is recorded (it may be empty: the word was deleted)
    // The characters on either side of what the action left at Position (the word, its replacement, or the
    // gap of a deleted repeated word), -1 at an edge of the text: Undo Last writes only where they still are.
    Integer CharBefore = -1;
    Integer CharAfter = -1;
    // Told apart from every other record of the same parser (0 for none).
    uint64_t Serial = 0;
    // The gaps this record came to stand in after it was recorded, innermost last: whose deleted word left
    // each, and how many of the characters that went stood before the record. Putting that word back moves
    // the record on by as many, and it stands again in the gap before.
    struct TGapPlace {
        uint64_t Gap = 0;
        Integer Offset = 0;
    };
    std::vector<TGapPlace> FollowsGaps;
    TGapPlace Nearing; // the characters taken away before it so far by the changes of one record's action
    // The gap stood inside a word that a later record's replacement took away: undoing that replacement
    // takes it back to where it stood in the word.
    TGapPlace Within;
    // Someone else's change of the text took away or split what the action left (a parser that follows the
    // changes of its text only): Undo Last leaves it alone.
    bool Broken = false;
};

// What a walk line by line reads of its text (the memo and the message-driven parser) and what it tells it.
// Lines are zero-based, and their start indexes count a line break as two characters.
class TLineSource {
public:
    virtual ~TLineSource() = default;
    virtual Integer LineCount() = 0;
    // The text of a line without its break; empty for a line that does not exist. Valid until the next call.
    virtual const string& LineText(Integer Line) = 0;
    virtual Integer LineStart(Integer Line) = 0;
    virtual Integer LineFromChar(Integer Index) = 0;
    virtual void LineLeft(Integer) {}
    virtual void WalkEnded() {}
    virtual void WordFound(Integer /*Column*/, Integer /*Line*/) {}
    // The line ends without break characters and the next begins at the very next character: a wrapping
    // control shows one line as rows and counts rows as lines. A word runs on over such a break.
    virtual bool SoftBreakAfter(Integer /*Line*/) { return false; }
};

// Thrown out of a parser's step once the parser is stopped (see TParser::Stopped): what is left of the
// operation in progress (Undo Last's further writes, a replacement's tail, the telling of listeners) must not
// go on over a control or a caller that has been freed. TextChanged: the parser is not stopped, but someone
// else changed the text between the steps of one operation (see TParser::TSteps), so that its further steps
// would write where the text they were meant for no longer is.
class EParserStopped : public Exception {
public:
    explicit EParserStopped(bool TextChanged = false)
        : Exception(TextChanged ? "The text being checked was changed during the operation"
                                : "The text being checked went away"),
          TextChanged(TextChanged) {}
    bool TextChanged;
};

// Sender is the parser, Source its text source, Kind the notification kind (0 to 6).
using TUndoEvent = std::function<void(TParser* Sender, void* Source, Byte Kind, TUndo* Undo)>;

// The abstract walker. Positions are in each subclass's own base (see there); RangeEnd is the last position
// at which a word may start, tested only where a word starts.
class TParser : public TObject {
public:
    explicit TParser(void* Source);
    ~TParser() override;
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    void* Source; // not owned
    Integer Column = 1;
    Integer Line = 1;
    Integer Position = 0;
    Integer WordLength = 0; // 0 makes the next GetNextWord start at Position itself
    Integer RangeStart = 0;
    Integer RangeEnd = 0;
    string CurrentWord;
    bool Finished = false;
    string WordChars = DefaultWordChars;
    std::vector<std::unique_ptr<TUndo>> UndoList; // oldest first; the top is the last
    Integer MaxUndo = 20;                         // below 0 counts as 0
    bool Undoing = false;
    bool SpecialWord = false;
    bool NoRepeatCheck = false;
    bool IgnoreHTML = false;
    bool IgnoreInternet = true;
    bool IgnoreQuoted = false;
    string QuoteChars = ">";
    // The last ReplaceWord left the text as it was (a source that cannot grow, a control that is read-only or
    // puts its text back).
    bool ReplaceRefused = false;
    TUndoEvent OnAction;
    TUndoEvent OnUndo;
    // Told of every change of the text that someone else makes (a parser that follows its text's changes),
    // once the undo records have followed it. Touches: the change began at or before the end of the word found
    // last, which may have moved or changed with it.
    std::function<void(bool Touches)> OnOthersChange;

    virtual void SetIgnoreHTML(bool Value);
    virtual void SetWordChars(const string& Chars);
    virtual void FireUndoEvent(TUndo* Undo, const TUndoEvent& Event);
    virtual void SetRange(Integer Start, Integer Stop);
    virtual void SetRangeEx(Integer Start, Integer Stop, Integer Extra1, Integer Extra2);
    virtual void StartAtCursor();
    virtual void StopAtSelectionEnd();
    virtual void GetNextWord(string& Word);
    virtual void SelectWord();
    virtual void ReplaceWord(const string& NewText);
    virtual void GetControlRect(TRect& R);
    virtual void GetWordRect(TRect& R);
    virtual void ScrollToWord();
    virtual void MoveToWordStart();
    virtual void BeginCheck();
    virtual bool DeleteSpace();
    virtual void InsertSpace();
    virtual string GetSelectedText();
    virtual void SetUndoAction(Integer Action);
    virtual void SetUndoReplacement(const string& NewText);
    virtual void GotoUndo(TUndo* Undo);
    virtual void PushUndo();
    // The caller owns the record returned; none when fewer than two records are held.
    virtual std::unique_ptr<TUndo> PopUndo();
    virtual bool CanUndo();
    // Deletes the selected word (a repeated one) with a blank beside it: a blank takes its place, then goes
    // with the blank after it if there is one. True when that blank went too (acDeleteWithSpace). A control
    // that keeps its text (ReplaceRefused) is written no further.
    bool DeleteWord();
    // The range end that covers the whole text as it stands now (what the constructor sets).
    virtual Integer TextEnd();
    // The undo records follow every change of the text, whoever makes it (the source tells of each).
    bool FollowsChanges() const { return FFollowed != nullptr; }
    // Whoever runs the parser stops it when it goes while the parser's code may still be on the stack below
    // (a write's change event or a listener freed it): the parser tells nobody again, and its operation ends
    // at its next door.
    void Stop() { FStopped = true; }
    // Stopped, or the control the parser writes into has been freed.
    bool Stopped() const { return FStopped; }

protected:
    // A door: code outside the parser has just run (a write into the control runs its change event, the
    // application's; a listener is the application's), and may have freed the control or whoever runs the
    // parser. Throws EParserStopped once the parser is stopped, so that no step after it goes on.
    void Door() const {
        StopIfGone();
        if (FSteps > 0 && FOthersChanges != FStepsMark) throw EParserStopped(true);
    }
    // The part of a door that keeps the parser from reading a control that is gone.
    void StopIfGone() const {
        if (FStopped) throw EParserStopped();
    }
    // One operation of several writes (Undo Last, the deletion of a word): should someone else change the
    // text while it runs (a write's change event sets the control's text, a listener edits it), its next door
    // stops it, for its further writes would land where their text no longer is. The parser stays usable: the
    // Undoing flag that an interrupted step left set is put back.
    class TSteps {
    public:
        explicit TSteps(TParser& Parser) : FParser(Parser), FUndoing(Parser.Undoing) {
            if (FParser.FSteps++ == 0) FParser.FStepsMark = FParser.FOthersChanges;
        }
        ~TSteps() {
            --FParser.FSteps;
            FParser.Undoing = FUndoing;
        }
        TSteps(const TSteps&) = delete;
        TSteps& operator=(const TSteps&) = delete;

    private:
        TParser& FParser;
        bool FUndoing;
    };
    // The control the parser writes into: the parser stops when it is freed (its free notification).
    void WatchControl(TComponent* Control);

    // True when Position lies after the last character of the text (InsertSpace then appends).
    virtual bool PositionPastText();
    // The WordLength characters at Position, after SelectWord (by default the selection).
    virtual string TextAtWord();
    // The characters at the positions from From up to, not including, To that lie within the text; the
    // selection is left as it was.
    virtual string TextBetween(Integer From, Integer To);
    // The same over a flat text whose first position is First.
    static string Slice(const char* Text, Integer Length, Integer First, Integer From, Integer To);

    bool IsWordChar(char c) const { return WordTable()[static_cast<unsigned char>(c)]; }
    const std::array<bool, 256>& WordTable() const;
    static bool IsAddressDelimiter(char c);
    // "http", "ftp" or "news" (only "http" when AllSchemes is false), in any case.
    static bool IsUrlScheme(const char* Text, Integer Length, bool AllSchemes);

    // The walk, the step back to a word start and the one-space edits over a flat text whose first position
    // is First.
    void WalkFlatText(const char* Text, Integer Length, Integer First, bool AllSchemes, string& Word);
    void MoveToWordStartIn(const char* Text, Integer Length, Integer First);
    bool DeleteSpaceIn(const char* Text, Integer Length, Integer First);
    void InsertSpaceIn(const char* Text, Integer Length, Integer First);

    // The same line by line, Line and Column leading and Position following; a word never spans lines.
    // WalkLines starts where the check of the line count has left the walk.
    void SetRangeInLines(TLineSource& Lines, Integer Start, Integer Stop);
    void WalkLines(TLineSource& Lines, Integer Count, string& Word);
    void MoveToWordStartInLine(TLineSource& Lines);
    bool DeleteSpaceInLine(TLineSource& Lines);

    // After the source has replaced Removed characters at the word by Inserted (what it actually holds): the
    // range end, the undo record and WordLength follow.
    void Replaced(Integer Removed, const string& Inserted);
    // After the source kept its text: the walk goes on after the word, and the undo record (which Auto-Correct
    // fills before it replaces) says that nothing replaced the word.
    void Refused();

    // The control's client area on the screen, extended by its width and height.
    static void ControlScreenRect(TControl* Control, TRect& R);
    // The word's rectangle from the client points of the selection's start and end; Left -1 without a start
    // point. With KeepOnScreen an end off the screen gives way to the start (an index past the last character
    // lands there).
    static void WordScreenRect(TControl* Control, Integer LineHeight, const TPoint* Start, TPoint End,
                               bool KeepOnScreen, TRect& R);

    // Line and Column are found anew from Position by the next walk: the last replacement holds a line break,
    // or an undo has moved Position.
    bool FAcrossLines = false;

    // From now on the undo records follow every change of the text that Observers tells of, as an editor's
    // anchors do, whoever makes it: a change before a record's text moves it, one after it leaves it, and one
    // that takes away or splits it breaks the record. First is the parser's position of the source's index 0.
    // A parser that cannot follow its text's changes tells its records by the characters around them alone.
    void FollowChanges(TTextObservers& Observers, Integer First);
    // How many changes of the text have been told so far (while FollowsChanges).
    uint64_t TextChanges() const { return FTextChanges; }
    // Held while the parser changes the text through its source: the change it makes moves the records by the
    // rules of ReplaceWord, which keep a record of the very place being replaced; changes that others make
    // meanwhile (a handler of the control's change event) still move them as anchors.
    class TOwnChange {
    public:
        explicit TOwnChange(TParser& Parser) : FParser(Parser) { FParser.FOwnChangePending = true; }
        ~TOwnChange() { FParser.FOwnChangePending = false; }
        TOwnChange(const TOwnChange&) = delete;
        TOwnChange& operator=(const TOwnChange&) = delete;

    private:
        TParser& FParser;
    };

private:
    class TRecordAnchors;
    void OthersChanged(Integer Index, Integer Removed, Integer Inserted);
    // What the record's action left at its place: nothing, the replacement (perhaps empty), or the word.
    static const string& LeftBy(const TUndo& Undo);
    // A character beside a record's text still bounds it as the one there when it was recorded did.
    bool SideHolds(Integer Now, Integer Was) const;

    class TControlWatch;
    std::unique_ptr<TControlWatch> FControlWatch;
    bool FStopped = false;

    std::unique_ptr<TRecordAnchors> FAnchors;
    TTextObservers* FFollowed = nullptr;
    Integer FFollowedFirst = 0;
    bool FOwnChangePending = false;
    uint64_t FTextChanges = 0;
    uint64_t FOthersChanges = 0; // of them, the changes someone else made
    Integer FSteps = 0;          // TSteps open
    uint64_t FStepsMark = 0;     // FOthersChanges when the outermost of them opened
    uint64_t FLastSerial = 0;

    // The character at P, or -1 outside the text.
    Integer CharAt(Integer P);
    // Whether the text at the record's place is still what its action left there.
    bool Restorable(const TUndo& Undo);

    // Sets WordLength from the word's first character at Start of Text, taking in an address that follows.
    void MeasureWord(const char* Text, Integer Length, Integer Start, bool AllSchemes);

    mutable std::array<bool, 256> FWordTable{};
    mutable string FWordTableChars;
    mutable bool FWordTableValid = false;
};

// A null-terminated buffer of the caller, edited in place; zero-based positions. The parser knows the
// buffer's capacity (terminator included) and refuses a replacement that would not fit: the text and RangeEnd
// then stay unchanged, ReplaceRefused is set, the top undo record holds no replacement, and the walk goes on
// after the word.
class TBufferParser : public TParser {
public:
    TBufferParser(char* Buffer, Integer Capacity);

    char* Buffer;
    Integer Capacity;

    void GetNextWord(string& Word) override;
    void ReplaceWord(const string& NewText) override;
    void MoveToWordStart() override;
    bool DeleteSpace() override;
    void InsertSpace() override;
    Integer TextEnd() override;

protected:
    bool PositionPastText() override;
    string TextAtWord() override;
    string TextBetween(Integer From, Integer To) override;

private:
    Integer TextLength() const;
    mutable Integer FLength = -1;
};

// A string variable of the caller; one-based positions.
class TStringParser : public TParser {
public:
    explicit TStringParser(string& S);

    string* StringVar;

    void GetNextWord(string& Word) override;
    void ReplaceWord(const string& NewText) override;
    void MoveToWordStart() override;
    bool DeleteSpace() override;
    void InsertSpace() override;
    Integer TextEnd() override;

protected:
    bool PositionPastText() override;
    string TextAtWord() override;
    string TextBetween(Integer From, Integer To) override;
};

// A single-line edit control; one-based positions into its Text (SelStart = Position - 1).
class TCustomEditParser : public TParser {
public:
    explicit TCustomEditParser(TCustomEdit* Control);

    TCustomEdit* Control;
    Integer LineHeight = 1;

    void StartAtCursor() override;
    void StopAtSelectionEnd() override;
    void GetNextWord(string& Word) override;
    void SelectWord() override;
    void ReplaceWord(const string& NewText) override;
    void GetControlRect(TRect& R) override;
    void GetWordRect(TRect& R) override;
    void MoveToWordStart() override;
    bool DeleteSpace() override;
    string GetSelectedText() override;
    Integer TextEnd() override;

protected:
    bool PositionPastText() override;
    string TextBetween(Integer From, Integer To) override;
};

// A memo control, walked line by line: Line is the zero-based line, Column the one-based column in it, and
// Position the absolute one-based position (line start index + Column).
class TCustomMemoParser : public TParser {
public:
    explicit TCustomMemoParser(TCustomMemo* Control);

    TCustomMemo* Control;
    Integer LineHeight = 1;
    Integer HalfPage = 0;

    void SetRange(Integer Start, Integer Stop) override;
    void StartAtCursor() override;
    void StopAtSelectionEnd() override;
    void GetNextWord(string& Word) override;
    void SelectWord() override;
    void ReplaceWord(const string& NewText) override;
    void GetControlRect(TRect& R) override;
    void GetWordRect(TRect& R) override;
    void ScrollToWord() override;
    void MoveToWordStart() override;
    bool DeleteSpace() override;
    string GetSelectedText() override;
    Integer TextEnd() override;

    // The line the walk last read, kept from one call to the next while the control's text stays as it was:
    // a walk reads each line once, not once per word.
    struct TKeptLine {
        Integer Line = -1;
        uint64_t Revision = 0;
        string Text;
    };

protected:
    bool PositionPastText() override;
    string TextBetween(Integer From, Integer To) override;

private:
    TKeptLine FKept;
};

// A rich edit: the memo parser with the rich edit's way of locating characters.
class TCustomRichEditParser : public TCustomMemoParser {
public:
    using TCustomMemoParser::TCustomMemoParser;

    void GetWordRect(TRect& R) override;
};

// Kinds of CreateParserOfKind and their sources:
//   0 buffer parser: Source a char* buffer, null-terminated; Capacity its size in bytes, terminator included
//     (left out, the text may not grow);
//   1 string parser: Source a string*;
//   2 rich-edit parser, 5 memo parser: a memo (a rich edit included);
//   3 message-driven parser: a windowed control;
//   4 edit parser: an edit.
// Controls are best passed through the TControl* overload; through void* the pointer must be a TControl*.
// The parser for a kind of source; none for an unknown kind, a missing source or a control of the wrong
// class.
std::unique_ptr<TParser> CreateParserOfKind(Integer Kind, void* Source, Integer Capacity = -1);
std::unique_ptr<TParser> CreateParserOfKind(Integer Kind, TControl* Control);
// Rich edits, memos and edits, tested in that order; none for any other control.
std::unique_ptr<TParser> ParserForControl(TControl* Control);
void FreeParser(std::unique_ptr<TParser> Parser);
