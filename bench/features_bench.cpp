// Feature tables: E. coli's GenBank table read, and edits and lane queries on
// 500,000 features over 250 Mb.
#include <benchmark/benchmark.h>

#include <random>

#include "BenchData.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

namespace {

using namespace basepad;

const std::string& EcoliDescription() {
    static const std::string description = [] {
        auto records = ReadSequenceFile(bench::DataPath("NC_000913_ecoli_K12.gbff"), SequenceKind::DNA,
                                        RecordsWanted::First);
        return records ? records->front().description : std::string();
    }();
    return description;
}

// The table alone, from the record's text the reader keeps.
void ParseEcoliFeatures(benchmark::State& state) {
    const std::string& description = EcoliDescription();
    if (description.empty()) {
        state.SkipWithError("cannot read the data file");
        return;
    }
    std::size_t count = 0, bytes = 0;
    for (auto _ : state) {
        GenBankRecord record = ParseGenBankRecord(description);
        count = record.features.size();
        bytes = record.features.MemoryBytes();
        benchmark::DoNotOptimize(record);
    }
    state.counters["features"] = static_cast<double>(count);
    state.counters["bytes_per_feature"] = static_cast<double>(bytes) / static_cast<double>(count);
    // Without the qualifiers' own text (the file's bytes, kept raw).
    std::size_t text = 0;
    const GenBankRecord record = ParseGenBankRecord(description);
    for (std::size_t i = 0; i < record.features.size(); ++i)
        for (const auto& q : record.features.At(i).Qualifiers()) text += q.name.size() + q.value.size();
    state.counters["overhead_per_feature"] = static_cast<double>(bytes - text) / static_cast<double>(count);
}
BENCHMARK(ParseEcoliFeatures)->Unit(benchmark::kMillisecond);

// File to sequence and features, as a window opens it.
void ReadEcoliWithFeatures(benchmark::State& state) {
    const std::string path = bench::DataPath("NC_000913_ecoli_K12.gbff");
    for (auto _ : state) {
        auto records = ReadSequenceFile(path, SequenceKind::DNA, RecordsWanted::First);
        if (!records) {
            state.SkipWithError("cannot read the data file");
            return;
        }
        GenBankRecord record = ParseGenBankRecord(records->front().description);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ReadEcoliWithFeatures)->Unit(benchmark::kMillisecond);

// 500,000 features in file order over 250 Mb: genes every 500 bases, one in
// ten a two-part join, one in four on the minus strand, and a source.
FeatureTable ChromosomeTable() {
    constexpr std::int64_t kLength = 250'000'000;
    std::vector<Feature> features;
    features.reserve(500'000);
    Feature source;
    source.key = "source";
    source.location = FeatureLocation::Parse("1.." + std::to_string(kLength));
    features.push_back(source);
    for (std::int64_t i = 1; i < 500'000; ++i) {
        Feature f;
        f.key = i % 2 ? "gene" : "CDS";
        const std::int64_t start = i * 500 + 1, end = start + 300;
        std::string loc = std::to_string(start) + ".." + std::to_string(end);
        if (i % 10 == 0) loc = "join(" + loc + "," + std::to_string(end + 50) + ".." + std::to_string(end + 120) + ")";
        if (i % 4 == 0) loc = "complement(" + loc + ")";
        f.location = FeatureLocation::Parse(loc);
        f.AddQualifier("gene", "\"g" + std::to_string(i) + "\"");
        features.push_back(std::move(f));
    }
    return FeatureTable(std::move(features));
}

// A keystroke: one base typed at a random place (inside a gene or between).
void KeystrokeAt500kFeatures(benchmark::State& state) {
    FeatureTable table = ChromosomeTable();
    std::mt19937_64 random(1);
    for (auto _ : state) {
        const std::int64_t offset = static_cast<std::int64_t>(random() % 250'000'000);
        table.ApplyEdit(offset, 0, 1);
    }
    state.counters["features"] = static_cast<double>(table.size());
}
BENCHMARK(KeystrokeAt500kFeatures)->Unit(benchmark::kMicrosecond);

// A Backspace with undo's capture before it.
void BackspaceWithCaptureAt500kFeatures(benchmark::State& state) {
    FeatureTable table = ChromosomeTable();
    std::mt19937_64 random(2);
    for (auto _ : state) {
        const std::int64_t offset = static_cast<std::int64_t>(random() % 249'000'000);
        FeatureMemento memento = table.Capture(offset, 1);
        table.ApplyEdit(offset, 1, 0);
        benchmark::DoNotOptimize(memento);
    }
}
BENCHMARK(BackspaceWithCaptureAt500kFeatures)->Unit(benchmark::kMicrosecond);

// The features crossing a screenful of rows after edits left shifts pending.
void LaneQueryAt500kFeatures(benchmark::State& state) {
    FeatureTable table = ChromosomeTable();
    std::mt19937_64 random(3);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::int64_t offset = static_cast<std::int64_t>(random() % 249'000'000);
        table.ApplyEdit(offset, 0, 1);
        found = table.Query(offset, offset + 3000).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(LaneQueryAt500kFeatures)->Unit(benchmark::kMicrosecond);

// A 1 Mb deletion (about 2,000 features removed) and its undo.
void LargeDeletionAndUndoAt500kFeatures(benchmark::State& state) {
    FeatureTable table = ChromosomeTable();
    std::mt19937_64 random(4);
    std::size_t removed = 0;
    for (auto _ : state) {
        const std::int64_t offset = static_cast<std::int64_t>(random() % 248'000'000);
        FeatureMemento memento = table.Capture(offset, 1'000'000);
        const std::size_t before = table.size();
        table.ApplyEdit(offset, 1'000'000, 0);
        removed = before - table.size();
        table.ApplyEdit(offset, 0, 1'000'000);
        table.Restore(memento);
    }
    state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(LargeDeletionAndUndoAt500kFeatures)->Unit(benchmark::kMillisecond);

void BuildChromosomeTable(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        FeatureTable table = ChromosomeTable();
        bytes = table.MemoryBytes();
        benchmark::DoNotOptimize(table);
    }
    state.counters["bytes_per_feature"] = static_cast<double>(bytes) / 500'000.0;
}
BENCHMARK(BuildChromosomeTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
