// The thesaurus compiler: what it writes reads back through the component's reader, shared endings are stored
// once, limits are refused, and topics are chosen from a mythes text by commonness with their lists ordered
// by meaning and commonness.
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

TEST(ThrSource, MythesMeaningsKeepOneWordSynonymsAndSimilarTermsButNoGenericTermsOrAntonyms) {
    const std::string text = "UTF-8\n"
                             "happy|2\n"
                             "(adj)|blessed (similar term)|glad (related term)|well chosen|unhappy (antonym)\n"
                             "(noun)|joy|feeling (generic term)\n"
                             "Paris|1\n"
                             "(noun)|capital\n"
                             "run away|1\n"
                             "(verb)|flee\n"
                             "caf\xc3\xa9|1\n"
                             "(noun)|coffeehouse|caf\xc3\xa9\n"
                             "run|2\n"
                             "(verb)|go|run\n"
                             "(other)|ignored\n"
                             "run|1\n"
                             "(noun)|tally\n";
    thr::TSourceStats stats;
    const auto topics = thr::ReadMythes(text, stats);
    EXPECT_EQ(stats.Entries, 6u);
    std::vector<string> heads;
    for (const auto& [head, t] : topics) heads.push_back(head);
    EXPECT_THAT(heads, ElementsAre("happy", "run")) << "one lower-case word";
    const thr::TSourceTopic& happy = topics.at("happy");
    ASSERT_EQ(happy.Senses.size(), 2u);
    EXPECT_EQ(happy.Senses[0].Part, 2);
    ASSERT_EQ(happy.Senses[0].Terms.size(), 2u);
    EXPECT_EQ(happy.Senses[0].Terms[0].Word, "blessed");
    EXPECT_FALSE(happy.Senses[0].Terms[0].Plain);
    EXPECT_EQ(happy.Senses[0].Terms[1].Word, "glad");
    EXPECT_EQ(happy.Senses[1].Terms[0].Word, "joy");
    EXPECT_TRUE(happy.Senses[1].Terms[0].Plain);
    EXPECT_EQ(stats.Dropped, 2u) << "the antonym and the generic term";
    EXPECT_EQ(stats.NotOneWord, 1u);
    ASSERT_EQ(topics.at("run").Senses.size(), 2u) << "entries of one head are joined, the other part dropped";
    EXPECT_EQ(topics.at("run").Senses[1].Terms[0].Word, "tally");
    EXPECT_THROW(thr::ReadMythes("UTF-8\nhappy\n", stats), std::runtime_error);
    EXPECT_THROW(thr::ReadMythes("UTF-8\nhappy|3\n(adj)|glad\n", stats), std::runtime_error);
}

TEST(ThrSource, FrequencyTableIsReadAndBadLinesAreRefused) {
    std::map<string, double> f;
    thr::AddFrequencies("# made by a script\n\nquick\t2500\r\nrapid\t1200.5\n", f);
    EXPECT_EQ(f.size(), 2u);
    EXPECT_EQ(f.at("quick"), 2500);
    EXPECT_EQ(f.at("rapid"), 1200.5);
    for (const char* bad : {"quick 2500\n", "quick\t\n", "\t3\n", "quick\t25x\n", "quick\t-1\n"})
        EXPECT_THROW(thr::AddFrequencies(bad, f), std::runtime_error) << bad;
}

// A small source whose heads and words have ranks and frequencies: the choice of topics and the order of
// their lists.
class ThrSelection : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = "UTF-8\n"
                                 "fast|4\n"
                                 "(adj)|rapid (similar term)|hot (similar term)|pulchritudinous (similar term)|"
                                 "quick (similar term)|slow (antonym)\n"
                                 "(adj)|firm|loyal\n"
                                 "(adj)|secured|locked\n"
                                 "(noun)|fasting\n"
                                 "hot|8\n"
                                 "(adj)|warm (similar term)\n"
                                 "(adj)|spicy\n"
                                 "(adj)|fiery\n"
                                 "(adj)|fast (similar term)\n"
                                 "(noun)|heat\n"
                                 "(noun)|warmth\n"
                                 "(noun)|fast\n"
                                 "(noun)|other\n"
                                 "quick|1\n"
                                 "(adj)|fast (similar term)\n"
                                 "rapid|1\n"
                                 "(adj)|fast (similar term)\n"
                                 "beautiful|1\n"
                                 "(adj)|lovely (similar term)|pulchritudinous (similar term)|ugly (antonym)\n"
                                 "obscure|1\n"
                                 "(adj)|pulchritudinous (similar term)\n"
                                 "isthmus|1\n"
                                 "(noun)|neck\n"
                                 "sleepy|1\n"
                                 "(adj)|drowsy\n"
                                 "yell|1\n"
                                 "(verb)|shout\n";
        thr::TSourceStats stats;
        Source = thr::ReadMythes(text, stats);
        thr::AddRankedWords("fast\nhot\nquick\nrapid\nbeautiful\nlovely\n", 10, C.Ranks);
        thr::AddRankedWords("isthmus\nsleepy\nyell\nobscure\n", 35, C.Ranks);
        thr::AddRankedWords("pulchritudinous\n", 70, C.Ranks);
        thr::AddFrequencies("hot\t9000\nquick\t5000\nrapid\t4000\nfast\t100\nlocked\t3000\nsecured\t2000\n"
                            "isthmus\t60\nsleepy\t2800\nyell\t1500\n",
                            C.Frequencies);
    }
    std::map<string, thr::TSourceTopic> Source;
    thr::TCommonness C;
};

TEST_F(ThrSelection, ListsPutTheFirstMeaningFirstAndItsCloseAndCommonWordsFirst) {
    const thr::TTopic fast = thr::MakeTopic(Source.at("fast"), Source, C);
    // Meaning 1 first; within it "hot" is listed by frequency only after the words whose own first meanings
    // hold "fast"; the unknown word and the antonym are left out. Then meaning 2 as the source lists it, then
    // meaning 3 by frequency.
    EXPECT_THAT(fast.Lists[2], ElementsAre("quick", "rapid", "hot", "firm", "loyal", "locked", "secured"));
    EXPECT_THAT(fast.Lists[0], ElementsAre("fasting"));
    EXPECT_TRUE(fast.Lists[1].empty());
    const thr::TTopic beautiful = thr::MakeTopic(Source.at("beautiful"), Source, C);
    EXPECT_THAT(beautiful.Lists[2], ElementsAre("lovely")) << "a similar term alone makes a topic";
}

TEST_F(ThrSelection, TopicsAreChosenByRankThenFrequencyAndNeedAWord) {
    std::vector<string> heads;
    for (const thr::TTopic& t : thr::SelectTopics(Source, C, 7)) heads.push_back(t.Head);
    // Rank 10 by frequency ("beautiful" has none), then rank 35 by frequency; "obscure" has no known word
    // left and is no candidate; the cut at 7 drops the rarest of rank 35.
    EXPECT_THAT(heads, ElementsAre("hot", "quick", "rapid", "fast", "beautiful", "sleepy", "yell"));
}

} // namespace
