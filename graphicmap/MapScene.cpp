#include "graphicmap/MapScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace basepad::graphicmap {

namespace {

constexpr Rgb kNone{0, 0, 0, 0};
constexpr Rgb kInk{40, 40, 48};
constexpr Rgb kBackbone{90, 90, 100};
constexpr Rgb kLeader{150, 150, 160};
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
    p.item = item;
    return p;
}

Primitive Polygon(std::vector<Pt> points, Rgb fill, Rgb stroke, HitKind hit = HitKind::None, std::uint32_t item = 0) {
    Primitive p = Shape(PrimitiveKind::Polygon, fill, stroke, hit, item);
    p.points = std::move(points);
    return p;
}

Primitive Line(std::vector<Pt> points, Rgb stroke, double width, HitKind hit = HitKind::None, std::uint32_t item = 0) {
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
    return {static_cast<std::uint8_t>(c.r * 0.6), static_cast<std::uint8_t>(c.g * 0.6), static_cast<std::uint8_t>(c.b * 0.6)};
}

std::string WithThousands(std::int64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Shortens the text with "..." until it fits the width; empty when nothing fits.
std::string Elided(const std::string& text, double width, double size, bool bold, const TextMeasure& measure) {
    if (measure(text, size, bold) <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        cut.pop_back();
        if (measure(cut + "...", size, bold) <= width) return cut + "...";
    }
    return {};
}

// The density's share of a full band, in eighths (0: nothing to draw).
int DensityLevel(std::uint16_t depth) {
    if (depth == 0) return 0;
    return std::clamp(1 + static_cast<int>(std::log2(static_cast<double>(depth)) * 1.5), 1, 8);
}

Rgb DensityColour(int level) {
    Rgb c = kDensity;
    c.a = static_cast<std::uint8_t>(60 + level * 24);
    return c;
}

// "+12 sites, +3 features" in the bottom left corner, where room was kept for it.
void AddLeftOut(MapScene& scene, const Rect& corner, double size) {
    std::string text;
    if (scene.sitesLeftOut > 0) text += "+" + WithThousands(static_cast<std::int64_t>(scene.sitesLeftOut)) + " sites";
    if (scene.featuresLeftOut > 0) {
        if (!text.empty()) text += ", ";
        text += "+" + WithThousands(static_cast<std::int64_t>(scene.featuresLeftOut)) + " features";
    }
    if (!text.empty()) scene.items.push_back(Text(text, corner, size, TextAnchor::Left, true, kLeader));
}

MapScene EmptyScene(const MapOptions& o) {
    MapScene scene;
    scene.width = o.width;
    scene.height = o.height;
    return scene;
}

Rect LeftOutCorner(const MapOptions& o) {
    const double h = TextHeight(o.fontSize);
    return {4, o.height - h - 4, o.measure("+888,888 sites, +888,888 features", o.fontSize, false), h};
}

struct Lanes {
    // Per lane the spans taken so far; a new span takes the first lane it fits.
    std::vector<std::vector<AngleSpan>> taken;
    int Take(AngleSpan span, int maxLanes, double gap) {
        for (int lane = 0; lane < maxLanes; ++lane) {
            if (lane == static_cast<int>(taken.size())) taken.emplace_back();
            auto& spans = taken[static_cast<std::size_t>(lane)];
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

MapScene BuildCircularMap(const MapModel& model, const MapOptions& o) {
    const MapInput& in = model.Input();
    MapScene scene = EmptyScene(o);
    const double fs = o.fontSize;
    const double lh = TextHeight(fs);
    const Pt c{o.width / 2, o.height / 2};
    const double radius = std::max(20.0, std::min(o.width, o.height) * 0.29);
    const double thick = std::clamp(radius * 0.065, 5.0, 16.0);
    const double laneStep = thick + 3;
    const std::int64_t length = std::max<std::int64_t>(in.length, 1);
    const double circumference = 2 * kPi * radius;
    const double primerRing = radius + thick / 2 + 2;
    const double clear = primerRing + (o.showPrimers ? thick * 0.6 : 0) + 6;

    LabelBoard board({0, 0, o.width, o.height});
    const Rect corner = LeftOutCorner(o);
    board.Take(corner);

    // Features: each in the outermost lane where it meets no other, or summed
    // into density bands when there are more than the circle can show.
    constexpr int kMaxLanes = 4;
    // A feature or an ORF given a lane; `id` is its index in the input's list.
    struct Drawn {
        std::uint32_t id;
        AngleSpan span;
        int lane;
    };
    std::vector<Drawn> drawn;
    int lanesUsed = 1;
    const bool individual = in.features && model.PieceCount() <= static_cast<std::size_t>(circumference / 3);
    std::vector<Primitive> featureShapes;
    if (in.features && individual) {
        Lanes lanes;
        std::vector<std::uint32_t> ids;
        model.VisitPieces(0, length, [&](const FeaturePiece& p) {
            ids.push_back(p.feature);
            return true;
        });
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // Longer features first keep the backbone lane.
        std::vector<std::pair<double, std::uint32_t>> order;
        for (auto id : ids) {
            const MapFeature f = in.features->At(id);
            const AngleSpan s = AnglesOf(f.from, f.to, length);
            order.push_back({s.end - s.start, id});
        }
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        const double gap = 2 / radius;
        for (const auto& [arc, id] : order) {
            const MapFeature f = in.features->At(id);
            AngleSpan s = AnglesOf(f.from, f.to, length);
            const int lane = lanes.Take(s, kMaxLanes, gap);
            if (lane < 0) {
                ++scene.featuresLeftOut;
                continue;
            }
            lanesUsed = std::max(lanesUsed, lane + 1);
            drawn.push_back({id, s, lane});
        }
    }
    const double innerUsed = radius + thick / 2 - lanesUsed * laneStep;

    // ORFs inside the feature lanes.
    std::vector<Drawn> orfs;
    int orfLanes = 0;
    if (o.showOrfs) {
        Lanes lanes;
        for (std::size_t i = 0; i < in.orfs.size(); ++i) {
            const MapOrf& orf = in.orfs[i];
            const std::int64_t len = orf.from <= orf.to ? orf.to - orf.from + 1 : length - orf.from + 1 + orf.to;
            if (len < o.minOrfLength) continue;
            const AngleSpan s = AnglesOf(orf.from, orf.to, length);
            const int lane = lanes.Take(s, 3, 2 / radius);
            if (lane < 0) continue;
            orfLanes = std::max(orfLanes, lane + 1);
            orfs.push_back({static_cast<std::uint32_t>(i), s, lane});
        }
    }
    const double orfStep = thick * 0.5 + 2;
    const double scaleRadius = innerUsed - orfLanes * orfStep - 3;

    // Selection under everything.
    if (in.selection) {
        const AngleSpan s = AnglesOf(in.selection->from, in.selection->to, length);
        scene.items.push_back(Polygon(RingBand(c, std::max(scaleRadius - 8, 4.0), clear - 2, s), kSelection, kNone));
    }

    // Backbone and scale.
    {
        Primitive ring;
        ring.kind = PrimitiveKind::Circle;
        ring.points = {c};
        ring.radius = radius;
        ring.stroke = kBackbone;
        ring.lineWidth = 2;
        scene.items.push_back(ring);
    }
    const int wantTicks = std::clamp(static_cast<int>(circumference / 70), 4, 24);
    const std::int64_t step = NiceStep(length, wantTicks);
    const double numberSize = fs * 0.85;
    const double numberHeight = TextHeight(numberSize);
    std::vector<Rect> numberRects;
    for (std::int64_t pos = step; pos < length; pos += step) {
        const double a = AngleOf(static_cast<double>(pos), length);
        scene.items.push_back(Line({PointAt(c, scaleRadius, a), PointAt(c, scaleRadius - 5, a)}, kBackbone, 1));
        const std::string text = WithThousands(pos);
        const double w = o.measure(text, numberSize, false);
        const Pt p = PointAt(c, scaleRadius - 8, a);
        const double dx = std::sin(a), dy = -std::cos(a);
        // Anchored on the side facing the mark, like the outside labels but inward.
        Rect r{dx > 0.25 ? p.x - w : dx < -0.25 ? p.x : p.x - w / 2,
               dy > 0.25 ? p.y - numberHeight : dy < -0.25 ? p.y : p.y - numberHeight / 2, w, numberHeight};
        if (!board.TryTake(r)) continue;
        scene.items.push_back(Text(text, r, numberSize, TextAnchor::Centre, true, kBackbone));
    }

    // Name and length in the middle, within the scale's numbers.
    {
        const double room = std::max(0.0, (scaleRadius - 12 - numberHeight) * 1.6);
        const double nameSize = fs * 1.35;
        const std::string name = Elided(in.name, room, nameSize, true, o.measure);
        const std::string bp = WithThousands(in.length) + " bp";
        const double bpWidth = o.measure(bp, fs, false);
        if (!name.empty()) {
            const double w = o.measure(name, nameSize, true);
            Rect r{c.x - w / 2, c.y - TextHeight(nameSize), w, TextHeight(nameSize)};
            if (board.TryTake(r)) scene.items.push_back(Text(name, r, nameSize, TextAnchor::Centre, true, kInk, true));
        }
        if (bpWidth <= room) {
            Rect r{c.x - bpWidth / 2, c.y + 2, bpWidth, lh};
            if (board.TryTake(r)) scene.items.push_back(Text(bp, r, fs, TextAnchor::Centre, true, kBackbone));
        }
    }

    // Feature arrows (or density bands), ORFs and primers.
    const double head = thick * 0.9;
    for (const Drawn& d : drawn) {
        const MapFeature f = in.features->At(d.id);
        const Rgb colour = FeatureColour(f);
        const double outer = radius + thick / 2 - d.lane * laneStep;
        if (f.segments.size() > 1) {
            // A join: its parts as bands on a thin line, the head on the last part.
            scene.items.push_back(Polygon(RingBand(c, outer - thick / 2 - 0.75, outer - thick / 2 + 0.75, d.span),
                                          Darker(colour), kNone, HitKind::Feature, d.id));
            for (std::size_t k = 0; k < f.segments.size(); ++k) {
                const bool last = f.strand >= 0 ? k + 1 == f.segments.size() : k == 0;
                const AngleSpan s = AnglesOf(f.segments[k].from, f.segments[k].to, length);
                scene.items.push_back(Polygon(RingArrow(c, outer - thick, outer, s, last ? f.strand : 0, head), colour,
                                              Darker(colour), HitKind::Feature, d.id));
            }
        } else {
            scene.items.push_back(Polygon(RingArrow(c, outer - thick, outer, d.span, f.strand, head), colour,
                                          Darker(colour), HitKind::Feature, d.id));
        }
    }
    if (in.features && !individual) {
        const int steps = std::max(1, static_cast<int>(circumference));
        for (int half = 0; half < 2; ++half) {
            const double outer = radius + thick / 2 - half * thick / 2;
            int runLevel = 0;
            int runStart = 0;
            for (int i = 0; i <= steps; ++i) {
                int level = 0;
                if (i < steps) {
                    const std::int64_t a = length * i / steps, b = std::max(a + 1, length * (i + 1) / steps);
                    const DensityBin bin = model.Density(a, b);
                    level = DensityLevel(half == 0 ? bin.forward : bin.reverse);
                }
                if (level == runLevel && i < steps) continue;
                if (runLevel > 0) {
                    const AngleSpan s{2 * kPi * runStart / steps, 2 * kPi * i / steps};
                    scene.items.push_back(Polygon(RingBand(c, outer - thick / 2, outer, s), DensityColour(runLevel), kNone));
                }
                runLevel = level;
                runStart = i;
            }
        }
    }
    for (const Drawn& d : orfs) {
        const double outer = innerUsed - d.lane * orfStep - 1;
        scene.items.push_back(Polygon(RingArrow(c, outer - thick * 0.5, outer, d.span, in.orfs[d.id].strand, head * 0.6),
                                      kOrf, kNone, HitKind::Orf, d.id));
    }
    std::vector<std::pair<std::uint32_t, AngleSpan>> primers;
    if (o.showPrimers) {
        // A scan lists thousands: no more than the ring shows apart.
        const auto room = static_cast<std::size_t>(circumference / 4);
        for (std::size_t i = 0; i < in.primers.size(); ++i) {
            if (primers.size() >= room) {
                scene.featuresLeftOut += in.primers.size() - i;
                break;
            }
            const MapPrimer& p = in.primers[i];
            const AngleSpan s = AnglesOf(p.from, p.to, length);
            scene.items.push_back(Polygon(RingArrow(c, primerRing, primerRing + thick * 0.6, s, p.strand, thick * 0.5),
                                          kPrimer, kNone, HitKind::Primer, static_cast<std::uint32_t>(i)));
            primers.push_back({static_cast<std::uint32_t>(i), s});
        }
    }

    // Site marks: one per pixel of the circle at most.
    const auto& sites = model.SitesByPosition();
    std::vector<std::uint32_t> siteOrder;
    {
        const double markOuter = clear - 1;
        std::int64_t lastPixel = -1;
        for (auto index : sites) {
            const double a = AngleOf(static_cast<double>(in.sites[index].position), length);
            const auto pixel = static_cast<std::int64_t>(a * radius);
            siteOrder.push_back(index);
            if (pixel == lastPixel) continue;
            lastPixel = pixel;
            scene.items.push_back(
                Line({PointAt(c, radius - thick / 2, a), PointAt(c, markOuter, a)}, kInk, 1, HitKind::Site, index));
        }
    }

    // Labels: features first (longest first), then primers, then sites in order.
    struct Named {
        HitKind kind;
        std::uint32_t item;
        std::string text;
    };
    std::vector<Named> named;
    std::vector<RingLabel> requests;
    std::vector<const Drawn*> byLength;
    for (const Drawn& d : drawn) byLength.push_back(&d);
    std::stable_sort(byLength.begin(), byLength.end(), [](const Drawn* a, const Drawn* b) {
        return a->span.end - a->span.start > b->span.end - b->span.start;
    });
    // A gene and its CDS (or a feature drawn in parts) carry one name: a
    // name already given to an overlapping feature is not repeated.
    std::vector<std::pair<std::string, AngleSpan>> givenNames;
    auto featureLabel = [&](const Drawn* d) {
        const MapFeature f = in.features->At(d->id);
        if (f.name.empty()) return;
        for (const auto& [name, span] : givenNames)
            if (name == f.name && (AngleInSpan(d->span.start, span) || AngleInSpan(span.start, d->span))) return;
        std::string text(f.name);
        givenNames.push_back({text, d->span});
        requests.push_back({(d->span.start + d->span.end) / 2, radius + thick / 2 - d->lane * laneStep,
                            o.measure(text, fs, false), lh});
        named.push_back({HitKind::Feature, d->id, std::move(text)});
    };
    // The long features' names first, then the sites, then the rest.
    constexpr double kLongArc = 2 * kPi / 20;
    for (const Drawn* d : byLength)
        if (d->span.end - d->span.start >= kLongArc) featureLabel(d);
    // Around the circle from its widest gap between sites, so that no
    // crowd of sites is split at the origin (its last ones would find
    // their places taken from both sides).
    if (siteOrder.size() > 1) {
        std::size_t after = 0;
        std::int64_t widest = -1;
        for (std::size_t k = 0; k < siteOrder.size(); ++k) {
            const std::int64_t here = in.sites[siteOrder[k]].position;
            const std::int64_t before = in.sites[siteOrder[(k + siteOrder.size() - 1) % siteOrder.size()]].position;
            const std::int64_t gap = k == 0 ? here + length - before : here - before;
            if (gap > widest) {
                widest = gap;
                after = k;
            }
        }
        std::rotate(siteOrder.begin(), siteOrder.begin() + static_cast<std::ptrdiff_t>(after), siteOrder.end());
    }
    for (auto index : siteOrder) {
        const MapSite& site = in.sites[index];
        std::string text = site.name + " (" + std::to_string(site.position) + ")";
        requests.push_back({AngleOf(static_cast<double>(site.position), length), clear - 1, o.measure(text, fs, false), lh});
        named.push_back({HitKind::Site, index, std::move(text)});
    }
    for (const auto& [index, s] : primers) {
        if (in.primers[index].name.empty()) continue;
        requests.push_back({(s.start + s.end) / 2, primerRing + thick * 0.6, o.measure(in.primers[index].name, fs, false), lh});
        named.push_back({HitKind::Primer, index, in.primers[index].name});
    }
    for (const Drawn* d : byLength)
        if (d->span.end - d->span.start < kLongArc) featureLabel(d);
    const auto places = PlaceRingLabels(c, clear, requests, board);
    std::vector<Primitive> lines, texts;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LabelPlace& place = places[i];
        if (!place.placed) {
            (named[i].kind == HitKind::Site ? scene.sitesLeftOut : scene.featuresLeftOut)++;
            continue;
        }
        if (!place.line.empty()) lines.push_back(Line(place.line, kLeader, 0.8));
        texts.push_back(Text(named[i].text, place.rect, fs, TextAnchor::Left, true, kInk, false, named[i].kind, named[i].item));
    }
    for (auto& p : lines) scene.items.push_back(std::move(p));
    for (auto& p : texts) scene.items.push_back(std::move(p));
    AddLeftOut(scene, corner, fs);
    return scene;
}

// --- line -----------------------------------------------------------------

MapScene BuildLinearMap(const MapModel& model, const LinearView& view, const MapOptions& o) {
    const MapInput& in = model.Input();
    MapScene scene = EmptyScene(o);
    const double fs = o.fontSize;
    const double lh = TextHeight(fs);
    const std::int64_t length = std::max<std::int64_t>(in.length, 1);
    const double w = o.width;

    LabelBoard board({0, 0, o.width, o.height});
    const Rect corner = LeftOutCorner(o);
    board.Take(corner);

    // Title.
    {
        const std::string title = in.name + "  " + WithThousands(in.length) + " bp";
        const std::string text = Elided(title, w - 8, fs, true, o.measure);
        Rect r{4, 2, o.measure(text, fs, true), lh};
        if (!text.empty() && board.TryTake(r)) scene.items.push_back(Text(text, r, fs, TextAnchor::Left, true, kInk, true));
    }
    constexpr int kSiteRows = 4;
    const double rowsBase = 2 + lh + 4 + kSiteRows * lh;
    // Between the rows and the site marks the leaders fan out.
    const double yB = rowsBase + 18;
    const double laneH = std::max(lh + 4, 16.0);
    const double lanesTop = yB + 8 + lh + 6;
    const double lanesBottom = o.height - lh - 8;
    const int laneCount = std::max(0, static_cast<int>((lanesBottom - lanesTop) / (laneH + 4)));
    auto laneY = [&](int lane) { return lanesTop + lane * (laneH + 4); };

    const double first = view.First();
    const double last = view.First() + view.Span();
    const auto visStart = static_cast<std::int64_t>(std::floor(first));
    const auto visEnd = static_cast<std::int64_t>(std::ceil(last));
    auto clipX = [&](double x) { return std::clamp(x, -8.0, w + 8); };

    // Selection under everything.
    if (in.selection) {
        auto band = [&](std::int64_t from, std::int64_t to) {
            const double x0 = clipX(view.XOf(static_cast<double>(from - 1)));
            const double x1 = clipX(view.XOf(static_cast<double>(to)));
            if (x1 > 0 && x0 < w) scene.items.push_back(Box({x0, rowsBase, std::max(x1 - x0, 1.0), lanesBottom - rowsBase}, kSelection));
        };
        const MapSpan s = *in.selection;
        if (s.from > s.to) {
            band(s.from, length);
            band(1, s.to);
        } else {
            band(s.from, s.to);
        }
    }

    // Backbone, or the letters when they fit.
    const double letterSize = std::min(fs, view.PixelsPerBase() * 0.9);
    const bool letters = !in.sequence.empty() && letterSize >= 7 &&
                         o.measure("W", letterSize, false) + 1 <= view.PixelsPerBase();
    {
        const double x0 = clipX(view.XOf(0)), x1 = clipX(view.XOf(static_cast<double>(length)));
        scene.items.push_back(Line({{x0, yB}, {x1, yB}}, letters ? Rgb{200, 200, 206} : kBackbone, letters ? 1 : 3));
        if (letters) {
            for (std::int64_t p = std::max<std::int64_t>(visStart, 0); p < std::min<std::int64_t>(visEnd, length); ++p) {
                if (static_cast<std::size_t>(p) >= in.sequence.size()) break;
                const double xc = view.XOf(static_cast<double>(p) + 0.5);
                const double lw = o.measure("W", letterSize, false);
                if (xc - lw / 2 < 0 || xc + lw / 2 > w) continue;
                scene.items.push_back(Text(std::string(1, in.sequence[static_cast<std::size_t>(p)]),
                                           {xc - lw / 2, yB - 3 - TextHeight(letterSize) / 2, lw, TextHeight(letterSize)},
                                           letterSize, TextAnchor::Centre, true, kInk));
            }
        }
    }
    // Scale under the backbone.
    {
        const std::int64_t step = NiceStep(static_cast<std::int64_t>(std::ceil(view.Span())), std::max(2, static_cast<int>(w / 110)));
        const double numberSize = fs * 0.85;
        for (std::int64_t pos = std::max<std::int64_t>(step, (visStart / step) * step); pos <= std::min(visEnd, length); pos += step) {
            const double x = view.XOf(static_cast<double>(pos) - 0.5);
            if (x < 0 || x > w) continue;
            scene.items.push_back(Line({{x, yB + 3}, {x, yB + 8}}, kBackbone, 1));
            const std::string text = WithThousands(pos);
            const double tw = o.measure(text, numberSize, false);
            Rect r{std::clamp(x - tw / 2, 0.0, w - tw), yB + 9, tw, TextHeight(numberSize)};
            if (board.TryTake(r)) scene.items.push_back(Text(text, r, numberSize, TextAnchor::Centre, true, kBackbone));
        }
    }

    // Features in lanes, or density bands when there are more than the width shows.
    int lanesUsed = 0;
    std::vector<Primitive> shapes, labelTexts;
    struct Pending {
        HitKind kind;
        std::uint32_t item;
        std::string name;
        Rect box;
    };
    std::vector<Pending> pending;
    const std::size_t candidates = in.features ? model.CountPieces(visStart, visEnd) : 0;
    const bool individual = candidates <= static_cast<std::size_t>(std::max(64.0, w / 2));
    // Per lane where its last shape ends, and where the name beside it ends.
    std::vector<double> laneEnd, nameEnd;
    // Takes the first lane (from `from`) free at x0, keeping `named` free for
    // the name beside the shape; a lane where only an earlier name would meet
    // the shape is taken when no other is free (that name is then left out).
    // -1 when every lane is taken.
    auto takeLane = [&](int from, double x0, double x1, double named) {
        if (laneEnd.size() < static_cast<std::size_t>(laneCount)) {
            laneEnd.resize(static_cast<std::size_t>(laneCount), -1e9);
            nameEnd.resize(static_cast<std::size_t>(laneCount), -1e9);
        }
        for (const auto* ends : {&nameEnd, &laneEnd}) {
            for (int lane = from; lane < laneCount; ++lane) {
                const auto k = static_cast<std::size_t>(lane);
                if ((*ends)[k] > x0 - 2) continue;
                laneEnd[k] = x1;
                nameEnd[k] = std::max(x1, named);
                return lane;
            }
        }
        return -1;
    };
    // Where a name that does not fit inside its shape would end beside it.
    auto besideEnd = [&](std::string_view name, double x0, double x1) {
        if (name.empty()) return x1;
        const double tw = o.measure(name, fs, false);
        const double visible = std::min(x1, w - 2) - std::max(x0, 2.0);
        return tw + 6 <= visible ? x1 : x1 + 3 + tw + 4;
    };
    if (in.features && individual) {
        std::vector<std::uint32_t> seen;
        model.VisitPieces(visStart, visEnd, [&](const FeaturePiece& piece) {
            const MapFeature f = in.features->At(piece.feature);
            const double x0 = clipX(view.XOf(piece.start));
            const double x1 = std::max(clipX(view.XOf(piece.end)), x0 + 1);
            const int lane = takeLane(0, x0, x1, besideEnd(f.name, x0, x1));
            if (lane < 0) {
                ++scene.featuresLeftOut;
                return true;
            }
            lanesUsed = std::max(lanesUsed, lane + 1);
            const double y0 = laneY(lane) + 2, y1 = laneY(lane) + laneH - 2;
            // A piece ends in a head only where the feature itself ends.
            const bool endsHere = f.strand > 0 ? static_cast<std::int64_t>(piece.end) == std::max(f.from, f.to) ||
                                                     (f.from > f.to && static_cast<std::int64_t>(piece.end) == f.to)
                                               : static_cast<std::int64_t>(piece.start) + 1 == std::min(f.from, f.to) ||
                                                     (f.from > f.to && static_cast<std::int64_t>(piece.start) + 1 == f.from);
            const int strand = f.segments.size() > 1 || endsHere ? f.strand : 0;
            const Rgb colour = FeatureColour(f);
            shapes.push_back(Polygon(LineArrow(x0, x1, y0, y1, strand, laneH * 0.6), colour, Darker(colour),
                                     HitKind::Feature, piece.feature));
            board.Take({x0, y0, x1 - x0, y1 - y0});
            if (!f.name.empty() && std::find(seen.begin(), seen.end(), piece.feature) == seen.end()) {
                seen.push_back(piece.feature);
                pending.push_back({HitKind::Feature, piece.feature, std::string(f.name), {x0, y0, x1 - x0, y1 - y0}});
            }
            return true;
        });
    } else if (in.features) {
        // Forward strand in the first lane, reverse in the second.
        for (int half = 0; half < 2 && half < laneCount; ++half) {
            const double y0 = laneY(half) + 2, y1 = laneY(half) + laneH - 2;
            int runLevel = 0;
            int runStart = 0;
            const int columns = static_cast<int>(std::ceil(w));
            for (int x = 0; x <= columns; ++x) {
                int level = 0;
                if (x < columns) {
                    const auto a = static_cast<std::int64_t>(std::floor(view.BaseAt(x)));
                    const auto b = std::max(a + 1, static_cast<std::int64_t>(std::floor(view.BaseAt(x + 1))));
                    const DensityBin bin = model.Density(a, b);
                    level = DensityLevel(half == 0 ? bin.forward : bin.reverse);
                }
                if (level == runLevel && x < columns) continue;
                if (runLevel > 0) shapes.push_back(Box({static_cast<double>(runStart), y0, static_cast<double>(x - runStart), y1 - y0}, DensityColour(runLevel)));
                runLevel = level;
                runStart = x;
            }
            lanesUsed = half + 1;
        }
    }
    // Primers, then ORFs, each below the lanes taken so far.
    auto rangeTrack = [&](HitKind kind, std::size_t count, auto get, Rgb colour) {
        const int start = lanesUsed;
        std::size_t drawnCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            MapSpan s;
            int strand = 0;
            std::string name;
            if (!get(i, s, strand, name)) continue;
            std::int64_t from = s.from, to = s.to;
            if (from > to) to += length;  // across the origin: drawn up to the end
            const double x0 = view.XOf(static_cast<double>(from - 1)), x1v = view.XOf(static_cast<double>(to));
            if (x1v < 0 || x0 > w) continue;
            if (++drawnCount > static_cast<std::size_t>(w)) {
                if (kind != HitKind::Orf) ++scene.featuresLeftOut;
                continue;
            }
            const double cx0 = clipX(x0), cx1 = std::max(clipX(x1v), cx0 + 1);
            const int lane = takeLane(start, cx0, cx1, besideEnd(name, cx0, cx1));
            if (lane < 0) {
                if (kind != HitKind::Orf) ++scene.featuresLeftOut;
                continue;
            }
            lanesUsed = std::max(lanesUsed, lane + 1);
            const double y0 = laneY(lane) + laneH * 0.3, y1 = laneY(lane) + laneH * 0.7;
            shapes.push_back(Polygon(LineArrow(cx0, cx1, y0, y1, strand, laneH * 0.5), colour, {}, kind, static_cast<std::uint32_t>(i)));
            board.Take({cx0, y0, cx1 - cx0, y1 - y0});
            if (!name.empty()) pending.push_back({kind, static_cast<std::uint32_t>(i), name, {cx0, laneY(lane) + 2, cx1 - cx0, laneH - 4}});
        }
    };
    if (o.showPrimers)
        rangeTrack(HitKind::Primer, in.primers.size(), [&](std::size_t i, MapSpan& s, int& strand, std::string& name) {
            const MapPrimer& p = in.primers[i];
            s = {p.from, p.to};
            strand = p.strand;
            name = p.name;
            return true;
        }, kPrimer);
    if (o.showOrfs)
        rangeTrack(HitKind::Orf, in.orfs.size(), [&](std::size_t i, MapSpan& s, int& strand, std::string&) {
            const MapOrf& orf = in.orfs[i];
            const std::int64_t len = orf.from <= orf.to ? orf.to - orf.from + 1 : length - orf.from + 1 + orf.to;
            s = {orf.from, orf.to};
            strand = orf.strand;
            return len >= o.minOrfLength;
        }, kOrf);

    // Names: inside the arrow when they fit, else beside it, else left out.
    for (const Pending& p : pending) {
        const double tw = o.measure(p.name, fs, false);
        const double y = p.box.y + (p.box.h - lh) / 2;
        // The part of the arrow in view.
        const double vx0 = std::max(p.box.x, 2.0), vx1 = std::min(p.box.Right(), w - 2);
        if (tw + 6 <= vx1 - vx0) {
            const double xc = (vx0 + vx1) / 2;
            labelTexts.push_back(Text(p.name, {xc - tw / 2, y, tw, lh}, fs, TextAnchor::Centre, true, kInk, false, p.kind, p.item));
            continue;
        }
        const Rect right{p.box.Right() + 3, y, tw, lh};
        const Rect left{p.box.x - 3 - tw, y, tw, lh};
        if (board.TryTake(right)) {
            labelTexts.push_back(Text(p.name, right, fs, TextAnchor::Left, true, kInk, false, p.kind, p.item));
        } else if (board.TryTake(left)) {
            labelTexts.push_back(Text(p.name, left, fs, TextAnchor::Left, true, kInk, false, p.kind, p.item));
        } else if (p.kind != HitKind::Orf) {
            ++scene.featuresLeftOut;
        }
    }

    // Sites: a mark across the backbone (one per pixel), names on the rows above.
    const auto& sites = model.SitesByPosition();
    auto firstSite = std::lower_bound(sites.begin(), sites.end(), visStart + 1, [&](std::uint32_t i, std::int64_t v) {
        return in.sites[i].position < v;
    });
    std::vector<RowLabel> rowLabels;
    std::vector<std::uint32_t> rowItems;
    std::vector<std::string> rowTexts;
    const std::size_t rowCapacity = static_cast<std::size_t>(kSiteRows * w / std::max(1.0, o.measure("EcoRI", fs, false))) + 8;
    // More sites in view than labels fit: label one site per slot of the
    // width, so the names spread over the whole view rather than crowd its left.
    const auto endSite = std::upper_bound(firstSite, sites.end(), visEnd, [&](std::int64_t v, std::uint32_t i) {
        return v < in.sites[i].position;
    });
    const bool thin = static_cast<std::size_t>(endSite - firstSite) > rowCapacity;
    const double slotWidth = 2 * w / static_cast<double>(rowCapacity);
    std::int64_t lastSlot = INT64_MIN;
    std::vector<Primitive> marks;
    std::int64_t lastPixel = INT64_MIN;
    for (auto it = firstSite; it != endSite; ++it) {
        const MapSite& site = in.sites[*it];
        const double x = view.XOf(static_cast<double>(site.position) - 0.5);
        if (x < 0 || x > w) continue;
        const auto pixel = static_cast<std::int64_t>(x);
        if (pixel != lastPixel) marks.push_back(Line({{x, yB - 4}, {x, yB + 3}}, kInk, 1, HitKind::Site, *it));
        lastPixel = pixel;
        const auto slot = static_cast<std::int64_t>(x / slotWidth);
        if (rowLabels.size() >= rowCapacity || (thin && slot == lastSlot)) {
            ++scene.sitesLeftOut;
            continue;
        }
        lastSlot = slot;
        std::string text = site.name;
        rowLabels.push_back({x, o.measure(text, fs, false), lh});
        rowItems.push_back(*it);
        rowTexts.push_back(std::move(text));
    }
    LabelBoard rowBoard({0, rowsBase - kSiteRows * lh, w, kSiteRows * lh});
    for (const Rect& r : board.Taken())
        if (r.Intersects(rowBoard.Bounds())) rowBoard.Take(r);
    const auto places = PlaceRowLabels(yB - 4, rowsBase, kSiteRows, rowLabels, rowBoard);
    std::vector<Primitive> leaders;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].placed) {
            ++scene.sitesLeftOut;
            continue;
        }
        board.Take(places[i].rect);
        // A label straight over its mark continues the mark; a moved one hangs on a leader.
        leaders.push_back(places[i].leader ? Line(places[i].line, kLeader, 0.8) : Line(places[i].line, kInk, 1));
        labelTexts.push_back(Text(rowTexts[i], places[i].rect, fs, TextAnchor::Centre, true, kInk, false, HitKind::Site, rowItems[i]));
    }

    for (auto& p : shapes) scene.items.push_back(std::move(p));
    for (auto& p : leaders) scene.items.push_back(std::move(p));
    for (auto& p : marks) scene.items.push_back(std::move(p));
    for (auto& p : labelTexts) scene.items.push_back(std::move(p));
    AddLeftOut(scene, corner, fs);
    return scene;
}

// --- hit testing ----------------------------------------------------------

std::optional<MapHit> HitTest(const MapScene& scene, const MapModel& model, Pt point) {
    const MapInput& in = model.Input();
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

// --- SVG ------------------------------------------------------------------

namespace {

std::string Escaped(std::string_view text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Paint(const char* what, Rgb c) {
    if (c.a == 0) return std::string(" ") + what + "=\"none\"";
    std::string out = std::string(" ") + what + "=\"rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                      std::to_string(c.b) + ")\"";
    if (c.a != 255) out += std::string(" ") + what + "-opacity=\"" + Num(c.a / 255.0) + "\"";
    return out;
}

std::string Points(const std::vector<Pt>& points) {
    std::string out;
    for (const Pt& p : points) {
        if (!out.empty()) out += ' ';
        out += Num(p.x) + "," + Num(p.y);
    }
    return out;
}

}  // namespace

std::string SceneToSvg(const MapScene& scene) {
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(scene.width) + "\" height=\"" + Num(scene.height) +
           "\" viewBox=\"0 0 " + Num(scene.width) + " " + Num(scene.height) + "\" font-family=\"sans-serif\">\n";
    out += "<rect width=\"100%\" height=\"100%\"" + Paint("fill", scene.background) + "/>\n";
    for (const Primitive& p : scene.items) {
        const std::string stroke = Paint("stroke", p.stroke) + (p.stroke.a ? " stroke-width=\"" + Num(p.lineWidth) + "\"" : "");
        switch (p.kind) {
        case PrimitiveKind::Polygon:
            out += "<polygon points=\"" + Points(p.points) + "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Polyline:
            out += "<polyline points=\"" + Points(p.points) + "\" fill=\"none\"" + stroke + "/>\n";
            break;
        case PrimitiveKind::Circle:
            out += "<circle cx=\"" + Num(p.points.at(0).x) + "\" cy=\"" + Num(p.points.at(0).y) + "\" r=\"" + Num(p.radius) +
                   "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Rect:
            out += "<rect x=\"" + Num(p.rect.x) + "\" y=\"" + Num(p.rect.y) + "\" width=\"" + Num(p.rect.w) + "\" height=\"" +
                   Num(p.rect.h) + "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Text: {
            const double x = p.anchor == TextAnchor::Left ? p.rect.x
                             : p.anchor == TextAnchor::Right ? p.rect.Right()
                                                              : p.rect.x + p.rect.w / 2;
            const char* anchor = p.anchor == TextAnchor::Left ? "start" : p.anchor == TextAnchor::Right ? "end" : "middle";
            out += "<text x=\"" + Num(x) + "\" y=\"" + Num(p.rect.y + p.rect.h / 2) + "\" font-size=\"" + Num(p.fontSize) +
                   "\" text-anchor=\"" + anchor + "\" dominant-baseline=\"central\"" + Paint("fill", p.fill) +
                   (p.bold ? " font-weight=\"bold\"" : "") + ">" + Escaped(p.text) + "</text>\n";
            break;
        }
        }
    }
    out += "</svg>\n";
    return out;
}

}  // namespace basepad::graphicmap
