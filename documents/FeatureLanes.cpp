/*
 * Turns a feature table into bars under the editor's visible rows. LayOutLanes runs one interval
 * query over those rows and clips each feature's local parts into per-row bars, each with its
 * pieces and its 3' arrow flags. It then runs PackLanes once per row to give each bar a lane, and
 * features left with no lane go to the row's hidden list. LaneMetrics::LaneAt, BarAt and
 * OnHiddenMarker answer pointer hits on that result, so they need the same perRow and maxLanes
 * that produced it.
 */
#include "documents/FeatureLanes.h"

#include <algorithm>
#include <numeric>

namespace basepad {

// Sorts an index order instead of the items themselves, so that out.lanes stays in the caller's
// order.
LanePacking PackLanes(std::span<const LaneInterval> items, int maxLanes) {
    LanePacking out;
    out.lanes.assign(items.size(), -1);
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const LaneInterval& x = items[a];
        const LaneInterval& y = items[b];
        if (x.from != y.from) return x.from < y.from;
        // On equal starts the longer item goes first, so an enclosing item takes the lower lane.
        // The id settles the remaining ties, so the result does not depend on how std::sort orders
        // equal elements.
        if (x.to != y.to) return x.to > y.to;
        return x.id < y.id;
    });
    std::vector<std::int64_t> laneEnds;  // where each lane's last item ends
    for (const std::size_t i : order) {
        const std::int64_t from = items[i].from;
        // A zero-length item at [5,5) is treated as [5,6), so a later item starting at 5 cannot
        // share its lane.
        const std::int64_t to = std::max(items[i].to, from + 1);
        int lane = -1;
        // First fit: the lowest lane whose last item ended at or before `from`. [0,10) and [10,20)
        // therefore share lane 0.
        for (std::size_t l = 0; l < laneEnds.size(); ++l)
            if (laneEnds[l] <= from) {
                lane = static_cast<int>(l);
                break;
            }
        // With maxLanes <= 0 no lane ever opens, so every item is hidden.
        if (lane < 0 && static_cast<int>(laneEnds.size()) < maxLanes) {
            lane = static_cast<int>(laneEnds.size());
            laneEnds.push_back(to);
        } else if (lane >= 0) {
            laneEnds[static_cast<std::size_t>(lane)] = to;
        }
        out.lanes[i] = lane;
        if (lane < 0) ++out.hidden;
    }
    out.used = static_cast<int>(laneEnds.size());
    return out;
}

std::vector<RowLanes> LayOutLanes(const FeatureTable& table, std::int64_t length, int perRow,
                                  std::int64_t firstRow, int rowCount, int maxLanes) {
    std::vector<RowLanes> rows;
    if (perRow <= 0 || rowCount <= 0 || length <= 0) return rows;
    // Clamps to the rows the text really has. With length 250 and perRow 100 there are (250 + 99)
    // / 100 = 3 rows, so firstRow 2 with rowCount 5 gives lastRow 3.
    const std::int64_t lastRow = std::min<std::int64_t>(firstRow + rowCount, (length + perRow - 1) / perRow);
    if (lastRow <= firstRow) return rows;
    for (std::int64_t r = firstRow; r < lastRow; ++r)
        rows.push_back({r * perRow, std::min<std::int64_t>(r * perRow + perRow, length), {}, {}});
    const std::int64_t from = firstRow * perRow;
    const std::int64_t to = rows.back().rowEnd;

    // Each feature's spans, handed out to the rows they cross.
    std::vector<std::vector<LaneBar>> candidates(rows.size());
    for (const std::size_t index : table.Query(from, to)) {
        const Feature& f = table.At(index);
        // Features whose local parts lie outside the text are skipped, so the spans below never
        // index past `length`.
        if (f.key == "source" || !FitsSequence(f.location, length)) continue;
        const FeatureLocation& loc = f.location;
        const Strand strand = loc.GetStrand();
        // The 3' end: after the last part in biological order on the plus
        // strand, before it on the minus strand.
        std::optional<std::int64_t> tip;
        const auto oriented = loc.OrientedParts();
        // The tip is set only for a single-strand feature, and not when the last part is a
        // between-site.
        if (!oriented.empty() && (strand == Strand::Plus || strand == Strand::Minus)) {
            const auto& last = oriented.back();
            if (last.kind != LocationPart::Kind::Between) tip = strand == Strand::Plus ? last.end : last.start;
        }
        for (const LocationPart& part : loc.parts) {
            if (!part.IsLocal()) continue;
            std::int64_t spans[2][2];
            // PartSpans splits a part that wraps a circle's origin into two spans.
            const int n = PartSpans(part, length, spans);
            for (int s = 0; s < n; ++s) {
                const std::int64_t a = std::max(spans[s][0], from);
                const std::int64_t b = std::min(spans[s][1], to);
                if (b <= a) continue;
                // Visits every row the clipped span touches. With from = 0, perRow 100 and span
                // [150,320), b - 1 = 319 gives rows 1 through 3.
                for (std::int64_t r = (a - from) / perRow; r <= (b - 1 - from) / perRow; ++r) {
                    const RowLanes& row = rows[static_cast<std::size_t>(r)];
                    const std::int64_t pa = std::max(a, row.rowStart);
                    const std::int64_t pb = std::min(b, row.rowEnd);
                    auto& list = candidates[static_cast<std::size_t>(r)];
                    // Features are handled one at a time, so all spans of one feature in a row
                    // merge into a single bar. Its extent becomes the hull of the spans, and each
                    // span is kept as a piece.
                    if (list.empty() || list.back().feature != index) {
                        LaneBar bar;
                        bar.feature = index;
                        bar.from = pa;
                        bar.to = pb;
                        list.push_back(std::move(bar));
                    }
                    LaneBar& bar = list.back();
                    bar.from = std::min(bar.from, pa);
                    bar.to = std::max(bar.to, pb);
                    bar.pieces.emplace_back(pa, pb);
                    // The arrow goes in the row whose clipped edge equals the tip. A plus tip of
                    // 200 lands on row [100,200) because pb is clamped to 200 there.
                    if (tip && strand == Strand::Plus && *tip == pb) bar.arrowRight = true;
                    if (tip && strand == Strand::Minus && *tip == pa) bar.arrowLeft = true;
                }
            }
        }
    }

    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto& list = candidates[r];
        std::vector<LaneInterval> intervals;
        intervals.reserve(list.size());
        // Built in list order, so packing.lanes[i] refers to list[i]. The feature index serves as
        // the packing's tie-breaking id.
        for (const LaneBar& bar : list) intervals.push_back({bar.from, bar.to, bar.feature});
        const LanePacking packing = PackLanes(intervals, maxLanes);
        RowLanes& row = rows[r];
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (packing.lanes[i] < 0) {
                row.hidden.push_back(list[i].feature);
                continue;
            }
            list[i].lane = packing.lanes[i];
            // Pieces can arrive out of order, for example the two spans of a wrapping part, or
            // parts stored out of position order.
            std::sort(list[i].pieces.begin(), list[i].pieces.end());
            row.bars.push_back(std::move(list[i]));
        }
        std::sort(row.bars.begin(), row.bars.end(), [](const LaneBar& a, const LaneBar& b) {
            return a.lane != b.lane ? a.lane < b.lane : a.from < b.from;
        });
    }
    return rows;
}

// `y` is measured from the row's top, and laneHeight is clamped to at least 1 before dividing.
// With textHeight 14, kGap 2 and laneHeight 6: y = 15 gives none, y = 16 gives lane 0, and y = 27
// gives (27 - 16) / 6 = 1.
std::optional<int> LaneMetrics::LaneAt(int y) const {
    if (lanes <= 0 || y < LaneTop(0)) return std::nullopt;
    const int lane = (y - LaneTop(0)) / std::max(1, laneHeight);
    if (lane >= lanes) return std::nullopt;
    return lane;
}

// A linear scan of the row's bars. The pointer is into row.bars and stays valid only while that
// row is unchanged.
const LaneBar* BarAt(const RowLanes& row, std::int64_t offset, int lane) {
    for (const LaneBar& bar : row.bars)
        if (bar.lane == lane && offset >= bar.from && offset < bar.to) return &bar;
    return nullptr;
}

// The marker exists only on the last lane, and only when something was hidden. Its end is rowStart
// + perRow rather than rowEnd, so on a short last row it sits at the full row width. With rowStart
// 200, perRow 100 and markerCells 3, it covers offsets 297 to 299.
bool OnHiddenMarker(const RowLanes& row, std::int64_t offset, int lane, int maxLanes, int perRow, int markerCells) {
    if (row.hidden.empty() || lane != maxLanes - 1) return false;
    const std::int64_t end = row.rowStart + perRow;
    return offset >= end - markerCells && offset < end;
}

}  // namespace basepad
