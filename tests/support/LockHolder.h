// Another program's save as the INI class's lock sees it: a process that holds the lock on a file for as long
// as a test needs.
#pragma once

#include <fcntl.h>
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
