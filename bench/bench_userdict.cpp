// Saving and reading back a user dictionary of 50,000 words, against the floor of writing and reading the
// same words as a plain text file with the standard library; adding many words, in either order.
#include "BenchData.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int WordCount = 50000;

// CPU seconds per iteration, by case, for the ratios printed after the table.
std::map<std::string, double> Figures;

void Note(const std::string& Name, const benchmark::State& state, double Start) {
    Figures[Name] = (bench::CpuSeconds() - Start) / static_cast<double>(state.iterations());
}

// Distinct lower-case words of 5 to 12 letters, the same on every run: four letters counting in base 16,
// then one to eight drawn letters.
const std::vector<string>& Words() {
    static const std::vector<string> words = [] {
        std::vector<string> w;
        w.reserve(WordCount);
        uint32_t state = 12345;
        auto draw = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 24;
        };
        for (int i = 0; i < WordCount; ++i) {
            string word;
            for (int shift = 12; shift >= 0; shift -= 4) word += static_cast<char>('a' + ((i >> shift) & 15));
            const uint32_t extra = 1 + draw() % 8;
            for (uint32_t k = 0; k < extra; ++k) word += static_cast<char>('a' + draw() % 26);
            w.push_back(word);
        }
        return w;
    }();
    return words;
}

// Files live in a folder of their own under the system's temporary folder, removed at exit, so that a run
// leaves nothing in the folder it was started from.
string BenchFile(const char* name) {
    struct TFolder {
        std::filesystem::path Path;
        TFolder() {
            string pattern = (std::filesystem::temp_directory_path() / "vl_bench_userdict_XXXXXX").string();
            if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
            Path = pattern;
        }
        ~TFolder() {
            std::error_code ec;
            std::filesystem::remove_all(Path, ec);
        }
    };
    static const TFolder folder;
    return (folder.Path / name).string();
}

void BM_UserDictionarySaveAndLoad(benchmark::State& state) {
    const string file = BenchFile("bench.udt");
    std::remove(file.c_str());
    TUserDictionary source(file);
    for (const string& w : Words()) source.AddWord(w);
    source.AddAutoCorrect("teh", "the");
    Integer read = 0;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        source.Save();
        TUserDictionary back(file);
        read = back.Words.Count();
        benchmark::DoNotOptimize(read);
    }
    Note("save and load", state, start);
    if (read != source.Words.Count()) state.SkipWithError("words lost on the way");
    source.Modified = false;
    std::remove(file.c_str());
    state.counters["words"] = read;
    state.SetItemsProcessed(state.iterations() * read);
}
BENCHMARK(BM_UserDictionarySaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_UserDictionarySave(benchmark::State& state) {
    const string file = BenchFile("save.udt");
    std::remove(file.c_str());
    TUserDictionary source(file);
    for (const string& w : Words()) source.AddWord(w);
    for (auto _ : state) source.Save();
    source.Modified = false;
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * source.Words.Count());
}
BENCHMARK(BM_UserDictionarySave)->Unit(benchmark::kMillisecond);

void BM_UserDictionaryLoad(benchmark::State& state) {
    const string file = BenchFile("load.udt");
    std::remove(file.c_str());
    {
        TUserDictionary source(file);
        for (const string& w : Words()) source.AddWord(w);
    }
    Integer read = 0;
    for (auto _ : state) {
        TUserDictionary back(file);
        read = back.Words.Count();
        benchmark::DoNotOptimize(read);
    }
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * read);
}
BENCHMARK(BM_UserDictionaryLoad)->Unit(benchmark::kMillisecond);

// A dictionary file holding 20,000 comment lines shaped like the marks of an interrupted rewrite in place
// (515 KB): reading stays linear in the file's size (it took 98.7 s when every mark line was followed back).
void BM_UserDictionaryLoadWithMarkLines(benchmark::State& state) {
    const string file = BenchFile("marks.udt");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[Added]\nIGN_ListCount=2\nIGN_0=alpha\nIGN_1=beta\n";
        for (int i = 0; i < 20000; ++i) out << ";interrupted-save " << i % 10 << "\n";
        for (int i = 0; i < 100; ++i)
            out << ";interrupted-save 7 7 30 0123456789abcdef 0123456789abcdef 0123456789abcdef 1\n";
    }
    Integer read = 0;
    for (auto _ : state) {
        TUserDictionary back(file);
        read = back.Words.Count();
        benchmark::DoNotOptimize(read);
    }
    if (read != 2) state.SkipWithError("the words were not read");
    std::remove(file.c_str());
}
BENCHMARK(BM_UserDictionaryLoadWithMarkLines)->Unit(benchmark::kMillisecond);

// Adding n distinct words to an empty dictionary, then one read of the list: in the order that puts each new
// word after the others, and in the reverse order, which puts each before them all. Both should grow as
// n log n.
template <bool SortFirst> void BM_UserDictionaryAddWords(benchmark::State& state) {
    const string file = BenchFile("add.udt");
    std::remove(file.c_str());
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<string> words(Words().begin(), Words().begin() + static_cast<std::ptrdiff_t>(n));
    if (SortFirst) std::reverse(words.begin(), words.end());
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        TUserDictionary d(file);
        for (const string& w : words) d.AddWord(w);
        benchmark::DoNotOptimize(d.Words.GetRef(0));
        d.Modified = false; // nothing to save
    }
    Note(std::string(SortFirst ? "first " : "last ") + std::to_string(n), state, start);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void AddWordsSizes(benchmark::internal::Benchmark* b) {
    b->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}
BENCHMARK_TEMPLATE(BM_UserDictionaryAddWords, false)->Apply(AddWordsSizes);
BENCHMARK_TEMPLATE(BM_UserDictionaryAddWords, true)->Apply(AddWordsSizes);

// The floor: the same words, one per line, written and read back with the standard library.
void BM_PlainFileFloor(benchmark::State& state) {
    const string file = BenchFile("floor.txt");
    size_t read = 0;
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (const string& w : Words()) out << w << "\r\n";
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<string> back;
        back.reserve(WordCount);
        for (string line; std::getline(in, line);) back.push_back(line);
        read = back.size();
        benchmark::DoNotOptimize(back.data());
    }
    Note("floor", state, start);
    std::remove(file.c_str());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * read));
}
BENCHMARK(BM_PlainFileFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process: otherwise each iteration pays again for the fresh pages of the lists it
    // builds, which on a virtual machine costs more than the adding itself and swings with the load.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto figure = [](const std::string& name) { return Figures.count(name) ? Figures[name] : 0.0; };
    if (figure("floor") > 0)
        std::printf("\nratios (CPU time): save and load x%.1f of the plain-file floor\n",
                    figure("save and load") / figure("floor"));
    // n log n from 12,500 to 50,000 words grows x4.6; inserting each into a sorted vector, x16.
    const double nLogN = 50000 * std::log(50000.0) / (12500 * std::log(12500.0));
    for (const char* order : {"last", "first"}) {
        const double small = figure(std::string(order) + " 12500"),
                     large = figure(std::string(order) + " 50000");
        if (small > 0)
            std::printf(
                "goal: adding 50,000 words, each sorting %s, %.1f ms, x%.2f of 12,500 words (n log n: "
                "x%.2f)\n",
                order, 1000 * large, large / small, nLogN);
    }
    benchmark::Shutdown();
    return 0;
}
