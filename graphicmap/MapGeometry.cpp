#include "graphicmap/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace basepad::graphicmap {

TextMeasure FixedWidthMeasure() {
    return [](std::string_view text, double size, bool bold) {
        return static_cast<double>(text.size()) * size * (bold ? 0.65 : 0.6);
    };
}

double AngleOf(double position, std::int64_t length) {
    if (length <= 0) return 0;
    return 2 * kPi * (position - 1) / static_cast<double>(length);
}

Pt PointAt(Pt centre, double radius, double angle) {
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

std::int64_t PositionAtAngle(Pt centre, Pt point, std::int64_t length) {
    if (length <= 0) return 0;
    double angle = std::atan2(point.x - centre.x, centre.y - point.y);
    if (angle < 0) angle += 2 * kPi;
    auto position = static_cast<std::int64_t>(std::floor(angle / (2 * kPi) * static_cast<double>(length))) + 1;
    return std::clamp<std::int64_t>(position, 1, length);
}

AngleSpan AnglesOf(std::int64_t from, std::int64_t to, std::int64_t length) {
    AngleSpan span{AngleOf(static_cast<double>(from), length), AngleOf(static_cast<double>(to) + 1, length)};
    if (from > to) span.end += 2 * kPi;
    return span;
}

bool AngleInSpan(double angle, AngleSpan span) {
    const double turn = 2 * kPi;
    double a = std::fmod(angle - span.start, turn);
    if (a < 0) a += turn;
    return a <= span.end - span.start;
}

namespace {

// Points along an arc from angle a to b (either direction), both ends included.
void AppendArc(std::vector<Pt>& out, Pt centre, double radius, double a, double b) {
    const double pixels = std::abs(b - a) * radius;
    const int steps = std::clamp(static_cast<int>(std::ceil(pixels / 3.0)), 1, 720);
    for (int i = 0; i <= steps; ++i) out.push_back(PointAt(centre, radius, a + (b - a) * i / steps));
}

}  // namespace

std::vector<Pt> RingArrow(Pt centre, double inner, double outer, AngleSpan span, int strand, double headLength) {
    std::vector<Pt> out;
    const double middle = (inner + outer) / 2;
    const double arc = span.end - span.start;
    const double head = strand == 0 || middle <= 0 ? 0 : std::min(headLength / middle, arc / 2);
    if (strand >= 0) {
        AppendArc(out, centre, outer, span.start, span.end - head);
        if (head > 0) out.push_back(PointAt(centre, middle, span.end));
        AppendArc(out, centre, inner, span.end - head, span.start);
    } else {
        out.push_back(PointAt(centre, middle, span.start));
        AppendArc(out, centre, outer, span.start + head, span.end);
        AppendArc(out, centre, inner, span.end, span.start + head);
    }
    return out;
}

std::vector<Pt> RingBand(Pt centre, double inner, double outer, AngleSpan span) {
    return RingArrow(centre, inner, outer, span, 0, 0);
}

std::vector<Pt> LineArrow(double x0, double x1, double y0, double y1, int strand, double headLength) {
    if (x1 < x0) std::swap(x0, x1);
    const double head = strand == 0 ? 0 : std::min(headLength, (x1 - x0) / 2);
    const double mid = (y0 + y1) / 2;
    if (strand > 0) return {{x0, y0}, {x1 - head, y0}, {x1, mid}, {x1 - head, y1}, {x0, y1}};
    if (strand < 0) return {{x0, mid}, {x0 + head, y0}, {x1, y0}, {x1, y1}, {x0 + head, y1}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::int64_t NiceStep(std::int64_t length, int ticks) {
    if (length <= 0 || ticks <= 0) return 1;
    const double raw = static_cast<double>(length) / ticks;
    double power = std::pow(10.0, std::floor(std::log10(std::max(raw, 1.0))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return std::max<std::int64_t>(1, static_cast<std::int64_t>(m * power));
    return static_cast<std::int64_t>(10 * power);
}

// --- LinearView -----------------------------------------------------------

LinearView::LinearView(std::int64_t length, double widthPixels)
    : length_(std::max<std::int64_t>(length, 1)), width_(std::max(widthPixels, 1.0)) {
    ShowAll();
}

void LinearView::Clamp() {
    const double whole = static_cast<double>(length_);
    const double minSpan = std::min(whole, std::max(1.0, width_ / kMaxPixelsPerBase));
    span_ = std::clamp(span_, minSpan, whole);
    first_ = std::clamp(first_, 0.0, whole - span_);
}

std::int64_t LinearView::PositionAt(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(BaseAt(x))) + 1, 1, length_);
}

std::int64_t LinearView::FirstVisible() const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(first_)) + 1, 1, length_);
}

std::int64_t LinearView::LastVisible() const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(first_ + span_)), 1, length_);
}

void LinearView::ZoomAbout(double x, double factor) {
    if (!(factor > 0)) return;
    const double base = BaseAt(x);
    span_ /= factor;
    Clamp();
    first_ = base - x * span_ / width_;
    Clamp();
}

void LinearView::Pan(double dx) {
    first_ -= dx * span_ / width_;
    Clamp();
}

void LinearView::ShowRange(std::int64_t from, std::int64_t to) {
    if (to < from) std::swap(from, to);
    first_ = static_cast<double>(from - 1);
    span_ = static_cast<double>(to - from + 1);
    const double centre = first_ + span_ / 2;
    Clamp();
    first_ = centre - span_ / 2;
    Clamp();
}

void LinearView::ShowAll() {
    first_ = 0;
    span_ = static_cast<double>(length_);
    Clamp();
}

void LinearView::SetWidth(double widthPixels) {
    const double perPixel = span_ / width_;
    width_ = std::max(widthPixels, 1.0);
    span_ = perPixel * width_;
    Clamp();
}

// --- labels ---------------------------------------------------------------

LabelBoard::CellRange LabelBoard::Cells(const Rect& r) const {
    const double cw = std::max(bounds_.w, 1.0) / kCells, ch = std::max(bounds_.h, 1.0) / kCells;
    auto cell = [](double v, double size) { return std::clamp(static_cast<int>(std::floor(v / size)), 0, kCells - 1); };
    return {cell(r.x - bounds_.x, cw), cell(r.Right() - bounds_.x, cw), cell(r.y - bounds_.y, ch),
            cell(r.Bottom() - bounds_.y, ch)};
}

void LabelBoard::Take(const Rect& r) {
    const auto [c0, c1, r0, r1] = Cells(r);
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col)
            grid_[static_cast<std::size_t>(row * kCells + col)].push_back(static_cast<std::uint32_t>(taken_.size()));
    taken_.push_back(r);
}

bool LabelBoard::Free(const Rect& r) const {
    return !AnyNear(r, [&](const Rect& t) { return t.Intersects(r); });
}

bool LabelBoard::TryTake(const Rect& r) {
    if (!r.Inside(bounds_) || !Free(r)) return false;
    Take(r);
    return true;
}

namespace {

double DistanceToRect(Pt p, const Rect& r) {
    const double dx = std::max({r.x - p.x, 0.0, p.x - r.Right()});
    const double dy = std::max({r.y - p.y, 0.0, p.y - r.Bottom()});
    return std::hypot(dx, dy);
}

}  // namespace

std::vector<LabelPlace> PlaceRingLabels(Pt centre, double clearRadius, const std::vector<RingLabel>& labels,
                                        LabelBoard& board) {
    constexpr double gap = 6;
    constexpr double leaderOut = 26;
    std::vector<LabelPlace> places(labels.size());
    const double lineHeight = labels.empty() ? 0 : labels.front().height;
    // More labels than two columns hold cannot all be placed; the rest are
    // left out without trying, which keeps a crowded map fast.
    const std::size_t capacity =
        lineHeight > 0 ? static_cast<std::size_t>(4 * board.Bounds().h / lineHeight) + 16 : labels.size();
    auto besidePoint = [&](const RingLabel& label) { return PointAt(centre, clearRadius + gap, label.angle); };

    std::vector<std::pair<Pt, Pt>> leaders;  // the outer pieces of the leader lines drawn so far
    std::vector<std::pair<Pt, Pt>> spokes;   // and their radial pieces, from the mark out
    auto segmentMeetsRect = [](Pt a, Pt b, const Rect& r) {
        // Clipped against the box (Liang-Barsky).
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
    };
    auto segmentsCross = [](Pt a, Pt b, Pt c, Pt d) {
        auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
        const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
        return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    };
    // A label keeps a little air round it, so that two never read as one.
    auto padded = [](const Rect& r) { return Rect{r.x - 3, r.y - 1, r.w + 6, r.h + 2}; };
    // A radial piece from the mark that would cross a leader drawn so far.
    auto spokeCrosses = [&](Pt a, Pt b) {
        return std::any_of(leaders.begin(), leaders.end(), [&](const auto& l) { return segmentsCross(l.first, l.second, a, b); });
    };
    auto onALeader = [&](const Rect& r) {
        return std::any_of(leaders.begin(), leaders.end(), [&](const auto& l) { return segmentMeetsRect(l.first, l.second, r); });
    };
    // The box of a label whose anchor is p, on the side of p away from the centre.
    auto boxAt = [](const RingLabel& label, Pt p, double angle) {
        const double dx = std::sin(angle), dy = -std::cos(angle);
        return Rect{dx > 0.25 ? p.x : dx < -0.25 ? p.x - label.width : p.x - label.width / 2,
                    dy > 0.25 ? p.y : dy < -0.25 ? p.y - label.height : p.y - label.height / 2, label.width,
                    label.height};
    };

    // Out along a leader line, fanned around the circle: the free place
    // nearest the mark's angle on a ring a little further out (then on wider
    // rings), where the leader neither cuts into the circle nor crosses a
    // label or another leader. A label with no such place is left out: a
    // crossed leader points at the wrong mark.
    const double ringStep = lineHeight > 0 ? lineHeight * 1.5 : 18;
    auto placeOut = [&](std::size_t i, int firstTurn) {
        const RingLabel& label = labels[i];
        const Pt elbow = PointAt(centre, clearRadius + gap / 2, label.angle);
        const Pt mark = PointAt(centre, label.radius, label.angle);
        if (spokeCrosses(mark, elbow)) return false;
        // Takes the box when its leader is clear of everything so far.
        auto tryAt = [&](const Rect& r) {
            if (!r.Inside(board.Bounds()) || DistanceToRect(centre, r) < clearRadius + gap) return false;
            // The leader ends at the label's side nearest the mark.
            const Pt end{std::clamp(elbow.x, r.x, r.Right()), std::clamp(elbow.y, r.y, r.Bottom())};
            // The leader runs outward from its elbow, never back along the circle
            // over the other marks' spokes.
            if (DistanceToSegment(centre, elbow, end) < clearRadius + gap / 2 - 0.01 || !board.Free(padded(r)) ||
                onALeader(padded(r)))
                return false;
            const Rect span{std::min(elbow.x, end.x), std::min(elbow.y, end.y), std::fabs(end.x - elbow.x),
                            std::fabs(end.y - elbow.y)};
            const bool crosses =
                board.AnyNear(span, [&](const Rect& t) { return segmentMeetsRect(elbow, end, t); }) ||
                std::any_of(leaders.begin(), leaders.end(),
                            [&](const auto& l) { return segmentsCross(l.first, l.second, elbow, end); }) ||
                std::any_of(spokes.begin(), spokes.end(),
                            [&](const auto& l) { return segmentsCross(l.first, l.second, elbow, end); });
            if (crosses) return false;
            board.Take(padded(r));
            leaders.push_back({elbow, end});
            spokes.push_back({mark, elbow});
            places[i].placed = true;
            places[i].leader = true;
            places[i].rect = r;
            places[i].line = {mark, elbow, end};
            return true;
        };
        // Radians either way from the mark, and rings.
        const double maxTurn = 1.1;
        const int rings = 8;
        for (int ring = 0; ring < rings; ++ring) {
            const double outer = clearRadius + leaderOut + ring * ringStep;
            const double step = std::max(label.height / outer, 0.004);
            const int steps = static_cast<int>(maxTurn / step);
            for (int s = 0; s <= 2 * steps; ++s) {
                const double angle = label.angle + (s % 2 == 1 ? firstTurn : -firstTurn) * ((s + 1) / 2) * step;
                if (tryAt(boxAt(label, PointAt(centre, outer, angle), angle))) return true;
            }
        }
        // Else in a column beside the circle on the mark's side, then at the
        // picture's edge, as near the mark's height as it goes.
        const bool right = std::sin(label.angle) >= 0;
        const Rect& bounds = board.Bounds();
        const double columns[] = {
            right ? centre.x + clearRadius + leaderOut : centre.x - clearRadius - leaderOut - label.width,
            right ? bounds.Right() - label.width - 2 : bounds.x + 2};
        for (const double x : columns) {
            for (double dy = 0; dy < bounds.h / 2; dy += label.height * 0.75) {
                for (const double sign : {1.0, -1.0}) {
                    if (dy == 0 && sign < 0) continue;
                    const Rect r{x, elbow.y - label.height / 2 + sign * dy, label.width, label.height};
                    if (tryAt(r)) return true;
                }
            }
        }
        return false;
    };

    // Beside the mark where there is room, in order; then out along a
    // leader for the rest, in order. A label that fits beside its mark is
    // not pushed out by an earlier one's leader.
    // Nor does a label sit over another mark's foot, where that one's leader starts.
    // Nor over the way out from it: a line further out along its angle.
    std::vector<Pt> feet(labels.size()), ways(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        feet[i] = PointAt(centre, clearRadius + gap / 2, labels[i].angle);
        ways[i] = PointAt(centre, clearRadius + gap + lineHeight, labels[i].angle);
    }
    auto coversAFoot = [&](std::size_t self, const Rect& r) {
        const Rect wide{r.x - 4, r.y - 4, r.w + 8, r.h + 8};
        for (std::size_t j = 0; j < feet.size(); ++j)
            if (j != self && !places[j].placed && (wide.Contains(feet[j]) || wide.Contains(ways[j])) &&
                std::hypot(feet[j].x - feet[self].x, feet[j].y - feet[self].y) > 1)
                return true;
        return false;
    };
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const RingLabel& label = labels[i];
        const Rect r = boxAt(label, besidePoint(label), label.angle);
        const Pt mark = PointAt(centre, label.radius, label.angle);
        const Pt foot = feet[i];
        if (DistanceToRect(centre, r) >= clearRadius && r.Inside(board.Bounds()) && !onALeader(padded(r)) &&
            board.Free(padded(r)) && !spokeCrosses(mark, foot) && !coversAFoot(i, r)) {
            board.Take(padded(r));
            places[i].placed = true;
            places[i].rect = r;
            spokes.push_back({mark, foot});
            if (clearRadius - label.radius > 2) places[i].line = {mark, foot};
        } else {
            rest.push_back(i);
        }
    }
    // A crowd of marks closer than their labels' height fans out both ways: its first half
    // turns anticlockwise (the first mark nearest), its second clockwise (the
    // last mark nearest), so that no leader fences in the next one's way.
    // Once a few in a row near one another find no place, that part of the
    // picture is full: the next ones there are left out without a search,
    // which keeps a crowded map fast. Elsewhere the search goes on.
    constexpr int kFullAfter = 3;
    int failedInARow = 0;
    double lastFailed = 0;
    auto place = [&](std::size_t i, int turn) {
        const double angle = labels[i].angle;
        if (failedInARow >= kFullAfter && std::fabs(std::remainder(angle - lastFailed, 2 * kPi)) < 0.25) return;
        if (placeOut(i, turn)) {
            failedInARow = 0;
        } else {
            ++failedInARow;
            lastFailed = angle;
        }
    };
    std::size_t placedOut = 0;
    for (std::size_t k = 0; k < rest.size();) {
        std::size_t end = k + 1;
        while (end < rest.size()) {
            const double d = std::remainder(labels[rest[end]].angle - labels[rest[end - 1]].angle, 2 * kPi);
            if (d < 0 || d * clearRadius > 1.5 * lineHeight) break;
            ++end;
        }
        const std::size_t half = k + (end - k + 1) / 2;
        for (std::size_t m = k; m < half && placedOut < capacity; ++m, ++placedOut) place(rest[m], -1);
        for (std::size_t m = end; m > half && placedOut < capacity; --m, ++placedOut) place(rest[m - 1], 1);
        k = end;
    }
    return places;
}

namespace {

// True when segments ab and cd cross at a point inside both; segments that
// only touch at an end (leaders from one mark) do not cross.
bool SegmentsCross(Pt a, Pt b, Pt c, Pt d) {
    const auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

std::vector<LabelPlace> PlaceRowLabels(double markY, double baseline, int rows, const std::vector<RowLabel>& labels,
                                       LabelBoard& board) {
    std::vector<LabelPlace> places(labels.size());
    constexpr double kGap = 6;  // between labels set side by side
    // The fan: each placed label's leader between the mark and the rows.
    std::vector<std::pair<Pt, Pt>> fans;
    const Rect& bounds = board.Bounds();
    const auto tryAt = [&](std::size_t i, double left, int row) {
        const RowLabel& label = labels[i];
        const Rect r{left, baseline - (row + 1) * label.height, label.width, label.height};
        const double lx = left + label.width / 2;
        const bool moved = std::abs(lx - label.x) > 0.5;
        const Pt from{label.x, markY};
        const Pt bend{moved ? lx : label.x, baseline};
        if (moved && std::any_of(fans.begin(), fans.end(),
                                 [&](const auto& f) { return SegmentsCross(from, bend, f.first, f.second); }))
            return false;
        // Above the fan the leader runs up past the lower rows: it may cross no label there.
        const Rect leader{bend.x - 0.5, r.Bottom(), 1, std::max(0.0, baseline - r.Bottom())};
        if (row > 0 && !board.Free(leader)) return false;
        // Names side by side need a blank between them to read as two.
        if (!board.Free({r.x - kGap / 2, r.y, r.w + kGap, r.h}) || !board.TryTake(r)) return false;
        if (row > 0) board.Take(leader);
        fans.emplace_back(from, bend);
        places[i].placed = true;
        places[i].leader = row > 0 || moved;
        places[i].rect = r;
        places[i].line = {from, bend};
        if (row > 0) places[i].line.push_back({bend.x, r.Bottom()});
        return true;
    };
    // Labels in the left half go in the order given, those in the right half
    // in reverse (from the right edge for marks in position order): labels
    // pushed in from an edge are placed before their neighbours take the room.
    std::vector<std::size_t> order;
    order.reserve(labels.size());
    const double middle = (bounds.x + bounds.Right()) / 2;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i].x < middle) order.push_back(i);
    for (std::size_t i = labels.size(); i-- > 0;)
        if (labels[i].x >= middle) order.push_back(i);
    for (const std::size_t i : order) {
        const RowLabel& label = labels[i];
        const double centred = std::clamp(label.x - label.width / 2, bounds.x, bounds.Right() - label.width);
        if (tryAt(i, centred, 0)) continue;
        // Else the cheapest of: a higher row, or a place slid along a row
        // beside a label (or clear of a lower label's leader path), at most
        // three widths away; a row up costs as much as a row's height of slide.
        const double reach = 3 * label.width;
        std::vector<std::tuple<double, double, int>> options;
        const auto offer = [&](double left, int row) {
            if (left < bounds.x || left + label.width > bounds.Right() || std::abs(left - centred) > reach) return;
            options.emplace_back(std::abs(left - centred) + row * label.height, left, row);
        };
        for (int row = 1; row < rows; ++row) offer(centred, row);
        for (const Rect& t : board.Taken()) {
            if (t.Bottom() <= baseline - rows * label.height || t.y >= baseline) continue;
            for (int row = 0; row < rows; ++row) {
                offer(t.Right() + kGap, row);
                offer(t.x - kGap - label.width, row);
                offer(t.Right() + kGap / 2 - label.width / 2, row);
                offer(t.x - kGap / 2 - label.width / 2, row);
            }
        }
        std::sort(options.begin(), options.end());
        for (const auto& [cost, left, row] : options)
            if (tryAt(i, left, row)) break;
    }
    return places;
}

// --- hit testing ----------------------------------------------------------

bool PointInPolygon(Pt p, const std::vector<Pt>& polygon) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Pt& a = polygon[i];
        const Pt& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double DistanceToSegment(Pt p, Pt a, Pt b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

}  // namespace basepad::graphicmap
