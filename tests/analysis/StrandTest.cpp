/*
 * Checks Reverse, ReverseComplement, their Append forms and ComplementBase in three ways: fixed
 * strings with mixed case and IUPAC codes, every one of the 256 byte values against a table of
 * complement pairs, and random byte strings that must come back unchanged after two passes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis/Strand.h"

namespace basepad {
namespace {

TEST(Strand, ReverseAndReverseComplementCases) {
    struct Case { const char* in; const char* reverse; const char* complement; };
    // The cases include a palindromic site whose reverse complement is itself, a single letter,
    // and the empty string.
    const Case cases[] = {
        {"ACGTN", "NTGCA", "NACGT"},
        {"ACGTNNNNRYKMacgtn", "ntgcaMKYRNNNNTGCA", "nacgtKMRYNNNNACGT"},
        {"AcgTn", "nTgcA", "nAcgT"},  // case kept position by position
        {"GAATTC", "CTTAAG", "GAATTC"},
        {"g", "g", "c"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reverse(c.in), c.reverse) << c.in;
        EXPECT_EQ(ReverseComplement(c.in), c.complement) << c.in;
        // The append forms keep what the buffer held.
        std::string reversed = "x", complemented = "x";
        AppendReverse(c.in, reversed);
        AppendReverseComplement(c.in, complemented);
        EXPECT_EQ(reversed, std::string("x") + c.reverse) << c.in;
        EXPECT_EQ(complemented, std::string("x") + c.complement) << c.in;
    }
}

TEST(Strand, EveryByteComplementsByItsIupacPartnerOrStaysPut) {
    // The letter at position i of from complements to the letter at position i of to, and each
    // pair appears in both directions. Any byte not in from, including bytes above 127, must come
    // back unchanged.
    const std::string from = "ACGTNRYKMSWBDHVacgtnrykmswbdhv", to = "TGCANYRMKSWVHDBtgcanyrmkswvhdb";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const auto at = from.find(c);
        EXPECT_EQ(ComplementBase(c), at == std::string::npos ? c : to[at]) << b;
        // Applying the complement twice must give back the original byte, so the pair table has to
        // be symmetric.
        EXPECT_EQ(ComplementBase(ComplementBase(c)), c) << b;
    }
}

TEST(Strand, TwiceGivesTheInputBackForAnyBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 299, so the empty string is also covered. Every byte value can
        // occur, including NUL.
        std::string text(rng() % 300, '\0');
        for (char& c : text) c = static_cast<char>(rng() % 256);
        ASSERT_EQ(ReverseComplement(ReverseComplement(text)), text);
        ASSERT_EQ(Reverse(Reverse(text)), text);
        // Complementing never adds or drops bytes.
        ASSERT_EQ(ReverseComplement(text).size(), text.size());
    }
}

}  // namespace
}  // namespace basepad
