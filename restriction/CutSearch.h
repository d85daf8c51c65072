// Where any set of enzymes cuts, found in one pass over the sequence: sites
// with IUPAC codes, on both strands, cuts outside the site, two-cut enzymes,
// circular sequences.
//
// `basepad-cli sites` takes the classic table's site starts from here too;
// the map window's list and the text map keep the table's own exact search
// (ClassicEnzymes.h says why).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "restriction/Digest.h"
#include "restriction/EnzymeSets.h"

namespace basepad {

// The sites of a set of enzymes prepared once for the search.
//
// Matching: a site letter A, C, G or T, or a code standing for several of
// them (R = A or G ...), matches those bases only, in either case; N in a
// site matches any letter of the sequence, N included. A sequence letter
// that is not A, C, G or T therefore matches only where the site has N.
//
// Strands: a site that is not its own reverse complement is looked for on
// both strands, unless its enzyme keeps the classic table's written-strand
// rule (CutEnzyme::writtenStrandOnly).
//
// Cuts: positions are the number of bases before the cut on the top strand
// (the form CutPositions gives): a forward site starting at 0-based s cuts at
// s + topCut; a site read on the bottom strand (the reverse complement, for
// a site that is not its own) cuts the top strand at s + size - bottomCut;
// two-cut enzymes add their second pair. A linear sequence keeps the cuts
// strictly inside it (1..L-1); a circle takes every cut modulo L (0..L-1) and
// also finds sites running over the origin (none longer than the circle).
// An enzyme with unknown cuts gives the 0-based starts of its sites on
// either strand, 0..L-1, on a line as on a circle.
// Each enzyme's list is ascending, every position once.
//
// With CutStrand::Bottom the positions are those of the bottom-strand cuts,
// in the same top-strand count (EcoRI's site at s: top s + 1, bottom s + 5;
// read on the bottom strand: s + size - topCut), for drawing overhangs.
enum class CutStrand { Top, Bottom };

// Asked now and then during a long search; true ends it early, its cuts
// incomplete (for a caller that throws them away).
using StopQuery = std::function<bool()>;

class CutSearch {
public:
    explicit CutSearch(std::span<const CutEnzyme> enzymes, CutStrand strand = CutStrand::Top);
    ~CutSearch();
    CutSearch(CutSearch&&) noexcept;
    CutSearch& operator=(CutSearch&&) noexcept;

    // result[i] belongs to enzymes[i]. The search runs on up to `threads`
    // threads, each taking a block of the sequence; the result does not
    // depend on the number.
    [[nodiscard]] std::vector<std::vector<std::int64_t>> Cuts(std::string_view sequence, bool circular,
                                                              int threads = 1, const StopQuery& stopped = {}) const;
    // The same in 32 bits for a sequence shorter than 4 Gb (std::length_error
    // otherwise): half the memory for the millions of cuts of a genome.
    [[nodiscard]] std::vector<std::vector<std::uint32_t>> CompactCuts(std::string_view sequence, bool circular,
                                                                      int threads = 1) const;
    // The rows WriteCutRows writes for these cuts (`enzymes` being the ones
    // the search was made for), written straight from the search: each
    // enzyme's cuts are merged as its row goes out and then let go, so the
    // memory peak is the cuts found rather than twice them.
    void WriteRows(std::ostream& out, std::span<const CutEnzyme> enzymes, std::string_view sequence, bool circular,
                   int threads = 1) const;

    struct Tables;

private:
    std::unique_ptr<Tables> tables_;
};

// CutSearch(enzymes).Cuts(sequence, circular, threads, stopped).
[[nodiscard]] std::vector<std::vector<std::int64_t>> FindCuts(std::string_view sequence,
                                                              std::span<const CutEnzyme> enzymes, bool circular,
                                                              int threads = 1, const StopQuery& stopped = {});

// The sizes of the lists.
template <class Position>
[[nodiscard]] std::vector<std::size_t> CutCountsOf(const std::vector<std::vector<Position>>& cuts) {
    std::vector<std::size_t> counts;
    counts.reserve(cuts.size());
    for (const auto& list : cuts) counts.push_back(list.size());
    return counts;
}

// One row of `sites --set`: name, site, number of cuts, then every cut as
// the 1-based position of the first base after the top-strand cut, each
// followed by a comma ("EcoRI\tGAATTC\t2\t11,4360,\n"). For an enzyme with
// unknown cuts, the 1-based starts of its sites.
template <class Position>
void AppendCutRow(std::string& out, const CutEnzyme& enzyme, std::span<const Position> cuts);

// Every row in `enzymes` order, written in large pieces; cuts[i] belongs to
// enzymes[i].
template <class Position>
void WriteCutRows(std::ostream& out, std::span<const CutEnzyme> enzymes,
                  const std::vector<std::vector<Position>>& cuts);

// Digest (Digest.h) of a sequence of `length` bases by any set, from its
// cuts (cuts[i] belongs to enzymes[i]); enzymes with unknown cuts cut
// nothing. From the cuts of OnBothStrands(ClassicEnzymes()) it gives what Digest
// gives for the table.
[[nodiscard]] std::vector<Fragment> DigestCuts(std::int64_t length, std::span<const CutEnzyme> enzymes,
                                               const std::vector<std::vector<std::int64_t>>& cuts, bool circular);

}  // namespace basepad
