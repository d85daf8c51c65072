// The graphic map as a list of drawing primitives for one picture size.
//
// One drawing path serves every output: the window, PNG, PDF, SVG and the
// printer paint a scene; the SVG writer (MapSvg.h) needs no Qt. Scenes are
// built for what is in view only: features smaller than a pixel are drawn
// from the model's density bins, and labels are placed only for what is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphicmap/MapGeometry.h"
#include "graphicmap/MapModel.h"
#include "graphicmap/MapSvg.h"  // its users write scenes as SVG

namespace basepad::graphicmap {

enum class PrimitiveKind : std::uint8_t { Polygon, Polyline, Circle, Rect, Text };
enum class TextAnchor : std::uint8_t { Left, Centre, Right };
enum class HitKind : std::uint8_t { None, Feature, Site, Orf, Primer };

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Polygon;
    std::vector<Pt> points;  // Polygon, Polyline; Circle: the centre
    double radius = 0;       // Circle
    Rect rect;               // Rect; Text: the text's box (the text is centred on it vertically)
    Rgb stroke{0, 0, 0, 0};  // alpha 0: no outline
    Rgb fill{0, 0, 0, 0};    // alpha 0: no fill; Text: the text's colour
    double lineWidth = 1;
    std::string text;
    double fontSize = 0;  // pixels
    bool bold = false;
    TextAnchor anchor = TextAnchor::Left;
    bool label = false;  // a placed label: no two labels' boxes meet
    HitKind hit = HitKind::None;
    std::uint32_t item = 0;  // index in the input's list of that kind
};

struct MapScene {
    double width = 0;
    double height = 0;
    Rgb background{255, 255, 255};
    std::vector<Primitive> items;  // in painting order
    std::size_t sitesLeftOut = 0;
    std::size_t featuresLeftOut = 0;  // not drawn or not named
    // The names of what was left out (as far as it has names), and where the
    // "+N features" mark counting them stands (empty when there is none).
    std::vector<std::string> leftOut;
    Rect leftOutMark;
};

struct MapOptions {
    double width = 800;
    double height = 800;
    TextMeasure measure = FixedWidthMeasure();
    double fontSize = 12;
    bool showOrfs = false;
    std::int64_t minOrfLength = 300;  // bases, stop codon included
    bool showPrimers = false;
    // Detail and history keys (IsDetailKey) drawn full and named, not thin.
    bool showDetails = false;
    // A picture for a file or a page: no "+N" mark (the map alone).
    bool forExport = false;
};

[[nodiscard]] MapScene BuildCircularMap(const MapModel& model, const MapOptions& options);
// The part of the sequence in `view` across the whole width.
[[nodiscard]] MapScene BuildLinearMap(const MapModel& model, const LinearView& view, const MapOptions& options);

// The scene cut to what is drawn on it, with `margin` pixels on every side:
// an exported page holds the map, not the window's shape. With a size, the
// picture is that size (at least the map's) with the map in its middle.
[[nodiscard]] MapScene Framed(MapScene scene, double margin, double width = 0, double height = 0);

struct MapHit {
    HitKind kind = HitKind::None;
    std::size_t index = 0;  // in the input's features, sites, orfs or primers
    MapSpan range;          // what a click selects (1-based inclusive, from > to across the origin)
};
// The topmost feature, site, ORF or primer drawn under the point (marks and
// their labels), if any; thin marks answer within a few pixels.
[[nodiscard]] std::optional<MapHit> HitTest(const MapScene& scene, const MapModel& model, Pt point);

}  // namespace basepad::graphicmap
