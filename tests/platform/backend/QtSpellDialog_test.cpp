// The stock spelling dialog on real widgets: its picture, its captions, and a click on a rendered button.
#include "QtFixture.h"
#include "spelling/vlSDlg32.h"

namespace {

class QtSpellDialogTest : public QtTest {};

TEST_F(QtSpellDialogTest, RendersAtTheModelsSizeWithItsCaptions) {
    auto* dialog = new TVelmicSpellDialog(Application);
    dialog->Show();
    Pump();
    const string file = ScreenshotDir() + "/spell_dialog.png";
    ASSERT_TRUE(QtSaveFormImage(*dialog, file));
    const TPoint size = QtImageFileSize(file);
    EXPECT_EQ(size.X, dialog->Width());
    EXPECT_EQ(size.Y, dialog->Height());
    EXPECT_GT(DistinctColors(QtFormImage(*dialog)), 20u);

    EXPECT_EQ(QtWidgetText(*dialog), dialog->Caption());
    for (TControl* c : std::initializer_list<TControl*>{
             dialog->ErrorLabel, dialog->ActionLabel, dialog->SuggestLabel, dialog->ChangeAll, dialog->Change,
             dialog->IgnoreAll, dialog->Ignore, dialog->Add, dialog->AutoCorrect, dialog->Help,
             dialog->Suggest, dialog->Start, dialog->UndoLast, dialog->Options, dialog->Cancel}) {
        SCOPED_TRACE(c->Name());
        ASSERT_FALSE(c->Caption().empty());
        EXPECT_EQ(QtWidgetText(*c), c->Caption());
        EXPECT_EQ(QtWidgetGeometry(*c), c->BoundsRect());
        EXPECT_EQ(QtWidgetEnabled(*c), c->Enabled());
    }
    // A caption set later, as the component sets language strings, reaches the widget.
    dialog->Change->SetCaption("&Wechseln");
    EXPECT_EQ(QtWidgetText(*dialog->Change), "&Wechseln");
}

TEST_F(QtSpellDialogTest, AClickOnTheRenderedButtonRunsItsOnClick) {
    auto* dialog = new TVelmicSpellDialog(Application);
    dialog->Show();
    Pump();
    int clicks = 0;
    dialog->Change->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, dialog->Change);
        ++clicks;
    };
    // Designed disabled until a word is found: the widget takes no click.
    ASSERT_FALSE(dialog->Change->Enabled());
    ASSERT_TRUE(QtClick(*dialog, dialog->Change->Left() + 10, dialog->Change->Top() + 10));
    Pump();
    EXPECT_EQ(clicks, 0);
    dialog->Change->SetEnabled(true);
    ASSERT_TRUE(QtClick(*dialog, dialog->Change->Left() + 10, dialog->Change->Top() + 10));
    Pump();
    EXPECT_EQ(clicks, 1);
}

} // namespace
