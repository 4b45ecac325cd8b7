/*
 * Tests component ownership, naming, free notification, the class registry, property text and
 * event binding on test classes whose destruction and notifications append lines to a shared log.
 * The fixture empties that log before every test, and most tests empty it again just before the
 * step they examine, so each expected sequence holds only what that step wrote. Make builds a
 * widget under an owner and then names it, so a tree of owners and children takes one line per
 * component.
 */
#include "TestClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { TestLog().clear(); }

    static TWidget* Make(TComponent* Owner, const string& Name) {
        auto* w = new TWidget(Owner);
        w->SetName(Name);
        return w;
    }
};

// Three children are destroyed from the last back to the first. As C goes, C and then B and A hear
// of it, and each later removal reaches only the components still left, ending with A hearing of
// itself.
TEST_F(ComponentTest, OwnerDestroysItsComponentsLastFirstAndAnnouncesEachRemoval) {
    TWidget* o = Make(nullptr, "O");
    Make(o, "A");
    Make(o, "B");
    Make(o, "C");
    ASSERT_EQ(o->ComponentCount(), 3);
    EXPECT_EQ(o->Components(1)->Name(), "B");
    EXPECT_EQ(o->Components(2)->ComponentIndex(), 2);
    // Index 3 is one past the last of three components, so the lookup throws EListError instead of
    // returning null.
    EXPECT_THROW(o->Components(3), EListError);
    // Clearing here keeps the lines logged while the tree was built out of the expectation.
    TestLog().clear();
    delete o;
    // The owner's own override is gone by then; its base passes each removal to every remaining component.
    EXPECT_THAT(TestLog(),
                ElementsAre("destroy O", "C hears C go", "B hears C go", "A hears C go", "destroy C",
                            "B hears B go", "A hears B go", "destroy B", "A hears A go", "destroy A"));
}

// Deleting a child directly logs its own destruction first; then the owner and the remaining
// sibling hear of it. The owner's list shrinks to one, and B moves to index 0.
TEST_F(ComponentTest, DeletingAnOwnedComponentLeavesTheOwnerAndTellsItsSiblings) {
    TWidget* o = Make(nullptr, "O");
    TWidget* a = Make(o, "A");
    TWidget* b = Make(o, "B");
    TestLog().clear();
    delete a;
    EXPECT_THAT(TestLog(), ElementsAre("destroy A", "O hears A go", "B hears A go"));
    ASSERT_EQ(o->ComponentCount(), 1);
    EXPECT_EQ(o->Components(0), b);
    // FindComponent ignores case, so "a" would find A if it were still owned; null shows that A
    // was taken out of the list.
    EXPECT_EQ(o->FindComponent("a"), nullptr);
    delete o;
}

// X and Y have different owners, so Y's removal reaches X only through the buddy link. The log
// shows X hearing before Q, Y's owner, and X's Buddy is cleared to null.
TEST_F(ComponentTest, FreeNotificationReachesComponentsOfOtherOwnersInBothDirections) {
    TWidget* p = Make(nullptr, "P");
    TWidget* q = Make(nullptr, "Q");
    TWidget* x = Make(p, "X");
    TWidget* y = Make(q, "Y");
    x->SetBuddy(y);
    TestLog().clear();
    delete y;
    EXPECT_THAT(TestLog(), ElementsAre("destroy Y", "X hears Y go", "Q hears Y go"));
    EXPECT_EQ(x->Buddy(), nullptr);

    // The listener going first is forgotten by the one it listened to.
    TWidget* z = Make(q, "Z");
    // After x is deleted, the log for z's removal holds only Q, so z no longer calls the deleted
    // listener.
    x->SetBuddy(z);
    delete x;
    TestLog().clear();
    delete z;
    EXPECT_THAT(TestLog(), ElementsAre("destroy Z", "Q hears Z go"));
    delete p;
    delete q;
}

// InsertComponent moves A from P1 to P2. It refuses to make a component own its own owner or
// itself. It also refuses a name already in the new owner, compared without case ("a" against
// "A"), leaving the component with its old owner.
TEST_F(ComponentTest, InsertComponentMovesOwnershipAndRejectsCycles) {
    TWidget* p1 = Make(nullptr, "P1");
    TWidget* p2 = Make(nullptr, "P2");
    TWidget* a = Make(p1, "A");
    p2->InsertComponent(a);
    EXPECT_EQ(p1->ComponentCount(), 0);
    EXPECT_EQ(a->Owner(), p2);
    EXPECT_THROW(a->InsertComponent(p2), EComponentError);
    EXPECT_THROW(a->InsertComponent(a), EComponentError);
    TWidget* other = Make(p1, "a");
    EXPECT_THROW(p2->InsertComponent(other), EComponentError); // name taken in the new owner
    EXPECT_EQ(other->Owner(), p1);
    // RemoveComponent leaves A without an owner, so it has to be deleted by hand; the owners will
    // not free it.
    p2->RemoveComponent(a);
    EXPECT_EQ(a->Owner(), nullptr);
    delete a;
    delete p1;
    delete p2;
}

// Names must be identifiers: a leading digit, a space, a dot or a non-ASCII letter each throw. A
// clash is found without regard to case, the message quotes the name as it was asked for, and a
// refused rename keeps the old name.
TEST_F(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwner) {
    TWidget owner(nullptr);
    TWidget* a = Make(&owner, "First");
    for (const char* bad : {"1abc", "a b", "a.b", "é"}) EXPECT_THROW(a->SetName(bad), EComponentError) << bad;
    TWidget* b = Make(&owner, "Second");
    try {
        b->SetName("FIRST");
        FAIL() << "duplicate accepted";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named FIRST already exists");
    }
    EXPECT_EQ(b->Name(), "Second");
    EXPECT_EQ(owner.FindComponent("first"), a);
    // An underscore start and digits are accepted. After the rename the old name finds nothing,
    // and the new one is found in any case.
    a->SetName("_renamed1");
    EXPECT_EQ(owner.FindComponent("First"), nullptr);
    EXPECT_EQ(owner.FindComponent("_RENAMED1"), a);
    // Empty names are left out of the uniqueness check, so both are added and the count reaches 4.
    Make(&owner, "");
    Make(&owner, ""); // unnamed components do not clash
    EXPECT_EQ(owner.ComponentCount(), 4);
}

// A form field named like an owned component points at it while the names match. It is cleared
// when the component is renamed or deleted, and set again when the name comes back.
TEST_F(ComponentTest, PublishedFieldFollowsTheComponentOfItsName) {
    TTestForm form(nullptr);
    TWidget* ok = Make(&form, "OkButton");
    EXPECT_EQ(form.OkButton, ok);
    ok->SetName("Other");
    EXPECT_EQ(form.OkButton, nullptr);
    ok->SetName("OkButton");
    EXPECT_EQ(form.OkButton, ok);
    delete ok;
    EXPECT_EQ(form.OkButton, nullptr);
    auto* speller = new TSpeller(&form);
    speller->SetName("OkButton"); // wrong class for the field: left alone
    EXPECT_EQ(form.OkButton, nullptr);
}

// Class lookup ignores case. For an unknown name GetClass returns null, while FindClass throws
// EClassNotFound with the name in its message. CreateComponent builds by class name under the
// given owner; for an abstract class and for TTable it throws, and the owner's count of 1 shows
// that the failed attempts left nothing behind.
TEST_F(ComponentTest, ClassRegistryFindsAndCreatesByName) {
    EXPECT_EQ(FindClass("twidget"), &TWidget::StaticClass());
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    try {
        FindClass("TNothing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNothing not found");
    }
    TWidget owner(nullptr);
    TComponent* c = CreateComponent("TFancyWidget", &owner);
    EXPECT_EQ(c->Owner(), &owner);
    EXPECT_EQ(c->ClassName(), "TFancyWidget");
    EXPECT_TRUE(c->InheritsFrom(&TWidget::StaticClass()));
    EXPECT_FALSE(owner.InheritsFrom(&TFancyWidget::StaticClass()));
    EXPECT_THROW(CreateComponent("TAbstractThing", &owner), EComponentError);
    EXPECT_THROW(CreateComponent("TTable", &owner), EComponentError);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

// A derived class lists its bases' properties before its own, each class in declaration order.
// FindProperty ignores case and reports the kind, such as a set or a persistent object.
TEST_F(ComponentTest, PropertiesComeBaseFirstInDeclarationOrder) {
    std::vector<string> names;
    for (const TPropInfo* p : TFancyWidget::StaticClass().Properties()) names.push_back(p->Name);
    EXPECT_THAT(names, ElementsAre("Tag", "Width", "Color", "Caption", "Enabled", "Shape", "Features",
                                   "Buddy", "Items", "OnClick", "OnChange", "Extra"));
    EXPECT_EQ(TWidget::StaticClass().FindProperty("features")->Kind, pkSet);
    EXPECT_EQ(TSpeller::StaticClass().FindProperty("Languages")->Kind, pkPersistent);
}

// Each case sets a property from text and reads back its canonical form. For example, "$10" is
// hexadecimal and reads back as 16, and colour 255 reads back by the name clRed while 7 has no
// name. Booleans and enumeration names return in their declared case, and set members come back in
// a fixed order with normal spacing whatever the input's order.
TEST_F(ComponentTest, PropertyTextRoundTrips) {
    struct Case {
        const char* Prop;
        const char* In;
        const char* Out;
    };
    const Case cases[] = {
        {"Width", "-12", "-12"},
        {"Width", "$10", "16"},
        {"Color", "clRed", "clRed"},
        {"Color", "255", "clRed"},
        {"Color", "7", "7"},
        {"Enabled", "false", "False"},
        {"Shape", "SHTRIANGLE", "shTriangle"},
        {"Features", "[ ftBlue ,ftRed]", "[ftRed, ftBlue]"},
        {"Features", "[]", "[]"},
        {"Caption", "x'y", "x'y"},
        {"Tag", "3", "3"},
    };
    TFancyWidget w(nullptr);
    for (const Case& c : cases) {
        SetPropText(w, c.Prop, c.In);
        EXPECT_EQ(GetPropText(w, c.Prop), c.Out) << c.Prop << " = " << c.In;
    }
    // Malformed text for a known property throws EConvertError: a non-number, "1" for a boolean,
    // an unknown enumeration name, a set with a trailing comma, or a set without brackets.
    for (auto [prop, value] : {std::pair{"Width", "x"},
                               {"Enabled", "1"},
                               {"Shape", "shHex"},
                               {"Features", "[ftRed,]"},
                               {"Features", "ftRed"}})
        EXPECT_THROW(SetPropText(w, prop, value), EConvertError) << prop << " = " << value;
    // An unknown property name throws EComponentError, not EConvertError.
    EXPECT_THROW(SetPropText(w, "Nothing", "1"), EComponentError);
}

// BindEvent matches event and method names without regard to case, and EventMethodName reports the
// method's declared spelling. A method whose signature differs from the event, a missing method,
// or a property that is not an event all throw. OnChange fired with a null sender still counts as
// a click on the form.
TEST_F(ComponentTest, EventsBindToPublishedMethodsByName) {
    TTestForm form(nullptr);
    TWidget* ok = Make(&form, "OkButton");
    BindEvent(*ok, "onclick", form, "OKCLICK");
    ASSERT_TRUE(ok->OnClick);
    ok->OnClick(ok);
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_EQ(form.LastSender, ok);
    EXPECT_EQ(ok->EventMethodName("OnClick"), "OkClick");
    EXPECT_THAT([&] { BindEvent(*ok, "OnClick", form, "CloseQuery"); },
                ::testing::ThrowsMessage<EComponentError>(HasSubstr("does not match event OnClick")));
    EXPECT_THROW(BindEvent(*ok, "OnClick", form, "Missing"), EComponentError);
    BindEvent(*ok, "OnChange", form, "OkClick"); // an event behind a setter
    ASSERT_TRUE(ok->OnChange());
    ok->OnChange()(nullptr);
    EXPECT_EQ(form.Clicks, 2);
    EXPECT_THROW(BindEvent(*ok, "Width", form, "OkClick"), EComponentError);
}

// Setting csDesigning on an owner sets it on the components it owns, and clearing it clears
// theirs.
TEST_F(ComponentTest, StateFlags) {
    TWidget o(nullptr);
    TWidget* a = Make(&o, "A");
    EXPECT_TRUE(o.ComponentState().Empty());
    o.SetDesigning(true);
    EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
    o.SetDesigning(false);
    EXPECT_FALSE(a->ComponentState().Contains(csDesigning));
}

// TTable supports no Assign, so assigning one to another throws EConvertError naming both classes.
TEST_F(ComponentTest, AssignWithoutSupportFailsClearly) {
    TTable a, b;
    try {
        a.Assign(b);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TTable to a TTable");
    }
}

} // namespace
