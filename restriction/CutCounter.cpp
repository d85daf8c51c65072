#include "restriction/CutCounter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "restriction/CutSearch.h"

namespace basepad {

namespace {

// How far from a cut its site may reach: the site and its farthest cut.
std::size_t Reach(std::span<const CutEnzyme> enzymes) {
    std::size_t reach = 1;
    for (const CutEnzyme& e : enzymes) {
        int far = std::max({std::abs(e.topCut), std::abs(e.bottomCut), std::abs(e.topCut2), std::abs(e.bottomCut2)});
        reach = std::max(reach, e.site.size() + static_cast<std::size_t>(far) + 1);
    }
    return reach;
}

}  // namespace

std::optional<std::vector<std::size_t>> CountCutsInBlocks(
    std::string_view sequence, std::span<const CutEnzyme> enzymes, bool circular, std::size_t blockSize,
    const std::atomic<bool>& stop, const std::function<void(std::size_t, std::size_t)>& progress) {
    const std::size_t length = sequence.size();
    const std::size_t reach = Reach(enzymes);
    blockSize = std::max<std::size_t>(blockSize, 1);
    // A short sequence (or a circle hardly longer than its margins) is one block.
    if (length <= blockSize || (circular && length <= 4 * reach)) {
        if (stop) return std::nullopt;
        auto counts = CutCountsOf(CutSearch(enzymes).CompactCuts(sequence, circular, 2));
        if (progress) progress(1, 1);
        return counts;
    }
    const CutSearch search(enzymes);
    std::vector<std::size_t> counts(enzymes.size(), 0);
    const std::size_t blocks = (length + blockSize - 1) / blockSize;
    std::string piece;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (stop) return std::nullopt;
        const std::size_t begin = b * blockSize;
        const std::size_t end = std::min(length, begin + blockSize);
        // The block with `before` bases ahead of it and some after, taken
        // round the origin on a circle; a cut at piece position p is at
        // sequence position begin - before + p.
        std::size_t before = 0;
        piece.clear();
        if (circular) {
            before = reach;
            for (std::size_t i = 0; i < reach; ++i) piece += sequence[(begin + length - reach + i) % length];
            piece.append(sequence.substr(begin, end - begin));
            for (std::size_t i = 0; i < reach; ++i) piece += sequence[(end + i) % length];
        } else {
            before = std::min(begin, reach);
            const std::size_t last = std::min(length, end + reach);
            piece.assign(sequence.substr(begin - before, last - (begin - before)));
        }
        const auto cuts = search.CompactCuts(piece, false, 2);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const bool knownCuts = enzymes[i].cutsKnown;
            for (const std::uint32_t p : cuts[i]) {
                // Keep the cuts of this block only. A linear sequence's own
                // ends are no cuts; a site start (unknown cuts) may be 0.
                if (p < before || p - before >= end - begin) continue;
                const std::size_t at = begin + (p - before);
                if (!circular && knownCuts && (at == 0 || at >= length)) continue;
                ++counts[i];
            }
        }
        if (progress) progress(b + 1, blocks);
    }
    return counts;
}

}  // namespace basepad
