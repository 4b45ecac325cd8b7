/*
 * Drives the configuration dialog's Dictionaries and Options pages through the shared
 * ConfigDialogTest fixture and checks both the page controls and the working copy the dialog
 * edits. Each test saves a configuration into the temporary folder, builds or shows the dialog,
 * then acts through simulated clicks, queued modal answers and chosen file names. Results are read
 * back from the list boxes, the combo box, Working() and the files on disk. The Modified flag of
 * the working copy records whether the person changed anything; building the dialog must leave it
 * false. Tests that loop over rows delete Dlg and null it so each row starts from a newly built
 * dialog.
 */
#include "ConfigDialogKit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/MsgDlg.h"

#include <filesystem>

namespace {

using DictPageTest = ConfigDialogTest;
using OptionsPageTest = ConfigDialogTest;

// ---- the Dictionaries page ----

TEST_F(DictPageTest, ListsTheEntriesAndTheDictionaryForAddedWords) {
    // The standard configuration holds three main dictionaries and four user entries, and its
    // stored choice for added words is user 1, Names.UDT, as the expectations below show.
    SaveStandardConfiguration();
    Build();
    EXPECT_EQ(Items(Dict().MainList->Items()),
              (std::vector<string>{"American English", "Medical Terms", "Legal"}));
    EXPECT_EQ(Items(Dict().UserList->Items()),
              (std::vector<string>{"default.udt", "Names.UDT", "words.dic", "old.udt"}));
    // Each main list item's object is the matching entry of the working copy, compared by address
    // rather than by value.
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(Dict().MainList->Items()->Objects(i), Working().Mains[i].get());
    // Only active .udt dictionaries receive words, whatever the case of the extension.
    EXPECT_EQ(Items(Dict().AddToCombo->Items()), (std::vector<string>{"default.udt", "Names.UDT"}));
    // The combo lists only offered dictionaries, so its index differs from UserIndex whenever an
    // earlier user entry is skipped; here default.udt and Names.UDT are users 0 and 1, so both
    // indexes are 1.
    EXPECT_EQ(Dict().AddToCombo->ItemIndex(), 1);
    EXPECT_EQ(Working().UserIndex, 1);
    // Filling the pages and selecting the stored choice is not an edit.
    EXPECT_FALSE(Working().Modified);
}

// Users 0 and 1 are active .udt files, 2 is a .dic word list and 3 is inactive. A stored 2 or 3
// falls back to the first offered entry, index 0; a stored 4 lies past the four entries and -1
// names none, and both leave no selection.
TEST_F(DictPageTest, StoredChoiceThatIsNotOffered) {
    const struct {
        Integer Stored;
        Integer Shown;  // combo box item selected
        Integer Chosen; // UserIndex of the working copy
    } rows[] = {
        {0, 0, 0},   // offered: kept
        {2, 0, 0},   // a word list: the first offered one
        {3, 0, 0},   // inactive: the first offered one
        {4, -1, -1}, // past the end: none until the person chooses
        {-1, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Stored);
        SaveConfiguration({{"english.dct", true, "English"}},
                          {{"a.udt", true, nullptr},
                           {"b.udt", true, nullptr},
                           {"c.dic", true, nullptr},
                           {"d.udt", false, nullptr}},
                          row.Stored, TSpellOptions{});
        Build();
        EXPECT_EQ(Dict().AddToCombo->ItemIndex(), row.Shown);
        EXPECT_EQ(Working().UserIndex, row.Chosen);
        EXPECT_FALSE(Working().Modified);
        // Freed and nulled so the next row builds a fresh dialog from its own saved configuration.
        delete Dlg;
        Dlg = nullptr;
    }
}

TEST_F(DictPageTest, ChoosingInTheComboBox) {
    SaveStandardConfiguration();
    Show();
    // Choosing in the combo acts as the person would, so unlike building it sets Modified.
    Dict().AddToCombo->UserSelect(0);
    EXPECT_EQ(Working().UserIndex, 0);
    EXPECT_TRUE(Working().Modified);
}

TEST_F(DictPageTest, CheckSquareColumnTogglesTheEntry) {
    SaveStandardConfiguration();
    Show();
    TListBox* users = Dict().UserList;
    // ClickItem takes an item index and an x offset; x 20 is on the caption, while the offsets 13,
    // 2 and 5 used below fall in the check square column.
    ClickItem(users, 0, 20); // on the text: selects only
    EXPECT_EQ(users->ItemIndex(), 0);
    EXPECT_TRUE(Working().Users[0]->Active);
    EXPECT_FALSE(Working().Modified);

    // Switching old.udt on also offers it in the combo, after Names.UDT in list order.
    ClickItem(users, 3, 13); // old.udt on
    EXPECT_TRUE(Working().Users[3]->Active);
    EXPECT_TRUE(Working().Modified);
    EXPECT_EQ(Items(Dict().AddToCombo->Items()),
              (std::vector<string>{"default.udt", "Names.UDT", "old.udt"}));

    // Names.UDT is the chosen entry at combo index 1; switching it off hands the choice to
    // default.udt, user 0.
    ClickItem(users, 1, 2); // the chosen one off: the first offered becomes the choice
    EXPECT_FALSE(Working().Users[1]->Active);
    EXPECT_EQ(Items(Dict().AddToCombo->Items()), (std::vector<string>{"default.udt", "old.udt"}));
    EXPECT_EQ(Working().UserIndex, 0);

    ClickItem(Dict().MainList, 0, 5); // a main dictionary can always be switched off
    EXPECT_FALSE(Working().Mains[0]->Active);
    ClickItem(Dict().MainList, 0, 5);
    EXPECT_TRUE(Working().Mains[0]->Active);
}

TEST_F(DictPageTest, InactiveMainWithoutItsFileCannotBeSwitchedOn) {
    SaveStandardConfiguration();
    std::filesystem::remove(Folder.Path("medical.dct"));
    Show();
    // Queued before the click because the information box opens while ClickItem runs and takes
    // this reply.
    Script().Answer(mrOk);
    ClickItem(Dict().MainList, 1, 5);
    ASSERT_EQ(Script().Requests.size(), 1u);
    // The message is the missing file's full path, a blank line, then the fixed explanation broken
    // with CR-LF pairs.
    EXPECT_EQ(Script().Requests[0].Text,
              Folder.Path("medical.dct") +
                  "\r\n\r\nThis dictionary file could not be\r\nlocated.  It needs to be "
                  "moved\r\nto the specified directory or\r\nthis entry should be removed.");
    EXPECT_EQ(Script().Requests[0].DlgType, mtInformation);
    EXPECT_EQ(Script().Requests[0].Buttons, TMsgDlgButtons{mbOK}.Bits());
    // The refused switch leaves the entry off and the working copy unmodified.
    EXPECT_FALSE(Working().Mains[1]->Active);
    EXPECT_FALSE(Working().Modified);
}

// markFills redraws one item onto a cleared canvas log and counts FillRect calls that start at the
// check square's corner, 5 right and 4 down from the item's top-left. Entry 1, Medical Terms, is
// stored inactive and gets no fill, while entry 2 gets one even when drawn selected.
TEST_F(DictPageTest, DrawsAFilledSquareForActiveEntriesOnly) {
    SaveStandardConfiguration();
    Show();
    TListBox* mains = Dict().MainList;
    // With no list selection, only the State passed to DrawItem marks an item as selected.
    mains->SetItemIndex(-1);
    auto markFills = [&](Integer Index, TOwnerDrawState State) {
        mains->Canvas().Log.clear();
        const TRect r = mains->ItemRect(Index);
        mains->DrawItem(Index, r, State);
        Integer fills = 0;
        const string mark = "FillRect " + IntToStr(r.Left + 5) + "," + IntToStr(r.Top + 4) + ",";
        for (const string& entry : mains->Canvas().Log)
            if (entry.rfind(mark, 0) == 0) ++fills;
        return fills;
    };
    EXPECT_EQ(markFills(0, {}), 1);
    EXPECT_EQ(markFills(1, {}), 0);
    EXPECT_EQ(markFills(2, {odSelected}), 1);
    // The caption is the last call logged, drawn 15 pixels right of the item's left edge, past the
    // square.
    const string text = mains->Canvas().Log.back();
    EXPECT_EQ(text, "TextOut " + IntToStr(mains->ItemRect(2).Left + 15) + "," +
                        IntToStr(mains->ItemRect(2).Top) + " Legal");
}

// Starting with no dictionaries, the first main added becomes active and the second stays
// inactive.
TEST_F(DictPageTest, AddMainDictionaries) {
    SaveConfiguration({}, {}, -1, TSpellOptions{});
    Folder.Write("first.dct", MainDictionaryBytes("First", 200));
    Folder.Write("second.dct", MainDictionaryBytes("Second", 200));
    Show();
    Script().ChooseFile(Folder.Path("first.dct"));
    Dict().MainAdd->UserClick();
    ASSERT_EQ(Script().Requests.size(), 1u);
    const TModalRequest& request = Script().Requests[0];
    EXPECT_EQ(request.Kind, mkOpenDialog);
    EXPECT_EQ(request.Caption, "Open Main Dictionary");
    EXPECT_EQ(request.Filter, "Dictionary Files|*.dct");
    EXPECT_EQ(request.DefaultExt, "dct");
    EXPECT_EQ(request.Options, (TOpenOptions{ofPathMustExist, ofFileMustExist}.Bits()));

    Script().ChooseFile(Folder.Path("second.dct"));
    Dict().MainAdd->UserClick();
    // The list shows the title read from each file's contents, not its file name.
    EXPECT_EQ(Items(Dict().MainList->Items()), (std::vector<string>{"First", "Second"}));
    ASSERT_EQ(Working().Mains.size(), 2u);
    EXPECT_TRUE(Working().Mains[0]->Active);
    EXPECT_FALSE(Working().Mains[1]->Active);
    EXPECT_EQ(Working().Mains[1]->FileName, Folder.Path("second.dct"));
    EXPECT_EQ(Dict().MainList->ItemIndex(), 1);
    EXPECT_TRUE(Working().Modified);

    // An empty chosen name stands for a cancelled open dialog, so nothing is added.
    Script().ChooseFile("");
    Dict().MainAdd->UserClick();
    EXPECT_EQ(Working().Mains.size(), 2u);
}

// A file too short to hold a title makes the add throw EReadError, and neither the working copy
// nor the list gains an entry.
TEST_F(DictPageTest, AddingAMainDictionaryWithoutTitleSaysWhy) {
    SaveConfiguration({}, {}, -1, TSpellOptions{});
    Folder.Write("short.dct", "too short");
    Show();
    Script().ChooseFile(Folder.Path("short.dct"));
    EXPECT_THROW(Dict().MainAdd->UserClick(), EReadError);
    EXPECT_TRUE(Working().Mains.empty());
    EXPECT_EQ(Dict().MainList->Count(), 0);
}

TEST_F(DictPageTest, AddAndNewUserDictionaries) {
    // One main and no users, so the combo starts empty and UserIndex is -1.
    SaveConfiguration({{"english.dct", true, "English"}}, {}, -1, TSpellOptions{});
    Folder.Write("Mine.UDT", "");
    Folder.Write("list.dic", "word\n");
    Show();
    EXPECT_EQ(Dict().AddToCombo->Items()->Count(), 0);
    EXPECT_EQ(Working().UserIndex, -1);

    Script().ChooseFile(Folder.Path("Mine.UDT"));
    Dict().UserAdd->UserClick();
    const TModalRequest& open = Script().Requests.back();
    EXPECT_EQ(open.Caption, "Open User Dictionary");
    EXPECT_EQ(open.Filter, "User Dictionaries|*.udt;*.dic");
    EXPECT_EQ(open.Options, (TOpenOptions{ofHideReadOnly, ofPathMustExist, ofFileMustExist}.Bits()));
    // The first one is active and receives the words; shown in lower case as added.
    EXPECT_EQ(Items(Dict().UserList->Items()), (std::vector<string>{"mine.udt"}));
    EXPECT_TRUE(Working().Users[0]->Active);
    // The combo keeps the file name's own case, while the list shows it lower-cased.
    EXPECT_EQ(Items(Dict().AddToCombo->Items()), (std::vector<string>{"Mine.UDT"}));
    EXPECT_EQ(Working().UserIndex, 0);

    Script().ChooseFile(Folder.Path("list.dic"));
    Dict().UserAdd->UserClick();
    // The second entry added starts inactive, so the choice stays with Mine.UDT.
    EXPECT_FALSE(Working().Users[1]->Active);

    // The save dialog returns a name without an extension; the entry gets .udt appended, is listed
    // lower-cased, starts inactive and selected, and no file is created on disk.
    Script().ChooseFile(Folder.Path("Fresh"));
    Dict().UserNew->UserClick();
    const TModalRequest& save = Script().Requests.back();
    EXPECT_EQ(save.Kind, mkSaveDialog);
    EXPECT_EQ(save.Caption, "New User Dictionary");
    EXPECT_EQ(save.Filter, "User Dictionary File|*.udt");
    EXPECT_EQ(save.InitialDir, Folder.Dir());
    EXPECT_EQ(Items(Dict().UserList->Items()), (std::vector<string>{"mine.udt", "list.dic", "fresh.udt"}));
    EXPECT_EQ(Working().Users[2]->FileName, Folder.Path("Fresh.udt"));
    EXPECT_FALSE(Working().Users[2]->Active);
    EXPECT_EQ(Dict().UserList->ItemIndex(), 2);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path("Fresh.udt")));
}

TEST_F(DictPageTest, UpAndDownMoveEntryAndChoice) {
    SaveStandardConfiguration();
    Show();
    TListBox* users = Dict().UserList;
    // Without a selection, and at the ends, nothing happens.
    users->SetItemIndex(-1);
    Dict().UserUp->UserClick();
    users->SetItemIndex(0);
    Dict().UserUp->UserClick();
    users->SetItemIndex(3);
    Dict().UserDown->UserClick();
    // None of the three ignored moves counts as an edit.
    EXPECT_FALSE(Working().Modified);

    users->SetItemIndex(1); // Names.UDT, the chosen one
    // Two moves down carry Names.UDT from index 1 to 3; UserIndex follows the entry, so the combo
    // still shows it.
    Dict().UserDown->UserClick();
    Dict().UserDown->UserClick();
    EXPECT_EQ(Items(users->Items()),
              (std::vector<string>{"default.udt", "words.dic", "old.udt", "Names.UDT"}));
    EXPECT_EQ(users->ItemIndex(), 3);
    EXPECT_EQ(Working().Users[3]->FileName, Folder.Path("Names.UDT"));
    EXPECT_EQ(Working().UserIndex, 3);
    EXPECT_EQ(Dict().AddToCombo->Text(), "Names.UDT");

    Dict().MainList->SetItemIndex(2);
    // Moving Legal up swaps it with Medical Terms in both the list and Working().Mains, and the
    // selection follows it to index 1.
    Dict().MainUp->UserClick();
    EXPECT_EQ(Items(Dict().MainList->Items()),
              (std::vector<string>{"American English", "Legal", "Medical Terms"}));
    EXPECT_EQ(Working().Mains[1]->Title, "Legal");
    EXPECT_EQ(Dict().MainList->ItemIndex(), 1);
    EXPECT_TRUE(Working().Modified);
}

TEST_F(DictPageTest, RemoveKeepsTheFileAndMovesTheSelection) {
    SaveStandardConfiguration();
    // Known contents let the end of the test show that removing the entry leaves its file
    // untouched.
    Folder.Write("default.udt", "[Added]\n");
    Show();
    TListBox* users = Dict().UserList;
    users->SetItemIndex(-1);
    Dict().UserRemove->UserClick();
    EXPECT_FALSE(Working().Modified);

    users->SetItemIndex(1); // the chosen dictionary: the first offered one takes over
    Dict().UserRemove->UserClick();
    EXPECT_EQ(Items(users->Items()), (std::vector<string>{"default.udt", "words.dic", "old.udt"}));
    // The selection stays at index 1, which is now words.dic.
    EXPECT_EQ(users->ItemIndex(), 1);
    EXPECT_EQ(Items(Dict().AddToCombo->Items()), (std::vector<string>{"default.udt"}));
    EXPECT_EQ(Working().UserIndex, 0);

    users->SetItemIndex(2); // the last: the new last is selected
    Dict().UserRemove->UserClick();
    EXPECT_EQ(users->ItemIndex(), 1);
    users->SetItemIndex(0);
    // Two removals at index 0 empty the list; with nothing left, both the list selection and
    // UserIndex are -1.
    Dict().UserRemove->UserClick();
    Dict().UserRemove->UserClick();
    EXPECT_EQ(users->Count(), 0);
    EXPECT_EQ(users->ItemIndex(), -1);
    EXPECT_EQ(Working().UserIndex, -1);
    EXPECT_TRUE(Working().Users.empty());
    EXPECT_EQ(Folder.Read("default.udt"), "[Added]\n");

    Dict().MainList->SetItemIndex(0);
    // Removing a main entry drops it from the configuration only; english.dct stays on disk.
    Dict().MainRemove->UserClick();
    EXPECT_EQ(Items(Dict().MainList->Items()), (std::vector<string>{"Medical Terms", "Legal"}));
    EXPECT_EQ(Working().Mains.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(Folder.Path("english.dct")));
}

// For each dialog size the two groups split the panel's client height. The main group sits 8 from
// the top, left and right and is half the height less 17, clamped at zero; the user group starts 8
// below it and takes what remains less 24. With a panel 200 high the main group is 200 / 2 - 17 =
// 83 high, so the user group starts at 8 + 83 + 8 = 99 and is 200 - 83 - 24 = 93 high.
TEST_F(DictPageTest, LayoutFollowsThePanel) {
    SaveStandardConfiguration();
    Build();
    const struct { Integer Width, Height; } sizes[] = {{432, 300}, {600, 500}, {100, 60}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.Width);
        Dlg->SetBounds(Dlg->Left(), Dlg->Top(), size.Width, size.Height);
        const Integer pw = Dict().Panel->ClientWidth(), ph = Dict().Panel->ClientHeight();
        EXPECT_EQ(Dict().Panel->ClientWidth(), Dict().ClientWidth());
        EXPECT_EQ(Dict().MainGroup->BoundsRect(),
                  Rect(8, 8, std::max(pw - 8, 8), 8 + std::max(ph / 2 - 17, 0)));
        EXPECT_EQ(Dict().UserGroup->Top(), 8 + Dict().MainGroup->Height() + 8);
        EXPECT_EQ(Dict().UserGroup->Height(), std::max(ph - Dict().MainGroup->Height() - 24, 0));
        const Integer gw = Dict().MainGroup->Width();
        // MainAdd is 65 by 23, placed 8 from its group's right edge and 16 from the top.
        EXPECT_EQ(Dict().MainAdd->BoundsRect(), Rect(gw - 73, 16, gw - 8, 39));
        EXPECT_EQ(Dict().UserNew->Top(), 64);
        EXPECT_EQ(Dict().MainList->Left(), 40);
        EXPECT_EQ(Dict().UserList->Width(), Dict().MainList->Width());
        EXPECT_EQ(Dict().AddToCombo->Left(), 96);
        EXPECT_EQ(Dict().AddToCombo->Left() + Dict().AddToCombo->Width(),
                  std::max(Dict().UserList->Left() + Dict().UserList->Width(), 96));
        EXPECT_EQ(Dict().AddToLabel->Top(), Dict().UserGroup->Height() - 25);
        EXPECT_EQ(Dict().MainUp->BoundsRect(), Rect(8, 16, 31, 39));
        EXPECT_EQ(Dict().MainDown->BoundsRect(), Rect(8, 40, 31, 63));
        // The page control keeps width 329 whatever size the dialog is given.
        EXPECT_EQ(Dlg->PageControl->Width(), 329);
    }
}

TEST_F(DictPageTest, ArrowGlyphsComeFromTheEmbeddedBitmaps) {
    SaveStandardConfiguration();
    Build();
    for (TSpeedButton* button : {Dict().MainUp, Dict().MainDown, Dict().UserUp, Dict().UserDown}) {
        SCOPED_TRACE(button->Name());
        // Each glyph is 32 by 16 and holds two 16-pixel images side by side, with RGB(128, 128, 0)
        // drawn transparent.
        ASSERT_EQ(button->Glyph()->Width(), 32);
        EXPECT_EQ(button->Glyph()->Height(), 16);
        EXPECT_EQ(button->NumGlyphs(), 2);
        EXPECT_EQ(button->TransparentColor(), RGB(128, 128, 0));
    }
    const TBitmap& up = *Dict().UpGlyph;
    const TBitmap& down = *Dict().DownGlyph;
    // Tip black, red inside, the shaft's outline black; the disabled half dark grey over white.
    const struct {
        Integer X, Y;
        TColor Up;
    } pixels[] = {{7, 0, RGB(0, 0, 0)},
                  {7, 5, RGB(255, 0, 0)},
                  {3, 9, RGB(0, 0, 0)},
                  {7, 12, RGB(255, 0, 0)},
                  {6, 12, RGB(0, 0, 0)},
                  {0, 0, RGB(128, 128, 0)},
                  {16 + 7, 5, RGB(128, 128, 128)},
                  {16 + 9, 13, RGB(255, 255, 255)}};
    for (const auto& p : pixels) {
        // X * 100 + Y gives each sampled pixel a distinct trace label.
        SCOPED_TRACE(p.X * 100 + p.Y);
        EXPECT_EQ(up.Pixel(p.X, p.Y), p.Up);
        if (p.X < 16) {
            EXPECT_EQ(down.Pixel(p.X, 15 - p.Y), p.Up);
        }
    }
}

// ---- the Options page ----

TEST_F(OptionsPageTest, GroupsFollowTheVisibleOptions) {
    // Each row builds the dialog with one visible option set and checks the groups: a group is 16
    // per box plus 24 high, the ignore group no less than 80, a group with no visible option is
    // null, and groups are 8 apart. For all options the ignore group's five boxes give 104, ending
    // at 112; the suggest group starts at 120 with 56 and the general group at 184 with 136, so
    // ContentBottom is 184 + 136 + 8 = 328.
    SaveStandardConfiguration();
    TSpellOptions all;
    // Collects every option from 0 to SpellOptionCount - 1.
    for (Integer i = 0; i < SpellOptionCount; ++i) all.Include(static_cast<TSpellOption>(i));
    const struct {
        TSpellOptions Visible;
        Integer IgnoreHeight, SuggestTop, SuggestHeight, GeneralTop, GeneralHeight, Bottom;
    } rows[] = {
        {TSpellOptions{}, 80, -1, 0, -1, 0, 96},
        {DefaultVisible, 88, -1, 0, 104, 40, 152},
        {all, 104, 120, 56, 184, 136, 328},
        {TSpellOptions{soPrimaryOnly}, 80, 96, 40, -1, 0, 144},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Bottom);
        Build(row.Visible);
        TSpellOptionsSheet& o = Options();
        EXPECT_EQ(o.IgnoreGroup->BoundsRect().Top, 8);
        EXPECT_EQ(o.IgnoreGroup->Height(), row.IgnoreHeight);
        EXPECT_EQ(o.SuggestGroup ? o.SuggestGroup->Top() : -1, row.SuggestTop);
        EXPECT_EQ(o.SuggestGroup ? o.SuggestGroup->Height() : 0, row.SuggestHeight);
        EXPECT_EQ(o.GeneralGroup ? o.GeneralGroup->Top() : -1, row.GeneralTop);
        EXPECT_EQ(o.GeneralGroup ? o.GeneralGroup->Height() : 0, row.GeneralHeight);
        EXPECT_EQ(o.ContentBottom(), row.Bottom);
        for (auto* boxes : {&o.IgnoreBoxes, &o.SuggestBoxes, &o.GeneralBoxes})
            for (size_t i = 0; i < boxes->size(); ++i)
                EXPECT_EQ((*boxes)[i]->Top(), 16 * static_cast<Integer>(i + 1));
        delete Dlg;
        Dlg = nullptr;
    }
}

TEST_F(OptionsPageTest, BoxesCarryTagsCaptionsAndHelpContexts) {
    // Saves four options so the checked states below can be matched against the configuration.
    SaveStandardConfiguration(TSpellOptions{soUpcase, soHTML, soRepeated, soUser2});
    TSpellOptions all;
    for (Integer i = 0; i < SpellOptionCount; ++i) all.Include(static_cast<TSpellOption>(i));
    Build(all);
    // Boxes across the three groups are numbered 1 to 14 by Tag in option order, take captions 40
    // to 53 of the English strings, and are checked exactly for the options the configuration
    // holds.
    const Integer help[] = {808, 809, 821, 822, 823, 810, 811, 812, 812, 813, 831, 832, 833, 834};
    std::vector<TCheckBox*> boxes = Options().IgnoreBoxes;
    boxes.insert(boxes.end(), Options().SuggestBoxes.begin(), Options().SuggestBoxes.end());
    boxes.insert(boxes.end(), Options().GeneralBoxes.begin(), Options().GeneralBoxes.end());
    ASSERT_EQ(boxes.size(), 14u);
    for (Integer i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->Tag, i + 1);
        EXPECT_EQ(boxes[i]->HelpContext, help[i]);
        EXPECT_EQ(boxes[i]->Caption(), English.Strings[40 + i]);
        EXPECT_EQ(boxes[i]->Checked(), Config->Options.Contains(static_cast<TSpellOption>(i)));
    }
    EXPECT_EQ(Options().IgnoreBoxes.size(), 5u);
    EXPECT_EQ(Options().SuggestBoxes.size(), 2u);
    EXPECT_FALSE(Working().Modified);
    EXPECT_EQ(Options().ResetIgnoreAll->Caption(), "Reset Ignore &All");
    EXPECT_EQ(Options().ResetWidth, 113);
    const Integer groupWidth = Options().IgnoreGroup->Width();
    // The reset buttons are ResetWidth wide, 113, and end 11 from the group's right edge; ignore
    // boxes stop 22 short of them, while general boxes span the group less 10.
    EXPECT_EQ(Options().ResetChangeAll->BoundsRect(), Rect(groupWidth - 124, 44, groupWidth - 11, 69));
    EXPECT_EQ(Options().IgnoreBoxes[0]->Width(), groupWidth - 113 - 22);
    EXPECT_EQ(Options().GeneralBoxes[0]->Width(), Options().GeneralGroup->Width() - 10);
}

TEST_F(OptionsPageTest, UserOptionsHaveNoCaptionUntilTheLanguageIsApplied) {
    SaveStandardConfiguration();
    Dlg = new TConfigDialog(&Component, Config.get());
    // BuildSheets leaves user option boxes without a caption; only ApplyLanguage gives them text.
    Dlg->BuildSheets(TSpellOptions{soUser1}, nullptr, nullptr, nullptr);
    EXPECT_EQ(Options().GeneralBoxes[0]->Caption(), "");
    Dlg->ApplyLanguage(&English);
    EXPECT_EQ(Options().GeneralBoxes[0]->Caption(), "User Option 1");
}

TEST_F(OptionsPageTest, ClicksFlipOptionsAndHiddenOptionsSurviveOK) {
    // soQuoted and soAutoSuggest are saved on but left off the visible set, so they must survive
    // the OK unchanged.
    SaveStandardConfiguration(TSpellOptions{soUpcase, soQuoted, soAutoSuggest});
    Build(DefaultVisible); // soQuoted and soAutoSuggest are on but not shown
    // The steps are queued before Execute and run in order while the dialog is up; soNumbers goes
    // on, soUpcase off, and soRecheck twice returns to off.
    Script()
        .Do("Options page", [this] { Dlg->PageControl->UserSelectTab(1); })
        .Click("ConfigDialog.soNumbersBox")
        .Click("ConfigDialog.soUpcaseBox")
        .Click("ConfigDialog.soRecheckBox")
        .Click("ConfigDialog.soRecheckBox")
        .Do("check the working copy",
            [this] {
                EXPECT_TRUE(Working().Modified);
                EXPECT_TRUE(Working().Options == (TSpellOptions{soNumbers, soQuoted, soAutoSuggest}));
            })
        .Click("ConfigDialog.OKButton");
    ASSERT_TRUE(Dlg->Execute());
    EXPECT_TRUE(Config->Options == (TSpellOptions{soNumbers, soQuoted, soAutoSuggest}));
    // Rereading the file shows that OK stored the options, not only the live copy.
    TConfiguration reread(CfgPath(), "velmic", "", "", TSpellOptions{});
    EXPECT_TRUE(reread.Options == (TSpellOptions{soNumbers, soQuoted, soAutoSuggest}));
}

TEST_F(OptionsPageTest, ResetButtons) {
    SaveStandardConfiguration();
    const string bytes = Folder.Read("VELMIC.CFG");
    IgnoreAll.Add("teh");
    Build();
    // ResetIgnoreAll is enabled only when IgnoreAll holds a word and ResetChangeAll only when the
    // change lists do; each Build reads them afresh.
    EXPECT_TRUE(Options().ResetIgnoreAll->Enabled());
    EXPECT_FALSE(Options().ResetChangeAll->Enabled());
    delete Dlg;
    Dlg = nullptr;

    ChangeFrom.Add("recieve");
    ChangeTo.Add("receive");
    Build();
    EXPECT_TRUE(Options().ResetChangeAll->Enabled());
    // A press is a change for the close question but not for the configuration.
    Script()
        .Do("Options page", [this] { Dlg->PageControl->UserSelectTab(1); })
        .Click("ConfigDialog.ResetIgnoreAll")
        .Do("check",
            [this] {
                EXPECT_FALSE(Options().ResetIgnoreAll->Enabled());
                EXPECT_FALSE(Working().Modified);
            })
        .Click("ConfigDialog.CancelButton")
        .Answer(mrYes);
    // Cancel after the press asks the close question once and, answered Yes, returns false; the
    // pressed states stay readable afterwards and the configuration file keeps its bytes.
    EXPECT_FALSE(Dlg->Execute());
    EXPECT_EQ(Script().Requests.size(), 1u);
    EXPECT_TRUE(Dlg->ResetIgnoreAllPressed());
    EXPECT_FALSE(Dlg->ResetChangeAllPressed());
    EXPECT_EQ(IgnoreAll.Count(), 1); // emptying is the component's business, after OK
    delete Dlg;
    Dlg = nullptr;
    EXPECT_EQ(Folder.Read("VELMIC.CFG"), bytes);
}

} // namespace
