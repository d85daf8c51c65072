// Every enzyme's number of cuts in a sequence, counted block by block so a
// caller can show progress and stop between blocks (the Enzymes chooser's
// worker thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "restriction/EnzymeSets.h"

namespace basepad {

// counts[i] is the size of FindCuts(sequence, enzymes, circular)[i]: the same
// rules, linear or circular. Each block of about `blockSize` bases is searched
// with enough of its neighbours around it for every site and cut that lands in
// it, and only the cuts inside the block are counted. `progress(done, total)`
// is called after each block; nullopt when `stop` was set between blocks.
[[nodiscard]] std::optional<std::vector<std::size_t>> CountCutsInBlocks(
    std::string_view sequence, std::span<const CutEnzyme> enzymes, bool circular, std::size_t blockSize,
    const std::atomic<bool>& stop, const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace basepad
