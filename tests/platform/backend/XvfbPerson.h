// What the end-to-end tests' person does on a virtual X server: shell commands (xdotool), pauses, finding
// a window by its title, and the evidence a failing step leaves behind.
#pragma once

#include "platform/backend/QtBackend.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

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
    bool Viewable = false; // mapped, with every ancestor mapped: on the screen for a person
};

inline string Describe(const TRect& R) {
    return IntToStr(R.Left) + "," + IntToStr(R.Top) + " " + IntToStr(R.Width()) + "x" + IntToStr(R.Height());
}

// Where the server shows the window itself and whether it is viewable, from one xwininfo: the part of
// TServerWindow that a check before every click needs.
inline bool ReadServerPlace(const string& Window, TServerWindow& W) {
    string info;
    if (!Run("xwininfo -id " + Window + " 2>/dev/null | tr '\\n' ' '", &info)) return false;
    const auto number = [&info](const string& Label) {
        const size_t at = info.find(Label);
        return at == string::npos ? -1 : std::atoi(info.c_str() + at + Label.size());
    };
    const int x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:");
    const int w = number("Width:"), h = number("Height:");
    if (w <= 0 || h <= 0) return false;
    W.Client = Rect(x, y, x + w, y + h);
    W.Viewable = info.find("Map State: IsViewable") != string::npos;
    return true;
}

inline bool ReadServerWindow(const string& Window, TServerWindow& W) {
    string extents, state;
    if (!ReadServerPlace(Window, W) || !Run("xprop -id " + Window + " _NET_FRAME_EXTENTS 2>/dev/null", &extents) ||
        !Run("xprop -id " + Window + " _NET_WM_STATE 2>/dev/null", &state))
        return false;
    int e[4] = {0, 0, 0, 0};
    if (const size_t at = extents.find('='); at != string::npos)
        std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &e[0], &e[1], &e[2], &e[3]);
    const TRect& c = W.Client;
    W.Frame = Rect(c.Left - e[0], c.Top - e[2], c.Right + e[1], c.Bottom + e[3]);
    W.Maximised = state.find("MAXIMIZED") != string::npos;
    return true;
}

inline void Pause(int Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

// Runs Ask on the program's thread (Qt's) and hands back its answer; throws when none comes in time.
template <class T> T OnMain(std::function<T()> Ask) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    QtPostFromAnyThread([promise, Ask]() { promise->set_value(Ask()); });
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        throw std::runtime_error("the program did not answer within 20 s");
    return answer.get();
}

// Waits (up to Seconds) until the X server shows the window of Form viewable, at the place and size Qt has for
// it, and Qt has heard from the window system where it is: what a person sees is then where a click lands.
// "" then; else what was missing at the end.
inline string WaitUntilOnScreen(std::function<TCustomForm*()> Form, int Seconds = 20) {
    struct TQtWindow {
        bool Gone = false, Placed = false;
        unsigned long Id = 0;
        TRect Geometry;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    string why;
    do {
        const TQtWindow q = OnMain<TQtWindow>([Form]() {
            TQtWindow w;
            TCustomForm* f = Form();
            w.Gone = !f;
            if (f) {
                w.Placed = QtWindowPlaced(*f);
                w.Id = QtWindowId(*f);
                w.Geometry = QtWidgetGeometry(*f);
            }
            return w;
        });
        if (q.Gone) return "";
        TServerWindow w;
        if (!q.Id)
            why = "the window has no X window yet";
        else if (!ReadServerPlace(std::to_string(q.Id), w))
            why = "the server does not know the window";
        else if (!w.Viewable)
            why = "the server does not show the window (not viewable)";
        else if (w.Client != q.Geometry)
            why = "the server shows it at " + Describe(w.Client) + ", Qt has it at " + Describe(q.Geometry);
        else if (!q.Placed)
            why = "Qt has not heard where the window manager put it";
        else
            return "";
        Pause(100);
    } while (std::chrono::steady_clock::now() < deadline);
    return why;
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

// ---- every modal window on top ----

// Watches, for as long as it lives, every modal window of the program (a message box, a file dialog, a
// modal form) as the X server and the window manager show it: the one opened last must stand above every
// other window of the program (_NET_CLIENT_LIST_STACKING) and be the active one (_NET_ACTIVE_WINDOW). A
// window manager needs a moment to stack and focus a new window, so a window is at fault when it is not seen
// so within Grace milliseconds while it is up. Only the X server is asked: a modal run may hold the program's
// thread, so nothing of the model is read.
class TModalWatch {
public:
    explicit TModalWatch(int Grace = 3000) : FGrace(Grace), FThread([this]() { Watch(); }) {}
    ~TModalWatch() {
        FStop = true;
        FThread.join();
    }
    TModalWatch(const TModalWatch&) = delete;
    TModalWatch& operator=(const TModalWatch&) = delete;

    // What was at fault, "" when nothing.
    string Faults() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FFaults;
    }
    // The titles of the modal windows seen above the others with the focus, in the order they came up.
    std::vector<string> Checked() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FChecked;
    }
    // Waits (up to Seconds) until the window (an X window id) was seen on top with the focus; else why not.
    string WaitOnTop(unsigned long Window, int Seconds = 10) const {
        for (int i = 0; i < Seconds * 20; ++i) {
            {
                std::lock_guard<std::mutex> lock(FMutex);
                const auto w = FWindows.find(Window);
                if (w != FWindows.end() && w->second.OnTop) return "";
            }
            Pause(50);
        }
        std::lock_guard<std::mutex> lock(FMutex);
        return "the window " + std::to_string(Window) + " was not seen on top and active: " + FLastSeen;
    }

private:
    struct TSeen {
        string Title;
        std::chrono::steady_clock::time_point Since; // came up, or was last seen in place
        bool OnTop = false, Faulted = false;
        uint64_t Order = 0;
    };
    static std::vector<unsigned long> Ids(const string& Text) {
        std::vector<unsigned long> ids;
        for (size_t at = Text.find("0x"); at != string::npos; at = Text.find("0x", at + 2))
            ids.push_back(std::stoul(Text.substr(at), nullptr, 16));
        return ids;
    }
    void Watch() {
        while (!FStop) {
            Look();
            Pause(50);
        }
    }
    void Look() {
        string stacking, active;
        if (!Run("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null", &stacking) ||
            !Run("xprop -root _NET_ACTIVE_WINDOW 2>/dev/null", &active))
            return;
        const std::vector<unsigned long> windows = Ids(stacking);
        const std::vector<unsigned long> focus = Ids(active);
        const unsigned long focused = focus.empty() ? 0 : focus.front();
        std::map<unsigned long, string> modal;
        for (unsigned long w : windows) {
            string state, name;
            const string id = std::to_string(w);
            if (!Run("xprop -id " + id + " _NET_WM_STATE 2>/dev/null", &state)) continue;
            if (state.find("_NET_WM_STATE_MODAL") == string::npos) continue;
            Run("xprop -id " + id + " WM_NAME 2>/dev/null | sed -e 's/^[^\"]*\"//' -e 's/\"$//'", &name);
            modal[w] = name;
        }
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(FMutex);
        // Windows gone since the last look.
        for (auto w = FWindows.begin(); w != FWindows.end();)
            w = modal.count(w->first) ? std::next(w) : FWindows.erase(w);
        for (const auto& [w, title] : modal)
            if (!FWindows.count(w)) FWindows[w] = TSeen{title, now, false, false, ++FOrder};
        if (FWindows.empty()) {
            FWaitedOn = 0;
            return;
        }
        // The modal window that came up last is the one the program waits on.
        auto last = FWindows.begin();
        for (auto w = FWindows.begin(); w != FWindows.end(); ++w)
            if (w->second.Order > last->second.Order) last = w;
        TSeen& seen = last->second;
        // A window waited on again (the one above it closed) is given its moment too.
        if (std::exchange(FWaitedOn, last->first) != last->first) seen.Since = now;
        string order;
        for (unsigned long w : windows) {
            const auto m = FWindows.find(w);
            order += (order.empty() ? "" : ", ") + (m != FWindows.end() ? "\"" + m->second.Title + "\"" : std::to_string(w));
        }
        FLastSeen = "stacking (bottom to top) " + order + "; active " + std::to_string(focused);
        if (!windows.empty() && windows.back() == last->first && focused == last->first) {
            if (!seen.OnTop) FChecked.push_back(seen.Title);
            seen.OnTop = true;
            seen.Since = now;
            return;
        }
        // Out of place (since it came up, or since it was last seen in place) for longer than a window manager
        // takes to stack and focus it: a fault, told once for each window.
        if (!seen.Faulted && now - seen.Since > std::chrono::milliseconds(FGrace)) {
            seen.Faulted = true;
            FFaults += (FFaults.empty() ? "" : "; ") + ("the modal window \"" + seen.Title +
                                                         "\" is not above the program's windows with the focus: " +
                                                         FLastSeen);
        }
    }

    int FGrace;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::map<unsigned long, TSeen> FWindows;
    uint64_t FOrder = 0;
    unsigned long FWaitedOn = 0;
    std::vector<string> FChecked;
    string FFaults, FLastSeen;
    std::thread FThread;
};

// Where a failing step leaves its evidence: the folder the test's registration names (beside the test's
// log), else the working folder.
inline string EvidenceDir() {
    const char* dir = std::getenv("VL_XVFB_EVIDENCE");
    return dir && *dir ? string(dir) : string("xvfb-evidence");
}

// Saves what the screen shows when a step failed, so that the failure settles its own cause: a picture of the
// screen (taken by the program's thread, when that still answers), the server's window tree and the window
// manager's stacking; prints where. Runs on the person's thread, or on the program's when told.
inline void SaveEvidence(const string& Why, bool OnProgramThread = false) {
    const string dir = EvidenceDir();
    ForceDirectories(dir);
    const string picture = dir + "/screen.png";
    bool shot = false;
    if (OnProgramThread) {
        shot = QtSaveDisplayImage(picture);
    } else {
        auto saved = std::make_shared<std::promise<bool>>();
        std::future<bool> done = saved->get_future();
        QtPostFromAnyThread([saved, picture]() { saved->set_value(QtSaveDisplayImage(picture)); });
        shot = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready && done.get();
    }
    if (FILE* f = std::fopen((dir + "/windows.txt").c_str(), "w")) {
        std::fprintf(f, "why: %s\n\n", Why.c_str());
        std::fclose(f);
    }
    Run("{ timeout 20 xwininfo -root -tree; echo; echo 'stacking, bottom to top:'; "
        "timeout 20 xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW; } >>'" + dir + "/windows.txt' 2>&1");
    std::fprintf(stderr, "evidence of the failure (%s): %s/windows.txt%s\n", Why.c_str(), dir.c_str(),
                 shot ? (" and " + picture).c_str() : ", no picture (the program did not answer)");
}

// Runs Program on this thread (the program's: it runs Qt) while Person plays on a second one. Should the
// person not be done after Patience seconds, GiveUp runs on the program's thread to end the program. Failure
// receives the person's answer ("" when every step ran; an exception the person's steps threw is one too);
// a failing person leaves its evidence (SaveEvidence). The result is the text of an exception that escaped
// the program ("" for none).
inline string RunWhileAPersonPlays(const std::function<void()>& Program,
                                   const std::function<string()>& Person, const std::function<void()>& GiveUp,
                                   int Patience, string& Failure, const TModalWatch* Boxes = nullptr) {
    Failure = "the person did not finish";
    // Every modal window is watched, by the caller's watch when it keeps one.
    std::optional<TModalWatch> own;
    const TModalWatch& boxes = Boxes ? *Boxes : own.emplace();
    std::atomic<bool> finished{false};
    std::thread person([&]() {
        try {
            Failure = Person();
        } catch (const std::exception& e) {
            Failure = string("the person's step threw: ") + e.what();
        }
        if (!Failure.empty()) SaveEvidence(Failure);
        finished = true;
    });
    std::thread watchdog([&]() {
        for (int i = 0; i < Patience * 10 && !finished; ++i) Pause(100);
        if (!finished) SaveEvidence("the person was not done after " + std::to_string(Patience) + " s");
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
    if (const string faults = boxes.Faults(); !faults.empty()) Failure += (Failure.empty() ? "" : " / ") + faults;
    return escaped;
}
