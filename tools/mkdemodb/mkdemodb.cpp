// mkdemodb: makes the data-aware demo's database from a text file of notes. The notes are UTF-8 text, one
// record after another, separated by lines holding a single '%'; each becomes one row of the table
// biolife(RecNo INTEGER PRIMARY KEY, Notes TEXT NOT NULL DEFAULT ''), numbered from 1. The database is written
// beside the output under a temporary name and then moved over it, so a failed run leaves no half-made file.
//
//   mkdemodb biolife_notes.txt DBDEMOS/biolife.db
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadNotes(std::istream& In) {
    std::vector<std::string> notes;
    std::string line, note;
    auto flush = [&]() {
        while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
        if (!note.empty()) notes.push_back(note);
        note.clear();
    };
    while (std::getline(In, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "%") {
            flush();
            continue;
        }
        // Line breaks inside a note are CR LF, as the edit controls keep them.
        if (!note.empty()) note += "\r\n";
        note += line;
    }
    flush();
    return notes;
}

bool Exec(sqlite3* Db, const char* Sql) {
    char* error = nullptr;
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "mkdemodb: %s\n", error ? error : "unknown error");
    sqlite3_free(error);
    return false;
}

bool Write(const std::string& File, const std::vector<std::string>& Notes) {
    std::remove(File.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "mkdemodb: cannot create %s\n", File.c_str());
        sqlite3_close(db);
        return false;
    }
    bool ok = Exec(db, "CREATE TABLE biolife(RecNo INTEGER PRIMARY KEY, Notes TEXT NOT NULL DEFAULT '')") &&
              Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO biolife(Notes) VALUES (?)", -1, &insert, nullptr) == SQLITE_OK;
    for (const std::string& note : Notes) {
        if (!ok) break;
        sqlite3_bind_text(insert, 1, note.data(), static_cast<int>(note.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && Exec(db, "COMMIT");
    if (!ok) std::fprintf(stderr, "mkdemodb: cannot write %s: %s\n", File.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdemodb <notes.txt> <database file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdemodb: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::string> notes = ReadNotes(in);
    if (notes.empty()) {
        std::fprintf(stderr, "mkdemodb: %s holds no notes\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    const std::string temp = out + ".tmp";
    if (!Write(temp, notes) || std::rename(temp.c_str(), out.c_str()) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "mkdemodb: %s was not made\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu notes\n", out.c_str(), notes.size());
    return 0;
}
