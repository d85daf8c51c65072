/*
 * Checks the nearest-neighbour sums for short oligos, the melting temperatures derived from them
 * under a fixed buffer, and the 3' end stability and its class. It also covers the buffer values
 * for which no Tm exists. Sums are compared as FormatDouble strings and temperatures as integers,
 * so any change in rounding or truncation shows up.
 */
#include <gtest/gtest.h>

#include "common/Convert.h"
#include "pcr/Thermodynamics.h"

namespace basepad {
namespace {

// Empty text, a single letter, "ANA" and "A C" all give 2.22 / 0 / -7.3, the sums with no
// neighbour pair counted. In "AaTT" only the TT pair counts, so any pair holding a lowercase
// letter or an N adds nothing.
TEST(Thermodynamics, StackSumsAsShown) {
    struct Case { const char* oligo; const char* dG; const char* dH; const char* dS; };
    const Case cases[] = {
        {"", "2.22", "0", "-7.3"},
        {"A", "2.22", "0", "-7.3"},
        {"GCGC", "-4.43", "-32.3", "-89.6"},
        {"gcgc", "-4.43", "-32.3", "-89.6"},
        {"AaTT", "1.2", "-8.4", "-30.9"},  // only TT counts
        {"ANA", "2.22", "0", "-7.3"},
        {"GATCCGTACGGTCAAGCTTG", "-24.9", "-150.2", "-403.1"},
        {"ACGTACGTACGTACGTACGT", "-24.93", "-161.7", "-438.8"},
        {"A C", "2.22", "0", "-7.3"},
    };
    for (const Case& c : cases) {
        const Thermodynamics t = OligoThermodynamics(c.oligo);
        EXPECT_EQ(FormatDouble(t.dG), c.dG) << c.oligo;
        EXPECT_EQ(FormatDouble(t.dH), c.dH) << c.oligo;
        EXPECT_EQ(FormatDouble(t.dS), c.dS) << c.oligo;
    }
}

// Temperatures are truncated toward zero: GCGC's -29.49 becomes -29, not -30. MeltingTemperature
// with 20, 50 and 250 agrees with PCRTm in every case here, while ProbeTm gives other values.
TEST(Thermodynamics, MeltingTemperaturesTruncateTowardZero) {
    struct Case { const char* oligo; int tm, pcr, probe; const char* end; const char* endClass; };
    const Case cases[] = {
        {"GATCCGTACGGTCAAGCTTG", 51, 51, 51, "-3.62", "High"},
        {"ACGTACGTACGTACGTACGT", 49, 49, 51, "-3.33", "High"},
        {"GCGC", -29, -29, -46, "-4.43", "High"},  // -29.49 before truncation
        {"AAAAA", -43, -43, -57, "-1.86", "Medium"},
    };
    for (const Case& c : cases) {
        const Thermodynamics t = OligoThermodynamics(c.oligo);
        EXPECT_EQ(MeltingTemperature(c.oligo, 20, 50, 250), c.tm) << c.oligo;
        EXPECT_EQ(PCRTm(t.dH, t.dS), c.pcr) << c.oligo;
        EXPECT_EQ(ProbeTm(t.dH, t.dS), c.probe) << c.oligo;
        EXPECT_EQ(FormatDouble(EndStability(c.oligo)), c.end) << c.oligo;
        EXPECT_EQ(EndStabilityClass(EndStability(c.oligo)), c.endClass) << c.oligo;
    }
}

// -3.3 itself is Medium, and only values strictly below it are High.
TEST(Thermodynamics, EndStabilityThresholdBelongsToMedium) {
    EXPECT_FALSE(IsHighEndStability(-3.3));
    EXPECT_EQ(EndStabilityClass(-3.3), "Medium");
    EXPECT_TRUE(IsHighEndStability(-3.31));
    EXPECT_EQ(EndStabilityClass(-3.31), "High");
}

// No Tm results when Tris and salt are both 0, when the primer concentration is 0 or negative, or
// at Tris -100. Either of Tris and salt may be 0 alone, and Tris -30 still gives a Tm.
// PcrBufferTerms must agree case by case.
TEST(Thermodynamics, BufferWithoutLogarithmGivesNoTm) {
    struct Case { int tris, salt, primer; bool hasTm; };
    const Case cases[] = {
        {0, 0, 250, false},    {20, 50, 0, false},  {20, 50, -250, false}, {-100, 50, 250, false},
        {0, 50, 250, true},    {20, 0, 250, true},  {-30, 50, 250, true},  {20, 50, 1, true},
    };
    for (const Case& c : cases) {
        const auto tm = MeltingTemperature("GATCCGTACGGTCAAGCTTG", c.tris, c.salt, c.primer);
        EXPECT_EQ(tm.has_value(), c.hasTm) << c.tris << ' ' << c.salt << ' ' << c.primer;
        EXPECT_EQ(PcrBufferTerms(c.tris, c.salt, c.primer).has_value(), c.hasTm);
    }
    // A missing Tm prints as "n/a"; others print as plain integers.
    EXPECT_EQ(FormatTm(std::nullopt), "n/a");
    EXPECT_EQ(FormatTm(-29), "-29");
    EXPECT_EQ(FormatTm(51), "51");
}

}  // namespace
}  // namespace basepad
