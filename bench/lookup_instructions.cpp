// The lookup loop alone, for counting instructions under callgrind (bench/instructions.sh runs it):
//   lookup_instructions prepare        makes the peers' dictionary files and the corpus, natively;
//   lookup_instructions PEER [COUNT]   loads PEER (TDictionary, Hunspell, Aspell or unordered_set) from those
//                                      files and checks a fixed sample of COUNT corpus tokens (every 7th token
//                                      from the start; 50,000 by default) inside CheckSample.
#include "BenchData.h"
#include "spelling/vlspdict.h"

#include <aspell.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <hunspell/hunspell.h>
#include <string>
#include <unordered_set>

// Kept out of line and named, so that callgrind can count exactly this function and what it calls.
extern "C" __attribute__((noinline)) size_t CheckSample(const std::vector<std::string>& sample,
                                                          const std::function<bool(const std::string&)>& check) {
    size_t found = 0;
    for (const auto& word : sample) found += check(word);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lookup_instructions prepare | PEER [COUNT]\n");
        return 2;
    }
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const std::string peer = argv[1];
    if (peer == "prepare") {
        bench::PrepareDictionaries(options);
        bench::LoadCorpusTokens(options);
        return 0;
    }
    const size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50000;
    const bench::TDictionaries files = bench::DictionaryFiles(options);
    const std::vector<std::string> tokens = bench::LoadCorpusTokens(options);
    std::vector<std::string> sample;
    for (size_t i = 0; i < tokens.size() && sample.size() < count; i += 7) sample.push_back(tokens[i]);

    std::function<bool(const std::string&)> check;
    TDictionary dictionary(files.Dct);
    std::unordered_set<std::string> set;
    Hunhandle* hun = nullptr;
    AspellSpeller* speller = nullptr;
    if (peer == "TDictionary") {
        dictionary.Open();
        // The first lookup checks the tables once; that is part of loading, not of a lookup.
        dictionary.Contains("the");
        check = [&](const std::string& w) { return dictionary.Contains(w); };
    } else if (peer == "unordered_set") {
        const std::string text = bench::ReadFile(files.PlainList);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            set.insert(text.substr(start, end - start));
        check = [&](const std::string& w) { return set.count(w) != 0; };
    } else if (peer == "Hunspell") {
        hun = Hunspell_create(files.Aff.c_str(), files.Dic.c_str());
        check = [&](const std::string& w) { return Hunspell_spell(hun, w.c_str()) != 0; };
    } else if (peer == "Aspell") {
        speller = bench::OpenAspell(files);
        check = [&](const std::string& w) {
            return aspell_speller_check(speller, w.c_str(), static_cast<int>(w.size())) == 1;
        };
    } else {
        std::fprintf(stderr, "unknown peer %s\n", peer.c_str());
        return 2;
    }
    const size_t found = CheckSample(sample, check);
    std::printf("%s: %zu of %zu sample tokens accepted\n", peer.c_str(), found, sample.size());
    if (speller) delete_aspell_speller(speller);
    if (hun) Hunspell_destroy(hun);
    return 0;
}
