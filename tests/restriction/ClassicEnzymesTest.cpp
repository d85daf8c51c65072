/*
 * Tests the classic enzyme table and its searches. EnzymeTableRows gives blank rows that
 * SearchAllRows fills as count and position text. FindAllSites must equal FindSites run per site,
 * including on threads, as compact lists, as counts, and fed in pieces through SiteSearch. FillRow
 * formats a row, and SortByCuts and SortByName reorder rows with every field kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/Strand.h"
#include "documents/SequenceFile.h"
#include "restriction/ClassicEnzymes.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

// Collects names in row order so that two orderings compare as one vector.
std::vector<std::string> Names(const std::vector<EnzymeRow>& rows) {
    std::vector<std::string> names;
    for (const EnzymeRow& row : rows) names.push_back(row.Name);
    return names;
}

TEST(EnzymeTable, FiftyNineRowsInNameOrderWithPlainSites) {
    const auto rows = EnzymeTableRows();
    ASSERT_EQ(rows.size(), 59u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const EnzymeRow& a, const EnzymeRow& b) { return a.Name < b.Name; }));
    // bySite groups names by identical site to reveal isoschizomers; oneStrand gathers sites that
    // differ from their reverse complement.
    std::map<std::string, std::vector<std::string>> bySite;
    std::set<std::string> oneStrand;
    for (const EnzymeRow& row : rows) {
        EXPECT_TRUE(row.Cuts.empty() && row.Positions.empty());
        EXPECT_TRUE(row.Site.size() == 4 || row.Site.size() == 5 || row.Site.size() == 6 || row.Site.size() == 8);
        EXPECT_EQ(row.Site.find_first_not_of("ACGT"), std::string::npos) << row.Name;
        bySite[row.Site].push_back(row.Name);
        if (ReverseComplement(row.Site) != row.Site) oneStrand.insert(row.Name);
    }
    // Bbu I is an isoschizomer of Sph I.
    const std::map<std::string, std::vector<std::string>> shared = {
        {"CGGCCG", {"BstZ I", "Eco52 I"}}, {"GATC", {"Mbo I", "Sau 3A"}},   {"GCATGC", {"Bbu I", "Sph I"}},
        {"GCGC", {"Cfo I", "Hha I"}},      {"GGTACC", {"Acc65 I", "Kpn I"}},
    };
    // Only sites held by two or more names are kept, so exactly these five shared sites are
    // allowed.
    std::map<std::string, std::vector<std::string>> found;
    for (const auto& [site, names] : bySite)
        if (names.size() > 1) found[site] = names;
    EXPECT_EQ(found, shared);
    EXPECT_EQ(oneStrand, (std::set<std::string>{"Alw I", "BsaM I", "Fok I"}));
}

TEST(SearchAllRows, CountsAndPositionsOfTheExactSites) {
    // Puts GAATTC at 0-based 149 of 300 A's; keeping bases 101 to 200 moves it to 0-based 49,
    // which is reported as position 50.
    std::string selection(300, 'A');
    selection.replace(149, 6, "GAATTC");
    selection = selection.substr(100, 100);  // bases 101 to 200: positions count from the selection

    struct Case { std::string text; const char* name; const char* cuts; const char* positions; };
    const Case cases[] = {
        {"GAATTC", "EcoR I", "1", "1,"},   {"gaattc", "EcoR I", "1", "1,"},
        {"GCGCGC", "Cfo I", "2", "1,3,"},  {"GCGCGC", "Hha I", "2", "1,3,"},
        {"GCGCGC", "BssH II", "1", "1,"},  {"GGATCC", "BamH I", "1", "1,"},
        {"GGATCC", "Alw I", "1", "1,"},    {"GGATCC", "Mbo I", "1", "2,"},
        {"GGATCC", "Sau 3A", "1", "2,"},   {"GAANTC", "EcoR I", "0", ""},
        {"", "EcoR I", "0", ""},           {"GAATT", "EcoR I", "0", ""},
        {"GCATGC", "Bbu I", "1", "1,"},    {"GCATGC", "Sph I", "1", "1,"},
        {"GGATGC", "Bbu I", "0", ""},      {"GGATGC", "Fok I", "1", "1,"},
        {"GCATCC", "Alw I", "0", ""},      // only the written strand is searched
        {"GCGGCCGC", "Not I", "1", "1,"},  {"AGCTAAAGCTTTAGCT", "Alu I", "3", "1,7,13,"},
        {selection, "EcoR I", "1", "50,"},
        // Ambiguity codes match nothing concrete.
        {"GAATTCGRATTC", "EcoR I", "1", "1,"}, {"GCGCSC", "Hha I", "1", "1,"},
        {"GGATCY", "BamH I", "0", ""},
    };
    for (const Case& c : cases) {
        auto rows = EnzymeTableRows();
        SearchAllRows(rows, UpperCaseSequence(c.text));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const EnzymeRow& r) { return r.Name == c.name; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->Cuts, c.cuts) << c.text << " " << c.name;
        EXPECT_EQ(row->Positions, c.positions) << c.text << " " << c.name;
    }
}

TEST(FindAllSites, SameListsAsFindSitesPerSite) {
    std::vector<std::string> owned;
    // owned keeps the site strings alive, because the string_views in sites point into it and it
    // must not grow after they are made.
    for (const Enzyme& e : EnzymeTable()) owned.emplace_back(e.site);
    // Sites the one-pass search cannot code fall back to the plain search.
    for (const char* odd : {"A", "ACGTACG", "GCGGCCGCA", "GAANTC", "gaattc", "", "GATC"}) owned.emplace_back(odd);
    const std::vector<std::string_view> sites(owned.begin(), owned.end());

    // Covers an empty sequence, overlapping sites, N, and mixed case. The fixed seed 5 makes the
    // random sequences repeatable: odd i use ACGT only, even i add N, lower case and '-', and a
    // length of zero is possible.
    std::vector<std::string> sequences = {"", "GCGCGCGC", "GATCNGATC", "GATCgatcGATC"};
    std::mt19937 rng(5);
    for (int i = 0; i < 40; ++i) {
        const std::string letters = i % 2 ? "ACGT" : "ACGTACGTACGTNag-";
        std::string s(rng() % 3000, ' ');
        for (char& c : s) c = letters[rng() % letters.size()];
        sequences.push_back(s);
    }
    // Each fixture is searched raw and upper-cased, because the lower-case form must find no table
    // site.
    for (const char* name : {"pBR322.gb", "NC_005816.gb", "NC_001802lc.fna", "hg38.fa"}) {
        sequences.push_back(testdata::FixtureSequence(name));                     // lower case: no site of the table
        sequences.push_back(UpperCaseSequence(testdata::FixtureSequence(name)));
    }
    for (const std::string& s : sequences) {
        const auto all = FindAllSites(s, sites);
        // FindAllSites returns one list per site, in the order of sites.
        ASSERT_EQ(all.size(), sites.size());
        for (std::size_t i = 0; i < sites.size(); ++i)
            ASSERT_EQ(all[i], FindSites(s, sites[i])) << "site '" << sites[i] << "' in " << s.substr(0, 40);
    }
}

// The block-parallel search, its 32-bit and counting forms give the
// single-threaded lists; blocks of a few hundred kb start and end inside
// sites, N runs and odd sites.
TEST(FindAllSites, ThreadedBlocksGiveTheSingleThreadedLists) {
    std::vector<std::string> owned;
    for (const Enzyme& e : EnzymeTable()) owned.emplace_back(e.site);
    for (const char* odd : {"GCGGCCGCA", "GAANTC", "ACGTACG"}) owned.emplace_back(odd);
    const std::vector<std::string_view> sites(owned.begin(), owned.end());
    std::mt19937 rng(17);
    // Random text stays mostly ACGT, with some N, so planted sites also form overlaps of their
    // own.
    for (const std::size_t length : {std::size_t{600000}, std::size_t{1100000}, std::size_t{1300007}}) {
        std::string s;
        while (s.size() < length) {
            // A quarter of the steps append a whole site, so sites are dense and straddle block
            // edges.
            if (rng() % 4 == 0) s += sites[rng() % sites.size()];
            else s += "ACGTACGTN"[rng() % 9];
        }
        // The single-threaded result is the reference for every thread count.
        const auto single = FindAllSites(s, sites);
        for (const int threads : {2, 3, 5}) {
            EXPECT_EQ(FindAllSites(s, sites, threads), single) << length << " on " << threads;
            const auto compact = FindAllSitesCompact(s, sites, threads);
            const auto counts = CountAllSites(s, sites, threads);
            for (std::size_t i = 0; i < sites.size(); ++i) {
                // Compact lists are compared element by element with std::equal, and each count
                // must equal the length of its reference list.
                ASSERT_TRUE(std::equal(compact[i].begin(), compact[i].end(), single[i].begin(), single[i].end()))
                    << sites[i];
                ASSERT_EQ(counts[i], static_cast<std::int64_t>(single[i].size())) << sites[i];
            }
        }
    }
}

// Pieces searched one after the other add up to the whole search.
TEST(SiteSearch, PiecesAddUpToTheWholeSearch) {
    std::vector<std::string> owned;
    for (const Enzyme& e : EnzymeTable()) owned.emplace_back(e.site);
    owned.emplace_back("GAANTC");
    const std::vector<std::string_view> sites(owned.begin(), owned.end());
    std::mt19937 rng(3);
    std::string s;
    while (s.size() < 20000) s += rng() % 3 == 0 ? std::string(sites[rng() % sites.size()]) : std::string(1, "ACGTN"[rng() % 5]);
    // One SiteSearch serves every step. Find appends what it finds to lists, so results build up
    // over consecutive pieces. The last end may pass s.size().
    const SiteSearch search(sites);
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{100}, std::size_t{4096}}) {
        std::vector<std::vector<std::int64_t>> lists(sites.size());
        // Step 1 gives one-base pieces, so every site of two or more bases crosses piece borders.
        for (std::size_t begin = 0; begin < s.size(); begin += step) search.Find(s, begin, begin + step, lists);
        EXPECT_EQ(lists, FindAllSites(s, sites)) << step;
    }
}

TEST(FillRow, CountThenEveryPositionWithAComma) {
    EnzymeRow row{"EcoR I", "GAATTC", "", ""};
    // Cuts becomes the count as decimal text, and each position is written followed by a comma.
    FillRow(row, {12, 340});
    EXPECT_EQ(row.Cuts, "2");
    EXPECT_EQ(row.Positions, "12,340,");
    // An empty list writes "0" and no positions.
    FillRow(row, {});
    EXPECT_EQ(row.Cuts, "0");
    EXPECT_EQ(row.Positions, "");
}

TEST(SortByCuts, StableAscendingByTheNumber) {
    std::vector<EnzymeRow> rows = {{"a", "", "2", "x"}, {"b", "", "0", ""}, {"c", "", "1", "y"},
                                   {"d", "", "0", ""},  {"e", "", "150", "z"}, {"f", "", "99", "w"}};
    // Counts are ordered as numbers, so "99" comes before "150" where text order would not. Equal
    // counts keep their input order, so b stays before d.
    SortByCuts(rows);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"b", "d", "c", "a", "f", "e"}));
    EXPECT_EQ(rows[3].Positions, "x");  // every field goes with its row
}

TEST(SortByName, RestoresTheTableOrderAfterSortByCuts) {
    auto rows = EnzymeTableRows();
    // pBR322 gives counts that differ enough that sorting by cuts must change the order, which the
    // ASSERT_NE requires.
    SearchAllRows(rows, UpperCaseSequence(testdata::FixtureSequence("pBR322.gb")));
    const auto table = rows;
    SortByCuts(rows);
    ASSERT_NE(Names(rows), Names(table));
    SortByName(rows);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, table[i].Name);
        EXPECT_EQ(rows[i].Positions, table[i].Positions);
    }

    // Seed 9 makes the shuffle repeatable; SortByName must still give the table order.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(9));
    SortByName(rows);
    EXPECT_EQ(Names(rows), Names(table));
}

TEST(SortByName, EditedNamesSortByTheirNewTextLettersBeforeCase) {
    std::vector<EnzymeRow> rows = {{"Xho I", "", "", ""}, {"bam", "", "", ""}, {"BamH I", "", "", ""},
                                   {"Aaa I", "", "", ""}, {"Bam", "", "", ""}, {"Cla I", "", "", ""}};
    // Letters are compared before case, so "bam" and "Bam" sit together ahead of "BamH I". Between
    // them, lower case comes first, and the shorter prefix precedes the longer name.
    SortByName(rows);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Aaa I", "bam", "Bam", "BamH I", "Cla I", "Xho I"}));
}

}  // namespace
}  // namespace basepad
