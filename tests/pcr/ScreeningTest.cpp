/*
 * Pins the sequence screening helpers to fixed cases: substring clamping, GC percentage,
 * base-by-base complementarity, the dimer test's threshold, end and internal repeat scores, and
 * dimer and hairpin lengths. The last test feeds random texts over several alphabets to the fast
 * dimer test and repeat score. Each must give the same answers as the literal versions in plain::.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PlainRules.h"
#include "pcr/Screening.h"

namespace basepad {
namespace {

TEST(Screening, SubCutsAndClamps) {
    // Sub counts from 1 and clamps a start below 1 to the first letter without shortening the
    // count: {-5, 2} still gives "AC". A count past the end is cut to what remains ({4, 10} gives
    // "TN"). A start past the end or a count of 0 or less gives "". The int64 extremes give the
    // whole text.
    struct Case { std::int64_t start, count; const char* out; };
    const Case cases[] = {
        {1, 3, "ACG"}, {0, 2, "AC"},  {-5, 2, "AC"}, {4, 10, "TN"}, {5, 1, "N"},
        {6, 1, ""},    {2, 0, ""},    {2, -1, ""},   {99, 2, ""},   {INT64_MIN, INT64_MAX, "ACGTN"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sub("ACGTN", c.start, c.count), c.out) << c.start << ' ' << c.count;
}

// Integer division truncates: "ACG" is 200/3 = 66. Lowercase g and c count as GC, and N counts in
// the length, so "acgN" is 2/4 = 50. Empty text gives 0.
TEST(Screening, GCPercentDropsTheRemainder) {
    EXPECT_EQ(GCPercent("ACG"), 66);
    EXPECT_EQ(GCPercent("acgN"), 50);
    EXPECT_EQ(GCPercent("GCgc"), 100);
    EXPECT_EQ(GCPercent(""), 0);
}

// Letters are paired position by position from the start, and the run stops at the first pair that
// does not complement or at the shorter text. "ATAT"/"TAGA" pairs A-T and T-A, then fails on A-G,
// giving 2. An uppercase and a lowercase letter never pair ("AC"/"tg" gives 0). Two lowercase
// letters can, and N pairs with G.
TEST(Screening, ComplementRunComparesPositionByPosition) {
    struct Case { const char* x; const char* y; int run; };
    const Case cases[] = {
        {"ACGT", "TGCA", 4}, {"ACGT", "TGGA", 2}, {"AC", "tg", 0}, {"NG", "GN", 2},
        {"nAg", "gTc", 3},   {"ACGTA", "TG", 2},  {"", "T", 0},    {"ATAT", "TAGA", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(ComplementRun(c.x, c.y), c.run) << c.x << ' ' << c.y;
    EXPECT_TRUE(IsComplementaryPair('N', 'G'));
    EXPECT_FALSE(IsComplementaryPair('N', 'C'));
    EXPECT_FALSE(IsComplementaryPair('A', 'a'));
}

// The test fails once a complementary run reaches limit - 1. "ACGT" pairs with itself over 4
// bases, so it fails at limit 5 (4 >= 4) and passes at 6. Empty text fails at every limit shown.
TEST(Screening, DimerTestFailsFromLimitMinusOne) {
    struct Case { const char* text; std::int32_t limit; bool passes; };
    const Case cases[] = {
        {"GTCAGTCAGTCAGTCAGTCA", 5, true},
        {"TGTAAAACGACGGCCAGT", 5, false},  // GGCC over a 10-letter 3' overlap
        {"TGTAAAACGACGGCCAGT", 6, true},
        {"AAAAGGGG", 5, true},
        {"AAAATTTTGG", 5, false},  // a run of 4 already fails
        {"AAAATTTTGG", 1, false},
        {"", 1, false},
        {"", 0, false},
        {"ACGT", INT32_MIN, false},
        {"ACGT", 5, false},  // its own reverse complement
        {"ACGT", 6, true},
        {"ACGT", INT32_MAX, true},
    };
    for (const Case& c : cases) EXPECT_EQ(PassesDimerTest(c.text, c.limit), c.passes) << c.text << ' ' << c.limit;
}

// In every case shown the count is at least 1, including empty text and a zero or negative u.
TEST(Screening, EndRepeatCountLooksAtTheLastLetters) {
    struct Case { const char* text; std::int32_t u; int count; };
    const Case cases[] = {
        {"AAAAAGCTTG", 5, 2}, {"CCCCCATGAC", 5, 1}, {"CCCCCATGAC", 100, 5}, {"AATTG", 2, 1},
        {"AATTG", 3, 2},      {"AATTG", 0, 1},      {"AATTG", -4, 1},       {"", 5, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(EndRepeatCount(c.text, c.u), c.count) << c.text << ' ' << c.u;
}

TEST(Screening, InternalRepeatScores) {
    struct Case { const char* text; int score; };
    const Case cases[] = {
        {"CAGGAAACAGCTATGAC", 3},
        {"ACGTTTTGCAGCATCGAAG", 6},
        {"GTCAGTCAGTCAGTCAGTCA", 16},
        {"GGATCCAAGCTTGGATCC", 4},
        {"ACGTTTTGCAGCTACGAAG", 4},  // TTTT alone
        {"GTACGTAC", 2},             // the tandem GTAC GTAC lies beyond the starts examined
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(InternalRepeat(c.text), c.score) << c.text;
}

// A full palindrome such as the GGATCC...GGATCC text gives a dimer length equal to its whole
// length, 18; empty text gives 0 for both.
TEST(Screening, DimerAndHairpinLengths) {
    struct Case { const char* text; int dimer, hairpin; };
    const Case cases[] = {
        {"GGATCCAAGCTTGGATCC", 18, 9},
        {"TGTAAAACGACGGCCAGT", 4, 2},
        {"GATCCGTACGGTCAAGCTTG", 8, 3},
        {"ACG", 2, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DimerLength(c.text), c.dimer) << c.text;
        EXPECT_EQ(HairpinLength(c.text), c.hairpin) << c.text;
    }
}

// The dimer test and the repeat score are computed in a shortened way; they
// must agree with the rules read literally on any text.
TEST(Screening, ShortcutsAgreeWithPlainRules) {
    // A fixed seed of 7 makes the 10000 rounds repeatable; the rounds cycle through the five
    // alphabets.
    std::mt19937_64 rng(7);
    const std::string alphabets[] = {"ACGT", "AT", "ACGTNacgtn", "GCN", "ACGTEe \xC3"};
    for (int round = 0; round < 10000; ++round) {
        const std::string& alphabet = alphabets[round % 5];
        // Up to 80 letters: texts beyond 64 take another path in the dimer test.
        std::string text(rng() % (round % 4 == 0 ? 81 : 41), ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        // Limits run from -1 up to 28 on every third round, otherwise from -1 up to 12, so zero
        // and negative limits are covered.
        const auto limit = static_cast<std::int32_t>(rng() % (round % 3 == 0 ? 30 : 14)) - 1;
        ASSERT_EQ(PassesDimerTest(text, limit), plain::PassesDimerTest(text, limit)) << text << ' ' << limit;
        // Only texts of at most 40 letters, plus every eighth round, go through the repeat
        // comparison.
        if (text.size() <= 40 || round % 8 == 0) {  // texts beyond 64 take another path here too
            // Limits 0, 2 and 4, the score itself and score + 1 put the threshold test on both
            // sides of the exact score.
            const int score = plain::InternalRepeat(text);
            ASSERT_EQ(InternalRepeat(text), score) << text;
            // The threshold form stops early but answers the same.
            for (const int limit : {0, 2, 4, score, score + 1})
                ASSERT_EQ(InternalRepeatReaches(text, limit), score >= limit) << text << ' ' << limit;
        }
    }
}

}  // namespace
}  // namespace basepad
