// Primer pairs for a stretch of template: every candidate primer of the
// allowed lengths is checked against the constraints, scored by how far it
// lies from the optimum, and the best pairs whose product fits the size range
// are kept. Penalties follow the usual weighted-deviation scheme of PCR
// design tools: a primer's penalty is the weighted distance of its Tm, length
// and GC content from their optima; a pair's is the weighted sum of its
// primers' penalties, the Tm difference and the product size's distance from
// the optimum (weights default to 1 for the primers' Tm and length and for the
// primers in a pair, 0 for the rest).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcr/NearestNeighbour.h"

namespace basepad {

// Bases [start, end) of the template, 0-based.
struct TemplateSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const TemplateSpan&) const = default;
};

struct PrimerWeights {
    double tmAbove = 1, tmBelow = 1;
    double lengthAbove = 1, lengthBelow = 1;
    double gcAbove = 0, gcBelow = 0;
};

struct PairWeights {
    double primers = 1;       // times the sum of the two primers' penalties
    double tmDifference = 0;  // times |Tm forward - Tm reverse|
    double productAbove = 0, productBelow = 0;
};

struct PairDesignSettings {
    // The product holds the target and neither primer overlaps it.
    std::optional<TemplateSpan> target;
    // Primers and product lie inside it (the whole template when none).
    std::optional<TemplateSpan> included;
    // No primer overlaps any of them.
    std::vector<TemplateSpan> excluded;

    std::int64_t productMin = 100, productMax = 300;
    std::optional<std::int64_t> productOpt;  // only with product weights
    int lengthMin = 18, lengthOpt = 20, lengthMax = 27;
    double tmMin = 57, tmOpt = 60, tmMax = 63;
    double gcMin = 20, gcOpt = 50, gcMax = 80;  // percent
    int gcClamp = 0;      // G or C at this many 3'-terminal bases
    int maxPolyX = 5;     // longest run of one base
    double maxTmDifference = 100;
    // A primer is refused when its 3'-terminal bases (this many) occur at a
    // second place on either strand of the template, where it could prime
    // too; 0 turns the check off.
    int misprimingEnd = 10;
    // Highest Tm (C) of a primer's hairpin, of its dimer with itself
    // anywhere and at its 3' end, and of the pair's dimers; checked on the
    // primers a pair is about to use (SecondaryStructure.h). Off when not set.
    std::optional<double> maxHairpinTm = 47, maxSelfDimerTm = 47, maxSelfEndTm = 47, maxPairDimerTm = 47,
                          maxPairEndTm = 47;
    int count = 5;
    // 5' tails (PrimerTails.h): not part of the binding part the design
    // chooses, but checked with it for hairpins and dimers.
    std::string forwardTail, reverseTail;

    TmConditions conditions;
    PrimerWeights primerWeights;
    PairWeights pairWeights;
};

// Why no pair is found: the value that is out of range.
[[nodiscard]] std::optional<std::string> PairDesignSettingsProblem(const PairDesignSettings& settings,
                                                                   std::int64_t templateLength);

struct DesignedPrimer {
    std::int64_t start = 0;  // the top-strand bases it covers, 0-based
    int length = 0;
    bool reverse = false;
    std::string sequence;    // the binding part, 5'->3'
    std::string tail;        // added 5' of it
    double tm = 0;           // of the binding part
    double gcPercent = 0;
    double penalty = 0;
};

struct DesignedPair {
    DesignedPrimer forward, reverse;
    std::int64_t productSize = 0;
    double penalty = 0;
};

// How many candidates each check removed, the first failed check counting;
// wording as labs know it from design tool reports.
struct CandidateTally {
    std::int64_t considered = 0;
    std::int64_t ambiguous = 0;  // a letter other than A, C, G, T
    std::int64_t excluded = 0;
    std::int64_t gcContent = 0;
    std::int64_t gcClamp = 0;
    std::int64_t lowTm = 0;
    std::int64_t highTm = 0;
    std::int64_t polyX = 0;
    std::int64_t mispriming = 0;
    std::int64_t structure = 0;  // of those a pair came to: hairpin or self-dimer too stable
    std::int64_t ok = 0;
    [[nodiscard]] std::string Text() const;
};

struct PairTally {
    std::int64_t considered = 0;   // ok forward x ok reverse
    std::int64_t productSize = 0;  // product outside the range
    std::int64_t tmDifference = 0;
    std::int64_t dimer = 0;  // the two primers pair with each other
    std::int64_t ok = 0;  // of the pairs looked at: the search stops once the best are certain
    [[nodiscard]] std::string Text() const;
};

struct PairDesignResult {
    std::vector<DesignedPair> pairs;  // best first
    CandidateTally forward, reverse;
    PairTally pairTally;
    // When there is no pair: which constraint removed the candidates, with
    // the counts of every check.
    [[nodiscard]] std::string Explanation() const;
};

// The template is read in either case; other letters are never part of a
// primer. The settings must be free of problems (PairDesignSettingsProblem).
[[nodiscard]] PairDesignResult DesignPairs(std::string_view templateSequence, const PairDesignSettings& settings);

// Reverse complement of A, C, G, T (either case, upper-cased); other letters become N.
[[nodiscard]] std::string ReverseComplementDna(std::string_view dna);

}  // namespace basepad
