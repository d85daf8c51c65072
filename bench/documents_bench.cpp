#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "documents/SequenceFile.h"

namespace {

void ReadGenome(benchmark::State& state, const char* file) {
    const std::string path = bench::DataPath(file);
    std::size_t length = 0;
    for (auto _ : state) {
        auto text = basepad::ReadTextFile(path);
        if (!text) {
            state.SkipWithError("cannot read the data file");
            return;
        }
        auto record = basepad::ParseFirstSequenceRecord(std::move(*text), basepad::SequenceKind::DNA);
        length = record.sequence.size();
        benchmark::DoNotOptimize(record);
    }
    state.counters["bases"] = static_cast<double>(length);
}

BENCHMARK_CAPTURE(ReadGenome, ecoli_fasta, "NC_000913_ecoli_K12.fna")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadGenome, ecoli_genbank, "NC_000913_ecoli_K12.gbff")->Unit(benchmark::kMillisecond);

}  // namespace
