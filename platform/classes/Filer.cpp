/*
 * Reads and writes the binary form encoding, with TReader decoding tagged values, dotted property
 * names and nested component records, and TWriter emitting the same layout. A read goes through
 * the signature, the root header, the root's properties and then the children recursively. It then
 * runs a pass that resolves the component references collected as fixups, and finally calls Loaded
 * on each component in reading order. FRoot, FCurrent and FPropPath are shared through every
 * reading step so that any error can name the property and component involved. A failed read
 * deletes what it created, and a write goes to a memory stream first so that a failure leaves the
 * destination untouched.
 */
#include "platform/classes/Filer.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// FDepth counts both component records and skipped lists against this one limit, so the reader's
// recursion stays bounded.
const Integer MaxDepth = 256; // nesting of lists and objects; deeper data is damaged, not a real form

// Splits at every dot and keeps empty parts. "Font.Name" gives {"Font","Name"}, "a..b" gives
// {"a","","b"}, and text without a dot gives one part, the text itself.
std::vector<string> SplitDotted(const string& s) {
    std::vector<string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == string::npos ? string::npos : dot - start));
        if (dot == string::npos) return parts;
        start = dot + 1;
    }
}

// Names a component for messages. An unnamed one shows as its class name in angle brackets, and a
// non-root component gets the named root's name in front, so Button1 under Form1 gives
// "Form1.Button1". Null gives an empty string, which Describe takes as no owner.
string ComponentPath(const TComponent* c, const TComponent* root) {
    if (!c) return string();
    string name = c->Name().empty() ? "<" + c->ClassName() + ">" : c->Name();
    if (c == root || !root || root->Name().empty()) return name;
    return root->Name() + "." + name;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TReader

TReader::TReader(TStream& Stream) : TFiler(Stream) {}

TReader::~TReader() = default;

Int64 TReader::Offset() const {
    return FStream.Position();
}

// Every reading error goes through here, so each message carries the stream offset and, while
// FPropPath is set, the property and its owner; callers clear FPropPath between records so a stale
// name does not appear in later messages.
void TReader::Fail(const string& Message) const {
    string where = FPropPath.empty() ? string() : " (" + Describe() + ")";
    throw EFilerError("Error reading form at offset " + IntToStr(Offset()) + where + ": " + Message);
}

void TReader::FailValue(TValueType Found) const {
    Fail("unexpected value tag " + IntToStr(static_cast<Byte>(Found)));
}

string TReader::Describe() const {
    string owner = ComponentPath(FCurrent, FRoot);
    return owner.empty() ? "property " + FPropPath : "property " + FPropPath + " of " + owner;
}

void TReader::ReadBytes(void* Buffer, Int64 Count) {
    if (Count <= 0) return;
    // Checking the remaining size first makes a truncated stream fail as a form error; the second
    // check covers a stream that returns fewer bytes than it reported.
    if (Count > FStream.Size() - FStream.Position()) Fail("unexpected end of data");
    if (FStream.Read(Buffer, static_cast<Integer>(Count)) != Count) Fail("unexpected end of data");
}

TValueType TReader::ReadValue() {
    Byte b = 0;
    ReadBytes(&b, 1);
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
    TValueType v = ReadValue();
    // Steps back over the tag so the next Read call sees it again; this relies on the stream being
    // seekable.
    FStream.Seek(-1, soCurrent);
    return v;
}

void TReader::CheckValue(TValueType Value) {
    TValueType v = ReadValue();
    if (v != Value) {
        // Rewinds before failing so the reported offset points at the unexpected tag rather than
        // past it; the other readers do the same.
        FStream.Seek(-1, soCurrent);
        FailValue(v);
    }
}

Integer TReader::ReadInteger() {
    TValueType v = ReadValue();
    switch (v) {
    case vaInt8: {
        int8_t i = 0;
        ReadBytes(&i, 1);
        return i;
    }
    case vaInt16: {
        Byte b[2];
        ReadBytes(b, 2);
        // Assembles the two little-endian bytes and reinterprets them as signed, so bytes 0xFF
        // 0xFF give 0xFFFF, which becomes -1.
        return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    }
    case vaInt32:
        return static_cast<Integer>(ReadLE32());
    default:
        FStream.Seek(-1, soCurrent);
        FailValue(v);
    }
}

bool TReader::ReadBoolean() {
    TValueType v = ReadValue();
    if (v == vaTrue) return true;
    if (v == vaFalse) return false;
    FStream.Seek(-1, soCurrent);
    FailValue(v);
}

// Carries no tag and serves names and the bodies of vaString and vaIdent; a length byte of zero
// yields an empty string, which ReadSet treats as its terminator.
string TReader::ReadStr() {
    Byte len = 0;
    ReadBytes(&len, 1);
    string s(len, '\0');
    ReadBytes(s.data(), len);
    return s;
}

string TReader::ReadString() {
    TValueType v = ReadValue();
    if (v == vaString) return ReadStr();
    // The four-byte length lets strings over 255 bytes round-trip with WriteString.
    if (v == vaLString) return ReadCounted("string");
    FStream.Seek(-1, soCurrent);
    FailValue(v);
}

// The three fixed identifiers have payload-free tags and come back as their names; WriteIdent maps
// those names back to the tags.
string TReader::ReadIdent() {
    TValueType v = ReadValue();
    switch (v) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    default:
        FStream.Seek(-1, soCurrent);
        FailValue(v);
    }
}

void TReader::ReadListBegin() {
    CheckValue(vaList);
}

void TReader::ReadListEnd() {
    CheckValue(vaNull);
}

bool TReader::EndOfList() {
    return NextValue() == vaNull;
}

// Each name is matched case-insensitively against Names and sets the bit at its Value. An entry
// whose Value lies outside 0..63 never matches, so that name fails as unknown. For example,
// members with values 0 and 2 give bits 0b101 = 5.
uint64_t TReader::ReadSet(const TIdentMap& Names) {
    CheckValue(vaSet);
    uint64_t bits = 0;
    for (;;) {
        string name = ReadStr();
        if (name.empty()) return bits;
        bool found = false;
        for (const TIdent& i : Names)
            if (SameText(i.Name, name) && i.Value >= 0 && i.Value < 64) {
                bits |= uint64_t(1) << i.Value;
                found = true;
                break;
            }
        if (!found) Fail("unknown set member '" + name + "'");
    }
}

string TReader::ReadBinary() {
    CheckValue(vaBinary);
    return ReadCounted("binary");
}

uint32_t TReader::ReadLE32() {
    Byte b[4];
    ReadBytes(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

string TReader::ReadCounted(const char* What) {
    // The length is compared with what remains before the string is allocated, so a damaged length
    // fails instead of allocating more than the stream holds.
    const Int64 len = ReadLE32();
    if (len > FStream.Size() - FStream.Position())
        Fail(string(What) + " length " + IntToStr(len) + " runs past the end of the data");
    string s(static_cast<size_t>(len), '\0');
    ReadBytes(s.data(), len);
    return s;
}

// Consumes one complete value of any tag and discards it; lists recurse item by item.
void TReader::SkipValue() {
    TValueType v = NextValue();
    switch (v) {
    case vaList:
        if (++FDepth > MaxDepth) Fail("lists nested too deeply");
        // Consumes vaList; the loop skips items up to vaNull, and the next ReadValue consumes that
        // terminator.
        ReadValue();
        while (!EndOfList()) SkipValue();
        ReadValue();
        --FDepth;
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
        ReadInteger();
        break;
    case vaString:
    case vaLString:
        ReadString();
        break;
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil:
        ReadIdent();
        break;
    case vaBinary:
        ReadBinary();
        break;
    case vaSet:
        // Consumes vaSet, then discards member names up to the empty one without checking them
        // against any table.
        ReadValue();
        while (!ReadStr().empty()) {
        }
        break;
    default:
        FailValue(v);
    }
}

void TReader::ReadSignature() {
    char sig[4];
    // A stream shorter than four bytes gets its own message instead of a plain end-of-data error.
    if (FStream.Size() - FStream.Position() < 4) Fail("not a form (too short)");
    ReadBytes(sig, 4);
    if (std::memcmp(sig, FormSignature, 4) != 0) Fail("not a form (bad signature)");
}

void TReader::DefineProperty(const string& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
    // Runs back from the instance's DefineProperties once for each defined property. Only the
    // first name that matches the property being read, case-insensitively, runs its reader, and
    // FDefinedHandled tells ReadProperty whether any name matched.
    if (!FDefinedHandled && ReadData && SameText(Name, FPropName)) {
        FDefinedHandled = true;
        ReadData(*this);
    }
}

void TReader::DefineBinaryProperty(const string& Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
    if (!FDefinedHandled && ReadData && SameText(Name, FPropName)) {
        FDefinedHandled = true;
        // The stored bytes are read whole into a string stream, so ReadData sees exactly this
        // property's bytes and cannot read past them.
        TStringStream data(ReadBinary());
        ReadData(data);
    }
}

void TReader::ReadStringsValue(TStrings& Strings) {
    ReadListBegin();
    Strings.BeginUpdate();
    try {
        // The list is cleared first so the read replaces its contents; BeginUpdate and EndUpdate
        // stay balanced on the exception path too.
        Strings.Clear();
        while (!EndOfList()) Strings.Add(ReadString());
    } catch (...) {
        Strings.EndUpdate();
        throw;
    }
    Strings.EndUpdate();
    ReadListEnd();
}

// Walks every part but the last through persistent-valued properties, so "Font.Name" fetches the
// Font object and reads Name on it. A last part that is a published scalar property is read
// directly. Anything else is offered to the object's DefineProperties, and it is an error if
// nothing there claims it.
void TReader::ReadProperty(TPersistent& Instance) {
    FPropPath = ReadStr();
    if (FPropPath.empty()) Fail("empty property name");
    std::vector<string> parts = SplitDotted(FPropPath);
    TPersistent* obj = &Instance;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const TPropInfo* p = obj->ClassType()->FindProperty(parts[i]);
        // i + 2 == parts.size() means the strings property is the second-to-last part, so
        // "Lines.Strings" matches but "Lines.Strings.X" does not.
        if (p && p->Kind == pkStrings && i + 2 == parts.size() && SameText(parts.back(), "Strings")) {
            TStrings* s = p->GetStrings(*obj);
            if (!s) Fail("the string list is missing");
            ReadStringsValue(*s);
            return;
        }
        if (!p || p->Kind != pkPersistent)
            Fail("property " + parts[i] + " of " + obj->ClassName() + " does not exist or holds no object");
        obj = p->GetObject(*obj);
        if (!obj) Fail("property " + parts[i] + " holds no object");
    }
    const string& last = parts.back();
    const TPropInfo* p = obj->ClassType()->FindProperty(last);
    if (p && p->Kind != pkPersistent && p->Kind != pkStrings) {
        ReadPropValue(*obj, *p);
        return;
    }
    FPropName = last;
    FDefinedHandled = false;
    // Other exceptions from DefineProperties are rewrapped by Fail so they carry the offset and
    // the property path; form errors pass through unchanged.
    try {
        obj->DefineProperties(*this);
    } catch (const EFilerError&) {
        throw;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    if (!FDefinedHandled) Fail("property " + last + " does not exist in " + obj->ClassName());
}

// Decodes one value according to the property's kind and stores it through the property's setter.
// Component references are not set here but queued in FFixups, because the referenced component
// may come later in the stream.
void TReader::ReadPropValue(TPersistent& Instance, const TPropInfo& Prop) {
    // Setters are the class's own code: their errors are reported with the property they were setting.
    auto set = [&](auto&& apply) {
        try {
            apply();
        } catch (const EFilerError&) {
            throw;
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    };
    switch (Prop.Kind) {
    case pkInteger: {
        // An integer may be stored as an identifier, which the property's table turns back into a
        // number; this mirrors WriteProperty, which writes the identifier whenever IdentOf finds
        // one.
        if (NextValue() == vaIdent) {
            string ident = ReadIdent();
            Int64 v = 0;
            if (!Prop.ValueOfIdent(ident, v)) Fail("'" + ident + "' is not a valid value");
            set([&] { Prop.SetOrd(Instance, v); });
        } else {
            Integer v = ReadInteger();
            set([&] { Prop.SetOrd(Instance, v); });
        }
        break;
    }
    case pkBoolean: {
        bool v = ReadBoolean();
        set([&] { Prop.SetOrd(Instance, v ? 1 : 0); });
        break;
    }
    case pkEnum: {
        TValueType t = NextValue();
        if (t != vaIdent) FailValue(t);
        string ident = ReadIdent();
        Int64 v = 0;
        if (!Prop.ValueOfIdent(ident, v)) Fail("'" + ident + "' is not a valid value");
        set([&] { Prop.SetOrd(Instance, v); });
        break;
    }
    case pkSet: {
        // A set property without an identifier table reads against an empty one, so any named
        // member fails as unknown and only an empty set reads.
        static const TIdentMap none;
        uint64_t bits = ReadSet(Prop.Idents ? *Prop.Idents : none);
        set([&] { Prop.SetOrd(Instance, static_cast<Int64>(bits)); });
        break;
    }
    case pkString: {
        string v = ReadString();
        set([&] { Prop.SetStr(Instance, v); });
        break;
    }
    // Method names are looked up in the root's class and bound to the root. The name as the class
    // spells it is recorded on the current component under the full property path, so a later
    // write can store it again. vaNil clears the handler and records an empty name.
    case pkEvent: {
        TValueType t = NextValue();
        if (t != vaIdent && t != vaNil) FailValue(t);
        string method = ReadIdent();
        if (t == vaNil) {
            set([&] { Prop.SetEvent(Instance, std::any()); });
            method.clear();
        } else {
            const TMethodInfo* m = FRoot->ClassType()->FindMethod(method);
            if (!m) Fail("method " + method + " not found in " + FRoot->ClassName());
            set([&] { Prop.SetEvent(Instance, m->Bind(*FRoot)); });
            method = m->Name;
        }
        if (FCurrent) FCurrent->SetEventMethodName(FPropPath, method);
        break;
    }
    // A named reference is only recorded here; ReadRootComponent resolves it once every component
    // has been read.
    case pkComponent: {
        TValueType t = NextValue();
        if (t != vaIdent && t != vaNil) FailValue(t);
        string name = ReadIdent();
        if (t == vaNil)
            set([&] { Prop.SetRef(Instance, nullptr); });
        else
            FFixups.push_back(TFixup{FCurrent, &Instance, &Prop, name, FPropPath});
        break;
    }
    default:
        Fail("property " + Prop.Name + " cannot be read");
    }
}

// A component the root already owns under this name and class is read in place; otherwise one is
// created by class name with the root as owner. A name already read in this form is rejected, as
// is a name held by a component of another class.
TComponent* TReader::ReadComponent(TComponent* Parent) {
    if (++FDepth > MaxDepth) Fail("objects nested too deeply");
    FPropPath.clear();
    string className = ReadStr();
    string name = ReadStr();
    if (className.empty()) Fail("object without class name");
    TComponent* c = FRoot->FindComponent(name);
    if (c && std::find(FLoaded.begin(), FLoaded.end(), c) != FLoaded.end())
        Fail("the form holds two components named " + name);
    if (c && !SameText(c->ClassName(), className))
        Fail("a component named " + name + " already exists as a " + c->ClassName());
    if (!c) {
        TClass cls = GetClass(className);
        if (!cls) Fail("class " + className + " not found");
        if (!cls->Create) Fail("class " + className + " cannot be created");
        // When the root's class declares a published field with this name, the created class must
        // inherit from the field's class, so the field never holds an unrelated type.
        const TClassInfo::TFieldInfo* field = name.empty() ? nullptr : FRoot->ClassType()->FindField(name);
        if (field && !cls->InheritsFrom(field->FieldClass()))
            Fail("field " + name + " of " + FRoot->ClassName() + " is a " + field->FieldClass()->Name +
                 ", not a " + className);
        try {
            c = cls->Create(FRoot);
            // Recorded before SetName so that a component whose naming throws is still deleted by
            // the cleanup in ReadRootComponent.
            FCreated.push_back(c);
            c->SetName(name);
        } catch (const EFilerError&) {
            throw;
        } catch (const std::exception& e) {
            Fail(string("creating ") + name + ": " + e.what());
        }
    }
    // Both flags are set before any property is read. csReading is cleared on all components after
    // the whole form has been read, and csLoading is cleared on each one after its own Loaded.
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    FLoaded.push_back(c);
    c->SetParentComponent(Parent);
    // Restored after the children so that, once this record ends, FCurrent names the enclosing
    // component again.
    TComponent* saved = FCurrent;
    FCurrent = c;
    while (!EndOfList()) ReadProperty(*c);
    FPropPath.clear();
    // Consumes the vaNull that ends the properties; the ReadValue after the next loop consumes the
    // one that ends the children.
    ReadValue();
    while (!EndOfList()) ReadComponent(c);
    ReadValue();
    FCurrent = saved;
    --FDepth;
    return c;
}

TComponent* TReader::ReadRootComponent(TComponent* Root, TComponent* Owner) {
    ReadSignature();
    string className = ReadStr();
    string name = ReadStr();
    if (className.empty()) Fail("object without class name");
    bool madeRoot = false;
    if (!Root) {
        TClass cls = GetClass(className);
        if (!cls) Fail("class " + className + " not found");
        if (!cls->Create) Fail("class " + className + " cannot be created");
        Root = cls->Create(Owner);
        madeRoot = true;
    } else if (TClass cls = GetClass(className); cls && !Root->InheritsFrom(cls)) {
        Fail("a form of class " + className + " cannot be read into a " + Root->ClassName());
    }
    FRoot = Root;
    // Cleared before reading so entries from an earlier read on this reader are not mixed into
    // this read's cleanup or fixups.
    FLoaded.clear();
    FCreated.clear();
    FFixups.clear();
    FCurrent = Root;
    try {
        if (Root->Name().empty() && !name.empty()) {
            // A second form of the same class under the same owner gets a numbered name.
            string unique = name;
            // Tries the form's name, then name_1, name_2 and so on, until the owner has no
            // component with that name. If Form1 and Form1_1 exist, the root becomes Form1_2; with
            // no owner the name is used as is.
            for (Integer n = 1; Root->Owner() && Root->Owner()->FindComponent(unique); ++n)
                unique = name + "_" + IntToStr(n);
            try {
                Root->SetName(unique);
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
        Root->SetComponentStateFlag(csLoading, true);
        Root->SetComponentStateFlag(csReading, true);
        FLoaded.push_back(Root);
        while (!EndOfList()) ReadProperty(*Root);
        FPropPath.clear();
        ReadValue();
        while (!EndOfList()) ReadComponent(Root);
        ReadValue();

        // Each reference resolves from the root. A single part equal to the root's current name or
        // the stream's root name gives the root itself; otherwise each dotted part is looked up
        // among the previous component's components.
        for (const TFixup& f : FFixups) {
            // Restores the component and property path of the reference so that a failure here is
            // reported against the property that held it.
            FCurrent = f.Instance;
            FPropPath = f.Path;
            TComponent* target = nullptr;
            std::vector<string> parts = SplitDotted(f.Name);
            // The root answers to its own name and to the one the form gives it.
            if (parts.size() == 1 && (SameText(f.Name, Root->Name()) || SameText(f.Name, name)))
                target = Root;
            else {
                target = Root;
                for (const string& part : parts) {
                    target = target->FindComponent(part);
                    if (!target) break;
                }
            }
            if (!target) Fail("component " + f.Name + " not found");
            // When the property declares a class, the referenced component must inherit from it.
            if (f.Prop->RefClass() && !target->InheritsFrom(f.Prop->RefClass()))
                Fail("component " + f.Name + " is a " + target->ClassName() + ", not a " +
                     f.Prop->RefClass()->Name);
            try {
                f.Prop->SetRef(*f.Target, target);
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
        FFixups.clear();
        FPropPath.clear();
    } catch (...) {
        FFixups.clear();
        // Components that were there before the read stay, no longer loading; the ones it made go.
        for (TComponent* c : FLoaded)
            if (std::find(FCreated.begin(), FCreated.end(), c) == FCreated.end()) {
                c->SetComponentStateFlag(csReading, false);
                c->SetComponentStateFlag(csLoading, false);
            }
        // Deleted newest first. A root created by this read is not in FCreated and is deleted
        // after them.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
        FCreated.clear();
        if (madeRoot) delete Root;
        FLoaded.clear();
        FRoot = nullptr;
        throw;
    }

    // Everything is in place: each component gets its Loaded, even when an earlier one fails.
    std::vector<TComponent*> loaded;
    // Swapped out so FLoaded is already empty even if a Loaded call throws.
    loaded.swap(FLoaded);
    FCreated.clear();
    // csReading is cleared on every component before any Loaded runs, so no Loaded sees another
    // component still reading.
    for (TComponent* c : loaded) c->SetComponentStateFlag(csReading, false);
    std::exception_ptr first;
    for (TComponent* c : loaded) {
        try {
            c->Loaded();
        } catch (...) {
            // Only the first exception is kept and rethrown once every component has had Loaded
            // and lost csLoading; later ones are dropped.
            if (!first) first = std::current_exception();
        }
        c->SetComponentStateFlag(csLoading, false);
    }
    if (first) std::rethrow_exception(first);
    return Root;
}

// ---------------------------------------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream& Stream) : TFiler(Stream) {}

void TWriter::WriteValue(TValueType Value) {
    Byte b = Value;
    FStream.WriteBuffer(&b, 1);
}

// Chooses the smallest tag: 100 takes vaInt8 and one byte, 1000 takes vaInt16 and two, and 70000
// takes vaInt32 and four. -1 is written as vaInt8 followed by 0xFF.
void TWriter::WriteInteger(Integer Value) {
    if (Value >= -128 && Value <= 127) {
        WriteValue(vaInt8);
        FStream.WriteByte(static_cast<Byte>(static_cast<int8_t>(Value)));
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(vaInt16);
        FStream.WriteWord(static_cast<Word>(static_cast<int16_t>(Value)));
    } else {
        WriteValue(vaInt32);
        FStream.WriteInteger(Value);
    }
}

void TWriter::WriteBoolean(bool Value) {
    WriteValue(Value ? vaTrue : vaFalse);
}

void TWriter::WriteStr(const string& Value) {
    // A longer name cannot fit the length byte; the message shows only its first 40 characters.
    if (Value.size() > 255) throw EFilerError("Name too long for a form: " + Value.substr(0, 40) + "...");
    Byte len = static_cast<Byte>(Value.size());
    FStream.WriteBuffer(&len, 1);
    FStream.WriteBuffer(Value.data(), len);
}

namespace {

void WriteLong(TStream& Stream, const string& Data) {
    // Data longer than 0x7FFFFFFF bytes is refused before any byte is written.
    if (Data.size() > 0x7FFFFFFFu) throw EFilerError("Value too long for a form");
    Stream.WriteCardinal(static_cast<Cardinal>(Data.size()));
    Stream.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
}

} // namespace

void TWriter::WriteString(const string& Value) {
    // 255 is the largest length one byte can hold, so 256 bytes and up take vaLString with a
    // four-byte length.
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
    } else {
        WriteValue(vaLString);
        WriteLong(FStream, Value);
    }
}

void TWriter::WriteIdent(const string& Ident) {
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteListBegin() {
    WriteValue(vaList);
}

void TWriter::WriteListEnd() {
    WriteValue(vaNull);
}

// Walks bits 0 to 63 and writes the name of each set bit from Names; when several entries share a
// value, the last one listed wins. Bits 0 and 2 give two names and then the empty terminator that
// ReadSet stops on.
void TWriter::WriteSet(uint64_t Bits, const TIdentMap& Names) {
    WriteValue(vaSet);
    for (unsigned b = 0; b < 64; ++b) {
        if (!(Bits & (uint64_t(1) << b))) continue;
        const TIdent* found = nullptr;
        for (const TIdent& i : Names)
            if (i.Value == static_cast<Int64>(b)) found = &i;
        if (!found) throw EFilerError("Set member " + IntToStr(b) + " has no name");
        WriteStr(found->Name);
    }
    WriteStr(string());
}

void TWriter::WriteBinary(const string& Data) {
    WriteValue(vaBinary);
    WriteLong(FStream, Data);
}

// FPrefix carries the path of enclosing objects, so Name written inside Font is stored as
// "Font.Name", which ReadProperty splits back.
void TWriter::WritePropName(const string& Name) {
    WriteStr(FPrefix + Name);
}

void TWriter::DefineProperty(const string& Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
    // When HasData is false nothing is written, not even the name, so the reader never meets the
    // property.
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteData(*this);
    }
}

void TWriter::DefineBinaryProperty(const string& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
    if (HasData && WriteData) {
        // The data is gathered before the name is written, so a WriteData that throws leaves no
        // name without a value.
        TStringStream data;
        WriteData(data);
        WritePropName(Name);
        WriteBinary(data.DataString());
    }
}

void TWriter::WriteProperties(TPersistent& Instance) {
    for (const TPropInfo* p : Instance.ClassType()->Properties())
        if (p->ShouldWrite(Instance)) WriteProperty(Instance, *p);
    Instance.DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent& Instance, const TPropInfo& Prop) {
    switch (Prop.Kind) {
    case pkInteger: {
        Int64 v = Prop.GetOrd(Instance);
        string ident = Prop.IdentOf(v);
        WritePropName(Prop.Name);
        // A value that has an identifier is written as that identifier, which ReadPropValue maps
        // back through ValueOfIdent.
        if (!ident.empty())
            WriteIdent(ident);
        else
            WriteInteger(static_cast<Integer>(v));
        break;
    }
    case pkBoolean:
        WritePropName(Prop.Name);
        WriteBoolean(Prop.GetOrd(Instance) != 0);
        break;
    case pkEnum: {
        Int64 v = Prop.GetOrd(Instance);
        string ident = Prop.IdentOf(v);
        // An enumeration value without a name cannot be stored, because enumerations are read back
        // only as identifiers.
        if (ident.empty()) throw EFilerError("Value " + IntToStr(v) + " of " + Prop.Name + " has no name");
        WritePropName(Prop.Name);
        WriteIdent(ident);
        break;
    }
    case pkSet: {
        static const TIdentMap none;
        WritePropName(Prop.Name);
        WriteSet(static_cast<uint64_t>(Prop.GetOrd(Instance)), Prop.Idents ? *Prop.Idents : none);
        break;
    }
    case pkString:
        WritePropName(Prop.Name);
        WriteString(Prop.GetStr(Instance));
        break;
    case pkEvent: {
        // Only a handler bound by name can be stored; one set in code has no name to store.
        TComponent* holder = FCurrent;
        // Looked up under the full dotted name, the same key ReadPropValue records from FPropPath.
        string method = holder ? holder->EventMethodName(FPrefix + Prop.Name) : string();
        if (!method.empty()) {
            WritePropName(Prop.Name);
            WriteIdent(method);
        }
        break;
    }
    case pkComponent: {
        // Only components the form itself can name again are stored.
        TComponent* ref = Prop.GetRef(Instance);
        if (ref && !ref->Name().empty() && (ref == FRoot || ref->Owner() == FRoot)) {
            WritePropName(Prop.Name);
            WriteIdent(ref->Name());
        }
        break;
    }
    case pkPersistent: {
        TPersistent* sub = Prop.GetObject(Instance);
        if (sub) {
            // The prefix grows by one level per nested object, as "A.B.", and is restored
            // afterwards so the sibling properties are not written under this object's name.
            string saved = FPrefix;
            FPrefix += Prop.Name + ".";
            WriteProperties(*sub);
            FPrefix = saved;
        }
        break;
    }
    case pkStrings: {
        TStrings* s = Prop.GetStrings(Instance);
        // Written as "Name.Strings" followed by a list, the shape ReadProperty recognizes for
        // strings properties.
        WritePropName(Prop.Name + ".Strings");
        WriteListBegin();
        for (Integer i = 0; i < s->Count(); ++i) WriteString(s->Get(i));
        WriteListEnd();
        break;
    }
    }
}

// A child goes under its parent component when that parent is the root or is owned by the root;
// otherwise it goes directly under the root.
TComponent* TWriter::ParentInStream(TComponent& Child) const {
    TComponent* p = Child.GetParentComponent();
    if (p && p != &Child && (p == FRoot || p->Owner() == FRoot)) return p;
    return FRoot;
}

// Writes the class and name, the properties, then every root-owned component whose stream parent
// is this one, recursing. Nesting therefore follows parents, while the set of components written
// follows ownership by the root. csWriting and FCurrent are restored on both the normal and the
// exception path.
void TWriter::WriteComponent(TComponent& Instance) {
    Instance.SetComponentStateFlag(csWriting, true);
    TComponent* saved = FCurrent;
    FCurrent = &Instance;
    try {
        WriteStr(Instance.ClassName());
        WriteStr(Instance.Name());
        WriteProperties(Instance);
        WriteValue(vaNull);
        for (Integer i = 0; i < FRoot->ComponentCount(); ++i) {
            TComponent* c = FRoot->Components(i);
            if (c != &Instance && ParentInStream(*c) == &Instance) WriteComponent(*c);
        }
        WriteValue(vaNull);
    } catch (...) {
        FCurrent = saved;
        Instance.SetComponentStateFlag(csWriting, false);
        throw;
    }
    FCurrent = saved;
    Instance.SetComponentStateFlag(csWriting, false);
}

void TWriter::WriteRootComponent(TComponent& Root) {
    // FRoot must be set before any component is written, since ParentInStream and reference
    // writing compare against it.
    FRoot = &Root;
    FPrefix.clear();
    FStream.WriteBuffer(FormSignature, 4);
    WriteComponent(Root);
}

// ---------------------------------------------------------------------------------------------------------

void ReadComponentFromStream(TStream& Stream, TComponent& Root) {
    TReader reader(Stream);
    reader.ReadRootComponent(&Root);
}

TComponent* ReadComponentCreating(TStream& Stream, TComponent* Owner) {
    TReader reader(Stream);
    // A null Root makes ReadRootComponent create the root from the stream's class name.
    return reader.ReadRootComponent(nullptr, Owner);
}

void WriteComponent(TStream& Stream, TComponent& Root) {
    // A component that refuses to be written (a value the format cannot hold) may do so anywhere in the form:
    // the form reaches the stream only once it is written whole.
    TMemoryStream form;
    TWriter writer(form);
    writer.WriteRootComponent(Root);
    form.SaveToStream(Stream);
}
