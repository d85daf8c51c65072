// How the Digest dialog and the Enzymes chooser count the cuts of their
// enzymes: where the counting runs, and what counts (CountCutsInBlocks on
// both strands unless a test puts another in).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/BackgroundJob.h"
#include "restriction/EnzymeSets.h"

struct CutCounting {
    using Count = std::function<std::optional<std::vector<std::size_t>>(
        std::string_view sequence, std::span<const basepad::CutEnzyme> enzymes, bool circular, std::size_t blockSize,
        const std::atomic<bool>& stop, const std::function<void(std::size_t, std::size_t)>& progress)>;

    JobPlace place = JobPlace::BySize;
    Count count;  // empty: CountCutsInBlocks over OnBothStrands of the enzymes
};

// The counting `counting` asks for.
[[nodiscard]] CutCounting::Count CountOf(const CutCounting& counting);
