/*
 * Tests lane packing and the row-by-row layout of feature bars in a sequence view. PackLanes
 * places overlapping intervals in stacked lanes up to a cap. LayOutLanes cuts features into bars
 * for each row of text they cross and packs each row's bars into lanes. BarAt and OnHiddenMarker
 * hit-test a laid-out row, and LaneMetrics maps a y offset within a row to a lane.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/FeatureLanes.h"

namespace basepad {
namespace {

TEST(FeatureLanes, GreedyPacking) {
    struct Case {
        const char* what;
        std::vector<LaneInterval> items;
        int maxLanes;
        std::vector<int> lanes;
        int used, hidden;
    };
    // Intervals are half open, so {0,5} and {5,9} share a lane. Lanes come back in input order but
    // are assigned by start, the longer interval first when starts are equal. Past maxLanes an
    // interval gets -1 and counts as hidden. Two zero-length intervals at 4 still need two lanes.
    const Case cases[] = {
        {"none", {}, 3, {}, 0, 0},
        {"disjoint share a lane", {{0, 5, 0}, {5, 9, 1}, {20, 30, 2}}, 3, {0, 0, 0}, 1, 0},
        {"overlaps stack", {{0, 10, 0}, {2, 4, 1}, {3, 12, 2}}, 3, {0, 1, 2}, 3, 0},
        {"a freed lane is reused", {{0, 10, 0}, {2, 4, 1}, {5, 8, 2}}, 3, {0, 1, 1}, 2, 0},
        {"order of the input does not matter", {{5, 8, 2}, {2, 4, 1}, {0, 10, 0}}, 3, {1, 1, 0}, 2, 0},
        {"the longer goes first on a tie", {{0, 3, 0}, {0, 9, 1}}, 3, {1, 0}, 2, 0},
        {"capped", {{0, 10, 0}, {1, 10, 1}, {2, 10, 2}, {3, 4, 3}}, 2, {0, 1, -1, -1}, 2, 2},
        {"zero length takes a position", {{4, 4, 0}, {4, 4, 1}, {5, 6, 2}}, 3, {0, 1, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        const LanePacking p = PackLanes(c.items, c.maxLanes);
        EXPECT_EQ(p.lanes, c.lanes) << c.what;
        EXPECT_EQ(p.used, c.used) << c.what;
        EXPECT_EQ(p.hidden, c.hidden) << c.what;
    }
}

// Builds a feature from a key and a location string parsed by FeatureLocation::Parse.
Feature Make(const char* key, const char* location) {
    Feature f;
    f.key = key;
    f.location = FeatureLocation::Parse(location);
    return f;
}

// A 100-base sequence in rows of 10.
TEST(FeatureLanes, RowsOfATable) {
    const FeatureTable table({
        Make("source", "1..100"),                      // 0: no bar
        Make("gene", "5..24"),                         // 1: rows 0-2, arrow in row 2
        Make("CDS", "complement(8..14)"),              // 2: rows 0-1, arrow in row 0
        Make("CDS", "join(31..33,37..39)"),            // 3: row 3, two pieces
        Make("misc_feature", "join(95..100,1..5)"),    // 4: across the origin: rows 0 and 9
        Make("primer_bind", "complement(join(41..42,48..50))"),  // 5: minus join, tip at 41
        Make("old_sequence", "60^61"),                 // 6: between two bases, no arrow
    });
    // A length of 100 in rows of 10, rows 0 to 9, at most 3 lanes; bar positions are 0-based and
    // end-exclusive, so gene 5..24 runs from 4 to 24.
    const auto rows = LayOutLanes(table, 100, 10, 0, 10, 3);
    ASSERT_EQ(rows.size(), 10u);
    const auto bar = [&](int row, std::size_t feature) -> const LaneBar* {
        for (const LaneBar& b : rows[static_cast<std::size_t>(row)].bars)
            if (b.feature == feature) return &b;
        return nullptr;
    };
    for (const RowLanes& row : rows)
        for (const LaneBar& b : row.bars) EXPECT_NE(b.feature, 0u) << "a source got a bar";

    struct Case {
        int row;
        std::size_t feature;
        std::int64_t from, to;
        bool left, right;
        std::size_t pieces;
    };
    // An arrow appears in the row that holds the feature's tip. The range 60^61 becomes 59 to 61,
    // split at the row boundary 60 into a bar in row 5 and a bar in row 6, with no arrow in
    // either.
    const Case cases[] = {
        {0, 1, 4, 10, false, false, 1}, {1, 1, 10, 20, false, false, 1}, {2, 1, 20, 24, false, true, 1},
        {0, 2, 7, 10, true, false, 1},  {1, 2, 10, 14, false, false, 1}, {3, 3, 30, 39, false, true, 2},
        {0, 4, 0, 5, false, true, 1},   {9, 4, 94, 100, false, false, 1}, {4, 5, 40, 50, true, false, 2},
        {5, 6, 59, 60, false, false, 1}, {6, 6, 60, 61, false, false, 1},
    };
    for (const Case& c : cases) {
        const LaneBar* b = bar(c.row, c.feature);
        ASSERT_NE(b, nullptr) << "row " << c.row << " feature " << c.feature;
        EXPECT_EQ(b->from, c.from) << c.feature;
        EXPECT_EQ(b->to, c.to) << c.feature;
        EXPECT_EQ(b->arrowLeft, c.left) << c.feature;
        EXPECT_EQ(b->arrowRight, c.right) << c.feature;
        EXPECT_EQ(b->pieces.size(), c.pieces) << c.feature;
    }
    EXPECT_EQ(bar(1, 4), nullptr);  // the origin-spanning feature skips the middle
    EXPECT_EQ(bar(5, 4), nullptr);

    // Row 0 holds features 4 (0..5), 1 (4..10) and 2 (7..10): the CDS
    // follows feature 4 in its lane.
    EXPECT_EQ(bar(0, 4)->lane, 0);
    EXPECT_EQ(bar(0, 1)->lane, 1);
    EXPECT_EQ(bar(0, 2)->lane, 0);
    // Capped at one lane the gene is left out and counted.
    const auto capped = LayOutLanes(table, 100, 10, 0, 1, 1);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_EQ(capped[0].bars.size(), 2u);
    EXPECT_EQ(capped[0].hidden, std::vector<std::size_t>{1});

    // Hit tests on row 0.
    EXPECT_EQ(BarAt(rows[0], 4, 1)->feature, 1u);
    EXPECT_EQ(BarAt(rows[0], 3, 1), nullptr);
    EXPECT_EQ(BarAt(rows[0], 4, 0)->feature, 4u);
    EXPECT_EQ(BarAt(rows[0], 9, 0)->feature, 2u);
    // Only the capped row, which hides a feature, shows a marker, and of the points tried only 9
    // in lane 0 hits it.
    EXPECT_TRUE(OnHiddenMarker(capped[0], 9, 0, 1, 10, 3));
    EXPECT_FALSE(OnHiddenMarker(capped[0], 6, 0, 1, 10, 3));
    EXPECT_FALSE(OnHiddenMarker(capped[0], 9, 1, 1, 10, 3));
    EXPECT_FALSE(OnHiddenMarker(rows[0], 9, 2, 3, 10, 3));
}

TEST(FeatureLanes, WindowOfRows) {
    const FeatureTable table({Make("gene", "5..24"), Make("gene", "95..100")});
    // Rows 2..3 of a 95-base text; the last row is short and rows past the text are not made.
    auto rows = LayOutLanes(table, 95, 10, 8, 5, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].rowStart, 90);
    EXPECT_EQ(rows[1].rowEnd, 95);
    EXPECT_TRUE(rows[0].bars.empty());
    // Row 2 alone: the gene's bar starts at the row's start, 20.
    rows = LayOutLanes(table, 95, 10, 2, 1, 3);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].bars.size(), 1u);
    EXPECT_EQ(rows[0].bars[0].from, 20);
    // An empty text, or a first row past the end of the text, gives no rows.
    EXPECT_TRUE(LayOutLanes(table, 0, 10, 0, 3, 3).empty());
    EXPECT_TRUE(LayOutLanes(table, 95, 10, 20, 3, 3).empty());
}

TEST(FeatureLanes, Metrics) {
    // With no lanes the row height is just the first value, and no y offset falls in a lane.
    const LaneMetrics none{17, 12, 0};
    EXPECT_EQ(none.RowHeight(), 17);
    EXPECT_FALSE(none.LaneAt(16));
    const LaneMetrics three{17, 12, 3};
    EXPECT_EQ(three.RowHeight(), 17 + LaneMetrics::kGap + 36);
    struct Case { int y; std::optional<int> lane; };
    // Lanes start at y 19 and are 12 high, so lane 0 covers 19 to 30 and lane 2 ends at 54; y 0,
    // 16, 17 and 55 fall in no lane.
    const Case cases[] = {{0, {}}, {16, {}}, {17, {}}, {19, 0}, {30, 0}, {31, 1}, {54, 2}, {55, {}}};
    for (const Case& c : cases) EXPECT_EQ(three.LaneAt(c.y), c.lane) << c.y;
}

}  // namespace
}  // namespace basepad
