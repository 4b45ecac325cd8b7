// The plus-memo adapter: TPlusMemoParser walks a TPlusMemo by absolute character positions (a paragraph break
// counts two), with a range end one past the last position at which a word may start, and takes Line and
// Column from a TPlusNavigator. Tags are always skipped.
#pragma once

#include "platform/plusmemo/PlusMemo.h"
#include "spelling/vlparse.h"

#include <memory>

class TPlusMemoParser : public TParser {
public:
    // Raises the navigator's exception when Memo is no TPlusMemo; the parser is then not made.
    explicit TPlusMemoParser(TControl* Memo);
    ~TPlusMemoParser() override;

    TPlusMemo* Memo; // not owned
    std::unique_ptr<TPlusNavigator> Navigator;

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

protected:
    bool PositionPastText() override;
    string TextBetween(Integer From, Integer To) override;
};
