// A test fixture that starts and ends every case with a clean application: no forms, an empty queue and
// script, the headless backend and metrics, a 1024 x 768 screen.
#pragma once

#include "platform/backend/Headless.h"

#include <gtest/gtest.h>

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};
