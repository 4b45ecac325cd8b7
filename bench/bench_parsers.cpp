// Walks a 5 MB text with each parser and reports words per second. The floor is a bare loop that splits the
// same text at non-word characters, so the figures show what the parsers' bookkeeping costs. Then a 1 MB text
// on one line, where a parser that read its line once per word would take quadratic time: the memo and the
// message-driven parser against the string parser, with their ratios printed at the end.
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "spelling/vlWinAPI.h"
#include "spelling/vlparse.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// About 5 MB of prose-like text: words, punctuation, tags, addresses, CR LF line ends and quoted lines.
const string& SampleText() {
    static const string text = [] {
        static const char* const words[] = {"the",     "quick",  "brown", "fox",       "jumps", "over",
                                            "lazy",    "dog",    "don't", "rock&roll", "2nd",   "spelling",
                                            "checker", "parser", "walks", "every",     "word",  "of",
                                            "a",       "text",   "teh",   "recieve"};
        static const char* const extras[] = {
            ", ", ". ", " <b>", "</b> ", " mail@example.com ", " http://example.org/a ", " - "};
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        string s;
        s.reserve(5u << 20);
        size_t lineStart = 0;
        while (s.size() < (5u << 20)) {
            if (s.size() == lineStart && next() % 20 == 0) s += "> ";
            s += words[next() % std::size(words)];
            const uint32_t r = next() % 16;
            if (r < std::size(extras))
                s += extras[r];
            else
                s += ' ';
            if (s.size() - lineStart > 70) {
                s += "\r\n";
                lineStart = s.size();
            }
        }
        return s;
    }();
    return text;
}

template <class MakeParser> void WalkAll(benchmark::State& state, MakeParser make) {
    int64_t words = 0;
    for (auto _ : state) {
        auto parser = make();
        parser->SetIgnoreHTML(true);
        string word;
        for (;;) {
            parser->GetNextWord(word);
            if (parser->Finished) break;
            ++words;
        }
        benchmark::DoNotOptimize(word);
    }
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleText().size()));
}

void BM_FloorSplit(benchmark::State& state) {
    const string& text = SampleText();
    std::array<bool, 256> table{};
    for (const char* p = DefaultWordChars; *p; ++p) table[static_cast<unsigned char>(*p)] = true;
    int64_t words = 0;
    for (auto _ : state) {
        bool in = false;
        for (char c : text) {
            const bool w = table[static_cast<unsigned char>(c)];
            words += w && !in;
            in = w;
        }
    }
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FloorSplit)->Unit(benchmark::kMillisecond);

void BM_BufferParser(benchmark::State& state) {
    std::vector<char> buffer(SampleText().begin(), SampleText().end());
    buffer.push_back('\0');
    WalkAll(state, [&] {
        return std::make_unique<TBufferParser>(buffer.data(), static_cast<Integer>(buffer.size()));
    });
}
BENCHMARK(BM_BufferParser)->Unit(benchmark::kMillisecond);

void BM_StringParser(benchmark::State& state) {
    string text = SampleText();
    WalkAll(state, [&] { return std::make_unique<TStringParser>(text); });
}
BENCHMARK(BM_StringParser)->Unit(benchmark::kMillisecond);

// A control on a form of its own holding the sample text; the parser is made by kind.
template <class C> void WalkControl(benchmark::State& state, Integer Kind) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* control = new C(form.get());
    control->SetParent(form.get());
    control->SetBounds(0, 0, 400, 300);
    control->SetText(SampleText());
    WalkAll(state, [&] { return CreateParserOfKind(Kind, control); });
}

void BM_EditParser(benchmark::State& state) {
    WalkControl<TEdit>(state, 4);
}
BENCHMARK(BM_EditParser)->Unit(benchmark::kMillisecond);

void BM_MemoParser(benchmark::State& state) {
    WalkControl<TMemo>(state, 5);
}
BENCHMARK(BM_MemoParser)->Unit(benchmark::kMillisecond);

void BM_RichEditParser(benchmark::State& state) {
    WalkControl<TRichEdit>(state, 2);
}
BENCHMARK(BM_RichEditParser)->Unit(benchmark::kMillisecond);

void BM_MessageDrivenParser(benchmark::State& state) {
    WalkControl<TMemo>(state, 3);
}
BENCHMARK(BM_MessageDrivenParser)->Unit(benchmark::kMillisecond);

// ---- One line of 1 MB ----

const string& LongLine() {
    static const string text = [] {
        string s;
        const string& sample = SampleText();
        for (char c : sample) {
            if (s.size() >= (1u << 20)) break;
            if (c != '\r' && c != '\n') s += c;
        }
        return s;
    }();
    return text;
}

// In CPU time, which other processes of a busy machine do not inflate.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WalkSeconds(TParser& parser) {
    const double start = CpuSeconds();
    string word;
    for (parser.GetNextWord(word); !parser.Finished; parser.GetNextWord(word)) benchmark::DoNotOptimize(word);
    return CpuSeconds() - start;
}

// Median of runs walks of the long line with parsers made by make.
template <class Make> double MedianWalk(int runs, Make make) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        auto parser = make();
        times.push_back(WalkSeconds(*parser));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void ReportLongLine() {
    auto form = std::make_unique<TForm>(nullptr);
    auto* memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(0, 0, 400, 300);
    memo->SetText(LongLine());
    string text = LongLine();
    const double flat = MedianWalk(5, [&] { return std::make_unique<TStringParser>(text); });
    const double memoTime = MedianWalk(5, [&] { return CreateParserOfKind(5, memo); });
    const double messages = MedianWalk(5, [&] { return CreateParserOfKind(3, memo); });
    std::printf("\none line of %zu bytes (median of 5 walks, CPU time): string parser %.1f ms, memo parser %.1f ms (x%.2f), "
                "message-driven parser %.1f ms (x%.2f); goal: at most x3\n",
                LongLine().size(), 1000 * flat, 1000 * memoTime, memoTime / flat, 1000 * messages, messages / flat);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ReportLongLine();
    benchmark::Shutdown();
    return 0;
}
