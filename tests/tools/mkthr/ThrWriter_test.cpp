// The thesaurus compiler: what it writes reads back through the component's reader, shared endings are stored
// once, limits are refused, and topics are chosen from a mythes text by rank.
#include "platform/backend/Headless.h"
#include "tests/support/TempFolder.h"
#include "thesaurus/vlthes.h"
#include "tools/mkthr/ThrWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

using ::testing::ElementsAre;

namespace {

class ThrWriterTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
    // Writes and loads the file of Topics.
    void Load(const std::vector<thr::TTopic>& Topics) {
        Bytes = thr::BuildThesaurus(Topics, "test", Stats);
        Folder.Write("t.thr", Bytes);
        Thes.LoadFromFile(Folder.Path("t.thr"));
    }
    string WordOf(Word Index) {
        string w;
        Thes.GetWord(w, Index);
        return w;
    }
    Word NodeOf(const string& W) {
        Word i = 0;
        EXPECT_TRUE(Thes.FindWord(W, i)) << W;
        return i;
    }
    TempFolder Folder;
    TThesaurus Thes{nullptr};
    thr::TStats Stats;
    std::string Bytes;
};

thr::TTopic Topic(const string& Head, std::vector<string> Nouns, std::vector<string> Verbs = {}) {
    thr::TTopic t;
    t.Head = Head;
    t.Lists[0] = std::move(Nouns);
    t.Lists[1] = std::move(Verbs);
    return t;
}

TEST_F(ThrWriterTest, EveryWordReadsBackWithItsLinksInTopicOrder) {
    // Prefixes of each other, shared prefixes, unshared endings, a list naming its own head and a repeat.
    Load({Topic("car", {"cart", "cartwheel", "carriage", "car", "cart"}),
          Topic("cart", {"car", "wagon"}, {"haul"}), Topic("wagon", {"cart"})});
    EXPECT_EQ(Stats.Topics, 3u);
    EXPECT_EQ(Stats.Words, 6u);
    EXPECT_EQ(Stats.Bytes, Bytes.size());
    EXPECT_EQ(static_cast<size_t>(Thes.NodeCount), Stats.Nodes);
    EXPECT_EQ(Bytes.substr(0, 4), "test");
    for (const char* w : {"car", "cart", "cartwheel", "carriage", "wagon", "haul"})
        EXPECT_EQ(WordOf(NodeOf(w)), w);
    for (const char* w : {"ca", "carr", "cartwheels", "wago", "Car"}) {
        Word i = 0;
        EXPECT_FALSE(Thes.FindWord(w, i)) << w;
    }
    TForwardNode n;
    n.Load(NodeOf("cart"), Thes.NodeStream(), Thes.LinkStream());
    EXPECT_THAT(n.Links, ElementsAre(1 * 5 + 0, 0 * 5 + 1, 2 * 5 + 1)); // its own topic first
    TEntry e;
    e.Load(0, Thes.EntryStream(), Thes.EntryWordStream());
    EXPECT_EQ(WordOf(e.Head), "car");
    std::vector<string> nouns;
    for (Word w : e.WordLists(1)) nouns.push_back(WordOf(w));
    EXPECT_THAT(nouns, ElementsAre("cart", "cartwheel", "carriage"));
    e.Load(1, Thes.EntryStream(), Thes.EntryWordStream());
    ASSERT_EQ(e.WordLists(2).size(), 1u);
    EXPECT_EQ(WordOf(e.WordLists(2)[0]), "haul");
}

// An unshared ending is one chain hung below a Tail node, and equal endings share their chain nodes.
TEST_F(ThrWriterTest, UnsharedEndingsAreChainsSharedBetweenWords) {
    Load({Topic("happiness", {"gladness", "madness"})});
    // Each word is a Tail at its first letter with the rest as a chain; a chain node stands for one
    // remainder, so "ladness" and "adness" share "adness", and all three share "ness".
    EXPECT_EQ(Stats.Nodes, 1u + 3 + 8 + 3); // root, three Tails, "appiness" and its endings, l, a, d
    TReverseNode r;
    r.Load(NodeOf("gladness"), Thes.NodeStream(), Thes.LinkStream());
    EXPECT_TRUE(r.Tail);
    EXPECT_EQ(r.Letter, 'g');
    TReverseNode m;
    m.Load(NodeOf("madness"), Thes.NodeStream(), Thes.LinkStream());
    TReverseNode l;
    l.Load(r.OnlyChild, Thes.NodeStream(), Thes.LinkStream());
    EXPECT_EQ(l.Letter, 'l');
    EXPECT_EQ(l.OnlyChild, m.OnlyChild) << "\"adness\" stored once";
}

TEST_F(ThrWriterTest, LimitsOfTheFormatAreRefusedNeverWrapped) {
    thr::TStats stats;
    // A link is entry * 5 + kind in 16 bits: entry 13,107 can only be linked as its own head.
    std::vector<thr::TTopic> many(13108);
    for (size_t i = 0; i < many.size(); ++i) many[i].Head = "w" + std::to_string(i);
    EXPECT_NO_THROW(thr::BuildThesaurus(many, "", stats));
    many.back().Lists[0] = {"w0"};
    EXPECT_THROW(thr::BuildThesaurus(many, "", stats), thr::ELimit);
    many.back().Lists[0].clear();
    many.push_back(Topic("last", {}));
    EXPECT_THROW(thr::BuildThesaurus(many, "", stats), thr::ELimit);

    // 256 topics listing one word: 256 links.
    std::vector<thr::TTopic> crowded;
    for (int i = 0; i < 256; ++i) crowded.push_back(Topic("t" + std::to_string(i), {"shared"}));
    EXPECT_THROW(thr::BuildThesaurus(crowded, "", stats), thr::ELimit);
    crowded.pop_back();
    EXPECT_NO_THROW(thr::BuildThesaurus(crowded, "", stats));

    // More letters than 16-bit node indexes reach.
    std::vector<thr::TTopic> long_words;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        string w;
        for (int j = 0; j < 30; ++j) w += static_cast<char>('a' + random() % 26);
        long_words.push_back(Topic(w, {}));
    }
    EXPECT_THROW(thr::BuildThesaurus(long_words, "", stats), thr::ELimit);
}

TEST(ThrSource, MythesTopicsKeepPlainOneWordSynonymsAndRankOrdersThem) {
    const std::string text = "UTF-8\n"
                             "happy|2\n"
                             "(adj)|blessed (similar term)|glad|felicitous|well chosen\n"
                             "(noun)|joy\n"
                             "Paris|1\n"
                             "(noun)|capital\n"
                             "run away|1\n"
                             "(verb)|flee\n"
                             "caf\xc3\xa9|1\n"
                             "(noun)|coffeehouse|caf\xc3\xa9\n"
                             "run|2\n"
                             "(verb)|go|run\n"
                             "(other)|ignored\n"
                             "lonely|1\n"
                             "(adj)|alone (similar term)\n"
                             "big|1\n"
                             "(adj)|large\n";
    thr::TSourceStats stats;
    const auto topics = thr::ReadMythes(text, stats);
    EXPECT_EQ(stats.Entries, 7u);
    std::vector<string> heads;
    for (const auto& [head, t] : topics) heads.push_back(head);
    EXPECT_THAT(heads, ElementsAre("big", "happy", "run")) << "one lower-case word with a plain synonym";
    const thr::TTopic& happy = topics.at("happy");
    EXPECT_THAT(happy.Lists[2], ElementsAre("glad", "felicitous"));
    EXPECT_THAT(happy.Lists[0], ElementsAre("joy"));
    EXPECT_EQ(stats.Dropped, 2u);
    EXPECT_EQ(stats.NotOneWord, 1u);

    std::map<string, int> ranks;
    thr::AddRankedWords("run\nbig\n", 35, ranks);
    thr::AddRankedWords("happy\r\nrun\n", 10, ranks);
    EXPECT_EQ(ranks.at("run"), 10);
    const auto chosen = thr::SelectTopics(topics, ranks, 2);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].Head, "happy");
    EXPECT_EQ(chosen[1].Head, "run");
    EXPECT_THROW(thr::ReadMythes("UTF-8\nhappy\n", stats), std::runtime_error);
    EXPECT_THROW(thr::ReadMythes("UTF-8\nhappy|3\n(adj)|glad\n", stats), std::runtime_error);
}

} // namespace
