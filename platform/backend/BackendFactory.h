// The one place that chooses the window backend. Programs show real windows when a display is there and say
// so plainly when there is none; tests stay headless unless they ask for Qt (then on Qt's offscreen platform
// when no display is set).
#pragma once

#include "platform/rtl/System.h"

// A display Qt can use: DISPLAY or WAYLAND_DISPLAY set, or QT_QPA_PLATFORM naming a platform (offscreen ...).
bool DisplayAvailable();

// For a program's main, before its first form: installs the Qt backend; with no display, or one that does
// not answer, writes one line naming the program to standard error and ends the program with exit code 1.
void InstallBackendForProgram(const string& ProgramName);

// For tests and tools that want real widgets: installs the Qt backend, on the offscreen platform unless a
// platform or display is set.
void InstallQtBackend();

// Puts the headless backend back (its font metrics too).
void InstallHeadlessBackend();
