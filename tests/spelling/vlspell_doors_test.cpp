// Every write of a check into its editor and every call of a listener inside parser code is a door: the
// editor's change event or the listener is the application's code, and may let messages run while the person
// closes the editor or the component's form, or free them itself. After each door the parser and the
// component find out whether the control and the component still live, and unwind before the next step of
// Undo Last, a replacement or a parser's own tail touches what went. Nothing freed is touched (the sanitizer
// build sees to that), and the person sees the check end as a lost one and the component idle.
#include "CheckLifeKit.h"
#include "SpellTestKit.h"
#include "adapters/pmparser.h"
#include "adapters/vlWPT.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"
#include "platform/plusmemo/PlusMemo.h"
#include "platform/wptools/WPRichText.h"
#include "spelling/vlSDlg32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <utility>

using namespace spelltest;

namespace {

enum TEditorKind { ekMemo, ekEdit, ekRichEdit, ekPlusMemo, ekMessages, ekWordProcessor, ekKinds };
const char* const KindNames[] = {
    "memo", "edit", "rich edit", "plus memo", "message-driven parser on a memo", "word processor"};

// The two Undo Last cases: of a plain Change, and of the deletion of a repeated word.
enum TUndoCase { ucChange, ucRepeated };
const char* const UndoCaseNames[] = {"Undo Last of a Change", "Undo Last of a deleted repeated word"};
const char* const UndoCaseTexts[] = {"so zork qq", "the the cat zork"};

TCustomForm* SpellDialog() {
    return Screen->FindForm(Dialog);
}

// A button of the spelling dialog as the person presses it, if it can be pressed.
bool Press(const char* Button) {
    TCustomForm* d = SpellDialog();
    auto* b = d ? dynamic_cast<TButton*>(d->FindComponent(Button)) : nullptr;
    if (!b || !b->Enabled() || !b->Visible()) return false;
    b->Click();
    return true;
}

void FreeOnClose(TForm& Form) {
    Form.OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
}

class DoorsTest : public ::testing::Test {
public:
    void SetUp() override {
        WriteDct(Folder, "english.dct", {"the", "cat", "sat", "on", "mat", "one", "two", "so"});
        WriteConfig(Folder, {{"english.dct"}}, {}, -1, {soRepeated});
        Reset();
    }
    void TearDown() override {
        TVelmicSpell::OutcallWatcher = nullptr;
        TTextModel::ChangeWatcher = nullptr;
        Token.reset();
        HeadlessReset();
    }

    void Reset() {
        TVelmicSpell::OutcallWatcher = nullptr;
        TTextModel::ChangeWatcher = nullptr;
        HeadlessReset();
        RandomReset();
        SetBackend(std::make_unique<THeadlessBackend>());
        Token.reset();
        Spell = nullptr;
        Main = Editor = nullptr;
        Control = nullptr;
        CheckedModel = nullptr;
        OnEdit = nullptr;
        Completed = Canceled = 0;
    }

    // The component on a form of its own that is freed when closed, as an application places it.
    TVelmicSpell& Make(const string& Extra = "  EndShowMessage = emAlways\n") {
        Main = new TForm(Application);
        Main->SetName("Main");
        FreeOnClose(*Main);
        Spell = ReadSpell(Folder, Extra).release();
        Main->InsertComponent(Spell);
        Token.emplace(*Spell);
        Spell->OnCheckComplete = [this](TObject*) { ++Completed; };
        Spell->OnCheckCanceled = [this](TObject*) { ++Canceled; };
        return *Spell;
    }
    bool SpellGone() const { return !Token || Token->Gone(); }

    // An editor form, freed when closed, holding one editor of the kind with Text; its change event calls
    // OnEdit.
    TControl* MakeEditor(TEditorKind Kind, const string& Text) {
        EditorKind = Kind;
        Editor = new TForm(Application);
        Editor->SetName("Editor");
        Editor->SetBounds(100, 80, 400, 300);
        FreeOnClose(*Editor);
        const TNotifyEvent edited = [this](TObject*) {
            if (OnEdit) OnEdit();
        };
        const auto place = [this](TWinControl* C) {
            C->SetName("Text1");
            C->SetParent(Editor);
            C->SetBounds(8, 8, 380, 120);
        };
        switch (Kind) {
        case ekMemo:
        case ekMessages:
        case ekRichEdit:
        case ekEdit: {
            TCustomEdit* e = Kind == ekEdit       ? static_cast<TCustomEdit*>(new TEdit(Editor))
                             : Kind == ekRichEdit ? static_cast<TCustomEdit*>(new TRichEdit(Editor))
                                                  : static_cast<TCustomEdit*>(new TMemo(Editor));
            place(e);
            e->SetText(Text);
            e->OnChange = edited;
            CheckedModel = &e->Model();
            Control = e;
            break;
        }
        case ekPlusMemo: {
            auto* m = new TPlusMemo(Editor);
            place(m);
            m->SetText(Text);
            m->OnChange = edited;
            CheckedModel = &m->Model();
            Control = m;
            break;
        }
        default: {
            auto* w = new TWPRichText(Editor);
            place(w);
            w->SetText(Text);
            Control = w;
            break;
        }
        }
        Editor->Show();
        return Control;
    }

    // The check of the editor, as the application starts it for its kind.
    void Check() {
        switch (EditorKind) {
        case ekMemo:
            Spell->CheckMemo(dynamic_cast<TMemo*>(Control));
            break;
        case ekEdit:
            Spell->CheckLineEdit(dynamic_cast<TEdit*>(Control));
            break;
        case ekRichEdit:
            Spell->CheckRichEdit(dynamic_cast<TRichEdit*>(Control));
            break;
        case ekPlusMemo:
            Spell->CheckWithParser(std::make_unique<TPlusMemoParser>(Control), Control);
            break;
        case ekMessages:
            Spell->CheckWinAPIEditor(dynamic_cast<TWinControl*>(Control));
            break;
        default:
            Spell->CheckWithParser(
                std::make_unique<TWPCustomRtfEditParser>(dynamic_cast<TWPRichText*>(Control)), Control);
            break;
        }
    }

    // The text the person sees in the editor, or that it is gone.
    string Seen() const { return TControl::Exists(Control) ? Control->Text() : string("(gone)"); }

    // The person's steps of an Undo Last case up to the stop after the action that Undo Last takes back.
    static void ScriptAction(TUndoCase Case) {
        if (Case == ucChange)
            Script().Type(In("WordEdit"), "cat").Click(In("Change"));
        else
            Script().Click(In("Change"));
    }

    // A case gone wrong: the check still waiting is cancelled, so that the next case starts clean.
    void PersonStopsAfterAFault() {
        Script().Clear();
        Script().Answer(mrOk);
        if (!SpellGone() && Spell->Checking) Press("Cancel");
        Application->ProcessMessages();
        Script().Clear();
    }

    // The component is idle once the person stops: no check, no parser, no spelling dialog.
    void ExpectIdle() {
        Application->ProcessMessages();
        if (!SpellGone()) {
            EXPECT_FALSE(Spell->Checking);
            EXPECT_EQ(Spell->Parser, nullptr);
            EXPECT_EQ(Spell->Dialog, nullptr);
        }
        EXPECT_EQ(SpellDialog(), nullptr);
    }

    TempFolder Folder;
    TForm* Main = nullptr;
    TForm* Editor = nullptr;
    TControl* Control = nullptr;
    TEditorKind EditorKind = ekMemo;
    const TTextModel* CheckedModel = nullptr; // only compared: it may be gone
    TVelmicSpell* Spell = nullptr;            // owned by Main
    std::optional<TVelmicSpell::TLifeToken> Token;
    std::function<void()> OnEdit;
    int Completed = 0, Canceled = 0;
};

// ---- the person closes a window while Undo Last writes ----

struct TUndoCloseCase {
    TEditorKind Kind;
    TUndoCase Case;
    bool CloseMain; // the component's form, else the editor
    // What the person sees: the component gone, the check's events, the editor's text (or "(gone)").
    bool SpellGone;
    int Canceled;
    string Text;
};

} // namespace

TEST_F(DoorsTest, UndoLastWhoseWriteLetsThePersonCloseAWindow) {
    // The change event of each editor lets messages run, to keep a status bar current; the word processor,
    // which tells of no change, has a listener of the component that does so. The person presses Undo Last
    // and at once a close box.
    std::vector<TUndoCloseCase> cases;
    for (int k = 0; k < ekKinds; ++k)
        for (TUndoCase c : {ucChange, ucRepeated}) {
            const auto kind = static_cast<TEditorKind>(k);
            cases.push_back({kind, c, false, false, 1, "(gone)"});
            // The component went with its form after the first write of the undo: the editor keeps what that
            // write left (the changed word put back; a repeated word's first blank back). The word
            // processor's listener ran after the last write.
            const string left = kind == ekWordProcessor ? UndoCaseTexts[c]
                                : c == ucChange         ? "so zork qq"
                                                        : "the  cat zork";
            cases.push_back({kind, c, true, true, 0, left});
        }
    for (const TUndoCloseCase& c : cases) {
        SCOPED_TRACE(string(KindNames[c.Kind]) + ", " + UndoCaseNames[c.Case] + ", the person closes " +
                     (c.CloseMain ? "the component's form" : "the editor"));
        Reset();
        Make();
        MakeEditor(c.Kind, UndoCaseTexts[c.Case]);
        // From Undo Last on, so that the person's earlier steps are not taken inside the check's own writes.
        bool pumps = false;
        const auto pump = [&pumps] {
            if (pumps) Application->ProcessMessages();
        };
        if (c.Kind == ekWordProcessor)
            Spell->AddListener(Main, [pump](TObject*, Integer, TUndo*) { pump(); });
        else
            OnEdit = pump;
        ScriptAction(c.Case);
        TForm* closed = c.CloseMain ? Main : Editor;
        Script().Do("the person presses Undo Last, then a close box", [closed, &pumps] {
            pumps = true;
            Application->PostCall([closed] { closed->UserClose(); }, closed);
            Press("UndoLast");
        });
        Check();
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_TRUE(Script().Requests.empty()) << "no message for a check whose text or component went";
        EXPECT_EQ(SpellGone(), c.SpellGone);
        // A lost check ends as a cancelled one: both events, and no completion message.
        EXPECT_EQ(Canceled, c.Canceled);
        EXPECT_EQ(Completed, c.Canceled);
        EXPECT_EQ(Seen(), c.Text);
        EXPECT_EQ(TControl::Exists(Main), !c.CloseMain);
        EXPECT_EQ(TControl::Exists(Editor), c.CloseMain);
        ExpectIdle();
    }
}

TEST_F(DoorsTest, UndoLastWithoutInterferenceStillPutsTheTextBack) {
    // The doors cost nothing when nothing goes: the same cases, each run to its end.
    for (int k = 0; k < ekKinds; ++k)
        for (TUndoCase c : {ucChange, ucRepeated}) {
            SCOPED_TRACE(string(KindNames[k]) + ", " + UndoCaseNames[c]);
            Reset();
            Make();
            MakeEditor(static_cast<TEditorKind>(k), UndoCaseTexts[c]);
            OnEdit = [] { Application->ProcessMessages(); };
            Spell->AddListener(Main, [](TObject*, Integer, TUndo*) { Application->ProcessMessages(); });
            ScriptAction(c);
            Script().Click(In("UndoLast")).Click(In("Ignore")).Click(In("Ignore")).Answer(mrOk);
            Check();
            EXPECT_TRUE(Script().Empty()) << Script().NextStep();
            EXPECT_EQ(Completed, 1);
            EXPECT_EQ(Seen(), UndoCaseTexts[c]);
            ExpectIdle();
        }
}

TEST_F(DoorsTest, AParserWhoseControlGoesStopsAtItsNextWrite) {
    // A parser used by the application itself: during the undo of a deleted repeated word the change event of
    // its memo frees the memo, or sets the memo's text. The undo ends with an error of its own at the first
    // write after, and the parser tells no listener. A parser whose text was changed stays usable.
    for (const bool frees : {true, false}) {
        SCOPED_TRACE(frees ? "the memo freed" : "the memo's text set");
        Reset();
        TMemo* memo = ShowEditorMemo("the the cat", Editor);
        TCustomMemoParser parser(memo);
        int told = 0;
        parser.OnUndo = [&told](TParser*, void*, Byte, TUndo*) { ++told; };
        string word;
        parser.GetNextWord(word);
        parser.SelectWord();
        parser.PushUndo();
        parser.GetNextWord(word);
        parser.SelectWord();
        parser.PushUndo();
        parser.SetUndoAction(parser.DeleteWord() ? acDeleteWithSpace : acChange);
        parser.GetNextWord(word);
        parser.SelectWord();
        parser.PushUndo();
        ASSERT_EQ(memo->Text(), "the cat");
        bool armed = true;
        if (frees)
            memo->OnChange = [memo](TObject*) { delete memo; };
        else
            memo->OnChange = [memo, &armed](TObject*) {
                if (std::exchange(armed, false)) memo->SetText("one    two");
            };
        try {
            parser.PopUndo();
            ADD_FAILURE() << "the undo went on";
        } catch (const EParserStopped& e) {
            EXPECT_EQ(e.TextChanged, !frees);
        }
        EXPECT_EQ(parser.Stopped(), frees);
        EXPECT_EQ(told, 0);
        if (frees) continue;
        EXPECT_EQ(memo->Text(), "one    two");
        EXPECT_FALSE(parser.Undoing);
        // The change was of the undo that it stopped: the next operation runs in full.
        // As the component's Start goes on from the caret.
        parser.RangeEnd = parser.TextEnd();
        parser.StartAtCursor();
        parser.MoveToWordStart();
        parser.WordLength = 0;
        parser.GetNextWord(word);
        ASSERT_EQ(word, "one");
        parser.SelectWord();
        EXPECT_TRUE(parser.DeleteWord());
        EXPECT_EQ(memo->Text(), "   two");
    }
}

TEST_F(DoorsTest, TextSetByTheFirstWriteOfADeletionOrItsUndoStopsTheWritesAfterIt) {
    // The deletion of a repeated word and its undo write several times; the change event of the first write
    // sets the editor's text to one with blanks where the word stood. No further write lands there: the
    // operation stops, the dialog goes back to Start, and Start checks the text the application set.
    const string set = "one    two";
    for (int k = 0; k < ekKinds; ++k)
        for (const bool undo : {false, true}) {
            const auto kind = static_cast<TEditorKind>(k);
            if (kind == ekWordProcessor) continue; // it tells of no change
            SCOPED_TRACE(string(KindNames[kind]) + (undo ? ", Undo Last of a deleted repeated word"
                                                         : ", Change of a repeated word (delete)"));
            Reset();
            Make();
            MakeEditor(kind, UndoCaseTexts[ucRepeated]);
            bool armed = false, wasSet = false;
            int writesAfter = 0;
            OnEdit = [&] {
                if (std::exchange(armed, false)) {
                    Control->SetText(set);
                    wasSet = true;
                } else if (wasSet)
                    ++writesAfter;
            };
            const auto press = [&armed](const char* Button) {
                return [&armed, Button] {
                    armed = true;
                    EXPECT_TRUE(Press(Button));
                };
            };
            if (undo) Script().Click(In("Change"));
            Script()
                .Do("the person presses the button whose first write sets the text",
                    press(undo ? "UndoLast" : "Change"))
                .Do("look at the dialog", [] { ExpectBackAtStart(); })
                .Click(In("Start"))
                .Answer(mrOk);
            try {
                Check();
            } catch (const EScriptError& e) {
                ADD_FAILURE() << e.what();
                PersonStopsAfterAFault();
            }
            EXPECT_TRUE(Script().Empty()) << Script().NextStep();
            EXPECT_TRUE(wasSet);
            EXPECT_EQ(writesAfter, 0) << "written where the word no longer is";
            EXPECT_EQ(Seen(), set);
            EXPECT_EQ(Completed, 1);
            EXPECT_EQ(Canceled, 0);
            ExpectIdle();
        }
}

// ---- the sweep and the randomized driver: something goes or the person acts at any door ----

namespace {

enum TStroke { sFreeComponent, sFreeControl, sReleaseEditor, sReleaseMain, sPersonActs, sSetText, sStrokes };
const char* const StrokeNames[] = {"free the component",
                                   "free the checked control",
                                   "release the editor form twice",
                                   "release the component's form twice",
                                   "let messages run while the person presses a button or closes a window",
                                   "set the checked control's text"};

// The seed of a randomized run: VL_DOORS_SEED when set, else a fresh one, printed up front too, for a run
// that does not come back.
std::uint32_t RunSeed() {
    const char* given = std::getenv("VL_DOORS_SEED");
    const std::uint32_t seed =
        given && *given ? static_cast<std::uint32_t>(std::stoul(given)) : std::random_device()();
    std::fprintf(stderr, "VL_DOORS_SEED=%u\n", static_cast<unsigned>(seed));
    return seed;
}

} // namespace

class DoorsSweep : public DoorsTest {
public:
    // Door runs at every call out of the component once the called code has returned, and at every change of
    // the checked editor's text once its change event has returned (Write): wherever the application's code
    // may run.
    void WatchDoors(std::function<void(bool Write)> Door) {
        TVelmicSpell::OutcallWatcher = [Door](TVelmicSpell&, TVelmicSpell::TOutcall) { Door(false); };
        TTextModel::ChangeWatcher = [this, Door](const TTextModel* Model) {
            if (Model && Model == CheckedModel) Door(true);
        };
    }
    void UnwatchDoors() {
        TVelmicSpell::OutcallWatcher = nullptr;
        TTextModel::ChangeWatcher = nullptr;
    }

    // The person presses a random enabled button of the spelling dialog (not Options or Help, which open
    // windows of their own) or closes one of the windows; the messages run.
    void PersonActs(std::mt19937& Random) {
        std::vector<std::function<void()>> acts;
        if (TCustomForm* d = SpellDialog()) {
            for (Integer i = 0; i < d->ComponentCount(); ++i) {
                auto* b = dynamic_cast<TButton*>(d->Components(i));
                if (b && b->Enabled() && b->Visible() && b->Name() != "Options" && b->Name() != "Help")
                    acts.push_back([b] { b->Click(); });
            }
            acts.push_back([d] { d->Close(); });
        }
        if (TControl::Exists(Editor)) acts.push_back([this] { Editor->UserClose(); });
        if (TControl::Exists(Main)) acts.push_back([this] { Main->UserClose(); });
        if (!acts.empty()) acts[Random() % acts.size()]();
        Application->ProcessMessages();
    }

    void Stroke(TStroke S, std::mt19937& Random) {
        switch (S) {
        case sFreeComponent:
            if (!SpellGone()) delete Spell;
            break;
        case sFreeControl:
            if (TControl::Exists(Control)) delete Control;
            break;
        // Twice, as a double click on a close box does: the form goes once.
        case sReleaseEditor:
            if (TControl::Exists(Editor)) {
                Editor->Release();
                Editor->Release();
            }
            break;
        case sReleaseMain:
            if (TControl::Exists(Main)) {
                Main->Release();
                Main->Release();
            }
            break;
        case sPersonActs:
            PersonActs(Random);
            break;
        case sSetText:
            if (TControl::Exists(Control)) Control->SetText("one zork two");
            break;
        default:
            break;
        }
    }

    // An Undo Last case run to its end: the action, Undo Last, Ignore at each stop, the completion message.
    void RunUndoCase(TEditorKind Kind, TUndoCase Case) {
        Make();
        MakeEditor(Kind, UndoCaseTexts[Case]);
        // A listener of the component, so that its telling is a door too.
        Spell->AddListener(Main, [](TObject*, Integer, TUndo*) {});
        ScriptAction(Case);
        Script().Click(In("UndoLast")).Click(In("Ignore")).Click(In("Ignore")).Answer(mrOk);
        // A check left waiting for steps that no longer fit is found stuck soon: nothing here runs on its
        // own.
        Script().IdleLimit = 200;
        Check();
    }

    // No error reached the person: a parser's stop never escapes to the application as one.
    static void ExpectNoErrorShown() {
        for (const TModalRequest& r : Script().Requests)
            EXPECT_NE(r.DlgType, static_cast<Integer>(mtError)) << r.Text;
    }

    // One check with random text, editor, dialog, application handlers, person and interferences.
    void RandomRun(std::mt19937& Random) {
        const auto chance = [&Random](int Percent) { return static_cast<int>(Random() % 100) < Percent; };
        const auto pick = [&Random](const auto& From) { return From[Random() % std::size(From)]; };
        Reset();
        Make(chance(50) ? "  EndShowMessage = emNever\n" : "  EndShowMessage = emAlways\n");
        const auto kind = static_cast<TEditorKind>(Random() % ekKinds);
        const bool lines = kind != ekEdit;
        static const char* const words[] = {"the", "cat", "so", "zork", "qq", "teh", "mat", "xyz", "on"};
        string text, last;
        for (int n = 3 + static_cast<int>(Random() % 8); n > 0; --n) {
            if (!text.empty()) text += lines && chance(15) ? "\r\n" : " ";
            if (last.empty() || !chance(30)) last = pick(words);
            text += last;
        }
        SCOPED_TRACE(string(KindNames[kind]) + " \"" + text + "\"");
        MakeEditor(kind, text);
        if (chance(30)) {
            Spell->OnCreateDialog = [](TObject*, TForm*& F) { F = new TVelmicSpellDialog(Application); };
            if (chance(50))
                Spell->OnFreeDialog = [](TObject*, TForm*& F) { F->Release(); };
            else
                Spell->OnFreeDialog = [](TObject*, TForm*& F) { delete F; };
        }
        // The application's handlers let messages run, to keep a status bar current.
        const auto pump = [] { Application->ProcessMessages(); };
        if (chance(50)) OnEdit = pump;
        if (chance(50)) Spell->AddListener(Main, [pump](TObject*, Integer, TUndo*) { pump(); });
        // The person: at each stop a random answer, Undo Last often, for it makes the most writes.
        for (int n = 2 + static_cast<int>(Random() % 8); n > 0; --n)
            Script().Do("the person answers the stop", [&Random, chance, pick] {
                static const char* const buttons[] = {"Change",   "ChangeAll", "Ignore",  "IgnoreAll",
                                                      "UndoLast", "UndoLast",  "Suggest", "Cancel"};
                if (chance(30)) {
                    TCustomForm* d = SpellDialog();
                    if (auto* e = d ? dynamic_cast<TEdit*>(d->FindComponent("WordEdit")) : nullptr)
                        e->SetText(pick(words));
                    Press("Change");
                } else
                    Press(pick(buttons));
            });
        Script().Answer(mrOk);
        Script().IdleLimit = 200;
        // At up to two random doors (a run passes some tens to hundreds), something goes or the person acts.
        const Integer first = 1 + static_cast<Integer>(Random() % 150);
        const Integer second = chance(30) ? first + 1 + static_cast<Integer>(Random() % 100) : -1;
        Integer doors = 0;
        WatchDoors([&](bool) {
            ++doors;
            if (doors == first || doors == second) Stroke(static_cast<TStroke>(Random() % sStrokes), Random);
        });
        try {
            Check();
        } catch (const EScriptError&) {
            // The person's steps ran out while the check waits, or a message came up they did not expect.
        }
        UnwatchDoors();
        ExpectNoErrorShown();
        PersonStops();
        ExpectIdle();
    }

    // The person stops: a check still waiting for them is cancelled, and the messages run.
    void PersonStops() {
        Script().Clear();
        // The completion message that a cancel may bring.
        Script().Answer(mrOk);
        if (!SpellGone() && Spell->Checking && !Press("Cancel")) {
            if (TCustomForm* d = SpellDialog()) d->Close();
        }
        Application->ProcessMessages();
        Script().Clear();
    }
};

// One editor kind per test, so that each stays short on a loaded machine.
class DoorsSweepOfKind : public DoorsSweep, public ::testing::WithParamInterface<TEditorKind> {};

TEST_P(DoorsSweepOfKind, SomethingGoesOrThePersonActsAtEveryDoorOfUndoLast) {
    const std::uint32_t seed = RunSeed();
    SCOPED_TRACE("VL_DOORS_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    const TEditorKind kind = GetParam();
    SCOPED_TRACE(KindNames[kind]);
    for (TUndoCase c : {ucChange, ucRepeated}) {
        SCOPED_TRACE(UndoCaseNames[c]);
        // A run with no stroke: the doors it passes.
        Reset();
        std::vector<bool> writes;
        WatchDoors([&writes](bool Write) { writes.push_back(Write); });
        RunUndoCase(kind, c);
        UnwatchDoors();
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_EQ(Seen(), UndoCaseTexts[c]);
        EXPECT_GT(writes.size(), 10u);
        ExpectIdle();

        // At every write every stroke; at every other door one of them, taken in turn from a random start, so
        // that over runs every stroke meets each.
        const int first = static_cast<int>(random() % sStrokes);
        for (size_t at = 1; at <= writes.size(); ++at)
            for (int s = 0; s < sStrokes; ++s) {
                if (!writes[at - 1] && s != (first + static_cast<int>(at)) % sStrokes) continue;
                const auto stroke = static_cast<TStroke>(s);
                SCOPED_TRACE(string(StrokeNames[stroke]) + " at door " + std::to_string(at));
                Reset();
                size_t count = 0;
                WatchDoors([&, at, stroke](bool) {
                    if (++count == at) Stroke(stroke, random);
                });
                try {
                    RunUndoCase(kind, c);
                } catch (const EScriptError&) {
                    // The person's steps no longer fit what the check shows after the stroke.
                }
                UnwatchDoors();
                ExpectNoErrorShown();
                PersonStops();
                ExpectIdle();
                if (HasFailure()) return;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, DoorsSweepOfKind,
                         ::testing::Values(ekMemo, ekEdit, ekRichEdit, ekPlusMemo, ekMessages,
                                           ekWordProcessor));

TEST_F(DoorsSweep, RandomChecksMeetApplicationCodeAtRandomDoors) {
    // Fixed seeds beside a fresh one each run.
    const std::uint32_t fresh = RunSeed();
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, fresh}) {
        SCOPED_TRACE("VL_DOORS_SEED=" + std::to_string(seed));
        std::mt19937 random(seed);
        for (int run = 0; run < 100; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            RandomRun(random);
            if (HasFailure()) return;
        }
    }
}
