/*
 * Checks the gel simulation. GelPosition places a fragment size between 0 at the wells and 1 at
 * the far end on a log scale, clamping sizes outside the range. LaneBands drops zero lengths,
 * merges equal sizes largest first and sums their mass. BandIntensity rises with mass and is zero
 * only for no mass. LadderBands gives one band per ladder size, with double mass at the ladder's
 * bright size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "restriction/Gel.h"

namespace basepad {
namespace {

TEST(Gel, LargerFragmentsStayNearerTheWells) {
    const GelRange range{10000, 100};
    EXPECT_DOUBLE_EQ(GelPosition(10000, range), 0.0);
    EXPECT_DOUBLE_EQ(GelPosition(100, range), 1.0);
    // 1000 lies one decade below 10000 in a two-decade range, so log10(10000/1000) /
    // log10(10000/100) gives 1/2.
    EXPECT_DOUBLE_EQ(GelPosition(1000, range), 0.5);  // log-linear: a decade per half
    EXPECT_DOUBLE_EQ(GelPosition(50000, range), 0.0);  // beyond the range: piled at the edges
    EXPECT_DOUBLE_EQ(GelPosition(10, range), 1.0);
    double last = -1;
    for (const std::int64_t size : GelLadders().front().sizes) {
        const double y = GelPosition(static_cast<double>(size), RangeForLadder(GelLadders().front()));
        EXPECT_GT(y, last) << size;  // ladder sizes come largest first, so they run further one by one
        EXPECT_TRUE(y > 0 && y < 1);
        last = y;
    }
}

TEST(Gel, LaneBandsMergeEqualSizesAndCarryTheirMass) {
    const std::vector<std::int64_t> lengths = {748, 3613, 748, 0, 20};
    const auto bands = LaneBands(lengths);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].size, 3613);
    EXPECT_EQ(bands[1].size, 748);
    EXPECT_EQ(bands[1].count, 2);
    // Mass is size times count: 748 × 2 = 1496.
    EXPECT_DOUBLE_EQ(bands[1].mass, 1496);
    EXPECT_EQ(bands[2].size, 20);
    // More mass, brighter; the faintest still shows.
    EXPECT_GT(BandIntensity(bands[0].mass, 3613), BandIntensity(bands[1].mass, 3613));
    EXPECT_GT(BandIntensity(bands[1].mass, 3613), BandIntensity(bands[2].mass, 3613));
    EXPECT_GT(BandIntensity(bands[2].mass, 3613), 0.0);
    EXPECT_EQ(BandIntensity(0, 3613), 0.0);

    for (const GelLadder& ladder : GelLadders()) {
        const auto ladderBands = LadderBands(ladder);
        ASSERT_EQ(ladderBands.size(), ladder.sizes.size()) << ladder.name;
        for (const GelBand& b : ladderBands) EXPECT_EQ(b.mass, b.size == ladder.brightSize ? 2.0 : 1.0);
    }
    EXPECT_EQ(GelLadders()[0].name, "1 kb ladder");
    EXPECT_EQ(GelLadders()[1].sizes.back(), 100);
}

}  // namespace
}  // namespace basepad
