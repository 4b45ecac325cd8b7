// bench_suggest: our main dictionary's suggestions (a sorted, case-insensitive list, MaxSuggestions 50)
// against GNU Aspell's and Hunspell's suggest on real misspellings: time per word (mean and median) and how
// often the intended word is among the suggestions; then the time for very long words. The peers differ in
// kind: ours tries fixed one- and two-letter edits in order and keeps the first 51 found, unranked; the peers
// rank candidates of several kinds (sound-alike keys, n-grams).
#include "BenchData.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <aspell.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <hunspell/hunspell.h>

namespace {

// Holds one peer's figures. The mean per word covers every pass, while hits, suggestion counts and
// per-word times come only from the last pass, because the benchmark body resets the whole result
// at the start of each pass.
struct TResult {
    double SecondsPerWord = 0;
    size_t Hits = 0;
    size_t Suggestions = 0;
    std::vector<double> Times; // per word, in the last pass

    // Works on a copy so the method stays const, and nth_element only partly orders the copy. For
    // an even count it takes the upper of the two middle values: with 4 times it returns index 2,
    // the third smallest. With no times it returns 0.
    double Median() const {
        std::vector<double> t = Times;
        if (t.empty()) return 0;
        std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
        return t[t.size() / 2];
    }
};

// Runs one word through suggest, timing it (in CPU time) into the result.
template <class Suggest> void Timed(TResult& result, Suggest suggest) {
    // Only the suggest call sits inside the timing. Building the list, checking for a hit and
    // freeing the peer's result all stay outside it.
    const double start = bench::CpuSeconds();
    suggest();
    result.Times.push_back(bench::CpuSeconds() - start);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const bench::TDictionaries files = bench::PrepareDictionaries(options);
    const std::vector<bench::TMisspelling> pairs = bench::LoadMisspellings(options);

    TDictionary dictionary(files.Dct);
    dictionary.Open();
    // Every TDictionary call below uses this limit, the long-word runs at the end included.
    dictionary.MaxSuggestions = 50;
    Hunhandle* hun = Hunspell_create(files.Aff.c_str(), files.Dic.c_str());
    AspellSpeller* speller = bench::OpenAspell(files);

    // The lowercased pass keeps its own result, so the table can show both rows of our dictionary
    // side by side.
    TResult ours, oursLower, hunspell, aspell;
    // As the misspellings stand, and once more lower-cased: the dictionary matches case exactly, and the
    // spell checker, not the dictionary, tries the other case forms of a word.
    for (const bool lower : {false, true}) {
        TResult& result = lower ? oursLower : ours;
        benchmark::RegisterBenchmark(
            lower ? "suggest/TDictionary_lowercased" : "suggest/TDictionary",
            [&, lower](benchmark::State& state) {
                // A steady-clock start taken outside the loop. SecondsPerWord therefore counts all
                // the work of every pass, list handling and hit checks included, and divides it by
                // passes times misspellings, unlike the CPU-only per-word Times.
                const auto start = std::chrono::steady_clock::now();
                for (auto _ : state) {
                    // Reset so that Hits, Suggestions and Times describe the last pass alone and
                    // do not add up over passes.
                    result = TResult{};
                    for (const auto& p : pairs) {
                        // A fresh sorted list for each word, so suggestions left from an earlier
                        // word never count as a hit.
                        TStringList list;
                        list.SetSorted(true);
                        const string word = lower ? AnsiLowerCase(p.Wrong) : p.Wrong;
                        Timed(result, [&] { dictionary.Suggest(word, list); });
                        // The comparison adds 1 when the intended word is in the list and 0 when
                        // it is not.
                        result.Hits += list.IndexOf(p.Right) >= 0;
                        result.Suggestions += static_cast<size_t>(list.Count());
                    }
                }
                result.SecondsPerWord =
                    bench::Seconds(start) / static_cast<double>(state.iterations() * pairs.size());
            })
            ->Unit(benchmark::kMillisecond);
    }
    // Only one iteration runs here, so Hunspell's mean and median both come from a single pass
    // over the misspellings.
    benchmark::RegisterBenchmark("suggest/Hunspell",
                                 [&](benchmark::State& state) {
                                     const auto start = std::chrono::steady_clock::now();
                                     for (auto _ : state) {
                                         hunspell = TResult{};
                                         for (const auto& p : pairs) {
                                             char** list = nullptr;
                                             int n = 0;
                                             Timed(hunspell, [&] {
                                                 // Hunspell returns the count and fills list. The
                                                 // list is freed after the hit check, outside the
                                                 // timed part.
                                                 n = Hunspell_suggest(hun, &list, p.Wrong.c_str());
                                             });
                                             bool hit = false;
                                             // The short-circuit skips the comparison once a hit
                                             // is found, but the loop still walks all n entries.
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
    // Aspell runs as many passes as the benchmark library chooses, like ours, while Hunspell is
    // fixed to one.
    benchmark::RegisterBenchmark("suggest/Aspell",
                                 [&](benchmark::State& state) {
                                     const auto start = std::chrono::steady_clock::now();
                                     for (auto _ : state) {
                                         aspell = TResult{};
                                         for (const auto& p : pairs) {
                                             const AspellWordList* list = nullptr;
                                             Timed(aspell, [&] {
                                                 list = aspell_speller_suggest(speller, p.Wrong.c_str(),
                                                                               static_cast<int>(p.Wrong.size()));
                                             });
                                             // The word list belongs to the speller, so only the
                                             // enumeration made from it is deleted below. The
                                             // count comes from walking every entry.
                                             AspellStringEnumeration* e = aspell_word_list_elements(list);
                                             bool hit = false;
                                             size_t count = 0;
                                             while (const char* w = aspell_string_enumeration_next(e)) {
                                                 hit = hit || AnsiSameText(w, p.Right);
                                                 ++count;
                                             }
                                             delete_aspell_string_enumeration(e);
                                             aspell.Hits += hit;
                                             aspell.Suggestions += count;
                                         }
                                     }
                                     aspell.SecondsPerWord =
                                         bench::Seconds(start) /
                                         static_cast<double>(state.iterations() * pairs.size());
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    // The divisor for the hit rate and suggestions per word. Each peer is judged over the same set
    // of misspellings.
    const double n = static_cast<double>(pairs.size());
    std::printf("\n%zu misspellings, word list %s (%zu words)\n", pairs.size(), options.WordList.c_str(),
                files.Words.size());
    std::printf("%-12s %14s %14s %12s %16s\n", "peer", "us per word", "median us", "hit rate",
                "suggestions/word");
    // Pointers keep the rows tied to the filled results. The lowercased row is indented so it
    // reads as a variant of ours.
    for (const auto& [name, r] : {std::pair{"TDictionary", &ours}, std::pair{"  lowercased", &oursLower},
                                  std::pair{"Aspell", &aspell}, std::pair{"Hunspell", &hunspell}})
        std::printf("%-12s %14.1f %14.1f %11.1f%% %16.1f\n", name, 1e6 * r->SecondsPerWord, 1e6 * r->Median(),
                    100.0 * double(r->Hits) / n, double(r->Suggestions) / n);
    // The medians compare only the CPU time of the suggest calls, without the list handling that
    // the mean includes.
    std::printf("median per word (CPU time): %.4f ms (goal: at most 0.02 ms); x%.3f of Aspell's median, x%.5f of "
                "Hunspell's\n",
                1000 * ours.Median(), ours.Median() / aspell.Median(), ours.Median() / hunspell.Median());
    // The second figure is the inverse of the first: a ratio of 0.01 prints as 100 times as long.
    std::printf("ratio (TDictionary / Hunspell): time per word x%.5f (Hunspell takes %.0f times as long), "
                "hit rate x%.2f\n",
                ours.SecondsPerWord / hunspell.SecondsPerWord, hunspell.SecondsPerWord / ours.SecondsPerWord,
                double(ours.Hits) / double(hunspell.Hits));
    std::printf("(a hit: the intended word is among the suggestions, compared without regard to case)\n");


    // Very long words: no candidate of a word longer than the longest dictionary word can be found.
    std::printf("\nvery long words (letters: ms for one Suggest):");
    // Each length gets a new word from the same generator with seed 7, so every run tests the same
    // letters. The first step gives 7 * 1664525 + 1013904223 = 1025555898; shifted right by 16
    // that is 15648, and 15648 % 26 = 22, so the word starts with 'w'.
    for (const size_t length : {size_t(4000), size_t(8000), size_t(100000)}) {
        string word;
        uint32_t seed = 7;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            word += static_cast<char>('a' + (seed >> 16) % 26);
        }
        // An unsorted list, since only the time matters here and no hit is checked.
        TStringList list;
        // One call per length, timed once in CPU time, with no median over several runs.
        const double start = bench::CpuSeconds();
        dictionary.Suggest(word, list);
        std::printf("  %zu: %.3f", length, 1000 * (bench::CpuSeconds() - start));
    }
    std::printf("  (goal for 100000: a few ms)\n");

    // The peers are freed only after every benchmark and report that uses them has finished.
    delete_aspell_speller(speller);
    Hunspell_destroy(hun);
    benchmark::Shutdown();
    return 0;
}
