/*
 * Checks PairPrimers, which matches forward against reverse primer rows. The Best rule wants a
 * product length near the target, close Tm and close lengths; the All rule wants only a minimum
 * distance and a looser Tm gap. Table cases pin each boundary, and a 40 by 40 grid pins the output
 * order. A randomized comparison against PlainPairs, a wide-integer double loop, checks the range
 * search on shuffled rows and on values at the int64 limits. The last test checks that
 * PairingValues copies From, length and Tm from a candidate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <algorithm>

#include "pcr/Pairing.h"

namespace basepad {
namespace {

// Builds a row that defaults to 20 letters and Tm 55, so each case names only what it moves.
PairingRow Row(std::int64_t from, std::int64_t length = 20, std::optional<std::int32_t> tm = 55) {
    return {from, length, tm};
}

TEST(Pairing, BestPairsByProductTmAndLength) {
    struct Case { PairingRow forward, reverse; std::int32_t product; bool pairs; };
    // Under Best the distance is reverse From minus forward From plus 1. It must lie strictly
    // within product plus or minus product/10, Tm must differ by under 4 and lengths by at most 2.
    // For product 500 the window is 451 to 549: Row(550) gives 451 and pairs, Row(549) gives 450
    // and does not. For 505 the slack is still 50, so the window is 456 to 554. A negative product
    // leaves the window empty.
    const Case cases[] = {
        // The product runs from the forward From to the reverse From, both included.
        {Row(100), Row(550), 500, true},  {Row(100), Row(648), 500, true},
        {Row(100), Row(549), 500, false}, {Row(100), Row(649), 500, false},
        {Row(100), Row(555, 20, 58), 500, true},   {Row(100), Row(555, 20, 59), 500, false},
        {Row(100), Row(555, 20, 51), 500, false},  {Row(100, 20), Row(555, 22), 500, true},
        {Row(100, 19), Row(555, 22), 500, false},  {Row(100, 22), Row(555, 20), 500, true},
        {Row(100), Row(555, 20, std::nullopt), 500, false},
        {Row(100), Row(555), 505, true},  {Row(100), Row(653), 505, true},  // 505 div 10 = 50
        {Row(100), Row(554), 505, false},
        {Row(100), Row(654), 505, false}, {Row(100), Row(-400), -500, false},
    };
    for (const Case& c : cases) {
        const auto pairs = PairPrimers({c.forward}, {c.reverse}, PairRule::Best, c.product);
        EXPECT_EQ(pairs.size(), c.pairs ? 1u : 0u) << c.reverse.from << ' ' << c.product;
    }
}

TEST(Pairing, AllPairsByDistanceAndTm) {
    struct Case { PairingRow forward, reverse; bool pairs; };
    // Under All the distance must exceed 100: Row(200) gives 101, Row(199) gives 100. The Tm gap
    // must stay under 8: 62 against 55 is 7, 63 is 8. Length plays no part, and a missing Tm on
    // either side never pairs.
    const Case cases[] = {
        {Row(100), Row(200), true},          {Row(100), Row(199), false},
        {Row(100), Row(50), false},          {Row(100), Row(100000, 30), true},
        {Row(100), Row(300, 20, 59), true},  {Row(100), Row(300, 20, 62), true},
        {Row(100), Row(300, 20, 63), false}, {Row(100, 20, std::nullopt), Row(300), false},
    };
    for (const Case& c : cases) {
        const auto pairs = PairPrimers({c.forward}, {c.reverse}, PairRule::All, 500);
        EXPECT_EQ(pairs.size(), c.pairs ? 1u : 0u) << c.reverse.from;
    }
}

TEST(Pairing, OrderIsForwardThenReverseWithoutCap) {
    std::vector<PairingRow> forward, reverse;
    for (int i = 0; i < 40; ++i) forward.push_back(Row(1 + i));
    for (int i = 0; i < 40; ++i) reverse.push_back(Row(1000 + i));
    // All 1600 pairs qualify, since distances are at least 961 and all Tms are equal. What is
    // checked is the count and the order: forward index major, reverse index minor, with no limit
    // on the number of pairs.
    const auto pairs = PairPrimers(forward, reverse, PairRule::All, 500);
    ASSERT_EQ(pairs.size(), 1600u);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(pairs[k].ForwardIndex, static_cast<std::int32_t>(k / 40));
        EXPECT_EQ(pairs[k].ReverseIndex, static_cast<std::int32_t>(k % 40));
    }
    // An empty side yields no pairs.
    EXPECT_TRUE(PairPrimers({}, reverse, PairRule::All, 500).empty());
}

// The rules as first written: every forward row against every reverse row,
// with the arithmetic done wide.
std::vector<PrimerPair> PlainPairs(const std::vector<PairingRow>& forward, const std::vector<PairingRow>& reverse,
                                   PairRule rule, std::int32_t product) {
    using Wide = __int128;
    // Every difference is taken in 128 bits, so values near the int64 limits cannot overflow in
    // the reference the range search is checked against.
    const auto abs = [](Wide v) { return v < 0 ? -v : v; };
    std::vector<PrimerPair> pairs;
    for (std::size_t f = 0; f < forward.size(); ++f)
        for (std::size_t r = 0; r < reverse.size(); ++r) {
            const PairingRow &a = forward[f], &b = reverse[r];
            if (!a.tm || !b.tm) continue;
            const Wide d = Wide{b.from} - a.from + 1, dTm = abs(Wide{*a.tm} - *b.tm);
            // Integer division truncates toward zero, so a negative product gives a negative slack
            // and an empty Best window.
            const std::int64_t slack = product / 10;
            const bool ok = rule == PairRule::All
                                ? d > 100 && dTm < 8
                                : product - slack < d && d < product + slack && dTm < 4 &&
                                      abs(Wide{b.length} - a.length) <= 2;
            if (ok) pairs.push_back({static_cast<std::int32_t>(f), static_cast<std::int32_t>(r)});
        }
    return pairs;
}

// Rows in any order and at the limits of their types (list rows can be
// edited to anything): the range search finds the plain rule's pairs in the
// plain rule's order.
TEST(Pairing, RangeSearchGivesThePlainRulesPairs) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::mt19937_64 random(12);
    for (int round = 0; round < 300; ++round) {
        // One round in three may place values within 2 of the int64 limits, to probe overflow in
        // the search.
        const bool extreme = round % 3 == 0;
        const auto value = [&](std::int64_t spread) -> std::int64_t {
            if (extreme && random() % 4 == 0) return random() % 2 ? kMax - static_cast<std::int64_t>(random() % 3)
                                                                  : kMin + static_cast<std::int64_t>(random() % 3);
            return static_cast<std::int64_t>(random() % spread);
        };
        std::vector<PairingRow> forward(random() % 30), reverse(random() % 30);
        for (auto* rows : {&forward, &reverse})
            for (PairingRow& row : *rows) {
                row.from = value(1500);
                row.length = value(24);
                // About one row in eight keeps no Tm, which must keep it out of every pair.
                if (random() % 8) row.tm = static_cast<std::int32_t>(50 + random() % 12);
            }
        // Scan order: reverse rows by falling From, as the scan gives them.
        if (round % 2) std::sort(reverse.begin(), reverse.end(),
                                 [](const PairingRow& a, const PairingRow& b) { return a.from > b.from; });
        // Some rounds use the int32 limits as the product; the rest use a spread from 0 to 1199.
        const std::int32_t product = round % 5 == 0 ? std::numeric_limits<std::int32_t>::min()
                                     : round % 7 == 0 ? std::numeric_limits<std::int32_t>::max()
                                                      : static_cast<std::int32_t>(random() % 1200);
        for (PairRule rule : {PairRule::Best, PairRule::All}) {
            const auto fast = PairPrimers(forward, reverse, rule, product);
            const auto plain = PlainPairs(forward, reverse, rule, product);
            // The pairs must match in count and in order, not merely as a set.
            ASSERT_EQ(fast.size(), plain.size()) << round;
            for (std::size_t k = 0; k < fast.size(); ++k) {
                EXPECT_EQ(fast[k].ForwardIndex, plain[k].ForwardIndex) << round;
                EXPECT_EQ(fast[k].ReverseIndex, plain[k].ReverseIndex) << round;
            }
        }
    }
}

TEST(Pairing, ValuesComeFromTheRow) {
    PrimerCandidate c;
    c.from = 4361;
    c.length = 22;
    c.tm = -3;
    // A negative Tm is copied as it stands.
    const PairingRow row = PairingValues(c);
    EXPECT_EQ(row.from, 4361);
    EXPECT_EQ(row.length, 22);
    EXPECT_EQ(row.tm, -3);
}

}  // namespace
}  // namespace basepad
