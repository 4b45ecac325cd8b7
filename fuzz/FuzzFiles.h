// What the fuzz targets share: a folder of their own for the files they hand to the readers, and a reader of
// the fuzzer's bytes that never runs dry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The process's own folder under the system's temporary folder, made at the first call and removed at exit.
inline const std::string& FuzzFolder() {
    static const struct Folder {
        std::string Path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "vl_fuzz_XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
            Path = pattern + "/";
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(Path, ec);
        }
    } folder;
    return folder.Path;
}

// Writes bytes as Name in the folder and answers its path.
inline std::string FuzzFile(const std::string& Name, const uint8_t* Data, size_t Size) {
    const std::string path = FuzzFolder() + Name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (Size > 0 && std::fwrite(Data, 1, Size, f) != Size) std::abort();
    std::fclose(f);
    return path;
}

// The fuzzer's bytes as a source of choices; zeros once they are used up.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool Empty() const { return FAt >= FSize; }
    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    int Int(int Below) { return Below <= 0 ? 0 : (Byte() | Byte() << 8) % Below; }
    // Up to MaxLength bytes.
    std::string Text(size_t MaxLength) {
        const size_t length = Byte() % (MaxLength + 1);
        std::string s;
        while (s.size() < length && !Empty()) s += static_cast<char>(Byte());
        return s;
    }
    std::string Rest() {
        std::string s(reinterpret_cast<const char*>(FData + FAt), FAt < FSize ? FSize - FAt : 0);
        FAt = FSize;
        return s;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};
