// The sites and ORFs a map shows, found from the sequence: each site marked at
// the first base after the top-strand cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MapFixtures.h"
#include "graphicmap/MapSites.h"
#include "restriction/CutSearch.h"
#include "restriction/EnzymeSets.h"

namespace basepad::graphicmap {
namespace {

std::int64_t PositionOf(const std::vector<MapSite>& sites, const std::string& name) {
    const auto it = std::find_if(sites.begin(), sites.end(), [&](const MapSite& s) { return s.name == name; });
    return it == sites.end() ? -1 : it->position;
}

TEST(MapSites, SitesAreMarkedAfterTheCut) {
    auto pbr322 = testing::GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/pBR322.gb");
    const std::vector<MapSite> singles = CutSites(pbr322->sequence, ClassicEnzymes(), true, true);
    // G^AATTC at 4359, A^AGCTT at 29, G^GATCC at 375.
    for (const auto& [name, position] :
         {std::pair{"EcoR I", 4360}, std::pair{"Hind III", 30}, std::pair{"BamH I", 376}})
        EXPECT_EQ(PositionOf(singles, name), position) << name;
    // Enzymes cutting more than once are left out of the single cutters only.
    EXPECT_EQ(PositionOf(singles, "Taq I"), -1);
    const std::vector<MapSite> all = CutSites(pbr322->sequence, ClassicEnzymes(), true, false);
    EXPECT_GT(std::count_if(all.begin(), all.end(), [](const MapSite& s) { return s.name == "Taq I"; }), 1);

    // A site across the origin of a circle cutting at its end marks base 1;
    // the same text as a line has no site.
    const std::vector<CutEnzyme> ecoRI = {*FindByName(ClassicEnzymes(), "EcoR I")};
    const std::string text = "AATTCAAAAAAG";
    const std::vector<MapSite> circle = CutSites(text, ecoRI, true, false);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].position, 1);
    EXPECT_TRUE(CutSites(text, ecoRI, false, false).empty());
}

// The map is read to choose enzymes by, so it counts as a digest cuts: both
// strands, even for the classic table's written-strand enzymes (pBAD30:
// BsaM I 2, Alw I 14, Fok I 11, where the written strand alone gives 0, 9, 7).
TEST(MapSites, CountsLookOnBothStrandsAsTheDigest) {
    auto pbad30 = testing::GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/pBAD30.gb");
    const std::vector<CutEnzyme> classic = ClassicEnzymes();
    const std::vector<MapSite> all = CutSites(pbad30->sequence, classic, true, false);
    const auto digestCuts = FindCuts(pbad30->sequence, OnBothStrands(classic), true);
    for (const auto& [name, expected] : {std::pair{"BsaM I", 2}, std::pair{"Alw I", 14}, std::pair{"Fok I", 11}}) {
        const std::string wanted = name;
        const auto marks = std::count_if(all.begin(), all.end(), [&](const MapSite& s) { return s.name == wanted; });
        EXPECT_EQ(marks, expected) << name;
        const auto index = static_cast<std::size_t>(FindByName(classic, name) - classic.data());
        EXPECT_EQ(static_cast<std::size_t>(marks), digestCuts[index].size()) << name;
    }
}

// pBR322's EcoRI site is also cut by its isoschizomers: one label, under the
// enzyme sold with the most specific site, the others in `also`, and every
// name spelt as the data spells it whatever set found it.
TEST(MapSites, OneLabelACutPosition) {
    auto pbr322 = testing::GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/pBR322.gb");
    const auto commercial = CommercialEnzymes();
    const std::vector<MapSite> raw = CutSites(pbr322->sequence, commercial, true, true);
    const std::vector<MapSite> grouped = GroupSites(raw, commercial);
    ASSERT_FALSE(grouped.empty());
    EXPECT_LT(grouped.size(), raw.size());
    for (std::size_t i = 1; i < grouped.size(); ++i) EXPECT_LT(grouped[i - 1].position, grouped[i].position);
    const auto at4360 = std::find_if(grouped.begin(), grouped.end(), [](const MapSite& s) { return s.position == 4360; });
    ASSERT_NE(at4360, grouped.end());
    EXPECT_EQ(at4360->name, "EcoRI");
    for (const char* other : {"ApoI", "XapI", "AcsI"})
        if (PositionOf(raw, other) == 4360) EXPECT_NE(at4360->also.find(other), std::string::npos) << other;

    const auto classic = ClassicEnzymes();
    const std::vector<MapSite> classicSites = GroupSites(CutSites(pbr322->sequence, classic, true, true), classic);
    for (const auto& [name, position] : {std::pair{"EcoRI", 4360}, std::pair{"HindIII", 30}, std::pair{"BamHI", 376}})
        EXPECT_EQ(PositionOf(classicSites, name), position) << name;
    EXPECT_EQ(PositionOf(classicSites, "EcoR I"), -1);

    // Sites of six bases or more: EcoRI's six, BglI's eleven with five N, not TaqI's four.
    const auto six = WithSiteOfAtLeast(commercial, 6);
    auto has = [&](const char* name) { return FindByName(six, name) != nullptr; };
    EXPECT_TRUE(has("EcoRI"));
    EXPECT_TRUE(has("BglI"));
    EXPECT_FALSE(has("TaqI"));
    EXPECT_FALSE(has("Sau3AI"));
}

TEST(MapSites, OrfsComeLowerEndFirst) {
    // ATG AAA CCC TAA on the top strand at 1..12, and the same read on the
    // bottom strand at 7..18.
    auto has = [](const std::vector<MapOrf>& orfs, std::int64_t from, std::int64_t to, int strand) {
        return std::any_of(orfs.begin(), orfs.end(),
                           [&](const MapOrf& o) { return o.from == from && o.to == to && o.strand == strand; });
    };
    // The length counts the sense codons (nine bases here).
    EXPECT_TRUE(has(MapOrfs("ATGAAACCCTAAGGGGGG", false, 9), 1, 12, 1));
    EXPECT_TRUE(has(MapOrfs("CCCCCCTTAGGGTTTCAT", false, 9), 7, 18, -1));
    EXPECT_TRUE(MapOrfs("ATGAAACCCTAAGGGGGG", false, 10).empty());
}

}  // namespace
}  // namespace basepad::graphicmap
