// The syntax memo's live spelling on a word-wrapping memo: the rows it checks after an edit are the rows the
// memo shows (as its parser counts lines), so words typed below a wrapped paragraph are marked, an
// auto-correct word on another row is never replaced, and a word the caret leaves by a key or a click is
// checked. Each case runs at several widths, so that the wrapped rows fall differently.
#include "adapters/smspell.h"
#include "tests/platform/syntaxmemo/MemoMarks.h"
#include "tests/spelling/ParserTestKit.h"
#include "tests/spelling/SpellTestKit.h"

using namespace spelltest;

namespace {

const char* const Sample = "the cat sat on the mat and then the cat sat on the hat so that we can recieve "
                           "marks on the mat\r\n"
                           "we sat\r\n"
                           "the marks";

struct RowCase {
    const char* Name;
    const char* CaretAfter; // the caret goes just after the last occurrence of this in the sample
    const char* Typed; // '\r' is Enter, '<' Left, '^' Up, 'D' Delete, '@' a click at the start of the text
    const char* Text;  // the text afterwards
    std::vector<string> Marks;
};

const RowCase RowCases[] = {
    {"WordTypedBelowTheWrappedParagraph", "the marks", " wrod ", nullptr, {"recieve", "wrod"}},
    {"WordFinishedByEnterBelow", "we sat", " wrod\r", nullptr, {"recieve", "wrod"}},
    {"TypingInsideAWordBelowLeavesRecieveAlone", "the ma", "xx", "the maxxrks", {"recieve"}},
    {"FinishingAWordBelowLeavesRecieveAlone", "the ma", "xx ", "the maxx rks", {"recieve", "maxx", "rks"}},
    {"OnlyTheWordJustFinishedIsCorrected", "the marks", " teh ", "the marks the ", {"recieve"}},
    {"CorrectedOnTheWrappedParagraphsOwnRow", "hat so", " teh ", "hat so the  that", {"recieve"}},
    {"WordLeftByAClick", "the marks", " typd@", nullptr, {"recieve", "typd"}},
    {"WordLeftByUp", "the marks", " typd^", nullptr, {"recieve", "typd"}},
    {"WordLeftByLeftStaysWhileTheCaretIsInIt", "the marks", " typd<", nullptr, {"recieve"}},
    {"WordLeftByLeftPastItsStart", "the marks", " typd<<<<<", nullptr, {"recieve", "typd"}},
    // The text alone would put the deleted blank after the first, next to "teh": a deletion corrects nothing.
    {"DeletingCorrectsNothing", "we", "  teh<<<<<D", "we teh sat", {"recieve", "teh"}},
};

class MemoRowsTest : public ::testing::TestWithParam<std::tuple<RowCase, Integer>> {
protected:
    void SetUp() override {
        HeadlessReset();
        WriteDct(Folder, "english.dct",
                 {"the", "cat", "sat", "on", "mat", "and", "then", "hat", "so", "that", "we", "can",
                  "receive", "marks"});
        WriteUdt(Folder, "mine.udt", {}, {{"teh", "the"}, {"recieve", "receive"}});
        WriteConfig(Folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {soInternet});
        Spell = ReadSpell(Folder);
        Form = new TForm(Application);
        Form->SetBounds(60, 80, 620, 400);
        Memo = new TSyntaxMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 10, std::get<1>(GetParam()), 340);
        Memo->SetText(Sample);
        Form->Show();
        Memo->SetSpellChecker(Spell.get());
        Memo->SetLiveSpell(true);
    }
    void TearDown() override {
        delete Form;
        Spell.reset();
        HeadlessReset();
    }
    std::vector<string> MarkedWords() const { return ::MarkedWords(*Memo); }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    TForm* Form = nullptr;
    TSyntaxMemo* Memo = nullptr;
};

TEST_P(MemoRowsTest, ChecksTheRowsOfTheEdit) {
    const RowCase& c = std::get<0>(GetParam());
    ASSERT_GT(Memo->Model().RowCount(), Memo->Model().LineCount()) << "the first paragraph wraps";
    const string sample = Sample;
    const auto caret = static_cast<Integer>(sample.rfind(c.CaretAfter) + strlen(c.CaretAfter));
    Memo->SetFocus();
    Memo->Model().SetSel(caret, caret);
    for (const char* k = c.Typed; *k; ++k) {
        if (*k == '<')
            Memo->UserKey(VK_LEFT);
        else if (*k == '^')
            Memo->UserKey(VK_UP);
        else if (*k == 'D')
            Memo->UserKey(VK_DELETE);
        else if (*k == '@')
            Memo->UserClick(Memo->PosOf(0).X + 1, Memo->PosOf(0).Y + 2);
        else
            Memo->UserType(string(1, *k));
    }
    if (c.Text) {
        EXPECT_NE(Memo->Text().find(c.Text), string::npos) << Memo->Text();
        EXPECT_EQ(Memo->Text().substr(0, sample.find("\r\n")).find("receive") == string::npos,
                  string(c.Text).find("receive") == string::npos)
            << Memo->Text();
    }
    EXPECT_EQ(MarkedWords(), c.Marks) << Memo->Text();
}

INSTANTIATE_TEST_SUITE_P(Table, MemoRowsTest,
                         ::testing::Combine(::testing::ValuesIn(RowCases),
                                            ::testing::Values(90, 160, 250, 400)),
                         [](const auto& Info) {
                             return string(std::get<0>(Info.param).Name) + "_" +
                                    std::to_string(std::get<1>(Info.param));
                         });

} // namespace
