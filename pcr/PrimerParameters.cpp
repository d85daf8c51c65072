/*
 * Provides the three stringency presets, copies a preset's set fields onto the parameters, and
 * reports the first negative field.
 */
#include "pcr/PrimerParameters.h"

#include <string>

namespace basepad {

const PrimerPreset& Preset(PresetKind kind) {
    // Standard changes nothing: it shows the current parameters.
    static constexpr PrimerPreset standard{};
    // Fields fill in declaration order: TargetTm 60, TmTolerance 5, DimerLimit 4, EndUniqueness 7;
    // HighEndStability is left as it is.
    static constexpr PrimerPreset higher{60, 5, 4, 7, std::nullopt};
    // Widens TmTolerance to 10, examines four end letters and turns HighEndStability off (Medium);
    // TargetTm and DimerLimit stay.
    static constexpr PrimerPreset lower{std::nullopt, 10, std::nullopt, 4, false};
    switch (kind) {
        case PresetKind::Higher: return higher;
        case PresetKind::Lower: return lower;
        case PresetKind::Standard: break;
    }
    // Standard, and any value outside the enum, gets the all-empty preset, so applying it changes
    // nothing.
    return standard;
}

void ApplyPreset(const PrimerPreset& preset, PrimerParameters& params) {
    if (preset.TargetTm) params.TargetTm = *preset.TargetTm;
    if (preset.TmTolerance) params.TmTolerance = *preset.TmTolerance;
    if (preset.DimerLimit) params.DimerLimit = *preset.DimerLimit;
    if (preset.EndUniqueness) params.EndUniqueness = *preset.EndUniqueness;
    if (preset.HighEndStability) params.HighEndStability = *preset.HighEndStability;
}

std::optional<std::string> NegativeFieldMessage(const PrimerParameters& params) {
    struct Field {
        // A pointer to member lets one loop read each checked field of any PrimerParameters.
        std::int32_t PrimerParameters::*member;
        const char* name;
        const char* label;
    };
    static constexpr Field fields[] = {
        {&PrimerParameters::TrisMM, "TrisMM", "Tris concentration"},
        {&PrimerParameters::SaltMM, "SaltMM", "Salt concentration"},
        {&PrimerParameters::PrimerNM, "PrimerNM", "Primer concentration"},
        {&PrimerParameters::PrimerLength, "PrimerLength", "Primer length"},
        {&PrimerParameters::ProductLength, "ProductLength", "Product length"},
        {&PrimerParameters::TmTolerance, "TmTolerance", "Tm tolerance"},
        {&PrimerParameters::DimerLimit, "DimerLimit", "Dimer limit"},
        {&PrimerParameters::HairpinLimit, "HairpinLimit", "Hairpin limit"},
        {&PrimerParameters::EndUniqueness, "EndUniqueness", "End uniqueness"},
    };
    // Fields are checked in table order, so with PrimerLength -1 and TmTolerance -3 only the
    // PrimerLength message comes back.
    for (const Field& f : fields) {
        const std::int32_t value = params.*(f.member);
        if (value < 0)
            return std::string(f.label) + " may not be negative (" + f.name + "=" + std::to_string(value) + ")";
    }
    return std::nullopt;
}

}  // namespace basepad
