// Rule application over generated GBK script text, one rule list per kind of rename.
#include <benchmark/benchmark.h>

#include "script_text.h"
#include "varsift/rename_executor.h"
#include "varsift/rename_rules.h"

using namespace varsift;

namespace {

// Makes a text of range(0) bytes with the fixed seed 7, so every case and size reads the same
// script. The name is classified and its rule list built outside the timed loop, so each iteration
// times only ApplyRenameRules.
void RenameText(benchmark::State& state, const char16_t* name, const char16_t* typed) {
    const std::string text = MakeScriptText(static_cast<std::size_t>(state.range(0)), 7);
    const VarClassification picked = ClassifyVar(name);
    const std::vector<NarrowRenameRule> rules =
        MakeNarrowRenameRules(BuildRenameRules(picked.kind, name, picked.core, typed).rules);
    for (auto _ : state) {
        RenameResult<std::string> result = ApplyRenameRules(text, rules);
        benchmark::DoNotOptimize(result);
    }
    // Throughput counts the whole input text once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Each case passes a name and its typed replacement; the timer and button cases type only the new
// number.
void BM_RenameLetterVariable(benchmark::State& state) { RenameText(state, u"G12", u"G15"); }
void BM_RenameTimerSection(benchmark::State& state) { RenameText(state, u"[@OnTimer5]", u"7"); }
void BM_RenameToken(benchmark::State& state) { RenameText(state, u"N$abc", u"N$xyz"); }
void BM_RenameButtonRegex(benchmark::State& state) { RenameText(state, u"AddButton 12", u"15"); }

// Every case runs at 64 KiB, 1 MiB and 16 MiB of text.
BENCHMARK(BM_RenameLetterVariable)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_RenameTimerSection)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_RenameToken)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_RenameButtonRegex)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
