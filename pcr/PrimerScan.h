// Primer parameters, the candidate scan and the stringency presets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

struct PrimerParameters {
    std::int32_t TrisMM = 20;
    std::int32_t SaltMM = 50;
    std::int32_t PrimerNM = 250;
    std::int32_t PrimerLength = 20;
    std::int32_t ProductLength = 500;
    std::int32_t TargetTm = 55;
    std::int32_t TmTolerance = 7;
    std::int32_t DimerLimit = 5;
    std::int32_t HairpinLimit = 4;  // stored and edited; no test reads it
    std::int32_t GCContent = 55;
    bool HighEndStability = true;
    std::int32_t EndUniqueness = 5;
    bool WithinSelection = false;
    std::int64_t RegionStart = 0;   // 1-based start of the region last scanned
    std::int64_t RegionLength = 0;
    std::int64_t ForwardCount = 0;  // number of the last forward candidate
    std::int64_t ReverseCount = 0;
};

// One accepted candidate, i.e. one row of a primer list.
struct PrimerCandidate {
    bool reverse = false;
    std::int64_t number = 0;     // "No."
    std::string sequence;        // 5'->3' as it stands on its strand
    std::int64_t length = 0;     // q
    std::int64_t from = 0;       // 5' end on the given strand
    std::int64_t to = 0;         // one beyond the 3' end (from + q or from - q)
    std::optional<std::int32_t> tm;
    double deltaG = 0;
};

// The row's seven cells as the list shows them: No., sequence, Length, From,
// To ("->  " + number), Tm (or "n/a"), Delta G.
[[nodiscard]] std::vector<std::string> CandidateCells(const PrimerCandidate& candidate);

// Region choice. `ask` answers "Search entire sequence instead?" (true = Yes);
// it is called only when a selection shorter than ProductLength - 100 is to be
// scanned. No keeps the selection as selected.
struct ScanRegion {
    std::int64_t start = 1;
    std::int64_t length = 0;
};
[[nodiscard]] ScanRegion ChooseScanRegion(const PrimerParameters& params, std::int64_t sequenceLength,
                                          std::int64_t selectionStart0, std::int64_t selectionLength,
                                          const std::function<bool()>& askWholeSequence);

// Scans region and its reverse complement with the screening rules, numbering
// the rows on from params.ForwardCount / ReverseCount (which it advances) and
// storing the region in params.RegionStart/RegionLength. Forward rows reach
// `onForward` in order, then reverse rows `onReverse`. A region reaching
// outside the text is first cut to it.
// `progress`, when given, is called every few thousand windows with the
// windows examined so far and the windows of both strands in all; returning
// false ends the scan there (a window that runs the scan in the background
// shows how far it got and lets the user stop it).
using ScanProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
void ScanPrimers(std::string_view sequence, ScanRegion region, PrimerParameters& params,
                 const std::function<void(const PrimerCandidate&)>& onForward,
                 const std::function<void(const PrimerCandidate&)>& onReverse,
                 const ScanProgress& progress = {});

// ScanPrimers with the reverse strand scanned on a second thread while the
// forward strand is scanned on the calling thread. onForward runs on the
// calling thread and onReverse on the other, at the same time, each with its
// rows in order; rows, numbers and params end as ScanPrimers leaves them.
void ScanPrimersOnTwoThreads(std::string_view sequence, ScanRegion region, PrimerParameters& params,
                             const std::function<void(const PrimerCandidate&)>& onForward,
                             const std::function<void(const PrimerCandidate&)>& onReverse);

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

}  // namespace basepad
