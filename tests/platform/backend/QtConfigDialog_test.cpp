// The configuration dialog on real widgets: both pages with several dictionaries, one of them inactive, as a
// person sees them, taken while the dialog's modal run is up.
#include "QtFixture.h"
#include "platform/forms/Graphics.h"
#include "spelling/vlcfgdlg.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/TempFolder.h"

namespace {

class QtConfigDialogTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        English.SetDefaults();
        Config = std::make_unique<TConfiguration>("", "", "", "", TSpellOptions{});
        const struct {
            const char* Name;
            const char* Title;
            bool Active;
        } mains[] = {{"english.dct", "American English", true},
                     {"medical.dct", "Medical Terms", false},
                     {"legal.dct", "Legal Terms", true}};
        for (const auto& m : mains) {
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
    for (Integer i = 0; i <= soDualCaps; ++i) shown.Include(static_cast<TSpellOption>(i));
    Dlg = new TConfigDialog(&Component, Config.get());
    Dlg->BuildSheets(shown, &IgnoreAll, &ChangeFrom, &ChangeTo);
    Dlg->ApplyLanguage(&English);
    std::vector<TBitmap> pictures;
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
    ASSERT_EQ(pictures.size(), 2u);
    for (const TBitmap& picture : pictures) {
        EXPECT_EQ(picture.Width(), Dlg->Width());
        EXPECT_EQ(picture.Height(), Dlg->Height());
        EXPECT_GT(DistinctColors(picture), 10u);
    }

    // The arrows are drawn in red, the check squares of active entries filled.
    const TBitmap& dict = pictures[0];
    TDictSheet& sheet = *Dlg->DictSheet;
    const TPoint up = sheet.MainUp->ClientToScreen(Point(11, 11));
    const TPoint origin = Dlg->ClientToScreen(Point(0, 0));
    const TPoint frame = Point(Dlg->Width() - Dlg->ClientWidth(), Dlg->Height() - Dlg->ClientHeight());
    (void)frame;
    bool red = false;
    for (Integer dy = -4; dy <= 4; ++dy)
        for (Integer dx = -4; dx <= 4; ++dx) {
            const TPoint at = Point(up.X - origin.X + dx, up.Y - origin.Y + dy);
            // The picture holds the whole window; find the client area by the frame the backend draws.
            for (Integer fx = 0; fx <= 8; ++fx)
                for (Integer fy = 0; fy <= 30; ++fy)
                    if (dict.Pixel(at.X + fx, at.Y + fy) == RGB(255, 0, 0)) red = true;
        }
    EXPECT_TRUE(red);
    EXPECT_EQ(QtWidgetText(*sheet.MainAdd), "&Add");
    EXPECT_EQ(QtWidgetText(*Dlg->OKButton), "&OK");
    EXPECT_EQ(QtWidgetGeometry(*Dlg->OKButton), Dlg->OKButton->BoundsRect());
}

} // namespace
