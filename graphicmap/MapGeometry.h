// The plain geometry of the graphic map, in pixels with y downward.
//
// Circle: angle 0 is the top (12 o'clock) and angles grow clockwise; base
// position p (1-based) starts at angle 2*pi*(p-1)/length, so position 1 sits
// at the top and a base covers the arc up to the next one.
// Line: base p (1-based) covers [p-1, p) in the view's base coordinate.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace basepad::graphicmap {

struct Pt {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] double Right() const { return x + w; }
    [[nodiscard]] double Bottom() const { return y + h; }
    [[nodiscard]] bool Intersects(const Rect& o) const {
        return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    [[nodiscard]] bool Contains(Pt p) const { return p.x >= x && p.x <= Right() && p.y >= y && p.y <= Bottom(); }
    [[nodiscard]] bool Inside(const Rect& o) const {
        return x >= o.x && y >= o.y && Right() <= o.Right() && Bottom() <= o.Bottom();
    }
};

// Width in pixels of a text at a pixel size; the core never sees a font.
using TextMeasure = std::function<double(std::string_view text, double pixelSize, bool bold)>;
// A measure for tests and headless output: every character is 0.6 of the size wide.
[[nodiscard]] TextMeasure FixedWidthMeasure();
// Height of a line of text at a pixel size.
[[nodiscard]] inline double TextHeight(double pixelSize) { return pixelSize * 1.25; }

constexpr double kPi = 3.14159265358979323846;

// --- circle ---------------------------------------------------------------

// Angle (radians) where the 1-based position starts; position length+1 is a full turn.
[[nodiscard]] double AngleOf(double position, std::int64_t length);
[[nodiscard]] Pt PointAt(Pt centre, double radius, double angle);
// The 1-based position under a point, from its angle about the centre.
[[nodiscard]] std::int64_t PositionAtAngle(Pt centre, Pt point, std::int64_t length);
// Angle span [start, end) of a 1-based inclusive range; end > start always,
// end may pass 2*pi when the range runs across the origin.
struct AngleSpan {
    double start = 0;
    double end = 0;
};
[[nodiscard]] AngleSpan AnglesOf(std::int64_t from, std::int64_t to, std::int64_t length);
// True when the angle (any turn) lies in the span.
[[nodiscard]] bool AngleInSpan(double angle, AngleSpan span);

// Outline of an arrow on a ring between radii inner and outer over the span,
// pointing clockwise (strand +1), anticlockwise (-1) or not at all (0). The
// head takes at most headLength pixels of arc and never more than half the arc.
// Arcs are sampled every few pixels.
[[nodiscard]] std::vector<Pt> RingArrow(Pt centre, double inner, double outer, AngleSpan span, int strand,
                                        double headLength);
// Outline of a band on a ring (an arrow without a head).
[[nodiscard]] std::vector<Pt> RingBand(Pt centre, double inner, double outer, AngleSpan span);

// --- line -----------------------------------------------------------------

// Outline of an arrow from x0 to x1 between y0 and y1, the head at most
// headLength long and never longer than the body.
[[nodiscard]] std::vector<Pt> LineArrow(double x0, double x1, double y0, double y1, int strand, double headLength);

// A round step for a scale of about `ticks` marks over the length: 1, 2 or 5
// times a power of ten.
[[nodiscard]] std::int64_t NiceStep(std::int64_t length, int ticks);

// The part of a linear sequence in view, from the whole sequence down to a few
// bases. Base coordinates are continuous: base p (1-based) covers [p-1, p).
class LinearView {
public:
    static constexpr double kMaxPixelsPerBase = 24;

    LinearView(std::int64_t length, double widthPixels);

    [[nodiscard]] double First() const { return first_; }
    [[nodiscard]] double Span() const { return span_; }
    [[nodiscard]] double Width() const { return width_; }
    [[nodiscard]] std::int64_t Length() const { return length_; }
    [[nodiscard]] double PixelsPerBase() const { return width_ / span_; }
    [[nodiscard]] double XOf(double base) const { return (base - first_) * width_ / span_; }
    [[nodiscard]] double BaseAt(double x) const { return first_ + x * span_ / width_; }
    // The 1-based position under pixel x, within 1..length.
    [[nodiscard]] std::int64_t PositionAt(double x) const;
    // Whole bases at least partly in view, 1-based inclusive.
    [[nodiscard]] std::int64_t FirstVisible() const;
    [[nodiscard]] std::int64_t LastVisible() const;

    // Keeps the base under x where it is; factor > 1 zooms in.
    void ZoomAbout(double x, double factor);
    // Moves the picture by dx pixels (a drag to the right shows earlier bases).
    void Pan(double dx);
    // Shows 1-based from..to (clamped).
    void ShowRange(std::int64_t from, std::int64_t to);
    void ShowAll();
    // Keeps the first base; clamps as always.
    void SetWidth(double widthPixels);

private:
    void Clamp();
    std::int64_t length_;
    double width_;
    double first_ = 0;
    double span_ = 1;
};

// --- labels ---------------------------------------------------------------

// Rectangles already taken; a label goes only where it meets none.
class LabelBoard {
public:
    explicit LabelBoard(Rect bounds) : bounds_(bounds) {}
    [[nodiscard]] bool Free(const Rect& r) const;
    // Takes the rectangle when it is free and inside the bounds.
    bool TryTake(const Rect& r);
    void Take(const Rect& r);
    [[nodiscard]] const Rect& Bounds() const { return bounds_; }
    [[nodiscard]] const std::vector<Rect>& Taken() const { return taken_; }
    // Whether any taken rectangle meeting `box` satisfies `test` (those far
    // from it are not looked at: a crowded map asks this thousands of times).
    template <typename Test>
    [[nodiscard]] bool AnyNear(const Rect& box, Test&& test) const {
        if (taken_.size() < 24) {
            for (const Rect& t : taken_)
                if (test(t)) return true;
            return false;
        }
        const auto [c0, c1, r0, r1] = Cells(box);
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
                for (const std::uint32_t k : grid_[static_cast<std::size_t>(row * kCells + col)])
                    if (test(taken_[k])) return true;
        return false;
    }

private:
    static constexpr int kCells = 16;
    struct CellRange {
        int c0, c1, r0, r1;
    };
    [[nodiscard]] CellRange Cells(const Rect& r) const;
    Rect bounds_;
    std::vector<Rect> taken_;
    std::vector<std::vector<std::uint32_t>> grid_ = std::vector<std::vector<std::uint32_t>>(kCells * kCells);
};

// A label around a circle: the mark's angle and radius and the text's size.
struct RingLabel {
    double angle = 0;
    double radius = 0;  // where the leader line starts
    double width = 0;
    double height = 0;
};
struct LabelPlace {
    bool placed = false;
    bool leader = false;  // moved out: draw a line from the mark
    Rect rect;
    std::vector<Pt> line;  // the leader line's points, mark first
};
// Places ring labels in order (earlier ones win): beside the mark just outside
// clearRadius where there is room, else in a column hugging a wider circle
// with a leader line, else not at all. Placed rectangles go onto the board.
[[nodiscard]] std::vector<LabelPlace> PlaceRingLabels(Pt centre, double clearRadius,
                                                      const std::vector<RingLabel>& labels, LabelBoard& board);

// A label over a mark of a linear map: the mark's x, the row under the labels.
struct RowLabel {
    double x = 0;
    double width = 0;
    double height = 0;
};
// Places row labels centred over their marks on the row just above baseline
// when there is room, else on a higher row (up to `rows`) with a leader line
// down to the mark that crosses no lower label, else slid along a row beside
// a label already there (at most three widths), its leader bent between
// baseline and markY where it crosses no other leader; else not at all.
// `line` runs from the mark to the label for every placed label.
[[nodiscard]] std::vector<LabelPlace> PlaceRowLabels(double markY, double baseline, int rows,
                                                     const std::vector<RowLabel>& labels, LabelBoard& board);

// --- hit testing ----------------------------------------------------------

[[nodiscard]] bool PointInPolygon(Pt p, const std::vector<Pt>& polygon);
[[nodiscard]] double DistanceToSegment(Pt p, Pt a, Pt b);

}  // namespace basepad::graphicmap
