// The parser for any windowed editor that answers the edit-control messages: it reads the text a line at a
// time, and selects, replaces, measures and scrolls only through messages. While it walks it tells the
// control of each word found and each line left through two private messages, for editors that check as the
// user types.
#pragma once

#include "platform/forms/Windows.h"
#include "spelling/vlparse.h"

#include <vector>

class TWinControl;

// Delivered through the control's Perform while GetNextWord runs; results are ignored.
// wParam: the word's one-based column, lParam: its zero-based line; -1, -1 when the walk ends.
const UINT SPM_WORDFOUND = WM_USER + 0x1234;
// wParam: 0, lParam: the zero-based line the walk leaves.
const UINT SPM_LINEDONE = WM_USER + 0x1235;

// Line is zero-based, Column one-based within it, and Position the one-based index of the word in the whole
// text (line start index + Column); the control's zero-based index is Position - 1. A CR LF counts two.
class TWinAPIEditorSpellParser : public TParser {
public:
    explicit TWinAPIEditorSpellParser(TWinControl* Control);

    TWinControl* Control;
    Integer LineHeight = 1;
    Integer HalfPage = 0;
    // Receives each line read; sized to the line's length, so a line of any length is read in full.
    std::vector<char> LineBuffer;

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
    void BeginCheck() override;
    bool DeleteSpace() override;
    string GetSelectedText() override;
    Integer TextEnd() override;

protected:
    bool PositionPastText() override;
    string TextBetween(Integer From, Integer To) override;

private:
    LRESULT Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    Integer LineCount();
    // The text of a line without its break. The last line read is kept, also from one call to the next, and
    // read again when the line's start or its length has changed since, and after the parser itself has
    // changed the text or been given a new range: a walk reads each line once, not once per word. (An edit by
    // someone else that keeps both, such as one letter typed over another, is not seen until then.) A control
    // that tells every change of its text is asked only for the line's start while it tells none: the text
    // is as it was, and a line laid out anew meanwhile is seen where the walk reaches its end
    // (SoftBreakAfter).
    const string& ReadLine(Integer Index);
    void ForgetLine() { FKeptLine = -1; }
    void Selection(Integer& Start, Integer& End);
    // The characters from index S up to, not including, E, line breaks as CR LF.
    string TextRange(Integer S, Integer E);
    // The whole text, as WM_GETTEXT gives it.
    string WholeText();
    bool PointOf(Integer Index, TPoint& P);

    friend class TWinAPILines;
    Integer FKeptLine = -1;
    Integer FKeptStart = 0;  // the kept line's start index
    Integer FKeptLength = 0; // and its length when it was read
    uint64_t FKeptChanges = 0; // TextChanges when it was read
    string FKeptText;
};
