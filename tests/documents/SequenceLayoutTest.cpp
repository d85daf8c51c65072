#include <gtest/gtest.h>

#include <cstdint>

#include "documents/SequenceLayout.h"

namespace basepad {
namespace {

// Cells of 9 x 16 pixels in a view of 10 cells and 3 rows (plus spare pixels).
SequenceLayout TenByThree() { return {9, 16, 10 * 9 + 4, 3 * 16 + 8}; }

TEST(SequenceLayout, RowsAndScrollRange) {
    const SequenceLayout layout = TenByThree();
    EXPECT_EQ(layout.ResiduesPerRow(), 10);
    EXPECT_EQ(layout.VisibleRows(), 3);
    struct Case { std::int64_t length, rows, maximumFirst; };
    const Case cases[] = {
        {0, 0, 0},
        {25, 3, 0},
        {95, 10, 7},
        {100, 10, 8},  // no empty last row, but the caret's row after it can be scrolled to
        {250'000'000, 25'000'000, 25'000'001 - 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.RowCount(c.length), c.rows) << c.length;
        EXPECT_EQ(layout.MaximumFirstRow(c.length), c.maximumFirst) << c.length;
    }
    // A view narrower or lower than a cell still has one residue a row and one page row.
    const SequenceLayout tiny(9, 16, 5, 5);
    EXPECT_EQ(tiny.ResiduesPerRow(), 1);
    EXPECT_EQ(tiny.VisibleRows(), 0);
    EXPECT_EQ(tiny.PageRows(), 1);
}

TEST(SequenceLayout, TheCaretAtARowEndStaysOnItsRowOnlyWhenMarked) {
    const SequenceLayout layout = TenByThree();
    struct Case { std::int64_t caret; bool rowEnd; CellPosition cell; };
    const Case cases[] = {
        {0, false, {0, 0}},   {0, true, {0, 0}},    {13, false, {1, 3}}, {13, true, {1, 3}},
        {20, false, {2, 0}},  {20, true, {1, 10}},  {25, false, {2, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(layout.CaretCell(c.caret, c.rowEnd), c.cell) << c.caret << c.rowEnd;

    // End, and moves by rows that keep the column (25 residues).
    EXPECT_EQ(layout.RowEnd(1, 25), (CaretPlace{20, true}));
    EXPECT_EQ(layout.RowEnd(2, 25), (CaretPlace{25, false}));
    EXPECT_EQ(layout.RowEnd(2, 30), (CaretPlace{30, true}));
    EXPECT_EQ(layout.CaretInRow(0, 10, 25), (CaretPlace{10, true}));  // up from the end of row 1
    EXPECT_EQ(layout.CaretInRow(2, 7, 25), (CaretPlace{25, false}));  // down into a short row
    EXPECT_EQ(layout.CaretInRow(-1, 5, 25), (CaretPlace{5, false}));  // up in the first row
    EXPECT_EQ(layout.CaretInRow(9, 3, 25), (CaretPlace{23, false}));  // past the last row
}

TEST(SequenceLayout, ClicksHitCellsAndBoundaries) {
    const SequenceLayout layout = TenByThree();
    struct Case {
        const char* name;
        int x, y;
        std::int64_t first, length;
        std::int64_t cell;
        CaretPlace caret;
    };
    const Case cases[] = {
        {"origin", 0, 0, 0, 25, 0, {0, false}},
        {"left half of a cell", 3 * 9 + 2, 24, 0, 25, 13, {13, false}},
        {"right half of a cell", 3 * 9 + 6, 24, 0, 25, 13, {14, false}},
        {"right of the row", 93, 8, 0, 25, 9, {10, true}},
        {"left of the view", -4, 8, 0, 25, 0, {0, false}},
        {"past the text", 8 * 9, 35, 0, 25, 24, {25, false}},
        {"past a text that fills its row", 4 * 9, 40, 0, 20, 19, {20, true}},
        {"above the view", 10, -8, 0, 25, 1, {1, false}},
        {"above a scrolled view", 10, -8, 1, 25, 1, {1, false}},
        {"scrolled", 2, 8, 1, 25, 10, {10, false}},
        {"empty text", 30, 30, 0, 0, 0, {0, false}},
        {"nine digits", 5 * 9 + 1, 16, 24'999'998, 250'000'000, 249'999'995, {249'999'995, false}},
        {"past nine digits", 50, 100, 24'999'998, 250'000'000, 249'999'999, {250'000'000, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.OffsetAt(c.x, c.y, c.first, c.length), c.cell) << c.name;
        EXPECT_EQ(layout.CaretAt(c.x, c.y, c.first, c.length), c.caret) << c.name;
    }
}

TEST(SequenceLayout, ScrollingBringsARowIntoView) {
    const SequenceLayout layout = TenByThree();
    EXPECT_EQ(layout.FirstRowShowing(5, 0), 3);
    EXPECT_EQ(layout.FirstRowShowing(0, 2), 0);
    EXPECT_EQ(layout.FirstRowShowing(4, 2), 2);
    EXPECT_EQ(layout.FirstRowShowing(24'999'999, 0), 24'999'997);
    EXPECT_EQ(FloorDiv(-1, 16), -1);
    EXPECT_EQ(FloorDiv(-16, 16), -1);
    EXPECT_EQ(FloorDiv(15, 16), 0);
}

}  // namespace
}  // namespace basepad
