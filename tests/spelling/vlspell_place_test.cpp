// Where the spelling dialog goes: its first place by InitialPosition, the moves off the word by
// SelectionBehavior, and the pull back into the screen, on the headless screen (1024 x 768) and a small one.
#include "SpellTestKit.h"

#include "platform/forms/Edits.h"
#include "spelling/vlSDlg32.h"

#include <gtest/gtest.h>

using namespace spelltest;

namespace {

// A parser that tells the rectangles a test gives it.
class TRectParser : public TParser {
public:
    TRectParser() : TParser(nullptr) {}
    void GetControlRect(TRect& R) override { R = ControlRect; }
    void GetWordRect(TRect& R) override { R = WordRect; }
    // The tests treat a rectangle whose Left is -1 as one the parser cannot tell, so both
    // rectangles start unknown until a case sets them.
    TRect ControlRect{-1, 0, 0, 0};
    TRect WordRect{-1, 0, 0, 0};
};

class PlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        Form = new TForm(Application);
        Form->SetBounds(5, 5, 300, 160);
        Spell.Dialog = Form;
        auto parser = std::make_unique<TRectParser>();
        // The raw pointer is taken before ownership moves into Spell.Parser; it stays valid only
        // until TearDown resets the parser, which happens before the component itself is
        // destroyed.
        Rects = parser.get();
        Spell.Parser = std::move(parser);
    }
    void TearDown() override {
        Spell.Parser.reset();
        // Spell is a member and outlives TearDown, while the form belongs to Application; clearing
        // Dialog first leaves the component no pointer to a form that HeadlessReset may free.
        Spell.Dialog = nullptr;
        HeadlessReset();
    }
    // Only the top-left corner is compared: PlaceDialog and the placement paths are expected to
    // keep the 300 x 160 size.
    TPoint At() const { return Point(Form->Left(), Form->Top()); }

    TVelmicSpell Spell{nullptr};
    TForm* Form = nullptr;
    TRectParser* Rects = nullptr;
};

TEST_F(PlaceTest, PlaceDialogPullsTheDialogIntoTheScreen) {
    struct Case {
        Integer ScreenW, ScreenH, X, Y;
        TPoint Expected;
    };
    // On 1024 x 768 the largest position is 1024 - 300 = 724 and 768 - 160 = 608, so 900, 700
    // comes back as 724, 608. On 200 x 100 the dialog cannot fit: 200 - 300 = -100 and 100 - 160 =
    // -60, so the pull to the right and bottom edges wins over the clamp to 0.
    const Case cases[] = {
        {1024, 768, 40, 50, {40, 50}},     {1024, 768, -5, -7, {0, 0}},
        {1024, 768, 900, 700, {724, 608}}, {1024, 768, 724, 608, {724, 608}},
        {200, 100, 10, 10, {-100, -60}}, // larger than the screen: right and bottom edges on the screen's
    };
    for (const Case& c : cases) {
        Screen->Width = c.ScreenW;
        Screen->Height = c.ScreenH;
        Spell.PlaceDialog(c.X, c.Y, 300, 160);
        EXPECT_EQ(At(), c.Expected) << c.X << "," << c.Y;
        EXPECT_EQ(Form->Width(), 300);
        EXPECT_EQ(Form->Height(), 160);
    }
}

TEST_F(PlaceTest, TheDialogCoversAWordWhenItHoldsOneOfItsCorners) {
    Form->SetBounds(100, 100, 300, 160); // [100, 400) x [100, 260)
    struct Case {
        TRect Word;
        bool Covers;
    };
    // The dialog's right and bottom edges are exclusive, so a word starting at x 400 or y 260 is
    // outside. The word at 50, 90 counts because its bottom-right corner, 120, 106, lies inside.
    const Case cases[] = {
        {{120, 120, 180, 136}, true},  {{50, 90, 120, 106}, true},   {{390, 250, 450, 266}, true},
        {{400, 120, 450, 136}, false}, // the right edge is outside
        {{50, 260, 120, 276}, false},  // so is the bottom edge
        {{50, 150, 500, 166}, false},  // over the middle of a long word, no corner inside
    };
    for (const Case& c : cases) {
        Rects->WordRect = c.Word;
        EXPECT_EQ(Spell.DialogCoversWord(), c.Covers) << c.Word.Left << "," << c.Word.Top;
    }
}

TEST_F(PlaceTest, AvoidSelectionBySelectionBehavior) {
    struct Case {
        const char* Name;
        TSelBehavior Behavior;
        TRect Word;
        TPoint Expected; // the dialog starts at 100, 100
    };
    // The gap below or above the word is 2: a word bottom of 136 gives a top of 138. For the low
    // word, 718 + 160 > 768, so the dialog goes above it at 700 - 2 - 160 = 538. With a bottom of
    // 607, 609 + 160 = 769 overflows by one, so the top becomes 608. A word from 120 to 700 fits
    // neither below nor above, so the top is 0.
    const Case cases[] = {
        {"cannot tell", sbMove, {-1, 0, 0, 0}, {100, 100}},
        {"word at the left edge", sbMove, {0, 300, 40, 316}, {100, 100}},
        {"none", sbNone, {120, 120, 180, 136}, {100, 100}},
        {"avoid, not covered", sbAvoid, {500, 500, 560, 516}, {100, 100}},
        {"avoid, covered", sbAvoid, {120, 120, 180, 136}, {120, 138}},
        {"avoid up-down, covered", sbAvoidUpDown, {120, 120, 180, 136}, {100, 138}},
        {"avoid up-down, not covered", sbAvoidUpDown, {500, 500, 560, 516}, {100, 100}},
        {"move follows every word", sbMove, {500, 500, 560, 516}, {500, 518}},
        {"move up-down keeps its left", sbMoveUpDown, {500, 500, 560, 516}, {100, 518}},
        {"low word: above it", sbMove, {500, 700, 560, 716}, {500, 538}},
        {"just fits below: the gap shrinks", sbMove, {500, 591, 560, 607}, {500, 608}},
        {"right edge: pulled back", sbMove, {900, 300, 960, 316}, {724, 318}},
        {"neither below nor above: top of the screen", sbMove, {500, 120, 560, 700}, {500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->SetBounds(100, 100, 300, 160);
        Spell.SelectionBehavior = c.Behavior;
        Rects->WordRect = c.Word;
        Spell.AvoidSelection();
        EXPECT_EQ(At(), c.Expected);
    }
}

TEST_F(PlaceTest, PositionDialogByInitialPosition) {
    struct Case {
        const char* Name;
        TInitialPos Position;
        TRect Control, Word;
        TPoint Expected; // the dialog starts at 5, 5
    };
    const TRect noWord{-1, 0, 0, 0};
    const TRect screen{0, 0, 1024, 768};
    // The centre is (1024 - 300) / 2 = 362 and (768 - 160) / 2 = 304. The sides are tried in the
    // order below, right, above, left. A control ending at 700 leaves 702 + 160 > 768, so the
    // right side is used at 500 + 2. A control from 100 to 900 rules out the right side as well,
    // so the dialog goes above at 300 - 2 - 160 = 138. Left of a control at 400 gives 400 - 2 -
    // 300 = 98.
    const Case cases[] = {
        {"control unknown: centred", ipAvoidControl, {-1, 0, 0, 0}, {200, 300, 260, 316}, {362, 304}},
        {"control unknown, ignore: centred", ipIgnore, {-1, 0, 0, 0}, noWord, {362, 304}},
        {"screen centre", ipScreenCenter, {100, 100, 500, 300}, noWord, {362, 304}},
        {"below the control", ipAvoidControl, {100, 100, 500, 300}, noWord, {100, 302}},
        {"right of it", ipAvoidControl, {100, 100, 500, 700}, noWord, {502, 100}},
        {"above it", ipAvoidControl, {100, 300, 900, 700}, noWord, {100, 138}},
        {"left of it", ipAvoidControl, {400, 50, 900, 700}, noWord, {98, 50}},
        {"no room: under the word", ipAvoidControl, screen, {200, 300, 260, 316}, {200, 318}},
        {"no room, word unknown: centred", ipAvoidControl, screen, noWord, {362, 304}},
        {"under the selection", ipUnderSelection, {100, 100, 500, 300}, {200, 300, 260, 316}, {200, 318}},
        {"under the selection, low word: above", ipUnderSelection, screen, {200, 700, 260, 716}, {200, 538}},
        {"under the selection, word unknown: stays", ipUnderSelection, screen, noWord, {5, 5}},
        {"user defined without a handler: centred", ipUserDefined, screen, noWord, {362, 304}},
        {"ignore", ipIgnore, screen, noWord, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->SetBounds(5, 5, 300, 160);
        Spell.InitialPosition = c.Position;
        // With sbNone, AvoidSelection cannot move the dialog afterwards. The check below asserts
        // that PositionDialog leaves SelectionBehavior as it found it.
        Spell.SelectionBehavior = sbNone;
        Rects->ControlRect = c.Control;
        Rects->WordRect = c.Word;
        Spell.PositionDialog();
        EXPECT_EQ(At(), c.Expected);
        EXPECT_EQ(Spell.InitialPosition, c.Position);
        EXPECT_EQ(Spell.SelectionBehavior, sbNone) << "put back";
    }
}

TEST_F(PlaceTest, UserDefinedPlacementCallsTheHandlerOnlyWhenTheControlIsKnown) {
    int calls = 0;
    Spell.InitialPosition = ipUserDefined;
    Spell.OnPositionDialog = [&](TObject* Sender, TForm*& F) {
        EXPECT_EQ(Sender, &Spell);
        EXPECT_EQ(F, Form);
        ++calls;
        F->SetBounds(11, 22, F->Width(), F->Height());
    };
    Rects->ControlRect = {100, 100, 500, 300};
    Spell.PositionDialog();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(At(), Point(11, 22));
    // With the control unknown the handler is not called and the dialog is centred instead.
    Rects->ControlRect = {-1, 0, 0, 0};
    Spell.PositionDialog();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(At(), Point(362, 304));
}

TEST_F(PlaceTest, ASmallScreen) {
    // On 640 x 480 a 700 x 500 dialog centres at (640 - 700) / 2 = -30 and (480 - 500) / 2 = -10.
    Screen->Width = 640;
    Screen->Height = 480;
    Form->SetBounds(0, 0, 700, 500);
    Spell.InitialPosition = ipScreenCenter;
    Rects->ControlRect = {10, 10, 100, 100};
    Spell.PositionDialog();
    EXPECT_EQ(At(), Point(-30, -10)) << "a centred dialog is not pulled into the screen";
    Spell.InitialPosition = ipAvoidControl;
    Spell.PositionDialog(); // 500 + 100 >= 480: not below; 700 + 100 >= 640: not right; nothing above or left
    EXPECT_EQ(At(), Point(-30, -10)) << "no word known: centred again";
    // Below the word would be 20, 58. Pulling back to the right and bottom edges gives 640 - 700 =
    // -60 and 480 - 500 = -20.
    Rects->WordRect = {20, 40, 60, 56};
    Spell.PositionDialog();
    EXPECT_EQ(At(), Point(-60, -20)) << "under the word, pulled back to the right and bottom edges";
}

// A real check: the stock dialog at the first stop stands below the memo and clear of the word, and moves
// off later words.
TEST(PlaceInACheck, TheStockDialogStandsBesideTheMemoAndClearOfTheWord) {
    HeadlessReset();
    RandomReset();
    TempFolder folder;
    WriteDct(folder, "english.dct", {"one", "two", "three"});
    WriteConfig(folder, {{"english.dct"}}, {}, -1, {});
    auto spell = ReadSpell(folder, "  EndShowMessage = emNever\n  SelectionBehavior = sbMove\n");
    auto* editor = new TForm(Application);
    editor->SetBounds(100, 80, 500, 400);
    auto* memo = new TMemo(editor);
    memo->SetParent(editor);
    memo->SetBounds(8, 8, 480, 200);
    // Only "cta" and "xyzzy" are missing from the dictionary, so the check stops twice.
    memo->SetText("one cta two\r\nthree xyzzy");
    editor->Show();
    std::vector<TRect> dialogs, words;
    spell->OnMisspelledWord = [&](TObject*) {
        TRect w;
        spell->Parser->GetWordRect(w);
        words.push_back(w);
        TForm* d = spell->Dialog;
        dialogs.push_back(Rect(d->Left(), d->Top(), d->Left() + d->Width(), d->Top() + d->Height()));
        EXPECT_FALSE(spell->DialogCoversWord());
        // The Ignore is posted rather than called, so it runs after this handler returns and the
        // check goes on to the next word.
        Application->PostCall([&] { spell->DoAction(nullptr, acIgnore); });
    };
    spell->CheckMemo(memo);
    ASSERT_EQ(dialogs.size(), 2u);
    TRect control;
    TCustomMemoParser(memo).GetControlRect(control);
    // At the first stop the dialog stands below the memo's control rectangle with the same gap of
    // 2 that the placement cases use.
    EXPECT_EQ(dialogs[0].Left, control.Left);
    EXPECT_EQ(dialogs[0].Top, control.Bottom + 2);
    EXPECT_EQ(dialogs[1].Left, words[1].Left) << "sbMove: at the word's left edge";
    EXPECT_EQ(dialogs[1].Top, words[1].Bottom + 2);
    spell.reset();
    HeadlessReset();
}

} // namespace
