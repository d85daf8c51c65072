// align-reads on a clone-check sized job: 96 reads of about 900 bases against
// the 9.6 kb plasmid pPCP1 with its CDS features, run as the tool runs it
// (reads from a FASTQ file, all output written), on one and two threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "analysis/Strand.h"
#include "cli/Cli.h"
#include "documents/SequenceFile.h"

namespace {

const std::string kPlasmid = std::string(BASEPAD_FIXTURES) + "/NC_005816.gb";

// 96 reads from random places on either strand, some across the origin, with
// a substitution, an insertion and a deletion each; poor calls at both ends.
const std::string& ReadsFile() {
    static const std::string path = [] {
        const auto records = basepad::ReadSequenceFile(kPlasmid, basepad::SequenceKind::DNA, basepad::RecordsWanted::First);
        std::string ref = records->front().sequence;
        for (char& c : ref) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::mt19937 random(42);
        std::ostringstream fastq;
        for (int r = 0; r < 96; ++r) {
            const std::size_t from = random() % ref.size();
            std::string calls;
            for (std::size_t i = 0; i < 900; ++i) calls += ref[(from + i) % ref.size()];
            calls[300] = calls[300] == 'A' ? 'G' : 'A';
            calls.insert(500, "T");
            calls.erase(700, 1);
            if (r % 2) calls = basepad::ReverseComplement(calls);
            std::string quality(calls.size(), 'I');
            for (std::size_t i = 0; i < 30; ++i) quality[i] = quality[quality.size() - 1 - i] = '#';
            fastq << "@read" << r << '\n' << calls << "\n+\n" << quality << '\n';
        }
        const std::string file = "/tmp/basepad_traces_bench_" + std::to_string(getpid()) + ".fq";
        std::ofstream(file) << fastq.str();
        std::atexit([] { std::remove(ReadsFile().c_str()); });
        return file;
    }();
    return path;
}

void AlignReads(benchmark::State& state) {
    setenv("BASEPAD_THREADS", std::to_string(state.range(0)).c_str(), 1);
    const std::vector<std::string> args = {"align-reads", kPlasmid, ReadsFile()};
    std::size_t rows = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        if (basepad::RunCli(args, in, out, err) != 0) state.SkipWithError(err.str().c_str());
        const std::string text = out.str();
        rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    state.counters["lines"] = static_cast<double>(rows);
}
BENCHMARK(AlignReads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
