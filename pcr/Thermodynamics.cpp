/*
 * Computes an oligo's nearest-neighbour sums by classifying each two-letter step with one lookup
 * in a 65536-entry table built at compile time. The sums then become melting temperatures, either
 * under a PCR buffer or at fixed conditions, and a 3'-end stability figure. PcrBufferTerms can be
 * worked out once and passed to the second MeltingTemperature for many windows.
 */
#include "pcr/Thermodynamics.h"

#include <array>
#include <cmath>

#include "common/Convert.h"
#include "pcr/Screening.h"

namespace basepad {
namespace {

// Stack magnitudes by class; class 0 (mixed case, N, anything else) adds
// zeros, which leaves the non-negative running sums bit for bit unchanged.
constexpr double kStackG[11] = {0, 1.02, 0.73, 0.60, 1.38, 1.16, 1.46, 1.43, 1.77, 2.09, 2.28};
constexpr double kStackH[11] = {0, 8.4, 6.5, 6.3, 7.4, 6.1, 7.7, 8.6, 6.7, 10.1, 11.1};
constexpr double kStackS[11] = {0, 23.6, 18.8, 18.5, 19.3, 16.1, 20.3, 23.0, 15.6, 25.5, 28.4};

// Class of every two-byte step, indexed by (first << 8) | second, so one
// lookup classifies a step without branching on the letters.
constexpr std::array<unsigned char, 65536> MakeStepClasses() {
    // Every step not listed stays class 0. Each entry string holds two-letter steps back to back:
    // "AATTaatt" gives AA, TT, aa and tt class 1, and a mixed-case step such as Aa never appears.
    std::array<unsigned char, 65536> table{};
    struct Entry { const char* steps; unsigned char cls; };
    constexpr Entry entries[] = {
        {"AATTaatt", 1}, {"ATat", 2}, {"TAta", 3}, {"CATGcatg", 4}, {"CTAGctag", 5},
        {"GATCgatc", 6}, {"GTACgtac", 7}, {"GGCCggcc", 8}, {"CGcg", 9}, {"GCgc", 10},
    };
    for (const Entry& e : entries)
        for (const char* s = e.steps; *s; s += 2)
            table[(static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1])] = e.cls;
    return table;
}
constexpr std::array<unsigned char, 65536> kStepClass = MakeStepClasses();

}  // namespace

Thermodynamics OligoThermodynamics(std::string_view oligo) {
    double sG = 0, sH = 0, sS = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(oligo.data());
    // A text of n letters has n - 1 steps, so empty or one-letter text sums nothing and gives dG
    // 2.22, dH 0 and dS -7.3.
    for (std::size_t i = 1; i < oligo.size(); ++i) {
        const unsigned c = kStepClass[(p[i - 1] << 8) | p[i]];
        sG += kStackG[c];
        sH += kStackH[c];
        sS += kStackS[c];
    }
    return {-(sG - 2.22), -sH, -(sS + 7.3)};
}

std::optional<BufferTerms> PcrBufferTerms(std::int32_t trisMM, std::int32_t saltMM, std::int32_t primerNM) {
    // Example: 10 mM Tris and 50 mM salt give 0.0067 + 0.05 = 0.0567; a 250 nM primer gives
    // 6.25e-8, so the concentration term is about 1.987 × -16.59 ≈ -32.96.
    const double saltArgument = trisMM * 0.67 * 0.001 + saltMM * 0.001;
    const double concentrationArgument = primerNM * 1e-9 * 0.25;
    // Both salts at zero or no primer would take the logarithm of zero or less.
    if (!(saltArgument > 0) || !(concentrationArgument > 0)) return std::nullopt;
    return BufferTerms{16.6 * std::log10(saltArgument) - 273.15, 1.987 * std::log(concentrationArgument)};
}

std::optional<std::int32_t> MeltingTemperature(const Thermodynamics& t, const BufferTerms& buffer) {
    // dH is in kcal/mol, so it is multiplied by 1000 to match dS in cal/(K mol).
    return TruncateToInt(t.dH * 1000 / (t.dS + buffer.concentration) + buffer.salt);
}

std::optional<std::int32_t> MeltingTemperature(std::string_view oligo, std::int32_t trisMM, std::int32_t saltMM,
                                               std::int32_t primerNM) {
    const auto buffer = PcrBufferTerms(trisMM, saltMM, primerNM);
    if (!buffer) return std::nullopt;
    return MeltingTemperature(OligoThermodynamics(oligo), *buffer);
}

double EndStability(std::string_view oligo) {
    // Sub is 1-based: for 20 letters, start 16 with count 5 gives the last five letters; below
    // five letters the start falls under 1 and counts as 1.
    return OligoThermodynamics(Sub(oligo, static_cast<std::int64_t>(oligo.size()) - 4, 5)).dG;
}

bool IsHighEndStability(double endDeltaG) { return endDeltaG < -3.3; }

std::string_view EndStabilityClass(double endDeltaG) { return IsHighEndStability(endDeltaG) ? "High" : "Medium"; }

std::optional<std::int32_t> PCRTm(double dH, double dS) { return TruncateToInt(dH * 1000 / (dS - 32.96) - 293.03); }

std::optional<std::int32_t> ProbeTm(double dH, double dS) { return TruncateToInt(dH * 1000 / (dS - 48.5) - 280.75); }

std::string FormatTm(std::optional<std::int32_t> tm) { return tm ? std::to_string(*tm) : std::string("n/a"); }

}  // namespace basepad
