// Painted text panes: the drawing of editor lines shared by the editor stand-ins (selection, caret, and a red
// wavy line under characters flagged as misspelled), and TCustomTextPane, a windowed control that shows a
// text model (platform/forms/Edits.h) by painting it itself, so that its peer can draw those marks.
#pragma once

#include "platform/forms/Edits.h"

#include <vector>

// What an editor line looks like: tabs take four spaces, control characters (inline formatting codes) no
// room at all.
string EditorShownText(const string& Text);
// The x offset of the character at Index of Text (Index may be the length: just after the last one).
Integer EditorTextX(const TFontDesc& Font, const string& Text, Integer Index);
// The character index of Text nearest to the x offset X.
Integer EditorCharAtX(const TFontDesc& Font, const string& Text, Integer X);
// Where the rows of a wrapped line start (the first at 0): a row breaks after its last blank, or inside a
// word longer than the row; blanks may hang past the edge. Room 0 or below: no wrapping.
std::vector<Integer> EditorWrap(const TFontDesc& Font, const string& Text, Integer Room);

// One line of text to paint at (X, Y): the characters from SelFrom up to SelTo highlighted, those whose
// Marked entry is true under a red wavy line.
struct TEditorLine {
    string Text;
    std::vector<bool> Marked; // one per character of Text, or empty
    Integer SelFrom = 0, SelTo = 0;
};
void PaintEditorLine(TCanvas& Canvas, Integer X, Integer Y, Integer LineHeight, const TEditorLine& Line);
// The red wavy line from X1 to X2 just above Bottom.
void PaintWavyLine(TCanvas& Canvas, Integer X1, Integer X2, Integer Bottom);

// A range of a pane's text flagged as misspelled.
struct TTextMark {
    Integer Start = 0, Length = 0;
    friend bool operator==(const TTextMark&, const TTextMark&) = default;
};

// A multi-line text model shown by painting: the keys and typing of a memo, a left click places the caret,
// and marks that follow the text through edits (a mark that an edit touches goes away).
class TCustomTextPane : public TCustomControl, public TTextHost {
    VL_CLASS(TCustomTextPane, TCustomControl)
public:
    explicit TCustomTextPane(TComponent* AOwner);
    ~TCustomTextPane() override;

    TTextModel& Model() { return *FModel; }
    const TTextModel& Model() const { return *FModel; }
    string Text() const override { return FModel->Text(); }
    void SetText(const string& Value) override;

    bool ReadOnly = false;
    bool WantTabs = true;
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);

    const std::vector<TTextMark>& Marks() const { return FMarks; }
    void AddMark(Integer Start, Integer Length);
    void ClearMarks();
    bool Marked(Integer Index) const;

    // The model index under a client point, and the client point of a model index (its row's top), as the
    // pane draws them: the model's rows from the first visible one down.
    Integer CharFromPoint(Integer X, Integer Y) const;
    TPoint PosOf(Integer Index) const;

    TNotifyEvent OnChange;

    void WndProc(TMessage& Message) override;
    void Paint() override;
    // The scroll bars the editor's form asks for (none here); each takes 16 pixels of the pane's client area.
    virtual TScrollStyle ScrollBarsShown() const { return ssNone; }

    // TTextHost
    TFontDesc TextFont() const override { return Font()->Desc(); }
    Integer TextClientHeight() const override { return ClientHeight(); }
    void TextModelChanged() override;
    void SelectionModelChanged() override;
    void ScrollModelChanged() override;
    void ReadOnlyRequested(bool Value) override { ReadOnly = Value; }
    Integer TextWrapWidth() const override;

protected:
    void FontChanged() override;
    TRect NonClientInsets() const override;
    // The text changed from Start on: Removed characters gave way to Inserted ones (marks have followed).
    virtual void TextEdited(Integer Start, Integer Removed, Integer Inserted);
    bool WantsKey(Word Key) const override;
    void KeyAction(Word Key, TShiftState Shift) override;
    void CharAction(char Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void TypeText(const string& Value);

    std::unique_ptr<TTextModel> FModel;

private:
    std::vector<TTextMark> FMarks;
    bool FWordWrap = true;
    string FLastText; // the text before the latest change, to find what an edit touched
    bool FHideSelection = true;
};

// The text model behind one of our own text controls (an edit, a memo, a rich edit, a text pane and the
// editors made from it); none for any other control.
TTextModel* TextModelOf(TControl* Control);
