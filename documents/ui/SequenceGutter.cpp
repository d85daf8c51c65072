/*
 * Rewrites the whole gutter text on each call, one number per visible editor row, and sizes the
 * widget and every text block so that the numbers stay level with the editor's rows.
 */
#include "documents/ui/SequenceGutter.h"

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "widgets/SequenceEditor.h"

void FillGutter(QTextEdit* gutter, const SequenceEditor& editor, std::int64_t first, std::int64_t rowCount,
                int residuesPerRow, int visibleRows) {
    // Never negative and at most one line beyond the visible rows: 100 rows read from row 95 with
    // 20 visible gives 5 lines.
    const std::int64_t lines = std::clamp<std::int64_t>(rowCount - first, 0, visibleRows + 1);
    const auto digits =
        static_cast<int>(QString::number(std::max<std::int64_t>(rowCount - 1, 0) * residuesPerRow + 1).size());
    const QSize cell = editor.cellSize();
    // The digits get one spare cell, so five digits need six cells, which the eight-cell floor
    // already covers.
    const int width = std::max(8, digits + 1) * cell.width();
    if (gutter->width() != width) gutter->setFixedWidth(width);
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(lines));
    for (std::int64_t i = 0; i < lines; ++i) numbers << QString::number((first + i) * residuesPerRow + 1);
    gutter->setPlainText(numbers.join(u'\n'));
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    // The number stands beside the row's text; the row's lanes below it
    // become the block's margin.
    format.setLineHeight(cell.height(), QTextBlockFormat::FixedHeight);
    format.setBottomMargin(editor.rowHeight() - cell.height());
    QTextCursor cursor(gutter->document());
    // The format is merged into every block at once, after the text is replaced, because
    // setPlainText drops the earlier block formats.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    gutter->moveCursor(QTextCursor::Start);
}
