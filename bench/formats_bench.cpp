// Reading EMBL and SnapGene beside GenBank, per byte of the file: the same
// genome in each format (the EMBL and SnapGene forms made from the GenBank
// file), each read to its records with their feature tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchData.h"
#include "documents/Embl.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

namespace {

// Returns the whole GenBank file as text, or an empty string when it cannot be read; ReadForm
// treats empty as a missing data file.
std::string GenBankText(const char* file) {
    auto text = basepad::ReadTextFile(bench::DataPath(file));
    return text ? std::move(*text) : std::string();
}

// Makes text fit inside a double-quoted XML attribute: &, < and " become entities and each newline
// becomes one space, so a multi-line qualifier stays on one attribute line; > and ' pass through,
// which a double-quoted attribute allows.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '"') out += "&quot;";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

// Writes one packet: the type byte, then the data's size as four bytes with the most significant
// first, then the data. For 300 bytes of data the size bytes are 00 00 01 2C.
void AppendPacket(std::string& out, char type, const std::string& data) {
    out += type;
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
    out += data;
}

// The first record as a SnapGene file: cookie, sequence, features.
std::string SnapGeneBytes(const basepad::GenBankFile& file) {
    const basepad::GenBankEntry& entry = file.entries.front();
    std::string out;
    AppendPacket(out, 0x09, std::string("SnapGene\x00\x01\x00\x0f\x00\x14", 14));
    // The sequence packet's data is one flag byte, 1 when the locus topology is "circular" and 0
    // otherwise, then the bases.
    AppendPacket(out, 0x00, std::string(1, entry.record.locus.topology == "circular" ? '\x01' : '\x00') + entry.sequence);
    std::string xml = "<?xml version=\"1.0\"?><Features>";
    for (std::size_t i = 0; i < entry.record.features.size(); ++i) {
        const basepad::Feature& f = entry.record.features.At(i);
        // Features whose location did not parse or has no local part get no Feature element at
        // all.
        if (f.location.unparsed || !f.location.HasLocalParts()) continue;
        const bool minus = f.location.GetStrand() == basepad::Strand::Minus;
        xml += "<Feature name=\"" + Escaped(f.Name()) + "\" type=\"" + f.key + "\" directionality=\"" +
               (minus ? "2" : "1") + "\">";
        for (const basepad::LocationPart& p : f.location.parts) {
            // Parts on another sequence, parts that wrap and between-kind parts get no Segment;
            // the range adds one to start but not to end, so a part with start 0 and end 100 is
            // written as 1-100.
            if (!p.IsLocal() || p.Wraps() || p.kind == basepad::LocationPart::Kind::Between) continue;
            xml += "<Segment range=\"" + std::to_string(p.start + 1) + "-" + std::to_string(p.end) +
                   "\" color=\"#a6acb3\" type=\"standard\"/>";
        }
        for (const auto& q : f.Qualifiers())
            xml += "<Q name=\"" + Escaped(q.name) + "\"><V text=\"" + Escaped(q.value) + "\"/></Q>";
        xml += "</Feature>";
    }
    xml += "</Features>";
    AppendPacket(out, 0x0A, xml);
    return out;
}

enum class Form { GenBank, Embl, SnapGene };

void ReadForm(benchmark::State& state, const char* file, Form form) {
    const std::string genBank = GenBankText(file);
    if (genBank.empty()) {
        state.SkipWithError("cannot read the data file");
        return;
    }
    const basepad::GenBankFile parsed = basepad::ParseGenBankFile(genBank);
    // The GenBank form is read as it is; the EMBL and SnapGene forms are made once from the parsed
    // GenBank file, outside the timed loop.
    const std::string bytes = form == Form::GenBank ? genBank
                              : form == Form::Embl  ? basepad::FormatEmblFile(parsed)
                                                    : SnapGeneBytes(parsed);
    std::size_t features = 0;
    for (auto _ : state) {
        // Each iteration reads a fresh copy of the same bytes, so nothing done to text carries
        // into the next one; the copy's time is part of what is measured.
        std::string text = bytes;
        if (basepad::ReadForeignAsGenBank(text)) {
            state.SkipWithError("not read");
            return;
        }
        const basepad::GenBankFile read = basepad::ParseGenBankFile(text);
        features = read.entries.front().record.features.size();
        benchmark::DoNotOptimize(read);
    }
    // Bytes processed are the iterations times the size of the form read, so 100 iterations of a
    // 60,000-byte file count 6,000,000 bytes and the three forms compare per byte.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["features"] = static_cast<double>(features);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(ReadForm, lambda_genbank, "NC_001416_lambda.gbk", Form::GenBank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadForm, lambda_embl, "NC_001416_lambda.gbk", Form::Embl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadForm, lambda_snapgene, "NC_001416_lambda.gbk", Form::SnapGene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadForm, ecoli_genbank, "NC_000913_ecoli_K12.gbff", Form::GenBank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadForm, ecoli_embl, "NC_000913_ecoli_K12.gbff", Form::Embl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadForm, ecoli_snapgene, "NC_000913_ecoli_K12.gbff", Form::SnapGene)->Unit(benchmark::kMillisecond);

}  // namespace
