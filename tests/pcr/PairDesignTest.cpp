/*
 * Checks DesignPairs in four ways. First, on real templates every returned pair must keep each
 * constraint, recomputed here from the sequences alone, and the peer tool's best pairs must appear
 * in the same order. Second, with an impossible setting, the result's Explanation must name the
 * constraint that removed every candidate. Third, each strand's candidate tally must add up.
 * Fourth, a single crafted template must show the GC clamp, run length, excluded span and 3'
 * mispriming checks each removing candidates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pcr/NearestNeighbour.h"
#include "pcr/PairDesign.h"
#include "pcr/SecondaryStructure.h"

namespace basepad {
namespace {

// One pair as the peer reported it. start is 1-based, hence the +1 in the comparison below, and
// product is the product size.
struct PeerPair {
    std::string forward, reverse;
    std::int64_t start = 0, product = 0;
};

// Settings stay at their defaults apart from the target, the product range and the count read from
// the target row.
struct PeerCase {
    std::string name, sequence;
    PairDesignSettings settings;
    std::vector<PeerPair> pairs;
};

// Real templates with primer3_core's five best pairs
// (scripts/make_primer_design_fixture.py).
std::vector<PeerCase> PeerCases() {
    // Each row begins with its kind. "template" opens a new case, while "target" and "pair" rows
    // fill in the most recent case. Rows of any other kind are skipped. A missing file yields no
    // cases, which the test asserts against.
    std::ifstream in(BASEPAD_FIXTURES "/peer_primer_pairs.tsv");
    std::vector<PeerCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "template") {
            cases.emplace_back();
            fields >> cases.back().name >> cases.back().sequence;
        } else if (kind == "target") {
            std::int64_t from = 0, to = 0;
            PairDesignSettings& s = cases.back().settings;
            fields >> from >> to >> s.productMin >> s.productMax;
            // The fixture gives the target as 1-based from..to, which becomes a 0-based span
            // ending at to. For example, 101..120 becomes {100, 120}.
            s.target = TemplateSpan{from - 1, to};
            // Asking for ten pairs, twice the peer's five, lets a peer pair that ranks a little
            // lower here still be found.
            s.count = 10;
        } else if (kind == "pair") {
            PeerPair pair;
            fields >> pair.forward >> pair.reverse >> pair.start >> pair.product;
            cases.back().pairs.push_back(pair);
        }
    }
    return cases;
}

// Fails as soon as a single repeated character runs longer than most. For example, "AAAT" with
// most 2 fails at the third A.
bool LongestRunAtMost(const std::string& s, int most) {
    int run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        run = i > 0 && s[i] == s[i - 1] ? run + 1 : 1;
        if (run > most) return false;
    }
    return true;
}

// Counts only upper-case G and C, so it expects upper-case sequences.
double GcPercent(const std::string& s) {
    return 100.0 * static_cast<double>(std::count_if(s.begin(), s.end(), [](char c) { return c == 'G' || c == 'C'; })) /
           static_cast<double>(s.size());
}

// Every pair obeys every constraint, worked out here again from the
// sequences alone.
void ExpectPairObeys(const DesignedPair& pair, const PeerCase& c) {
    const PairDesignSettings& s = c.settings;
    const std::string& t = c.sequence;
    const DesignedPrimer& f = pair.forward;
    const DesignedPrimer& r = pair.reverse;
    SCOPED_TRACE(c.name + " " + f.sequence + " " + r.sequence);
    // The forward primer reads straight off the template. The reverse primer is the reverse
    // complement of the stretch at r.start, so r.start is the leftmost template position of the
    // reverse site.
    EXPECT_EQ(t.substr(static_cast<std::size_t>(f.start), f.sequence.size()), f.sequence);
    EXPECT_EQ(ReverseComplementDna(t.substr(static_cast<std::size_t>(r.start), r.sequence.size())), r.sequence);
    for (const DesignedPrimer* p : {&f, &r}) {
        EXPECT_GE(p->sequence.size(), static_cast<std::size_t>(s.lengthMin));
        EXPECT_LE(p->sequence.size(), static_cast<std::size_t>(s.lengthMax));
        const double tm = *OligoTm(p->sequence, s.conditions);
        EXPECT_NEAR(p->tm, tm, 1e-9);
        EXPECT_GE(tm, s.tmMin);
        EXPECT_LE(tm, s.tmMax);
        EXPECT_GE(GcPercent(p->sequence), s.gcMin);
        EXPECT_LE(GcPercent(p->sequence), s.gcMax);
        EXPECT_TRUE(LongestRunAtMost(p->sequence, s.maxPolyX));
        // The penalty is |Tm − optimum| + |length − optimum length|. For example, Tm 61.3 against
        // 60 and length 22 against 20 gives 3.3.
        const double penalty = std::fabs(tm - s.tmOpt) + std::abs(static_cast<int>(p->sequence.size()) - s.lengthOpt);
        EXPECT_NEAR(p->penalty, penalty, 1e-9);
        // No second site for the 3' end on either strand.
        const std::string end = p->sequence.substr(p->sequence.size() - static_cast<std::size_t>(s.misprimingEnd));
        std::size_t sites = 0;
        for (const std::string& strand : {t, ReverseComplementDna(t)})
            for (auto at = strand.find(end); at != std::string::npos; at = strand.find(end, at + 1)) ++sites;
        EXPECT_EQ(sites, 1u);
        // The structure limits are dereferenced, so the fixture cases' settings must leave them
        // set.
        EXPECT_LE(StructureTm(HairpinStructure(p->sequence, s.conditions)), *s.maxHairpinTm);
        EXPECT_LE(StructureTm(DimerStructure(p->sequence, p->sequence, DimerKind::Any, s.conditions)),
                  *s.maxSelfDimerTm);
        EXPECT_LE(StructureTm(DimerStructure(p->sequence, p->sequence, DimerKind::EndFirst, s.conditions)),
                  *s.maxSelfEndTm);
    }
    EXPECT_LE(StructureTm(DimerStructure(f.sequence, r.sequence, DimerKind::Any, s.conditions)), *s.maxPairDimerTm);
    // The forward primer must end by the target's start and the reverse primer must begin at or
    // after its end, so the product spans the whole target.
    EXPECT_LE(f.start + f.length, s.target->start);
    EXPECT_GE(r.start, s.target->end);
    // The product runs from the forward start to the reverse end. For example, a forward primer at
    // 10 and a 20-base reverse primer at 150 give 160.
    EXPECT_EQ(pair.productSize, r.start + r.length - f.start);
    EXPECT_GE(pair.productSize, s.productMin);
    EXPECT_LE(pair.productSize, s.productMax);
    EXPECT_NEAR(pair.penalty, f.penalty + r.penalty, 1e-9);
}

TEST(PairDesign, FindsThePeersBestPairsAndKeepsEveryConstraint) {
    const std::vector<PeerCase> cases = PeerCases();
    ASSERT_FALSE(cases.empty()) << "peer_primer_pairs.tsv missing";
    for (const PeerCase& c : cases) {
        const PairDesignResult result = DesignPairs(c.sequence, c.settings);
        ASSERT_FALSE(result.pairs.empty()) << c.name << "\n" << result.Explanation();
        for (std::size_t i = 1; i < result.pairs.size(); ++i)
            EXPECT_LE(result.pairs[i - 1].penalty, result.pairs[i].penalty + 1e-9) << c.name;  // ties within rounding
        for (const DesignedPair& pair : result.pairs) ExpectPairObeys(pair, c);
        // Where each of the peer's pairs stands in ours: at least four found,
        // in the peer's order (equal penalties included).
        std::vector<std::ptrdiff_t> places;
        // Records where each peer pair sits in this result, and skips those not found.
        for (const PeerPair& peer : c.pairs) {
            const auto it = std::find_if(result.pairs.begin(), result.pairs.end(), [&peer](const DesignedPair& p) {
                return p.forward.sequence == peer.forward && p.reverse.sequence == peer.reverse &&
                       p.forward.start + 1 == peer.start && p.productSize == peer.product;
            });
            if (it != result.pairs.end()) places.push_back(it - result.pairs.begin());
        }
        // At least four peer pairs, or all of them if fewer, must be present. The ones found must
        // keep the peer's relative order.
        EXPECT_GE(places.size(), std::min<std::size_t>(4, c.pairs.size())) << c.name;
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << c.name;
    }
}

// Each case makes one setting unsatisfiable. It expects no pairs and an Explanation containing the
// given phrase.
TEST(PairDesign, ExplainsWhichConstraintRemovedTheCandidates) {
    const std::string t =
        "GGTTAAGCGAAAAACGAGACATAGCTAGCTAGGATCCATTGCAGTTCAGGCATCGATCGGATCTTGACGGAATTCCAGGTCATGCAAGTCTGATCGATCGGTA"
        "CCATGGTTAAGCGAAAAACGAGACATAGCTAGCTAGGATCCATTGCAGTTCAGGCATCGATCGGATCTTGACGGAATTCCAGGTCATGCAAGTCTGATCGATC";
    struct Case {
        const char* what;
        void (*change)(PairDesignSettings&);
        const char* says;
    };
    const Case cases[] = {
        {"Tm window far above", [](PairDesignSettings& s) { s.tmMin = 90; s.tmOpt = 92; s.tmMax = 95; },
         "removed by Tm too low"},
        {"GC window out of reach", [](PairDesignSettings& s) { s.gcMin = 95; s.gcMax = 100; },
         "removed by GC content"},
        {"products too long to fit", [](PairDesignSettings& s) { s.productMin = 500; s.productMax = 600; },
         "no forward and reverse primer make a product in the size range"},
        {"no room before the target", [](PairDesignSettings& s) { s.target = TemplateSpan{5, 30}; },
         "no room for a forward primer"},
    };
    for (const Case& c : cases) {
        // This baseline is applied before each case's change, so the cases differ from one another
        // in that change alone.
        PairDesignSettings s;
        s.productMin = 60;
        s.productMax = 200;
        s.tmMin = 40;
        s.misprimingEnd = 0;
        c.change(s);
        const PairDesignResult result = DesignPairs(t, s);
        EXPECT_TRUE(result.pairs.empty()) << c.what;
        EXPECT_NE(result.Explanation().find(c.says), std::string::npos) << c.what << "\n" << result.Explanation();
    }
}

// The four Ns in the middle make some candidate windows ambiguous. Every candidate considered must
// fall into exactly one tally bucket, so the buckets sum to considered.
TEST(PairDesign, CountsEveryCandidateOnce) {
    PairDesignSettings s;
    s.tmMin = 50;
    s.tmMax = 70;
    s.productMin = 60;
    s.productMax = 200;
    const std::string t(std::string("ACGTTGCAAGGCTTAGCATCGGATCTAGCATGCCATAGGACTTAGC") + "NNNN" +
                        "GATCGGATCTTGACGGAATTCCAGGTCATGCAAGTCTGATCGATCGGTACCATGGTTAAGCGAAAAACGAGACA");
    const PairDesignResult r = DesignPairs(t, s);
    for (const CandidateTally& tally : {r.forward, r.reverse}) {
        EXPECT_EQ(tally.considered, tally.ambiguous + tally.excluded + tally.gcContent + tally.gcClamp + tally.lowTm +
                                        tally.highTm + tally.polyX + tally.mispriming + tally.ok);
        EXPECT_GT(tally.ambiguous, 0);
    }
}

TEST(PairDesign, ClampRunsExclusionsAndMispriming) {
    // One template; each setting must change what is offered in its own way.
    std::string t;
    // The third piece repeats part of the first, which gives some 3' ends a second site. The run
    // of eight As gives maxPolyX something to reject.
    for (const char* piece : {"TTGACGGAATTCCAGGTCATGCAAGTCTGATCGATCGGTACCATGG", "AAAAAAAA",
                              "CGATGCTAGCTTGACGGAATTCCAGGTCATGCAAGTCTGATCGATCGGTACCATGGTTAAGCGA",
                              "GCATCGATCGGATCTTGACGCATGCATTACGGTAACCGGTTAAGCGAAAAACGAGACATAG"})
        t += piece;
    PairDesignSettings s;
    s.tmMin = 45;
    s.tmMax = 75;
    s.productMin = 40;
    s.productMax = 200;
    // A large count returns nearly every acceptable pair, so the checks below cover more than the
    // best few.
    s.count = 1000;
    s.gcClamp = 2;
    s.maxPolyX = 4;
    s.excluded = {TemplateSpan{10, 20}};
    // The structure limits are switched off, so only the settings under test remove candidates.
    s.maxHairpinTm = s.maxSelfDimerTm = s.maxSelfEndTm = s.maxPairDimerTm = s.maxPairEndTm = std::nullopt;
    const PairDesignResult r = DesignPairs(t, s);
    ASSERT_FALSE(r.pairs.empty()) << r.Explanation();
    EXPECT_GT(r.forward.gcClamp, 0);
    EXPECT_GT(r.forward.polyX, 0);
    EXPECT_GT(r.forward.excluded, 0);
    for (const DesignedPair& p : r.pairs) {
        for (const DesignedPrimer* primer : {&p.forward, &p.reverse}) {
            const std::string& q = primer->sequence;
            // gcClamp 2 demands that the last two bases both be G or C.
            EXPECT_TRUE((q.back() == 'G' || q.back() == 'C') && (q[q.size() - 2] == 'G' || q[q.size() - 2] == 'C')) << q;
            // maxPolyX 4 forbids any run of five.
            EXPECT_EQ(q.find("AAAAA"), std::string::npos);
            EXPECT_EQ(q.find("TTTTT"), std::string::npos);
            // The excluded span {10, 20} must not be overlapped, so a primer lies wholly before 10
            // or starts at 20 or later.
            EXPECT_TRUE(primer->start >= 20 || primer->start + primer->length <= 10) << primer->start;
        }
    }
    // The repeated stretch gives its 3' ends a second site: those primers go.
    EXPECT_GT(r.forward.mispriming + r.reverse.mispriming, 0);
}

}  // namespace
}  // namespace basepad
