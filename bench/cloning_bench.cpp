// Cloning: the primer search over a genome (one pass, both primers, both
// strands), a PCR product from it, and restriction cloning into a large
// vector (its bases copied once, into the product).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "BenchData.h"
#include "cloning/PcrProduct.h"
#include "cloning/RestrictionCloning.h"

namespace {

using namespace basepad;

std::string ReverseComplementOf(const std::string& s) {
    std::string out(s.rbegin(), s.rend());
    for (char& c : out) c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : c == 'G' ? 'C' : c;
    return out;
}

// Primers 2 kb apart in the middle of the E. coli genome.
void BM_PrimerSitesEcoliGenome(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const std::size_t at = genome.size() / 2;
    const std::vector<std::string> primers = {genome.substr(at, 22), ReverseComplementOf(genome.substr(at + 2000, 22))};
    std::size_t sites = 0;
    for (auto _ : state) {
        sites = FindPrimerSites(genome, true, primers).size();
        benchmark::DoNotOptimize(sites);
    }
    state.counters["sites"] = static_cast<double>(sites);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * genome.size()));
}
BENCHMARK(BM_PrimerSitesEcoliGenome)->Unit(benchmark::kMillisecond);

void BM_PcrProductEcoliGenome(benchmark::State& state) {
    Molecule genome{"ecoli", bench::EcoliGenome(), true, {}};
    const std::size_t at = genome.sequence.size() / 2;
    const PcrPrimer forward{"F", "GAATTC" + genome.sequence.substr(at, 22)};
    const PcrPrimer reverse{"R", "GGATCC" + ReverseComplementOf(genome.sequence.substr(at + 2000, 22))};
    for (auto _ : state) benchmark::DoNotOptimize(PcrProducts(genome, forward, reverse));
}
BENCHMARK(BM_PcrProductEcoliGenome)->Unit(benchmark::kMillisecond);

// A random vector of state.range(0) Mb with one EcoRI site near each end,
// and a small insert cut the same way.
void BM_RestrictionCloningLargeVector(benchmark::State& state) {
    std::mt19937_64 rng(7);
    Molecule vector{"big", std::string(static_cast<std::size_t>(state.range(0)) << 20, 'A'), true, {}};
    for (char& c : vector.sequence) c = "ACGT"[rng() % 4];
    // No EcoRI site but the two put in.
    for (std::size_t p = vector.sequence.find("GAATTC"); p != std::string::npos; p = vector.sequence.find("GAATTC", p))
        vector.sequence[p] = 'T';
    vector.sequence.replace(1000, 6, "GAATTC");
    Molecule insert{"insert", "CCCCGAATTC" + std::string(3000, 'T') + "GAATTCGGGG", false, {}};
    const auto enzymes = CloningEnzymes("EcoRI", "vector");
    std::int64_t product = 0;
    for (auto _ : state) {
        const CloningPlan plan = PlanCloning(vector, enzymes, insert, enzymes);
        const Construct made = LigateFragments(vector, enzymes, plan, plan.vectorPick, insert, enzymes,
                                               plan.insertPick, InsertOrientation::Forward);
        product = made.product.Length();
        benchmark::DoNotOptimize(made);
    }
    state.counters["product_bases"] = static_cast<double>(product);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * vector.sequence.size()));
}
BENCHMARK(BM_RestrictionCloningLargeVector)->Arg(16)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
