#include <benchmark/benchmark.h>

#include <string>

#include "BenchData.h"
#include "analysis/Search.h"
#include "analysis/Strand.h"
#include "analysis/Translation.h"

namespace {

void BM_TranslateThreeFrames(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto length = static_cast<std::int64_t>(genome.size());
    for (auto _ : state)
        for (int offset = 0; offset < 3; ++offset)
            benchmark::DoNotOptimize(basepad::TranslateRegion(genome, 1, length, offset));
}
BENCHMARK(BM_TranslateThreeFrames)->Unit(benchmark::kMillisecond);

void BM_ListOrfs(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    std::size_t count = 0;
    for (auto _ : state) {
        const auto orfs = basepad::ListOrfs(genome, static_cast<int>(state.range(0)));
        count = orfs.size();
        benchmark::DoNotOptimize(orfs);
    }
    state.counters["orfs"] = static_cast<double>(count);
}
// Threads 1 (the windows' call) and 2 (the tool's).
BENCHMARK(BM_ListOrfs)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Five million bases of start codons sharing one stop codon at the end.
void BM_ListOrfsOneSharedStop(benchmark::State& state) {
    std::string sequence;
    sequence.reserve(5'000'003);
    while (sequence.size() < 5'000'000) sequence += "ATG";
    sequence += "TAA";
    for (auto _ : state) benchmark::DoNotOptimize(basepad::ListOrfs(sequence));
}
BENCHMARK(BM_ListOrfsOneSharedStop)->Unit(benchmark::kMillisecond);

void BM_ReverseComplement(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    for (auto _ : state) benchmark::DoNotOptimize(basepad::ReverseComplement(genome));
}
BENCHMARK(BM_ReverseComplement)->Unit(benchmark::kMillisecond);

// A motif that is not in the genome: the whole text is scanned in both forms.
void BM_SearchMotifMiss(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    for (auto _ : state) benchmark::DoNotOptimize(basepad::SearchMotif(genome, "gaattcgaattcgaattc", 1));
}
BENCHMARK(BM_SearchMotifMiss)->Unit(benchmark::kMillisecond);

// Find then Find Next to the end on a lower-case genome: the upper-case form
// never occurs, so each call must stop at its own hit.
void BM_FindEveryMotifLowerCase(benchmark::State& state) {
    std::string genome = bench::EcoliGenome();
    for (char& c : genome) c = static_cast<char>(c | 0x20);
    std::int64_t hits = 0;
    for (auto _ : state) {
        basepad::FindState find;
        hits = 0;
        for (bool next = false; basepad::FindMotif(find, genome, "GAATTC", next); next = true) ++hits;
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FindEveryMotifLowerCase)->Unit(benchmark::kMillisecond);

}  // namespace
