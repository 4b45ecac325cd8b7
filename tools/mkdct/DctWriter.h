// The main dictionary compiler: turns a word list into the bytes of a .dct file. Each block is a minimised
// letter graph (equal suffix graphs shared); the list is split into several blocks only where the field
// widths of the format force it.
#pragma once

#include "platform/rtl/System.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dct {

// Field widths of the format.
constexpr size_t MaxListedNodes = 65536;        // nodes reached through a child list: 16-bit indexes
constexpr size_t MaxNodes = 1u << 20;           // nodes reached as an only child: 20-bit links
constexpr size_t MaxChildListOffset = 1u << 20; // a child list begins below this byte offset
constexpr size_t MaxChildren = 255;
constexpr size_t MaxFirstLetters = 255;
constexpr size_t MaxBlocks = 255;
constexpr size_t MaxAlphabet = 255;
constexpr size_t TitleOffset = 88;
constexpr size_t TitleSize = 25;
constexpr size_t HeaderSize = 278;

struct TWordListStats {
    bool Utf8 = false;          // the input was read as UTF-8 (else Windows-1252)
    size_t Lines = 0;           // non-empty lines
    size_t Unrepresentable = 0; // skipped: Windows-1252 cannot hold the word
    size_t NotOneWord = 0;      // skipped: the line holds blanks or control characters inside
    size_t Duplicates = 0;      // exact repeats dropped
};

// Splits the text into words (one a line; CR, LF or CR LF; blanks around a word ignored), decoding UTF-8 when
// the whole text is valid UTF-8 and Windows-1252 otherwise. The result is sorted (byte order) and unique.
std::vector<string> ReadWordList(const std::string& text, TWordListStats& stats);

// Every byte used by the words, most frequent first (ties by byte value), followed by the other-case
// partners of the letters among them that the list does not use itself, so that a capitalised word is
// still read as a word.
string FrequencyAlphabet(const std::vector<string>& words);

// Text given on the command line: UTF-8 when valid, else taken as Windows-1252 bytes.
string ToAnsi(const std::string& text);

struct TBlockStats {
    size_t Words = 0;
    size_t Nodes = 0;       // entries of the node table
    size_t ListedNodes = 0; // of these, the ones reached through child lists
    size_t ChildListSize = 0;
    size_t FirstLetters = 0;
};

// Builds the file. words: sorted and unique (as ReadWordList gives them), none empty. title: cut or padded
// with blanks to 25 bytes. alphabet: at most 255 bytes. Raises std::runtime_error when the words cannot be
// stored within 255 blocks or the arguments break a limit. Header bytes the format does not define are zero.
std::string BuildDct(const std::vector<string>& words, const string& title, const string& alphabet,
                     std::vector<TBlockStats>* blocks = nullptr);

} // namespace dct
