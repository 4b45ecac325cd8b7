// The database units on a real SQLite file: opening (aliases, names, missing files), moving, editing, posting
// on moves and on closing, a post the database refuses, a read-only file, bound values, the two encodings and
// text outside Windows-1252, and the data-aware rich edit and navigator.
#include "platform/backend/Headless.h"
#include "platform/classes/FormText.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBTables.h"
#include "platform/forms/Forms.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Runs SQL on a database file directly, as another program would; returns the first column of each row.
std::vector<std::string> Sql(const std::string& File, const std::string& Statement) {
    // Each call opens and closes its own connection. Failures are recorded with EXPECT and the
    // function goes on; a statement without rows returns an empty vector.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, Statement.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // A NULL value becomes "<null>", and only the first column is kept.
        rows.push_back(text ? text : "<null>");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The text of an error that Call raises, or "" when it raises none.
template <class F> std::string ErrorOf(F Call) {
    try {
        Call();
    } catch (const Exception& e) {
        // Only errors derived from Exception are caught; any other exception passes through.
        return e.what();
    }
    return "";
}

class DbTest : public ::testing::Test {
protected:
    // Each test gets a new temporary folder holding a three-row table. Notes is NOT NULL with an
    // empty default, which the tests on clearing and on inserting without a value rely on.
    void SetUp() override {
        HeadlessReset();
        Dir = Temp.Dir();
        File = Temp.Path("biolife.db");
        Sql(File, "CREATE TABLE biolife(RecNo INTEGER PRIMARY KEY, Notes TEXT NOT NULL DEFAULT '')");
        // The second note holds "café" in UTF-8, as any other program would store it.
        Sql(File, "INSERT INTO biolife(RecNo, Notes) VALUES (1, 'first'), (2, 'caf\xC3\xA9'), (3, 'third')");
    }
    void TearDown() override {
        // The table is destroyed before HeadlessReset, so any posting its destruction does still
        // happens against the live state.
        Table.reset();
        HeadlessReset();
    }
    TTable& Open() {
        // Replacing Table destroys the previous table, which posts a pending edit, as the test on
        // ending with the table open shows. The database name is the folder and the table name is
        // the file.
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(Dir);
        Table->SetTableName("biolife.db");
        Table->Open();
        return *Table;
    }
    // The field's text, which is Windows-1252, while the file holds UTF-8.
    string Notes() const { return Table->FieldByName("Notes")->AsString(); }
    std::vector<std::string> Stored() const { return Sql(File, "SELECT Notes FROM biolife ORDER BY RecNo"); }
    // The first note's bytes, NUL bytes among them.
    std::string StoredBytes() const {
        // hex() keeps every byte, NULs included, which the text read in Sql would cut short. Pairs
        // are decoded in turn, so "6100" gives 'a' and a NUL byte.
        const std::string hex = Sql(File, "SELECT hex(Notes) FROM biolife ORDER BY RecNo")[0];
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }

    TempFolder Temp;
    std::string Dir, File;
    std::unique_ptr<TTable> Table;
};

TEST_F(DbTest, OpensAndMovesWithBofAndEofAsTheClassLibraryHasThem) {
    TTable& t = Open();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.FieldByName("recno")->AsInteger(), 1) << "field names match without regard to case";
    struct Step {
        void (TDataSet::*Move)();
        Integer RecNo;
        bool Bof, Eof;
        const char* Notes;
    };
    const Step steps[] = {
        {&TDataSet::Next, 2, false, false, "caf\xE9"}, // Windows-1252 inside
        {&TDataSet::Next, 3, false, false, "third"},   {&TDataSet::Next, 3, false, true, "third"},
        {&TDataSet::Prior, 2, false, false, "caf\xE9"}, {&TDataSet::Prior, 1, false, false, "first"},
        {&TDataSet::Prior, 1, true, false, "first"},   {&TDataSet::Last, 3, false, true, "third"},
        {&TDataSet::First, 1, true, false, "first"},
    };
    for (const Step& s : steps) {
        (t.*s.Move)();
        EXPECT_EQ(t.RecNo(), s.RecNo);
        EXPECT_EQ(t.Bof(), s.Bof) << "at " << s.RecNo;
        EXPECT_EQ(t.Eof(), s.Eof) << "at " << s.RecNo;
        EXPECT_EQ(Notes(), s.Notes);
    }
    EXPECT_THROW(t.FieldByName("Nothing"), EDatabaseError);
}

TEST_F(DbTest, AModifiedRecordIsPostedByAMoveAndByClosingInUtf8) {
    TTable& t = Open();
    t.Edit();
    t.FieldByName("Notes")->SetAsString("receive \xE9t\xE9");
    EXPECT_EQ(t.State(), dsEdit);
    // A move posts the modified record and leaves edit state; the stored text is the field's
    // Windows-1252 converted to UTF-8.
    t.Next();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(Stored()[0], "receive \xC3\xA9t\xC3\xA9");

    t.Edit();
    t.FieldByName("Notes")->SetAsString("changed before closing");
    // Closing posts as well.
    t.Close();
    EXPECT_EQ(Stored()[1], "changed before closing");

    TTable& again = Open();
    again.Last();
    again.Edit();
    again.FieldByName("Notes")->SetAsString("changed before the end");
    Table.reset(); // the program ends with the table open
    EXPECT_EQ(Stored()[2], "changed before the end");
}

TEST_F(DbTest, CancelEditWithoutChangesAndRefreshLeaveTheTableAsItWas) {
    TTable& t = Open();
    t.Edit();
    t.FieldByName("Notes")->SetAsString("dropped");
    t.Cancel();
    EXPECT_EQ(Notes(), "first");
    t.Edit();
    // Edit followed by a move with nothing changed drops the edit, so nothing is written and the
    // state returns to browse.
    t.Next(); // an edit without changes is dropped, not posted
    EXPECT_EQ(t.State(), dsBrowse);
    Sql(File, "UPDATE biolife SET Notes = 'from elsewhere' WHERE RecNo = 2");
    // Refresh rereads the file and keeps the position at record 2.
    t.Refresh();
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(Notes(), "from elsewhere");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"first", "from elsewhere", "third"}));
    EXPECT_THROW(t.FieldByName("Notes")->SetAsString("x"), EDatabaseError) << "not in edit state";
}

TEST_F(DbTest, InsertAndDeleteStoreAndRemoveRecords) {
    TTable& t = Open();
    t.Last();
    t.Insert();
    EXPECT_EQ(t.State(), dsInsert);
    // A new record is counted from the moment Insert runs, and Cancel removes it again.
    EXPECT_EQ(t.RecordCount(), 4);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 3);
    t.Insert();
    t.FieldByName("Notes")->SetAsString("new");
    t.Post();
    // After the post the field holds the key SQLite assigned, 4 here.
    EXPECT_EQ(t.FieldByName("RecNo")->AsInteger(), 4) << "the key the table gave is read back";
    EXPECT_EQ(Stored(), (std::vector<std::string>{"first", "caf\xC3\xA9", "third", "new"}));
    t.First();
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 3);
    // Delete leaves the cursor on the record that followed the deleted one.
    EXPECT_EQ(Notes(), "caf\xE9");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"caf\xC3\xA9", "third", "new"}));
    t.Insert();
    t.Post(); // nothing set: the column's default
    EXPECT_EQ(Sql(File, "SELECT count(*) FROM biolife WHERE Notes = ''")[0], "1");
}

TEST_F(DbTest, ValuesAreBoundNeverSplicedIntoTheSql) {
    TTable& t = Open();
    // Quotes, semicolons and a comment marker would break the statement if spliced into it; the
    // text is stored exactly and the table still exists with four rows.
    const string hostile = "x'); DROP TABLE biolife; --\" ' ;";
    t.Edit();
    t.FieldByName("Notes")->SetAsString(hostile);
    t.Post();
    EXPECT_EQ(Stored()[0], hostile);
    t.Insert();
    t.FieldByName("Notes")->SetAsString(hostile);
    t.Post();
    EXPECT_EQ(Stored().size(), 4u);
}

TEST_F(DbTest, AnEngineErrorOnPostKeepsTheEditAndTheTable) {
    TTable& t = Open();
    t.Edit();
    // Clearing makes the value null, which the NOT NULL column refuses when posting.
    t.FieldByName("Notes")->Clear(); // NOT NULL
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(t.State(), dsEdit);
    // Next must post first; when the post fails the move is abandoned and the cursor stays on
    // record 1.
    EXPECT_THROW(t.Next(), EDatabaseError) << "a move that cannot post does not move";
    EXPECT_EQ(t.RecNo(), 1);
    t.Cancel();
    EXPECT_EQ(Stored()[0], "first");
}

TEST_F(DbTest, APostTheDatabaseRefusesRaisesAndTheRecordStaysAsThePersonLeftIt) {
    TTable& t = Open();
    const struct {
        const char* Name;
        bool Inserting;
    } cases[] = {{"a corrected note", false}, {"a new record", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Inserting)
            t.Insert();
        else
            t.Edit();
        t.FieldByName("Notes")->SetAsString("receive");
        {
            // While the reader is in scope the post fails with "database is locked". The record
            // keeps its state, its modified flag and the typed text, and an inserted record stays
            // counted.
            SqliteReader reader(File);
            EXPECT_NE(ErrorOf([&] { t.Post(); }).find("cannot store the record: database is locked"),
                      std::string::npos);
            EXPECT_EQ(t.State(), c.Inserting ? dsInsert : dsEdit);
            EXPECT_TRUE(t.Modified());
            EXPECT_EQ(Notes(), "receive");
            EXPECT_EQ(t.RecordCount(), c.Inserting ? 4 : 3) << "the set still holds the new record";
        }
        EXPECT_EQ(Stored(), (std::vector<std::string>{"first", "caf\xC3\xA9", "third"}))
            << "nothing reached the file";
        t.Post(); // the reader is gone: the same post succeeds
        EXPECT_EQ(t.State(), dsBrowse);
        EXPECT_EQ(c.Inserting ? Stored().back() : Stored().front(), "receive");
        // Puts the file back and rereads it, so the next case starts from the three original
        // notes.
        Sql(File, "DELETE FROM biolife WHERE RecNo > 3");
        Sql(File, "UPDATE biolife SET Notes = 'first' WHERE RecNo = 1");
        t.Refresh();
    }
}

// Notes another program stored with characters Windows-1252 cannot hold: one word is corrected, everything
// else reaches the file as it was (the characters, a stray byte, the column nobody touched); a '?' the
// person typed is a '?', and a character the person deleted is gone.
TEST_F(DbTest, CharactersOutsideWindows1252SurviveACorrectionOfTheirNote) {
    // Other holds a two-byte blob on record 1; the check after each post shows that a post leaves
    // a column nobody touched with its type and bytes.
    Sql(File, "ALTER TABLE biolife ADD COLUMN Other");
    Sql(File, "UPDATE biolife SET Other = X'00FF' WHERE RecNo = 1");
    struct Case {
        const char* Name;
        std::string Stored;  // as another program stored it
        std::string Shown;   // in the field
        std::string Edited;  // what the person made of it
        std::string Written; // what the file holds then
    };
    const Case cases[] = {
        {"Greek", "recieve \xCE\xB1\xCE\xB2 end", "recieve ?? end", "receive ?? end",
         "receive \xCE\xB1\xCE\xB2 end"},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC: recieve", "??: recieve", "??: receive",
         "\xE6\x97\xA5\xE6\x9C\xAC: receive"},
        {"an emoji", "recieve \xF0\x9F\x98\x80!", "recieve ?!", "receive ?!", "receive \xF0\x9F\x98\x80!"},
        {"a stray Latin-1 byte", "caf\xE9 recieve", "caf? recieve", "caf? receive", "caf\xE9 receive"},
        {"a typed '?' beside one", "\xCE\xB1 why", "? why", "?? why?", "\xCE\xB1? why?"},
        {"one deleted", "a\xCE\xB1\xCE\xB2", "a??", "a?", "a\xCE\xB1"},
        {"a whole new text", "\xCE\xB1", "?", "new", "new"},
        // A control's text would end at a NUL.
        {"a NUL byte", "recieve \0 end"s, "recieve ? end", "receive ? end", "receive \0 end"s},
        {"NUL bytes at both ends", "\0\0recieve\0"s, "??recieve?", "??receive?", "\0\0receive\0"s},
        {"a NUL deleted", "a\0b\0"s, "a?b?", "ab?", "ab\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closes the previous table before the file is changed, so Open below reads the new bytes.
        Table.reset();
        std::string hex;
        for (const unsigned char b : c.Stored) hex += IntToHex(b, 2);
        // A blob literal cast to TEXT stores the exact bytes, including NULs and bytes that are
        // not valid UTF-8.
        Sql(File, "UPDATE biolife SET Notes = CAST(X'" + hex + "' AS TEXT) WHERE RecNo = 1");
        TTable& t = Open();
        EXPECT_EQ(Notes(), c.Shown);
        t.Edit();
        t.FieldByName("Notes")->SetAsString(c.Edited);
        t.Post();
        EXPECT_EQ(StoredBytes(), c.Written);
        EXPECT_EQ(Notes(), c.Edited);
        EXPECT_EQ(Sql(File, "SELECT typeof(Other) || hex(Other) FROM biolife WHERE RecNo = 1")[0],
                  "blob00FF");
    }
}

TEST_F(DbTest, BadNamesAndMissingFilesAreClearErrorsAndCreateNothing) {
    struct Case {
        std::string Database, TableName, Says;
    };
    // Table names are checked before anything is opened. A name with a space, a semicolon or a
    // leading digit is no identifier, and a path or an empty name is no file name. A missing file
    // or folder does not exist, and an unknown alias is named in the message.
    const Case cases[] = {
        {Dir, "missing.db", "does not exist"},
        {Dir, "bio life.db", "is not an identifier"},
        {Dir, "x;drop.db", "is not an identifier"},
        {Dir, "1table.db", "is not an identifier"},
        {Dir, "../biolife.db", "is not the name of a file"},
        {Dir, "", "is not the name of a file"},
        {Dir + "nowhere/", "biolife.db", "does not exist"},
        {"NOSUCHALIAS", "biolife.db", "Unknown database alias \"NOSUCHALIAS\""},
    };
    for (const Case& c : cases) {
        TTable t(nullptr);
        t.SetDatabaseName(c.Database);
        t.SetTableName(c.TableName);
        try {
            t.Open();
            ADD_FAILURE() << c.TableName << " opened";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(string(e.what()).find(c.Says), string::npos) << e.what();
        }
        EXPECT_FALSE(t.Active());
    }
    // Opening a missing table must not create the file.
    EXPECT_FALSE(FileExists(Temp.Path("missing.db")));
    Temp.Write("notadb.db", "this is not a database file at all, just some text...");
    TTable t(nullptr);
    t.SetDatabaseName(Dir);
    t.SetTableName("notadb.db");
    // A file that is not a database is refused on Open.
    EXPECT_THROW(t.Open(), EDatabaseError);
}

TEST(DatabaseAliases, ResolveThroughAliasesIniOrTheFolderOfTheName) {
    TempFolder program;
    ForceDirectories(program.Path("DBDEMOS"));
    ForceDirectories(program.Path("data/demo"));
    // Without aliases.ini, a name that is a folder under the program folder resolves to that
    // folder with a trailing slash.
    EXPECT_EQ(ResolveDatabaseFolder("DBDEMOS", program.Dir()), program.Path("DBDEMOS/"));
    program.Write("aliases.ini", "[Aliases]\nDBDEMOS=data/demo\nABS=" + program.Path("data") + "\nGONE=nowhere\n");
    // Aliases are matched without regard to case. A relative folder is taken from the program
    // folder and an absolute one is kept, while "data/demo" is no alias and resolves as a folder.
    EXPECT_EQ(ResolveDatabaseFolder("dbdemos", program.Dir()), program.Path("data/demo/"));
    EXPECT_EQ(ResolveDatabaseFolder("ABS", program.Dir()), program.Path("data/"));
    EXPECT_EQ(ResolveDatabaseFolder("data/demo", program.Dir()), program.Path("data/demo/"));
    // An alias whose folder does not exist is refused, and so is a name that is neither an alias
    // nor a folder.
    EXPECT_THROW(ResolveDatabaseFolder("GONE", program.Dir()), EDatabaseError);
    EXPECT_THROW(ResolveDatabaseFolder("OTHER", program.Dir()), EDatabaseError);
    EXPECT_TRUE(IsSqlIdentifier("biolife"));
    EXPECT_TRUE(IsSqlIdentifier("_a1"));
    EXPECT_FALSE(IsSqlIdentifier("a-b"));
    EXPECT_FALSE(IsSqlIdentifier("\xE9t\xE9"));
}

// ---- the controls ----

class DbControlsTest : public DbTest {
protected:
    // Builds a shown form with a rich edit bound to Notes and a navigator on one data source. The
    // table is opened last and given to the source, so the controls first see an active dataset
    // through SetDataSet.
    void SetUp() override {
        DbTest::SetUp();
        Form = new TForm(Application);
        Form->SetBounds(0, 0, 400, 300);
        Source = new TDataSource(Form);
        Edit = new TDBRichEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(0, 30, 400, 200);
        Edit->SetDataSource(Source);
        Edit->SetDataField("Notes");
        Nav = new TDBNavigator(Form);
        Nav->SetParent(Form);
        Nav->SetBounds(0, 0, 240, 25);
        Nav->SetDataSource(Source);
        Form->Show();
        Source->SetDataSet(&Open());
    }
    std::string Enabled() const {
        std::string s;
        // One character per navigator button, in TNavigateBtn order from 0 to 9, with '1' for an
        // enabled button.
        for (Integer i = 0; i < 10; ++i) s += Nav->Buttons(static_cast<TNavigateBtn>(i))->Enabled() ? '1' : '0';
        return s;
    }
    TForm* Form = nullptr;
    TDataSource* Source = nullptr;
    TDBRichEdit* Edit = nullptr;
    TDBNavigator* Nav = nullptr;
};

TEST_F(DbControlsTest, TheEditShowsTheFieldAndTheNavigatorMovesAndEnablesItsButtons) {
    EXPECT_EQ(Edit->Text(), "first");
    //                     F P N L I D E P C R
    EXPECT_EQ(Enabled(), "0011111001");
    Nav->Buttons(nbNext)->UserClick();
    EXPECT_EQ(Edit->Text(), "caf\xE9");
    // On a middle record every move button is enabled, while Post and Cancel stay disabled in
    // browse state.
    EXPECT_EQ(Enabled(), "1111111001");
    Nav->Buttons(nbLast)->UserClick();
    EXPECT_EQ(Edit->Text(), "third");
    EXPECT_EQ(Enabled(), "1100111001");
    Nav->Buttons(nbEdit)->UserClick();
    // In edit state Edit is disabled and Post and Cancel enabled; the buttons stay as on the last
    // record, where Next and Last are disabled.
    EXPECT_EQ(Enabled(), "1100110111");
    Nav->Buttons(nbCancel)->UserClick();
    Table->Close();
    EXPECT_EQ(Edit->Text(), "");
    EXPECT_EQ(Enabled(), "0000000000");
    // The ten buttons share the navigator's 240 pixels evenly, 24 each.
    EXPECT_EQ(Nav->Buttons(nbFirst)->Width() * 10, 240);
}

TEST_F(DbControlsTest, TypingAndMessagesPutTheRecordInEditStateAndAMovePostsThem) {
    // The typed key reaches the field only after messages are processed, and with AutoEdit on by
    // default it puts the table in edit state.
    Script().Type(Edit, "X");
    Application->ProcessMessages();
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Notes(), "Xfirst");
    Nav->Buttons(nbNext)->UserClick();
    EXPECT_EQ(Stored()[0], "Xfirst");

    // A spell check replaces through the edit-control messages.
    SendMessage(Edit->Handle(), EM_SETSEL, 0, 3);
    // On record 2 the selection 0 to 3 covers "caf"; replacing it with the five-character text
    // gives six characters, and the caret ends at 5, after the inserted text.
    SendMessage(Edit->Handle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("caf\xE9s"));
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Edit->SelStart(), 5) << "storing the field does not reload the edit under the caret";
    // Moving back posts record 2, and the edit then shows record 1.
    Nav->Buttons(nbPrior)->UserClick();
    EXPECT_EQ(Stored()[1], "caf\xC3\xA9s\xC3\xA9");
    EXPECT_EQ(Edit->Text(), "Xfirst");
}

// A note another program stored with LF line breaks and a Greek word between them: the edit shows CR LF and
// '?', and a correction in it changes nothing else in the file.
TEST_F(DbControlsTest, ACorrectionInTheEditChangesNothingElseOfTheNote) {
    Sql(File, "UPDATE biolife SET Notes = 'one\nrecieve \xCE\xB1\xCE\xB2\nthree\r\nfour\n' WHERE RecNo = 1");
    Table->Refresh();
    EXPECT_EQ(Edit->Text(), "one\r\nrecieve ??\r\nthree\r\nfour\r\n");
    // Characters 5 to 12 are "recieve", after the five characters of "one\r\n". On posting, the LF
    // breaks, the CR LF already stored and the Greek word all come back unchanged, and only the
    // correction and the typed '!' differ.
    SendMessage(Edit->Handle(), EM_SETSEL, 5, 12);
    SendMessage(Edit->Handle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("receive"));
    Script().Type(Edit, "!");
    Application->ProcessMessages();
    EXPECT_EQ(Edit->Text(), "one\r\nreceive! ??\r\nthree\r\nfour\r\n");
    Nav->Buttons(nbPost)->UserClick();
    EXPECT_EQ(Stored()[0], "one\nreceive! \xCE\xB1\xCE\xB2\nthree\r\nfour\n");
}

// A note holding NUL bytes, which would end the edit's text: each shows as '?', and a correction before or
// after one keeps every byte the person did not change.
TEST_F(DbControlsTest, ACorrectionInANoteWithNulBytesKeepsThem) {
    const struct {
        const char* Name;
        std::string Stored, Shown, Written;
    } cases[] = {
        {"before it", "recieve \0 end"s, "recieve ? end", "receive \0 end"s},
        {"after it", "one\0\0 recieve"s, "one?? recieve", "one\0\0 receive"s},
        {"between two", "\0recieve\0"s, "?recieve?", "\0receive\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string hex;
        for (const unsigned char b : c.Stored) hex += IntToHex(b, 2);
        Sql(File, "UPDATE biolife SET Notes = CAST(X'" + hex + "' AS TEXT) WHERE RecNo = 1");
        Table->Refresh();
        ASSERT_EQ(Edit->Text(), c.Shown);
        // Selects the seven characters of "recieve" where the edit shows them, each NUL counting
        // as one '?' before it.
        const auto at = static_cast<WPARAM>(c.Shown.find("recieve"));
        SendMessage(Edit->Handle(), EM_SETSEL, at, static_cast<LPARAM>(at + 7));
        SendMessage(Edit->Handle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("receive"));
        Nav->Buttons(nbPost)->UserClick();
        EXPECT_EQ(StoredBytes(), c.Written);
    }
}

TEST_F(DbControlsTest, TheFirstKeyOverAnEmptyTableIsKept) {
    Sql(File, "DELETE FROM biolife");
    Table->Refresh();
    EXPECT_EQ(Edit->Text(), "");
    // Typing into the edit over an empty table starts an insert and keeps all five characters,
    // with the caret after them.
    Script().Type(Edit, "Hello");
    Application->ProcessMessages();
    EXPECT_EQ(Edit->Text(), "Hello");
    EXPECT_EQ(Edit->SelStart(), 5);
    EXPECT_EQ(Table->State(), dsInsert);
    Nav->Buttons(nbPost)->UserClick();
    EXPECT_EQ(Stored(), std::vector<std::string>{"Hello"});
}

// What a person who may not write the database sees: a file they may not write, and a file they may write in
// a folder that takes no journal beside it (another user's folder), which refuses every change all the same.
// Root may write any file and folder, so the child process that looks gives root up first.
TEST_F(DbControlsTest, AWriteProtectedDatabaseCannotBeModifiedAndTheControlsShowIt) {
    // The "fast" style runs the block in a forked child, so the chmod and the change of user do
    // not affect the test process itself. The child drops root to user and group 65534, exiting
    // with 2 if it cannot. It then prints one line to stderr, which must match the whole pattern.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* Name;
        mode_t FileMode, FolderMode;
    } cases[] = {{"a read-only file", 0444, 0755}, {"a folder that takes no journal", 0666, 0555}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EXIT(
            {
                Table->Close();
                chmod(File.c_str(), c.FileMode);
                chmod(Dir.c_str(), c.FolderMode);
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
                Table->Open();
                const std::string buttons = Enabled();
                Script().Type(Edit, "X");
                Application->ProcessMessages();
                const std::string look = "CanModify " + std::to_string(Table->CanModify()) + ", buttons " +
                                         buttons + ", read-only edit " + std::to_string(Edit->ReadOnly()) +
                                         " on " + std::to_string(Edit->Color() == clBtnFace) +
                                         ", after a key " + Edit->Text() + ", " +
                                         ErrorOf([&] { Table->Edit(); });
                std::fputs(look.c_str(), stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0),
            "^CanModify 0, buttons 0011000001, read-only edit 1 on 1, after a key first, "
            "Cannot modify a read-only dataset$");
        EXPECT_EQ(Stored()[0], "first");
        // Only the database file may remain in the folder, so no journal is left behind by the
        // refused write.
        EXPECT_EQ(Temp.Count(), 1u) << "no journal left behind";
    }
    // Makes the folder writable again; the file keeps mode 0666 from the last case.
    chmod(Dir.c_str(), 0755);
    Table->Open();
    EXPECT_TRUE(Table->CanModify());
    EXPECT_EQ(Edit->Color(), clWindow) << "on a file it may write";
    EXPECT_EQ(Temp.Count(), 1u) << "finding out left nothing behind";
}

TEST_F(DbControlsTest, WithoutAutoEditAChangeIsTakenBack) {
    Source->AutoEdit = false;
    Script().Type(Edit, "X");
    Application->ProcessMessages();
    // Without AutoEdit a typed key cannot start an edit, so the text goes back to the field's
    // value and the state stays browse.
    EXPECT_EQ(Edit->Text(), "first");
    EXPECT_EQ(Table->State(), dsBrowse);
    // After the Edit button, typing is kept and posted.
    Nav->Buttons(nbEdit)->UserClick();
    Script().Type(Edit, "Y");
    Application->ProcessMessages();
    Nav->Buttons(nbPost)->UserClick();
    EXPECT_EQ(Stored()[0], "Yfirst");
}

TEST_F(DbControlsTest, DeleteAsksFirst) {
    // The scripted answer decides the confirmation: Cancel keeps all three records, and exactly
    // one question is asked.
    Script().Answer(mrCancel);
    Nav->Buttons(nbDelete)->UserClick();
    EXPECT_EQ(Table->RecordCount(), 3);
    ASSERT_EQ(Script().Requests.size(), 1u);
    EXPECT_EQ(Script().Requests[0].Text, "Delete record?");
    Script().Answer(mrOk);
    // With OK, record 1 goes and the edit shows the record that followed it.
    Nav->Buttons(nbDelete)->UserClick();
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(Edit->Text(), "caf\xE9");
}

TEST_F(DbControlsTest, TheTableOpensWhenTheFormIsReadAndAFailureStopsTheReading) {
    auto read = [](const string& Database) {
        // Active = True comes before DatabaseName and TableName, yet the table opens, so it opens
        // only after the whole object has been read.
        const string text = "object DataForm: TForm\n"
                            "  object Table1: TTable\n"
                            "    Active = True\n"
                            "    DatabaseName = '" + Database + "'\n"
                            "    TableName = 'biolife.db'\n"
                            "  end\n"
                            "end\n";
        TStringStream stream(ObjectTextToBinary(text));
        auto* form = new TForm(Application);
        ReadComponentFromStream(stream, *form);
        return form;
    };
    TForm* good = read(Dir);
    auto* table = dynamic_cast<TTable*>(good->FindComponent("Table1"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->RecordCount(), 3);
    // A folder that does not exist makes the open fail, and the EDatabaseError comes out of
    // ReadComponentFromStream.
    EXPECT_THROW(read(Dir + "gone/"), EDatabaseError);
}

} // namespace
