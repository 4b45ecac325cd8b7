// A window whose style changes while it is coming up under a real window manager (openbox, started by
// run_xvfb.sh): a new set of window flags takes the window from the screen and shows it again, and whenever the
// change comes, between Show and the window manager's mapping or after it, the window must end on the screen
// where the model has it, as a person expects a program's window to appear. And a person's first click on a
// window the moment the server shows it reaches the program.
#include "QtPlaceOn.h"
#include "XvfbPerson.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "platform/forms/StdCtrls.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Lets the program handle its messages for about Milliseconds.
void Handle(int Milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    do {
        Application->ProcessMessages();
        Pause(1);
    } while (std::chrono::steady_clock::now() < until);
}

// Each change and what the server shows once the window has it.
struct TStyleChange {
    const char* Name;
    void (*Change)(TForm&);
    // The window's property that shows the change, if one does, and a word it holds then.
    const char* Property;
    const char* Word;
};

const TStyleChange Changes[] = {
    {"a dialog's border", [](TForm& F) { F.SetBorderStyle(bsDialog); }, "_NET_WM_WINDOW_TYPE",
     "_NET_WM_WINDOW_TYPE_DIALOG"},
    {"a tool window's border", [](TForm& F) { F.SetBorderStyle(bsToolWindow); }, "_NET_WM_WINDOW_TYPE",
     "_NET_WM_WINDOW_TYPE_UTILITY"},
    // The window manager keeps maximising allowed to a sizeable window; only its border shows the change.
    {"no maximise button", [](TForm& F) { F.SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize}); }, nullptr,
     nullptr},
    {"stay on top", [](TForm& F) { F.SetFormStyle(fsStayOnTop); }, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"},
};

// "" once the server shows the form's window viewable where Qt has it and the model agrees, and, when Change is
// given, the window's property shows it (up to 20 s).
string OnTheScreen(TForm& F, const TStyleChange* Change = nullptr) {
    string why;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        Handle(50);
        TServerWindow w;
        const unsigned long id = QtWindowId(F);
        if (!id)
            why = "no X window";
        else if (!ReadServerPlace(std::to_string(id), w))
            why = "the server does not know the window " + std::to_string(id);
        else if (!w.Viewable)
            why = "the server does not show the window " + std::to_string(id);
        else if (w.Client != QtWidgetGeometry(F))
            why = "the server has it at " + Describe(w.Client) + ", Qt at " + Describe(QtWidgetGeometry(F));
        else if (!QtWidgetVisible(F) || !F.Visible())
            why = "hidden in Qt or in the model";
        else if (string value;
                 Change && Change->Property &&
                 !(::Run("xprop -id " + std::to_string(id) + " " + Change->Property, &value) &&
                   value.find(Change->Word) != string::npos))
            why = "the window's " + string(Change->Property) + " is " + value;
        else
            return "";
    } while (std::chrono::steady_clock::now() < until);
    return why;
}


TForm* SizeableForm(const char* Caption) {
    auto* f = new TForm(Application);
    f->SetCaption(Caption);
    f->SetBorderStyle(bsSizeable);
    f->SetBounds(100, 120, 300, 160);
    return f;
}

// The form ends on the screen with Change made (evidence kept when not), then goes.
void ExpectOnTheScreenAndGone(TForm* F, const TStyleChange& Change) {
    const string why = OnTheScreen(*F, &Change);
    if (!why.empty()) SaveEvidence(why, true);
    EXPECT_EQ(why, "");
    delete F;
    Handle(50);
}

TEST(XvfbWindowAppears, AWindowWhoseStyleChangesWhileItComesUpEndsOnTheScreen) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    // At once (before any message), while the window manager takes the window on, and after it has.
    for (const int after : {0, 2, 20, 300})
        for (const TStyleChange& c : Changes) {
            SCOPED_TRACE(string(c.Name) + ", " + std::to_string(after) + " ms after Show");
            TForm* f = SizeableForm("Velmic appearing");
            PlaceOn<TButton>(f, 8, 8, 75, 25)->SetCaption("OK");
            f->Show();
            if (after > 0) Handle(after);
            c.Change(*f);
            ExpectOnTheScreenAndGone(f, c);
        }
    HeadlessReset();
}

// A window whose style changes and which is hidden again before the server shows it comes up with the new
// style when it is shown again.
TEST(XvfbWindowAppears, AWindowHiddenBeforeItShowsComesBackWithItsNewStyle) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    for (const TStyleChange& c : Changes) {
        SCOPED_TRACE(c.Name);
        TForm* f = SizeableForm("Velmic hidden at once");
        f->Show();
        c.Change(*f);
        f->Hide();
        Handle(100);
        f->Show();
        ExpectOnTheScreenAndGone(f, c);
    }
    HeadlessReset();
}

// A person clicks a window's button as soon as it shows on the screen, where the screen shows it (the server's
// place of the window, not Qt's, which may still be catching up): the click reaches the button, each time.
TEST(XvfbWindowAppears, AClickOnAWindowTheMomentItShowsReachesTheProgram) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto* f = new TForm(Application);
        f->SetCaption("Velmic first click");
        f->SetBorderStyle(round % 2 ? bsDialog : bsSizeable);
        f->SetBounds(80 + 40 * round, 100, 300, 160);
        TButton* b = PlaceOn<TButton>(f, 20, 30, 120, 40);
        b->SetCaption("Press");
        int clicks = 0;
        b->OnClick = [&clicks](TObject*) { ++clicks; };
        f->Show();
        TServerWindow w;
        string why = "the server never showed the window";
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < until;) {
            Handle(2);
            const unsigned long id = QtWindowId(*f);
            if (id && ReadServerPlace(std::to_string(id), w) && w.Viewable) {
                why.clear();
                break;
            }
        }
        if (why.empty()) {
            const int x = w.Client.Left + 20 + 60, y = w.Client.Top + 30 + 20;
            if (!::Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"))
                why = "xdotool failed";
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 why.empty() && clicks == 0 && std::chrono::steady_clock::now() < until;)
                Handle(20);
            if (why.empty() && clicks != 1)
                why = std::to_string(clicks) + " clicks reached the button, clicked at " + std::to_string(x) + "," +
                      std::to_string(y) + " on the window the server showed at " + Describe(w.Client);
        }
        if (!why.empty()) SaveEvidence(why, true);
        EXPECT_EQ(why, "");
        delete f;
        Handle(50);
    }
    HeadlessReset();
}

} // namespace
