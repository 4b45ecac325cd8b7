// The thesaurus compiler: topics with their synonyms by part of speech in, the bytes of a .thr file out (a
// letter graph of every word, each word's remainder that no other word shares hung below it as a chain, equal
// chains and equal node records stored once), and the selection of topics from a mythes-style thesaurus text
// by a commonness rank taken from graded word lists.
#pragma once

#include "platform/rtl/System.h"

#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace thr {

// Field widths of the format.
constexpr size_t HeaderSize = 165;
constexpr size_t MaxNodes = 65536;           // 16-bit node indexes
constexpr size_t MaxRecordOffset = 1u << 20; // a node's record begins below this byte of the link area
constexpr size_t MaxChildren = 255;
constexpr size_t MaxLinks = 255;
constexpr size_t MaxLink = 65535; // entry * 5 + kind in 16 bits
constexpr size_t MaxEntries = 65535;
constexpr size_t MaxListWords = 65535;

// A topic: its head word and its synonyms, 0 nouns, 1 verbs, 2 adjectives, 3 adverbs (Windows-1252 text).
struct TTopic {
    string Head;
    std::array<std::vector<string>, 4> Lists;
};

struct TStats {
    size_t Topics = 0;
    size_t Words = 0; // distinct words in the graph
    size_t Nodes = 0;
    size_t Bytes = 0;
};

// A limit of the format that the input would exceed; the file is not made.
class ELimit : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file for the topics, in their order (entry i is topics[i]). Banner goes into the header (cut to fit).
// Empty words are ignored; a list keeps its first occurrence of each word and never holds its own head.
std::string BuildThesaurus(const std::vector<TTopic>& Topics, const string& Banner, TStats& Stats);

// ---- the sources ----

// Parts of speech of a mythes meaning line: "(noun)" 0, "(verb)" 1, "(adj)" 2, "(adv)" 3, else -1.
int PartOfSpeech(const std::string& Tag);

struct TSourceStats {
    size_t Entries = 0;    // entries read
    size_t Topics = 0;     // candidate topics: a one-word lower-case head with at least one plain synonym
    size_t Dropped = 0;    // annotated synonyms dropped (generic, related, similar terms, antonyms)
    size_t NotOneWord = 0; // synonyms of several words dropped
    size_t Unrepresentable = 0; // words that Windows-1252 cannot hold, dropped
};

// Reads a mythes data file ("UTF-8" or another encoding name on the first line, then "head|count" and count
// lines "(pos)|synonym|..."): the candidate topics, keyed by head. Only plain one-word synonyms are kept; a
// synonym with a parenthesised note or a blank is dropped. Throws std::runtime_error on a malformed file.
std::map<string, TTopic> ReadMythes(const std::string& Text, TSourceStats& Stats);

// Adds the words of one graded list (one word a line, UTF-8) with the given rank, keeping a lower rank
// already held.
void AddRankedWords(const std::string& Text, int Rank, std::map<string, int>& Ranks);

// The Max most common topics: ranked words only, by rank, then by head.
std::vector<TTopic> SelectTopics(const std::map<string, TTopic>& Candidates,
                                 const std::map<string, int>& Ranks, size_t Max);

} // namespace thr
