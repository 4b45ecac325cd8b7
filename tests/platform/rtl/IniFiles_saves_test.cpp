// Saves of INI files behind symbolic links, and copies of the old content that saves of an earlier release
// left behind the file when they were stopped midway.
#include "platform/rtl/IniFiles.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes k=v into section s of File through a fresh TIniFile: "written", or the message it was refused with.
string Save(const string& File) {
    try {
        TIniFile(File).WriteString("s", "k", "v");
        return "written";
    } catch (const EIniFileException& e) {
        return e.Message();
    }
}

// ---- Symbolic links ----

size_t Entries(const TempFolder& Folder) {
    const auto all = fs::recursive_directory_iterator(Folder.Dir());
    return static_cast<size_t>(std::distance(fs::begin(all), fs::end(all)));
}

// A save through a symbolic link writes the file the link leads to and leaves every link a link: an existing
// file (directly, through a relative link or a chain, or rewritten in place as a file of two names), and a
// file the link names that is gone, which is made again where its folder is. Where the folder is gone too,
// or the links go round in a loop, the save is refused with the reason and nothing is made.
TEST(IniFileSaves, ASaveThroughASymbolicLinkWritesTheFileItLeadsTo) {
    struct TCase {
        string Name;
        std::function<void(const TempFolder&)> Make; // makes "link.ini" and what it leads to
        string Target;                                // the file written, inside the folder; empty: none
        string Refusal;                               // the reason after "Unable to write to <link>: "
    };
    const auto link = [](const TempFolder& f, const string& to, const string& name = "link.ini") {
        fs::create_symlink(to, f.Path(name));
    };
    const TCase cases[] = {
        {"to an existing file",
         [&](const TempFolder& f) {
             f.Write("real.ini", "[t]\nx=1\n");
             link(f, f.Path("real.ini"));
         },
         "real.ini", ""},
        {"relative, into a folder",
         [&](const TempFolder& f) {
             fs::create_directory(f.Path("sub"));
             f.Write("sub/real.ini", "[t]\nx=1\n");
             link(f, "sub/real.ini");
         },
         "sub/real.ini", ""},
        {"a chain of two links",
         [&](const TempFolder& f) {
             f.Write("real.ini", "[t]\nx=1\n");
             link(f, "real.ini", "middle.ini");
             link(f, "middle.ini");
         },
         "real.ini", ""},
        {"to a file of two names, saved in place",
         [&](const TempFolder& f) {
             f.Write("real.ini", "[t]\nx=1\n");
             fs::create_hard_link(f.Path("real.ini"), f.Path("other name.ini"));
             link(f, f.Path("real.ini"));
         },
         "real.ini", ""},
        {"dangling, its folder there", [&](const TempFolder& f) { link(f, f.Path("gone.ini")); }, "gone.ini", ""},
        {"dangling and relative, through a second link",
         [&](const TempFolder& f) {
             fs::create_directory(f.Path("sub"));
             link(f, "sub/gone.ini", "middle.ini");
             link(f, "middle.ini");
         },
         "sub/gone.ini", ""},
        {"dangling, its folder gone too (a drive not mounted)",
         [&](const TempFolder& f) { link(f, f.Path("drive/gone.ini")); }, "", "No such file or directory"},
        {"a loop of links",
         [&](const TempFolder& f) {
             link(f, "link.ini", "middle.ini");
             link(f, "middle.ini");
         },
         "", "Too many levels of symbolic links"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        c.Make(folder);
        std::vector<string> links;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Dir()))
            if (entry.is_symlink()) links.push_back(entry.path().string());
        const size_t entries = Entries(folder);
        const bool made = !c.Target.empty() && !fs::exists(folder.Path(c.Target));
        const string file = folder.Path("link.ini");
        EXPECT_EQ(Save(file), c.Refusal.empty() ? "written" : "Unable to write to " + file + ": " + c.Refusal);
        for (const string& l : links) EXPECT_TRUE(fs::is_symlink(l)) << l << " is no link any more";
        // Nothing else was left in the folder: no temporary file, no file in a link's place.
        EXPECT_EQ(Entries(folder), entries + made);
        if (c.Target.empty()) continue;
        const string written = folder.Read(c.Target);
        EXPECT_NE(written.find("k=v"), string::npos) << written;
        EXPECT_EQ(TIniFile(file).ReadString("s", "k", ""), "v");
        // A second save finds the file the first one made or wrote.
        TIniFile(file).WriteString("s", "k", "w");
        EXPECT_EQ(TIniFile(folder.Path(c.Target)).ReadString("s", "k", ""), "w");
        if (fs::exists(folder.Path("other name.ini"))) {
            EXPECT_EQ(folder.Read("other name.ini"), folder.Read(c.Target));
        }
    }
}

// ---- Copies left by saves of an earlier release ----

string Fingerprint(const string& Text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : Text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// A file as an earlier release's save in place of New over Old left it when it stopped after copying what it
// read Old as (Seen, when Old ends in such a copy itself) behind the file: with the front still Old
// (NewWritten false) or already New. That release marked its copy so: blanks from the old length up to
// P = max(old, new), "\n;interrupted-save <old length>\n;", the copy with ';' after each line break, then
// "\n;interrupted-save P <new length> <new's fingerprint> <copy's fingerprint>\n".
string EarlierCopy(const string& Old, const string& New, bool NewWritten, const string& Seen = "") {
    const string& seen = Seen.empty() ? Old : Seen;
    const size_t front = std::max(Old.size(), New.size());
    string copy = string(front - Old.size(), ' ') + "\n;interrupted-save " + std::to_string(Old.size()) + "\n;";
    for (char c : seen) {
        copy += c;
        if (c == '\r' || c == '\n') copy += ';';
    }
    copy += "\n;interrupted-save " + std::to_string(front) + " " + std::to_string(New.size()) + " " +
            Fingerprint(New) + " " + Fingerprint(seen) + "\n";
    string text = Old + copy;
    if (NewWritten) text.replace(0, front, New + string(front - New.size(), ' '));
    return text;
}

string Replaced(string Text, const string& From, const string& To) {
    const size_t at = Text.find(From);
    if (at != string::npos) Text.replace(at, From.size(), To);
    return Text;
}

// Such a copy, whole and self-consistent at the file's end, is no text of the person's: it reads past it (the
// front as it stands, which is the new content where that is whole), and the next save leaves it out, on the
// rename path and in place alike. Lines that merely look like it, or a copy that is no longer whole, are
// ordinary text that reads and stays.
TEST(IniFileSaves, ACopyAnEarlierReleaseLeftIsReadPastAndRemovedByTheNextSave) {
    const string oldLf = "[s]\nk=old\na=1\n";
    const string newLf = "[s]\nk=new, longer\na=1\n";
    const string oldCrLf = "[s]\r\nk=old value that is long\r\na=1\r\n";
    const string newCrLf = "[s]\r\nk=new\r\na=1\r\n";
    const string hex = "0123456789abcdef";
    struct TCase {
        string Name;
        string Bytes;
        string Reads;     // the value of k
        bool Copy = true; // a copy that counts: no mark line is left after a save
    };
    const TCase cases[] = {
        {"stopped before the front was written", EarlierCopy(oldLf, newLf, false), "old"},
        {"stopped after the front was written", EarlierCopy(oldLf, newLf, true), "new, longer"},
        {"line breaks CR LF, the front old", EarlierCopy(oldCrLf, newCrLf, false), "old value that is long"},
        {"line breaks CR LF, the front new", EarlierCopy(oldCrLf, newCrLf, true), "new"},
        {"a person edited the new front", Replaced(EarlierCopy(oldLf, newLf, true), "longer", "person"),
         "new, person"},
        {"the old front itself ends in a copy",
         EarlierCopy(EarlierCopy(oldLf, newLf, true), "[s]\nk=third\n", false, newLf), "new, longer"},
        {"an empty file was being saved", EarlierCopy("", newLf, false), ""},
        // What merely looks like a copy.
        {"a typed end mark alone", oldLf + ";interrupted-save 4 0 " + hex + " " + hex + "\n", "old", false},
        {"typed start and end marks where a copy's would stand",
         oldLf + "\n;interrupted-save 14\n;\n;interrupted-save 14 14 " + Fingerprint(oldLf) + " " + hex + "\n",
         "old", false},
        {"the copy edited", Replaced(EarlierCopy(oldLf, newLf, true), ";k=old", ";k=odd"), "new, longer", false},
        {"a line added after the copy", EarlierCopy(oldLf, newLf, true) + "b=2\n", "new, longer", false},
        {"the end mark's place of the copy wrong",
         Replaced(EarlierCopy(oldLf, newLf, false), " " + std::to_string(newLf.size()) + " ",
                  " " + std::to_string(newLf.size() - 1) + " "),
         "old", false},
        {"a length with a leading zero",
         Replaced(EarlierCopy(oldLf, newLf, false), "save " + std::to_string(oldLf.size()) + "\n",
                  "save 0" + std::to_string(oldLf.size()) + "\n"),
         "old", false},
    };
    for (const bool inPlace : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name + (inPlace ? ", saved in place" : ", saved through a new file"));
            TempFolder folder;
            const string file = folder.Path("test.ini");
            folder.Write("test.ini", c.Bytes);
            // A second name keeps every save in place.
            if (inPlace) fs::create_hard_link(file, folder.Path("second.ini"));
            EXPECT_EQ(TIniFile(file).ReadString("s", "k", ""), c.Reads);
            EXPECT_EQ(TIniFile(file).ReadString("s", "a", ""), c.Reads.empty() ? "" : "1");
            TIniFile(file).WriteString("s", "saved", "1");
            const string after = folder.Read("test.ini");
            EXPECT_EQ(after.find(";interrupted-save") == string::npos, c.Copy) << after;
            // Every mark-shaped line of what is no copy stays as it was typed.
            for (size_t at = c.Bytes.find(";interrupted-save"); !c.Copy && at != string::npos;
                 at = c.Bytes.find(";interrupted-save", at + 1))
                EXPECT_NE(after.find(c.Bytes.substr(at, c.Bytes.find('\n', at) - at)), string::npos) << after;
            EXPECT_EQ(TIniFile(file).ReadString("s", "k", ""), c.Reads);
            EXPECT_EQ(TIniFile(file).ReadString("s", "saved", ""), "1");
        }
    }
}

} // namespace
