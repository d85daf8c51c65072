#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "restriction/Digest.h"
#include "restriction/EnzymeSets.h"
#include "restriction/CutSearch.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

CutEnzyme Rebase(std::string_view name) {
    const CutEnzyme* e = FindByName(RebaseEnzymes(), name);
    EXPECT_NE(e, nullptr) << name;
    return e ? *e : CutEnzyme{};
}

// Whether the site letter accepts the sequence letter: N accepts anything,
// other codes only their bases.
bool Accepts(char site, char base) {
    static const auto table = [] {
        std::array<std::string, 256> bases;
        for (const auto& [code, list] : std::vector<std::pair<char, std::string>>{
                 {'A', "A"}, {'C', "C"}, {'G', "G"}, {'T', "T"}, {'R', "AG"}, {'Y', "CT"}, {'K', "GT"},
                 {'M', "AC"}, {'S', "CG"}, {'W', "AT"}, {'B', "CGT"}, {'D', "AGT"}, {'H', "ACT"}, {'V', "ACG"}})
            bases[static_cast<unsigned char>(code)] = list;
        return bases;
    }();
    if (site == 'N') return true;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(base)));
    return table[static_cast<unsigned char>(site)].find(upper) != std::string::npos;
}

std::string ReverseComplementSite(const std::string& site) {
    static const std::map<char, char> complement = {{'A', 'T'}, {'T', 'A'}, {'C', 'G'}, {'G', 'C'}, {'R', 'Y'},
                                                    {'Y', 'R'}, {'K', 'M'}, {'M', 'K'}, {'S', 'S'}, {'W', 'W'},
                                                    {'B', 'V'}, {'V', 'B'}, {'D', 'H'}, {'H', 'D'}, {'N', 'N'}};
    std::string out(site.rbegin(), site.rend());
    for (char& c : out) c = complement.at(c);
    return out;
}

// The search read plainly: every start, both strands, base by base round a
// circle; the definition the one-pass search must meet.
std::vector<std::int64_t> PlainCuts(const std::string& s, const CutEnzyme& e, bool circular, bool bottom = false) {
    const auto n = static_cast<std::int64_t>(s.size());
    const auto size = static_cast<std::int64_t>(e.site.size());
    std::set<std::int64_t> cuts;
    if (n == 0 || (circular && size > n)) return {};
    const std::string reverse = ReverseComplementSite(e.site);
    const auto reads = [&](const std::string& site, std::int64_t p) {
        for (std::int64_t k = 0; k < size; ++k) {
            if (!circular && p + k >= n) return false;
            if (!Accepts(site[k], s[(p + k) % n])) return false;
        }
        return true;
    };
    const auto add = [&](std::int64_t c) {
        if (circular) {
            cuts.insert(((c % n) + n) % n);
        } else if (c >= 1 && c < n) {
            cuts.insert(c);
        }
    };
    for (std::int64_t p = 0; p < n; ++p) {
        const bool forward = reads(e.site, p);
        const bool backward = reverse != e.site && reads(reverse, p);
        if (!e.cutsKnown) {
            if (forward || backward) cuts.insert(p);
            continue;
        }
        // The strand asked for, read from its side of the site.
        const int cut = bottom ? e.bottomCut : e.topCut, other = bottom ? e.topCut : e.bottomCut;
        const int cut2 = bottom ? e.bottomCut2 : e.topCut2, other2 = bottom ? e.topCut2 : e.bottomCut2;
        if (forward) {
            add(p + cut);
            if (e.twoCuts) add(p + cut2);
        }
        if (backward) {
            add(p + size - other);
            if (e.twoCuts) add(p + size - other2);
        }
    }
    return {cuts.begin(), cuts.end()};
}

TEST(EnzymeSets, HoldsTheRebaseTable) {
    EXPECT_EQ(RebaseEnzymes().size(), 1065u);
    EXPECT_EQ(CommercialEnzymes().size(), 623u);
    EXPECT_EQ(Suppliers().size(), 15u);
    EXPECT_EQ(ClassicEnzymes().size(), 59u);
    EXPECT_EQ(SupplierEnzymes('E').size(), 1u);  // Agilent sells DpnI only
    struct Row {
        std::string name, site;
        int top, bottom;
        bool two;
        int top2, bottom2;
        bool known;
    };
    const Row rows[] = {
        {"EcoRI", "GAATTC", 1, 5, false, 0, 0, true},
        {"FokI", "GGATG", 14, 18, false, 0, 0, true},
        {"BaeI", "ACNNNNGTAYC", -10, -15, true, 23, 18, true},
        {"NotI", "GCGGCCGC", 2, 6, false, 0, 0, true},
        {"HpyUM037X", "TNGGNAG", 0, 0, false, 0, 0, false},  // two sites in REBASE: the first is searched
    };
    for (const Row& r : rows) {
        const CutEnzyme e = Rebase(r.name);
        EXPECT_EQ(e.site, r.site) << r.name;
        EXPECT_EQ(e.cutsKnown, r.known) << r.name;
        if (!r.known) continue;
        EXPECT_EQ(std::tuple(e.topCut, e.bottomCut, e.twoCuts), std::tuple(r.top, r.bottom, r.two)) << r.name;
        if (r.two) {
            EXPECT_EQ(std::pair(e.topCut2, e.bottomCut2), std::pair(r.top2, r.bottom2)) << r.name;
        }
    }
    for (const CutEnzyme& e : RebaseEnzymes()) EXPECT_EQ(e.suppliers.empty(), !e.commercial());
}

TEST(EnzymeSets, NamesIgnoreBlanksAndCase) {
    const std::vector<CutEnzyme> none;
    for (const auto& [typed, found] : std::vector<std::pair<std::string, std::string>>{
             {"EcoRI", "EcoRI"}, {"EcoR I", "EcoRI"}, {"ecori", "EcoRI"}, {" bamh i ", "BamHI"},
             {"Sau 3A", "Sau 3A"}, {"Sau3AI", "Sau3AI"}, {"Bbu I", "Bbu I"}}) {
        const CutEnzyme* e = ResolveEnzyme(typed, none);
        ASSERT_NE(e, nullptr) << typed;
        EXPECT_EQ(e->name, found) << typed;
    }
    EXPECT_EQ(ResolveEnzyme("NoSuchI", none), nullptr);
    EXPECT_EQ(ResolveEnzyme("   ", none), nullptr);
    // The user's own enzyme comes first.
    const std::vector<CutEnzyme> custom{MakeCustomEnzyme("EcoRI", "GAATTC", "2/4").enzyme};
    EXPECT_EQ(ResolveEnzyme("ecor i", custom)->topCut, 2);
}

// Whether the site (or, with `reverse`, its reverse complement) reads at the
// 0-based start on the circle or line.
bool ReadsAt(const std::string& s, const std::string& site, std::int64_t start, bool circular) {
    const auto n = static_cast<std::int64_t>(s.size());
    for (std::size_t k = 0; k < site.size(); ++k) {
        const std::int64_t at = start + static_cast<std::int64_t>(k);
        if (at < 0 || (!circular && at >= n)) return false;
        if (!Accepts(site[k], s[static_cast<std::size_t>(at % n)])) return false;
    }
    return true;
}

// Every commercial enzyme on three real sequences, linear and circular, as
// Biopython reports them (scripts/peer_cuts.py wrote the fixture). Biopython
// differs in two ways, both checked here to be the only differences:
// - a place cut by a site on each strand is listed twice (we list each cut
//   once), and a two-cut enzyme's cuts come site by site, not in order: the
//   peer's list is compared as a sorted set;
// - it reads each base as the start of the site or of its reverse
//   complement, never both, so where both start at one base (possible with
//   ambiguous sites: MspJI CNNR, LpnPI CCDG) the bottom-strand cut is lost;
//   each cut we have beyond Biopython's must be such a one.
TEST(CutSearch, CommercialCutsEqualBiopython) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_cuts.tsv");
    ASSERT_TRUE(in);
    const std::vector<CutEnzyme> commercial = CommercialEnzymes();
    const CutSearch search(commercial);
    std::map<std::string, std::string> sequences;
    std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::int64_t>>> found;
    std::size_t compared = 0, identical = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) f.push_back(cell);
        if (f.size() == 4) f.emplace_back();
        ASSERT_EQ(f.size(), 5u) << line;
        if (!sequences.count(f[0])) sequences[f[0]] = testdata::UpperFixtureSequence(f[0]);
        const std::string& s = sequences[f[0]];
        const bool circular = f[1] == "circular";
        const auto key = std::pair(f[0], f[1]);
        if (!found.count(key)) found[key] = search.Cuts(s, circular);
        std::set<std::int64_t> peer;
        std::istringstream numbers(f[4]);
        for (std::string n; std::getline(numbers, n, ',');) peer.insert(std::stoll(n));
        const CutEnzyme* e = FindByName(commercial, f[2]);
        ASSERT_NE(e, nullptr) << f[2];
        const std::string reverse = ReverseComplementSite(e->site);
        const auto size = static_cast<std::int64_t>(e->site.size());
        const auto n = static_cast<std::int64_t>(s.size());
        std::size_t extra = 0;
        for (const std::int64_t c : found[key][static_cast<std::size_t>(e - commercial.data())]) {
            if (peer.erase(c + 1)) continue;
            ++extra;
            // The bottom-strand site that made the cut starts where a
            // top-strand site starts too.
            bool explained = false;
            for (const int bottom : {e->bottomCut, e->bottomCut2}) {
                std::int64_t start = c - (size - bottom);
                if (circular) start = ((start % n) + n) % n;
                explained = explained ||
                            (ReadsAt(s, reverse, start, circular) && ReadsAt(s, e->site, start, circular));
            }
            EXPECT_TRUE(explained) << f[0] << " " << f[1] << " " << f[2] << ": we cut at " << c + 1;
        }
        EXPECT_TRUE(peer.empty()) << f[0] << " " << f[1] << " " << f[2] << ": Biopython also cuts at "
                                  << *peer.begin();
        identical += extra == 0;
        ++compared;
    }
    EXPECT_EQ(compared, commercial.size() * 6);
    EXPECT_GT(identical, compared - 30);
}

// The one-pass search against the plain reading, for every enzyme of the data
// (IUPAC sites, both strands, cuts outside the site, two-cut enzymes, unknown
// cuts) on random DNA with N and lower case, linear and circular; one long
// sequence is searched on one and on two threads.
TEST(CutSearch, EqualsThePlainReading) {
    std::mt19937 random(18);
    const std::vector<CutEnzyme> all = AllEnzymes();
    const CutSearch search(all);
    std::vector<std::string> sequences = {"", "A", "N", "GAATTC", "GAATTCGAATT"};
    for (const std::size_t length : {7, 40, 300}) sequences.push_back(testdata::RandomDna(random, length, "ACGT"));
    sequences.push_back(testdata::RandomDna(random, 1000, "ACGTACGTACGTNacgt"));
    sequences.push_back(std::string(30, 'N') + testdata::RandomDna(random, 500, "ACGT") + std::string(30, 'N'));
    for (const std::string& s : sequences)
        for (const bool circular : {false, true}) {
            const auto cuts = search.Cuts(s, circular);
            ASSERT_EQ(cuts.size(), all.size());
            for (std::size_t i = 0; i < all.size(); ++i)
                ASSERT_EQ(cuts[i], PlainCuts(s, all[i], circular))
                    << all[i].name << " " << all[i].site << (circular ? " circular " : " linear ") << s.size();
        }
    const CutSearch bottom(all, CutStrand::Bottom);
    for (const std::string& s : {sequences[7], sequences[8]})
        for (const bool circular : {false, true}) {
            const auto cuts = bottom.Cuts(s, circular);
            for (std::size_t i = 0; i < all.size(); ++i)
                ASSERT_EQ(cuts[i], PlainCuts(s, all[i], circular, true)) << "bottom " << all[i].name;
        }
    const std::string genome = testdata::RandomDna(random, 600000, "ACGTACGTACGTACGTN");
    for (const bool circular : {false, true}) {
        const auto one = search.Cuts(genome, circular, 1);
        EXPECT_EQ(search.Cuts(genome, circular, 2), one);
        const auto compact = search.CompactCuts(genome, circular, 2);
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_TRUE(std::equal(one[i].begin(), one[i].end(), compact[i].begin(), compact[i].end()));
    }
}

TEST(CutSearch, MatchingRules) {
    struct Case {
        std::string site, sequence;
        bool matches;
    };
    const Case cases[] = {
        {"GAATTC", "gaattc", true},       {"GAATTC", "GAANTC", false},   {"GANTC", "GAATC", true},
        {"GANTC", "GANTC", true},         {"GRATC", "GNATC", false},     {"GRATC", "GGATC", true},
        {"GRATC", "GCATC", false},        {"ACNNNNGT", "ACNNNNGT", true}, {"ACNNNNGT", "ACNNNNNT", false},
    };
    for (const Case& c : cases) {
        CutEnzyme e = MakeCustomEnzyme("X", c.site, "0/" + std::to_string(c.site.size())).enzyme;
        e.cutsKnown = false;  // report the starts
        const auto found = FindCuts(c.sequence, std::vector{e}, false);
        EXPECT_EQ(!found[0].empty(), c.matches) << c.site << " in " << c.sequence;
    }
}

// The classic set keeps the table's written-strand rule: its lists hold the
// cut of every site the table's own search finds, and nothing else. A digest
// by it cuts both strands, as the table's digest does.
TEST(CutSearch, ClassicSetKeepsTheTableRules) {
    const std::vector<CutEnzyme> classic = ClassicEnzymes();
    const auto alw = static_cast<std::size_t>(FindByName(classic, "Alw I") - classic.data());
    // GGATC at 11 is Alw I's (cut after 19); its reverse complement GATCC at
    // 12, read on the bottom strand, cuts after 6 and is not listed.
    const std::string s = "AAAAAAAAAAGGATCCAAAAAAAAAA";
    EXPECT_EQ(FindCuts(s, classic, false)[alw], (std::vector<std::int64_t>{19}));
    EXPECT_EQ(FindCuts(s, OnBothStrands(classic), false)[alw], (std::vector<std::int64_t>{6, 19}));

    std::mt19937 random(59);
    for (const std::string& s : {testdata::RandomDna(random, 5000, "ACGTN"), testdata::UpperFixtureSequence("pBR322.gb")})
        for (const bool circular : {false, true}) {
            const auto length = static_cast<std::int64_t>(s.size());
            const auto listed = FindCuts(s, classic, circular);
            for (std::size_t i = 0; i < classic.size(); ++i) {
                std::set<std::int64_t> expected;
                for (const std::int64_t start : FindSitesOn(s, classic[i].site, circular)) {
                    const std::int64_t cut = start - 1 + classic[i].topCut;
                    if (circular) expected.insert(cut % length);
                    else if (cut >= 1 && cut <= length - 1) expected.insert(cut);
                }
                EXPECT_EQ(listed[i], std::vector<std::int64_t>(expected.begin(), expected.end())) << classic[i].name;
            }

            const auto cuts = FindCuts(s, OnBothStrands(classic), circular);
            EXPECT_EQ(cuts, AllCutPositions(s, EnzymeTable(), circular));
            const auto fragments = DigestCuts(length, classic, cuts, circular);
            const auto table = Digest(s, EnzymeTable(), circular);
            ASSERT_EQ(fragments.size(), table.size());
            for (std::size_t i = 0; i < table.size(); ++i)
                EXPECT_EQ(std::tuple(fragments[i].from, fragments[i].to, fragments[i].left, fragments[i].right),
                          std::tuple(table[i].from, table[i].to, table[i].left, table[i].right));
        }
}

TEST(CutSearch, RowsGiveFirstBaseAfterTheCut) {
    const std::vector<CutEnzyme> set{Rebase("EcoRI"), Rebase("FokI"), Rebase("NotI")};
    // EcoRI at 6 and 20, and on a circle also over the origin (...GA|ATTC).
    const std::string s = "ATTCAGAATTCAAAAAAAAGAATTCAAAGA";
    std::ostringstream out;
    WriteCutRows(out, std::span<const CutEnzyme>(set), FindCuts(s, set, false));
    EXPECT_EQ(out.str(), "EcoRI\tGAATTC\t2\t7,21,\nFokI\tGGATG\t0\t\nNotI\tGCGGCCGC\t0\t\n");
    std::string row;
    const auto circle = FindCuts(s, set, true);
    AppendCutRow(row, set[0], std::span<const std::int64_t>(circle[0]));
    EXPECT_EQ(row, "EcoRI\tGAATTC\t3\t7,21,30,\n");
}

// Rows written straight from the search are the rows of the joined lists:
// every enzyme of the data (two-cut, unknown cuts, non-palindromic), on one
// thread and on several, on a line and a circle.
TEST(CutSearch, RowsFromTheSearchEqualRowsOfTheLists) {
    std::mt19937 random(623);
    const std::vector<CutEnzyme> all = AllEnzymes();
    const CutSearch search(all);
    const std::string genome = testdata::RandomDna(random, 900000, "ACGTACGTACGTACGTN");
    for (const std::string& s : {std::string(), std::string("GAATTC"), testdata::RandomDna(random, 2000, "ACGTNacgt"),
                                 testdata::UpperFixtureSequence("pBR322.gb"), genome})
        for (const bool circular : {false, true})
            for (const int threads : {1, 3}) {
                std::ostringstream lists, direct;
                WriteCutRows(lists, std::span<const CutEnzyme>(all), search.CompactCuts(s, circular, threads));
                search.WriteRows(direct, std::span<const CutEnzyme>(all), s, circular, threads);
                ASSERT_EQ(direct.str(), lists.str()) << s.size() << (circular ? " circular " : " linear ") << threads;
            }
}

// Rows of hundreds of thousands of cuts are written in pieces by position,
// on several threads: one-letter sites on both strands with cuts outside
// the site (some over the origin on a circle), a two-cut enzyme and one with
// unknown cuts, so that pieces split single lists and merged ones alike.
TEST(CutSearch, LongRowsWrittenInPiecesEqualRowsOfTheLists) {
    std::mt19937 random(54);
    std::vector<CutEnzyme> set(4);
    set[0] = CutEnzyme{.name = "OneC", .site = "C", .topCut = 11, .bottomCut = 9};
    set[1] = CutEnzyme{.name = "Two", .site = "GNC", .topCut = -3, .bottomCut = -2, .twoCuts = true, .topCut2 = 5,
                       .bottomCut2 = 6};
    set[2] = CutEnzyme{.name = "Unknown", .site = "S", .cutsKnown = false};
    set[3] = CutEnzyme{.name = "Rare", .site = "GAATTC", .topCut = 1, .bottomCut = 5};
    const CutSearch search(set);
    const std::string genome = testdata::RandomDna(random, 1500000, "ACGT");
    for (const bool circular : {false, true})
        for (const int threads : {1, 2, 3}) {
            std::ostringstream lists, direct;
            WriteCutRows(lists, std::span<const CutEnzyme>(set), search.CompactCuts(genome, circular, threads));
            search.WriteRows(direct, std::span<const CutEnzyme>(set), genome, circular, threads);
            ASSERT_EQ(direct.str(), lists.str()) << (circular ? "circular " : "linear ") << threads;
        }
}

// A stop is heard between pieces of the sequence: what came before it is
// what the whole search finds there, and nothing after it is searched.
TEST(CutSearch, StopEndsTheSearchBetweenPieces) {
    std::mt19937 random(61);
    const std::string s = testdata::RandomDna(random, std::size_t{9} << 20);
    const std::vector<CutEnzyme> classic = ClassicEnzymes();
    const CutSearch search(classic);
    const auto whole = search.Cuts(s, false);
    EXPECT_EQ(search.Cuts(s, false, 1, [] { return false; }), whole);

    int asked = 0;
    const auto stopped = search.Cuts(s, false, 1, [&asked] { return ++asked > 1; });
    EXPECT_EQ(asked, 2);
    const std::int64_t piece = std::int64_t{4} << 20;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < classic.size(); ++i) {
        std::vector<std::int64_t> before;
        for (const std::int64_t c : whole[i])
            if (c < piece) before.push_back(c);
        // A cut just past the piece's end belongs to a site that starts in it.
        std::vector<std::int64_t> found;
        for (const std::int64_t c : stopped[i]) {
            if (c < piece) {
                found.push_back(c);
            } else {
                EXPECT_LT(c, piece + 64) << classic[i].name;
            }
        }
        EXPECT_EQ(found, before) << classic[i].name;
        kept += found.size();
    }
    EXPECT_GT(kept, 0U);
}

TEST(CutSearch, SitesAndCutsAcrossTheOrigin) {
    // EcoRI read over the origin of a circle (TTC|GAA), FokI's cut 9 bases
    // past its site landing beyond the origin.
    const std::vector<CutEnzyme> set{Rebase("EcoRI"), Rebase("FokI")};
    const std::string circle = "TTCAAAAAAAAAAAAAAAAGGATGAAAGAA";
    const auto cuts = FindCuts(circle, set, true);
    EXPECT_EQ(cuts[0], (std::vector<std::int64_t>{28}));
    EXPECT_EQ(cuts[1], (std::vector<std::int64_t>{3}));  // 19 + 14 = 33, past the 30-base origin
    const auto linear = FindCuts(circle, set, false);
    EXPECT_TRUE(linear[0].empty());
    EXPECT_TRUE(linear[1].empty());
}

TEST(EnzymeSets, CustomEnzymes) {
    struct Case {
        std::string name, site, cuts, error;
    };
    const Case cases[] = {
        {"MyI", "gaattc", "1/5", ""},
        {"MyII", "GAANNNNTTC", "-8/-2, 20/14", ""},
        {"MyIII", "GAA TTC", "+1/5", ""},
        {"", "GAATTC", "1/5", "the enzyme needs a name"},
        {"Tab\tI", "GAATTC", "1/5", "the name holds a control character or a tab"},
        {"X", "GAAXTC", "1/5", "the site holds 'X', which is not an IUPAC base code"},
        {"X", "GAAUTC", "1/5", "the site holds 'U', which is not an IUPAC base code"},
        {"X", "", "1/5", "the site is empty"},
        {"X", "NNNN", "1/5", "the site has no base other than N"},
        {"X", "GAATTC", "1", "the cuts must be written top/bottom (for example 1/5), or two such pairs"},
        {"X", "GAATTC", "1/5 2/6 3/7", "the cuts must be written top/bottom (for example 1/5), or two such pairs"},
        {"X", "GAATTC", "a/b", "the cuts must be written top/bottom (for example 1/5), or two such pairs"},
        {"X", "GAATTC", "1/5000", "a cut lies more than 64 bases outside the site"},
        {"X", "GAATTC", "-65/5", "a cut lies more than 64 bases outside the site"},
    };
    for (const Case& c : cases) {
        const CustomEnzymeResult r = MakeCustomEnzyme(c.name, c.site, c.cuts);
        EXPECT_EQ(r.error, c.error) << c.name << " " << c.site << " " << c.cuts;
        if (!c.error.empty()) continue;
        EXPECT_TRUE(r.enzyme.custom);
        // What CutsText writes, MakeCustomEnzyme reads back.
        const CustomEnzymeResult again = MakeCustomEnzyme(r.enzyme.name, r.enzyme.site, CutsText(r.enzyme));
        EXPECT_EQ(again.enzyme, r.enzyme);
    }
    const CutEnzyme two = MakeCustomEnzyme("MyII", "GAANNNNTTC", "-8/-2 20/14").enzyme;
    EXPECT_TRUE(two.twoCuts);
    EXPECT_EQ(std::tuple(two.topCut, two.bottomCut, two.topCut2, two.bottomCut2), std::tuple(-8, -2, 20, 14));
}

TEST(EnzymeSets, SetFileOfNames) {
    const std::vector<CutEnzyme> custom{MakeCustomEnzyme("Mine", "GGGG", "2/2").enzyme};
    const NameListResult r =
        ParseNameList("# my set\r\nEcoRI\r\n\r\necor i\nBamH I\nNoSuchI\n  mine \nHind 3\n", custom);
    std::vector<std::string> names;
    for (const CutEnzyme& e : r.enzymes) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"EcoRI", "BamHI", "Mine"}));
    EXPECT_EQ(r.problems, (std::vector<std::string>{"line 6: unknown enzyme 'NoSuchI'",
                                                    "line 8: unknown enzyme 'Hind 3'"}));
}

TEST(EnzymeSets, SettingsKeepEverything) {
    EnzymeSettings settings;
    settings.custom.push_back(MakeCustomEnzyme("Mine I", "GANTC", "1/4").enzyme);
    settings.custom.push_back(MakeCustomEnzyme("Two", "GAANNNNTTC", "-8/-2 20/14").enzyme);
    settings.sets.push_back(UserSet{"Cloning", {"EcoRI", "BamH I", "Mine I"}});
    settings.sets.push_back(UserSet{"Empty", {}});
    const SettingsLoadResult back = LoadEnzymeSettings(SaveEnzymeSettings(settings));
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.settings, settings);

    // A text edited by hand into garbage: every good line read, every other
    // one kept and written back, each named in a problem.
    const std::string garbage =
        "basepad-enzymes\t1\r\n"
        "enzyme\tGood\tGAATTC\t1/5\n"
        "enzyme\tBad\tGAQTTC\t1/5\n"
        "enzyme\tShort\n"
        "set\tS\tEcoRI\tNoSuchI\n"
        "\x01\xff random bytes\n"
        "enzyme\tGood\tGGCC\t2/2\n"
        "set\n";
    const SettingsLoadResult r = LoadEnzymeSettings(garbage);
    ASSERT_EQ(r.settings.custom.size(), 1u);
    EXPECT_EQ(r.settings.custom[0].name, "Good");
    ASSERT_EQ(r.settings.sets.size(), 1u);
    EXPECT_EQ(r.settings.sets[0].enzymes, (std::vector<std::string>{"EcoRI", "NoSuchI"}));
    const NameListResult used = ResolveUserSet(r.settings.sets[0], r.settings.custom);
    EXPECT_EQ(used.enzymes.size(), 1u);
    EXPECT_EQ(used.problems, (std::vector<std::string>{"line 2: unknown enzyme 'NoSuchI'"}));
    EXPECT_EQ(r.problems, (std::vector<std::string>{
                              "line 3: the site holds 'Q', which is not an IUPAC base code",
                              "line 4: an enzyme line needs a name, a site and cuts",
                              "line 6: not an enzyme or a set",
                              "line 7: a second enzyme named 'Good'",
                              "line 8: a set line needs a name",
                          }));
    const SettingsLoadResult again = LoadEnzymeSettings(SaveEnzymeSettings(r.settings));
    EXPECT_EQ(again.settings.unread, r.settings.unread);
    EXPECT_EQ(again.settings.custom, r.settings.custom);
}

TEST(EnzymeSets, Isoschizomers) {
    // SmaI and XmaI share CCCGGG but cut it differently; BsmI's site written
    // from the other strand (GCATTC) is the same site.
    std::vector<CutEnzyme> set{Rebase("SmaI"), Rebase("XmaI"), Rebase("EcoRI"), Rebase("BsmI")};
    set.push_back(MakeCustomEnzyme("MsbI", "GCATTC", std::to_string(6 - Rebase("BsmI").bottomCut) + "/" +
                                                         std::to_string(6 - Rebase("BsmI").topCut))
                      .enzyme);
    set.push_back(MakeCustomEnzyme("Other", "GCATTC", "1/5").enzyme);
    using Groups = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(GroupIsoschizomers(set, false), (Groups{{0, 1}, {2}, {3, 4, 5}}));
    EXPECT_EQ(GroupIsoschizomers(set, true), (Groups{{0}, {1}, {2}, {3, 4}, {5}}));
}

TEST(EnzymeSets, SelectByCutCount) {
    const std::vector<std::size_t> counts{0, 1, 3, 1, 0};
    EXPECT_EQ(EnzymesWithCutCount(counts, 1), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(EnzymesWithCutCount(counts, 0), (std::vector<std::size_t>{0, 4}));
}

// BplI (8/13)GAGNNNNNCTC(13/8) cuts on both sides of each site. Near the end
// of a line the first site's right cut falls off while the second site's
// left cut stays (Biopython 1.80 loses that one: it lists the cuts site by
// site and stops at the first past the end, giving only 53).
TEST(CutSearch, TwoCutEnzymeNearTheEnd) {
    const std::vector<CutEnzyme> set{Rebase("BplI")};
    const std::string s = std::string(60, 'T') + "GAGAAAAACTC" + "GAGAAAAACTC" + "T";
    EXPECT_EQ(FindCuts(s, set, false)[0], (std::vector<std::int64_t>{52, 63}));
    // On the circle the right cuts come round: 61 + 24 - 83 = 2, 72 + 24 - 83 = 13.
    EXPECT_EQ(FindCuts(s, set, true)[0], (std::vector<std::int64_t>{1, 12, 52, 63}));
}

}  // namespace
}  // namespace basepad
