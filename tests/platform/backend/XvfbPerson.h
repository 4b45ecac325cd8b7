// What the programs run under Xvfb share to play the person: shell commands (xdotool) and pauses.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// Runs a shell command; its output (trailing line breaks removed) when asked for.
inline bool Run(const std::string& Command, std::string* Output = nullptr) {
    FILE* pipe = popen(Command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    std::string out;
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (Output) *Output = out;
    return status == 0;
}

inline void Pause(int Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}
