// Melting temperature of a short DNA duplex by the unified nearest-neighbour
// parameters (SantaLucia 1998), with a choice of salt correction and the
// magnesium and dNTP conversion of von Ahsen et al. (2001). The defaults are
// those PCR design tools commonly assume: 50 mM monovalent, 1.5 mM Mg2+,
// 0.6 mM dNTP and 50 nM of each strand.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

enum class SaltCorrection {
    SantaLucia,   // entropy term 0.368 (N-1) ln[Na+] (SantaLucia 1998)
    Owczarzy,     // 1/Tm term in ln[Na+] and the GC fraction (Owczarzy 2004)
    Schildkraut,  // 16.6 log10[Na+] added to Tm (Schildkraut and Lifson 1965)
};

struct TmConditions {
    double monovalentMM = 50.0;
    double divalentMM = 1.5;
    double dntpMM = 0.6;
    double dnaNM = 50.0;
    SaltCorrection salt = SaltCorrection::SantaLucia;
};

// Free Mg2+ (divalent less what the dNTPs bind) expressed as the monovalent
// concentration that stabilises a duplex as much: 120 sqrt([Mg2+] - [dNTP]),
// plus the monovalent ions; mM.
[[nodiscard]] double EquivalentMonovalentMM(const TmConditions& conditions);

// Sums of the stacks, both ends' initiation and, for a self-complementary
// oligo, the symmetry term: dH in cal/mol, dS in cal/(K mol), at 1 M Na+.
struct DuplexEnergy {
    double dH = 0;
    double dS = 0;
    bool selfComplementary = false;
};
// No value when the oligo is shorter than two bases or holds a letter other
// than A, C, G or T (either case).
[[nodiscard]] std::optional<DuplexEnergy> NearestNeighbourEnergy(std::string_view oligo);

// Tm in degrees C of the oligo against its perfect complement; no value as for
// NearestNeighbourEnergy or when a concentration is not positive.
[[nodiscard]] std::optional<double> OligoTm(std::string_view oligo, const TmConditions& conditions = {});

// Tm from energies already summed (a scan over a template sums them once):
// gcCount counts G and C among the length bases.
[[nodiscard]] std::optional<double> DuplexTm(const DuplexEnergy& energy, std::size_t length, std::size_t gcCount,
                                             const TmConditions& conditions);

// The parameter values, ACGT order, for a scan that sums them itself.
struct StackTable {
    struct Pair {
        double dH = 0, dS = 0;
    };
    Pair stacks[4][4];
    Pair endAT, endGC;
    double symmetryDS = 0;
};
[[nodiscard]] StackTable NearestNeighbourStacks();

// The first character of the oligo that is not a DNA base, if any.
[[nodiscard]] std::optional<char> NonDnaLetter(std::string_view oligo);

// Parses santalucia, owczarzy or schildkraut.
[[nodiscard]] std::optional<SaltCorrection> ParseSaltCorrection(std::string_view name);

}  // namespace basepad
