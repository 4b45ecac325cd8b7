/*
 * Checks the shipped English dictionary file directly: a known word is found and a misspelling is
 * not, the lookup matches case exactly, and Suggest offers the expected word within its limit.
 * Every word that dct::ReadWordList reads from the system list is held, and CheckDct finds no
 * problem in the file's layout. Each fixture test opens the file afresh in SetUp.
 */
#include "platform/rtl/Classes.h"
#include "spelling/vlspdict.h"
#include "tests/tools/mkdct/DctCheck.h"
#include "tools/mkdct/DctWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const char* const EnglishDctPath = VL_BINARY_DIR "/data/english.dct";
const char* const SourceList = "/usr/share/dict/american-english-large";

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class EnglishDct : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dictionary.Open()) << EnglishDctPath; }
    TDictionary Dictionary{EnglishDctPath};
};

TEST_F(EnglishDct, FindsHelloButNotHelo) {
    EXPECT_TRUE(Dictionary.Contains("hello"));
    EXPECT_FALSE(Dictionary.Contains("helo"));
    EXPECT_FALSE(Dictionary.Contains("Hello")); // the check, not the dictionary, tries other case forms
}

TEST_F(EnglishDct, SuggestsHelloForHelo) {
    TStringList list;
    list.SetSorted(true);
    Dictionary.MaxSuggestions = 10;
    Dictionary.Suggest("helo", list);
    EXPECT_GE(list.IndexOf("hello"), 0);
    // Suggest stops once the list holds more than MaxSuggestions items, so a limit of 10 allows up
    // to 11.
    EXPECT_LE(list.Count(), 11);
}

TEST_F(EnglishDct, HoldsEveryWordOfItsSourceList) {
    dct::TWordListStats stats;
    const auto words = dct::ReadWordList(ReadAll(SourceList), stats);
    ASSERT_GT(words.size(), 150000u);
    size_t missing = 0;
    for (const auto& w : words) missing += !Dictionary.Contains(w);
    EXPECT_EQ(missing, 0u);
    EXPECT_TRUE(Dictionary.Contains("aardvark's"));
    EXPECT_TRUE(Dictionary.Contains("Asunci\xF3n"));
}

TEST(EnglishDctFile, KeepsTheLayoutAndLimits) {
    const std::string file = ReadAll(EnglishDctPath);
    const TDctCheck check = CheckDct(file);
    EXPECT_TRUE(check.Problems.empty()) << check.Problems.front();
    EXPECT_GE(check.Blocks, 1u);
    // Bytes 88 to 112 hold the dictionary's name, padded with spaces to 25 characters.
    EXPECT_EQ(file.substr(88, 25), "American English         ");
}

} // namespace
