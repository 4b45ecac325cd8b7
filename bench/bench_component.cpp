// bench_component: the spell-check component's word test and suggestions on the shared corpus and
// misspellings, against the bare main dictionary in the same run.
//  - CheckWord over every corpus token, with the main dictionary (the word list english.dct is made from)
//    and a user dictionary of 5,000 words, beside TDictionary::Contains alone on the same tokens.
//  - Suggestion latency per misspelling: the dictionary suggestions with case matching as a check stop
//    makes them, and the whole background run after them (near misses over the merged alphabet); median
//    and 95th percentile, and for the words of eight letters on their own.
//  - How often the intended word is among the suggestions, without and with the background run.
#include "BenchData.h"
#include "platform/backend/Headless.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspell.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr size_t UserWords = 5000;

// A user dictionary of UserWords words that the main dictionary lacks, as a user's collection of names and
// terms would be: corpus tokens first, then made-up words.
void WriteUserDictionary(const std::string& FileName, const TDictionary& Main,
                         const std::vector<std::string>& Tokens) {
    std::set<std::string> words;
    for (const auto& t : Tokens) {
        if (words.size() >= UserWords) break;
        if (!Main.Contains(t) && !Main.Contains(AnsiLowerCase(t)) && t.find('=') == std::string::npos)
            words.insert(t);
    }
    for (size_t i = 0; words.size() < UserWords; ++i) words.insert("zq" + std::to_string(i) + "x");
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out << "[Added]\nIGN_ListCount=" << words.size() << "\n";
    size_t i = 0;
    for (const auto& w : words) out << "IGN_" << i++ << "=" << w << "\n";
}

std::unique_ptr<TVelmicSpell> MakeComponent(const std::string& Dir, const std::string& Dct) {
    TConfiguration c(Dir + "velmic.cfg", "velmic", "", "", {});
    c.Clear();
    auto main = std::make_unique<TMain>(Dct);
    main->Active = main->ReadTitle();
    c.Mains.push_back(std::move(main));
    auto user = std::make_unique<TUser>(Dir + "user.udt");
    user->Active = true;
    c.Users.push_back(std::move(user));
    c.UserIndex = 0;
    c.Options = TSpellOptions{soInternet, soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated};
    c.Save();
    const std::string text = "object VelmicSpell1: TVelmicSpell\n  ConfigInAppDir = False\n  ConfigFileName = '" +
                             Dir + "velmic.cfg'\n  AlwaysActive = True\nend\n";
    auto spell = std::make_unique<TVelmicSpell>(nullptr);
    TStringStream stream(ObjectTextToBinary(text));
    ReadComponentFromStream(stream, *spell);
    return spell;
}

// The suggestions of a check stop: sorted list, lower-case form case-matched to the word, then the word.
void DictionarySuggestions(TVelmicSpell& Spell, const std::string& Word, TStringList& L) {
    L.SetSorted(true);
    const string lower = Spell.GetLowerCase(Word);
    if (lower != Word) {
        Spell.Suggest(lower, L);
        Spell.MatchCaseList(L, Word);
    }
    Spell.Suggest(Word, L);
}

struct TLatency {
    std::vector<double> All, EightLetters; // microseconds per word
    size_t Hits = 0;
    size_t Suggestions = 0;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Print(const char* name, const TLatency& l, size_t pairs) {
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %8.1f%% %8.1f\n", name, Percentile(l.All, 0.5),
                Percentile(l.All, 0.95), Percentile(l.EightLetters, 0.5), Percentile(l.EightLetters, 0.95),
                100.0 * double(l.Hits) / double(pairs), double(l.Suggestions) / double(pairs));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const bench::TDictionaries files = bench::PrepareDictionaries(options);
    const std::vector<std::string> raw = bench::LoadCorpusTokens(options);
    const std::vector<bench::TMisspelling> pairs = bench::LoadMisspellings(options);
    std::vector<std::string> tokens;
    tokens.reserve(raw.size());
    for (const auto& t : raw) tokens.push_back(Utf8ToAnsi(t));

    HeadlessReset();
    // The background run processes messages thousands of times per word with nothing to do; that is its
    // normal work here, not a stuck wait loop.
    Script().IdleLimit = 1 << 30;

    const std::string dir = options.WorkDir + "/component/";
    std::filesystem::create_directories(dir);
    TDictionary bare(files.Dct);
    bare.Open();
    WriteUserDictionary(dir + "user.udt", bare, tokens);
    auto spell = MakeComponent(dir, files.Dct);

    size_t acceptedByComponent = 0, acceptedByDictionary = 0;
    benchmark::RegisterBenchmark("component/CheckWord", [&](benchmark::State& state) {
        for (auto _ : state) {
            size_t ok = 0;
            for (const auto& t : tokens) {
                bool good = false;
                spell->CheckWord(t, good);
                ok += good;
            }
            acceptedByComponent = ok;
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.size()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("component/TDictionary_Contains", [&](benchmark::State& state) {
        for (auto _ : state) {
            size_t ok = 0;
            for (const auto& t : tokens) ok += bare.Contains(t);
            acceptedByDictionary = ok;
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.size()));
    })->Unit(benchmark::kMillisecond);

    // Words per second of both, measured once more outside Google Benchmark for the printed ratio.
    auto rate = [&](auto&& check) {
        const auto start = std::chrono::steady_clock::now();
        size_t rounds = 0;
        do {
            for (const auto& t : tokens) benchmark::DoNotOptimize(check(t));
            ++rounds;
        } while (bench::Seconds(start) < 1.0);
        return double(rounds * tokens.size()) / bench::Seconds(start);
    };

    benchmark::RunSpecifiedBenchmarks();

    const double componentRate = rate([&](const std::string& t) {
        bool good = false;
        spell->CheckWord(t, good);
        return good;
    });
    const double dictionaryRate = rate([&](const std::string& t) { return bare.Contains(t); });

    TLatency dictionaryOnly, withBackground;
    for (const auto& p : pairs) {
        const bool eight = p.Wrong.size() == 8;
        TStringList sorted;
        auto start = std::chrono::steady_clock::now();
        DictionarySuggestions(*spell, p.Wrong, sorted);
        const double dictionaryMicros = 1e6 * bench::Seconds(start);
        dictionaryOnly.All.push_back(dictionaryMicros);
        if (eight) dictionaryOnly.EightLetters.push_back(dictionaryMicros);
        dictionaryOnly.Hits += sorted.IndexOf(p.Right) >= 0;
        dictionaryOnly.Suggestions += static_cast<size_t>(sorted.Count());

        // The dialog's list: entries in order of finding, searched without regard to case.
        TStringList list;
        list.Assign(sorted);
        spell->CurrentWord = p.Wrong;
        start = std::chrono::steady_clock::now();
        spell->BackgroundSuggest(spell->GetLowerCase(p.Wrong), list, false);
        const double backgroundMicros = dictionaryMicros + 1e6 * bench::Seconds(start);
        withBackground.All.push_back(backgroundMicros);
        if (eight) withBackground.EightLetters.push_back(backgroundMicros);
        withBackground.Hits += list.IndexOf(p.Right) >= 0;
        withBackground.Suggestions += static_cast<size_t>(list.Count());
    }

    std::printf("\nword list %s (%zu words; english.dct is made from the same list), user dictionary of %zu "
                "words\ncorpus %s: %zu tokens; accepted by the component %zu, by the dictionary alone %zu\n",
                options.WordList.c_str(), files.Words.size(), UserWords, options.CorpusDir.c_str(),
                tokens.size(), acceptedByComponent, acceptedByDictionary);
    std::printf("CheckWord %.2f M words/s, TDictionary::Contains %.2f M words/s: the component's word test "
                "costs x%.2f the bare lookup (goal: at most x1.5)\n",
                componentRate / 1e6, dictionaryRate / 1e6, dictionaryRate / componentRate);
    std::printf("\n%zu misspellings (%zu of eight letters), MaxSuggestions %d, microseconds per word\n",
                pairs.size(), dictionaryOnly.EightLetters.size(), spell->MaxSuggestions());
    std::printf("%-34s %9s %9s %9s %9s %9s %8s\n", "", "median", "p95", "8: median", "8: p95", "hit rate",
                "per word");
    Print("dictionary suggestions + case", dictionaryOnly, pairs.size());
    Print("  and the background run", withBackground, pairs.size());
    std::printf("(goals: dictionary suggestions at most 100 us median; a whole background run for a word of "
                "eight letters at most 20,000 us)\n");

    spell.reset();
    benchmark::Shutdown();
    return 0;
}
