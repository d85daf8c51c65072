// The pairs of one pairing, stored compactly enough for the millions that
// Examine all pairs gives on a genome.
#pragma once

#include <cstdint>
#include <vector>

#include "pcr/Pairing.h"

// The pairs of one pairing in four bytes a pair: the reverse row of each pair,
// and where each forward row's run of pairs starts (pairs come forward row by
// forward row). The reverse rows are kept in fixed blocks, so tens of
// millions of pairs are stored without ever being moved.
class PairTable {
public:
    // Pairs must arrive in the pairing's order.
    void Add(const basepad::PrimerPair& pair);
    [[nodiscard]] std::int64_t size() const { return size_; }
    [[nodiscard]] basepad::PrimerPair at(std::int64_t i) const;
    [[nodiscard]] std::size_t bytes() const;

private:
    static constexpr int kBlockBits = 18;
    static constexpr std::int64_t kBlock = std::int64_t{1} << kBlockBits;
    std::vector<std::vector<std::int32_t>> reverse_;
    std::vector<std::int32_t> forward_;  // forward row of each run
    std::vector<std::int64_t> start_;    // first pair of each run
    std::int64_t size_ = 0;
};

// Pairs `forward` with `reverse` by `rule` into a table, in the pairing's
// order (forward row, then reverse row).
[[nodiscard]] PairTable MakePairTable(const std::vector<basepad::PairingRow>& forward,
                                      const std::vector<basepad::PairingRow>& reverse, basepad::PairRule rule,
                                      std::int32_t productLength);
