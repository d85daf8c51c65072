// Motif and open-reading-frame search. Positions count from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace basepad {

// First position i >= from at which the motif-length piece of the sequence
// equals the motif written wholly in upper case or wholly in lower case. An
// empty motif matches at `from` itself (when from <= length + 1). A `from`
// below 1 counts as 1.
[[nodiscard]] std::optional<std::int64_t> SearchMotif(std::string_view sequence, std::string_view motif,
                                                      std::int64_t from);
// The same on a circular text: a hit may also run across the origin, from a
// start in the last motif-length - 1 bases on through position 1. Those
// starts come last, as their positions say. A motif longer than the text
// never wraps.
[[nodiscard]] std::optional<std::int64_t> SearchMotif(std::string_view sequence, std::string_view motif,
                                                      std::int64_t from, bool circular);

// How Find reads a motif beyond the plain text. Both are off in a new dialog.
struct MotifOptions {
    bool circular = false;     // a hit may run across the origin, as above
    bool bothStrands = false;  // the motif's reverse complement counts too
    bool iupac = false;        // the motif's letters are IUPAC codes, case ignored
};

struct MotifHit {
    std::int64_t start = 0;  // first base on the given strand, counting from 1
    bool reverse = false;    // the motif reads on the other strand here
};

// The first hit at `from` or after, in order of position; where both strands
// match at one position (a palindrome) it counts once, as a forward hit.
// IUPAC motifs: a base matches a code that stands for it (N any of A C G T,
// R A or G ...); an ambiguity code in the sequence matches only a code that
// covers every base it may stand for, so a stretch of N matches only N. U
// reads as T. Without `iupac` the letters are compared as SearchMotif does.
[[nodiscard]] std::optional<MotifHit> SearchMotif(std::string_view sequence, std::string_view motif,
                                                  std::int64_t from, const MotifOptions& options);

struct OrfHit {
    std::int64_t start = 0;   // first base of the start codon
    std::int64_t length = 0;  // through the last base of the stop codon
    int frame = 1;            // 1, 2 or 3
};

// First ORF (ATG/atg ... first in-frame TGA/TAA/TAG or lower-case form) whose
// start codon lies in `frame` at `from` or after, then in the later frames from
// their first codon.
[[nodiscard]] std::optional<OrfHit> SearchORF(std::string_view sequence, int frame, std::int64_t from);

// The resume state of one Find dialog.
struct FindState {
    std::int64_t NextMotifStart = 1;
    int OrfFrame = 1;
    std::int64_t OrfNextStart = 1;
};

// Find (restart) and Find Next (resume) as the dialog runs them; a hit moves
// the state on, a miss leaves it as it was.
[[nodiscard]] std::optional<std::int64_t> FindMotif(FindState& state, std::string_view sequence,
                                                    std::string_view motif, bool next, bool circular = false);
[[nodiscard]] std::optional<MotifHit> FindMotif(FindState& state, std::string_view sequence,
                                                std::string_view motif, bool next, const MotifOptions& options);
[[nodiscard]] std::optional<OrfHit> FindOrf(FindState& state, std::string_view sequence, bool next);

// Every ORF in the order Find then repeated Find Next gives them (frame 1 by
// position, then frame 2, then frame 3), in time linear in the sequence however
// many start codons share one stop codon.
[[nodiscard]] std::vector<OrfHit> ListOrfs(std::string_view sequence);

// ListOrfs with the sequence cut into up to `threads` blocks scanned side by
// side; the same list.
[[nodiscard]] std::vector<OrfHit> ListOrfs(std::string_view sequence, int threads);

// The same ORFs in the same order handed one by one to `visit` (on the
// calling thread), without holding the list.
void VisitOrfs(std::string_view sequence, int threads, const std::function<void(const OrfHit&)>& visit);

// The text that switches the Find dialog into ORF mode.
inline constexpr std::string_view kOrfMarker = "To find ORF???";

}  // namespace basepad
