// A simulated agarose gel: where bands run and how bright they are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace basepad {

// A size standard: its band sizes from the largest down, and the one band
// that carries more DNA so that it stands out as a landmark.
struct GelLadder {
    std::string_view name;
    std::vector<std::int64_t> sizes;
    std::int64_t brightSize = 0;
};

// The 1 kb ladder and the 100 bp ladder, in that order.
[[nodiscard]] const std::vector<GelLadder>& GelLadders();

// The sizes that stand at the wells (largest) and at the far end of the run
// (smallest) of a gel.
struct GelRange {
    double largest = 20000;
    double smallest = 50;
};

// A range that shows the whole ladder with some room above and below.
[[nodiscard]] GelRange RangeForLadder(const GelLadder& ladder);

// How far a band of `bp` base pairs runs, as a fraction of the run from the
// wells (0) to the end (1): distance falls linearly with log(size). Sizes
// beyond the range stay at its edges, as real gels pile them up there.
[[nodiscard]] double GelPosition(double bp, GelRange range);

// One band: fragments of one size. The mass is in base pairs (size times
// count), which is what the stain sees when fragments come from one
// molecule.
struct GelBand {
    std::int64_t size = 0;
    std::int64_t count = 0;
    double mass = 0;
};

// The bands of a lane of fragment lengths: equal sizes merged, largest first
// (the order they stand in from the wells). Lengths below 1 are ignored.
[[nodiscard]] std::vector<GelBand> LaneBands(std::span<const std::int64_t> lengths);

// The ladder's bands, largest first; every band has the same mass but the
// bright one, which has twice as much.
[[nodiscard]] std::vector<GelBand> LadderBands(const GelLadder& ladder);

// Brightness from 0 to 1 of a band of `mass` in a gel whose heaviest band has
// `maxMass`. The stain is far from linear to the eye, so the square root of the
// mass ratio is used, with a floor that keeps faint bands visible.
[[nodiscard]] double BandIntensity(double mass, double maxMass);

}  // namespace basepad
