/*
 * Gives slow, literal versions of the primer rules: a 1-based substring helper, a reverse
 * complement, and thermodynamic sums over each two-letter step. From those sums it derives a
 * melting temperature under given salt and primer concentrations, plus dimer, end-repeat, GC and
 * internal-repeat tests. The plain ScanPrimers walks the region's forward strand and then its
 * reverse complement, applying these tests in a fixed order to each window and numbering the rows
 * it keeps. The ScanRows adapters run the product scan instead and gather its rows into one vector
 * for comparison.
 */
#include "PlainRules.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/Convert.h"
#include "documents/SequenceFile.h"

namespace basepad::plain {
namespace {

std::string Reverse(const std::string& x) { return std::string(x.rbegin(), x.rend()); }

}  // namespace

// Walks the text from the last letter back, complementing A, C, G and T in either case and keeping
// N. Any other letter, such as an ambiguity code, passes through unchanged, so "ACGn" becomes
// "nCGT".
std::string ReverseComplement(const std::string& x) {
    static const std::map<char, char> complement = {{'A', 'T'}, {'C', 'G'}, {'G', 'C'}, {'T', 'A'}, {'N', 'N'},
                                                    {'a', 't'}, {'c', 'g'}, {'g', 'c'}, {'t', 'a'}, {'n', 'n'}};
    std::string out;
    for (std::size_t i = x.size(); i-- > 0;) {
        const auto it = complement.find(x[i]);
        out += it == complement.end() ? x[i] : it->second;
    }
    return out;
}

namespace {

// Judges a pair of letters only by the sum of their unsigned character codes, so the test is
// symmetric in a and b.
bool Complementary(char a, char b) {
    const int sum = static_cast<unsigned char>(a) + static_cast<unsigned char>(b);
    return sum == 138 || sum == 149 || sum == 202 || sum == 213;
}

// Aligns x and y position by position over the shorter length and returns the longest run of
// consecutive complementary pairs; empty input gives 0.
int ComplementRun(const std::string& x, const std::string& y) {
    int best = 0;
    for (std::size_t k = 0; k < std::min(x.size(), y.size()); ++k) {
        int run = 0;
        while (k + run < std::min(x.size(), y.size()) && Complementary(x[k + run], y[k + run])) ++run;
        best = std::max(best, run);
    }
    return best;
}

// Counts G and C in either case and returns the truncated percentage: "GCA" gives 200/3 = 66, and
// an empty string gives 0.
int GCPercent(const std::string& x) {
    if (x.empty()) return 0;
    int gc = 0;
    for (const char c : x)
        if (c == 'C' || c == 'G' || c == 'c' || c == 'g') ++gc;
    return static_cast<int>(gc * 100 / static_cast<std::int64_t>(x.size()));
}

// Starts at 1 and adds one for each pair of equal neighbours among the last u letters, so any such
// repeat makes the count 2 or more, which the scan rejects. For "ACGTT" with u 3 the pairs GT and
// TT are checked, and TT gives 2. With u at 0 or 1 no pair is checked and the count stays 1.
int EndRepeatCount(const std::string& p, std::int32_t u) {
    const auto n = static_cast<std::int64_t>(p.size());
    int count = 1;
    for (std::int64_t k = std::max<std::int64_t>(1, n - u + 1); k <= n - 1; ++k)
        if (p[k - 1] == p[k]) ++count;
    return count;
}

}  // namespace

// Takes count letters from the 1-based position start. A start below 1 is moved to 1 without
// shortening count, so Sub("ABCDE", -1, 3) is "ABC". A negative count or a start past the end
// gives an empty string, and a count running past the end stops there.
std::string Sub(const std::string& x, std::int64_t start, std::int64_t count) {
    if (start < 1) start = 1;
    if (count < 0 || start > static_cast<std::int64_t>(x.size())) return "";
    return x.substr(start - 1, count);
}

// Builds its step table once, giving each listed two-letter step, upper or lower case, the values
// of its class, then sums the values over every adjacent pair of the oligo. Steps absent from the
// table, such as mixed case or any holding N, add nothing. The sums are negated with fixed
// offsets, so an oligo of fewer than two letters still yields dG 2.22, dH 0 and dS -7.3.
Thermo OligoThermodynamics(const std::string& oligo) {
    struct Stack { double g, h, s; };
    static const std::map<std::string, Stack> table = [] {
        const std::pair<std::vector<std::string>, Stack> classes[] = {
            {{"AA", "TT", "aa", "tt"}, {1.02, 8.4, 23.6}}, {{"AT", "at"}, {0.73, 6.5, 18.8}},
            {{"TA", "ta"}, {0.60, 6.3, 18.5}},              {{"CA", "TG", "ca", "tg"}, {1.38, 7.4, 19.3}},
            {{"CT", "AG", "ct", "ag"}, {1.16, 6.1, 16.1}},  {{"GA", "TC", "ga", "tc"}, {1.46, 7.7, 20.3}},
            {{"GT", "AC", "gt", "ac"}, {1.43, 8.6, 23.0}},  {{"GG", "CC", "gg", "cc"}, {1.77, 6.7, 15.6}},
            {{"CG", "cg"}, {2.09, 10.1, 25.5}},             {{"GC", "gc"}, {2.28, 11.1, 28.4}},
        };
        std::map<std::string, Stack> t;
        for (const auto& [steps, value] : classes)
            for (const auto& step : steps) t[step] = value;
        return t;
    }();
    double sG = 0, sH = 0, sS = 0;
    for (std::size_t i = 1; i < oligo.size(); ++i) {
        const auto it = table.find(oligo.substr(i - 1, 2));
        if (it == table.end()) continue;
        sG += it->second.g;
        sH += it->second.h;
        sS += it->second.s;
    }
    return {-(sG - 2.22), -sH, -(sS + 7.3)};
}

std::optional<std::int32_t> MeltingTemperature(const std::string& oligo, std::int32_t trisMM, std::int32_t saltMM,
                                               std::int32_t primerNM) {
    const Thermo t = OligoThermodynamics(oligo);
    // Tris counts at 0.67 of its millimolar value and salt at full value, both converted to molar.
    const double saltArgument = trisMM * 0.67 * 0.001 + saltMM * 0.001;
    const double concentrationArgument = primerNM * 1e-9 * 0.25;
    // Both logarithms below need positive arguments, so zero or negative Tris plus salt, or a zero
    // or negative primer concentration, yields no Tm, and the scan then rejects every window.
    if (saltArgument <= 0 || concentrationArgument <= 0) return std::nullopt;
    const double salt = 16.6 * std::log10(saltArgument) - 273.15;
    const double conc = 1.987 * std::log(concentrationArgument);
    // The enthalpy is scaled by 1000 before being divided by entropy plus the concentration term.
    // The salt term, already offset by -273.15, is added before truncation to an integer.
    return TruncateToInt(t.dH * 1000 / (t.dS + conc) + salt);
}

double EndStability(const std::string& oligo) {
    // Takes the last five letters, positions size-4 to size; for an oligo of four letters or fewer
    // the start is raised to 1 and the whole oligo is used.
    return OligoThermodynamics(Sub(oligo, static_cast<std::int64_t>(oligo.size()) - 4, 5)).dG;
}

// Compares each prefix of p, from d-1 letters up to the whole, with its own reversal, and each
// suffix likewise, failing as soon as a complementary run reaches d-1. With a limit of 1 the first
// prefix is empty and its run of 0 already reaches 0, so every primer fails. With a limit above
// the length plus one the loop never runs and every primer passes.
bool PassesDimerTest(const std::string& p, std::int32_t dimerLimit) {
    const std::int64_t d = dimerLimit, n = static_cast<std::int64_t>(p.size());
    const std::string r = Reverse(p);
    for (std::int64_t i = d - 1; i <= n; ++i) {
        if (ComplementRun(Sub(p, 1, i), Sub(r, n - i + 1, i)) >= d - 1) return false;
        if (ComplementRun(Sub(r, 1, i), Sub(p, n - i + 1, i)) >= d - 1) return false;
    }
    return true;
}

// For each length i from 2 up to below n/2, compares every pair of stretches whose starts run from
// 1 to n-i-1. Equal stretches more than i apart raise the score to at least i; stretches exactly i
// apart, adjacent copies, set it to 2i. So "ATATGC" scores 4 from the AT at 1 and 3, which the
// scan rejects. A start compared with itself, at distance 0, never counts.
int InternalRepeat(const std::string& p) {
    const auto n = static_cast<std::int64_t>(p.size());
    int score = 0;
    for (int i = 2; i < n / 2; ++i)
        for (std::int64_t f = 1; f < n - i; ++f)
            for (std::int64_t j = 1; j < n - i; ++j)
                if (Sub(p, j, i) == Sub(p, f, i)) {
                    const std::int64_t d = std::abs(f - j);
                    if (d > i && score < i) score = i;
                    if (d == i) score = 2 * i;
                }
    return score;
}

std::vector<PrimerCandidate> ScanPrimers(const std::string& text, std::int64_t s, std::int64_t n,
                                         const PrimerParameters& params, const PrimerScanState& numbers) {
    const std::int64_t L = params.PrimerLength;
    // Only the walk's step and end are held in bounds, as in the product.
    const std::int64_t step = std::max<std::int64_t>(1, L / 2 + 1);
    // Numbering continues from the counts already held in numbers.
    std::int64_t forwardCount = numbers.ForwardCount, reverseCount = numbers.ReverseCount;
    std::vector<PrimerCandidate> rows;

    // Judges the window of L letters at p and returns the adjusted candidate length, or nothing
    // when a rule rejects it. The Tm band is reckoned in int64 so that extreme targets and
    // tolerances cannot overflow.
    auto test = [&](const std::string& strand, std::int64_t p) -> std::optional<std::int64_t> {
        const std::string w = Sub(strand, p, L);
        const auto tm = MeltingTemperature(w, params.TrisMM, params.SaltMM, params.PrimerNM);
        if (!tm) return std::nullopt;
        if (*tm < std::int64_t{params.TargetTm} - params.TmTolerance) return std::nullopt;
        if (*tm > std::int64_t{params.TargetTm} + params.TmTolerance) return std::nullopt;
        if (!PassesDimerTest(w, params.DimerLimit)) return std::nullopt;
        std::int64_t q = L;
        const auto size = static_cast<std::int64_t>(strand.size());
        // Tries changes of -1, 0, 1 and 2 in turn, each building on the last. A change is taken
        // when the resized candidate's end stability is higher than the current one's and the
        // candidate still ends inside the strand, so q ends between L-1 and L+3.
        for (const std::int64_t k : {-1, 0, 1, 2})
            if (p + q + k - 1 <= size && EndStability(Sub(strand, p, q)) < EndStability(Sub(strand, p, q + k)))
                q += k;
        const std::string x = Sub(strand, p, q);
        // Only primers of concrete bases, over the window and the candidate.
        if (Sub(strand, p, std::max(q, L)).find_first_not_of("ACGTacgt") != std::string::npos) return std::nullopt;
        if (EndRepeatCount(x, params.EndUniqueness) >= 2) return std::nullopt;
        // Rejects when the GC percentage is 15 or more above GCContent.
        if (GCPercent(x) >= std::int64_t{params.GCContent} + 15) return std::nullopt;
        if (params.HighEndStability && EndStability(x) >= -3.3) return std::nullopt;
        if (InternalRepeat(x) >= 4) return std::nullopt;
        return q;
    };
    auto row = [&](bool reverse, std::int64_t number, const std::string& x, std::int64_t q, std::int64_t from,
                   std::int64_t to) {
        PrimerCandidate c;
        c.reverse = reverse;
        c.number = number;
        c.sequence = x;
        c.length = q;
        c.from = from;
        c.to = to;
        // The row's Tm and dG come from the adjusted candidate, not from the window whose Tm was
        // tested, so a row's Tm can fall outside the target band.
        c.tm = MeltingTemperature(x, params.TrisMM, params.SaltMM, params.PrimerNM);
        c.deltaG = OligoThermodynamics(x).dG;
        rows.push_back(c);
    };

    // Forward windows run from s while below s+n-L and not past the text's end. On a hit the
    // candidate runs from p to p+q, To lying one past its last letter.
    for (std::int64_t p = s; p < s + n - L && p <= static_cast<std::int64_t>(text.size()); p += 1) {
        if (const auto q = test(text, p)) {
            row(false, ++forwardCount, Sub(text, p, *q), *q, p, p + *q);
            p += step - 1;
        }
    }
    // The reverse strand is the reverse complement of the region alone, so its position b maps
    // back to s+n-b in the text. With s 1 and n 600, b 1 gives From 600 and To 600 minus the
    // length.
    const std::string r = ReverseComplement(Sub(text, s, n));
    const auto rLength = static_cast<std::int64_t>(r.size());
    // The check b <= rLength bounds the walk when a negative L pushes rLength-L beyond the strand.
    for (std::int64_t b = 1; b < rLength - L && b <= rLength; b += 1) {
        if (const auto q = test(r, b)) {
            row(true, ++reverseCount, Sub(r, b, *q), *q, s + n - b, s + n - b - *q);
            b += step - 1;
        }
    }
    return rows;
}

}  // namespace basepad::plain

namespace basepad {

// Passes one appending callback as both the forward and the reverse sink, so all rows land in one
// vector in the order the scan reports them; state carries the counters in and out.
std::vector<PrimerCandidate> ScanRows(std::string_view text, ScanRegion region, const PrimerParameters& params,
                                      PrimerScanState& state) {
    std::vector<PrimerCandidate> rows;
    const auto add = [&](const PrimerCandidate& row) { rows.push_back(row); };
    ScanPrimers(text, region, params, state, add, add);
    return rows;
}

// Starts from a fresh state, so numbering begins from its defaults.
std::vector<PrimerCandidate> ScanRows(std::string_view text, ScanRegion region, const PrimerParameters& params) {
    PrimerScanState state;
    return ScanRows(text, region, params, state);
}

}  // namespace basepad
