// bench_check: a whole check of the shared English corpus held in a string, with a script that answers
// Ignore All at every stop (headless dialog, no suggestions), beside its two floors measured on the same
// text in the same run: the bare parser walk (the string parser with the check's word characters) and the
// bare dictionary lookup of every word that walk finds. The check loop should cost at most twice the sum.
// Then a whole check of 1 MiB of the corpus in a wrapping memo and in a rich edit, as one line against the
// same text in its lines: the dialog's placement asks for the word's place at every stop, and that must not
// grow with the length of the word's line (goal: the single line within 3 x the lines).
#include "BenchData.h"
#include "platform/backend/Headless.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspell.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::TOptions options = bench::ParseOptions(argc, argv);
    const bench::TDictionaries files = bench::PrepareDictionaries(options);
    bench::LoadCorpusTokens(options); // makes the corpus when it is missing
    const string text =
        Utf8ToAnsi(bench::ReadFile(IncludeTrailingPathDelimiter(options.CorpusDir) + "corpus.txt"));

    HeadlessReset();
    Script().IdleLimit = 1 << 30;
    const std::string dir = options.WorkDir + "/check/";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "user.udt", std::ios::trunc);
    auto spell = bench::MakeComponent(dir, files.Dct, TSpellOptions{soInternet, soRecheck, soRepeated},
                                      "  BackgroundSuggestions = False\n  EndShowMessage = emNever\n");
    size_t stops = 0;
    spell->OnMisspelledWord = [&](TObject*) {
        ++stops;
        Application->PostCall([&] { spell->DoAction(spell->DialogControl, acIgnoreAll); });
    };

    // The floors' words: what the string parser finds with the word characters a check gives it.
    std::vector<string> words;
    {
        string copy = text;
        TStringParser p(copy);
        spell->PrepareParser(p);
        string w;
        for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) words.push_back(w);
    }

    double checkSeconds = 0, walkSeconds = 0, lookupSeconds = 0;
    Integer checked = 0;
    benchmark::RegisterBenchmark("check/whole corpus, Ignore All at every stop",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         spell->ResetIgnoreAndChangeAll();
                                         string copy = text;
                                         stops = 0;
                                         state.ResumeTiming();
                                         const auto start = std::chrono::steady_clock::now();
                                         spell->CheckString(copy);
                                         checkSeconds = bench::Seconds(start);
                                         checked = spell->WordCount;
                                         benchmark::DoNotOptimize(copy);
                                     }
                                     state.counters["words/s"] = benchmark::Counter(
                                         double(checked), benchmark::Counter::kIsIterationInvariantRate);
                                     state.counters["stops"] = double(stops);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

    benchmark::RegisterBenchmark("floor/parser walk",
                                 [&](benchmark::State& state) {
                                     size_t n = 0;
                                     for (auto _ : state) {
                                         string copy = text;
                                         const auto start = std::chrono::steady_clock::now();
                                         TStringParser p(copy);
                                         spell->PrepareParser(p);
                                         string w;
                                         n = 0;
                                         for (p.GetNextWord(w); !p.Finished; p.GetNextWord(w)) ++n;
                                         walkSeconds = bench::Seconds(start);
                                         benchmark::DoNotOptimize(n);
                                     }
                                     state.counters["words/s"] = benchmark::Counter(
                                         double(n), benchmark::Counter::kIsIterationInvariantRate);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

    TDictionary bare(files.Dct);
    bare.Open();
    benchmark::RegisterBenchmark("floor/dictionary lookup",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const auto start = std::chrono::steady_clock::now();
                                         size_t known = 0;
                                         for (const string& w : words) known += bare.Contains(w) ? 1 : 0;
                                         lookupSeconds = bench::Seconds(start);
                                         benchmark::DoNotOptimize(known);
                                     }
                                     state.counters["words/s"] = benchmark::Counter(
                                         double(words.size()), benchmark::Counter::kIsIterationInvariantRate);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

    // 1 MiB of the corpus, in its lines (CR LF) and as one line.
    string inLines;
    for (size_t i = 0; inLines.size() < (1u << 20) && i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n')
            inLines += "\r\n";
        else
            inLines += text[i];
    }
    string oneLine = inLines;
    for (size_t i = 0; i + 1 < oneLine.size(); ++i)
        if (oneLine[i] == '\r') oneLine.replace(i, 2, "  ");
    auto* editor = new TForm(Application);
    editor->SetBounds(0, 0, 640, 480);
    auto* memo = new TMemo(editor);
    auto* rich = new TRichEdit(editor);
    for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(rich)}) {
        m->SetParent(editor);
        m->SetBounds(8, 8, 600, 400);
    }
    editor->Show();
    std::map<std::string, double> controlSeconds;
    for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(rich)}) {
        for (bool single : {false, true}) {
            const std::string name = std::string(m == memo ? "memo" : "rich edit") +
                                     (single ? ", 1 MiB in one line" : ", 1 MiB in lines");
            benchmark::RegisterBenchmark(("check/" + name).c_str(),
                                         [&, m, single, name](benchmark::State& state) {
                                             for (auto _ : state) {
                                                 state.PauseTiming();
                                                 spell->ResetIgnoreAndChangeAll();
                                                 m->SetText(single ? oneLine : inLines);
                                                 stops = 0;
                                                 state.ResumeTiming();
                                                 const auto start = std::chrono::steady_clock::now();
                                                 spell->CheckControl(m);
                                                 controlSeconds[name] = bench::Seconds(start);
                                             }
                                             state.counters["stops"] = double(stops);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }

    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%zu bytes, %d words checked, %zu stops (distinct words not found)\n", text.size(), checked,
                stops);
    std::printf("check %.3f s, walk %.3f s, lookup %.3f s: check / (walk + lookup) = %.2f (goal <= 2)\n",
                checkSeconds, walkSeconds, lookupSeconds, checkSeconds / (walkSeconds + lookupSeconds));
    for (const char* control : {"memo", "rich edit"}) {
        const double lines = controlSeconds[std::string(control) + ", 1 MiB in lines"];
        const double single = controlSeconds[std::string(control) + ", 1 MiB in one line"];
        if (lines > 0)
            std::printf("%s: one line %.3f s, in lines %.3f s: one line / lines = %.2f (goal <= 3)\n",
                        control, single, lines, single / lines);
    }
    spell.reset();
    HeadlessReset();
    benchmark::Shutdown();
    return 0;
}
