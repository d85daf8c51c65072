#include <gtest/gtest.h>

#include "analysis/VectorTrim.h"

namespace basepad {
namespace {

TEST(RemoveVectorEnds, TrimsThroughTheFirstOccurrenceOfEachSite) {
    struct Case { const char* sequence; const char* left; const char* right; const char* result; };
    const Case cases[] = {
        {"ttGGATCCaaacccgggAAGCTTtt", "GGATCC", "AAGCTT", "aaacccggg"},
        {"ttGGATCCaa", "ggatcc", "", "aa"},      // the upper-case form of the site matches
        {"ttggatccaa", "GGATCC", "", "aa"},      // and the lower-case form
        {"ttGGATCCaa", "GgAtCc", "", "aa"},      // a mixed-case site matches through its upper-case form
        {"ttGgAtCcaa", "GgAtCc", "", "ttGgAtCcaa"},  // a mixed-case piece never matches
        {"AAACCCGGGCCC", "", "CCC", "AAA"},
        {"AAAGGGTTTAAACC", "GGG", "AAA", "TTT"},  // right site searched only after the left trim
        {"AAAGGG", "GGG", "", ""},
        {"AAATTT", "", "TTT", "AAA"},
        {"AAATTTCC", "", "TTT", "AAA"},
        {"ACGTACGT", "", "", "ACGTACGT"},
        {"ACG", "ACGT", "ACGTA", "ACG"},  // longer than the sequence: not found
        {"AAAGGGTTT", "CCC", "TTT", "AAAGGG"},  // a missing site trims nothing on its side
        {"", "A", "C", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoveVectorEnds(c.sequence, c.left, c.right), c.result)
            << c.sequence << " / " << c.left << " / " << c.right;
    }
}

TEST(FindVectorCuts, GivesTheTwoDeletionsInEditorOffsets) {
    const VectorCuts cuts = FindVectorCuts("ttGGATCCaaacccgggAAGCTTtt", "GGATCC", "AAGCTT");
    EXPECT_EQ(cuts.leftLength, 8u);
    EXPECT_EQ(cuts.rightStart, 9u);
    EXPECT_TRUE(cuts.rightFound);

    const VectorCuts none = FindVectorCuts("AAAA", "", "G");
    EXPECT_EQ(none.leftLength, 0u);
    EXPECT_FALSE(none.rightFound);
    EXPECT_EQ(none.rightStart, 4u);
}

}  // namespace
}  // namespace basepad
