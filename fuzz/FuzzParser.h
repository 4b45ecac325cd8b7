// What the parser targets share: a parser driven by the fuzzer's bytes through random calls (walks,
// replacements, undo records and undos, space deletions and insertions, ranges and selections).
#pragma once

#include "FuzzFiles.h"
#include "platform/forms/Forms.h"
#include "spelling/vlparse.h"

#include <iterator>

inline const Integer FuzzActions[] = {acNothing, 4, 5, 6, 7, 8, 9, 105};

inline void Drive(TParser& Parser, FuzzBytes& In) {
    const Byte options = In.Byte();
    Parser.SetIgnoreHTML(options & 1);
    Parser.IgnoreQuoted = options & 2;
    Parser.IgnoreInternet = options & 4;
    if (options & 8) Parser.SetWordChars(In.Text(8));
    Parser.BeginCheck();
    string word;
    TRect rect;
    for (int step = 0; step < 300 && !In.Empty(); ++step) {
        switch (In.Int(10)) {
        case 0:
        case 1:
            Parser.GetNextWord(word);
            break;
        case 2:
            Parser.PushUndo();
            Parser.SelectWord();
            Parser.ReplaceWord(In.Text(12));
            Parser.SetUndoAction(FuzzActions[In.Int(std::size(FuzzActions))]);
            break;
        case 3:
            Parser.PopUndo();
            break;
        case 4:
            Parser.DeleteSpace();
            break;
        case 5:
            Parser.InsertSpace();
            break;
        case 6:
            Parser.MoveToWordStart();
            break;
        case 7:
            if (In.Byte() & 1)
                Parser.StartAtCursor();
            else
                Parser.StopAtSelectionEnd();
            break;
        case 8:
            Parser.SetRange(In.Int(600) - 10, In.Int(600) - 10);
            break;
        default:
            Parser.SelectWord();
            Parser.GetSelectedText();
            Parser.GetWordRect(rect);
            Parser.GetControlRect(rect);
            Parser.ScrollToWord();
            break;
        }
    }
}

// A control of class C on Form, both placed on the screen, so that the parser's rectangles have a meaning.
template <class C> C* PlaceOnForm(TForm& Form) {
    Form.SetBounds(100, 50, 500, 400);
    auto* control = new C(&Form);
    control->SetParent(&Form);
    control->SetBounds(10, 20, 300, 200);
    return control;
}
