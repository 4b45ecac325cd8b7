// The configuration dialog in a real window on a virtual X server, driven by xdotool as a person would:
// untick a user dictionary, move a main dictionary down, switch to the Options page, tick an option, press
// OK; the configuration file then holds those changes. run_xvfb.sh starts the server.
#include "XvfbPerson.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "spelling/vlcfgdlg.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A point of Control's client area in the dialog's client coordinates, where xdotool's window origin lies.
TPoint InDialog(const TConfigDialog& Dialog, const TControl& Control, TPoint At) {
    const TPoint screen = Control.ClientToScreen(At);
    const TPoint origin = Dialog.ClientOrigin();
    return Point(screen.X - origin.X, screen.Y - origin.Y);
}

string PlayThePerson(const TConfigDialog& D) {
    string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        Run("xdotool search --onlyvisible --name 'Spell Check Configuration' 2>/dev/null | head -n 1",
            &window);
        if (window.empty()) Pause(100);
    }
    if (window.empty()) return "the dialog did not appear";
    Pause(500);
    auto clickAt = [&](TPoint P) {
        const bool ok = Run("xdotool mousemove --sync --window " + window + " " + std::to_string(P.X) + " " +
                            std::to_string(P.Y) + " click 1");
        Pause(250);
        return ok;
    };
    auto middle = [&](const TControl& C) {
        return InDialog(D, C, Point(C.ClientWidth() / 2, C.ClientHeight() / 2));
    };
    const TDictSheet& dict = *D.DictSheet;
    // The check square of the first user dictionary.
    if (!clickAt(InDialog(D, *dict.UserList, Point(6, dict.UserList->ItemCenter(0).Y))))
        return "unticking the user dictionary failed";
    // The first main dictionary's text selects it; the down arrow moves it.
    if (!clickAt(InDialog(D, *dict.MainList, Point(40, dict.MainList->ItemCenter(0).Y))) ||
        !clickAt(middle(*dict.MainDown)))
        return "moving the main dictionary failed";
    // The second tab lies right of the first, in the tab row at the page control's top.
    if (!clickAt(InDialog(D, *D.PageControl, Point(130, 12)))) return "switching pages failed";
    const TControl* numbers = dynamic_cast<const TControl*>(D.FindComponent("soNumbersBox"));
    if (!numbers) return "no check box for numbers";
    if (!clickAt(InDialog(D, *numbers, Point(8, numbers->ClientHeight() / 2)))) return "ticking failed";
    if (!clickAt(middle(*D.OKButton))) return "clicking OK failed";
    return "";
}

TEST(XvfbConfigDialog, APersonEditsTheConfigurationAndPressesOK) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    TempFolder folder;
    const string cfg = folder.Path("VELMIC.CFG");
    {
        TConfiguration c("", "", "", "", TSpellOptions{});
        for (const char* name : {"english.dct", "medical.dct", "legal.dct"}) {
            folder.Write(name, MainDictionaryBytes(name, 200));
            c.Mains.push_back(std::make_unique<TMain>(folder.Path(name)));
            c.Mains.back()->Title = name;
            c.Mains.back()->Active = true;
        }
        c.Mains[1]->Active = false;
        for (const char* name : {"default.udt", "names.udt"}) {
            c.Users.push_back(std::make_unique<TUser>(folder.Path(name)));
            c.Users.back()->Active = true;
        }
        c.UserIndex = 1;
        c.Options = TSpellOptions{soUpcase, soHTML};
        c.ConfigFile = cfg;
        c.ConfigKey = "velmic";
        c.Save();
    }
    TConfiguration config(cfg, "velmic", "", "", TSpellOptions{});
    TLanguageModule english;
    english.SetDefaults();
    TComponent owner(nullptr);
    auto* dialog = new TConfigDialog(&owner, &config);
    dialog->BuildSheets(TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soRecheck}, nullptr, nullptr,
                        nullptr);
    dialog->ApplyLanguage(&english);

    bool ok = false;
    string failure;
    const string escaped = RunWhileAPersonPlays(
        [&] { ok = dialog->Execute(); }, [&] { return PlayThePerson(*dialog); },
        [dialog] {
            if (TControl::Exists(dialog) && dialog->Visible()) dialog->SetModalResult(mrCancel);
        },
        30, failure);
    delete dialog;

    EXPECT_EQ(escaped, "");
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(ok);
    TConfiguration saved(cfg, "velmic", "", "", TSpellOptions{});
    ASSERT_EQ(saved.Users.size(), 2u);
    EXPECT_FALSE(saved.Users[0]->Active);
    EXPECT_TRUE(saved.Users[1]->Active);
    ASSERT_EQ(saved.Mains.size(), 3u);
    EXPECT_EQ(saved.Mains[0]->FileName, folder.Path("medical.dct"));
    EXPECT_EQ(saved.Mains[1]->FileName, folder.Path("english.dct"));
    EXPECT_TRUE(saved.Options == (TSpellOptions{soUpcase, soNumbers, soHTML}));
    EXPECT_EQ(saved.UserIndex, 1);
    HeadlessReset();
}

} // namespace
