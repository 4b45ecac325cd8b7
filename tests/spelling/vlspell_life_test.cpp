// Application code inside a check, where the person still acts: a form closed twice while a handler lets
// messages run, a check lost while the configuration dialog is up, the checked text set by the application at
// a stop, and the handlers the dialog and the live links call. Each case says what the person sees; nothing
// freed may be touched (the sanitizer build sees to that).
#include "CheckLifeKit.h"
#include "SpellTestKit.h"
#include "adapters/vlWPT.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlSDlg32.h"
#include "tests/platform/wptools/WPMarks.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

using namespace spelltest;

namespace {

// The headless backend with a hand inside the next modal request (a popup menu, a message box), where a
// window system would run the person's other events.
class TModalHookBackend : public THeadlessBackend {
public:
    TModalAnswer ModalRequest(const TModalRequest& Request) override {
        if (OnModal) std::exchange(OnModal, nullptr)();
        return THeadlessBackend::ModalRequest(Request);
    }
    std::function<void()> OnModal;
};

class LifeTest : public ::testing::Test {
public:
    void SetUp() override {
        WriteDct(Folder, "english.dct",
                 {"the", "cat", "sat", "on", "mat", "one", "two", "so", "help", "hello"});
        Reset();
    }
    void TearDown() override {
        Hook->OnModal = nullptr;
        Token.reset();
        HeadlessReset();
    }

    void Reset() {
        HeadlessReset();
        auto backend = std::make_unique<TModalHookBackend>();
        Hook = backend.get();
        SetBackend(std::move(backend));
        Stops.clear();
        Completed = Canceled = 0;
        Token.reset();
        Editor = nullptr;
    }

    // The component on a form of its own ("Main"), as an application places it.
    void Make() {
        WriteConfig(Folder, {{"english.dct"}}, {}, -1, {});
        Main = new TForm(Application);
        Main->SetName("Main");
        Spell = ReadSpell(Folder, "  EndShowMessage = emAlways\n").release();
        Main->InsertComponent(Spell);
        Token.emplace(*Spell);
        Spell->OnMisspelledWord = [this](TObject*) { Stops.push_back(Spell->CurrentWord); };
        Spell->OnCheckComplete = [this](TObject*) { ++Completed; };
        Spell->OnCheckCanceled = [this](TObject*) { ++Canceled; };
    }
    bool SpellGone() const { return Token->Gone(); }
    TMemo* EditorMemo(const string& S) { return ShowEditorMemo(S, Editor); }
    string CheckText(const string& S) {
        Text = S;
        Spell->CheckString(Text);
        return Text;
    }
    // A dialog of the application's: the stock form, made and handed back by the application.
    void Supply() {
        Spell->OnCreateDialog = [](TObject*, TForm*& F) { F = new TVelmicSpellDialog(Application); };
        Spell->OnFreeDialog = [](TObject*, TForm*& F) { delete F; };
    }
    // A form freed when it is closed, its close box clicked twice before messages run.
    static void FreedOnClose(TForm* Form) {
        Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    }
    static void DoubleClickCloseBox(TForm* Form) {
        Script().Do("a double click on the close box of " + Form->Name(), [Form] {
            Form->UserClose();
            Form->UserClose();
        });
    }
    // The person's steps run while the application's message loop goes round.
    static void RunTheLoop() {
        for (int i = 0; i < 50 && !Script().Empty(); ++i) Application->ProcessMessages();
        Application->ProcessMessages();
    }
    static void ExpectNoDialogs() {
        Application->ProcessMessages();
        EXPECT_EQ(Screen->FindForm(Dialog), nullptr);
        EXPECT_EQ(Screen->FindForm("ConfigDialog"), nullptr);
    }

    TempFolder Folder;
    TModalHookBackend* Hook = nullptr;
    TForm* Main = nullptr;
    TForm* Editor = nullptr;
    string Text;
    TVelmicSpell* Spell = nullptr; // owned by Main
    std::optional<TVelmicSpell::TLifeToken> Token;
    std::vector<string> Stops;
    int Completed = 0, Canceled = 0;
};

using LifeCase = TLifeCase<LifeTest>;

} // namespace

TEST_F(LifeTest, WhatThePersonSeesWhenApplicationCodeRunsInsideACheck) {
    using T = LifeTest;
    const std::vector<LifeCase> cases{
        // ---- a form destroyed once ----
        {"the editor's close box clicked twice while its OnDestroy lets messages run",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             FreedOnClose(t.Editor);
             int destroyed = 0;
             t.Editor->OnDestroy = [&destroyed](TObject*) {
                 ++destroyed;
                 Application->ProcessMessages();
             };
             DoubleClickCloseBox(t.Editor);
             t.Spell->CheckMemo(memo);
             EXPECT_EQ(destroyed, 1);
             EXPECT_EQ(Screen->FindForm("Editor"), nullptr);
             return string();
         }},
        {"the component's form closed twice while a supplied dialog's OnFreeDialog lets messages run",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             t.Supply();
             int handedBack = 0;
             t.Spell->OnFreeDialog = [&handedBack](TObject*, TForm*& F) {
                 ++handedBack;
                 delete F;
                 F = nullptr;
                 Application->ProcessMessages();
             };
             FreedOnClose(t.Main);
             DoubleClickCloseBox(t.Main);
             const string text = t.CheckText("so zork qq");
             EXPECT_EQ(handedBack, 1);
             EXPECT_EQ(Screen->FindForm("Main"), nullptr);
             return text;
         }},
        // ---- a check that does not wait, lost while Setup is up ----
        {"Options, then the editor closed, then Cancel: the check ends and the next one runs",
         {false, 1, 2, {"zork"}, "", 1},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             t.Spell->WaitForCompletion = false;
             Script()
                 .Click(In("Options"))
                 .Do("close the editor", [&t] { t.Editor->Release(); })
                 .Click("ConfigDialog.CancelButton");
             t.Spell->CheckMemo(memo);
             RunTheLoop();
             EXPECT_FALSE(t.Spell->Checking);
             EXPECT_EQ(StockDialog(), nullptr) << "not left on a word of a closed editor";
             // A later check of the application is not refused.
             Script().Answer(mrOk);
             string later = "one cat";
             t.Spell->CheckString(later);
             RunTheLoop();
             return string();
         }},
        {"OnSetupCreate lets messages run while the editor is closed: the check ends after Cancel",
         {false, 1, 1, {"zork"}, "", 0},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             t.Spell->WaitForCompletion = false;
             t.Spell->OnSetupCreate = [&t](TObject*, TForm*&) {
                 t.Editor->Release();
                 Application->ProcessMessages();
             };
             Script().Click(In("Options")).Click("ConfigDialog.CancelButton");
             t.Spell->CheckMemo(memo);
             RunTheLoop();
             EXPECT_FALSE(t.Spell->Checking);
             return string();
         }},
        {"Options, then the supplied dialog freed, then OK: the check ends",
         {false, 1, 1, {"zork"}, "so zork qq", 0},
         [](T& t) {
             t.Supply();
             t.Spell->WaitForCompletion = false;
             Script()
                 .Click(In("Options"))
                 .Do("the application frees its dialog", [] { delete StockDialog(); })
                 .Click("ConfigDialog.OKButton");
             const string text = t.CheckText("so zork qq");
             RunTheLoop();
             EXPECT_FALSE(t.Spell->Checking);
             return text;
         }},
        // ---- the application sets the checked text at a stop ----
        {"the text set as the person presses Change: nothing written, back to Start",
         {false, 0, 1, {"zork"}, "one two", 1},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             Script()
                 .Type(In("WordEdit"), "cat")
                 .Do("a timer sets the text as the person presses Change, twice",
                     [memo] {
                         memo->SetText("one two");
                         StockDialog()->Change->Click();
                         StockDialog()->Change->Click();
                     })
                 .Do("look at the dialog", [] { ExpectBackAtStart(); })
                 .Click(In("Start"))
                 .Answer(mrOk);
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        {"the text set while OnMisspelledWord lets messages run: the stop shows Start",
         {false, 0, 1, {"zork"}, "one two", 1},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             t.Spell->OnMisspelledWord = [&t, memo](TObject*) {
                 t.Stops.push_back(t.Spell->CurrentWord);
                 Application->PostCall([memo] { memo->SetText("one two"); }, memo);
                 Application->ProcessMessages();
             };
             Script().Do("look at the dialog", [] { ExpectBackAtStart(); }).Click(In("Start")).Answer(mrOk);
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        {"text added after the word on show: Change still lands on the word",
         {false, 0, 1, {"zork", "qq"}, "so cat qq two", 1},
         [](T& t) {
             TMemo* memo = t.EditorMemo("so zork qq");
             Script()
                 .Type(In("WordEdit"), "cat")
                 .Do("a timer adds to the text", [memo] { memo->SetText("so zork qq two"); })
                 .Click(In("Change"))
                 .Click(In("Ignore"))
                 .Answer(mrOk);
             t.Spell->CheckMemo(memo);
             return memo->Text();
         }},
        // ---- the handlers the component calls ----
        {"OnHelp lets messages run while the person presses Ignore: carried out once help returns",
         {false, 0, 1, {"zork", "qq"}, "so zork qq", 1},
         [](T& t) {
             int helped = 0;
             Application->OnHelp = [&t, &helped](Word, Integer, bool& CallHelp) {
                 ++helped;
                 CallHelp = false;
                 StockDialog()->Ignore->Click();
                 Application->ProcessMessages();
                 EXPECT_EQ(t.Stops.size(), 1u) << "the check does not move on under the application's help";
                 return true;
             };
             Script().Click(In("Help")).Click(In("Ignore")).Answer(mrOk);
             const string text = t.CheckText("so zork qq");
             EXPECT_EQ(helped, 1);
             return text;
         }},
        {"OnHelp frees the component",
         {true, 0, 0, {"zork"}, "so zork qq", 0},
         [](T& t) {
             Application->OnHelp = [&t](Word, Integer, bool& CallHelp) {
                 CallHelp = false;
                 delete t.Spell;
                 return true;
             };
             Script().Click(In("Help"));
             return t.CheckText("so zork qq");
         }},
        {"OnCreateDialog frees the component",
         {true, 0, 0, {}, "so zork qq", 0},
         [](T& t) {
             t.Spell->OnCreateDialog = [&t](TObject*, TForm*& F) {
                 delete t.Spell;
                 F = nullptr;
             };
             return t.CheckText("so zork qq");
         }},
        {"OnAfterCreate frees the component",
         {true, 0, 0, {}, "so zork qq", 0},
         [](T& t) {
             t.Spell->OnAfterCreate = [&t](TObject*, TForm*& F) {
                 delete t.Spell;
                 F = nullptr;
             };
             return t.CheckText("so zork qq");
         }},
    };
    RunLifeCases<LifeTest>(*this, cases);
}

// The word processor's live link after its menu: the editor, the component or the link itself may have gone
// while the menu was up, and the choice then touches none of them.
TEST_F(LifeTest, TheWordProcessorLinkAfterItsMenu) {
    struct TGoes {
        const char* Name;
        const char* Choice;
        std::function<void(LifeTest&, std::unique_ptr<TWPToolsLiveInterface>&)> Free;
        bool EditorStays;
    };
    const std::vector<TGoes> cases{
        {"the editor's form closed, Ignore All chosen", "Ignore All",
         [](LifeTest& t, auto&) {
             delete t.Editor;
             t.Editor = nullptr;
         },
         false},
        {"the editor's form closed, Spelling... chosen", "Spelling...",
         [](LifeTest& t, auto&) {
             delete t.Editor;
             t.Editor = nullptr;
         },
         false},
        {"the link freed, Spelling... chosen", "Spelling...", [](LifeTest&, auto& Link) { Link.reset(); },
         true},
        {"the link freed, Ignore All chosen", "Ignore All", [](LifeTest&, auto& Link) { Link.reset(); },
         true},
        {"the component freed, Ignore All chosen", "Ignore All", [](LifeTest& t, auto&) { delete t.Spell; },
         true},
    };
    for (const TGoes& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        Make();
        Editor = new TForm(Application);
        Editor->SetName("Editor");
        Editor->SetBounds(60, 80, 420, 300);
        auto* wp = new TWPRichText(Editor);
        wp->SetParent(Editor);
        wp->SetBounds(10, 10, 390, 240);
        wp->SetText("the helo cat");
        Editor->Show();
        auto link = std::make_unique<TWPToolsLiveInterface>(wp, Spell);
        link->SetActive(true);
        Hook->OnModal = [&] { c.Free(*this, link); };
        Script().ChoosePopup(c.Choice);
        const TPoint at = WPCharPoint(*wp, 0, 5); // in "helo"
        wp->UserRightClick(at.X, at.Y);
        Application->ProcessMessages();
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_EQ(Screen->FindForm(Dialog), nullptr) << "no check of a gone editor or by a gone link";
        if (c.EditorStays) {
            EXPECT_EQ(wp->Text(), "the helo cat");
        }
        if (!SpellGone()) {
            EXPECT_FALSE(Spell->Checking);
        }
        link.reset();
        Script().Clear();
    }
}

namespace {

// A checked control on the editor form: how a case sets and reads its text and starts its check (which
// returns when the check has ended).
struct TChecked {
    std::function<void(const string&)> Set;
    std::function<string()> Get;
    std::function<void()> Check;
};

// A control of class C on the editor form, holding "so zork qq".
template <class C> TChecked Placed(LifeTest& T, std::function<void(C*)> Check) {
    T.EditorMemo("")->SetVisible(false);
    auto* c = new C(T.Editor);
    c->SetParent(T.Editor);
    c->SetBounds(8, 140, 300, 80);
    c->SetText("so zork qq");
    return TChecked{[c](const string& S) { c->SetText(S); }, [c] { return c->Text(); },
                    [c, Check] { Check(c); }};
}

} // namespace

// The text set by the application as the person presses Change, on every kind of checked text that tells of
// its changes: nothing is written, the dialog goes back to Start, and Start checks the new text.
TEST_F(LifeTest, TextSetAtAStopOnEveryEditorKind) {
    struct TKind {
        const char* Name;
        std::function<TChecked(LifeTest&)> Make;
    };
    const std::vector<TKind> kinds{
        {"edit", [](LifeTest& t) { return Placed<TEdit>(t, [&t](TEdit* C) { t.Spell->CheckControl(C); }); }},
        {"memo", [](LifeTest& t) { return Placed<TMemo>(t, [&t](TMemo* C) { t.Spell->CheckControl(C); }); }},
        {"memo through the message-driven parser",
         [](LifeTest& t) { return Placed<TMemo>(t, [&t](TMemo* C) { t.Spell->CheckWinAPIEditor(C); }); }},
        {"rich edit",
         [](LifeTest& t) { return Placed<TRichEdit>(t, [&t](TRichEdit* C) { t.Spell->CheckControl(C); }); }},
        {"word processor",
         [](LifeTest& t) {
             return Placed<TWPRichText>(t, [&t](TWPRichText* C) {
                 t.Spell->CheckWithParser(std::make_unique<TWPCustomRtfEditParser>(C), C);
             });
         }},
    };
    for (const TKind& k : kinds) {
        SCOPED_TRACE(k.Name);
        Reset();
        Make();
        const TChecked checked = k.Make(*this);
        Script()
            .Type(In("WordEdit"), "cat")
            .Do("a timer sets the text as the person presses Change",
                [&checked] {
                    checked.Set("one two");
                    StockDialog()->Change->Click();
                })
            .Do("look at the dialog", [] { ExpectBackAtStart(); })
            .Click(In("Start"))
            .Answer(mrOk);
        checked.Check();
        EXPECT_EQ(checked.Get(), "one two");
        EXPECT_EQ(Stops, std::vector<string>{"zork"});
        EXPECT_EQ(Completed, 1);
        EXPECT_FALSE(Spell->Checking);
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        Script().Clear();
    }
}
