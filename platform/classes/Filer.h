// The binary form encoding: TReader and TWriter read and write values, published properties, defined
// properties and whole component trees; reading a form creates its components by class name, binds events
// and published fields by name, resolves component references and then calls Loaded on every component read.
//
// Layout of a form stream:
//   form       := "VLF0" component
//   component  := class name (short string) object name (short string) property* 0x00 component* 0x00
//   property   := name (short string, dotted for nested objects) value
//   short string := length byte + bytes
// Value tags (first byte of a value):
//   0  vaNull     end of a list
//   1  vaList     items follow, up to vaNull
//   2  vaInt8     1 byte, little-endian two's complement
//   3  vaInt16    2 bytes
//   4  vaInt32    4 bytes (integers take the smallest tag that holds them)
//   6  vaString   length byte + bytes (up to 255)
//   7  vaIdent    short string: an enumeration value, an integer identifier, an event's method name, or the
//                 name of a referenced component
//   8  vaFalse
//   9  vaTrue
//   10 vaBinary   four-byte length + bytes
//   11 vaSet      short strings naming the members, ended by an empty one
//   12 vaLString  four-byte length + bytes (256 and longer)
//   13 vaNil      an empty reference or event
#pragma once

#include "platform/classes/Component.h"

#include <functional>
#include <vector>

// The first four bytes of every form stream.
inline constexpr char FormSignature[4] = {'V', 'L', 'F', '0'};

enum TValueType : Byte {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
};

// Damaged or unexpected form data, unknown properties, unresolved references, bad form text.
class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

class TFiler : public TObject {
public:
    explicit TFiler(TStream& Stream) : FStream(Stream) {}
    TStream& Stream() const { return FStream; }
    TComponent* Root() const { return FRoot; }

    // Streams data that is not a published property. Reading: ReadData runs when the property being read has
    // this name. Writing: WriteData runs after the name is written, when HasData is true.
    virtual void DefineProperty(const string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // Raw bytes: ReadData receives a stream over exactly the stored bytes; WriteData writes into a stream.
    virtual void DefineBinaryProperty(const string& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream);
    ~TReader() override;

    // ---- values ----
    TValueType NextValue();            // the next tag, not consumed
    TValueType ReadValue();            // consumes the tag
    void CheckValue(TValueType Value); // consumes it or fails
    Integer ReadInteger();             // vaInt8/16/32
    bool ReadBoolean();
    string ReadString(); // vaString/vaLString
    string ReadIdent();  // vaIdent, vaFalse/vaTrue/vaNil as their names
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList();                         // the next tag is vaNull (not consumed)
    string ReadStr();                         // a short string, no tag
    uint64_t ReadSet(const TIdentMap& Names); // vaSet; EFilerError on a name the table lacks
    string ReadBinary();                      // vaBinary
    void SkipValue();

    // ---- properties ----
    // Reads one property (name and value) into Instance, resolving dotted names through persistent-valued
    // properties and DefineProperties.
    void ReadProperty(TPersistent& Instance);

    void DefineProperty(const string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // ---- components ----
    // Reads a whole form stream (signature included) into Root; with a null Root the root is created by its
    // class name with Owner as owner. Children are created by class name, owned by the root (a child already
    // owned by the root under the same name and class is read in place instead). On failure everything made
    // by this read is destroyed, the root (if made here) too, and the error propagates.
    TComponent* ReadRootComponent(TComponent* Root, TComponent* Owner = nullptr);
    void ReadSignature();

    Int64 Offset() const; // of the next byte, for messages

private:
    struct TFixup {
        TComponent* Instance; // component whose (possibly nested) property holds the reference
        TPersistent* Target;  // object that has the property
        const TPropInfo* Prop;
        string Name; // of the referenced component
        string Path; // of the property, for messages
    };
    TComponent* ReadComponent(TComponent* Parent);
    void ReadPropValue(TPersistent& Instance, const TPropInfo& Prop);
    void ReadStringsValue(TStrings& Strings);
    void ReadBytes(void* Buffer, Int64 Count);
    uint32_t ReadLE32();
    string ReadCounted(const char* What); // four-byte length, then that many bytes
    [[noreturn]] void Fail(const string& Message) const;
    [[noreturn]] void FailValue(TValueType Found) const;
    string Describe() const; // "property X of Y" for messages

    TComponent* FCurrent = nullptr; // component whose properties are being read
    string FPropPath;               // full (dotted) name of the property being read
    string FPropName;               // last part, looked for by DefineProperty
    bool FDefinedHandled = false;
    std::vector<TComponent*> FLoaded;  // components read, in reading order
    std::vector<TComponent*> FCreated; // components created by this read
    std::vector<TFixup> FFixups;
    Integer FDepth = 0;
};

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream);

    void WriteValue(TValueType Value);
    void WriteInteger(Integer Value); // the smallest integer tag
    void WriteBoolean(bool Value);
    void WriteString(const string& Value); // vaString up to 255 bytes, else vaLString
    void WriteIdent(const string& Ident);  // vaIdent; "False", "True", "nil" as their tags
    void WriteListBegin();
    void WriteListEnd();
    void WriteStr(const string& Value); // short string, no tag; more than 255 bytes -> EFilerError
    void WriteSet(uint64_t Bits, const TIdentMap& Names);
    void WriteBinary(const string& Data);

    // Writes the published properties of Instance that should be stored, then its defined properties.
    void WriteProperties(TPersistent& Instance);

    void DefineProperty(const string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // Signature, Root and the components it owns, nested under their parent components.
    void WriteRootComponent(TComponent& Root);

private:
    void WriteComponent(TComponent& Instance);
    void WriteProperty(TPersistent& Instance, const TPropInfo& Prop);
    void WritePropName(const string& Name);
    TComponent* ParentInStream(TComponent& Child) const;

    string FPrefix; // "Font." while writing the properties of a nested object
    TComponent* FCurrent = nullptr;
};

// ---- convenience ----

// Reads a form stream into Root (ReadRootComponent).
void ReadComponentFromStream(TStream& Stream, TComponent& Root);
// Creates the stream's root by class name, owned by Owner, and reads it.
TComponent* ReadComponentCreating(TStream& Stream, TComponent* Owner);
// Writes Root and its owned components as a form stream; when writing fails, nothing reaches Stream.
void WriteComponent(TStream& Stream, TComponent& Root);
