// Screening measures of a primer candidate. Letters compare as bytes; two
// characters are complementary when their codes add up to 138, 149, 202 or
// 213 (C/G, A/T, c/g, a/t; and by the same sums N/G, n/g).
#pragma once

#include <cstdint>
#include <string_view>

namespace basepad {

// Sub(x, start, count): count characters from the 1-based start; a start below
// 1 counts as 1, a negative count gives the empty text, the piece is cut at
// the end of x.
[[nodiscard]] std::string_view Sub(std::string_view x, std::int64_t start, std::int64_t count);

[[nodiscard]] bool IsComplementaryPair(char a, char b);

// C, G, c, g times 100 divided by the length, remainder dropped; 0 for empty.
[[nodiscard]] int GCPercent(std::string_view text);

// Longest run of positions k (up to the shorter length) where x[k], y[k] pair.
[[nodiscard]] int ComplementRun(std::string_view x, std::string_view y);

// The scan's self-dimer test: fails as soon as any 5' or 3' overlap of two
// copies of the text has a complementary run of dimerLimit - 1 or more.
[[nodiscard]] bool PassesDimerTest(std::string_view text, std::int32_t dimerLimit);

// 1 + the number of equal neighbouring letters among the last `endUniqueness`.
[[nodiscard]] int EndRepeatCount(std::string_view text, std::int32_t endUniqueness);

// Score of the longest repeated segment: a separated repeat scores its
// length, a tandem repeat twice its unit.
[[nodiscard]] int InternalRepeat(std::string_view text);
// InternalRepeat(text) >= limit, stopping as soon as the score reaches it.
[[nodiscard]] bool InternalRepeatReaches(std::string_view text, int limit);

// The evaluation window's dimer and hairpin figures, in base pairs.
[[nodiscard]] int DimerLength(std::string_view text);
[[nodiscard]] int HairpinLength(std::string_view text);

}  // namespace basepad
