// The text form format and its conversion to and from the binary form encoding (Filer.h).
//
//   object VelmicSpellDialog: TVelmicSpellDialog      objects nest; "object TClass" names an unnamed one
//     Caption = 'Spell Check'                         strings: quoted runs ('' is a quote) and #nnn bytes,
//     Hint = 'It''s'#13#10'done' +                    joined directly or by + across lines
//       ' here'
//     Width = 385                                     integers (decimal, or $hex when read)
//     Visible = True                                  True / False
//     Align = alClient                                identifiers: enumeration values, method names,
//     OnClick = ChangeAllClick                        component names
//     FocusControl = nil                              an empty reference or event
//     Font.Style = [fsBold, fsItalic]                 sets
//     Items.Strings = ( 'one' 'two' )                 lists, items separated by blanks or line breaks
//     Glyph.Data = { 0A0B0C }                         binary data in hexadecimal
//     object OkButton: TButton
//       ...
//     end
//   end
//
// Written text puts each property on its own line, indents nested objects by two blanks, writes lists on one
// line, and splits strings longer than 64 characters outside lists into + joined pieces. It is plain ASCII:
// every byte outside ' '..'~' is written as #nnn. When reading, bytes above 127 inside quotes are taken as
// they stand (Windows-1252), so hand-written form files should use #nnn for such characters, not UTF-8.
#pragma once

#include "platform/classes/Filer.h"

// Bad form text; the message names the line (and the source when one is given).
class EParserError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// Converts the text from Input's position to its end; the binary form is written at Output's position.
void ObjectTextToBinary(TStream& Input, TStream& Output, const string& SourceName = string());
// Converts one form stream from Input's position; the text (lines ended by LF) is written to Output.
void ObjectBinaryToText(TStream& Input, TStream& Output);

string ObjectTextToBinary(const string& Text, const string& SourceName = string());
string ObjectBinaryToText(const string& Data);
