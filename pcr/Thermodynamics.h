// Nearest-neighbour thermodynamics of oligonucleotides.
//
// Stack values: SantaLucia, Allawi and Seneviratne (1996), DNA/DNA. A step
// counts only when both letters have the same case; steps with N or any other
// character contribute nothing. Units: dG kcal/mol at 37 C, dH kcal/mol,
// dS cal/(K mol), temperatures whole degrees C truncated toward zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

struct Thermodynamics {
    double dG = 0;  // 2.22 - sum of stack dG
    double dH = 0;  // -sum of stack dH
    double dS = 0;  // -(sum of stack dS + 7.3)
};

[[nodiscard]] Thermodynamics OligoThermodynamics(std::string_view oligo);

// Tm under the PCR buffer: dH*1000 / (dS + conc) + salt, truncated, with
// conc = 1.987 ln(primerNM * 1e-9 * 0.25) and
// salt = 16.6 log10(trisMM * 0.67 * 0.001 + saltMM * 0.001) - 273.15, each
// evaluated in this order. No value when a logarithm's argument is zero or
// negative or the result is not a finite 32-bit number.
[[nodiscard]] std::optional<std::int32_t> MeltingTemperature(std::string_view oligo, std::int32_t trisMM,
                                                             std::int32_t saltMM, std::int32_t primerNM);

// The two buffer terms of MeltingTemperature, worked out once for a scan of
// many windows; no value when a logarithm's argument is zero or negative.
struct BufferTerms {
    double salt = 0;           // 16.6 log10(...) - 273.15
    double concentration = 0;  // 1.987 ln(...)
};
[[nodiscard]] std::optional<BufferTerms> PcrBufferTerms(std::int32_t trisMM, std::int32_t saltMM,
                                                        std::int32_t primerNM);
// The same Tm from figures already at hand; bit for bit the value of the
// overload above.
[[nodiscard]] std::optional<std::int32_t> MeltingTemperature(const Thermodynamics& t, const BufferTerms& buffer);

// dG of the last five letters (the whole text when shorter).
[[nodiscard]] double EndStability(std::string_view oligo);

// "High" below -3.3 kcal/mol, "Medium" otherwise.
[[nodiscard]] bool IsHighEndStability(double endDeltaG);
[[nodiscard]] std::string_view EndStabilityClass(double endDeltaG);

// Fixed-condition melting temperatures of the evaluation window.
[[nodiscard]] std::optional<std::int32_t> PCRTm(double dH, double dS);
[[nodiscard]] std::optional<std::int32_t> ProbeTm(double dH, double dS);

// A Tm as the lists show it: decimal, or "n/a" when there is none.
[[nodiscard]] std::string FormatTm(std::optional<std::int32_t> tm);

}  // namespace basepad
