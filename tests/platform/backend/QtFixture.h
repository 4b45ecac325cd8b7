// Cases that run on real Qt widgets (Qt's offscreen platform unless the run sets a display): each starts and
// ends with the headless reset, so no form, message or peer outlives its case, and installs the Qt backend.
#pragma once

#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"

#include <gtest/gtest.h>
#include <set>

class QtTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        InstallQtBackend();
    }
    void TearDown() override {
        HeadlessReset();
        // Widgets of the freed forms are deleted by Qt's next round of events.
        QtFlush();
    }
    static void QtFlush() {
        InstallQtBackend();
        Backend().ProcessEvents();
        HeadlessReset();
    }
    static void Pump() {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Colours of a picture: a blank one has one or two.
    static size_t DistinctColors(const TBitmap& Bitmap) {
        std::set<TColor> colors;
        for (Integer y = 0; y < Bitmap.Height(); y += 2)
            for (Integer x = 0; x < Bitmap.Width(); x += 2) colors.insert(Bitmap.Pixel(x, y));
        return colors.size();
    }
    static string ScreenshotDir() {
        const string dir = string(VL_BINARY_DIR) + "/screenshots";
        ForceDirectories(dir);
        return dir;
    }
};
