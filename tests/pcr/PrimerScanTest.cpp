/*
 * Checks the primer scan against fixed cases, a fixture plasmid and the slow rules of PlainRules.
 * It covers how the scan region is chosen from a selection, where the first rows of each strand
 * fall, and how rows are numbered and counters and region carry over between scans sharing one
 * state. It also checks the unnumbered search, progress and early stopping, parameters that reject
 * every window, and extreme primer lengths. The remaining tests cover a candidate's table cells,
 * the presets, and candidates at the text's end or over ambiguity codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "PlainRules.h"
#include "pcr/PrimerScan.h"
#include "pcr/Screening.h"
#include "pcr/Thermodynamics.h"

namespace basepad {
namespace {

// Parameters under which only the repeat test can still reject a window.
PrimerParameters Loose() {
    // TargetTm 0 with tolerance 1000 admits any Tm from -1000 to 1000. A dimer limit of 1000
    // exceeds every window here, so the plain dimer loop never runs. A GC limit of 115 percent is
    // unreachable, EndUniqueness 0 keeps the end count at 1, and the end stability test is off. A
    // window still needs a Tm and concrete bases.
    PrimerParameters p;
    p.TargetTm = 0;
    p.TmTolerance = 1000;
    p.DimerLimit = 1000;
    p.GCContent = 100;
    p.HighEndStability = false;
    p.EndUniqueness = 0;
    return p;
}

TEST(PrimerScan, ChoosesTheRegion) {
    struct Case {
        bool within;
        std::int32_t product;
        std::int64_t selStart0, selLength;
        bool answer, asks;
        std::int64_t start, length;
    };
    // The text holds 1000 letters and selStart0 counts from 0, so a start of 100 becomes 101.
    // Without WithinSelection the whole text is taken. Within it, 400 letters against a product of
    // 500 are taken as they stand while 399 ask; yes means the whole text and no keeps the short
    // selection. A selection given with length 0 is not asked about, even with the int32 minimum
    // as product.
    const Case cases[] = {
        {false, 500, 10, 50, false, false, 1, 1000},
        {true, 500, 0, 600, false, false, 1, 600},
        {true, 500, 100, 400, false, false, 101, 400},
        {true, 500, 100, 399, true, true, 1, 1000},
        {true, 500, 100, 399, false, true, 101, 399},  // No scans the short selection
        {true, 100, 5, 0, false, false, 6, 0},
        {true, INT32_MIN, 5, 0, false, false, 6, 0},
        // A selection outside the text is cut to it, even at the int64 limits.
        {true, 500, INT64_MAX, INT64_MAX, false, true, 1001, 0},
        {true, 500, 900, INT64_MAX, false, true, 901, 100},
        {true, 500, INT64_MIN, 600, false, false, 1, 600},
        {true, INT32_MAX, 0, INT64_MAX, true, true, 1, 1000},
    };
    for (const Case& c : cases) {
        PrimerParameters params;
        params.WithinSelection = c.within;
        params.ProductLength = c.product;
        bool asked = false;
        const ScanRegion r = ChooseScanRegion(params, 1000, c.selStart0, c.selLength, [&] {
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(asked, c.asks) << c.selStart0 << ' ' << c.selLength;
        EXPECT_EQ(r.start, c.start) << c.selStart0 << ' ' << c.selLength;
        EXPECT_EQ(r.length, c.length) << c.selStart0 << ' ' << c.selLength;
    }
}

TEST(PrimerScan, FirstWindowsOfASelectionAtTheStart) {
    // Repeat-free ends, so that the first window of each strand is accepted.
    const std::string head = "CCAGGGACGAACTCAGTGCTATGAATATTG";
    // The tail is stored reverse complemented, so the reverse strand read from position 600 down
    // begins with the given letters. The 400 Cs past the region show that the reverse walk starts
    // at the region's end, not the text's.
    const std::string tail = plain::ReverseComplement("CCCGTGAAGTTTAGGAAACTTTGAT");
    const std::string text = head + std::string(600 - head.size() - tail.size(), 'A') + tail + std::string(400, 'C');
    PrimerScanState state;
    const auto rows = ScanRows(text, {1, 600}, Loose(), state);
    EXPECT_EQ(state.RegionStart, 1);
    EXPECT_EQ(state.RegionLength, 600);
    ASSERT_FALSE(rows.empty());
    const PrimerCandidate& forward = rows.front();
    ASSERT_FALSE(forward.reverse);
    EXPECT_EQ(forward.from, 1);
    EXPECT_EQ(forward.sequence, head.substr(0, forward.length));
    const auto reverse = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.reverse; });
    ASSERT_NE(reverse, rows.end());
    EXPECT_EQ(reverse->from, 600);
    EXPECT_EQ(reverse->to, 600 - reverse->length);
    EXPECT_EQ(reverse->sequence, plain::ReverseComplement(text.substr(600 - reverse->length, reverse->length)));
}

TEST(PrimerScan, DefaultRowsOnARealPlasmid) {
    const std::string text = FixtureSequence("pBR322.gb");
    ASSERT_EQ(text.size(), 4361u);
    PrimerScanState state;
    // With default parameters the expected lengths 19 to 23 are PrimerLength 20 less one up to
    // plus three, the reach of the end adjustment.
    const auto rows = ScanRows(text, {1, 4361}, PrimerParameters{}, state);
    ASSERT_GT(state.ForwardCount, 3);
    ASSERT_GT(state.ReverseCount, 3);
    std::int64_t forward = 0, reverse = 0, previousFrom = 0;
    bool tmOutsideRange = false;
    for (const PrimerCandidate& row : rows) {
        EXPECT_GE(row.length, 19);
        EXPECT_LE(row.length, 23);
        // Tm and dG are recomputed from the row's own sequence with 20, 50 and 250 as the
        // concentrations, so the columns must describe the adjusted candidate.
        EXPECT_EQ(row.tm, MeltingTemperature(row.sequence, 20, 50, 250));
        EXPECT_EQ(row.deltaG, OligoThermodynamics(row.sequence).dG);
        tmOutsideRange |= *row.tm < 48 || *row.tm > 62;
        // Forward rows are numbered from 1 with rising From and To one past the last letter.
        // Reverse rows are numbered separately with falling From, and their sequence is the
        // reverse complement of the letters ending at From.
        if (!row.reverse) {
            EXPECT_EQ(row.number, ++forward);
            EXPECT_GT(row.from, previousFrom);
            EXPECT_EQ(row.sequence, text.substr(row.from - 1, row.length));
            EXPECT_EQ(row.to, row.from + row.length);
        } else {
            EXPECT_EQ(row.number, ++reverse);
            if (reverse > 1) {
                EXPECT_LT(row.from, previousFrom);
            }
            EXPECT_EQ(row.sequence, plain::ReverseComplement(text.substr(row.from - row.length, row.length)));
            EXPECT_EQ(row.to, row.from - row.length);
        }
        previousFrom = row.from;
    }
    EXPECT_EQ(forward, state.ForwardCount);
    EXPECT_EQ(reverse, state.ReverseCount);
    // The Tm test judges the window of PrimerLength, the column the adjusted candidate.
    EXPECT_TRUE(tmOutsideRange);
}

TEST(PrimerScan, NumberingContinuesAndRegionIsKept) {
    const std::string text = FixtureSequence("pBR322.gb");
    const PrimerParameters params;
    PrimerScanState state;
    // The second scan reuses state, so its first forward row follows the first scan's count, and
    // its last row, a reverse one, carries the new reverse count.
    const auto first = ScanRows(text, {1, 4361}, params, state);
    const std::int64_t forwardCount = state.ForwardCount, reverseCount = state.ReverseCount;
    const auto second = ScanRows(text, {1001, 2000}, params, state);
    EXPECT_EQ(state.RegionStart, 1001);
    EXPECT_EQ(state.RegionLength, 2000);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().number, forwardCount + 1);
    EXPECT_EQ(second.back().number, state.ReverseCount);
    EXPECT_GT(state.ReverseCount, reverseCount);
    for (const PrimerCandidate& row : second) {
        EXPECT_GE(row.from, 1001);
        // Region 1001 with length 2000 ends at 3000; reverse From is 3001 minus b with b at least
        // 1, so 3000 at most.
        EXPECT_LE(row.from, 3000);
    }
}

// The unnumbered search finds the numbered scan's rows, leaves the numbers to
// its caller and tells the region it walked, cut to the text.
TEST(PrimerScan, FindingLeavesTheNumbersToTheCaller) {
    const std::string text = FixtureSequence("pBR322.gb");
    const auto numbered = ScanRows(text, {1, 4361}, PrimerParameters{});
    struct Case { ScanRegion asked, walked; };
    // Asked regions are cut to the text: a start of -9 with a huge length becomes the whole text,
    // and 4000 with 1000 becomes 362, the letters 4000 to 4361.
    const Case cases[] = {{{1, 4361}, {1, 4361}}, {{-9, 100000}, {1, 4361}}, {{4000, 1000}, {4000, 362}}};
    for (const Case& c : cases) {
        std::vector<PrimerCandidate> rows;
        const auto keep = [&rows](const PrimerCandidate& row) { rows.push_back(row); };
        const ScanRegion walked = FindPrimerCandidates(text, c.asked, PrimerParameters{}, keep, keep);
        EXPECT_EQ(walked.start, c.walked.start) << c.asked.start;
        EXPECT_EQ(walked.length, c.walked.length) << c.asked.start;
        // Only walks over the whole text are compared row by row with the numbered scan, and every
        // number must be 0.
        if (c.walked.length != 4361) continue;
        ASSERT_EQ(rows.size(), numbered.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].number, 0);
            EXPECT_EQ(rows[i].from, numbered[i].from);
            EXPECT_EQ(rows[i].reverse, numbered[i].reverse);
        }
    }
}

// The progress hook sees the whole walk, and stopping keeps what was found:
// a stopped scan's rows are the first rows of the whole scan.
TEST(PrimerScan, ProgressReachesTheEndAndStopsEarly) {
    const std::string text = FixtureSequence("pBR322.gb");
    const ScanRegion whole{1, static_cast<std::int64_t>(text.size())};
    PrimerParameters params;
    const auto all = ScanRows(text, whole, params);
    // That is 4341 forward windows and 4340 reverse ones with the default length of 20, matching
    // the bounds of the plain walk.
    const std::int64_t windows = (4361 - 20) + (4361 - 20 - 1);  // forward, reverse

    std::vector<PrimerCandidate> rows;
    const auto keep = [&rows](const PrimerCandidate& c) { rows.push_back(c); };
    std::int64_t lastDone = -1, lastTotal = -1;
    PrimerParameters again;
    // Progress must rise strictly and end with done equal to total, and a full run finds as many
    // rows as ScanRows.
    ScanPrimers(text, whole, again, keep, keep, [&](std::int64_t done, std::int64_t total) {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    });
    EXPECT_EQ(lastDone, windows);
    EXPECT_EQ(lastTotal, windows);
    EXPECT_EQ(rows.size(), all.size());

    rows.clear();
    PrimerParameters stopped;
    // Returning false once done reaches 2000 stops the scan; the rows found up to then are kept
    // and must be a prefix of the full list.
    ScanPrimers(text, whole, stopped, keep, keep, [](std::int64_t done, std::int64_t) { return done < 2000; });
    ASSERT_FALSE(rows.empty());
    ASSERT_LT(rows.size(), all.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].from, all[i].from);
        EXPECT_EQ(rows[i].reverse, all[i].reverse);
    }
}

TEST(PrimerScan, ParametersThatDecideEverything) {
    const std::string text = FixtureSequence("pBR322.gb");
    const ScanRegion whole{1, static_cast<std::int64_t>(text.size())};
    PrimerParameters defaults;
    const auto base = ScanRows(text, whole, defaults);

    struct Case { const char* name; void (*change)(PrimerParameters&); bool noRows; };
    // A dimer limit of 1 fails every primer, since an empty prefix's run of 0 already reaches the
    // limit less one. Zero Tris and salt, or a zero or negative primer concentration, leave no Tm,
    // so nothing passes and neither counter moves. HairpinLimit 0 leaves the row count unchanged.
    const Case cases[] = {
        {"dimer limit 1", [](PrimerParameters& p) { p.DimerLimit = 1; }, true},
        {"no salt", [](PrimerParameters& p) { p.TrisMM = p.SaltMM = 0; }, true},
        {"no primer", [](PrimerParameters& p) { p.PrimerNM = 0; }, true},
        {"negative primer", [](PrimerParameters& p) { p.PrimerNM = -250; }, true},
        {"hairpin limit", [](PrimerParameters& p) { p.HairpinLimit = 0; }, false},
    };
    for (const Case& c : cases) {
        PrimerParameters params;
        c.change(params);
        PrimerScanState state;
        const auto rows = ScanRows(text, whole, params, state);
        if (c.noRows) {
            EXPECT_TRUE(rows.empty()) << c.name;
            EXPECT_EQ(state.ForwardCount + state.ReverseCount, 0) << c.name;
        } else {
            EXPECT_EQ(rows.size(), base.size()) << c.name;
        }
    }

    PrimerParameters medium;
    medium.HighEndStability = false;
    bool weakEnd = false;
    // With HighEndStability off some rows have a weak end; with the defaults every row must have a
    // high one.
    for (const auto& row : ScanRows(text, whole, medium)) weakEnd |= !IsHighEndStability(EndStability(row.sequence));
    EXPECT_TRUE(weakEnd);
    for (const auto& row : base) EXPECT_TRUE(IsHighEndStability(EndStability(row.sequence))) << row.sequence;
}

// Lengths of 1 or less, or beyond any text, must still end the walk within
// the strand. Forward windows run from the region's start to its end minus
// PrimerLength, which a negative length puts beyond the region.
TEST(PrimerScan, AnyPrimerLengthEndsTheWalk) {
    const std::string text = FixtureSequence("pBR322.gb").substr(0, 300);
    for (const std::int32_t length : {2, 1, 0, -1, -2, -3, -1000, INT32_MIN, INT32_MAX}) {
        PrimerParameters params = Loose();
        params.PrimerLength = length;
        const auto rows = ScanRows(text, {51, 200}, params);
        // At most 250 forward starts, 51 to 300, and 200 reverse ones.
        EXPECT_LE(rows.size(), 250u + 200u) << length;
        for (const auto& row : rows) {
            EXPECT_GE(row.from, 51) << length;
            // Forward From is capped by the text's 300 letters; reverse From is 251 minus b with b
            // at least 1, so at most 250.
            EXPECT_LE(row.from, row.reverse ? 250 : 300) << length;
        }
    }
}

TEST(PrimerScan, CandidateCellsAsListed) {
    PrimerCandidate c;
    c.number = 3;
    c.sequence = "GATCCGTACGGTCAAGCTTG";
    c.length = 20;
    c.from = 100;
    c.to = 120;
    c.tm = 51;
    c.deltaG = OligoThermodynamics(c.sequence).dG;
    // The range cell shows the last letter: To less one for a forward row and To plus one for a
    // reverse row, since To lies one past the candidate.
    EXPECT_EQ(CandidateCells(c),
              (std::vector<std::string>{"3", "GATCCGTACGGTCAAGCTTG", "20", "100", "->  119", "51", "-24.9"}));
    c.reverse = true;
    c.to = 80;
    c.tm.reset();
    c.deltaG = -150.20000000000002;
    // A missing Tm shows n/a, and dG is shown to one decimal, so -150.20000000000002 reads -150.2.
    EXPECT_EQ(CandidateCells(c),
              (std::vector<std::string>{"3", "GATCCGTACGGTCAAGCTTG", "20", "100", "->  81", "n/a", "-150.2"}));
}

TEST(PrimerPresets, OverwriteOnlyTheirFields) {
    PrimerParameters start;
    start.TargetTm = 50;
    start.TmTolerance = 3;
    start.DimerLimit = 6;
    start.EndUniqueness = 2;
    start.GCContent = 40;

    PrimerParameters p = start;
    // Standard leaves every checked field as start had it. Its true HighEndStability is start's
    // own value, since the last step shows Standard does not set that field.
    ApplyPreset(Preset(PresetKind::Standard), p);
    EXPECT_EQ(p.TargetTm, 50);
    EXPECT_EQ(p.TmTolerance, 3);
    EXPECT_EQ(p.DimerLimit, 6);
    EXPECT_EQ(p.EndUniqueness, 2);
    EXPECT_TRUE(p.HighEndStability);

    p = start;
    ApplyPreset(Preset(PresetKind::Higher), p);
    // Higher overwrites Tm, tolerance, dimer limit, end uniqueness and end stability, but not
    // GCContent.
    EXPECT_EQ(p.TargetTm, 60);
    EXPECT_EQ(p.TmTolerance, 5);
    EXPECT_EQ(p.DimerLimit, 4);
    EXPECT_EQ(p.EndUniqueness, 7);
    EXPECT_TRUE(p.HighEndStability);
    EXPECT_EQ(p.GCContent, 40);

    p = start;
    ApplyPreset(Preset(PresetKind::Lower), p);
    // Lower sets tolerance 10, end uniqueness 4 and Medium end stability; TargetTm and DimerLimit
    // equal start's values here whether or not it sets them.
    EXPECT_EQ(p.TargetTm, 50);
    EXPECT_EQ(p.TmTolerance, 10);
    EXPECT_EQ(p.DimerLimit, 6);
    EXPECT_EQ(p.EndUniqueness, 4);
    EXPECT_FALSE(p.HighEndStability);
    // A later standard run keeps Medium.
    ApplyPreset(Preset(PresetKind::Standard), p);
    EXPECT_FALSE(p.HighEndStability);
}

// The end adjustment may lengthen a candidate by up to three letters; at the
// end of the text it must not claim letters that are not there.
TEST(PrimerScan, CandidatesAtTheEndOfTheTextHoldTheirLength) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 400; ++trial) {
        // Random texts of 40 to 99 letters with primer lengths 8 to 20 put windows near the end,
        // where the adjustment could reach past the last letter.
        std::string text(40 + random() % 60, 'A');
        for (char& c : text) c = "ACGT"[random() % 4];
        PrimerParameters params = Loose();
        params.PrimerLength = 8 + static_cast<std::int32_t>(random() % 13);
        const auto size = static_cast<std::int64_t>(text.size());
        for (const auto& row : ScanRows(text, {1, size}, params)) {
            if (row.reverse) continue;
            EXPECT_EQ(static_cast<std::int64_t>(row.sequence.size()), row.length) << text << " at " << row.from;
            // To is one past the last letter, so size+1 is its highest allowed value.
            EXPECT_LE(row.to, size + 1) << text << " at " << row.from;
        }
    }
}

// An ambiguity code (N among them) stands for no one base: no candidate
// holds one, while the concrete stretches around it still give rows.
TEST(PrimerScan, CandidatesHoldingAmbiguityCodesAreRejected) {
    std::mt19937 random(3);
    std::string concrete(200, 'A');
    for (char& c : concrete) c = "ACGT"[random() % 4];
    PrimerParameters params = Loose();
    params.PrimerLength = 12;
    const auto size = static_cast<std::int64_t>(concrete.size());
    const std::size_t plain = ScanRows(concrete, {1, size}, params).size();
    // Each code, upper and lower case, replaces two letters. The row count must drop below the
    // concrete text's yet stay above zero, and no row's sequence may hold a letter outside ACGT.
    for (const char code : std::string("NRYKMSWBDHVnrykmswbdhv")) {
        std::string text = concrete;
        text[60] = code;
        text[140] = code;
        const auto rows = ScanRows(text, {1, size}, params);
        EXPECT_GT(rows.size(), 0u) << code;
        EXPECT_LT(rows.size(), plain) << code;
        for (const auto& row : rows)
            EXPECT_EQ(row.sequence.find_first_not_of("ACGTacgt"), std::string::npos) << code << " " << row.sequence;
    }
}

}  // namespace
}  // namespace basepad
