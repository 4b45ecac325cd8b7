// Our stand-in for the syntax-highlighting memo pack: TSyntaxMemo, a painted memo that answers the
// edit-control messages through the forms layer's text model (in its rich-edit form, as the message-driven
// parser needs) and notes the word walk's progress messages; TSyntaxMemoParser, the highlighting-script
// component that the memo names (its script is kept, not run).
#pragma once

#include "platform/forms/TextPane.h"

// The word walk of a spell checker tells the control about each word it found and each line it left.
const UINT SM_WORDFOUND = WM_USER + 0x1234; // column (1-based), line (0-based); -1, -1 when the walk ends
const UINT SM_LINEDONE = WM_USER + 0x1235;  // 0, the line left

class TSyntaxMemoParser : public TComponent {
    VL_CLASS(TSyntaxMemoParser, TComponent)
public:
    explicit TSyntaxMemoParser(TComponent* AOwner);
    string Script;
    bool UseRegistry = false;
};

class TSyntaxMemo : public TCustomTextPane {
    VL_CLASS(TSyntaxMemo, TCustomTextPane)
public:
    explicit TSyntaxMemo(TComponent* AOwner);
    ~TSyntaxMemo() override;

    TSyntaxMemoParser* Parser() const { return FParser; }
    void SetParser(TSyntaxMemoParser* Value);

    // The walk's latest word (column 1-based, line 0-based; -1, -1 once it ended) and the last line it left.
    Integer FoundColumn = -1, FoundLine = -1;
    Integer LineDone = -1;

    // Settings kept for the forms that set them; they change nothing here.
    Integer RightMargin = 80;
    TScrollStyle ScrollBars = ssNone;
    Integer TabWidth = 8;
    bool SaveAsPlainText = false;

    void WndProc(TMessage& Message) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TSyntaxMemoParser* FParser = nullptr;
};
