// The live-checking popup menu on real widgets: a memo with a misspelled word, the menu at the word with its
// Change All submenu open, as a person sees it.
#include "QtFixture.h"
#include "QtPlaceOn.h"
#include "platform/forms/Edits.h"
#include "tests/spelling/SpellTestKit.h"

#include <cstdlib>

namespace {

class QtLiveMenuTest : public QtTest {};

TEST_F(QtLiveMenuTest, MenuAtTheWordWithItsSubmenuOpen) {
    TempFolder folder;
    spelltest::WriteDct(folder, "english.dct",
                        {"we", "receive", "relieve", "deceive", "receiver", "the", "letters", "and", "separate",
                         "them", "every", "morning"});
    spelltest::WriteUdt(folder, "mine.udt", {});
    spelltest::WriteConfig(folder, {{"english.dct"}}, {{"mine.udt"}}, 0, {});
    auto spell = spelltest::ReadSpell(folder);
    spell->SetDictionariesOpen(true);

    auto* form = new TForm(Application);
    form->SetCaption("Notes");
    form->SetBounds(60, 60, 420, 220);
    auto* memo = PlaceOn<TMemo>(form, 8, 8, 396, 170);
    const string text = "We recieve the letters every morning and seperate them.";
    memo->SetText(text);
    form->Show();
    memo->SetFocus();
    Pump();

    // The menu comes up at the bottom left of the word, as live-checking editors place it.
    const Integer at = static_cast<Integer>(text.find("recieve"));
    const TPoint caret = QtCaretPos(*memo, at);
    const TPoint point = memo->ClientToScreen(TPoint{caret.X, caret.Y + std::abs(memo->Font()->Height()) + 4});
    const string file = ScreenshotDir() + "/live_menu.png";
    bool saved = false, opened = false;
    QtWhenPopupOpen([&] {
        opened = QtOpenSubmenu("Change All");
        saved = QtSaveScreenImage(file);
        QtClosePopups();
    });
    string word = "recieve";
    EXPECT_EQ(spell->LiveMenu(form, 62, point.X, point.Y, word), 0);
    EXPECT_EQ(word, "recieve");
    EXPECT_TRUE(opened);
    ASSERT_TRUE(saved);
    EXPECT_EQ(QtImageFileSize(file), (TPoint{Screen->Width, Screen->Height}));

    // A choice made in the real menu is recorded like a scripted one.
    QtAnswerNext("Ignore All");
    EXPECT_EQ(spell->LiveMenu(form, 62, point.X, point.Y, word), 5);
    EXPECT_GE(spell->IgnoreAllList.IndexOf("recieve"), 0);
}

} // namespace
