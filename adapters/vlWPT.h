// The word-processor adapter: TWPCustomRtfEditParser walks a TWPRichText with the control's own cursor,
// character by character, keeping the cursor at the start of the current word between calls; positions count
// the characters of the whole text from 0, every paragraph end one position that reads as a carriage return.
// RecheckAllParagraphs makes the control ask about every word again; IsWordDelimiter is the delimiter rule
// of whole-word matching.
#pragma once

#include "platform/wptools/WPRichText.h"
#include "spelling/vlparse.h"

class TWPCustomRtfEditParser : public TParser {
public:
    explicit TWPCustomRtfEditParser(TWPRichText* Editor);

    TWPRichText* Editor; // not owned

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
    void InsertSpace() override;
    string GetSelectedText() override;
    std::unique_ptr<TUndo> PopUndo() override;

private:
    // The cursor and Position step together.
    void Forward();
    void Back();
    bool IsWordCharAtCursor() const { return IsWordChar(Editor->CharAtCursor()); }
};

// Clears the checked flag of every word and runs the control's spell pass over every paragraph.
void RecheckAllParagraphs(TWPRichText* Editor);
// Below "!" (code 33), or one of ".", ",", "!", "?".
bool IsWordDelimiter(const char* P);
