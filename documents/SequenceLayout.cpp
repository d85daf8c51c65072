/*
 * Maps sequence offsets to fixed-size cells and back; rows, caret cells and scroll limits all come
 * from ResiduesPerRow, the view width over the cell width. SetCell and SetView clamp sizes, so
 * later divisions never divide by zero. Caret methods return a CaretPlace whose rowEnd flag keeps
 * an offset on a full row's boundary at that row's end.
 */
#include "documents/SequenceLayout.h"

#include <algorithm>
#include <climits>

namespace basepad {

// Division truncates towards zero, so a remainder with mixed signs steps the quotient down: -1 /
// 20 gives 0, then -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

SequenceLayout::SequenceLayout(int cellWidth, int cellHeight, int viewWidth, int viewHeight) {
    SetCell(cellWidth, cellHeight);
    SetView(viewWidth, viewHeight);
}

void SequenceLayout::SetCell(int width, int height) {
    cellWidth_ = std::max(1, width);
    cellHeight_ = std::max(1, height);
}

void SequenceLayout::SetView(int width, int height) {
    viewWidth_ = std::max(0, width);
    viewHeight_ = std::max(0, height);
}

int SequenceLayout::ResiduesPerRow() const { return std::max(1, viewWidth_ / cellWidth_); }

int SequenceLayout::VisibleRows() const { return viewHeight_ / cellHeight_; }

int SequenceLayout::PageRows() const { return std::max(1, VisibleRows()); }

std::int64_t SequenceLayout::RowCount(std::int64_t length) const {
    const int per = ResiduesPerRow();
    return (length + per - 1) / per;
}

std::int64_t SequenceLayout::MaximumFirstRow(std::int64_t length) const {
    // Counts the empty row after a full last row: 20 residues at 10 per row give 3 rows.
    const std::int64_t rows = length / ResiduesPerRow() + 1;
    return std::clamp<std::int64_t>(rows - PageRows(), 0, INT_MAX);
}

CellPosition SequenceLayout::CaretCell(std::int64_t caret, bool rowEnd) const {
    const int per = ResiduesPerRow();
    CellPosition cell{caret / per, caret % per};
    // Caret 20 with 10 per row and rowEnd is drawn at row 1, column 10, not row 2, column 0.
    if (rowEnd && cell.column == 0 && caret > 0) {
        --cell.row;
        cell.column = per;
    }
    return cell;
}

std::int64_t SequenceLayout::FirstRowShowing(std::int64_t row, std::int64_t first) const {
    const int visible = PageRows();
    if (row < first) return row;
    if (row >= first + visible) return row - visible + 1;
    return first;
}

std::int64_t SequenceLayout::OffsetAt(int x, int y, std::int64_t first, std::int64_t length) const {
    if (length == 0) return 0;
    const int per = ResiduesPerRow();
    const std::int64_t row = std::max<std::int64_t>(0, first + FloorDiv(y, cellHeight_));
    const std::int64_t column = std::clamp<std::int64_t>(x / cellWidth_, 0, per - 1);
    return std::min(row * per + column, length - 1);
}

CaretPlace SequenceLayout::CaretAt(int x, int y, std::int64_t first, std::int64_t length) const {
    const int per = ResiduesPerRow();
    const std::int64_t row = std::max<std::int64_t>(0, first + FloorDiv(y, cellHeight_));
    // Adding half a cell rounds to the nearest boundary: with 10-pixel cells x 14 gives column 1
    // and x 15 gives column 2.
    const std::int64_t column = std::clamp<std::int64_t>((std::max(0, x) + cellWidth_ / 2) / cellWidth_, 0, per);
    const std::int64_t offset = row * per + column;
    // A click past the text gives its end, marked rowEnd when the text fills its last row.
    if (offset >= length) return {length, length > 0 && length % per == 0};
    return {offset, column == per};
}

CaretPlace SequenceLayout::CaretInRow(std::int64_t row, std::int64_t column, std::int64_t length) const {
    const int per = ResiduesPerRow();
    row = std::clamp<std::int64_t>(row, 0, length / per);
    return {std::clamp<std::int64_t>(row * per + column, 0, length), column == per};
}

CaretPlace SequenceLayout::RowEnd(std::int64_t row, std::int64_t length) const {
    const int per = ResiduesPerRow();
    const std::int64_t end = std::min(row * per + per, length);
    // A last row shorter than a full row ends at the text, not at a row end.
    return {end, end == row * per + per};
}

}  // namespace basepad
