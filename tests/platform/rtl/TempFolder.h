// A fresh, empty folder per test under the test's working folder, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        FPath = std::filesystem::absolute(std::string("tmp_") + info->test_suite_name() + "_" + info->name());
        for (char& c : FPath)
            if (c == '\\') c = '_';
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    // The folder with its closing '/', ready to prepend to a name.
    std::string Dir() const { return FPath + "/"; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Dir() + name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Dir() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string FPath;
};
