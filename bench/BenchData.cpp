/*
 * Gives the benchmarks their shared setup: options taken from the command line, then the
 * environment, then defaults; the word list compiled into a .dct, a .dic with an empty .aff, a
 * plain list and an Aspell master built by running aspell; the corpus tokens and misspelling
 * pairs; and heap, residency and thread CPU readings. DictionaryFiles only names the files, so
 * PrepareDictionaries must have made them before MakeComponent or OpenAspell open them.
 * MediansOfFreshRuns starts this program again and takes the median of each number the runs print.
 */
#include "BenchData.h"

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/SysUtils.h"
#include "tools/mkdct/DctWriter.h"

#include <algorithm>
#include <aspell.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// The first matching "--name=value" argument wins, then the environment variable if it is set and
// not empty, then the default; for example "--work=/tmp/w" gives "/tmp/w" whatever VL_BENCH_WORK
// holds.
std::string Option(int argc, char** argv, const std::string& name, const char* env, const std::string& def) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0) return std::string(argv[i]).substr(prefix.size());
    if (const char* value = std::getenv(env); value && *value) return value;
    return def;
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open is also left failed, so this one check reports both a failed
    // open and a failed write.
    if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

// Runs a program with its arguments (no shell), stdin from a file when given; throws unless it exits with 0.
void Run(const std::vector<std::string>& args, const std::string& input = "") {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    // Only the child redirects stdin and execs; exit code 127 marks a failed redirect or exec,
    // which the parent reports as a failed run.
    if (pid == 0) {
        if (!input.empty()) {
            const int fd = open(input.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, 0) < 0) _exit(127);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal throws as well, not only a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

bool Exists(const std::string& name) {
    struct stat st {};
    // True for any existing path, directories included.
    return stat(name.c_str(), &st) == 0;
}

} // namespace

TOptions ParseOptions(int argc, char** argv) {
    TOptions o;
    o.SharedDir = Option(argc, argv, "shared", "VL_SHARED_DIR", VL_SOURCE_DIR "/tests/data");
    // The Misspellings default below reads SharedDir through this reference, so it follows a
    // --shared given on the command line; SharedDir must be set first.
    const std::string& shared = o.SharedDir;
    o.CorpusDir = Option(argc, argv, "corpus", "VL_CORPUS_DIR", VL_BINARY_DIR "/bench/corpus");
    o.Misspellings = Option(argc, argv, "misspellings", "VL_MISSPELLINGS", shared + "/data/misspellings.tab");
    o.WordList = Option(argc, argv, "words", "VL_BENCH_WORDS", "/usr/share/dict/american-english-large");
    o.WorkDir = Option(argc, argv, "work", "VL_BENCH_WORK", VL_BINARY_DIR "/bench/work");
    return o;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TDictionaries DictionaryFiles(const TOptions& options) {
    TDictionaries d;
    const std::string dir = IncludeTrailingPathDelimiter(options.WorkDir);
    d.Dct = dir + "words.dct";
    d.Aff = dir + "words.aff";
    d.Dic = dir + "words.dic";
    d.AspellMaster = dir + "words.rws";
    d.PlainList = dir + "words.txt";
    return d;
}

TDictionaries PrepareDictionaries(const TOptions& options) {
    ForceDirectories(options.WorkDir);
    TDictionaries d = DictionaryFiles(options);
    dct::TWordListStats stats;
    d.Words = dct::ReadWordList(ReadFile(options.WordList), stats);

    WriteFile(d.Dct, dct::BuildDct(d.Words, "Benchmark", dct::FrequencyAlphabet(d.Words)));
    // The same words for the peers, one a line, as single-byte text (Latin-1 and Windows-1252 agree on
    // every letter of the list).
    std::string plain, dic = std::to_string(d.Words.size()) + "\n";
    for (const auto& w : d.Words) {
        plain += w + "\n";
        dic += w + "\n";
    }
    WriteFile(d.PlainList, plain);
    WriteFile(d.Dic, dic);
    WriteFile(d.Aff, "");
    // Run feeds the plain list to aspell as stdin.
    Run({"aspell", "--lang=en", "--encoding=iso-8859-1", "create", "master", d.AspellMaster}, d.PlainList);
    return d;
}

std::vector<std::string> LoadCorpusTokens(const TOptions& options) {
    const std::string tokens = IncludeTrailingPathDelimiter(options.CorpusDir) + "tokens.txt";
    // Only the presence of tokens.txt decides whether the corpus script runs.
    if (!Exists(tokens)) Run({"bash", options.SharedDir + "/data/make-corpus.sh", options.CorpusDir});
    std::vector<std::string> words;
    std::istringstream in(ReadFile(tokens));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) words.push_back(line);
    return words;
}

std::vector<TMisspelling> LoadMisspellings(const TOptions& options) {
    std::vector<TMisspelling> pairs;
    std::istringstream in(ReadFile(options.Misspellings));
    for (std::string line; std::getline(in, line);) {
        // Drops the CR of a CRLF ending; lines with no tab are skipped, so "teh\tthe" gives Wrong
        // "teh" and Right "the".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            pairs.push_back({Utf8ToAnsi(line.substr(0, tab)), Utf8ToAnsi(line.substr(tab + 1))});
    }
    return pairs;
}

std::unique_ptr<TVelmicSpell> MakeComponent(const std::string& Dir, const std::string& Dct,
                                            TSpellOptions Options, const std::string& Extra) {
    TConfiguration c(Dir + "velmic.cfg", "velmic", "", "", {});
    // Clearing first leaves this one main and one user dictionary in the configuration; the main
    // is active only when its title can be read.
    c.Clear();
    auto main = std::make_unique<TMain>(Dct);
    main->Active = main->ReadTitle();
    c.Mains.push_back(std::move(main));
    auto user = std::make_unique<TUser>(Dir + "user.udt");
    user->Active = true;
    c.Users.push_back(std::move(user));
    c.UserIndex = 0;
    c.Options = Options;
    c.Save();
    // Extra is pasted in before "end", so it must hold indented property lines like the ones
    // written here.
    const std::string text =
        "object VelmicSpell1: TVelmicSpell\n  ConfigInAppDir = False\n  ConfigFileName = '" + Dir +
        "velmic.cfg'\n  AlwaysActive = True\n" + Extra + "end\n";
    auto spell = std::make_unique<TVelmicSpell>(nullptr);
    TStringStream stream(ObjectTextToBinary(text));
    ReadComponentFromStream(stream, *spell);
    return spell;
}

AspellSpeller* OpenAspell(const TDictionaries& files) {
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", "en");
    aspell_config_replace(config, "master", files.AspellMaster.c_str());
    aspell_config_replace(config, "encoding", "iso-8859-1");
    AspellCanHaveError* result = new_aspell_speller(config);
    // The config is freed whether or not the speller could be made.
    delete_aspell_config(config);
    if (aspell_error_number(result) != 0) {
        std::fprintf(stderr, "aspell: %s\n", aspell_error_message(result));
        std::exit(1);
    }
    return to_aspell_speller(result);
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // Bytes in allocated chunks plus bytes in blocks malloc mapped on its own.
    return m.uordblks + m.hblkhd;
}

size_t MappedResident(const std::string& fileName) {
    std::ifstream smaps("/proc/self/smaps");
    size_t total = 0;
    bool inFile = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.empty()) continue;
        // A mapping's header line starts "start-end perms ..."; the dash test also rejects
        // attribute lines that begin with a hex letter, such as "Anonymous:", which have no dash
        // before their first space. The path is matched as the line's suffix.
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            inFile = line.size() >= fileName.size() &&
                     line.compare(line.size() - fileName.size(), fileName.size(), fileName) == 0;
        } else if (inFile && line.rfind("Rss:", 0) == 0) {
            // "Rss:     12 kB" gives 12, since stoul skips the leading blanks and stops at the
            // space, and 12 * 1024 bytes are added.
            total += std::stoul(line.substr(4)) * 1024;
        }
    }
    return total;
}

size_t CopyResident(const std::string& fileName) {
    // A memory file mapping shows in smaps as "/memfd:NAME (deleted)".
    return MappedResident("/memfd:" + ExtractFileName(fileName) + " (deleted)");
}

std::vector<double> MediansOfFreshRuns(const std::string& Argument, int Runs) {
    std::vector<std::vector<double>> columns;
    for (int r = 0; r < Runs; ++r) {
        int pipeFds[2];
        // A failed pipe ends the loop; runs that fail or print nothing are skipped below.
        if (pipe(pipeFds) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            // The child runs this same executable with the single argument, its stdout going into
            // the pipe.
            execl("/proc/self/exe", "bench", Argument.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // The zero-filled buffer, one byte short in the read, keeps the text terminated for the
        // stream below.
        char line[256] = {};
        const ssize_t got = read(pipeFds[0], line, sizeof line - 1);
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) continue;
        std::istringstream numbers(line);
        std::vector<double> values;
        for (double v; numbers >> v;) values.push_back(v);
        // The first run that answers fixes the column count; later runs printing a different count
        // are dropped.
        if (columns.empty()) columns.resize(values.size());
        if (values.size() != columns.size()) continue;
        for (size_t c = 0; c < values.size(); ++c) columns[c].push_back(values[c]);
    }
    std::vector<double> medians;
    for (auto& column : columns) {
        std::sort(column.begin(), column.end());
        // For an even count the upper middle is taken: four sorted values give index 2, the third.
        medians.push_back(column[column.size() / 2]);
    }
    return medians;
}

} // namespace bench
