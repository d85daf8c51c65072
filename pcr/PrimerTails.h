// 5' tails added to designed primers: a restriction site for cloning, an
// overlap with a neighbouring fragment for assembly, or a Golden Gate site
// with its four-base overhang. The primer's binding part is what the design
// chooses (its Tm, its place on the template); the tail rides along on the
// 5' end and is checked with the whole primer for hairpins and dimers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "restriction/EnzymeSets.h"

namespace basepad {

// Bases 5' of a site so that the enzyme still cuts near a DNA end: six
// bases let nearly every common enzyme cut at close to full efficiency
// (the published end-cleavage tables ask for 1 to 6 depending on the
// enzyme). The clamp is chosen so that it makes no second site.
inline constexpr int kRestrictionClampLength = 6;

// The tail for a restriction site: clamp, the site (ambiguous letters made
// concrete) and, for an enzyme that cuts beyond its site, the bases up to
// the cut. No value for an enzyme whose cuts are unknown.
[[nodiscard]] std::optional<std::string> RestrictionTail(const CutEnzyme& enzyme);

// The Golden Gate tail: clamp, the enzyme's site, the spacer bases to its
// top-strand cut and the overhang (as it reads on the primer, 5'->3'). No
// value when the enzyme does not cut beyond its site leaving an overhang of
// that length.
[[nodiscard]] std::optional<std::string> GoldenGateTail(const CutEnzyme& enzyme, std::string_view overhang);

// A tail from its written form: an enzyme name (a restriction site),
// overlap:BASES (the bases themselves) or goldengate:OVERHANG (BsaI) /
// goldengate:ENZYME:OVERHANG. On failure the reason is in `error`.
[[nodiscard]] std::optional<std::string> TailFromText(std::string_view text, std::string& error);

}  // namespace basepad
