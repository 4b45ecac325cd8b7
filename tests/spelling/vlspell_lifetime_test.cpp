// Lifetimes during a check: the person closes the editor, the form that owns the component or the program,
// or the application frees the component in a handler, wherever the check lets messages run. Nothing freed
// may be touched (the sanitizer build sees to that), and the person sees the check end as cancelled, the text
// as the check had left it and no completion message.
#include "CheckLifeKit.h"
#include "SpellTestKit.h"
#include "adapters/smspell.h"
#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlSDlg32.h"
#include "spelling/vlcfgfrm.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace spelltest;
using ::testing::ElementsAre;

namespace {

// The headless backend with a hand in every message pump and every modal request, where a window system runs
// the person's events: the hook may free anything there.
class TPumpHookBackend : public THeadlessBackend {
public:
    // Stands in for the window system's event pump. It only counts the pump and runs the hook, so
    // a hook set by a case is the sole source of the person's events. Because Pumps rises at every
    // call, the sweep can name a pump by its number k and reach the same point again in a fresh
    // run.
    void ProcessEvents() override {
        ++Pumps;
        if (OnPump) OnPump();
    }
    // A modal request counts as a pump as well, since the person's other events run while it is
    // up. InModal is true only while the hooks run, so a hook can tell whether a box is already on
    // screen. OnModal is moved out with std::exchange before it runs, so it fires once, and a hook
    // that sets a new OnModal keeps it for the next request. The answer then comes from the
    // headless backend.
    TModalAnswer ModalRequest(const TModalRequest& Request) override {
        ++Pumps;
        InModal = true;
        if (OnPump) OnPump();
        if (OnModal) std::exchange(OnModal, nullptr)();
        InModal = false;
        return THeadlessBackend::ModalRequest(Request);
    }
    // Starts at zero with each new backend that Reset makes, so pump numbers count from the start
    // of one case.
    Integer Pumps = 0;
    bool InModal = false; // the hook runs inside a modal request, which is already on screen
    // Runs at every pump and every modal request. It is cleared after each case because it
    // captures that case's locals.
    std::function<void()> OnPump;
    std::function<void()> OnModal; // once, inside the next modal request
};

// Each case gets a fresh headless application and new Main and editor forms. The dictionary in
// Folder stays for the whole test, since Reset does not touch the folder.
class LifetimeTest : public ::testing::Test {
public:
    // Reset runs first, so the hooking backend is in place before anything else runs. The
    // dictionary is written once into the fixture's folder and read again by every Make.
    void SetUp() override {
        Reset();
        WriteDct(Folder, "english.dct", {"the", "cat", "sat", "on", "mat", "one", "two", "so"});
    }
    void TearDown() override {
        // A case that failed half-way leaves hooks holding its locals.
        Hook->OnPump = nullptr;
        Hook->OnModal = nullptr;
        // Hook points into a backend that was handed to SetBackend. It is dropped here so that
        // nothing reaches that backend after HeadlessReset.
        Hook = nullptr;
        Token.reset();
        HeadlessReset();
    }

    // A fresh application with the hooking backend; the component's form and the editor are made anew.
    void Reset() {
        // The old application goes first. The raw Hook pointer is taken before the move, because
        // the unique_ptr is empty once it has been passed to SetBackend.
        HeadlessReset();
        RandomReset();
        auto backend = std::make_unique<TPumpHookBackend>();
        Hook = backend.get();
        SetBackend(std::move(backend));
        Stops.clear();
        Completed = Canceled = 0;
        // A token left from an earlier case would report on that case's component, not on the one
        // Make is about to build.
        Token.reset();
    }

    // The component on a form of its own ("Main"), as an application places it.
    TVelmicSpell& Make(const string& Extra = "  EndShowMessage = emAlways\n", TSpellOptions Options = {}) {
        // The configuration file is written before ReadSpell reads it. Extra adds lines to the
        // component's settings, for example "EndShowMessage = emNever" to stop the completion box.
        WriteConfig(Folder, {{"english.dct"}}, {}, -1, Options);
        Main = new TForm(Application);
        Main->SetName("Main");
        // Ownership is released to Main through InsertComponent. Deleting Main, or releasing it
        // and letting messages run, therefore frees the component too.
        Spell = ReadSpell(Folder, Extra).release();
        Main->InsertComponent(Spell);
        // The token is made while the component lives. It lets SpellGone answer after a case has
        // deleted Spell, without touching the freed object.
        Token.emplace(*Spell);
        // These three handlers record what the person sees. A case that replaces one of them must
        // keep the count itself, as the OnCheckComplete and OnCheckCanceled cases do.
        Spell->OnMisspelledWord = [this](TObject*) { Stops.push_back(Spell->CurrentWord); };
        Spell->OnCheckComplete = [this](TObject*) { ++Completed; };
        Spell->OnCheckCanceled = [this](TObject*) { ++Canceled; };
        return *Spell;
    }
    // Dereferences Token, so it may only be called after Make.
    bool SpellGone() const { return Token->Gone(); }
    // CheckString on a string the fixture keeps; answers it as the check has left it.
    string CheckText(const string& S) {
        // The string is held in a member so that it outlives the call, and CheckString can write
        // its changes into it for the case to read back.
        Text = S;
        Spell->CheckString(Text);
        return Text;
    }

    TMemo* EditorMemo(const string& Text) { return ShowEditorMemo(Text, Editor); }
    // An editor form holding an edit and a memo, for CheckComponents.
    TForm* EditorWithTwoControls() {
        // The memo is made first and the edit second. On its own, the memo would therefore come
        // first in the editor's list of components.
        TMemo* memo = EditorMemo("two xyzzy");
        Edit = new TEdit(Editor);
        Edit->SetParent(Editor);
        Edit->SetBounds(8, 140, 300, 24);
        Edit->SetText("cta one");
        // The edit is walked before the memo: CheckComponents follows creation order.
        Editor->RemoveComponent(memo);
        Editor->InsertComponent(memo);
        return Editor;
    }

    // What the person sees once the messages have run: no spelling dialog, no configuration dialog.
    void ExpectNoDialogs() {
        // Released forms are freed only when messages run, so the queue is emptied before the
        // screen is searched.
        Application->ProcessMessages();
        EXPECT_EQ(Screen->FindForm(Dialog), nullptr);
        EXPECT_EQ(Screen->FindForm("ConfigDialog"), nullptr);
    }

    TempFolder Folder;
    TPumpHookBackend* Hook = nullptr;
    TForm* Main = nullptr;
    TForm* Editor = nullptr;
    TEdit* Edit = nullptr;
    string Text;                   // a checked string
    TVelmicSpell* Spell = nullptr; // owned by Main
    std::optional<TVelmicSpell::TLifeToken> Token;
    std::vector<string> Stops;
    int Completed = 0, Canceled = 0;
};

// ---- every way a check loses what it works on, and what the person sees ----

using LifeCase = TLifeCase<LifetimeTest>;

} // namespace

// Each case runs against a fresh application. Its Seen record gives, in order: whether the
// component is gone, the Canceled count, the Completed count, the words stopped at, the text the
// case returns, and the number of boxes requested. For example, {false, 1, 1, {"zork"}, "", 0}
// means the component stays, the check is reported cancelled once and complete once, it stopped
// only at "zork", the case returns no text, and no box came up.
TEST_F(LifetimeTest, EveryWaySomethingGoesAway) {
    using T = LifetimeTest;
    // This is 400 copies of "one " followed by "zork", 1,604 characters of known words. The walk
    // has to let messages run before it reaches the one unknown word, so a close queued before the
    // check lands inside that first walk.
    string longText;
    for (int i = 0; i < 400; ++i) longText += "one ";
    longText += "zork";
    const std::vector<LifeCase> cases{
        {"the editor closed at a stop, then Ignore pressed",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             Script().Do("close the editor and press Ignore", [&t] {
                 t.Editor->Release();
                 // The form is found at the "zork" stop, so the dialog exists. The click is posted
                 // and not made at once, so it runs only after the editor's release has been
                 // queued ahead of it.
                 TButton* ignore = dynamic_cast<TVelmicSpellDialog*>(Screen->FindForm(Dialog))->Ignore;
                 Application->PostCall([ignore] { ignore->Click(); }, ignore);
             });
             t.Spell->CheckMemo(memo);
             // After the loss, the component has let go of the parser that read the closed memo.
             EXPECT_EQ(t.Spell->Parser, nullptr);
             return string();
         }},
        {"the editor closed at a stop of a check that does not wait",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             // Without waiting, CheckMemo returns while the check is still at its first stop. The
             // close and the pump then end that check from outside the call.
             t.Spell->WaitForCompletion = false;
             t.Spell->CheckMemo(memo);
             EXPECT_TRUE(t.Spell->Checking);
             t.Editor->Release();
             Application->ProcessMessages();
             return string();
         }},
        {"the memo freed while the background run fills the list",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             t.Spell->BackgroundSuggestions = true;
             Script().Do("free the memo while suggestions are made", [&t, memo] {
                 // ASSERT_TRUE leaves only this lambda on failure. The memo is deleted while the
                 // background run that fills the suggestion list is still going.
                 ASSERT_TRUE(t.Spell->Suggesting);
                 delete memo;
             });
             t.Spell->CheckMemo(memo);
             EXPECT_FALSE(t.Spell->Suggesting);
             return string();
         }},
        {"CheckComponents: the walked form closed at a stop",
         {false, 1, 1, {"cta"}, "", 0},
         [](T& t) {
             TForm* form = t.EditorWithTwoControls();
             Script().Do("close the editor", [form] { form->Release(); });
             t.Spell->CheckComponents(form);
             // CheckComponents changes these settings for its walk. The checks show that the
             // settings are put back and the dictionaries closed, even though the walked form went
             // away mid-walk.
             EXPECT_TRUE(t.Spell->WaitForCompletion) << "put back";
             EXPECT_FALSE(t.Spell->AlwaysActive());
             EXPECT_FALSE(t.Spell->DictionariesOpen);
             return string();
         }},
        {"CheckComponents: the component's form closed at a stop",
         {true, 0, 0, {"cta"}, "cta one", 0},
         [](T& t) {
             TForm* form = t.EditorWithTwoControls();
             Script().Do("close the main form", [&t] { t.Main->Release(); });
             t.Spell->CheckComponents(form);
             // The component went with Main at the "cta" stop, so the edit still reads "cta one"
             // and no event was counted.
             return t.Edit->Text();
         }},
        {"CheckComponents on the component's own form, closed at a stop: no events from a form going away",
         {true, 0, 0, {"cta"}, "", 0},
         [](T& t) {
             auto* edit = new TEdit(t.Main);
             edit->SetParent(t.Main);
             edit->SetText("cta one");
             t.Main->Show();
             Script().Do("close the form", [&t] { t.Main->Release(); });
             t.Spell->CheckComponents(t.Main);
             return string();
         }},
        {"the component's form closed in the message processing of the first walk",
         {true, 0, 0, {}, longText, 0},
         [&longText](T& t) {
             // caFree makes Close free Main. The Close is posted before the check starts, so it
             // runs at the first message processing inside the long walk.
             t.Main->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
             Application->PostCall([&t] { t.Main->Close(); });
             return t.CheckText(longText);
         }},
        {"the component's form closed while Setup is up, the configuration modified",
         {true, 0, 0, {}, "", 0},
         [](T& t) {
             // With unsaved changes, closing Setup would ask a question. The case checks that the
             // close of Main still ends with no box shown.
             t.Spell->Configuration->Modified = true; // the close question would come
             Script().Do("close the main form", [&t] { t.Main->Release(); });
             t.Spell->Setup();
             return string();
         }},
        {"the component's form closed while Options is up during a check",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             Script().Click(In("Options")).Do("close the main form", [&t] { t.Main->Release(); });
             return t.CheckText("so zork qq");
         }},
        {"the component freed in OnMisspelledWord",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             t.Spell->OnMisspelledWord = [&t](TObject*) {
                 // The word is recorded before the delete, because Spell cannot be read
                 // afterwards.
                 t.Stops.push_back(t.Spell->CurrentWord);
                 delete t.Spell;
             };
             return t.CheckText("so zork qq");
         }},
        {"the component freed in OnCheckComplete",
         {true, 0, 1, {"zork", "qq"}, "so zorb qq", 0},
         [](T& t) {
             // "zork" is changed to "zorb" and "qq" is ignored, so the check completes normally.
             // Its handler then frees the component.
             Script().Type(In("WordEdit"), "zorb").Click(In("Change")).Click(In("Ignore"));
             t.Spell->OnCheckComplete = [&t](TObject*) {
                 // Replacing Make's handler loses its count, so the count is kept here.
                 ++t.Completed;
                 delete t.Spell;
             };
             return t.CheckText("so zork qq");
         }},
        {"the component freed in OnCheckCanceled",
         {true, 1, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             Script().Click(In("Cancel"));
             t.Spell->OnCheckCanceled = [&t](TObject*) {
                 ++t.Canceled;
                 delete t.Spell;
             };
             return t.CheckText("so zork qq");
         }},
        {"the component freed while the completion message is up",
         {true, 0, 1, {"zork"}, "so zork", 1},
         [](T& t) {
             Script().Click(In("Ignore")).Answer(mrOk);
             // The hook runs inside the completion box's modal request. That box is already
             // counted, so Seen expects one request.
             t.Hook->OnModal = [&t] { delete t.Spell; };
             return t.CheckText("so zork");
         }},
        {"the component freed while the live menu is up",
         {true, 0, 0, {}, "zork", 1},
         [](T& t) {
             t.Text = "zork";
             Script().ChoosePopup("Ignore All");
             t.Hook->OnModal = [&t] { delete t.Spell; };
             // The popup request comes up and the component is freed inside it. LiveMenu returns
             // 0, and t.Text keeps "zork".
             EXPECT_EQ(t.Spell->LiveMenu(t.Main, 127, 10, 10, t.Text), 0);
             return t.Text;
         }},
        {"the program told to end during CheckComponents",
         {false, 1, 1, {"cta"}, "cta one", 0},
         [](T& t) {
             TForm* form = t.EditorWithTwoControls();
             // Terminate while CheckComponents stops at "cta". The walk ends as cancelled, the
             // edit keeps its text, and no completion box follows.
             Script().Do("the main form closes", [] { Application->Terminate(); });
             t.Spell->CheckComponents(form);
             return t.Edit->Text();
         }},
    };
    // Each case starts from a fresh application and component, so what one case frees cannot reach
    // the next.
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        Make();
        const string text = c.Run(*this);
        // Both hooks capture the case's locals, so they are cleared before the checks pump
        // messages again.
        Hook->OnPump = nullptr;
        Hook->OnModal = nullptr;
        EXPECT_EQ(SpellGone(), c.Seen.SpellGone);
        // Spell is read only when the token says it still exists.
        if (!SpellGone()) {
            EXPECT_FALSE(Spell->Checking);
        }
        EXPECT_EQ(Canceled, c.Seen.Canceled);
        EXPECT_EQ(Completed, c.Seen.Completed);
        EXPECT_EQ(Stops, c.Seen.Stops);
        EXPECT_EQ(text, c.Seen.Text);
        EXPECT_EQ(Script().Requests.size(), c.Seen.Requests) << "no completion message";
        ExpectNoDialogs();
        Script().Clear();
    }
}

// In design mode there is no configuration: Setup shows nothing.
TEST_F(LifetimeTest, SetupInDesignModeShowsNothing) {
    // The component is owned by nullptr and freed by the unique_ptr. No Make is used here, so no
    // configuration is ever read.
    auto spell = std::make_unique<TVelmicSpell>(nullptr);
    spell->SetDesigning(true);
    int told = 0;
    TComponent listener(nullptr);
    // The listener counts any notice that Setup might send. It is removed before the listener goes
    // out of scope.
    spell->AddListener(&listener, [&](TObject*, Integer, TUndo*) { ++told; });
    spell->Setup();
    EXPECT_EQ(spell->Configuration, nullptr);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(Script().Requests.empty());
    spell->RemoveListener(&listener);
}

// Every stop answered during its background run: the action is carried out by a loop once the run has
// returned, so the stack stays as deep however many stops follow.
TEST_F(LifetimeTest, TwentyThousandStopsAnsweredDuringTheirBackgroundRuns) {
    // emNever keeps the completion box away, so no Answer is scripted. With background
    // suggestions, every stop starts a background run.
    TVelmicSpell& spell = Make("  EndShowMessage = emNever\n  BackgroundSuggestions = True\n");
    constexpr int count = 20000;
    string text;
    for (int i = 0; i < count; ++i) {
        string word = "q";
        // Writes i as four base-26 letters, least significant first, after a "q". For example, i =
        // 27 gives 27 % 26 = 1 → 'b', then 1 → 'b', then 'a', 'a', so the word is "qbbaa". All
        // 20,000 words differ, because 26^4 is 456,976, and none is in the dictionary.
        for (int n = i, d = 0; d < 4; ++d, n /= 26) word += static_cast<char>('a' + n % 26);
        text += word + " ";
    }
    const string original = text;
    std::vector<std::uintptr_t> frames;
    int stops = 0;
    spell.OnMisspelledWord = [&](TObject*) {
        ++stops;
        // __builtin_frame_address(0) is the GCC/Clang frame address of this handler call. Equal
        // addresses mean equal stack depth at each stop.
        frames.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        // The Ignore is posted, so it is carried out from inside the background run that the stop
        // starts.
        Application->PostCall([&spell] {
            ASSERT_TRUE(spell.Suggesting) << "the answer arrives during the run";
            spell.DialogControl->Ignore();
        });
    };
    spell.CheckString(text);
    EXPECT_EQ(stops, count);
    EXPECT_EQ(Completed, 1);
    EXPECT_FALSE(spell.Checking);
    EXPECT_EQ(text, original);
    ASSERT_EQ(frames.size(), static_cast<size_t>(count));
    // The first stop is reached from the start, every later one from the loop, all at one depth.
    const auto [low, high] = std::minmax_element(frames.begin() + 1, frames.end());
    EXPECT_EQ(*low, *high);
}

// ---- the sweep: one short scripted check, something freed at every message pump in turn ----

TEST_F(LifetimeTest, FreedAtEveryMessagePump) {
    // Each victim is freed at pump 1, then pump 2, and so on, in a new run each time. The runs go
    // on until one passes the end of the check without reaching pump k.
    enum TVictim { vComponent, vMemo, vEditor, vMain };
    for (TVictim victim : {vComponent, vMemo, vEditor, vMain}) {
        // Starts true only so that the loop runs the first time. Each run sets it again at its own
        // pump.
        bool fired = true;
        Integer k = 1;
        for (; fired; ++k) {
            SCOPED_TRACE("victim " + std::to_string(victim) + " at pump " + std::to_string(k));
            Reset();
            Make("  EndShowMessage = emAlways\n  BackgroundSuggestions = True\n");
            // Known words enough for the walk's own message processing to come up.
            string text = "teh";
            for (int i = 0; i < 12; ++i) text += " cat sat on the mat";
            TMemo* memo = EditorMemo(text + " sta");
            const auto idle = [] {};
            // A button pressed at a pump of the background run must reach its abort test before the next one
            // is pressed: only the last one pressed is carried out.
            Script()
                .Type(In("WordEdit"), "the")
                .Click(In("Change"))
                .Click(In("Options"))
                .Click("ConfigDialog.CancelButton")
                .Do("look at the editor", idle)
                .Click(In("Start")) // the modal run deactivated the dialog
                .Do("look at the suggestions", idle)
                .Click(In("Ignore"))
                .Answer(mrOk);
            // The snapshots are taken inside the hook, before the free, and give what the person
            // must still see afterwards.
            fired = false;
            string textAtFree;
            size_t boxesAtFree = 0;
            int canceledAtFree = 0;
            bool checkingAtFree = false;
            Hook->OnPump = [&] {
                // Fires once, at the k-th pump of this run only.
                if (fired || Hook->Pumps != k) return;
                fired = true;
                textAtFree = memo->Text();
                // A modal request is added to Requests only by the base call after the hooks
                // return. A free inside a box therefore counts that box ahead of time.
                boxesAtFree = Script().Requests.size() + (Hook->InModal ? 1 : 0);
                canceledAtFree = Canceled;
                checkingAtFree = Spell->Checking && !Hook->InModal; // the message comes at the very end
                switch (victim) {
                case vComponent:
                    // Spell is owned by Main, but deleting it directly is the case under test.
                    delete Spell;
                    break;
                case vMemo:
                    delete memo;
                    break;
                case vEditor:
                    delete Editor;
                    break;
                case vMain:
                    delete Main;
                    break;
                }
            };
            try {
                Spell->CheckMemo(memo);
            } catch (const EScriptError& e) {
                ADD_FAILURE() << e.what();
            }
            Hook->OnPump = nullptr;
            // The check never reached pump k, so it ran to its end as the script says. "teh"
            // became "the" and "sta" was ignored.
            if (!fired) {
                // Past the end of the check: it ran as the script says.
                EXPECT_EQ(memo->Text(), "the" + text.substr(3) + " sta");
                EXPECT_EQ(Script().Requests.size(), 1u);
                break;
            }
            EXPECT_EQ(Script().Requests.size(), boxesAtFree) << "no completion message after the loss";
            // Both victims free the component, vMain through ownership. The text must stay as it
            // was at the free.
            if (victim == vComponent || victim == vMain) {
                EXPECT_TRUE(SpellGone());
                EXPECT_EQ(memo->Text(), textAtFree) << "the text as the check had left it";
            } else {
                EXPECT_FALSE(SpellGone());
                EXPECT_FALSE(Spell->Checking);
                EXPECT_EQ(Spell->Parser, nullptr);
                // After losing the memo or the editor, the check still reports completion once. It
                // adds one cancel only if it was still checking outside the final box.
                EXPECT_EQ(Completed, 1);
                EXPECT_EQ(Canceled, canceledAtFree + (checkingAtFree ? 1 : 0));
            }
            ExpectNoDialogs();
            Script().Clear();
        }
        // k is one past the last pump reached, so more than ten pumps were seen for each victim.
        EXPECT_GT(k, 10) << "the check lets messages run at many places";
    }
}

// ---- application code that lets messages run, or frees things, while the check is in the middle of its work
// ----

namespace {

// A button of the spelling dialog pressed by the person while messages run, if it can be pressed.
void Press(const char* Button) {
    // Does nothing when there is no stock dialog, no such button, or a disabled or hidden one,
    // just as a click would do nothing.
    TVelmicSpellDialog* d = StockDialog();
    auto* button = d ? dynamic_cast<TButton*>(d->FindComponent(Button)) : nullptr;
    if (button && button->Enabled() && button->Visible()) button->Click();
}

// An application memo that holds the component the usual way and forgets it when it is freed.
class THoldingMemo : public TMemo {
public:
    using TMemo::TMemo;
    TVelmicSpell* Spell = nullptr;
    void Hold(TVelmicSpell* S) {
        Spell = S;
        // Registering with FreeNotification is what makes the component's destruction reach
        // Notification below as opRemove.
        S->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TMemo::Notification(AComponent, Operation);
        // Clears the pointer only for the held component, so the test can see that the notice
        // came.
        if (Operation == opRemove && AComponent == Spell) Spell = nullptr;
    }
};

// Lets messages run when it hears that a component goes, as a component whose handlers repaint does.
class TPumpingListener : public TComponent {
public:
    using TComponent::TComponent;
    int Heard = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Every removal notice it hears makes messages run, including the notice of the spelling
        // dialog form going away.
        if (Operation == opRemove) {
            ++Heard;
            Application->ProcessMessages();
        }
    }
};

} // namespace

// These cases use the same Seen record and RunLifeCases driver as the case table above.
TEST_F(LifetimeTest, ApplicationCodeNeverPullsTheGroundFromUnderACheck) {
    using T = LifetimeTest;
    // A dialog of the application's: the stock form, made and handed back by the application.
    const auto supply = [](T& t) {
        // The application makes the stock dialog itself in OnCreateDialog and deletes it in
        // OnFreeDialog.
        t.Spell->OnCreateDialog = [](TObject*, TForm*& F) { F = new TVelmicSpellDialog(Application); };
        t.Spell->OnFreeDialog = [](TObject*, TForm*& F) { delete F; };
    };
    const std::vector<LifeCase> cases{
        {"OnDeactivate frees the component when the person goes to the editor",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             // The component is freed when the dialog loses activation. Stops show "zork" and the
             // memo text is left unchanged.
             t.Spell->OnDeactivate = [&t](TObject*) { delete t.Spell; };
             Script().Do("the person clicks into the editor", [memo] { memo->SetFocus(); });
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        {"OnDeactivate lets messages run while the close of the main window is queued",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             // Pumping in OnDeactivate lets the queued release of Main run there. This frees the
             // component from inside its own deactivation.
             t.Spell->OnDeactivate = [](TObject*) { Application->ProcessMessages(); };
             Script().Do("the person closes the main window; the editor takes the focus", [&t] {
                 t.Main->Release();
                 t.Editor->Activate();
             });
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        {"OnFreeDialog of a supplied dialog releases the form and frees the component",
         {true, 0, 1, {"zork", "qq"}, "so zork qq", 1},
         [&supply](T& t) {
             supply(t);
             t.Spell->OnFreeDialog = [&t](TObject*, TForm*& F) {
                 // Release only queues the dialog's free, while the component is deleted at once
                 // inside its own handler. Seen still expects one completion and the completion
                 // box.
                 F->Release();
                 delete t.Spell;
             };
             Script().Click(In("Ignore")).Click(In("Ignore")).Answer(mrOk);
             return t.CheckText("so zork qq");
         }},
        {"Ignore pressed while OnCheckCanceled of a lost check lets messages run",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq cta");
             t.Spell->OnCheckCanceled = [&t](TObject*) {
                 ++t.Canceled;
                 // Both presses happen while a lost check reports its cancel. Seen expects a
                 // single cancel and a single completion, and no stop beyond "zork".
                 Press("Ignore");
                 Press("ChangeAll");
                 Application->ProcessMessages();
             };
             Script().Do("close the editor", [&t] { t.Editor->Release(); });
             t.Spell->CheckMemo(memo);
             return string();
         }},
        {"Options pressed again while OnSetupCreate lets messages run: one configuration dialog",
         {false, 1, 1, {"zork"}, "so zork qq", 1},
         [](T& t) {
             int setups = 0;
             t.Spell->OnSetupCreate = [&setups](TObject*, TForm*&) {
                 ++setups;
                 // The second press comes while the first configuration dialog is being made.
                 // setups stays at one.
                 Press("Options");
                 Application->ProcessMessages();
             };
             Script().Click(In("Options")).Click("ConfigDialog.CancelButton").Click(In("Cancel")).Answer(mrOk);
             const string text = t.CheckText("so zork qq");
             EXPECT_EQ(setups, 1);
             return text;
         }},
        {"Cancel pressed while the memo's OnChange lets messages run during Change: carried out at the next stop",
         {false, 1, 1, {"zork", "qq"}, "so zorb qq", 1},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             memo->OnChange = [](TObject*) {
                 // The Cancel is pressed during the change from "zork" to "zorb". Seen has the
                 // check go on to "qq" and cancel there, with the change kept.
                 Press("Cancel");
                 Application->ProcessMessages();
             };
             Script().Type(In("WordEdit"), "zorb").Click(In("Change")).Answer(mrOk);
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        {"the editor closed while the memo's OnChange lets messages run during Change",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             memo->OnChange = [&t](TObject*) {
                 t.Editor->Release();
                 Application->ProcessMessages();
             };
             Script().Type(In("WordEdit"), "zorb").Click(In("Change"));
             t.Spell->CheckMemo(memo);
             return string();
         }},
        {"a supplied dialog's busy sign lets messages run while Cancel is pressed",
         {false, 1, 1, {"zork"}, "so zork qq", 1},
         [&supply](T& t) {
             supply(t);
             // Auto-suggest makes the dialog start suggestions at each stop, which fires the busy
             // signs wired below.
             t.Spell->Configuration->Options.Include(soAutoSuggest);
             t.Spell->BackgroundSuggestions = true;
             int signs = 0;
             t.Spell->OnAfterCreate = [&signs](TObject*, TForm*& F) {
                 TDialogControl* c = FindDialogControl(*F);
                 const TNotifyEvent busy = [&signs](TObject*) {
                     ++signs;
                     Press("Cancel");
                     Application->ProcessMessages();
                 };
                 // The same handler is set on all four signs, so Cancel can be pressed at
                 // whichever sign fires first.
                 c->OnSuggestStart = c->OnSuggestEnd = c->OnBackgroundStart = c->OnBackgroundEnd = busy;
             };
             Script().Answer(mrOk);
             const string text = t.CheckText("so zork qq");
             EXPECT_GE(signs, 1);
             return text;
         }},
        {"a supplied dialog freed by its own busy sign",
         {false, 1, 1, {}, "so zork qq", 0},
         [&supply](T& t) {
             supply(t);
             t.Spell->Configuration->Options.Include(soAutoSuggest);
             t.Spell->OnAfterCreate = [](TObject*, TForm*& F) {
                 // The dialog deletes itself at its first suggestion start. Seen records no stop,
                 // since the form is gone before OnMisspelledWord runs.
                 FindDialogControl(*F)->OnSuggestStart = [F](TObject*) { delete F; };
             };
             return t.CheckText("so zork qq");
         }},
        {"a queued call of the dialog form while a component hears of its destruction and lets messages run",
         {false, 1, 1, {"zork"}, "so zork qq", 0},
         [&supply](T& t) {
             supply(t);
             // The listener is owned by Main, so it hears removal notices, such as the dialog
             // form's, and pumps at each one.
             auto* listener = new TPumpingListener(t.Main);
             Script().Do("the application frees its dialog with a call queued for it", [] {
                 TForm* form = StockDialog();
                 // The call is queued against the form and the form is deleted straight after, so
                 // the queued call must not reach it.
                 Application->PostCall([form] { form->SetCaption("late"); }, form);
                 delete form;
             });
             const string text = t.CheckText("so zork qq");
             EXPECT_GE(listener->Heard, 1);
             return text;
         }},
        {"the control taking the focus freed by OnDeactivate",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             // The memo is freed just as it is meant to take the focus. Seen expects the check to
             // end cancelled.
             t.Spell->OnDeactivate = [memo](TObject*) { delete memo; };
             Script().Do("the person clicks into the editor", [memo] { memo->SetFocus(); });
             t.Spell->CheckMemo(memo);
             return string();
         }},
        {"a control that holds the component still hears of its end after a check of it",
         {true, 0, 2, {"zork", "qq"}, "so zork qq", 2},
         [](T& t) {
             TMemo* editorMemo = t.EditorMemo("");
             auto* memo = new THoldingMemo(t.Editor);
             memo->SetParent(t.Editor);
             memo->SetText("so zork qq");
             // Only the holding memo remains on the editor, so CheckComponents later walks that
             // one control.
             delete editorMemo;
             memo->Hold(t.Spell);
             // Ignore All on both words, then one OK for each of the two completion boxes. Seen
             // counts two completions and two requests.
             Script().Click(In("IgnoreAll")).Click(In("IgnoreAll")).Answer(mrOk).Answer(mrOk);
             t.Spell->CheckControl(memo);
             // The check must leave the application's own free-notification link in place.
             EXPECT_EQ(memo->Spell, t.Spell);
             t.Spell->CheckComponents(t.Editor); // and a walk over its form: no stop, no message
             delete t.Spell;
             EXPECT_EQ(memo->Spell, nullptr) << "told of the component's end";
             return memo->Text();
         }},
        {"the program told to end during a plain check: the completion message with emAlways",
         {false, 1, 1, {"zork"}, "so zork qq", 1},
         [](T& t) {
             // With emAlways, the completion box still comes after Terminate, and its OK is
             // scripted.
             Script().Do("the main form closes", [] { Application->Terminate(); }).Answer(mrOk);
             return t.CheckText("so zork qq");
         }},
    };
    RunLifeCases<LifetimeTest>(*this, cases);
}

// ---- the sweep: at the k-th call out of the component, something goes or the person acts ----

namespace {

// sStrokes is the count of strokes. The sweep loops up to it, and StrokeNames is indexed by these
// values, so the two must keep the same order.
enum TStroke { sFreeComponent, sFreeControl, sReleaseEditor, sReleaseMain, sFreeDialog, sPersonActs, sStrokes };
const char* const StrokeNames[] = {"free the component",     "free the checked control",
                                   "release the editor form", "release the component's form",
                                   "free the spelling dialog", "let messages run while the person acts"};

// The parser's source is the control, as the class the parser knows it by.
bool IsSource(const TParser& P, TControl* C) {
    // One object can sit at a different address as each base class, so the parser's source is
    // compared against each of these views of the control.
    return P.Source == static_cast<void*>(dynamic_cast<TCustomMemo*>(C)) ||
           P.Source == static_cast<void*>(dynamic_cast<TCustomEdit*>(C)) ||
           P.Source == static_cast<void*>(dynamic_cast<TWinControl*>(C));
}

struct TSweepScenario {
    const char* Name;
    // Makes the editors (into Controls), writes the script and runs the checks.
    std::function<void(LifetimeTest&, std::vector<TControl*>& Controls)> Run;
    const char* Text; // the first control's text after a run with no stroke
};

} // namespace

// Adds the out-call checks to LifetimeTest. Instrument must run after Make, because it wraps the
// handlers that Make set.
class LifetimeSweep : public LifetimeTest {
public:
    void TearDown() override {
        // OutcallWatcher is set on the class, not on one component. Clearing it keeps a failed
        // case's watcher and its captures out of later tests.
        TVelmicSpell::OutcallWatcher = nullptr;
        LifetimeTest::TearDown();
    }

    // Every handler of the component, its dialog and the checked memos counts the times it was called other
    // than through the component's one way out.
    void Instrument() {
        // A call counts as a violation when the component still exists but reports no out call in
        // progress. That means the handler was reached without going through the component's
        // out-call path.
        const auto check = [this] {
            if (!SpellGone() && Spell->Outcalls() == 0) ++Violations;
        };
        TVelmicSpell& s = *Spell;
        // The old handler is captured by value and still called, so Make's counters keep counting
        // under the check.
        const auto chain = [check](TNotifyEvent& E) {
            E = [check, old = E](TObject* Sender) {
                check();
                if (old) old(Sender);
            };
        };
        chain(s.OnMisspelledWord);
        chain(s.OnCheckComplete);
        chain(s.OnCheckCanceled);
        chain(s.OnDeactivate);
        // The case conversions are done here with plain library calls, so the check can run on
        // every conversion call.
        s.OnGetLowerCase = [check](TObject*, string& Match, const string&) {
            check();
            Match = AnsiLowerCase(Match);
        };
        s.OnGetUpperCase = [check](TObject*, string& Match, const string&) {
            check();
            Match = AnsiUpperCase(Match);
        };
        s.OnMatchCase = [check](TObject*, string& Match, const string& Original) {
            check();
            TVelmicSpell::MatchCase(Match, Original);
        };
        s.OnSetupCreate = [check](TObject*, TForm*&) { check(); };
        // Moves the dialog to 600, 400, keeping its size. This only takes effect where
        // InitialPosition lets the application place the dialog.
        s.OnPositionDialog = [check](TObject*, TForm*& F) {
            check();
            F->SetBounds(600, 400, F->Width(), F->Height());
        };
        s.OnAfterCreate = [check](TObject*, TForm*& F) {
            check();
            TDialogControl* c = FindDialogControl(*F);
            // A form without a dialog control has nothing more to wrap.
            if (!c) return;
            c->OnChangeEnabled = [check, old = c->OnChangeEnabled](TObject* S, Integer I, bool V) {
                check();
                if (old) old(S, I, V);
            };
            c->OnSetCaption = [check, old = c->OnSetCaption](TObject* S, Integer I, const string& T) {
                check();
                if (old) old(S, I, T);
            };
            for (TNotifyEvent* e : {&c->OnSuggestStart, &c->OnSuggestEnd, &c->OnBackgroundStart,
                                    &c->OnBackgroundEnd, &c->OnResize})
                *e = [check, old = *e](TObject* S) {
                    check();
                    if (old) old(S);
                };
        };
        // Main is used as the listener's owner. Every change notice the component sends goes
        // through the check.
        s.AddListener(Main, [check](TObject*, Integer, TUndo*) { check(); });
    }
    void InstrumentMemo(TMemo* Memo) {
        // Replaces any OnChange the memo had. Every change made to the memo's text is then
        // checked.
        Memo->OnChange = [this](TObject*) {
            if (!SpellGone() && Spell->Outcalls() == 0) ++Violations;
        };
    }
    void SupplyDialog() {
        Spell->OnCreateDialog = [this](TObject*, TForm*& F) {
            if (!SpellGone() && Spell->Outcalls() == 0) ++Violations;
            F = new TVelmicSpellDialog(Application);
        };
        Spell->OnFreeDialog = [this](TObject*, TForm*& F) {
            if (!SpellGone() && Spell->Outcalls() == 0) ++Violations;
            // Releases rather than deletes, so the form goes only when messages next run.
            if (F) F->Release();
        };
    }

    // Answers whether something went at once.
    bool Stroke(TStroke S, std::vector<TControl*>& Controls, std::mt19937& Random) {
        switch (S) {
        case sFreeComponent:
            delete Spell;
            return true;
        case sFreeControl: {
            // Takes the first control that still exists, then replaces it with any existing
            // control that the parser reads. The control under check is preferred when there is
            // one. With no existing control, nothing is deleted.
            TControl* victim = nullptr;
            for (TControl* c : Controls)
                if (TControl::Exists(c) && (!victim || (Spell->Parser && IsSource(*Spell->Parser, c)))) victim = c;
            delete victim;
            break;
        }
        case sReleaseEditor:
            if (TControl::Exists(Editor)) Editor->Release();
            break;
        case sReleaseMain:
            Main->Release();
            break;
        case sFreeDialog:
            if (TCustomForm* d = Screen->FindForm(Dialog)) {
                delete d;
                return true;
            }
            break;
        case sPersonActs: {
            // The actions open to the person: each enabled, visible dialog button, closing the
            // dialog, and closing the editor. One is picked with the seeded generator, so a
            // failing run can be repeated.
            std::vector<std::function<void()>> acts;
            if (TCustomForm* d = Screen->FindForm(Dialog)) {
                for (Integer i = 0; i < d->ComponentCount(); ++i)
                    if (auto* b = dynamic_cast<TButton*>(d->Components(i)); b && b->Enabled() && b->Visible())
                        acts.push_back([b] { b->Click(); });
                acts.push_back([d] { d->Close(); });
            }
            if (TControl::Exists(Editor)) acts.push_back([this] { Editor->Close(); });
            if (!acts.empty()) acts[Random() % acts.size()]();
            // Messages run even when nothing was picked, so a stroke always lets queued work
            // happen.
            Application->ProcessMessages();
            break;
        }
        default:
            break;
        }
        return false;
    }

    int Violations = 0;
};

TEST_F(LifetimeSweep, SomethingGoesOrThePersonActsAtAnyCallOut) {
    using T = LifetimeTest;
    string seedText = std::getenv("VL_SWEEP_SEED") ? std::getenv("VL_SWEEP_SEED") : "";
    // An empty or missing VL_SWEEP_SEED means a fresh seed from std::random_device. Otherwise the
    // given number repeats an earlier run's choices.
    const std::uint32_t seed = seedText.empty() ? std::random_device()() : std::stoul(seedText);
    SCOPED_TRACE("VL_SWEEP_SEED=" + std::to_string(seed));
    // Also up front, for a run that does not come back.
    std::fprintf(stderr, "VL_SWEEP_SEED=%u\n", static_cast<unsigned>(seed));
    std::mt19937 random(seed);
    // Static, so it lives across every run of the syntax memo scenario that hands it to
    // SetSyntaxMemoSpelling.
    static TVelmicMemoSpelling memoSpelling;

    const std::vector<TSweepScenario> scenarios{
        {"the stock dialog: Change, Change All and its automatic replacement, Undo Last, Options OK, a memo "
         "with an OnChange handler",
         [](T& t, std::vector<TControl*>& Controls) {
             TMemo* memo = t.EditorMemo("teh cat zork on zork the mat qq xyz");
             // Run receives the base fixture, and this test's fixture is a LifetimeSweep, so the
             // cast reaches InstrumentMemo.
             static_cast<LifetimeSweep&>(t).InstrumentMemo(memo);
             Controls = {memo};
             Script()
                 .Type(In("WordEdit"), "the")
                 .Click(In("Change"))
                 .Type(In("WordEdit"), "cat")
                 .Click(In("ChangeAll"))
                 .Click(In("UndoLast"))
                 .Click(In("Ignore"))
                 .Click(In("Options"))
                 .Click("ConfigDialog.OKButton")
                 .Click(In("Start"))
                 .Click(In("Ignore"))
                 .Click(In("Ignore"))
                 .Answer(mrOk);
             t.Spell->CheckMemo(memo);
         },
         "the cat zork on cat the mat qq xyz"},
        {"a supplied dialog, suggestions with the background run, Options Cancel, the dialog placed by the "
         "application",
         [](T& t, std::vector<TControl*>& Controls) {
             static_cast<LifetimeSweep&>(t).SupplyDialog();
             t.Spell->Configuration->Options.Include(soAutoSuggest);
             t.Spell->BackgroundSuggestions = true;
             // User-defined placement leaves the dialog's position to the application's
             // OnPositionDialog, which is instrumented.
             t.Spell->InitialPosition = ipUserDefined;
             TMemo* memo = t.EditorMemo("so Zork qq");
             Controls = {memo};
             Script()
                 .Click(In("Options"))
                 .Click("ConfigDialog.CancelButton")
                 .Click(In("Start"))
                 .Click(In("Ignore"))
                 .Click(In("Ignore"))
                 .Answer(mrOk);
             t.Spell->CheckMemo(memo);
         },
         "so Zork qq"},
        {"CheckComponents over a form with three editors",
         [](T& t, std::vector<TControl*>& Controls) {
             TMemo* memo = t.EditorMemo("two xyzzy");
             auto* edit = new TEdit(t.Editor);
             edit->SetParent(t.Editor);
             edit->SetBounds(8, 140, 300, 24);
             edit->SetText("cta one");
             auto* third = new TMemo(t.Editor);
             third->SetParent(t.Editor);
             third->SetBounds(8, 170, 300, 60);
             third->SetText("so qq");
             // Only the third editor gets the instrumented OnChange, so changes made late in the
             // walk are checked.
             static_cast<LifetimeSweep&>(t).InstrumentMemo(third);
             Controls = {memo, edit, third};
             Script()
                 .Click(In("Ignore"))
                 .Answer(mrOk)
                 .Type(In("WordEdit"), "cat")
                 .Click(In("Change"))
                 .Answer(mrOk)
                 .Type(In("WordEdit"), "so")
                 .Click(In("Change"))
                 .Answer(mrOk);
             t.Spell->CheckComponents(t.Editor);
         },
         "two xyzzy"},
        {"live checking on a syntax memo, its live menu, and a check of it",
         [](T& t, std::vector<TControl*>& Controls) {
             SetSyntaxMemoSpelling(&memoSpelling);
             t.EditorMemo("");
             auto* memo = new TSyntaxMemo(t.Editor);
             memo->SetParent(t.Editor);
             memo->SetBounds(8, 140, 380, 100);
             memo->SetText("the cat helo on the mta helo");
             Controls = {memo};
             t.Spell->ImmediateChangeAll = true;
             memo->SetSpellChecker(t.Spell);
             memo->SetLiveSpell(true);
             // Turning live checking on already calls out of the component, so a stroke may have
             // freed it or the memo before the check starts.
             if (t.SpellGone() || !TControl::Exists(memo)) return;
             Script().Type(In("WordEdit"), "held").Click(In("ChangeAll")).Click(In("IgnoreAll")).Answer(mrOk);
             t.Spell->CheckWinAPIEditor(memo);
             if (t.SpellGone() || !TControl::Exists(memo)) return;
             Script().ChoosePopup("Ignore All");
             string word = "mta";
             t.Spell->LiveMenu(memo, 62, 10, 10, word);
         },
         "the cat held on the mta held"},
    };

    // Each scenario first runs clean to count its out calls. It then runs again with every stroke
    // at random call numbers within that count.
    for (const TSweepScenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        std::vector<TControl*> controls;
        // A run with no stroke: how many calls out it makes, and that every handler ran through them.
        Reset();
        Make();
        Violations = 0;
        Instrument();
        Integer calls = 0;
        // Counts out calls only. No stroke is taken in this first run.
        TVelmicSpell::OutcallWatcher = [&calls](TVelmicSpell&, TVelmicSpell::TOutcall) { ++calls; };
        s.Run(*this, controls);
        TVelmicSpell::OutcallWatcher = nullptr;
        EXPECT_EQ(Violations, 0) << "a handler called other than through the one way out";
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_FALSE(Spell->Checking);
        ASSERT_FALSE(controls.empty());
        EXPECT_EQ(controls.front()->Text(), s.Text);
        // More than 20 out calls, so a random k spreads over many places.
        EXPECT_GT(calls, 20);
        Script().Clear();

        // A handful of places for every stroke, different ones each run.
        constexpr int perStroke = 5;
        for (int stroke = 0; stroke < sStrokes; ++stroke)
            for (int n = 0; n < perStroke; ++n) {
                // Gives k from 1 to calls. For example, calls = 37: random() % 37 is 0 to 36, and
                // adding 1 gives 1 to 37.
                const Integer k = static_cast<Integer>(random() % static_cast<std::uint32_t>(calls)) + 1;
                SCOPED_TRACE(string(StrokeNames[stroke]) + " at call out " + std::to_string(k));
                Reset();
                Make();
                Violations = 0;
                Instrument();
                controls.clear();
                Integer count = 0;
                bool struck = false, went = false;
                string textAtStroke;
                TControl* first = nullptr;
                // Fires once, at the k-th out call. It takes the first control's text before the
                // stroke, since the stroke may free that control or the component.
                TVelmicSpell::OutcallWatcher = [&](TVelmicSpell&, TVelmicSpell::TOutcall) {
                    if (struck || ++count != k) return;
                    struck = true;
                    first = controls.empty() ? nullptr : controls.front();
                    textAtStroke = TControl::Exists(first) ? first->Text() : string();
                    // The random generator is shared, so a person's act also draws from the seeded
                    // sequence.
                    went = Stroke(static_cast<TStroke>(stroke), controls, random);
                };
                bool stuck = false;
                try {
                    s.Run(*this, controls);
                } catch (const EScriptError&) {
                    // The person's steps no longer fit what the check shows after the stroke.
                    stuck = true;
                }
                TVelmicSpell::OutcallWatcher = nullptr;
                EXPECT_EQ(Violations, 0);
                // A check the person gave up on is left running, as a person who walks away leaves it.
                if (!SpellGone() && !stuck) {
                    EXPECT_FALSE(Spell->Checking);
                    EXPECT_EQ(Spell->Parser, nullptr);
                }
                // What went at the stroke left the text as it was then.
                if (went && !stuck && TControl::Exists(first) && first == controls.front() &&
                    controls.size() == 1) {
                    EXPECT_EQ(first->Text(), textAtStroke);
                }
                Script().Clear();
                // Lets queued releases run before the screen is searched for a dialog left behind.
                Application->ProcessMessages();
                if (!SpellGone() && !stuck) {
                    EXPECT_EQ(Screen->FindForm(Dialog), nullptr);
                }
            }
    }
}
