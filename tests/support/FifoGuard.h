// A FIFO standing where a file is expected, and a guard against a reader that waits on it: should a reader
// still hold it open after a long while (far longer than any refusal takes, even on a loaded machine), the
// guard opens it for writing and closes it again, so that the reader sees its end and the test fails instead
// of hanging. Waited() says whether that happened.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoGuard {
public:
    explicit FifoGuard(std::string Path) : FPath(std::move(Path)) {
        if (mkfifo(FPath.c_str(), 0666) != 0) throw std::runtime_error("cannot make the FIFO " + FPath);
        FWatch = std::thread([this] { Watch(); });
    }
    ~FifoGuard() {
        {
            const std::lock_guard<std::mutex> hold(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        FWatch.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Waited() const { return FWaited; }

private:
    void Watch() {
        std::unique_lock<std::mutex> hold(FMutex);
        if (FWake.wait_for(hold, std::chrono::seconds(30), [this] { return FDone; })) return;
        while (!FDone) {
            // Succeeds only while a reader has the FIFO open (or waits in its open).
            const int fd = open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                FWaited = true;
                close(fd);
            }
            FWake.wait_for(hold, std::chrono::milliseconds(50), [this] { return FDone; });
        }
    }

    std::string FPath;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::atomic<bool> FWaited{false};
    std::thread FWatch;
};
