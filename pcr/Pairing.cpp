#include "pcr/Pairing.h"

#include <algorithm>
#include <numeric>

namespace basepad {
namespace {

// Positions and lengths come from list rows that may hold any value, so the
// differences are taken in a range that cannot overflow.
using Wide = __int128;

Wide Abs(Wide v) { return v < 0 ? -v : v; }

}  // namespace

PairingRow PairingValues(const PrimerCandidate& candidate) {
    return {candidate.from, candidate.length, candidate.tm};
}

void VisitPrimerPairs(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse, PairRule rule,
                      std::int32_t productLength, const std::function<void(const PrimerPair&)>& visit) {
    // The reverse rows that can pair at all, ordered by From: each forward
    // row's partners then lie in one range of From values, found by binary
    // search instead of a walk over every reverse row.
    std::vector<std::int32_t> byFrom;
    byFrom.reserve(reverse.size());
    for (std::size_t r = 0; r < reverse.size(); ++r)
        if (reverse[r].tm) byFrom.push_back(static_cast<std::int32_t>(r));
    std::stable_sort(byFrom.begin(), byFrom.end(),
                     [&](std::int32_t a, std::int32_t b) { return reverse[a].from < reverse[b].from; });

    // The product length d = reverse From - forward From + 1 must lie strictly
    // between low and high.
    const std::int64_t product = productLength;
    const std::int64_t slack = product / 10;
    const Wide low = rule == PairRule::All ? Wide{100} : Wide{product - slack};
    const Wide high = rule == PairRule::All ? Wide{INT64_MAX} * 4 : Wide{product + slack};
    const std::int64_t tmLimit = rule == PairRule::All ? 8 : 4;

    std::vector<std::int32_t> partners;
    for (std::size_t f = 0; f < forward.size(); ++f) {
        const PairingRow& fw = forward[f];
        if (!fw.tm || high - low < 2) continue;
        // The product runs from fw.from to the reverse From, both included.
        const Wide lowFrom = Wide{fw.from} + low - 1, highFrom = Wide{fw.from} + high - 1;
        auto first = std::upper_bound(byFrom.begin(), byFrom.end(), lowFrom,
                                      [&](Wide v, std::int32_t r) { return v < reverse[r].from; });
        partners.clear();
        for (auto it = first; it != byFrom.end() && Wide{reverse[*it].from} < highFrom; ++it) {
            const PairingRow& rv = reverse[*it];
            if (Abs(Wide{*fw.tm} - *rv.tm) >= tmLimit) continue;
            if (rule == PairRule::Best && Abs(Wide{rv.length} - fw.length) > 2) continue;
            partners.push_back(*it);
        }
        // Pairs come out reverse row by reverse row, as the lists hold them.
        if (!std::is_sorted(partners.begin(), partners.end())) std::sort(partners.begin(), partners.end());
        for (std::int32_t r : partners) visit({static_cast<std::int32_t>(f), r});
    }
}

std::vector<PrimerPair> PairPrimers(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse,
                                    PairRule rule, std::int32_t productLength) {
    std::vector<PrimerPair> pairs;
    VisitPrimerPairs(forward, reverse, rule, productLength, [&pairs](const PrimerPair& pair) { pairs.push_back(pair); });
    return pairs;
}

}  // namespace basepad
