#include <gtest/gtest.h>

#include <tuple>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Search.h"

namespace basepad {
namespace {

TEST(SearchMotif, MatchesTheAllUpperOrAllLowerFormOnly) {
    struct Case { const char* sequence; const char* motif; std::int64_t from, found; };  // found 0: none
    const Case cases[] = {
        {"ccGAATTCgg", "gaattc", 1, 3}, {"ccGAAttc", "gaattc", 1, 0}, {"ccgaattc", "GAATTC", 1, 3},
        {"ccgaattc", "GaAtTc", 1, 3},   {"ACGT", "GT", 1, 3},         {"ACGT", "ACGT", 1, 1},
        {"ACGT", "ACGTA", 1, 0},        {"", "A", 1, 0},              {"AAAA", "AA", 4, 0},
        {"aaCCccCC", "cc", 1, 3},       {"aaccCC", "CC", 1, 3},       {"acgtnACGTN", "N", 1, 5},
        {"ACG", "", 1, 1},              {"ACG", "", 4, 4},            {"ACG", "", 5, 0},
        {"", "", 1, 1},                 {"MKTAYIAKQR", "kqr", 1, 8},  {"MKTA", "TA", 1, 3},
        {"MKTAYIAKQR", "To find ORF???", 1, 0},
    };
    for (const Case& c : cases) {
        const auto hit = SearchMotif(c.sequence, c.motif, c.from);
        EXPECT_EQ(hit.value_or(0), c.found) << c.sequence << " / " << c.motif << " from " << c.from;
    }
}

TEST(FindMotif, FindNextResumesAfterEachHitAndAMissChangesNothing) {
    struct Case { const char* sequence; const char* motif; std::vector<std::int64_t> hits; };
    const Case cases[] = {
        {"AAAA", "AA", {1, 2, 3}},
        {"MKKKA", "KK", {2, 3}},
        {"ACG", "", {1, 2, 3, 4}},  // an empty motif moves one base at a time
    };
    for (const Case& c : cases) {
        FindState state;
        std::vector<std::int64_t> hits;
        for (bool next = false; auto hit = FindMotif(state, c.sequence, c.motif, next); next = true)
            hits.push_back(*hit);
        EXPECT_EQ(hits, c.hits) << c.sequence;
        const FindState after = state;
        EXPECT_FALSE(FindMotif(state, c.sequence, c.motif, true));
        EXPECT_EQ(state.NextMotifStart, after.NextMotifStart);
        EXPECT_EQ(FindMotif(state, c.sequence, c.motif, false), c.hits.front());  // Find starts again
    }
    FindState fresh;
    EXPECT_EQ(FindMotif(fresh, "AAAA", "AA", true), 1);  // Find Next on a fresh dialog searches like Find
}

// On a circle a site across the origin is found after every other one.
TEST(FindMotif, ACircleIsSearchedAcrossTheOrigin) {
    struct Case { const char* sequence; const char* motif; std::vector<std::int64_t> linear, circular; };
    const Case cases[] = {
        {"ttcGGGGgaa", "gaattc", {}, {8}},
        {"TTCgaattcGAA", "GAATTC", {4}, {4, 10}},
        {"cAAAAg", "GC", {}, {6}},
        {"ACGT", "TACG", {}, {4}},
        {"ACGT", "GTACGT", {}, {}},   // longer than the circle
        {"AAAA", "AA", {1, 2, 3}, {1, 2, 3, 4}},
        {"ACGT", "A", {1}, {1}},
    };
    for (const Case& c : cases)
        for (const bool circular : {false, true}) {
            FindState state;
            std::vector<std::int64_t> hits;
            for (bool next = false; auto hit = FindMotif(state, c.sequence, c.motif, next, circular); next = true)
                hits.push_back(*hit);
            EXPECT_EQ(hits, circular ? c.circular : c.linear) << c.sequence << " / " << c.motif << " " << circular;
        }
}

// Every hit of Find then Find Next, "12" forward, "12r" on the reverse strand.
std::vector<std::string> AllHits(std::string_view sequence, std::string_view motif, const MotifOptions& options) {
    FindState state;
    std::vector<std::string> hits;
    for (bool next = false; auto hit = FindMotif(state, sequence, motif, next, options); next = true) {
        hits.push_back(std::to_string(hit->start) + (hit->reverse ? "r" : ""));
        if (hits.size() > sequence.size() + 1) break;
    }
    return hits;
}

TEST(FindMotif, BothStrandsAndIupacCodes) {
    struct Case { const char* sequence; const char* motif; bool both, iupac, circular; std::vector<std::string> hits; };
    const Case cases[] = {
        // The reverse strand: the motif's reverse complement on the given text.
        {"aaCATTCtt", "gaatg", false, false, false, {}},
        {"aaCATTCtt", "gaatg", true, false, false, {"3r"}},
        {"GAATGcCATTC", "GAATG", true, false, false, {"1", "7r"}},
        {"ccGAATTCgg", "gaattc", true, false, false, {"3"}},  // a palindrome counts once
        {"ccGAAttc", "gaattc", true, false, false, {}},      // the case rule holds on both strands
        // IUPAC codes in the motif; case is ignored.
        {"GGATCCggccccGGnnCC", "ggnncc", false, true, false, {"1", "7", "13"}},
        {"aGACGTCaGGCGCCaGACGCC", "GRCGYC", false, true, false, {"2", "9", "16"}},
        {"GGATCC", "ggnncc", false, false, false, {}},  // off, N is a letter like any other
        {"ACGTNNNN", "N", false, true, false, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"ACNNGT", "ACGT", false, true, false, {}},      // N in the text stands for no base
        {"ACRT", "ACRT", false, true, false, {"1"}},     // but a code covered by the motif matches
        {"ACRT", "ACGT", false, true, false, {}},
        {"ACUG", "ACTG", false, true, false, {"1"}},
        {"ACGT", "AC*T", false, true, false, {}},
        {"ttACGGTaa", "CCRT", true, true, false, {"3r"}},
        // Across the origin of a circle, reverse strand included.
        {"TTCcccCA", "gaatg", true, false, true, {"7r"}},
        {"ttcGGGGgaa", "GAANNC", true, true, true, {"8"}},
    };
    for (const Case& c : cases) {
        const MotifOptions options{c.circular, c.both, c.iupac};
        EXPECT_EQ(AllHits(c.sequence, c.motif, options), c.hits) << c.sequence << " / " << c.motif;
    }
}

// With both options off the search is the plain one, circles included; a hit
// far past the first chunk is found on either strand.
TEST(FindMotif, OptionsOffSearchAsBeforeAndLongTextsAreSearchedWhole) {
    std::mt19937 random(7);
    const char letters[] = "ACGTacgtN";
    for (int round = 0; round < 200; ++round) {
        std::string sequence(random() % 40, 'A'), motif(random() % 4, 'A');
        for (char& c : sequence) c = letters[random() % 9];
        for (char& c : motif) c = letters[random() % 9];
        for (const bool circular : {false, true}) {
            FindState plain, options;
            for (bool next = false;; next = true) {
                const auto a = FindMotif(plain, sequence, motif, next, circular);
                const auto b = FindMotif(options, sequence, motif, next, MotifOptions{circular, false, false});
                ASSERT_EQ(a.has_value(), b.has_value()) << sequence << " / " << motif;
                if (!a) break;
                ASSERT_EQ(*a, b->start);
                ASSERT_FALSE(b->reverse);
                if (*a > static_cast<std::int64_t>(sequence.size())) break;
            }
        }
    }
    std::string genome(300000, 'A');
    genome.replace(200000, 5, "CATTC");
    for (const bool iupac : {false, true}) {
        const auto hit = SearchMotif(genome, "GAATG", 1, MotifOptions{false, true, iupac});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->start, 200001);
        EXPECT_TRUE(hit->reverse);
    }
}

using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;

Spans FindAll(std::string_view sequence) {
    FindState state;
    Spans spans;
    for (bool next = false; auto hit = FindOrf(state, sequence, next); next = true) {
        spans.emplace_back(hit->start, hit->start + hit->length - 1);
        if (spans.size() > sequence.size()) break;
    }
    return spans;
}

Spans AsSpans(const std::vector<OrfHit>& orfs) {
    Spans spans;
    for (const OrfHit& o : orfs) spans.emplace_back(o.start, o.start + o.length - 1);
    return spans;
}

TEST(FindOrf, FramesInOrderEachByPosition) {
    struct Case { const char* sequence; Spans orfs; };
    const Case cases[] = {
        {"ccATGAAATAGcc", {{3, 11}}},
        {"ATGTAA", {{1, 6}}},
        {"ATGATGTAA", {{1, 9}, {4, 9}}},
        {"ATGAAAAAA", {}},
        {"gATGTAAcATGTAGatgtga", {{2, 7}, {9, 14}, {15, 20}}},
        // Frame 1 first; Find Next then starts frame 2 at its first codon.
        {"cATGTAAccATGTAA", {{10, 15}, {2, 7}}},
        {"AtGTAA", {}},
        {"ATGtaa", {{1, 6}}},
        {"ATGTaA", {}},
        {"ATGTA", {}},
        {"", {}},
        // Ambiguity codes are neither a start nor a stop.
        {"ATRTAAATGTAR", {}},
        {"ATGNNNTRAAAATAA", {{1, 15}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(c.sequence), c.orfs) << c.sequence;
        EXPECT_EQ(AsSpans(ListOrfs(c.sequence)), c.orfs) << c.sequence;
    }
}

TEST(FindOrf, AMissKeepsTheResumeState) {
    FindState state;
    ASSERT_TRUE(FindOrf(state, "ATGATGTAA", false));
    ASSERT_TRUE(FindOrf(state, "ATGATGTAA", true));
    EXPECT_EQ(state.OrfFrame, 1);
    EXPECT_EQ(state.OrfNextStart, 7);
    EXPECT_FALSE(FindOrf(state, "ATGATGTAA", true));
    EXPECT_EQ(state.OrfFrame, 1);
    EXPECT_EQ(state.OrfNextStart, 7);
}

// Every start codon of each frame with its first in-frame stop, by brute force.
Spans NaiveOrfs(const std::string& s) {
    auto is = [&](std::size_t i, std::initializer_list<const char*> codons) {
        for (const char* c : codons)
            if (s.compare(i, 3, c) == 0) return true;
        return false;
    };
    Spans spans;
    for (std::size_t frame = 0; frame < 3; ++frame)
        for (std::size_t p = frame; p + 3 <= s.size(); p += 3) {
            if (!is(p, {"ATG", "atg"})) continue;
            for (std::size_t t = p + 3; t + 3 <= s.size(); t += 3)
                if (is(t, {"TAA", "TAG", "TGA", "taa", "tag", "tga"})) {
                    spans.emplace_back(p + 1, t + 3);
                    break;
                }
        }
    return spans;
}

TEST(ListOrfs, SameAsFindThenFindNextOnRandomSequences) {
    std::mt19937 rng(3);
    const std::string letters = "ATGATGTAAtagatgCcAg";
    for (int round = 0; round < 400; ++round) {
        std::string sequence(rng() % 120, ' ');
        for (char& c : sequence) c = letters[rng() % letters.size()];
        const Spans expected = NaiveOrfs(sequence);
        ASSERT_EQ(AsSpans(ListOrfs(sequence)), expected) << sequence;
        ASSERT_EQ(FindAll(sequence), expected) << sequence;
    }
}

// The block-parallel list equals the single-threaded one, with ORFs that
// open in one block and close blocks later, and frames without any stop.
TEST(ListOrfs, ThreadedBlocksGiveTheSameList) {
    std::mt19937 rng(8);
    const auto rows = [](const std::vector<OrfHit>& orfs) {
        std::vector<std::tuple<std::int64_t, std::int64_t, int>> out;
        for (const OrfHit& o : orfs) out.emplace_back(o.start, o.length, o.frame);
        return out;
    };
    std::vector<std::string> sequences;
    for (const std::size_t length : {std::size_t{700000}, std::size_t{1200001}}) {
        std::string s(length, ' ');
        for (char& c : s) c = "ATGATGTAAtagatgCcAgN"[rng() % 20];
        sequences.push_back(s);
    }
    // Starts in every frame, then a megabase without stops, then stops in two frames.
    sequences.push_back("ATGCATGCATG" + std::string(1000000, 'C') + "TAACTAA" + std::string(300000, 'A'));
    for (const std::string& s : sequences) {
        const auto single = rows(ListOrfs(s));
        for (const int threads : {2, 3, 4}) ASSERT_EQ(rows(ListOrfs(s, threads)), single) << threads;
    }
}

}  // namespace
}  // namespace basepad
