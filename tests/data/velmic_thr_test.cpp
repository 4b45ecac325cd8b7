// The shipped thesaurus read back through the component's own reader: every topic and every listed word walks
// the graph both ways, common words have topics, and the synonyms people expect come first.
#include "platform/backend/Headless.h"
#include "thesaurus/vlthes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

const char* const VelmicThrPath = VL_BINARY_DIR "/data/VELMIC.THR";

class VelmicThr : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        Thes.LoadFromFile(VelmicThrPath);
        ASSERT_TRUE(Thes.IsLoaded());
    }
    void TearDown() override { HeadlessReset(); }
    TEntry EntryOf(Word Index) {
        TEntry e;
        e.Load(Index, Thes.EntryStream(), Thes.EntryWordStream());
        return e;
    }
    string WordOf(Word Index) {
        string w;
        Thes.GetWord(w, Index);
        return w;
    }
    std::vector<Word> LinksOf(const string& W) {
        Word index = 0;
        EXPECT_TRUE(Thes.FindWord(W, index)) << W;
        TForwardNode n;
        n.Load(index, Thes.NodeStream(), Thes.LinkStream());
        return n.Links;
    }
    // The number of the word's own topic: its first link, as a head.
    Word OwnTopic(const string& W) {
        const std::vector<Word> links = LinksOf(W);
        if (links.empty() || links.front() % 5 != 0) {
            ADD_FAILURE() << W << " has no topic of its own";
            return 0;
        }
        EXPECT_EQ(WordOf(EntryOf(links.front() / 5).Head), W);
        return links.front() / 5;
    }
    TThesaurus Thes{nullptr};
};

TEST_F(VelmicThr, FillsTheFormatToItsCeiling) {
    EXPECT_EQ(Thes.EntryCount, 13107);
    EXPECT_LE(Thes.NodeCount, 65536);
    EXPECT_GT(Thes.NodeCount, 30000);
    EXPECT_LT(Thes.LinkAreaSize, 1 << 21);
}

TEST_F(VelmicThr, EveryTopicAndEveryListedWordIsFoundAtItsOwnNode) {
    std::set<Word> seen;
    size_t words = 0;
    for (Integer e = 0; e < Thes.EntryCount; ++e) {
        TEntry entry = EntryOf(static_cast<Word>(e));
        std::vector<Word> nodes{entry.Head};
        for (Integer k = 1; k <= 4; ++k) {
            const auto& list = entry.WordLists(k);
            nodes.insert(nodes.end(), list.begin(), list.end());
        }
        for (Word node : nodes) {
            if (!seen.insert(node).second) continue;
            ++words;
            const string w = WordOf(node);
            Word found = 0;
            ASSERT_TRUE(Thes.FindWord(w, found)) << w;
            ASSERT_EQ(found, node) << w;
            // The topic itself links back to it.
            TForwardNode n;
            n.Load(node, Thes.NodeStream(), Thes.LinkStream());
            ASSERT_FALSE(n.Links.empty()) << w;
        }
    }
    EXPECT_GT(words, 20000u);
}

// Words people look up have a topic of their own, listed first among the word's links.
TEST_F(VelmicThr, CommonWordsHaveTopicsOfTheirOwn) {
    for (const char* w : {"sleepy", "quaint", "surgeon", "swift", "sorrow", "stubborn", "yell", "beautiful",
                          "afraid", "happy", "house", "walk"}) {
        SCOPED_TRACE(w);
        OwnTopic(w);
    }
    Word index = 0;
    EXPECT_FALSE(Thes.FindWord("Happy", index));
    EXPECT_FALSE(Thes.FindWord("qwzx", index));
}

// The words a person expects come among the first five of the list, the main meaning before the rare ones.
TEST_F(VelmicThr, ExpectedSynonymsComeFirst) {
    const struct {
        const char* Word;
        Integer Kind; // list that must hold Synonym among its first five
        const char* Synonym;
    } cases[] = {{"happy", 3, "glad"},       {"happy", 3, "cheerful"},   {"big", 3, "large"},
                 {"fast", 3, "quick"},       {"fast", 3, "rapid"},       {"beautiful", 3, "pretty"},
                 {"beautiful", 3, "lovely"}, {"afraid", 3, "frightened"}, {"afraid", 3, "scared"},
                 {"car", 1, "automobile"},   {"think", 2, "believe"},    {"help", 2, "assist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Word) + " " + c.Synonym);
        const Word topic = OwnTopic(c.Word);
        TEntry own = EntryOf(topic);
        std::vector<string> list;
        for (Word w : own.WordLists(c.Kind)) list.push_back(WordOf(w));
        if (list.size() > 5) list.resize(5);
        EXPECT_NE(std::find(list.begin(), list.end(), c.Synonym), list.end());
        const std::vector<Word> back = LinksOf(c.Synonym);
        EXPECT_NE(std::find(back.begin(), back.end(), topic * 5 + c.Kind), back.end()) << "linked back";
    }
}

} // namespace
