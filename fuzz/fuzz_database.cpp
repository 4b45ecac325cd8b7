// A damaged database file: the table opens or says why; what opened can be walked, corrected, added to,
// deleted from, read again and closed, and every failure is an EDatabaseError.
#include "FuzzFiles.h"
#include "platform/db/DBTables.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string path = FuzzFile("biolife.db", Data, Size);
    // A journal left by an earlier input would be played back into this one.
    for (const char* journal : {"-journal", "-wal", "-shm"}) std::remove((path + journal).c_str());
    TTable table(nullptr);
    try {
        table.SetDatabaseName(FuzzFolder());
        table.SetTableName("biolife.db");
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            for (Integer i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i)->AsString();
        if (!table.IsEmpty() && table.FieldCount() > 0) {
            table.First();
            table.Edit();
            TField* last = table.Fields(table.FieldCount() - 1);
            last->SetAsString("?" + last->AsString() + "?");
            table.Post();
        }
        table.Insert();
        table.Post();
        table.Delete();
        table.Refresh();
        table.Close();
    } catch (const Exception&) {
        // An edit the file refused is dropped, so that closing does not try it again.
        try {
            table.Cancel();
        } catch (const Exception&) {
        }
    }
    return 0;
}
