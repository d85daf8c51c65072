// The ten figures of the primer evaluation window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace basepad {

struct PrimerEvaluation {
    double deltaG = 0, deltaH = 0, deltaS = 0;
    std::optional<std::int32_t> tmInPCR, tmForProbe;
    int gcContent = 0;
    int dimerLength = 0;
    int hairpinLength = 0;
    bool highEndStability = false;
    std::int64_t primerLength = 0;
};

inline constexpr std::string_view kNotAPrimerMessage = "This is not a oligo primer!";

// No value for a text of fewer than 5 or more than 100 characters.
[[nodiscard]] std::optional<PrimerEvaluation> EvaluatePrimer(std::string_view primer);

// (caption, value) in the window's order: "Delta G (37 C)", "Delta H",
// "Delta S", "Tm in PCR", "GC Content", "Dimer Formation", "Hairpin Formation",
// "End Stability", "Tm for Probe", "Primer Length"; values without units.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> EvaluationFigures(const PrimerEvaluation& e);

}  // namespace basepad
