// Any enzyme set on a genome: the commercial set's cuts found in one pass and
// written as the rows of `sites --set commercial`.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "BenchData.h"
#include "restriction/EnzymeSets.h"
#include "restriction/CutSearch.h"

namespace {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::size_t Total(const std::vector<std::vector<std::uint32_t>>& cuts) {
    std::size_t n = 0;
    for (const auto& list : cuts) n += list.size();
    return n;
}

// Search only, 32-bit lists, on one or two threads.
void BM_CommercialCuts(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto set = basepad::CommercialEnzymes();
    const basepad::CutSearch search(set);
    std::size_t cuts = 0;
    for (auto _ : state) {
        const auto found = search.CompactCuts(genome, false, static_cast<int>(state.range(0)));
        cuts = Total(found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * genome.size()));
}
BENCHMARK(BM_CommercialCuts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `sites --set commercial` does after reading the file: the tables
// built, the cuts found on two threads, every row written to a file.
void BM_CommercialRowsWritten(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto set = basepad::CommercialEnzymes();
    const std::string path = "/tmp/basepad_enzyme_sets_bench.tsv";
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const auto found = basepad::CutSearch(set).CompactCuts(genome, false, 2);
        basepad::WriteCutRows(out, std::span<const basepad::CutEnzyme>(set), found);
        out.flush();
        bytes = static_cast<std::size_t>(out.tellp());
    }
    std::remove(path.c_str());
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CommercialRowsWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every enzyme of the data, unknown cuts and two-cut enzymes included.
void BM_AllEnzymesCuts(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto set = basepad::AllEnzymes();
    const basepad::CutSearch search(set);
    for (auto _ : state) benchmark::DoNotOptimize(search.CompactCuts(genome, false, 2));
}
BENCHMARK(BM_AllEnzymesCuts)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 250 Mb sequence (the genome 54 times over) with the commercial set on two
// threads; the peak resident set is the process's, sequence included.
void BM_CommercialCutsChromosome(benchmark::State& state) {
    std::string chromosome;
    chromosome.reserve(bench::EcoliGenome().size() * 54);
    for (int i = 0; i < 54; ++i) chromosome += bench::EcoliGenome();
    const auto set = basepad::CommercialEnzymes();
    const basepad::CutSearch search(set);
    std::size_t cuts = 0;
    for (auto _ : state) {
        const auto found = search.CompactCuts(chromosome, false, 2);
        cuts = Total(found);
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.counters["peak_MB"] = PeakRssMb();
}
BENCHMARK(BM_CommercialCutsChromosome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
