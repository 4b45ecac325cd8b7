// The editing keys as a person presses them in every editor: the memo, the edit, the rich edit and the three
// editor stand-ins (word processor, plus memo, syntax memo), with a selection and on a row a long word runs
// over.
#include "platform/forms/Edits.h"
#include "platform/plusmemo/PlusMemo.h"
#include "platform/syntaxmemo/SyntaxMemo.h"
#include "platform/wptools/WPRichText.h"
#include "tests/platform/forms/HeadlessFixture.h"

#include <functional>
#include <vector>

namespace {

// One line: "aaaa bbbb " then eighteen e. At a wrap of 60 pixels ("a" to "e" 6 pixels, a blank 3) its rows
// start at 0 ("aaaa bbbb "), 10 (ten e, the word runs on) and 20 (eight e); length 28.
const string KeyText = "aaaa bbbb " + string(18, 'e');

// Bundles one editor with closures that set and read its selection, so that RunKeyCases can drive
// every editor the same way. Select takes the anchor first and the caret second, Anchor returns
// the fixed end of the selection, and RowStart maps a wrapped row number to its first character
// offset.
struct TEditorRig {
    const char* Name;
    TWinControl* Control;
    bool MultiLine;
    std::function<void(Integer, Integer)> Select; // anchor, caret
    std::function<Integer()> Anchor, Caret;
    std::function<Integer(Integer)> RowStart; // -1 past the last row
};

// The closures capture the model by reference, so the model must outlive the rig. Anchor is
// whichever selection end the caret is not on: with SelStart 4, SelEnd 9 and the caret at 4 it
// returns 9, and with the caret at 9 it returns 4. With an empty selection both ends are equal, so
// either branch gives the caret.
TEditorRig ModelRig(const char* Name, TWinControl* Control, TTextModel& m) {
    return {Name,
            Control,
            m.MultiLine(),
            [&m](Integer a, Integer c) { m.SetSelAnchored(a, c); },
            [&m] { return m.SelStart() == m.Caret() ? m.SelEnd() : m.SelStart(); },
            [&m] { return m.Caret(); },
            [&m](Integer row) { return m.RowIndex(row); }};
}

// The word processor has no TTextModel, so its rig reads the selection as a start plus a length
// from the paint object. It also reads rows through paragraphs and their lines.
TEditorRig WordProcessorRig(TWPRichText* e) {
    TWPRTFTextPaint& t = *e->RtfText();
    return {"word processor",
            e,
            true,
            [&t](Integer a, Integer c) { t.SetSelection(a, c); },
            [&t] {
                if (t.SelLength() == 0) return t.Cursor();
                // With SelStart 4, length 5 and the cursor at 4, the anchor is the far end, 9;
                // with the cursor at 9 the anchor is the start, 4.
                return t.SelStart() == t.Cursor() ? t.SelStart() + t.SelLength() : t.SelStart();
            },
            [&t] { return t.Cursor(); },
            [&t](Integer row) {
                // RowAt turns a row counted over the whole text into a paragraph and a line within
                // it. It returns false past the last row, which gives the -1 the other rigs also
                // use.
                Integer par = 0, line = 0;
                if (!t.RowAt(row, par, line)) return -1;
                // A row's offset is its paragraph's start plus the line's start inside that
                // paragraph. With the single paragraph of KeyText, row 1 gives 0 + 10.
                return t.ParagraphStart(par) + t.Paragraph(par).LineStart(line);
            }};
}

class EditorKeys : public HeadlessTest {
protected:
    // Every editor gets the same bounds and KeyText. Only the memo and the rich edit are switched
    // to word wrap here.
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(0, 0, 600, 400);
        auto place = [&](TWinControl* c) {
            c->SetParent(Form);
            c->SetBounds(10, 10, 100, 120);
            c->SetText(KeyText);
        };
        auto* memo = new TMemo(Form);
        place(memo);
        memo->SetWordWrap(true);
        auto* edit = new TEdit(Form);
        place(edit);
        auto* rich = new TRichEdit(Form);
        place(rich);
        rich->SetWordWrap(true);
        auto* wp = new TWPRichText(Form);
        place(wp);
        auto* plus = new TPlusMemo(Form);
        place(plus);
        auto* syntax = new TSyntaxMemo(Form);
        place(syntax);
        Rigs = {ModelRig("memo", memo, memo->Model()),      ModelRig("edit", edit, edit->Model()),
                ModelRig("rich edit", rich, rich->Model()), WordProcessorRig(wp),
                ModelRig("plus memo", plus, plus->Model()), ModelRig("syntax memo", syntax, syntax->Model())};
        Form->Show();
        // Each editor narrowed until it wraps the text at 60 pixels, whatever its borders and margins.
        for (TEditorRig& r : Rigs) {
            if (!r.MultiLine) continue;
            // The single-line edit is skipped. Each other editor is widened one pixel at a time
            // from 40 until it shows exactly three rows starting at 0, 10 and 20. If no width up
            // to 119 fits, the loop leaves the last width and the ASSERT fails with the editor's
            // name.
            for (Integer w = 40; w < 120; ++w) {
                r.Control->SetBounds(10, 10, w, 120);
                if (r.RowStart(1) == 10 && r.RowStart(2) == 20 && r.RowStart(3) == -1) break;
            }
            ASSERT_EQ(r.RowStart(2), 20) << r.Name;
        }
    }

    TForm* Form = nullptr;
    std::vector<TEditorRig> Rigs;
};

// The three modifier states the key cases use: no modifier, Shift alone and Ctrl alone.
const TShiftState none{}, shift{ssShift}, ctrl{ssCtrl};

struct TKeyPress {
    Word Key;
    TShiftState Shift;
};

struct TKeyCase {
    const char* What;
    Integer Anchor, Caret; // before
    std::vector<TKeyPress> Keys;
    Integer ExpectedAnchor, ExpectedCaret;
    // Set for cases that need the wrapped rows. RunKeyCases skips these for a single-line editor.
    bool Wraps; // needs the rows
};

// Runs every case on every rig. SCOPED_TRACE tags any failure with the editor's name and the
// case's name.
void RunKeyCases(std::vector<TEditorRig>& Rigs, const std::vector<TKeyCase>& Cases) {
    for (TEditorRig& r : Rigs) {
        for (const TKeyCase& c : Cases) {
            if (c.Wraps && !r.MultiLine) continue;
            SCOPED_TRACE(testing::Message() << r.Name << ": " << c.What);
            // A key elsewhere first, so that nothing of the case before goes on.
            r.Select(0, 0);
            r.Control->UserKey(VK_HOME, ctrl);
            // The case's own selection is set only after the reset, and then its keys are pressed
            // in order.
            r.Select(c.Anchor, c.Caret);
            for (const TKeyPress& k : c.Keys) r.Control->UserKey(k.Key, k.Shift);
            EXPECT_EQ(r.Anchor(), c.ExpectedAnchor);
            EXPECT_EQ(r.Caret(), c.ExpectedCaret);
        }
    }
}

// Without Shift, Left and Right collapse a selection onto its start or end, wherever the caret is.
// From 4..9, Right lands on 9, and a second Right moves on to 10. Ctrl+Left from caret 9 goes to
// 5, where "bbbb" begins.
TEST_F(EditorKeys, LeftAndRightEndASelectionAtItsStartAndEnd) {
    RunKeyCases(Rigs, {
                          {"Left, caret at the end", 4, 9, {{VK_LEFT, none}}, 4, 4, false},
                          {"Right, caret at the end", 4, 9, {{VK_RIGHT, none}}, 9, 9, false},
                          {"Left, caret at the start", 9, 4, {{VK_LEFT, none}}, 4, 4, false},
                          {"Right, caret at the start", 9, 4, {{VK_RIGHT, none}}, 9, 9, false},
                          {"Right then Right", 4, 9, {{VK_RIGHT, none}, {VK_RIGHT, none}}, 10, 10, false},
                          {"Left at the text's start", 0, 3, {{VK_LEFT, none}}, 0, 0, false},
                          {"Right at the text's end", 20, 28, {{VK_RIGHT, none}}, 28, 28, false},
                          {"Shift+Left still moves the caret end", 4, 9, {{VK_LEFT, shift}}, 4, 8, false},
                          {"Shift+Right", 9, 4, {{VK_RIGHT, shift}}, 9, 5, false},
                          {"Ctrl+Left goes by word from the caret", 6, 9, {{VK_LEFT, ctrl}}, 5, 5, false},
                          {"no selection: one character", 5, 5, {{VK_LEFT, none}}, 4, 4, false},
                      });
}

// Rows start at 0, 10 and 20, so End on row 10 puts the caret at 20, the same offset as the next
// row's start. The caret then still counts as on row 10: Home returns to 10, not 20. A caret set
// to 20 with Select belongs to row 20. Row 0 wraps after a blank, so its end is 9, before that
// blank.
TEST_F(EditorKeys, EndOnARowALongWordRunsOverGoesPastItsLastLetter) {
    RunKeyCases(
        Rigs,
        {
            {"End", 12, 12, {{VK_END, none}}, 20, 20, true},
            {"Shift+End selects the whole rest of the row", 12, 12, {{VK_END, shift}}, 12, 20, true},
            {"End twice stays", 12, 12, {{VK_END, none}, {VK_END, none}}, 20, 20, true},
            {"End then Home: the same row's start", 12, 12, {{VK_END, none}, {VK_HOME, none}}, 10, 10, true},
            {"End then Shift+Home", 12, 12, {{VK_END, none}, {VK_HOME, shift}}, 20, 10, true},
            {"End then Up: the row above's end", 12, 12, {{VK_END, none}, {VK_UP, none}}, 9, 9, true},
            {"End then Down: the last row's end", 12, 12, {{VK_END, none}, {VK_DOWN, none}}, 28, 28, true},
            {"End, Down, Up: back at the row's end",
             12,
             12,
             {{VK_END, none}, {VK_DOWN, none}, {VK_UP, none}},
             20,
             20,
             true},
            {"End, Up, Down: back at the row's end",
             12,
             12,
             {{VK_END, none}, {VK_UP, none}, {VK_DOWN, none}, {VK_HOME, none}},
             10,
             10,
             true},
            {"End then Left", 12, 12, {{VK_END, none}, {VK_LEFT, none}}, 19, 19, true},
            {"a row that wraps after a blank ends before it", 2, 2, {{VK_END, none}}, 9, 9, true},
            {"Home at the next row's start is that row's", 20, 20, {{VK_HOME, none}}, 20, 20, true},
            {"End from the next row's start is that row's end", 20, 20, {{VK_END, none}}, 28, 28, true},
            {"the last row's end", 22, 22, {{VK_END, shift}}, 22, 28, true},
        });
}

} // namespace
