#include <gtest/gtest.h>

#include "pcr/Pairing.h"

namespace basepad {
namespace {

PairingRow Row(std::int64_t from, std::int64_t length = 20, std::optional<std::int32_t> tm = 55) {
    return {from, length, tm};
}

TEST(Pairing, BestPairsByProductTmAndLength) {
    struct Case { PairingRow forward, reverse; std::int32_t product; bool pairs; };
    const Case cases[] = {
        {Row(100), Row(551), 500, true},  {Row(100), Row(649), 500, true},
        {Row(100), Row(550), 500, false}, {Row(100), Row(650), 500, false},
        {Row(100), Row(555, 20, 58), 500, true},   {Row(100), Row(555, 20, 59), 500, false},
        {Row(100), Row(555, 20, 51), 500, false},  {Row(100, 20), Row(555, 22), 500, true},
        {Row(100, 19), Row(555, 22), 500, false},  {Row(100, 22), Row(555, 20), 500, true},
        {Row(100), Row(555, 20, std::nullopt), 500, false},
        {Row(100), Row(556), 505, true},  {Row(100), Row(654), 505, true},  // 505 div 10 = 50
        {Row(100), Row(555), 505, false},
        {Row(100), Row(655), 505, false}, {Row(100), Row(-400), -500, false},
    };
    for (const Case& c : cases) {
        const auto pairs = PairPrimers({c.forward}, {c.reverse}, PairRule::Best, c.product);
        EXPECT_EQ(pairs.size(), c.pairs ? 1u : 0u) << c.reverse.from << ' ' << c.product;
    }
}

TEST(Pairing, AllPairsByDistanceAndTm) {
    struct Case { PairingRow forward, reverse; bool pairs; };
    const Case cases[] = {
        {Row(100), Row(201), true},          {Row(100), Row(200), false},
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
    const auto pairs = PairPrimers(forward, reverse, PairRule::All, 500);
    ASSERT_EQ(pairs.size(), 1600u);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(pairs[k].ForwardIndex, static_cast<std::int32_t>(k / 40));
        EXPECT_EQ(pairs[k].ReverseIndex, static_cast<std::int32_t>(k % 40));
    }
    EXPECT_TRUE(PairPrimers({}, reverse, PairRule::All, 500).empty());
}

TEST(Pairing, ValuesComeFromTheRow) {
    PrimerCandidate c;
    c.from = 4361;
    c.length = 22;
    c.tm = -3;
    const PairingRow row = PairingValues(c);
    EXPECT_EQ(row.from, 4361);
    EXPECT_EQ(row.length, 22);
    EXPECT_EQ(row.tm, -3);
}

}  // namespace
}  // namespace basepad
