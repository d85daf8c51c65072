#include <gtest/gtest.h>

#include "pcr/SecondaryStructure.h"

namespace basepad {
namespace {

// ntthal's figures (primer3 2.6.1) for structures it and this model see
// alike: a perfect duplex with A-T ends, one with a G-C end, and hairpins
// with a terminal mismatch outside the stem or none.
TEST(SecondaryStructure, SimpleHelicesAndHairpinsAsThePeerComputesThem) {
    TmConditions noMagnesium;
    noMagnesium.divalentMM = 0;
    noMagnesium.dntpMM = 0;
    struct Case {
        const char* first;
        const char* second;  // nullptr: a hairpin
        TmConditions conditions;
        double dG, dH, dS, tm;
    };
    const Case cases[] = {
        {"ACGTTGCA", "TGCAACGT", noMagnesium, -6754.19, -57500, -163.617, 14.6678},
        {"GGACTCGA", "TCGAGTCC", noMagnesium, -6254.19, -57000, -163.617, 12.1651},
        {"ACGTTGCA", "TGCAACGT", {}, -7702.44, -57500, -160.56, 19.141},
        {"TGGCTTAACTGGCCGTCAAT", nullptr, noMagnesium, -985.932, -28200, -87.7449, 48.2364},
    };
    for (const Case& c : cases) {
        const auto s = c.second ? DimerStructure(c.first, c.second, DimerKind::Any, c.conditions)
                                : HairpinStructure(c.first, c.conditions);
        ASSERT_TRUE(s) << c.first;
        EXPECT_NEAR(s->dG, c.dG, 1.0) << c.first;
        EXPECT_NEAR(s->dH, c.dH, 1.0) << c.first;
        EXPECT_NEAR(s->dS, c.dS, 0.01) << c.first;
        EXPECT_NEAR(s->tm, c.tm, 0.01) << c.first;
    }
}

TEST(SecondaryStructure, AnchoredDimerNeedsTheThreePrimeEnd) {
    // The first oligo's 3' end pairs with the second here, and not there.
    const auto end = DimerStructure("TTTTTTTTTTGAATTC", "GAATTCAAAA", DimerKind::EndFirst);
    ASSERT_TRUE(end);
    EXPECT_GT(end->tm, -50);
    const auto any = DimerStructure("GAATTCTTTTTTTTTT", "GAATTCAAAA", DimerKind::Any);
    const auto anchored = DimerStructure("GAATTCTTTTTTTTTT", "GAATTCAAAA", DimerKind::EndFirst);
    ASSERT_TRUE(any);
    EXPECT_GT(any->tm, StructureTm(anchored));
    EXPECT_FALSE(DimerStructure("ACGTN", "ACGT", DimerKind::Any));
    EXPECT_FALSE(HairpinStructure("AAAAAAAAAAAA"));  // nothing pairs
    EXPECT_EQ(StructureTm(std::nullopt), 0.0);
}

}  // namespace
}  // namespace basepad
