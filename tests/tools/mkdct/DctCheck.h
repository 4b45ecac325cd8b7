// An independent reader of .dct files for tests: walks every block and reports each place where the file
// breaks the layout or a width limit. Written apart from the compiler so that both cannot share a mistake.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Holds every layout breach as a message ending in its byte offset; Blocks counts only the blocks
// that were walked to their end, because a block cut short returns before it is counted.
struct TDctCheck {
    std::vector<std::string> Problems;
    size_t Blocks = 0;
    size_t MaxListedIndex = 0;   // highest node index found in a child list
    size_t MaxOnlyChildLink = 0; // highest kind-1 link
};

inline TDctCheck CheckDct(const std::string& file) {
    TDctCheck r;
    auto problem = [&](const std::string& what, size_t where) {
        r.Problems.push_back(what + " at byte " + std::to_string(where));
    };
    // Does no bounds check; each caller first makes sure the position lies inside the file.
    auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
    auto le32 = [&](size_t at) {
        return uint32_t(byte(at)) | uint32_t(byte(at + 1)) << 8 | uint32_t(byte(at + 2)) << 16 |
               uint32_t(byte(at + 3)) << 24;
    };
    // The header is 280 bytes: 278 fixed bytes, then the block count and the letter count.
    if (file.size() < 280) {
        problem("file shorter than its header", 0);
        return r;
    }
    // Bytes 88 to 112 are left unchecked; every other fixed header byte must be zero.
    for (size_t i = 0; i < 278; ++i)
        if ((i < 88 || i >= 113) && file[i] != 0) problem("undefined header byte not zero", i);
    const size_t blocks = byte(278), letters = byte(279);
    std::set<uint8_t> alphabet;
    for (size_t i = 0; i < letters && 280 + i < file.size(); ++i)
        if (!alphabet.insert(byte(280 + i)).second) problem("alphabet letter repeated", 280 + i);
    size_t pos = 280 + letters;
    for (size_t b = 0; b < blocks; ++b) {
        if (pos + 8 > file.size()) {
            problem("block counts cut short", pos);
            return r;
        }
        // Held in 64 bits so that 4 * nodes cannot wrap when table offsets are added.
        const uint64_t nodes = le32(pos), listSize = le32(pos + 4);
        // A block is two little-endian counts, a table of 4-byte node entries, listSize bytes of
        // child lists, one first-letter count, those letters, then one 4-byte root entry per
        // letter. For example, pos 300 with nodes 2 and listSize 4 gives nodeAt 308, listAt 316
        // and lettersAt 320.
        const size_t nodeAt = pos + 8, listAt = nodeAt + 4 * nodes, lettersAt = listAt + listSize;
        if (lettersAt + 1 > file.size()) {
            problem("block tables cut short", pos);
            return r;
        }
        const size_t first = byte(lettersAt), rootsAt = lettersAt + 1 + first;
        if (rootsAt + 4 * first > file.size()) {
            problem("first letters cut short", lettersAt);
            return r;
        }
        std::set<uint8_t> firstLetters;
        for (size_t k = 0; k < first; ++k)
            if (!firstLetters.insert(byte(lettersAt + 1 + k)).second)
                problem("first letter repeated", lettersAt + 1 + k);
        // Checks one node entry's link and, for a child list, the list itself.
        auto checkEntry = [&](uint32_t e, size_t where) {
            // The low 20 bits are the link and bits 20 to 22 are the kind. A kind-0 entry has no
            // link to check.
            const uint32_t kind = (e >> 20) & 7, link = e & 0xFFFFF;
            if (kind == 1) {
                if (link >= nodes) problem("kind-1 link past the node table", where);
                r.MaxOnlyChildLink = std::max<size_t>(r.MaxOnlyChildLink, link);
            } else if (kind >= 2) {
                // For kinds 2 to 6 the kind is the child count and the link is a byte offset into
                // the list table. Kind 7 keeps the count in the list's first byte.
                size_t at = link, count = kind;
                if (kind == 7) {
                    if (at >= listSize) {
                        problem("child list past its table", where);
                        return;
                    }
                    count = byte(listAt + at++);
                    if (count < 7) problem("kind 7 with fewer than seven children", where);
                }
                if (at + 2 * count > listSize) {
                    problem("child list past its table", where);
                    return;
                }
                std::set<uint8_t> seen;
                for (size_t c = 0; c < count; ++c) {
                    // Each child is a 16-bit little-endian node index, so a list can reach only
                    // the first 65,536 nodes.
                    const size_t index = byte(listAt + at + 2 * c) | size_t(byte(listAt + at + 2 * c + 1))
                                                                         << 8;
                    r.MaxListedIndex = std::max(r.MaxListedIndex, index);
                    if (index >= nodes) {
                        problem("child index past the node table", where);
                        continue;
                    }
                    // The top byte of a node entry is its letter, and two children of one node
                    // must not share a letter.
                    if (!seen.insert(byte(nodeAt + 4 * index + 3)).second)
                        problem("two children with one letter", where);
                }
            }
        };
        if (nodes > (1u << 20)) problem("more nodes than 20-bit links reach", pos);
        for (uint64_t i = 0; i < nodes; ++i) checkEntry(le32(nodeAt + 4 * i), nodeAt + 4 * i);
        // Root entries are checked exactly like node entries.
        for (size_t k = 0; k < first; ++k) checkEntry(le32(rootsAt + 4 * k), rootsAt + 4 * k);
        pos = rootsAt + 4 * first;
        ++r.Blocks;
    }
    // The last block must end exactly at the end of the file.
    if (pos != file.size()) problem("bytes after the last block", pos);
    return r;
}
