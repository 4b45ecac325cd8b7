// The misspelled words of a word-processor control as its marks show them: each run of characters that
// carry the misspelled flag, in text order.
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
