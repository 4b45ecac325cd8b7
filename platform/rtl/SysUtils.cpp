/*
 * Supplies the runtime's string, integer, character-case, encoding and file helpers on a POSIX
 * system. String helpers take one-based indexes and clamp arguments that fall outside the string
 * instead of raising. Case folding comes in two strengths: ASCII only (CompareText, SameText,
 * MatchesMask and file names) and the Windows-1252 tables built at compile time in TCaseTables
 * (the Ansi functions). Conversions between Windows-1252 and UTF-8 share DecodeUtf8 and the
 * High1252 table. Most file functions first pass names through ResolveFileName, so a name that
 * differs from the disk entry only in ASCII case still finds it.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Exceptions ----

Exception::Exception(string msg) : FMessage(std::move(msg)) {}

EReadError::EReadError() : EStreamError("Stream read error") {}
EWriteError::EWriteError() : EStreamError("Stream write error") {}
EFOpenError::EFOpenError(const string& fileName) : EStreamError("Cannot open file " + fileName) {}
// An empty reason gives the same message as the one-argument form, with no dangling ": ".
EFOpenError::EFOpenError(const string& fileName, const string& reason)
    : EStreamError("Cannot open file " + fileName + (reason.empty() ? "" : ": " + reason)) {}
EFCreateError::EFCreateError(const string& fileName) : EStreamError("Cannot create file " + fileName) {}
EIniFileException::EIniFileException(const string& fileName) : Exception("Unable to write to " + fileName) {}
EIniFileException::EIniFileException(const string& fileName, const string& reason)
    : Exception("Unable to write to " + fileName + (reason.empty() ? "" : ": " + reason)) {}
EListError::EListError(Integer index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
EListError::EListError(const string& msg) : Exception(msg) {}
EInvalidCast::EInvalidCast() : Exception("Invalid class typecast") {}

// ---- One-based string helpers ----

Integer Pos(const string& sub, const string& s) {
    // An empty sub is reported as not found (0) rather than as found at position 1.
    if (sub.empty()) return 0;
    const auto at = s.find(sub);
    // find is zero-based; adding 1 makes it one-based, so "b" in "abc" gives 2.
    return at == string::npos ? 0 : static_cast<Integer>(at) + 1;
}

string Copy(const string& s, Integer index, Integer count) {
    const Int64 length = static_cast<Int64>(s.size());
    // An index below 1 counts as 1, and count is cut to what remains: Copy("abcdef", 5, 10) gives
    // "ef".
    Int64 from = index < 1 ? 1 : index;
    if (from > length || count <= 0) return string();
    const Int64 n = std::min<Int64>(count, length - from + 1);
    return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(n));
}

void Delete(string& s, Integer index, Integer count) {
    const Int64 length = static_cast<Int64>(s.size());
    // Unlike Copy, an index below 1 deletes nothing rather than starting at 1.
    if (index < 1 || index > length || count <= 0) return;
    const Int64 n = std::min<Int64>(count, length - index + 1);
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(n));
}

void Insert(const string& sub, string& s, Integer index) {
    const Int64 length = static_cast<Int64>(s.size());
    // The index is clamped to 1..length+1, so an index past the end appends sub.
    Int64 at = index < 1 ? 1 : index;
    if (at > length + 1) at = length + 1;
    s.insert(static_cast<size_t>(at - 1), sub);
}

namespace {

bool IsBlank(char c) {
    // Every control character and the space are blank; the unsigned cast keeps bytes of 0x80 and
    // above from counting as blank.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

string Trim(const string& s) {
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

string TrimLeft(const string& s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first])) ++first;
    return s.substr(first);
}

string TrimRight(const string& s) {
    size_t last = s.size();
    while (last > 0 && IsBlank(s[last - 1])) --last;
    return s.substr(0, last);
}

string IntToStr(Int64 value) {
    return std::to_string(value);
}

string IntToHex(Int64 value, Integer digits) {
    static const char hex[] = "0123456789ABCDEF";
    // The value is taken as 64-bit unsigned, so -1 gives "FFFFFFFFFFFFFFFF"; digits only pads on
    // the left and never truncates: IntToHex(255, 4) gives "00FF".
    auto v = static_cast<uint64_t>(value);
    string out;
    do {
        out.insert(out.begin(), hex[v & 15]);
        v >>= 4;
    } while (v != 0);
    if (digits > static_cast<Integer>(out.size()))
        out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
    return out;
}

// Accepts spaces or tabs, an optional sign, an optional '$', then digits up to the very end;
// trailing blanks fail. The sign goes before '$', so "-$10" gives -16.
bool TryStrToInt(const string& s, Integer& value) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    }
    // Nothing after the sign or '$' fails, so "", "-" and "$" are rejected.
    if (i >= s.size()) return false;
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Checking the bound after every digit keeps magnitude at most 0xFFFFFFFF before the next
        // multiply, so the 64-bit arithmetic cannot overflow.
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        // Hexadecimal may fill all 32 bits (it is a bit pattern); decimal must fit the signed range.
        if (magnitude > (hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull))) return false;
    }
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Negating in unsigned 32-bit arithmetic lets "-2147483648" (magnitude 0x80000000) become the
    // lowest value without a signed overflow; a hexadecimal magnitude keeps its bit pattern.
    if (negative) bits = 0u - bits;
    value = static_cast<Integer>(bits);
    return true;
}

Integer StrToInt(const string& s) {
    Integer value = 0;
    if (!TryStrToInt(s, value)) throw EConvertError("'" + s + "' is not a valid integer value");
    return value;
}

Integer StrToIntDef(const string& s, Integer def) {
    Integer value = 0;
    return TryStrToInt(s, value) ? value : def;
}

char UpCase(char c) {
    // ASCII only; every other byte comes back unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char LowCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

namespace {

// s with every character mapped by f.
string MapChars(const string& s, char (*f)(char)) {
    string out(s);
    for (char& c : out) c = f(c);
    return out;
}

} // namespace

string UpperCase(const string& s) {
    return MapChars(s, UpCase);
}

string LowerCase(const string& s) {
    return MapChars(s, LowCase);
}

// ---- Windows-1252 letters ----

namespace {

struct TCaseTables {
    std::array<unsigned char, 256> Upper{}, Lower{};
    std::array<bool, 256> Letter{};

    // Every byte first maps to itself and is no letter; pair then links an upper and a lower byte
    // in both tables and marks both as letters.
    constexpr TCaseTables() {
        for (int i = 0; i < 256; ++i) Upper[i] = Lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int upper, int lower) {
            Lower[upper] = static_cast<unsigned char>(lower);
            Upper[lower] = static_cast<unsigned char>(upper);
            Letter[upper] = Letter[lower] = true;
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 32);
        pair(0x8A, 0x9A);
        pair(0x8C, 0x9C);
        pair(0x8E, 0x9E);
        // This pair does not follow the +32 offset of the ranges above.
        pair(0x9F, 0xFF);
        // Letters without a case partner: sharp s, florin, the ordinal indicators and micro.
        for (int c : {0xDF, 0x83, 0xAA, 0xB5, 0xBA}) Letter[c] = true;
    }
};

constexpr TCaseTables CaseTables;

unsigned char Fold(char c) {
    return CaseTables.Lower[static_cast<unsigned char>(c)];
}

unsigned char FoldAscii(char c) {
    return static_cast<unsigned char>(LowCase(c));
}

// Returns the difference of the first folded bytes that differ, else the length order: "ab"
// against "abc" gives -1.
template <class F> Integer CompareFolded(const string& a, const string& b, F fold) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = static_cast<int>(fold(a[i])) - static_cast<int>(fold(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

char AnsiUpCase(char c) {
    return static_cast<char>(CaseTables.Upper[static_cast<unsigned char>(c)]);
}

char AnsiLowCase(char c) {
    return static_cast<char>(CaseTables.Lower[static_cast<unsigned char>(c)]);
}

bool IsAnsiLetter(char c) {
    return CaseTables.Letter[static_cast<unsigned char>(c)];
}

bool IsAnsiUpper(char c) {
    // True only when the table lowers c to another byte, so non-letters and letters without a
    // partner are never upper.
    return AnsiLowCase(c) != c;
}

bool IsAnsiLower(char c) {
    // Letters without an upper partner are listed so that they count as lower; they are the same
    // five bytes the table marks as letters.
    return AnsiUpCase(c) != c || c == '\xDF' || c == '\xAA' || c == '\xB5' || c == '\xBA' || c == '\x83';
}

string AnsiUpperCase(const string& s) {
    return MapChars(s, AnsiUpCase);
}

string AnsiLowerCase(const string& s) {
    return MapChars(s, AnsiLowCase);
}

Integer CompareStr(const string& a, const string& b) {
    // Plain unsigned byte order, so bytes of 0x80 and above sort after all ASCII.
    return CompareFolded(a, b, [](char c) { return static_cast<unsigned char>(c); });
}

Integer CompareText(const string& a, const string& b) {
    return CompareFolded(a, b, FoldAscii);
}

bool SameText(const string& a, const string& b) {
    // Folding keeps the length, so comparing sizes first only shortens the work for unequal
    // lengths.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

Integer AnsiCompareText(const string& a, const string& b) {
    return CompareFolded(a, b, Fold);
}

bool AnsiSameText(const string& a, const string& b) {
    return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

Integer AnsiCompareStr(const string& a, const string& b) {
    // Byte order, exactly as CompareStr; no locale is consulted.
    return CompareStr(a, b);
}

bool AnsiSameStr(const string& a, const string& b) {
    return a == b;
}

string StringOfChar(char c, Integer count) {
    return count > 0 ? string(static_cast<size_t>(count), c) : string();
}

// ---- Windows-1252 <-> UTF-8 ----

namespace {

// Code points of bytes 0x80-0x9F; the five bytes Windows-1252 leaves undefined keep their C1 control.
constexpr char32_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int CodePointTo1252(char32_t cp) {
    // Bytes below 0x80 and from 0xA0 to 0xFF equal their code points, so only the 32 table entries
    // need a search; -1 means no byte stands for cp.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (High1252[i] == cp) return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Writes at most three bytes; AnsiToUtf8, its only caller here, passes bytes or High1252
    // entries, all below 0x10000.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at i (no overlongs, no surrogates, at most U+10FFFF).
// Returns its length, or 0 when the bytes there are not one.
size_t DecodeUtf8(const std::string& s, size_t i, char32_t& cp) {
    // The caller must pass i < s.size(); s[i] is read before any length check.
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string fails instead of reading past it.
    if (s.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min catches overlongs of the longer forms: E0 80 80 builds 0, below 0x800, and is rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

} // namespace

bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const size_t n = DecodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

string Utf8ToAnsi(const std::string& utf8, bool* lossless) {
    string out;
    out.reserve(utf8.size());
    bool exact = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t n = DecodeUtf8(utf8, i, cp);
        // A byte that starts no valid sequence becomes one '?' and the walk resumes at the next
        // byte, so a broken three-byte sequence can yield up to three '?'.
        if (n == 0) {
            out += '?';
            exact = false;
            ++i;
            continue;
        }
        i += n;
        const int b = CodePointTo1252(cp);
        // A valid code point with no Windows-1252 byte, such as U+4E00, also becomes '?'.
        if (b < 0) {
            out += '?';
            exact = false;
        } else {
            out += static_cast<char>(b);
        }
    }
    // lossless may be null when the caller does not need it.
    if (lossless) *lossless = exact;
    return out;
}

std::string AnsiToUtf8(const string& s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x9F go through the table; every other byte is its own code point, two
        // UTF-8 bytes from 0xA0 up.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? High1252[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

// ---- Files ----

namespace {

bool PathExists(const string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as present.
    return lstat(path.c_str(), &st) == 0;
}

// Names of the entries of dir (not "." or ".."), sorted by name; empty when dir cannot be read.
std::vector<string> ListFolder(const string& dir) {
    std::vector<string> names;
    // An empty folder name lists the current directory.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        const string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    // Sorting makes ResolveFileName pick the same entry on every run when several names differ
    // only in case.
    std::sort(names.begin(), names.end());
    return names;
}

// File names on disk are matched with ASCII case folding only: folding other bytes could join two different
// UTF-8 names.
bool SameFileName(const string& a, const string& b) {
    return SameText(a, b);
}

} // namespace

// A name that exists, or is empty, comes back unchanged; otherwise each missing part is replaced
// by the first entry of its folder equal to it ignoring ASCII case, so "docs/Readme.TXT" becomes
// "docs/README.txt" when that is on disk.
string ResolveFileName(const string& name) {
    if (name.empty() || PathExists(name)) return name;
    // Walk the path one part at a time; the first part that cannot be matched ends the walk, and the rest of
    // the name is kept as given.
    string resolved;
    size_t pos = 0;
    // An absolute name starts the walk at the root; a relative one lists the current directory
    // first.
    if (name[0] == PathDelim) {
        resolved = "/";
        pos = 1;
    }
    // Using <= gives a name ending in a delimiter one last, empty part, so the trailing delimiter
    // survives.
    while (pos <= name.size()) {
        size_t next = name.find(PathDelim, pos);
        if (next == string::npos) next = name.size();
        const string part = name.substr(pos, next - pos);
        const bool last = next == name.size();
        // Empty parts from doubled delimiters, "." and ".." are kept as given without any listing.
        if (!part.empty() && part != "." && part != ".." && !PathExists(resolved + part)) {
            string match;
            for (const string& entry : ListFolder(resolved))
                if (SameFileName(entry, part)) {
                    match = entry;
                    break;
                }
            // Keeping the rest as given lets a file about to be created take its new name beneath
            // the folders already matched.
            if (match.empty()) return resolved + name.substr(pos);
            resolved += match;
        } else {
            resolved += part;
        }
        if (last) break;
        resolved += PathDelim;
        pos = next + 1;
    }
    return resolved;
}

bool FileExists(const string& name) {
    struct stat st;
    // stat follows links, so a link to a file counts as a file and a link to a folder does not.
    return !name.empty() && stat(ResolveFileName(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const string& name) {
    struct stat st;
    return !name.empty() && stat(ResolveFileName(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns a descriptor opened with Access, which the caller must close, or -1 with a readable
// reason in Reason.
int OpenRegularFile(const string& path, int Access, string& Reason) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes. The type is taken from
    // the descriptor, so a name replaced between a check and the open cannot slip through.
    const int fd = path.empty() ? -1 : open(path.c_str(), Access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // An empty path is reported as ENOENT without calling open.
        Reason = std::strerror(path.empty() ? ENOENT : errno);
        return -1;
    }
    struct stat st;
    const int failed = fstat(fd, &st) == 0 ? 0 : errno;
    if (failed != 0 || !S_ISREG(st.st_mode)) {
        Reason = failed != 0           ? std::strerror(failed)
                 : S_ISDIR(st.st_mode) ? std::strerror(EISDIR)
                                       : "Not a regular file";
        close(fd);
        return -1;
    }
    // Clearing O_NONBLOCK after the type check makes later reads and writes on the file block as
    // usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

string ExtractFilePath(const string& name) {
    const auto at = name.rfind(PathDelim);
    // Keeps the trailing delimiter: "a/b.txt" gives "a/", a bare name gives "".
    return at == string::npos ? string() : name.substr(0, at + 1);
}

string ExtractFileName(const string& name) {
    const auto at = name.rfind(PathDelim);
    return at == string::npos ? name : name.substr(at + 1);
}

string ExtractFileDir(const string& name) {
    const string path = ExtractFilePath(name);
    // A path of one character, "/", is kept, so "/x" gives "/" rather than "".
    return path.size() > 1 ? path.substr(0, path.size() - 1) : path;
}

string ExtractFileExt(const string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind(PathDelim);
    // A dot inside a folder part does not count: "a.d/file" has no extension, while "file." gives
    // ".".
    if (dot == string::npos || (slash != string::npos && dot < slash)) return string();
    return name.substr(dot);
}

string ChangeFileExt(const string& name, const string& ext) {
    const string old = ExtractFileExt(name);
    return name.substr(0, name.size() - old.size()) + ext;
}

string IncludeTrailingPathDelimiter(const string& dir) {
    return !dir.empty() && dir.back() == PathDelim ? dir : dir + PathDelim;
}

string ExcludeTrailingPathDelimiter(const string& dir) {
    return dir.size() > 1 && dir.back() == PathDelim ? dir.substr(0, dir.size() - 1) : dir;
}

string GetCurrentDir() {
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too small, so it is doubled and retried; any
    // other failure gives "".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

string ExpandFileName(const string& name) {
    // A relative name is joined to the current directory; "." and ".." are then resolved as text,
    // without following links, and ".." at the root stays at the root.
    const string full =
        !name.empty() && name[0] == PathDelim ? name : IncludeTrailingPathDelimiter(GetCurrentDir()) + name;
    std::vector<string> parts;
    size_t pos = 0;
    while (pos <= full.size()) {
        size_t next = full.find(PathDelim, pos);
        if (next == string::npos) next = full.size();
        const string part = full.substr(pos, next - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    string out;
    for (const string& part : parts) out += PathDelim + part;
    if (out.empty()) return "/";
    // A trailing delimiter is restored when the name ended in one, ".", or "..": "/a/b/.." gives
    // "/a/".
    if (full.back() == PathDelim || ExtractFileName(full) == "." || ExtractFileName(full) == "..")
        out += PathDelim;
    return out;
}

bool MatchesMask(const string& name, const string& mask) {
    // "*.*" means every name, with or without a dot, as on the system these masks come from.
    if (mask == "*.*" || mask == "*") return true;
    // Iterative wildcard match: on a mismatch, let the last '*' swallow one more character.
    size_t n = 0, m = 0, starMask = string::npos, starName = 0;
    while (n < name.size()) {
        // '?' matches any one character; other characters compare with ASCII case folding.
        if (m < mask.size() && (mask[m] == '?' || FoldAscii(mask[m]) == FoldAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != string::npos) {
            // Backtracking example: "a*c" against "abdc" sets the star at n=1, fails 'c' against
            // 'b' and 'd', retrying from n=2 and n=3, then matches 'c' and succeeds.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<string> FindFiles(const string& folder, const string& mask) {
    // An empty folder lists the current directory, and names are joined without a prefix.
    const string dir = folder.empty() ? string() : IncludeTrailingPathDelimiter(ResolveFileName(folder));
    std::vector<string> found;
    for (const string& name : ListFolder(dir)) {
        struct stat st;
        // stat follows links, so only regular files and links to them are listed, never folders.
        if (MatchesMask(name, mask) && stat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(name);
    }
    return found;
}

bool DeleteFile(const string& name) {
    struct stat st;
    const string path = ResolveFileName(name);
    // lstat makes a link itself the thing removed, even a link to a folder, while a real folder is
    // refused.
    return lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0;
}

bool RenameFile(const string& from, const string& to) {
    // Never replaces an existing file: the caller asked to rename, not to overwrite.
    if (PathExists(ResolveFileName(to))) return false;
    // Only the source is resolved; the target is used as given, so the new name keeps the case the
    // caller wrote.
    return std::rename(ResolveFileName(from).c_str(), to.c_str()) == 0;
}

bool CreateDir(const string& dir) {
    // The mode is further narrowed by the process umask.
    return mkdir(dir.c_str(), 0777) == 0;
}

bool ForceDirectories(const string& dir) {
    const string d = ExcludeTrailingPathDelimiter(dir);
    // An empty name, or a folder already there, counts as success.
    if (d.empty() || DirectoryExists(d)) return true;
    const string parent = ExtractFileDir(d);
    // Parents are created first; the parent != d test ends the recursion at "/".
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    // Accepting a folder that exists after a failed mkdir covers another process creating it
    // between the check and the call.
    return CreateDir(ResolveFileName(d)) || DirectoryExists(d);
}

Int64 FileSize(const string& name) {
    struct stat st;
    // -1 when stat fails; a link reports the size of its target.
    if (stat(ResolveFileName(name).c_str(), &st) != 0) return -1;
    return static_cast<Int64>(st.st_size);
}

string ExeName() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink does not add a terminator and cuts the name silently at the buffer size, so a
        // result that fills the buffer is retried with twice the room; this reads the Linux /proc
        // entry for the running process.
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return string();
        if (static_cast<size_t>(n) < buffer.size()) return string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

string ProgramFolder() {
    // Ends in a delimiter, or is "" when the executable's name could not be read.
    return ExtractFilePath(ExeName());
}
