// A check on real widgets, as a person sees it: the spelling dialog at a stop beside a memo holding a
// paragraph with misspellings (the shipped English dictionary), the word selected in the memo and the dialog
// clear of it, and a repeated-word stop. The screen pictures land in the build's screenshots folder.
#include "QtFixture.h"
#include "QtPlaceOn.h"
#include "platform/forms/Edits.h"
#include "spelling/vlSDlg32.h"
#include "tests/spelling/SpellTestKit.h"

#include <filesystem>

using namespace spelltest;

namespace {

class QtSpellCheckTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        RandomReset();
        std::filesystem::copy_file(string(VL_BINARY_DIR) + "/data/english.dct", Folder.Path("english.dct"));
        WriteUdt(Folder, "user.udt", {});
        WriteConfig(Folder, {{"english.dct"}}, {{"user.udt"}}, 0,
                    {soInternet, soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated});
        Spell = ReadSpell(Folder, "  WaitForCompletion = False\n  EndShowMessage = emNever\n");
        Editor = new TForm(Application);
        Editor->SetName("Editor");
        Editor->SetCaption("Letter");
        Editor->SetBounds(120, 60, 520, 300);
        Memo = PlaceOn<TMemo>(Editor, 8, 8, 496, 200);
        Memo->SetHideSelection(false);
        Editor->Show();
    }
    void TearDown() override {
        if (Spell && Spell->Checking) Spell->DoAction(nullptr, acCancel);
        Spell.reset();
        QtTest::TearDown();
    }

    TVelmicSpellDialog* StockDialog() const { return dynamic_cast<TVelmicSpellDialog*>(Spell->Dialog); }

    // Where the widget draws the selected word, on the screen: from the caret place before its first
    // character to the one after its last, the whole client width where it runs over two rows.
    TRect ShownWordRect() const {
        const Integer lh = Memo->Model().LineHeight();
        const TPoint first = Memo->ClientToScreen(QtCaretPos(*Memo, Memo->SelStart()));
        const TPoint last = Memo->ClientToScreen(QtCaretPos(*Memo, Memo->SelStart() + Memo->SelLength()));
        if (first.Y == last.Y) return Rect(first.X, first.Y, last.X, last.Y + lh);
        const TPoint origin = Memo->ClientToScreen(Point(0, 0));
        return Rect(origin.X, first.Y, origin.X + Memo->ClientWidth(), last.Y + lh);
    }

    // The word as the widget shows it, the parser's rectangle of it, and the dialog clear of it.
    void ExpectClearOfTheWord() {
        const TRect word = ShownWordRect();
        TRect told;
        Spell->Parser->GetWordRect(told);
        EXPECT_NEAR(told.Left, word.Left, 1);
        EXPECT_EQ(told.Top, word.Top) << "the parser finds the word on the row the widget shows it";
        const TForm& d = *Spell->Dialog;
        const bool overlap = word.Left < d.Left() + d.Width() && d.Left() < word.Right &&
                             word.Top < d.Top() + d.Height() && d.Top() < word.Bottom;
        EXPECT_FALSE(overlap) << "word " << word.Left << "," << word.Top << " dialog " << d.Left() << ","
                              << d.Top();
        EXPECT_LE(d.Left() + d.Width(), Screen->Width);
        EXPECT_LE(d.Top() + d.Height(), Screen->Height);
    }

    TempFolder Folder;
    std::unique_ptr<TVelmicSpell> Spell;
    TForm* Editor = nullptr;
    TMemo* Memo = nullptr;
};

TEST_F(QtSpellCheckTest, TheDialogAtAStopBesideTheMemo) {
    Memo->SetText("Dear Anna,\r\n\r\nThank you for the lovely afternon in the garden. The roses were "
                  "beautifull this year, and the tea was just right.\r\n\r\nSee you soon,\r\nPeter");
    Spell->CheckMemo(Memo);
    ASSERT_TRUE(Spell->Checking);
    Pump();
    EXPECT_EQ(Spell->CurrentWord, "afternon");
    EXPECT_EQ(Memo->SelText(), "afternon");
    EXPECT_EQ(QtEditView(*Memo).SelText, "afternon") << "the widget shows the word selected";
    TVelmicSpellDialog* d = StockDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(QtWidgetVisible(*d));
    EXPECT_EQ(QtWidgetText(*d->NotFound), "afternon");
    EXPECT_EQ(QtWidgetText(*d->ErrorLabel), "Not Found:");
    EXPECT_GT(d->SuggestBox->Items()->Count(), 0);
    EXPECT_GE(d->SuggestBox->Items()->IndexOf("afternoon"), 0);
    EXPECT_TRUE(QtWidgetEnabled(*d->Ignore));
    EXPECT_FALSE(QtWidgetEnabled(*d->Change)) << "until a replacement is chosen";
    ExpectClearOfTheWord();
    ASSERT_TRUE(QtSaveScreenImage(ScreenshotDir() + "/spell_check_stop.png"));
    ASSERT_TRUE(QtSaveFormImage(*d, ScreenshotDir() + "/spell_check_dialog.png"));

    // A click on a suggestion fills the replacement edit; Change moves on to the next word, clear of it too.
    d->SuggestBox->SetItemIndex(d->SuggestBox->Items()->IndexOf("afternoon"));
    Spell->SuggestionClick(d->SuggestBox);
    Pump();
    EXPECT_EQ(QtWidgetText(*d->WordEdit), "afternoon");
    EXPECT_TRUE(QtWidgetEnabled(*d->Change));
    d->DC->Change();
    Pump();
    EXPECT_EQ(Spell->CurrentWord, "beautifull");
    EXPECT_EQ(QtEditView(*Memo).SelText, "beautifull");
    ExpectClearOfTheWord();
    ASSERT_TRUE(QtSaveScreenImage(ScreenshotDir() + "/spell_check_second_stop.png"));
    d->DC->Cancel();
    Pump();
    EXPECT_FALSE(Spell->Checking);
    EXPECT_NE(Memo->Text().find("lovely afternoon in"), string::npos);
}

TEST_F(QtSpellCheckTest, ARepeatedWordStop) {
    Memo->SetText("The parcel was sent to to the wrong address.");
    Spell->CheckMemo(Memo);
    ASSERT_TRUE(Spell->Checking);
    Pump();
    EXPECT_TRUE(Spell->RepeatedWord);
    EXPECT_EQ(QtEditView(*Memo).SelText, "to");
    TVelmicSpellDialog* d = StockDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QtWidgetText(*d->ErrorLabel), "Repeated Word:");
    EXPECT_EQ(QtWidgetText(*d->Change), "&Delete");
    EXPECT_TRUE(QtWidgetEnabled(*d->Change));
    EXPECT_FALSE(QtWidgetEnabled(*d->WordEdit));
    ExpectClearOfTheWord();
    ASSERT_TRUE(QtSaveScreenImage(ScreenshotDir() + "/spell_check_repeated.png"));
    d->DC->Change();
    Pump();
    EXPECT_FALSE(Spell->Checking);
    EXPECT_EQ(Memo->Text(), "The parcel was sent to the wrong address.");
}

} // namespace
