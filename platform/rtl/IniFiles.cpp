#include "platform/rtl/IniFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
#include <optional>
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

// A rewrite in place first appends a copy of the old content behind the file (N: the file's length then, with
// fingerprint R; L: the new content's length; P: at least max(N, L)):
//   blanks up to P, "\n;<tag> N L R\n;", the copy with ';' after each of its line breaks, then
//   "\n;<tag> N L <from P to the end mark> <new fingerprint> <copy's fingerprint> R <state>\n".
// Every line of it reads as a comment. State is 0 while the front is as it was, 1 while the new content is
// written over it, 2 once that write is whole. Only such a copy, whole and self-consistent at the very end of
// the file, counts; so does one cut short behind a front that is still, byte for byte, the file its start
// mark describes. Anything else that looks like it is ordinary text.
const string RewriteTag = ";interrupted-save ";

string Fingerprint(const string& text, size_t from = 0, size_t length = string::npos) {
    uint64_t h = 14695981039346656037ull;
    const size_t end = length == string::npos ? text.size() : from + length;
    for (size_t i = from; i < end; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

string StartMark(size_t oldLength, size_t newLength, const string& oldFingerprint) {
    return "\n" + RewriteTag + std::to_string(oldLength) + " " + std::to_string(newLength) + " " +
           oldFingerprint + "\n;";
}

// The fields of the mark line that starts at text[at] ("\n;<tag> ..."), split at single blanks; none when the
// line has no end or its fields run past end.
std::vector<string> MarkFields(const string& text, size_t at, size_t end) {
    std::vector<string> fields;
    const size_t from = at + 1 + RewriteTag.size();
    const size_t lineEnd = text.find('\n', from);
    if (lineEnd == string::npos || lineEnd >= end || lineEnd - from > 200) return fields;
    for (size_t i = from; i <= lineEnd;) {
        const size_t next = std::min(text.find(' ', i), lineEnd);
        fields.push_back(text.substr(i, next - i));
        i = next + 1;
    }
    return fields;
}

// The fields of the mark line that text[0, end) ends with, which starts at at ("\n;<tag> ...\n"); none when
// its last line is no mark.
std::vector<string> LastMarkFields(const string& text, size_t end, size_t& at) {
    if (end < 2 || text[end - 1] != '\n') return {};
    at = text.rfind('\n', end - 2);
    if (at == string::npos || text.compare(at + 1, RewriteTag.size(), RewriteTag) != 0) return {};
    return MarkFields(text, at, end);
}

// A length field: decimal digits as the writer spells them (no sign, no leading zero), within reach.
bool ReadLength(const string& field, size_t& value) {
    if (field.empty() || field.size() > 15 || field.find_first_not_of("0123456789") != string::npos ||
        (field.size() > 1 && field[0] == '0'))
        return false;
    value = static_cast<size_t>(std::strtoull(field.c_str(), nullptr, 10));
    return true;
}

bool IsFingerprint(const string& field) {
    return field.size() == 16 && field.find_first_not_of("0123456789abcdef") == string::npos;
}

// The copy that text[from, to) holds, whose line breaks are each followed by the ';' that makes the next line
// a comment; false when a line break lacks it.
bool ReadCopy(const string& text, size_t from, size_t to, string& copy) {
    copy.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        const char c = text[i];
        copy += c;
        if (c != '\r' && c != '\n') continue;
        if (i + 1 >= to || text[i + 1] != ';') return false;
        ++i;
    }
    return true;
}

struct TRewriteCopy {
    size_t Front = 0; // where the copy's start mark begins: the front is what stands before it
    size_t OldLength = 0, NewLength = 0;
    char State = '0';
    string NewFingerprint;
    string Old; // the copy, as the front read before the save
};

// The copy that text[0, end) ends with, when it ends with a whole, self-consistent one.
std::optional<TRewriteCopy> FindRewriteCopy(const string& text, size_t end) {
    size_t endAt = 0;
    const auto fields = LastMarkFields(text, end, endAt);
    TRewriteCopy copy;
    size_t tail = 0;
    if (fields.size() != 7 || !ReadLength(fields[0], copy.OldLength) ||
        !ReadLength(fields[1], copy.NewLength) || !ReadLength(fields[2], tail) || !IsFingerprint(fields[3]) ||
        !IsFingerprint(fields[4]) || !IsFingerprint(fields[5]) || fields[6].size() != 1 ||
        fields[6][0] < '0' || fields[6][0] > '2' || tail > endAt)
        return std::nullopt;
    copy.Front = endAt - tail;
    const string start = StartMark(copy.OldLength, copy.NewLength, fields[5]);
    if (tail < start.size() || text.compare(copy.Front, start.size(), start) != 0 ||
        !ReadCopy(text, copy.Front + start.size(), endAt, copy.Old) || copy.Old.size() > copy.OldLength ||
        Fingerprint(copy.Old) != fields[4])
        return std::nullopt;
    copy.State = fields[6][0];
    copy.NewFingerprint = fields[3];
    return copy;
}

// For text[0, end) that ends in a copy cut short while it was written: the length of the file before it. Its
// start mark must be whole, stand behind blanks right after that length, name the fingerprint of all that
// precedes it, and be followed by nothing but the copy's comment lines.
std::optional<size_t> FindCopyCutShort(const string& text, size_t end) {
    // Past the last line break that no ';' follows, every line is a comment line of a copy.
    size_t from = 0;
    for (size_t i = end; i-- > 0;)
        if ((text[i] == '\r' || text[i] == '\n') && i + 1 < end && text[i + 1] != ';') {
            from = i + 1;
            break;
        }
    const string head = "\n" + RewriteTag;
    std::vector<std::pair<size_t, string>> candidates; // the length before the mark, its fingerprint
    for (size_t at = text.find(head, from); at != string::npos && at < end; at = text.find(head, at + 1)) {
        const auto fields = MarkFields(text, at, end);
        size_t oldLength = 0, newLength = 0;
        if (fields.size() != 3 || !ReadLength(fields[0], oldLength) || !ReadLength(fields[1], newLength) ||
            !IsFingerprint(fields[2]) || oldLength > at || newLength > at ||
            text.find_first_not_of(' ', oldLength) < at)
            continue;
        candidates.emplace_back(oldLength, fields[2]);
    }
    // The fingerprints of all the lengths in one pass over the text.
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return candidates[a].first < candidates[b].first; });
    uint64_t h = 14695981039346656037ull;
    size_t hashed = 0;
    std::optional<size_t> found;
    for (size_t i : order) {
        for (; hashed < candidates[i].first; ++hashed)
            h = (h ^ static_cast<unsigned char>(text[hashed])) * 1099511628211ull;
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
        if (candidates[i].second == out && !found) found = candidates[i].first;
    }
    return found;
}

// What the front of a file ending in Copy holds, without the blanks that padded it up to the copy.
size_t FrontLength(const string& text, const TRewriteCopy& copy, size_t contentLength) {
    size_t end = copy.Front;
    while (end > contentLength && text[end - 1] == ' ') --end;
    return end;
}

// Where the content that a reader should see stands in text, when a rewrite in place left a copy: either in
// the front (a length of text) or in the copy.
struct TRewriteView {
    bool FromCopy = false;
    size_t FrontLength = 0;
    bool OldFront = false; // the front is the file from before the save, which may end in a copy itself
    string Old;
};

// Saves made before the marks above kept their copy in an older form, which a file may still end in (N: the
// file's length then; L: the new content's length; P = max(N, L)):
//   blanks from N up to P, "\n;<tag> N\n;", the copy with ';' after each of its line breaks, then
//   "\n;<tag> P L <new fingerprint> <copy's fingerprint>\n".
// Only such a copy, whole and self-consistent at the very end of text[0, end), counts, and it is never read:
// the front is the new content when it holds it whole, and otherwise what stands there (these marks cannot
// tell a torn write from a person's edit, and the front is what every read since has shown). Either way the
// copy is no text of the person's, so it is read past and the next save leaves it out.
std::optional<TRewriteView> OlderCopyView(const string& text, size_t end) {
    size_t endAt = 0;
    const auto fields = LastMarkFields(text, end, endAt);
    size_t front = 0, newLength = 0, oldLength = 0;
    if (fields.size() != 4 || !ReadLength(fields[0], front) || !ReadLength(fields[1], newLength) ||
        !IsFingerprint(fields[2]) || !IsFingerprint(fields[3]) || front >= endAt || text[front] != '\n' ||
        text.compare(front + 1, RewriteTag.size(), RewriteTag) != 0)
        return std::nullopt;
    const auto startFields = MarkFields(text, front, endAt);
    if (startFields.size() != 1 || !ReadLength(startFields[0], oldLength) ||
        front != std::max(oldLength, newLength))
        return std::nullopt;
    const size_t copyAt = front + 1 + RewriteTag.size() + startFields[0].size() + 2;
    string copy;
    if (copyAt > endAt || text[copyAt - 1] != ';' || !ReadCopy(text, copyAt, endAt, copy) ||
        Fingerprint(copy) != fields[3])
        return std::nullopt;
    TRewriteView view;
    if (Fingerprint(text, 0, newLength) == fields[2] && text.find_first_not_of(' ', newLength) >= front) {
        view.FrontLength = newLength;
    } else {
        // The front as the save found it may end in a copy itself.
        view.FrontLength = front;
        while (view.FrontLength > oldLength && text[view.FrontLength - 1] == ' ') --view.FrontLength;
        view.OldFront = true;
    }
    return view;
}

// One copy deep: a copy whose front is still the old file may sit on a file that itself ends in a copy (a
// save that stopped while the previous one's front was half written).
std::optional<TRewriteView> ViewOf(const string& text, size_t length) {
    TRewriteView view;
    const auto copy = FindRewriteCopy(text, length);
    if (!copy) {
        if (auto older = OlderCopyView(text, length)) return older;
        // Cut short while it was written: the save had not yet touched the file in front of it.
        const auto before = FindCopyCutShort(text, length);
        if (!before) return std::nullopt;
        view.FrontLength = *before;
        view.OldFront = true;
        return view;
    }
    switch (copy->State) {
    case '0': // the front is the file as it was before the save, or as a person has edited it since
        view.FrontLength = FrontLength(text, *copy, copy->OldLength);
        view.OldFront = true;
        break;
    case '1': // the new content was being written: the front holds it whole, or is provably torn
        if (copy->NewLength <= copy->Front && Fingerprint(text, 0, copy->NewLength) == copy->NewFingerprint &&
            text.find_first_not_of(' ', copy->NewLength) >= copy->Front) {
            view.FrontLength = copy->NewLength;
        } else {
            view.FromCopy = true;
            view.Old = copy->Old;
        }
        break;
    default: // the new content was written whole: the front is it, or what a person made of it since
        view.FrontLength = FrontLength(text, *copy, copy->NewLength);
        break;
    }
    return view;
}

// The content a reader should see in text, which may end in a copy kept by a rewrite in place.
string WithoutRewriteCopy(const string& text) {
    size_t length = text.size();
    for (int depth = 0; depth < 2; ++depth) {
        const auto view = ViewOf(text, length);
        if (!view) break;
        if (view->FromCopy) return view->Old;
        length = view->FrontLength;
        if (!view->OldFront) break;
    }
    return length == text.size() ? text : text.substr(0, length);
}

} // namespace

struct TIniFile::TContent {
    string Path; // the file as found on disk (case resolved)
    TFileIdentity Identity;
    string Text;             // the bytes parsed, or last written
    bool Racy = false;       // the identity may miss a change; compare Text
    bool Unreadable = false; // the file is there but could not be read: writing would lose it
    string Reason;           // why it could not be read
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

// The locks of files that this process holds for its batches, and the files whose lock a read waited for in
// vain. Each save through a new file makes a new inode, so the entries of locks let go are dropped as others
// come, which keeps the table as small as the locks held.
struct TLockTable {
    std::mutex Guard;
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<void>> Held;
    std::map<std::pair<dev_t, ino_t>, int64_t> GivenUp; // the file's change time then
};

TLockTable& Locks() {
    static TLockTable table;
    return table;
}

// Waits, up to WaitMs of time passed, until no save holds the lock of fd's file (a save's lock is exclusive),
// and keeps saves from starting until fd is closed: a read made meanwhile sees the file as one save left it.
// A lock this process holds is its own batch, which writes nothing while it reads. A lock held longer than
// the wait (by a program stopped or hung while it held it) is given up on, and for the file as it stands
// then, later reads try it once without waiting.
void ShareSaveLock(int fd, const TFileIdentity& id, Integer WaitMs) {
    TLockTable& locks = Locks();
    const std::pair<dev_t, ino_t> key{id.Device, id.Inode};
    bool givenUp = false;
    {
        const std::lock_guard<std::mutex> hold(locks.Guard);
        if (const auto it = locks.Held.find(key); it != locks.Held.end() && !it->second.expired()) return;
        const auto it = locks.GivenUp.find(key);
        givenUp = it != locks.GivenUp.end() && it->second == id.ChangedNs;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(givenUp ? 0 : std::max(WaitMs, 0));
    bool locked = false;
    while (!(locked = flock(fd, LOCK_SH | LOCK_NB) == 0)) {
        // A file system without locks is read as before there were any.
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (std::chrono::steady_clock::now() >= deadline) break;
        usleep(1000);
    }
    const std::lock_guard<std::mutex> hold(locks.Guard);
    if (locked)
        locks.GivenUp.erase(key);
    else
        locks.GivenUp[key] = id.ChangedNs;
}

// The whole file, as one save left it, and its identity; false, with the reason, when it cannot be opened or
// read to its end (a part of the file must never count as the whole of it, or the next write would drop the
// rest). A program that writes the file without the lock is caught where the file's identity changed while it
// was read, and the file read again.
bool ReadWholeFile(const string& path, string& text, TFileIdentity& identity, string& reason,
                   Integer WaitMs) {
    constexpr int Attempts = 100;
    for (int attempt = 1;; ++attempt) {
        const int fd = OpenRegularFile(path, O_RDONLY, reason);
        if (fd < 0) return false;
        struct stat before, after, named;
        int failed = fstat(fd, &before) == 0 ? 0 : errno;
        if (failed == 0) ShareSaveLock(fd, IdentityOf(before), WaitMs);
        // A save that replaced the file while this read waited: the file the name stands for now is read.
        if (failed == 0 && attempt < Attempts && stat(path.c_str(), &named) == 0 &&
            (named.st_dev != before.st_dev || named.st_ino != before.st_ino)) {
            close(fd);
            continue;
        }
        text.clear();
        if (failed == 0) failed = fstat(fd, &before) == 0 ? ReadAll(fd, text) : errno;
        if (failed == 0 && fstat(fd, &after) != 0) failed = errno;
        close(fd);
        if (failed != 0) {
            reason = std::strerror(failed);
            return false;
        }
        identity = IdentityOf(after);
        if (IdentityOf(before) == identity) return true;
        if (attempt == Attempts) {
            reason = "the file kept changing while it was read";
            return false;
        }
        usleep(1000);
    }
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
    // Changes held by a batch are newer than the disk; within BeginRead ... EndRead, the one read answers.
    if (FContent && (FDirty || FReadOnce)) return *FContent;
    TContent& content = FileContent();
    FReadOnce = FReadCount > 0;
    return content;
}

TIniFile::TContent& TIniFile::FileContent() const {
    struct stat st;
    TFileIdentity now;
    string path = FContent ? FContent->Path : string();
    bool there = !path.empty() && stat(path.c_str(), &st) == 0;
    if (!there) {
        // A bare name is in the current folder; an existing file of another case is the one meant.
        path = ResolveFileName(FFileName);
        there = !path.empty() && stat(path.c_str(), &st) == 0;
    }
    if (there && S_ISREG(st.st_mode)) now = IdentityOf(st);
    // What could not be read is tried again: it may have become readable, or gone.
    const bool same =
        FContent && !FContent->Unreadable && FContent->Path == path && FContent->Identity == now;
    if (same && !FContent->Racy) return *FContent;

    string text, reason;
    // Something that is no regular file (a FIFO, a folder) is refused without waiting on it.
    const bool unreadable = there && !ReadWholeFile(path, text, now, reason, LockWaitMs);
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
    content->Reason = reason;
    content->Racy = !unreadable && ChangedRecently(now);
    FContent = std::move(content);
    return *FContent;
}

const TIniFile::TContent& TIniFile::Readable() const {
    const TContent& content = Content();
    if (content.Unreadable) throw EFOpenError(FFileName, content.Reason);
    return content;
}

// An exclusive lock on the file, or on its folder while there is no file, which every save takes first, and
// which reads wait for. A save that replaces the file leaves a waiting program with the lock of the old file;
// it notices and locks the new one. One lock per file and process, shared by every TIniFile of the process
// that writes it: a second lock on another descriptor would wait for the first forever.
struct TIniFile::TLock {
    int Descriptor = -1;
    ~TLock() {
        if (Descriptor >= 0) close(Descriptor); // lets the lock go
    }

    static std::shared_ptr<TLock> Take(const string& FileName, Integer WaitMs) {
        TLockTable& locks = Locks();
        const string path = ResolveFileName(FileName);
        const string folder = ExtractFilePath(path);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(WaitMs, 0));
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
            const std::lock_guard<std::mutex> hold(locks.Guard);
            std::erase_if(locks.Held, [](const auto& entry) { return entry.second.expired(); });
            const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
            if (const auto it = locks.Held.find(key); it != locks.Held.end())
                if (auto shared = it->second.lock()) return std::static_pointer_cast<TLock>(shared);
            // Time as it passes, not a count of naps: a loaded machine oversleeps every nap.
            while (flock(lock->Descriptor, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) return lock;
                if (std::chrono::steady_clock::now() >= deadline) throw EIniFileLocked(FileName);
                usleep(1000);
            }
            struct stat now;
            const bool found = stat(path.c_str(), &now) == 0;
            if (missing ? !found : found && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
                locks.Held[key] = lock;
                return lock;
            }
        }
    }
};

EIniFileLocked::EIniFileLocked(const string& FileName)
    : EIniFileException(FileName, "the file is locked by another program") {}

void TIniFile::BeginRead() const {
    if (FReadCount++ == 0) FReadOnce = false;
}

void TIniFile::EndRead() const {
    if (FReadCount == 0) return;
    if (--FReadCount == 0) FReadOnce = false;
}

void TIniFile::BeginUpdate() {
    if (FUpdateCount == 0) {
        FLock = TLock::Take(FFileName, LockWaitMs);
        // Read again under the lock, also within BeginRead ... EndRead.
        FReadOnce = false;
    }
    ++FUpdateCount;
    BeginRead();
}

void TIniFile::EndUpdate() {
    if (FUpdateCount == 0) return;
    EndRead();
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
    const TLine* line = Readable().FindKey(section, key);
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
    ListKeys(Readable().Find(section), keys, [](const TLine& line) { return line.Key; });
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    const TContent& content = Readable();
    for (size_t i = 0; i < content.Sections.size(); ++i)
        if (content.SectionIndex.at(FoldName(content.Sections[i].Name)) == i)
            sections.Add(content.Sections[i].Name);
    sections.EndUpdate();
}

void TIniFile::ReadSectionValues(const string& section, TStrings& values) const {
    ListKeys(Readable().Find(section), values,
             [](const TLine& line) { return line.Key + "=" + line.Value.substr(0, MaxValueLength); });
}

string TIniFile::Fingerprint() const {
    return ::Fingerprint(Content().Text);
}

bool TIniFile::SectionExists(const string& section) const {
    return Readable().Find(section) != nullptr;
}

bool TIniFile::ValueExists(const string& section, const string& key) const {
    return Readable().FindKey(section, key) != nullptr;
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

// Rewrites target where it stands, for a file whose folder takes no new file or that may not be replaced.
// The old content is first copied behind the file's end (see FindRewriteCopy), where no write of the new
// content reaches it and which makes the file long enough for the new content; the copy's state then says
// that the front is being written; the new content, padded with blanks to cover every old byte, is written
// over the front in one write; the state says it is whole; then the file is cut to the new length. A process
// killed at any step leaves a file that reads as the old content or the new one. When a step fails, the old
// bytes are put back.
int RewriteInPlace(const string& target, const string& text) {
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    string raw;
    int reason = ReadAll(fd, raw);
    // A copy an earlier save left, where the front holds what the file reads as, goes first: the file reads
    // the same without it, and the copy made below then follows the file's own content.
    for (int depth = 0; reason == 0 && depth < 2; ++depth) {
        const auto view = ViewOf(raw, raw.size());
        if (!view || view->FromCopy) break;
        if (ftruncate(fd, static_cast<off_t>(view->FrontLength)) != 0) reason = errno;
        raw.resize(view->FrontLength);
    }
    if (reason != 0) {
        close(fd);
        return reason;
    }
    const string old = WithoutRewriteCopy(raw);
    const string start = StartMark(raw.size(), text.size(), Fingerprint(raw));
    // The start mark goes in a write of its own within one page of the file, which a kill cannot cut short:
    // once it is there, a copy cut short is known for one.
    constexpr size_t Page = 4096;
    size_t front = std::max(raw.size(), text.size());
    if (front / Page != (front + start.size() - 1) / Page) front = (front / Page + 1) * Page;
    string copy;
    for (char c : old) {
        copy += c;
        if (c == '\r' || c == '\n') copy += ';';
    }
    const size_t tail = start.size() + copy.size();
    copy += "\n" + RewriteTag + std::to_string(raw.size()) + " " + std::to_string(text.size()) + " " +
            std::to_string(tail) + " " + Fingerprint(text) + " " + Fingerprint(old) + " " + Fingerprint(raw) +
            " 0\n";
    const auto stateAt = static_cast<off_t>(front + start.size() + copy.size() - 2);
    reason = WriteAt(fd, string(front - raw.size(), ' '), static_cast<off_t>(raw.size()));
    if (reason == 0) reason = WriteAt(fd, start, static_cast<off_t>(front));
    if (reason == 0) reason = WriteAt(fd, copy, static_cast<off_t>(front + start.size()));
    if (reason == 0) reason = WriteAt(fd, "1", stateAt);
    if (reason == 0) reason = WriteAt(fd, text + string(front - text.size(), ' '), 0);
    if (reason == 0) reason = WriteAt(fd, "2", stateAt);
    if (reason == 0 && ftruncate(fd, static_cast<off_t>(text.size())) != 0) reason = errno;
    if (reason != 0 && WriteAt(fd, raw, 0) == 0 && ftruncate(fd, static_cast<off_t>(raw.size())) != 0)
        errno = 0;
    if (close(fd) != 0 && reason == 0) reason = errno;
    return reason;
}

// Saves text as target. Where the folder allows, through a new file beside target renamed over it, so that
// target is either the old file or the new one, never a mix, also after a power failure: the new file is on
// the disk before the rename, and the folder after it. The new file takes the old one's owner and
// permissions; a file whose owner this process cannot give the new file, or one with more names than this
// (hard links, which a rename would part), is rewritten in place, as is an existing target where no file can
// be made beside it or the folder refuses the rename. A target this process may not write is left alone. 0,
// or the errno of the failure, with nothing left behind.
int SaveFile(const string& target, const string& text) {
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    // The rename needs only the folder's permission: without this a read-only file would be replaced.
    if (existed && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    const bool regular = existed && S_ISREG(st.st_mode);
    if (regular && st.st_nlink > 1) return RewriteInPlace(target, text);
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
    if (regular && (fchown(fd, st.st_uid, st.st_gid) != 0 || fchmod(fd, st.st_mode & 07777) != 0)) {
        // Replacing the file would hand it to this user, or change who may read it.
        close(fd);
        unlink(temp.c_str());
        return RewriteInPlace(target, text);
    }
    int reason = WriteAt(fd, text);
    if (reason == 0 && fsync(fd) != 0) reason = errno;
    if (close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && rename(temp.c_str(), target.c_str()) != 0) reason = errno;
    if (reason != 0) unlink(temp.c_str());
    // A folder may refuse to have this file replaced although the file itself may be written: a sticky folder
    // (mode 1777) keeps another user's file from being renamed over.
    if (existed && (reason == EPERM || reason == EACCES)) return RewriteInPlace(target, text);
    if (reason == 0) {
        // The rename itself reaches the disk with the folder. The file is saved either way by now, so a
        // folder that cannot be flushed (some file systems refuse) is no failure of the save.
        const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            if (fsync(dir) != 0) errno = 0;
            close(dir);
        }
    }
    return reason;
}

// Turns path, when it is a symbolic link, into the name of the file the link leads to through every link on
// the way, so that a save writes that file and the links stay links. The file need not exist: a link whose
// file is gone gets it made again where the link says, and a save where its folder is gone fails with the
// reason. 0, or the errno that ends the walk (a loop of links).
int FollowLinks(string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
        if (n < 0) return errno;
        if (static_cast<size_t>(n) >= sizeof buffer) return ENAMETOOLONG;
        const string link(buffer, static_cast<size_t>(n));
        path = link[0] == '/' ? link : ExtractFilePath(path) + link;
    }
    return ELOOP;
}

} // namespace

void TIniFile::Flush() {
    TContent& content = *FContent;
    FDirty = false;
    string target = content.Path.empty() ? ResolveFileName(FFileName) : content.Path;
    string text = content.Serialize();
    int reason = FollowLinks(target);
    if (reason == 0 && !target.empty() && !content.Unreadable) reason = SaveFile(target, text);
    if (target.empty() || content.Unreadable || reason != 0) {
        const string why = reason != 0 ? std::strerror(reason) : content.Reason;
        // What was not written is dropped: the next read shows the file as it is.
        FContent.reset();
        throw EIniFileException(FFileName, why);
    }
    struct stat st;
    content.Identity = stat(target.c_str(), &st) == 0 ? IdentityOf(st) : TFileIdentity();
    content.Text = std::move(text);
    content.Racy = ChangedRecently(content.Identity);
    if (content.Path.empty()) content.Path = target;
}
