/*
 * Checks the registry of embedded resources. Text forms are found by their class name or by the
 * name they were given, ignoring case, and come back as binary starting with "VLF0".
 * InitInheritedComponent loads the form of a class into an instance. A missing, badly written or
 * raw data resource behaves as these tests show.
 */
#include "TestClasses.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// data/TestForm.txt and data/Renamed.txt are embedded by this folder's CMakeLists.txt.

TEST(ResourcesTest, EmbeddedFormsAreFoundByClassNameOrGivenName) {
    const string* form = FindResourceData("ttestform");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->substr(0, 4), "VLF0");
    // A lookup in another case returns the same pointer, so the text is converted once and the
    // binary is kept.
    EXPECT_EQ(FindResourceData("TTESTFORM"), form); // converted once
    ASSERT_NE(FindResourceData("OtherName"), nullptr);
    // Renamed.txt is registered under OtherName, so the class TWidget inside it is not a key.
    EXPECT_EQ(FindResourceData("TWIDGET"), nullptr); // the class of Renamed.txt is not its name
    EXPECT_THAT(ObjectBinaryToText(*FindResourceData("OTHERNAME")), HasSubstr("object Small: TWidget"));
}

TEST(ResourcesTest, InitInheritedComponentReadsTheFormOfTheClass) {
    TestLog().clear();
    TTestForm form(nullptr);
    ASSERT_TRUE(InitInheritedComponent(form));
    EXPECT_EQ(form.Name(), "TestForm");
    ASSERT_NE(form.OkButton, nullptr);
    EXPECT_EQ(form.OkButton->Width, 75);
    EXPECT_EQ(form.OkButton->Buddy(), form.FindComponent("Label1"));
    // References are resolved before any Loaded call: OkButton already logs its buddy Label1,
    // although Label1 is loaded after it.
    EXPECT_THAT(TestLog(), ElementsAre("loaded TestForm", "loaded OkButton buddy=Label1", "loaded Label1"));
    form.OkButton->OnClick(form.OkButton);
    EXPECT_EQ(form.Clicks, 1);

    TWidget plain(nullptr);
    // TWidget has no form resource, so the call returns false and creates no children.
    EXPECT_FALSE(InitInheritedComponent(plain));
    EXPECT_EQ(plain.ComponentCount(), 0);
}

TEST(ResourcesTest, MissingAndBadResourcesFailClearly) {
    TWidget w(nullptr);
    try {
        ReadComponentRes("NoSuchForm", w);
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NoSuchForm not found");
    }
    static const char bad[] = "object X: TWidget\n  Width 5\nend\n";
    RegisterResource("BADFORM", "forms/bad.txt", bad, sizeof bad - 1, rkTextForm);
    // A text resource is converted at its first lookup, so the parser error surfaces from
    // FindResourceData and carries the file name it was registered with.
    EXPECT_THAT([] { FindResourceData("BADFORM"); },
                ::testing::ThrowsMessage<EParserError>(HasSubstr("forms/bad.txt: line 2: expected '='")));
    UnregisterResource("BADFORM");
    EXPECT_EQ(FindResourceData("BADFORM"), nullptr);

    static const char raw[] = {'\x01', '\x00', '\x02'};
    // An rkData resource comes back as its bytes unconverted, NUL byte included.
    RegisterResource("VL_RAW", "raw.bin", raw, sizeof raw, rkData);
    ASSERT_NE(FindResourceData("vl_raw"), nullptr);
    EXPECT_EQ(*FindResourceData("vl_raw"), string(raw, sizeof raw));
}

} // namespace
