// The headless font metrics: a fixed table so that layouts come out the same on every machine. The widths are
// those of the classic dialog font at 8 points and 96 pixels per inch, chosen so that the usual captions
// measure what they measure there ("Not Found:" 53, "Replace With:" 68, "Suggestions:" 61 pixels).
#include "platform/forms/Graphics.h"

#include <cmath>

namespace {

// Widths at character height 11 of the printable ASCII characters, space (32) to tilde (126).
const Byte AsciiWidths[95] = {
    3, 3, 4, 6, 6, 9, 7,  2, 3, 3,  4, 6, 3, 3, 3, 3, //  !"#$%&'()*+,-./
    6, 6, 6, 6, 6, 6, 6,  6, 6, 6,                    // 0-9
    3, 3, 6, 6, 6, 6, 11,                             // :;<=>?@
    7, 7, 8, 8, 7, 6, 8,  8, 3, 5,  7, 6, 9,          // A-M
    8, 8, 7, 8, 8, 7, 7,  8, 7, 11, 7, 7, 7,          // N-Z
    3, 3, 3, 5, 6, 3,                                 // [\]^_`
    6, 6, 6, 6, 6, 3, 6,  6, 2, 2,  5, 2, 8,          // a-m
    6, 6, 6, 6, 3, 5, 3,  6, 5, 8,  5, 5, 5,          // n-z
    4, 2, 4, 7,                                       // {|}~
};

Integer BaseWidth(unsigned char ch) {
    if (ch < 32) return 0;
    if (ch <= 126) return AsciiWidths[ch - 32];
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return 7; // accented capitals
    if (ch >= 0xEC && ch <= 0xEF) return 2;               // accented i
    return 6;
}

bool IsSystemFont(const TFontDesc& Font) {
    return AnsiSameText(Font.Name, "System");
}

// Character height in pixels: a negative height is one, a positive one is a cell of which 11/13 are
// character.
double CharHeight(const TFontDesc& Font) {
    if (Font.Height == 0) return 11.0;
    return Font.Height < 0 ? -Font.Height : Font.Height * 11.0 / 13.0;
}

class THeadlessMetrics : public TFontMetricsProvider {
public:
    Integer TextWidth(const TFontDesc& Font, const string& Text) override {
        const bool system = IsSystemFont(Font);
        const bool bold = Font.Style.Contains(fsBold);
        Integer sum = 0;
        for (char c : Text) {
            const auto ch = static_cast<unsigned char>(c);
            const Integer w = BaseWidth(ch);
            sum += w;
            if (w > 0 && (system || bold)) ++sum;
        }
        if (system) return sum;
        return static_cast<Integer>(std::lround(sum * CharHeight(Font) / 11.0));
    }

    TTextMetric Metrics(const TFontDesc& Font) override {
        TTextMetric m;
        if (IsSystemFont(Font)) {
            m.tmHeight = 16;
            m.tmAscent = 13;
            m.tmDescent = 3;
            m.tmInternalLeading = 3;
            m.tmExternalLeading = 0;
            m.tmAveCharWidth = 7;
            m.tmMaxCharWidth = 14;
            return m;
        }
        const double scale = CharHeight(Font) / 11.0;
        m.tmHeight = static_cast<LONG>(std::lround(13 * scale));
        m.tmAscent = static_cast<LONG>(std::lround(11 * scale));
        m.tmDescent = m.tmHeight - m.tmAscent;
        m.tmInternalLeading = m.tmHeight - static_cast<LONG>(std::lround(CharHeight(Font)));
        m.tmExternalLeading = 0;
        m.tmAveCharWidth = static_cast<LONG>(std::lround(5 * scale));
        m.tmMaxCharWidth = static_cast<LONG>(std::lround(11 * scale));
        return m;
    }
};

TFontMetricsProvider* CurrentProvider = nullptr;

} // namespace

TFontDesc SystemFontDesc() {
    TFontDesc d;
    d.Name = "System";
    d.Height = 16;
    d.Style = TFontStyles{fsBold};
    return d;
}

TFontMetricsProvider& HeadlessFontMetrics() {
    static THeadlessMetrics metrics;
    return metrics;
}

TFontMetricsProvider& FontMetrics() {
    return CurrentProvider ? *CurrentProvider : HeadlessFontMetrics();
}

void SetFontMetrics(TFontMetricsProvider* Provider) {
    CurrentProvider = Provider;
}

Integer LineHeightOf(const TFontDesc& Font) {
    const TTextMetric m = FontMetrics().Metrics(Font);
    return m.tmHeight + m.tmExternalLeading;
}
