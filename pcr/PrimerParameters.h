// The user's inputs to a primer scan and the stringency presets. The member
// initialisers are the defaults: a new DNA window, the dialog's designed
// texts, its Standard Condition button and the command-line tool all start
// from a default-constructed PrimerParameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace basepad {

struct PrimerParameters {
    std::int32_t TrisMM = 20;          // mM
    std::int32_t SaltMM = 50;          // mM K or Na chloride
    std::int32_t PrimerNM = 250;       // nM primer final concentration
    std::int32_t PrimerLength = 20;    // length of the windows the scan starts from
    std::int32_t ProductLength = 500;  // wanted product length
    std::int32_t TargetTm = 55;        // degrees C
    std::int32_t TmTolerance = 7;      // degrees C either side of TargetTm
    std::int32_t DimerLimit = 5;       // bp
    std::int32_t HairpinLimit = 4;     // bp; stored and edited, read by no rule
    std::int32_t GCContent = 55;       // percent
    bool HighEndStability = true;      // false: Medium
    std::int32_t EndUniqueness = 5;    // 3' letters examined for equal neighbours
    bool WithinSelection = false;      // scan the selection rather than the whole text
};

// Stringency presets as applied to the dialog's fields; an empty optional
// leaves the field as it is.
struct PrimerPreset {
    std::optional<std::int32_t> TargetTm;
    std::optional<std::int32_t> TmTolerance;
    std::optional<std::int32_t> DimerLimit;
    std::optional<std::int32_t> EndUniqueness;
    std::optional<bool> HighEndStability;
};
enum class PresetKind { Standard, Higher, Lower };
[[nodiscard]] const PrimerPreset& Preset(PresetKind kind);
void ApplyPreset(const PrimerPreset& preset, PrimerParameters& params);

// The message for the first field that may not be negative and is ("Primer
// length may not be negative (PrimerLength=-1)"): the concentrations, the
// fields that count letters and TmTolerance. Zero is taken (it keeps the
// rules' meaning: no Tm, no candidates); TargetTm and GCContent are not
// checked. No value when every field is in range.
[[nodiscard]] std::optional<std::string> NegativeFieldMessage(const PrimerParameters& params);

}  // namespace basepad
