// A real window on a virtual X server, driven by xdotool as a person would: type into an edit, click a button
// whose handler runs a ProcessMessages loop, type again while it runs, stop it, select with the keyboard.
// run_xvfb.sh starts the server; a second thread plays the person while the main thread runs the program.
#include "QtPlaceOn.h"
#include "XvfbPerson.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

const char* const Title = "Velmic end to end";

class TEndToEndForm {
public:
    TEndToEndForm() {
        Form = new TForm(Application);
        Form->SetName("EndToEnd");
        Form->SetCaption(Title);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(60, 60, 320, 110);
        Edit = PlaceOn<TEdit>(Form, 8, 8, 296, 21);
        Edit->SetHideSelection(false); // as an editor under a spelling dialog: the selection shows unfocused
        Start = PlaceOn<TButton>(Form, 8, 40, 75, 25);
        Start->SetCaption("Start");
        Stop = PlaceOn<TButton>(Form, 96, 40, 75, 25);
        Stop->SetCaption("Stop");
        Done = PlaceOn<TButton>(Form, 184, 40, 75, 25);
        Done->SetCaption("Done");
        Start->OnClick = [this](TObject*) {
            Running = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Running && std::chrono::steady_clock::now() < until) {
                Application->ProcessMessages();
                ++LoopRounds;
            }
            TextAfterLoop = Edit->Text();
        };
        Stop->OnClick = [this](TObject*) { Running = false; };
        Done->OnClick = [this](TObject*) {
            // What the model and the widget read at the end (closing the main form may free it).
            FinalText = Edit->Text();
            FinalSelStart = Edit->SelStart();
            FinalSelLength = Edit->SelLength();
            FinalSelText = Edit->SelText();
            ShownSelection = QtEditView(*Edit).SelText;
            Form->Close();
        };
        Edit->OnChange = [this](TObject*) {
            if (Running) ++ChangesWhileRunning;
        };
    }

    TForm* Form;
    TEdit* Edit;
    TButton* Start;
    TButton* Stop;
    TButton* Done;
    bool Running = false;
    long LoopRounds = 0;
    int ChangesWhileRunning = 0;
    string TextAfterLoop;
    string ShownSelection;
    string FinalText;
    Integer FinalSelStart = -1;
    Integer FinalSelLength = -1;
    string FinalSelText;
};

// The person: finds the window, then clicks and types. Returns "" when every step ran, else what failed.
string PlayThePerson(const TEndToEndForm& F) {
    const string window = FindWindow(Title);
    if (window.empty()) return "the window did not appear";
    auto click = [&](const TControl& C) {
        return Run("xdotool mousemove --sync --window " + window + " " +
                   std::to_string(C.Left() + C.Width() / 2) + " " + std::to_string(C.Top() + C.Height() / 2) +
                   " click 1");
    };
    auto keys = [&](const string& K) { return Run("xdotool key --delay 30 " + K); };
    auto type = [&](const string& S) { return Run("xdotool type --delay 30 '" + S + "'"); };
    Pause(300);
    if (!click(*F.Edit) || !type("hello")) return "typing into the edit failed";
    Pause(200);
    if (!click(*F.Start)) return "clicking Start failed";
    Pause(300);
    // Back to the edit by the keyboard (the model moves the focus), to its end, and on typing while the loop
    // of the Start button runs.
    if (!keys("shift+Tab End") || !type(" world")) return "typing during the loop failed";
    Pause(300);
    if (!click(*F.Stop)) return "clicking Stop failed";
    Pause(200);
    if (!keys("shift+Tab shift+Tab End shift+Left shift+Left shift+Left shift+Left shift+Left"))
        return "selecting failed";
    Pause(300);
    if (!click(*F.Done)) return "clicking Done failed";
    return "";
}

TEST(XvfbEndToEnd, TypingAndClickingReachTheModelWhileAHandlerProcessesMessages) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    TEndToEndForm f;

    string failure;
    Application->SetMainForm(f.Form);
    // If the person gets stuck, the program still ends.
    const string escaped = RunWhileAPersonPlays([] { Application->Run(); }, [&] { return PlayThePerson(f); },
                                                [] {
                                                    if (TCustomForm* form = Screen->FindForm("EndToEnd"))
                                                        form->Close();
                                                },
                                                60, failure);

    EXPECT_EQ(escaped, "");
    EXPECT_EQ(failure, "");
    EXPECT_GT(f.LoopRounds, 0);
    EXPECT_EQ(f.TextAfterLoop, "hello world");
    EXPECT_GE(f.ChangesWhileRunning, 6) << "the keys typed while the handler's loop ran reached the model";
    EXPECT_EQ(f.FinalText, "hello world");
    EXPECT_EQ(f.FinalSelStart, 6);
    EXPECT_EQ(f.FinalSelLength, 5);
    EXPECT_EQ(f.FinalSelText, "world");
    EXPECT_EQ(f.ShownSelection, "world") << "the unfocused edit shows the model's selection";
    HeadlessReset();
}

} // namespace
