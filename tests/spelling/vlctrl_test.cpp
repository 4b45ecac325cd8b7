/*
 * Checks the mediator that sits between a spell-check dialog's buttons and the component driving
 * it. Each button method passes a fixed numeric code to the single ActionHandler, with the
 * mediator as sender. Each Do* method forwards a component event to the matching assignable
 * handler, with the component as sender, and skips any handler left unassigned. FindDialogControl
 * picks a form's mediator by component order. The published properties keep their declared order.
 * The edit and list box are referenced, not owned. Every test resets the headless platform before
 * and after it runs.
 */
#include "platform/backend/Headless.h"
#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlctrl.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// HeadlessReset runs on both sides of each test, so forms and components created under Application
// in one test cannot reach the next.
class MediatorTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

// One recorded ActionHandler call, kept in call order so the sender and code of each call can be
// compared by index.
struct Received {
    TObject* Sender;
    Integer Code;
};

TEST_F(MediatorTest, StartsWithNothingAssigned) {
    TDialogControl dc(nullptr);
    EXPECT_EQ(dc.WordEdit, nullptr);
    EXPECT_EQ(dc.Suggestions, nullptr);
    // ActionHandler and the On* members are callables tested in boolean context: false means
    // nothing is assigned.
    EXPECT_FALSE(dc.ActionHandler);
    EXPECT_FALSE(dc.OnChangeEnabled || dc.OnChangeVisible || dc.OnGetCaption || dc.OnSetCaption ||
                 dc.OnBackgroundStart || dc.OnBackgroundEnd || dc.OnSuggestStart || dc.OnSuggestEnd ||
                 dc.OnResize);
}

TEST_F(MediatorTest, EachActionMethodPassesItsCodeWithTheMediatorAsSender) {
    TDialogControl dc(nullptr);
    std::vector<Received> got;
    dc.ActionHandler = [&](TObject* Sender, Integer Code) { got.push_back({Sender, Code}); };
    // The fixed mapping from button method to code, 0 for Suggest through 11 for Cancel.
    // Renumbering an action in the mediator means changing this table to match.
    const std::vector<std::pair<void (TDialogControl::*)(), Integer>> table{
        {&TDialogControl::Suggest, 0},     {&TDialogControl::Start, 1},     {&TDialogControl::UndoLast, 2},
        {&TDialogControl::Options, 3},     {&TDialogControl::ChangeAll, 4}, {&TDialogControl::Change, 5},
        {&TDialogControl::IgnoreAll, 6},   {&TDialogControl::Ignore, 7},    {&TDialogControl::Add, 8},
        {&TDialogControl::AutoCorrect, 9}, {&TDialogControl::Help, 10},     {&TDialogControl::Cancel, 11}};
    // Calls the methods in table order. The size check that follows proves each call reached the
    // handler exactly once.
    for (const auto& [method, code] : table) (dc.*method)();
    ASSERT_EQ(got.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(got[i].Sender, &dc);
        EXPECT_EQ(got[i].Code, table[i].second);
    }
}

// With no ActionHandler assigned, a button method must return without effect. SUCCEED only marks
// that the calls came back.
TEST_F(MediatorTest, AButtonOnAnUnadoptedDialogDoesNothing) {
    TDialogControl dc(nullptr);
    dc.Change();
    dc.Cancel();
    SUCCEED();
}

// Every Do* method must hand the handler the sender it was given, here the component, not the
// mediator. The sender lambda turns that into "component" or "other" in the log.
TEST_F(MediatorTest, EventsCarryTheComponentAsSender) {
    TDialogControl dc(nullptr);
    TComponent component(nullptr);
    std::vector<string> log;
    auto sender = [&](TObject* s) { return s == &component ? string("component") : string("other"); };
    dc.OnChangeEnabled = [&](TObject* s, Integer i, bool v) {
        log.push_back("enabled " + sender(s) + " " + IntToStr(i) + (v ? " 1" : " 0"));
    };
    dc.OnChangeVisible = [&](TObject* s, Integer i, bool v) {
        log.push_back("visible " + sender(s) + " " + IntToStr(i) + (v ? " 1" : " 0"));
    };
    dc.OnSetCaption = [&](TObject* s, Integer i, const string& t) {
        log.push_back("caption " + sender(s) + " " + IntToStr(i) + " " + t);
    };
    // OnGetCaption fills its string argument by reference, so the caller's caption variable shows
    // whether the value came back.
    dc.OnGetCaption = [&](TObject* s, Integer i, string& t) { t = "got " + sender(s) + " " + IntToStr(i); };
    dc.OnResize = [&](TObject* s) { log.push_back("resize " + sender(s)); };
    dc.OnBackgroundStart = [&](TObject* s) { log.push_back("bgstart " + sender(s)); };
    dc.OnBackgroundEnd = [&](TObject* s) { log.push_back("bgend " + sender(s)); };
    dc.OnSuggestStart = [&](TObject* s) { log.push_back("sgstart " + sender(s)); };
    dc.OnSuggestEnd = [&](TObject* s) { log.push_back("sgend " + sender(s)); };

    dc.DoChangeEnabled(&component, 7, true);
    dc.DoChangeVisible(&component, 10, false);
    dc.DoSetCaption(&component, 1, "&Delete");
    string caption;
    dc.DoGetCaption(&component, 13, caption);
    dc.DoResize(&component);
    dc.DoBackgroundStart(&component);
    dc.DoBackgroundEnd(&component);
    dc.DoSuggestStart(&component);
    dc.DoSuggestEnd(&component);

    EXPECT_EQ(caption, "got component 13");
    // The log follows the call order. DoGetCaption adds no entry, because its result is checked
    // through caption instead.
    EXPECT_EQ(log,
              (std::vector<string>{"enabled component 7 1", "visible component 10 0",
                                   "caption component 1 &Delete", "resize component", "bgstart component",
                                   "bgend component", "sgstart component", "sgend component"}));
}

// The component fires the mediator's events through these calls; a dialog that leaves an event unassigned
// (for instance OnChangeVisible with help enabled, or a dialog without OnSetCaption) must not bring it down.
TEST_F(MediatorTest, UnassignedEventsAreSkipped) {
    TDialogControl dc(nullptr);
    TComponent component(nullptr);
    string caption = "kept";
    EXPECT_NO_THROW({
        dc.DoChangeEnabled(&component, 0, true);
        dc.DoChangeVisible(&component, 10, false);
        dc.DoSetCaption(&component, 1, "x");
        dc.DoGetCaption(&component, 1, caption);
        dc.DoResize(&component);
        dc.DoBackgroundStart(&component);
        dc.DoBackgroundEnd(&component);
        dc.DoSuggestStart(&component);
        dc.DoSuggestEnd(&component);
    });
    // An unassigned OnGetCaption leaves the caller's string exactly as it was.
    EXPECT_EQ(caption, "kept");
}

// A form with no mediator gives nullptr, and the TEdit on the form is not taken for one. With two
// mediators, the first one created is returned.
TEST_F(MediatorTest, OnlyTheFirstMediatorOfAFormIsUsed) {
    auto* form = new TForm(Application);
    EXPECT_EQ(FindDialogControl(*form), nullptr);
    new TEdit(form);
    auto* first = new TDialogControl(form);
    auto* second = new TDialogControl(form);
    EXPECT_EQ(FindDialogControl(*form), first);
    // Order is the form's component order, not the order of names.
    first->SetName("Zed");
    second->SetName("Alpha");
    // Renaming so that the second mediator sorts first by name does not change the result.
    EXPECT_EQ(FindDialogControl(*form), first);
}

TEST_F(MediatorTest, PublishedPropertiesInDeclaredOrder) {
    std::vector<string> names;
    // Tag is dropped from the comparison so that only the names listed below are checked, in
    // order.
    for (const TPropInfo* p : TDialogControl::StaticClass().Properties())
        if (p->Name != "Tag") names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<string>{"WordEdit", "Suggestions", "OnChangeEnabled", "OnChangeVisible",
                                          "OnGetCaption", "OnSetCaption", "OnBackgroundStart",
                                          "OnBackgroundEnd", "OnSuggestStart", "OnSuggestEnd", "OnResize"}));
    const TPropInfo* edit = TDialogControl::StaticClass().FindProperty("WordEdit");
    ASSERT_NE(edit, nullptr);
    // RefClass gives the class a reference property accepts: WordEdit takes a TEdit, and
    // Suggestions takes a TListBox.
    EXPECT_EQ(edit->RefClass(), &TEdit::StaticClass());
    EXPECT_EQ(TDialogControl::StaticClass().FindProperty("Suggestions")->RefClass(),
              &TListBox::StaticClass());
    // ActionHandler is not published, so it can only be set from code.
    EXPECT_EQ(TDialogControl::StaticClass().FindProperty("ActionHandler"), nullptr);
}

// The mediator holds non-owning references: deleting it leaves both controls on the form, and
// deleting a control clears the mediator's pointer to it.
TEST_F(MediatorTest, OwnsNeitherControlAndForgetsThemWhenTheyGo) {
    auto* form = new TForm(Application);
    auto* edit = new TEdit(form);
    auto* list = new TListBox(form);
    auto* dc = new TDialogControl(form);
    dc->WordEdit = edit;
    dc->Suggestions = list;
    delete dc; // the controls stay
    // Two components remain, the edit and the list box, so the deleted mediator has also left the
    // form's component list.
    EXPECT_EQ(form->ComponentCount(), 2);

    dc = new TDialogControl(form);
    dc->WordEdit = edit;
    dc->Suggestions = list;
    delete edit;
    delete list;
    EXPECT_EQ(dc->WordEdit, nullptr);
    EXPECT_EQ(dc->Suggestions, nullptr);
}

} // namespace
