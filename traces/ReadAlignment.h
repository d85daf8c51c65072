// Verifying a clone: each sequencing read, trimmed, aligned to the reference
// (local alignment, affine gaps) on the strand that aligns better, and every
// difference listed with its effect on the reference's CDS features.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/Features.h"
#include "traces/Trace.h"

namespace basepad {

struct AlignmentSettings {
    // Scores of the NUC.4.4 matrix (match 5, mismatch -4, IUPAC codes in
    // between); a gap of n bases costs gapOpen + (n - 1) * gapExtend.
    int gapOpen = 10;
    int gapExtend = 1;
    bool trim = true;
    double trimCutoff = kDefaultTrimCutoff;
    // Calls below this Phred quality are listed as low quality and do not
    // count as differences unless countLowQuality.
    int minQuality = 20;
    bool countLowQuality = false;
    // Longer reads are refused (Sanger reads are about a kilobase).
    std::int64_t maxReadLength = 100000;
};

struct ReadDifference {
    std::int64_t position = 0;  // 1-based on the reference; an insertion follows this base
    std::string referenceBases;  // "-" for an insertion
    std::string readBases;       // on the reference's strand; "-" for a deletion
    int quality = -1;            // the lowest of the read calls involved; -1 when the read has none
    bool lowQuality = false;     // below the setting's minimum, or an N call
    std::int64_t readIndex = 0;  // the read's call (0-based, as read) at or next to the difference
    std::string effect;          // on the CDS features at this place: "noncoding" when none
};

struct ReadAlignment {
    std::string readName;
    bool aligned = false;
    std::string message;  // why the read did not align, when !aligned
    bool reverse = false;  // the read is the reference's reverse strand
    int score = 0;
    // The reference span covered, 1-based inclusive (from > to on a circle
    // when the read runs across the origin).
    std::int64_t referenceFrom = 0;
    std::int64_t referenceTo = 0;
    // The calls aligned, 0-based [from, to) of the read as read.
    std::int64_t readFrom = 0;
    std::int64_t readTo = 0;
    double identity = 0;  // percent of the alignment's columns that match
    // The alignment's columns on the reference's strand, '-' for a gap; the
    // reference's bases run from referenceFrom.
    std::string alignedReference;
    std::string alignedRead;
    std::vector<ReadDifference> differences;  // in reference order, low-quality ones included

    // The differences that count under the settings the alignment was made with.
    [[nodiscard]] std::int64_t CountedDifferences() const;
    bool countLowQuality = false;
};

// A reference prepared once for many reads (its seed index and CDS maps);
// AlignRead may be called from several threads at once.
class ReadAligner {
public:
    ReadAligner(std::string_view reference, bool circular, const std::vector<Feature>& features,
                AlignmentSettings settings = {});
    ~ReadAligner();
    ReadAligner(const ReadAligner&) = delete;
    ReadAligner& operator=(const ReadAligner&) = delete;

    [[nodiscard]] ReadAlignment AlignRead(const SequencingRead& read) const;
    [[nodiscard]] const AlignmentSettings& Settings() const { return settings_; }

    // The plain local alignment score of two sequences under the settings'
    // scoring (for comparing with other aligners).
    [[nodiscard]] static int LocalScore(std::string_view a, std::string_view b, const AlignmentSettings& settings);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    AlignmentSettings settings_;
};

// "matches", "differs at N positions" or "no alignment".
[[nodiscard]] std::string Verdict(const ReadAlignment& alignment);

}  // namespace basepad
