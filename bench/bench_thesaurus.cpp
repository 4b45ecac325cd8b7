// The shipped thesaurus: loading VELMIC.THR (also as the first load of a fresh process: this program started
// again with --first-load=FILE), finding a word, and a whole lookup (find, decode every topic the word links
// to, the topic's head and its four lists as text), over every topic head; the memory the loaded file takes.
// MyThes on the full mythes data in the same run is the peer (its lookup reads the data file). Prints the
// ratios and the goals after the table.
#include "BenchData.h"
#include "thesaurus/vlthes.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <mythes.hxx>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const ThrPath = VL_BINARY_DIR "/data/VELMIC.THR";
const char* const MythesIdx = "/usr/share/mythes/th_en_US_v2.idx";
const char* const MythesDat = "/usr/share/mythes/th_en_US_v2.dat";

// What the cases measured, for the ratios: CPU seconds per load and per lookup, bytes held after a load.
struct TFigures {
    double Load = 0, FindWord = 0, Lookup = 0;
    size_t Memory = 0;
};
TFigures Velmic, Mythes;

// CPU seconds per iteration of the loop that ran since Start.
double PerIteration(const benchmark::State& state, double Start) {
    return (bench::CpuSeconds() - Start) / static_cast<double>(state.iterations());
}

TThesaurus& Loaded() {
    static TThesaurus* thes = [] {
        auto* t = new TThesaurus(nullptr);
        t->LoadFromFile(ThrPath);
        return t;
    }();
    return *thes;
}

// Every topic head of the shipped file, as text.
const std::vector<string>& Heads() {
    static const std::vector<string> heads = [] {
        TThesaurus& t = Loaded();
        std::vector<string> h;
        TEntry e;
        for (Integer i = 0; i < t.EntryCount; ++i) {
            e.Load(static_cast<Word>(i), t.EntryStream(), t.EntryWordStream());
            string w;
            t.GetWord(w, e.Head);
            h.push_back(w);
        }
        return h;
    }();
    return heads;
}

// A new component that reads the file, and frees it, each time.
void BM_Velmic_Load(benchmark::State& state) {
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        TThesaurus t(nullptr);
        t.LoadFromFile(ThrPath);
        benchmark::DoNotOptimize(t.NodeCount);
    }
    Velmic.Load = PerIteration(state, start);
    // What one loaded file holds, outside the timed loop: the heap it took and its copy of the file, a mapped
    // memory file.
    const size_t before = bench::HeapInUse();
    TThesaurus t(nullptr);
    t.LoadFromFile(ThrPath);
    const size_t heap = bench::HeapInUse() - before;
    const size_t copy = bench::CopyResident(ThrPath);
    Velmic.Memory = heap + copy;
    state.counters["heap_bytes"] = static_cast<double>(heap);
    state.counters["copy_bytes"] = static_cast<double>(copy);
    state.counters["memory_bytes"] = static_cast<double>(heap + copy);
}
BENCHMARK(BM_Velmic_Load)->Unit(benchmark::kMillisecond);

// As a component with DemandLoad reads the file for each lookup: unloaded, then read again.
void BM_Velmic_Reload(benchmark::State& state) {
    TThesaurus t(nullptr);
    for (auto _ : state) {
        t.SetLoaded(false);
        t.LoadFromFile(ThrPath);
        benchmark::DoNotOptimize(t.NodeCount);
    }
}
BENCHMARK(BM_Velmic_Reload)->Unit(benchmark::kMillisecond);

void BM_MyThes_Load(benchmark::State& state) {
    size_t heap = 0;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        const size_t before = bench::HeapInUse();
        MyThes m(MythesIdx, MythesDat);
        heap = bench::HeapInUse() - before;
        benchmark::DoNotOptimize(&m);
    }
    Mythes.Load = PerIteration(state, start);
    Mythes.Memory = heap;
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_MyThes_Load)->Unit(benchmark::kMillisecond);

void BM_Velmic_FindWord(benchmark::State& state) {
    TThesaurus& t = Loaded();
    const std::vector<string>& heads = Heads();
    size_t i = 0;
    Word index = 0;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        if (!t.FindWord(heads[i], index)) state.SkipWithError("a topic head was not found");
        benchmark::DoNotOptimize(index);
        if (++i == heads.size()) i = 0;
    }
    Velmic.FindWord = PerIteration(state, start);
}
BENCHMARK(BM_Velmic_FindWord);

void BM_Velmic_Lookup(benchmark::State& state) {
    TThesaurus& t = Loaded();
    const std::vector<string>& heads = Heads();
    size_t i = 0;
    size_t words = 0;
    TForwardNode node;
    TEntry entry;
    string w;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        Word index = 0;
        t.FindWord(heads[i], index);
        node.Load(index, t.NodeStream(), t.LinkStream());
        for (Word link : node.Links) {
            entry.Load(static_cast<Word>(link / 5), t.EntryStream(), t.EntryWordStream());
            t.GetWord(w, entry.Head);
            for (Integer k = 1; k <= 4; ++k)
                for (Word n : entry.WordLists(k)) {
                    t.GetWord(w, n);
                    ++words;
                }
        }
        if (++i == heads.size()) i = 0;
    }
    Velmic.Lookup = PerIteration(state, start);
    state.counters["words_per_lookup"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Velmic_Lookup);

void BM_MyThes_Lookup(benchmark::State& state) {
    static MyThes m(MythesIdx, MythesDat);
    const std::vector<string>& heads = Heads();
    size_t i = 0;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        mentry* meanings = nullptr;
        const int n = m.Lookup(heads[i].c_str(), static_cast<int>(heads[i].size()), &meanings);
        benchmark::DoNotOptimize(meanings);
        m.CleanUpAfterLookup(&meanings, n);
        if (++i == heads.size()) i = 0;
    }
    Mythes.Lookup = PerIteration(state, start);
}
BENCHMARK(BM_MyThes_Lookup);

// The child's part: the first load of the file in this process, in CPU seconds.
int FirstLoad(const char* fileName) {
    TThesaurus t(nullptr);
    const double start = bench::CpuSeconds();
    t.LoadFromFile(fileName);
    std::printf("%.6f\n", bench::CpuSeconds() - start);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--first-load=", 0) == 0) return FirstLoad(argv[i] + 13);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> first = bench::MediansOfFreshRuns(std::string("--first-load=") + ThrPath, 21);
    first.resize(1);
    if (Velmic.Load > 0 && Mythes.Load > 0 && Velmic.Lookup > 0 && Mythes.Lookup > 0 && Mythes.Memory > 0)
        std::printf("\nratios (TThesaurus / MyThes, CPU time): load x%.4f, lookup x%.2f, memory held x%.2f\n",
                    Velmic.Load / Mythes.Load, Velmic.Lookup / Mythes.Lookup,
                    static_cast<double>(Velmic.Memory) / static_cast<double>(Mythes.Memory));
    std::printf(
        "\ngoals: load %.3f ms of CPU (at most 1), the first load of a fresh process %.3f ms (at most 1;\n"
        "       median of 21 runs); FindWord %.3f us (at most 1); memory held %.2f MB (at most 1.2)\n",
        1000 * Velmic.Load, 1000 * first[0], 1e6 * Velmic.FindWord, static_cast<double>(Velmic.Memory) / 1e6);
    benchmark::Shutdown();
    return 0;
}
