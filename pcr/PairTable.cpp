#include "pcr/PairTable.h"

#include <algorithm>

void PairTable::Add(const basepad::PrimerPair& pair) {
    if (forward_.empty() || forward_.back() != pair.ForwardIndex) {
        forward_.push_back(pair.ForwardIndex);
        start_.push_back(size_);
    }
    if ((size_ & (kBlock - 1)) == 0) {
        // The first block grows as needed (most pairings are small); later
        // ones are taken whole.
        reverse_.emplace_back();
        if (size_ > 0) reverse_.back().reserve(static_cast<std::size_t>(kBlock));
    }
    reverse_.back().push_back(pair.ReverseIndex);
    ++size_;
}

basepad::PrimerPair PairTable::at(std::int64_t i) const {
    const auto run = std::upper_bound(start_.begin(), start_.end(), i) - start_.begin() - 1;
    return {forward_[static_cast<std::size_t>(run)],
            reverse_[static_cast<std::size_t>(i >> kBlockBits)][static_cast<std::size_t>(i & (kBlock - 1))]};
}

std::size_t PairTable::bytes() const {
    std::size_t total = forward_.capacity() * sizeof(std::int32_t) + start_.capacity() * sizeof(std::int64_t);
    for (const auto& block : reverse_) total += block.capacity() * sizeof(std::int32_t);
    return total;
}

PairTable MakePairTable(const std::vector<basepad::PairingRow>& forward,
                        const std::vector<basepad::PairingRow>& reverse, basepad::PairRule rule,
                        std::int32_t productLength) {
    // The pairing itself searches the reverse rows by From, so it costs
    // about F log R plus the pairs, in any row order.
    PairTable table;
    basepad::VisitPrimerPairs(forward, reverse, rule, productLength,
                              [&table](const basepad::PrimerPair& pair) { table.Add(pair); });
    return table;
}
