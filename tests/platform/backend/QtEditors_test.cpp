// The three editor stand-ins in real Qt windows: each shows a paragraph with misspelled words under red
// wavy lines (screenshots saved in the build's screenshots folder), a right click in the window reaches the
// word processor's handler, and typing in the window marks a misspelled word once it is finished.
#include "QtFixture.h"
#include "QtPlaceOn.h"
#include "platform/plusmemo/PlusMemo.h"
#include "platform/syntaxmemo/SyntaxMemo.h"
#include "platform/wptools/WPRichText.h"

namespace {

const string Paragraph =
    "This paragrpah holds a fwe misspelled wrods, and a red wavy line shuold sit under each of them "
    "while the correct words stay plain.\r\nA second paragraph is clean.";
const std::vector<string> Misspelled = {"paragrpah", "fwe", "wrods", "shuold"};

bool IsMisspelled(const string& Word) {
    return std::find(Misspelled.begin(), Misspelled.end(), Word) != Misspelled.end();
}

bool Reddish(TColor C) {
    const int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
    return r > 180 && g < 90 && b < 90;
}

// The rows of the picture that hold red pixels, and how many there are.
struct RedCount {
    Integer Pixels = 0, Top = -1, Bottom = -1;
};
RedCount CountRed(const TBitmap& Shot, const TRect& Area) {
    RedCount c;
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
        for (Integer x = Area.Left; x < Area.Right; ++x)
            if (Reddish(Shot.Pixel(x, y))) {
                ++c.Pixels;
                if (c.Top < 0) c.Top = y;
                c.Bottom = y;
            }
    return c;
}

class QtEditorsTest : public QtTest {
protected:
    template <class E> E* MakeEditor(const string& Caption) {
        Form = new TForm(Application);
        Form->SetCaption(Caption);
        Form->SetBounds(40, 40, 460, 200);
        auto* editor = new E(Form);
        editor->SetParent(Form);
        editor->SetAlign(alClient);
        return editor;
    }
    // Marks each misspelled word of a text pane.
    static void MarkPane(TCustomTextPane& Pane) {
        const string& text = Pane.Text();
        for (const string& w : Misspelled)
            for (size_t at = text.find(w); at != string::npos; at = text.find(w, at + 1))
                Pane.AddMark(static_cast<Integer>(at), static_cast<Integer>(w.size()));
    }
    void ShootAndLook(const string& Name, TControl& Editor) {
        Form->Show();
        Pump();
        const string file = ScreenshotDir() + "/editor_" + Name + ".png";
        ASSERT_TRUE(QtSaveFormImage(*Form, file));
        const TBitmap shot = QtFormImage(*Form);
        EXPECT_GT(DistinctColors(shot), 3u) << "not blank";
        const TRect area = QtWidgetGeometry(Editor);
        const RedCount red = CountRed(shot, Rect(0, 0, shot.Width(), shot.Height()));
        // Four words, each underlined over its width: over a hundred red pixels, in the text's rows.
        EXPECT_GT(red.Pixels, 100) << file;
        EXPECT_GE(red.Top, area.Top) << file;
        EXPECT_LT(red.Bottom, area.Top + 6 * LineHeightOf(Editor.Font()->Desc())) << file;
    }
    TForm* Form = nullptr;
};

TEST_F(QtEditorsTest, WordProcessorShowsItsMarks) {
    auto* editor = MakeEditor<TWPRichText>("Word processor");
    editor->SetText(Paragraph);
    editor->OnSpellCheckWord = [](TObject*, const string& w, TSpellCheckResult& res, TSpellCheckHyphen&) {
        res = IsMisspelled(w) ? 2 : 0;
    };
    for (Integer par = 0; par < editor->RtfText()->ParagraphCount(); ++par)
        editor->RtfText()->SpellCheckParagraph(par);
    ShootAndLook("wptools", *editor);
}

TEST_F(QtEditorsTest, PlusMemoShowsItsMarks) {
    auto* memo = MakeEditor<TPlusMemo>("Plus memo");
    // Formatting codes take no room on the screen.
    memo->SetText(string(1, pmBold) + "Bold:" + pmBold + " " + Paragraph);
    MarkPane(*memo);
    ShootAndLook("plusmemo", *memo);
}

TEST_F(QtEditorsTest, SyntaxMemoShowsItsMarks) {
    auto* memo = MakeEditor<TSyntaxMemo>("Syntax memo");
    memo->SetText(Paragraph);
    MarkPane(*memo);
    ShootAndLook("syntaxmemo", *memo);
}

TEST_F(QtEditorsTest, RightClickAndTypingInTheWindowReachTheWordProcessor) {
    auto* editor = MakeEditor<TWPRichText>("Word processor");
    editor->SetText("one twoo");
    std::vector<string> clicked;
    editor->OnMouseDownRight = [&](TObject*, TMouseButton, TShiftState, Integer, Integer, Integer, Integer,
                                   string& text, TAttr&) { clicked.push_back(text); };
    editor->OnSpellCheckWord = [](TObject*, const string& w, TSpellCheckResult& res, TSpellCheckHyphen&) {
        res = w == "twoo" || w == "thre" ? 2 : 0;
    };
    Form->Show();
    Pump();
    const TWPRTFTextPaint& t = *editor->RtfText();
    ASSERT_TRUE(QtRightClick(*editor, t.XOfPos(0, 0, 5) + 2, t.LineTop(0, 0) + 3));
    Pump();
    EXPECT_EQ(clicked, std::vector<string>{"twoo"});

    ASSERT_TRUE(QtClick(*editor, t.XOfPos(0, 0, 8) + 20, t.LineTop(0, 0) + 3)); // the caret to the end
    Pump();
    QtType(*editor, " thre ");
    Pump();
    EXPECT_EQ(editor->Text(), "one twoo thre ");
    EXPECT_TRUE(t.Paragraph(0).Attrs[9].Has(afsMisSpelled));
    EXPECT_TRUE(t.Paragraph(0).Attrs[4].Has(afsMisSpelled));
    EXPECT_FALSE(t.Paragraph(0).Attrs[0].Has(afsMisSpelled));
}

} // namespace
