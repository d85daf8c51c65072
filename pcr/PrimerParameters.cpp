#include "pcr/PrimerParameters.h"

namespace basepad {

const PrimerPreset& Preset(PresetKind kind) {
    // Standard changes nothing: it shows the current parameters.
    static constexpr PrimerPreset standard{};
    static constexpr PrimerPreset higher{60, 5, 4, 7, std::nullopt};
    static constexpr PrimerPreset lower{std::nullopt, 10, std::nullopt, 4, false};
    switch (kind) {
        case PresetKind::Higher: return higher;
        case PresetKind::Lower: return lower;
        case PresetKind::Standard: break;
    }
    return standard;
}

void ApplyPreset(const PrimerPreset& preset, PrimerParameters& params) {
    if (preset.TargetTm) params.TargetTm = *preset.TargetTm;
    if (preset.TmTolerance) params.TmTolerance = *preset.TmTolerance;
    if (preset.DimerLimit) params.DimerLimit = *preset.DimerLimit;
    if (preset.EndUniqueness) params.EndUniqueness = *preset.EndUniqueness;
    if (preset.HighEndStability) params.HighEndStability = *preset.HighEndStability;
}

}  // namespace basepad
