// Runs jobs in processes of their own that go on together from a point each job names, as two programs do
// that work on the same files at the same moment.
#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each job is called in a child process with a function it calls once it is ready (it has read its files,
// say); from there all children go on at once. True when every job returned without an exception.
using TogetherJob = std::function<void(const std::function<void()>& Together)>;

inline bool RunTogether(const std::vector<TogetherJob>& Jobs) {
    std::vector<pid_t> children;
    std::vector<int> ready, go;
    for (const TogetherJob& job : Jobs) {
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return false;
        const pid_t pid = fork();
        if (pid == 0) {
            const auto together = [&] {
                char byte = 0;
                if (write(toParent[1], "r", 1) != 1 || read(toChild[0], &byte, 1) != 1) _exit(2);
            };
            try {
                job(together);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        if (pid < 0) return false;
        children.push_back(pid);
        ready.push_back(toParent[0]);
        go.push_back(toChild[1]);
    }
    bool ok = true;
    for (int fd : ready) {
        char byte = 0;
        ok = read(fd, &byte, 1) == 1 && ok;
        close(fd);
    }
    for (int fd : go) {
        ok = write(fd, "g", 1) == 1 && ok;
        close(fd);
    }
    for (pid_t pid : children) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}
