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

Feature Made(const char* key, std::vector<std::pair<const char*, const char*>> qualifiers, const char* location = "10..90") {
    Feature f;
    f.key = key;
    f.location = FeatureLocation::Parse(location);
    for (const auto& [name, value] : qualifiers) f.AddQualifier(name, std::string("\"") + value + "\"");
    return f;
}

// The name a biologist looks for first, never a sentence from a note, and a
// part of a gene that does not say the gene's name twice.
TEST(MapFeatures, NamesComeFromTheQualifiersABiologistReadsFirst) {
    const struct {
        Feature feature;
        std::string name;
        bool labelled;
        std::string tip;
    } cases[] = {
        {Made("CDS", {{"note", "a note"}, {"product", "beta-lactamase"}, {"gene", "bla"}}), "bla", true, ""},
        {Made("CDS", {{"gene", "bla"}, {"label", "AmpR"}}), "AmpR", true, ""},
        {Made("CDS", {{"product", "Rop protein"}, {"locus_tag", "b0001"}}), "Rop protein", true, ""},
        {Made("gene", {{"locus_tag", "b0001"}, {"note", "thrL"}}), "b0001", true, ""},
        {Made("mobile_element", {{"mobile_element_type", "transposon:Tn3"}}), "transposon:Tn3", true, ""},
        {Made("misc_feature", {{"standard_name", "lacZ alpha"}, {"note", "x"}}), "lacZ alpha", true, ""},
        {Made("rep_origin", {{"note", "origin of replication, ColE1 type"}}), "ori", true, ""},
        {Made("rep_origin", {{"label", "pMB1 ori"}}), "pMB1 ori", true, ""},
        // A note only when nothing else names it: its first words, the rest in the tip.
        {Made("misc_feature", {{"note", "Endo.Sce I cleavage site coordinated with site at base 146 (10)"}}),
         "Endo.Sce I cleavage", true, "Endo.Sce I cleavage site coordinated with site at base 146 (10)"},
        {Made("misc_feature", {{"note", "conflict"}}), "conflict", true, ""},
        {Made("misc_feature", {{"note", "Supercalifragilisticexpialidocious"}}), "Supercalifragilistic", true,
         "Supercalifragilisticexpialidocious"},
        // Other editors' backslash escapes read as spaces.
        {Made("protein_bind", {{"label", "operator\\O2"}}), "operator O2", true, ""},
        {Made("terminator", {{"label", "rrnB\\T1\\T2"}}), "rrnB T1 T2", true, ""},
        // Parts of a gene: their own name if they have one, else none drawn.
        {Made("sig_peptide", {{"gene", "bla"}}), "bla", false, ""},
        {Made("sig_peptide", {{"gene", "bla"}, {"product", "signal"}}), "signal", true, ""},
        {Made("mat_peptide", {{"gene", "bla"}}), "bla", false, ""},
        {Made("misc_feature", {{"gene", "tet"}}), "tet", false, ""},
        {Made("misc_feature", {{"gene", "tet"}, {"note", "a region"}}), "tet", true, ""},
        {Made("misc_feature", {}), "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature.key + " named " + c.name);
        const FeatureName got = MapFeatureName(c.feature);
        EXPECT_EQ(got.text, c.name);
        EXPECT_EQ(got.labelled, c.labelled);
        EXPECT_EQ(got.tip, c.tip);
    }
}

TEST(MapFeatures, DetailKeysAreThinAndOthersAreNot) {
    for (const char* key : {"misc_difference", "old_sequence", "variation", "unsure", "misc_binding", "repeat_region", "source"})
        EXPECT_TRUE(IsDetailKey(key)) << key;
    for (const char* key : {"CDS", "gene", "rep_origin", "promoter", "misc_feature", "mobile_element"})
        EXPECT_FALSE(IsDetailKey(key)) << key;
}

// A gene listed beside its CDS of the same name and extent is drawn once, as
// the CDS; a gene whose CDS differs, or lies far down the table, stays.
TEST(MapFeatures, AGeneAndItsCdsOfOneNameAreOneFeature) {
    std::vector<Feature> features = {
        Made("gene", {{"gene", "thrA"}}, "337..2799"),
        Made("CDS", {{"gene", "thrA"}, {"product", "aspartokinase"}}, "337..2799"),
        Made("gene", {{"gene", "thrB"}}, "2801..3733"),
        Made("CDS", {{"gene", "thrC"}}, "2801..3733"),
        Made("gene", {{"locus_tag", "b0004"}}, "complement(3734..5020)"),
        Made("mRNA", {{"locus_tag", "b0004"}}, "complement(3734..5020)"),
        Made("CDS", {{"locus_tag", "b0004"}}, "complement(3734..5020)"),
        Made("gene", {{"gene", "yaaA"}}, "5100..5200"),
        Made("CDS", {{"gene", "yaaA"}}, "5100..5210"),
    };
    const FeatureTable table(features);
    const DocumentFeatures source(table, 10000, true);
    const std::vector<std::string> keys = [&] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < source.Count(); ++i) out.emplace_back(source.At(i).key);
        return out;
    }();
    EXPECT_EQ(keys, (std::vector<std::string>{"source", "CDS", "gene", "CDS", "source", "mRNA", "CDS", "gene", "CDS"}));
    EXPECT_EQ(source.At(1).name, "thrA");
    EXPECT_NE(source.At(1).tip.find("gene"), std::string_view::npos);
    EXPECT_TRUE(source.At(3).tip.empty());
}

}  // namespace
}  // namespace basepad::graphicmap
