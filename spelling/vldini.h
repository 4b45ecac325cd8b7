// Dictionary entries of a configuration and the INI file with list-valued entries that stores them.
// A list named N is the key N + "_ListCount" followed by the items N + "_0" ... N + "_<count-1>"; the
// configuration and the user dictionaries keep all their lists this way.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/System.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One dictionary entry of a configuration: a user dictionary (.udt), a word list (.dic), or, as TMain, a main
// dictionary (.dct).
class TUser : public TObject {
public:
    explicit TUser(const string& AFileName);

    string FileName;
    bool Active = false;
    // Stored active, but its file could not be read when the configuration was loaded: the entry is inactive
    // for this run only and is written back active, so a passing read failure does not undo the user's
    // choice. Whoever sets Active by the user's wish clears it, through Choose.
    bool KeptActive = false;

    // Makes the entry active or inactive as the user chose: the choice is what is stored.
    void Choose(bool On) {
        Active = On;
        KeptActive = false;
    }
};

// A main-dictionary entry with the display title kept in the dictionary file.
class TMain : public TUser {
public:
    using TUser::TUser;

    // Reads the 25 title bytes at offset 88 of the file, up to the first NUL or line break, blanks around
    // trimmed: the title as the configuration file gives it back after a save. Answers False, leaving Title
    // as it was, when the file cannot be opened or is too short to hold a title.
    bool ReadTitle();

    string Title;
};

// Makes the reads through Ini, while it lives, answer from one read of the file (TIniFile::BeginRead).
class TIniOneRead {
public:
    explicit TIniOneRead(const TIniFile& Ini) : FIni(Ini) { FIni.BeginRead(); }
    ~TIniOneRead() { FIni.EndRead(); }

    TIniOneRead(const TIniOneRead&) = delete;
    TIniOneRead& operator=(const TIniOneRead&) = delete;

private:
    const TIniFile& FIni;
};

// Holds the writes made through Ini until Commit, so that the file is rewritten once, not once per key. When
// an error leaves the scope first, the held writes still go to the file (as they would have without holding).
class TIniBatch {
public:
    explicit TIniBatch(TIniFile& Ini);
    // Also tells in WaitedInVain whether the wait for another program's lock gave up (EIniFileLocked).
    TIniBatch(TIniFile& Ini, bool& WaitedInVain);
    ~TIniBatch();
    // Writes what was held; a refused write raises EIniFileException and leaves the file as it was.
    void Commit();

    TIniBatch(const TIniBatch&) = delete;
    TIniBatch& operator=(const TIniBatch&) = delete;

private:
    TIniFile& FIni;
    bool FDone = false;
};

// Runs Save, the last save of What ("the user dictionary <file>", ...) before it goes; answers why the changes
// were not stored, in one line, or an empty string.
string LastSave(const string& What, const std::function<void()>& Save);

using TUserList = std::vector<std::unique_ptr<TUser>>;
using TMainList = std::vector<std::unique_ptr<TMain>>;

class TEnhancedINI : public TIniFile {
public:
    using TIniFile::TIniFile;

    // Appends the non-empty items of list Name to List (List is not emptied first).
    void ReadList(const string& Section, const string& Name, TStrings& List);
    // Writes the count and every item; the file is rewritten once for the whole list.
    void WriteList(const string& Section, const string& Name, const TStrings& List);

    // List "U_" + Name: "T" (active) or "F" followed by the file name, one item per entry.
    void ReadUserList(const string& Section, const string& Name, TUserList& Entries);
    template <class Entry>
    void WriteUserList(const string& Section, const string& Name,
                       const std::vector<std::unique_ptr<Entry>>& Entries);

    // "ID", the entries as user list "MU_" + Name, and their titles as list "M_" + Name.
    void ReadMainList(const string& Section, const string& Name, TMainList& Entries);
    void WriteMainList(const string& Section, const string& Name, const TMainList& Entries);

    bool HasConfiguration(const string& Section);

private:
    // The items of list Name below its stored count, with their indices, in index order. Read in one pass
    // over the section: a lookup per item would cost a check of the file each, and a damaged count cannot
    // make the reader walk billions of missing keys. The count and the items come from one read of the file.
    std::vector<std::pair<Integer, string>> ListItems(const string& Section, const string& Name);
    // Items of user list "U_" + Name with the index each was stored under (empty items skipped).
    void ReadUserItems(const string& Section, const string& Name, TUserList& Entries,
                       std::vector<Integer>& StoredIndex);
    void WriteEntryList(const string& Section, const string& Name, const std::vector<const TUser*>& Entries);
};

template <class Entry>
void TEnhancedINI::WriteUserList(const string& Section, const string& Name,
                                 const std::vector<std::unique_ptr<Entry>>& Entries) {
    std::vector<const TUser*> plain;
    plain.reserve(Entries.size());
    for (const auto& e : Entries) plain.push_back(e.get());
    WriteEntryList(Section, Name, plain);
}
