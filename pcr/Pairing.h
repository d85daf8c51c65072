// The two rules that pair forward with reverse primer candidates.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pcr/PrimerScan.h"

namespace basepad {

// The values the pairing reads back from a list row.
struct PairingRow {
    std::int64_t from = 0;
    std::int64_t length = 0;
    std::optional<std::int32_t> tm;  // a row without Tm never pairs
};
[[nodiscard]] PairingRow PairingValues(const PrimerCandidate& candidate);

struct PrimerPair {
    std::int32_t ForwardIndex = 0;  // 0-based row indices
    std::int32_t ReverseIndex = 0;
};

enum class PairRule { Best, All };

// Every qualifying pair, forward row by forward row, then reverse row by row;
// no cap. Best: P - P/10 < d < P + P/10, |dTm| < 4, |dLength| <= 2.
// All: d > 100, |dTm| < 8. d = reverse From - forward From + 1, the length of
// the product from the forward primer's first base to the reverse primer's.
// The same pairs handed one at a time, for callers that stream them: the
// all-pairs rule on a genome gives tens of millions.
void VisitPrimerPairs(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse, PairRule rule,
                      std::int32_t productLength, const std::function<void(const PrimerPair&)>& visit);
[[nodiscard]] std::vector<PrimerPair> PairPrimers(const std::vector<PairingRow>& forward,
                                                  const std::vector<PairingRow>& reverse, PairRule rule,
                                                  std::int32_t productLength);

}  // namespace basepad
