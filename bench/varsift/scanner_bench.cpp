// Throughput of the byte scanner and the pre-filter on generated script text.
#include <benchmark/benchmark.h>

#include "script_text.h"
#include "varsift/prefilter.h"
#include "varsift/search_match.h"

using namespace varsift;

namespace {

class CountingMatcher : public CSearchMatch {
public:
    int ReportHit(const VarHit&) override { return ++hits; }
    long hits = 0;
};

void BM_ScanText(benchmark::State& state) {
    const std::string text = MakeScriptText(static_cast<std::size_t>(state.range(0)), 7);
    CountingMatcher matcher;
    matcher.LoadConfig();
    matcher.SetRange(0, 999);
    for (auto _ : state) {
        matcher.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"bench.txt", ' ');
    }
    benchmark::DoNotOptimize(matcher.hits);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["hits/MB"] =
        benchmark::Counter(static_cast<double>(matcher.hits) / state.iterations() / (text.size() / 1048576.0));
}
BENCHMARK(BM_ScanText)->Arg(64 << 10)->Arg(16 << 20);

// Text without any form: the scanner's fast path over bytes that begin nothing.
void BM_ScanPlainText(benchmark::State& state) {
    std::string text;
    while (text.size() < (16u << 20)) text += "the quick brown fox jumps over the lazy dog 0123\r\n";
    CountingMatcher matcher;
    matcher.LoadConfig();
    matcher.SetRange(0, 999);
    for (auto _ : state) {
        matcher.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"bench.txt", ' ');
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanPlainText);

// The pre-filter over a file without any form: the whole file is searched.
void BM_PrefilterMiss(benchmark::State& state) {
    std::string text;
    while (text.size() < (4u << 20)) text += "xyz abc def ghi\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(PrefilterMatches(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PrefilterMiss);

}  // namespace
