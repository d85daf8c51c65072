// Circular site search and the virtual digest.
//
// A circular sequence is searched as its linear text plus the junction, the
// last (site length - 1) bases followed by the first (site length - 1): every
// site found there runs over the origin and is reported once, at its first
// base near the end. Positions stay 1-based on the sequence.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "restriction/ClassicEnzymes.h"

namespace basepad {

// FindSites on a circular sequence: the linear sites, then the ones that span
// the origin, ascending. A circle shorter than the site holds none.
[[nodiscard]] std::vector<std::int64_t> FindCircularSites(std::string_view sequence, std::string_view site);

// FindAllSites on a circular sequence; result[i] belongs to sites[i].
[[nodiscard]] std::vector<std::vector<std::int64_t>> FindAllCircularSites(
    std::string_view sequence, const std::vector<std::string_view>& sites);

// The linear or the circular search.
[[nodiscard]] std::vector<std::int64_t> FindSitesOn(std::string_view sequence, std::string_view site, bool circular);
[[nodiscard]] std::vector<std::vector<std::int64_t>> FindAllSitesOn(std::string_view sequence,
                                                                    const std::vector<std::string_view>& sites,
                                                                    bool circular);

// SearchAllRows with the topology's search.
void SearchAllRows(std::vector<EnzymeRow>& rows, std::string_view upperSequence, bool circular);

// The table enzyme of that name. Blanks and case are ignored, so "EcoRI" and
// "ecor i" find EcoR I; nullptr when there is none.
[[nodiscard]] const Enzyme* FindEnzyme(std::string_view name);

// Where one enzyme cuts the top strand, as the number of bases before each
// cut, ascending and each once. Sites are taken on both strands (a site that
// is not its own reverse complement also cuts where its complement stands).
// A linear sequence keeps the cuts strictly inside it (1..L-1); a circle takes
// every cut modulo its length (0..L-1, 0 being the origin).
[[nodiscard]] std::vector<std::int64_t> CutPositions(std::string_view upperSequence, const Enzyme& enzyme,
                                                     bool circular);

// Every enzyme's CutPositions, found in one pass over the sequence;
// result[i] belongs to enzymes[i].
[[nodiscard]] std::vector<std::vector<std::int64_t>> AllCutPositions(std::string_view upperSequence,
                                                                     std::span<const Enzyme> enzymes, bool circular);

// The number of cuts of each enzyme (the sizes of AllCutPositions).
[[nodiscard]] std::vector<std::size_t> CutCounts(std::string_view upperSequence, std::span<const Enzyme> enzymes,
                                                 bool circular);

// One piece of a digest. `to` is smaller than `from` when the piece runs over
// the origin of a circle. An end that no enzyme made (a linear sequence's
// end) has an empty name; enzymes cutting at the same place share the end,
// their names joined by "/" in the order they were given.
struct Fragment {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t length = 0;
    std::string left;
    std::string right;
    bool uncutCircle = false;  // a circle that nothing cut
};

// The fragments the enzymes together leave, in sequence order (by `from`).
// No cut leaves the whole sequence: a linear piece, or an uncut circle; one
// cut on a circle gives one linear piece of the full length. An empty
// sequence gives no fragment.
[[nodiscard]] std::vector<Fragment> Digest(std::string_view upperSequence, std::span<const Enzyme> enzymes,
                                           bool circular);

// Digest of a sequence of `length` bases from cuts already found: cuts[i]
// holds enzymes[i]'s CutPositions. Lets one search serve several digests.
[[nodiscard]] std::vector<Fragment> DigestAt(std::int64_t length, std::span<const Enzyme> enzymes,
                                             const std::vector<std::vector<std::int64_t>>& cuts, bool circular);

}  // namespace basepad
