// Open reading frames on both strands with any genetic code, streamed.
//
// An ORF runs from the first base of a start codon to the last base of the
// first stop codon after it in the same frame (reading the strand's own
// direction). Frames as in Frames.h: frame k (1, 2, 3) holds the codons that
// begin at bases k, k + 3, ...; frame -k the reverse complements of the same
// codons. Positions count from 1 on the forward strand; on the reverse strand
// `from` (the start codon's first base as read) is greater than `to`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/GeneticCode.h"

namespace basepad {

enum class OrfStrands { Forward, Reverse, Both };

enum class OrfStarts {
    Atg,          // ATG only
    Alternative,  // every start codon of the genetic code (the 'M's of its starts line)
    Any,          // every sense codon: ORFs run from just after a stop to the next stop
};

struct OrfOptions {
    // Shortest ORF kept, in bases of its sense codons (the stop codon not
    // counted): codons * 3 >= minLength. Like getorf's -minsize when that is
    // a multiple of 3 (getorf keeps down to minsize - 2 bases otherwise). 0
    // keeps every ORF; a huge value keeps none.
    std::int64_t minLength = 300;
    OrfStrands strands = OrfStrands::Both;
    OrfStarts starts = OrfStarts::Atg;
    // Every start codon begins an ORF (inner starts give shorter ORFs ending
    // at the same stop). Otherwise only the first start after a stop does,
    // the longest ORF, as getorf reports.
    bool nested = false;
    // The text is a circle: codons run across the origin, an ORF may start
    // before it and end after it (its `to` is then below its `from` on the
    // forward strand, above it on the reverse), and nothing is cut by the
    // ends. An ORF is at most as long as the circle. Longest ORFs only: the
    // start that counts is the first after a stop reading round the origin
    // too, so a start just after the origin inside an ORF that crosses it
    // gives none (getorf lists it as well); where that first start's ORF
    // would be longer than the circle, its stop gives none.
    bool circular = false;
    // Also ORFs of a linear text that reach its end without a stop codon,
    // up to the frame's last whole codon, as getorf reports them
    // (`stopped` false).
    bool unterminated = false;
};

struct Orf {
    std::int64_t from = 0;    // first base of the start codon as read (1-based)
    std::int64_t to = 0;      // last base of the stop codon as read, or of the last codon when not stopped
    int frame = 1;            // 1, 2, 3, -1, -2, -3
    std::int64_t codons = 0;  // sense codons from the start codon on: the protein's length
    bool stopped = true;

    bool operator==(const Orf&) const = default;
};

// What is wrong with the options (a negative minimum length), or nothing.
[[nodiscard]] std::optional<std::string> OrfOptionsError(const OrfOptions& options);

// Every ORF handed to `visit` on the calling thread, without the list being
// held: the sequence is scanned in blocks of 256 kb, up to `threads` blocks
// side by side, and the ORFs are handed on block by block. Within a block,
// first the ORFs begun in earlier blocks that end in it, then the block's own
// roughly by position (64 bases at a time; within them frame by frame, forward
// ORFs as their stop codon is met, reverse ORFs as their start codon is). The
// order does not depend on the thread count. Letters are read without regard to case; a codon holding anything
// but A, C, G, T (or U) is never a start or a stop. Options for which
// OrfOptionsError says something give no ORFs.
void ScanOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads,
              const std::function<void(const Orf&)>& visit);

// The same, asking `keepGoing` on the calling thread after each run of
// blocks, with the bases scanned so far (of the first pass round a circle):
// false ends the scan there, the ORFs handed on so far being all there is.
void ScanOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads,
              const std::function<void(const Orf&)>& visit, const std::function<bool(std::int64_t)>& keepGoing);

// The same ORFs as a list, in the same order.
[[nodiscard]] std::vector<Orf> FindOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options,
                                        int threads = 1);

}  // namespace basepad
