// Which backend a program and a test get.
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Unsets every variable the display check is tested against, so each case starts with none of them
// set.
void ClearDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
}

TEST(BackendFactory, ADisplayIsAnyOfTheThreeVariables) {
    const struct {
        const char* Name;
        const char* Value;
        bool Available;
    } cases[] = {
        {"DISPLAY", ":0", true},
        {"WAYLAND_DISPLAY", "wayland-0", true},
        {"QT_QPA_PLATFORM", "offscreen", true},
        {"DISPLAY", "", false},
    };
    // Each case clears all three first, so only its one variable decides the answer; the last row
    // shows that a DISPLAY set to an empty string counts as no display.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDisplay();
        setenv(c.Name, c.Value, 1);
        EXPECT_EQ(DisplayAvailable(), c.Available);
    }
    ClearDisplay();
    EXPECT_FALSE(DisplayAvailable());
}

TEST(BackendFactory, TestsAreHeadlessUntilTheyAskForQt) {
    HeadlessReset();
    EXPECT_EQ(Backend().Name(), "headless");
    ClearDisplay();
    // With no display variable set, installing Qt has to choose the offscreen platform, which it
    // records in QT_QPA_PLATFORM as checked below.
    InstallQtBackend(); // no display: the offscreen platform
    EXPECT_EQ(Backend().Name(), "qt");
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
    InstallHeadlessBackend();
    EXPECT_EQ(Backend().Name(), "headless");
    // Going back to headless also brings back the headless font metrics, compared here by object
    // identity.
    EXPECT_EQ(&FontMetrics(), &HeadlessFontMetrics());
    HeadlessReset();
}

TEST(BackendFactoryDeathTest, AProgramWithoutADisplaySaysSoAndExits) {
    // The threadsafe style runs the death statement in a freshly started copy of the test program
    // instead of a plain fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplay();
            InstallBackendForProgram("VlDemo");
        },
        ::testing::ExitedWithCode(1), "^VlDemo: no display to show windows on");
}

// The anchors require the whole message on one line, ending in exactly one newline.
TEST(BackendFactoryDeathTest, AProgramWhoseDisplayDoesNotAnswerSaysSoInOneLineAndExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplay();
            setenv("DISPLAY", ":4711", 1); // no X server there
            InstallBackendForProgram("VlDemo");
        },
        ::testing::ExitedWithCode(1),
        "^VlDemo: no display to show windows on: could not connect to display :4711\n$");
}

} // namespace
