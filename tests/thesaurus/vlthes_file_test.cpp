// The thesaurus file: reading it, walking its word graph both ways, decoding nodes and entries, and damaged
// files failing cleanly.
#include "RawThr.h"
#include "platform/backend/Headless.h"
#include "tests/support/TempFolder.h"
#include "thesaurus/vlthes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using N = rawthr::TNodes;

// Thes has no owner and lives as long as the fixture, so the Load calls in one test reuse the same
// component; the resets on either side clear the headless state.
class ThesaurusFileTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }

    // Loads Bytes written as "fixture.thr"; the error text, or "" when it loaded.
    string Load(const std::string& Bytes) {
        Folder.Write("fixture.thr", Bytes);
        try {
            // Only exceptions derived from std::exception become text; any other kind leaves the
            // test.
            Thes.LoadFromFile(Folder.Path("fixture.thr"));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    string WordOf(Word Index) {
        string w;
        Thes.GetWord(w, Index);
        return w;
    }

    TempFolder Folder;
    TThesaurus Thes{nullptr};
};

TEST_F(ThesaurusFileTest, FindsEveryStoredWordAtItsNodeAndGetWordGivesItBack) {
    ASSERT_EQ(Load(rawthr::Fixture().Bytes()), "");
    ASSERT_TRUE(Thes.IsLoaded());
    // The fixture holds 12 nodes and 3 entries; each word below must be found at the node the raw
    // fixture names for it, and GetWord must rebuild it from that node.
    EXPECT_EQ(Thes.NodeCount, 12);
    EXPECT_EQ(Thes.EntryCount, 3);
    const struct {
        const char* Text;
        Word Node;
    } words[] = {{"car", N::Car}, {"cart", N::Cart}, {"cat", N::Cat}, {"cable", N::Cab}, {"dog", N::D}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.Text);
        // 999 is no node of the fixture, so the equality check proves that FindWord wrote the
        // index.
        Word index = 999;
        ASSERT_TRUE(Thes.FindWord(w.Text, index));
        EXPECT_EQ(index, w.Node);
        EXPECT_EQ(WordOf(w.Node), w.Text);
    }
    // A first-level node is one letter; a node inside a path gives the prefix up to it.
    EXPECT_EQ(WordOf(N::C), "c");
    EXPECT_EQ(WordOf(N::CA), "ca");
}

TEST_F(ThesaurusFileTest, WordsNotInTheGraphAreNotFoundAndLeaveIndexAlone) {
    ASSERT_EQ(Load(rawthr::Fixture().Bytes()), "");
    // The list covers the empty word, other cases (lookups are case sensitive), inner nodes that
    // end no word ("c", "ca", "do") and words that stop short of or run past a stored one ("cabl",
    // "cables", "carts").
    for (const char* w : {"", "x", "Car", "CAR", "ca", "c", "d", "do", "dogs", "dot", "doh", "cabl", "cables",
                          "cabre", "carts", "cattle"}) {
        SCOPED_TRACE(w);
        Word index = 4321;
        EXPECT_FALSE(Thes.FindWord(w, index));
        EXPECT_EQ(index, 4321);
    }
}

TEST_F(ThesaurusFileTest, NodesAndEntriesDecodeWithTheirRecords) {
    ASSERT_EQ(Load(rawthr::Fixture().Bytes()), "");
    TForwardNode n;
    // The same TForwardNode is loaded three times; the empty Links after the third load show that
    // each Load resets what the one before it filled.
    n.Load(N::Car, Thes.NodeStream(), Thes.LinkStream());
    EXPECT_EQ(n.Letter, 'r');
    EXPECT_TRUE(n.WordEnd);
    EXPECT_FALSE(n.Tail);
    EXPECT_TRUE(n.SingleChild);
    EXPECT_TRUE(n.HasParent);
    EXPECT_EQ(n.OnlyChild, N::Cart);
    EXPECT_EQ(n.ParentNode, N::CA); // right after the only child, without a count byte
    EXPECT_EQ(n.Children, (std::vector<Word>{N::Cart}));
    // A link is entry * 5 + role, where role 0 is the head and 1 to 4 are the word lists: 0 is
    // entry 0 as head, and 11 = 2 * 5 + 1 is entry 2's first list, which is why that list holds
    // Car below.
    EXPECT_EQ(n.Links, (std::vector<Word>{0, 11}));

    n.Load(N::D, Thes.NodeStream(), Thes.LinkStream()); // a Tail at the first level: no parent
    EXPECT_TRUE(n.Tail);
    EXPECT_FALSE(n.HasParent);
    EXPECT_EQ(n.Children, (std::vector<Word>{N::O}));
    // 5 = 1 * 5 + 0 makes D the head of entry 1, and 12 = 2 * 5 + 2 puts it in entry 2's second
    // list, as the entry checks below confirm.
    EXPECT_EQ(n.Links, (std::vector<Word>{5, 12}));

    n.Load(N::CA, Thes.NodeStream(), Thes.LinkStream()); // no word here: no links read
    EXPECT_EQ(n.Children, (std::vector<Word>{N::Car, N::Cat, N::Cab}));
    EXPECT_TRUE(n.Links.empty());
    EXPECT_EQ(n.ParentNode, N::C);

    // Link 12 is entry 2 as a verb, link 10 entry 2 as its head.
    TEntry e;
    // 12 / 5 = 2 picks the entry from the link; the remainder 2 would name the list.
    e.Load(12 / 5, Thes.EntryStream(), Thes.EntryWordStream());
    EXPECT_EQ(e.Head, N::Cat);
    EXPECT_EQ(e.WordLists(1), (std::vector<Word>{N::Car}));
    EXPECT_EQ(e.WordLists(2), (std::vector<Word>{N::D}));
    EXPECT_TRUE(e.WordLists(3).empty());
    EXPECT_TRUE(e.WordLists(4).empty());
    e.Load(0, Thes.EntryStream(), Thes.EntryWordStream()); // lists emptied before they are filled
    EXPECT_EQ(e.WordLists(1), (std::vector<Word>{N::Cart, N::Cab}));
    EXPECT_TRUE(e.WordLists(2).empty());
}

TEST_F(ThesaurusFileTest, TheExtensionIsReadAsThrWhateverTheCase) {
    const std::string bytes = rawthr::Fixture().Bytes();
    Folder.Write("velmic.thr", bytes);
    // The file on disk is named in lower case, yet upper case, another extension or no extension
    // all reach it, so the extension is read as THR and the name is matched regardless of case.
    for (const char* name : {"VELMIC.THR", "velmic.thr", "Velmic.txt", "VELMIC"}) {
        SCOPED_TRACE(name);
        TThesaurus t(nullptr);
        t.LoadFromFile(Folder.Path(name));
        EXPECT_TRUE(t.IsLoaded());
        Word index = 0;
        EXPECT_TRUE(t.FindWord("dog", index));
    }
    TThesaurus t(nullptr);
    try {
        t.LoadFromFile(Folder.Path("missing.thr"));
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        // The message names the path with its extension turned to .THR and adds the system's
        // reason.
        EXPECT_EQ(string(e.what()),
                  "Cannot open file " + Folder.Path("missing.THR") + ": No such file or directory");
    }
    EXPECT_FALSE(t.IsLoaded());
}

TEST_F(ThesaurusFileTest, EmptySectionsAndTrailingBytesAreFine) {
    rawthr::TFile f;
    // A file made by the raw builder with a single node and no entries; the text appended after
    // its sections must never be read.
    f.Node(0, 0, {{}, -1});
    EXPECT_EQ(Load(f.Bytes() + "trailing bytes are not read"), "");
    EXPECT_EQ(Thes.EntryCount, 0);
    EXPECT_EQ(Thes.EntryWordAreaSize, 0);
    Word index = 0;
    EXPECT_FALSE(Thes.FindWord("a", index));
}

TEST_F(ThesaurusFileTest, EveryTruncationFailsWithTheStreamReadErrorAndLoadsNothing) {
    const std::string bytes = rawthr::Fixture().Bytes();
    // Every length from 0 up to one byte short of the whole file is tried, so every field,
    // including the last, must detect the cut.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TThesaurus t(nullptr);
        Folder.Write("cut.thr", bytes.substr(0, cut));
        try {
            t.LoadFromFile(Folder.Path("cut.thr"));
            FAIL() << "loaded";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        EXPECT_FALSE(t.IsLoaded());
        // The empty NodeStream shows that a failed load keeps no partly read section.
        EXPECT_TRUE(t.NodeStream().empty());
    }
}

// The loaded file is a copy: whatever happens to the file on disk afterwards (cut short, rewritten in place,
// replaced by another, removed) must not change what the loaded one answers nor stop the program.
TEST_F(ThesaurusFileTest, AFileChangedOnDiskLeavesTheLoadedOneAnswering) {
    const std::string bytes = rawthr::Fixture().Bytes();
    rawthr::TFile other;
    other.Node(0, 0, {{}, -1});
    const string name = Folder.Path("fixture.thr");
    // These checks read a tail word, an inner word and an entry, so every section must answer from
    // memory rather than from the file.
    auto answersAsLoaded = [&] {
        Word index = 0;
        EXPECT_TRUE(Thes.FindWord("cable", index));
        EXPECT_EQ(index, N::Cab);
        EXPECT_EQ(WordOf(N::Cart), "cart");
        TEntry e;
        e.Load(2, Thes.EntryStream(), Thes.EntryWordStream());
        EXPECT_EQ(e.Head, N::Cat);
    };
    auto overwrite = [&](const std::string& with) {
        std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
        f.write(with.data(), static_cast<std::streamsize>(with.size()));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"cut to nothing", [&] { std::filesystem::resize_file(name, 0); }},
        {"cut in half", [&] { std::filesystem::resize_file(name, bytes.size() / 2); }},
        {"overwritten in place", [&] { overwrite(std::string(bytes.size(), '\xFF')); }},
        {"cut, then another written", [&] { Folder.Write("fixture.thr", other.Bytes()); }},
        {"replaced by a rename",
         [&] {
             Folder.Write("other.thr", other.Bytes());
             std::filesystem::rename(Folder.Path("other.thr"), name);
         }},
        {"removed", [&] { std::filesystem::remove(name); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The file is rewritten and reloaded before each change, because the previous change has
        // already damaged or removed it.
        ASSERT_EQ(Load(bytes), "");
        change();
        answersAsLoaded();
    }

    // A file that cannot be opened leaves the loaded one; a damaged one leaves nothing loaded.
    EXPECT_THROW(Thes.LoadFromFile(Folder.Path("fixture.thr")), EFOpenError);
    EXPECT_TRUE(Thes.IsLoaded());
    answersAsLoaded();
    // The first 200 bytes open but are cut short, which gives the read error; unlike a failed
    // open, this drops what was loaded before.
    EXPECT_EQ(Load(rawthr::Fixture().Bytes().substr(0, 200)), "Stream read error");
    EXPECT_FALSE(Thes.IsLoaded());
    EXPECT_TRUE(Thes.NodeStream().empty());
    EXPECT_TRUE(Thes.EntryWordStream().empty());
    Word index = 0;
    // With nothing loaded, a lookup raises the read error instead of answering.
    EXPECT_THROW(Thes.FindWord("cable", index), EReadError);
}

// Length fields that no file can hold: rejected before anything is allocated.
TEST_F(ThesaurusFileTest, ImpossibleLengthsFailLikeAShortFile) {
    const std::string good = rawthr::Fixture().Bytes();
    // lAt lies 4 * 12 = 48 bytes past 169, one four-byte word for each of the fixture's 12 nodes.
    const size_t nAt = 165, lAt = 169 + 4 * 12;
    auto with = [&](size_t At, uint32_t V) {
        std::string b = good;
        std::string v;
        rawthr::Put32(v, V);
        b.replace(At, 4, v);
        return b;
    };
    // Worked overflow: 0x40000001 * 4 = 0x100000004, which wraps to 4 in 32 bits, so the length
    // check must not be done in 32-bit arithmetic.
    for (const auto& [what, bytes] :
         std::vector<std::pair<const char*, std::string>>{{"N negative", with(nAt, 0xFFFFFFFFu)},
                                                          {"N huge", with(nAt, 0x7FFFFFFFu)},
                                                          {"N with 4N past 32 bits", with(nAt, 0x40000001u)},
                                                          {"L negative", with(lAt, 0x80000000u)},
                                                          {"L past the end", with(lAt, 0x7FFFFFF0u)}}) {
        SCOPED_TRACE(what);
        TThesaurus t(nullptr);
        Folder.Write("bad.thr", bytes);
        EXPECT_THROW(t.LoadFromFile(Folder.Path("bad.thr")), EReadError);
        EXPECT_FALSE(t.IsLoaded());
    }
}

// Indexes and offsets that point outside their sections, and cycles, fail on use with the same error; no
// walk runs for ever.
TEST_F(ThesaurusFileTest, DamagedGraphDataRaisesTheReadErrorOnUse) {
    struct TCase {
        const char* What;
        std::function<void(rawthr::TFile&)> Damage;
        std::function<void(TThesaurus&)> Use;
    };
    auto find = [](const char* W) {
        return [W](TThesaurus& t) {
            Word i = 0;
            t.FindWord(W, i);
        };
    };
    auto word = [](Word Index) {
        return [Index](TThesaurus& t) {
            string w;
            t.GetWord(w, Index);
        };
    };
    auto entry = [](Word Index) {
        return [Index](TThesaurus& t) {
            TEntry e;
            e.Load(Index, t.EntryStream(), t.EntryWordStream());
        };
    };
    auto setRecord16 = [](rawthr::TFile& f, Word Node, size_t ByteInRecord, uint16_t V) {
        // The low 20 bits of a node's word give its record's offset in the link area; the 16-bit
        // value is stored low byte first.
        const size_t at = (f.Nodes[Node] & 0xFFFFF) + ByteInRecord;
        f.LinkArea[at] = static_cast<char>(V & 0xFF);
        f.LinkArea[at + 1] = static_cast<char>(V >> 8);
    };
    // Each damage still lets the file load, so the fault shows only when the named use reaches it;
    // for example, 500 is past the 12 nodes, 0xFFFFF is the largest record offset, and making Car
    // the parent of CA loops Cart, Car, CA, Car.
    const std::vector<TCase> cases{
        {"child index past the node table", [&](rawthr::TFile& f) { setRecord16(f, N::C, 0, 500); },
         find("car")},
        {"node index past the node table", [](rawthr::TFile&) {}, word(12)},
        {"record offset past the link area",
         [](rawthr::TFile& f) { f.Nodes[N::Cat] = (f.Nodes[N::Cat] & ~0xFFFFFu) | 0xFFFFFu; }, find("cat")},
        {"parent cycle", [&](rawthr::TFile& f) { setRecord16(f, N::CA, 7, N::Car); }, word(N::Cart)},
        {"chain cycle in GetWord",
         [&](rawthr::TFile& f) {
             // G becomes a single-child node whose only child is O, so the chain below D turns
             // back to O instead of ending.
             f.Nodes[N::G] |= rawthr::SingleChild;
             setRecord16(f, N::G, 0, N::O);
         },
         word(N::D)},
        {"chain cycle in FindWord",
         [&](rawthr::TFile& f) {
             f.Nodes[N::G] |= rawthr::SingleChild;
             setRecord16(f, N::G, 0, N::O);
         },
         [](TThesaurus& t) {
             string w = "d";
             // The word is "d" followed by "og" 200 times, so its letters keep matching around
             // that loop for far more steps than the file has nodes, and the lookup must raise the
             // error rather than finish.
             for (int i = 0; i < 200; ++i) w += "og";
             Word index = 0;
             t.FindWord(w, index);
         }},
        {"entry index past the table", [](rawthr::TFile&) {}, entry(3)},
        {"entry lists past the word area",
         [](rawthr::TFile& f) {
             // Bytes 10 and 11 of the entry table are rewritten so entry 0's lists run past the
             // entry word area.
             f.Entries[10] = '\x40';
             f.Entries[11] = '\x00';
         },
         entry(0)},
        {"negative entry offset", [](rawthr::TFile& f) { f.Entries[13] = '\x80'; }, entry(0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        rawthr::TFile f = rawthr::Fixture();
        c.Damage(f);
        TThesaurus t(nullptr);
        Folder.Write("damaged.thr", f.Bytes());
        // Loading is not guarded here: each damaged file must load, and the error is expected only
        // from Use.
        t.LoadFromFile(Folder.Path("damaged.thr"));
        try {
            c.Use(t);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
    }
}

} // namespace
