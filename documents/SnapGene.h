// SnapGene's binary .dna files: a run of packets (a type byte, a 4-byte
// big-endian length, the data), the first the "SnapGene" cookie. Read as the
// GenBank text of the one record they hold, so that the windows and the tool
// read them as they read GenBank. The native .dna files are text and never
// start with the cookie: the content decides, never the name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace basepad {

// Whether bytes start with the cookie packet.
[[nodiscard]] bool IsSnapGene(std::string_view bytes);

// The GenBank text of a SnapGene file: the sequence packet (its flags give
// the topology), the features (names as /label, qualifiers, segments joined,
// "gap" segments left out) and the notes' description, accession and
// comments. No value when the packets are cut short or damaged; `why` then
// says what was found.
[[nodiscard]] std::optional<std::string> SnapGeneToGenBank(std::string_view bytes, std::string& why);

}  // namespace basepad
