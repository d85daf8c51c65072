// The most stable structure an oligo forms with itself or another oligo:
// dimers (two strands) and hairpins (one strand folding back), found by a
// dynamic programme over the nearest-neighbour parameters of SantaLucia and
// Hicks (2004): Watson-Crick and single-mismatch stacks, bulges, interior
// loops, hairpin loops with tri- and tetraloop bonuses, terminal mismatches
// and dangling ends; the salt enters as 0.368 ln[Na+ equivalent] per base
// pair step. A dimer is the structure of lowest free energy at 37 C, a
// hairpin the one that melts highest. This is an approximation of the
// thermodynamic alignment PCR design tools use: simple helices and hairpins
// come out the same, structures with loops and mismatches can differ by a
// few degrees.
#pragma once

#include <optional>
#include <string_view>

#include "pcr/NearestNeighbour.h"

namespace basepad {

enum class DimerKind {
    Any,        // anywhere along both strands
    EndFirst,   // the first oligo's 3'-terminal base paired
};

struct Structure {
    double dG = 0;   // cal/mol at 37 C
    double dH = 0;   // cal/mol
    double dS = 0;   // cal/(K mol), salt included
    double tm = 0;   // degrees C
    int pairs = 0;   // base pairs in the structure
};

// No value when no base pair can form (or a letter is not A, C, G or T).
[[nodiscard]] std::optional<Structure> DimerStructure(std::string_view first, std::string_view second,
                                                      DimerKind kind, const TmConditions& conditions = {});
[[nodiscard]] std::optional<Structure> HairpinStructure(std::string_view oligo, const TmConditions& conditions = {});

// The Tm of a structure, or 0 C when there is none: what limits compare
// against.
[[nodiscard]] double StructureTm(const std::optional<Structure>& structure);

}  // namespace basepad
