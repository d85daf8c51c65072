/*
 * Writes a MapScene as one standalone SVG string. A full-size rect paints the background, then
 * each primitive becomes one element in the scene's painting order, so later items are painted
 * over earlier ones. Small helpers escape text, print numbers compactly and turn an Rgb into a
 * fill or stroke attribute with its opacity.
 */
#include "graphicmap/MapSvg.h"

#include <cstdio>
#include <string_view>

#include "graphicmap/MapScene.h"

namespace basepad::graphicmap {

namespace {

// The four characters that would end element text or a double-quoted attribute become entities;
// every attribute written here is double-quoted, so a single quote passes through.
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
    // Two decimals, then trailing zeros and a bare point are removed: 12.50 gives "12.5", 3.00
    // gives "3", and -0.001 prints "-0.00", which ends as "-0" and is returned as "0".
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Paint(const char* what, Rgb c) {
    // Alpha 0 writes "none", so the element paints nothing for that attribute; a Primitive's
    // stroke and fill default to alpha 0.
    if (c.a == 0) return std::string(" ") + what + "=\"none\"";
    std::string out = std::string(" ") + what + "=\"rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                      std::to_string(c.b) + ")\"";
    // Opacity is written only for partial transparency: alpha 128 gives 128/255 = 0.50196, printed
    // as "0.5".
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
        // stroke-width is added only when the outline is visible, since "none" needs no width.
        const std::string stroke = Paint("stroke", p.stroke) + (p.stroke.a ? " stroke-width=\"" + Num(p.lineWidth) + "\"" : "");
        switch (p.kind) {
        case PrimitiveKind::Polygon:
            out += "<polygon points=\"" + Points(p.points) + "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Polyline:
            // fill="none" is written outright because SVG fills an open polyline by default.
            out += "<polyline points=\"" + Points(p.points) + "\" fill=\"none\"" + stroke + "/>\n";
            break;
        case PrimitiveKind::Circle:
            // A Circle keeps its centre in points[0]; at() throws when the list is empty.
            out += "<circle cx=\"" + Num(p.points.at(0).x) + "\" cy=\"" + Num(p.points.at(0).y) + "\" r=\"" + Num(p.radius) +
                   "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Rect:
            out += "<rect x=\"" + Num(p.rect.x) + "\" y=\"" + Num(p.rect.y) + "\" width=\"" + Num(p.rect.w) + "\" height=\"" +
                   Num(p.rect.h) + "\"" + Paint("fill", p.fill) + stroke + "/>\n";
            break;
        case PrimitiveKind::Text: {
            // The x of the text is the box's left edge, right edge or centre by anchor, and
            // text-anchor below is chosen from the same anchor so both agree.
            const double x = p.anchor == TextAnchor::Left ? p.rect.x
                             : p.anchor == TextAnchor::Right ? p.rect.Right()
                                                              : p.rect.x + p.rect.w / 2;
            const char* anchor = p.anchor == TextAnchor::Left ? "start" : p.anchor == TextAnchor::Right ? "end" : "middle";
            // The y is the box's vertical middle and dominant-baseline is central, which centres
            // the text vertically on its box; the fill is the text's colour.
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
