// Another program in the middle of reading an SQLite database: a second connection that holds a read
// transaction for as long as it lives, so that no change to the file can be committed meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

class SqliteReader {
public:
    explicit SqliteReader(const std::string& File, const std::string& Table = "biolife") {
        EXPECT_EQ(sqlite3_open_v2(File.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const std::string begin = "BEGIN; SELECT count(*) FROM " + Table + ";";
        EXPECT_EQ(sqlite3_exec(FDb, begin.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(FDb);
    }
    ~SqliteReader() {
        sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(FDb);
    }
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

private:
    sqlite3* FDb = nullptr;
};
