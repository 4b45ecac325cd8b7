// Walks a 5 MB text with each parser and reports words per second. The floor is a bare loop that splits the
// same text at non-word characters, so the figures show what the parsers' bookkeeping costs.
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "spelling/vlWinAPI.h"
#include "spelling/vlparse.h"

#include <array>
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

} // namespace

BENCHMARK_MAIN();
