/*
 * Checks the primer evaluation. EvaluatePrimer returns an empty optional for texts outside 5 to
 * 100 characters. EvaluationFigures turns a result into labelled display strings in a fixed order.
 * Blanks and changes of letter case break the sequence into runs whose enthalpies are summed
 * separately.
 */
#include <gtest/gtest.h>

#include "pcr/Evaluation.h"
#include "pcr/Thermodynamics.h"

namespace basepad {
namespace {

using Figures = std::vector<std::pair<std::string, std::string>>;

TEST(PrimerEvaluation, RefusesTextsOutsideFiveToHundred) {
    // Four letters is one short of the minimum. Five and 100 are both accepted, while 101 and the
    // empty text are refused.
    EXPECT_FALSE(EvaluatePrimer("ACGT"));
    EXPECT_TRUE(EvaluatePrimer("ACGTA"));
    EXPECT_TRUE(EvaluatePrimer(std::string(100, 'G')));
    EXPECT_FALSE(EvaluatePrimer(std::string(101, 'G')));
    EXPECT_FALSE(EvaluatePrimer(""));
    EXPECT_EQ(kNotAPrimerMessage, "This is not a oligo primer!");
}

TEST(PrimerEvaluation, FiguresInWindowOrder) {
    const Figures expected = {
        {"Delta G (37 C)", "-24.9"}, {"Delta H", "-150.2"},          {"Delta S", "-403.1"},
        {"Tm in PCR", "51"},         {"GC Content", "55"},           {"Dimer Formation", "8"},
        {"Hairpin Formation", "3"},  {"End Stability", "High"},      {"Tm for Probe", "51"},
        {"Primer Length", "20"},
    };
    // Only upper-case and only lower-case input give the same figures.
    for (const char* primer : {"GATCCGTACGGTCAAGCTTG", "gatccgtacggtcaagcttg"})
        EXPECT_EQ(EvaluationFigures(*EvaluatePrimer(primer)), expected) << primer;
}

TEST(PrimerEvaluation, MixedCaseAndBlanksBreakSteps) {
    // The blank counts toward the length of 21, but no step crosses it. So deltaH is the sum of
    // the two ten-letter halves.
    const auto blank = EvaluatePrimer("GATCCGTACG GTCAAGCTTG");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->primerLength, 21);
    EXPECT_DOUBLE_EQ(blank->deltaH, OligoThermodynamics("GATCCGTACG").dH + OligoThermodynamics("GTCAAGCTTG").dH);
    // A switch of case splits the text too, here into three runs.
    const auto mixed = EvaluatePrimer("GATCCgtacgGTCAAGCTTG");
    ASSERT_TRUE(mixed);
    EXPECT_DOUBLE_EQ(mixed->deltaH, OligoThermodynamics("GATCC").dH + OligoThermodynamics("gtacg").dH +
                                        OligoThermodynamics("GTCAAGCTTG").dH);
    // Index 7 is "End Stability" in the order above. An all-A five-mer gives Medium, where the
    // 20-mer gave High.
    EXPECT_EQ(EvaluationFigures(*EvaluatePrimer("AAAAA"))[7].second, "Medium");
}

}  // namespace
}  // namespace basepad
