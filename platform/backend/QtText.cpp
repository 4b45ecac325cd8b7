/*
 * Converts between the model's single-byte text and Qt's UTF-16 strings, maps positions across the
 * change of CR LF pairs to single breaks, and turns the forms layer's font and colour descriptions
 * into Qt ones. UnitOf and ByteOf carry one byte to one unit and back through the shared High1252
 * table, and the line variants wrap them with break handling. The two position functions walk the
 * same CR LF pairs that AnsiToQtLines folds. A position from 0 to the text's size therefore comes
 * back where it began after mapping one way and back, except when it sits between a CR and its LF.
 */
#include "platform/backend/QtText.h"

#include "platform/rtl/SysUtils.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

namespace {

// Unicode of the bytes 0x80-0x9F.
const char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t UnitOf(unsigned char B) {
    // Bytes 0x80-0x9F index the table at B - 0x80, so 0x85 reads entry 5; every other byte keeps
    // its value as the code unit.
    return B >= 0x80 && B < 0xA0 ? High1252[B - 0x80] : static_cast<char16_t>(B);
}

char ByteOf(char16_t U, bool& Lossless) {
    // Units below 0x80 and from 0xA0 to 0xFF are their own bytes; the rest are searched in the
    // table, whose index i gives byte 0x80 + i, so any unit the table holds returns as the byte
    // UnitOf read it from.
    if (U < 0x80 || (U >= 0xA0 && U < 0x100)) return static_cast<char>(U);
    for (int i = 0; i < 32; ++i)
        if (High1252[i] == U) return static_cast<char>(0x80 + i);
    // Lossless is only ever cleared here; callers start it at true, so one miss anywhere in the
    // string reports loss.
    Lossless = false;
    return '?';
}

bool IsBreak(char16_t U) {
    // Only '\n' and the Unicode paragraph and line separators count; a lone '\r' is handled by the
    // caller.
    return U == u'\n' || U == 0x2029 || U == 0x2028;
}

} // namespace

QString AnsiToQString(const string& Text) {
    // Sized to the byte count and filled in place, since each byte yields exactly one unit.
    QString result(static_cast<qsizetype>(Text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (size_t i = 0; i < Text.size(); ++i) out[i] = QChar(UnitOf(static_cast<unsigned char>(Text[i])));
    return result;
}

string QStringToAnsi(const QString& Text, bool* Lossless) {
    bool ok = true;
    string result;
    result.reserve(static_cast<size_t>(Text.size()));
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t u = Text.at(i).unicode();
        // A character outside the basic plane is one character, so one '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < Text.size() &&
            QChar::isLowSurrogate(Text.at(i + 1).unicode())) {
            ++i;
            ok = false;
            result += '?';
            continue;
        }
        // A lone surrogate has no table entry either, so ByteOf also gives '?' for it.
        result += ByteOf(u, ok);
    }
    if (Lossless) *Lossless = ok;
    return result;
}

QString AnsiToQtLines(const string& Text) {
    QString result;
    result.reserve(static_cast<qsizetype>(Text.size()));
    for (size_t i = 0; i < Text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(Text[i]);
        // Only a CR directly followed by LF folds; a lone CR or LF passes through as its own unit,
        // the same pairs ModelToQtPos counts as one.
        if (b == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            result += QChar(u'\n');
            ++i;
        } else {
            result += QChar(UnitOf(b));
        }
    }
    return result;
}

string QtLinesToAnsi(const QString& Text, bool* Lossless) {
    bool ok = true;
    string result;
    // The extra 16 leave room for breaks that grow from one unit to two bytes.
    result.reserve(static_cast<size_t>(Text.size()) + 16);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t u = Text.at(i).unicode();
        if (IsBreak(u)) {
            result += "\r\n";
        } else if (u == u'\r') {
            // A lone '\r' and a '\r\n' pair each become one CR LF.
            result += "\r\n";
            if (i + 1 < Text.size() && Text.at(i + 1) == QChar(u'\n')) ++i;
        } else if (QChar::isHighSurrogate(u) && i + 1 < Text.size() &&
                   QChar::isLowSurrogate(Text.at(i + 1).unicode())) {
            ++i;
            ok = false;
            result += '?';
        } else {
            result += ByteOf(u, ok);
        }
    }
    if (Lossless) *Lossless = ok;
    return result;
}

int ModelToQtPos(const string& Text, Integer Pos) {
    const Integer n = static_cast<Integer>(Text.size());
    // Pos is clamped to 0..size, so Text[i] below stays in range.
    Pos = std::max<Integer>(0, std::min(Pos, n));
    int q = 0;
    for (Integer i = 0; i < Pos; ++i) {
        // With "a\r\nb", Pos 3 (before 'b') takes the pair in one step and gives 2; Pos 2 returns
        // 1, the '\n' in the Qt text.
        if (Text[i] == '\r' && i + 1 < n && Text[i + 1] == '\n') {
            if (i + 1 == Pos) return q; // between CR and LF: the break itself
            ++i;
        }
        ++q;
    }
    return q;
}

Integer QtToModelPos(const string& Text, int QtPos) {
    const Integer n = static_cast<Integer>(Text.size());
    int q = 0;
    Integer i = 0;
    // Each step takes a pair or one byte and counts one Qt unit; a QtPos past the end stops at the
    // text's size, and one of 0 or less gives 0.
    while (i < n && q < QtPos) {
        if (Text[i] == '\r' && i + 1 < n && Text[i + 1] == '\n')
            i += 2;
        else
            ++i;
        ++q;
    }
    return i;
}

QFont QtFontOf(const TFontDesc& Font) {
    // The fixed-pitch fonts forms name are the desktop's monospace font here; any other font the desktop
    // lacks falls back to its sans-serif one.
    static const char* const fixedPitch[] = {"Courier New", "Courier", "Lucida Console", "Fixedsys", "Terminal"};
    const bool fixed = std::any_of(std::begin(fixedPitch), std::end(fixedPitch),
                                   [&](const char* name) { return AnsiSameText(Font.Name, name); });
    // FixedFont is Qt's system monospace font; every other name is given to QFont as its family.
    QFont f = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(AnsiToQString(Font.Name));
    f.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    // Height -12 gives 12 pixels, a cell height of 15 gives 15 * 4 / 5 = 12, and 0 gives 11; the
    // max keeps a cell height of 1 from becoming 0 pixels.
    if (Font.Height < 0)
        f.setPixelSize(-Font.Height);
    else if (Font.Height > 0)
        f.setPixelSize(std::max(1, Font.Height * 4 / 5)); // a cell height holds the internal leading too
    else
        f.setPixelSize(11);
    f.setBold(Font.Style.Contains(fsBold));
    f.setItalic(Font.Style.Contains(fsItalic));
    f.setUnderline(Font.Style.Contains(fsUnderline));
    f.setStrikeOut(Font.Style.Contains(fsStrikeOut));
    return f;
}

QColor QtColorOf(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    // ColorToRGB resolves the colour first; its low byte is red, the next green, the next blue.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
