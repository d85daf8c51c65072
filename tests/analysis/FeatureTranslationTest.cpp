#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/FeatureTranslation.h"
#include "documents/GenBank.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

Feature Cds(const char* location, const char* table, const char* codonStart = nullptr) {
    Feature f;
    f.key = "CDS";
    f.location = FeatureLocation::Parse(location);
    if (table) f.AddQualifier("transl_table", table);
    if (codonStart) f.AddQualifier("codon_start", codonStart);
    return f;
}

// Every CDS of a plasmid record, both strands, table 11: the protein is the
// record's own /translation.
TEST(TranslateFeature, EveryCdsGivesItsTranslation) {
    const GenBankFile file = ParseGenBankFile(testdata::FixtureBytes("NC_005816.gb"));
    ASSERT_EQ(file.entries.size(), 1u);
    const GenBankEntry& entry = file.entries[0];
    SequenceDocument document;
    document.ResetText(entry.sequence);
    document.SetFeatures(entry.record.features);
    int checked = 0;
    for (std::size_t i = 0; i < document.Features().size(); ++i) {
        const Feature& f = document.Features().At(i);
        const auto expected = f.Text("translation");
        if (f.key != "CDS" || !expected) continue;
        const FeatureProtein got = TranslateFeature(document, i, '*');
        ASSERT_TRUE(got.ok) << f.location.Format() << ": " << got.error;
        EXPECT_EQ(got.protein, *expected) << f.location.Format();
        ++checked;
    }
    EXPECT_GT(checked, 5);
    const FeatureProtein past = TranslateFeature(document, document.Features().size());
    EXPECT_FALSE(past.ok);
    EXPECT_EQ(past.error, "There is no feature " + std::to_string(document.Features().size() + 1));
}

TEST(TranslateFeature, TableCodonStartAndFailures) {
    //          1   4   7   10  13
    const std::string seq = "GTGAAATTTTAAccc";
    struct Case {
        Feature feature;
        bool ok;
        const char* protein;  // or the start of the error
    };
    const Case cases[] = {
        {Cds("1..12", nullptr), true, "VKF"},            // GTG is no start in the standard code
        {Cds("1..12", "11"), true, "MKF"},               // but is one in table 11
        {Cds("1..15", "11"), true, "MKF*P"},             // an inner stop is *, never Z (Glu/Gln)
        {Cds("2..12", "11", "3"), true, "KF"},           // begins inside a codon: no start codon
        {Cds("complement(4..12)", "11"), true, "LKF"},   // the other strand: TTA AAA TTT
        {Cds("1..12", "7"), false, "No genetic code 7"},
        {Cds("1..12", "99"), false, "No genetic code 99"},
        {Cds("10..40", "11"), false, "The feature's location"},
    };
    for (const Case& c : cases) {
        const FeatureProtein got = TranslateFeature(c.feature, seq);
        EXPECT_EQ(got.ok, c.ok) << c.feature.location.Format();
        if (c.ok) EXPECT_EQ(got.protein, c.protein) << c.feature.location.Format();
        else EXPECT_EQ(got.error.rfind(c.protein, 0), 0u) << got.error;
    }
}

TEST(RecordTranslationTable, TheFirstCdsThatNamesAKnownCode) {
    Feature gene;
    gene.key = "gene";
    gene.AddQualifier("transl_table", "4");  // not a CDS: not read
    struct Case {
        std::vector<Feature> features;
        int table;
    };
    const Case cases[] = {
        {{}, 1},
        {{gene}, 1},
        {{Cds("1..12", nullptr), Cds("1..12", "11")}, 11},  // the first CDS without one is passed over
        {{Cds("1..12", "7"), Cds("1..12", "2")}, 2},         // 7 names no code
        {{Cds("1..12", "4"), Cds("1..12", "11")}, 4},
    };
    for (const Case& c : cases) {
        FeatureTable table;
        for (const Feature& f : c.features) table.Insert(table.size(), f);
        EXPECT_EQ(RecordTranslationTable(table), c.table) << c.features.size();
    }
}

}  // namespace
}  // namespace basepad
