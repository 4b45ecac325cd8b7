// What the Xvfb cases need to play a person from a second thread: running xdotool and waiting between steps.
#pragma once

#include "platform/rtl/System.h"

#include <chrono>
#include <cstdio>
#include <thread>

// Runs a shell command; its output (trailing line breaks removed) when asked for. True when it succeeded.
inline bool Run(const string& Command, string* Output = nullptr) {
    FILE* pipe = popen(Command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    string out;
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (Output) *Output = out;
    return status == 0;
}

inline void Pause(int Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}
