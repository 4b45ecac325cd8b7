// Another program that holds the lock of an INI file for as long as a test wants (as one stopped while it
// saves would), and what a piece of code writes to the standard error meanwhile: what tests of saves that
// meet such a lock need.
#pragma once

#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// A process that holds the lock on File until Release is called; other programs using the INI class wait for
// it.
class TLockHolder {
public:
    explicit TLockHolder(const std::string& File) {
        int held[2];
        if (pipe(held) != 0 || pipe(FRelease) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(held[0]);
            close(FRelease[1]);
            const int fd = open(File.c_str(), O_RDONLY);
            char byte = 0;
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(held[1], "h", 1) != 1) _exit(1);
            (void)!read(FRelease[0], &byte, 1);
            _exit(0);
        }
        close(held[1]);
        close(FRelease[0]);
        char byte = 0;
        FHeld = read(held[0], &byte, 1) == 1;
        close(held[0]);
    }
    ~TLockHolder() { Release(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;
    bool Held() const { return FHeld; }
    void Release() {
        if (FPid <= 0) return;
        close(FRelease[1]);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    int FRelease[2] = {-1, -1};
    bool FHeld = false;
};

// What Action writes to the standard error.
inline std::string StandardError(const std::function<void()>& Action) {
    fflush(stderr);
    TempFolder scratch;
    const std::string path = scratch.Path("stderr");
    const int saved = dup(2);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    Action();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return scratch.Read("stderr");
}

inline double SecondsOf(const std::function<void()>& Action) {
    const auto began = std::chrono::steady_clock::now();
    Action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}
