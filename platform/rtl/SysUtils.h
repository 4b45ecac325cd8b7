// Exceptions, one-based string helpers, Windows-1252 character rules and conversions, and file-system
// helpers. Text is Windows-1252 bytes, one byte per character; file names use '/' and match without regard to
// case.
#pragma once

#include "platform/rtl/System.h"

#include <exception>
#include <string>
#include <vector>

// ---- Exceptions ----

class Exception : public std::exception, public TObject {
public:
    explicit Exception(string msg);
    const string& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    string FMessage;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    EReadError();
};

class EWriteError : public EStreamError {
public:
    EWriteError();
};

class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const string& fileName);
    EFOpenError(const string& fileName, const string& reason); // "Cannot open file %s: reason"
};

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const string& fileName);
};

class EIniFileException : public Exception {
public:
    explicit EIniFileException(const string& fileName);
    EIniFileException(const string& fileName, const string& reason); // "Unable to write to %s: reason"
};

class EListError : public Exception {
public:
    explicit EListError(Integer index); // "List index out of bounds (%d)"
    explicit EListError(const string& msg);
    explicit EListError(const char* msg) : EListError(string(msg)) {}
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidCast : public Exception {
public:
    EInvalidCast();
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// ---- One-based string helpers ----

// Index of the first occurrence of sub in s, counting from 1; 0 when absent or when sub is empty.
Integer Pos(const string& sub, const string& s);
// count characters from index; an index below 1 counts as 1, a count running past the end stops there.
string Copy(const string& s, Integer index, Integer count);
// Removes count characters from index; nothing when index is outside 1..Length(s).
void Delete(string& s, Integer index, Integer count);
// Inserts sub before position index; an index below 1 inserts at the front, past the end appends.
void Insert(const string& sub, string& s, Integer index);

// Remove blanks and control characters (bytes <= ' ').
string Trim(const string& s);
string TrimLeft(const string& s);
string TrimRight(const string& s);

string IntToStr(Int64 value);
string IntToHex(Int64 value, Integer digits);
// Decimal, or hexadecimal after '$'; leading blanks and a sign accepted. Junk, empty text or overflow:
// StrToInt raises EConvertError, StrToIntDef returns def.
Integer StrToInt(const string& s);
Integer StrToIntDef(const string& s, Integer def);
bool TryStrToInt(const string& s, Integer& value);

// ASCII letters only.
string UpperCase(const string& s);
string LowerCase(const string& s);
char UpCase(char c);
char LowCase(char c);

// Windows-1252 letters: A-Z, a-z, the accented pairs of 0xC0-0xFE (not 0xD7/0xF7; 0xDF has no capital),
// and 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF.
string AnsiUpperCase(const string& s);
string AnsiLowerCase(const string& s);
char AnsiUpCase(char c);
char AnsiLowCase(char c);
bool IsAnsiLetter(char c);
bool IsAnsiUpper(char c);
bool IsAnsiLower(char c);

// Negative, zero or positive.
Integer CompareStr(const string& a, const string& b);  // exact bytes
Integer CompareText(const string& a, const string& b); // ASCII case folded
bool SameText(const string& a, const string& b);
Integer AnsiCompareText(const string& a, const string& b); // Windows-1252 case folded (to lower), byte order
bool AnsiSameText(const string& a, const string& b);
Integer AnsiCompareStr(const string& a, const string& b); // exact bytes
bool AnsiSameStr(const string& a, const string& b);

string StringOfChar(char c, Integer count);

// Windows-1252 <-> UTF-8. Characters Windows-1252 cannot hold become '?' and clear *lossless; malformed
// UTF-8 bytes also become '?'. The five bytes 1252 leaves undefined map to the C1 controls of the same value.
string Utf8ToAnsi(const std::string& utf8, bool* lossless = nullptr);
std::string AnsiToUtf8(const string& s);
bool IsValidUtf8(const std::string& s); // well-formed: no overlongs, surrogates or stray bytes

// ---- Files ----

const char PathDelim = '/';

// The existing file or folder whose path matches name without regard to case (each part of the path is
// matched, an exact match preferred); name unchanged when there is none.
string ResolveFileName(const string& name);
// Anything but a folder, name matched without regard to case: a FIFO or a device is a file that is there, and
// opening it for its bytes fails (OpenRegularFile).
bool FileExists(const string& name);
bool DirectoryExists(const string& name); // folder, name matched without regard to case
// Opens the file at path (resolved already) with Access (O_RDONLY, O_WRONLY or O_RDWR) without waiting: what
// is not a regular file (a FIFO, a device, a folder) is refused at once. The descriptor, or -1 with Reason
// saying why ("Permission denied", "Not a regular file" ...).
int OpenRegularFile(const string& path, int Access, string& Reason);

string ExtractFilePath(const string& name); // up to and including the last '/'
string ExtractFileName(const string& name); // after the last '/'
string ExtractFileDir(const string& name);  // the path without its closing '/' (except for the root)
string ExtractFileExt(const string& name);  // from the last '.' of the name part, "" when none
string ChangeFileExt(const string& name, const string& ext);
string IncludeTrailingPathDelimiter(const string& dir);
string ExcludeTrailingPathDelimiter(const string& dir);
string ExpandFileName(const string& name); // absolute, "." and ".." folded
string GetCurrentDir();                    // without a closing '/'

// Names (not paths) of the regular files of folder ("" = current folder) whose names match mask ('*' and '?')
// without regard to case, sorted by name in byte order. A missing folder gives none.
std::vector<string> FindFiles(const string& folder, const string& mask);
bool MatchesMask(const string& name, const string& mask);

bool DeleteFile(const string& name);
bool RenameFile(const string& from, const string& to);
bool CreateDir(const string& dir);
bool ForceDirectories(const string& dir);
Int64 FileSize(const string& name); // -1 when missing

string ExeName();       // full path of the running program
string ProgramFolder(); // its folder, with the closing '/'
