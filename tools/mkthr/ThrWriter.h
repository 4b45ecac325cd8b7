// The thesaurus compiler: topics with their synonyms by part of speech in, the bytes of a .thr file out (a
// letter graph of every word, each word's remainder that no other word shares hung below it as a chain, equal
// chains and equal node records stored once), and the selection of topics from a mythes-style thesaurus text
// by commonness: the rank of graded word lists, then a word frequency table.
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

// One word of a meaning: a plain synonym (the meaning's own word) or a similar or related term.
struct TTerm {
    string Word;
    bool Plain = true;
};

// One meaning of a head word: its part of speech (0-3) and its words in source order.
struct TSense {
    int Part = 0;
    std::vector<TTerm> Terms;
};

// A head word of the source with its meanings, the most common meaning first.
struct TSourceTopic {
    string Head;
    std::vector<TSense> Senses;
};

struct TSourceStats {
    size_t Entries = 0;         // entries read
    size_t Topics = 0;          // one-word lower-case heads
    size_t Dropped = 0;         // generic terms, antonyms and other annotated words dropped
    size_t NotOneWord = 0;      // synonyms of several words dropped
    size_t Unrepresentable = 0; // words that Windows-1252 cannot hold, dropped
};

// Reads a mythes data file ("UTF-8" or another encoding name on the first line, then "head|count" and count
// lines "(pos)|synonym|..."): the one-word lower-case heads with their meanings, keyed by head (entries of one
// head are joined in source order). A meaning keeps its one-word plain synonyms and its one-word "(similar
// term)" and "(related term)" words; generic terms, antonyms and words with a blank are dropped. Throws
// std::runtime_error on a malformed file.
std::map<string, TSourceTopic> ReadMythes(const std::string& Text, TSourceStats& Stats);

// How common words are: the rank of graded word lists (lower is more common; unranked words are never
// topics) and a word frequency (higher is more common; unlisted words count as 0).
struct TCommonness {
    std::map<string, int> Ranks;
    std::map<string, double> Frequencies;
    int KnownRank = 35; // a similar or related term is kept when ranked at most this
};

// Adds the words of one graded list (one word a line, UTF-8) with the given rank, keeping a lower rank
// already held.
void AddRankedWords(const std::string& Text, int Rank, std::map<string, int>& Ranks);

// Reads a frequency table: "word<TAB>frequency" lines, '#' lines and empty lines ignored. Throws
// std::runtime_error on a malformed line.
void AddFrequencies(const std::string& Text, std::map<string, double>& Frequencies);

// The topic of one head: per part of speech, the words of its first meaning first; within a meaning, the
// words closest to the head first (plain synonyms, and terms that have the head in one of their own first two
// meanings), each group by frequency. Similar and related terms that are not known words are left out.
TTopic MakeTopic(const TSourceTopic& Source, const std::map<string, TSourceTopic>& All, const TCommonness& C);

// The Max most common topics that have at least one word: ranked heads only, by rank, then by frequency,
// then by head.
std::vector<TTopic> SelectTopics(const std::map<string, TSourceTopic>& Candidates, const TCommonness& C,
                                 size_t Max);

} // namespace thr
