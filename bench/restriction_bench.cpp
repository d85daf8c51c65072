/*
 * Benchmarks the restriction-site search and map code on the E. coli genome that
 * bench::EcoliGenome supplies. Each benchmark does its setup once, outside the timed loop, and
 * times only one stage: finding every table site at once, finding them site by site, searching the
 * table rows, drawing all sites on a text map, streaming or rendering the map lines. The
 * throughput benchmarks report bytes of genome per run. The map benchmarks report the lines or
 * text produced and the process's peak resident memory.
 */
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "BenchData.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/TextMap.h"

namespace {

// Builds the recognition sites in EnzymeTable order, so result index i belongs to table enzyme i.
std::vector<std::string_view> TableSites() {
    std::vector<std::string_view> sites;
    for (const basepad::Enzyme& e : basepad::EnzymeTable()) sites.push_back(e.site);
    return sites;
}

// Reads the peak resident set size of the whole process so far, not of one benchmark. On Linux
// ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FindAllSites(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto sites = TableSites();
    // DoNotOptimize keeps the discarded result of each search from being optimized away.
    for (auto _ : state) benchmark::DoNotOptimize(basepad::FindAllSites(genome, sites));
    // Counts one full genome per iteration, so the reported rate is genome bytes searched per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * genome.size()));
}
BENCHMARK(BM_FindAllSites)->Unit(benchmark::kMillisecond);

// The tool's form: 32-bit lists, blocks on two threads (wall time counts).
void BM_FindAllSitesCompactTwoThreads(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto sites = TableSites();
    for (auto _ : state) benchmark::DoNotOptimize(basepad::FindAllSitesCompact(genome, sites, 2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * genome.size()));
}
// UseRealTime reports wall time, because the two worker threads would otherwise be charged as CPU
// time.
BENCHMARK(BM_FindAllSitesCompactTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool's all-sites map, every line streamed, on one and on two threads.
void BM_StreamMapLinesAll(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    // Marks every row with 8 name lines, the layout the map command uses for its all view;
    // state.range(0) is the thread count from Arg(1) or Arg(2).
    const auto rows = basepad::EnzymeTableRows();
    std::vector<const basepad::EnzymeRow*> marked;
    for (const auto& row : rows) marked.push_back(&row);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so text_MB reports the output of one pass rather than a running
        // total.
        bytes = 0;
        basepad::StreamMapLines(genome, 8, marked, {}, static_cast<int>(state.range(0)),
                                [&](std::string_view text) { bytes += text.size(); });
    }
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_StreamMapLinesAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain search site by site, for comparison.
void BM_FindSitesEach(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    const auto sites = TableSites();
    for (auto _ : state)
        for (std::string_view site : sites) benchmark::DoNotOptimize(basepad::FindSites(genome, site));
}
BENCHMARK(BM_FindSitesEach)->Unit(benchmark::kMillisecond);

void BM_SearchAllRows(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    for (auto _ : state) {
        // The rows are rebuilt inside the loop, so building the table is timed along with the
        // search.
        auto rows = basepad::EnzymeTableRows();
        basepad::SearchAllRows(rows, genome);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_SearchAllRows)->Unit(benchmark::kMillisecond);

// What "Map All Sites" costs once the window has its rows. Run it alone
// (--benchmark_filter=^BM_DrawAllSites$) for a meaningful peak: the genome,
// the searched rows and the map of the genome with all sites.
void BM_DrawAllSites(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    auto rows = basepad::EnzymeTableRows();
    basepad::SearchAllRows(rows, genome);
    basepad::TextMap map(genome);
    // Every iteration redraws the same map with the same searched rows; the genome search is left
    // out of the timing.
    for (auto _ : state) map.DrawAllSites(rows);
    state.counters["lines"] = static_cast<double>(map.LineCount());
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_DrawAllSites)->Unit(benchmark::kMillisecond);

void BM_RenderAllLines(benchmark::State& state) {
    const std::string& genome = bench::EcoliGenome();
    auto rows = basepad::EnzymeTableRows();
    basepad::SearchAllRows(rows, genome);
    basepad::TextMap map(genome);
    map.DrawAllSites(rows);
    // Adds a translation over the whole genome, from base 1 to the last, so the timed lines
    // include translation text.
    map.WriteTranslation(1, static_cast<std::int64_t>(genome.size()));
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Summing the line sizes forces every line to be built without writing anything out.
        for (std::int64_t i = 0; i < map.LineCount(); ++i) bytes += map.Line(i).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_RenderAllLines)->Unit(benchmark::kMillisecond);

}  // namespace
