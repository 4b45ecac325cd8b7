// The shipped thesaurus read back through the component's own reader: every topic and every listed word walks
// the graph both ways, and well-known words have their meanings.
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
        ASSERT_TRUE(Thes.Loaded());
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

TEST_F(VelmicThr, WellKnownWordsHaveTheirMeanings) {
    const struct {
        const char* Word;
        Integer Kind; // list that must hold Synonym
        const char* Synonym;
    } cases[] = {{"happy", 3, "glad"}, {"big", 3, "large"}, {"run", 2, "go"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        Word index = 0;
        ASSERT_TRUE(Thes.FindWord(c.Word, index));
        TForwardNode n;
        n.Load(index, Thes.NodeStream(), Thes.LinkStream());
        ASSERT_FALSE(n.Links.empty());
        EXPECT_EQ(n.Links.front() % 5, 0) << "its own topic comes first";
        TEntry own = EntryOf(static_cast<Word>(n.Links.front() / 5));
        EXPECT_EQ(WordOf(own.Head), c.Word);
        std::vector<string> list;
        for (Word w : own.WordLists(c.Kind)) list.push_back(WordOf(w));
        EXPECT_NE(std::find(list.begin(), list.end(), c.Synonym), list.end());
        EXPECT_GT(n.Links.size(), 1u) << "it is a synonym in other topics too";
    }
    Word index = 0;
    EXPECT_FALSE(Thes.FindWord("Happy", index));
    EXPECT_FALSE(Thes.FindWord("qwzx", index));
}

} // namespace
