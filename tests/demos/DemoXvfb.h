// A person at a virtual X display (run_xvfb.sh starts it), played by xdotool from a second thread while the
// main thread runs the program's message loop. Whatever the person needs to know of the model (where a button
// is, what the dialog shows) is asked on the main thread, through Qt's event queue, never read across threads.
#pragma once

#include "DemoTestKit.h"
#include "platform/backend/BackendFactory.h"
#include "platform/backend/QtBackend.h"
#include "tests/platform/backend/XvfbPerson.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace demotest {

// The screen point of a client point of a control (-1, -1: its middle).
inline TPoint ScreenPoint(TControl& Control, Integer X = -1, Integer Y = -1) {
    TCustomForm* form = GetParentForm(&Control);
    // The window holds the menu bar above the client area.
    const TRect window = QtWidgetGeometry(*form);
    const TRect client{window.Left, window.Bottom - form->ClientHeight(), window.Right, window.Bottom};
    if (X < 0) X = Control.Width() / 2;
    if (Y < 0) Y = Control.Height() / 2;
    const TPoint p = Control.ClientToScreen(Point(X, Y));
    const TPoint origin = form->ClientOrigin();
    return Point(client.Left + p.X - origin.X, client.Top + p.Y - origin.Y);
}

// Where the person's screenshots go: build/screenshots/demos.
inline string ShotDir() {
    const string dir = string(VL_BINARY_DIR) + "/screenshots/demos";
    ForceDirectories(dir);
    return dir;
}

// At the spelling dialog's stop at Word: "" once the editor shows Word selected, in its client area and clear
// of the dialog as the window system places both; the screen is saved to File then.
inline string WordBesideTheDialog(TCustomEdit& Editor, const string& Word, const string& File) {
    TVelmicSpellDialog* d = SpellDialog();
    if (!d || !d->Visible() || d->NotFound->Text() != Word) return "the dialog is not at " + Word;
    if (Editor.SelText() != Word) return "the editor does not show " + Word + " selected";
    const Integer lh = Editor.Model().LineHeight();
    const TPoint first = QtCaretPos(Editor, Editor.SelStart());
    const TPoint last = QtCaretPos(Editor, Editor.SelStart() + Editor.SelLength());
    if (first.Y < 0 || last.Y + lh > Editor.ClientHeight()) return Word + " is scrolled out of view";
    const TPoint a = ScreenPoint(Editor, first.X, first.Y);
    const TPoint b = ScreenPoint(Editor, first.Y == last.Y ? last.X : Editor.ClientWidth(), last.Y + lh);
    const TRect box = QtWidgetGeometry(*d);
    if (a.X < box.Right && box.Left < b.X && a.Y < box.Bottom && box.Top < b.Y)
        return Word + " at " + std::to_string(a.X) + "," + std::to_string(a.Y) + " is behind the dialog at " +
               std::to_string(box.Left) + "," + std::to_string(box.Top);
    return QtSaveDisplayImage(File) ? "" : "the screen was not saved to " + File;
}

// ---- where the keys go, and lists that fit ----

// "" when the spelling dialog shows Word and the keys go to the control named Name, in the model and on the
// screen (the widget with Qt's focus, which shows the focus frame).
inline string KeysGoTo(const string& Word, const string& Name) {
    TVelmicSpellDialog* d = SpellDialog();
    if (!d || !d->Visible()) return "no dialog";
    if (d->NotFound->Text() != Word) return "the dialog shows \"" + d->NotFound->Text() + "\", not " + Word;
    TWinControl* active = d->ActiveControl();
    TControl* shown = QtFocusedControl();
    if (!active || active->Name() != Name || shown != active)
        return "at " + Word + " the keys go to " + (active ? active->Name() : string("nothing")) +
               ", the focus shows on " + (shown ? shown->Name() : string("nothing"));
    return "";
}

// "" when every list box shown on the form has a scroll bar exactly when its rows do not all fit, and no row
// that would fit is scrolled away.
inline string ListsFit(TCustomForm& Form) {
    for (Integer i = 0; i < Form.ComponentCount(); ++i) {
        auto* list = dynamic_cast<TListBox*>(Form.Components(i));
        if (!list || !list->Showing()) continue;
        const bool overflow = list->Count() > list->VisibleItems();
        if (QtScrollBarShown(*list) != overflow)
            return list->Name() + " shows " + (overflow ? "no scroll bar" : "a scroll bar") + " with " +
                   IntToStr(list->Count()) + " rows, " + IntToStr(list->VisibleItems()) + " fitting";
        if (list->TopIndex() > std::max(0, list->Count() - list->VisibleItems()))
            return list->Name() + " has its first " + IntToStr(list->TopIndex()) + " rows scrolled away";
    }
    return "";
}

class TPerson {
public:
    // Waits until Ready answers "" on the main thread (up to Seconds); else records why and returns false.
    bool WaitFor(const string& What, std::function<string()> Ready, int Seconds = 15) {
        string why;
        for (int i = 0; i < Seconds * 10; ++i) {
            why = OnMain<string>(Ready);
            if (why.empty()) return true;
            Pause(100);
        }
        Failure = "waiting for " + What + ": " + why;
        return false;
    }
    // Waits until the window of Control's form is on the screen where Qt has it (WaitUntilOnScreen): until
    // then Qt does not know where the window's controls are on the screen. A window that never comes is
    // the failure.
    bool WaitUntilPlaced(std::function<TControl*()> Control) {
        const string why = WaitUntilOnScreen([Control]() { return GetParentForm(Control()); });
        if (why.empty()) return true;
        Failure = "waiting for the window on the screen: " + why;
        return false;
    }
    // A click where Where (asked on the main thread) says.
    bool ClickAt(const string& What, std::function<TPoint()> Where) {
        const TPoint p = OnMain<TPoint>(Where);
        std::fprintf(stderr, "person: %s at %d, %d\n", What.c_str(), p.X, p.Y);
        if (Run("xdotool mousemove --sync " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1")) {
            Pause(250);
            return true;
        }
        Failure = "clicking " + What;
        return false;
    }
    bool Click(const string& What, std::function<TControl*()> Control) {
        return WaitUntilPlaced(Control) && ClickAt(What, [Control]() { return ScreenPoint(*Control()); });
    }
    bool Keys(const string& Keys) {
        if (Run("xdotool key --delay 40 " + Keys)) {
            Pause(250);
            return true;
        }
        Failure = "keys " + Keys;
        return false;
    }
    // The spelling dialog at Word: the suggestion Replacement clicked (when given), then the button.
    bool AtStop(const string& Word, const string& Button, const string& Replacement = string()) {
        if (!WaitFor("the spelling dialog at " + Word, [Word, Button, Replacement]() -> string {
                TVelmicSpellDialog* d = SpellDialog();
                if (!d || !d->Visible()) return "no dialog";
                if (d->NotFound->Text() != Word) return "it shows " + d->NotFound->Text();
                auto* b = dynamic_cast<TControl*>(d->FindComponent(Button));
                if (Replacement.empty() ? !b->Enabled() : !d->SuggestBox->Enabled()) return "it waits";
                return "";
            }))
            return false;
        if (!WaitUntilPlaced([]() -> TControl* { return SpellDialog()->SuggestBox; })) return false;
        if (!Replacement.empty() &&
            !ClickAt("the suggestion " + Replacement, [Replacement]() {
                TListBox& list = *SpellDialog()->SuggestBox;
                const TPoint c = list.ItemCenter(list.Items()->IndexOf(Replacement));
                return ScreenPoint(list, c.X, c.Y);
            }))
            return false;
        return Click(Button + " at " + Word,
                     [Button]() { return dynamic_cast<TControl*>(SpellDialog()->FindComponent(Button)); });
    }
    // At the repeated Word the keys go to Delete (the picture Shot shows it); Enter deletes the word, and at
    // the next stop, Next, the keys go to the replacement.
    bool EnterAtRepeatedWord(const string& Word, const string& Next, const string& Shot) {
        WaitUntilPlaced([]() -> TControl* { return SpellDialog()->Change; });
        return WaitFor("the keys at Delete at the repeated " + Word,
                       [Word]() { return KeysGoTo(Word, "Change"); }) &&
               WaitFor("a picture", [Shot]() -> string {
                   return QtSaveDisplayImage(ShotDir() + "/" + Shot + ".png") ? "" : "not saved";
               }) &&
               Keys("Return") &&
               WaitFor("the keys at the replacement at " + Next, [Next]() { return KeysGoTo(Next, "WordEdit"); });
    }
    // The configuration dialog Config gives, up and on top, is cancelled; its question whether to leave without
    // saving comes up on top (the picture Shot shows it) and Enter answers Yes.
    bool CancelSetupOverItsQuestion(std::function<TCustomForm*()> Config, const string& Shot) {
        return WaitFor("the configuration dialog",
                       [Config]() -> string { return Config() && Config()->Showing() ? "" : "not up"; }) &&
               BoxOnTop("the configuration dialog", FindWindow("^Spell Check Configuration$")) &&
               Click("Cancel", [Config]() -> TControl* { return static_cast<TConfigDialog*>(Config())->CancelButton; }) &&
               AnswerBox("Confirm", Shot) &&
               WaitFor("the configuration dialog's end", [Config]() -> string { return Config() ? "still up" : ""; });
    }
    // The message box titled Title: the person points at it and presses Enter. A picture named Shot (when
    // given) shows the box as it came up.
    bool AnswerBox(const string& Title, const string& Shot = "") {
        string window;
        for (int i = 0; i < 100 && window.empty(); ++i) {
            Run("xdotool search --onlyvisible --name '^" + Title + "$' 2>/dev/null | head -n 1", &window);
            if (window.empty()) Pause(100);
        }
        if (window.empty()) {
            Failure = "no box " + Title;
            return false;
        }
        if (!BoxOnTop(Title, window)) return false;
        if (!Shot.empty() && !QtSaveDisplayImageFromAnyThread(ShotDir() + "/" + Shot + ".png")) {
            Failure = "no picture of the box " + Title;
            return false;
        }
        Pause(200);
        return Run("xdotool mousemove --sync --window " + window + " 20 20") && Keys("Return");
    }
    // The box (an X window) stands above every other window of the program with the focus, as Boxes saw it.
    bool BoxOnTop(const string& Title, const string& Window) {
        const string why = Window.empty() ? "no window" : Boxes ? Boxes->WaitOnTop(std::stoul(Window)) : "";
        if (why.empty()) return true;
        Failure = "the box " + Title + ": " + why;
        // Said at once: a box left up holds the program, which may then end only by its time limit.
        std::fprintf(stderr, "person: %s\n", Failure.c_str());
        return false;
    }
    // The thesaurus dialog: a meaning clicked, then the first synonym on its page that is not the word itself,
    // then Replace. Chosen gets it.
    bool InThesaurus(string& Chosen) {
        if (!WaitFor("the thesaurus dialog", []() -> string {
                TCustomForm* d = Screen->FindForm("ThesaurusDialog");
                return d && d->Visible() ? "" : "no dialog";
            }))
            return false;
        if (!WaitUntilPlaced([]() -> TControl* {
                return dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"))->Lookup;
            }))
            return false;
        // A meaning brings its page of synonyms to the front; the person goes down the meanings until one
        // offers a word other than the one looked up.
        for (Integer meaning = 0; meaning < 6 && Chosen.empty(); ++meaning) {
            if (!ClickAt("meaning " + std::to_string(meaning), [meaning]() {
                    auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
                    const TPoint c = d->Lookup->ItemCenter(std::min(meaning, d->Lookup->Items()->Count() - 1));
                    return ScreenPoint(*d->Lookup, c.X, c.Y);
                }))
                return false;
            Chosen = OnMain<string>([]() {
                auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
                auto* list = dynamic_cast<TListBox*>(d->PageControl->ActivePage()->Controls(0));
                for (Integer i = 0; i < list->Items()->Count(); ++i)
                    if (list->Items()->Get(i) != d->WordEdit->Text()) return list->Items()->Get(i);
                return string();
            });
        }
        Pause(300);
        if (Chosen.empty()) {
            Failure = "no synonyms: " + OnMain<string>([]() {
                auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
                string s = "word \"" + d->WordEdit->Text() + "\", meanings " + IntToStr(d->Lookup->Items()->Count());
                for (Integer k = 1; k <= 4; ++k) s += ", page " + IntToStr(k) + ": " + IntToStr(d->WordList(k)->Items()->Count());
                return s + ", in front " + d->PageControl->ActivePage()->Caption();
            });
            return false;
        }
        return ClickAt("the synonym " + Chosen,
                       [Chosen]() {
                           auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
                           TListBox* list = dynamic_cast<TListBox*>(d->PageControl->ActivePage()->Controls(0));
                           const TPoint c = list->ItemCenter(list->Items()->IndexOf(Chosen));
                           return ScreenPoint(*list, c.X, c.Y);
                       }) &&
               Click("Replace", []() -> TControl* {
                   return dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"))->ReplaceButton;
               });
    }

    string Failure;
    const TModalWatch* Boxes = nullptr;
};

// Runs the program's message loop with Person playing from a second thread; a watchdog closes the main form
// if the person gets stuck. Returns what the person could not do ("" when everything ran).
// Every modal window the program opens meanwhile is checked to come up above its other windows with the focus
// (TModalWatch); Checked, when given, receives the titles of those seen so.
inline string RunWithPerson(const std::function<bool(TPerson&)>& Play, std::vector<string>* Checked = nullptr) {
    TPerson person;
    const TModalWatch boxes;
    person.Boxes = &boxes;
    bool done = false;
    string failure;
    // The watchdog, the evidence of a failing step and the person's exceptions are RunWhileAPersonPlays's.
    const string escaped = RunWhileAPersonPlays(
        [] { Application->Run(); },
        [&]() -> string {
            done = Play(person);
            return done || !person.Failure.empty() ? person.Failure : "the person stopped";
        },
        [] {
            if (TCustomForm* f = Application->MainForm()) f->Close();
        },
        70, failure, &boxes);
    person.Failure = escaped.empty() ? failure : failure + " / escaped: " + escaped;
    if (!done && person.Failure.empty()) person.Failure = "the person stopped";
    if (Checked) *Checked = boxes.Checked();
    return person.Failure;
}

} // namespace demotest

namespace demotest {

// What a person does with one of the four button programs: Spell Check and the stops, the Information box at
// the end, the thesaurus on the word reached from the start of the first line with Rights presses of the right
// arrow, Setup and OK, and the window's close box (the close request is delivered as the window manager's
// close box delivers it).
struct TButtonDemoRun {
    std::function<TCustomForm*()> Form;
    std::function<TControl*()> Editor, Spell, Thesaurus, Setup;
    std::function<TVelmicSpell*()> Component;
    struct TStop {
        string Word, Button, Replacement;
    };
    std::vector<TStop> Stops;
    int Rights = 0;
    string Synonym, TextAfterLookup;
    string Name; // of the program, for its pictures
};

inline string PlayButtonDemo(TButtonDemoRun& R) {
    return RunWithPerson([&R](TPerson& p) {
        if (!p.WaitFor("the main window", [&R]() -> string { return R.Form()->Showing() ? "" : "not shown"; }) ||
            !p.Click("Spell Check", R.Spell))
            return false;
        for (size_t i = 0; i < R.Stops.size(); ++i) {
            const auto& s = R.Stops[i];
            // "Enter" at a repeated word: the key the person presses there, wherever the focus is.
            if (s.Button == "Enter" ? !p.EnterAtRepeatedWord(s.Word, R.Stops.at(i + 1).Word, R.Name + "_xvfb_repeated")
                                    : !p.AtStop(s.Word, s.Button, s.Replacement))
                return false;
        }
        if (!p.AnswerBox("Information") ||
            !p.ClickAt("the text's first line", [&R]() { return ScreenPoint(*R.Editor(), 12, 6); }) ||
            !p.Keys("Home"))
            return false;
        string rights;
        for (int i = 0; i < R.Rights; ++i) rights += (i ? " " : "") + string("Right");
        if (R.Rights > 0 && !p.Keys(rights)) return false;
        if (!p.Click("Thesaurus", R.Thesaurus) || !p.InThesaurus(R.Synonym) ||
            !p.WaitFor("the lookup's end", [&R]() -> string {
                if (Screen->FindForm("ThesaurusDialog")) return "the dialog is still there";
                R.TextAfterLookup = R.Editor()->Text();
                return "";
            }))
            return false;
        if (!p.Click("Setup", R.Setup) ||
            !p.WaitFor("the configuration dialog",
                       [&R]() -> string { return R.Component()->ConfigDialog ? "" : "not up"; }) ||
            !p.Click("OK", [&R]() -> TControl* { return R.Component()->ConfigDialog->OKButton; }) ||
            !p.WaitFor("the configuration dialog's end",
                       [&R]() -> string { return R.Component()->ConfigDialog ? "still up" : ""; }))
            return false;
        OnMain<bool>([&R]() {
            QtCloseWindow(*R.Form());
            return true;
        });
        return true;
    });
}

// The session of PlayButtonDemo on a program whose sample text has the stops Velmic, recieve, seperate, a
// repeated "the" and Wich, and whose first line is "Velmic and the <word> ...": the person adds, changes,
// ignores, deletes the repeated word with Enter (where the keys go at that stop) and changes again, then looks
// up the first line's fourth word.
template <class TMainForm> void PlayTheSampleSession(TMainForm*& MainForm, TButtonDemoRun R) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    FirstRunFolder();
    InstallQtBackend();
    Application->CreateForm(MainForm);
    R.Form = [&MainForm]() { return MainForm; };
    R.Component = [&MainForm]() { return MainForm->VelmicSpell1; };
    R.Stops = {{"Velmic", "Add", ""},
               {"recieve", "Change", "receive"},
               {"seperate", "IgnoreAll", ""},
               {"the", "Enter", ""},
               {"Wich", "Change", "Which"}};
    R.Rights = 17; // into the fourth word of the first line
    EXPECT_EQ(PlayButtonDemo(R), "");
    EXPECT_NE(R.TextAfterLookup.find("receive"), string::npos) << R.TextAfterLookup;
    EXPECT_EQ(R.TextAfterLookup.find("recieve"), string::npos);
    EXPECT_NE(R.TextAfterLookup.find("seperate"), string::npos) << "ignored, not changed";
    EXPECT_NE(R.TextAfterLookup.find("in the middle"), string::npos);
    EXPECT_NE(R.TextAfterLookup.find("Which"), string::npos);
    EXPECT_NE(R.TextAfterLookup.find("and the " + R.Synonym), string::npos) << R.Synonym;
    EXPECT_TRUE(FileExists(ProgramFolder() + "default.udt"));
    HeadlessReset();
}

} // namespace demotest

