// Strand operations on DNA sequence text.
#pragma once

#include <string>
#include <string_view>

namespace basepad {

// The text read backwards, every character unchanged.
[[nodiscard]] std::string Reverse(std::string_view text);

// Complement of one base, case kept: A<->T, C<->G and the IUPAC codes by
// their partners R<->Y, K<->M, B<->V, D<->H, with S, W and N their own (and
// lower case).
// Any other character is returned unchanged.
[[nodiscard]] char ComplementBase(char c);

// Reverse of the complement; the result has the input's length.
[[nodiscard]] std::string ReverseComplement(std::string_view text);

// The same, appended to `out`, so that a caller that reserved room in `out`
// (a window's editor wants spare capacity) gets the text without a copy.
void AppendReverse(std::string_view text, std::string& out);
void AppendReverseComplement(std::string_view text, std::string& out);

}  // namespace basepad
