// The bytes of a main dictionary file as far as the configuration reads it: size bytes whose 25 title bytes
// at offset 88 hold title, padded with NULs (cut where the file ends first).
#pragma once

#include "platform/rtl/System.h"

#include <cstddef>

inline string MainDictionaryBytes(const string& title, size_t size) {
    string bytes(size, 'x');
    for (size_t i = 0; i < 25 && 88 + i < size; ++i) bytes[88 + i] = i < title.size() ? title[i] : '\0';
    return bytes;
}
