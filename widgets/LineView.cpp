/*
 * Shows lines fetched on demand from a LineSource in a fixed-pitch font. The view scrolls by whole
 * lines vertically and by pixels horizontally, and lets the user select a span with the mouse and
 * copy it as Latin-1 text. Only the rows and columns in sight are fetched and drawn, each row as a
 * glyph run from a 256-entry byte-to-glyph table rebuilt when the font changes. The selection is
 * an anchor and a caret, each a line and a column, clamped to the source's bounds. Every change
 * emits selectionChanged, which enables the copy action. setSource and resetLines recompute the
 * scroll range and drop the selection, while refreshLines only repaints.
 */
#include "widgets/LineView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Accessibility.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

namespace {

constexpr int kMargin = 2;  // pixels left of the first column
// A whole-map copy of a chromosome would be gigabytes of clipboard text.
constexpr std::int64_t kMaxCopyBytes = std::int64_t{256} << 20;

}  // namespace

namespace {

// The lines in sight and where they stand in the whole text.
QString LineViewAccessibleText(const QWidget* widget, QAccessible::Text which) {
    // The callback is registered from LineView's constructor, which the cast relies on.
    const auto* view = static_cast<const LineView*>(widget);
    const LineSource* source = view->source();
    const std::int64_t count = source ? source->lineCount() : 0;
    const std::int64_t first = std::min(view->firstVisibleLine(), count);
    // Both ends are cut at the line count. With no source the count is 0, so the Value loop never
    // reads from the source.
    const std::int64_t last = std::min<std::int64_t>(first + view->visibleLineCount(), count);
    switch (which) {
    case QAccessible::Name:
        return QStringLiteral("Text");
    case QAccessible::Value: {
        QStringList lines;
        for (std::int64_t i = first; i < last; ++i) lines << QString::fromLatin1(source->line(i)).trimmed();
        return lines.join(u'\n');
    }
    case QAccessible::Description:
        if (count == 0) return QStringLiteral("Empty");
        return QStringLiteral("Lines %1 to %2 of %3")
            .arg(SpokenNumber(first + 1), SpokenNumber(last), SpokenNumber(count));
    default:
        return {};
    }
}

}  // namespace

LineView::LineView(QWidget* parent) : QAbstractScrollArea(parent) {
    DescribeForAccessibility(staticMetaObject, QAccessible::StaticText, &LineViewAccessibleText);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(8);
    setFont(font);
    // The metrics and glyph table are built right after the font is set; later font changes
    // rebuild them through changeEvent.
    updateMetrics();

    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCursor(Qt::ArrowCursor);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    copyAction_ = new QAction(tr("&Copy"), this);
    copyAction_->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes the shortcut act only while this view has focus.
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    copyAction_->setEnabled(false);
    connect(copyAction_, &QAction::triggered, this, &LineView::copy);
    selectAllAction_ = new QAction(tr("Select &All"), this);
    selectAllAction_->setShortcut(QKeySequence::SelectAll);
    selectAllAction_->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAllAction_, &QAction::triggered, this, &LineView::selectAll);
    addAction(copyAction_);
    addAction(selectAllAction_);
    // The two actions become the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(this, &LineView::selectionChanged, this, [this] { copyAction_->setEnabled(hasSelection()); });
}

LineView::~LineView() = default;

void LineView::setSource(const LineSource* source) {
    source_ = source;
    resetLines();
}

std::int64_t LineView::lineCount() const { return source_ ? source_->lineCount() : 0; }

// The selection is reset because its positions may not exist in the new lines. selectionChanged
// fires only when something was selected.
void LineView::resetLines(std::int64_t firstLine) {
    const bool hadSelection = hasSelection();
    anchor_ = caret_ = {};
    selecting_ = false;
    updateScrollBars();
    // Called after updateScrollBars so the requested line is clamped to the new range.
    setFirstVisibleLine(firstLine);
    viewport()->update();
    if (hadSelection) emit selectionChanged();
}

void LineView::refreshLines() { viewport()->update(); }

void LineView::updateMetrics() {
    const QFontMetricsF metrics(font());
    // The advance of a long run, so that rounding does not drift the columns.
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QString(100, QLatin1Char('M'))) / 100);
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    rawFont_ = QRawFont::fromFont(font());
    // Each byte maps to its own glyph, or to the glyph for '?' where the font has none (glyph 0).
    // If the raw font is invalid, the table stays zero and drawLine uses drawText.
    glyphs_.fill(0);
    if (rawFont_.isValid()) {
        const auto question = rawFont_.glyphIndexesForString(QStringLiteral("?"));
        const quint32 fallback = question.isEmpty() ? 0 : question.front();
        for (int b = 0; b < 256; ++b) {
            // Each byte is taken as the Latin-1 code point of the same value.
            const auto ids = rawFont_.glyphIndexesForString(QString(QChar(static_cast<char16_t>(b))));
            glyphs_[static_cast<std::size_t>(b)] = !ids.isEmpty() && ids.front() != 0 ? ids.front() : fallback;
        }
    }
    updateScrollBars();
}

// Draws columns [from, from + count) of a line at origin. Each glyph's x is its column times
// charWidth_, so characters land on exact columns whatever the font's own spacing. Spaces are
// skipped, and a from past the line's end draws nothing.
void LineView::drawLine(QPainter& painter, const std::string& line, int from, int count, QPointF origin) {
    if (static_cast<std::size_t>(from) >= line.size()) return;
    const int to = std::min(from + count, static_cast<int>(line.size()));
    if (!rawFont_.isValid()) {
        painter.drawText(QPointF(origin.x() + from * charWidth_, origin.y()),
                         QString::fromLatin1(line.data() + from, to - from));
        return;
    }
    glyphScratch_.clear();
    positionScratch_.clear();
    for (int c = from; c < to; ++c) {
        const auto byte = static_cast<unsigned char>(line[static_cast<std::size_t>(c)]);
        if (byte == ' ') continue;
        glyphScratch_.append(glyphs_[byte]);
        positionScratch_.append(QPointF(c * charWidth_, 0));
    }
    if (glyphScratch_.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphScratch_);
    run.setPositions(positionScratch_);
    painter.drawGlyphRun(origin, run);
}

// At least 1, so a viewport shorter than one line still pages by one line.
int LineView::visibleLineCount() const { return std::max(1, viewport()->height() / lineHeight_); }

void LineView::updateScrollBars() {
    const std::int64_t count = lineCount();
    const int page = visibleLineCount();
    // The range ends where the last page fills the view. It is capped at INT_MAX because the
    // scroll bar holds an int.
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<std::int64_t>(count - page, 0, INT_MAX)));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);

    const int maxLength = source_ ? source_->maxLineLength() : 0;
    // The content width is the longest line plus a margin on each side.
    const int contentWidth = static_cast<int>(std::ceil(maxLength * charWidth_)) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
}

std::int64_t LineView::firstVisibleLine() const { return verticalScrollBar()->value(); }

void LineView::setFirstVisibleLine(std::int64_t line) {
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(line, 0, verticalScrollBar()->maximum())));
}

// A point above the viewport gives row -1, so a drag upward reaches the line before the first
// visible one. The column rounds to the nearest character boundary: with charWidth_ 6, x = 14 is
// column 2 and x = 16 is column 3. The column is capped at the longest line's length, not this
// line's. With no lines the result is the default position.
LinePosition LineView::positionAt(QPoint viewportPos) const {
    const std::int64_t count = lineCount();
    if (count == 0) return {};
    const std::int64_t row = viewportPos.y() < 0 ? -1 : viewportPos.y() / lineHeight_;
    const qreal x = viewportPos.x() + horizontalScrollBar()->value() - kMargin;
    const int maxLength = source_->maxLineLength();
    const auto column = static_cast<int>(std::clamp<qreal>(std::round(x / charWidth_), 0, maxLength));
    return {std::clamp<std::int64_t>(firstVisibleLine() + row, 0, count - 1), column};
}

LinePosition LineView::clamped(LinePosition position) const {
    const std::int64_t count = lineCount();
    if (count == 0) return {};
    const int maxLength = source_->maxLineLength();
    return {std::clamp<std::int64_t>(position.line, 0, count - 1), std::clamp(position.column, 0, maxLength)};
}

// When the positions are unchanged after clamping, the method returns early, so a drag within one
// character emits nothing.
void LineView::setSelection(LinePosition anchor, LinePosition caret) {
    anchor = clamped(anchor);
    caret = clamped(caret);
    if (anchor == anchor_ && caret == caret_) return;
    anchor_ = anchor;
    caret_ = caret;
    viewport()->update();
    emit selectionChanged();
}

void LineView::selectAll() {
    const std::int64_t count = lineCount();
    if (count == 0) return;
    // The caret goes to the longest line's length on the last line; selectedText cuts each line to
    // its own length.
    setSelection({0, 0}, {count - 1, source_->maxLineLength()});
}

// Collapses the selection onto the caret, which stays where it was.
void LineView::clearSelection() { setSelection(caret_, caret_); }

std::string LineView::selectedText() const {
    std::string text;
    if (!hasSelection()) return text;
    const LinePosition start = selectionStart();
    const LinePosition end = selectionEnd();
    for (std::int64_t i = start.line; i <= end.line; ++i) {
        const std::string line = source_->line(i);
        const auto from = std::min<std::size_t>(i == start.line ? start.column : 0, line.size());
        const auto to = i == end.line ? std::min<std::size_t>(end.column, line.size()) : line.size();
        if (to > from) text.append(line, from, to - from);
        if (i != end.line) text += '\n';
    }
    return text;
}

void LineView::copy() {
    if (!hasSelection()) return;
    const LinePosition start = selectionStart();
    const LinePosition end = selectionEnd();
    // The size is estimated from the line count and the longest line before any line is read, so
    // an oversized selection is refused without fetching it. For example, 3 million lines of up to
    // 99 characters estimate 300,000,000 bytes, which is over the 268,435,456-byte cap.
    const std::int64_t estimate = (end.line - start.line + 1) * (source_->maxLineLength() + 1);
    if (estimate > kMaxCopyBytes) {
        AppPrompts().messageBox(this,
                                tr("The selection is too large to copy (%1 lines). Select less, or save the text "
                                   "to a file.")
                                    .arg(end.line - start.line + 1),
                                tr("Copy"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    WaitCursor wait;
    const std::string text = selectedText();
    // Latin-1 maps each byte to one character, as the lines are drawn.
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void LineView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.base());
    if (!source_) return;

    const std::int64_t count = lineCount();
    const std::int64_t first = firstVisibleLine();
    const int rows = viewport()->height() / lineHeight_ + 1;
    const int scrollX = horizontalScrollBar()->value();
    const qreal left = kMargin - scrollX;
    // Only the columns in sight are drawn.
    const int firstColumn = std::max(0, static_cast<int>((scrollX - kMargin) / charWidth_) - 1);
    // One row more than fits is drawn so a partial bottom row shows. Columns start one before the
    // first in sight and run three past the width, so characters cut at either edge are drawn.
    const int columns = static_cast<int>(viewport()->width() / charWidth_) + 3;
    const LinePosition start = selectionStart();
    const LinePosition end = selectionEnd();
    const bool selection = hasSelection();

    painter.setFont(font());
    for (int r = 0; r < rows && first + r < count; ++r) {
        const std::int64_t index = first + r;
        const std::string line = source_->line(index);
        const int y = r * lineHeight_;
        const QPointF origin(left, y + ascent_);
        painter.setPen(colours.color(QPalette::Text));
        // The visible part of the line is drawn in the text colour first. Any selected part is
        // then drawn again in the highlighted text colour over a highlight band, clipped to that
        // band.
        drawLine(painter, line, firstColumn, columns, origin);

        if (!selection || index < start.line || index > end.line) continue;
        const auto length = static_cast<int>(line.size());
        const int from = index == start.line ? std::min(start.column, length) : 0;
        // A selected line break shows as one selected column after the line.
        const int to = index == end.line ? std::min(end.column, length) : length + 1;
        // A selection ending at column 0 of a line paints nothing on that line.
        if (to <= from) continue;
        const QRectF band(left + from * charWidth_, y, (to - from) * charWidth_, lineHeight_);
        painter.save();
        painter.setClipRect(band);
        painter.fillRect(band, colours.highlight());
        painter.setPen(colours.color(QPalette::HighlightedText));
        drawLine(painter, line, from, to - from, origin);
        painter.restore();
    }
}

void LineView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LineView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A font change rebuilds the widths, glyph table and scroll ranges before repainting.
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        viewport()->update();
    }
}

void LineView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else if (event->key() == Qt::Key_Home) {
        horizontalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const LinePosition position = positionAt(event->position().toPoint());
    // Shift-click extends from the existing anchor; a plain click collapses the selection at the
    // click. Either way, a drag starts.
    setSelection(event->modifiers() & Qt::ShiftModifier ? anchor_ : position, position);
    selecting_ = true;
}

void LineView::mouseMoveEvent(QMouseEvent* event) {
    if (selecting_) dragTo(event->position().toPoint());
}

void LineView::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button leaves a drag in progress.
    if (selecting_ && event->button() == Qt::LeftButton) {
        dragTo(event->position().toPoint());
        selecting_ = false;
    }
}

// Past the top or bottom edge the view scrolls a line towards the pointer.
void LineView::dragTo(QPoint viewportPos) {
    // The view scrolls one line per move event, so a drag held outside the view advances only
    // while the mouse keeps moving.
    if (viewportPos.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (viewportPos.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    // The y is clamped into the viewport so the caret lands on the first or last visible row after
    // the scroll.
    const QPoint inside(viewportPos.x(), std::clamp(viewportPos.y(), 0, viewport()->height() - 1));
    setSelection(anchor_, positionAt(inside));
}

// Every scroll repaints the whole viewport rather than shifting pixels, because paintEvent reads
// the scroll bar values directly.
void LineView::scrollContentsBy(int, int) { viewport()->update(); }
