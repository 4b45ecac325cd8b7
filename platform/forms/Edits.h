// Edit-like controls and the one text model behind all of them. TTextModel holds the text, the selection and
// the scroll position and answers the edit-control messages (EM_GETSEL ... EM_LINESCROLL, WM_GETTEXTLENGTH);
// TCustomEdit, TCustomMemo and TCustomRichEdit (and, elsewhere, the database rich edit and the editor
// stand-ins) show a model through a TTextHost.
//
// Rules of the model: positions are zero-based character indexes; lines are the text's own lines, separated
// by CR LF, which counts two positions. Rows are the lines as the control shows them: with word wrap, a line
// is broken into rows at the host's width; the edit-control messages count rows, as they do on a desktop.
// Layout for EM_POSFROMCHAR: x = 1 + the text width of the row's characters before the index in the
// control's font, y = (row - first visible row) * line height of that font.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TextObservers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// How a control answers EM_POSFROMCHAR: the edit form (index in wParam, MAKELONG(x, y) as the result, -1 past
// the last character) or the rich-edit form (TPoint* in wParam, index in lParam).
enum TPosFromCharForm { pfEdit, pfRichEdit };

// A peer whose window lays a control's text out itself (a real window's text widget).
class TTextLayoutPeer {
public:
    virtual ~TTextLayoutPeer() = default;
    // The model index at which each row starts, as the window shows the text; false when it cannot tell yet.
    virtual bool RowStarts(std::vector<Integer>& Starts) = 0;
};

// The control that shows a text model.
class TTextHost {
public:
    virtual ~TTextHost() = default;
    virtual TFontDesc TextFont() const = 0;         // the font the layout measures with
    virtual Integer TextClientHeight() const = 0;   // for EM_SCROLLCARET and page sizes
    virtual void TextModelChanged() = 0;            // the text changed (not called when it stays the same)
    virtual void SelectionModelChanged() = 0;       // the selection or caret moved
    virtual void ScrollModelChanged() = 0;          // the first visible line changed
    virtual void ReadOnlyRequested(bool Value) = 0; // EM_SETREADONLY
    // Word wrap: the width in pixels a row may fill; 0 or below: each line is one row.
    virtual Integer TextWrapWidth() const { return 0; }
    // Whether the host's window may lay the text out itself (WindowRowStarts may answer some time).
    virtual bool WindowLaysOutText() const { return false; }
    // A host whose window lays the text out itself gives the start of each row as that window shows it;
    // false when it cannot tell (no window, or the window does not hold the model's text yet): the model then
    // wraps by the font's metrics.
    virtual bool WindowRowStarts(std::vector<Integer>& Starts) const {
        (void)Starts;
        return false;
    }
};

// The x that a run of Up, Down, Page Up and Page Down keeps to, and the caret and text revision it holds for:
// another key, a click or an edit starts a new run.
struct TKeyGoal {
    Integer X = 0;
    Integer Caret = -1;
    uint64_t Revision = 0;
    // End put the caret after the last letter of a row that a word runs over: the caret's index is also the
    // next row's start, and the keys take it as on the row it ended (while Caret and Revision hold).
    bool AtRowEnd = false;
};

// What the editing keys work on: a text with a caret and a selection, laid out in rows and scrolled by rows.
// The text model is one; an editor that keeps its text in a form of its own (the word processor's
// paragraphs) gives the same view of it, so that every editor moves alike. A line break reads as CR LF or as
// a lone CR (a paragraph end), and rows leave it out.
class TKeyedText {
public:
    virtual ~TKeyedText() = default;
    virtual bool MultiLine() const = 0;
    virtual Integer Length() const = 0;
    virtual char CharAt(Integer Index) const = 0; // 0 <= Index < Length
    virtual uint64_t Revision() const = 0;
    virtual Integer Caret() const = 0;
    virtual Integer SelStart() const = 0;
    virtual Integer SelEnd() const = 0;
    virtual void SetSelAnchored(Integer Anchor, Integer Caret) = 0;
    virtual void DeleteSelection() = 0;
    virtual Integer RowCount() const = 0;
    virtual Integer RowIndex(Integer Row) const = 0;
    virtual Integer RowLength(Integer Row) const = 0;
    virtual Integer RowFromChar(Integer Index) const = 0;
    // The client x of the caret before Index, and the index in Row nearest to the client x X.
    virtual Integer XOfChar(Integer Index) const = 0;
    virtual Integer CharFromPos(Integer Row, Integer X) const = 0;
    virtual Integer VisibleRows() const = 0;
    virtual void ScrollRows(Integer Rows) = 0; // as far as the text lets the view go
    virtual void ScrollCaret() = 0;
    virtual TKeyGoal& Goal() = 0;
};

class TTextModel {
public:
    TTextModel(TTextHost& Host, bool MultiLine);

    bool MultiLine() const { return FMultiLine; }
    TPosFromCharForm PosForm = pfEdit;
    Integer MaxLength = 0; // typing stops there; 0: no limit. Code may set longer texts.

    const string& Text() const { return FText; }
    Integer Length() const { return static_cast<Integer>(FText.size()); }
    // Goes up with every change of the text, so that a reader can tell whether what it read still holds.
    uint64_t Revision() const { return FRevision; }
    // Told of every change of the text, whoever makes it (typing, code, messages, Undo).
    TTextObservers& Observers() { return FObservers; }
    // Called after the host has told of every change of a text (its change event has returned), as if it
    // were more of that event's handler: for tests that free things or edit the text there. Not for
    // applications. Model only tells which text changed: it may be gone.
    static std::function<void(const TTextModel* Model)> ChangeWatcher;
    // Replaces the whole text; in a multi-line model a lone CR or LF becomes CR LF. The selection goes to
    // the start. Returns whether the text changed.
    bool SetText(const string& Value);

    // ---- selection (the anchor may lie after the caret; Start <= End always) ----
    Integer SelStart() const { return std::min(FAnchor, FCaret); }
    Integer SelEnd() const { return std::max(FAnchor, FCaret); }
    Integer SelLength() const { return SelEnd() - SelStart(); }
    Integer Caret() const { return FCaret; }
    // EM_SETSEL rules: Start -1 removes the selection (caret stays), End -1 means the end; both clamped.
    void SetSel(Integer Start, Integer End);
    // Selection from Anchor to Caret (the caret end moves with the arrow keys).
    void SetSelAnchored(Integer Anchor, Integer Caret);
    string SelText() const;
    // Replaces the selection; the caret ends after the new text. Returns whether the text changed.
    bool ReplaceSel(const string& Value, bool CanUndo);

    // ---- lines ----
    Integer LineCount() const;                 // 1 for an empty text
    Integer LineIndex(Integer Line) const;     // start of the line; -1 past the last line or below 0
    Integer LineFromChar(Integer Index) const; // a CR LF belongs to the line it ends; past the end: last line
    Integer LineLength(Integer Line) const;    // without its line break; 0 for a line that does not exist
    string Line(Integer Line) const;           // "" for a line that does not exist

    // ---- rows (lines as shown; the messages answer these) ----
    Integer RowCount() const;                 // 1 for an empty text
    Integer RowIndex(Integer Row) const;      // start of the row; -1 past the last row or below 0
    Integer RowFromChar(Integer Index) const; // a CR LF belongs to the row it ends; past the end: last row
    Integer RowLength(Integer Row) const;     // without a line break; 0 for a row that does not exist
    string Row(Integer Row) const;            // "" for a row that does not exist
    // The host's layout changed in a way the model cannot see (its window laid the text out anew, or its font
    // changed): rows are measured again when next asked. Text and wrap width changes are seen without it.
    void LayoutChanged() { FRowsValid = false; }

    // ---- layout and scrolling (in rows) ----
    Integer LineHeight() const;
    // Client coordinates of the character at Index (Index may equal the length: just after the last one).
    TPoint PosFromChar(Integer Index) const;
    Integer FirstVisibleLine() const { return FFirstVisible; }
    // The model index in Row nearest to the client x X (as PosFromChar places characters).
    Integer CharFromPos(Integer Row, Integer X) const;
    // How many rows the host's client area shows (at least 1).
    Integer VisibleRows() const;
    // The lowest first visible row: the one that shows the last page full (0 when the text fits).
    Integer LastTopRow() const;
    // The top row goes from 0 to LastTopRow, never showing blank rows below the text that scrolling could
    // fill. Returns false for a single-line model.
    bool LineScroll(Integer Chars, Integer Lines);
    void ScrollCaret();

    bool Modified = false;
    bool CanUndo() const { return FCanUndo; }
    bool Undo();

    // Answers the edit-control messages (EM_*, WM_GETTEXTLENGTH, WM_GETTEXT, WM_SETTEXT); false for others.
    bool HandleMessage(TMessage& Message);

private:
    void Changed(bool TextChanged, bool SelChanged);
    void Normalize(string& Value) const;
    const std::vector<Integer>& Starts() const;
    const std::vector<Integer>& Rows() const;
    Integer Clamp(Integer Index) const;

    TTextHost& FHost;
    bool FMultiLine;
    string FText;
    Integer FAnchor = 0;
    Integer FCaret = 0;
    Integer FFirstVisible = 0;
    Integer FScrollX = 0;
    bool FCanUndo = false;
    string FUndoText;
    Integer FUndoAnchor = 0, FUndoCaret = 0;
    mutable std::vector<Integer> FStarts; // start of each line
    mutable bool FStartsValid = false;
    // The rows, kept between queries for the text revision and wrap width they were measured for.
    mutable std::vector<Integer> FRows;
    mutable bool FRowsValid = false;
    mutable bool FRowsFromWindow = false;
    mutable uint64_t FRowsRevision = 0;
    mutable Integer FRowsWidth = 0;
    uint64_t FRevision = 0;
    TTextObservers FObservers;

public:
    // Where a run of Up, Down, Page Up and Page Down keeps the caret (see TKeyedText).
    TKeyGoal KeyGoal;
};

// The editing keys of an edit-like control on its model, as a desktop editor has them: Backspace, Delete;
// Left and Right by character, with Ctrl by word; Up, Down, Page Up and Page Down by row (a page of rows),
// keeping the caret's x over a run of them; Home and End to the row's ends, with Ctrl to the text's. Shift
// extends the selection. ReadOnly keeps the text as it is.
void EditKeyAction(TTextModel& Model, Word Key, TShiftState Shift, bool ReadOnly);
// The same keys on any editor's text (EditKeyAction is this on a text model).
void EditKeyAction(TKeyedText& Text, Word Key, TShiftState Shift, bool ReadOnly);

// ---- edits ----

class TCustomEdit : public TWinControl, public TTextHost {
    VL_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    TTextModel& Model() { return *FModel; }
    const TTextModel& Model() const { return *FModel; }

    string Text() const override { return FModel->Text(); }
    // Fires OnChange when the text differs (also from code); the same text fires nothing.
    void SetText(const string& Value) override;

    Integer SelStart() const { return FModel->SelStart(); }
    void SetSelStart(Integer Value); // caret there, nothing selected
    Integer SelLength() const { return FModel->SelLength(); }
    void SetSelLength(Integer Value); // from SelStart, clamped to the text
    string SelText() const { return FModel->SelText(); }
    void SetSelText(const string& Value); // replaces the selection
    void SelectAll();
    void ClearSelection() { SetSelText(string()); }
    void Clear() { SetText(string()); }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    Integer MaxLength() const { return FModel->MaxLength; }
    void SetMaxLength(Integer Value) { FModel->MaxLength = Value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Width of the sunken edge on each side: 2 with a single border, else 0 (scroll bars are not part of it).
    Integer EdgeWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }
    bool AutoSelect = true;
    bool Modified() const { return FModel->Modified; }
    void SetModified(bool Value) { FModel->Modified = Value; }

    TNotifyEvent OnChange;
    virtual void Change();

    void WndProc(TMessage& Message) override;

    // TTextHost
    TFontDesc TextFont() const override;
    Integer TextClientHeight() const override { return ClientHeight(); }
    void TextModelChanged() override;
    void SelectionModelChanged() override;
    void ScrollModelChanged() override;
    void ReadOnlyRequested(bool Value) override { SetReadOnly(Value); }

protected:
    void FontChanged() override;
    TCustomEdit(TComponent* AOwner, bool MultiLine);
    TRect NonClientInsets() const override;
    void KeyAction(Word Key, TShiftState Shift) override;
    void CharAction(char Key) override;
    void DoEnter() override;
    // Typing: replaces the selection unless read-only.
    void TypeText(const string& Value);

    std::unique_ptr<TTextModel> FModel;

private:
    bool FReadOnly = false;
    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
};

class TEdit : public TCustomEdit {
    VL_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner);
};

// ---- memos ----

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
extern const TIdentMap ScrollStyleIdents;

class TCustomMemo;

// The lines of a memo, a view over its text model: Count leaves out a last empty line (an empty memo has no
// lines); changes go straight to the model and fire the memo's OnChange.
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo& Memo) : FMemo(Memo) {}
    Integer Count() const override;
    string Get(Integer Index) const override;
    void Put(Integer Index, const string& S) override;
    void Insert(Integer Index, const string& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    void SetText(const string& Text) override;
    void Assign(const TStrings& Source) override;

private:
    TCustomMemo& FMemo;
};

class TCustomMemo : public TCustomEdit {
    VL_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(const TStrings* Value); // copies
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool WantReturns = true;
    bool WantTabs = false;

    // TTextHost: rows wrap at the client width less the text's one-pixel margins.
    Integer TextWrapWidth() const override { return FWordWrap ? ClientWidth() - 2 : 0; }
    bool WindowLaysOutText() const override;
    bool WindowRowStarts(std::vector<Integer>& Starts) const override;

protected:
    TRect NonClientInsets() const override;
    bool WantsKey(Word Key) const override;
    void KeyAction(Word Key, TShiftState Shift) override;
    void CharAction(char Key) override;
    // Lines read from a form show from the top with the caret at the start, as a window made with that text.
    void Loaded() override;

private:
    // The window's peer, when it lays the text out itself; found again when the peer changes.
    TTextLayoutPeer* LayoutPeer() const;
    mutable TControlPeer* FLayoutPeerOf = nullptr;
    mutable TTextLayoutPeer* FLayoutPeer = nullptr;

    std::unique_ptr<TMemoStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomMemo {
    VL_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* AOwner);
};

// ---- rich edits (plain text here) ----

class TCustomRichEdit : public TCustomMemo {
    VL_CLASS(TCustomRichEdit, TCustomMemo)
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    // Only plain text is read and written; the flag is kept for forms that set it.
    bool PlainText = false;
};

class TRichEdit : public TCustomRichEdit {
    VL_CLASS(TRichEdit, TCustomRichEdit)
public:
    explicit TRichEdit(TComponent* AOwner);
};
