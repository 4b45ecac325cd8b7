// A window whose WM_GETMINMAXINFO names a maximised place of its own (a narrow strip at the right edge of the
// screen, as a lookup dialog docks) under a real window manager (openbox, started by run_xvfb.sh). Its model
// and the X server must end up showing the same window however the requests cross: two maximisings in a row
// from the title, the program's own state changes, a move that comes while the window is being docked.
#include "QtPlaceOn.h"
#include "XvfbPerson.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/StdCtrls.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>

namespace {

const char* const Title = "Velmic docking";
const Integer DockWidth = 240;

class TDockingForm : public TForm {
public:
    using TForm::TForm;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_GETMINMAXINFO) {
            auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
            info->ptMaxSize = TPoint{DockWidth, Screen->Height};
            info->ptMaxPosition = TPoint{Screen->Width - DockWidth, 0};
            info->ptMinTrackSize = TPoint{DockWidth, 120};
            info->ptMaxTrackSize = TPoint{DockWidth, Screen->Height};
            return;
        }
        TForm::WndProc(m);
    }
};

TRect Docked() {
    return Rect(Screen->Width - DockWidth, 0, Screen->Width, Screen->Height);
}

struct TSession {
    TDockingForm* Form = nullptr;
    string Window;
    TRect Normal; // the bounds before the first docking
    // How the model ended each step ("docked", "normal" or "moved"), for the checks after the run.
    std::vector<string> Ends;
};

// "" once the server, Qt and the model show one window: not maximised on the server, Qt's geometry the
// server's, the layout filling the window and the model's corner the frame's.
string Agree(TSession& S, const TServerWindow& W) {
    TDockingForm* f = S.Form;
    if (W.Maximised) return "the window manager has it maximised at " + Describe(W.Client);
    if (QtWidgetGeometry(*f) != W.Client)
        return "Qt has it at " + Describe(QtWidgetGeometry(*f)) + ", the server at " + Describe(W.Client);
    if (W.Client.Width() != f->ClientWidth() || W.Client.Height() != f->ClientHeight())
        return "the window is " + Describe(W.Client) + ", the model's client area " + IntToStr(f->ClientWidth()) +
               "x" + IntToStr(f->ClientHeight());
    if (W.Frame.Left != f->Left() || W.Frame.Top != f->Top())
        return "the frame stands at " + Describe(W.Frame) + ", the model at " + Describe(f->BoundsRect());
    return "";
}

// Waits (up to twenty seconds) until the model and the server agree and the model is in one of the states
// Allowed accepts; records the state the model ended in.
string Settle(TSession& S, const string& What, std::function<string(TDockingForm&)> Allowed) {
    string why;
    for (int i = 0; i < 200; ++i) {
        TServerWindow w;
        why = ReadServerWindow(S.Window, w) ? OnMain<string>([&S, w, Allowed]() -> string {
            if (const string disagree = Agree(S, w); !disagree.empty()) return disagree;
            return Allowed(*S.Form);
        })
                                            : "the server does not show the window";
        if (why.empty()) {
            S.Ends.push_back(OnMain<string>([&S]() -> string {
                if (S.Form->WindowState() == wsNormal) return S.Form->BoundsRect() == S.Normal ? "normal" : "moved";
                return S.Form->BoundsRect() == Docked() ? "docked" : "moved";
            }));
            return "";
        }
        Pause(100);
    }
    return What + ": " + why;
}

string DockedOrNormal(TDockingForm& F, const TSession& S) {
    if (F.WindowState() == wsMaximized && F.BoundsRect() == Docked()) return "";
    if (F.WindowState() == wsNormal && F.BoundsRect() == S.Normal) return "";
    return (F.WindowState() == wsMaximized ? "maximised at " : "normal at ") + Describe(F.BoundsRect());
}

// A double click on the title bar, where the window manager draws it above the window now; Then follows in
// the same command, before any answer can come.
bool DoubleClickTitle(TSession& S, const string& Then = "") {
    const TRect window = OnMain<TRect>([&S]() { return QtWidgetGeometry(*S.Form); });
    const string at = std::to_string(window.Left + 40) + " " + std::to_string(window.Top - 8);
    return Run("xdotool mousemove --sync " + at + " click --repeat 2 --delay 80 1" + Then);
}

string PlayThePerson(TSession& S) {
    S.Window = FindWindow(Title);
    if (S.Window.empty()) return "the window did not appear";
    const auto normal = [&S](TDockingForm& F) -> string {
        return F.WindowState() == wsNormal ? "" : "maximised in the model";
    };
    if (string why = Settle(S, "the window placed", normal); !why.empty()) return why;
    S.Normal = OnMain<TRect>([&S]() { return S.Form->BoundsRect(); });
    S.Ends.clear();
    const auto dockedOrNormal = [&S](TDockingForm& F) { return DockedOrNormal(F, S); };

    // The program docks the window and brings it back by itself.
    OnMain<bool>([&S]() {
        S.Form->SetWindowState(wsMaximized);
        return true;
    });
    if (string why = Settle(S, "docked by the program", [](TDockingForm& F) -> string {
            return F.BoundsRect() == Docked() ? "" : "the model has it at " + Describe(F.BoundsRect());
        });
        !why.empty())
        return why;
    OnMain<bool>([&S]() {
        S.Form->SetWindowState(wsNormal);
        return true;
    });
    if (string why = Settle(S, "back by the program", normal); !why.empty()) return why;

    // Two double clicks on the title in a row: the second comes where the title stands right after the first,
    // while the window manager and the program still answer the first. Whatever each counted, both end in
    // one of the two places, and agree.
    for (int round = 0; round < 3; ++round) {
        if (!DoubleClickTitle(S, " sleep 0.1 mousemove --sync 400 8 click --repeat 2 --delay 80 1"))
            return "double clicks";
        if (string why = Settle(S, "two double clicks, round " + std::to_string(round), dockedOrNormal);
            !why.empty())
            return why;
    }
    // Back to normal, from the title wherever it is.
    if (OnMain<bool>([&S]() { return S.Form->WindowState() == wsMaximized; })) {
        if (!DoubleClickTitle(S)) return "double click";
        if (string why = Settle(S, "back from the last round", normal); !why.empty()) return why;
    }

    // Docked from the title, and moved at once, before the docking is done (as a window manager that answers
    // late moves it back): the window ends docked or where the move put it, and the model agrees.
    if (!DoubleClickTitle(S, " windowmove " + S.Window + " 30 40"))
        return "double click and move";
    if (string why = Settle(S, "docked and moved", [](TDockingForm&) { return string(); }); !why.empty())
        return why;
    return "";
}

TEST(XvfbDocking, ModelAndServerAgreeHoweverDockingRequestsCross) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    TSession s;
    s.Form = new TDockingForm(Application);
    s.Form->SetName("Docking");
    s.Form->SetCaption(Title);
    s.Form->SetBorderStyle(bsSizeable);
    s.Form->SetBorderIcons(TBorderIcons{biMaximize});
    s.Form->SetBounds(120, 200, DockWidth, 200);
    TButton* close = PlaceOn<TButton>(s.Form, 8, 8, 75, 25);
    close->SetCaption("Close");
    close->OnClick = [&s](TObject*) { s.Form->Close(); };
    Application->SetMainForm(s.Form);
    s.Form->Show();

    string failure;
    const string escaped = RunWhileAPersonPlays(
        [] { Application->Run(); },
        [&s] {
            const string why = PlayThePerson(s);
            QtPostFromAnyThread([&s]() { s.Form->Close(); });
            return why;
        },
        [] {
            if (TCustomForm* form = Screen->FindForm("Docking")) form->Close();
        },
        70, failure);

    EXPECT_EQ(escaped, "");
    EXPECT_EQ(failure, "");
    // The program's own steps end where they were asked to; the crossing ones in either place.
    ASSERT_GE(s.Ends.size(), 2u);
    EXPECT_EQ(s.Ends[0], "docked");
    EXPECT_EQ(s.Ends[1], "normal");
    HeadlessReset();
}

} // namespace
