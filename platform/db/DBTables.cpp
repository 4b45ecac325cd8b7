#include "platform/db/DBTables.h"

#include "platform/rtl/IniFiles.h"

#include <sqlite3.h>

namespace {

bool IsAbsolute(const string& Path) {
    return !Path.empty() && Path[0] == '/';
}

string Under(const string& Folder, const string& Path) {
    return ExpandFileName(IsAbsolute(Path) ? Path : IncludeTrailingPathDelimiter(Folder) + Path);
}

// The program's text of a stored value; Kept receives the characters Windows-1252 cannot hold, and NUL bytes:
// a control's text ends at a NUL, so a value holding one would lose what follows it at the first change.
string FromStored(const std::string& Utf8, std::vector<TKeptPart>& Kept) {
    Kept.clear();
    bool lossless = true;
    string text = Utf8ToAnsi(Utf8, &lossless);
    if (lossless && Utf8.find('\0') == std::string::npos) return text;
    // Once more a character at a time, to learn what each '?' stands for: a character is the shortest
    // well-formed sequence at its place, or else a single byte.
    text.clear();
    for (size_t i = 0; i < Utf8.size();) {
        size_t n = 1;
        for (size_t k = 1; k <= 4 && i + k <= Utf8.size(); ++k)
            if (IsValidUtf8(Utf8.substr(i, k))) {
                n = k;
                break;
            }
        const std::string one = Utf8.substr(i, n);
        bool exact = one[0] != '\0';
        const string c = exact ? Utf8ToAnsi(one, &exact) : string("?");
        if (!exact) Kept.push_back({text.size(), one});
        text += c;
        i += n;
    }
    return text;
}

// The stored form of a value: its kept parts as they were stored, the rest in UTF-8.
std::string ToStored(const string& Value, const std::vector<TKeptPart>& Kept) {
    std::string out;
    size_t from = 0;
    for (const TKeptPart& p : Kept) {
        if (p.Position < from || p.Position >= Value.size() || Value[p.Position] != '?') continue;
        out += AnsiToUtf8(Value.substr(from, p.Position - from));
        out += p.Stored;
        from = p.Position + 1;
    }
    return out + AnsiToUtf8(Value.substr(from));
}

// A prepared statement, finalised on every path.
class TStatement {
public:
    TStatement(sqlite3* Db, const string& Sql) {
        if (sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()), &FStmt, nullptr) != SQLITE_OK)
            FStmt = nullptr;
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    explicit operator bool() const { return FStmt != nullptr; }
    sqlite3_stmt* operator*() const { return FStmt; }

    void BindValue(int Index, const TRecordBuffer& Record, size_t Value) {
        if (Record.Nulls[Value]) {
            sqlite3_bind_null(FStmt, Index);
        } else {
            const std::string utf8 = ToStored(Record.Values[Value], Record.Kept[Value]);
            sqlite3_bind_text(FStmt, Index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
    }

private:
    sqlite3_stmt* FStmt = nullptr;
};

// A row of "SELECT rowid, *" (or "RETURNING rowid, *"): the key, then the values.
TRecordBuffer ReadRow(sqlite3_stmt* Stmt) {
    TRecordBuffer r;
    r.Key = sqlite3_column_int64(Stmt, 0);
    const int n = sqlite3_column_count(Stmt);
    for (int i = 1; i < n; ++i) {
        const bool null = sqlite3_column_type(Stmt, i) == SQLITE_NULL;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, i));
        const int bytes = sqlite3_column_bytes(Stmt, i);
        r.Kept.emplace_back();
        r.Values.push_back(null || !text
                               ? string()
                               : FromStored(std::string(text, static_cast<size_t>(bytes)), r.Kept.back()));
        r.Nulls.push_back(null);
    }
    return r;
}

// Whether the database takes a change: one is made and taken back at once. A file the program may write
// opens read-write even where its folder takes no journal beside it (another user's folder), and then
// refuses every change; only a change that needs the journal tells. A database another program is writing
// (busy past the wait) counts as taking changes: that is the other program's lock, not the file's.
bool TakesChanges(sqlite3* Db) {
    if (sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
    int version = 0;
    {
        TStatement read(Db, "PRAGMA user_version");
        if (read && sqlite3_step(*read) == SQLITE_ROW) version = sqlite3_column_int(*read, 0);
    }
    // Setting the same value writes the file's first page all the same, through the journal.
    const int rc = sqlite3_exec(Db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr,
                                nullptr, nullptr);
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    const int refusal = rc & 0xFF; // the primary code of an extended one (SQLITE_READONLY_DIRECTORY ...)
    return refusal != SQLITE_READONLY && refusal != SQLITE_CANTOPEN && refusal != SQLITE_PERM;
}

} // namespace

string ResolveDatabaseFolder(const string& DatabaseName, const string& ProgramFolder) {
    string folder;
    if (DatabaseName.find('/') != string::npos) {
        folder = Under(ProgramFolder, DatabaseName);
        if (!DirectoryExists(folder)) throw EDatabaseError("Database folder " + folder + " does not exist");
        return IncludeTrailingPathDelimiter(ResolveFileName(folder));
    }
    const string ini = IncludeTrailingPathDelimiter(ProgramFolder) + "aliases.ini";
    string value;
    if (FileExists(ini)) value = Trim(TIniFile(ini).ReadString("Aliases", DatabaseName, ""));
    folder = Under(ProgramFolder, value.empty() ? DatabaseName : value);
    if (DatabaseName.empty() || !DirectoryExists(folder))
        throw EDatabaseError("Unknown database alias \"" + DatabaseName + "\": the folder " + folder +
                             " does not exist (aliases are set in " + ini + ", section [Aliases])");
    return IncludeTrailingPathDelimiter(ResolveFileName(folder));
}

bool IsSqlIdentifier(const string& Name) {
    if (Name.empty()) return false;
    for (size_t i = 0; i < Name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

TTable::~TTable() {
    CloseOnDestroy();
    if (FDb) sqlite3_close(FDb);
}

void TTable::CheckInactive() const {
    if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
}

void TTable::SetDatabaseName(const string& Value) {
    CheckInactive();
    FDatabaseName = Value;
}

void TTable::SetTableName(const string& Value) {
    CheckInactive();
    FTableName = Value;
}

void TTable::Fail(const string& What) const {
    const string where = FFilePath.empty() ? FTableName : FFilePath;
    throw EDatabaseError(where + ": " + What + (FDb ? string(": ") + sqlite3_errmsg(FDb) : string()));
}

void TTable::InternalOpen(std::vector<string>& FieldNames, std::vector<TRecordBuffer>& Records) {
    if (!FDb) {
        if (FTableName.empty() || FTableName.find('/') != string::npos)
            throw EDatabaseError("Table name \"" + FTableName + "\" is not the name of a file");
        const string table = ChangeFileExt(FTableName, "");
        if (!IsSqlIdentifier(table))
            throw EDatabaseError("Table name \"" + table + "\" is not an identifier (letters, digits and _)");
        const string folder = ResolveDatabaseFolder(FDatabaseName, ProgramFolder());
        const string path = folder + FTableName;
        if (!FileExists(path)) throw EDatabaseError("Database file " + path + " does not exist");
        FFilePath = ResolveFileName(path);
        FSqlTable = table;
        // Read-write, never created: a database that is not there is an error, not a new empty file.
        if (sqlite3_open_v2(FFilePath.c_str(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
            sqlite3_close(FDb);
            FDb = nullptr;
            Fail("cannot open the database: " + message);
        }
        sqlite3_busy_timeout(FDb, 2000);
        // A file the program may not write opens read-only without a word; the controls must know it.
        FReadOnly = sqlite3_db_readonly(FDb, "main") == 1 || !TakesChanges(FDb);
    }
    try {
        TStatement select(FDb, "SELECT rowid, * FROM \"" + FSqlTable + "\" ORDER BY rowid");
        if (!select) Fail("cannot read table " + FSqlTable);
        std::vector<string> columns;
        for (int i = 1; i < sqlite3_column_count(*select); ++i) {
            const char* name = sqlite3_column_name(*select, i);
            if (!name || !IsSqlIdentifier(name))
                throw EDatabaseError(FFilePath + ": column name \"" + (name ? name : "") +
                                     "\" is not an identifier");
            columns.push_back(name);
        }
        std::vector<TRecordBuffer> rows;
        int rc;
        while ((rc = sqlite3_step(*select)) == SQLITE_ROW) rows.push_back(ReadRow(*select));
        if (rc != SQLITE_DONE) Fail("cannot read table " + FSqlTable);
        FSqlColumns = columns;
        FieldNames = std::move(columns);
        Records = std::move(rows);
    } catch (...) {
        if (!Active()) InternalClose();
        throw;
    }
}

void TTable::InternalClose() {
    if (FDb) sqlite3_close(FDb);
    FDb = nullptr;
    FReadOnly = false;
    FFilePath.clear();
}

void TTable::InternalPost(TRecordBuffer& Record, bool Inserting) {
    string sql;
    std::vector<size_t> bound;
    if (Inserting) {
        string names, marks;
        for (size_t i = 0; i < FSqlColumns.size(); ++i) {
            if (Record.Nulls[i]) continue; // the column's default applies
            names += (bound.empty() ? "\"" : ", \"") + FSqlColumns[i] + "\"";
            marks += bound.empty() ? "?" : ", ?";
            bound.push_back(i);
        }
        sql = "INSERT INTO \"" + FSqlTable + "\"" +
              (bound.empty() ? string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")") +
              " RETURNING rowid, *";
    } else {
        // Only what was set: a value nobody changed stays in the file exactly as it is.
        string sets;
        for (size_t i = 0; i < FSqlColumns.size(); ++i) {
            if (!Record.Changed[i]) continue;
            sets += (bound.empty() ? "\"" : ", \"") + FSqlColumns[i] + "\" = ?";
            bound.push_back(i);
        }
        sql = bound.empty()
                  ? "SELECT rowid, * FROM \"" + FSqlTable + "\" WHERE rowid = ?"
                  : "UPDATE \"" + FSqlTable + "\" SET " + sets + " WHERE rowid = ? RETURNING rowid, *";
    }
    TStatement stmt(FDb, sql);
    if (!stmt) Fail("cannot store the record");
    int index = 1;
    for (size_t i : bound) stmt.BindValue(index++, Record, i);
    if (!Inserting) sqlite3_bind_int64(*stmt, index, Record.Key);
    int rc = sqlite3_step(*stmt);
    if (rc == SQLITE_DONE) throw EDatabaseError(FFilePath + ": the record is no longer in the table");
    if (rc != SQLITE_ROW) Fail("cannot store the record");
    // What the table holds now (defaults, the new key, converted values).
    TRecordBuffer stored = ReadRow(*stmt);
    // The change is made at the first step but committed only at the last: a commit the database refuses
    // (another program reading it) undoes the change, and the record stays as the person left it.
    while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail("cannot store the record");
    Record = std::move(stored);
}

void TTable::InternalDelete(const TRecordBuffer& Record) {
    TStatement stmt(FDb, "DELETE FROM \"" + FSqlTable + "\" WHERE rowid = ?");
    if (!stmt) Fail("cannot delete the record");
    sqlite3_bind_int64(*stmt, 1, Record.Key);
    if (sqlite3_step(*stmt) != SQLITE_DONE) Fail("cannot delete the record");
}

VL_DEFINE_CLASS(TTable, c) {
    c.Property("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName);
    c.Property("TableName", &TTable::TableName, &TTable::SetTableName);
}
