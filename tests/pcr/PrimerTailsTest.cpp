/*
 * Checks how a text such as "EcoRI", "goldengate:AATG" or "overlap:..." is turned into a 5' primer
 * tail by TailFromText, and how pair design uses such tails. The first two tests give the accepted
 * forms and the error text for refused ones. The design test runs DesignPairs twice on one
 * template, once with tails and once with the same settings minus the tails. The tailed primers
 * must carry the tails, keep the bare Tm of their binding part, and pass the hairpin and dimer
 * limits as whole oligos.
 */
#include <gtest/gtest.h>

#include <string>

#include "pcr/PairDesign.h"
#include "pcr/PrimerTails.h"
#include "pcr/SecondaryStructure.h"

namespace basepad {
namespace {

// Counts overlapping matches, because each search restarts one character past the previous hit:
// "AAA" occurs twice in "AAAA".
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each text must parse into a tail that ends with the expected bases and holds the recognition
// site exactly once. Apart from overlaps, it must be exactly the ending plus a clamp of
// kRestrictionClampLength bases; "EcoRI" gives 6 + kRestrictionClampLength bases.
TEST(PrimerTails, SitesWithClampSpacerAndOverhang) {
    struct Case {
        const char* text;
        const char* endsWith;  // what follows the clamp
        const char* site;      // occurs once in the whole tail
    };
    const Case cases[] = {
        {"EcoRI", "GAATTC", "GAATTC"},
        {"ecor i", "GAATTC", "GAATTC"},
        {"NotI", "GCGGCCGC", "GCGGCCGC"},
        {"goldengate:AATG", "GGTCTCCAATG", "GGTCTC"},              // BsaI: one spacer base, then the overhang
        {"goldengate:BsmBI:gcta", "CGTCTCCGCTA", "CGTCTC"},        // BsmBI cuts 1/5 as well
        {"FokI", "GGATGCAACAACAACAAC", "GGATG"},                   // cuts 9/13 beyond the site
        {"overlap:acgtTTGACC", "ACGTTTGACC", "ACGTTTGACC"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto tail = TailFromText(c.text, error);
        ASSERT_TRUE(tail) << c.text << ": " << error;
        const std::string ending = c.endsWith;
        ASSERT_GE(tail->size(), ending.size());
        EXPECT_EQ(tail->substr(tail->size() - ending.size()), ending) << c.text;
        // A count of exactly one means neither the clamp nor the join to the overhang forms a
        // second copy of the site.
        EXPECT_EQ(Occurrences(*tail, c.site), 1) << *tail;
        // rfind with position 0 is a prefix test; overlap tails are checked only for their ending,
        // since the clamp-length rule is not applied to them.
        if (std::string(c.text).rfind("overlap:", 0) != 0)
            EXPECT_EQ(tail->size(), ending.size() + kRestrictionClampLength) << *tail;
    }
}

// Each text must be refused, and the error must contain the quoted phrase; it may contain more
// around it, since only find is used.
TEST(PrimerTails, RefusesWhatCannotBeATail) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"NoSuchEnzyme", "unknown enzyme 'NoSuchEnzyme'"},
        {"overlap:ACGU", "an overlap takes the bases A, C, G and T"},
        {"overlap:", "an overlap takes the bases"},
        {"goldengate:EcoRI:AATT", "EcoRI cannot leave an overhang of 4 bases"},
        {"goldengate:AAT", "BsaI cannot leave an overhang of 3 bases"},
        {"goldengate:AANT", "a Golden Gate overhang takes the bases"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TailFromText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The binding part is designed as without tails; the whole primers pass the
// structure limits.
TEST(PrimerTails, DesignKeepsBindingPartsAndChecksWholePrimers) {
    const std::string t =
        "TTCTCATGTTTGACAGCTTATCATCGATAAGCTTTAATGCGGTAGTTTATCACAGTTAAATTGCTAACGCAGTCAGGCACCGTGTATGAAATCTAACAATGCGCT"
        "CATCGTCATCCTCGGCACCGTCACCCTGGATGCTGTAGGCATAGGCTTGGTTATGCCGGTACTGCCGGGCCTCTTGCGGGATATCGTCCATTCCGACAGCATCGC"
        "CAGTCACTATGGCGTGCTGCTAGCGCTATATGCGTTGATGCAATTTCTATGCGCACCCGTTCTCGGAGCACTGTCCGACCGCTTTGGCCGCCGCCCAGTCCTGCT"
        "CGCTTCGCTACTTGGAGCCACTATCGACTACGCGATCATGGCGACCACACCCGTCCTGTGGATC";
    PairDesignSettings s;
    s.target = TemplateSpan{200, 230};
    s.productMin = 100;
    s.productMax = 300;
    std::string error;
    s.forwardTail = *TailFromText("EcoRI", error);
    s.reverseTail = *TailFromText("goldengate:AATG", error);
    const PairDesignResult tailed = DesignPairs(t, s);
    // The bare run differs from the tailed one only in its empty tails, so any difference in pairs
    // comes from the tails.
    PairDesignSettings plain = s;
    plain.forwardTail.clear();
    plain.reverseTail.clear();
    const PairDesignResult bare = DesignPairs(t, plain);
    ASSERT_FALSE(tailed.pairs.empty()) << tailed.Explanation();
    for (const DesignedPair& p : tailed.pairs) {
        EXPECT_EQ(p.forward.tail, s.forwardTail);
        EXPECT_EQ(p.reverse.tail, s.reverseTail);
        // The forward Tm must equal the Tm of the binding sequence alone, so the tail takes no
        // part in the Tm.
        EXPECT_NEAR(p.forward.tm, *OligoTm(p.forward.sequence, s.conditions), 1e-9);
        for (const DesignedPrimer* primer : {&p.forward, &p.reverse}) {
            // The tail is prepended, so it sits on the 5' side of the binding part; structures are
            // judged on this whole oligo.
            const std::string whole = primer->tail + primer->sequence;
            // Both the hairpin and the self-dimer of the whole primer must melt at 47 or below;
            // StructureTm gives 0 when no structure is found.
            EXPECT_LE(StructureTm(HairpinStructure(whole, s.conditions)), 47) << whole;
            EXPECT_LE(StructureTm(DimerStructure(whole, whole, DimerKind::Any, s.conditions)), 47) << whole;
        }
    }
    // Tails only ever remove pairs: the best tailed pair is no better than the best bare one.
    ASSERT_FALSE(bare.pairs.empty());
    // The best tailed pair must score a penalty equal to or higher than the best bare one.
    EXPECT_GE(tailed.pairs.front().penalty, bare.pairs.front().penalty);
}

}  // namespace
}  // namespace basepad
