/*
 * Checks the conversion between the binary form stream and its text spelling, in both directions.
 * Each test builds a binary stream by hand with TWriter behind a "VLF0" signature, or writes text,
 * and compares what ObjectBinaryToText and ObjectTextToBinary produce. The cases cover the quoting
 * of strings and character codes, the splitting of long strings, the spellings the text reader
 * accepts and the canonical text each reads back as, and the messages for bad text with their line
 * numbers. The last test covers the refusal of very deep nesting.
 */
#include "platform/classes/FormText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Wraps property lines in one object A of class TWidget, so a case gives only its property text,
// indented by two spaces and ending in a newline as the writer produces it.
string Form(const string& Props) {
    return "object A: TWidget\n" + Props + "end\n";
}

TEST(FormText, StringsAreQuotedWithCharacterCodesOutsidePrintableAscii) {
    struct Case {
        string Value;
        const char* Text;
    };
    // Quotes inside quotes are doubled, and bytes below 32 or from 127 up become # codes outside
    // the quotes. For example "a\r\nb" becomes 'a'#13#10'b', and a value made only of such bytes,
    // like "\t", has no quotes at all.
    const Case cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        {"it's", "'it''s'"},
        {"''", "''''''"},
        {"a\r\nb", "'a'#13#10'b'"},
        {"\t", "#9"},
        {"caf\xE9", "'caf'#233"},
        {string("\0x", 2), "#0'x'"},
        {"~\x7F", "'~'#127"},
    };
    for (const Case& c : cases) {
        string text = Form("  S = " + string(c.Text) + "\n");
        TStringStream bin;
        TWriter w(bin);
        // The signature is written as raw bytes, not as a string, so it carries no length or type
        // prefix.
        bin.WriteBuffer("VLF0", 4);
        w.WriteStr("TWidget");
        w.WriteStr("A");
        w.WriteStr("S");
        w.WriteString(c.Value);
        // Two list ends follow the single property, and the text shows nothing for them but the
        // closing end; the second expectation checks the writer's layout byte for byte.
        w.WriteListEnd();
        w.WriteListEnd();
        EXPECT_EQ(ObjectBinaryToText(bin.DataString()), text) << c.Text;
        // Both directions are checked, so the text must be canonical: reading it back rebuilds the
        // very same bytes.
        EXPECT_EQ(ObjectTextToBinary(text), bin.DataString()) << c.Text;
    }
}

TEST(FormText, LongStringsAreSplitOutsideListsAndJoinedWhenRead) {
    string value;
    // 150 letters cycling a to z, so the value spans three 64-character pieces: 0 to 63, 64 to 127
    // and 128 to 149, the last being 22 long.
    for (int i = 0; i < 150; ++i) value += static_cast<char>('a' + i % 26);
    TStringStream bin;
    TWriter w(bin);
    bin.WriteBuffer("VLF0", 4);
    w.WriteStr("TWidget");
    w.WriteStr("A");
    w.WriteStr("S");
    w.WriteString(value);
    // The same value inside list L stays one quoted piece on one line; only a plain property value
    // is split with ' +' continuation lines indented by four spaces.
    w.WriteStr("L");
    w.WriteListBegin();
    w.WriteString(value);
    w.WriteListEnd();
    w.WriteListEnd();
    // The list's own end comes first, then the two ends that close the object, as in the test
    // above.
    w.WriteListEnd();
    string text = ObjectBinaryToText(bin.DataString());
    EXPECT_EQ(text, Form("  S = '" + value.substr(0, 64) + "' +\n    '" + value.substr(64, 64) +
                         "' +\n    '" + value.substr(128) + "'\n  L = ( '" + value + "' )\n"));
    // Reading back joins the three pieces into one string, so the bytes match the single
    // WriteString.
    EXPECT_EQ(ObjectTextToBinary(text), bin.DataString());
}

TEST(FormText, AcceptedSpellings) {
    // Each pair: text of one value, and the canonical text it reads back as.
    const std::pair<const char*, const char*> cases[] = {
        {"$FF", "255"},
        {"-$10", "-16"},
        {"$FFFFFFFF", "-1"},
        {"-2147483648", "-2147483648"},
        {"#$41#66'c'", "'ABc'"},
        {"'a' + 'b'\n + #67", "'abC'"},
        {"(\n 1\n 'x'\n ( ) alTop )", "( 1 'x' () alTop )"},
        {"[ a ,b ]", "[a, b]"},
        {"[]", "[]"},
        {"{ 0a 0B\n ff }", "{ 0A0BFF }"},
        {"{}", "{}"},
        {"true", "True"},
        {"NIL", "nil"},
        {"Form1.Edit1", "Form1.Edit1"},
    };
    // Each value goes from text to binary and back, so the right side is the writer's spelling.
    // Hex becomes decimal, and $FFFFFFFF wraps to -1 as a 32-bit integer. Codes and quoted pieces
    // merge into one string, whitespace inside lists, sets and binary data is normalised, and
    // keywords get one fixed case.
    for (auto [in, out] : cases)
        EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(Form("  P = " + string(in) + "\n"))),
                  Form("  P = " + string(out) + "\n"))
            << in;
    // Unnamed objects, nesting, case of keywords.
    const string nested = "OBJECT TRoot\n  Object TChild\n  End\n  object B: TChild\n    X = 1\n  end\nEND\n";
    // Keywords are read in any case, and an object with only a class name keeps no component name
    // in the rewritten text.
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(nested)),
              "object TRoot\n  object TChild\n  end\n  object B: TChild\n    X = 1\n  end\nend\n");
}

TEST(FormText, BadTextNamesTheLine) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    const Case cases[] = {
        {"", "Line 1: expected 'object' but found end of text"},
        {"object A: TWidget\n  Width 5\nend\n", "Line 2: expected '=' after Width but found '5'"},
        {"object A: TWidget\n  S = 'abc\nend\n", "Line 2: unterminated string"},
        {"object A: TWidget\n  W = 1\n", "Line 3: missing 'end' of object A"},
        {"object A: TWidget\nend\nend\n", "Line 3: unexpected 'end' after the last 'end'"},
        {"object A: TWidget\n W = 4294967296\nend", "Line 2: integer out of range"},
        {"object A: TWidget\n W = 2147483648\nend", "Line 2: integer out of range"},
        {"object A: TWidget\n W = 12ab\nend", "Line 2: invalid number"},
        {"object A: TWidget\n object B: TX\n end\n W = 1\nend", "Line 4: property W after a nested object"},
        {"object A: TWidget\n S = #300\nend", "Line 2: character code above 255"},
        {"object A: TWidget\n S = #\nend", "Line 2: '#' without a character code"},
        {"object A: TWidget\n S = 'a' +\n 5\nend", "Line 3: expected a string after '+' but found '5'"},
        {"object A: TWidget\n B = { 0A1 }\nend", "odd number of hexadecimal digits"},
        {"object A: TWidget\n B = { 0G }\nend", "Line 2: invalid character 'G' in binary data"},
        {"object A: TWidget\n B = { 00\n", "Line 2: binary data without closing '}'"},
        {"object A: TWidget\n L = ( 1 2\n", "Line 2: list without closing ')'"},
        {"object A: TWidget\n T = [a b]\nend", "Line 2: expected ',' or ']' in a set but found 'b'"},
        {"object A: TWidget\n T = [a,]\nend", "Line 2: expected a set member but found ']'"},
        {"object A: TWidget\n T = )\nend", "Line 2: expected a value but found ')'"},
        {"object A: \nend", "Line 2: expected a class name but found 'end'"},
        {"object A.B: TX\nend", "Line 1: expected a component name or class name"},
        {"object A: TWidget\n = 1\nend", "Line 2: expected a property name but found '='"},
        {"object A: TWidget\n P. = 1\nend", "Line 2: invalid name 'P.'"},
    };
    for (const Case& c : cases)
        EXPECT_THAT([&] { ObjectTextToBinary(c.Text); },
                    ::testing::ThrowsMessage<EParserError>(HasSubstr(c.Message)))
            << c.Text;
    // With a file name as second argument, the message starts with that name and a lower-case
    // "line".
    EXPECT_THAT([] { ObjectTextToBinary("object A: TWidget\n W 1\nend", "forms/a.txt"); },
                ::testing::ThrowsMessage<EParserError>(HasSubstr("forms/a.txt: line 2: expected '='")));
}

TEST(FormText, DeepNestingIsRefusedNotOverflowed) {
    string deep = "object A: TX\n P = ";
    // 100000 open brackets with no closers must stop with an EParserError about nesting before the
    // missing ')' is ever reached.
    deep += string(100000, '(') + "\nend\n";
    EXPECT_THAT([&] { ObjectTextToBinary(deep); },
                ::testing::ThrowsMessage<EParserError>(HasSubstr("nested too deeply")));
    string objects;
    // 100000 objects without any end likewise trip the nesting limit instead of the "missing
    // 'end'" message.
    for (int i = 0; i < 100000; ++i) objects += "object TX\n";
    EXPECT_THAT([&] { ObjectTextToBinary(objects); },
                ::testing::ThrowsMessage<EParserError>(HasSubstr("nested too deeply")));
}

} // namespace
