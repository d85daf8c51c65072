#include "graphicmap/MapFeatures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/FeatureLanes.h"

namespace basepad::graphicmap {
namespace {

struct PlaceCase {
    const char* location;
    std::int64_t length;
    bool circular;
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;  // empty: nothing drawn
    MapSpan whole;
};

TEST(MapFeatures, PlacesLocationsOnTheSequence) {
    const PlaceCase cases[] = {
        {"340..565", 1000, false, {{340, 565}}, {340, 565}},
        {"complement(467)", 1000, true, {{467, 467}}, {467, 467}},
        // A site between two bases is a mark on the base before it.
        {"123^124", 1000, false, {{123, 123}}, {123, 123}},
        {"123^124", 1000, true, {{123, 123}}, {123, 123}},
        {"1000^1", 1000, true, {{1000, 1000}}, {1000, 1000}},
        {"join(10..20,30^31)", 1000, false, {{10, 20}, {30, 30}}, {10, 30}},
        // Past the end: clipped, or left out when wholly past it.
        {"900..1200", 1000, false, {{900, 1000}}, {900, 1000}},
        {"<900..>1200", 1000, true, {{900, 1000}}, {900, 1000}},
        {"1001..1200", 1000, false, {}, {}},
        {"1200^1201", 1000, true, {}, {}},
        {"join(10..20,1100..1200)", 1000, false, {{10, 20}}, {10, 20}},
        {"join(990..1010,1020..1030)", 1000, true, {{990, 1000}}, {990, 1000}},
        // Across the origin: one wrapped piece on a circle, its two ends on a line.
        {"950..50", 1000, true, {{950, 50}}, {950, 50}},
        {"join(950..1000,1..50)", 1000, true, {{950, 1000}, {1, 50}}, {950, 50}},
        {"950..50", 1000, false, {{950, 1000}, {1, 50}}, {1, 1000}},
        {"1100..50", 1000, true, {{1, 50}}, {1, 50}},
        {"950..1200", 1000, true, {{950, 1000}}, {950, 1000}},
        // Parts out of order on a line still give the lowest to the highest base.
        {"join(30..40,5..10)", 1000, false, {{30, 40}, {5, 10}}, {5, 40}},
        // Nothing of it on this sequence.
        {"J00194.1:100..202", 1000, false, {}, {}},
        {"join(J00194.1:100..202,5..10)", 1000, false, {{5, 10}}, {5, 10}},
        {"100..not a location", 1000, false, {}, {}},
        {"1..10", 0, true, {}, {}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " on " + std::to_string(c.length) + (c.circular ? " circular" : " linear"));
        std::vector<MapSpan> pieces{{7, 7}};
        MapSpan whole{};
        const bool placed = PlaceLocation(FeatureLocation::Parse(c.location), c.length, c.circular, pieces, whole);
        ASSERT_EQ(placed, !c.pieces.empty());
        std::vector<std::pair<std::int64_t, std::int64_t>> got;
        for (const MapSpan& p : pieces) {
            got.emplace_back(p.from, p.to);
            EXPECT_GE(p.from, 1);
            EXPECT_LE(p.from, c.length);
            EXPECT_GE(p.to, 1);
            EXPECT_LE(p.to, c.length);
        }
        EXPECT_EQ(got, c.pieces);
        if (placed) {
            EXPECT_EQ(whole.from, c.whole.from);
            EXPECT_EQ(whole.to, c.whole.to);
        }
    }
}

TEST(MapFeatures, ReadsEveryTableEntryAtItsOwnIndex) {
    std::vector<Feature> features(4);
    features[0].key = "CDS";
    features[0].location = FeatureLocation::Parse("complement(join(10..20,30..40))");
    features[1].key = "misc_feature";
    features[1].location = FeatureLocation::Parse("J00194.1:1..5");
    features[2].key = "gene";
    features[2].location = FeatureLocation::Parse("95..5");
    features[3].key = "misc_binding";
    features[3].location = FeatureLocation::Parse("join(50^51,complement(60..70))");
    const FeatureTable table(features);
    const DocumentFeatures source(table, 100, true);
    ASSERT_EQ(source.Count(), 4u);

    const MapFeature join = source.At(0);
    EXPECT_EQ(join.key, "CDS");
    EXPECT_EQ(join.strand, -1);
    EXPECT_EQ(join.from, 10);
    EXPECT_EQ(join.to, 40);
    ASSERT_EQ(join.segments.size(), 2u);
    EXPECT_EQ(join.segments[1].from, 30);

    // Kept at its index, but hidden like the record's own source entry.
    EXPECT_EQ(source.At(1).key, "source");

    const MapFeature wrapped = source.At(2);
    EXPECT_EQ(wrapped.strand, 1);
    EXPECT_EQ(wrapped.from, 95);
    EXPECT_EQ(wrapped.to, 5);
    EXPECT_TRUE(wrapped.segments.empty());

    const MapFeature mixed = source.At(3);
    EXPECT_EQ(mixed.strand, 0);
    EXPECT_EQ(mixed.from, 50);
    EXPECT_EQ(mixed.to, 70);
}

// Locations that cannot lie on the sequence are drawn nowhere (once a
// range from past the end to near the start was drawn as ring after ring).
TEST(MapFeatures, ALocationOutsideTheSequenceIsNotDrawn) {
    const struct {
        const char* location;
        bool fits;
    } cases[] = {
        {"250..300", true},       {"290..10", true},   {"300^1", true},  {"J00194.1:1..900", true},
        {"4000..100", false},     {"<1..>400", false}, {"250..400", false}, {"301", false},
        {"join(1..5,290..310)", false},
    };
    for (const auto& c : cases) {
        std::vector<Feature> features(1);
        features[0].key = "CDS";
        features[0].location = FeatureLocation::Parse(c.location);
        ASSERT_FALSE(features[0].location.unparsed) << c.location;
        EXPECT_EQ(FitsSequence(features[0].location, 300), c.fits) << c.location;
        const FeatureTable table(features);
        const bool drawn = DocumentFeatures(table, 300, true).At(0).key == "CDS";
        EXPECT_EQ(drawn, c.fits && c.location[0] != 'J') << c.location;
        std::size_t bars = 0;
        for (const RowLanes& row : LayOutLanes(table, 300, 60, 0, 5, 3)) bars += row.bars.size();
        EXPECT_EQ(bars > 0, drawn) << c.location;
    }
}

}  // namespace
}  // namespace basepad::graphicmap
