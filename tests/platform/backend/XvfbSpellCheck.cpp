// A check in real windows on a virtual X server, driven by xdotool as a person would: a small form with a
// memo and a Check button; at the stops the person types a replacement and presses Change, then Ignore All,
// Add, Undo Last and Cancel. Afterwards the memo and the user dictionary file hold what they should, and the
// program took almost no processor time while the dialog waited. run_xvfb.sh starts the server.
#include "QtPlaceOn.h"
#include "XvfbPerson.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlSDlg32.h"
#include "tests/spelling/SpellTestKit.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace spelltest;

namespace {

const char* const Title = "Velmic spell end to end";

// Processor time of the whole process, in seconds.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What the program shows at each stop, noted on its own thread for the person's thread to read.
struct TStops {
    std::mutex Lock;
    int Count = 0;
    std::vector<string> Words;
    std::map<string, TPoint> Centres; // centre of each control of the dialog in its client area, by name
    TRect DialogBounds;

    bool WaitFor(int N) {
        for (int i = 0; i < 150; ++i) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Count >= N) return true;
            }
            Pause(100);
        }
        return false;
    }
    TPoint Centre(const string& Name) {
        std::lock_guard<std::mutex> guard(Lock);
        return Centres[Name];
    }
};

class TSpellForm {
public:
    explicit TSpellForm(const TempFolder& Folder) {
        Form = new TForm(Application);
        Form->SetName("SpellEndToEnd");
        Form->SetCaption(Title);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(60, 40, 420, 220);
        Memo = PlaceOn<TMemo>(Form, 8, 8, 396, 120);
        Memo->SetHideSelection(false);
        Memo->SetText("Teh cat sta on the mat with zork and hte end sta");
        Check = PlaceOn<TButton>(Form, 8, 140, 75, 25);
        Check->SetCaption("Check");
        Spell = ReadSpell(Folder, "  BackgroundSuggestions = True\n");
        Spell->OnMisspelledWord = [this](TObject*) {
            std::lock_guard<std::mutex> guard(Stops.Lock);
            ++Stops.Count;
            Stops.Words.push_back(Spell->CurrentWord);
            auto* d = dynamic_cast<TVelmicSpellDialog*>(Spell->Dialog);
            if (!d) return;
            for (TControl* c : std::initializer_list<TControl*>{d->WordEdit, d->Change, d->IgnoreAll, d->Add,
                                                                d->UndoLast, d->Cancel})
                Stops.Centres[c->Name()] = Point(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
            Stops.DialogBounds = Rect(d->Left(), d->Top(), d->Left() + d->Width(), d->Top() + d->Height());
            if (Stops.Count == 1)
                QtSaveScreenImage(string(VL_BINARY_DIR) + "/screenshots/xvfb_spell_stop.png");
        };
        Check->OnClick = [this](TObject*) {
            Spell->CheckMemo(Memo); // waits for the end of the check, processing messages
            FinalText = Memo->Text();
            Form->Close();
        };
    }

    TForm* Form;
    TMemo* Memo;
    TButton* Check;
    std::unique_ptr<TVelmicSpell> Spell;
    TStops Stops;
    string FinalText;
};

// The person. Returns "" when every step ran, else what failed.
string PlayThePerson(TSpellForm& F, double& IdleCpu) {
    string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        Run(string("xdotool search --onlyvisible --name '") + Title + "' 2>/dev/null | head -n 1", &window);
        if (window.empty()) Pause(100);
    }
    if (window.empty()) return "the window did not appear";
    // Window-relative points: a form's window is its client area.
    auto clickIn = [](const string& Window, TPoint P) {
        return Run("xdotool mousemove --sync --window " + Window + " " + std::to_string(P.X) + " " +
                   std::to_string(P.Y) + " click 1");
    };
    string dialog;
    auto click = [&](const string& Name) { return clickIn(dialog, F.Stops.Centre(Name)); };
    auto type = [](const string& S) { return Run("xdotool type --delay 40 '" + S + "'"); };
    Pause(400);
    const TButton& check = *F.Check;
    if (!clickIn(window, Point(check.Left() + check.Width() / 2, check.Top() + check.Height() / 2)))
        return "clicking Check failed";

    if (!F.Stops.WaitFor(1)) return "no first stop";
    Pause(800); // the background suggestions end
    Run("xdotool search --onlyvisible --name '^Spell Check' 2>/dev/null | head -n 1", &dialog);
    if (dialog.empty()) return "the spelling dialog's window did not appear";
    if (!click("WordEdit") || !type("The")) return "typing the replacement failed";
    Pause(300);
    if (!click("Change")) return "clicking Change failed";

    if (!F.Stops.WaitFor(2)) return "no second stop";
    Pause(800);
    if (!click("IgnoreAll")) return "clicking Ignore All failed";

    if (!F.Stops.WaitFor(3)) return "no third stop";
    Pause(800);
    if (!click("Add")) return "clicking Add failed";

    if (!F.Stops.WaitFor(4)) return "no fourth stop";
    Pause(800);
    // The dialog waits for the person: the program should be idle meanwhile.
    const double before = CpuSeconds();
    Pause(2000);
    IdleCpu = CpuSeconds() - before;
    if (!click("UndoLast")) return "clicking Undo Last failed";

    if (!F.Stops.WaitFor(5)) return "no stop after Undo Last";
    Pause(800);
    if (!click("Cancel")) return "clicking Cancel failed";
    return "";
}

TEST(XvfbSpellCheck, APersonChecksAMemoInRealWindows) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    RandomReset();
    TempFolder folder;
    std::filesystem::copy_file(string(VL_BINARY_DIR) + "/data/english.dct", folder.Path("english.dct"));
    WriteUdt(folder, "user.udt", {"frob"});
    WriteConfig(folder, {{"english.dct"}}, {{"user.udt"}}, 0,
                {soInternet, soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated});
    std::filesystem::create_directories(string(VL_BINARY_DIR) + "/screenshots");
    TSpellForm f(folder);

    double idleCpu = -1;
    string failure;
    Application->SetMainForm(f.Form);
    const string escaped =
        RunWhileAPersonPlays([] { Application->Run(); }, [&] { return PlayThePerson(f, idleCpu); },
                             [&f] {
                                 if (f.Spell && f.Spell->Checking) f.Spell->DoAction(nullptr, acCancel);
                                 if (TCustomForm* form = Screen->FindForm("SpellEndToEnd")) form->Close();
                             },
                             70, failure);

    EXPECT_EQ(escaped, "");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(f.Stops.Words, (std::vector<string>{"Teh", "sta", "zork", "hte", "zork"}));
    EXPECT_EQ(f.FinalText, "The cat sta on the mat with zork and hte end sta");
    f.Spell.reset(); // writes what is left
    const string user = folder.Read("user.udt");
    EXPECT_EQ(user.find("zork"), string::npos) << "Undo Last took the added word back out:\n" << user;
    EXPECT_NE(user.find("frob"), string::npos);
    EXPECT_GE(idleCpu, 0.0);
    EXPECT_LT(idleCpu, 0.2) << "processor seconds used in 2 s while the dialog waited";
    std::printf("processor time while the dialog waited 2 s: %.3f s\n", idleCpu);
    HeadlessReset();
}

} // namespace
