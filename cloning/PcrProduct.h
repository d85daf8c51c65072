// In-silico PCR: where two primers anneal on a template and the products
// they make, tails and mismatches taken from the primers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cloning/Construct.h"

namespace basepad {

struct PcrPrimer {
    std::string name;      // for messages, features and the history
    std::string sequence;  // 5' to 3', as ordered
};

struct PcrSettings {
    // The 3'-most bases that must match exactly for a primer to anneal.
    int anchor = 15;
    // Mismatches allowed while the annealed part extends 5'-ward from the anchor.
    int mismatches = 3;
    // More products than this are not made (a primer in a repeat): the
    // count is said instead.
    int maxProducts = 100;
};

// Where a primer anneals. On the forward strand it points right (its 3'
// end at `to`); on the reverse strand it points left (its 3' end at `from`).
// [from, to) is on the forward strand's count; on a circle `to` may run past
// the length (the site crosses the origin).
struct PrimerSite {
    int primer = 0;  // index into the primers searched
    bool forwardStrand = true;
    std::int64_t from = 0;
    std::int64_t to = 0;
    int annealed = 0;  // bases from the 3' end paired with the template
    int mismatches = 0;  // within the annealed part
};

// Every site of the primers on the template, found in one pass: each
// primer's 3'-most `anchor` bases matched exactly on either strand, then
// extended 5'-ward while at most `mismatches` mismatches have been met (the
// annealed part ends on a matched base). Sites by position, the forward
// strand's first at each position. Primers shorter than the anchor, or with
// letters other than A, C, G, T, find nothing; check them first.
[[nodiscard]] std::vector<PrimerSite> FindPrimerSites(std::string_view templateSequence, bool circular,
                                                      const std::vector<std::string>& primers,
                                                      const PcrSettings& settings = {});

// Every product of the two primers on the template (either primer may pair
// with itself or the other, as on the bench): a site on the forward strand
// and one downstream on the reverse strand, the template between them and
// the whole primers at its ends. Features of the template lying wholly
// inside the product are carried over; each primer adds a primer_bind over
// its annealed part. Several products come back with a note saying so.
// Throws CloningError naming the input for a primer with other letters than
// A, C, G, T, one shorter than the anchor, or when nothing is made (saying
// where each primer anneals, if anywhere).
[[nodiscard]] std::vector<Construct> PcrProducts(const Molecule& templateMolecule, const PcrPrimer& forward,
                                                 const PcrPrimer& reverse, const PcrSettings& settings = {});

}  // namespace basepad
