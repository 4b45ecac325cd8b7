/*
 * Converts form descriptions between the indented text notation and the binary form encoding read
 * and written by TReader and TWriter. Text to binary runs TLexer, which turns characters into
 * tokens with one token of lookahead, under TTextToBinary, a recursive-descent parser that writes
 * objects, properties and values through the writer as it recognises them. Binary to text runs
 * TBinaryToText, which walks the reader's value tags and appends indented lines to a string. Both
 * directions cap object and list nesting at MaxDepth. The stream and string entry points at the
 * end each drive one whole conversion per call.
 */
#include "platform/classes/FormText.h"

#include <cctype>

namespace {

// Deepest nesting accepted in both directions; the root object is depth 0, so 257 levels of
// objects pass and a 258th fails.
const Integer MaxDepth = 256;
// Longest string piece written outside lists; longer strings are cut into pieces of this many
// bytes joined by +.
const size_t SplitLength = 64;

// ---------------------------------------------------------------------------------------------------------
// Text to binary

enum TTokenKind { tkEnd, tkIdent, tkInteger, tkString, tkSymbol };

// One lexical unit. Text holds the name, the decoded bytes of a string, the single symbol
// character or the number as written; Value is set only for integers; Line is where the token
// starts.
struct TToken {
    TTokenKind Kind = tkEnd;
    string Text; // identifier, the string's bytes, the symbol
    Int64 Value = 0;
    Integer Line = 1;
};

bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// The dot is part of a name so that property paths such as Font.Style scan as one identifier;
// component and class names (ExpectIdent) and set members may not contain one.
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Strings are named by kind rather than quoted, since their decoded bytes may not be printable.
string Shown(const TToken& t) {
    switch (t.Kind) {
    case tkEnd:
        return "end of text";
    case tkString:
        return "a string";
    default:
        return "'" + t.Text + "'";
    }
}

class TLexer {
public:
    TLexer(const string& Text, const string& Source) : FText(Text), FSource(Source) {}

    [[noreturn]] void Fail(Integer Line, const string& Message) const {
        string where = FSource.empty() ? "Line " + IntToStr(Line) : FSource + ": line " + IntToStr(Line);
        throw EParserError(where + ": " + Message);
    }

    // Scans at most once per token: the result stays in FPeek until Next takes it. The returned
    // reference is only good until the next Peek after a Next, which overwrites FPeek.
    const TToken& Peek() {
        if (!FHasPeek) {
            FPeek = Scan();
            FHasPeek = true;
        }
        return FPeek;
    }

    // Returns a copy, so callers may keep the token while later tokens are scanned.
    TToken Next() {
        Peek();
        FHasPeek = false;
        return FPeek;
    }

    // Raw characters up to '}' for binary data, whitespace skipped.
    string ReadHex(Integer Line) {
        // Reads characters straight from FPos, so the caller must take '{' with Next and peek
        // nothing before calling this; with the flag cleared, the next Peek scans from just after
        // '}'.
        FHasPeek = false;
        string hex;
        while (FPos < FText.size() && FText[FPos] != '}') {
            char c = FText[FPos++];
            if (c == '\n')
                ++FLine;
            else if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
            else if (!std::isspace(static_cast<unsigned char>(c)))
                Fail(FLine, string("invalid character '") + c + "' in binary data");
        }
        // An unclosed brace is reported at the line of '{' (Line); the other errors use the
        // current line.
        if (FPos >= FText.size()) Fail(Line, "binary data without closing '}'");
        ++FPos;
        if (hex.size() % 2) Fail(FLine, "binary data with an odd number of hexadecimal digits");
        string data;
        // Each pair of digits becomes one byte, high digit first: "0A0B" gives bytes 10 and 11.
        for (size_t i = 0; i < hex.size(); i += 2)
            data += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return data;
    }

private:
    TToken Scan() {
        // Every byte up to and including the blank counts as white space, so tabs and CR are
        // skipped too; only LF advances the line count.
        while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') {
            if (FText[FPos] == '\n') ++FLine;
            ++FPos;
        }
        TToken t;
        t.Line = FLine;
        if (FPos >= FText.size()) return t;
        char c = FText[FPos];
        if (IsIdentStart(c)) {
            size_t start = FPos;
            while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
            t.Kind = tkIdent;
            t.Text = FText.substr(start, FPos - start);
            // A name ending in a dot, as in "Font.", is rejected here.
            if (t.Text.back() == '.') Fail(FLine, "invalid name '" + t.Text + "'");
            return t;
        }
        // A minus begins a number only when a digit or '$' follows it at once; otherwise it
        // becomes a symbol token.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
            (c == '-' && FPos + 1 < FText.size() &&
             (std::isdigit(static_cast<unsigned char>(FText[FPos + 1])) || FText[FPos + 1] == '$'))) {
            return ScanNumber();
        }
        if (c == '\'' || c == '#') return ScanString();
        t.Kind = tkSymbol;
        t.Text = string(1, c);
        ++FPos;
        return t;
    }

    // Reads an optional '-', an optional '$' and then every following letter or digit, so "12px"
    // fails as "invalid number '12p'" rather than stopping after 12.
    TToken ScanNumber() {
        TToken t;
        t.Line = FLine;
        t.Kind = tkInteger;
        bool negative = false;
        size_t start = FPos;
        if (FText[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        int base = 10;
        if (FPos < FText.size() && FText[FPos] == '$') {
            base = 16;
            ++FPos;
        }
        Int64 v = 0;
        size_t digits = 0;
        while (FPos < FText.size() && std::isalnum(static_cast<unsigned char>(FText[FPos]))) {
            char d = FText[FPos];
            // A decimal digit is worth its value in either base; the letters a to f count only
            // after '$', and any other letter makes n negative.
            int n = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                    : std::isxdigit(static_cast<unsigned char>(d)) && base == 16
                        ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                        : -1;
            if (n < 0) Fail(FLine, "invalid number '" + FText.substr(start, FPos - start + 1) + "'");
            v = v * base + n;
            // Stops accumulating once the magnitude passes 32 bits, so v cannot overflow Int64
            // however many digits follow.
            if (v > 0xFFFFFFFFLL) Fail(FLine, "integer out of range");
            ++FPos;
            ++digits;
        }
        if (digits == 0) Fail(FLine, "invalid number");
        // $FFFFFFFF is the bit pattern of -1, as hexadecimal constants are usually meant.
        if (base == 16 && v > 0x7FFFFFFF) v -= 0x100000000LL;
        // The sign is applied after the hexadecimal wrap: -$FFFFFFFF is -(-1) = 1, and -$80000000
        // becomes 2147483648, which the range check below rejects.
        if (negative) v = -v;
        // Decimal text must fit a signed 32-bit integer: -2147483648 passes, 2147483648 does not.
        if (v < INT32_MIN || v > INT32_MAX) Fail(FLine, "integer out of range");
        t.Value = v;
        t.Text = FText.substr(start, FPos - start);
        return t;
    }

    // A run of quoted pieces and #nnn codes without blanks between them.
    TToken ScanString() {
        TToken t;
        t.Line = FLine;
        t.Kind = tkString;
        // Quoted pieces and # codes must touch; a blank ends the token, and joining across blanks
        // is done with '+' in ParseValue. 'It''s'#13#10'done' yields It's, CR, LF and done in one
        // token.
        while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
            if (FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted piece may not span lines; long strings are continued with '+'
                    // instead.
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        Fail(FLine, "unterminated string");
                    char c = FText[FPos++];
                    if (c == '\'') {
                        // Two quotes in a row stand for one quote character; a single quote closes
                        // the piece.
                        if (FPos < FText.size() && FText[FPos] == '\'') {
                            t.Text += '\'';
                            ++FPos;
                        } else {
                            break;
                        }
                    } else {
                        t.Text += c;
                    }
                }
            } else {
                ++FPos;
                int base = 10;
                if (FPos < FText.size() && FText[FPos] == '$') {
                    base = 16;
                    ++FPos;
                }
                Integer v = 0;
                size_t digits = 0;
                while (FPos < FText.size() &&
                       (base == 16 ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                                   : std::isdigit(static_cast<unsigned char>(FText[FPos])))) {
                    // Parsing one digit in base 16 also gives the right value for a decimal digit,
                    // because the loop condition admits only 0-9 when base is 10.
                    v = v * base + std::stoi(string(1, FText[FPos]), nullptr, 16);
                    // Checked after each digit, so #256 fails at its third digit while #0065 is
                    // accepted as 65.
                    if (v > 255) Fail(FLine, "character code above 255");
                    ++FPos;
                    ++digits;
                }
                if (digits == 0) Fail(FLine, "'#' without a character code");
                t.Text += static_cast<char>(v);
            }
        }
        return t;
    }

    // A reference: the text must outlive the lexer, as the local string in ObjectTextToBinary
    // does.
    const string& FText;
    string FSource;
    size_t FPos = 0;
    Integer FLine = 1;
    TToken FPeek;
    bool FHasPeek = false;
};

// Each Parse method consumes the tokens of its construct and writes the matching binary through
// FWriter, in the order TBinaryToText reads it back.
class TTextToBinary {
public:
    TTextToBinary(TLexer& Lexer, TWriter& Writer) : FLex(Lexer), FWriter(Writer) {}

    void Convert() {
        // The signature goes straight to the writer's stream before any value; the text must then
        // hold exactly one object followed by end of text.
        FWriter.Stream().WriteBuffer(FormSignature, 4);
        ParseObject(0);
        TToken t = FLex.Next();
        if (t.Kind != tkEnd) FLex.Fail(t.Line, "unexpected " + Shown(t) + " after the last 'end'");
    }

private:
    // A word is a keyword only when '=' does not follow it, so a property literally called End or
    // Object is still parsed as a property.
    bool IsKeyword(const TToken& t, const char* word) {
        if (t.Kind != tkIdent || !SameText(t.Text, word)) return false;
        const TToken& n = FLex.Peek();
        return !(n.Kind == tkSymbol && n.Text == "=");
    }

    // Component and class names must be plain identifiers of at most 255 characters, without dots,
    // and not the words end or object in any case.
    string ExpectIdent(const char* what) {
        TToken t = FLex.Next();
        if (t.Kind != tkIdent || t.Text.find('.') != string::npos || t.Text.size() > 255 ||
            SameText(t.Text, "end") || SameText(t.Text, "object"))
            FLex.Fail(t.Line, string("expected ") + what + " but found " + Shown(t));
        return t.Text;
    }

    void ParseObject(Integer Depth) {
        TToken t = FLex.Next();
        if (!IsKeyword(t, "object")) FLex.Fail(t.Line, "expected 'object' but found " + Shown(t));
        ParseChild(t, Depth);
    }

    // The 'object' keyword has been taken already.
    void ParseChild(const TToken& Keyword, Integer Depth) {
        // Checked before the name is read, and reported at the line of the 'object' keyword.
        if (Depth > MaxDepth) FLex.Fail(Keyword.Line, "objects nested too deeply");
        string first = ExpectIdent("a component name or class name");
        string name, cls;
        if (FLex.Peek().Kind == tkSymbol && FLex.Peek().Text == ":") {
            FLex.Next();
            name = first;
            cls = ExpectIdent("a class name");
        } else {
            cls = first;
        }
        // The class name is written first, then the component name, which is empty for "object
        // TClass"; messages then name the object by whichever of the two is given.
        FWriter.WriteStr(cls);
        FWriter.WriteStr(name);
        ParseBody(name.empty() ? cls : name, Depth);
    }

    // Binary layout of a body: name and value for each property, a list end closing the
    // properties, the nested objects, then a list end closing the children. All properties must
    // therefore come before the first nested object.
    void ParseBody(const string& What, Integer Depth) {
        bool inChildren = false;
        for (;;) {
            TToken p = FLex.Next();
            if (p.Kind == tkEnd) FLex.Fail(p.Line, "missing 'end' of object " + What);
            if (IsKeyword(p, "end")) break;
            if (IsKeyword(p, "object")) {
                // The first nested object closes the property list; an object without children
                // gets that marker after the loop instead, so every object ends with two list
                // ends.
                if (!inChildren) {
                    FWriter.WriteListEnd();
                    inChildren = true;
                }
                ParseChild(p, Depth + 1);
                continue;
            }
            if (p.Kind != tkIdent) FLex.Fail(p.Line, "expected a property name but found " + Shown(p));
            if (inChildren) FLex.Fail(p.Line, "property " + p.Text + " after a nested object");
            if (p.Text.size() > 255) FLex.Fail(p.Line, "property name too long");
            TToken eq = FLex.Next();
            if (eq.Kind != tkSymbol || eq.Text != "=")
                FLex.Fail(eq.Line, "expected '=' after " + p.Text + " but found " + Shown(eq));
            FWriter.WriteStr(p.Text);
            ParseValue(Depth);
        }
        if (!inChildren) FWriter.WriteListEnd();
        FWriter.WriteListEnd();
    }

    void ParseValue(Integer Depth) {
        TToken t = FLex.Next();
        switch (t.Kind) {
        case tkInteger:
            // The lexer has already limited the value to 32 bits, so this narrowing keeps it
            // exact.
            FWriter.WriteInteger(static_cast<Integer>(t.Value));
            return;
        case tkString: {
            string s = t.Text;
            // Joins 'abc' + 'def' into one string value; a line break may follow the +, since
            // blanks between tokens are skipped.
            while (FLex.Peek().Kind == tkSymbol && FLex.Peek().Text == "+") {
                FLex.Next();
                TToken more = FLex.Next();
                if (more.Kind != tkString)
                    FLex.Fail(more.Line, "expected a string after '+' but found " + Shown(more));
                s += more.Text;
            }
            FWriter.WriteString(s);
            return;
        }
        case tkIdent:
            if (t.Text.size() > 255) FLex.Fail(t.Line, "identifier too long");
            FWriter.WriteIdent(t.Text);
            return;
        case tkSymbol:
            if (t.Text == "(") {
                // Depth here is the object's depth plus the list nesting above this value, so
                // lists inside deeply nested objects reach the limit sooner.
                if (Depth > MaxDepth) FLex.Fail(t.Line, "lists nested too deeply");
                FWriter.WriteListBegin();
                for (;;) {
                    const TToken& n = FLex.Peek();
                    if (n.Kind == tkSymbol && n.Text == ")") {
                        FLex.Next();
                        break;
                    }
                    // A list left open at end of text is reported at the line of its '('.
                    if (n.Kind == tkEnd) FLex.Fail(t.Line, "list without closing ')'");
                    ParseValue(Depth + 1);
                }
                FWriter.WriteListEnd();
                return;
            }
            if (t.Text == "[") {
                // A set is written as its tag, each member name, and an empty name as terminator;
                // ']' is accepted only before the first member, so "[a,]" fails.
                FWriter.WriteValue(vaSet);
                bool first = true;
                for (;;) {
                    TToken n = FLex.Next();
                    if (n.Kind == tkSymbol && n.Text == "]" && first) break;
                    if (n.Kind != tkIdent || n.Text.find('.') != string::npos || n.Text.size() > 255)
                        FLex.Fail(n.Line, "expected a set member but found " + Shown(n));
                    FWriter.WriteStr(n.Text);
                    first = false;
                    TToken sep = FLex.Next();
                    if (sep.Kind == tkSymbol && sep.Text == "]") break;
                    if (sep.Kind != tkSymbol || sep.Text != ",")
                        FLex.Fail(sep.Line, "expected ',' or ']' in a set but found " + Shown(sep));
                }
                FWriter.WriteStr(string());
                return;
            }
            if (t.Text == "{") {
                FWriter.WriteBinary(FLex.ReadHex(t.Line));
                return;
            }
            break;
        default:
            break;
        }
        FLex.Fail(t.Line, "expected a value but found " + Shown(t));
    }

    TLexer& FLex;
    TWriter& FWriter;
};

// ---------------------------------------------------------------------------------------------------------
// Binary to text

string QuoteString(const string& s) {
    // Inverse of ScanString: printable ASCII goes into quoted runs and every other byte becomes a
    // decimal #nnn, so 'a', TAB, 'b' comes out as 'a'#9'b', and the empty string as ''.
    if (s.empty()) return "''";
    string out;
    bool quoted = false;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126) {
            if (!quoted) {
                out += '\'';
                quoted = true;
            }
            out += ch;
            // A quote inside a run is doubled, as ScanString expects.
            if (ch == '\'') out += '\'';
        } else {
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += '#' + IntToStr(c);
        }
    }
    if (quoted) out += '\'';
    return out;
}

const char HexDigits[] = "0123456789ABCDEF";

// Walks the reader's tags and appends lines to FOut; a read error leaves FOut partly filled, and
// ObjectBinaryToText then writes nothing.
class TBinaryToText {
public:
    TBinaryToText(TReader& Reader, string& Out) : FReader(Reader), FOut(Out) {}

    void Convert() {
        FReader.ReadSignature();
        WriteObject(0);
    }

private:
    void Line(Integer Indent, const string& Text) {
        FOut.append(static_cast<size_t>(Indent), ' ');
        FOut += Text;
        FOut += '\n';
    }

    void WriteObject(Integer Indent) {
        // Indent grows by two per object level, so half of it is the depth; the limit matches the
        // parser's.
        if (Indent / 2 > MaxDepth)
            throw EFilerError("Error reading form at offset " + IntToStr(FReader.Offset()) +
                              ": objects nested too deeply");
        string cls = FReader.ReadStr();
        string name = FReader.ReadStr();
        // Named objects print as "name: Class", unnamed ones by class alone, which ParseChild
        // reads back the same way.
        Line(Indent, "object " + (name.empty() ? cls : name + ": " + cls));
        while (!FReader.EndOfList()) {
            string prop = FReader.ReadStr();
            // Each property value starts at list depth 0, and continuation lines are indented past
            // the property.
            Line(Indent + 2, prop + " = " + ValueText(Indent + 2, false, 0));
        }
        // Consumes the list end closing the properties; the ReadValue after the children loop
        // consumes the one closing the children.
        FReader.ReadValue();
        while (!FReader.EndOfList()) WriteObject(Indent + 2);
        FReader.ReadValue();
        Line(Indent, "end");
    }

    // Returns the text of the next value and consumes it. InList keeps the value on one line;
    // Indent places the continuation lines of split strings and long binary data.
    string ValueText(Integer Indent, bool InList, Integer Depth) {
        if (Depth > MaxDepth)
            throw EFilerError("Error reading form at offset " + IntToStr(FReader.Offset()) +
                              ": lists nested too deeply");
        TValueType v = FReader.NextValue();
        switch (v) {
        case vaList: {
            FReader.ReadValue();
            string s = "(";
            while (!FReader.EndOfList()) s += " " + ValueText(Indent, true, Depth + 1);
            FReader.ReadValue();
            // A list with no items prints as "()", otherwise as "( a b )" with a blank inside each
            // bracket.
            return s.size() == 1 ? "()" : s + " )";
        }
        case vaInt8:
        case vaInt16:
        case vaInt32:
            return IntToStr(FReader.ReadInteger());
        case vaString:
        case vaLString: {
            string s = FReader.ReadString();
            // Strings in lists and strings of up to 64 bytes stay whole. A longer one is cut every
            // 64 bytes before quoting: 130 bytes become pieces of 64, 64 and 2, each on its own
            // line two blanks deeper than the property.
            if (InList || s.size() <= SplitLength) return QuoteString(s);
            string out;
            for (size_t i = 0; i < s.size(); i += SplitLength) {
                if (i > 0) out += " +\n" + string(static_cast<size_t>(Indent) + 2, ' ');
                out += QuoteString(s.substr(i, SplitLength));
            }
            return out;
        }
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
            return FReader.ReadIdent();
        case vaSet: {
            FReader.ReadValue();
            string s = "[";
            // Members are read until the empty name that ends the set, and joined with ", " as in
            // [fsBold, fsItalic].
            for (string m = FReader.ReadStr(); !m.empty(); m = FReader.ReadStr())
                s += (s.size() > 1 ? ", " : "") + m;
            return s + "]";
        }
        case vaBinary: {
            string data = FReader.ReadBinary();
            string hex;
            for (size_t i = 0; i < data.size(); ++i) {
                // Up to 32 bytes print on the property line as "{ 0A0B }"; more are broken into
                // lines of 32 bytes (64 digits) below the property with the closing brace on its
                // own line, so 40 bytes give a line of 32 and a line of 8.
                if (data.size() > 32 && i % 32 == 0)
                    hex += "\n" + string(static_cast<size_t>(Indent) + 2, ' ');
                unsigned char c = static_cast<unsigned char>(data[i]);
                hex += HexDigits[c >> 4];
                hex += HexDigits[c & 15];
            }
            if (data.size() > 32)
                return "{" + hex + "\n" + string(static_cast<size_t>(Indent) + 2, ' ') + "}";
            // Empty binary data is "{}", which ReadHex reads back as no bytes.
            return data.empty() ? "{}" : "{ " + hex + " }";
        }
        default:
            FReader.CheckValue(vaList); // reports the unexpected tag with its offset
            return string();
        }
    }

    TReader& FReader;
    string& FOut;
};

// Takes everything from the current position to the end; a position at or past the end gives an
// empty string.
string ReadAll(TStream& Input) {
    Int64 n = Input.Size() - Input.Position();
    string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) Input.ReadBuffer(s.data(), static_cast<Integer>(n));
    return s;
}

} // namespace

// The whole text is read into memory first, because the lexer works on one contiguous string; bad
// text raises EParserError naming SourceName and the line.
void ObjectTextToBinary(TStream& Input, TStream& Output, const string& SourceName) {
    string text = ReadAll(Input);
    TLexer lexer(text, SourceName);
    TWriter writer(Output);
    TTextToBinary(lexer, writer).Convert();
}

// The text is built fully in memory and written only after the conversion succeeds, so a damaged
// binary form writes nothing to Output.
void ObjectBinaryToText(TStream& Input, TStream& Output) {
    string text;
    TReader reader(Input);
    TBinaryToText(reader, text).Convert();
    Output.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

// String forms of the two conversions, each run through a pair of memory streams.
string ObjectTextToBinary(const string& Text, const string& SourceName) {
    TStringStream in(Text), out;
    ObjectTextToBinary(in, out, SourceName);
    return out.DataString();
}

string ObjectBinaryToText(const string& Data) {
    TStringStream in(Data), out;
    ObjectBinaryToText(in, out);
    return out.DataString();
}
