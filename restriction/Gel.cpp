/*
 * Supplies the two size ladders and the arithmetic of a simulated gel: a range from a ladder, a
 * band's run distance on a log scale, fragment lengths merged into bands, and a band's brightness
 * from its mass. A caller takes a range, places each band from LaneBands or LadderBands with
 * GelPosition, and scales its brightness against the heaviest band with BandIntensity.
 */
#include "restriction/Gel.h"

#include <algorithm>
#include <cmath>

namespace basepad {

const std::vector<GelLadder>& GelLadders() {
    static const std::vector<GelLadder> ladders = {
        {"1 kb ladder", {10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000, 750, 500, 250}, 3000},
        {"100 bp ladder", {1500, 1200, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 500},
    };
    return ladders;
}

GelRange RangeForLadder(const GelLadder& ladder) {
    if (ladder.sizes.empty()) return {};
    const auto [low, high] = std::minmax_element(ladder.sizes.begin(), ladder.sizes.end());
    // The range reaches a factor of 1.6 above the largest band and below the smallest: the 1 kb
    // ladder gives 16,000 to 156.25.
    return {static_cast<double>(*high) * 1.6, static_cast<double>(*low) / 1.6};
}

double GelPosition(double bp, GelRange range) {
    // An empty, reversed or non-positive range, or a size that is not positive (NaN included),
    // puts the band at the far end.
    if (!(range.largest > range.smallest) || range.smallest <= 0 || !(bp > 0)) return 1.0;
    const double top = std::log10(range.largest);
    const double bottom = std::log10(range.smallest);
    // For a range of 20000 to 50, 1000 bp gives (4.301 - 3) / (4.301 - 1.699) = 0.5, the middle of
    // the run.
    return std::clamp((top - std::log10(bp)) / (top - bottom), 0.0, 1.0);
}

std::vector<GelBand> LaneBands(std::span<const std::int64_t> lengths) {
    std::vector<std::int64_t> sorted;
    sorted.reserve(lengths.size());
    for (std::int64_t n : lengths)
        if (n > 0) sorted.push_back(n);
    // Largest first, so equal lengths stand next to each other and one pass merges them.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<GelBand> bands;
    for (std::int64_t n : sorted) {
        if (bands.empty() || bands.back().size != n) bands.push_back(GelBand{n, 0, 0});
        ++bands.back().count;
        bands.back().mass += static_cast<double>(n);
    }
    return bands;
}

std::vector<GelBand> LadderBands(const GelLadder& ladder) {
    std::vector<GelBand> bands;
    for (std::int64_t size : ladder.sizes) bands.push_back(GelBand{size, 1, size == ladder.brightSize ? 2.0 : 1.0});
    std::sort(bands.begin(), bands.end(), [](const GelBand& a, const GelBand& b) { return a.size > b.size; });
    return bands;
}

double BandIntensity(double mass, double maxMass) {
    if (!(maxMass > 0) || !(mass > 0)) return 0.0;
    // A ratio of 0.25 gives 0.5; a ratio of 0.01 would give 0.1 and is raised to the floor of 0.2.
    return std::clamp(std::sqrt(mass / maxMass), 0.2, 1.0);
}

}  // namespace basepad
