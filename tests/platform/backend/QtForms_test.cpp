// The Qt backend's side of forms and the application: modal runs ended from the widgets, the close box and
// activation going through the model, message dialogs, popup menus, help, font metrics and freed widgets.
#include "QtFixture.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// Forms are owned by the application and share size and top. Only Left differs, so two forms can
// sit side by side without overlapping.
class QtFormsTest : public QtTest {
protected:
    TForm* MakeForm(const string& Name, Integer Left) {
        auto* f = new TForm(Application);
        f->SetName(Name);
        f->SetCaption(Name);
        f->SetBounds(Left, 40, 200, 120);
        return f;
    }
};

TEST_F(QtFormsTest, AModalRunEndsWhenItsButtonIsClickedInTheWindow) {
    TForm* dialog = MakeForm("Dialog", 50);
    auto* ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetBounds(10, 10, 75, 25);
    ok->SetCaption("OK");
    // With a ModalResult set, a click on the button ends ShowModal with that result.
    ok->ModalResult = mrOk;
    bool sawModal = false;
    // The click arrives while ShowModal waits for input.
    QtPostFromAnyThread([&]() {
        // Runs only once ShowModal's loop takes the posted call, so it sees the dialog modal and
        // shown before clicking.
        sawModal = dialog->Modal() && QtWidgetVisible(*dialog);
        QtClick(*ok);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(sawModal);
    // The modal run hides the window again when it ends.
    EXPECT_FALSE(QtWidgetVisible(*dialog));
}

TEST_F(QtFormsTest, AModalRunWithNothingToDoWaitsInsteadOfSpinning) {
    TForm* dialog = MakeForm("Waiting", 50);
    // Posts from a second thread after 400 ms, so ShowModal has nothing to do for that long.
    std::thread later([dialog]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        QtPostFromAnyThread([dialog]() { dialog->SetModalResult(mrCancel); });
    });
    // std::clock gives the process's processor time and steady_clock gives wall time; comparing
    // the two tells waiting apart from spinning.
    const std::clock_t cpu = std::clock();
    const auto wall = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    const double cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    later.join();
    // A bound a little below the 400 ms sleep.
    EXPECT_GE(wallSeconds, 0.35);
    // A loop that spun would use the processor the whole time.
    EXPECT_LT(cpuSeconds, wallSeconds / 2);
}

TEST_F(QtFormsTest, TheCloseBoxAsksTheModel) {
    TForm* form = MakeForm("Closing", 50);
    bool allow = false;
    int asked = 0;
    // Counts each question and answers with allow, so the first close is refused and the form must
    // stay shown in both the model and the widget.
    form->OnCloseQuery = [&](TObject*, bool& CanClose) {
        ++asked;
        CanClose = allow;
    };
    form->Show();
    Pump();
    QtCloseWindow(*form);
    Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(QtWidgetVisible(*form));
    allow = true;
    QtCloseWindow(*form);
    Pump();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(QtWidgetVisible(*form));
}

TEST_F(QtFormsTest, ActivationFromTheWindowSystemDeactivatesTheOldFormFirst) {
    TForm* editor = MakeForm("Editor", 20);
    TForm* dialog = MakeForm("Dialog", 300);
    std::vector<string> log;
    for (TForm* f : {editor, dialog}) {
        f->OnActivate = [&log, f](TObject*) { log.push_back("activate " + f->Name()); };
        f->OnDeactivate = [&log, f](TObject*) { log.push_back("deactivate " + f->Name()); };
    }
    editor->Show();
    dialog->Show();
    Pump();
    ASSERT_TRUE(dialog->Active());
    // Cleared so only the events of the switch itself are compared, in the order the model raised
    // them.
    log.clear();
    QtActivateWindow(*editor);
    Pump();
    EXPECT_TRUE(editor->Active());
    EXPECT_EQ(log, (std::vector<string>{"deactivate Dialog", "activate Editor"}));
}

TEST_F(QtFormsTest, MessageDialogsAndPopupMenusAnswerFromTheirWindows) {
    // Picks, by caption, the button the next dialog answers with; the line break in the message
    // must come back unchanged.
    QtAnswerNext("No");
    EXPECT_EQ(MessageDlg("Save the changes?\r\nThey are lost otherwise.", mtConfirmation, {mbYes, mbNo}, 0),
              mrNo);
    EXPECT_EQ(QtLastDialogText(), "Save the changes?\r\nThey are lost otherwise.");

    TForm* form = MakeForm("Host", 50);
    form->Show();
    auto* popup = new TPopupMenu(form);
    string chosen;
    // The "-" caption makes a separator. The handler stores the caption with its ampersand, as the
    // last check shows.
    for (const char* caption : {"&First", "-", "&Second"}) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(caption);
        item->OnClick = [&chosen, item](TObject*) { chosen = item->Caption(); };
        popup->Items()->Add(item);
    }
    QtAnswerNext("Second");
    popup->Popup(100, 100);
    // Popup returns before the handler runs; the pump delivers the posted click.
    EXPECT_EQ(chosen, "") << "the click is posted, as on the original platform";
    Pump();
    EXPECT_EQ(chosen, "&Second");
}

// Enter, pressed as a habit, answers the button the box names as its default, or else its first.
TEST_F(QtFormsTest, EnterInAMessageDialogPressesItsDefaultButton) {
    // Default is an Integer so that -1 can stand for no default; other values are cast back to
    // TMsgDlgBtn.
    const struct {
        TMsgDlgButtons Buttons;
        Integer Default; // -1: none named
        const char* Pressed;
        TModalResult Result;
    } cases[] = {
        {{mbYes, mbNo}, -1, "Yes", mrYes},
        {{mbYes, mbNo}, mbNo, "No", mrNo},
        {{mbOK, mbCancel}, mbCancel, "Cancel", mrCancel},
        {{mbYes, mbNo, mbCancel}, mbCancel, "Cancel", mrCancel},
        {{mbYes, mbNo}, mbCancel, "Yes", mrYes}, // a default the box does not show counts as none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pressed);
        string pressed;
        // Records the caption of the button that Enter pressed in the next box.
        QtPressEnterInNext(&pressed);
        const Integer result = c.Default < 0 ? MessageDlg("Lose it?", mtWarning, c.Buttons, 0)
                                             : MessageDlg("Lose it?", mtWarning, c.Buttons, 0,
                                                          static_cast<TMsgDlgBtn>(c.Default));
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(pressed, c.Pressed);
    }
}

TEST_F(QtFormsTest, FileDialogsAnswerFromTheirWindows) {
    const string folder = GetCurrentDir() + "/filedialog";
    ForceDirectories(folder);
    { TFileStream created(folder + "/pick.dct", fmCreate); }
    TOpenDialog open(nullptr);
    open.InitialDir = folder;
    open.FileName = "pick.dct";
    open.Filter = "Dictionaries|*.dct";
    open.Options.Include(ofFileMustExist);
    QtAnswerNext("Open");
    ASSERT_TRUE(open.Execute());
    // The answered dialog hands back the full path, not the bare name it was given.
    EXPECT_EQ(open.FileName, folder + "/pick.dct");

    TSaveDialog save(nullptr);
    save.InitialDir = folder;
    QtAnswerNext("Cancel");
    EXPECT_FALSE(save.Execute());
}

TEST_F(QtFormsTest, HelpWithoutAHandlerShowsTheFileAndTopic) {
    Application->HelpFile = "VELMIC.HLP";
    // HelpContext reports success, shows the help window, and also records the request with its
    // context.
    EXPECT_TRUE(Application->HelpContext(905));
    EXPECT_EQ(QtHelpWindowText(), "Help file: VELMIC.HLP\r\nTopic: 905");
    ASSERT_EQ(Application->HelpRequests.size(), 1u);
    EXPECT_EQ(Application->HelpRequests[0].Context, 905);
}

TEST_F(QtFormsTest, TextIsMeasuredWithQtsFontsWhileTheBackendIsActive) {
    const TFontDesc dialogFont; // "MS Sans Serif", -11
    // While Qt is installed, text is measured by different metrics than the headless ones, and an
    // auto-sized label takes its width from them.
    EXPECT_NE(&FontMetrics(), &HeadlessFontMetrics());
    TForm* form = MakeForm("Measured", 50);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("Suggestions:");
    EXPECT_EQ(label->Width(), FontMetrics().TextWidth(dialogFont, "Suggestions:"));
    EXPECT_EQ(form->Canvas().TextWidth("Not Found:"), FontMetrics().TextWidth(dialogFont, "Not Found:"));
    EXPECT_GT(FontMetrics().Metrics(dialogFont).tmHeight, 0);
    // The reset brings back the headless metrics object.
    HeadlessReset();
    EXPECT_EQ(&FontMetrics(), &HeadlessFontMetrics());
}

// Placing a window (the spelling dialog beside its word) needs the real desktop's size, not the headless one.
TEST_F(QtFormsTest, TheScreenHasThePrimaryDesktopsSize) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // The offscreen platform reports one 800 x 800 screen; with a real display, only positive
    // sizes are required.
    if (platform && string(platform) == "offscreen") {
        EXPECT_EQ(Screen->Width, 800) << "the offscreen platform's one screen";
        EXPECT_EQ(Screen->Height, 800);
    } else {
        EXPECT_GT(Screen->Width, 0);
        EXPECT_GT(Screen->Height, 0);
    }
    HeadlessReset();
    EXPECT_EQ(Screen->Width, 1024) << "the headless stand-in again";
}

TEST_F(QtFormsTest, WidgetsOfFreedFormsAreDeletedByTheNextMessages) {
    // Pumps first, so widgets still waiting for deletion are gone before the baseline is counted.
    Pump();
    const Integer before = QtWidgetCount();
    TForm* form = MakeForm("Short", 50);
    for (int i = 0; i < 5; ++i) {
        auto* b = new TButton(form);
        b->SetParent(form);
        b->SetBounds(10, 10 + 30 * i, 75, 25);
    }
    form->Show();
    Pump();
    EXPECT_GT(QtWidgetCount(), before);
    // Release only schedules the free. After the pump, the count returns to the baseline only if
    // the form's widget and all five button widgets were deleted.
    form->Release();
    Pump();
    EXPECT_EQ(QtWidgetCount(), before);
}

} // namespace
