#include "graphicmap/MapFeatures.h"

#include <algorithm>

namespace basepad::graphicmap {

bool PlaceLocation(const FeatureLocation& location, std::int64_t length, bool circular, std::vector<MapSpan>& pieces,
                   MapSpan& whole) {
    std::vector<MapSpan>& placed = pieces;
    placed.clear();
    auto add = [&](std::int64_t from, std::int64_t to) {
        if (from > length || to < 1) return;
        placed.push_back({std::max<std::int64_t>(from, 1), std::min(to, length)});
    };
    for (const LocationPart& part : location.parts) {
        if (!part.IsLocal()) continue;
        if (part.kind == LocationPart::Kind::Between) {
            // No bases of its own: the mark sits on the base before the site.
            add(part.start + 1, part.start + 1);
        } else if (!part.Wraps()) {
            add(part.start + 1, part.end);
        } else if (circular && part.start < length) {
            placed.push_back({part.start + 1, std::min(part.end, length)});
        } else {
            add(part.start + 1, length);
            add(1, part.end);
        }
    }
    if (placed.empty()) return false;
    whole = {placed.front().from, placed.back().to};
    if (!circular) {
        whole.from = std::min_element(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.from < b.from; })->from;
        whole.to = std::max_element(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.to < b.to; })->to;
    }
    return true;
}

MapFeature DocumentFeatures::At(std::size_t index) const {
    const Feature& f = table_.At(index);
    MapFeature out;
    MapSpan whole;
    if (!FitsSequence(f.location, length_) || !PlaceLocation(f.location, length_, circular_, pieces_, whole)) {
        // Nothing on this sequence to draw: kept out like the record's own source entry.
        out.key = "source";
        out.from = out.to = 1;
        return out;
    }
    name_ = f.ShortName();
    out.name = name_;
    out.key = f.key;
    out.from = whole.from;
    out.to = whole.to;
    switch (f.location.GetStrand()) {
        case Strand::Plus: out.strand = 1; break;
        case Strand::Minus: out.strand = -1; break;
        default: out.strand = 0; break;
    }
    if (pieces_.size() > 1) out.segments = pieces_;
    return out;
}

}  // namespace basepad::graphicmap
