// The plus-memo stand-in.
#include "platform/plusmemo/PlusMemo.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

// The defaults given here match the field initializers in the class, so a stored form can leave
// these values out.
VL_DEFINE_CLASS(TPlusMemo, c) {
    c.Property("CaretWidth", &TPlusMemo::CaretWidth).Default(1);
    c.Property("Separators", &TPlusMemo::Separators);
    c.Property("UndoSpace", &TPlusMemo::UndoSpace).Default(65536);
    c.Property("ScrollBars", &TPlusMemo::ScrollBars).Idents(ScrollStyleIdents).Default(ssNone);
}

TPlusMemo::TPlusMemo(TComponent* AOwner) : TCustomTextPane(AOwner) {}

char TPlusMemo::CharAt(Integer Pos) const {
    if (Pos < 0 || Pos >= CharCount()) return '\0';
    return FModel->Text()[static_cast<size_t>(Pos)];
}

string TPlusMemo::GetTextPart(Integer From, Integer To) const {
    From = std::clamp(From, 0, CharCount());
    To = std::clamp(To, From, CharCount());
    return FModel->Text().substr(static_cast<size_t>(From), static_cast<size_t>(To - From));
}

Integer TPlusMemo::SelLength() const {
    const Integer caret = FModel->Caret();
    // The anchor is whichever end of the selection is not the caret. With caret 5, SelStart 2 and
    // SelEnd 5, the anchor is 2 and the result is -3; with no selection both ends equal the caret
    // and the result is 0.
    const Integer anchor = caret == FModel->SelStart() ? FModel->SelEnd() : FModel->SelStart();
    return anchor - caret;
}

void TPlusMemo::SetSelStart(Integer Value) {
    // The signed length is read before the caret moves. Caret 10 with length -3 puts the far end
    // at 7, clamped into the text.
    const Integer length = SelLength();
    const Integer caret = std::clamp(Value, 0, CharCount());
    FModel->SetSelAnchored(std::clamp(caret + length, 0, CharCount()), caret);
}

void TPlusMemo::SetSelLength(Integer Value) {
    const Integer caret = FModel->Caret();
    // The far end is passed first and the caret second, so the caret stays put and a negative
    // Value selects backwards.
    FModel->SetSelAnchored(std::clamp(caret + Value, 0, CharCount()), caret);
}

Integer TPlusMemo::SelLine() const {
    return FModel->RowFromChar(FModel->Caret());
}

Integer TPlusMemo::SelCol() const {
    // The column is the distance from the start of the caret's display row, not from the start of
    // its paragraph.
    return FModel->Caret() - FModel->RowIndex(SelLine());
}

void TPlusMemo::SetSelText(const string& Value) {
    FModel->ReplaceSel(Value, true);
}

TPoint TPlusMemo::CaretPoint() const {
    return PosOf(FModel->Caret());
}

void TPlusMemo::SetTopLine(Integer Value) {
    // Scrolls by the difference from the current first visible line; a negative Value is treated
    // as 0.
    FModel->LineScroll(0, std::max(Value, 0) - FModel->FirstVisibleLine());
}

TPlusNavigator::TPlusNavigator(TComponent* Memo) : FMemo(dynamic_cast<TPlusMemo*>(Memo)) {
    // dynamic_cast gives null for any other component type, and the constructor throws before
    // FMemo could be used.
    if (!FMemo) throw Exception("Internal error: component is not a TPlusMemo");
}

void TPlusNavigator::SetPos(Integer Value) {
    // Clamped to 0..CharCount, so the end of the text is a valid position.
    FPos = std::clamp(Value, 0, FMemo->CharCount());
}

Integer TPlusNavigator::DisplayLine() const {
    return FMemo->Model().RowFromChar(FPos);
}

Integer TPlusNavigator::DisplayCol() const {
    return FPos - FMemo->Model().RowIndex(DisplayLine());
}
