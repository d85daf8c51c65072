// Sequencing reads: the base calls of a Sanger trace (ABI, SCF, ZTR) with
// their qualities, peak positions and the four dye channels, or a plain read
// from FASTA or FASTQ; and quality trimming of both ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

struct SequencingRead {
    std::string name;
    std::string calls;                  // upper case
    std::vector<std::int16_t> quality;  // Phred, one per call; empty when the file has none (FASTA)
    std::vector<std::int32_t> peaks;    // trace sample of each call; empty without a trace
    // The channels A, C, G, T, one value per sample; empty without a trace.
    std::array<std::vector<std::uint16_t>, 4> channels;

    [[nodiscard]] bool HasQuality() const { return !quality.empty(); }
    [[nodiscard]] bool HasTrace() const { return !channels[0].empty(); }
    [[nodiscard]] std::int64_t Samples() const { return static_cast<std::int64_t>(channels[0].size()); }
};

// The reads of a file, or why there are none. A trace file gives one read
// named after the file; FASTA and FASTQ give one per record.
struct ReadFile {
    std::vector<SequencingRead> reads;
    std::string error;  // for the user, when reads is empty
};

// The reads of a file's bytes; `name` (the file's name without folder and
// extension) names a trace's read.
[[nodiscard]] ReadFile ParseReads(std::string_view bytes, std::string_view name);
// The same from a file on disk.
[[nodiscard]] ReadFile ReadReads(const std::string& path);

// The bases to keep as [from, to) of the calls: Mott's modified trimming
// over the error probabilities, as the peer "abi-trim" reader does it
// (segment of 20: a read of 20 calls or fewer is kept whole). A read without
// qualities is kept whole.
struct TrimSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
};
inline constexpr double kDefaultTrimCutoff = 0.05;
[[nodiscard]] TrimSpan MottTrim(const std::vector<std::int16_t>& quality, double cutoff = kDefaultTrimCutoff);

// The read cut to [from, to): calls, qualities and peaks; the channels stay.
[[nodiscard]] SequencingRead TrimmedRead(const SequencingRead& read, TrimSpan span);

// A read as one FASTQ record (Phred + 33; 0 for a read without qualities).
[[nodiscard]] std::string FormatFastq(const SequencingRead& read);

}  // namespace basepad
