// TTable: a data set over one table of an SQLite database file. DatabaseName is a database alias or a folder;
// TableName is the file in that folder ("biolife.db"), whose name without extension is the table in it
// (biolife). The file is opened read-write and never created: a missing alias, folder, file or table is an
// EDatabaseError when the table opens. A file the program may not write opens read-only (CanModify is
// False). Values are bound as parameters; the table and column names, which do go into the SQL text, must be
// plain identifiers. Text is UTF-8 in the database and Windows-1252 here; characters Windows-1252 cannot
// hold, and NUL bytes, show as '?' and are written back as they were stored (TKeptPart). A post writes only
// the values that were set, and fails unless the database took the change.
#pragma once

#include "platform/db/DB.h"

struct sqlite3;

// The folder a database name stands for. A name with a '/' is a folder (relative to ProgramFolder unless
// absolute). Any other name is an alias: the value of its key in the section [Aliases] of aliases.ini in
// ProgramFolder (a folder, relative to ProgramFolder unless absolute), or, without such a key, the folder of
// that name in ProgramFolder. The result ends with '/'. EDatabaseError when the folder does not exist.
string ResolveDatabaseFolder(const string& DatabaseName, const string& ProgramFolder);

// A name that may stand in SQL text unquoted: a letter or '_', then letters, digits or '_'.
bool IsSqlIdentifier(const string& Name);

class TTable : public TDataSet {
    VL_CLASS(TTable, TDataSet)
public:
    explicit TTable(TComponent* AOwner);
    // Closes the table, posting a modified record.
    ~TTable() override;

    const string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const string& Value);
    const string& TableName() const { return FTableName; }
    void SetTableName(const string& Value);
    // The database file in use, once open.
    const string& FilePath() const { return FFilePath; }
    // False while open on a file the program may not write.
    bool CanModify() const override { return TDataSet::CanModify() && !FReadOnly; }

protected:
    void InternalOpen(std::vector<string>& FieldNames, std::vector<TRecordBuffer>& Records) override;
    void InternalClose() override;
    void InternalPost(TRecordBuffer& Record, bool Inserting) override;
    void InternalDelete(const TRecordBuffer& Record) override;

private:
    void CheckInactive() const;
    [[noreturn]] void Fail(const string& What) const;
    string FDatabaseName;
    string FTableName;
    string FFilePath;
    string FSqlTable;                // the table's name as it stands in SQL text
    std::vector<string> FSqlColumns; // the columns, as they came from the table
    sqlite3* FDb = nullptr;
    bool FReadOnly = false;
};
