// trace and align-reads: sequencing reads as FASTQ, and reads aligned to a
// reference with their differences listed.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>
#include <thread>

#include "cli/Commands.h"
#include "common/Convert.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"
#include "documents/Topology.h"
#include "traces/ReadAlignment.h"
#include "traces/Trace.h"

namespace basepad::cli {

namespace {

double Cutoff(const std::string& value) {
    double x = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), x);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(x > 0 && x < 1))
        throw UsageError("--cutoff takes an error probability between 0 and 1, such as 0.05");
    return x;
}

AlignmentSettings SettingsFrom(const Arguments& args) {
    AlignmentSettings s;
    if (const auto cutoff = args.Value("cutoff")) s.trimCutoff = Cutoff(*cutoff);
    if (const auto q = args.Value("min-quality")) s.minQuality = *ParseInteger(*q);
    s.trim = !args.Has("no-trim");
    s.countLowQuality = args.Has("low-quality");
    return s;
}

ReadFile ReadsOf(const std::string& path, std::istream& in) {
    if (path != "-") return ReadReads(path);
    const auto text = ReadTextStream(in);
    if (!text) return {{}, "cannot read standard input"};
    return ParseReads(*text, "stdin");
}

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", value);
    return text;
}

}  // namespace

void TrimCutoffValue(const std::string& value) { (void)Cutoff(value); }

void QualityValue(const std::string& value) {
    const auto q = ParseInteger(value);
    if (!q) throw UsageError(InvalidIntegerMessage(value));
    if (*q < 0 || *q > 93) throw UsageError("--min-quality takes a Phred quality from 0 to 93");
}

int RunTrace(const Arguments& args, std::istream& in, std::ostream& out) {
    const std::string& path = args.operands.back();
    const ReadFile file = ReadsOf(path, in);
    if (file.reads.empty()) throw InputError("Cannot read " + path + ": " + file.error);
    const double cutoff = args.Value("cutoff") ? Cutoff(*args.Value("cutoff")) : kDefaultTrimCutoff;
    OutputBuffer buffer(out);
    for (const SequencingRead& read : file.reads)
        buffer << FormatFastq(args.Has("trim") ? TrimmedRead(read, MottTrim(read.quality, cutoff)) : read);
    return 0;
}

int RunAlignReads(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err, int threads) {
    const std::string& refPath = args.operands[0];
    auto records = ReadSequenceFile(refPath, SequenceKind::DNA, RecordsWanted::First);
    if (!records) throw InputError("Cannot open the file: " + refPath + ": " + LastReadFailure());
    if (records->empty() || (*records)[0].sequence.empty()) throw InputError(refPath + " holds no sequence");
    const SequenceRecord& reference = (*records)[0];
    const bool circular = args.Has("circular") || args.Has("linear")
                              ? args.Has("circular")
                              : LocusTopology(reference.description) == Topology::Circular;
    std::vector<Feature> features;
    if (IsGenBankText(reference.description)) {
        const GenBankRecord record = ParseGenBankRecord(reference.description);
        for (std::size_t i = 0; i < record.features.size(); ++i) features.push_back(record.features.At(i));
    }
    const ReadAligner aligner(reference.sequence, circular, features, SettingsFrom(args));

    // Every read of every file, in the order given; a file that gives none
    // is reported and the others still run.
    int status = 0;
    std::vector<SequencingRead> reads;
    for (std::size_t i = 1; i < args.operands.size(); ++i) {
        ReadFile file = ReadsOf(args.operands[i], in);
        if (file.reads.empty()) {
            err << "basepad-cli: " << args.operands[i] << ": " << file.error << '\n';
            status = 1;
        }
        for (SequencingRead& r : file.reads) reads.push_back(std::move(r));
    }

    std::vector<ReadAlignment> results(reads.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < reads.size();) results[i] = aligner.AlignRead(reads[i]);
    };
    std::vector<std::thread> pool;
    const int extra = std::min<int>(threads, static_cast<int>(reads.size())) - 1;
    for (int t = 0; t < extra; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    OutputBuffer buffer(out);
    for (const ReadAlignment& a : results) {
        for (const ReadDifference& d : a.differences) {
            if (d.lowQuality && !a.countLowQuality) continue;
            buffer << a.readName << '\t' << d.position << '\t' << d.referenceBases << '\t' << d.readBases << '\t';
            if (d.quality < 0) buffer << '-';
            else buffer << std::int64_t{d.quality};
            buffer << '\t' << d.effect << '\n';
        }
        buffer << "# " << a.readName << '\t';
        if (a.aligned)
            buffer << (a.reverse ? '-' : '+') << '\t' << a.referenceFrom << '-' << a.referenceTo << '\t'
                   << Percent(a.identity) << '\t' << Verdict(a) << '\n';
        else
            buffer << "-\t-\t-\tno alignment" << (a.message == "no alignment" ? "" : " (" + a.message + ")") << '\n';
    }
    return status;
}

}  // namespace basepad::cli
