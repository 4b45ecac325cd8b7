/*
 * Chooses the window backend from the environment, where a display counts as present when any of
 * three variables is non-empty. Programs stop with a one-line message when there is none. Tests
 * fall back to Qt's offscreen platform. The headless reset clears both the backend and the font
 * metrics.
 */
#include "platform/backend/BackendFactory.h"

#include "platform/backend/QtBackend.h"
#include "platform/forms/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A variable that is set but empty counts as unset.
bool Set(const char* Name) {
    const char* v = std::getenv(Name);
    return v && *v;
}

} // namespace

bool DisplayAvailable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

void InstallBackendForProgram(const string& ProgramName) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display to show windows on (set DISPLAY or WAYLAND_DISPLAY, or "
                     "QT_QPA_PLATFORM=offscreen)\n",
                     ProgramName.c_str());
        std::exit(1);
    }
    SetBackend(std::make_unique<TQtBackend>(ProgramName));
}

void InstallQtBackend() {
    if (!DisplayAvailable()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetBackend(std::make_unique<TQtBackend>());
}

void InstallHeadlessBackend() {
    SetBackend(nullptr);
    SetFontMetrics(nullptr);
}
