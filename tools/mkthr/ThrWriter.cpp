/*
 * Compiles topics into the bytes of a thesaurus file, and builds those topics from mythes text,
 * graded word lists and a frequency table. BuildThesaurus gives every distinct word a number and
 * puts the words in a letter tree. It turns each word's unshared remainder into a shared suffix
 * chain, then writes a node table, deduplicated node records holding children, parent and topic
 * links, and an entry table pointing into deduplicated lists of word node numbers. ReadMythes
 * parses the source, AddRankedWords and AddFrequencies fill a TCommonness, and SelectTopics ranks
 * the heads and calls MakeTopic to order each topic's synonyms, giving the topic vector
 * BuildThesaurus takes. Every format limit goes through Check, whose ELimit aborts the build
 * before any bytes are returned.
 */
#include "tools/mkthr/ThrWriter.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

namespace thr {

namespace {

// Appends the low 16 bits of V, low byte first; higher bits are dropped, so limits are checked
// before writing. Example: 0x1234 appends 0x34 then 0x12.
void PutWord(std::string& Out, size_t V) {
    Out += static_cast<char>(V & 0xFF);
    Out += static_cast<char>((V >> 8) & 0xFF);
}

// Appends the low 32 bits of V as two little-endian words, low word first, so 0x00012345 gives the
// bytes 45 23 01 00.
void PutInteger(std::string& Out, size_t V) {
    PutWord(Out, V & 0xFFFF);
    PutWord(Out, (V >> 16) & 0xFFFF);
}

void Check(bool Ok, const std::string& What) {
    if (!Ok) throw ELimit(What);
}

// The letter tree of all words before compression.
struct TTrieNode {
    char Letter = 0;
    // Only the root has Parent -1; every other node is appended after its parent, so a parent's
    // index is always smaller than its children's.
    int Parent = -1;
    int Depth = 0;
    std::map<unsigned char, int> Children; // by letter
    int Word = -1;                         // the word ending here
    // Filled only after all words are inserted; 1 means exactly one word passes through, which
    // marks an unshared path.
    int Ends = 0;                          // words ending here or below
};

} // namespace

std::string BuildThesaurus(const std::vector<TTopic>& Topics, const string& Banner, TStats& Stats) {
    // The entry count is written as a 16-bit word.
    Check(Topics.size() <= MaxEntries, "more than 65,535 topics");

    // The words and, per entry, its lists as word numbers.
    std::map<string, int> wordIds;
    std::vector<string> words;
    // Word ids follow first appearance: entry 0's head is word 0, then its list words, then entry
    // 1's head, and so on.
    auto idOf = [&](const string& w) {
        auto [it, added] = wordIds.emplace(w, static_cast<int>(words.size()));
        if (added) words.push_back(w);
        return it->second;
    };
    struct TEntryWords {
        int Head = -1;
        std::array<std::vector<int>, 4> Lists;
    };
    std::vector<TEntryWords> entries(Topics.size());
    for (size_t e = 0; e < Topics.size(); ++e) {
        Check(!Topics[e].Head.empty(), "a topic without a head word");
        entries[e].Head = idOf(Topics[e].Head);
        for (size_t k = 0; k < 4; ++k) {
            // The set starts with the head, so a head never enters its own lists; it is reset per
            // list, so a word may be in several parts of speech of one entry but only once in
            // each.
            std::set<string> seen{Topics[e].Head};
            for (const string& w : Topics[e].Lists[k])
                if (!w.empty() && seen.insert(w).second) entries[e].Lists[k].push_back(idOf(w));
            // List lengths are written as 16-bit counts in the entry table.
            Check(entries[e].Lists[k].size() <= MaxListWords, "a list of more than 65,535 words");
        }
    }

    // Links of each word: its own topics first, then the lists it is in, by entry.
    std::vector<std::vector<size_t>> links(words.size());
    // A link packs entry and kind: e*5 for the head, e*5+k+1 for list k. Example: entry 3's
    // adjective list (k 2) gives 3*5+3 = 18, and 18/5 recovers entry 3.
    for (size_t e = 0; e < entries.size(); ++e) links[static_cast<size_t>(entries[e].Head)].push_back(e * 5);
    // Heads have a pass of their own, so a word's head links come before its list links.
    for (size_t e = 0; e < entries.size(); ++e)
        for (size_t k = 0; k < 4; ++k)
            for (int w : entries[e].Lists[k]) links[static_cast<size_t>(w)].push_back(e * 5 + k + 1);
    for (size_t w = 0; w < words.size(); ++w) {
        // The link count is one byte in the node record, and each link a 16-bit word.
        Check(links[w].size() <= MaxLinks, "the word \"" + words[w] + "\" is in more than 255 topics");
        for (size_t link : links[w])
            Check(link <= MaxLink, "topic " + std::to_string(link / 5) + " cannot be linked (16-bit links)");
    }

    // The letter tree.
    std::vector<TTrieNode> trie(1);
    // Word w ends at the node reached by its last letter; no word is empty, so the root never
    // holds one.
    for (size_t w = 0; w < words.size(); ++w) {
        int at = 0;
        for (char c : words[w]) {
            auto it = trie[static_cast<size_t>(at)].Children.find(static_cast<unsigned char>(c));
            if (it == trie[static_cast<size_t>(at)].Children.end()) {
                TTrieNode n;
                n.Letter = c;
                n.Parent = at;
                n.Depth = trie[static_cast<size_t>(at)].Depth + 1;
                trie.push_back(n);
                const int made = static_cast<int>(trie.size() - 1);
                trie[static_cast<size_t>(at)].Children.emplace(static_cast<unsigned char>(c), made);
                at = made;
            } else {
                at = it->second;
            }
        }
        trie[static_cast<size_t>(at)].Word = static_cast<int>(w);
    }
    // Walking indexes downward visits children before parents, since children are always appended
    // later, so each node's Ends is complete before it is added to its parent.
    for (size_t i = trie.size(); i-- > 1;) {
        TTrieNode& n = trie[i];
        n.Ends += n.Word >= 0;
        trie[static_cast<size_t>(n.Parent)].Ends += n.Ends;
    }

    // Where each word is stored: at its last letter, or at the top of its unshared remainder (a Tail node)
    // with the remainder as a chain below it.
    std::vector<int> tailOf(trie.size(), -1); // trie node of a Tail -> its word
    std::vector<bool> inChain(trie.size(), false);
    // Climbs from the last letter while the parent carries only this word. Example with only cat
    // and dog: from g, o has Ends 1 so top becomes o, then d has Ends 1 so top becomes d, whose
    // parent is the root; d is the Tail and og its remainder. With cat and car, t's parent a has
    // Ends 2, so t stays the word's node.
    for (size_t i = 1; i < trie.size(); ++i) {
        if (trie[i].Word < 0) continue;
        int top = static_cast<int>(i);
        while (trie[static_cast<size_t>(top)].Parent > 0 &&
               trie[static_cast<size_t>(trie[static_cast<size_t>(top)].Parent)].Ends == 1)
            top = trie[static_cast<size_t>(top)].Parent;
        // A word ending where other words continue, or below a branching node, keeps its own node.
        if (top == static_cast<int>(i)) continue;
        tailOf[static_cast<size_t>(top)] = trie[i].Word;
        // The nodes from the last letter up to, not including, the Tail leave the tree; each has
        // Ends 1, so none holds another word.
        for (int n = static_cast<int>(i); n != top; n = trie[static_cast<size_t>(n)].Parent)
            inChain[static_cast<size_t>(n)] = true;
    }

    // Node numbers: the tree's nodes breadth first (the root 0), then the chains, one node per distinct
    // remainder, a remainder's node leading to the node of the remainder one letter shorter.
    std::vector<int> number(trie.size(), -1);
    std::vector<int> order{0};
    number[0] = 0;
    // Breadth first from the root, skipping chain nodes; a chain node's children are chain nodes
    // too, so whole chains drop out and tree numbers run contiguously from 0.
    for (size_t q = 0; q < order.size(); ++q)
        for (const auto& [letter, child] : trie[static_cast<size_t>(order[q])].Children)
            if (!inChain[static_cast<size_t>(child)]) {
                number[static_cast<size_t>(child)] = static_cast<int>(order.size());
                order.push_back(child);
            }
    std::map<string, int> chainNode; // remainder -> node number
    std::vector<string> chains;      // node number - order.size() -> remainder
    // Returns a remainder's node number, making it once: the remainder one letter shorter is made
    // first. Example: og first makes g as number N, then og as N+1; a later remainder og or one
    // ending in g reuses them. Chain numbers follow all tree numbers.
    std::function<int(const string&)> chainFor = [&](const string& rest) -> int {
        auto it = chainNode.find(rest);
        if (it != chainNode.end()) return it->second;
        if (rest.size() > 1) chainFor(rest.substr(1));
        const int made = static_cast<int>(order.size() + chains.size());
        chains.push_back(rest);
        chainNode.emplace(rest, made);
        return made;
    };
    std::vector<int> chainHead(trie.size(), -1);
    for (size_t i = 1; i < trie.size(); ++i)
        if (tailOf[i] >= 0) {
            const string& w = words[static_cast<size_t>(tailOf[i])];
            // The remainder starts after the Tail's own letter: for d of dog, at Depth 1, it is
            // og.
            chainHead[i] = chainFor(w.substr(static_cast<size_t>(trie[i].Depth)));
        }
    const size_t nodeCount = order.size() + chains.size();
    // Node numbers are 16-bit, so 0 to 65535.
    Check(nodeCount <= MaxNodes, std::to_string(nodeCount) + " nodes (at most 65,536)");

    // Node records, equal ones stored once, and the node table.
    std::string linkArea;
    std::unordered_map<std::string, size_t> recordAt;
    std::vector<uint32_t> table(nodeCount, 0);
    std::vector<int> nodeOfWord(words.size(), -1);
    // Builds a node's record: a child count byte unless there is exactly one child, the 16-bit
    // child numbers, the 16-bit parent number when parent is above 0, and for a word's node a link
    // count byte with its links. Identical records share one offset. The table value packs letter
    // (bits 24-31), word end (23), Tail (22), has parent (21), single child (20) and record offset
    // (0-19); letter a, word end, a parent, two children, offset 0x1234 give 0x61A01234.
    auto store = [&](size_t node, char letter, bool wordEnd, bool tail, int parent,
                     const std::vector<int>& children, const std::vector<size_t>* wordLinks) {
        Check(children.size() <= MaxChildren, "a node with more than 255 children");
        std::string rec;
        const bool single = children.size() == 1;
        if (!single) rec += static_cast<char>(children.size());
        for (int c : children) PutWord(rec, static_cast<size_t>(c));
        if (parent > 0) PutWord(rec, static_cast<size_t>(parent));
        if (wordEnd || tail) {
            rec += static_cast<char>(wordLinks->size());
            for (size_t l : *wordLinks) PutWord(rec, l);
        }
        auto [it, added] = recordAt.emplace(rec, linkArea.size());
        if (added) {
            // Only new records are checked: a reused one already starts below the limit, and its
            // offset must fit in the 20 low bits.
            Check(linkArea.size() < MaxRecordOffset, "the link area passes 1 MiB");
            linkArea += rec;
        }
        table[node] = (static_cast<uint32_t>(static_cast<unsigned char>(letter)) << 24) |
                      (wordEnd ? 1u << 23 : 0) | (tail ? 1u << 22 : 0) | (parent > 0 ? 1u << 21 : 0) |
                      (single ? 1u << 20 : 0) | static_cast<uint32_t>(it->second);
    };
    for (size_t q = 0; q < order.size(); ++q) {
        const TTrieNode& n = trie[static_cast<size_t>(order[q])];
        const bool tail = tailOf[static_cast<size_t>(order[q])] >= 0;
        // A Tail's word is marked by the Tail bit, not the word-end bit; a Tail has Ends 1 and is
        // never a word end itself.
        const bool wordEnd = !tail && n.Word >= 0;
        std::vector<int> children;
        if (tail) {
            // The Tail's only child is its chain head, in place of its tree children.
            children.push_back(chainHead[static_cast<size_t>(order[q])]);
        } else {
            // Children with more words below them first: a search tries fewer siblings.
            std::vector<int> byWords;
            for (const auto& [letter, child] : n.Children) byWords.push_back(child);
            // Stable: children with equal Ends keep letter order from the map.
            std::stable_sort(byWords.begin(), byWords.end(), [&](int a, int b) {
                return trie[static_cast<size_t>(a)].Ends > trie[static_cast<size_t>(b)].Ends;
            });
            for (int child : byWords) children.push_back(number[static_cast<size_t>(child)]);
        }
        // Nodes at depth 1 and the root record no parent; deeper nodes always have a parent number
        // above 0, since only the root is 0.
        const int parent = n.Depth >= 2 ? number[static_cast<size_t>(n.Parent)] : 0;
        const int word = tail ? tailOf[static_cast<size_t>(order[q])] : n.Word;
        // q is this tree node's number, so a word's node is its last letter or its Tail.
        if (word >= 0) nodeOfWord[static_cast<size_t>(word)] = static_cast<int>(q);
        store(q, n.Letter, wordEnd, tail, parent, children,
              word >= 0 ? &links[static_cast<size_t>(word)] : nullptr);
    }
    // Chain nodes carry their remainder's first letter, no flags and at most one child, the
    // remainder one letter shorter; a one-letter remainder gets a count byte of 0.
    for (size_t c = 0; c < chains.size(); ++c) {
        const string& rest = chains[c];
        std::vector<int> next;
        if (rest.size() > 1) next.push_back(chainNode.at(rest.substr(1)));
        store(order.size() + c, rest[0], false, false, 0, next, nullptr);
    }

    // Entries and their word lists (equal lists stored once).
    std::string entryTable;
    std::string wordArea;
    std::unordered_map<std::string, size_t> listsAt;
    // Each entry record is 14 bytes: head node, four list counts, then the 32-bit offset of its
    // concatenated list node numbers in wordArea; entries with identical lists share one offset.
    for (const TEntryWords& e : entries) {
        std::string lists;
        for (size_t k = 0; k < 4; ++k)
            for (int w : e.Lists[k]) PutWord(lists, static_cast<size_t>(nodeOfWord[static_cast<size_t>(w)]));
        auto [it, added] = listsAt.emplace(lists, wordArea.size());
        if (added) wordArea += lists;
        PutWord(entryTable, static_cast<size_t>(nodeOfWord[static_cast<size_t>(e.Head)]));
        for (size_t k = 0; k < 4; ++k) PutWord(entryTable, e.Lists[k].size());
        PutInteger(entryTable, it->second);
    }

    // Layout: a 165-byte banner padded with NUL, node count, node table, link area size and bytes,
    // 16-bit entry count, entry table, word area size and bytes; sizes and table values are 32-bit
    // little-endian.
    std::string file = Banner.substr(0, HeaderSize);
    file.resize(HeaderSize, '\0');
    PutInteger(file, nodeCount);
    for (uint32_t v : table) PutInteger(file, v);
    PutInteger(file, linkArea.size());
    file += linkArea;
    PutWord(file, entries.size());
    file += entryTable;
    PutInteger(file, wordArea.size());
    file += wordArea;

    Stats.Topics = entries.size();
    Stats.Words = words.size();
    Stats.Nodes = nodeCount;
    Stats.Bytes = file.size();
    return file;
}

// ---- the sources ----

int PartOfSpeech(const std::string& Tag) {
    if (Tag == "(noun)") return 0;
    if (Tag == "(verb)") return 1;
    if (Tag == "(adj)") return 2;
    if (Tag == "(adv)") return 3;
    return -1;
}

namespace {

// Splits at every bar and keeps empty fields: a|b| gives a, b and an empty string, and a line
// without a bar gives the whole line.
std::vector<std::string> SplitBar(const std::string& Line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = Line.find('|', start);
        parts.push_back(Line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

bool LowerCaseWord(const std::string& W) {
    // Only ASCII a to z, so a head with a capital, digit, blank or accented letter is rejected.
    return !W.empty() && std::all_of(W.begin(), W.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

std::map<string, TSourceTopic> ReadMythes(const std::string& Text, TSourceStats& Stats) {
    static const std::string Similar = " (similar term)";
    static const std::string Related = " (related term)";
    std::istringstream in(Text);
    std::string line;
    // The first line, the encoding name, is read only to reject an empty text; its content is not
    // used.
    if (!std::getline(in, line)) throw std::runtime_error("empty thesaurus text");
    std::map<string, TSourceTopic> topics;
    size_t lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        // The trailing CR is removed, so CRLF files parse like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> head = SplitBar(line);
        int count = -1;
        // The head line needs exactly one bar, and count must pass TryStrToInt and be
        // non-negative.
        if (head.size() != 2 || !TryStrToInt(head[1], count) || count < 0)
            throw std::runtime_error("line " + std::to_string(lineNo) + ": expected \"word|count\"");
        ++Stats.Entries;
        std::vector<TSense> senses;
        // All count meaning lines are consumed even if the head is rejected later, keeping the
        // reader on the next head line.
        for (int m = 0; m < count; ++m) {
            if (!std::getline(in, line)) throw std::runtime_error("the text ends inside an entry");
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::vector<std::string> parts = SplitBar(line);
            const int pos = PartOfSpeech(parts[0]);
            // A meaning with an unknown tag is skipped but still counts toward count.
            if (pos < 0) continue;
            TSense sense;
            sense.Part = pos;
            for (size_t i = 1; i < parts.size(); ++i) {
                std::string term = parts[i];
                bool plain = true;
                // Strips the annotation and marks the term not plain; a term that is only the
                // annotation keeps it and is dropped below.
                for (const std::string* note : {&Similar, &Related})
                    if (term.size() > note->size() && term.ends_with(*note)) {
                        term.resize(term.size() - note->size());
                        plain = false;
                    }
                // Any other parenthesised annotation drops the term.
                if (term.find('(') != std::string::npos) {
                    ++Stats.Dropped;
                    continue;
                }
                if (term.empty() || term.find(' ') != std::string::npos) {
                    ++Stats.NotOneWord;
                    continue;
                }
                bool lossless = true;
                // Utf8ToAnsi reports through lossless whether every character was kept; words it
                // cannot keep are counted and dropped.
                const string w = Utf8ToAnsi(term, &lossless);
                if (!lossless) {
                    ++Stats.Unrepresentable;
                    continue;
                }
                sense.Terms.push_back({w, plain});
            }
            // A meaning stays even if all its terms were dropped; MakeTopic adds nothing for it.
            senses.push_back(std::move(sense));
        }
        // Repeated heads append their meanings in source order.
        if (!LowerCaseWord(head[0])) continue;
        TSourceTopic& held = topics[head[0]];
        held.Head = head[0];
        for (TSense& s : senses) held.Senses.push_back(std::move(s));
    }
    Stats.Topics = topics.size();
    return topics;
}

// Each non-empty line is one word taken whole; a word in several lists keeps the lowest rank, so
// reading order does not matter. Example: rank 20, then 10, gives 10.
void AddRankedWords(const std::string& Text, int Rank, std::map<string, int>& Ranks) {
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto [it, added] = Ranks.emplace(line, Rank);
        if (!added) it->second = std::min(it->second, Rank);
    }
}

void AddFrequencies(const std::string& Text, std::map<string, double>& Frequencies) {
    std::istringstream in(Text);
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Everything after the first tab must be a number that stod reads in full; no tab, an
        // empty word (tab at 0), trailing text, a negative value or NaN (which fails f >= 0) is an
        // error. A word listed twice keeps its last frequency.
        const size_t tab = line.find('\t');
        const std::string number = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        size_t used = 0;
        double f = -1;
        try {
            // stod throws on an empty or non-numeric string; the catch leaves used at 0, so the
            // check below reports the line.
            f = std::stod(number, &used);
        } catch (const std::exception&) {
        }
        if (tab == 0 || used == 0 || used != number.size() || !(f >= 0))
            throw std::runtime_error("frequency table line " + std::to_string(lineNo) +
                                     ": expected \"word<TAB>frequency\"");
        Frequencies[line.substr(0, tab)] = f;
    }
}

namespace {

// Unlisted words count as 0, so they come last in descending frequency order.
double FrequencyOf(const TCommonness& C, const string& W) {
    auto it = C.Frequencies.find(W);
    return it == C.Frequencies.end() ? 0 : it->second;
}

// The head is a word of one of Term's own first two meanings of that part of speech: Term is a close synonym,
// not a word that matches the head only in a rare meaning of its own (as "hot" is "fast" in its seventh).
bool CloseTo(const string& Head, const string& Term, int Part, const std::map<string, TSourceTopic>& All) {
    // Counts only Term's meanings of the same part of speech; a Term without its own entry is
    // never close.
    auto it = All.find(Term);
    if (it == All.end()) return false;
    int meaning = 0;
    for (const TSense& s : it->second.Senses) {
        if (s.Part != Part) continue;
        if (++meaning > 2) return false;
        for (const TTerm& t : s.Terms)
            if (t.Word == Head) return true;
    }
    return false;
}

} // namespace

TTopic MakeTopic(const TSourceTopic& Source, const std::map<string, TSourceTopic>& All, const TCommonness& C) {
    TTopic topic;
    topic.Head = Source.Head;
    std::array<std::set<string>, 4> listed;
    for (const TSense& sense : Source.Senses) {
        struct TOrdered {
            bool Close;
            double Frequency;
            const string* Word;
        };
        std::vector<TOrdered> words;
        for (const TTerm& t : sense.Terms) {
            if (t.Word == Source.Head) continue;
            // Similar and related terms stay only if ranked no higher than KnownRank; plain
            // synonyms need no rank.
            if (!t.Plain) {
                auto rank = C.Ranks.find(t.Word);
                if (rank == C.Ranks.end() || rank->second > C.KnownRank) continue;
            }
            // Word points into sense.Terms, which outlives the sort and the copies below.
            words.push_back({t.Plain || CloseTo(Source.Head, t.Word, sense.Part, All), FrequencyOf(C, t.Word),
                             &t.Word});
        }
        // Stable: equal closeness and frequency keep source order.
        std::stable_sort(words.begin(), words.end(), [](const TOrdered& a, const TOrdered& b) {
            if (a.Close != b.Close) return a.Close;
            return a.Frequency > b.Frequency;
        });
        // ReadMythes keeps only meanings whose tag PartOfSpeech maps to 0 to 3.
        const size_t k = static_cast<size_t>(sense.Part);
        // listed spans all meanings, so a word keeps the place given by the first meaning that has
        // it.
        for (const TOrdered& w : words)
            if (listed[k].insert(*w.Word).second) topic.Lists[k].push_back(*w.Word);
    }
    return topic;
}

std::vector<TTopic> SelectTopics(const std::map<string, TSourceTopic>& Candidates, const TCommonness& C,
                                 size_t Max) {
    struct TRanked {
        int Rank;
        double Frequency;
        TTopic Topic;
    };
    std::vector<TRanked> ranked;
    for (const auto& [head, source] : Candidates) {
        // Heads that are in no graded list are never topics.
        auto it = C.Ranks.find(head);
        if (it == C.Ranks.end()) continue;
        TTopic topic = MakeTopic(source, Candidates, C);
        // A topic whose words were all filtered out is dropped before ranking, so it takes no
        // place among the Max.
        if (std::all_of(topic.Lists.begin(), topic.Lists.end(), [](const auto& l) { return l.empty(); }))
            continue;
        ranked.push_back({it->second, FrequencyOf(C, head), std::move(topic)});
    }
    // Candidates come in head order, so equal rank and frequency keep it.
    std::stable_sort(ranked.begin(), ranked.end(), [](const TRanked& a, const TRanked& b) {
        if (a.Rank != b.Rank) return a.Rank < b.Rank;
        return a.Frequency > b.Frequency;
    });
    // Cut after sorting, so the lowest ranks, then the highest frequencies, are kept.
    if (ranked.size() > Max) ranked.resize(Max);
    std::vector<TTopic> out;
    out.reserve(ranked.size());
    for (TRanked& r : ranked) out.push_back(std::move(r.Topic));
    return out;
}

} // namespace thr
