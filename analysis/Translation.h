// The standard genetic code and translation of DNA regions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

// The residue letter of a codon of 0 to 3 characters, compared in upper case:
// the letter of the standard code (stop codons Z) for a full codon; for a
// codon holding an IUPAC ambiguity code (N among them) the residue every
// reading gives, X when they differ; a short codon gives X when it holds an
// ambiguity code, and nothing otherwise (as do other characters).
[[nodiscard]] std::optional<char> TranslateCodon(std::string_view codon);

// Translates ceil(length / 3) codons starting at 1-based position
// start + frameOffset, stepping by 3. Codons are read from the whole sequence,
// so the last one may take bases after the region; codons cut short by the end
// of the sequence give nothing (or X when they hold N). A codon position below
// 1 counts as 1; a length of 0 or less gives the empty text.
[[nodiscard]] std::string TranslateRegion(std::string_view sequence, std::int64_t start, std::int64_t length,
                                          int frameOffset);
// The same, appended to `out` (which the caller may have given room).
void AppendTranslation(std::string_view sequence, std::int64_t start, std::int64_t length, int frameOffset,
                       std::string& out);

// The length to hand TranslateRegion so that a selection of `length` bases
// read in frame `frameOffset` gives only the codons wholly inside it: the
// whole codons after the offset, 0 when there are none.
[[nodiscard]] std::int64_t WholeCodonLength(std::int64_t length, int frameOffset);

// Description lines of the translation result windows. `name` is the
// file-name part of the window's document name; from/to are the selection
// labels' texts, used only when `selection` is true.
[[nodiscard]] std::string OneFrameDescription(std::string_view name, bool selection, std::string_view from,
                                              std::string_view to);
[[nodiscard]] std::string ThreeFrameDescription(std::string_view name, bool selection, std::string_view from,
                                                std::string_view to, int frameNumber);

}  // namespace basepad
