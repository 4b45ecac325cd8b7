// The word-processor parser and the plain routines of the adapter.
#include "adapters/vlWPT.h"

#include <algorithm>

TWPCustomRtfEditParser::TWPCustomRtfEditParser(TWPRichText* Editor) : TParser(Editor), Editor(Editor) {
    RangeEnd = Editor->TextLength();
    Position = 0;
}

void TWPCustomRtfEditParser::Forward() {
    Editor->CursorForward();
    ++Position;
}

void TWPCustomRtfEditParser::Back() {
    Editor->CursorBack();
    --Position;
}

void TWPCustomRtfEditParser::StartAtCursor() {
    SetRange(Editor->CursorPos(), RangeEnd);
}

void TWPCustomRtfEditParser::StopAtSelectionEnd() {
    SetRange(Position, Editor->SelStart() + Editor->SelLength());
}

void TWPCustomRtfEditParser::BeginCheck() {
    Editor->SetCursorPos(Position);
    MoveToWordStart();
}

void TWPCustomRtfEditParser::GetNextWord(string& Word) {
    SpecialWord = false;
    NoRepeatCheck = false;
    if (RangeEnd == 0) {
        Finished = true;
        return;
    }
    Position += WordLength;
    for (; WordLength > 0; --WordLength) Editor->CursorForward();

    while (Position <= RangeEnd) {
        if (IsWordCharAtCursor()) break;
        if (IgnoreHTML && Editor->CharAtCursor() == '<') {
            NoRepeatCheck = true;
            while (Position <= RangeEnd && Editor->CharAtCursor() != '>') Forward();
        }
        Forward();
    }
    const Integer length = Editor->TextLength();
    if (length < Position || Position > RangeEnd) {
        Finished = true;
        return;
    }
    WordLength = 1;
    CurrentWord = string(1, Editor->CharAtCursor());
    Editor->CursorForward();
    while (Position + WordLength <= length && IsWordCharAtCursor()) {
        CurrentWord += Editor->CharAtCursor();
        Editor->CursorForward();
        ++WordLength;
    }
    if (IgnoreInternet && Position + WordLength <= length &&
        (Editor->CharAtCursor() == '@' ||
         (Editor->CharAtCursor() == ':' && IsUrlScheme(CurrentWord.data(), WordLength, true)))) {
        while (Position + WordLength <= length && !IsAddressDelimiter(Editor->CharAtCursor())) {
            CurrentWord += Editor->CharAtCursor();
            Editor->CursorForward();
            ++WordLength;
        }
        SpecialWord = true;
        NoRepeatCheck = true;
    }
    Editor->SetCursorPos(Position);
    Word = CurrentWord;
}

void TWPCustomRtfEditParser::SelectWord() {
    Editor->SetSelStart(Position);
    Editor->SetSelLength(WordLength);
}

void TWPCustomRtfEditParser::ReplaceWord(const string& NewText) {
    TParser::ReplaceWord(NewText);
    Editor->ReplaceSelection(NewText);
    WordLength = static_cast<Integer>(NewText.size());
    Editor->SetCursorPos(Position);
}

void TWPCustomRtfEditParser::GetControlRect(TRect& R) {
    ControlScreenRect(Editor, R);
}

void TWPCustomRtfEditParser::GetWordRect(TRect& R) {
    const TWPRTFTextPaint& t = *Editor->RtfText();
    if (!t.HasSelection()) {
        R.Left = -1;
        return;
    }
    const TWPSelectionEnd topLeft = t.SelectionEnd(t.FirstEndIsTopLeft() ? 0 : 1);
    const TWPSelectionEnd bottomRight = t.SelectionEnd(t.FirstEndIsTopLeft() ? 1 : 0);
    const TPoint first = Editor->ClientToScreen(
        Point(t.XOfPos(topLeft.Paragraph, topLeft.Line, topLeft.Pos) + t.HorzOffset(),
              t.LineTop(topLeft.Paragraph, topLeft.Line) - t.VertOffset()));
    const TPoint last = Editor->ClientToScreen(
        Point(t.XOfPos(bottomRight.Paragraph, bottomRight.Line, bottomRight.Pos) + t.HorzOffset(),
              t.LineTop(bottomRight.Paragraph, bottomRight.Line) - t.VertOffset() +
                  t.LineHeight(bottomRight.Paragraph, bottomRight.Line)));
    R = Rect(first.X, first.Y, last.X, last.Y);
}

void TWPCustomRtfEditParser::ScrollToWord() {
    TWPRTFTextPaint& t = *Editor->RtfText();
    t.SetVertOffset(std::max(0, t.CursorLineTop() - Editor->Height() / 2));
}

void TWPCustomRtfEditParser::MoveToWordStart() {
    // Between calls the cursor stands at Position; SetRange moves Position alone, so they meet here first.
    Editor->SetCursorPos(Position);
    while (Position > 0 && !IsWordCharAtCursor()) Back();
    while (Position > 0 && IsWordCharAtCursor()) Back();
    if (Position >= 1) Forward();
}

bool TWPCustomRtfEditParser::DeleteSpace() {
    Editor->SetCursorPos(Position);
    if (Editor->CharAtCursor() != ' ') return false;
    return TParser::DeleteSpace();
}

void TWPCustomRtfEditParser::InsertSpace() {
    Editor->SetCursorPos(Position);
    // At a paragraph end or the end of the text the space goes in alone: retyping the paragraph end there
    // would add a paragraph.
    const bool atEnd = Position >= Editor->TextLength() || Editor->CharAtCursor() == '\r';
    WordLength = atEnd ? 0 : 1;
    const string text = atEnd ? string(" ") : string(" ") + Editor->CharAtCursor();
    Undoing = true;
    SelectWord();
    ReplaceWord(text);
    Undoing = false;
}

string TWPCustomRtfEditParser::GetSelectedText() {
    return Editor->SelText();
}

std::unique_ptr<TUndo> TWPCustomRtfEditParser::PopUndo() {
    auto undo = TParser::PopUndo();
    Editor->SetCursorPos(Position);
    return undo;
}

void RecheckAllParagraphs(TWPRichText* Editor) {
    TWPRTFTextPaint& t = *Editor->RtfText();
    for (Integer par = 0; par < t.ParagraphCount(); ++par) {
        TParagraph& p = t.Paragraph(par);
        if (p.LineHasAttrs(0))
            for (Integer line = 0; line < p.LineCount(); ++line)
                if (p.LineHasAttrs(line))
                    for (Integer i = 0; i < p.LineLength(line); ++i) p.LineAttr(line, i).Exclude(afsWasChecked);
        t.SpellCheckParagraph(par);
    }
}

bool IsWordDelimiter(const char* P) {
    const auto c = static_cast<unsigned char>(*P);
    return c < 33 || c == '.' || c == ',' || c == '!' || c == '?';
}
