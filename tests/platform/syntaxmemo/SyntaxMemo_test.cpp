// The syntax-memo stand-in answers the edit-control messages, so the message-driven parser walks it, selects
// and replaces in it and places words by its rich-edit answer to EM_POSFROMCHAR; it notes the walk's
// progress messages; it forgets a highlighting parser that is freed.
#include "platform/syntaxmemo/SyntaxMemo.h"
#include "spelling/vlWinAPI.h"
#include "tests/platform/forms/HeadlessFixture.h"

namespace {

class SyntaxMemoTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(50, 50, 400, 300);
        Memo = new TSyntaxMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, 360, 240);
        Memo->SetText("first lnie\r\nsecond");
        Form->Show();
    }
    TForm* Form = nullptr;
    TSyntaxMemo* Memo = nullptr;
};

TEST_F(SyntaxMemoTest, TheMessageDrivenParserWalksAndReplaces) {
    TWinAPIEditorSpellParser p(Memo);
    string w;
    p.GetNextWord(w);
    EXPECT_EQ(w, "first");
    EXPECT_EQ(Memo->FoundColumn, 1);
    EXPECT_EQ(Memo->FoundLine, 0);
    p.GetNextWord(w);
    EXPECT_EQ(w, "lnie");
    p.SelectWord();
    EXPECT_EQ(Memo->Model().SelText(), "lnie");
    TRect r{};
    p.GetWordRect(r);
    const TPoint origin = Memo->ClientToScreen(Point(0, 0));
    EXPECT_EQ(r.Left, origin.X + 1 + FontMetrics().TextWidth(Memo->Font()->Desc(), "first "));
    p.ReplaceWord("line");
    EXPECT_EQ(Memo->Text(), "first line\r\nsecond");
    p.GetNextWord(w);
    EXPECT_EQ(w, "second");
    EXPECT_EQ(Memo->LineDone, 0);
    EXPECT_EQ(Memo->FoundLine, 1);
    p.GetNextWord(w);
    EXPECT_TRUE(p.Finished);
    EXPECT_EQ(Memo->FoundColumn, -1);
    EXPECT_EQ(Memo->FoundLine, -1);
}

TEST_F(SyntaxMemoTest, TypingGoesIntoTheTextModel) {
    Memo->SetText("");
    Memo->SetFocus();
    Memo->UserType("ab\rc");
    Memo->UserKey(VK_LEFT);
    Memo->UserKey(VK_LEFT); // over the line break in one step
    Memo->UserKey(VK_BACK);
    EXPECT_EQ(Memo->Text(), "a\r\nc");
    EXPECT_EQ(Memo->Perform(WM_GETTEXTLENGTH, 0, 0), 4);
}

TEST_F(SyntaxMemoTest, AFreedHighlightingParserIsForgotten) {
    auto* parser = new TSyntaxMemoParser(Form);
    parser->Script = "kept";
    Memo->SetParser(parser);
    EXPECT_EQ(Memo->Parser(), parser);
    delete parser;
    EXPECT_EQ(Memo->Parser(), nullptr);
}

} // namespace
