#include "pcr/Pairing.h"

namespace basepad {
namespace {

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

bool Qualifies(const PairingRow& f, const PairingRow& r, PairRule rule, std::int64_t product) {
    if (!f.tm || !r.tm) return false;
    const std::int64_t d = r.from - f.from;
    const std::int64_t dTm = Abs(std::int64_t{*f.tm} - *r.tm);
    if (rule == PairRule::All) return d > 100 && dTm < 8;
    const std::int64_t slack = product / 10;
    return product - slack < d && d < product + slack && dTm < 4 && Abs(r.length - f.length) <= 2;
}

}  // namespace

PairingRow PairingValues(const PrimerCandidate& candidate) {
    return {candidate.from, candidate.length, candidate.tm};
}

void VisitPrimerPairs(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse, PairRule rule,
                      std::int32_t productLength, const std::function<void(const PrimerPair&)>& visit) {
    for (std::size_t f = 0; f < forward.size(); ++f)
        for (std::size_t r = 0; r < reverse.size(); ++r)
            if (Qualifies(forward[f], reverse[r], rule, productLength))
                visit({static_cast<std::int32_t>(f), static_cast<std::int32_t>(r)});
}

std::vector<PrimerPair> PairPrimers(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse,
                                    PairRule rule, std::int32_t productLength) {
    std::vector<PrimerPair> pairs;
    VisitPrimerPairs(forward, reverse, rule, productLength, [&pairs](const PrimerPair& pair) { pairs.push_back(pair); });
    return pairs;
}

}  // namespace basepad
