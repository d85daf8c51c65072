/*
 * Draws primer pairs and shows them in a scrolling list that paints just the rows in view.
 * DrawPair lays out one item: a scale bar for the region regionStart..regionStart+regionLength-1,
 * arrowheads placed on it by ScaleX, position labels kept apart, the two sequences, the Tm
 * difference and the product length. PairDelegate reads a row's DrawnPair through its reader and
 * hands it to DrawPair. PairView's vertical scroll bar counts rows rather than pixels, so its
 * value is the top row, and UpdateRange must run again after the model or the height changes.
 */
#include "pcr/ui/PairView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Accessibility.h"

// ---------------------------------------------------------------- drawing

namespace {

constexpr int kScaleWidth = 400;
constexpr int kBarHeight = 15;
const QColor kPurple(128, 0, 128);

// The arrowheads as 10 x 15 images: a triangle filling the middle 13 rows and
// 8 columns, base a vertical edge, tip one pixel in the middle row.
void DrawArrowhead(QPainter& painter, int x, int y, bool forward) {
    // A forward head has its base at column 1 and its tip at column 9, pointing right; a reverse
    // head mirrors it inside the same 10-pixel box.
    const double base = forward ? x + 1 : x + 9;
    const double tip = forward ? x + 9 : x + 1;
    const QPointF points[] = {{base, y + 1.0}, {tip, y + 7.5}, {base, y + 14.0}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(forward ? QColor(Qt::red) : QColor(Qt::blue));
    painter.drawPolygon(points, 3);
}

void DrawText(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(QRect(x, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Maps a 1-based position onto the bar as x0 + 20 + floor((from - s) * 400 / n), with negatives
// rounded down by hand since division truncates toward zero. With x0 = 0, s = 1, n = 1000 and from
// = 501 it gives 220; with n <= 0 every mark sits at the bar's left end.
int ScaleX(int x0, std::int64_t from, std::int64_t s, std::int64_t n) {
    if (n <= 0) return x0 + 20;
    // Floor division, as the positions before s (none in practice) need.
    const std::int64_t offset = (from - s) * kScaleWidth;
    const std::int64_t step = offset >= 0 ? offset / n : -((-offset + n - 1) / n);
    return static_cast<int>(std::clamp<std::int64_t>(x0 + 20 + step, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

void DrawPair(QPainter& painter, const QRect& item, const DrawnPair& pair, const QPalette& palette, bool selected) {
    const int x0 = item.left(), y0 = item.top();
    const std::int64_t s = pair.regionStart, n = pair.regionLength;
    painter.save();
    painter.fillRect(item, selected ? palette.highlight() : palette.base());

    const QRect bar(x0 + 20, y0 + 17, kScaleWidth, kBarHeight);
    painter.fillRect(bar, Qt::white);
    painter.fillRect(QRect(bar.left(), bar.top(), 1, kBarHeight), kPurple);
    painter.fillRect(QRect(bar.right(), bar.top(), 1, kBarHeight), kPurple);
    painter.fillRect(QRect(bar.left(), bar.top() + 7, kScaleWidth, 1), kPurple);

    const int xf = ScaleX(x0, pair.forwardFrom, s, n);
    const int xr = ScaleX(x0, pair.reverseFrom, s, n);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawArrowhead(painter, xf, y0 + 17, true);
    DrawArrowhead(painter, xr, y0 + 17, false);

    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::blue));
    DrawText(painter, x0 + 15, y0 + 2, QString::number(s));
    // The labels stay left of the sequence column and clear of each other:
    // the end label and the forward label end at their marks, the reverse
    // label starts at its mark, pushed right (and the forward one left) when
    // a close pair would make them touch.
    const QFontMetrics metrics = painter.fontMetrics();
    // Labels may not cross this edge, four pixels before the F: and R: texts at x0 + 450.
    const int columnLeft = x0 + 446;
    const QString endText = QString::number(s + n - 1);
    // The end label starts at x0 + 415, or further left when it is wider than 31 pixels, so that
    // it then ends at the column.
    DrawText(painter, std::min(x0 + 415, columnLeft - metrics.horizontalAdvance(endText)), y0 + 2, endText);
    const QString forwardText = QString::number(pair.forwardFrom), reverseText = QString::number(pair.reverseFrom);
    const int forwardWidth = metrics.horizontalAdvance(forwardText), reverseWidth = metrics.horizontalAdvance(reverseText);
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    // Each label starts at its mark unless moved left: with xf = 100, xr = 105, labels 20 wide and
    // a 4-pixel space, reverse starts at 105 and forward at min(100, 81) = 81.
    int reverseLeft = std::min(xr, columnLeft - reverseWidth);
    int forwardLeft = std::min(xf, reverseLeft - gap - forwardWidth);
    // When that runs off the item, forward is pinned 2 pixels in and reverse pushed right: x0 = 0,
    // xf = 20 and xr = 22 give forward -2, so forward 2 and reverse max(22, 26) = 26.
    if (forwardLeft < x0 + 2) {
        forwardLeft = x0 + 2;
        reverseLeft = std::max(reverseLeft, forwardLeft + forwardWidth + gap);
    }
    DrawText(painter, forwardLeft, y0 + 34, forwardText);
    DrawText(painter, reverseLeft, y0 + 34, reverseText);
    DrawText(painter, x0 + 450, y0 + 10, QStringLiteral("F: ") + QString::fromStdString(pair.forwardSequence));
    DrawText(painter, x0 + 450, y0 + 27, QStringLiteral("R: ") + QString::fromStdString(pair.reverseSequence));
    DrawText(painter, x0 + 700, y0 + 18, QString::number(pair.tmDifference));
    DrawText(painter, x0 + 725, y0 + 18, QString::number(ProductLength(pair)));
    painter.restore();
}

// ---------------------------------------------------------------- delegate

PairDelegate::PairDelegate(PairReader pairs, QObject* parent)
    : QAbstractItemDelegate(parent), pairs_(std::move(pairs)) {}

// With no reader, or no pair for the row, nothing is drawn over the viewport's base fill.
void PairDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto pair = pairs_ ? pairs_(index.row()) : std::nullopt;
    if (!pair) return;
    painter->setFont(option.font);
    DrawPair(*painter, option.rect, *pair, option.palette, option.state.testFlag(QStyle::State_Selected));
}

QSize PairDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), PairView::kItemHeight};
}

// ---------------------------------------------------------------- view

namespace {

// How many pairs there are and the current one, as its model words it.
QString PairViewAccessibleText(const QWidget* widget, QAccessible::Text which) {
    const auto* view = static_cast<const PairView*>(widget);
    switch (which) {
    case QAccessible::Name:
        return QStringLiteral("Primer pairs");
    case QAccessible::Description:
        // Rows are spoken from 1: current row 4 of 120 reads as Pair 5 of 120; with no current row
        // only the count is given.
        if (view->count() == 0) return QStringLiteral("No pairs");
        if (view->currentRow() < 0) return QStringLiteral("%1 pairs").arg(SpokenNumber(view->count()));
        return QStringLiteral("Pair %1 of %2").arg(SpokenNumber(view->currentRow() + 1), SpokenNumber(view->count()));
    case QAccessible::Value:
        if (!view->model() || view->currentRow() < 0) return {};
        return view->model()->index(view->currentRow(), 0).data(Qt::AccessibleTextRole).toString();
    default:
        return {};
    }
}

}  // namespace

PairView::PairView(QWidget* parent) : QAbstractScrollArea(parent) {
    DescribeForAccessibility(staticMetaObject, QAccessible::List, &PairViewAccessibleText);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void PairView::setModel(QAbstractItemModel* model) {
    model_ = model;
    current_ = -1;
    UpdateRange();
    viewport()->update();
}

void PairView::setItemDelegate(QAbstractItemDelegate* delegate) { delegate_ = delegate; }

int PairView::count() const { return model_ ? model_->rowCount() : 0; }

int PairView::firstVisibleRow() const { return verticalScrollBar()->value(); }

// Whole rows that fit, at least 1: a 240-pixel viewport gives 4, a 30-pixel one still 1, so paging
// moves.
int PairView::visibleRows() const { return std::max(1, viewport()->height() / kItemHeight); }

// Clamps into the rows, then scrolls just enough: with the top at 10 and 4 rows visible, row 15
// sets the top to 12; row 8 sets it to 8.
void PairView::setCurrentRow(int row) {
    if (count() == 0) return;
    row = std::clamp(row, 0, count() - 1);
    current_ = row;
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value()) bar->setValue(row);
    else if (row >= bar->value() + visibleRows()) bar->setValue(row - visibleRows() + 1);
    viewport()->update();
    NotifyAccessibleChange(this);
}

// The maximum is the last top row that still fills a page: 100 rows with 4 visible give 0..96;
// fewer rows than a page give 0..0.
void PairView::UpdateRange() {
    QScrollBar* bar = verticalScrollBar();
    const int page = visibleRows();
    bar->setRange(0, std::max(0, count() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

void PairView::paintEvent(QPaintEvent* event) {
    if (!model_ || !delegate_) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.palette = palette();
    const int first = firstVisibleRow();
    const int last = std::min(count() - 1, first + viewport()->height() / kItemHeight + 1);
    for (int row = first; row <= last; ++row) {
        option.rect = QRect(0, (row - first) * kItemHeight, viewport()->width(), kItemHeight);
        if (!option.rect.intersects(event->rect())) continue;
        option.state = QStyle::State_Enabled;
        if (row == current_) option.state |= QStyle::State_Selected;
        delegate_->paint(&painter, option, model_->index(row, 0));
    }
}

void PairView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateRange();
}

void PairView::mousePressEvent(QMouseEvent* event) {
    // The click's slot plus the top row: top 30 and y = 120 pick row 32; slots below the last row
    // change nothing.
    const int row = firstVisibleRow() + event->position().toPoint().y() / kItemHeight;
    if (row < count()) setCurrentRow(row);
}

void PairView::keyPressEvent(QKeyEvent* event) {
    const int page = visibleRows();
    switch (event->key()) {
        // From no current row (-1), Down and Up both reach row 0; steps past either end are
        // clamped by setCurrentRow.
        case Qt::Key_Down: setCurrentRow(current_ + 1); break;
        case Qt::Key_Up: setCurrentRow(std::max(0, current_ - 1)); break;
        case Qt::Key_PageDown: setCurrentRow(current_ + page); break;
        case Qt::Key_PageUp: setCurrentRow(std::max(0, current_ - page)); break;
        case Qt::Key_Home: setCurrentRow(0); break;
        case Qt::Key_End: setCurrentRow(count() - 1); break;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void PairView::scrollContentsBy(int, int) { viewport()->update(); }
