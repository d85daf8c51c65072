/*
 * Turns a MapModel into a MapScene: a list of drawing primitives in pixels, for a circular map or
 * for one view of a linear map, plus framing and hit testing on the result. CircleBuilder and
 * LineBuilder each run a fixed series of steps from Build. Lanes are given out first, shapes are
 * emitted next, and names are placed last on a LabelBoard, so each label avoids the text and
 * shapes already taken. Whatever finds no place is counted in featuresLeftOut or sitesLeftOut and
 * summed up in a corner note. Items are painted in the order they are pushed, so HitTest walks
 * them backwards to find the topmost one.
 */
#include "graphicmap/MapScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace basepad::graphicmap {

namespace {

// Alpha 0 makes a fill or stroke draw nothing; the shape builders use it as "no stroke" or "no
// fill".
constexpr Rgb kNone{0, 0, 0, 0};
constexpr Rgb kInk{40, 40, 48};
constexpr Rgb kBackbone{90, 90, 100};
constexpr Rgb kLeader{150, 150, 160};
// A low alpha lets the selection band tint the area without hiding the ring or lanes it spans.
constexpr Rgb kSelection{80, 150, 240, 60};
constexpr Rgb kOrf{150, 110, 200};
constexpr Rgb kPrimer{40, 100, 200};
constexpr Rgb kDensity{110, 130, 170};

// What every kind carries; the builders below add what is their own.
Primitive Shape(PrimitiveKind kind, Rgb fill, Rgb stroke = kNone, HitKind hit = HitKind::None, std::uint32_t item = 0) {
    Primitive p;
    p.kind = kind;
    p.fill = fill;
    p.stroke = stroke;
    p.hit = hit;
    // The hit kind and item index are what HitTest later maps back to a feature, site, ORF or
    // primer in the input.
    p.item = item;
    return p;
}

Primitive Polygon(std::vector<Pt> points, Rgb fill, Rgb stroke, HitKind hit = HitKind::None, std::uint32_t item = 0) {
    Primitive p = Shape(PrimitiveKind::Polygon, fill, stroke, hit, item);
    p.points = std::move(points);
    return p;
}

Primitive Line(std::vector<Pt> points, Rgb stroke, double width, HitKind hit = HitKind::None, std::uint32_t item = 0) {
    // A polyline is stroked only, so its fill is transparent.
    Primitive p = Shape(PrimitiveKind::Polyline, kNone, stroke, hit, item);
    p.points = std::move(points);
    p.lineWidth = width;
    return p;
}

Primitive Box(Rect r, Rgb fill) {
    Primitive p = Shape(PrimitiveKind::Rect, fill);
    p.rect = r;
    return p;
}

// The label flag separates names and numbers from the sequence's own letters, which are drawn with
// it false.
Primitive Text(std::string text, Rect r, double size, TextAnchor anchor, bool label, Rgb colour = kInk,
               bool bold = false, HitKind hit = HitKind::None, std::uint32_t item = 0) {
    Primitive p = Shape(PrimitiveKind::Text, colour, kNone, hit, item);
    p.text = std::move(text);
    p.rect = r;
    p.fontSize = size;
    p.anchor = anchor;
    p.label = label;
    p.bold = bold;
    return p;
}

Rgb Darker(Rgb c) {
    // Each channel is scaled to 60 %: (200, 100, 50) becomes (120, 60, 30). Only three channels
    // are given, so the source alpha is not carried over.
    return {static_cast<std::uint8_t>(c.r * 0.6), static_cast<std::uint8_t>(c.g * 0.6), static_cast<std::uint8_t>(c.b * 0.6)};
}

std::string WithThousands(std::int64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 1234567
        // becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Shortens the text with "..." until it fits the width; empty when nothing fits.
std::string Elided(const std::string& text, double width, double size, bool bold, const TextMeasure& measure) {
    if (measure(text, size, bold) <= width) return text;
    std::string cut = text;
    // Drops one character at a time and measures the rest with "..." added, so a long text can
    // take many measurements.
    while (!cut.empty()) {
        cut.pop_back();
        if (measure(cut + "...", size, bold) <= width) return cut + "...";
    }
    // Reached when even "..." alone does not fit the width.
    return {};
}

// The density's share of a full band, in eighths (0: nothing to draw).
int DensityLevel(std::uint16_t depth) {
    if (depth == 0) return 0;
    // Grows with the logarithm of the depth: 1 gives 1, 2 gives 2, 4 gives 4, 16 gives 7, and 32
    // or more gives 8.
    return std::clamp(1 + static_cast<int>(std::log2(static_cast<double>(depth)) * 1.5), 1, 8);
}

Rgb DensityColour(int level) {
    Rgb c = kDensity;
    // Deeper levels are more opaque: level 1 has alpha 84 and level 8 has alpha 252.
    c.a = static_cast<std::uint8_t>(60 + level * 24);
    return c;
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    // Gives "+1 site" for one and "+1,204 sites" for many.
    return "+" + WithThousands(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// "+12 sites, +1 feature" in the bottom left corner, where room was kept for
// it; what it counts is listed in its tooltip (MapScene::leftOut). Not on an
// exported picture, which shows the map alone.
void AddLeftOut(MapScene& scene, const Rect& corner, double size, const MapOptions& o) {
    if (o.forExport) return;
    std::string text;
    if (scene.sitesLeftOut > 0) text += Counted(scene.sitesLeftOut, "site", "sites");
    if (scene.featuresLeftOut > 0) {
        if (!text.empty()) text += ", ";
        text += Counted(scene.featuresLeftOut, "feature", "features");
    }
    if (text.empty()) return;
    Rect r = corner;
    // The width shrinks to the text, and leftOutMark keeps that box as the area for the tooltip.
    r.w = std::min(corner.w, o.measure(text, size, false));
    scene.leftOutMark = r;
    scene.items.push_back(Text(text, r, size, TextAnchor::Left, true, kLeader));
}

// Whether the map names the feature at all.
bool IsNamed(const MapFeature& f, const MapOptions& o) {
    // A feature with no name, one marked as not labelled, or one with a detail key (when details
    // are hidden) gets no label.
    return !f.name.empty() && f.labelled && (o.showDetails || !IsDetailKey(f.key));
}

// Detail keys are drawn thin unless details are asked for.
bool Thin(const MapFeature& f, const MapOptions& o) { return !o.showDetails && IsDetailKey(f.key); }

MapScene EmptyScene(const MapOptions& o) {
    MapScene scene;
    scene.width = o.width;
    scene.height = o.height;
    return scene;
}

Rect LeftOutCorner(const MapOptions& o) {
    const double h = TextHeight(o.fontSize);
    // Sized for the widest note the counts are expected to produce. Each builder takes this box on
    // its board before anything else, so no label covers it.
    return {4, o.height - h - 4, o.measure("+888,888 sites, +888,888 features", o.fontSize, false), h};
}

struct Lanes {
    // Per lane the spans taken so far; a new span takes the first lane it fits.
    std::vector<std::vector<AngleSpan>> taken;
    // Lanes are added as they are first needed. The span goes into the lowest-numbered lane where
    // it clashes with nothing, or the result is -1 when all maxLanes clash.
    int Take(AngleSpan span, int maxLanes, double gap) {
        for (int lane = 0; lane < maxLanes; ++lane) {
            if (lane == static_cast<int>(taken.size())) taken.emplace_back();
            auto& spans = taken[static_cast<std::size_t>(lane)];
            // Two spans clash when either one's start, moved back by the gap, lies in the other
            // span widened by the gap. AngleInSpan tests every turn, so spans across the origin
            // are caught too. With a gap of 0.01, [0.1, 0.2] and [0.2005, 0.3] clash.
            const bool clash = std::any_of(spans.begin(), spans.end(), [&](const AngleSpan& s) {
                return AngleInSpan(span.start - gap, {s.start, s.end + gap}) ||
                       AngleInSpan(s.start - gap, {span.start, span.end + gap});
            });
            if (!clash) {
                spans.push_back(span);
                return lane;
            }
        }
        return -1;
    }
};

}  // namespace

// --- circle ---------------------------------------------------------------

namespace {

// The circular map, built step by step: lanes are given out first, then the
// shapes are drawn from the centre's scale out to the site marks, and the
// labels placed last around what is drawn.
class CircleBuilder {
public:
    // The radius is 29 % of the smaller side, at least 20 px, and the lane thickness is 6.5 % of
    // it, kept between 5 and 16. A 600 by 500 picture gives a radius of 145 and a thickness of
    // about 9.4. clear_ is the radius past the primer ring where the site marks end and the labels
    // begin.
    CircleBuilder(const MapModel& model, const MapOptions& o)
        : model_(model),
          in_(model.Input()),
          o_(o),
          scene_(EmptyScene(o)),
          fs_(o.fontSize),
          lh_(TextHeight(fs_)),
          c_{o.width / 2, o.height / 2},
          radius_(std::max(20.0, std::min(o.width, o.height) * 0.29)),
          thick_(std::clamp(radius_ * 0.065, 5.0, 16.0)),
          laneThick_(thick_),
          laneStep_(thick_ + 3),
          length_(std::max<std::int64_t>(in_.length, 1)),
          circumference_(2 * kPi * radius_),
          primerRing_(radius_ + thick_ / 2 + 2),
          clear_(primerRing_ + (o.showPrimers ? thick_ * 0.6 : 0) + 6),
          head_(thick_ * 0.9),
          board_({0, 0, o.width, o.height}),
          corner_(LeftOutCorner(o)) {
        // Reserved first so that no scale number, title or label lands on the left-out note.
        board_.Take(corner_);
    }

    MapScene Build() {
        // Lanes and ORFs are placed before anything is drawn because the selection, scale and
        // title need scaleRadius_ from PlaceOrfs. DrawTitle needs numberHeight_ from DrawScale.
        // The labels come last so that they avoid the numbers and title already on the board.
        PlaceFeatures();
        PlaceOrfs();
        DrawSelection();
        DrawBackbone();
        DrawScale();
        DrawTitle();
        DrawFeatures();
        DrawDensity();
        DrawOrfs();
        DrawPrimers();
        DrawSiteMarks();
        DrawLabels();
        AddLeftOut(scene_, corner_, fs_, o_);
        return std::move(scene_);
    }

private:
    // A feature or an ORF given a lane; `id` is its index in the input's list.
    struct Drawn {
        std::uint32_t id;
        AngleSpan span;
        int lane;
    };
    static constexpr int kMaxLanes = 256;

    // Features: each in the outermost lane where it meets no other, or summed
    // into density bands when there are more than the circle can show.
    void PlaceFeatures() {
        // Features are drawn one by one only when there is at most one piece per 3 pixels of
        // backbone; a radius of 200 allows about 419 pieces.
        individual_ = in_.features && model_.PieceCount() <= static_cast<std::size_t>(circumference_ / 3);
        if (in_.features && individual_) {
            Lanes lanes;
            std::vector<std::uint32_t> ids;
            // A join or a range across the origin yields several pieces of one feature, so the ids
            // are sorted and made unique.
            model_.VisitPieces(0, length_, [&](const FeaturePiece& p) {
                ids.push_back(p.feature);
                return true;
            });
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            // Longer features first keep the backbone lane.
            std::vector<std::pair<double, std::uint32_t>> order;
            for (auto id : ids) {
                const MapFeature f = in_.features->At(id);
                // The whole from..to span is used for the lane, even for a join.
                const AngleSpan s = AnglesOf(f.from, f.to, length_);
                order.push_back({s.end - s.start, id});
            }
            // The sort is stable, so features of equal arc keep their index order.
            std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
            // A gap of 2 pixels along the backbone, as an angle.
            const double gap = 2 / radius_;
            for (const auto& [arc, id] : order) {
                const MapFeature f = in_.features->At(id);
                AngleSpan s = AnglesOf(f.from, f.to, length_);
                // Lane 0 is the outermost ring, and later lanes step inward.
                const int lane = lanes.Take(s, kMaxLanes, gap);
                if (lane < 0) {
                    // A feature that finds no lane among the 256 is counted as left out and not
                    // drawn.
                    ++scene_.featuresLeftOut;
                    continue;
                }
                lanesUsed_ = std::max(lanesUsed_, lane + 1);
                drawn_.push_back({id, s, lane});
            }
        }
        // The lanes share at most 45 % of the radius, the rest is kept for
        // the ORFs, the scale and the title.
        const double budget = radius_ * 0.45;
        // With radius 200 the budget is 90 px, the thickness is 13 and the step is 16. Six lanes
        // need 96 px, so the step becomes 15 and the lane thickness about 12.2.
        if (lanesUsed_ * laneStep_ > budget) {
            laneStep_ = std::max(3.0, budget / lanesUsed_);
            laneThick_ = std::max(2.0, laneStep_ * thick_ / (thick_ + 3));
        }
        // The inner edge of the innermost feature lane. lanesUsed_ starts at 1, so this value
        // holds even with no features.
        innerUsed_ = radius_ + thick_ / 2 - lanesUsed_ * laneStep_;
    }

    // ORFs inside the feature lanes.
    void PlaceOrfs() {
        int orfLanes = 0;
        if (o_.showOrfs) {
            // The longest first, so the lanes nearest the features hold the genes.
            std::vector<std::pair<std::int64_t, std::uint32_t>> order;
            for (std::size_t i = 0; i < in_.orfs.size(); ++i) {
                const MapOrf& orf = in_.orfs[i];
                // Length of an ORF across the origin: on 1000 bases, 900..100 is 1000 - 900 + 1 +
                // 100 = 201.
                const std::int64_t len = orf.from <= orf.to ? orf.to - orf.from + 1 : length_ - orf.from + 1 + orf.to;
                if (len >= o_.minOrfLength) order.push_back({len, static_cast<std::uint32_t>(i)});
            }
            std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
            Lanes lanes;
            for (const auto& [len, i] : order) {
                const MapOrf& orf = in_.orfs[i];
                const AngleSpan s = AnglesOf(orf.from, orf.to, length_);
                const int lane = lanes.Take(s, kMaxLanes, 2 / radius_);
                // ORFs that find no lane are dropped without being counted as left out.
                if (lane < 0) continue;
                orfLanes = std::max(orfLanes, lane + 1);
                orfs_.push_back({i, s, lane});
            }
        }
        orfThick_ = thick_ * 0.5;
        orfStep_ = orfThick_ + 2;
        const double budget = radius_ * 0.2;
        // ORF lanes share at most 20 % of the radius; beyond that they are made thinner, down to a
        // 2 px step.
        if (orfLanes * orfStep_ > budget) {
            orfStep_ = std::max(2.0, budget / orfLanes);
            orfThick_ = std::max(1.5, orfStep_ - 1);
        }
        // The scale sits 3 px inside the innermost ORF lane, and the title room is worked out from
        // it.
        scaleRadius_ = innerUsed_ - orfLanes * OrfStep() - 3;
    }

    [[nodiscard]] double OrfStep() const { return orfStep_; }

    // Selection under everything.
    void DrawSelection() {
        if (!in_.selection) return;
        const AngleSpan s = AnglesOf(in_.selection->from, in_.selection->to, length_);
        // The band runs from just inside the scale to just inside the ends of the site marks, with
        // an inner radius of at least 4.
        scene_.items.push_back(Polygon(RingBand(c_, std::max(scaleRadius_ - 8, 4.0), clear_ - 2, s), kSelection, kNone));
    }

    void DrawBackbone() {
        // The backbone gets no hit kind, and HitTest never matches circles anyway.
        Primitive ring;
        ring.kind = PrimitiveKind::Circle;
        ring.points = {c_};
        ring.radius = radius_;
        ring.stroke = kBackbone;
        ring.lineWidth = 2;
        scene_.items.push_back(ring);
    }

    // Ticks and numbers inside the feature lanes.
    void DrawScale() {
        // About one tick per 70 px of circumference, between 4 and 24 ticks.
        const int wantTicks = std::clamp(static_cast<int>(circumference_ / 70), 4, 24);
        const std::int64_t step = NiceStep(length_, wantTicks);
        const double numberSize = fs_ * 0.85;
        numberHeight_ = TextHeight(numberSize);
        // Starts at step and stops before length_, so the origin at the top gets no number.
        for (std::int64_t pos = step; pos < length_; pos += step) {
            const double a = AngleOf(static_cast<double>(pos), length_);
            scene_.items.push_back(Line({PointAt(c_, scaleRadius_, a), PointAt(c_, scaleRadius_ - 5, a)}, kBackbone, 1));
            const std::string text = WithThousands(pos);
            const double w = o_.measure(text, numberSize, false);
            const Pt p = PointAt(c_, scaleRadius_ - 8, a);
            // The outward unit direction at angle a. Angle 0 is the top and y grows downward,
            // hence -cos for y.
            const double dx = std::sin(a), dy = -std::cos(a);
            // Anchored on the side facing the mark, like the outside labels but inward.
            Rect r{dx > 0.25 ? p.x - w : dx < -0.25 ? p.x : p.x - w / 2,
                   dy > 0.25 ? p.y - numberHeight_ : dy < -0.25 ? p.y : p.y - numberHeight_ / 2, w, numberHeight_};
            // On the right side (dx above 0.25) a number ends at the point, so it stays inside the
            // ring. Numbers that meet text already on the board are skipped.
            if (!board_.TryTake(r)) continue;
            scene_.items.push_back(Text(text, r, numberSize, TextAnchor::Centre, true, kBackbone));
        }
    }

    // Name and length in the middle, within the scale's numbers.
    void DrawTitle() {
        // The room is scaled from the radius left inside the scale numbers; when that is negative
        // the room is 0, and neither the length nor the topology is drawn.
        const double room = std::max(0.0, (scaleRadius_ - 12 - numberHeight_) * 1.6);
        const double nameSize = fs_ * 1.35;
        // Elided to the room, so an empty result means even "..." did not fit.
        const std::string name = Elided(in_.name, room, nameSize, true, o_.measure);
        const std::string bp = WithThousands(in_.length) + " bp";
        const double bpWidth = o_.measure(bp, fs_, false);
        if (!name.empty()) {
            const double w = o_.measure(name, nameSize, true);
            // The name sits just above the centre, the length just below it, and the topology one
            // line lower.
            Rect r{c_.x - w / 2, c_.y - TextHeight(nameSize), w, TextHeight(nameSize)};
            if (board_.TryTake(r)) scene_.items.push_back(Text(name, r, nameSize, TextAnchor::Centre, true, kInk, true));
        }
        if (bpWidth <= room) {
            Rect r{c_.x - bpWidth / 2, c_.y + 2, bpWidth, lh_};
            if (board_.TryTake(r)) scene_.items.push_back(Text(bp, r, fs_, TextAnchor::Centre, true, kBackbone));
        }
        // The topology under the length, as a figure's caption gives it.
        const std::string shape = in_.circular ? "circular" : "linear";
        const double shapeSize = fs_ * 0.85, shapeWidth = o_.measure(shape, shapeSize, false);
        if (shapeWidth <= room) {
            Rect r{c_.x - shapeWidth / 2, c_.y + 4 + lh_, shapeWidth, TextHeight(shapeSize)};
            if (board_.TryTake(r)) scene_.items.push_back(Text(shape, r, shapeSize, TextAnchor::Centre, true, kBackbone));
        }
    }

    void DrawFeatures() {
        for (const Drawn& d : drawn_) {
            const MapFeature f = in_.features->At(d.id);
            const Rgb colour = FeatureColour(f);
            // The outer edge of lane 0 is half a thickness outside the backbone, so the outermost
            // lane straddles the ring.
            const double outer = radius_ + thick_ / 2 - d.lane * laneStep_;
            const double thick = laneThick_;
            if (Thin(f, o_)) {
                // A detail feature is drawn as the middle 30 % of its lane, with no arrow head.
                scene_.items.push_back(Polygon(RingBand(c_, outer - thick * 0.65, outer - thick * 0.35, d.span), Darker(colour),
                                               kNone, HitKind::Feature, d.id));
            } else if (f.segments.size() > 1) {
                // A join: its parts as bands on a thin line, the head on the last part.
                scene_.items.push_back(Polygon(RingBand(c_, outer - thick / 2 - 0.75, outer - thick / 2 + 0.75, d.span),
                                               Darker(colour), kNone, HitKind::Feature, d.id));
                for (std::size_t k = 0; k < f.segments.size(); ++k) {
                    // The head goes on the part where the feature ends: the last listed part for
                    // strand 0 or +1, and the first listed part for -1. The other parts get strand
                    // 0.
                    const bool last = f.strand >= 0 ? k + 1 == f.segments.size() : k == 0;
                    const AngleSpan s = AnglesOf(f.segments[k].from, f.segments[k].to, length_);
                    scene_.items.push_back(Polygon(RingArrow(c_, outer - thick, outer, s, last ? f.strand : 0, head_),
                                                   colour, Darker(colour), HitKind::Feature, d.id));
                }
            } else {
                scene_.items.push_back(Polygon(RingArrow(c_, outer - thick, outer, d.span, f.strand, head_), colour,
                                               Darker(colour), HitKind::Feature, d.id));
            }
        }
    }

    // Too many features to draw one by one: the forward strand's depth in the
    // outer half of the band, the reverse strand's in the inner.
    void DrawDensity() {
        // Density bands replace the individual shapes only when PlaceFeatures decided there were
        // too many.
        if (!in_.features || individual_) return;
        // One step per pixel of circumference.
        const int steps = std::max(1, static_cast<int>(circumference_));
        for (int half = 0; half < 2; ++half) {
            const double outer = radius_ + thick_ / 2 - half * thick_ / 2;
            int runLevel = 0;
            int runStart = 0;
            // The extra pass at i == steps carries level 0 only to close the last run.
            for (int i = 0; i <= steps; ++i) {
                int level = 0;
                if (i < steps) {
                    // The bases under step i, at least one: with 100 bases and 1257 steps, step 5
                    // reads [0, 1).
                    const std::int64_t a = length_ * i / steps, b = std::max(a + 1, length_ * (i + 1) / steps);
                    const DensityBin bin = model_.Density(a, b);
                    level = DensityLevel(half == 0 ? bin.forward : bin.reverse);
                }
                // Neighbouring steps with the same level are merged into one band.
                if (level == runLevel && i < steps) continue;
                if (runLevel > 0) {
                    const AngleSpan s{2 * kPi * runStart / steps, 2 * kPi * i / steps};
                    scene_.items.push_back(Polygon(RingBand(c_, outer - thick_ / 2, outer, s), DensityColour(runLevel), kNone));
                }
                runLevel = level;
                runStart = i;
            }
        }
    }

    void DrawOrfs() {
        for (const Drawn& d : orfs_) {
            // ORF lanes start 1 px inside the innermost feature lane and step inward.
            const double outer = innerUsed_ - d.lane * OrfStep() - 1;
            scene_.items.push_back(Polygon(RingArrow(c_, outer - orfThick_, outer, d.span, in_.orfs[d.id].strand, head_ * 0.6),
                                           kOrf, kNone, HitKind::Orf, d.id));
        }
    }

    // Primers on their own ring outside the backbone.
    void DrawPrimers() {
        if (!o_.showPrimers) return;
        // A scan lists thousands: no more than the ring shows apart.
        const auto room = static_cast<std::size_t>(circumference_ / 4);
        for (std::size_t i = 0; i < in_.primers.size(); ++i) {
            if (primers_.size() >= room) {
                scene_.featuresLeftOut += in_.primers.size() - i;
                break;
            }
            const MapPrimer& p = in_.primers[i];
            const AngleSpan s = AnglesOf(p.from, p.to, length_);
            // Primers sit on a ring just outside the backbone, 0.6 of a lane thick.
            scene_.items.push_back(Polygon(RingArrow(c_, primerRing_, primerRing_ + thick_ * 0.6, s, p.strand, thick_ * 0.5),
                                           kPrimer, kNone, HitKind::Primer, static_cast<std::uint32_t>(i)));
            primers_.push_back({static_cast<std::uint32_t>(i), s});
        }
    }

    // Site marks: one per pixel of the circle at most.
    void DrawSiteMarks() {
        const double markOuter = clear_ - 1;
        std::int64_t lastPixel = -1;
        for (auto index : model_.SitesByPosition()) {
            const double a = AngleOf(static_cast<double>(in_.sites[index].position), length_);
            // The mark's position along the backbone in whole pixels. Sites are visited sorted by
            // position, so marks on the same pixel come one after another and only the first is
            // drawn.
            const auto pixel = static_cast<std::int64_t>(a * radius_);
            // Every site goes into siteOrder_ to be labelled, including those whose mark was not
            // drawn.
            siteOrder_.push_back(index);
            if (pixel == lastPixel) continue;
            lastPixel = pixel;
            scene_.items.push_back(
                Line({PointAt(c_, radius_ - thick_ / 2, a), PointAt(c_, markOuter, a)}, kInk, 1, HitKind::Site, index));
        }
    }

    struct Named {
        HitKind kind;
        std::uint32_t item;
        std::string text;
    };

    // A gene and its CDS (or a feature drawn in parts) carry one name: a
    // name already given to an overlapping feature is not repeated.
    void RequestFeatureLabel(const Drawn* d) {
        // Each request is pushed together with one named_ entry, so the i-th placement belongs to
        // named_[i].
        const MapFeature f = in_.features->At(d->id);
        if (!IsNamed(f, o_)) return;
        // A name is skipped when a feature with the same name already got it and the two spans
        // overlap, that is, when either span's start lies in the other.
        for (const auto& [name, span] : givenNames_)
            if (name == f.name && (AngleInSpan(d->span.start, span) || AngleInSpan(span.start, d->span))) return;
        std::string text(f.name);
        givenNames_.push_back({text, d->span});
        const double width = o_.measure(text, fs_, false);
        // Major features are named at the middle of their arc, others away from site marks. The
        // radius is the outer edge of the feature's lane.
        requests_.push_back({Major(d) ? (d->span.start + d->span.end) / 2 : QuietAngle(d->span, width), radius_ + thick_ / 2 - d->lane * laneStep_, width, lh_});
        named_.push_back({HitKind::Feature, d->id, std::move(text)});
    }

    // Where along a feature its name goes: the middle, unless a site's mark
    // is near it, then the point of the arc furthest from the sites, so the
    // sites' labels keep their place beside their marks.
    [[nodiscard]] double QuietAngle(AngleSpan span, double labelWidth) const {
        const double middle = (span.start + span.end) / 2;
        const auto& sites = model_.SitesByPosition();
        if (sites.empty()) return middle;
        auto clearance = [&](double a) {
            // The sites are sorted by position: the nearest are either side of a.
            double turn = std::fmod(a, 2 * kPi);
            // The 1-based position at that angle: a quarter turn on 1000 bases gives 251.
            const auto at = static_cast<std::int64_t>(turn / (2 * kPi) * static_cast<double>(length_)) + 1;
            auto it = std::lower_bound(sites.begin(), sites.end(), at,
                                       [&](std::uint32_t i, std::int64_t v) { return in_.sites[i].position < v; });
            double best = 2 * kPi;
            // The sites before and after the position; before the first site the neighbour is the
            // last one, and past the last site it is the first.
            for (auto k : {it == sites.begin() ? sites.end() - 1 : it - 1, it == sites.end() ? sites.begin() : it}) {
                double d = std::fabs(AngleOf(static_cast<double>(in_.sites[*k].position), length_) - turn);
                // The shorter way round the circle.
                best = std::min(best, std::min(d, 2 * kPi - d));
            }
            return best;
        };
        // The label's half width, and a line's height more.
        const double wanted = (labelWidth / 2 + lh_) / clear_;
        if (clearance(middle) >= wanted) return middle;
        double bestAngle = middle, bestClear = clearance(middle);
        for (int k = 1; k < 10; ++k) {
            // Samples 18 % to 82 % of the span. A sample replaces the best so far only when its
            // clearance is strictly larger, so ties keep the earlier angle.
            const double a = span.start + (span.end - span.start) * (0.1 + 0.8 * k / 10.0);
            const double c = clearance(a);
            if (c > bestClear + 1e-9) {
                bestClear = c;
                bestAngle = a;
            }
        }
        return bestAngle;
    }

    // Around the circle from its widest gap between sites, so that no
    // crowd of sites is split at the origin (its last ones would find
    // their places taken from both sides).
    void StartSitesAtWidestGap() {
        if (siteOrder_.size() <= 1) return;
        std::size_t after = 0;
        std::int64_t widest = -1;
        for (std::size_t k = 0; k < siteOrder_.size(); ++k) {
            const std::int64_t here = in_.sites[siteOrder_[k]].position;
            const std::int64_t before = in_.sites[siteOrder_[(k + siteOrder_.size() - 1) % siteOrder_.size()]].position;
            // The first site's gap wraps past the origin. On 1000 bases with sites at 100, 400 and
            // 950 the gaps are 150, 300 and 550, so the order is rotated to 950, 100, 400.
            const std::int64_t gap = k == 0 ? here + length_ - before : here - before;
            if (gap > widest) {
                widest = gap;
                after = k;
            }
        }
        std::rotate(siteOrder_.begin(), siteOrder_.begin() + static_cast<std::ptrdiff_t>(after), siteOrder_.end());
    }

    // What a biologist names first: genes, origins, transposons, and any
    // feature long enough to be seen across the room.
    [[nodiscard]] bool Major(const Drawn* d) const {
        // At least a twentieth of a turn, that is 5 % of the sequence.
        if (d->span.end - d->span.start >= 2 * kPi / 20) return true;
        const std::string_view key = in_.features->At(d->id).key;
        for (std::string_view k : {"CDS", "gene", "rep_origin", "mobile_element", "rRNA", "tRNA"})
            if (key == k) return true;
        return false;
    }

    // Labels: the major features' names first, the long ones before the
    // short, then the sites in order around the circle, then primers, then
    // the small features (promoters, binding sites ...).
    void DrawLabels() {
        std::vector<const Drawn*> byLength;
        // These are pointers into drawn_, which is not changed after PlaceFeatures, so they stay
        // valid.
        for (const Drawn& d : drawn_) byLength.push_back(&d);
        std::stable_sort(byLength.begin(), byLength.end(), [](const Drawn* a, const Drawn* b) {
            return a->span.end - a->span.start > b->span.end - b->span.start;
        });
        for (const Drawn* d : byLength)
            if (Major(d)) RequestFeatureLabel(d);
        // PlaceRingLabels gives earlier requests first claim, so the order of these pushes is the
        // order of priority.
        StartSitesAtWidestGap();
        for (auto index : siteOrder_) {
            const MapSite& site = in_.sites[index];
            // For example "EcoRI (396)".
            std::string text = site.name + " (" + std::to_string(site.position) + ")";
            // The label starts at the outer end of the site's mark.
            requests_.push_back({AngleOf(static_cast<double>(site.position), length_), clear_ - 1, o_.measure(text, fs_, false), lh_});
            named_.push_back({HitKind::Site, index, std::move(text)});
        }
        for (const auto& [index, s] : primers_) {
            // Unnamed primers get no label request.
            if (in_.primers[index].name.empty()) continue;
            requests_.push_back({(s.start + s.end) / 2, primerRing_ + thick_ * 0.6, o_.measure(in_.primers[index].name, fs_, false), lh_});
            named_.push_back({HitKind::Primer, index, in_.primers[index].name});
        }
        for (const Drawn* d : byLength)
            if (!Major(d)) RequestFeatureLabel(d);
        const auto places = PlaceRingLabels(c_, clear_, requests_, board_);
        std::vector<Primitive> lines, texts;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const LabelPlace& place = places[i];
            if (!place.placed) {
                (named_[i].kind == HitKind::Site ? scene_.sitesLeftOut : scene_.featuresLeftOut)++;
                scene_.leftOut.push_back(named_[i].text);
                continue;
            }
            if (!place.line.empty()) lines.push_back(Line(place.line, kLeader, 0.8));
            texts.push_back(Text(named_[i].text, place.rect, fs_, TextAnchor::Left, true, kInk, false, named_[i].kind, named_[i].item));
        }
        // All leaders go before all label texts, and both after every shape, so text is painted on
        // top and HitTest meets it first.
        for (auto& p : lines) scene_.items.push_back(std::move(p));
        for (auto& p : texts) scene_.items.push_back(std::move(p));
    }

    const MapModel& model_;
    const MapInput& in_;
    const MapOptions& o_;
    MapScene scene_;
    const double fs_, lh_;
    const Pt c_;
    const double radius_, thick_;
    // Lanes get thinner when many are needed: every feature is drawn.
    double laneThick_, laneStep_;
    double orfThick_ = 0, orfStep_ = 0;
    const std::int64_t length_;
    const double circumference_, primerRing_, clear_, head_;
    LabelBoard board_;
    const Rect corner_;

    bool individual_ = false;
    // Starts at 1, so the scale and ORFs leave room for one lane even when no feature is drawn.
    int lanesUsed_ = 1;
    double innerUsed_ = 0, scaleRadius_ = 0, numberHeight_ = 0;
    std::vector<Drawn> drawn_, orfs_;
    std::vector<std::pair<std::uint32_t, AngleSpan>> primers_;
    std::vector<std::uint32_t> siteOrder_;
    std::vector<Named> named_;
    std::vector<RingLabel> requests_;
    // Names already given, with the span of the feature that took them; used to skip repeats on
    // overlapping features.
    std::vector<std::pair<std::string, AngleSpan>> givenNames_;
};

}  // namespace

// The builder is made and used for one scene only.
MapScene BuildCircularMap(const MapModel& model, const MapOptions& o) { return CircleBuilder(model, o).Build(); }

// --- line -----------------------------------------------------------------

namespace {

// The linear map of one view, built step by step from the top: the title,
// the backbone and its scale, the features in lanes below with the primers
// and ORFs under them, their names, and the sites' names on rows above.
class LineBuilder {
public:
    // The layout runs top to bottom: the title, kSiteRows rows of site labels ending at rowsBase_,
    // the backbone 18 px lower, its scale numbers, then the lanes. With a font size of 12 the rows
    // end at 81 and the backbone is at 99. The lanes start at 128, and a 400 px picture holds 10
    // lanes of 19 + 4 px. visStart_ and visEnd_ are the 0-based bases at least partly in view.
    LineBuilder(const MapModel& model, const LinearView& view, const MapOptions& o)
        : model_(model),
          in_(model.Input()),
          view_(view),
          o_(o),
          scene_(EmptyScene(o)),
          fs_(o.fontSize),
          lh_(TextHeight(fs_)),
          length_(std::max<std::int64_t>(in_.length, 1)),
          w_(o.width),
          board_({0, 0, o.width, o.height}),
          corner_(LeftOutCorner(o)),
          rowsBase_(2 + lh_ + 4 + kSiteRows * lh_),
          yB_(rowsBase_ + 18),
          laneH_(std::max(lh_ + 4, 16.0)),
          lanesTop_(yB_ + 8 + lh_ + 6),
          lanesBottom_(o.height - lh_ - 8),
          laneCount_(std::max(0, static_cast<int>((lanesBottom_ - lanesTop_) / (laneH_ + 4)))),
          visStart_(static_cast<std::int64_t>(std::floor(view.First()))),
          visEnd_(static_cast<std::int64_t>(std::ceil(view.First() + view.Span()))) {
        // Reserved first so that no number, name or site label lands on the left-out note.
        board_.Take(corner_);
    }

    MapScene Build() {
        // The title, selection, backbone and scale are pushed straight into the scene. Later
        // shapes, leaders, marks and label texts are collected in separate lists and appended in
        // that order, so labels are painted on top of everything.
        DrawTitle();
        DrawSelection();
        DrawBackbone();
        DrawScale();
        DrawFeatures();
        DrawPrimersAndOrfs();
        DrawNames();
        DrawSites();
        for (auto& p : shapes_) scene_.items.push_back(std::move(p));
        for (auto& p : leaders_) scene_.items.push_back(std::move(p));
        for (auto& p : marks_) scene_.items.push_back(std::move(p));
        for (auto& p : labelTexts_) scene_.items.push_back(std::move(p));
        AddLeftOut(scene_, corner_, fs_, o_);
        return std::move(scene_);
    }

private:
    static constexpr int kSiteRows = 4;

    [[nodiscard]] double LaneY(int lane) const { return lanesTop_ + lane * (laneH_ + 4); }
    // Keeps coordinates of pieces running far off screen near the picture, 8 px past each edge, so
    // their cut ends stay out of sight.
    [[nodiscard]] double ClipX(double x) const { return std::clamp(x, -8.0, w_ + 8); }

    void DrawTitle() {
        const std::string title =
            in_.name + "  " + WithThousands(in_.length) + " bp  " + (in_.circular ? "circular" : "linear");
        const std::string text = Elided(title, w_ - 8, fs_, true, o_.measure);
        Rect r{4, 2, o_.measure(text, fs_, true), lh_};
        if (!text.empty() && board_.TryTake(r)) scene_.items.push_back(Text(text, r, fs_, TextAnchor::Left, true, kInk, true));
    }

    // Selection under everything.
    void DrawSelection() {
        if (!in_.selection) return;
        auto band = [&](std::int64_t from, std::int64_t to) {
            // Base p covers [p-1, p), so a range from..to spans from - 1 to to in base
            // coordinates.
            const double x0 = ClipX(view_.XOf(static_cast<double>(from - 1)));
            const double x1 = ClipX(view_.XOf(static_cast<double>(to)));
            // A band is drawn only when some of it is in view, and it is at least 1 px wide.
            if (x1 > 0 && x0 < w_)
                scene_.items.push_back(Box({x0, rowsBase_, std::max(x1 - x0, 1.0), lanesBottom_ - rowsBase_}, kSelection));
        };
        const MapSpan s = *in_.selection;
        // A selection with from > to is drawn as two bands: from the start to the end of the
        // sequence, and from the first base to `to`.
        if (s.from > s.to) {
            band(s.from, length_);
            band(1, s.to);
        } else {
            band(s.from, s.to);
        }
    }

    // Backbone, or the letters when they fit.
    void DrawBackbone() {
        // The letters get at most 90 % of a base's width. They are shown only from 7 px up, and
        // only when a "W" plus 1 px fits in one base.
        const double letterSize = std::min(fs_, view_.PixelsPerBase() * 0.9);
        const bool letters = !in_.sequence.empty() && letterSize >= 7 &&
                             o_.measure("W", letterSize, false) + 1 <= view_.PixelsPerBase();
        const double x0 = ClipX(view_.XOf(0)), x1 = ClipX(view_.XOf(static_cast<double>(length_)));
        // Under the letters the backbone turns to a thin pale line.
        scene_.items.push_back(Line({{x0, yB_}, {x1, yB_}}, letters ? Rgb{200, 200, 206} : kBackbone, letters ? 1 : 3));
        if (!letters) return;
        for (std::int64_t p = std::max<std::int64_t>(visStart_, 0); p < std::min<std::int64_t>(visEnd_, length_); ++p) {
            // Stops at the end of the sequence text when it is shorter than the length.
            if (static_cast<std::size_t>(p) >= in_.sequence.size()) break;
            const double xc = view_.XOf(static_cast<double>(p) + 0.5);
            const double lw = o_.measure("W", letterSize, false);
            // Letters that would be cut by an edge of the picture are skipped.
            if (xc - lw / 2 < 0 || xc + lw / 2 > w_) continue;
            // The sequence's own letters, not labels: marks and leaders meet them.
            scene_.items.push_back(Text(std::string(1, in_.sequence[static_cast<std::size_t>(p)]),
                                        {xc - lw / 2, yB_ - 3 - TextHeight(letterSize) / 2, lw, TextHeight(letterSize)},
                                        letterSize, TextAnchor::Centre, false, kInk));
        }
    }

    // Scale under the backbone.
    void DrawScale() {
        const std::int64_t step =
            NiceStep(static_cast<std::int64_t>(std::ceil(view_.Span())), std::max(2, static_cast<int>(w_ / 110)));
        const double numberSize = fs_ * 0.85;
        // Starts at the multiple of step at or below the first visible base, but never below step,
        // so no tick is drawn for 0.
        for (std::int64_t pos = std::max<std::int64_t>(step, (visStart_ / step) * step); pos <= std::min(visEnd_, length_);
             pos += step) {
            // Ticks sit at the middle of their base.
            const double x = view_.XOf(static_cast<double>(pos) - 0.5);
            if (x < 0 || x > w_) continue;
            scene_.items.push_back(Line({{x, yB_ + 3}, {x, yB_ + 8}}, kBackbone, 1));
            const std::string text = WithThousands(pos);
            const double tw = o_.measure(text, numberSize, false);
            // Numbers are kept inside the picture's width.
            Rect r{std::clamp(x - tw / 2, 0.0, w_ - tw), yB_ + 9, tw, TextHeight(numberSize)};
            if (board_.TryTake(r)) scene_.items.push_back(Text(text, r, numberSize, TextAnchor::Centre, true, kBackbone));
        }
    }

    // Takes the first lane (from `from`) free at x0, keeping `named` free for
    // the name beside the shape; a lane where only an earlier name would meet
    // the shape is taken when no other is free (that name is then left out).
    // -1 when every lane is taken.
    int TakeLane(int from, double x0, double x1, double named) {
        if (laneEnd_.size() < static_cast<std::size_t>(laneCount_)) {
            // A lane holding -1e9 is free at every x.
            laneEnd_.resize(static_cast<std::size_t>(laneCount_), -1e9);
            nameEnd_.resize(static_cast<std::size_t>(laneCount_), -1e9);
        }
        // The first pass needs room for the shape and any name beside it. The second pass needs
        // room only for the shape, so it may cover an earlier shape's name; DrawNames then cannot
        // take that name's rectangle, and the name is left out.
        for (const auto* ends : {&nameEnd_, &laneEnd_}) {
            for (int lane = from; lane < laneCount_; ++lane) {
                const auto k = static_cast<std::size_t>(lane);
                // A lane is free when what it holds ends at least 2 px before x0.
                if ((*ends)[k] > x0 - 2) continue;
                laneEnd_[k] = x1;
                nameEnd_[k] = std::max(x1, named);
                return lane;
            }
        }
        return -1;
    }

    // Where a name that does not fit inside its shape would end beside it.
    [[nodiscard]] double BesideEnd(std::string_view name, double x0, double x1) const {
        if (name.empty()) return x1;
        const double tw = o_.measure(name, fs_, false);
        const double visible = std::min(x1, w_ - 2) - std::max(x0, 2.0);
        // A name that fits inside the visible part of the shape, with 6 px to spare, adds nothing.
        // Otherwise it ends 3 + width + 4 px past the shape: a 40 px name beside a 30 px shape
        // ends 47 px past it.
        return tw + 6 <= visible ? x1 : x1 + 3 + tw + 4;
    }

    // Features in lanes, or density bands when there are more than the width shows.
    void DrawFeatures() {
        if (!in_.features) return;
        const std::size_t candidates = model_.CountPieces(visStart_, visEnd_);
        // Shapes are drawn one by one only when the pieces starting in view (plus the long ones)
        // are at most 64 or half the width in pixels; a 1000 px view allows 500.
        if (candidates <= static_cast<std::size_t>(std::max(64.0, w_ / 2)))
            DrawFeaturePieces();
        else
            DrawDensity();
    }

    void DrawFeaturePieces() {
        std::vector<std::uint32_t> seen;
        // Long pieces come first and the rest in order of start, and each takes the first free
        // lane in that order.
        model_.VisitPieces(visStart_, visEnd_, [&](const FeaturePiece& piece) {
            const MapFeature f = in_.features->At(piece.feature);
            const double x0 = ClipX(view_.XOf(piece.start));
            // Every piece is at least 1 px wide.
            const double x1 = std::max(ClipX(view_.XOf(piece.end)), x0 + 1);
            const bool named = IsNamed(f, o_);
            const int lane = TakeLane(0, x0, x1, named ? BesideEnd(f.name, x0, x1) : x1);
            if (lane < 0) {
                ++scene_.featuresLeftOut;
                // Unnamed pieces that find no lane are counted but not listed.
                if (!f.name.empty()) scene_.leftOut.emplace_back(f.name);
                return true;
            }
            lanesUsed_ = std::max(lanesUsed_, lane + 1);
            const bool thin = Thin(f, o_);
            // Detail features are drawn in the middle 30 % of the lane.
            const double y0 = LaneY(lane) + (thin ? laneH_ * 0.35 : 2), y1 = LaneY(lane) + (thin ? laneH_ * 0.65 : laneH_ - 2);
            // A piece ends in a head only where the feature itself ends.
            const bool endsHere = f.strand > 0 ? static_cast<std::int64_t>(piece.end) == std::max(f.from, f.to) ||
                                                     (f.from > f.to && static_cast<std::int64_t>(piece.end) == f.to)
                                               : static_cast<std::int64_t>(piece.start) + 1 == std::min(f.from, f.to) ||
                                                     (f.from > f.to && static_cast<std::int64_t>(piece.start) + 1 == f.from);
            // A join gets its strand's head on every piece. Otherwise only the piece where the
            // feature ends gets one: on 100 bases, a forward feature 90..10 has pieces [89,100)
            // and [0,10), and only [0,10) ends at 10. Detail features get no head.
            const int strand = !thin && (f.segments.size() > 1 || endsHere) ? f.strand : 0;
            const Rgb colour = FeatureColour(f);
            shapes_.push_back(Polygon(LineArrow(x0, x1, y0, y1, strand, laneH_ * 0.6), colour, Darker(colour),
                                      HitKind::Feature, piece.feature));
            // The shape's box goes on the board so that names and site labels avoid it.
            board_.Take({x0, y0, x1 - x0, y1 - y0});
            // A feature's name is queued once, with the box of the first of its pieces visited.
            if (named && std::find(seen.begin(), seen.end(), piece.feature) == seen.end()) {
                seen.push_back(piece.feature);
                pending_.push_back({HitKind::Feature, piece.feature, std::string(f.name), {x0, y0, x1 - x0, y1 - y0}});
            }
            return true;
        });
    }

    // Forward strand in the first lane, reverse in the second.
    void DrawDensity() {
        // Only as many strands as there are lanes are drawn: one lane shows only the forward
        // strand.
        for (int half = 0; half < 2 && half < laneCount_; ++half) {
            const double y0 = LaneY(half) + 2, y1 = LaneY(half) + laneH_ - 2;
            int runLevel = 0;
            int runStart = 0;
            // One column per pixel. The pass at x == columns carries level 0 only to close the
            // last run.
            const int columns = static_cast<int>(std::ceil(w_));
            for (int x = 0; x <= columns; ++x) {
                int level = 0;
                if (x < columns) {
                    const auto a = static_cast<std::int64_t>(std::floor(view_.BaseAt(x)));
                    // Each column reads at least one base.
                    const auto b = std::max(a + 1, static_cast<std::int64_t>(std::floor(view_.BaseAt(x + 1))));
                    const DensityBin bin = model_.Density(a, b);
                    level = DensityLevel(half == 0 ? bin.forward : bin.reverse);
                }
                if (level == runLevel && x < columns) continue;
                if (runLevel > 0)
                    shapes_.push_back(Box({static_cast<double>(runStart), y0, static_cast<double>(x - runStart), y1 - y0},
                                          DensityColour(runLevel)));
                runLevel = level;
                runStart = x;
            }
            // The primer and ORF tracks then start below the density lanes.
            lanesUsed_ = half + 1;
        }
    }

    // One track of ranges (primers or ORFs) below the lanes taken so far;
    // `get` gives the i-th range and says whether it is drawn at all.
    template <typename Get>
    void DrawRangeTrack(HitKind kind, std::size_t count, Get get, Rgb colour) {
        // Each track starts below the lanes already taken, so primers and ORFs never share a lane
        // with features.
        const int start = lanesUsed_;
        std::size_t drawnCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            MapSpan s;
            int strand = 0;
            std::string name;
            if (!get(i, s, strand, name)) continue;
            std::int64_t from = s.from, to = s.to;
            // On 1000 bases, 950..50 becomes 950..1050 and is drawn past the end of the sequence.
            if (from > to) to += length_;  // across the origin: drawn up to the end
            const double x0 = view_.XOf(static_cast<double>(from - 1)), x1v = view_.XOf(static_cast<double>(to));
            if (x1v < 0 || x0 > w_) continue;
            // At most one range per pixel of width is drawn in each track; primers beyond that are
            // counted as left out, while ORFs are not counted.
            if (++drawnCount > static_cast<std::size_t>(w_)) {
                if (kind != HitKind::Orf) ++scene_.featuresLeftOut;
                continue;
            }
            const double cx0 = ClipX(x0), cx1 = std::max(ClipX(x1v), cx0 + 1);
            const int lane = TakeLane(start, cx0, cx1, BesideEnd(name, cx0, cx1));
            if (lane < 0) {
                if (kind != HitKind::Orf) ++scene_.featuresLeftOut;
                continue;
            }
            lanesUsed_ = std::max(lanesUsed_, lane + 1);
            // Ranges are drawn in the middle 40 % of their lane, thinner than features.
            const double y0 = LaneY(lane) + laneH_ * 0.3, y1 = LaneY(lane) + laneH_ * 0.7;
            shapes_.push_back(Polygon(LineArrow(cx0, cx1, y0, y1, strand, laneH_ * 0.5), colour, {}, kind,
                                      static_cast<std::uint32_t>(i)));
            board_.Take({cx0, y0, cx1 - cx0, y1 - y0});
            if (!name.empty())
                pending_.push_back({kind, static_cast<std::uint32_t>(i), name, {cx0, LaneY(lane) + 2, cx1 - cx0, laneH_ - 4}});
        }
    }

    // Primers, then ORFs, each below the lanes taken so far.
    void DrawPrimersAndOrfs() {
        if (o_.showPrimers)
            DrawRangeTrack(HitKind::Primer, in_.primers.size(), [&](std::size_t i, MapSpan& s, int& strand, std::string& name) {
                const MapPrimer& p = in_.primers[i];
                s = {p.from, p.to};
                strand = p.strand;
                name = p.name;
                return true;
            }, kPrimer);
        if (o_.showOrfs)
            DrawRangeTrack(HitKind::Orf, in_.orfs.size(), [&](std::size_t i, MapSpan& s, int& strand, std::string&) {
                const MapOrf& orf = in_.orfs[i];
                const std::int64_t len = orf.from <= orf.to ? orf.to - orf.from + 1 : length_ - orf.from + 1 + orf.to;
                s = {orf.from, orf.to};
                strand = orf.strand;
                // ORFs shorter than the chosen minimum are not drawn at all.
                return len >= o_.minOrfLength;
            }, kOrf);
    }

    // Names: inside the arrow when they fit, else beside it, else left out.
    void DrawNames() {
        for (const Pending& p : pending_) {
            const double tw = o_.measure(p.name, fs_, false);
            // The name is centred vertically in its shape's box.
            const double y = p.box.y + (p.box.h - lh_) / 2;
            // The part of the arrow in view.
            const double vx0 = std::max(p.box.x, 2.0), vx1 = std::min(p.box.Right(), w_ - 2);
            // A name inside its shape is not taken on the board, because the shape's box is
            // already there.
            if (tw + 6 <= vx1 - vx0) {
                const double xc = (vx0 + vx1) / 2;
                labelTexts_.push_back(Text(p.name, {xc - tw / 2, y, tw, lh_}, fs_, TextAnchor::Centre, true, kInk, false, p.kind, p.item));
                continue;
            }
            const Rect right{p.box.Right() + 3, y, tw, lh_};
            const Rect left{p.box.x - 3 - tw, y, tw, lh_};
            // Right of the shape first, then left; either side fails when it meets a shape, a site
            // label or an earlier name.
            if (board_.TryTake(right)) {
                labelTexts_.push_back(Text(p.name, right, fs_, TextAnchor::Left, true, kInk, false, p.kind, p.item));
            } else if (board_.TryTake(left)) {
                labelTexts_.push_back(Text(p.name, left, fs_, TextAnchor::Left, true, kInk, false, p.kind, p.item));
            } else if (p.kind != HitKind::Orf) {
                ++scene_.featuresLeftOut;
                scene_.leftOut.push_back(p.name);
            }
        }
    }

    // Sites: a mark across the backbone (one per pixel), names on the rows above.
    void DrawSites() {
        const auto& sites = model_.SitesByPosition();
        // A 0-based first visible base of b means that the first site in view is at 1-based
        // position b + 1 or later.
        auto firstSite = std::lower_bound(sites.begin(), sites.end(), visStart_ + 1, [&](std::uint32_t i, std::int64_t v) {
            return in_.sites[i].position < v;
        });
        std::vector<RowLabel> rowLabels;
        std::vector<std::uint32_t> rowItems;
        std::vector<std::string> rowTexts;
        // How many labels as wide as "EcoRI" fit in the rows, plus 8: 1000 px with a 36 px name
        // gives 119.
        const std::size_t rowCapacity =
            static_cast<std::size_t>(kSiteRows * w_ / std::max(1.0, o_.measure("EcoRI", fs_, false))) + 8;
        // More sites in view than labels fit: label one site per slot of the
        // width, so the names spread over the whole view rather than crowd its left.
        const auto endSite = std::upper_bound(firstSite, sites.end(), visEnd_, [&](std::int64_t v, std::uint32_t i) {
            return v < in_.sites[i].position;
        });
        const bool thin = static_cast<std::size_t>(endSite - firstSite) > rowCapacity;
        // In thinned mode at most one site per slot is labelled; 1000 px and 119 labels give slots
        // of about 16.8 px.
        const double slotWidth = 2 * w_ / static_cast<double>(rowCapacity);
        std::int64_t lastSlot = INT64_MIN;
        std::int64_t lastPixel = INT64_MIN;
        for (auto it = firstSite; it != endSite; ++it) {
            const MapSite& site = in_.sites[*it];
            const double x = view_.XOf(static_cast<double>(site.position) - 0.5);
            if (x < 0 || x > w_) continue;
            const auto pixel = static_cast<std::int64_t>(x);
            // One mark per pixel column, as sites come sorted by position.
            if (pixel != lastPixel) marks_.push_back(Line({{x, yB_ - 4}, {x, yB_ + 3}}, kInk, 1, HitKind::Site, *it));
            lastPixel = pixel;
            const auto slot = static_cast<std::int64_t>(x / slotWidth);
            // Sites past the capacity, or in the same slot as the last labelled one in thinned
            // mode, are listed as left out but keep their mark.
            if (rowLabels.size() >= rowCapacity || (thin && slot == lastSlot)) {
                ++scene_.sitesLeftOut;
                scene_.leftOut.push_back(site.name + " (" + std::to_string(site.position) + ")");
                continue;
            }
            lastSlot = slot;
            std::string text = site.name + " (" + std::to_string(site.position) + ")";
            rowLabels.push_back({x, o_.measure(text, fs_, false), lh_});
            rowItems.push_back(*it);
            rowTexts.push_back(std::move(text));
        }
        // A board for the rows alone, holding whatever main-board rectangles reach into them, such
        // as the title.
        LabelBoard rowBoard({0, rowsBase_ - kSiteRows * lh_, w_, kSiteRows * lh_});
        for (const Rect& r : board_.Taken())
            if (r.Intersects(rowBoard.Bounds())) rowBoard.Take(r);
        // The leader lines start from the top of the marks.
        const auto places = PlaceRowLabels(yB_ - 4, rowsBase_, kSiteRows, rowLabels, rowBoard);
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!places[i].placed) {
                ++scene_.sitesLeftOut;
                scene_.leftOut.push_back(rowTexts[i]);
                continue;
            }
            // Placed labels also go on the main board.
            board_.Take(places[i].rect);
            // A label straight over its mark continues the mark; a moved one hangs on a leader.
            leaders_.push_back(places[i].leader ? Line(places[i].line, kLeader, 0.8) : Line(places[i].line, kInk, 1));
            labelTexts_.push_back(
                Text(rowTexts[i], places[i].rect, fs_, TextAnchor::Centre, true, kInk, false, HitKind::Site, rowItems[i]));
        }
    }

    // A name waiting for its place until every shape is drawn.
    struct Pending {
        HitKind kind;
        std::uint32_t item;
        std::string name;
        Rect box;
    };

    const MapModel& model_;
    const MapInput& in_;
    const LinearView& view_;
    const MapOptions& o_;
    MapScene scene_;
    const double fs_, lh_;
    const std::int64_t length_;
    const double w_;
    LabelBoard board_;
    const Rect corner_;
    const double rowsBase_;
    // Between the label rows and the backbone the leaders fan out to their labels.
    const double yB_;  // the backbone; between the site rows and it the leaders fan out
    const double laneH_, lanesTop_, lanesBottom_;
    const int laneCount_;
    const std::int64_t visStart_, visEnd_;

    // Lanes taken so far by features or density, then by primers and ORFs; each new track starts
    // below them.
    int lanesUsed_ = 0;
    // Per lane where its last shape ends, and where the name beside it ends.
    std::vector<double> laneEnd_, nameEnd_;
    std::vector<Pending> pending_;
    std::vector<Primitive> shapes_, leaders_, marks_, labelTexts_;
};

}  // namespace

MapScene BuildLinearMap(const MapModel& model, const LinearView& view, const MapOptions& o) {
    // The builder is made and used for one scene only.
    return LineBuilder(model, view, o).Build();
}

// --- framing --------------------------------------------------------------

MapScene Framed(MapScene scene, double margin, double width, double height) {
    // Start values that any point replaces; if they survive, the scene has nothing to measure.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto add = [&](double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    for (const Primitive& p : scene.items) {
        switch (p.kind) {
        case PrimitiveKind::Polygon:
        case PrimitiveKind::Polyline:
            for (const Pt& q : p.points) add(q.x, q.y);
            break;
        case PrimitiveKind::Circle:
            // A circle counts by its centre plus and minus its radius.
            add(p.points[0].x - p.radius, p.points[0].y - p.radius);
            add(p.points[0].x + p.radius, p.points[0].y + p.radius);
            break;
        case PrimitiveKind::Rect:
        case PrimitiveKind::Text:
            add(p.rect.x, p.rect.y);
            add(p.rect.Right(), p.rect.Bottom());
            break;
        }
    }
    // An empty scene comes back unchanged.
    if (x0 > x1) return scene;
    // Nothing past the picture's own edges (a line's backbone runs on past them).
    x0 = std::max(x0, 0.0);
    y0 = std::max(y0, 0.0);
    x1 = std::min(x1, scene.width);
    y1 = std::min(y1, scene.height);
    // The new size is at least the requested one and at least the content plus a margin on each
    // side: 300 px of content, a margin of 10 and a width of 200 give 320.
    const double w = std::max(width, std::ceil(x1 - x0 + 2 * margin));
    const double h = std::max(height, std::ceil(y1 - y0 + 2 * margin));
    // The shift centres the content: with content from 50 to 350 in a width of 320, dx is (320 -
    // 300) / 2 - 50 = -40.
    const double dx = (w - (x1 - x0)) / 2 - x0, dy = (h - (y1 - y0)) / 2 - y0;
    for (Primitive& p : scene.items) {
        for (Pt& q : p.points) {
            q.x += dx;
            q.y += dy;
        }
        // Points and the rectangle are both moved for every item, whatever its kind.
        p.rect.x += dx;
        p.rect.y += dy;
    }
    // The note's tooltip area moves with the picture so that it still matches the text.
    scene.leftOutMark.x += dx;
    scene.leftOutMark.y += dy;
    scene.width = w;
    scene.height = h;
    return scene;
}

// --- hit testing ----------------------------------------------------------

std::optional<MapHit> HitTest(const MapScene& scene, const MapModel& model, Pt point) {
    const MapInput& in = model.Input();
    // From the last item pushed to the first, so the item painted on top wins.
    for (auto it = scene.items.rbegin(); it != scene.items.rend(); ++it) {
        const Primitive& p = *it;
        if (p.hit == HitKind::None) continue;
        bool inside = false;
        switch (p.kind) {
        case PrimitiveKind::Polygon: inside = PointInPolygon(point, p.points); break;
        case PrimitiveKind::Polyline:
            for (std::size_t i = 1; i < p.points.size() && !inside; ++i)
                inside = DistanceToSegment(point, p.points[i - 1], p.points[i]) <= 2;
            break;
        case PrimitiveKind::Rect:
        case PrimitiveKind::Text: inside = p.rect.Contains(point); break;
        case PrimitiveKind::Circle: break;
        }
        if (!inside) continue;
        // The range is looked up in the input by kind; a feature reports its whole from..to, and a
        // site its single position twice.
        MapHit hit{p.hit, p.item, {}};
        switch (p.hit) {
        case HitKind::Feature: {
            const MapFeature f = in.features->At(p.item);
            hit.range = {f.from, f.to};
            break;
        }
        case HitKind::Site: hit.range = {in.sites[p.item].position, in.sites[p.item].position}; break;
        case HitKind::Orf: hit.range = {in.orfs[p.item].from, in.orfs[p.item].to}; break;
        case HitKind::Primer: hit.range = {in.primers[p.item].from, in.primers[p.item].to}; break;
        case HitKind::None: break;
        }
        return hit;
    }
    return std::nullopt;
}

}  // namespace basepad::graphicmap
