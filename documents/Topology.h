// Whether a sequence is a circle (a plasmid) or a linear molecule.
#pragma once

#include <optional>
#include <string_view>

namespace basepad {

enum class Topology { Linear, Circular };

// The topology that the LOCUS line of a GenBank description states
// ("circular" or "linear" as a word of that line, any case); no value when the
// description has no LOCUS line or the line says neither.
[[nodiscard]] std::optional<Topology> LocusTopology(std::string_view description);

}  // namespace basepad
