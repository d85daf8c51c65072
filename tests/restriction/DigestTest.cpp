#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Strand.h"
#include "documents/SequenceFile.h"
#include "restriction/Digest.h"
#include "restriction/TextMap.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

const Enzyme& Named(std::string_view name) {
    const Enzyme* e = FindEnzyme(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? *e : EnzymeTable().front();
}

// Every start p of the circle from which the site reads, base by base round
// the origin: the definition the fast search must meet.
std::vector<std::int64_t> BruteCircularSites(const std::string& s, std::string_view site) {
    std::vector<std::int64_t> out;
    if (site.empty() || site.size() > s.size()) return out;
    for (std::size_t p = 0; p < s.size(); ++p) {
        bool all = true;
        for (std::size_t k = 0; k < site.size() && all; ++k) all = s[(p + k) % s.size()] == site[k];
        if (all) out.push_back(static_cast<std::int64_t>(p) + 1);
    }
    return out;
}

TEST(CircularSites, OriginSpanningSitesCountOnceAtTheirFirstBase) {
    struct Case { std::string sequence; std::string site; std::vector<std::int64_t> linear, circular; };
    const Case cases[] = {
        {"ATTCAAAAGA", "GAATTC", {}, {9}},           // palindrome over the origin
        {"AAAAGAATTC", "GAATTC", {5}, {5}},          // ends exactly on the last base: not counted again
        {"GAATTCAAAA", "GAATTC", {1}, {1}},
        {"AATTCG", "GAATTC", {}, {6}},               // circle exactly as long as the site
        {"GAAT", "GAATTC", {}, {}},                  // circle shorter than the site
        {"ATGAAAAGG", "GGATG", {}, {8}},             // non-palindrome, as written
        {"CCAAAAACAT", "CATCC", {}, {8}},            // its complement, as written
        {"CGCG", "GCGC", {}, {2, 4}},                // overlapping, both over the origin
        {"ATTCNNGA", "GAATTC", {}, {7}},          // N inside the circle, not in the site
        {"TTCAAAGAN", "GAATTC", {}, {}},         // N in the site over the origin
        {"", "GATC", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSitesOn(c.sequence, c.site, false), c.linear) << c.sequence << " " << c.site;
        EXPECT_EQ(FindSitesOn(c.sequence, c.site, true), c.circular) << c.sequence << " " << c.site;
    }
}

TEST(CircularSites, AllTableSitesMatchTheBaseByBaseDefinition) {
    std::vector<std::string_view> sites;
    for (const Enzyme& e : EnzymeTable()) sites.push_back(e.site);
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        // Short circles too, and sites planted over the origin.
        std::string s(rng() % 40, 'A');
        for (char& c : s) c = "ACGTN"[rng() % (round % 2 ? 5 : 4)];
        if (s.size() >= 8) {
            const std::string_view site = sites[rng() % sites.size()];
            const std::size_t split = 1 + rng() % (site.size() - 1);
            s.replace(s.size() - split, split, site.substr(0, split));
            s.replace(0, site.size() - split, site.substr(split));
        }
        const auto all = FindAllCircularSites(s, sites);
        for (std::size_t i = 0; i < sites.size(); ++i) ASSERT_EQ(all[i], BruteCircularSites(s, sites[i])) << s;
    }
}

TEST(CircularSites, RowsAndMapFollowTheTopology) {
    auto rows = EnzymeTableRows();
    SearchAllRows(rows, testdata::UpperFixtureSequence("pBR322.gb"), true);
    const auto ecoRI = std::find_if(rows.begin(), rows.end(), [](const EnzymeRow& r) { return r.Name == "EcoR I"; });
    EXPECT_EQ(ecoRI->Cuts, "1");  // pBR322 numbering starts inside its EcoR I site
    EXPECT_EQ(ecoRI->Positions, "4359,");
    SearchAllRows(rows, testdata::UpperFixtureSequence("pBR322.gb"), false);
    EXPECT_EQ(ecoRI->Cuts, "0");

    TextMap map("ATTCAAAAGA", true);
    map.DrawAllSites(EnzymeTableRows());
    EXPECT_EQ(map.Line(8).substr(0, 10), "        |.");
    EXPECT_EQ(map.Line(7).substr(8, 6), "EcoR I");
}

TEST(EnzymeCuts, PalindromesCutSymmetricallyAndEveryCutIsNearItsSite) {
    for (const Enzyme& e : EnzymeTable()) {
        const auto size = static_cast<int>(e.site.size());
        if (ReverseComplement(e.site) == e.site) {
            EXPECT_EQ(e.topCut + e.bottomCut, size) << e.name;
        }
        EXPECT_TRUE(e.topCut >= -20 && e.topCut <= size + 20 && e.bottomCut >= -20 && e.bottomCut <= size + 20);
    }
    // The one-pass count agrees with each enzyme's own cuts.
    const std::string plasmid = testdata::UpperFixtureSequence("pBR322.gb");
    for (const bool circular : {false, true}) {
        const auto counts = CutCounts(plasmid, EnzymeTable(), circular);
        for (std::size_t i = 0; i < EnzymeTable().size(); ++i)
            EXPECT_EQ(counts[i], CutPositions(plasmid, EnzymeTable()[i], circular).size()) << EnzymeTable()[i].name;
    }
    EXPECT_EQ(FindEnzyme("ecori"), FindEnzyme("EcoR I"));
    EXPECT_EQ(FindEnzyme("Sau3A")->name, "Sau 3A");
    EXPECT_EQ(FindEnzyme("Foo I"), nullptr);
}

std::string Describe(const std::vector<Fragment>& fragments) {
    std::string out;
    for (const Fragment& f : fragments) {
        out += std::to_string(f.from) + "-" + std::to_string(f.to) + ":" + std::to_string(f.length) + ":" + f.left +
               ":" + f.right + (f.uncutCircle ? ":circle" : "") + " ";
    }
    return out;
}

TEST(Digest, FragmentsWithTheirEnds) {
    const std::string pad(20, 'A');
    struct Case { std::string sequence; std::vector<std::string> enzymes; bool circular; std::string expected; };
    const Case cases[] = {
        {pad, {"EcoR I"}, false, "1-20:20:: "},
        {pad, {"EcoR I"}, true, "1-20:20:::circle "},
        {"", {"EcoR I"}, true, ""},
        // One cut on a circle: one linear piece of the full length.
        {"AAGAATTCAA", {"EcoR I"}, true, "4-3:10:EcoR I:EcoR I "},
        {"AAGAATTCAA", {"EcoR I"}, false, "1-3:3::EcoR I 4-10:7:EcoR I: "},
        // The site over the origin cuts a circle only.
        {"ATTCAAAAGA", {"EcoR I"}, true, "10-9:10:EcoR I:EcoR I "},
        {"ATTCAAAAGA", {"EcoR I"}, false, "1-10:10:: "},
        // A cut at the origin itself.
        {"GATCAAAAAA", {"Mbo I"}, true, "1-10:10:Mbo I:Mbo I "},
        {"GATCAAGATCAA", {"Mbo I"}, true, "1-6:6:Mbo I:Mbo I 7-12:6:Mbo I:Mbo I "},
        // Two enzymes cutting at the same place share the end.
        {"AAGATCAAAAGATCAA", {"Mbo I", "Sau 3A"}, false,
         "1-2:2::Mbo I/Sau 3A 3-10:8:Mbo I/Sau 3A:Mbo I/Sau 3A 11-16:6:Mbo I/Sau 3A: "},
        {"AAGAATTCAAACTGCAGAA", {"Pst I", "EcoR I"}, true, "4-16:13:EcoR I:Pst I 17-3:6:Pst I:EcoR I "},
        // Fok I cuts 9/13 beyond its site, on whichever strand the site stands;
        // a cut past a linear end is lost, a circle wraps it.
        {"AGGATGAAAAAAAAAAAAAAAAAAA", {"Fok I"}, false, "1-15:15::Fok I 16-25:10:Fok I: "},
        {"AAAAAAAAAAAAAAAAAAACATCCA", {"Fok I"}, false, "1-6:6::Fok I 7-25:19:Fok I: "},
        {"AAAAAAAAAAAAAAAAAAAAGGATG", {"Fok I"}, false, "1-25:25:: "},
        {"AAAAAAAAAAAAAAAAAAAAGGATG", {"Fok I"}, true, "10-9:25:Fok I:Fok I "},
        // BsaM I GAATGC(1/-1) and its complement GCATTC.
        {"AAGAATGCAAAA", {"BsaM I"}, false, "1-9:9::BsaM I 10-12:3:BsaM I: "},
        {"AAGCATTCAAAA", {"BsaM I"}, false, "1-3:3::BsaM I 4-12:9:BsaM I: "},
    };
    for (const Case& c : cases) {
        std::vector<Enzyme> enzymes;
        for (const std::string& name : c.enzymes) enzymes.push_back(Named(name));
        EXPECT_EQ(Describe(Digest(c.sequence, enzymes, c.circular)), c.expected)
            << c.sequence << (c.circular ? " circular" : " linear");
    }
}

std::vector<std::int64_t> ParseLengths(const std::string& text) {
    std::vector<std::int64_t> lengths;
    std::istringstream in(text);
    for (std::string n; std::getline(in, n, ',');) lengths.push_back(std::stoll(n));
    return lengths;
}

// Fragment lengths of real plasmids, single and double digests, linear and
// circular, as Biopython and EMBOSS restrict give them
// (scripts/peer_digests.py wrote the fixture).
TEST(Digest, FragmentLengthsEqualThePeers) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_digests.tsv");
    ASSERT_TRUE(in);
    std::map<std::string, std::string> sequences;
    int compared = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) f.push_back(cell);
        ASSERT_EQ(f.size(), 5u) << line;
        if (!sequences.count(f[0])) sequences[f[0]] = testdata::UpperFixtureSequence(f[0]);
        std::vector<Enzyme> enzymes;
        std::istringstream names(f[2]);
        for (std::string name; std::getline(names, name, '+');) enzymes.push_back(Named(name));
        std::vector<std::int64_t> lengths;
        for (const Fragment& fragment : Digest(sequences[f[0]], enzymes, f[1] == "circular"))
            lengths.push_back(fragment.length);
        std::sort(lengths.rbegin(), lengths.rend());
        EXPECT_EQ(lengths, ParseLengths(f[3])) << "Biopython: " << f[0] << " " << f[1] << " " << f[2];
        EXPECT_EQ(lengths, ParseLengths(f[4])) << "EMBOSS: " << f[0] << " " << f[1] << " " << f[2];
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace basepad
