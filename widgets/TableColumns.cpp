/*
 * Widens a column of an item view to fit its widest cell text and its header title, and never
 * narrows it. FitColumnToValues reads every row twice: first for the greatest character count,
 * then, among texts of that count, for the widest in pixels. It hands that text to
 * FitColumnToText, which adds margins and any sort arrow.
 */
#include "widgets/TableColumns.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

void FitColumnToValues(QAbstractItemView* view, QHeaderView* header, int column) {
    const QAbstractItemModel* model = view->model();
    if (!model || column < 0 || column >= model->columnCount()) return;
    // Only the longest texts are measured: a fragment list may hold a
    // hundred thousand rows of digits.
    const int rows = model->rowCount();
    qsizetype longest = 0;
    for (int row = 0; row < rows; ++row)
        longest = std::max(longest, model->index(row, column).data(Qt::DisplayRole).toString().size());
    // With no rows, or only empty texts, widest stays empty and the header title alone sets the
    // width.
    QString widest;
    for (int row = 0; row < rows && longest > 0; ++row) {
        QString text = model->index(row, column).data(Qt::DisplayRole).toString();
        if (text.size() == longest && (widest.isEmpty() || view->fontMetrics().horizontalAdvance(text) >
                                                               view->fontMetrics().horizontalAdvance(widest)))
            widest = std::move(text);
    }
    FitColumnToText(view, header, column, widest);
}

void FitColumnToText(QAbstractItemView* view, QHeaderView* header, int column, const QString& widest) {
    const QAbstractItemModel* model = view->model();
    if (!model || column < 0 || column >= model->columnCount()) return;
    // A focus-frame margin of 2 gives 2 * (2 + 1) + 6 = 12 pixels.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int arrow = header->isSortIndicatorShown() ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) : 0;
    // The title pays the margin on both sides; the cell text pays it once.
    const int titleWidth = QFontMetrics(header->font()).horizontalAdvance(title) + arrow + 2 * margin;
    const int wanted = std::max(view->fontMetrics().horizontalAdvance(widest) + margin, titleWidth);
    // Resizing only when the section is too small keeps a width the user widened.
    if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
}
