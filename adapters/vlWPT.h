// The word-processor adapter: TWPToolsLiveInterface links one TWPRichText to one TVelmicSpell for checking
// while the user types (the control's marks answer the component's word test; a right click over a marked
// word shows the component's live menu and applies the choice); TWPCustomRtfEditParser walks a TWPRichText
// with the control's own cursor, character by character, keeping the cursor at the start of the current word
// between calls; positions count the characters of the whole text from 0, every paragraph end one position
// that reads as a carriage return. RecheckAllParagraphs makes the control ask about every word again;
// IsWordDelimiter is the delimiter rule of whole-word matching.
#pragma once

#include "platform/wptools/WPRichText.h"
#include "spelling/vlparse.h"
#include "spelling/vlspell.h"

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
    Integer TextEnd() override;

protected:
    string TextBetween(Integer From, Integer To) override;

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

// Links the control and the component; owns neither. Live checking is off after creation.
class TWPToolsLiveInterface : public TObject {
public:
    TWPToolsLiveInterface(TWPRichText* Editor, TVelmicSpell* Spell);
    // Unhooks the control's two events where they still lead here, so that a link freed while on leaves no
    // handler behind.
    ~TWPToolsLiveInterface() override;
    TWPToolsLiveInterface(const TWPToolsLiveInterface&) = delete;
    TWPToolsLiveInterface& operator=(const TWPToolsLiveInterface&) = delete;

    TWPRichText* Editor;
    TVelmicSpell* Spell;
    bool Active = false;
    bool SavedAlwaysActive = false;

    // On: keeps the component's dictionaries open and hooks the control's events; off: restores
    // AlwaysActive, unhooks and clears the marks. Always: every paragraph is checked again and repainted.
    void SetActive(bool Value);
    void SpellCheckWord(TObject* Sender, const string& Word, TSpellCheckResult& Res,
                        TSpellCheckHyphen& Hyphen);
    void MouseDownRight(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                        Integer Pos, Integer Len, string& Text, TAttr& Atr);
    // Removes the misspelled mark from every whole-word occurrence of Word (case counts).
    void MarkWordCorrect(const string& Word);
    // The component's listener while live checking is on: the marks follow the word lists and dictionaries
    // whatever the spelling dialog or the configuration dialog changed.
    void Listen();
    void ClearMisspelledMarks();

private:
    // Tells the handlers this link installed from any others.
    std::shared_ptr<int> FToken = std::make_shared<int>(0);
};
