// The configuration dialog on real widgets: both pages with several dictionaries, one of them inactive, as a
// person sees them, taken while the dialog's modal run is up.
#include "QtFixture.h"
#include "platform/forms/Graphics.h"
#include "spelling/vlcfgdlg.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds a configuration with three main and three user dictionaries, the second of each inactive,
// so the lists show both check states and the main list also has a disabled entry to look at.
class QtConfigDialogTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        English.SetDefaults();
        // Starts empty; its lists, user index and options are filled in below.
        Config = std::make_unique<TConfiguration>("", "", "", "", TSpellOptions{});
        const struct {
            const char* Name;
            const char* Title;
            bool Active;
        } mains[] = {{"english.dct", "American English", true},
                     {"medical.dct", "Medical Terms", false},
                     {"legal.dct", "Legal Terms", true}};
        for (const auto& m : mains) {
            // The main dictionary files are written for real into the temporary folder, each from
            // bytes built around its title.
            Folder.Write(m.Name, MainDictionaryBytes(m.Title, 200));
            auto entry = std::make_unique<TMain>(Folder.Path(m.Name));
            entry->Title = m.Title;
            entry->Active = m.Active;
            Config->Mains.push_back(std::move(entry));
        }
        for (const auto& [name, active] :
             {std::pair{"default.udt", true}, std::pair{"names.udt", false}, std::pair{"words.dic", true}}) {
            auto entry = std::make_unique<TUser>(Folder.Path(name));
            entry->Active = active;
            Config->Users.push_back(std::move(entry));
        }
        Config->UserIndex = 0;
        Config->Options = TSpellOptions{soUpcase, soHTML, soAutoSuggest, soRecheck};
        IgnoreAll.Add("teh");
    }
    void TearDown() override {
        // The dialog is a raw pointer made by the test, so it is freed here, before the base class
        // resets the headless state and flushes Qt's events.
        delete Dlg;
        Dlg = nullptr;
        QtTest::TearDown();
    }

    TempFolder Folder;
    std::unique_ptr<TConfiguration> Config;
    TLanguageModule English;
    TStringList IgnoreAll, ChangeFrom, ChangeTo;
    TComponent Component{nullptr};
    TConfigDialog* Dlg = nullptr;
};

TEST_F(QtConfigDialogTest, BothPagesRenderWithTheirControls) {
    TSpellOptions shown;
    // Includes every option from 0 through soDualCaps, so the options page shows all of them.
    for (Integer i = 0; i <= soDualCaps; ++i) shown.Include(static_cast<TSpellOption>(i));
    Dlg = new TConfigDialog(&Component, Config.get());
    Dlg->BuildSheets(shown, &IgnoreAll, &ChangeFrom, &ChangeTo);
    Dlg->ApplyLanguage(&English);
    std::vector<TBitmap> pictures;
    // The call is queued and runs inside Execute's modal loop. It selects list items, takes both
    // pages, then ends the run with mrCancel, which makes Execute return false.
    Application->PostCall([&] {
        Pump();
        Dlg->DictSheet->MainList->SetItemIndex(2);
        Dlg->DictSheet->UserList->SetItemIndex(1);
        Pump();
        ASSERT_TRUE(QtSaveFormImage(*Dlg, ScreenshotDir() + "/config_dictionaries.png"));
        pictures.push_back(QtFormImage(*Dlg));
        Dlg->PageControl->UserSelectTab(1);
        Pump();
        ASSERT_TRUE(QtSaveFormImage(*Dlg, ScreenshotDir() + "/config_options.png"));
        pictures.push_back(QtFormImage(*Dlg));
        Dlg->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(Dlg->Execute());
    // Two pictures show that the posted call ran to its end before the modal run returned.
    ASSERT_EQ(pictures.size(), 2u);
    for (const TBitmap& picture : pictures) {
        EXPECT_EQ(picture.Width(), Dlg->Width());
        EXPECT_EQ(picture.Height(), Dlg->Height());
        EXPECT_GT(DistinctColors(picture), 10u);
    }

    // The arrows are drawn in red, and an active entry's check square is filled black.
    const TBitmap& dict = pictures[0];
    TDictSheet& sheet = *Dlg->DictSheet;
    // Assumes equal side and bottom frames. For example, width 400 and client width 392 give a
    // border of 4; height 300 and client height 270 then put the client's top at 300 - 270 - 4 =
    // 26 in the picture, below the caption bar.
    const Integer border = (Dlg->Width() - Dlg->ClientWidth()) / 2;
    const TPoint client = Point(border, Dlg->Height() - Dlg->ClientHeight() - border);
    // Maps the area's top left from the control through screen coordinates into the dialog's
    // client space, shifts it by the client origin in the picture, then counts the pixels exactly
    // equal to Color.
    auto count = [&](const TControl& Control, TRect Area, TColor Color) {
        const TPoint at = Dlg->ScreenToClient(Control.ClientToScreen(Point(Area.Left, Area.Top)));
        Integer n = 0;
        for (Integer y = 0; y < Area.Height(); ++y)
            for (Integer x = 0; x < Area.Width(); ++x)
                if (dict.Pixel(client.X + at.X + x, client.Y + at.Y + y) == Color) ++n;
        return n;
    };
    EXPECT_GT(count(*sheet.MainUp, sheet.MainUp->ClientRect(), RGB(255, 0, 0)), 20);
    EXPECT_GT(count(*sheet.UserDown, sheet.UserDown->ClientRect(), RGB(255, 0, 0)), 20);
    const TRect active = sheet.MainList->ItemRect(0), inactive = sheet.MainList->ItemRect(1);
    // The sampled strip is 5 pixels wide, and 5 * 7 expects it black throughout over 7 rows; the
    // inactive entry at index 1 must have no black there.
    EXPECT_EQ(count(*sheet.MainList,
                    Rect(active.Left + 5, active.Top + 4, active.Left + 10, active.Bottom - 3), clBlack),
              5 * 7);
    EXPECT_EQ(count(*sheet.MainList,
                    Rect(inactive.Left + 5, inactive.Top + 4, inactive.Left + 10, inactive.Bottom - 3),
                    clBlack),
              0);
    EXPECT_EQ(QtWidgetText(*sheet.MainAdd), "&Add");
    EXPECT_EQ(QtWidgetText(*Dlg->OKButton), "&OK");
    // The Qt widget sits exactly where the model places the button.
    EXPECT_EQ(QtWidgetGeometry(*Dlg->OKButton), Dlg->OKButton->BoundsRect());
}

} // namespace
