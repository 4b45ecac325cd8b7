// A fresh, empty folder per test under the system's temporary folder, removed afterwards. Tests that write
// files write them here, never into the folder they run in; the random suffix keeps two runs of the same test
// (two build folders, parallel CTest jobs) apart. InMemory puts it in the memory file system where there is
// one, so that the flushes of many saves cost nothing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
public:
    explicit TempFolder(bool InMemory = false) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string stem = info ? std::string(info->test_suite_name()) + "_" + info->name() : "test";
        for (char& c : stem)
            if (c == '/' || c == '\\') c = '_';
        const std::filesystem::path base = InMemory && std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / ("vl_" + stem + "_XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
        FPath = buffer.data();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its closing '/', ready to prepend to a name.
    std::string Dir() const { return FPath + "/"; }
    std::string Path(const std::string& name) const { return Dir() + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removes everything inside, keeping the folder.
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            std::filesystem::remove_all(entry);
    }
    // Number of entries inside (to see that nothing was left behind).
    size_t Count() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(FPath), std::filesystem::directory_iterator()));
    }

private:
    std::string FPath;
};

// The running test's own folder, for tests without a fixture to hold a TempFolder: made at the first call in
// a test, removed when another test asks for its own, and at exit.
inline const TempFolder& TestFolder() {
    static std::unique_ptr<TempFolder> folder;
    static const ::testing::TestInfo* owner = nullptr;
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!folder || owner != current) {
        folder.reset();
        folder = std::make_unique<TempFolder>();
        owner = current;
    }
    return *folder;
}
