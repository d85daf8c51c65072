/*
 * Checks ReadAligner against reads built from a fixed random 10 kb plasmid that carries one CDS on
 * each strand. MakeRead copies a stretch of the plasmid, around the origin if needed, and plants
 * substitutions, insertions and deletions in it. Expected turns the same Change list into the rows
 * the aligner should report, and Found reads back the rows the aligner did report. The tests
 * compare these rows, the aligned span and the verdict, then check coding effects, low-quality
 * handling and the failure messages. A last test compares local scores with a fixture table of
 * peer-aligner scores.
 */
#include "traces/ReadAlignment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "analysis/Strand.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

// A planted change, 1-based on the reference: a substitution, bases inserted
// after `position`, or `length` bases deleted from `position`.
struct Change {
    // Sub replaces the base at `position` with `bases`. Ins keeps that base and follows it with
    // `bases`. Del drops `length` bases starting at `position`, and leaves `bases` unused.
    enum Kind { Sub, Ins, Del } kind;
    std::int64_t position;
    std::string bases;  // the new base, or the inserted ones
    std::int64_t length = 0;
};

// One reported difference in the form the tests compare. The defaulted == lets whole vectors of
// rows be compared with EXPECT_EQ.
struct Row {
    std::int64_t position;
    std::string ref, read, effect;
    bool operator==(const Row&) const = default;
};
// Lets gtest print the rows when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << r.position << ' ' << r.ref << ' ' << r.read << ' ' << r.effect;
}

// MakeRead wraps positions modulo this length, so a read can run past base 10000 back onto base 1.
constexpr std::int64_t kLength = 10000;

// A random 10 kb reference with a CDS on each strand whose codons are set.
struct Plasmid {
    std::string sequence;
    std::vector<Feature> features;
};

const Plasmid& TestPlasmid() {
    // Built once on first use. Seed 7 makes every run get the same bases, so the helpers below
    // choose the same positions each time.
    static const Plasmid plasmid = [] {
        Plasmid p;
        std::mt19937 random(7);
        // Each base is picked uniformly from ACGT. Only the codons written below are fixed; every
        // other base is random.
        for (std::int64_t i = 0; i < kLength; ++i) p.sequence += "ACGT"[random() % 4];
        // plusgene 1001..1600: ATG, codon 10 TGG, codon 11 CTG, codon 12 AAA.
        p.sequence.replace(1000, 3, "ATG");
        // Offset 1027 is 1-based base 1028, the first base of codon 10 (1001 + 9 * 3). The nine
        // bases written here fill codons 10 to 12.
        p.sequence.replace(1000 + 27, 9, "TGGCTGAAA");
        // minusgene complement(3001..3600): codon 5 AAA on its strand.
        p.sequence.replace(3600 - 3, 3, ReverseComplement("ATG"));
        // On the minus strand codon 1 is bases 3598..3600, so codon 5 is bases 3586..3588, which
        // is 0-based offset 3585 = 3600 - 15. The reverse complement is written so that the gene
        // strand reads AAA.
        p.sequence.replace(3600 - 15, 3, ReverseComplement("AAA"));
        Feature plus;
        plus.key = "CDS";
        plus.location = FeatureLocation::Parse("1001..1600");
        plus.AddQualifier("gene", "\"plusgene\"");
        Feature minus;
        minus.key = "CDS";
        minus.location = FeatureLocation::Parse("complement(3001..3600)");
        minus.AddQualifier("gene", "\"minusgene\"");
        minus.AddQualifier("transl_table", "11");
        p.features = {plus, minus};
        return p;
    }();
    return plasmid;
}

// The read of `length` reference bases from `from` (1-based, around the
// circle) with the changes made, all calls Q40 except those named low.
SequencingRead MakeRead(std::int64_t from, std::int64_t length, const std::vector<Change>& changes, bool reverse,
                        const std::set<std::int64_t>& lowAt = {}) {
    // `k` counts reference positions, not read bases. An insertion therefore lengthens the read,
    // and a deletion shortens it by the number of bases skipped.
    const std::string& ref = TestPlasmid().sequence;
    std::map<std::int64_t, Change> at;
    for (const Change& c : changes) at.emplace(c.position, c);
    SequencingRead read;
    read.name = "r";
    for (std::int64_t k = 0; k < length;) {
        // For example, from = 9701 and k = 299 give position 10000, and k = 300 wraps round to
        // position 1.
        const std::int64_t pos = (from - 1 + k) % kLength + 1;
        const auto it = at.find(pos);
        std::string piece(1, ref[pos - 1]);
        std::int64_t step = 1;
        if (it != at.end()) {
            const Change& c = it->second;
            if (c.kind == Change::Sub) piece = c.bases;
            // An insertion goes after the reference base, which keeps its own call.
            if (c.kind == Change::Ins) piece += c.bases;
            if (c.kind == Change::Del) {
                piece.clear();
                // Skipping `length` positions at once leaves the deleted bases out of the read.
                step = c.length;
            }
        }
        for (const char b : piece) {
            read.calls += b;
            // Quality is keyed by reference position, so every base of an insertion planted at a
            // low position gets Q8. A deletion adds no calls at all.
            read.quality.push_back(lowAt.count(pos) ? 8 : 40);
        }
        k += step;
    }
    // The read is given as the other strand sees it: the calls are reverse complemented and the
    // qualities reversed.
    if (reverse) {
        read.calls = ReverseComplement(read.calls);
        std::reverse(read.quality.begin(), read.quality.end());
    }
    return read;
}

// Builds rows in the order the changes are listed, with no effect text. Each case therefore lists
// its changes in the order the aligner reports them, which is reference order, with 9900 before
// 120 across the origin. An insertion is placed at the base before it, and a deletion at its first
// deleted base.
std::vector<Row> Expected(const std::vector<Change>& changes) {
    const std::string& ref = TestPlasmid().sequence;
    std::vector<Row> rows;
    for (const Change& c : changes) {
        if (c.kind == Change::Sub) rows.push_back({c.position, ref.substr(c.position - 1, 1), c.bases, ""});
        if (c.kind == Change::Ins) rows.push_back({c.position, "-", c.bases, ""});
        if (c.kind == Change::Del) rows.push_back({c.position, ref.substr(c.position - 1, c.length), "-", ""});
    }
    return rows;
}

// Rows for low-quality differences are left out. The effect text is kept only when asked for,
// because Expected leaves it empty.
std::vector<Row> Found(const ReadAlignment& a, bool withEffect) {
    std::vector<Row> rows;
    for (const ReadDifference& d : a.differences)
        if (!d.lowQuality) rows.push_back({d.position, d.referenceBases, d.readBases, withEffect ? d.effect : ""});
    return rows;
}

// Picks a base other than the reference's at a position.
std::string Other(std::int64_t position) {
    const char b = TestPlasmid().sequence[position - 1];
    // The result differs from the reference base: C when the reference has A, and A otherwise.
    return std::string(1, b == 'A' ? 'C' : 'A');
}

// A base that neither the one before nor the one after an insertion point
// repeats, so the insertion has one place.
std::string Inserted(std::int64_t after) {
    const std::string& ref = TestPlasmid().sequence;
    for (const char b : std::string("ACGT"))
        if (b != ref[after - 1] && b != ref[after]) return std::string(1, b);
    return "A";
}

// A deletion start where the deleted run's last base differs from the base
// before it, so the deletion has one place.
std::int64_t DeletionAt(std::int64_t near, std::int64_t length) {
    const std::string& ref = TestPlasmid().sequence;
    while (ref[near - 2] == ref[near + length - 2] || ref[near - 1] == ref[near + length - 1]) ++near;
    return near;
}

TEST(ReadAlignment, FindsEveryPlantedDifferenceAndNothingElse) {
    const Plasmid& p = TestPlasmid();
    // The aligner is circular, so the origin cases align to the start that is written again after
    // the end.
    const ReadAligner aligner(p.sequence, true, p.features);
    const struct {
        const char* name;
        std::int64_t from, length;
        bool reverse;
        std::vector<Change> changes;
    } cases[] = {
        {"clean read", 5001, 700, false, {}},
        {"substitutions", 5001, 700, false, {{Change::Sub, 5100, Other(5100)}, {Change::Sub, 5400, Other(5400)}}},
        {"insertions", 6001, 700, false,
         {{Change::Ins, 6200, Inserted(6200)}, {Change::Ins, 6500, Inserted(6500) + "G" + Inserted(6500)}}},
        {"deletions", 7001, 700, false,
         {{Change::Del, DeletionAt(7200, 1), "", 1}, {Change::Del, DeletionAt(7450, 4), "", 4}}},
        {"reverse strand", 2001, 650, true,
         {{Change::Sub, 2222, Other(2222)}, {Change::Del, DeletionAt(2400, 2), "", 2}, {Change::Ins, 2500, Inserted(2500)}}},
        {"across the origin", 9701, 600, false, {{Change::Sub, 9900, Other(9900)}, {Change::Sub, 120, Other(120)}}},
        {"across the origin, reverse", 9801, 500, true, {{Change::Sub, 50, Other(50)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadAlignment a = aligner.AlignRead(MakeRead(c.from, c.length, c.changes, c.reverse));
        ASSERT_TRUE(a.aligned) << a.message;
        EXPECT_EQ(a.reverse, c.reverse);
        EXPECT_EQ(Found(a, false), Expected(c.changes));
        // The first and last calls go to trimming (Q40 throughout).
        EXPECT_EQ(a.referenceFrom, c.from % kLength + 1);
        // For example, 5001 + 700 - 3 = 5698, which gives 5699, one before the last copied base
        // 5700. For the reverse case across the origin, 9801 + 500 - 3 = 10298, which folds to
        // 299.
        EXPECT_EQ(a.referenceTo, (c.from + c.length - 3) % kLength + 1);
        const std::size_t n = c.changes.size();
        EXPECT_EQ(Verdict(a), n == 0   ? "matches"
                              : n == 1 ? "differs at 1 position"
                                       : "differs at " + std::to_string(n) + " positions");
    }
}

TEST(ReadAlignment, EffectsOnTheCdsOfEachStrand) {
    const Plasmid& p = TestPlasmid();
    // A linear aligner. Every read here starts well away from the origin.
    const ReadAligner aligner(p.sequence, false, p.features);
    // w = 1028. w + 2 turns TGG into TGA, a stop. w + 5 turns CTG into CTA, which is still
    // leucine. w + 7 turns AAA into AGA, which is arginine.
    const std::int64_t w = 1000 + 28;  // plusgene codon 10 TGG, 1-based first base
    const struct {
        Change change;
        std::int64_t from;
        bool reverse;
        std::string effect;
    } cases[] = {
        {{Change::Sub, w + 2, "A"}, 801, false, "nonsense plusgene W10*"},
        {{Change::Sub, w + 5, "A"}, 801, true, "silent plusgene L11L"},
        {{Change::Sub, w + 7, "G"}, 801, false, "missense plusgene K12R"},
        // minusgene codon 5 AAA: its middle base is reference base 3600 - 13.
        {{Change::Sub, 3600 - 13, "C"}, 3201, false, "missense minusgene K5R"},
        {{Change::Del, DeletionAt(1200, 1), "", 1}, 801, false, "frameshift plusgene codon "},
        {{Change::Del, DeletionAt(1300, 3), "", 3}, 801, true, "in-frame plusgene codon "},
        {{Change::Sub, 2000, Other(2000)}, 1701, false, "noncoding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        const ReadAlignment a = aligner.AlignRead(MakeRead(c.from, 600, {c.change}, c.reverse));
        ASSERT_TRUE(a.aligned) << a.message;
        ASSERT_EQ(a.differences.size(), 1U);
        // Only the first effect.size() characters are compared.
        EXPECT_EQ(a.differences[0].effect.substr(0, c.effect.size()), c.effect);
    }
}

TEST(ReadAlignment, LowQualityCallsAreListedButNotCounted) {
    const Plasmid& p = TestPlasmid();
    const std::vector<Change> changes = {{Change::Sub, 5100, Other(5100)}, {Change::Sub, 5300, Other(5300)}};
    // A reverse read is used, so the low call at 5300 must follow the reversed qualities back to
    // its reference position.
    const SequencingRead read = MakeRead(5001, 600, changes, true, {5300});
    const ReadAlignment a = ReadAligner(p.sequence, false, p.features).AlignRead(read);
    ASSERT_EQ(a.differences.size(), 2U);
    EXPECT_FALSE(a.differences[0].lowQuality);
    // Differences come in reference order, so index 1 is the one at 5300.
    EXPECT_TRUE(a.differences[1].lowQuality);
    EXPECT_EQ(a.differences[1].quality, 8);
    EXPECT_EQ(Verdict(a), "differs at 1 position");
    AlignmentSettings all;
    all.countLowQuality = true;
    EXPECT_EQ(Verdict(ReadAligner(p.sequence, false, p.features, all).AlignRead(read)), "differs at 2 positions");
    // An N is no call: a read without qualities does not differ by it.
    SequencingRead plain = MakeRead(5001, 600, {{Change::Sub, 5200, "N"}}, false);
    plain.quality.clear();
    const ReadAlignment n = ReadAligner(p.sequence, false, p.features).AlignRead(plain);
    ASSERT_EQ(n.differences.size(), 1U);
    EXPECT_TRUE(n.differences[0].lowQuality);
    EXPECT_EQ(n.differences[0].quality, -1);
    EXPECT_EQ(Verdict(n), "matches");
    // A trace whose caller wrote no confidences (all 0) reads as one without
    // qualities: kept whole, its differences counted.
    SequencingRead zeros = MakeRead(5001, 600, {{Change::Sub, 5300, Other(5300)}}, false);
    std::fill(zeros.quality.begin(), zeros.quality.end(), 0);
    const ReadAlignment z = ReadAligner(p.sequence, false, p.features).AlignRead(zeros);
    ASSERT_TRUE(z.aligned) << z.message;
    // With no qualities the read is not trimmed, so it covers all of 5001..5600.
    EXPECT_EQ(z.referenceFrom, 5001);
    EXPECT_EQ(z.referenceTo, 5600);
    ASSERT_EQ(z.differences.size(), 1U);
    EXPECT_EQ(z.differences[0].quality, -1);
    EXPECT_EQ(Verdict(z), "differs at 1 position");
}

TEST(ReadAlignment, ReadsThatCannotBeAlignedSayWhy) {
    const Plasmid& p = TestPlasmid();
    const ReadAligner aligner(p.sequence, true, p.features);
    // Seed 99 gives 800 bases unrelated to the plasmid, so no local match should reach the score
    // threshold.
    std::mt19937 random(99);
    SequencingRead unrelated;
    unrelated.name = "u";
    for (int i = 0; i < 800; ++i) unrelated.calls += "ACGT"[random() % 4];
    SequencingRead huge;
    huge.name = "h";
    // Longer than the default maxReadLength (100000, as the expected message shows), so it is
    // refused before any alignment.
    huge.calls.assign(1'000'000, 'A');
    SequencingRead poor = MakeRead(5001, 600, {}, false);
    // Q3 throughout leaves too few calls after Mott trimming.
    std::fill(poor.quality.begin(), poor.quality.end(), 3);
    const struct {
        const SequencingRead& read;
        std::string message;
    } cases[] = {
        {unrelated, "no alignment"},
        {huge, "the read has 1000000 bases; reads of up to 100000 are aligned"},
        {poor, "too few good calls to align"},
    };
    for (const auto& c : cases) {
        const ReadAlignment a = aligner.AlignRead(c.read);
        EXPECT_FALSE(a.aligned);
        EXPECT_EQ(a.message, c.message);
        // Each failure gives the same verdict, whatever its message.
        EXPECT_EQ(Verdict(a), "no alignment");
    }
}

// Local alignment scores as EMBOSS water gives them with the same matrix and
// gap penalties, on script-made read/reference pairs.
TEST(ReadAlignment, ScoresEqualThePeerAligner) {
    std::ifstream table(testdata::FixturePath("peer_water.tsv"));
    AlignmentSettings settings;
    int pairs = 0;
    // Each line holds read, reference and score, separated by tabs. The loop stops at the first
    // incomplete line.
    for (std::string read, reference, score; std::getline(table, read, '\t') && std::getline(table, reference, '\t') &&
                                             std::getline(table, score);) {
        EXPECT_EQ(ReadAligner::LocalScore(read, reference, settings), std::stoi(score)) << "pair " << pairs + 1;
        ++pairs;
    }
    // A missing or shortened table fails here, because then fewer than 50 pairs are read.
    EXPECT_EQ(pairs, 50);
}

}  // namespace
}  // namespace basepad
