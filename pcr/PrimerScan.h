// The primer candidate scan: the region it walks, the rows it finds and how
// they are numbered.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcr/PrimerParameters.h"

namespace basepad {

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

// What the scans of one sequence leave behind: the region scanned last and
// the numbers given to the last forward and reverse rows. The numbers go on
// from scan to scan until ResetNumbers (a primer list of the window closes).
struct PrimerScanState {
    std::int64_t RegionStart = 0;  // 1-based
    std::int64_t RegionLength = 0;
    std::int64_t ForwardCount = 0;
    std::int64_t ReverseCount = 0;

    // Gives `candidate` the next number of its strand. A forward and a
    // reverse row may be numbered at the same time on two threads.
    void Number(PrimerCandidate& candidate) {
        candidate.number = candidate.reverse ? ++ReverseCount : ++ForwardCount;
    }
    void ResetNumbers() { ForwardCount = ReverseCount = 0; }
};

// The row's seven cells as the list shows them: No., sequence, Length, From,
// To ("->  " + the primer's last base: to - 1, or to + 1 on a reverse row),
// Tm (or "n/a"), Delta G.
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

using CandidateSink = std::function<void(const PrimerCandidate&)>;
// `progress`, when given, is called every few thousand windows with the
// windows examined so far and the windows of both strands in all; returning
// false ends the scan there (a window that runs the scan in the background
// shows how far it got and lets the user stop it).
using ScanProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Scans region and its reverse complement with the screening rules. Forward
// rows reach `onForward` in order, then reverse rows `onReverse`, with no
// number (0): the caller numbers them. A region reaching outside the text is
// first cut to it; the cut region is returned.
ScanRegion FindPrimerCandidates(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                                const CandidateSink& onForward, const CandidateSink& onReverse,
                                const ScanProgress& progress = {});

// FindPrimerCandidates with the rows numbered on from state's counters (which
// it advances) and the cut region stored in state before the first row.
void ScanPrimers(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                 PrimerScanState& state, const CandidateSink& onForward, const CandidateSink& onReverse,
                 const ScanProgress& progress = {});
// The same for a scan on its own: rows numbered from 1.
void ScanPrimers(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                 const CandidateSink& onForward, const CandidateSink& onReverse, const ScanProgress& progress = {});

// ScanPrimers with the reverse strand scanned on a second thread while the
// forward strand is scanned on the calling thread. onForward runs on the
// calling thread and onReverse on the other, at the same time, each with its
// rows in order; rows, numbers and state end as ScanPrimers leaves them.
void ScanPrimersOnTwoThreads(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                             PrimerScanState& state, const CandidateSink& onForward,
                             const CandidateSink& onReverse);
void ScanPrimersOnTwoThreads(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                             const CandidateSink& onForward, const CandidateSink& onReverse);

}  // namespace basepad
