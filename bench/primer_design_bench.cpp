// Primer pair design, melting temperatures and structures; primer3_core and
// oligotm are timed against them by bench/primer_design_compare.sh.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "BenchData.h"
#include "pcr/NearestNeighbour.h"
#include "pcr/PairDesign.h"
#include "pcr/SecondaryStructure.h"

namespace {

using namespace basepad;

// Bases 1,000,001-1,010,000 of the E. coli genome, the template the
// comparison script gives primer3_core too.
const std::string& Template10k() {
    // substr takes zero-based offsets 1,000,000 through 1,009,999, which are bases 1,000,001
    // through 1,010,000 when counted from 1.
    static const std::string t = bench::EcoliGenome().substr(1000000, 10000);
    return t;
}

// The three design benchmarks differ only in the product size range and whether the structure
// limits stay set; all share the one static template.
void Design(benchmark::State& state, std::int64_t productMin, std::int64_t productMax, bool structures) {
    PairDesignSettings s;
    // The target span sits near the middle of the 10,000-base template.
    s.target = TemplateSpan{4999, 5060};
    s.productMin = productMin;
    s.productMax = productMax;
    // With structures off, the five structure limits are all reset to their empty values.
    if (!structures) s.maxHairpinTm = s.maxSelfDimerTm = s.maxSelfEndTm = s.maxPairDimerTm = s.maxPairEndTm = {};
    std::size_t pairs = 0;
    for (auto _ : state) {
        const PairDesignResult r = DesignPairs(Template10k(), s);
        // The pair count reported comes from the last iteration, and DoNotOptimize on the data
        // keeps the result from being dropped.
        pairs = r.pairs.size();
        benchmark::DoNotOptimize(r.pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

// The defaults: product 100-300, five pairs, structure checks on.
void BM_DesignPairs10kb(benchmark::State& state) { Design(state, 100, 300, true); }
void BM_DesignPairs10kbLongProducts(benchmark::State& state) { Design(state, 500, 1000, true); }
void BM_DesignPairs10kbNoStructures(benchmark::State& state) { Design(state, 100, 300, false); }

const std::vector<std::string>& Oligos() {
    static const std::vector<std::string> oligos = [] {
        std::mt19937_64 rng(7);
        std::vector<std::string> v(1024);
        for (auto& s : v) {
            // The fixed seed 7 gives lengths from 18 to 27, since 18 plus a value from 0 to 9.
            s.resize(18 + rng() % 10);
            for (char& c : s) c = "ACGT"[rng() % 4];
        }
        return v;
    }();
    return oligos;
}

void BM_OligoTm(benchmark::State& state) {
    std::size_t i = 0;
    // Oligos() builds its list only on the first call, so calling it inside the loop adds just the
    // lookup.
    for (auto _ : state) benchmark::DoNotOptimize(OligoTm(Oligos()[i++ & 1023]));
}

void BM_SelfDimer(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& o = Oligos()[i++ & 1023];
        benchmark::DoNotOptimize(DimerStructure(o, o, DimerKind::Any));
    }
}

void BM_Hairpin(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(HairpinStructure(Oligos()[i++ & 1023]));
}

}  // namespace

BENCHMARK(BM_DesignPairs10kb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignPairs10kbLongProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignPairs10kbNoStructures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OligoTm);
// The structure benchmarks report in microseconds and the design benchmarks in milliseconds.
BENCHMARK(BM_SelfDimer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hairpin)->Unit(benchmark::kMicrosecond);
