#include "platform/rtl/IniFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr size_t MaxValueLength = 2047;

struct TLine {
    string Raw; // the line as it stands in the file, without its line break
    bool IsKey = false;
    string Key;   // trimmed, as spelled in the file
    string Value; // trimmed, uncut
};

struct TSection {
    string Name;
    string Header;
    std::vector<TLine> Lines;
    std::unordered_map<string, size_t> Keys; // folded key -> its first line
};

// Who the file on disk was when it was parsed; any difference means it changed under us.
struct TFileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

TFileIdentity IdentityOf(const struct stat& st) {
    TFileIdentity id;
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

// Names are compared trimmed and without regard to case.
string FoldName(const string& s) {
    return AnsiLowerCase(Trim(s));
}

// A name or value ends at its first NUL, CR or LF, so that one write is always one line.
string OneLine(const string& s) {
    return s.substr(0, s.find_first_of(string("\0\r\n", 3)));
}

bool IsBlankLine(const string& raw) {
    for (char c : raw)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

TLine ParseLine(string raw) {
    TLine line;
    const string trimmed = Trim(raw);
    const auto eq = trimmed.find('=');
    if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '[' && eq != string::npos) {
        line.IsKey = true;
        line.Key = TrimRight(trimmed.substr(0, eq));
        line.Value = TrimLeft(trimmed.substr(eq + 1));
    }
    line.Raw = std::move(raw);
    return line;
}

// A rewrite in place first appends a copy of the old content behind the file, in two marked lines around it:
//   "\n;<tag> <old length>\n" then the copy, with ';' after each of its line breaks, then
//   "\n;<tag> <where the copy starts> <new length> <new fingerprint> <old fingerprint>\n".
// Every line of it reads as a comment, and a reader of this class sees through it: a file that ends in a
// whole copy reads as the new content when the front holds all of it, and as the copy otherwise; one that
// ends in a copy cut short reads as the content before it.
const string RewriteTag = ";interrupted-save ";

string Fingerprint(const string& text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// The decimal and hexadecimal fields of a mark line, or an empty list when the line is no mark.
std::vector<string> MarkFields(const string& line) {
    std::vector<string> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end == at || line.find_first_not_of("0123456789abcdef", at) < end) return {};
        fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// The fields of the mark line that starts at text[at] ("\n;<tag> ..."); none when it is no whole mark.
std::vector<string> MarkAt(const string& text, size_t at) {
    const size_t fieldsAt = at + 1 + RewriteTag.size();
    const size_t lineEnd = text.find('\n', fieldsAt);
    if (lineEnd == string::npos) return {};
    return MarkFields(text.substr(fieldsAt, lineEnd - fieldsAt));
}

size_t Number(const string& field) {
    return static_cast<size_t>(std::strtoull(field.c_str(), nullptr, 10));
}

// The content a reader should see in text, which may end in a copy kept by a rewrite in place.
string WithoutRewriteCopy(const string& text) {
    const string head = "\n" + RewriteTag;
    const size_t last = text.rfind(head);
    if (last == string::npos) return text;
    const auto end = MarkAt(text, last);
    if (end.size() == 4 && text.find('\n', last + 1) == text.size() - 1) {
        const size_t copyAt = Number(end[0]);
        const size_t newLength = Number(end[1]);
        if (copyAt > last || newLength > copyAt || text.compare(copyAt, head.size(), head) != 0) return text;
        const size_t bodyAt = text.find('\n', copyAt + 1);
        if (bodyAt == string::npos || bodyAt + 1 >= last || text[bodyAt + 1] != ';') return text;
        string old;
        for (size_t i = bodyAt + 2; i < last; ++i) {
            old += text[i];
            if ((text[i] == '\r' || text[i] == '\n') && i + 1 < last && text[i + 1] == ';') ++i;
        }
        if (Fingerprint(old) != end[3]) return text;
        const bool whole = Fingerprint(text.substr(0, newLength)) == end[2] &&
                           text.find_first_not_of(' ', newLength) >= copyAt;
        return whole ? text.substr(0, newLength) : old;
    }
    // No whole copy: the save stopped while it made the copy, before it touched the old content in front.
    for (size_t at = last; at != string::npos; at = at == 0 ? string::npos : text.rfind(head, at - 1)) {
        const auto start = MarkAt(text, at);
        if (start.size() == 1 && Number(start[0]) <= at)
            return WithoutRewriteCopy(text.substr(0, Number(start[0])));
    }
    return text;
}

} // namespace

struct TIniFile::TContent {
    string Path; // the file as found on disk (case resolved)
    TFileIdentity Identity;
    string Text;             // the bytes parsed, or last written
    bool Racy = false;       // the identity may miss a change; compare Text
    bool Unreadable = false; // the file is there but could not be read: writing would lose it
    string LineBreak = "\r\n";
    bool ByteOrderMark = false;
    std::vector<string> Preamble; // lines before the first section
    std::vector<TSection> Sections;
    std::unordered_map<string, size_t> SectionIndex; // folded name -> first section of that name

    void Parse(const string& text);
    string Serialize() const;
    void Reindex();
    const TSection* Find(const string& section) const;
    TSection* Find(const string& section);
    const TLine* FindKey(const string& section, const string& key) const;
};

void TIniFile::TContent::Parse(const string& text) {
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ByteOrderMark = true;
        pos = 3;
    }
    const auto brk = text.find_first_of("\r\n");
    if (brk != string::npos)
        LineBreak =
            text[brk] == '\r' ? (brk + 1 < text.size() && text[brk + 1] == '\n' ? "\r\n" : "\r") : "\n";
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == string::npos) end = text.size();
        string raw = text.substr(pos, end - pos);
        pos = end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'
                  ? end + 2
                  : end + 1;
        const string trimmed = Trim(raw);
        if (!trimmed.empty() && trimmed[0] == '[') {
            auto close = trimmed.find(']');
            TSection section;
            section.Name = Trim(trimmed.substr(1, close == string::npos ? string::npos : close - 1));
            section.Header = std::move(raw);
            Sections.push_back(std::move(section));
        } else if (Sections.empty()) {
            Preamble.push_back(std::move(raw));
        } else {
            Sections.back().Lines.push_back(ParseLine(std::move(raw)));
        }
    }
    Reindex();
}

void TIniFile::TContent::Reindex() {
    SectionIndex.clear();
    for (size_t s = 0; s < Sections.size(); ++s) {
        TSection& section = Sections[s];
        SectionIndex.emplace(FoldName(section.Name), s);
        section.Keys.clear();
        for (size_t i = 0; i < section.Lines.size(); ++i)
            if (section.Lines[i].IsKey) section.Keys.emplace(FoldName(section.Lines[i].Key), i);
    }
}

string TIniFile::TContent::Serialize() const {
    string out;
    if (ByteOrderMark) out = "\xEF\xBB\xBF";
    for (const string& raw : Preamble) out += raw + LineBreak;
    for (const TSection& section : Sections) {
        out += section.Header + LineBreak;
        for (const TLine& line : section.Lines) {
            out += line.Raw;
            out += LineBreak;
        }
    }
    return out;
}

const TSection* TIniFile::TContent::Find(const string& section) const {
    const auto it = SectionIndex.find(FoldName(section));
    return it == SectionIndex.end() ? nullptr : &Sections[it->second];
}

TSection* TIniFile::TContent::Find(const string& section) {
    return const_cast<TSection*>(static_cast<const TContent*>(this)->Find(section));
}

const TLine* TIniFile::TContent::FindKey(const string& section, const string& key) const {
    const TSection* s = Find(section);
    if (!s) return nullptr;
    const auto it = s->Keys.find(FoldName(key));
    return it == s->Keys.end() ? nullptr : &s->Lines[it->second];
}

TIniFile::TIniFile(const string& fileName) : FFileName(fileName) {}

TIniFile::~TIniFile() {
    if (FDirty) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report; the old file is still whole.
        }
    }
}

namespace {

// The whole file and its identity once read; false when it cannot be opened or read to its end (a part of
// the file must never count as the whole of it, or the next write would drop the rest).
bool ReadWholeFile(const string& path, string& text, TFileIdentity& identity) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    if (n < 0) {
        close(fd);
        return false;
    }
    // Taken after reading, so that a change made while we read is seen next time.
    struct stat st;
    if (fstat(fd, &st) == 0) identity = IdentityOf(st);
    close(fd);
    return true;
}

// File times come from a clock that ticks every few milliseconds (every second on some file systems), so a
// file changed twice within one tick, to the same size, keeps its identity. Until a tick has surely passed
// since the last change, the identity alone cannot be trusted and the bytes are compared.
bool ChangedRecently(const TFileIdentity& id) {
    if (!id.Exists) return false;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    const int64_t last = std::max(id.ModifiedNs, id.ChangedNs);
    const int64_t margin = last % 1000000000 == 0 ? 2000000000 : 50000000;
    return nowNs - last < margin;
}

} // namespace

TIniFile::TContent& TIniFile::Content() const {
    // Changes held by a batch are newer than the disk.
    if (FContent && FDirty) return *FContent;
    struct stat st;
    TFileIdentity now;
    string path = FContent ? FContent->Path : string();
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        // A bare name is in the current folder; an existing file of another case is the one meant.
        path = ResolveFileName(FFileName);
        if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) now = IdentityOf(st);
    } else if (S_ISREG(st.st_mode)) {
        now = IdentityOf(st);
    }
    const bool same = FContent && FContent->Path == path && FContent->Identity == now;
    if (same && !FContent->Racy) return *FContent;

    string text;
    const bool unreadable = now.Exists && !ReadWholeFile(path, text, now);
    if (!unreadable) text = WithoutRewriteCopy(text);
    if (same && now == FContent->Identity && text == FContent->Text) {
        FContent->Racy = ChangedRecently(now);
        return *FContent;
    }
    auto content = std::make_unique<TContent>();
    content->Path = path;
    content->Parse(text);
    content->Text = std::move(text);
    content->Identity = now;
    content->Unreadable = unreadable;
    content->Racy = !unreadable && ChangedRecently(now);
    FContent = std::move(content);
    return *FContent;
}

namespace {

// Long enough for any save another program may be making; short enough that a program that hangs with the
// lock cannot make this one hang too.
constexpr int LockWaitMs = 5000;

} // namespace

// An exclusive lock on the file, or on its folder while there is no file, which every save takes first. A
// save that replaces the file leaves a waiting program with the lock of the old file; it notices and locks
// the new one. One lock per file and process, shared by every TIniFile of the process that writes it: a
// second lock on another descriptor would wait for the first forever.
struct TIniFile::TLock {
    int Descriptor = -1;
    ~TLock() {
        if (Descriptor >= 0) close(Descriptor); // lets the lock go
    }

    static std::shared_ptr<TLock> Take(const string& FileName) {
        static std::mutex guard;
        static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<TLock>> held;
        const string path = ResolveFileName(FileName);
        const string folder = ExtractFilePath(path);
        for (;;) {
            auto lock = std::make_shared<TLock>();
            lock->Descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // no wait on a pipe
            const bool missing = lock->Descriptor < 0 && errno == ENOENT;
            if (missing)
                lock->Descriptor =
                    open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat st;
            // What cannot be opened or does not lock (no read permission, a file system without locks) is
            // written without a lock, as before there were any.
            if (lock->Descriptor < 0 || fstat(lock->Descriptor, &st) != 0) return lock;
            const std::lock_guard<std::mutex> hold(guard);
            std::weak_ptr<TLock>& mine = held[{st.st_dev, st.st_ino}];
            if (auto shared = mine.lock()) return shared;
            for (int waited = 0; flock(lock->Descriptor, LOCK_EX | LOCK_NB) != 0; ++waited) {
                if (errno != EWOULDBLOCK && errno != EINTR) return lock;
                if (waited >= LockWaitMs)
                    throw EIniFileException(FileName, "the file is locked by another program");
                usleep(1000);
            }
            struct stat now;
            const bool found = stat(path.c_str(), &now) == 0;
            if (missing ? !found : found && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
                mine = lock;
                return lock;
            }
        }
    }
};

void TIniFile::BeginUpdate() {
    if (FUpdateCount == 0) FLock = TLock::Take(FFileName);
    ++FUpdateCount;
}

void TIniFile::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    const auto heldUntilWritten = std::move(FLock);
    if (FDirty) Flush();
}

void TIniFile::Modified() {
    FDirty = true;
}

template <class F> void TIniFile::Change(F Change) {
    BeginUpdate();
    try {
        Change();
    } catch (...) {
        try {
            EndUpdate();
        } catch (...) {
            // The error already travelling is the one the caller must see.
        }
        throw;
    }
    EndUpdate();
}

string TIniFile::ReadString(const string& section, const string& key, const string& def) const {
    const TLine* line = Content().FindKey(section, key);
    return line ? line->Value.substr(0, MaxValueLength) : def;
}

Integer TIniFile::ReadInteger(const string& section, const string& key, Integer def) const {
    string s = ReadString(section, key, string());
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
    return StrToIntDef(s, def);
}

bool TIniFile::ReadBool(const string& section, const string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const string& section, const string& key, const string& value) {
    const string sectionName = Trim(OneLine(section));
    const string keyName = Trim(OneLine(key));
    const string text = OneLine(value);
    Change([&] {
        TContent& content = Content();
        TSection* s = content.Find(sectionName);
        if (!s) {
            TSection added;
            added.Name = sectionName;
            added.Header = "[" + sectionName + "]";
            content.Sections.push_back(std::move(added));
            content.SectionIndex.emplace(FoldName(sectionName), content.Sections.size() - 1);
            s = &content.Sections.back();
        }
        const string folded = FoldName(keyName);
        const auto it = s->Keys.find(folded);
        if (it != s->Keys.end()) {
            TLine& line = s->Lines[it->second];
            line.Value = Trim(text);
            line.Raw = line.Key + "=" + text;
        } else {
            // After the section's last non-blank line, so blank lines parting it from the next stay put.
            size_t at = s->Lines.size();
            while (at > 0 && IsBlankLine(s->Lines[at - 1].Raw)) --at;
            // Held as it will read back from the file: a key that looks like a comment is no key.
            TLine line = ParseLine(keyName + "=" + text);
            if (line.IsKey) s->Keys.emplace(FoldName(line.Key), at);
            s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        }
        Modified();
    });
}

void TIniFile::WriteInteger(const string& section, const string& key, Integer value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const string& section, const string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

namespace {

// Fills list with text(line) for each key line of the section that a lookup of its key finds (the first of
// keys spelled alike).
template <class F> void ListKeys(const TSection* s, TStrings& list, F text) {
    list.BeginUpdate();
    list.Clear();
    if (s)
        for (size_t i = 0; i < s->Lines.size(); ++i) {
            const TLine& line = s->Lines[i];
            if (line.IsKey && s->Keys.at(FoldName(line.Key)) == i) list.Add(text(line));
        }
    list.EndUpdate();
}

} // namespace

void TIniFile::ReadSection(const string& section, TStrings& keys) const {
    ListKeys(Content().Find(section), keys, [](const TLine& line) { return line.Key; });
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    const TContent& content = Content();
    for (size_t i = 0; i < content.Sections.size(); ++i)
        if (content.SectionIndex.at(FoldName(content.Sections[i].Name)) == i)
            sections.Add(content.Sections[i].Name);
    sections.EndUpdate();
}

void TIniFile::ReadSectionValues(const string& section, TStrings& values) const {
    ListKeys(Content().Find(section), values,
             [](const TLine& line) { return line.Key + "=" + line.Value.substr(0, MaxValueLength); });
}

string TIniFile::Fingerprint() const {
    return ::Fingerprint(Content().Text);
}

bool TIniFile::SectionExists(const string& section) const {
    return Content().Find(section) != nullptr;
}

bool TIniFile::ValueExists(const string& section, const string& key) const {
    return Content().FindKey(section, key) != nullptr;
}

void TIniFile::EraseSection(const string& section) {
    Change([&] {
        TContent& content = Content();
        const string folded = FoldName(section);
        const auto before = content.Sections.size();
        std::erase_if(content.Sections, [&](const TSection& s) { return FoldName(s.Name) == folded; });
        if (content.Sections.size() == before) return;
        content.Reindex();
        Modified();
    });
}

void TIniFile::DeleteKey(const string& section, const string& key) {
    Change([&] {
        TContent& content = Content();
        TSection* s = content.Find(section);
        const string folded = FoldName(key);
        if (!s || !s->Keys.contains(folded)) return;
        std::erase_if(s->Lines,
                      [&](const TLine& line) { return line.IsKey && FoldName(line.Key) == folded; });
        content.Reindex();
        Modified();
    });
}

void TIniFile::UpdateFile() {
    if (FDirty) Flush();
}

namespace {

std::atomic<unsigned> TempCounter{0};

// Writes text at offset at; 0, or the errno of the write that failed.
int WriteAt(int fd, const string& text, off_t at = 0) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Temporary files of the same target left by a save that was killed before its rename: named
// ".<name>.<pid>.<n>.tmp" by a process that no longer runs. A live process's file is its save in progress.
void RemoveStaleTemporaries(const string& folder, const string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const string prefix = "." + name + ".";
    const string suffix = ".tmp";
    while (const dirent* entry = readdir(dir)) {
        const string file = entry->d_name;
        if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const string middle = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        const size_t dot = middle.find('.');
        if (dot == 0 || dot == string::npos || dot > 9 ||
            middle.find_first_not_of("0123456789.") != string::npos ||
            middle.find('.', dot + 1) != string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(middle.substr(0, dot)));
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        const string path = folder + file;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

// Reads what fd holds from its start; 0, or the errno of the failure.
int ReadAll(int fd, string& text) {
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// Rewrites target where it stands, for a file whose folder takes no new file or that may not be replaced.
// The old content is first copied behind the file's end (see WithoutRewriteCopy), where no write of the new
// content reaches it and which makes the file long enough for the new content; then the new content, padded
// with blanks to cover every old byte, is written over the front in one write; then the file is cut to the
// new length. A process killed at any step leaves a file that reads as the old content or the new one. When
// a step fails, the old bytes are put back.
int RewriteInPlace(const string& target, const string& text) {
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    string raw;
    int reason = ReadAll(fd, raw);
    if (reason != 0) {
        close(fd);
        return reason;
    }
    const string old = WithoutRewriteCopy(raw);
    const size_t front = std::max(raw.size(), text.size());
    string copy = string(front - raw.size(), ' ') + "\n" + RewriteTag + std::to_string(raw.size()) + "\n;";
    for (char c : old) {
        copy += c;
        if (c == '\r' || c == '\n') copy += ';';
    }
    copy += "\n" + RewriteTag + std::to_string(front) + " " + std::to_string(text.size()) + " " +
            Fingerprint(text) + " " + Fingerprint(old) + "\n";
    reason = WriteAt(fd, copy, static_cast<off_t>(raw.size()));
    if (reason == 0) reason = WriteAt(fd, text + string(front - text.size(), ' '), 0);
    if (reason == 0 && ftruncate(fd, static_cast<off_t>(text.size())) != 0) reason = errno;
    if (reason != 0 && WriteAt(fd, raw, 0) == 0 && ftruncate(fd, static_cast<off_t>(raw.size())) != 0)
        errno = 0;
    if (close(fd) != 0 && reason == 0) reason = errno;
    return reason;
}

// Saves text as target. Where the folder allows, through a new file beside target renamed over it, so that
// target is either the old file or the new one, never a mix; the new file takes the old one's permissions,
// and its owner where this process may set it. Where no file can be made beside it, or the folder refuses the
// rename, an existing target is rewritten in place. A target this process may not write is left alone. 0, or
// the errno of the failure, with nothing left behind.
int SaveFile(const string& target, const string& text) {
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    // The rename needs only the folder's permission: without this a read-only file would be replaced.
    if (existed && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    const string folder = ExtractFilePath(target);
    const string name = ExtractFileName(target);
    RemoveStaleTemporaries(folder, name);
    string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(getpid()) + "." +
               std::to_string(TempCounter.fetch_add(1)) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            const int reason = errno;
            return existed ? RewriteInPlace(target, text) : reason;
        }
    }
    if (fd < 0) return EEXIST;
    if (existed && S_ISREG(st.st_mode)) {
        // Failures here are no reason not to save: a file we cannot chown is still worth writing.
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0)
            errno = 0;
        if (fchmod(fd, st.st_mode & 07777) != 0) errno = 0;
    }
    int reason = WriteAt(fd, text);
    if (close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && rename(temp.c_str(), target.c_str()) != 0) reason = errno;
    if (reason != 0) unlink(temp.c_str());
    // A folder may refuse to have this file replaced although the file itself may be written: a sticky folder
    // (mode 1777) keeps another user's file from being renamed over.
    if (existed && (reason == EPERM || reason == EACCES)) return RewriteInPlace(target, text);
    return reason;
}

} // namespace

void TIniFile::Flush() {
    TContent& content = *FContent;
    FDirty = false;
    string target = content.Path.empty() ? ResolveFileName(FFileName) : content.Path;
    // Through a symbolic link to the file it names, so the link stays a link.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    string text = content.Serialize();
    const int reason = target.empty() || content.Unreadable ? 0 : SaveFile(target, text);
    if (target.empty() || content.Unreadable || reason != 0) {
        // What was not written is dropped: the next read shows the file as it is.
        FContent.reset();
        throw EIniFileException(FFileName, reason != 0 ? std::strerror(reason) : "");
    }
    content.Identity = stat(target.c_str(), &st) == 0 ? IdentityOf(st) : TFileIdentity();
    content.Text = std::move(text);
    content.Racy = ChangedRecently(content.Identity);
    if (content.Path.empty()) content.Path = target;
}
