// Our stand-in for the plus-memo editor pack: TPlusMemo, a painted memo addressed by absolute character
// positions (a paragraph break counts two, CR LF), with a caret-based selection whose length is signed,
// display lines as the memo shows them (a paragraph wraps at the memo's width), and inline formatting codes
// kept in the text; TPlusNavigator, a position cursor that turns a position into a display line and column.
#pragma once

#include "platform/forms/TextPane.h"

// Inline formatting codes: each switches its style on or off for the characters after it. They are
// characters of the text (they count as positions and separate words) and take no room on the screen.
inline constexpr char pmBold = '\x02';      // Ctrl+B
inline constexpr char pmItalic = '\x1D';    // Ctrl+]
inline constexpr char pmUnderline = '\x1F'; // Ctrl+_

class TPlusMemo : public TCustomTextPane {
    VL_CLASS(TPlusMemo, TCustomTextPane)
public:
    explicit TPlusMemo(TComponent* AOwner);

    Integer CharCount() const { return FModel->Length(); }
    // The character at Pos; '\0' outside the text.
    char CharAt(Integer Pos) const;
    // The characters from From up to, not including, To (clamped to the text).
    string GetTextPart(Integer From, Integer To) const;

    // The caret; setting it keeps the selection length (clamped to the text).
    Integer SelStart() const { return FModel->Caret(); }
    void SetSelStart(Integer Value);
    // Signed: the selection runs from the caret over SelLength characters, backwards when negative.
    Integer SelLength() const;
    void SetSelLength(Integer Value);
    Integer SelLine() const;
    Integer SelCol() const;
    string SelText() const { return FModel->SelText(); }
    // Replaces the selected characters; the caret ends after the new text with nothing selected.
    void SetSelText(const string& Value);

    Integer DisplayLineCount() const { return FModel->RowCount(); }
    // A copy of display line Line (without its break); "" for a line that does not exist.
    std::string DisplayLine(Integer Line) const { return FModel->Row(Line); }
    // Where the caret is drawn, in client coordinates: x, and the top of its line.
    TPoint CaretPoint() const;
    Integer LineHeight() const { return FModel->LineHeight(); }
    Integer TopLine() const { return FModel->FirstVisibleLine(); }
    void SetTopLine(Integer Value);

    // Settings kept for the forms that set them; they change nothing here.
    Integer CaretWidth = 1;
    string Separators = " \t,.:;";
    Integer UndoSpace = 65536;
    // The scroll bars beside the text; the memo does not scroll sideways, so a horizontal one has no range.
    TScrollStyle ScrollBars = ssNone;
    TScrollStyle ScrollBarsShown() const override { return ScrollBars; }
};

// A position cursor on a plus memo.
class TPlusNavigator : public TObject {
public:
    // Raises Exception "Internal error: component is not a TPlusMemo" for any other component.
    explicit TPlusNavigator(TComponent* Memo);

    Integer Pos() const { return FPos; }
    void SetPos(Integer Value);
    Integer DisplayLine() const;
    // 0-based column of the position in its display line.
    Integer DisplayCol() const;

private:
    TPlusMemo* FMemo;
    Integer FPos = 0;
};
