#include "restriction/ui/CutCounting.h"

#include "restriction/CutCounter.h"

CutCounting::Count CountOf(const CutCounting& counting) {
    if (counting.count) return counting.count;
    // A count a user picks enzymes by looks on both strands whatever the set's
    // own rule, so a "non-cutter" here cuts nowhere in a digest either.
    return [](std::string_view sequence, std::span<const basepad::CutEnzyme> enzymes, bool circular,
              std::size_t blockSize, const std::atomic<bool>& stop,
              const std::function<void(std::size_t, std::size_t)>& progress) {
        const std::vector<basepad::CutEnzyme> both = basepad::OnBothStrands(enzymes);
        return basepad::CountCutsInBlocks(sequence, both, circular, blockSize, stop, progress);
    };
}
