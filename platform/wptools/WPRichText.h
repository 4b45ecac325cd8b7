// Our stand-in for the word-processor pack: TWPRichText, a painted word-processor control, and its text
// object TWPRTFTextPaint (paragraphs of wrapped lines of characters, one attribute record per character).
// Positions count the characters of the whole text from 0, every paragraph end one more position that reads
// as a carriage return (13). The control asks OnSpellCheckWord about each word it has not checked yet, keeps
// the answer in the characters' style bits and draws misspelled words with a red wavy line; a right click
// over a word raises OnMouseDownRight, whose handler may replace the word or change its attributes.
// Sample documents are read from a small RTF subset.
#pragma once

#include "platform/forms/TextPane.h"

#include <cstdint>
#include <vector>

// Members of a character's style word (member n is bit n).
enum TOneWrtStyle { afsWasChecked = 16, afsMisSpelled = 17 };

// A character's attribute record.
struct TAttr {
    uint32_t Style = 0;
    bool Has(TOneWrtStyle S) const { return (Style >> S) & 1u; }
    void Include(TOneWrtStyle S) { Style |= 1u << S; }
    void Exclude(TOneWrtStyle S) { Style &= ~(1u << S); }
    friend bool operator==(const TAttr&, const TAttr&) = default;
};

// Letters (Windows-1252), digits and the apostrophe: what the spell pass and the right click take as words.
bool IsWPWordChar(char C);

// One paragraph: its characters with their attribute records, laid out in lines. Index access is checked
// and raises EListError.
class TParagraph {
public:
    string Text;
    std::vector<TAttr> Attrs; // one per character of Text

    Integer Length() const { return static_cast<Integer>(Text.size()); }
    Integer LineCount() const { return static_cast<Integer>(FLineStarts.size()); }
    Integer LineStart(Integer Line) const;
    Integer LineLength(Integer Line) const;
    // A line has attribute records when it holds characters.
    bool LineHasAttrs(Integer Line) const { return LineLength(Line) > 0; }
    string LineText(Integer Line) const;
    char LineChar(Integer Line, Integer Index) const;
    TAttr& LineAttr(Integer Line, Integer Index);
    // The line that holds offset Offset; with AtEnd an offset at a wrap goes with the line it ends.
    Integer LineOfOffset(Integer Offset, bool AtEnd) const;

private:
    friend class TWPRTFTextPaint;
    std::vector<Integer> FLineStarts{0};
    Integer FFirstLine = 0; // the line's index over the whole document
};

// One recorded end of the selection.
struct TWPSelectionEnd {
    Integer Paragraph = 0, Line = 0, Pos = 0;
};

using TSpellCheckResult = Integer; // 0 correct, 2 misspelled
using TSpellCheckHyphen = Integer;
using TSpellCheckWordEvent = std::function<void(TObject* Sender, const string& Word, TSpellCheckResult& Res,
                                                TSpellCheckHyphen& Hyphen)>;
using TMouseDownRightEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                       Integer Pos, Integer Len, string& Text, TAttr& Atr)>;

class TWPRichText;

class TWPRTFTextPaint {
public:
    explicit TWPRTFTextPaint(TWPRichText& Owner);

    Integer ParagraphCount() const { return static_cast<Integer>(FParagraphs.size()); }
    TParagraph& Paragraph(Integer Index);
    const TParagraph& Paragraph(Integer Index) const;

    // ---- positions ----
    Integer TextLength() const;
    Integer ParagraphStart(Integer Index) const;
    // The paragraph and offset of a position (clamped to the text).
    void Locate(Integer Pos, Integer& Par, Integer& Offset) const;
    // The character at Pos; 13 at a paragraph end.
    char CharAt(Integer Pos) const;

    // ---- cursor and selection: the cursor moves alone; the selection runs from its anchor to its caret ----
    Integer Cursor() const { return FCursor; }
    void SetCursor(Integer Pos); // clamped; the selection stays
    void CursorForward();
    void CursorBack();
    Integer SelStart() const { return std::min(FAnchor, FCaret); }
    Integer SelLength() const { return std::max(FAnchor, FCaret) - SelStart(); }
    void SetSelStart(Integer Pos);                    // the cursor goes there too; nothing selected
    void SetSelLength(Integer Length);                // from the anchor (SelStart when set last)
    void SetSelection(Integer Anchor, Integer Caret); // the cursor goes to Caret
    string SelText() const;
    // Puts Text in place of the selection (or at the cursor when nothing is selected); a CR (or CR LF, or LF)
    // in it starts a new paragraph. The new characters take Attr. The cursor ends after the new text, with
    // nothing selected.
    void ReplaceSelection(const string& Text, TAttr Attr = {});
    // Told of every change of the text, in these positions (a paragraph end counts one).
    TTextObservers& Observers() { return FObservers; }

    // ---- the recorded selection ends: the anchor first, the cursor second ----
    bool HasSelection() const { return FAnchor != FCaret; }
    TWPSelectionEnd SelectionEnd(Integer Which) const;
    bool FirstEndIsTopLeft() const { return FAnchor <= FCaret; }

    // ---- layout (document pixels) ----
    void Layout();
    Integer XOfPos(Integer Par, Integer Line, Integer Pos) const;
    Integer LineTop(Integer Par, Integer Line) const;
    Integer LineHeight(Integer Par, Integer Line) const;
    Integer HorzOffset() const { return FHorzOffset; }
    Integer VertOffset() const { return FVertOffset; }
    void SetVertOffset(Integer Value);
    TWPSelectionEnd CursorLine() const;
    Integer CursorLineTop() const;
    // The position under a client point; Nearest takes the nearest gap between characters, else the
    // character under the point.
    Integer PosFromPoint(Integer X, Integer Y, bool Nearest) const;
    // The lines of all paragraphs counted together from the top (rows): how many there are, the row of a
    // paragraph's line, and the paragraph and line of a row (false past the last one).
    Integer RowCount() const;
    Integer RowOf(Integer Par, Integer Line) const { return Paragraph(Par).FFirstLine + Line; }
    bool RowAt(Integer Row, Integer& Par, Integer& Line) const;
    // Goes up with every change of the text.
    uint64_t Revision() const { return FRevision; }

    // ---- spelling ----
    // Asks OnSpellCheckWord about every word of the paragraph with a character lacking afsWasChecked, then
    // sets afsWasChecked on the word and afsMisSpelled when the answer is 2 (clears it otherwise). A word
    // that covers SkipAt is left for later (it is being typed).
    void SpellCheckParagraph(Integer Index, Integer SkipAt = -1);
    void RefreshDisplay();

    // ---- documents ----
    // The RTF subset: \par, \tab, \'hh, \{ \} \\; other control words and {\* } groups are left out.
    void LoadRtf(const string& Rtf);
    string SaveRtf() const;
    // Plain text with paragraphs separated by CR LF.
    string PlainText() const;
    void SetPlainText(const string& Text);

private:
    TWPSelectionEnd EndOf(Integer Pos, bool AtEnd) const;
    void Changed();

    TWPRichText& FOwner;
    std::vector<TParagraph> FParagraphs;
    TTextObservers FObservers;
    bool FQuiet = false; // a whole new text is told as one change
    Integer FCursor = 0;
    Integer FAnchor = 0, FCaret = 0;
    Integer FHorzOffset = 0, FVertOffset = 0;
    uint64_t FRevision = 0;
};

class TWPRichText : public TCustomControl {
    VL_CLASS(TWPRichText, TCustomControl)
public:
    explicit TWPRichText(TComponent* AOwner);
    ~TWPRichText() override;

    TWPRTFTextPaint* RtfText() { return FText.get(); }
    const TWPRTFTextPaint* RtfText() const { return FText.get(); }

    // What a parser walks: the text length, the cursor and its moves, the character at the cursor, the
    // selection.
    Integer TextLength() const { return FText->TextLength(); }
    Integer CursorPos() const { return FText->Cursor(); }
    void SetCursorPos(Integer Pos) { FText->SetCursor(Pos); }
    void CursorForward() { FText->CursorForward(); }
    void CursorBack() { FText->CursorBack(); }
    char CharAtCursor() const { return FText->CharAt(FText->Cursor()); }
    Integer SelStart() const { return FText->SelStart(); }
    void SetSelStart(Integer Pos) { FText->SetSelStart(Pos); }
    Integer SelLength() const { return FText->SelLength(); }
    void SetSelLength(Integer Length) { FText->SetSelLength(Length); }
    void ReplaceSelection(const string& Text) { FText->ReplaceSelection(Text); }
    string SelText() const { return FText->SelText(); }

    string Text() const override { return FText->PlainText(); }
    void SetText(const string& Value) override { FText->SetPlainText(Value); }
    string RtfData() const { return FText->SaveRtf(); }
    void SetRtfData(const string& Value) { FText->LoadRtf(Value); }

    bool ReadOnly = false;
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool WantTabs = true;
    bool AcceptDrop = false; // kept, not used
    Integer LeftMargin = 4, TopMargin = 2, RightMargin = 4;

    TSpellCheckWordEvent OnSpellCheckWord;
    TMouseDownRightEvent OnMouseDownRight;

    void Paint() override;

protected:
    void BoundsChanged(bool Moved, bool Sized) override;
    void FontChanged() override;
    bool WantsKey(Word Key) const override;
    void KeyAction(Word Key, TShiftState Shift) override;
    void CharAction(char Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // Typing: replaces the selection, then lets the spell pass look at the paragraph again, leaving the word
    // under the cursor while a word is being typed.
    void Typed(const string& Value, bool InWord);
    // The cursor stood at Before when a key or a click moved it (the text unchanged): a word it leaves,
    // left unchecked while it was typed, gets the spell pass's answer now.
    void CursorLeft(Integer Before);
    void RightClickAt(Integer X, Integer Y, TShiftState Shift);

    // The text as the editing keys shared with the other editors see it.
    class TKeyView;

    std::unique_ptr<TWPRTFTextPaint> FText;
    bool FWordWrap = true;
    TKeyGoal FKeyGoal;
};
