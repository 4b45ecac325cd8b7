// The misspelled words of a word-processor control as its marks show them: each run of characters that
// carry the misspelled flag, in text order; and where a person points at a character.
#pragma once

#include "platform/wptools/WPRichText.h"

#include <vector>

inline std::vector<string> MarkedRuns(TWPRichText& Editor) {
    std::vector<string> out;
    TWPRTFTextPaint& t = *Editor.RtfText();
    for (Integer par = 0; par < t.ParagraphCount(); ++par) {
        const TParagraph& p = t.Paragraph(par);
        string run;
        for (Integer i = 0; i <= p.Length(); ++i) {
            if (i < p.Length() && p.Attrs[static_cast<size_t>(i)].Has(afsMisSpelled)) {
                run += p.Text[static_cast<size_t>(i)];
            } else if (!run.empty()) {
                out.push_back(run);
                run.clear();
            }
        }
    }
    return out;
}

// The client point in the middle of the character at Offset of paragraph Par (at a line's end: just after its
// last character), as the control shows it scrolled.
inline TPoint WPCharPoint(const TWPRichText& Editor, Integer Par, Integer Offset) {
    const TWPRTFTextPaint& t = *Editor.RtfText();
    const TParagraph& p = t.Paragraph(Par);
    const Integer line = p.LineOfOffset(Offset, false);
    const Integer at = Offset - p.LineStart(line);
    const Integer x = at < p.LineLength(line) ? (t.XOfPos(Par, line, at) + t.XOfPos(Par, line, at + 1)) / 2
                                              : t.XOfPos(Par, line, at) + 1;
    return Point(x, t.LineTop(Par, line) - t.VertOffset() + 2);
}
