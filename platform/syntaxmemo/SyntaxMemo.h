// Our stand-in for the syntax-highlighting memo pack: TSyntaxMemo, a painted memo that answers the
// edit-control messages through the forms layer's text model (in its rich-edit form, as the message-driven
// parser needs), notes the word walk's progress messages, and spells live when linked to a spell checker;
// TSyntaxMemoParser, the highlighting-script component that the memo names (its script is kept, not run).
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

class TSyntaxMemo;

// The memo's live spelling, supplied from above the platform by the link to the spell-check component; while
// none is installed, SpellChecker and LiveSpell are only kept.
class TSyntaxMemoSpelling {
public:
    virtual ~TSyntaxMemoSpelling() = default;
    // The memo's spell checker changes from Old to New (either may be null).
    virtual void Relink(TSyntaxMemo& Memo, TComponent* Old, TComponent* New) = 0;
    // Live spelling was switched: the whole text is marked anew, or the marks go.
    virtual void Recheck(TSyntaxMemo& Memo) = 0;
    // Removed characters at Start gave way to Inserted ones while live spelling is on.
    virtual void Edited(TSyntaxMemo& Memo, Integer Start, Integer Removed, Integer Inserted) = 0;
    // The caret or the selection moved (by a key, a click or code) while live spelling is on.
    virtual void CaretMoved(TSyntaxMemo& /*Memo*/) {}
    // A right click at a client point while live spelling is on.
    virtual void RightClick(TSyntaxMemo& Memo, Integer X, Integer Y) = 0;
};
TSyntaxMemoSpelling* SyntaxMemoSpelling();
void SetSyntaxMemoSpelling(TSyntaxMemoSpelling* Spelling);

class TSyntaxMemo : public TCustomTextPane {
    VL_CLASS(TSyntaxMemo, TCustomTextPane)
public:
    explicit TSyntaxMemo(TComponent* AOwner);
    ~TSyntaxMemo() override;

    TSyntaxMemoParser* Parser() const { return FParser; }
    void SetParser(TSyntaxMemoParser* Value);
    TComponent* SpellChecker() const { return FSpellChecker; }
    void SetSpellChecker(TComponent* Value);
    bool LiveSpell() const { return FLiveSpell; }
    void SetLiveSpell(bool Value);

    // The walk's latest word (column 1-based, line 0-based; -1, -1 once it ended) and the last line it left.
    Integer FoundColumn = -1, FoundLine = -1;
    Integer LineDone = -1;

    // Kept for the live spelling: a place in the word it left unjudged at the caret while it was typed, and
    // the text revision that place holds for (-1: none).
    Integer LiveLeftAt = -1;
    uint64_t LiveLeftRevision = 0;

    // Settings kept for the forms that set them; they change nothing here.
    Integer RightMargin = 80;
    Integer TabWidth = 8;
    bool SaveAsPlainText = false;
    // The scroll bars beside the text; the memo does not scroll sideways, so a horizontal one has no range.
    TScrollStyle ScrollBars = ssNone;
    TScrollStyle ScrollBarsShown() const override { return ScrollBars; }

    void WndProc(TMessage& Message) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void TextEdited(Integer Start, Integer Removed, Integer Inserted) override;
    void SelectionModelChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    class TWatch;
    TSyntaxMemoParser* FParser = nullptr;
    TComponent* FSpellChecker = nullptr;
    // Hears of the spell checker's end on the memo's behalf: a spell checker that drops its listener drops
    // the free notifications between the two of them.
    std::unique_ptr<TWatch> FWatch;
    bool FLiveSpell = false;
};
