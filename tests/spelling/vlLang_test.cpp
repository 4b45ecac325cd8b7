/*
 * Checks the spell-check component's language table: its built-in strings, and how it is stored in
 * and read back from binary and text form streams. A small holder component exposes a TLanguages
 * through a Languages property, so the ordinary component reader and writer stream it. Helpers
 * convert between the table and plain name-and-strings values that compare with ==. Other helpers
 * build form bytes by hand, so the exact layout and damaged or unusual input can be fed straight
 * to the reader.
 */
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlLang.h"

#include <cstdint>
#include <gtest/gtest.h>

// A component that carries a language table the way the spell-check component does.
class TLangHolder : public TComponent {
    VL_CLASS(TLangHolder, TComponent)
public:
    explicit TLangHolder(TComponent* AOwner) : TComponent(AOwner) {}
    // Returns the address of FLanguages, so the registered property reaches the holder's own
    // table.
    TLanguages* Languages() { return &FLanguages; }
    TLanguages FLanguages;
};

// Registering the table as Languages makes the streaming code store it as the entries
// Languages.LangCount and Languages.Lang that the hand-built bytes below contain.
VL_DEFINE_CLASS(TLangHolder, c) {
    c.Property("Languages", &TLangHolder::Languages);
}

using namespace std::string_literals;

namespace {

// Plain snapshot of one language module, so whole tables can be compared with == in the
// expectations.
struct Module {
    string name;
    std::vector<string> strings;
    friend bool operator==(const Module&, const Module&) = default;
};

std::vector<Module> ModulesOf(const TLanguages& l) {
    std::vector<Module> v;
    for (const auto& m : l.Modules) {
        Module mod{m->Name, {}};
        for (Integer i = 0; i < m->Strings.Count(); ++i) mod.strings.push_back(m->Strings[i]);
        v.push_back(mod);
    }
    return v;
}

// Replaces every module of the table with the given ones, keeping their order.
void SetModules(TLanguages& l, const std::vector<Module>& modules) {
    l.Modules.clear();
    for (const Module& m : modules) {
        auto module = std::make_unique<TLanguageModule>();
        module->Name = m.name;
        // A new module starts with 64 empty strings (see BuiltInStrings), so they are cleared
        // first; otherwise the given strings would follow 64 blanks.
        module->Strings.Clear();
        for (const string& s : m.strings) module->Strings.Add(s);
        l.Modules.push_back(std::move(module));
    }
}

// ---- building form streams by hand ----

string Short(const string& s) {
    // One length byte followed by the bytes, e.g. Short("Holder") is "\x06Holder"; a length over
    // 255 does not fit the single byte.
    return string(1, static_cast<char>(s.size())) + s;
}

string Str(const string& s) {
    // Strings up to 255 bytes take tag 0x06 and a one-byte length; longer ones take tag 0x0C and a
    // four-byte little-endian length, e.g. 300 gives 2C 01 00 00.
    if (s.size() <= 255) return "\x06" + Short(s);
    const auto n = static_cast<uint32_t>(s.size());
    string len{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
               static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
    return "\x0C" + len + s;
}

string Int8(int v) {
    // Tag 0x02 followed by a single byte, enough for the small counts these tests use.
    return string("\x02") + static_cast<char>(v);
}

// A form of one TLangHolder named Holder whose properties are Props.
string Form(const string& props) {
    // Signature, class name, component name, the properties, then two zero bytes closing the
    // component, as at the end of the StoredBytes layout.
    return "VLF0" + Short("TLangHolder") + Short("Holder") + props + string(2, '\0');
}

string LangCount(const string& value) {
    return Short("Languages.LangCount") + value;
}

string LangList(const std::vector<string>& items) {
    // Property name, list tag 0x01, each item as a string value, and a zero byte ending the list.
    string s = Short("Languages.Lang") + "\x01";
    for (const string& i : items) s += Str(i);
    return s + string(1, '\0');
}

std::vector<Module> ReadForm(const string& bytes) {
    TLangHolder holder(nullptr);
    TStringStream stream(bytes);
    ReadComponentFromStream(stream, holder);
    return ModulesOf(holder.FLanguages);
}

string WriteForm(const std::vector<Module>& modules) {
    TLangHolder holder(nullptr);
    // The name must be Holder so the written bytes match those built by Form and the expected
    // layouts.
    holder.SetName("Holder");
    SetModules(holder.FLanguages, modules);
    TStringStream stream;
    WriteComponent(stream, holder);
    return stream.DataString();
}

// A fresh table holds only the built-in module; reads that store no module are expected to leave
// exactly this.
std::vector<Module> BuiltIn() {
    TLanguages l;
    return ModulesOf(l);
}

TEST(LanguageModule, BuiltInStrings) {
    TLanguages languages;
    EXPECT_EQ(languages.LangCount, 0);
    ASSERT_EQ(languages.Modules.size(), 1u);
    const TLanguageModule& m = *languages.Modules[0];
    EXPECT_EQ(m.Name, "English (US)");
    ASSERT_EQ(m.Strings.Count(), 64);
    const std::pair<Integer, const char*> samples[] = {
        {0, "Spell Check Complete"},
        {1, "Words Checked: "},
        {2, ""},
        {21, "..."},
        {27, " Main Dictionaries: "},
        {34, "Add Words &To:"},
        {40, "Words in &UPPERCASE"},
        {53, "User Option 4"},
        {60, "A main dictionary has yet to be\\set for this configuration.\\\\Edit configuration?"},
        {61, "This dictionary file could not be\\located.  It needs to be moved\\to the specified directory "
             "or\\this entry should be removed."},
        {63, "Exit without saving configuration?"},
    };
    for (const auto& [index, text] : samples) EXPECT_EQ(m.Strings[index], text) << index;

    // A bare module has no name and 64 empty strings; SetDefaults keeps the name and restores
    // exactly the 64 default strings, dropping the added 65th.
    TLanguageModule fresh;
    EXPECT_EQ(fresh.Name, "");
    EXPECT_EQ(fresh.Strings.Count(), 64);
    EXPECT_EQ(fresh.Strings[0], "");
    fresh.Name = "Mine";
    fresh.Strings.Add("extra");
    fresh.SetDefaults();
    EXPECT_EQ(fresh.Name, "Mine");
    EXPECT_EQ(fresh.Strings.Count(), 64);
    EXPECT_EQ(fresh.Strings[3], "Spell Check");
}

TEST(LanguageModule, ExpandLineBreaks) {
    const std::pair<string, string> cases[] = {
        {"", ""},
        {"no breaks", "no breaks"},
        {"a\\b", "a\r\nb"},
        {"\\\\", "\r\n\r\n"},
        {"A main dictionary has yet to be\\set for this configuration.\\\\Edit configuration?",
         "A main dictionary has yet to be\r\nset for this configuration.\r\n\r\nEdit configuration?"},
    };
    // Each single backslash becomes CR LF, so two in a row leave an empty line between the texts.
    for (const auto& [in, out] : cases) EXPECT_EQ(ExpandLineBreaks(in), out) << in;
}

// The stored layout, byte for byte: the count as the smallest integer, then the list of strings with each
// module's name, strings and terminator; long strings take the four-byte length.
TEST(LanguageTable, StoredBytes) {
    // 300 bytes forces the four-byte length form: 300 is 0x012C, stored as 2C 01 00 00 in the
    // expected bytes.
    const string longText(300, 'x');
    const std::vector<Module> modules{{"English (US)", {"A", longText}}, {"Deutsch", {""}}};
    // clang-format off
    const string expected = "VLF0" "\x0B" "TLangHolder" "\x06" "Holder"s
        + "\x13" "Languages.LangCount" "\x02\x02"s
        + "\x0E" "Languages.Lang" "\x01"s
        + "\x06\x0C" "English (US)" "\x06\x01" "A" "\x0C\x2C\x01\x00\x00"s + longText
        + "\x06\x03" "@@@" "\x06\x07" "Deutsch" "\x06\x00" "\x06\x03" "@@@"s
        + "\x00" "\x00\x00"s;
    // clang-format on
    EXPECT_EQ(WriteForm(modules), expected);
    EXPECT_EQ(ReadForm(expected), modules);
}

// The German module mixes a non-ASCII letter, an empty string, quotes, control characters and a
// 400-byte string, so the text form must quote and escape them and still convert back to the
// identical binary.
TEST(LanguageTable, TwoModulesSurviveBinaryTextBinary) {
    std::vector<Module> modules = BuiltIn();
    Module german{"Deutsch", modules[0].strings};
    german.strings[0] = "Rechtschreibprüfung beendet";
    german.strings[21] = "";
    german.strings[30] = "It's \"quoted\" \x01\t#13";
    german.strings[60] = string(400, 'y');
    modules.push_back(german);
    modules[0].strings[21] = "(Working...)";

    const string binary = WriteForm(modules);
    const string text = ObjectBinaryToText(binary);
    EXPECT_NE(text.find("Languages.LangCount = 2"), string::npos) << text;
    EXPECT_NE(text.find("Languages.Lang = ("), string::npos) << text;
    const string again = ObjectTextToBinary(text);
    EXPECT_EQ(again, binary);
    const std::vector<Module> back = ReadForm(again);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back, modules);
}

// A table as a form file keeps it: the text read, written back and read again gives the same modules.
TEST(LanguageTable, TextFormReadsAndWritesBack) {
    const string text = "object Holder: TLangHolder\n"
                        "  Languages.LangCount = 2\n"
                        "  Languages.Lang = (\n"
                        "    'English (US)' 'Spell Check Complete' 'It''s' '@@@'\n"
                        "    'Fran'#231'ais' 'V'#233'rification termin'#233'e' '' '@@@')\n"
                        "end\n";
    const string binary = ObjectTextToBinary(text);
    const std::vector<Module> modules = ReadForm(binary);
    // The literals are split after \xE7 and \xE9 because the a and e that follow are hex digits
    // and would otherwise extend the escape; in the text, '' is one apostrophe and #231, #233 are
    // single character codes.
    const std::vector<Module> expected{{"English (US)", {"Spell Check Complete", "It's"}},
                                       {"Fran\xE7"
                                        "ais",
                                        {"V\xE9rification termin\xE9"
                                         "e",
                                         ""}}};
    EXPECT_EQ(modules, expected);
    EXPECT_EQ(WriteForm(modules), binary);
    EXPECT_EQ(ReadForm(ObjectTextToBinary(ObjectBinaryToText(binary))), expected);
}

TEST(LanguageTable, ReadingEdgeCases) {
    struct Case {
        const char* what;
        string props;
        std::vector<Module> expected; // empty: the built-in module
    };
    // In the last case the count uses tag 0x04 with four bytes; the literal contains zero bytes,
    // so its length 5 is given explicitly, and reading still stops at the one module the list
    // holds.
    const Case cases[] = {
        {"two modules in stored order",
         LangCount(Int8(2)) + LangList({"One", "a", "b", "@@@", "Two", "c", "@@@"}),
         {{"One", {"a", "b"}}, {"Two", {"c"}}}},
        {"fewer than 64 strings are not filled up",
         LangCount(Int8(1)) + LangList({"Short", "only", "@@@"}),
         {{"Short", {"only"}}}},
        {"a module ending without the terminator loses its last string",
         LangCount(Int8(1)) + LangList({"Cut", "a", "b"}),
         {{"Cut", {"a"}}}},
        {"a count larger than the list stops at its end",
         LangCount(Int8(5)) + LangList({"One", "a", "@@@", "Two", "@@@"}),
         {{"One", {"a"}}, {"Two", {}}}},
        {"modules beyond the count are passed over",
         LangCount(Int8(1)) + LangList({"One", "a", "@@@", "Two", "b", "@@@"}),
         {{"One", {"a"}}}},
        {"no module stored keeps the built-in one", LangCount(Int8(0)) + LangList({}), {}},
        {"a count with an empty list keeps the built-in one", LangCount(Int8(3)) + LangList({}), {}},
        {"a name alone", LangCount(Int8(1)) + LangList({"Bare"}), {{"Bare", {}}}},
        {"a large count in four bytes",
         LangCount(string("\x04\x00\x00\x00\x01", 5)) + LangList({"One", "@@@"}),
         {{"One", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expectation stands for the built-in module, which a read that stores no module
        // leaves in place.
        const std::vector<Module> expected = c.expected.empty() ? BuiltIn() : c.expected;
        EXPECT_EQ(ReadForm(Form(c.props)), expected);
    }
}

// A list that fails to parse raises and leaves the earlier table untouched, so the modules must
// not be replaced before the whole list has been read.
TEST(LanguageTable, DamagedListLeavesModulesAndRaises) {
    TLangHolder holder(nullptr);
    SetModules(holder.FLanguages, {{"Kept", {"k"}}});
    // An integer where a string item belongs.
    const string bytes =
        Form(LangCount(Int8(1)) + Short("Languages.Lang") + "\x01" + Str("Name") + Int8(5) + string(1, '\0'));
    TStringStream stream(bytes);
    EXPECT_THROW(ReadComponentFromStream(stream, holder), Exception);
    EXPECT_EQ(ModulesOf(holder.FLanguages), (std::vector<Module>{{"Kept", {"k"}}}));
}

TEST(LanguageTable, TerminatorAsAStringIsRefusedWhenWritten) {
    TLangHolder holder(nullptr);
    holder.SetName("Holder");
    // A "@@@" string inside a module would read back as the end of that module, so writing refuses
    // it with EFilerError naming string index 1 of module One.
    SetModules(holder.FLanguages, {{"One", {"a", "@@@", "b"}}, {"Two", {"c"}}});
    TStringStream stream("before");
    // The stream already holds "before" and is positioned at its end, so the final check shows the
    // check happens before any byte of the form is written.
    stream.Seek(0, soEnd);
    try {
        WriteComponent(stream, holder);
        ADD_FAILURE() << "written: " << ObjectBinaryToText(stream.DataString());
    } catch (const EFilerError& e) {
        EXPECT_NE(string(e.what()).find("Language string 1 of module \"One\""), string::npos) << e.what();
    }
    EXPECT_EQ(stream.DataString(), "before"); // nothing of the form reached the stream
    // Near misses are ordinary strings.
    const std::vector<Module> modules{{"One", {"@@", "@@@@", " @@@"}}, {"Two", {"c"}}};
    // Strings that only resemble the terminator round-trip unchanged.
    EXPECT_EQ(ReadForm(WriteForm(modules)), modules);
}

TEST(LanguageTable, NoCopyBetweenTables) {
    TLanguages a, b;
    // Tables cannot be assigned to each other: Assign raises EConvertError.
    EXPECT_THROW(a.Assign(b), EConvertError);
}

} // namespace
