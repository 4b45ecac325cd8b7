// The syntax memo's live spelling through the spell-check component: a memo linked to a TVelmicSpell
// registers as its listener, keeps the component's dictionaries open while it spells live, marks the words
// the component's word test refuses, auto-corrects the words of the line being edited, offers the live menu
// on a marked word, and follows the actions of the spelling dialog (Change All at once with
// ImmediateChangeAll, Ignore All and Add unmarking). Installed for every memo when the program starts.
#pragma once

#include "platform/syntaxmemo/SyntaxMemo.h"
#include "spelling/vlspell.h"

class TVelmicMemoSpelling : public TSyntaxMemoSpelling {
public:
    void Relink(TSyntaxMemo& Memo, TComponent* Old, TComponent* New) override;
    void Recheck(TSyntaxMemo& Memo) override;
    void Edited(TSyntaxMemo& Memo, Integer Start, Integer Removed, Integer Inserted) override;
    void CaretMoved(TSyntaxMemo& Memo) override;
    void RightClick(TSyntaxMemo& Memo, Integer X, Integer Y) override;
    // The component's notifications for a memo: 0 configuration changed, 1 an action recorded, 2 undone.
    void Listen(TSyntaxMemo& Memo, Integer Code, TUndo* Data);

private:
    // Marks the refused words on the rows (as the memo shows them, and as its parser counts lines) that
    // hold the characters From to To (To -1: every row from From's on). Auto-corrects the word that ends at
    // or holds CorrectAt (-1: none), the word just finished. With SkipCaretWord the word at the caret is
    // left alone while it is being typed; returns whether such a word was left.
    bool CheckRows(TSyntaxMemo& Memo, Integer From, Integer To, Integer CorrectAt, bool SkipCaretWord);
    // Every whole-word occurrence of From becomes To.
    void ReplaceAll(TSyntaxMemo& Memo, const string& From, const string& To);
    void Unmark(TSyntaxMemo& Memo, const string& Word);

    // Notes the word left at the caret, to be checked once the caret leaves it.
    static void LeaveWord(TSyntaxMemo& Memo);

    TSyntaxMemo* FBusy = nullptr; // the memo this link is editing itself
};
