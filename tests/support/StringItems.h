// The entries of a string list as a vector, so that a whole list compares in one expectation.
#pragma once

#include "platform/rtl/Classes.h"

#include <vector>

inline std::vector<string> Items(const TStrings& list) {
    std::vector<string> items;
    for (Integer i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
}
