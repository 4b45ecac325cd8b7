// bench_lookup: load time, lookups per second and memory held of our main dictionary against Hunspell,
// GNU Aspell and a hash-set floor, all on the same word list and the same stream of words of real text; and
// the first Open of the dictionary in a fresh process (this program started again with --first-open=FILE).
#include "BenchData.h"
#include "spelling/vlspdict.h"

#include <aspell.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <hunspell/hunspell.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace {

struct TPeer {
    std::string Name;
    double LoadSeconds = 0;
    size_t Heap = 0;   // heap held after loading
    size_t Mapped = 0; // resident pages of a mapped dictionary file (ours: of its copy), after the lookups
    double LookupsPerSecond = 0;
    size_t Found = 0; // tokens accepted in one pass
};

// Loads a peer, noting the time taken and the heap and resident memory it holds afterwards.
template <class Load> void Measure(TPeer& peer, Load load) {
    const size_t heap = bench::HeapInUse();
    const double start = bench::CpuSeconds();
    load();
    peer.LoadSeconds = bench::CpuSeconds() - start;
    peer.Heap = bench::HeapInUse() - heap;
}

// One benchmark per peer: a pass over every token of the corpus per iteration.
template <class Check> void Register(TPeer& peer, const std::vector<std::string>& tokens, Check check) {
    benchmark::RegisterBenchmark(("lookup/" + peer.Name).c_str(), [&peer, &tokens,
                                                                   check](benchmark::State& state) {
        size_t found = 0;
        const double start = bench::CpuSeconds();
        for (auto _ : state) {
            found = 0;
            for (const auto& t : tokens) found += check(t);
            benchmark::DoNotOptimize(found);
        }
        const double seconds = bench::CpuSeconds() - start;
        const double lookups = static_cast<double>(state.iterations()) * static_cast<double>(tokens.size());
        state.SetItemsProcessed(static_cast<int64_t>(lookups));
        peer.LookupsPerSecond = lookups / seconds;
        peer.Found = found;
    })->Unit(benchmark::kMillisecond);
}

size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The child's part: one Open of the file, its CPU time and the resident memory it added (the first run of
// the code that reads the file included), the CPU time of the first lookup after it, which checks the
// tables, and the two times together, on one line.
int FirstOpen(const std::string& fileName) {
    TDictionary dictionary(fileName);
    const size_t before = ResidentBytes();
    const double start = bench::CpuSeconds();
    const bool opened = dictionary.Open();
    const double seconds = bench::CpuSeconds() - start;
    const size_t added = ResidentBytes() - before;
    const double lookupStart = bench::CpuSeconds();
    benchmark::DoNotOptimize(dictionary.Contains("the"));
    const double lookupSeconds = bench::CpuSeconds() - lookupStart;
    std::printf("%.6f %zu %.6f %.6f\n", seconds, added, lookupSeconds, seconds + lookupSeconds);
    return opened ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--first-open=", 0) == 0) return FirstOpen(argv[i] + 13);
    benchmark::Initialize(&argc, argv);
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const bench::TDictionaries files = bench::PrepareDictionaries(options);
    const std::vector<std::string> tokens = bench::LoadCorpusTokens(options);
    std::printf("word list: %s (%zu words); corpus: %s (%zu tokens)\n", options.WordList.c_str(),
                files.Words.size(), options.CorpusDir.c_str(), tokens.size());

    TPeer floor{"unordered_set"}, ours{"TDictionary"}, hunspell{"Hunspell"}, aspell{"Aspell"};

    std::unordered_set<std::string> set;
    Measure(floor, [&] {
        const std::string text = bench::ReadFile(files.PlainList);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            set.insert(text.substr(start, end - start));
    });

    TDictionary dictionary(files.Dct);
    // The tables are checked on the first lookup after Open: that belongs to the load.
    Measure(ours, [&] {
        dictionary.Open();
        benchmark::DoNotOptimize(dictionary.Contains("the"));
    });

    Hunhandle* hun = nullptr;
    Measure(hunspell, [&] { hun = Hunspell_create(files.Aff.c_str(), files.Dic.c_str()); });

    AspellSpeller* speller = nullptr;
    Measure(aspell, [&] { speller = bench::OpenAspell(files); });

    Register(floor, tokens, [&](const std::string& t) { return set.count(t) != 0; });
    Register(ours, tokens, [&](const std::string& t) { return dictionary.Contains(t); });
    Register(hunspell, tokens, [&](const std::string& t) { return Hunspell_spell(hun, t.c_str()) != 0; });
    Register(aspell, tokens, [&](const std::string& t) {
        return aspell_speller_check(speller, t.c_str(), static_cast<int>(t.size())) == 1;
    });
    benchmark::RunSpecifiedBenchmarks();
    // Aspell maps its master dictionary rather than reading it: the pages the lookups touched count too.
    aspell.Mapped = bench::MappedResident(files.AspellMaster);
    // Ours reads its tables in place from its copy of the file, a mapped memory file.
    ours.Mapped = bench::CopyResident(files.Dct);
    std::vector<double> first = bench::MediansOfFreshRuns("--first-open=" + files.Dct, 21);
    first.resize(4);

    auto held = [](const TPeer& p) { return static_cast<double>(p.Heap + p.Mapped); };
    std::printf("\n%-14s %10s %14s %12s %12s %12s\n", "peer", "load ms", "lookups/s", "heap KiB",
                "mapped KiB", "accepted");
    for (const TPeer* p : {&ours, &hunspell, &aspell, &floor})
        std::printf("%-14s %10.1f %14.0f %12zu %12zu %11.2f%%\n", p->Name.c_str(), 1000 * p->LoadSeconds,
                    p->LookupsPerSecond, p->Heap / 1024, p->Mapped / 1024,
                    100.0 * static_cast<double>(p->Found) / static_cast<double>(tokens.size()));
    std::printf("\nratios (TDictionary / peer): lookup speed, load time (both in CPU time), memory held (heap +\n"
                "mapped)\n");
    for (const TPeer* p : {&hunspell, &aspell, &floor})
        std::printf("  vs %-14s speed x%.2f   load x%.2f   memory x%.2f\n", p->Name.c_str(),
                    ours.LookupsPerSecond / p->LookupsPerSecond, ours.LoadSeconds / p->LoadSeconds,
                    held(ours) / held(*p));
    std::printf(
        "\ngoals: speed x%.2f of Aspell (at least x3), x%.2f of the unordered_set floor (at least x1.3);\n"
        "       first Open and the first lookup in a fresh process %.3f ms of CPU (at most 1; medians of\n"
        "       21 runs: the Open %.3f ms, the first lookup, which checks the tables, %.3f ms); resident\n"
        "       memory the Open adds %.2f MB (code run for the first time included), memory the\n"
        "       dictionary holds after the lookups %.2f MB (at most 0.6)\n",
        ours.LookupsPerSecond / aspell.LookupsPerSecond, ours.LookupsPerSecond / floor.LookupsPerSecond,
        1000 * first[3], 1000 * first[0], 1000 * first[2], first[1] / 1e6, held(ours) / 1e6);
    std::printf("(\"accepted\" differs by design: TDictionary matches case exactly, the peers also accept a\n"
                " capitalised or all-capitals form of a listed word; the check tries those forms itself.)\n");

    delete_aspell_speller(speller);
    Hunspell_destroy(hun);
    benchmark::Shutdown();
    return 0;
}
