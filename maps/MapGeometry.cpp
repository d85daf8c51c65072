/*
 * Holds the arithmetic that map layout and hit testing rest on. Circular positions become angles
 * measured clockwise from the top, with base 1 at the top and y growing downwards. RingArrow,
 * RingBand and LineArrow turn base ranges into outline polygons. LinearView keeps a zoomable
 * window over a linear sequence as a fractional first base and a base span, and every change ends
 * in Clamp. PlaceRingLabels and PlaceRowLabels claim label rectangles on a shared LabelBoard, so a
 * label placed earlier wins over one placed later. Polygon and segment tests then map a pointer
 * back to the shapes.
 */
#include "maps/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace basepad::maps {

// An estimate without fonts: each byte of text is 0.6 of the size wide, or 0.65 when bold. For
// example, "EcoRI" at size 10 is 30 wide, or 32.5 bold.
TextMeasure FixedWidthMeasure() {
    return [](std::string_view text, double size, bool bold) {
        return static_cast<double>(text.size()) * size * (bold ? 0.65 : 0.6);
    };
}

double AngleOf(double position, std::int64_t length) {
    if (length <= 0) return 0;
    // Base 1 sits at angle 0. For example, with a length of 100, position 26 gives 2π × 25 / 100 =
    // π/2, which is the three o'clock point.
    return 2 * kPi * (position - 1) / static_cast<double>(length);
}

Pt PointAt(Pt centre, double radius, double angle) {
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

std::int64_t PositionAtAngle(Pt centre, Pt point, std::int64_t length) {
    if (length <= 0) return 0;
    // atan2 of (dx, −dy) measures clockwise from the top, the inverse of PointAt. A point straight
    // right of the centre with a length of 100 gives π/2 → floor(25) + 1 = 26.
    double angle = std::atan2(point.x - centre.x, centre.y - point.y);
    if (angle < 0) angle += 2 * kPi;
    auto position = static_cast<std::int64_t>(std::floor(angle / (2 * kPi) * static_cast<double>(length))) + 1;
    return std::clamp<std::int64_t>(position, 1, length);
}

AngleSpan AnglesOf(std::int64_t from, std::int64_t to, std::int64_t length) {
    // The end angle is that of to + 1, so the last base is covered whole. When from > to, the
    // range wraps past base 1, and adding a full turn keeps end after start. For example, with a
    // length of 100, 90..10 runs from 2π × 0.89 to 2π × 1.1.
    AngleSpan span{AngleOf(static_cast<double>(from), length), AngleOf(static_cast<double>(to) + 1, length)};
    if (from > to) span.end += 2 * kPi;
    return span;
}

bool AngleInSpan(double angle, AngleSpan span) {
    const double turn = 2 * kPi;
    // The angle's offset from the start is brought into [0, 2π), so wrapped spans need no special
    // case; a span of a full turn or more contains every angle.
    double a = std::fmod(angle - span.start, turn);
    if (a < 0) a += turn;
    return a <= span.end - span.start;
}

namespace {

// Points along an arc from angle a to b (either direction), both ends included.
void AppendArc(std::vector<Pt>& out, Pt centre, double radius, double a, double b) {
    // About one step per 3 pixels of arc, with 1 to 720 steps. For example, a quarter turn at
    // radius 100 is about 157 px, which gives 53 steps and 54 points.
    const double pixels = std::abs(b - a) * radius;
    const int steps = std::clamp(static_cast<int>(std::ceil(pixels / 3.0)), 1, 720);
    for (int i = 0; i <= steps; ++i) out.push_back(PointAt(centre, radius, a + (b - a) * i / steps));
}

}  // namespace

std::vector<Pt> RingArrow(Pt centre, double inner, double outer, AngleSpan span, int strand, double headLength) {
    std::vector<Pt> out;
    const double middle = (inner + outer) / 2;
    const double arc = span.end - span.start;
    // The head length is turned into an angle at the middle radius and capped at half the arc, so
    // a short feature becomes all head. Strand 0 gets no head.
    const double head = strand == 0 || middle <= 0 ? 0 : std::min(headLength / middle, arc / 2);
    // For a forward or unstranded span, the outline runs along the outer arc, through the tip at
    // the middle radius, and back along the inner arc. A reverse span puts the tip first, at the
    // start.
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
    // The head is at most half the length; the shape is a pentagon for a stranded span and a plain
    // box for strand 0.
    const double head = strand == 0 ? 0 : std::min(headLength, (x1 - x0) / 2);
    const double mid = (y0 + y1) / 2;
    if (strand > 0) return {{x0, y0}, {x1 - head, y0}, {x1, mid}, {x1 - head, y1}, {x0, y1}};
    if (strand < 0) return {{x0, mid}, {x0 + head, y0}, {x1, y0}, {x1, y1}, {x0 + head, y1}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::int64_t NiceStep(std::int64_t length, int ticks) {
    if (length <= 0 || ticks <= 0) return 1;
    const double raw = static_cast<double>(length) / ticks;
    // The step is 1, 2, 5 or 10 times the power of ten not above length/ticks. For example, 5000
    // over 8 ticks gives a raw 625 and a power of 100, so the step is 1000; 4200 over 10 gives
    // 500.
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
    // The span cannot fall below the bases that fill the width at kMaxPixelsPerBase. It stays at
    // least one base and at most the whole sequence, and first_ is then held so the window stays
    // inside 0..length.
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
    // Rounding up counts a base that is only partly visible. For example, first_ 9.5 with span 10
    // shows bases 10 to 20.
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(first_ + span_)), 1, length_);
}

void LinearView::ZoomAbout(double x, double factor) {
    // A factor above 1 zooms in. The negated test also rejects NaN as well as zero and negative
    // factors.
    if (!(factor > 0)) return;
    const double base = BaseAt(x);
    span_ /= factor;
    Clamp();
    // The first base is chosen again so that the base under x stays under x. The second Clamp can
    // shift it when the window meets an end of the sequence.
    first_ = base - x * span_ / width_;
    Clamp();
}

void LinearView::Pan(double dx) {
    // Pixels are turned into bases at the current scale; dragging right (dx > 0) shows earlier
    // bases.
    first_ -= dx * span_ / width_;
    Clamp();
}

void LinearView::ShowRange(std::int64_t from, std::int64_t to) {
    if (to < from) std::swap(from, to);
    first_ = static_cast<double>(from - 1);
    span_ = static_cast<double>(to - from + 1);
    // The centre is kept because Clamp may widen a short range to the minimum span; the view is
    // then centred again on the range. For example, with a minimum of 20, 50..50 gives a centre of
    // 49.5 and a first base of 39.5.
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
    // Bases per pixel are kept, so a resize shows more or fewer bases instead of stretching them.
    // For example, a span of 1000 at 500 px becomes 1600 at 800 px before clamping.
    const double perPixel = span_ / width_;
    width_ = std::max(widthPixels, 1.0);
    span_ = perPixel * width_;
    Clamp();
}

// --- labels ---------------------------------------------------------------

bool LabelBoard::Free(const Rect& r) const {
    // Checks the rectangle against every rectangle already taken, so each placement costs time in
    // proportion to the labels placed so far.
    return std::none_of(taken_.begin(), taken_.end(), [&](const Rect& t) { return t.Intersects(r); });
}

bool LabelBoard::TryTake(const Rect& r) {
    // A rectangle must lie inside the bounds and touch no taken one; only then is it claimed.
    if (!r.Inside(bounds_) || !Free(r)) return false;
    taken_.push_back(r);
    return true;
}

namespace {

double DistanceToRect(Pt p, const Rect& r) {
    // The distance is zero when the point is inside the rectangle; otherwise it is measured to the
    // nearest edge or corner.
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
    // Capacity is worked out from the first label's height. For example, bounds 600 high with
    // 12-px lines allow 4 × 600 / 12 + 16 = 216 labels to be moved. A height of 0 sets no limit.
    const double lineHeight = labels.empty() ? 0 : labels.front().height;
    // More labels than two columns hold cannot all be placed; the rest are
    // left out without trying, which keeps a crowded map fast.
    const std::size_t capacity =
        lineHeight > 0 ? static_cast<std::size_t>(4 * board.Bounds().h / lineHeight) + 16 : labels.size();
    auto besidePoint = [&](const RingLabel& label) { return PointAt(centre, clearRadius + gap, label.angle); };

    // Beside the mark, in order.
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const RingLabel& label = labels[i];
        const double dx = std::sin(label.angle);
        const double dy = -std::cos(label.angle);
        const Pt p = besidePoint(label);
        // The rectangle is anchored by direction: labels on the right start at the point, labels
        // on the left end at it, and labels near the top, bottom or sides are centred on it.
        Rect r{dx > 0.25 ? p.x : dx < -0.25 ? p.x - label.width : p.x - label.width / 2,
               dy > 0.25 ? p.y : dy < -0.25 ? p.y - label.height : p.y - label.height / 2, label.width, label.height};
        // A label must keep clear of the circle itself and of every label already placed. A short
        // line is added only when the mark lies more than 2 px inside the clear radius.
        if (DistanceToRect(centre, r) >= clearRadius && board.TryTake(r)) {
            places[i].placed = true;
            places[i].rect = r;
            if (clearRadius - label.radius > 2)
                places[i].line = {PointAt(centre, label.radius, label.angle),
                                  PointAt(centre, clearRadius + gap / 2, label.angle)};
        } else if (moved.size() < capacity) {
            moved.push_back(i);
        }
    }

    // Out along leader lines into a column on each side, hugging a wider
    // circle. The column keeps the labels in the order of their marks, spread
    // around where they want to be, so that leader lines do not cross.
    const double outer = clearRadius + leaderOut;
    for (int side = 0; side < 2; ++side) {
        std::vector<std::size_t> column;
        for (auto i : moved)
            if ((std::sin(labels[i].angle) >= 0) == (side == 0)) column.push_back(i);
        std::stable_sort(column.begin(), column.end(),
                         [&](std::size_t a, std::size_t b) { return besidePoint(labels[a]).y < besidePoint(labels[b]).y; });
        // Clusters of touching labels centred on their marks' mean, merged
        // while they overlap, kept within the bounds.
        struct Cluster {
            std::size_t first, count;
            double wantSum, height, top;
        };
        std::vector<Cluster> clusters;
        // Each label starts a cluster centred on where it wants to be. While it overlaps the
        // previous cluster, the two merge and centre again on their mean. For example, two 10-px
        // labels wanting 100 and 104 merge to a top of 92.
        for (std::size_t k = 0; k < column.size(); ++k) {
            const RingLabel& label = labels[column[k]];
            Cluster c{k, 1, besidePoint(label).y, label.height, 0};
            for (;;) {
                const double mean = c.wantSum / static_cast<double>(c.count);
                c.top = std::clamp(mean - c.height / 2, board.Bounds().y, board.Bounds().Bottom() - c.height);
                if (clusters.empty() || clusters.back().top + clusters.back().height <= c.top) break;
                const Cluster& prev = clusters.back();
                c = {prev.first, prev.count + c.count, prev.wantSum + c.wantSum, prev.height + c.height, 0};
                clusters.pop_back();
            }
            clusters.push_back(c);
        }
        const bool right = side == 0;
        auto columnRect = [&](const RingLabel& label, double yc) {
            const double rel = yc - centre.y;
            // The label's inner edge sits on the circle of radius outer at that height; above or
            // below the circle the reach is 0, so the edge is the centre line.
            const double reach = std::abs(rel) < outer ? std::sqrt(outer * outer - rel * rel) : 0;
            const double edge = right ? centre.x + reach : centre.x - reach;
            return Rect{right ? edge : edge - label.width, yc - label.height / 2, label.width, label.height};
        };
        // Each label must be centred below the last one placed in its column, so leaders keep
        // their order.
        double floor = board.Bounds().y - 1e9;  // the centre of the last label placed in this column
        for (const Cluster& cluster : clusters) {
            double y = cluster.top;
            for (std::size_t k = cluster.first; k < cluster.first + cluster.count; ++k) {
                const std::size_t i = column[k];
                const RingLabel& label = labels[i];
                const double want = y + label.height / 2;
                y += label.height;
                // Where the spread puts it, else the nearest free place below
                // the last one of the column.
                const double step = label.height / 2;
                const int maxSteps = static_cast<int>(board.Bounds().h / step) + 1;
                for (int s = 0; s <= 2 * maxSteps && !places[i].placed; ++s) {
                    // The search tries the wanted centre, then alternately half a height below and
                    // above, moving farther each time: s = 1 gives +step, s = 2 gives −step and s
                    // = 3 gives +2 steps. Labels that find no place stay unplaced.
                    const double yc = want + (s % 2 == 1 ? 1 : -1) * ((s + 1) / 2) * step;
                    if (yc <= floor || yc < board.Bounds().y || yc > board.Bounds().Bottom()) continue;
                    const Rect c = columnRect(label, yc);
                    if (DistanceToRect(centre, c) < clearRadius + gap || !board.TryTake(c)) continue;
                    places[i].placed = true;
                    places[i].leader = true;
                    places[i].rect = c;
                    places[i].line = {PointAt(centre, label.radius, label.angle),
                                      PointAt(centre, clearRadius + gap / 2, label.angle),
                                      {right ? c.x - 2 : c.Right() + 2, yc}};
                    floor = yc;
                }
            }
        }
    }
    return places;
}

std::vector<LabelPlace> PlaceRowLabels(double markY, double baseline, int rows, const std::vector<RowLabel>& labels,
                                       LabelBoard& board) {
    std::vector<LabelPlace> places(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const RowLabel& label = labels[i];
        const Rect& bounds = board.Bounds();
        // The label is centred on its mark and pushed back inside the bounds horizontally.
        const double x = std::clamp(label.x - label.width / 2, bounds.x, bounds.Right() - label.width);
        for (int row = 0; row < rows; ++row) {
            // Rows stack upwards from the baseline. For example, a baseline of 200 with 12-px
            // labels puts row 2 at y 164, and its leader spans 176 to 200.
            Rect r{x, baseline - (row + 1) * label.height, label.width, label.height};
            // The leader runs down past the lower rows: it may cross no label there.
            const Rect leader{label.x - 0.5, r.Bottom(), 1, std::max(0.0, baseline - r.Bottom())};
            if (row > 0 && !board.Free(leader)) continue;
            if (!board.TryTake(r)) continue;
            // The leader strip is claimed too, so later labels cannot cover it.
            if (row > 0) board.Take(leader);
            places[i].placed = true;
            places[i].leader = row > 0;
            places[i].rect = r;
            places[i].line = {{label.x, markY}, {label.x, r.Bottom()}};
            break;
        }
    }
    return places;
}

// --- hit testing ----------------------------------------------------------

bool PointInPolygon(Pt p, const std::vector<Pt>& polygon) {
    bool inside = false;
    // Even-odd ray casting: each edge that a rightward ray from p crosses flips the result. Points
    // on an edge may fall either way.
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
    // The projection is held to the segment's ends; a segment of zero length measures to a.
    double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

}  // namespace basepad::maps
