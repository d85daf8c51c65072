/*
 * Checks that SequencePrintLines splits residues into lines of at most sixty, each group of ten
 * followed by a space, then one more space and the 1-based position of the line's last residue; an
 * empty sequence gives no lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/SequenceReport.h"

namespace basepad {
namespace {

// Cycles ACGT, so Bases(6) is "ACGTAC" and a line's second group starts at G.
std::string Bases(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ACGT"[i % 4];
    return s;
}

TEST(SequencePrintLines, SixGroupsOfTenThenTheLastPosition) {
    const std::string g = "ACGTACGTAC ", h = "GTACGTACGT ";  // groups of ten from offsets 0 and 10
    const std::string full = g + h + g + h + g + h;
    struct Case { std::size_t length; std::vector<std::string> lines; };
    const Case cases[] = {
        {0, {}},
        {1, {"A  1"}},
        {13, {"ACGTACGTAC GTA  13"}},
        {10, {"ACGTACGTAC  10"}},
        {60, {full + " 60"}},
        {61, {full + " 60", "A  61"}},
        {65, {full + " 60", "ACGTA  65"}},
        {120, {full + " 60", full + " 120"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SequencePrintLines(Bases(c.length)), c.lines) << c.length;
}

// (n + 59) / 60 rounds up: 2760 residues fill exactly 46 lines and 2761 need a 47th.
TEST(SequencePrintLines, OneLinePerSixtyResidues) {
    for (std::size_t n : {59u, 2700u, 2760u, 2761u})
        EXPECT_EQ(SequencePrintLines(Bases(n)).size(), (n + 59) / 60) << n;
}

}  // namespace
}  // namespace basepad
