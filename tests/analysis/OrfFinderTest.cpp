/*
 * Tests FindOrfs and ScanOrfs against hand-written cases, against a slow reference built from the
 * ORF rules, across thread counts and long sequences, and against another tool's output kept in a
 * fixture. Reference tries every position of each allowed strand as a start codon. Unless nested
 * ORFs are wanted, it walks back to check that no earlier in-frame start comes after the last stop
 * or end. It then walks forward to a stop, the sequence end or a full turn of the circle. Results
 * are sorted with Less before comparing, so only the multi-thread test also checks order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "analysis/OrfFinder.h"
#include "documents/SequenceFile.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

// Dereferences the lookup directly, so it suits only ids the tables hold, such as the 1, 2, 11 and
// 27 used here.
const GeneticCode& Code(int id) { return *FindGeneticCode(id); }

// Orders by frame, then from, to, codons and stopped, so lists that hold the same ORFs in
// different orders sort equal.
bool Less(const Orf& a, const Orf& b) {
    return std::tie(a.frame, a.from, a.to, a.codons, a.stopped) < std::tie(b.frame, b.from, b.to, b.codons, b.stopped);
}

std::vector<Orf> Sorted(std::vector<Orf> orfs) {
    std::sort(orfs.begin(), orfs.end(), Less);
    return orfs;
}

// The ORF rules read one start codon at a time: walk back to see whether it
// is the first start after a stop, walk on to its stop.
class Reference {
public:
    // Keeps only a view of dna, so the caller's string must outlive the Reference; the options are
    // copied.
    Reference(std::string_view dna, const GeneticCode& code, const OrfOptions& options)
        : dna_(dna), n_(static_cast<std::int64_t>(dna.size())), code_(code), options_(options) {}

    std::vector<Orf> Run() const {
        std::vector<Orf> orfs;
        // Fewer than three bases hold no codon, which also keeps the modulo in Kind away from a
        // zero length.
        if (n_ < 3) return orfs;
        for (const int strand : {1, -1}) {
            if (strand == 1 && options_.strands == OrfStrands::Reverse) continue;
            if (strand == -1 && options_.strands == OrfStrands::Forward) continue;
            // Every position is tried, not just multiples of three, so all three frames of the
            // strand are covered in one pass.
            for (std::int64_t p = 0; p < n_; ++p)
                if (Valid(p) && Kind(p, strand) == 1) Walk(p, strand, orfs);
        }
        return orfs;
    }

private:
    // On a circle any position is valid because Kind wraps it. On a line the whole codon must fit:
    // with n 9, p 6 is valid, p 7 is not, and negative p never is.
    bool Valid(std::int64_t p) const { return options_.circular || (p >= 0 && p + 3 <= n_); }

    // 1 start, 2 stop, 0 neither.
    int Kind(std::int64_t p, int strand) const {
        std::string codon;
        for (int i = 0; i < 3; ++i) {
            // The double modulo wraps both ways: with n 6, p -3 reads from ((-3 % 6) + 6) % 6 = 3.
            char c = static_cast<char>(std::toupper(dna_[static_cast<std::size_t>(((p + i) % n_ + n_) % n_)]));
            if (c == 'U') c = 'T';
            codon += c;
        }
        // The reverse strand's codon is the reverse complement of the forward bases; any letter
        // but ACGT becomes X. For example, CAT becomes TAC, then ATG.
        if (strand < 0) {
            std::reverse(codon.begin(), codon.end());
            for (char& c : codon) c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'X';
        }
        // Builds a base-4 index over TCAG, the order of the table strings: ATG gives 2, then
        // 2*4+0=8, then 8*4+3=35. Any other letter makes the codon neither start nor stop.
        int index = 0;
        for (const char c : codon) {
            const auto at = std::string_view("TCAG").find(c);
            if (at == std::string_view::npos) return 0;
            index = 4 * index + static_cast<int>(at);
        }
        if (code_.aminoAcids[static_cast<std::size_t>(index)] == '*' ||
            code_.ambiguousStops.find(codon) != std::string_view::npos)
            return 2;
        switch (options_.starts) {
            case OrfStarts::Atg: return codon == "ATG" ? 1 : 0;
            case OrfStarts::Alternative: return code_.starts[static_cast<std::size_t>(index)] == 'M' ? 1 : 0;
            case OrfStarts::Any: return 1;
        }
        return 0;
    }

    // Appends the ORF opened by the start at p, if the options keep it; step is +3 forward and -3
    // on the reverse strand.
    void Walk(std::int64_t p, int strand, std::vector<Orf>& orfs) const {
        const std::int64_t step = 3 * strand;
        // Walking back from p, an invalid position or a stop makes p the first start, and an
        // earlier start drops p as nested. The walked limit ends the walk after going once round a
        // circle, leaving first false.
        if (!options_.nested) {
            bool first = false;
            for (std::int64_t q = p - step, walked = 0; walked <= n_; q -= step, ++walked) {
                if (!Valid(q) || Kind(q, strand) == 2) {
                    first = true;
                    break;
                }
                if (Kind(q, strand) == 1) break;
            }
            if (!first) return;
        }
        const auto wrap = [this](std::int64_t x) { return (x % n_ + n_) % n_; };
        for (std::int64_t q = p + step;; q += step) {
            // The count includes the start codon but not the stop: for ATGAAATAG, p 0 meets the
            // stop at q 6, so codons is 2.
            const std::int64_t codons = (q - p) / step;
            // On a circle, once the codons and a stop would exceed the length, the walk has come
            // back round without a stop and the ORF is dropped.
            if (options_.circular && 3 * codons + 3 > n_) return;
            if (!Valid(q)) {
                // Off a line's end, the ORF is kept only with unterminated allowed; it ends at the
                // last whole codon. minLength is compared with 3*codons, the bases without the
                // stop.
                if (!options_.unterminated || 3 * codons < options_.minLength) return;
                const std::int64_t last = q - step;
                orfs.push_back(strand > 0 ? Orf{p + 1, last + 3, static_cast<int>(p % 3) + 1, codons, false}
                                          : Orf{p + 3, last + 1, -(static_cast<int>(p % 3) + 1), codons, false});
                return;
            }
            if (Kind(q, strand) == 2) {
                if (3 * codons < options_.minLength) return;
                // Positions are 1-based. On the reverse strand, from is the start's far base and
                // to is the stop's near base. For GGCTATTTCATGG, CAT at p 8 meets CTA at q 2,
                // giving {11, 3, -3, 2, true}.
                orfs.push_back(strand > 0 ? Orf{p + 1, wrap(q + 2) + 1, static_cast<int>(p % 3) + 1, codons, true}
                                          : Orf{wrap(p + 2) + 1, wrap(q) + 1, -(static_cast<int>(p % 3) + 1), codons, true});
                return;
            }
        }
    }

    std::string_view dna_;
    std::int64_t n_;
    const GeneticCode& code_;
    OrfOptions options_;
};

// Three strand choices, three start rules and three flags give 72 combinations for each minimum.
std::vector<OrfOptions> AllOptions(std::initializer_list<std::int64_t> minimums) {
    std::vector<OrfOptions> all;
    for (const auto strands : {OrfStrands::Forward, OrfStrands::Reverse, OrfStrands::Both})
        for (const auto starts : {OrfStarts::Atg, OrfStarts::Alternative, OrfStarts::Any})
            for (const bool nested : {false, true})
                for (const bool circular : {false, true})
                    for (const bool unterminated : {false, true})
                        for (const std::int64_t minimum : minimums)
                            all.push_back(OrfOptions{minimum, strands, starts, nested, circular, unterminated});
    return all;
}

// Prints the enums as integers, for failure messages only.
std::string Describe(const OrfOptions& o) {
    std::ostringstream text;
    text << "min " << o.minLength << " strands " << static_cast<int>(o.strands) << " starts "
         << static_cast<int>(o.starts) << (o.nested ? " nested" : "") << (o.circular ? " circular" : "")
         << (o.unterminated ? " unterminated" : "");
    return text.str();
}

TEST(ScanOrfs, SmallCases) {
    struct Case { int table; const char* dna; OrfStarts starts; bool nested, circular, unterminated; std::vector<Orf> orfs; };
    const auto A = OrfStarts::Atg;
    // Orf fields read from, to, frame, codons, stopped. An ORF across the origin has to before
    // from, as in {13, 9, ...}.
    const Case cases[] = {
        {1, "CCATGAAATAGCC", A, false, false, false, {{3, 11, 3, 2, true}}},
        {1, "ATGATGTAA", A, true, false, false, {{1, 9, 1, 2, true}, {4, 9, 1, 1, true}}},
        {1, "ATGATGTAA", A, false, false, false, {{1, 9, 1, 2, true}}},
        {1, "ATGTAA", A, false, false, false, {{1, 6, 1, 1, true}}},
        {1, "AAACCCTAAGGGATGTTT", A, false, true, false, {{13, 9, 1, 4, true}}},  // across the origin
        {1, "AAACCCTAAGGGATGTTT", A, false, false, true, {{13, 18, 1, 2, false}}},
        {1, "AAACCCTAAGGGATGTTT", A, false, false, false, {}},
        {1, "TAAATG", A, false, true, false, {{4, 3, 1, 1, true}}},
        {1, "GGCTATTTCATGG", A, false, false, false, {{11, 3, -3, 2, true}}},  // reverse strand
        {1, "ATGNNNTAA", A, false, false, false, {{1, 9, 1, 2, true}}},
        {1, "ATGTRA", A, false, false, false, {}},  // TRA could be either stop, so it is neither
        {1, "ATGTRA", A, false, false, true, {{1, 6, 1, 2, false}}},
        {1, "atgaaatag", A, false, false, false, {{1, 9, 1, 2, true}}},
        {1, "AtGaaaTaG", A, false, false, false, {{1, 9, 1, 2, true}}},
        {1, "AUGAAAUAG", A, false, false, false, {{1, 9, 1, 2, true}}},
        {11, "GTGAAATAA", OrfStarts::Alternative, false, false, false, {{1, 9, 1, 2, true}}},
        {11, "GTGAAATAA", A, false, false, false, {}},
        {1, "CCCAAATAA", OrfStarts::Any, false, false, false, {{1, 9, 1, 2, true}}},
        {2, "ATGAAAAGA", A, false, false, false, {{1, 9, 1, 2, true}}},
        {1, "ATGAAAAGA", A, false, false, false, {}},
        {27, "ATGAAATGA", A, false, false, false, {{1, 9, 1, 2, true}}},  // TGA ends genes there too
        {1, "", A, false, true, true, {}},
        {1, "AT", A, false, true, true, {}},
    };
    // minLength 0 lets every ORF through, however short.
    for (const Case& c : cases) {
        OrfOptions options;
        options.minLength = 0;
        options.starts = c.starts;
        options.nested = c.nested;
        options.circular = c.circular;
        options.unterminated = c.unterminated;
        EXPECT_EQ(Sorted(FindOrfs(c.dna, Code(c.table), options)), Sorted(c.orfs)) << c.dna;
    }
}

TEST(ScanOrfs, AgreesWithTheRulesReadOneStartAtATime) {
    std::mt19937 rng(17);
    const auto options = AllOptions({0, 6, 15});
    // Lengths run from 0 to 69. Round % 4 picks both the alphabet and the table, so table 1 always
    // meets N and R, and table 11 the T-rich alphabet that makes many stops.
    for (int round = 0; round < 120; ++round) {
        const std::string dna =
            testdata::RandomDna(rng, rng() % 70, round % 4 == 0 ? "ACGTNRacgt" : round % 4 == 1 ? "AATTG" : "ACGT");
        const int table = std::vector<int>{1, 11, 2, 27}[static_cast<std::size_t>(round % 4)];
        for (const OrfOptions& o : options)
            ASSERT_EQ(Sorted(FindOrfs(dna, Code(table), o)), Sorted(Reference(dna, Code(table), o).Run()))
                << dna << " table " << table << " " << Describe(o);
    }
}

// Blocks of 256 kb scanned side by side: ORFs open across block edges and
// across the origin, and a stretch of 300 kb without a single stop codon
// (no T) that holds a frame's state over whole blocks.
TEST(ScanOrfs, LongSequencesAcrossBlocksAndThreads) {
    std::mt19937 rng(4);
    // The three parts total 530,001 bases, so the sequence spans several blocks.
    const std::string dna = testdata::RandomDna(rng, 120'000, "ACGT") + testdata::RandomDna(rng, 300'000, "ACG") + testdata::RandomDna(rng, 110'001, "ACGT");
    struct Choice { OrfStarts starts; bool nested; };
    for (const Choice choice : {Choice{OrfStarts::Any, false}, Choice{OrfStarts::Alternative, false},
                                Choice{OrfStarts::Atg, true}})
        for (const bool circular : {false, true}) {
            OrfOptions options;
            options.minLength = 0;
            options.starts = choice.starts;
            options.nested = choice.nested;
            options.circular = circular;
            // Unterminated ORFs are asked for only on a line, matching how Walk treats circles.
            options.unterminated = !circular;
            const auto one = FindOrfs(dna, Code(11), options, 1);
            // The one-thread result must match the three-thread one element by element, not just
            // as a set.
            EXPECT_EQ(FindOrfs(dna, Code(11), options, 3), one) << Describe(options);  // same order too
            EXPECT_TRUE(Sorted(one) == Sorted(Reference(dna, Code(11), options).Run())) << Describe(options);
        }
}

TEST(ScanOrfs, BadInputGivesAMessageOrNothing) {
    OrfOptions negative;
    negative.minLength = -1;
    // OrfOptionsError gives a message for bad options and nothing for the defaults; FindOrfs then
    // returns no ORFs.
    EXPECT_EQ(OrfOptionsError(negative), "The minimum ORF length must be 0 or more");
    EXPECT_TRUE(FindOrfs("ATGTAA", Code(1), negative).empty());
    EXPECT_FALSE(OrfOptionsError(OrfOptions{}));

    std::mt19937 rng(8);
    const std::string dna = testdata::RandomDna(rng, 1'000'000, "ACGT");
    OrfOptions huge;
    // A minimum far beyond the million bases must leave nothing, even with two threads.
    huge.minLength = 1'000'000'000'000;
    EXPECT_TRUE(FindOrfs(dna, Code(1), huge, 2).empty());

    // No codon of N is over TCAG, so even OrfStarts::Any with every other option on finds no
    // start.
    const std::string onlyN(1'000'000, 'N');
    for (const bool circular : {false, true}) {
        OrfOptions every;
        every.minLength = 0;
        every.starts = OrfStarts::Any;
        every.nested = true;
        every.circular = circular;
        every.unterminated = true;
        EXPECT_TRUE(FindOrfs(onlyN, Code(1), every, 2).empty());
    }
    // A million start codons sharing one stop: a million nested ORFs, one longest.
    std::string starts;
    for (int i = 0; i < 1'000'000; ++i) starts += "ATG";
    // The result is 3,000,003 bases. Nested, each ATG opens its own ORF to the one stop; otherwise
    // only the first does, with 1,000,000 codons.
    starts += "TAA";
    OrfOptions nested;
    nested.minLength = 0;
    nested.strands = OrfStrands::Forward;
    nested.nested = true;
    std::size_t count = 0;
    // The callback form counts ORFs as they come, without building a million-element list.
    ScanOrfs(starts, Code(1), nested, 2, [&count](const Orf&) { ++count; });
    EXPECT_EQ(count, 1'000'000u);
    nested.nested = false;
    EXPECT_EQ(FindOrfs(starts, Code(1), nested), (std::vector<Orf>{{1, 3'000'003, 1, 1'000'000, true}}));
}

// EMBOSS getorf -find 1 (scripts/peer_frames.py wrote the fixture). Its
// options are ours with the code's alternative starts, longest ORFs only and
// ORFs running off the ends kept; it leaves the stop codon out of TO, and
// writes an ORF across the origin with its far end past the length. On a
// circle it also keeps the ORFs that begin inside one crossing the origin
// and end at its stop; ours gives only the longest.
TEST(ScanOrfs, SameOrfsAsGetorf) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_frames.tsv");
    ASSERT_TRUE(in);
    using Key = std::tuple<std::string, int, std::int64_t, bool>;
    std::map<Key, std::set<std::pair<std::int64_t, std::int64_t>>> peer;
    std::string line;
    while (std::getline(in, line)) {
        // Each getorf row holds a file, table, minimum size, circular flag and a from-to pair;
        // pairs are grouped by the first four.
        if (line.rfind("getorf\t", 0) != 0) continue;
        std::istringstream fields(line);
        std::string kind, file;
        int table = 0, circular = 0;
        std::int64_t minsize = 0, from = 0, to = 0;
        fields >> kind >> file >> table >> minsize >> circular >> from >> to;
        peer[{file, table, minsize, circular != 0}].insert({from, to});
    }
    // The fixture must hold exactly eight file, table, size and circle groups.
    ASSERT_EQ(peer.size(), 8u);
    for (const auto& [key, rows] : peer) {
        const auto& [file, table, minsize, circular] = key;
        auto records = ReadSequenceFile(std::string(BASEPAD_FIXTURES) + "/" + file, SequenceKind::DNA,
                                        RecordsWanted::FirstSequence);
        ASSERT_TRUE(records && !records->empty());
        const std::string& dna = records->front().sequence;
        const auto n = static_cast<std::int64_t>(dna.size());
        OrfOptions options;
        options.minLength = minsize;
        options.starts = OrfStarts::Alternative;
        options.circular = circular;
        options.unterminated = !circular;
        std::set<std::pair<std::int64_t, std::int64_t>> ours, crossing;
        for (const Orf& orf : FindOrfs(dna, Code(table), options, 2)) {
            std::pair<std::int64_t, std::int64_t> row;
            if (orf.frame > 0) {
                // Forward ORFs drop the stop from to. Crossing the origin, the far end gets n
                // added, so with n 18 an ORF {13, 9} becomes {13, 24}. Its end is recorded under
                // marker 0.
                const std::int64_t last = orf.stopped ? orf.to - 3 : orf.to;
                row = {orf.from, last >= orf.from ? last : last + n};
                if (last < orf.from) crossing.insert({0, row.second});
            } else {
                // Reverse ORFs move to past the stop. When that passes from, the origin was
                // crossed, so n is added to from and the end is recorded under marker 1.
                const std::int64_t first = orf.stopped ? orf.to + 3 : orf.to;
                row = first <= orf.from ? std::pair{orf.from, first} : std::pair{orf.from + n, first};
                if (first > orf.from) crossing.insert({1, first});
            }
            ours.insert(row);
        }
        std::set<std::pair<std::int64_t, std::int64_t>> expected;
        for (const auto& [from, to] : rows) {
            // On a circle, the other tool's rows that lie inside the sequence are skipped when
            // they share a stop with one of ours crossing the origin and are not already ours.
            const bool inside = from <= n && to <= n;
            const bool sharesACrossingStop =
                from <= to ? crossing.count({0, to + n}) > 0 : crossing.count({1, to}) > 0;
            if (circular && inside && sharesACrossingStop && !ours.count({from, to})) continue;
            expected.insert({from, to});
        }
        EXPECT_EQ(ours, expected) << file << " table " << table << " minsize " << minsize
                                  << (circular ? " circular" : "");
    }
}

}  // namespace
}  // namespace basepad
