// VlDemo at a virtual X display: a person starts it, moves through the wrapped text with the keys, checks the
// text with a few actions, looks up a word in the thesaurus and leaves through File, Exit; the text and the
// files are what they should be.
#include "DemoXvfb.h"
#include "demos/VlDemo/demofrm.h"
#include "platform/rtl/IniFiles.h"

namespace {

using namespace demotest;

string Repeat(const string& Key, int Times) {
    string keys;
    for (int i = 0; i < Times; ++i) keys += (i ? " " : "") + Key;
    return keys;
}

// Where Count presses of Left take the caret from At.
Integer StepsBack(const TTextModel& m, Integer At, int Count) {
    for (; Count > 0 && At > 0; --Count)
        At -= At >= 2 && m.Text().compare(static_cast<size_t>(At - 2), 2, "\r\n") == 0 ? 2 : 1;
    return At;
}

// Down and End in the wrapped first paragraph, keyed as a person does: Down goes row by row through the
// paragraph (three rows) and on to the blank line after it and the next paragraph, keeping the caret's x;
// End goes to the row's end, Ctrl+End to the text's; Left and Right end a selection at its ends.
bool KeysGoByRows(TPerson& p, TVelmicDemo* f) {
    // "" once the caret stands at index(model) of the editor, nothing selected.
    const auto caretAt = [&p, f](const string& what, std::function<Integer(const TTextModel&)> index) {
        return p.WaitFor(what, [f, index]() -> string {
            const TTextModel& m = f->RichEdit1->Model();
            const Integer want = index(m);
            return m.Caret() == want && m.SelLength() == 0
                       ? ""
                       : "caret " + std::to_string(m.Caret()) + ", not " + std::to_string(want);
        });
    };
    bool ok = p.Click("the text", [f]() { return f->RichEdit1; }) && p.Keys("ctrl+Home") &&
              caretAt("the text's start", [](const TTextModel&) { return 0; }) &&
              p.WaitFor("a first paragraph of three rows", [f]() -> string {
                  const TTextModel& m = f->RichEdit1->Model();
                  return m.RowIndex(3) == m.LineIndex(1) ? "" : "the rows are not the sample's";
              });
    for (Integer row = 1; ok && row <= 4; ++row)
        ok = p.Keys("Down") &&
             caretAt("row " + std::to_string(row), [row](const TTextModel& m) { return m.RowIndex(row); });
    ok = ok && p.WaitFor("a picture of the caret at the second paragraph", []() -> string {
        return QtSaveDisplayImage(ShotDir() + "/VlDemo_xvfb_down.png") ? "" : "not saved";
    });
    return ok && p.Keys("Up End") &&
           caretAt("the end of row 3", [](const TTextModel& m) { return m.RowIndex(3); }) &&
           p.Keys("Up End") &&
           caretAt("the end of row 2", [](const TTextModel& m) { return m.RowIndex(3) - 2; }) &&
           p.Keys("ctrl+End") && caretAt("the text's end", [](const TTextModel& m) { return m.Length(); }) &&
           // Left and Right on a selection go to its start and its end (a line break is one step).
           p.Keys("shift+Left shift+Left shift+Left Left") &&
           caretAt("the selection's start",
                   [](const TTextModel& m) { return StepsBack(m, m.Length(), 3); }) &&
           p.Keys("shift+Left shift+Left Right") &&
           caretAt("the selection's end", [](const TTextModel& m) { return StepsBack(m, m.Length(), 3); });
}

TEST(VlDemoXvfb, APersonChecksLooksUpAndExits) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(VelmicDemo);
    string synonym, text;
    const string failure = RunWithPerson([&](TPerson& p) {
        TVelmicDemo* f = VelmicDemo;
        // The word stands beside the dialog, in the wrapped text, as the window system shows them.
        const auto inView = [&p, f](const string& word, int stop) {
            const string file = ShotDir() + "/VlDemo_xvfb_stop" + std::to_string(stop) + ".png";
            return p.WaitFor(word + " beside the dialog",
                             [f, word, file]() { return WordBesideTheDialog(*f->RichEdit1, word, file); });
        };
        return p.WaitFor("the main window", [f]() -> string { return f->Showing() ? "" : "not shown"; }) &&
               KeysGoByRows(p, f) && p.Click("Spell Check", [f]() { return f->SpellButton; }) &&
               inView("Velmic", 1) && p.AtStop("Velmic", "Add") && inView("recieve", 2) &&
               p.AtStop("recieve", "Change", "receive") && inView("seperate", 3) &&
               p.AtStop("seperate", "IgnoreAll") && p.AtStop("the", "Change") &&
               p.AtStop("Occurences", "Change", "Occurrences") && p.AnswerBox("Information") &&
               // Into the text, up to its first line, to that line's start, and along it into the word
               // "small" (Page Up keeps the caret's column on the first line, so Home follows).
               p.Click("the text", [f]() { return f->RichEdit1; }) &&
               p.Keys("Page_Up Page_Up Page_Up Page_Up Home") && p.Keys(Repeat("Right", 35)) &&
               p.Click("Thesaurus", [f]() { return f->ThesaurusButton; }) && p.InThesaurus(synonym) &&
               p.WaitFor("the lookup's end",
                         [f, &text]() -> string {
                             if (Screen->FindForm("ThesaurusDialog")) return "the dialog is still there";
                             text = f->RichEdit1->Text();
                             return "";
                         }) &&
               p.ClickAt("the File menu",
                         [f]() {
                             const TRect window = QtWidgetGeometry(*f);
                             return Point(window.Left + 14, window.Top + 9);
                         }) &&
               p.Keys("x");
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Screen->FormCount(), 0) << "File, Exit ended the program";
    EXPECT_NE(text.find("such as receive or seperate, and at a repeated word like the one"), string::npos) << text;
    EXPECT_NE(text.find("Occurrences of a"), string::npos);
    EXPECT_NE(text.find("This " + synonym + " program"), string::npos) << synonym;
    EXPECT_TRUE(FileExists(ProgramFolder() + "VELMIC.CFG"));
    TStringList words;
    words.LoadFromFile(ProgramFolder() + "default.udt");
    EXPECT_GE(words.IndexOf("IGN_0=Velmic"), 0) << words.Text();
    HeadlessReset();
}

// ---- a person at a desktop with a window manager (openbox, started by run_xvfb.sh) ----

// Pictures of the display as the person sees it, window frames and all.
string Shot(const string& Name) {
    const string dir = string(VL_BINARY_DIR) + "/screenshots/desktop";
    ForceDirectories(dir);
    const string file = dir + "/" + Name + ".png";
    return OnMain<bool>([file]() { return QtSaveDisplayImage(file); }) ? "" : "no picture " + file;
}

// The X window of the form, by its caption. The caption may change meanwhile (the spelling dialog reads
// "(Working...)" while it gathers suggestions, slowly under the sanitizers), so it is read anew at every try, and
// its characters are taken literally.
string WindowOf(TPerson& P, std::function<TCustomForm*()> Form) {
    string caption;
    for (int i = 0; i < 100; ++i) {
        caption = OnMain<string>([Form]() { return Form()->Caption(); });
        string pattern;
        for (char c : caption) {
            if (string(".[]()*+?^$|\\{}").find(c) != string::npos) pattern += '\\';
            pattern += c;
        }
        string window;
        Run("xdotool search --onlyvisible --name '^" + pattern + "$' 2>/dev/null | head -n 1", &window);
        if (!window.empty()) return window;
        Pause(200);
    }
    P.Failure = "no window " + caption;
    return "";
}

// An X property of a window as xprop prints it.
string Property(const string& Window, const string& Name) {
    string out;
    Run("xprop -id " + Window + " " + Name + " 2>/dev/null", &out);
    return out;
}


// Waits (up to fifteen seconds) until Ready, given the server's window and asked on the main thread, answers "".
bool WaitForServer(TPerson& P, const string& What, const string& Window,
                   std::function<string(const TServerWindow&)> Ready) {
    string why;
    for (int i = 0; i < 150; ++i) {
        TServerWindow w;
        why = ReadServerWindow(Window, w) ? OnMain<string>([Ready, w]() { return Ready(w); })
                                          : "the server does not show the window";
        if (why.empty()) return true;
        Pause(100);
    }
    P.Failure = "waiting for " + What + ": " + why;
    return false;
}

// The client windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking() {
    string out;
    Run("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null", &out);
    std::vector<unsigned long> ids;
    for (size_t at = out.find("0x"); at != string::npos; at = out.find("0x", at + 2))
        ids.push_back(std::stoul(out.substr(at), nullptr, 16));
    return ids;
}

// A double click on the window's title bar, which the window manager draws above the window.
bool DoubleClickTitle(TPerson& P, const string& What, std::function<TCustomForm*()> Form) {
    if (!P.WaitUntilPlaced([Form]() -> TControl* { return Form(); })) return false;
    const TRect window = OnMain<TRect>([Form]() { return QtWidgetGeometry(*Form()); });
    const string at = std::to_string(window.Left + window.Width() / 3) + " " + std::to_string(window.Top - 8);
    std::fprintf(stderr, "person: a double click on the title of %s at %s\n", What.c_str(), at.c_str());
    if (!Run("xdotool mousemove --sync " + at + " click --repeat 2 --delay 80 1")) {
        P.Failure = "double click on " + What;
        return false;
    }
    Pause(400);
    return true;
}

// The person sizes the window (as by its frame) to a client area of Width x Height: once the model follows,
// every list shows a scroll bar exactly when its rows do not fit (the picture Name shows them).
bool ResizedListsFit(TPerson& P, const string& Window, std::function<TCustomForm*()> Form, int Width, int Height,
                     const string& Name) {
    std::fprintf(stderr, "person: sizes the window %s to %dx%d\n", Window.c_str(), Width, Height);
    if (!Run("xdotool windowsize " + Window + " " + std::to_string(Width) + " " + std::to_string(Height))) {
        P.Failure = "sizing the window " + Window;
        return false;
    }
    return WaitForServer(P, "the lists at " + std::to_string(Height) + " pixels", Window,
                         [Form, Height](const TServerWindow& w) -> string {
                             TCustomForm* d = Form();
                             if (w.Client.Height() != Height) return "the server has it at " + Describe(w.Client);
                             if (d->ClientHeight() != Height)
                                 return "the model's client height is " + IntToStr(d->ClientHeight());
                             return ListsFit(*d);
                         }) &&
           (P.Failure = Shot(Name)).empty();
}

bool MenuOpens(TPerson& P, const string& Keys, const string& Title) {
    return P.Keys(Keys) &&
           P.WaitFor("the " + Title + " menu after " + Keys, [Title]() -> string {
               const string open = QtOpenPopupTitle();
               return open == Title ? "" : "open: \"" + open + "\"";
           });
}

// A person at a desktop: the fresh program's main window up, Steps played (false: a step failed, its reason in
// the person's Failure), then File, Exit from the keyboard. The desktop session is cut into several of these,
// a program (and a virtual desktop) each, so that no one of them comes near its watchdog on a loaded machine.
// The fresh program, in a folder of its first run, in real windows; Form stays null without a display.
void StartFreshProgram(TVelmicDemo*& Form) {
    Form = nullptr;
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(VelmicDemo);
    Form = VelmicDemo;
}

void AtADesktop(const std::function<bool(TPerson&, TVelmicDemo*)>& Steps) {
    TVelmicDemo* f = nullptr;
    StartFreshProgram(f);
    if (!f) return;
    const string failure = RunWithPerson([&](TPerson& p) {
        return p.WaitFor("the main window", [f]() -> string { return f->Showing() ? "" : "not shown"; }) &&
               Steps(p, f) && p.Click("the text", [f]() { return f->RichEdit1; }) &&
               MenuOpens(p, "alt+f", "File") && p.Keys("x");
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Screen->FormCount(), 0) << "File, Exit ended the program";
    HeadlessReset();
}

TCustomForm* Main() {
    return VelmicDemo;
}
TCustomForm* Spelling() {
    return SpellDialog();
}
TCustomForm* Config() {
    return VelmicDemo->VelmicSpell1->ConfigDialog;
}
TCustomForm* Thesaurus() {
    return Screen->FindForm("ThesaurusDialog");
}

// In the fresh program the thesaurus for "Welcome" comes up below the word; the menus open from the keyboard.
TEST(VlDemoXvfb, APersonAtADesktopLooksUpTheFirstWordAndOpensTheMenus) {
    AtADesktop([](TPerson& p, TVelmicDemo* f) {
        auto thesaurus = Thesaurus;
        // In the fresh program the thesaurus for "Welcome", the first word of the first row, comes up just
        // below the word, where the word's row shows on the screen.
        if (!p.WaitUntilPlaced([f]() -> TControl* { return f->RichEdit1; }) ||
            !p.ClickAt("Welcome", [f]() { return ScreenPoint(*f->RichEdit1, 12, 6); }) ||
            !p.Click("Thesaurus", [f]() { return f->ThesaurusButton; }) ||
            !p.WaitFor("the thesaurus dialog below Welcome", [f, thesaurus]() -> string {
                TCustomForm* d = thesaurus();
                if (!d || !d->Showing() || !QtWindowPlaced(*d)) return "not up";
                TRichEdit& e = *f->RichEdit1;
                if (e.SelText() != "Welcome") return "the editor shows \"" + e.SelText() + "\" selected";
                const TPoint word = ScreenPoint(e, QtCaretPos(e, 0).X, QtCaretPos(e, 0).Y);
                const Integer bottom = word.Y + e.Model().LineHeight();
                const TRect box = QtWidgetGeometry(*d);
                // The window system's title bar stands between the word and the dialog's client area.
                if (box.Top < bottom || box.Top > bottom + 48)
                    return "the dialog's client area starts at " + IntToStr(box.Top) + ", the word's row ends at " +
                           IntToStr(bottom);
                return "";
            }) ||
            !(p.Failure = Shot("thesaurus_below_welcome")).empty() ||
            !p.Click("Cancel", [thesaurus]() -> TControl* {
                return static_cast<TThesaurusDialog*>(thesaurus())->CancelButton;
            }) ||
            !p.WaitFor("the thesaurus dialog's end", [thesaurus]() -> string { return thesaurus() ? "still up" : ""; }) ||
            !p.Click("the text", [f]() { return f->RichEdit1; }))
            return false;

        // The menus from the keyboard: Alt and the menu's letter, F10 for the first one.
        if (!MenuOpens(p, "alt+f", "File") || !(p.Failure = Shot("menu_alt_f")).empty() || !p.Keys("Escape") ||
            !MenuOpens(p, "alt+t", "Tools") || !(p.Failure = Shot("menu_alt_t")).empty() || !p.Keys("Escape") ||
            !MenuOpens(p, "F10", "File") || !p.Keys("Escape Escape"))
            return false;
        return true;
    });
}

// The main window maximised and restored by a double click on its title.
TEST(VlDemoXvfb, APersonAtADesktopMaximisesAndRestoresTheMainWindow) {
    AtADesktop([](TPerson& p, TVelmicDemo* f) {
        auto main = Main;
        // Maximised by a double click on the title, the window fills the screen below its title bar; a
        // second double click brings it back where it was.
        if (!p.WaitUntilPlaced([f]() -> TControl* { return f; })) return false;
        const TRect before = OnMain<TRect>([f]() { return f->BoundsRect(); });
        if (!DoubleClickTitle(p, "the main window", main) ||
            !p.WaitFor("the main window maximised", [f]() -> string {
                const TRect w = QtWidgetGeometry(*f);
                if (f->WindowState() != wsMaximized) return "not maximised in the model";
                if (w.Left < 0 || w.Top < 0 || w.Right > Screen->Width || w.Bottom > Screen->Height ||
                    w.Width() < Screen->Width - 16 || w.Height() < Screen->Height - 64)
                    return "the window stands at " + IntToStr(w.Left) + "," + IntToStr(w.Top) + " " +
                           IntToStr(w.Width()) + "x" + IntToStr(w.Height());
                if (f->ClientWidth() != w.Width()) return "the model's client width " + IntToStr(f->ClientWidth());
                return "";
            }) ||
            !(p.Failure = Shot("main_maximised")).empty() || !DoubleClickTitle(p, "the main window", main) ||
            !p.WaitFor("the main window restored", [f, before]() -> string {
                if (f->WindowState() != wsNormal) return "still maximised in the model";
                const TRect now = f->BoundsRect();
                return now == before ? "" : "at " + IntToStr(now.Left) + "," + IntToStr(now.Top) + " " +
                                                IntToStr(now.Width()) + "x" + IntToStr(now.Height());
            }) ||
            !(p.Failure = Shot("main_restored")).empty())
            return false;
        return true;
    });
}

// At the spelling dialog: its ties to the main window, Change with the mouse and then Enter, typing, Options
// above it, and the keyboard.
TEST(VlDemoXvfb, APersonAtADesktopChecksWithTheMouseTheKeyboardAndOptions) {
    AtADesktop([](TPerson& p, TVelmicDemo* f) {
        auto main = Main;
        auto spelling = Spelling;
        auto config = Config;
        // The spelling dialog is a dialog of the main window: tied to it, without minimise or maximise.
        if (!p.Click("Spell Check", [f]() { return f->SpellButton; }) || !p.AtStop("Velmic", "Add"))
            return false;
        const string mainWindow = WindowOf(p, main), spellWindow = WindowOf(p, spelling);
        if (mainWindow.empty() || spellWindow.empty()) return false;
        const string transient = Property(spellWindow, "WM_TRANSIENT_FOR");
        const string actions = Property(spellWindow, "_NET_WM_ALLOWED_ACTIONS");
        if (transient.find("0x") == string::npos ||
            std::stoul(transient.substr(transient.find("0x")), nullptr, 16) != std::stoul(mainWindow)) {
            p.Failure = "the spelling dialog is not tied to the main window: " + transient;
            return false;
        }
        // The decorations the window asks for (the third field of the Motif hints) hold no minimise (0x20) or
        // maximise (0x40) button, and the window manager offers no maximising.
        const string motif = Property(spellWindow, "_MOTIF_WM_HINTS");
        size_t field = motif.find('=');
        for (int i = 0; i < 2 && field != string::npos; ++i) field = motif.find(',', field + 1);
        const unsigned long decorations =
            field == string::npos ? 0xFF : std::stoul(motif.substr(field + 1), nullptr, 16);
        if ((decorations & 0x60) != 0 || actions.find("MAXIMIZE") != string::npos) {
            p.Failure = "the spelling dialog has minimise or maximise buttons: " + motif + " / " + actions;
            return false;
        }

        // Change with the mouse; at the next word the keyboard is in the replacement: Enter opens no help
        // and letters go into the edit.
        if (!p.AtStop("recieve", "Change", "receive") ||
            !p.WaitFor("the next word with the focus in the replacement", []() -> string {
                TVelmicSpellDialog* d = SpellDialog();
                if (!d || d->NotFound->Text() != "seperate") return "not at seperate";
                TWinControl* focused = d->ActiveControl();
                return focused == d->WordEdit ? "" : "the focus is on " + (focused ? focused->Name() : "nothing");
            }) ||
            !(p.Failure = Shot("spelling_after_change")).empty() || !p.Keys("Return"))
            return false;
        Pause(500);
        const string afterEnter = OnMain<string>([]() -> string {
            if (!QtHelpWindowText().empty()) return "Enter opened help: " + QtHelpWindowText();
            if (!SpellDialog() || SpellDialog()->NotFound->Text() != "seperate") return "Enter left the word";
            return "";
        });
        if (!afterEnter.empty()) {
            p.Failure = afterEnter;
            return false;
        }
        const string typedBefore = OnMain<string>([]() { return SpellDialog()->WordEdit->Text(); });
        if (!p.Keys("x") || !p.WaitFor("the letter in the replacement", [typedBefore]() -> string {
                const string now = SpellDialog()->WordEdit->Text();
                return now.size() == typedBefore.size() + 1 || (now == "x") ? "" : "it holds \"" + now + "\"";
            }))
            return false;

        // Options: the configuration dialog comes up above the stay-on-top spelling dialog.
        if (!p.Click("Options", []() { return SpellDialog()->Options; }) ||
            !p.WaitFor("the configuration dialog", [config]() -> string {
                return config() && config()->Showing() ? "" : "not up";
            }))
            return false;
        Pause(500);
        const string configWindow = WindowOf(p, config);
        if (configWindow.empty()) return false;
        const std::vector<unsigned long> stack = Stacking();
        const auto place = [&](const string& w) {
            return std::find(stack.begin(), stack.end(), std::stoul(w)) - stack.begin();
        };
        if (place(configWindow) <= place(spellWindow) || place(configWindow) >= static_cast<long>(stack.size())) {
            p.Failure = "the configuration dialog is not above the spelling dialog";
            return false;
        }
        if (!(p.Failure = Shot("options_above_the_spelling_dialog")).empty() ||
            !p.Click("OK", [config]() -> TControl* { return static_cast<TConfigDialog*>(config())->OKButton; }) ||
            !p.WaitFor("the configuration dialog's end", [config]() -> string { return config() ? "still up" : ""; }))
            return false;

        // The configuration dialog took the activation, which pauses the check: Start goes on at the word.
        // At seperate the person types into the replacement, clears it and ignores the word, all from the
        // keyboard; at the next word the control that takes the keys shows the caret and the focus frame.
        if (!p.WaitFor("Start", []() -> string { return SpellDialog()->Start->Enabled() ? "" : "disabled"; }) ||
            !p.Click("Start", []() { return SpellDialog()->Start; }) ||
            !p.WaitFor("seperate with the focus in the replacement", []() -> string {
                TVelmicSpellDialog* d = SpellDialog();
                if (!d || d->NotFound->Text() != "seperate") return "not at seperate";
                return d->ActiveControl() == d->WordEdit && QtFocusedControl() == d->WordEdit ? "" : "not focused";
            }) ||
            !p.Keys("a b c ctrl+a BackSpace alt+g") ||
            !p.WaitFor("the next word with the focus shown where the keys go", []() -> string {
                TVelmicSpellDialog* d = SpellDialog();
                if (!d || d->NotFound->Text() != "the") return "not at the";
                TWinControl* active = d->ActiveControl();
                TControl* shown = QtFocusedControl();
                if (!active || shown != active)
                    return "the keys go to " + (active ? active->Name() : string("nothing")) + ", the focus shows on " +
                           (shown ? shown->Name() : string("nothing"));
                return "";
            }) ||
            !(p.Failure = Shot("spelling_focus_after_keys")).empty() ||
            !p.EnterAtRepeatedWord("the", "Occurences", "VlDemo_xvfb_repeated_after_keys") ||
            !p.AtStop("Occurences", "Change", "Occurrences") || !p.AnswerBox("Information"))
            return false;
        return true;
    });
}

// The thesaurus dialog docked by a double click on its title and back, its lists fitting every size.
TEST(VlDemoXvfb, APersonAtADesktopDocksTheThesaurusDialog) {
    AtADesktop([](TPerson& p, TVelmicDemo* f) {
        auto thesaurus = Thesaurus;
        // The thesaurus dialog docks at the right edge of the screen at full height when maximised. The word
        // looked up, "check" at the start of the second row, has more meanings than the list shows at the
        // dialog's designed size.
        if (!p.WaitUntilPlaced([f]() -> TControl* { return f->RichEdit1; }) || !p.ClickAt("check", [f]() {
                const Integer row = f->RichEdit1->Model().LineHeight();
                return ScreenPoint(*f->RichEdit1, 12, 6 + row);
            }) ||
            !p.WaitFor("the caret in check", [f]() -> string {
                const TRichEdit& e = *f->RichEdit1;
                const size_t at = e.Text().find("check");
                return static_cast<size_t>(e.SelStart()) - at <= 5 ? "" : "elsewhere";
            }) ||
            !p.Click("Thesaurus", [f]() { return f->ThesaurusButton; }) ||
            !p.WaitFor("the thesaurus dialog", [thesaurus]() -> string {
                return thesaurus() && thesaurus()->Showing() ? "" : "not up";
            }))
            return false;
        Pause(300);
        // What the person sees is the server's window: Qt's picture of it, which clicks go by, must be the same,
        // and the dialog's layout must fill it.
        const string thesaurusWindow = WindowOf(p, thesaurus);
        if (thesaurusWindow.empty()) return false;
        const auto shown = [thesaurus](const TServerWindow& w) -> string {
            TCustomForm* d = thesaurus();
            if (w.Maximised) return "the window manager has it maximised, at " + Describe(w.Client);
            if (QtWidgetGeometry(*d) != w.Client)
                return "Qt has it at " + Describe(QtWidgetGeometry(*d)) + ", the server at " + Describe(w.Client);
            if (w.Client.Width() != d->ClientWidth() || w.Client.Height() != d->ClientHeight())
                return "the window is " + Describe(w.Client) + ", its layout " + IntToStr(d->ClientWidth()) + "x" +
                       IntToStr(d->ClientHeight());
            return "";
        };
        TServerWindow placed;
        TRect undocked;
        if (!WaitForServer(p, "the thesaurus dialog in its place", thesaurusWindow,
                           [&](const TServerWindow& w) -> string {
                               placed = w;
                               undocked = thesaurus()->BoundsRect();
                               return shown(w);
                           }))
            return false;
        if (!DoubleClickTitle(p, "the thesaurus dialog", thesaurus) ||
            !WaitForServer(p, "the thesaurus dialog docked", thesaurusWindow,
                           [thesaurus, shown](const TServerWindow& w) -> string {
                               TCustomForm* d = thesaurus();
                               if (d->WindowState() != wsMaximized) return "not maximised in the model";
                               if (d->BoundsRect() != Rect(Screen->Width - 340, 0, Screen->Width, Screen->Height))
                                   return "the model has it at " + Describe(d->BoundsRect());
                               if (const string why = shown(w); !why.empty()) return why;
                               if (const string why = ListsFit(*d); !why.empty()) return why;
                               // The frame differs from the model's by a few pixels at the edges.
                               const TRect f = w.Frame;
                               if (f.Top != 0 || f.Bottom > Screen->Height || f.Height() < Screen->Height - 8 ||
                                   f.Right > Screen->Width || f.Right < Screen->Width - 8)
                                   return "the frame stands at " + Describe(f);
                               return "";
                           }) ||
            !(p.Failure = Shot("thesaurus_docked")).empty() ||
            !DoubleClickTitle(p, "the docked thesaurus dialog", thesaurus) ||
            !WaitForServer(p, "the thesaurus dialog back in its place", thesaurusWindow,
                           [thesaurus, shown, &placed, &undocked](const TServerWindow& w) -> string {
                               TCustomForm* d = thesaurus();
                               if (d->WindowState() != wsNormal) return "still maximised in the model";
                               if (d->BoundsRect() != undocked)
                                   return "the model has it at " + Describe(d->BoundsRect()) + ", not " +
                                          Describe(undocked);
                               if (w.Frame != placed.Frame || w.Client != placed.Client)
                                   return "the window stands at " + Describe(w.Client) + ", before at " +
                                          Describe(placed.Client);
                               if (const string why = ListsFit(*d); !why.empty()) return why;
                               return shown(w);
                           }) ||
            !(p.Failure = Shot("thesaurus_undocked")).empty() ||
            !ResizedListsFit(p, thesaurusWindow, thesaurus, placed.Client.Width(), 300, "thesaurus_taller") ||
            !ResizedListsFit(p, thesaurusWindow, thesaurus, placed.Client.Width(), 150, "thesaurus_shorter") ||
            !p.Click("Cancel", [thesaurus]() -> TControl* {
                return static_cast<TThesaurusDialog*>(thesaurus())->CancelButton;
            }) ||
            !p.WaitFor("the thesaurus dialog's end", [thesaurus]() -> string { return thesaurus() ? "still up" : ""; }))
            return false;
        return true;
    });
}

// In a fresh program the configuration dialog, opened with Options from the stay-on-top spelling dialog and
// cancelled, asks whether to leave without saving: the question comes up above every window of the program
// with the focus. Then, after Change at a misspelled word, the keys at the repeated word go to Delete, and
// Enter deletes it (rather than undoing the Change).
TEST(VlDemoXvfb, TheQuestionOfTheConfigurationDialogIsOnTopAndEnterAtARepeatedWordDeletesIt) {
    TVelmicDemo* f = nullptr;
    StartFreshProgram(f);
    if (!f) return;
    auto config = []() -> TCustomForm* { return VelmicDemo->VelmicSpell1->ConfigDialog; };
    string text;
    std::vector<string> boxes;
    const string failure = RunWithPerson(
        [&](TPerson& p) {
            return p.WaitFor("the main window", [f]() -> string { return f->Showing() ? "" : "not shown"; }) &&
                   p.Click("Spell Check", [f]() { return f->SpellButton; }) && p.AtStop("Velmic", "Options") &&
                   p.CancelSetupOverItsQuestion(config, "VlDemo_xvfb_question_on_top") &&
                   p.WaitFor("Start", []() -> string { return SpellDialog()->Start->Enabled() ? "" : "disabled"; }) &&
                   p.Click("Start", []() { return SpellDialog()->Start; }) && p.AtStop("Velmic", "Ignore") &&
                   p.AtStop("recieve", "Change", "receive") && p.AtStop("seperate", "Change", "separate") &&
                   p.EnterAtRepeatedWord("the", "Occurences", "VlDemo_xvfb_repeated_after_change") &&
                   p.WaitFor("the text",
                             [f, &text]() -> string {
                                 text = f->RichEdit1->Text();
                                 return "";
                             }) &&
                   p.AtStop("Occurences", "Cancel") &&
                   p.WaitFor("the spelling dialog's end",
                             []() -> string { return SpellDialog() && SpellDialog()->Visible() ? "still up" : ""; }) &&
                   OnMain<bool>([f]() {
                       QtCloseWindow(*f);
                       return true;
                   });
        },
        &boxes);
    EXPECT_EQ(failure, "");
    EXPECT_NE(text.find("such as receive or separate, and at a repeated word like the one"), string::npos) << text;
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Confirm"), boxes.end()) << ::testing::PrintToString(boxes);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Spell Check Configuration"), boxes.end())
        << "the configuration dialog was seen on top: " << ::testing::PrintToString(boxes);
    HeadlessReset();
}

} // namespace
