// Rows of a sequence laid out in fixed cells: row r starts at offset
// r * ResiduesPerRow(). Everything is arithmetic on the cell size and the
// viewport size in pixels, so a view of any length costs the same.
//
// Offsets are 0-based. A caret is an offset 0..length drawn on a cell
// boundary; an offset that ends a full row is drawn at the start of the next
// row, as a wrapping edit control does, unless it is marked `rowEnd` (after
// End or a click past a row's last residue), which keeps it at the end of
// that row.
#pragma once

#include <cstdint>

namespace basepad {

// Floor division (rounds towards minus infinity), for pixel rows above the view.
[[nodiscard]] std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

struct CaretPlace {
    std::int64_t offset = 0;
    bool rowEnd = false;
    friend bool operator==(const CaretPlace&, const CaretPlace&) = default;
};

struct CellPosition {
    std::int64_t row = 0;
    std::int64_t column = 0;  // ResiduesPerRow() for a caret at the end of its row
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class SequenceLayout {
public:
    SequenceLayout() = default;
    SequenceLayout(int cellWidth, int cellHeight, int viewWidth, int viewHeight);

    void SetCell(int width, int height);  // each at least 1
    void SetView(int width, int height);
    [[nodiscard]] int CellWidth() const { return cellWidth_; }
    [[nodiscard]] int CellHeight() const { return cellHeight_; }

    [[nodiscard]] int ResiduesPerRow() const;  // at least 1
    [[nodiscard]] int VisibleRows() const;     // whole rows in the view, may be 0
    // Rows of text; 0 for an empty text, no empty row after a full last row.
    [[nodiscard]] std::int64_t RowCount(std::int64_t length) const;
    // The last first row the scroll range allows: the caret may stand on the
    // empty row after a text that fills its last row, so that row counts.
    [[nodiscard]] std::int64_t MaximumFirstRow(std::int64_t length) const;
    [[nodiscard]] int PageRows() const;  // VisibleRows(), at least 1

    // Where a caret is drawn.
    [[nodiscard]] CellPosition CaretCell(std::int64_t caret, bool rowEnd) const;
    // The first row that shows `row` with the fewest rows scrolled from `first`.
    [[nodiscard]] std::int64_t FirstRowShowing(std::int64_t row, std::int64_t first) const;

    // The residue cell under a view point (x, y) when row `first` is at the
    // top, clamped to the text: 0..length - 1, or 0 for an empty text.
    [[nodiscard]] std::int64_t OffsetAt(int x, int y, std::int64_t first, std::int64_t length) const;
    // The caret a click at (x, y) gives: the nearest cell boundary, 0..length.
    [[nodiscard]] CaretPlace CaretAt(int x, int y, std::int64_t first, std::int64_t length) const;

    // Caret moves by rows keep the column; `column` may be ResiduesPerRow()
    // (at the end of a row), which it stays.
    [[nodiscard]] CaretPlace CaretInRow(std::int64_t row, std::int64_t column, std::int64_t length) const;
    // End: the end of the caret's row, or of the text in its last row.
    [[nodiscard]] CaretPlace RowEnd(std::int64_t row, std::int64_t length) const;

private:
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
};

}  // namespace basepad
