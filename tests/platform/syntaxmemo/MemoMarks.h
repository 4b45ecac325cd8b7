// The misspelled words of a painted text pane (the syntax memo) as its marks show them, in text order.
#pragma once

#include "platform/forms/TextPane.h"

#include <vector>

inline std::vector<string> MarkedWords(const TCustomTextPane& Pane) {
    std::vector<string> out;
    const string text = Pane.Text();
    for (const TTextMark& m : Pane.Marks())
        out.push_back(text.substr(static_cast<size_t>(m.Start), static_cast<size_t>(m.Length)));
    return out;
}
