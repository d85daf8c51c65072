/*
 * Checks the graphic-map scene builders and the map model against the pBR322 fixture, seeded
 * random plasmids and sequence files by walking the primitives in each built scene. Labels and
 * Texts pick out the label text primitives. ExpectLabelsApart and ExpectLeadersOutside check that
 * labels stay apart and inside the picture, and that leader lines keep off the backbone circle.
 * Options turns on ORFs and primers for every scene built here. Other tests cover hit testing,
 * letters at high zoom, piece and density queries against a hand count, dense features drawn as
 * bands, SVG output and colour helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "graphicmap/MapScene.h"
#include "tests/graphicmap/MapFixtures.h"

namespace basepad::graphicmap {
namespace {

using testing::GenBankPlasmid;
using testing::Pbr322;
using testing::RandomPlasmid;

// Collects only text primitives flagged as labels; the pointers point into scene.items and are
// good only while that scene is alive and unchanged.
std::vector<const Primitive*> Labels(const MapScene& scene) {
    std::vector<const Primitive*> labels;
    for (const auto& p : scene.items)
        if (p.kind == PrimitiveKind::Text && p.label) labels.push_back(&p);
    return labels;
}

// No two labels meet, and every label lies within the picture.
void ExpectLabelsApart(const MapScene& scene, const std::string& what) {
    const auto labels = Labels(scene);
    // The bounds run from the origin to the scene's own width and height, so a label partly off
    // the picture fails the Inside check.
    const Rect bounds{0, 0, scene.width, scene.height};
    // Each pair is tested once because j starts at i + 1, so n labels cost n(n-1)/2 intersection
    // checks.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(labels[i]->rect.Inside(bounds)) << what << ": " << labels[i]->text;
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i]->rect.Intersects(labels[j]->rect))
                << what << ": \"" << labels[i]->text << "\" meets \"" << labels[j]->text << "\"";
    }
}

// A set, so repeated label texts collapse and count() only tells whether a text appears at all.
std::set<std::string> Texts(const MapScene& scene) {
    std::set<std::string> texts;
    for (const auto* p : Labels(scene)) texts.insert(p->text);
    return texts;
}

// Leader lines run out from their marks and never across the circle: past
// their first (radial) piece they keep outside the backbone.
void ExpectLeadersOutside(const MapScene& scene, const std::string& what) {
    // The first Circle primitive is taken as the backbone: its first point is the centre and its
    // radius is the backbone radius.
    const auto ring = std::find_if(scene.items.begin(), scene.items.end(),
                                   [](const Primitive& p) { return p.kind == PrimitiveKind::Circle; });
    // The ASSERT returns from the helper when there is no circle, so ring is never dereferenced at
    // end().
    ASSERT_NE(ring, scene.items.end()) << what;
    const Pt centre = ring->points.at(0);
    const Rgb leader{150, 150, 160};
    for (const auto& p : scene.items) {
        // Leaders are told from other polylines only by having no hit kind and this exact grey
        // stroke; any other polyline is skipped.
        if (p.kind != PrimitiveKind::Polyline || p.hit != HitKind::None || !(p.stroke == leader)) continue;
        // k starts at 2, so the segment from point 0 to point 1 (the radial piece leaving the
        // mark) may come close to the centre; every later segment's nearest approach to the centre
        // must be at least the radius.
        for (std::size_t k = 2; k < p.points.size(); ++k)
            EXPECT_GE(DistanceToSegment(centre, p.points[k - 1], p.points[k]), ring->radius)
                << what << ": a leader crosses the circle";
    }
}

// Both ORFs and primers are switched on, so those layers take part in layout and crowding in every
// scene these tests build.
MapOptions Options(double width, double height) {
    MapOptions options;
    options.width = width;
    options.height = height;
    options.showOrfs = true;
    options.showPrimers = true;
    return options;
}

TEST(MapScene, Pbr322ShowsItsNameFeaturesAndSites) {
    auto plasmid = Pbr322();
    MapModel model(plasmid->input);
    const MapScene circle = BuildCircularMap(model, Options(700, 700));
    const auto texts = Texts(circle);
    // The length is expected with a thousands separator, and the sites in "Name (position)" form.
    for (const char* text : {"pBR322", "4,361 bp", "circular", "tet", "bla", "rop", "ori", "EcoRI (4359)", "BamHI (375)"})
        EXPECT_TRUE(texts.count(text)) << text;
    // On a picture this small a crowd of sites (three within seven bases at
    // the origin) may not all find a place a leader reaches without crossing
    // another: those are listed for the "+N" mark's tooltip, never drawn over a line.
    EXPECT_LE(circle.sitesLeftOut, 2u);
    EXPECT_EQ(circle.featuresLeftOut, 0u);
    // No features are left out here, so every leftOut entry must be a site and the list size must
    // equal sitesLeftOut.
    EXPECT_EQ(circle.leftOut.size(), circle.sitesLeftOut);
    for (const auto& site : plasmid->input.sites) {
        const std::string label = site.name + " (" + std::to_string(site.position) + ")";
        // A site passes if its label is drawn or if its text is in the tooltip list; for example
        // "BamHI (375)" is built from name and position.
        EXPECT_TRUE(texts.count(label) || std::count(circle.leftOut.begin(), circle.leftOut.end(), label)) << label;
    }
    ExpectLabelsApart(circle, "pBR322 circle");

    // 4361 bases across 900 pixels: the whole plasmid on one line.
    LinearView view(4361, 900);
    const MapScene line = BuildLinearMap(model, view, Options(900, 400));
    const auto lineTexts = Texts(line);
    for (const char* text : {"tet", "bla", "EcoRI (4359)", "BamHI (375)"}) EXPECT_TRUE(lineTexts.count(text)) << text;
    ExpectLabelsApart(line, "pBR322 line");
}

TEST(MapScene, LabelsNeverMeetOnRandomPlasmidsAndRealFiles) {
    auto check = [](const MapInput& input, const std::string& what) {
        MapModel model(input);
        // Three picture sizes, from a roomy 800 square down to a cramped 300 square where crowding
        // forces sites out.
        for (auto [w, h] : {std::pair{800.0, 800.0}, {500.0, 420.0}, {300.0, 300.0}}) {
            const MapScene circle = BuildCircularMap(model, Options(w, h));
            ExpectLabelsApart(circle, what + " circle " + std::to_string(static_cast<int>(w)));
            ExpectLeadersOutside(circle, what + " circle " + std::to_string(static_cast<int>(w)));
            // Every site is named or counted.
            const auto siteLabels = std::count_if(circle.items.begin(), circle.items.end(), [](const Primitive& p) {
                return p.kind == PrimitiveKind::Text && p.hit == HitKind::Site;
            });
            // Site texts plus the left-out count must equal the input's sites; a site drawn with
            // two texts, or drawn and also counted, would break this equality.
            EXPECT_EQ(static_cast<std::size_t>(siteLabels) + circle.sitesLeftOut, input.sites.size()) << what;
        }
        LinearView view(input.length, 900);
        // ShowAll resets the view before each zoom, so the factors do not compound; 1e6 zooms far
        // past one base a pixel, anchored at x = 300.
        for (double zoom : {1.0, 8.0, 64.0, 1e6}) {
            view.ShowAll();
            view.ZoomAbout(300, zoom);
            ExpectLabelsApart(BuildLinearMap(model, view, Options(900, 500)),
                              what + " line x" + std::to_string(static_cast<int>(zoom)));
        }
    };
    // Seeds 1 to 25 give 25 reproducible random plasmids.
    for (unsigned seed = 1; seed <= 25; ++seed) {
        auto plasmid = RandomPlasmid(seed);
        check(plasmid->input, "seed " + std::to_string(seed));
    }
    for (const char* file : {"pBR322.gb", "pBAD30.gb", "addgene-plasmid-11664-sequence-180430.gbk", "NC_005816.gb"}) {
        auto plasmid = GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/" + file);
        // Stops on a file that parsed to no sequence or no features, rather than passing
        // vacuously.
        ASSERT_GT(plasmid->input.length, 0) << file;
        ASSERT_GT(plasmid->features.Count(), 0u) << file;
        check(plasmid->input, file);
    }
}

TEST(MapScene, CrowdedSitesAreCounted) {
    auto plasmid = Pbr322();
    // 300 MboI sites, three bases apart from 1000 to 1897, pack a 600-pixel circle so that some
    // cannot be placed.
    for (int i = 0; i < 300; ++i) plasmid->input.sites.push_back({1000 + i * 3, "MboI"});
    MapModel model(plasmid->input);
    const MapScene scene = BuildCircularMap(model, Options(600, 600));
    EXPECT_GT(scene.sitesLeftOut, 0u);
    // For example, 287 left out gives "+287 sites"; rfind at position 0 tests whether a label
    // starts with that text.
    const std::string count = "+" + std::to_string(scene.sitesLeftOut) + " sites";
    const auto texts = Texts(scene);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(count, 0) == 0; }))
        << count;
    ExpectLabelsApart(scene, "crowded");
    // What the mark counts is listed for its tooltip, and the mark is where the tooltip looks.
    EXPECT_EQ(scene.leftOut.size(), scene.sitesLeftOut + scene.featuresLeftOut);
    // A non-zero width means the mark has an area for the tooltip to look up.
    EXPECT_GT(scene.leftOutMark.w, 0);
}

// A file or a page holds the map alone: no "+N" note, the picture cut to what is drawn with the same margin on every side.
TEST(MapScene, ExportedPicturesHoldTheMapAlone) {
    auto plasmid = Pbr322();
    for (int i = 0; i < 300; ++i) plasmid->input.sites.push_back({1000 + i * 3, "MboI"});
    MapModel model(plasmid->input);
    MapOptions options = Options(900, 600);
    options.forExport = true;
    // The same export options are used for both layouts; the view is built each pass but only the
    // linear build reads it.
    for (const bool circular : {true, false}) {
        SCOPED_TRACE(circular ? "circle" : "line");
        const LinearView view(plasmid->input.length, 900);
        const MapScene built = circular ? BuildCircularMap(model, options) : BuildLinearMap(model, view, options);
        // In export no text begins with "+", and leftOutMark stays empty.
        for (const Primitive& p : built.items) EXPECT_NE(p.text.rfind("+", 0), 0u) << p.text;
        EXPECT_EQ(built.leftOutMark.w, 0);
        const MapScene framed = Framed(built, 24);
        // Sentinels far outside any picture, so the first corner sets each bound of the drawn box.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Primitive& p : framed.items) {
            std::vector<Pt> corners = p.points;
            // A circle counts as the square around it, texts and rects as their two corners, and
            // every other primitive as its own points.
            if (p.kind == PrimitiveKind::Circle) corners = {{p.points[0].x - p.radius, p.points[0].y - p.radius}, {p.points[0].x + p.radius, p.points[0].y + p.radius}};
            if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::Rect) corners = {{p.rect.x, p.rect.y}, {p.rect.Right(), p.rect.Bottom()}};
            for (const Pt& c : corners) {
                x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
            }
        }
        // Top and bottom margins must be 24 within a pixel after framing.
        EXPECT_NEAR(y0, 24, 1.0);
        EXPECT_NEAR(framed.height - y1, 24, 1.0);
        if (circular) {
            EXPECT_NEAR(x0, 24, 1.0);
            EXPECT_NEAR(framed.width - x1, 24, 1.0);
            EXPECT_LT(framed.width, 900);
        } else {
            // The line keeps its full width and gains 24 on each side: 900 + 48 = 948; only its
            // height is trimmed to the drawing.
            EXPECT_NEAR(framed.width, 900 + 48, 1.0);
        }
        // The height ends up under 600 plus both margins, so empty space was cut away.
        EXPECT_LT(framed.height, 600 + 48);
        ExpectLabelsApart(framed, "framed");
    }
}

TEST(MapScene, ClicksSelectWhatIsUnderThem) {
    auto plasmid = Pbr322();
    // One forward ORF at 1000–1899 and one primer at 500–519 give the ORF and primer layers a
    // shape to click.
    plasmid->input.orfs = {{1000, 1899, 1}};
    plasmid->input.primers = {{500, 519, 1, "fwd"}};
    MapModel model(plasmid->input);
    const MapOptions options = Options(700, 700);
    const MapScene circle = BuildCircularMap(model, options);
    // Only the polygon carrying the hit kind and item index is returned, not a label or leader for
    // the same item.
    auto findShape = [&](const MapScene& scene, HitKind kind, std::uint32_t item) -> const Primitive* {
        for (const auto& p : scene.items)
            if (p.hit == kind && p.item == item && p.kind == PrimitiveKind::Polygon) return &p;
        return nullptr;
    };
    // The middle of each feature's arrow (found from its own outline), and the
    // one across the origin at the top of the circle.
    for (std::uint32_t id = 0; id < plasmid->features.Count(); ++id) {
        const Primitive* shape = findShape(circle, HitKind::Feature, id);
        ASSERT_NE(shape, nullptr) << id;
        const MapFeature f = plasmid->features.At(id);
        // The angle halfway between the span's start and end aims at the middle of the arrow along
        // the circle.
        const AngleSpan span = AnglesOf(f.from, f.to, 4361);
        // Radial extremes of the outline, measured from (350, 350), the centre of the 700-pixel
        // picture, give the arrow's inner and outer edges.
        double inner = 1e9, outer = 0;
        for (const Pt& p : shape->points) {
            const double r = std::hypot(p.x - 350, p.y - 350);
            inner = std::min(inner, r);
            outer = std::max(outer, r);
        }
        // The probe sits at mid radius and mid angle, and the hit must report this feature's index
        // and its exact from and to.
        const auto hit = HitTest(circle, model, PointAt({350, 350}, (inner + outer) / 2, (span.start + span.end) / 2));
        ASSERT_TRUE(hit) << f.name;
        EXPECT_EQ(hit->kind, HitKind::Feature);
        EXPECT_EQ(hit->index, id);
        EXPECT_EQ(hit->range.from, f.from);
        EXPECT_EQ(hit->range.to, f.to);
    }
    // A site by its label, an ORF and a primer by their shapes, and nothing
    // in the empty corner.
    for (const auto& p : circle.items) {
        if (p.kind != PrimitiveKind::Text || p.text != "BamHI (375)") continue;
        // A click at the centre of the BamHI label's rectangle must resolve to the site at 375.
        const auto hit = HitTest(circle, model, {p.rect.x + p.rect.w / 2, p.rect.y + p.rect.h / 2});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->kind, HitKind::Site);
        EXPECT_EQ(hit->range.from, 375);
    }
    for (auto [kind, from] : {std::pair{HitKind::Orf, 1000}, {HitKind::Primer, 500}}) {
        const Primitive* shape = findShape(circle, kind, 0);
        ASSERT_NE(shape, nullptr);
        Pt mid{0, 0};
        // The middle of the outline's first and middle points lies inside a thin arc.
        const Pt a = shape->points[shape->points.size() / 4], b = shape->points[shape->points.size() * 3 / 4];
        mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        const auto hit = HitTest(circle, model, mid);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->kind, kind);
        EXPECT_EQ(hit->range.from, from);
    }
    // The top-right corner of the 700 square holds nothing, so no hit.
    EXPECT_FALSE(HitTest(circle, model, {699, 2}));

    // On the line: the middle of tet's arrow.
    LinearView view(4361, 900);
    const MapScene line = BuildLinearMap(model, view, Options(900, 400));
    const Primitive* tet = findShape(line, HitKind::Feature, 0);
    ASSERT_NE(tet, nullptr);
    // Base 600 lies inside tet, which ends at 1276; y is midway between the outline's first and
    // last points.
    const double x = view.XOf(600), y = (tet->points[0].y + tet->points.back().y) / 2;
    const auto hit = HitTest(line, model, {x, y});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 0u);
    // range.to of 1276 confirms that the hit resolved to tet, feature 0.
    EXPECT_EQ(hit->range.to, 1276);
}

TEST(MapScene, LettersShowWhenTheyFit) {
    auto plasmid = Pbr322();
    std::string bases(4361, 'A');
    // A repeating ACGT pattern, so every drawn base is a one-letter text.
    for (std::size_t i = 0; i < bases.size(); ++i) bases[i] = "ACGT"[i % 4];
    plasmid->input.sequence = bases;
    MapModel model(plasmid->input);
    auto letters = [&](const LinearView& view) {
        const MapScene scene = BuildLinearMap(model, view, Options(600, 300));
        return std::count_if(scene.items.begin(), scene.items.end(),
                             [](const Primitive& p) { return p.kind == PrimitiveKind::Text && p.text.size() == 1; });
    };
    LinearView view(4361, 600);
    // 4361 bases on 600 pixels is about 0.14 pixels a base, too narrow for any letter.
    EXPECT_EQ(letters(view), 0);
    view.ShowRange(101, 130);  // 20 pixels a base
    // Bases 101 to 130 inclusive are 30 bases, and each must get one letter.
    EXPECT_EQ(letters(view), 30);
}

TEST(MapModel, PiecesAndDensityMatchACountByHand) {
    // A fixed seed, so the 3000 features are the same on every run.
    std::mt19937 rng(11);
    FeatureList features;
    const std::int64_t length = 2'000'000;
    struct Plain {
        std::int64_t start, end;
        int strand;
    };
    // The hand-made reference: each feature as 0-based half-open pieces, two for a feature that
    // wraps past the end.
    std::vector<Plain> plain;  // 0-based half-open pieces
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length)(rng);
        // Every 100th feature is 900,000 bases long, so many wrap and span many density bins.
        const std::int64_t len = i % 100 == 0 ? 900'000 : std::uniform_int_distribution<std::int64_t>(1, 3000)(rng);
        std::int64_t to = from + len - 1;
        // Strands cycle -1, 0, 1.
        const int strand = i % 3 - 1;
        // For example, from 1,999,000 with length 3000 gives to 2,001,999, which wraps to 1,999:
        // pieces [1,998,999, 2,000,000) and [0, 1,999).
        if (to > length) {
            to -= length;
            plain.push_back({from - 1, length, strand});
            plain.push_back({0, to, strand});
        } else {
            plain.push_back({from - 1, to, strand});
        }
        // Every 50th feature is keyed "source", which the model leaves out.
        features.Add(from, to, strand, "f", i % 50 == 0 ? "source" : "CDS");
    }
    // "source" features are not drawn.
    std::vector<Plain> drawn;
    // i walks plain in step with the features, advancing twice for a wrapping feature (from > to
    // after Add) and once otherwise, so the indexes stay aligned even where a source feature is
    // skipped.
    for (std::size_t i = 0, f = 0; f < 3000; ++f) {
        const bool wraps = features.At(f).from > features.At(f).to;
        for (int k = 0; k < (wraps ? 2 : 1); ++k, ++i)
            if (features.At(f).key != "source") drawn.push_back(plain[i]);
    }
    MapInput input;
    input.length = length;
    input.circular = true;
    input.features = &features;
    MapModel model(input);
    // The model must store exactly the non-source pieces.
    EXPECT_EQ(model.PieceCount(), drawn.size());
    // Ranges at the start, in the middle, inside the reach of the long features, and at the end.
    for (const auto& range : {std::pair<std::int64_t, std::int64_t>{0, 10}, {1000, 5000}, {999'000, 1'200'000}, {1'999'990, 2'000'000}}) {
        const std::int64_t start = range.first;
        const std::int64_t end = range.second;
        std::size_t visited = 0;
        model.VisitPieces(start, end, [&](const FeaturePiece& p) {
            EXPECT_TRUE(p.start < end && p.end > start);
            ++visited;
            return true;
        });
        const auto expected = std::count_if(drawn.begin(), drawn.end(), [&](const Plain& p) { return p.start < end && p.end > start; });
        EXPECT_EQ(visited, static_cast<std::size_t>(expected)) << start;
        // CountPieces may be below the visit count but never above it.
        EXPECT_LE(model.CountPieces(start, end), visited);
        // The density is at least the depth at the range's first base and at
        // most the number of pieces meeting the bins around the range.
        const DensityBin bin = model.Density(start, end);
        int atStart = 0;
        // Counts forward and unstranded pieces (strand >= 0) that cover base start.
        for (const auto& p : drawn) atStart += p.strand >= 0 && p.start <= start && p.end > start;
        EXPECT_GE(bin.forward, atStart) << start;
        // For the range 1000–5000 the length is 4000, so pad is at least 8000 bases on each side.
        const std::int64_t pad = std::max<std::int64_t>(model.FinestBinBases(), end - start) * 2;
        const auto near = std::count_if(drawn.begin(), drawn.end(), [&](const Plain& p) {
            return p.strand >= 0 && p.start < end + pad && p.end > start - pad;
        });
        EXPECT_LE(bin.forward, near) << start;
    }
}

// 20,000 genes of 150 bases, one every 200 bases, alternating strands, in the first 4,000,000
// bases.
TEST(MapScene, DenseFeaturesAreDrawnAsBands) {
    FeatureList features;
    for (int i = 0; i < 20000; ++i) features.Add(i * 200 + 1, i * 200 + 150, i % 2 ? 1 : -1, "g" + std::to_string(i), "gene");
    MapInput input;
    input.name = "genome";
    input.length = 4'000'000;
    input.circular = true;
    input.features = &features;
    MapModel model(input);
    const MapScene circle = BuildCircularMap(model, Options(800, 800));
    // No primitive carries a feature hit, so no single arrows are drawn, and the whole scene stays
    // under 400 items.
    EXPECT_EQ(std::count_if(circle.items.begin(), circle.items.end(), [](const Primitive& p) { return p.hit == HitKind::Feature; }), 0);
    EXPECT_LT(circle.items.size(), 400u);
    // Zoomed in, the same features are arrows with names again.
    LinearView view(input.length, 1000);
    // 4000 bases on 1000 pixels; g500 covers 100,001–100,150, the first gene in view.
    view.ShowRange(100'001, 104'000);
    const MapScene line = BuildLinearMap(model, view, Options(1000, 400));
    EXPECT_TRUE(Texts(line).count("g500"));
    ExpectLabelsApart(line, "zoomed genome");
}

TEST(MapScene, SvgHoldsTheNamesAndTheShapes) {
    auto plasmid = Pbr322();
    // A name with <, & and a double quote must come out escaped in the SVG.
    plasmid->features.Add(1700, 1710, 1, "a<b & \"c\"", "misc_feature");
    MapModel model(plasmid->input);
    const MapScene scene = BuildCircularMap(model, Options(700, 700));
    const std::string svg = SceneToSvg(scene);
    // The output must start with the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    for (const char* text : {">bla</text>", ">tet</text>", ">EcoRI (4359)</text>", ">pBR322</text>",
                             "a&lt;b &amp; &quot;c&quot;", "<circle", "<polygon", "width=\"700\""})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    // The output must end with the closing svg tag and a newline.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(MapModel, SingleCuttersAndKeyColours) {
    const std::vector<MapSite> sites{{10, "EcoRI"}, {20, "BamHI"}, {30, "EcoRI"}, {40, "NotI"}};
    // EcoRI cuts twice and is dropped; the two single cutters keep their input order.
    const auto single = SingleCutters(sites);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].name, "BamHI");
    EXPECT_EQ(single[1].name, "NotI");
    EXPECT_NE(KeyColour("CDS"), KeyColour("promoter"));
    // Unknown keys share one colour.
    EXPECT_EQ(KeyColour("no_such_key"), KeyColour("another_unknown"));
    MapFeature coloured;
    coloured.key = "CDS";
    coloured.colour = 3;
    // A feature's own colour index takes over from its key's colour.
    EXPECT_EQ(FeatureColour(coloured), PaletteColour(3));
    // The palette must give index -1 and index 9 the same colour.
    EXPECT_EQ(PaletteColour(-1), PaletteColour(9));
}

}  // namespace
}  // namespace basepad::graphicmap
