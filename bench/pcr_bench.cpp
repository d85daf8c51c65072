/*
 * Times the primer code in two groups. The first group scans the whole E. coli genome on both
 * strands, once on one thread and once with the reverse strand on a second thread, and reports the
 * rows kept and, where getrusage exists, the peak memory. The second group times single-oligo
 * checks on 1024 fixed random 20-mers: the melting temperature, the dimer test at two limits, the
 * internal repeat score and its threshold form. Each per-oligo benchmark walks the same list in
 * turn, so every run sees the same inputs.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
// This is defined only where sys/resource.h exists, and it gates the peak-memory counter of the
// single-thread scan.
#define BASEPAD_HAVE_RUSAGE 1
#endif

#include "BenchData.h"
#include "pcr/PrimerScan.h"
#include "pcr/Screening.h"
#include "pcr/Thermodynamics.h"

namespace {

using namespace basepad;

// Random 20-mers, the size of the scan's windows.
const std::vector<std::string>& Oligos() {
    // The fixed seed 1 gives the same oligos on every run, and the count of 1024 is a power of
    // two, so the benchmarks' i & 1023 equals i % 1024 and cycles through the list.
    static const std::vector<std::string> oligos = [] {
        std::mt19937_64 rng(1);
        std::vector<std::string> v(1024, std::string(20, 'A'));
        for (auto& s : v)
            for (char& c : s) c = "ACGT"[rng() % 4];
        return v;
    }();
    return oligos;
}

// The whole genome, both strands, default parameters, rows kept as a list
// window would keep them.
void BM_ScanPrimersEcoliGenome(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    std::size_t rows = 0;
    for (auto _ : state) {
        // The parameters and both lists are made inside the loop, so each iteration starts empty
        // and the cost of growing the lists is part of the time.
        PrimerParameters params;
        std::vector<PrimerCandidate> forward, reverse;
        // The span from 1 to the genome's length covers the whole sequence, and each candidate is
        // appended to the list of its strand.
        ScanPrimers(genome, {1, static_cast<std::int64_t>(genome.size())}, params,
                    [&](const PrimerCandidate& c) { forward.push_back(c); },
                    [&](const PrimerCandidate& c) { reverse.push_back(c); });
        rows = forward.size() + reverse.size();
        benchmark::DoNotOptimize(rows);
    }
    // The counter holds the row count of the last iteration, which every iteration recomputes on
    // the same input.
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bases"] = static_cast<double>(genome.size());
#ifdef BASEPAD_HAVE_RUSAGE
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MB; it is the peak of the
    // whole process so far, not of this benchmark alone.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}
// The iteration count is fixed at three because a whole-genome scan is long.
BENCHMARK(BM_ScanPrimersEcoliGenome)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tool's scan: the reverse strand on a second thread (wall time counts).
void BM_ScanPrimersEcoliGenomeTwoThreads(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    std::size_t rows = 0;
    for (auto _ : state) {
        PrimerParameters params;
        std::vector<PrimerCandidate> forward, reverse;
        ScanPrimersOnTwoThreads(genome, {1, static_cast<std::int64_t>(genome.size())}, params,
                                [&](const PrimerCandidate& c) { forward.push_back(c); },
                                [&](const PrimerCandidate& c) { reverse.push_back(c); });
        rows = forward.size() + reverse.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// UseRealTime reports wall time, because the CPU time of the calling thread would leave out the
// reverse-strand work on the second thread.
BENCHMARK(BM_ScanPrimersEcoliGenomeTwoThreads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MeltingTemperature(benchmark::State& state) {
    const auto& oligos = Oligos();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeltingTemperature(oligos[i++ & 1023], 20, 50, 250));
    }
}
BENCHMARK(BM_MeltingTemperature);

void BM_PassesDimerTest(benchmark::State& state) {
    const auto& oligos = Oligos();
    const auto limit = static_cast<std::int32_t>(state.range(0));
    std::size_t i = 0, passed = 0;
    for (auto _ : state) passed += PassesDimerTest(oligos[i++ & 1023], limit);
    // This is the share of tested oligos that passed: for example, 600 passes out of 1000
    // iterations gives 0.6.
    state.counters["pass_share"] = static_cast<double>(passed) / static_cast<double>(state.iterations());
}
// Each benchmark runs once with a limit of 5 and once with a limit of 8.
BENCHMARK(BM_PassesDimerTest)->Arg(5)->Arg(8);

void BM_InternalRepeat(benchmark::State& state) {
    const auto& oligos = Oligos();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(InternalRepeat(oligos[i++ & 1023]));
}
BENCHMARK(BM_InternalRepeat);

// The scan's form: only whether the score reaches 4.
void BM_InternalRepeatReaches(benchmark::State& state) {
    const auto& oligos = Oligos();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(InternalRepeatReaches(oligos[i++ & 1023], 4));
}
BENCHMARK(BM_InternalRepeatReaches);

}  // namespace
