// A person at a virtual X display with live checking on: ticks the program's live box, clicks and types as
// the steps say, and waits until the text and the marks are what they should be; the screen is saved then.
#pragma once

#include "DemoXvfb.h"

namespace demotest {

struct TLiveRun {
    std::function<TCustomForm*()> Form;
    std::function<TControl*()> LiveBox;
    // A click where Where says (when given), then the keys (xdotool names, when given).
    struct TStep {
        string What;
        std::function<TPoint()> Where;
        string Keys;
    };
    std::vector<TStep> Steps;
    std::function<string()> Done; // "" once the text and the marks are right, else what is not
    string Shot;                  // the screen's picture, under ShotDir()
};

inline string PlayLiveSession(TLiveRun& R) {
    return RunWithPerson([&R](TPerson& p) {
        if (!p.WaitFor("the main window",
                       [&R]() -> string { return R.Form()->Showing() ? "" : "not shown"; }) ||
            !p.Click("the live box", R.LiveBox))
            return false;
        for (const auto& s : R.Steps) {
            if (s.Where && !p.ClickAt(s.What, s.Where)) return false;
            if (!s.Keys.empty() && !p.Keys(s.Keys)) return false;
        }
        if (!p.WaitFor("the live marks", R.Done, 5)) return false;
        const string file = ShotDir() + "/" + R.Shot + ".png";
        if (!OnMain<bool>([file]() { return QtSaveDisplayImage(file); })) {
            p.Failure = "the screen was not saved to " + file;
            return false;
        }
        OnMain<bool>([&R]() {
            QtCloseWindow(*R.Form());
            return true;
        });
        return true;
    });
}

} // namespace demotest
