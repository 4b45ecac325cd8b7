// What crosses the edge between the model and Qt: Windows-1252 text to UTF-16 and back (one byte, one unit),
// positions of a multi-line text whose CR LF pairs are one paragraph break on the Qt side, and the fonts and
// colours of the forms layer as Qt's. Only the Qt backend includes this header.
#pragma once

#include "platform/forms/Graphics.h"

#include <QColor>
#include <QFont>
#include <QString>

// Each byte becomes one UTF-16 unit; 0x80-0x9F follow the Windows-1252 table (the five bytes it leaves
// undefined become the C1 controls of the same value).
QString AnsiToQString(const string& Text);
// Back again; a character 1252 cannot hold becomes '?' and clears *Lossless.
string QStringToAnsi(const QString& Text, bool* Lossless = nullptr);

// The model's multi-line text as a Qt plain text: each CR LF becomes one '\n'.
QString AnsiToQtLines(const string& Text);
// A Qt plain text (paragraph and line separators included) as the model's text: each break becomes CR LF.
string QtLinesToAnsi(const QString& Text, bool* Lossless = nullptr);
// A model position of Text as a position in AnsiToQtLines(Text): a CR LF counts one, and a position between
// the CR and the LF is the break itself.
int ModelToQtPos(const string& Text, Integer Pos);
// A position in AnsiToQtLines(Text) as a model position (a break counts two).
Integer QtToModelPos(const string& Text, int QtPos);

// The Qt font of a font description: the face when the system has it (fontconfig finds a stand-in otherwise),
// a negative height as the pixel height of the characters, a positive one as the cell height.
QFont QtFontOf(const TFontDesc& Font);
QColor QtColorOf(TColor Color);
