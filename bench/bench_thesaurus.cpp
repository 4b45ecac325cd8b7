// The shipped thesaurus: loading VELMIC.THR, finding a word, and a whole lookup (find, decode every topic the
// word links to, the topic's head and its four lists as text), over every topic head; the memory the loaded
// file takes. MyThes on the full mythes data in the same run is the peer (its lookup reads the data file).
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

// What a loaded file holds (heap + mapped pages), measured by the load case for the closing goals line.
double LoadedBytes = 0;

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
    for (auto _ : state) {
        TThesaurus t(nullptr);
        t.LoadFromFile(ThrPath);
        benchmark::DoNotOptimize(t.NodeCount);
    }
    // What one loaded file holds, outside the timed loop: the heap it took and the pages of the file mapped
    // into the process (this runs before any other case has loaded the file).
    const size_t before = bench::HeapInUse();
    TThesaurus t(nullptr);
    t.LoadFromFile(ThrPath);
    const size_t heap = bench::HeapInUse() - before;
    const size_t mapped = bench::MappedResident(ThrPath);
    state.counters["heap_bytes"] = static_cast<double>(heap);
    state.counters["mapped_bytes"] = static_cast<double>(mapped);
    state.counters["memory_bytes"] = static_cast<double>(heap + mapped);
    LoadedBytes = static_cast<double>(heap + mapped);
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
    for (auto _ : state) {
        const size_t before = bench::HeapInUse();
        MyThes m(MythesIdx, MythesDat);
        heap = bench::HeapInUse() - before;
        benchmark::DoNotOptimize(&m);
    }
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_MyThes_Load)->Unit(benchmark::kMillisecond);

void BM_Velmic_FindWord(benchmark::State& state) {
    TThesaurus& t = Loaded();
    const std::vector<string>& heads = Heads();
    size_t i = 0;
    Word index = 0;
    for (auto _ : state) {
        if (!t.FindWord(heads[i], index)) state.SkipWithError("a topic head was not found");
        benchmark::DoNotOptimize(index);
        if (++i == heads.size()) i = 0;
    }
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
    state.counters["words_per_lookup"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Velmic_Lookup);

void BM_MyThes_Lookup(benchmark::State& state) {
    static MyThes m(MythesIdx, MythesDat);
    const std::vector<string>& heads = Heads();
    size_t i = 0;
    for (auto _ : state) {
        mentry* meanings = nullptr;
        const int n = m.Lookup(heads[i].c_str(), static_cast<int>(heads[i].size()), &meanings);
        benchmark::DoNotOptimize(meanings);
        m.CleanUpAfterLookup(&meanings, n);
        if (++i == heads.size()) i = 0;
    }
}
BENCHMARK(BM_MyThes_Lookup);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nloaded file holds %.2f MB; goals: load at most 1 ms, FindWord at most 1 us, at most 1.2 MB\n",
                LoadedBytes / 1e6);
    benchmark::Shutdown();
    return 0;
}
