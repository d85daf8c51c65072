// Translation in the six reading frames with any genetic code.
//
// Frames 1, 2 and 3 read the forward strand from bases 1, 2 and 3. Frame -k
// reads the reverse complement of the codons of frame k (EMBOSS transeq's and
// sixpack's convention): it begins with the complement of the last whole codon
// of frame k and goes on towards base 1, so residue i of frame -k and residue
// (count - i) of frame k come from the same three bases. The k - 1 bases before
// frame k's first codon end frame -k as a short codon; the bases after frame
// k's last whole codon are not read by frame -k. A short codon at the end of
// a frame gives what the translator's ambiguity rule says (see GeneticCode.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/GeneticCode.h"

namespace basepad {

// Whether `frame` is one of 1, 2, 3, -1, -2, -3.
[[nodiscard]] constexpr bool IsFrame(int frame) { return frame != 0 && frame >= -3 && frame <= 3; }

// The frames a choice names: "1" "2" "3" "-1" "-2" "-3" one frame, "all" the
// three forward frames (1, 2, 3), "six" all six (1, 2, 3, -1, -2, -3, the
// order transeq -frame 6 writes them). Nothing for any other text.
[[nodiscard]] std::optional<std::vector<int>> ParseFrameChoice(std::string_view choice);

// Number of residues frame `frame` of a text of `length` bases gives when no
// codon is left out (always so with Ambiguity::Resolve).
[[nodiscard]] std::int64_t FrameResidues(std::int64_t length, int frame);

// The translation of one frame of the whole text. An invalid frame gives the
// empty text.
[[nodiscard]] std::string TranslateFrame(std::string_view sequence, int frame, const CodonTranslator& translator);
void AppendFrameTranslation(std::string_view sequence, int frame, const CodonTranslator& translator,
                            std::string& out);

// The same translation handed to `visit` in pieces of about a million
// residues, in order, on the calling thread; up to `threads` threads
// translate pieces side by side. The pieces joined are exactly
// TranslateFrame's text whatever the thread count.
void VisitFrameTranslation(std::string_view sequence, int frame, const CodonTranslator& translator, int threads,
                           const std::function<void(std::string_view)>& visit);

// The translations of `frames` (each an IsFrame), each followed by
// `separator`, in the order given: the same text as TranslateFrame of each
// frame in turn. One pass over the text fills every frame at once (a frame
// and its reverse share their codons), straight into `out`.
void AppendFramesTranslation(std::string_view sequence, const std::vector<int>& frames,
                             const CodonTranslator& translator, char separator, std::string& out);

// A CDS's protein as GenBank's /translation gives it: `cds` is the spliced
// coding sequence in the gene's own orientation, `codonStart` its
// /codon_start (1, 2 or 3; anything else counts as 1). Every whole codon is
// translated with the table; the first codon reads M when it is a start codon
// of the table (only when codonStart is 1: a CDS that begins inside a codon has
// no start codon); a stop codon at the very end is left out; internal stops
// are written as `stop`. A short codon at the end gives a residue only when
// every completion of it gives the same amino acid (GC gives A). Ambiguity
// codes are resolved as Ambiguity::Resolve says.
[[nodiscard]] std::string TranslateCds(std::string_view cds, const GeneticCode& code, int codonStart,
                                       char stop = '*');

}  // namespace basepad
