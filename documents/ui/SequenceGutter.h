// The line-number gutter beside a sequence editor.
#pragma once

#include <cstdint>

class QTextEdit;
class SequenceEditor;

// Fills the gutter with the 1-based numbers of the first residues of rows
// first .. (one line more than `visibleRows`, for a row cut by the bottom
// edge), centred, one line per editor row (as tall as the row, its feature
// lanes included), and makes it wide enough for the largest number of the
// text (nine digits in a 250-megabase sequence), never narrower than eight
// cells.
void FillGutter(QTextEdit* gutter, const SequenceEditor& editor, std::int64_t first, std::int64_t rowCount,
                int residuesPerRow, int visibleRows);
