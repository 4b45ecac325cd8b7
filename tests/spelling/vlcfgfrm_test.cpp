/*
 * Checks the configuration dialog as a whole: its default geometry and buttons, how its height and
 * width grow with the visible options and longer captions, and what each way of leaving does. OK
 * copies the working edits into the live configuration and writes the file before Execute returns.
 * Cancel, Escape or the close box after an edit ask first and, on Yes, leave both the live
 * configuration and the file as they were. Several tests compare the file's bytes before and after
 * to prove that nothing was written.
 */
#include "ConfigDialogKit.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>

namespace {

using DialogTest = ConfigDialogTest;

TEST_F(DialogTest, DefaultLayoutAndControls) {
    SaveStandardConfiguration();
    TConfigDialog& d = Build();
    EXPECT_EQ(d.Name(), "ConfigDialog");
    EXPECT_EQ(d.Caption(), "Spell Check Configuration");
    EXPECT_EQ(d.Width(), 432);
    EXPECT_EQ(d.Height(), 300);
    EXPECT_EQ(d.Position(), poScreenCenter);
    EXPECT_EQ(d.BorderStyle(), bsSizeable);
    EXPECT_TRUE(d.BorderIcons() == TBorderIcons{biSystemMenu});
    EXPECT_EQ(d.PageControl->Width(), 329);
    EXPECT_EQ(d.PageControl->Align(), alLeft);
    // Aligned left, the page control fills the dialog's client height.
    EXPECT_EQ(d.PageControl->Height(), d.ClientHeight());

    const struct {
        const char* Name;
        Integer Top;
        const char* Caption;
        Integer HelpContext;
        Integer TabOrder;
    } buttons[] = {{"OKButton", 8, "&OK", 816, 0},
                   {"CancelButton", 36, "&Cancel", 817, 1},
                   {"HelpButton", 64, "Hel&p", 0, 2}};
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.Name);
        auto* button = dynamic_cast<TButton*>(d.FindComponent(row.Name));
        ASSERT_NE(button, nullptr);
        // Buttons start 15 right of the page control's 329, at 344, are 75 by 25 and are stacked
        // 28 apart.
        EXPECT_EQ(button->BoundsRect(), Rect(344, row.Top, 344 + 75, row.Top + 25));
        EXPECT_EQ(button->Caption(), row.Caption);
        EXPECT_EQ(button->HelpContext, row.HelpContext);
        EXPECT_EQ(button->TabOrder(), row.TabOrder);
    }
    EXPECT_EQ(d.PageControl->TabOrder(), 3);
    EXPECT_EQ(d.OKButton->Kind(), bkOK);
    EXPECT_EQ(d.CancelButton->Kind(), bkCancel);
    EXPECT_EQ(d.OKButton->ModalResult, mrOk);
    // The pages are the page control's children but get their tabs only when the dialog is shown.
    EXPECT_EQ(d.PageControl->PageCount(), 0);
    EXPECT_EQ(d.DictSheet->Parent(), d.PageControl);
}

TEST_F(DialogTest, HeightFollowsTheVisibleOptions) {
    SaveStandardConfiguration();
    const TSpellOptions ten{soUpcase,      soNumbers,     soHTML,    soInternet, soQuoted,
                            soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated, soDualCaps};
    TSpellOptions all = ten;
    for (TSpellOption o : {soUser1, soUser2, soUser3, soUser4}) all.Include(o);
    const struct {
        TSpellOptions Visible;
        Integer Height;
    } rows[] = {{TSpellOptions{}, 300}, {DefaultVisible, 300}, {ten, 319}, {all, 383}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Height);
        Build(row.Visible);
        EXPECT_EQ(Dlg->Height(), row.Height);
        EXPECT_EQ(Dlg->Width(), 432);
        delete Dlg;
        Dlg = nullptr;
    }
}

TEST_F(DialogTest, LongCaptionsWidenButtonsAndDialog) {
    SaveStandardConfiguration();
    TLanguageModule wide;
    wide.SetDefaults();
    wide.Strings.Put(25, "&OK, keep these settings");
    wide.Strings.Put(15, "Help on this page, please");
    wide.Strings.Put(40, "Words written in &UPPERCASE letters only, such as NASA or HTML");
    wide.Strings.Put(29, "&Remove this one");
    wide.Strings.Put(34, "Add the words you teach me &to:");
    TConfigDialog& d = Build(DefaultVisible, &wide);

    TCanvas& canvas = d.Canvas();
    // b is the wider of the OK caption plus 22 and the Help caption, plus 4; all three buttons
    // take this width.
    const Integer b =
        std::max(canvas.TextWidth(wide.Strings[25]) + 22, canvas.TextWidth(wide.Strings[15])) + 4;
    const Integer page = d.OptionsSheet->RequiredWidth();
    ASSERT_GT(b, 75);
    ASSERT_GT(page, 329);
    // The required page width is the reset buttons' width plus the widest option caption plus 64,
    // and the dialog is page + 15 + b + 13 wide.
    EXPECT_EQ(page, d.OptionsSheet->ResetWidth + canvas.TextWidth(wide.Strings[40]) + 64);
    EXPECT_EQ(d.PageControl->Width(), page);
    for (TButton* button :
         {static_cast<TButton*>(d.OKButton), static_cast<TButton*>(d.CancelButton), d.HelpButton})
        EXPECT_EQ(button->BoundsRect(), Rect(page + 15, button->Top(), page + 15 + b, button->Top() + 25));
    EXPECT_EQ(d.Width(), page + b + 28);

    // The Dictionaries page widens its text buttons and moves the combo box right of the longer label.
    TDictSheet& dict = *d.DictSheet;
    // The text buttons take the Remove caption plus 4, and the combo starts 11 right of the
    // label's text width.
    EXPECT_EQ(dict.ButtonWidth, canvas.TextWidth(wide.Strings[29]) + 4);
    EXPECT_EQ(dict.ComboLeft, canvas.TextWidth(wide.Strings[34]) + 8 + 3);
    EXPECT_EQ(dict.MainRemove->Width(), dict.ButtonWidth);
    EXPECT_EQ(dict.UserNew->Width(), dict.ButtonWidth);
    EXPECT_EQ(dict.AddToCombo->Left(), dict.ComboLeft);
}

TEST_F(DialogTest, OKWritesTheFileBeforeExecuteReturns) {
    SaveStandardConfiguration();
    Build();
    Script()
        .Click("ConfigDialog.MainList", 5, 7) // the first main dictionary off
        .Click("ConfigDialog.OKButton");
    // The file is read back right after Execute returns, so the write happens before it returns;
    // the stored choice, user 1, is kept.
    ASSERT_TRUE(Dlg->Execute());
    EXPECT_FALSE(Config->Mains[0]->Active);
    TConfiguration reread(CfgPath(), "velmic", "", "", TSpellOptions{});
    ASSERT_EQ(reread.Mains.size(), 3u);
    EXPECT_FALSE(reread.Mains[0]->Active);
    EXPECT_EQ(reread.UserIndex, 1);
    EXPECT_FALSE(Config->Modified);
    // Freeing the dialog writes nothing more.
    const string bytes = Folder.Read("VELMIC.CFG");
    delete Dlg;
    Dlg = nullptr;
    EXPECT_EQ(Folder.Read("VELMIC.CFG"), bytes);
}

// A main dictionary stored active whose file cannot be read is kept active in the file while it shows off;
// what the person then chooses with its check square is what OK stores.
TEST_F(DialogTest, TheChoiceMadeOnAKeptActiveMainDictionaryIsStored) {
    // Each pair is a click count and the expected first character stored for the first main. The
    // entry shows off, so one click turns it on, two off again and three on; with no click the
    // kept-active state is stored, T.
    const std::vector<std::pair<int, char>> cases = {{0, 'T'}, {1, 'T'}, {2, 'F'}, {3, 'T'}};
    for (const auto& [clicks, stored] : cases) {
        SCOPED_TRACE(std::to_string(clicks) + " clicks");
        SaveStandardConfiguration();
        // Too few bytes for a dictionary, so loading keeps the entry active while marking it
        // KeptActive.
        Folder.Write("english.dct", "too short to be a dictionary");
        LoadConfiguration();
        ASSERT_TRUE(Config->Mains[0]->KeptActive);
        Build();
        for (int i = 0; i < clicks; ++i) Script().Click("ConfigDialog.MainList", 5, 7);
        Script().Click("ConfigDialog.OKButton");
        ASSERT_TRUE(Dlg->Execute());
        delete Dlg;
        Dlg = nullptr;
        TIniFile file(CfgPath());
        // Only the first character of the stored value is compared with the expected T or F.
        EXPECT_EQ(file.ReadString("velmic", "U_MU_DCT_0", "").substr(0, 1), string(1, stored));
        Config.reset();
        Folder.Empty();
    }
}

TEST_F(DialogTest, OKWithoutEditsWritesNothing) {
    SaveStandardConfiguration();
    const string bytes = Folder.Read("VELMIC.CFG");
    // The entry's address is kept to show that OK replaces the live entries with new objects.
    TMain* before = Config->Mains[0].get();
    Build();
    Script().Click("ConfigDialog.OKButton");
    ASSERT_TRUE(Dlg->Execute());
    EXPECT_NE(Config->Mains[0].get(), before); // fresh copies of the entries
    EXPECT_EQ(Config->Mains[0]->Title, "American English");
    delete Dlg;
    Dlg = nullptr;
    // With nothing edited, OK leaves the file's bytes exactly as saved.
    EXPECT_EQ(Folder.Read("VELMIC.CFG"), bytes);
}

// Cancel, Escape and the close box after an edit: No keeps the dialog with the edit, Yes leaves without
// saving anything.
TEST_F(DialogTest, LeavingAnEditWithoutOKAsksFirst) {
    const struct {
        const char* Way;
        std::function<void()> Leave;
    } ways[] = {
        {"Cancel", [] { Script().Click("ConfigDialog.CancelButton"); }},
        {"Escape", [] { Script().Key("ConfigDialog.MainList", VK_ESCAPE); }},
        {"close box", [] { Script().CloseForm("ConfigDialog"); }},
    };
    // Each way of leaving is used twice: the first, answered No, keeps the dialog up with the
    // edit; the second, answered Yes, closes it without saving.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        SaveStandardConfiguration();
        const string bytes = Folder.Read("VELMIC.CFG");
        Build();
        Script().Click("ConfigDialog.UserList", 5, 7); // default.udt off
        way.Leave();
        Script().Answer(mrNo);
        Script().Do("check the dialog is still up", [this] {
            EXPECT_TRUE(Dlg->Visible());
            EXPECT_FALSE(Working().Users[0]->Active);
        });
        way.Leave();
        Script().Answer(mrYes);
        EXPECT_FALSE(Dlg->Execute());
        ASSERT_EQ(Script().Requests.size(), 2u);
        EXPECT_EQ(Script().Requests[0].Text, "Exit without saving configuration?");
        EXPECT_EQ(Script().Requests[0].DlgType, mtConfirmation);
        EXPECT_EQ(Script().Requests[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}.Bits()));
        EXPECT_TRUE(Config->Users[0]->Active);
        delete Dlg;
        Dlg = nullptr;
        EXPECT_EQ(Folder.Read("VELMIC.CFG"), bytes);
        // Cleared so the next way counts its questions from zero.
        Script().Requests.clear();
    }
}

TEST_F(DialogTest, CancelWithoutEditsAsksNothingUnlessTheLiveCopyWasModified) {
    SaveStandardConfiguration();
    Build();
    Script().Click("ConfigDialog.CancelButton");
    // With nothing edited, Cancel closes at once without a question.
    EXPECT_FALSE(Dlg->Execute());
    EXPECT_TRUE(Script().Requests.empty());
    delete Dlg;
    Dlg = nullptr;

    // A live configuration already marked Modified makes even Escape without an edit ask the
    // question.
    Config->Modified = true;
    Build();
    Script().Key("ConfigDialog.PageControl", VK_ESCAPE).Answer(mrYes);
    EXPECT_FALSE(Dlg->Execute());
    EXPECT_EQ(Script().Requests.size(), 1u);
}

TEST_F(DialogTest, CloseQuestionWithoutLanguageUsesTheBuiltInText) {
    SaveStandardConfiguration();
    TLanguageModule shortModule; // 64 empty strings, then cut short: ApplyLanguage fails on it
    while (shortModule.Strings.Count() > 20) shortModule.Strings.Delete(shortModule.Strings.Count() - 1);
    Dlg = new TConfigDialog(&Component, Config.get());
    Dlg->BuildSheets(DefaultVisible, nullptr, nullptr, nullptr);
    // ApplyLanguage throws on the short module, so the close question keeps its built-in text.
    EXPECT_THROW(Dlg->ApplyLanguage(&shortModule), EListError);
    Script().Click("ConfigDialog.UserList", 5, 7).Click("ConfigDialog.CancelButton").Answer(mrYes);
    EXPECT_FALSE(Dlg->Execute());
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Exit without saving configuration?");
}

TEST_F(DialogTest, RefusedWriteOnOKReachesTheCallerAndLosesNothing) {
    SaveStandardConfiguration();
    const string bytes = Folder.Read("VELMIC.CFG");
    Build();
    Script().Click("ConfigDialog.MainList", 5, 7).Click("ConfigDialog.OKButton");
    {
        // The size limit makes the file write fail, and Execute passes the EIniFileException to
        // the caller; the limit ends with the scope.
        FileSizeLimit limit(10);
        EXPECT_THROW(Dlg->Execute(), EIniFileException);
    }
    delete Dlg;
    Dlg = nullptr;
    EXPECT_EQ(Folder.Read("VELMIC.CFG"), bytes);
    // The live configuration holds the edit and still owes the file a write.
    EXPECT_FALSE(Config->Mains[0]->Active);
    EXPECT_TRUE(Config->Modified);
    Config->Save();
    TConfiguration reread(CfgPath(), "velmic", "", "", TSpellOptions{});
    EXPECT_FALSE(reread.Mains[0]->Active);
}

TEST_F(DialogTest, HelpFollowsThePageInFront) {
    SaveStandardConfiguration();
    Build();
    // Help uses DictHelpContext or OptionsHelpContext by the page in front, recorded in
    // Application->HelpRequests in order.
    Dlg->DictHelpContext = 101;
    Dlg->OptionsHelpContext = 102;
    Script()
        .Click("ConfigDialog.HelpButton")
        .Do("Options page", [this] { Dlg->PageControl->UserSelectTab(1); })
        .Click("ConfigDialog.HelpButton")
        .Click("ConfigDialog.CancelButton");
    EXPECT_FALSE(Dlg->Execute());
    ASSERT_EQ(Application->HelpRequests.size(), 2u);
    EXPECT_EQ(Application->HelpRequests[0].Context, 101);
    EXPECT_EQ(Application->HelpRequests[1].Context, 102);
    // The tab captions exist once the dialog has been shown, after Execute.
    const std::vector<string> tabs{Dlg->PageControl->Pages(0)->Caption(),
                                   Dlg->PageControl->Pages(1)->Caption()};
    EXPECT_EQ(tabs, (std::vector<string>{"Dictionaries", "Options"}));
}

} // namespace
