// INI files of "[section]" and "key=value" lines. Sections and keys match without regard to case; every write
// is on disk when the call returns (or at the outermost EndUpdate), through a temporary file renamed over the
// old, or rewritten in place where the folder takes no new file, the file may not be replaced, its owner
// could not be kept or it has more than one name. A write, or a batch from BeginUpdate to EndUpdate, holds a
// lock that other programs using this class wait for, so what a batch reads is the file as it stands until
// its own write. A read waits for a save under way and keeps the next from starting until it has the whole
// file, so that it gets the file as it was before a save or after it, never a mix. Programs that write the
// file without this class take no part in the lock.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

// A save that gave up waiting for the lock another program holds on the file.
class EIniFileLocked : public EIniFileException {
public:
    explicit EIniFileLocked(const string& FileName);
};

class TIniFile : public TObject {
public:
    // Long enough for any save another program may be making; short enough that a program that hangs with
    // the lock cannot make this one hang too.
    static constexpr Integer DefaultLockWaitMs = 5000;
    explicit TIniFile(const string& fileName); // no file access here
    ~TIniFile() override;                      // writes what a batch still holds, silently
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const string& FileName() const { return FFileName; }

    // Reads raise EFOpenError, with the reason, when the file is there but cannot be read (no permission, a
    // FIFO, a folder); a missing file reads as empty.
    // The text after the first '=', blanks around it trimmed, at most 2047 characters; def when missing.
    string ReadString(const string& section, const string& key, const string& def) const;
    // Decimal; "0x"/"0X" followed by digits is hexadecimal, as is "$"; leading blanks and a sign accepted;
    // anything unreadable, or out of range, gives def.
    Integer ReadInteger(const string& section, const string& key, Integer def) const;
    bool ReadBool(const string& section, const string& key, bool def) const; // an integer, non-zero is true

    // Updates the key in place, or adds it at the end of its section, or adds the section at the end of the
    // file. The value is written up to its first NUL, CR or LF. EIniFileException when the file cannot be
    // written.
    void WriteString(const string& section, const string& key, const string& value);
    void WriteInteger(const string& section, const string& key, Integer value);
    void WriteBool(const string& section, const string& key, bool value); // "1" or "0"

    // Of the content reads answer from (see BeginRead): equal for equal contents, and (all but surely)
    // different otherwise.
    string Fingerprint() const;

    void ReadSection(const string& section, TStrings& keys) const;         // key names, in file order
    void ReadSections(TStrings& sections) const;                           // each section once, in file order
    void ReadSectionValues(const string& section, TStrings& values) const; // "key=value"
    bool SectionExists(const string& section) const;
    bool ValueExists(const string& section, const string& key) const;
    void EraseSection(const string& section);
    void DeleteKey(const string& section, const string& key);
    void UpdateFile(); // writes what a batch holds now

    // Writes between these reach the disk once, at the outermost EndUpdate; EndUpdate raises
    // EIniFileException when the file cannot be written, leaving the old file as it was. The outermost
    // BeginUpdate takes the lock of the file's folder (EIniFileException when another program holds it for
    // more than LockWaitMs); the outermost EndUpdate lets it go.
    void BeginUpdate();
    void EndUpdate();

    // Reads between these answer from one read of the file, the first, and after a write through this object
    // from what it wrote: what they tell belongs to one version of the file. Outside, each read looks at the
    // file as it stands. A batch reads the same way, from a read made under its lock.
    void BeginRead() const;
    void EndRead() const;

    // How long the outermost BeginUpdate (and so any write) waits for another program's lock before it
    // raises EIniFileLocked, in milliseconds of time passed; 0 tries once. A read waits as long for a save
    // under way, then reads all the same: a program stopped while it held the lock cannot stop the reads
    // (and waits for it are made once for each state of the file).
    Integer LockWaitMs = DefaultLockWaitMs;

private:
    struct TContent;
    TContent& Content() const;     // what reads answer from now (see BeginRead)
    TContent& FileContent() const; // the parsed file, re-read when it changed on disk
    // Content for a read: EFOpenError, with the reason, when the file is there but cannot be read.
    const TContent& Readable() const;
    void Modified(); // marks the batch
    void Flush();
    // Runs Change as a batch of its own, so that the file is read and written under one lock.
    template <class F> void Change(F Change);

    string FFileName;
    mutable std::unique_ptr<TContent> FContent;
    Integer FUpdateCount = 0;
    mutable Integer FReadCount = 0; // BeginRead and BeginUpdate not yet ended
    mutable bool FReadOnce = false; // FContent is the one read of the outermost of them
    bool FDirty = false;
    struct TLock;
    std::shared_ptr<TLock> FLock; // the folder's lock while a batch runs
};
