#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchData.h"
#include "analysis/Frames.h"
#include "analysis/OrfFinder.h"

namespace {

// Six frames of the genome with table 11, streamed in pieces; Arg = threads.
void BM_SixFrames(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const basepad::CodonTranslator translator(*basepad::FindGeneticCode(11), basepad::kPeerTranslation);
    std::size_t residues = 0;
    for (auto _ : state) {
        residues = 0;
        for (const int frame : {1, 2, 3, -1, -2, -3})
            basepad::VisitFrameTranslation(genome, frame, translator, static_cast<int>(state.range(0)),
                                           [&residues](std::string_view piece) { residues += piece.size(); });
    }
    state.counters["residues"] = static_cast<double>(residues);
}
BENCHMARK(BM_SixFrames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The six frames as translate --frame six writes them: one pass over the
// genome fills all six, in one buffer.
void BM_SixFramesOnePass(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const basepad::CodonTranslator translator(*basepad::FindGeneticCode(11), basepad::kPeerTranslation);
    const std::vector<int> six{1, 2, 3, -1, -2, -3};
    std::string text;
    for (auto _ : state) {
        text.clear();
        basepad::AppendFramesTranslation(genome, six, translator, '\n', text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SixFramesOnePass)->Unit(benchmark::kMillisecond);

// Both strands as getorf -find 1 -table 11 finds them; Args = threads, minimum length.
void BM_OrfsBothStrands(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    basepad::OrfOptions options;
    options.minLength = state.range(1);
    options.starts = basepad::OrfStarts::Alternative;
    options.unterminated = true;
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        basepad::ScanOrfs(genome, *basepad::FindGeneticCode(11), options, static_cast<int>(state.range(0)),
                          [&count](const basepad::Orf&) { ++count; });
    }
    state.counters["orfs"] = static_cast<double>(count);
}
BENCHMARK(BM_OrfsBothStrands)->Args({1, 30})->Args({2, 30})->Args({1, 300})->Args({2, 300})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Every ATG of both strands begins an ORF (nested), no minimum: the most rows.
void BM_OrfsNestedAll(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    basepad::OrfOptions options;
    options.minLength = 0;
    options.nested = true;
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        basepad::ScanOrfs(genome, *basepad::FindGeneticCode(1), options, 2,
                          [&count](const basepad::Orf&) { ++count; });
    }
    state.counters["orfs"] = static_cast<double>(count);
}
BENCHMARK(BM_OrfsNestedAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
