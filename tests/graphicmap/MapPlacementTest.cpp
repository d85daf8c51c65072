// The map's placement as a property: on random plasmids and on the real ones,
// at any width a screen or a page gives, no two labels meet, no leader crosses
// another leader or a label, and every feature and ORF is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "documents/GenBank.h"
#include "graphicmap/MapFeatures.h"
#include "graphicmap/MapScene.h"
#include "graphicmap/MapSites.h"
#include "restriction/EnzymeSets.h"
#include "tests/graphicmap/MapFixtures.h"

namespace basepad::graphicmap {
namespace {

// Leaders are found by this stroke colour on polylines that have no hit kind.
constexpr Rgb kLeader{150, 150, 160};

// Counts only proper crossings: each segment's ends must lie strictly on opposite sides of the
// other, beyond 1e-9, so segments that touch or share an end point pass.
bool Crosses(Pt a, Pt b, Pt c, Pt d) {
    const auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 1e-9 && d2 < -1e-9) || (d1 < -1e-9 && d2 > 1e-9)) && ((d3 > 1e-9 && d4 < -1e-9) || (d3 < -1e-9 && d4 > 1e-9));
}

// Whether segment ab passes through the inside of r (its edges excluded).
bool ThroughRect(Pt a, Pt b, const Rect& box) {
    // Shrinking by half a pixel on each side lets a segment that touches or runs along the edge
    // pass; a box narrower than 1 pixel is never crossed.
    const Rect r{box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1};
    if (r.w <= 0 || r.h <= 0) return false;
    // Clips the segment's parameter t against each side. For a=(0,5), b=(20,5) and a box
    // {5,0,10,10}, t0 becomes 0.275 and t1 becomes 0.725, so it passes through; a segment parallel
    // to a side and outside it fails at once.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x, r.Right() - a.x, a.y - r.y, r.Bottom() - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

void ExpectNothingCrosses(const MapScene& scene, const std::string& what) {
    std::vector<const Primitive*> labels, leaders;
    for (const auto& p : scene.items) {
        // Labels are text primitives that carry the label flag; other text is not checked.
        if (p.kind == PrimitiveKind::Text && p.label) labels.push_back(&p);
        if (p.kind == PrimitiveKind::Polyline && p.hit == HitKind::None && p.stroke == kLeader) leaders.push_back(&p);
    }
    const Rect bounds{0, 0, scene.width, scene.height};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_TRUE(labels[i]->rect.Inside(bounds)) << what << ": \"" << labels[i]->text << "\" outside";
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            ASSERT_FALSE(labels[i]->rect.Intersects(labels[j]->rect))
                << what << ": \"" << labels[i]->text << "\" meets \"" << labels[j]->text << "\"";
    }
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        const auto& a = leaders[i]->points;
        for (std::size_t j = i + 1; j < leaders.size(); ++j) {
            const auto& b = leaders[j]->points;
            for (std::size_t s = 1; s < a.size(); ++s)
                for (std::size_t t = 1; t < b.size(); ++t)
                    ASSERT_FALSE(Crosses(a[s - 1], a[s], b[t - 1], b[t])) << what << ": two leaders cross";
        }
        // Each leader is checked against every label except the one its end lies within 1 pixel
        // of.
        for (const Primitive* label : labels) {
            // Its own label: the one the leader ends at.
            const Rect& r = label->rect;
            const Pt end = a.back();
            if (end.x >= r.x - 1 && end.x <= r.Right() + 1 && end.y >= r.y - 1 && end.y <= r.Bottom() + 1) continue;
            for (std::size_t s = 1; s < a.size(); ++s)
                ASSERT_FALSE(ThroughRect(a[s - 1], a[s], r)) << what << ": a leader crosses \"" << label->text << "\"";
        }
    }
}

// Gathers the item indices of the polygons with this hit kind, so an item drawn as several
// polygons counts once.
std::set<std::uint32_t> DrawnItems(const MapScene& scene, HitKind kind) {
    std::set<std::uint32_t> items;
    for (const auto& p : scene.items)
        if (p.kind == PrimitiveKind::Polygon && p.hit == kind) items.insert(p.item);
    return items;
}

MapOptions At(double width, double height) {
    MapOptions options;
    options.width = width;
    options.height = height;
    options.showOrfs = true;
    return options;
}

// Every feature (but the record's own source) and every ORF long enough is
// drawn on the circle; on the line, the whole view keeps them too.
void ExpectEverythingDrawn(const MapInput& input, const MapScene& circle, const std::string& what) {
    std::size_t features = 0;
    for (std::size_t i = 0; input.features && i < input.features->Count(); ++i)
        features += input.features->At(i).key != "source";
    EXPECT_EQ(DrawnItems(circle, HitKind::Feature).size(), features) << what;
    // The left-out features must equal the left-out entries minus the left-out sites.
    EXPECT_EQ(circle.featuresLeftOut, circle.leftOut.size() - circle.sitesLeftOut) << what;
    std::size_t orfs = 0;
    // An ORF with from greater than to wraps the origin: length 4361, from 4300 and to 250 give 62
    // + 250 = 312, which is counted because it is at least 300.
    for (const MapOrf& orf : input.orfs) orfs += (orf.from <= orf.to ? orf.to - orf.from + 1 : input.length - orf.from + 1 + orf.to) >= 300;
    EXPECT_EQ(DrawnItems(circle, HitKind::Orf).size(), orfs) << what;
}

void CheckAtEveryWidth(const MapInput& input, const std::string& what) {
    const MapModel model(input);
    for (const double width : {600.0, 1024.0, 1600.0, 2400.0}) {
        // Pages are about two thirds as high as they are wide: width 600 gives height 396.
        const double height = std::round(width * 0.66);
        const std::string at = what + " at " + std::to_string(static_cast<int>(width));
        const MapScene circle = BuildCircularMap(model, At(width, height));
        ExpectNothingCrosses(circle, at + " circle");
        ExpectEverythingDrawn(input, circle, at + " circle");
        LinearView view(input.length, width);
        for (const double zoom : {1.0, 16.0}) {
            // Each line view starts from the whole sequence, then is checked at x1 and at x16
            // about a third of the way across.
            view.ShowAll();
            view.ZoomAbout(width / 3, zoom);
            ExpectNothingCrosses(BuildLinearMap(model, view, At(width, height)), at + " line x" + std::to_string(static_cast<int>(zoom)));
        }
        // The checks stop at the first fatal failure, so one fault is reported once and not at
        // every later width or seed.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(MapPlacement, NothingMeetsOrCrossesOnRandomPlasmids) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // A separate generator picks the counts: 10 to 60 features and 5 to 40 sites per seed.
        std::mt19937 rng(seed * 7919);
        auto plasmid = testing::RandomPlasmid(seed, std::uniform_int_distribution<int>(10, 60)(rng),
                                              std::uniform_int_distribution<int>(5, 40)(rng));
        // The random selection is removed before the scenes are built.
        plasmid->input.selection.reset();
        CheckAtEveryWidth(plasmid->input, "seed " + std::to_string(seed));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The real plasmids through the program's own reading of their features, with
// the map's default sites, then with every site of the Classic table.
TEST(MapPlacement, NothingMeetsOrCrossesOnRealPlasmids) {
    for (const char* name : {"pBR322.gb", "pBAD30.gb", "addgene-plasmid-11664-sequence-180430.gbk", "NC_005816.gb"}) {
        std::ifstream in(std::string(BASEPAD_FIXTURES) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        const GenBankFile file = ParseGenBankFile(text.str());
        ASSERT_FALSE(file.entries.empty()) << name;
        const GenBankEntry& entry = file.entries.front();
        const auto length = static_cast<std::int64_t>(entry.sequence.size());
        // The features come from the program's own GenBank reading, not from the fixture parser.
        const DocumentFeatures features(entry.record.features, length, true);
        // The uppercased copy is used for the sequence, the ORFs and the cut sites.
        std::string upper = entry.sequence;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        MapInput input;
        input.name = entry.record.locus.name;
        input.length = length;
        input.circular = true;
        input.sequence = upper;
        input.features = &features;
        // The 300 here matches the length from which ExpectEverythingDrawn counts an ORF.
        input.orfs = MapOrfs(upper, true, 300);
        // The same input is checked twice: first with the commercial enzymes kept by
        // WithSiteOfAtLeast(..., 6), then with the Classic table.
        const auto six = WithSiteOfAtLeast(CommercialEnzymes(), 6);
        input.sites = GroupSites(CutSites(upper, six, true, true), six);
        CheckAtEveryWidth(input, std::string(name) + " unique 6+");
        const auto classic = ClassicEnzymes();
        input.sites = GroupSites(CutSites(upper, classic, true, false), classic);
        CheckAtEveryWidth(input, std::string(name) + " all classic");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace basepad::graphicmap
