// Feature bars under the rows of the sequence editor: which features cross a
// row, how they stack into lanes, and what a point of a row hits. Only the
// rows asked for are looked at, through the table's interval query, so a view
// of a genome with half a million features costs what its visible rows hold.
//
// Offsets are 0-based, ranges [from, to).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "documents/Features.h"

namespace basepad {

// Greedy interval packing. Items go by start (a longer one first on a tie,
// then by id), each into the first lane whose last item ended at or before
// its start; a new lane opens while there are fewer than `maxLanes`, else the
// item is left out. Zero-length items take one position.
struct LaneInterval {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::size_t id = 0;
};
struct LanePacking {
    std::vector<int> lanes;  // per item, in the input's order; -1 when left out
    int used = 0;            // lanes holding an item
    int hidden = 0;          // items left out
};
[[nodiscard]] LanePacking PackLanes(std::span<const LaneInterval> items, int maxLanes);

// One feature's bar in one row.
struct LaneBar {
    std::size_t feature = 0;  // file-order index in the table
    int lane = 0;
    std::int64_t from = 0;  // the bar's extent in the row (its pieces' hull)
    std::int64_t to = 0;
    // The feature's parts inside the row; a join draws the gaps between them thin.
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    bool arrowRight = false;  // the plus strand's 3' end lies in this row
    bool arrowLeft = false;   // the minus strand's 3' end lies in this row
};

struct RowLanes {
    std::int64_t rowStart = 0;
    std::int64_t rowEnd = 0;
    std::vector<LaneBar> bars;             // by lane, then by start
    std::vector<std::size_t> hidden;       // features crossing the row with no lane left
};

// The lanes of rows first .. first + rowCount - 1 of a text of `length` bases
// laid out `perRow` to a row. The features come from one query over those
// rows; "source" features (the whole record) get no bar.
[[nodiscard]] std::vector<RowLanes> LayOutLanes(const FeatureTable& table, std::int64_t length, int perRow,
                                                std::int64_t firstRow, int rowCount, int maxLanes);

// Vertical arithmetic of a row with lanes: the text's cells, then `lanes`
// lanes of `laneHeight` pixels after a gap. Without lanes a row is its text.
struct LaneMetrics {
    int textHeight = 1;
    int laneHeight = 1;
    int lanes = 0;
    static constexpr int kGap = 2;

    [[nodiscard]] int RowHeight() const { return textHeight + (lanes > 0 ? kGap + lanes * laneHeight : 0); }
    // Top of lane `lane` inside its row.
    [[nodiscard]] int LaneTop(int lane) const { return textHeight + kGap + lane * laneHeight; }
    // The lane at `y` pixels below the row's top, none in the text or the gap.
    [[nodiscard]] std::optional<int> LaneAt(int y) const;
};

// The bar of `row` at residue `offset` in `lane`, if any. A bar claims the
// cells of its extent.
[[nodiscard]] const LaneBar* BarAt(const RowLanes& row, std::int64_t offset, int lane);

// Whether the cap's marker ("+N" at the right end of the last lane, shown
// when features were left out) covers residue `offset` of the row: it takes
// the last `markerCells` cells of a row `perRow` wide.
[[nodiscard]] bool OnHiddenMarker(const RowLanes& row, std::int64_t offset, int lane, int maxLanes, int perRow,
                                  int markerCells);

}  // namespace basepad
