#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchData.h"
#include "restriction/Digest.h"
#include "restriction/Gel.h"

namespace {

// The genome as a circle, one enzyme at a time; the argument is the enzyme's
// row in the table. Mbo I gives the most fragments, Fok I searches both
// strands, Not I almost nothing.
void BM_DigestGenome(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const basepad::Enzyme& enzyme = basepad::EnzymeTable()[static_cast<std::size_t>(state.range(0))];
    std::size_t fragments = 0;
    for (auto _ : state) {
        const auto digest = basepad::Digest(genome, {&enzyme, 1}, true);
        fragments = digest.size();
        benchmark::DoNotOptimize(digest);
    }
    state.SetLabel(std::string(enzyme.name));
    state.counters["fragments"] = static_cast<double>(fragments);
}
BENCHMARK(BM_DigestGenome)->Arg(31)->Arg(24)->Arg(22)->Arg(37)->Unit(benchmark::kMillisecond);

// Every enzyme of the table, one digest each: the slowest single digest is at
// most this total.
void BM_DigestGenomeEachEnzyme(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    for (auto _ : state)
        for (const basepad::Enzyme& e : basepad::EnzymeTable())
            benchmark::DoNotOptimize(basepad::Digest(genome, {&e, 1}, true));
}
BENCHMARK(BM_DigestGenomeEachEnzyme)->Unit(benchmark::kMillisecond);

// The gel model's part of opening the fragments window: the bands of a lane.
void BM_LaneBands(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const basepad::Enzyme& mbo = basepad::EnzymeTable()[31];
    std::vector<std::int64_t> lengths;
    for (const auto& f : basepad::Digest(genome, {&mbo, 1}, true)) lengths.push_back(f.length);
    for (auto _ : state) benchmark::DoNotOptimize(basepad::LaneBands(lengths));
    state.counters["fragments"] = static_cast<double>(lengths.size());
}
BENCHMARK(BM_LaneBands)->Unit(benchmark::kMillisecond);

}  // namespace
