// What both benchmarks share: where the word list, the corpus and the misspellings are, the peers'
// dictionary files made from the same word list, and the process's memory and clock readings.
#pragma once

#include "platform/rtl/System.h"
#include "spelling/vlspell.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct AspellSpeller;

namespace bench {

// Options the benchmarks take after Google Benchmark's own: --shared=DIR (a folder whose data/ holds
// make-corpus.sh and misspellings.tab; the copies in tests/data by default),
// --corpus=DIR, --misspellings=FILE, --words=FILE, --work=DIR; or the environment variables VL_SHARED_DIR,
// VL_CORPUS_DIR, VL_MISSPELLINGS, VL_BENCH_WORDS, VL_BENCH_WORK.
struct TOptions {
    std::string SharedDir;
    std::string CorpusDir;
    std::string Misspellings;
    std::string WordList;
    std::string WorkDir;
};
TOptions ParseOptions(int argc, char** argv);

// The word list compiled for every peer: our .dct, Hunspell's .dic and empty .aff, Aspell's master
// dictionary (made at run time by `aspell --lang=en create master`), and the words themselves.
struct TDictionaries {
    std::vector<string> Words; // Windows-1252, sorted, unique
    std::string Dct, Aff, Dic, AspellMaster, PlainList;
};
TDictionaries PrepareDictionaries(const TOptions& options);
// The same files' names, without making them (Words stays empty): for a run that uses files made earlier.
TDictionaries DictionaryFiles(const TOptions& options);

// The corpus's tokens in text order, built by the shared corpus script when missing.
std::vector<std::string> LoadCorpusTokens(const TOptions& options);

struct TMisspelling {
    std::string Wrong, Right;
};
std::vector<TMisspelling> LoadMisspellings(const TOptions& options);

std::string ReadFile(const std::string& name);

// A spell-check component read from a form, with the configuration file Dir + "velmic.cfg": the main
// dictionary Dct, the user dictionary Dir + "user.udt" receiving added words, these options, AlwaysActive,
// and the extra property lines of the form.
std::unique_ptr<TVelmicSpell> MakeComponent(const std::string& Dir, const std::string& Dct,
                                            TSpellOptions Options, const std::string& Extra = "");

// GNU Aspell's speller on the master dictionary made from the word list; ends the program when it cannot.
AspellSpeller* OpenAspell(const TDictionaries& files);

// Heap in use: bytes handed out by malloc, large mapped blocks included.
size_t HeapInUse();
// Resident bytes of the process's mappings of one file (a dictionary a peer maps instead of reading).
size_t MappedResident(const std::string& fileName);
// Resident bytes of our own copies of a file (TFileCopy), which are mappings of memory files named after it.
size_t CopyResident(const std::string& fileName);

// Starts this program again Runs times with Argument; each run prints one line of numbers. The median of each
// number over the runs; empty when no run answered.
std::vector<double> MediansOfFreshRuns(const std::string& Argument, int Runs);

// The calling thread's CPU time: unlike the clock on the wall, it does not count the time other processes of
// a busy machine hold the processor.
double CpuSeconds();

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace bench
