#include "pcr/Screening.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "analysis/Strand.h"

namespace basepad {
namespace {

using Bytes = const unsigned char*;

Bytes BytesOf(std::string_view text) { return reinterpret_cast<Bytes>(text.data()); }

constexpr std::array<bool, 511> MakePairSums() {
    std::array<bool, 511> sums{};
    sums[138] = sums[149] = sums[202] = sums[213] = true;
    return sums;
}
// Indexed by the sum of two byte values.
constexpr std::array<bool, 511> kPairSum = MakePairSums();

bool Pairs(unsigned char a, unsigned char b) { return kPairSum[a + b]; }

}  // namespace

std::string_view Sub(std::string_view x, std::int64_t start, std::int64_t count) {
    const auto size = static_cast<std::int64_t>(x.size());
    if (start < 1) start = 1;
    if (count <= 0 || start > size) return {};
    return x.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min(count, size - start + 1)));
}

bool IsComplementaryPair(char a, char b) {
    return Pairs(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
}

int GCPercent(std::string_view text) {
    if (text.empty()) return 0;  // a scan with a PrimerLength of 1 or less gets here
    std::int64_t gc = 0;
    for (const char c : text) gc += c == 'C' || c == 'G' || c == 'c' || c == 'g';
    return static_cast<int>(gc * 100 / static_cast<std::int64_t>(text.size()));
}

int ComplementRun(std::string_view x, std::string_view y) {
    const std::size_t n = std::min(x.size(), y.size());
    const Bytes a = BytesOf(x), b = BytesOf(y);
    int run = 0, best = 0;
    for (std::size_t k = 0; k < n; ++k) {
        run = Pairs(a[k], b[k]) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

namespace {

// Letters of the DNA alphabet as codes 0..9 for the bit-parallel dimer test;
// 10 for any other byte.
constexpr char kLetters[] = "ACGTNacgtn";
constexpr std::array<unsigned char, 256> MakeLetterCodes() {
    std::array<unsigned char, 256> codes{};
    for (auto& c : codes) c = 10;
    for (unsigned char i = 0; i < 10; ++i) codes[static_cast<unsigned char>(kLetters[i])] = i;
    return codes;
}
constexpr std::array<unsigned char, 256> kLetterCode = MakeLetterCodes();

// For each letter code, the codes of the letters it pairs with, as bits.
constexpr std::array<unsigned, 10> MakePartnerCodes() {
    std::array<unsigned, 10> partners{};
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            if (kPairSum[static_cast<unsigned char>(kLetters[a]) + static_cast<unsigned char>(kLetters[b])])
                partners[a] |= 1u << b;
    return partners;
}
constexpr std::array<unsigned, 10> kPartnerCodes = MakePartnerCodes();

// Run of `need` pairs on some anti-diagonal, for texts of at most 64 letters
// of the DNA alphabet. Row a holds bit n-1-b when letter a pairs with letter
// b, which turns the anti-diagonals into diagonals: a run of k from (a, b')
// is bit b' of rows[a] & rows[a+1] >> 1 & ... & rows[a+k-1] >> (k-1).
// Returns no value when the text has another character.
std::optional<bool> HasPairRunOfLetters(const unsigned char* p, std::int64_t n, std::int64_t need) {
    std::uint64_t where[10] = {};
    unsigned char codes[64];
    for (std::int64_t b = 0; b < n; ++b) {
        const unsigned char code = kLetterCode[p[b]];
        if (code == 10) return std::nullopt;
        codes[b] = code;
        where[code] |= std::uint64_t{1} << (n - 1 - b);
    }
    std::uint64_t partnersOf[10];
    for (int c = 0; c < 10; ++c) {
        partnersOf[c] = 0;
        for (int d = 0; d < 10; ++d)
            if (kPartnerCodes[c] >> d & 1) partnersOf[c] |= where[d];
    }
    std::uint64_t rows[64], runs[64];
    std::uint64_t any = 0;
    for (std::int64_t a = 0; a < n; ++a) any |= runs[a] = rows[a] = partnersOf[codes[a]];
    // runs[a] marks runs of `length` pairs starting in row a.
    for (std::int64_t length = 1; length < need; ++length) {
        if (any == 0) return false;
        any = 0;
        for (std::int64_t a = 0; a + length < n; ++a) any |= runs[a] &= rows[a + length] >> length;
    }
    return any != 0;
}

}  // namespace

bool PassesDimerTest(std::string_view text, std::int32_t dimerLimit) {
    // The overlaps of two antiparallel copies pair letter a with letter b
    // along the anti-diagonals a + b = const of the self-pairing matrix: the
    // 5' overlap of i letters is a + b = i + 1 (1-based), the 3' overlap
    // a + b = 2n + 1 - i. Together, overlaps from D - 1 up cover every
    // anti-diagonal long enough to hold a run of D - 1, so the test is
    // "no anti-diagonal holds such a run".
    const std::int64_t need = std::int64_t{dimerLimit} - 1;
    const auto n = static_cast<std::int64_t>(text.size());
    if (need <= 0) return false;  // the first overlap examined is empty and its run 0 reaches the limit
    if (need > n) return true;    // no overlap is examined
    const Bytes p = BytesOf(text);
    if (n <= 64) {
        if (const auto run = HasPairRunOfLetters(p, n, need)) return !*run;
    }
    // Pairing is symmetric, so each anti-diagonal reads the same from both
    // ends and half of it suffices. 0-based: a + b = c for c from need - 1
    // to 2n - 1 - need.
    for (std::int64_t c = need - 1; c <= 2 * n - 1 - need; ++c) {
        const std::int64_t lo = std::max<std::int64_t>(0, c - (n - 1));
        const std::int64_t mid = c / 2;  // last cell of the first half (the centre when c is even)
        std::int64_t run = 0;
        for (std::int64_t a = lo; a <= mid; ++a) {
            if (Pairs(p[a], p[c - a])) {
                if (++run >= need) return false;
            } else {
                run = 0;
            }
        }
        // The run ending at the middle continues as its mirror image.
        const std::int64_t through = c % 2 == 0 ? 2 * run - 1 : 2 * run;
        if (run > 0 && through >= need) return false;
    }
    return true;
}

int EndRepeatCount(std::string_view text, std::int32_t endUniqueness) {
    const auto n = static_cast<std::int64_t>(text.size());
    int count = 1;
    for (std::int64_t k = std::max<std::int64_t>(1, n - endUniqueness + 1); k <= n - 1; ++k)
        count += text[static_cast<std::size_t>(k - 1)] == text[static_cast<std::size_t>(k)];
    return count;
}

namespace {

// InternalRepeat for texts of at most 64 letters, shift by shift with bit
// masks: bit i of eq holds when letters i and i + d (0-based) are equal, and
// bit i of run when the run of equal letters from i and i + d reaches v. The
// pair of 1-based starts f = i + 1, j = f + d has the common run
// min(run, maxLength, n - 1 - j), so a run of v counts where i <= n - 2 - d - v.
int ShortInternalRepeat(const unsigned char* p, std::int64_t n, std::int64_t maxLength,
                        std::int64_t enough = std::numeric_limits<std::int64_t>::max()) {
    unsigned char letters[64];
    std::uint64_t masks[64] = {};
    int distinct = 0;
    // The letters of the DNA alphabet by their fixed codes, without a branch
    // on each letter; a text with other bytes finds its letters one by one.
    std::uint64_t other = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const unsigned char code = kLetterCode[p[i]];
        other |= code == 10;
        masks[code] |= std::uint64_t{1} << i;
    }
    if (other == 0) {
        distinct = 10;
    } else {
        std::fill(std::begin(masks), std::end(masks), 0);
        for (std::int64_t i = 0; i < n; ++i) {
            int slot = 0;
            while (slot < distinct && letters[slot] != p[i]) ++slot;
            if (slot == distinct) letters[distinct++] = p[i];
            masks[slot] |= std::uint64_t{1} << i;
        }
    }
    std::int64_t score = 0;
    for (std::int64_t d = 1; d <= n - 4; ++d) {
        // What any pair of this shift can earn, as in the pairwise form.
        if (std::max(2 * std::min(d, maxLength), std::min(d - 1, maxLength)) <= score) continue;
        std::uint64_t eq = 0;
        for (int slot = 0; slot < distinct; ++slot) eq |= masks[slot] & (masks[slot] >> d);
        std::uint64_t run = eq;
        for (std::int64_t v = 1; v <= std::min(d, maxLength); ++v) {
            if (v > 1) run &= eq >> (v - 1);
            const std::int64_t limit = n - 2 - d - v;  // highest i that may count
            if (limit < 0 || (run & (~std::uint64_t{0} >> (63 - limit))) == 0) break;
            if (v < 2) continue;                          // one letter scores nothing
            if (v == d) score = std::max(score, 2 * d);  // a tandem copy
            else score = std::max(score, v);             // a separated copy of v <= d - 1 letters
        }
        // The score never falls: once it reaches what the caller asks, the
        // answer is known.
        if (score >= enough) break;
    }
    return static_cast<int>(score);
}

}  // namespace

int InternalRepeat(std::string_view text) {
    // The rule compares, for every segment length i from 2 while i < n div 2,
    // all pairs of starts f, j below n - i, scoring i for a separated copy
    // (|f - j| > i, only when the score is below i) and 2i for a tandem copy
    // (|f - j| = i). Neither kind of step can lower the score, so the result
    // is the largest value any pair earns. Each pair f < j is therefore
    // visited once: the longest common run from f and j, capped by the
    // largest admissible i, decides both what it earns as a tandem and the
    // longest separated copy it holds.
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t maxLength = n / 2 - 1;
    if (maxLength < 2) return 0;
    const Bytes p = BytesOf(text);
    if (n <= 64) return ShortInternalRepeat(p, n, maxLength);
    std::int64_t score = 0;
    // 1-based starts; j <= n - 1 - i with i >= 2.
    for (std::int64_t j = 2; j <= n - 3; ++j) {
        const std::int64_t cap = std::min(maxLength, n - 1 - j);
        for (std::int64_t f = 1; f < j; ++f) {
            const std::int64_t d = j - f;
            // Nothing this pair can earn beats the score: a tandem earns 2d at
            // most and a separated copy at most d - 1 and cap.
            if (std::max(2 * std::min(d, cap), std::min(d - 1, cap)) <= score) continue;
            std::int64_t common = 0;
            while (common < cap && p[f - 1 + common] == p[j - 1 + common]) ++common;
            if (d >= 2 && d <= common) score = std::max(score, 2 * d);
            const std::int64_t separated = std::min(common, d - 1);
            if (separated >= 2) score = std::max(score, separated);
        }
    }
    return static_cast<int>(score);
}

bool InternalRepeatReaches(std::string_view text, int limit) {
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t maxLength = n / 2 - 1;
    if (maxLength < 2 || n > 64) return InternalRepeat(text) >= limit;
    return ShortInternalRepeat(BytesOf(text), n, maxLength, limit) >= limit;
}

int DimerLength(std::string_view text) {
    const std::string r = Reverse(text);
    const auto n = static_cast<std::int64_t>(text.size());
    int result = 0;
    for (std::int64_t i = 2; i <= n; ++i) {
        const int m = std::max(ComplementRun(Sub(r, 1, i), Sub(text, n - i + 1, i)),
                               ComplementRun(Sub(text, 1, i), Sub(r, n - i + 1, i)));
        result = std::max(result, m);
    }
    return result;
}

int HairpinLength(std::string_view text) {
    const std::string r = Reverse(text);
    const auto n = static_cast<std::int64_t>(text.size());
    int result = 0;
    for (std::int64_t i = 2; i <= n / 2; ++i) {
        const int m = std::max({ComplementRun(Sub(r, 1, i), Sub(text, n - 2 * i - 1, i)),
                                ComplementRun(Sub(r, 1, i), Sub(text, n - 2 * i, i)),
                                ComplementRun(Sub(text, 1, i), Sub(r, n - 2 * i - 1, i)),
                                ComplementRun(Sub(text, 1, i), Sub(r, n - 2 * i, i))});
        result = std::max(result, m);
    }
    return result;
}

}  // namespace basepad
