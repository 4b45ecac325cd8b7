// Thesaurus files byte by byte, for tests that need a layout the compiler would never make (a chosen node
// order, single-child records with and without parents) or damaged data.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rawthr {

const uint32_t WordEnd = 1u << 23;
const uint32_t Tail = 1u << 22;
const uint32_t HasParent = 1u << 21;
const uint32_t SingleChild = 1u << 20;

inline void Put16(std::string& Out, uint32_t V) {
    Out += static_cast<char>(V & 0xFF);
    Out += static_cast<char>((V >> 8) & 0xFF);
}
inline void Put32(std::string& Out, uint32_t V) {
    Put16(Out, V & 0xFFFF);
    Put16(Out, V >> 16);
}

// One node record: children (one without a count when single), the parent, the links.
struct TRecord {
    TRecord(std::vector<uint16_t> C, int P = -1, std::vector<uint16_t> L = {})
        : Children(std::move(C)), Parent(P), Links(std::move(L)) {}
    std::vector<uint16_t> Children;
    int Parent; // -1: none
    std::vector<uint16_t> Links;
};

struct TFile {
    std::vector<uint32_t> Nodes; // node entries
    std::string LinkArea;
    std::string Entries;
    std::string WordArea;

    // Appends node Index's record and entry; flags SingleChild and HasParent follow from the record.
    uint16_t Node(char Letter, uint32_t Flags, const TRecord& R) {
        const uint32_t offset = static_cast<uint32_t>(LinkArea.size());
        const bool single = R.Children.size() == 1;
        if (!single) LinkArea += static_cast<char>(R.Children.size());
        for (uint16_t c : R.Children) Put16(LinkArea, c);
        if (R.Parent >= 0) Put16(LinkArea, static_cast<uint32_t>(R.Parent));
        if (Flags & (WordEnd | Tail)) {
            LinkArea += static_cast<char>(R.Links.size());
            for (uint16_t l : R.Links) Put16(LinkArea, l);
        }
        Nodes.push_back((static_cast<uint32_t>(static_cast<unsigned char>(Letter)) << 24) | Flags |
                        (single ? SingleChild : 0) | (R.Parent >= 0 ? HasParent : 0) | offset);
        return static_cast<uint16_t>(Nodes.size() - 1);
    }

    // An entry with its four lists stored at the end of the word area.
    void Entry(uint16_t Head, const std::array<std::vector<uint16_t>, 4>& Lists) {
        Put16(Entries, Head);
        for (const auto& l : Lists) Put16(Entries, static_cast<uint32_t>(l.size()));
        Put32(Entries, static_cast<uint32_t>(WordArea.size()));
        for (const auto& l : Lists)
            for (uint16_t w : l) Put16(WordArea, w);
    }

    std::string Bytes() const {
        std::string out(165, '\0');
        out.replace(0, 12, "test fixture");
        Put32(out, static_cast<uint32_t>(Nodes.size()));
        for (uint32_t n : Nodes) Put32(out, n);
        Put32(out, static_cast<uint32_t>(LinkArea.size()));
        out += LinkArea;
        Put16(out, static_cast<uint32_t>(Entries.size() / 14));
        out += Entries;
        Put32(out, static_cast<uint32_t>(WordArea.size()));
        out += WordArea;
        return out;
    }
};

// Words car, cart, cat, cable and dog, laid out so that every kind of record occurs:
//   0 root: children c, d
//   1 c: single child, no parent          2 d: Tail of "dog" (chain 7 o, 8 g), first level, no parent
//   3 a: children r, t, b; parent c       4 r: "car", single child t, parent a
//   5 t: "cat", no children, parent a     6 t: "cart", parent r
//   9 b: Tail of "cable" (chain 10 l, 11 e) with a parent
// Entries: 0 car (nouns cart, cable), 1 dog (nouns cat; verbs cart), 2 cat (nouns car; verbs dog).
struct TNodes {
    static constexpr uint16_t Root = 0, C = 1, D = 2, CA = 3, Car = 4, Cat = 5, Cart = 6, O = 7, G = 8,
                              Cab = 9, L = 10, E = 11;
};

inline TFile Fixture() {
    using N = TNodes;
    TFile f;
    f.Node(0, 0, {{N::C, N::D}});
    f.Node('c', 0, {{N::CA}});
    f.Node('d', Tail, {{N::O}, -1, {5, 12}});
    f.Node('a', 0, {{N::Car, N::Cat, N::Cab}, N::C});
    f.Node('r', WordEnd, {{N::Cart}, N::CA, {0, 11}});
    f.Node('t', WordEnd, {{}, N::CA, {10, 6}});
    f.Node('t', WordEnd, {{}, N::Car, {1, 7}});
    f.Node('o', 0, {{N::G}});
    f.Node('g', 0, {{}, -1});
    f.Node('b', Tail, {{N::L}, N::CA, {1}});
    f.Node('l', 0, {{N::E}});
    f.Node('e', 0, {{}, -1});
    f.Entry(N::Car, {{{N::Cart, N::Cab}, {}, {}, {}}});
    f.Entry(N::D, {{{N::Cat}, {N::Cart}, {}, {}}});
    f.Entry(N::Cat, {{{N::Car}, {N::D}, {}, {}}});
    return f;
}

} // namespace rawthr
