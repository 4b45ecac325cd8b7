// Undo Last after the person has typed: where the parser's control tells every change of its text, the undo
// records follow the text as anchors do, so typing before a changed word (even typing that very word) never
// makes an undo write over it; typing that changes the word itself makes the undo leave it alone. A control
// that tells nothing is judged by the characters around each record, as before.
#include "ParserTestKit.h"

namespace {

class TypingBeforeUndo : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypingBeforeUndo, PutsBackOnlyTheCheckersChange) {
    const TypedCase& c = GetParam();
    std::vector<std::unique_ptr<ParserRig>> rigs;
    rigs.push_back(std::make_unique<ControlRig<TEdit>>(c.Text, 4, "edit"));
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(c.Text, 5, "memo"));
    rigs.push_back(std::make_unique<ControlRig<TRichEdit>>(c.Text, 2, "rich edit"));
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(c.Text, 3, "message-driven on a memo"));
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(c.Text, 3, "message-driven on a narrow memo", 44));
    rigs.push_back(std::make_unique<ControlRig<TForeignMemo>>(c.Text, 3, "message-driven on a foreign memo"));
    for (auto& rig : rigs) {
        SCOPED_TRACE(rig->Name());
        const bool follows = rig->Parser().FollowsChanges();
        EXPECT_EQ(follows, string(rig->Name()).find("foreign") == string::npos);
        EXPECT_EQ(UndoAfterTyping(*rig, c), follows ? c.Followed : c.Foreign);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TypingBeforeUndo, ::testing::ValuesIn(TypedCases()), CaseName<TypedCase>);

// The records follow changes made by code too (the whole text set anew keeps what it shares at either end,
// and so does the control's own undo), and stop following when the control goes first.
TEST(UndoRecords, FollowEveryWayTheTextChanges) {
    TForm form(nullptr);
    auto* memo = Place<TMemo>(form, 10, 10, 300, 200);
    memo->SetText("qq zork");
    auto p = CreateParserOfKind(5, memo);
    string w;
    p->GetNextWord(w);
    p->SelectWord();
    p->PushUndo();
    p->ReplaceWord("cat");
    p->GetNextWord(w);
    p->SelectWord();
    p->PushUndo();
    memo->SetText("big cat zork"); // by code: the shared end "cat zork" keeps the record
    memo->Model().SetSel(0, 0);
    memo->Model().ReplaceSel("a ", true);
    ASSERT_TRUE(memo->Model().Undo()); // the control's own one-level undo takes "a " away again
    memo->Model().SetSel(8, 8);
    p->StartAtCursor();
    p->MoveToWordStart();
    p->WordLength = 0;
    p->GetNextWord(w);
    ASSERT_EQ(w, "zork");
    p->PushUndo();
    ASSERT_NE(p->PopUndo(), nullptr);
    p->GetNextWord(w);
    p->PushUndo();
    ASSERT_NE(p->PopUndo(), nullptr);
    EXPECT_EQ(memo->Text(), "big qq zork");

    // The control goes before the parser: the parser stops following and is freed without touching it.
    delete memo;
    EXPECT_FALSE(p->FollowsChanges());
    p.reset();
}

} // namespace
