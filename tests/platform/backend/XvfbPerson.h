// What the end-to-end tests' person does on a virtual X server: shell commands (xdotool), pauses, and finding
// a window by its title.
#pragma once

#include "platform/backend/QtBackend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

// Runs a shell command; its output (one line) when asked for.
inline bool Run(const string& Command, string* Output = nullptr) {
    FILE* pipe = popen(Command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    string out;
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (Output) *Output = out;
    return status == 0;
}

// A window as the X server holds it, read with a desktop's own tools: where the window itself stands and how
// large it is, the frame the window manager drew around it, and whether the window manager has it maximised.
// Qt's and the model's pictures of the window are checked against it.
struct TServerWindow {
    TRect Client, Frame;
    bool Maximised = false;
};

inline string Describe(const TRect& R) {
    return IntToStr(R.Left) + "," + IntToStr(R.Top) + " " + IntToStr(R.Width()) + "x" + IntToStr(R.Height());
}

inline bool ReadServerWindow(const string& Window, TServerWindow& W) {
    string info, extents, state;
    if (!Run("xwininfo -id " + Window + " 2>/dev/null | tr '\\n' ' '", &info) ||
        !Run("xprop -id " + Window + " _NET_FRAME_EXTENTS 2>/dev/null", &extents) ||
        !Run("xprop -id " + Window + " _NET_WM_STATE 2>/dev/null", &state))
        return false;
    const auto number = [&info](const string& Label) {
        const size_t at = info.find(Label);
        return at == string::npos ? -1 : std::atoi(info.c_str() + at + Label.size());
    };
    const int x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:");
    const int w = number("Width:"), h = number("Height:");
    if (w <= 0 || h <= 0) return false;
    int e[4] = {0, 0, 0, 0};
    if (const size_t at = extents.find('='); at != string::npos)
        std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &e[0], &e[1], &e[2], &e[3]);
    W.Client = Rect(x, y, x + w, y + h);
    W.Frame = Rect(x - e[0], y - e[2], x + w + e[1], y + h + e[3]);
    W.Maximised = state.find("MAXIMIZED") != string::npos;
    return true;
}

inline void Pause(int Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

// The first visible window whose title matches Name, waiting up to ten seconds; "" when none came up.
inline string FindWindow(const string& Name) {
    string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        Run("xdotool search --onlyvisible --name '" + Name + "' 2>/dev/null | head -n 1", &window);
        if (window.empty()) Pause(100);
    }
    return window;
}

// Runs Program on this thread (the program's: it runs Qt) while Person plays on a second one. Should the
// person not be done after Patience seconds, GiveUp runs on the program's thread to end the program. Failure
// receives the person's answer ("" when every step ran); the result is the text of an exception that escaped
// the program ("" for none).
inline string RunWhileAPersonPlays(const std::function<void()>& Program,
                                   const std::function<string()>& Person, const std::function<void()>& GiveUp,
                                   int Patience, string& Failure) {
    Failure = "the person did not finish";
    std::atomic<bool> finished{false};
    std::thread person([&]() {
        Failure = Person();
        finished = true;
    });
    std::thread watchdog([&]() {
        for (int i = 0; i < Patience * 10 && !finished; ++i) Pause(100);
        Pause(3000);
        QtPostFromAnyThread(GiveUp);
    });
    string escaped;
    try {
        Program();
    } catch (const std::exception& e) {
        escaped = e.what();
    }
    person.join();
    finished = true;
    watchdog.join();
    return escaped;
}
