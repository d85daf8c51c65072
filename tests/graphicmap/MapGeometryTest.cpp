#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphicmap/MapGeometry.h"

namespace basepad::graphicmap {
namespace {

constexpr Pt kCentre{200, 200};

TEST(MapGeometry, PositionsGoClockwiseFromTheTop) {
    struct Case {
        double position;
        std::int64_t length;
        Pt expected;  // on a circle of radius 100
    } cases[] = {
        {1, 4000, {200, 100}},     // top
        {1001, 4000, {300, 200}},  // quarter turn: right
        {2001, 4000, {200, 300}},  // bottom
        {3001, 4000, {100, 200}},  // left
        {4001, 4000, {200, 100}},  // past the last base: full turn
    };
    for (const auto& c : cases) {
        const Pt p = PointAt(kCentre, 100, AngleOf(c.position, c.length));
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.position;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.position;
    }
    // Every base is found again under its own arc.
    for (std::int64_t length : {1, 7, 4361, 4641652}) {
        for (std::int64_t pos : {std::int64_t{1}, length / 3 + 1, length / 2 + 1, length}) {
            const double middle = (AngleOf(static_cast<double>(pos), length) + AngleOf(static_cast<double>(pos) + 1, length)) / 2;
            EXPECT_EQ(PositionAtAngle(kCentre, PointAt(kCentre, 50, middle), length), pos) << length;
        }
    }
}

TEST(MapGeometry, RangesAcrossTheOriginCoverTheTop) {
    const AngleSpan across = AnglesOf(4000, 200, 4361);
    EXPECT_GT(across.end, 2 * kPi);
    EXPECT_TRUE(AngleInSpan(0, across));
    EXPECT_TRUE(AngleInSpan(AngleOf(4100, 4361), across));
    EXPECT_FALSE(AngleInSpan(kPi, across));
    const AngleSpan inside = AnglesOf(100, 200, 4361);
    EXPECT_FALSE(AngleInSpan(0, inside));
    EXPECT_TRUE(AngleInSpan(AngleOf(150, 4361), inside));
    // A one-base range still has an arc.
    EXPECT_GT(AnglesOf(5, 5, 4361).end, AnglesOf(5, 5, 4361).start);
}

double Radius(Pt p) { return std::hypot(p.x - kCentre.x, p.y - kCentre.y); }

TEST(MapGeometry, RingArrowsStayOnTheirRingAndPointTheirWay) {
    struct Case {
        std::int64_t from, to;
        int strand;
    } cases[] = {{100, 900, 1}, {100, 900, -1}, {100, 900, 0}, {4000, 300, 1}, {4000, 300, -1}, {50, 52, 1}};
    for (const auto& c : cases) {
        const AngleSpan span = AnglesOf(c.from, c.to, 4361);
        const auto outline = RingArrow(kCentre, 90, 110, span, c.strand, 15);
        ASSERT_GE(outline.size(), 4u);
        for (const Pt& p : outline) {
            EXPECT_GE(Radius(p), 90 - 1e-9);
            EXPECT_LE(Radius(p), 110 + 1e-9);
        }
        // The tip is the point on the middle radius at the arrow's leading end.
        const double leading = c.strand >= 0 ? span.end : span.start;
        const Pt tip = PointAt(kCentre, 100, leading);
        const bool hasTip = std::any_of(outline.begin(), outline.end(), [&](Pt p) {
            return std::hypot(p.x - tip.x, p.y - tip.y) < 1e-9;
        });
        EXPECT_EQ(hasTip, c.strand != 0) << c.from << " " << c.strand;
        // The body is filled across the whole range, the top included for the
        // one across the origin.
        const double middle = (span.start + span.end) / 2;
        EXPECT_TRUE(PointInPolygon(PointAt(kCentre, 100, middle), outline));
        EXPECT_FALSE(PointInPolygon(PointAt(kCentre, 100, middle + kPi), outline));
    }
    // A short arrow is half head at most: its far end keeps the full width.
    const AngleSpan tiny = AnglesOf(50, 52, 4361);
    const auto outline = RingArrow(kCentre, 90, 110, tiny, 1, 50);
    EXPECT_TRUE(PointInPolygon(PointAt(kCentre, 108, tiny.start + (tiny.end - tiny.start) * 0.1), outline));
}

TEST(MapGeometry, LineArrows) {
    struct Case {
        double x0, x1;
        int strand;
        double tipX;  // the point in the middle row
        double head;  // where the head starts
    } cases[] = {
        {10, 110, 1, 110, 100}, {10, 110, -1, 10, 20}, {10, 14, 1, 14, 12}, {110, 10, 1, 110, 100},
    };
    for (const auto& c : cases) {
        const auto outline = LineArrow(c.x0, c.x1, 0, 10, c.strand, 10);
        const bool tip = std::any_of(outline.begin(), outline.end(), [&](Pt p) { return p.x == c.tipX && p.y == 5; });
        EXPECT_TRUE(tip) << c.x0 << " " << c.strand;
        const bool head = std::any_of(outline.begin(), outline.end(), [&](Pt p) { return p.x == c.head && p.y == 0; });
        EXPECT_TRUE(head) << c.x0 << " " << c.strand;
    }
    EXPECT_EQ(LineArrow(0, 10, 0, 4, 0, 5).size(), 4u);
}

TEST(MapGeometry, NiceSteps) {
    struct Case {
        std::int64_t length;
        int ticks;
        std::int64_t step;
    } cases[] = {{4361, 10, 500}, {4361, 20, 500}, {4641652, 12, 500000}, {10, 10, 1}, {7, 20, 1}, {250000000, 8, 50000000}};
    for (const auto& c : cases) EXPECT_EQ(NiceStep(c.length, c.ticks), c.step) << c.length;
}

TEST(LinearView, ZoomsAboutTheCursorAndStaysInTheSequence) {
    LinearView view(4641652, 1000);
    EXPECT_DOUBLE_EQ(view.XOf(0), 0);
    EXPECT_DOUBLE_EQ(view.XOf(4641652), 1000);
    EXPECT_EQ(view.FirstVisible(), 1);
    EXPECT_EQ(view.LastVisible(), 4641652);

    // The base under the cursor stays under it, zooming in and out.
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        const double x = std::uniform_real_distribution<double>(0, 1000)(rng);
        const double factor = std::uniform_real_distribution<double>(0.5, 4)(rng);
        const double before = view.BaseAt(x);
        const double span = view.Span();
        view.ZoomAbout(x, factor);
        const bool clamped = view.First() == 0 || view.First() + view.Span() == 4641652 ||
                             view.Span() != span / factor;
        if (!clamped) {
            EXPECT_NEAR(view.BaseAt(x), before, 1e-6 * view.Span());
        }
        EXPECT_GE(view.First(), 0);
        EXPECT_LE(view.First() + view.Span(), 4641652 + 1e-6);
        EXPECT_LE(view.PixelsPerBase(), LinearView::kMaxPixelsPerBase + 1e-9);
    }
    // Down to single bases, and no further.
    view.ZoomAbout(500, 1e9);
    EXPECT_DOUBLE_EQ(view.PixelsPerBase(), LinearView::kMaxPixelsPerBase);
    EXPECT_LT(view.LastVisible() - view.FirstVisible(), 50);
    // Out to the whole sequence, and no further.
    view.ZoomAbout(10, 1e-9);
    EXPECT_DOUBLE_EQ(view.Span(), 4641652);
}

TEST(LinearView, PansShowsRangesAndFindsPositions) {
    LinearView view(10000, 500);
    view.ShowRange(1001, 2000);
    EXPECT_DOUBLE_EQ(view.First(), 1000);
    EXPECT_DOUBLE_EQ(view.Span(), 1000);
    EXPECT_EQ(view.PositionAt(0), 1001);
    EXPECT_EQ(view.PositionAt(499.9), 2000);
    view.Pan(100);  // dragged right: earlier bases come in
    EXPECT_DOUBLE_EQ(view.First(), 800);
    view.Pan(1e6);
    EXPECT_DOUBLE_EQ(view.First(), 0);
    view.Pan(-1e6);
    EXPECT_DOUBLE_EQ(view.First() + view.Span(), 10000);
    view.SetWidth(1000);  // a wider window shows more at the same scale
    EXPECT_DOUBLE_EQ(view.Span(), 2000);
    view.ShowRange(5000, 5000);  // one base: as close as the view goes, centred on it
    EXPECT_NEAR(view.First() + view.Span() / 2, 4999.5, 1e-9);
    EXPECT_DOUBLE_EQ(view.PixelsPerBase(), LinearView::kMaxPixelsPerBase);
    // A sequence shorter than the width cannot be zoomed past the whole.
    LinearView small(10, 1000);
    small.ZoomAbout(500, 4);
    EXPECT_DOUBLE_EQ(small.Span(), 10);
}

bool Overlap(const std::vector<LabelPlace>& places) {
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j)
            if (places[i].placed && places[j].placed && places[i].rect.Intersects(places[j].rect)) return true;
    return false;
}

TEST(MapLabels, RingLabelsBesideTheirMarkThenOnLeadersThenLeftOut) {
    LabelBoard board({0, 0, 400, 400});
    // A lone label sits beside its mark, outside the circle, without a leader.
    auto lone = PlaceRingLabels(kCentre, 100, {{kPi / 2, 100, 40, 12}}, board);
    ASSERT_TRUE(lone[0].placed);
    EXPECT_FALSE(lone[0].leader);
    EXPECT_GE(lone[0].rect.x, 300);
    EXPECT_NEAR(lone[0].rect.y + 6, 200, 1);

    // Sixty labels at one angle: the first beside, then leaders, then none.
    LabelBoard crowded({0, 0, 400, 400});
    std::vector<RingLabel> same(60, RingLabel{kPi / 3, 100, 40, 12});
    auto places = PlaceRingLabels(kCentre, 100, same, crowded);
    EXPECT_TRUE(places[0].placed && !places[0].leader);
    EXPECT_TRUE(places[1].placed && places[1].leader);
    EXPECT_EQ(places[1].line.size(), 3u);
    EXPECT_FALSE(places.back().placed);
    EXPECT_FALSE(Overlap(places));
    for (const auto& p : places) {
        if (!p.placed) continue;
        EXPECT_TRUE(p.rect.Inside(crowded.Bounds()));
        // Never over the circle.
        const double nx = std::clamp(kCentre.x, p.rect.x, p.rect.Right());
        const double ny = std::clamp(kCentre.y, p.rect.y, p.rect.Bottom());
        EXPECT_GE(std::hypot(nx - kCentre.x, ny - kCentre.y), 100);
    }
}

TEST(MapLabels, RowLabelsClimbOrSlideThenAreLeftOut) {
    // Rows of 10 pixels above a baseline at 80, marks at 95; labels 30 wide.
    struct Case {
        double x;
        double left, top;  // of the placed label
        bool leader;
    } cases[] = {
        {100, 85, 70, false},  // over its mark
        {116, 101, 60, true},  // one row up: its leader passes beside the first label
        {124, 121, 70, true},  // two rows up its leader would cross the second label: slid beside the first
        {90, 67, 60, true},    // slid left and up, its leader clear of the first label
        {200, 185, 70, false},  // room again
    };
    LabelBoard board({0, 0, 300, 100});
    std::vector<RowLabel> labels;
    for (const auto& c : cases) labels.push_back({c.x, 30, 10});
    const auto places = PlaceRowLabels(95, 80, 3, labels, board);
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_TRUE(places[i].placed) << i;
        EXPECT_DOUBLE_EQ(places[i].rect.x, cases[i].left) << i;
        EXPECT_DOUBLE_EQ(places[i].rect.y, cases[i].top) << i;
        EXPECT_EQ(places[i].leader, cases[i].leader) << i;
        // Every leader runs from the mark to the middle of its label's foot.
        EXPECT_EQ(places[i].line.front().x, cases[i].x) << i;
        EXPECT_DOUBLE_EQ(places[i].line.front().y, 95);
        EXPECT_DOUBLE_EQ(places[i].line.back().x, places[i].rect.x + 15) << i;
        EXPECT_DOUBLE_EQ(places[i].line.back().y, places[i].rect.Bottom()) << i;
    }
    EXPECT_FALSE(Overlap(places));
    // No two leaders cross where they fan out below the rows.
    const auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const Pt a = places[i].line[0], b = places[i].line[1], c = places[j].line[0], d = places[j].line[1];
            EXPECT_FALSE(side(c, d, a) * side(c, d, b) < 0 && side(a, b, c) * side(a, b, d) < 0) << i << " " << j;
        }

    // A full row leaves the rest out; near an edge a label is pushed inside.
    LabelBoard narrow({0, 0, 70, 100});
    const auto full = PlaceRowLabels(95, 80, 1, {{30, 30, 10}, {30, 30, 10}}, narrow);
    EXPECT_TRUE(full[0].placed);
    EXPECT_FALSE(full[1].placed);
    LabelBoard edge({0, 0, 300, 100});
    auto inside = PlaceRowLabels(95, 80, 1, {{2, 30, 10}}, edge);
    EXPECT_DOUBLE_EQ(inside[0].rect.x, 0);
}

TEST(MapGeometry, PointsNearShapes) {
    const std::vector<Pt> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({5, 5}, square));
    EXPECT_FALSE(PointInPolygon({15, 5}, square));
    EXPECT_DOUBLE_EQ(DistanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_DOUBLE_EQ(DistanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
}

}  // namespace
}  // namespace basepad::graphicmap
