// bench_suggest: our main dictionary's suggestions (a sorted, case-insensitive list, MaxSuggestions 50)
// against Hunspell's suggest on real misspellings: time per word and how often the intended word is among
// the suggestions. The two differ in kind: ours tries fixed one- and two-letter edits in order and keeps
// the first 51 found, unranked; Hunspell ranks candidates of several kinds, n-grams included.
#include "BenchData.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <hunspell/hunspell.h>

namespace {

struct TResult {
    double SecondsPerWord = 0;
    size_t Hits = 0;
    size_t Suggestions = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const bench::TDictionaries files = bench::PrepareDictionaries(options);
    const std::vector<bench::TMisspelling> pairs = bench::LoadMisspellings(options);

    TDictionary dictionary(files.Dct);
    dictionary.Open();
    dictionary.MaxSuggestions = 50;
    Hunhandle* hun = Hunspell_create(files.Aff.c_str(), files.Dic.c_str());

    TResult ours, oursLower, hunspell;
    // As the misspellings stand, and once more lower-cased: the dictionary matches case exactly, and the
    // spell checker, not the dictionary, tries the other case forms of a word.
    for (const bool lower : {false, true}) {
        TResult& result = lower ? oursLower : ours;
        benchmark::RegisterBenchmark(
            lower ? "suggest/TDictionary_lowercased" : "suggest/TDictionary",
            [&, lower](benchmark::State& state) {
                const auto start = std::chrono::steady_clock::now();
                for (auto _ : state) {
                    result = TResult{};
                    for (const auto& p : pairs) {
                        TStringList list;
                        list.SetSorted(true);
                        dictionary.Suggest(lower ? AnsiLowerCase(p.Wrong) : p.Wrong, list);
                        result.Hits += list.IndexOf(p.Right) >= 0;
                        result.Suggestions += static_cast<size_t>(list.Count());
                    }
                }
                result.SecondsPerWord =
                    bench::Seconds(start) / static_cast<double>(state.iterations() * pairs.size());
            })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("suggest/Hunspell",
                                 [&](benchmark::State& state) {
                                     const auto start = std::chrono::steady_clock::now();
                                     for (auto _ : state) {
                                         hunspell = TResult{};
                                         for (const auto& p : pairs) {
                                             char** list = nullptr;
                                             const int n = Hunspell_suggest(hun, &list, p.Wrong.c_str());
                                             bool hit = false;
                                             for (int i = 0; i < n; ++i)
                                                 hit = hit || AnsiSameText(list[i], p.Right);
                                             hunspell.Hits += hit;
                                             hunspell.Suggestions += static_cast<size_t>(n);
                                             Hunspell_free_list(hun, &list, n);
                                         }
                                     }
                                     hunspell.SecondsPerWord =
                                         bench::Seconds(start) /
                                         static_cast<double>(state.iterations() * pairs.size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();

    const double n = static_cast<double>(pairs.size());
    std::printf("\n%zu misspellings, word list %s (%zu words)\n", pairs.size(), options.WordList.c_str(),
                files.Words.size());
    std::printf("%-12s %14s %12s %16s\n", "peer", "us per word", "hit rate", "suggestions/word");
    for (const auto& [name, r] : {std::pair{"TDictionary", ours}, std::pair{"  lowercased", oursLower},
                                  std::pair{"Hunspell", hunspell}})
        std::printf("%-12s %14.1f %11.1f%% %16.1f\n", name, 1e6 * r.SecondsPerWord,
                    100.0 * double(r.Hits) / n, double(r.Suggestions) / n);
    std::printf("ratio (TDictionary / Hunspell): time per word x%.5f (Hunspell takes %.0f times as long), "
                "hit rate x%.2f\n",
                ours.SecondsPerWord / hunspell.SecondsPerWord, hunspell.SecondsPerWord / ours.SecondsPerWord,
                double(ours.Hits) / double(hunspell.Hits));
    std::printf("(a hit: the intended word is among the suggestions, compared without regard to case)\n");

    Hunspell_destroy(hun);
    benchmark::Shutdown();
    return 0;
}
