/*
 * Times loading the E. coli genome from its FASTA and GenBank files in two ways. One reads the
 * whole text and then parses only its first sequence record. The other goes straight from the path
 * to records, either all of them or only the first sequence. Every iteration reads the file again,
 * so the read is always inside the timing. The length of the first record's sequence is reported
 * as the `bases` counter.
 */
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
            // A failed read ends the benchmark with an error rather than timing an empty loop.
            state.SkipWithError("cannot read the data file");
            return;
        }
        // The text is moved into the parser, so the parse can take over the read buffer instead of
        // copying it.
        auto record = basepad::ParseFirstSequenceRecord(std::move(*text), basepad::SequenceKind::DNA);
        length = record.sequence.size();
        benchmark::DoNotOptimize(record);
    }
    state.counters["bases"] = static_cast<double>(length);
}

// Straight from the file to the records, as the windows and the tool read.
void ReadGenomeRecords(benchmark::State& state, const char* file, basepad::RecordsWanted wanted) {
    const std::string path = bench::DataPath(file);
    std::size_t length = 0;
    for (auto _ : state) {
        auto records = basepad::ReadSequenceFile(path, basepad::SequenceKind::DNA, wanted);
        if (!records) {
            state.SkipWithError("cannot read the data file");
            return;
        }
        length = records->front().sequence.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["bases"] = static_cast<double>(length);
}

BENCHMARK_CAPTURE(ReadGenomeRecords, ecoli_fasta, "NC_000913_ecoli_K12.fna", basepad::RecordsWanted::All)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadGenomeRecords, ecoli_genbank, "NC_000913_ecoli_K12.gbff", basepad::RecordsWanted::All)
    ->Unit(benchmark::kMillisecond);
// The same GenBank file with FirstSequence, to compare against All above and see what the
// remaining records cost.
BENCHMARK_CAPTURE(ReadGenomeRecords, ecoli_genbank_sequence_only, "NC_000913_ecoli_K12.gbff",
                  basepad::RecordsWanted::FirstSequence)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(ReadGenome, ecoli_fasta, "NC_000913_ecoli_K12.fna")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadGenome, ecoli_genbank, "NC_000913_ecoli_K12.gbff")->Unit(benchmark::kMillisecond);

}  // namespace
