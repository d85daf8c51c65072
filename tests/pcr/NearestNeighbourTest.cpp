/*
 * Checks the nearest-neighbour melting temperature code. OligoTm is compared with a fixture of
 * peer values to within 0.1 degrees, across salt corrections and buffers. Other tests cover the
 * detection of self-complementary strands, the conversion of magnesium and dNTPs into an
 * equivalent monovalent concentration, and the refusal of non-DNA text or a zero strand
 * concentration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "pcr/NearestNeighbour.h"

namespace basepad {
namespace {

// oligotm's Tm of 1,000 random oligos under three salt corrections and several
// buffers (scripts/make_tm_fixture.py).
TEST(NearestNeighbour, TmAgreesWithPeerOnRandomOligos) {
    // BASEPAD_FIXTURES names the fixture directory. Each whitespace-separated row holds an oligo,
    // then monovalent, divalent, dNTP and DNA concentrations, then a salt correction name, then
    // the expected Tm.
    std::ifstream in(BASEPAD_FIXTURES "/peer_tm.tsv");
    ASSERT_TRUE(in) << "peer_tm.tsv missing";
    std::string line;
    int rows = 0;
    double worst = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string oligo, salt;
        TmConditions c;
        double expected = 0;
        fields >> oligo >> c.monovalentMM >> c.divalentMM >> c.dntpMM >> c.dnaNM >> salt >> expected;
        ASSERT_TRUE(fields) << line;
        c.salt = *ParseSaltCorrection(salt);
        const auto tm = OligoTm(oligo, c);
        ASSERT_TRUE(tm) << line;
        EXPECT_NEAR(*tm, expected, 0.1) << line;
        // The largest absolute error is recorded as a test property, so drift can be seen even
        // while every row stays within tolerance.
        worst = std::max(worst, std::fabs(*tm - expected));
        ++rows;
    }
    // Stops an empty or unreadable fixture from passing with no rows checked.
    EXPECT_GT(rows, 0);
    RecordProperty("worst", std::to_string(worst));
}

TEST(NearestNeighbour, SelfComplementaryUsesWholeStrandConcentration) {
    // GCGCATATGCGC pairs with itself: Ct, not Ct/4, and the symmetry entropy.
    const auto e = NearestNeighbourEnergy("GCGCATATGCGC");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->selfComplementary);
    EXPECT_FALSE(NearestNeighbourEnergy("GCGCATATGCGA")->selfComplementary);
    EXPECT_FALSE(NearestNeighbourEnergy("ACGTA")->selfComplementary);  // odd length never
    // Computed under default conditions, so the expected value holds only while those defaults
    // stay unchanged.
    EXPECT_NEAR(*OligoTm("GCGCATATGCGC"), 48.437182, 1e-5);
}

TEST(NearestNeighbour, DivalentIonsCountOnlyBeyondTheDntps) {
    struct Case { double mv, dv, dntp, expected; };
    // In the first case the dNTPs bind 0.6 of the 1.5 mM magnesium, leaving 0.9, which gives 50 +
    // 120·sqrt(0.9) ≈ 163.8. When the dNTPs equal or exceed the magnesium, only the monovalent
    // term remains. Four mM with nothing bound gives 120·2 = 240.
    const Case cases[] = {
        {50, 1.5, 0.6, 50 + 120 * std::sqrt(0.9)},
        {50, 0.5, 0.6, 50},  // all Mg2+ bound by the dNTPs
        {50, 0, 0.6, 50},
        {0, 4, 0, 240},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EquivalentMonovalentMM({c.mv, c.dv, c.dntp, 50, SaltCorrection::SantaLucia}), c.expected)
            << c.mv << " " << c.dv << " " << c.dntp;
}

TEST(NearestNeighbour, RefusesWhatIsNotAnOligo) {
    // The empty text and a single letter have no step. N and U are not DNA letters. Unlike
    // EvaluatePrimer, OligoTm also refuses a blank.
    const char* bad[] = {"", "A", "ACGTN", "ACGU", "AC GT"};
    for (const char* oligo : bad) EXPECT_FALSE(OligoTm(oligo)) << oligo;
    // Returns the first letter outside ACGT and accepts lower case.
    EXPECT_EQ(NonDnaLetter("ACGTNA"), 'N');
    EXPECT_EQ(NonDnaLetter("acgt"), std::nullopt);
    EXPECT_EQ(OligoTm("acgtagctagctagcatcggg"), OligoTm("ACGTAGCTAGCTAGCATCGGG"));
    // With no strand concentration there is no Tm, so OligoTm yields an empty optional.
    TmConditions noStrands;
    noStrands.dnaNM = 0;
    EXPECT_FALSE(OligoTm("ACGTAGCTAGCTAGCATCGGG", noStrands));
}

}  // namespace
}  // namespace basepad
