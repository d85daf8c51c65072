// The optimised scan must give exactly the rows of the rules read literally.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "PlainRules.h"
#include "pcr/PrimerScan.h"

namespace basepad {
namespace {

// One parameter set for the comparison: a label for failure messages, the scan parameters, and the
// counters numbering begins from.
struct NamedParameters {
    const char* name;
    PrimerParameters params;
    PrimerScanState numbers;  // the counters the scan starts from
};

// Each set starts from default PrimerParameters and applies its lambda. Without an explicit state,
// the counters start value-initialised. The sets include degenerate lengths and bounds, so both
// scans must agree even where no primer can pass.
std::vector<NamedParameters> ParameterSets() {
    std::vector<NamedParameters> sets;
    const auto add = [&](const char* name, auto change, PrimerScanState numbers = {}) {
        PrimerParameters p;
        change(p);
        sets.push_back({name, p, numbers});
    };
    add("defaults", [](PrimerParameters&) {});
    add("medium, odd length", [](PrimerParameters& p) {
        p.HighEndStability = false;
        p.PrimerLength = 21;
        p.EndUniqueness = 3;
    });
    add("short, low Tm", [](PrimerParameters& p) {
        p.PrimerLength = 15;
        p.TargetTm = 40;
        p.TmTolerance = 15;
        p.DimerLimit = 4;
        p.GCContent = 70;
    });
    add("length 7, loose", [](PrimerParameters& p) {
        p.PrimerLength = 7;
        p.TargetTm = -10;
        p.TmTolerance = 80;
        p.DimerLimit = 3;
        p.GCContent = 100;
        p.HighEndStability = false;
        p.EndUniqueness = 2;
    });
    add("length 1", [](PrimerParameters& p) {
        p.PrimerLength = 1;
        p.TargetTm = -293;
        p.TmTolerance = 10;
        p.DimerLimit = 100;
        p.GCContent = 100;
        p.HighEndStability = false;
    });
    // Four sets share one label and differ only in length, covering zero, negative and both int32
    // extremes.
    for (const std::int32_t length : {0, -3, INT32_MIN, INT32_MAX})
        add("odd length, anything goes", [length](PrimerParameters& p) {
            p.PrimerLength = length;
            p.TargetTm = 0;
            p.TmTolerance = 1000;
            p.DimerLimit = 50;
            p.GCContent = 100;
            p.HighEndStability = false;
            p.EndUniqueness = 0;
        });
    add("length 32, strict", [](PrimerParameters& p) {
        p.PrimerLength = 32;
        p.TargetTm = 70;
        p.TmTolerance = 10;
        p.DimerLimit = 8;
        p.EndUniqueness = 50;
    });
    add("extreme bounds", [](PrimerParameters& p) {
        p.TargetTm = INT32_MAX;
        p.TmTolerance = INT32_MAX;
        p.GCContent = INT32_MAX;
        p.DimerLimit = INT32_MAX;
        p.EndUniqueness = INT32_MIN;
    });
    // Counters already at 7 forward and 3 reverse check that numbering continues from the given
    // state instead of restarting.
    PrimerScanState running;
    running.ForwardCount = 7;
    running.ReverseCount = 3;
    add(
        "odd buffer, counters running",
        [](PrimerParameters& p) {
            p.TrisMM = -30;
            p.PrimerNM = 1000;
        },
        running);
    add("no salt", [](PrimerParameters& p) { p.TrisMM = p.SaltMM = 0; });
    add("dimer limit 2", [](PrimerParameters& p) { p.DimerLimit = 2; });
    return sets;
}

// A one-line row: "F" or "R" followed by every cell CandidateCells gives. It is used both in
// failure messages and to compare the two-thread rows.
std::string Describe(const PrimerCandidate& c) {
    std::string text = c.reverse ? "R" : "F";
    for (const auto& cell : CandidateCells(c)) text += " " + cell;
    return text;
}

// Runs the fast ScanRows and the literal plain::ScanPrimers on the same text, region and starting
// counters, and requires identical rows in identical order. It then checks the counters left
// behind and repeats the scan on two threads.
void ExpectSameRows(const std::string& text, ScanRegion region, const NamedParameters& set, const std::string& what) {
    PrimerScanState state = set.numbers;
    const auto fast = ScanRows(text, region, set.params, state);
    const auto plainRows = plain::ScanPrimers(text, region.start, region.length, set.params, set.numbers);
    ASSERT_EQ(fast.size(), plainRows.size()) << what << ", " << set.name;
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const PrimerCandidate &a = fast[i], &b = plainRows[i];
        // tm is compared with ==, and deltaG bit for bit through bit_cast, so even 0.0 against
        // -0.0 counts as a difference.
        const bool same = a.reverse == b.reverse && a.number == b.number && a.sequence == b.sequence &&
                          a.length == b.length && a.from == b.from && a.to == b.to && a.tm == b.tm &&
                          std::bit_cast<std::uint64_t>(a.deltaG) == std::bit_cast<std::uint64_t>(b.deltaG);
        ASSERT_TRUE(same) << what << ", " << set.name << ", row " << i << "\n  " << Describe(a) << "\n  "
                          << Describe(b);
    }
    // The expected final counters are the number of the last plain row on each side, or the
    // starting value when a side has no rows; with counters 7 and 3 and no reverse rows,
    // ReverseCount must stay 3.
    std::int64_t forward = set.numbers.ForwardCount, reverse = set.numbers.ReverseCount;
    for (const auto& row : plainRows) (row.reverse ? reverse : forward) = row.number;
    EXPECT_EQ(state.ForwardCount, forward);
    EXPECT_EQ(state.ReverseCount, reverse);

    // The tool's two-thread scan: the same rows, numbers and parameters.
    PrimerScanState threaded = set.numbers;
    std::vector<PrimerCandidate> forwardRows, reverseRows;
    // The two-thread scan hands forward and reverse rows to separate callbacks. Appending the
    // reverse rows after the forward ones must reproduce ScanRows' order exactly, so ScanRows must
    // list all forward rows first.
    ScanPrimersOnTwoThreads(
        text, region, set.params, threaded, [&](const PrimerCandidate& c) { forwardRows.push_back(c); },
        [&](const PrimerCandidate& c) { reverseRows.push_back(c); });
    forwardRows.insert(forwardRows.end(), reverseRows.begin(), reverseRows.end());
    ASSERT_EQ(forwardRows.size(), fast.size()) << what << ", " << set.name << ", two threads";
    for (std::size_t i = 0; i < fast.size(); ++i)
        ASSERT_EQ(Describe(forwardRows[i]), Describe(fast[i])) << what << ", " << set.name << ", two threads";
    EXPECT_EQ(threaded.ForwardCount, state.ForwardCount);
    EXPECT_EQ(threaded.ReverseCount, state.ReverseCount);
    // The region fields of the state must also end up as the single-threaded scan leaves them.
    EXPECT_EQ(threaded.RegionStart, state.RegionStart);
    EXPECT_EQ(threaded.RegionLength, state.RegionLength);
}

// Kind 0 is plain ACGT. Kind 1 makes about one letter in 25 an N. Kind 2 toggles case with a
// 1-in-20 chance per letter, drawing N or n as well. Any other kind draws from a 19-character pool
// holding lowercase letters, a space, an X and one non-ASCII byte.
std::string RandomText(std::mt19937_64& rng, std::size_t length, int kind) {
    std::string text(length, 'A');
    bool lower = false;
    for (char& c : text) {
        switch (kind) {
            case 0: c = "ACGT"[rng() % 4]; break;
            case 1: c = rng() % 25 == 0 ? 'N' : "ACGT"[rng() % 4]; break;
            case 2:  // soft-masked stretches
                if (rng() % 20 == 0) lower = !lower;
                c = (lower ? "acgtn" : "ACGTN")[rng() % 5];
                break;
            // The modulus is 19, the pool's length, so the terminating NUL is never drawn.
            default: c = "ACGTACGTGCGCNacg X\xC3"[rng() % 19]; break;
        }
    }
    return text;
}

TEST(PrimerScanAgainstPlainRules, RandomSequences) {
    // A fixed seed makes every run see the same texts.
    std::mt19937_64 rng(2024);
    const auto sets = ParameterSets();
    for (const std::size_t length : {0, 1, 2, 5, 19, 20, 21, 22, 23, 24, 41, 300, 2500}) {
        for (int kind = 0; kind < 4; ++kind) {
            const std::string text = RandomText(rng, length, kind);
            // Regions are 1-based. The whole text is always scanned; above 2 letters, so is a
            // random region starting in the first half, which may have length 0. So is the region
            // from that start to the end. For length 300, the start falls in 1..150.
            std::vector<ScanRegion> regions = {{1, static_cast<std::int64_t>(length)}};
            if (length > 2) {
                const auto start = static_cast<std::int64_t>(rng() % (length / 2)) + 1;
                regions.push_back({start, static_cast<std::int64_t>(rng() % (length - start + 1))});
                regions.push_back({start, static_cast<std::int64_t>(length) - start + 1});  // to the end
            }
            for (const ScanRegion& region : regions)
                for (const NamedParameters& set : sets) {
                    // Long texts skip parameter sets longer than 30 bases.
                    if (length > 300 && set.params.PrimerLength > 30) continue;  // the literal repeat rule is slow
                    ExpectSameRows(text, region, set,
                                   "length " + std::to_string(length) + " kind " + std::to_string(kind) +
                                       " region " + std::to_string(region.start) + "+" +
                                       std::to_string(region.length));
                }
        }
    }
}

// Fixture sequences are scanned whole under the first three parameter sets, then a selection under
// the defaults. The selection starts at n/3 and spans n/2 letters, so it always ends inside the
// text.
TEST(PrimerScanAgainstPlainRules, RealSequences) {
    const auto sets = ParameterSets();
    for (const char* name : {"pBR322.gb", "pBAD30.gb", "NC_005816.gb", "NC_001802lc.fna", "hg38.fa", "cor6_6.gb",
                             "addgene-plasmid-11664-sequence-180430.gbk"}) {
        const std::string text = FixtureSequence(name);
        ASSERT_FALSE(text.empty()) << name;
        const auto n = static_cast<std::int64_t>(text.size());
        for (std::size_t i = 0; i < 3; ++i) ExpectSameRows(text, {1, n}, sets[i], name);
        ExpectSameRows(text, {n / 3, n / 2}, sets[0], std::string(name) + " selection");
    }
}

}  // namespace
}  // namespace basepad
