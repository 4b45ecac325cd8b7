// Programs that save one file over and over while others read it, each in a process of its own, all for the
// same while: every read must give one version whole, as some save left it.
#pragma once

#include "tests/support/AsAnotherUser.h"
#include "tests/support/RunTogether.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

struct TReadsDuringSaves {
    int Savers = 2;
    int Readers = 2;
    std::chrono::milliseconds For{1500};
    bool SaversAsAnotherUser = false; // the savers run as user nobody (AsAnotherUser)
    // Saves version N; each saver saves versions of its own, from 1 on.
    std::function<void(long N)> Save;
    // Reads once: what is wrong with what it read, or nothing when it is one version whole.
    std::function<std::string()> Read;
};

// Runs them, passing what each found through files in Folder, and expects each saver to have saved and each
// reader to have read, every read whole.
inline void ExpectEveryReadWhole(const TReadsDuringSaves& Run, const TempFolder& Folder) {
    using Clock = std::chrono::steady_clock;
    std::vector<TogetherJob> jobs;
    for (int s = 0; s < Run.Savers; ++s)
        jobs.push_back([&, s](const std::function<void()>& Together) {
            const auto saves = [&] {
                long saved = 0;
                for (const auto end = Clock::now() + Run.For; Clock::now() < end;)
                    Run.Save(s + 1 + Run.Savers * saved++);
                return std::to_string(saved);
            };
            Together();
            std::ofstream(Folder.Path("saver" + std::to_string(s)))
                << (Run.SaversAsAnotherUser ? AsAnotherUser(saves) : saves());
        });
    for (int r = 0; r < Run.Readers; ++r)
        jobs.push_back([&, r](const std::function<void()>& Together) {
            Together();
            long reads = 0, faults = 0;
            std::string example;
            for (const auto end = Clock::now() + Run.For; Clock::now() < end; ++reads) {
                const std::string fault = Run.Read();
                if (fault.empty()) continue;
                ++faults;
                example = fault;
            }
            std::ofstream(Folder.Path("reader" + std::to_string(r)))
                << reads << " " << faults << " " << example;
        });
    ASSERT_TRUE(RunTogether(jobs));
    for (int s = 0; s < Run.Savers; ++s) {
        const std::string said = Folder.Read("saver" + std::to_string(s));
        EXPECT_GT(std::atol(said.c_str()), 0) << "saver " << s << ": " << said;
    }
    for (int r = 0; r < Run.Readers; ++r) {
        std::istringstream result(Folder.Read("reader" + std::to_string(r)));
        long reads = 0, faults = 0;
        std::string example;
        result >> reads >> faults;
        std::getline(result, example);
        EXPECT_GT(reads, 0);
        EXPECT_EQ(faults, 0) << "of " << reads << " reads, for example:" << example;
    }
}
