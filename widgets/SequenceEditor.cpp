/*
 * Edits a byte text laid out as rows of fixed-width cells, with optional lanes of feature bars
 * under each row's text. A Private object holds the shared document, the selection and the cell
 * and lane metrics, and listens to the document. Edits go to the document through pushEdit
 * together with this view's selection before and after; the document's reports come back through
 * TextEdited, TextReset and the other overrides, which set the selection, scroll range and repaint
 * and emit the editor's signals. The vertical scroll bar's value is the first visible row, and
 * relayout rebuilds the rows only when the per-row count, visible rows or row height change.
 * updateMetrics must run before relayout, because the layout is built from the cell sizes.
 */
#include "widgets/SequenceEditor.h"

#include <QBasicTimer>
#include <QTimerEvent>

#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "documents/FeatureColours.h"
#include "documents/FeatureLanes.h"
#include "documents/SequenceDocument.h"
#include "documents/SequenceLayout.h"
#include "platform/Accessibility.h"

// Keeps the editor's state and receives the document's reports; q points back to the editor that
// owns it.
struct SequenceEditor::Private final : basepad::DocumentListener {
    using Selection = basepad::ViewMarks;

    explicit Private(SequenceEditor* editor) : q(editor) {}
    ~Private() override {
        // The document is shared and may have other owners, so the listener is removed before this
        // object goes.
        if (doc) doc->RemoveListener(this);
    }

    SequenceEditor* q;
    // Never null after attach, which puts a new empty document in place of a null one.
    std::shared_ptr<basepad::SequenceDocument> doc;
    // Anchor and caret offsets plus rowEnd, which caretCell passes on to decide where the caret is
    // drawn.
    Selection sel;
    // When set, each typed character is passed through it and dropped if it returns false.
    std::function<bool(char)> keyFilter;
    // When set, rewrites clipboard text before paste inserts it.
    std::function<std::string(std::string_view)> pasteFilter;

    // Cell metrics of the font.
    int cellW = 9;
    // The defaults hold only until the constructor calls updateMetrics.
    int cellH = 16;
    qreal ascent = 12;
    // For example, an advance of 8.4 px gives cellW 9 and an offset of 0.3 px.
    qreal glyphOffset = 0;  // centres a glyph in its cell
    QRawFont rawFont;
    // Glyph index for each byte; all zero when the raw font is invalid, and drawRun then draws
    // text instead.
    std::array<quint32, 256> glyphs{};
    // Reused by every drawRun call so runs do not build new lists each time.
    QList<quint32> glyphScratch;
    QList<QPointF> positionScratch;

    // Feature lanes: as asked for, and their font.
    int lanesWanted = SequenceEditor::kDefaultFeatureLanes;
    // Height of one lane: the lane font's height plus 2 pixels.
    int laneH = 13;
    QFont laneFont;

    // The values relayout last laid out with; 0 and -1 never match real values, so the first
    // relayout always runs.
    int lastPerRow = 0;
    int lastVisibleRows = -1;
    int lastRowH = 0;
    // Set by a left press in the text and cleared on release; the drag timer stops once it is
    // false.
    bool dragging = false;
    // While a drag is held above or below the rows, the text scrolls on.
    QBasicTimer dragScroll;
    // Last pointer position of the drag, replayed on each timer tick while the pointer stays
    // still.
    QPoint dragPos;
    void dragTo(QPoint pos);

    [[nodiscard]] const std::string& text() const { return doc->Text(); }
    [[nodiscard]] std::int64_t length() const { return doc->Length(); }
    [[nodiscard]] std::int64_t selStart() const { return std::min(sel.anchor, sel.caret); }
    [[nodiscard]] std::int64_t selEnd() const { return std::max(sel.anchor, sel.caret); }
    [[nodiscard]] std::int64_t clamp(std::int64_t offset) const { return std::clamp<std::int64_t>(offset, 0, length()); }
    // With no features no lanes are shown, so rows shrink to the text height.
    [[nodiscard]] int lanesShown() const { return doc->Features().empty() ? 0 : lanesWanted; }
    [[nodiscard]] basepad::LaneMetrics lanes() const { return {cellH, laneH, lanesShown()}; }
    [[nodiscard]] int rowH() const { return lanes().RowHeight(); }
    // Rows are laid out at their full height; the text takes the top cellH pixels.
    [[nodiscard]] basepad::SequenceLayout layout() const {
        // A fresh value from the current metrics and viewport size; nothing is cached.
        return {cellW, rowH(), q->viewport()->width(), q->viewport()->height()};
    }
    // The lanes of the visible rows from `first`, `count` of them.
    [[nodiscard]] std::vector<basepad::RowLanes> rowLanes(std::int64_t first, int count) const {
        return basepad::LayOutLanes(doc->Features(), length(), q->residuesPerRow(), first, count, lanesShown());
    }
    // bar is null when marker is true, that is when the hit is on the "+N" mark of hidden
    // features.
    struct LaneHit {
        const basepad::LaneBar* bar = nullptr;
        bool marker = false;
        basepad::RowLanes row;
    };
    // What a viewport point in a lane hits; `row` keeps the bar alive.
    [[nodiscard]] std::optional<LaneHit> laneHit(QPoint pos) const;
    // Whole cells the "+N" mark needs for `hidden` features.
    [[nodiscard]] int markerCells(int hidden) const;
    void paintLanes(QPainter& painter, const basepad::RowLanes& row, int top) const;
    // Row and column where the caret is drawn.
    [[nodiscard]] basepad::CellPosition caretCell() const { return layout().CaretCell(sel.caret, sel.rowEnd); }

    void attach(std::shared_ptr<basepad::SequenceDocument> document);
    void updateMetrics();
    void relayout();
    void updateScrollRange();
    void setSelectionState(Selection next);
    void moveCaret(std::int64_t target, bool extend, bool rowEnd = false);
    // Takes the selection an edit or report produced and brings scroll range, painting and signals
    // up to date.
    void applyEdit(const Selection& after);
    // Hands the replacement to the document together with this view, the selection now and the
    // selection wanted after.
    void pushEdit(std::int64_t pos, std::int64_t removedLen, std::string inserted, Selection after, bool typing);
    void typeChar(char c);
    void deleteBackward();
    void deleteForward();
    // The caret place nearest a viewport point, as an offset and whether it sits at a row's end.
    [[nodiscard]] basepad::CaretPlace caretHit(QPoint pos) const {
        return layout().CaretAt(pos.x(), pos.y(), q->firstVisibleRow(), length());
    }
    void drawRun(QPainter& painter, const char* bytes, int count, int col, qreal baseline,
                 const QColor& color);

    // The document's reports.
    void TextEdited(const basepad::EditEvent& event) override;
    // The whole text was replaced: the view goes to the top with an empty selection.
    void TextReset() override;
    void ModifiedChanged(bool modified) override { emit q->modificationChanged(modified); }
    void HistoryChanged() override { emit q->historyChanged(); }
    // Features arriving in a document without them (or the last going) add
    // or remove the lanes; other changes only repaint.
    void FeaturesChanged() override {
        // Row height changes only when lanes appear or vanish, and only then are the rows laid out
        // again.
        if (rowH() != lastRowH)
            relayout();
        else
            q->viewport()->update();
    }
};

// The cell is as wide as 'M' rounded up and as tall as the line spacing rounded up; the baseline
// sits half the leading below the ascent. The lane font is a sans face at 10/17 of the cell
// height, at least 8 px: cellH 17 gives 10 px, cellH 12 gives 7 and so 8.
void SequenceEditor::Private::updateMetrics() {
    const QFont font = q->font();
    const QFontMetricsF fm(font);
    const qreal advance = fm.horizontalAdvance(QLatin1Char('M'));
    cellW = std::max(1, static_cast<int>(std::ceil(advance)));
    cellH = std::max(1, static_cast<int>(std::ceil(fm.lineSpacing())));
    ascent = fm.ascent() + fm.leading() / 2;
    glyphOffset = (cellW - advance) / 2;
    laneFont = font;
    laneFont.setFamilies({QStringLiteral("DejaVu Sans")});
    laneFont.setStyleHint(QFont::SansSerif);
    laneFont.setFixedPitch(false);
    laneFont.setPixelSize(std::max(8, cellH * 10 / 17));
    laneH = QFontMetrics(laneFont).height() + 2;

    // Glyphs are looked up once per byte here so painting never has to shape text.
    rawFont = QRawFont::fromFont(font);
    glyphs.fill(0);
    if (!rawFont.isValid()) return;
    // The first of '?' or ' ' the font has a glyph for stands in for bytes it cannot show; it
    // stays 0 when neither has one.
    quint32 fallback = 0;
    for (const QChar ch : {QChar(u'?'), QChar(u' ')}) {
        const auto ids = rawFont.glyphIndexesForString(QString(ch));
        if (!ids.isEmpty() && ids.front() != 0) {
            fallback = ids.front();
            break;
        }
    }
    for (int b = 0; b < 256; ++b) {
        // Control bytes have no picture; they show as a centred dot.
        const bool control = b < 0x20 || (b >= 0x7f && b < 0xa0);
        const QChar ch = control ? QChar(0xb7) : QChar(static_cast<char16_t>(b));
        const auto ids = rawFont.glyphIndexesForString(QString(ch));
        // Glyph index 0 means the font lacks the character, so the fallback is used.
        glyphs[b] = (!ids.isEmpty() && ids.front() != 0) ? ids.front() : fallback;
    }
}

// Recomputes rows after a change of size or font, keeping the first visible
// residue in view when the row width changes.
void SequenceEditor::Private::relayout() {
    // Size changes that keep the per-row count, visible rows and row height do nothing here.
    const int per = q->residuesPerRow();
    const int rows = q->visibleRows();
    if (per == lastPerRow && rows == lastVisibleRows && rowH() == lastRowH) return;
    // Taken with the old row width before lastPerRow is overwritten: first row 10 at 60 per row is
    // residue 600, which at 50 per row lands on row 12.
    const std::int64_t firstResidue = lastPerRow > 0 ? q->firstVisibleRow() * lastPerRow : 0;
    const bool widthChanged = per != lastPerRow;
    lastPerRow = per;
    lastVisibleRows = rows;
    lastRowH = rowH();
    // The range is widened before the new first row is set, as setFirstVisibleRow clamps to the
    // scroll bar's range.
    updateScrollRange();
    if (widthChanged) q->setFirstVisibleRow(firstResidue / per);
    q->viewport()->update();
    emit q->layoutChanged();
}

// The scroll bar counts rows: one row per step, one screen of rows per page.
void SequenceEditor::Private::updateScrollRange() {
    const basepad::SequenceLayout rows = layout();
    QScrollBar* bar = q->verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(rows.PageRows());
    bar->setRange(0, static_cast<int>(rows.MaximumFirstRow(length())));
}

// Leaves the old document's listeners before joining the new one, so only one document reports to
// this view.
void SequenceEditor::Private::attach(std::shared_ptr<basepad::SequenceDocument> document) {
    if (doc) doc->RemoveListener(this);
    doc = document ? std::move(document) : std::make_shared<basepad::SequenceDocument>();
    doc->AddListener(this);
}

// Offsets are clamped to the text; a change in rowEnd alone repaints the caret but does not emit
// selectionChanged.
void SequenceEditor::Private::setSelectionState(Selection next) {
    next.anchor = clamp(next.anchor);
    next.caret = clamp(next.caret);
    const bool changed = next.anchor != sel.anchor || next.caret != sel.caret;
    const bool redraw = changed || next.rowEnd != sel.rowEnd;
    sel = next;
    if (redraw) q->viewport()->update();
    if (changed) emit q->selectionChanged();
}

// Without extend the anchor moves with the caret and the selection collapses.
void SequenceEditor::Private::moveCaret(std::int64_t target, bool extend, bool rowEnd) {
    doc->BreakTypingRun();
    target = clamp(target);
    setSelectionState({extend ? sel.anchor : target, target, rowEnd});
}

// Assigns the selection directly rather than through setSelectionState, because textChanged must
// come before selectionChanged and the scroll range must follow the new length.
void SequenceEditor::Private::applyEdit(const Selection& after) {
    const Selection old = sel;
    sel = {clamp(after.anchor), clamp(after.caret), after.rowEnd};
    updateScrollRange();
    q->viewport()->update();
    emit q->textChanged();
    if (old.anchor != sel.anchor || old.caret != sel.caret) emit q->selectionChanged();
}

// This view's own edits, undos and redos bring back the selection the step
// recorded; another view's edits move this selection with the text: ends
// before the edit stay, ends after it shift, ends inside it stay inside.
void SequenceEditor::Private::TextEdited(const basepad::EditEvent& event) {
    // The marks exist only for edits a view recorded, so a report from this view without them is
    // followed like any other.
    if (event.view == q && event.marks) return applyEdit(*event.marks);
    const basepad::TextEdit& e = event.edit;
    // For an edit at offset 10 removing 3 and inserting 5: 8 stays 8, 15 becomes 17, and 11 stays
    // 11; with nothing inserted, 11 becomes 10.
    const auto follow = [&e](std::int64_t p) {
        if (p <= e.offset) return p;
        if (p >= e.offset + e.removed) return p - e.removed + e.inserted;
        return e.offset + std::min(p - e.offset, e.inserted);
    };
    applyEdit({follow(sel.anchor), follow(sel.caret), false});
}

void SequenceEditor::Private::TextReset() {
    // A new text may bring or drop features, changing the row height.
    if (rowH() != lastRowH) relayout();
    updateScrollRange();
    q->setFirstVisibleRow(0);
    applyEdit({});
}

void SequenceEditor::Private::pushEdit(std::int64_t pos, std::int64_t removedLen, std::string inserted,
                                       Selection after, bool typing) {
    // The typing flag is true only for typed characters.
    doc->Replace(pos, removedLen, std::move(inserted), {q, sel, after, typing});
}

// The typed character replaces the selection, or goes in at the caret when none, and the caret
// lands after it.
void SequenceEditor::Private::typeChar(char c) {
    const std::int64_t start = selStart();
    const std::int64_t caret = start + 1;
    pushEdit(start, selEnd() - start, std::string(1, c), {caret, caret, false}, true);
}

// A selection is removed whole; otherwise the character before the caret goes, and at offset 0
// nothing happens.
void SequenceEditor::Private::deleteBackward() {
    if (selEnd() > selStart()) {
        q->removeSelection();
    } else if (sel.caret > 0) {
        const std::int64_t at = sel.caret - 1;
        pushEdit(at, 1, {}, {at, at, false}, false);
    }
}

// Like deleteBackward, but takes the character after the caret; at the end of the text nothing
// happens.
void SequenceEditor::Private::deleteForward() {
    if (selEnd() > selStart()) {
        q->removeSelection();
    } else if (sel.caret < length()) {
        pushEdit(sel.caret, 1, {}, {sel.caret, sel.caret, false}, false);
    }
}

// Paints `count` bytes from column `col` on, one glyph per cell, each placed at its cell's left
// edge plus glyphOffset.
void SequenceEditor::Private::drawRun(QPainter& painter, const char* bytes, int count, int col, qreal baseline,
                                      const QColor& color) {
    if (count <= 0) return;
    painter.setPen(color);
    // Without a raw font each byte is drawn as a one-character string at the same cell position.
    if (!rawFont.isValid()) {
        for (int i = 0; i < count; ++i)
            painter.drawText(QPointF((col + i) * cellW + glyphOffset, baseline),
                             QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])))));
        return;
    }
    glyphScratch.resize(count);
    positionScratch.resize(count);
    for (int i = 0; i < count; ++i) {
        glyphScratch[i] = glyphs[static_cast<unsigned char>(bytes[i])];
        // Positions are relative to the run's origin, which drawGlyphRun puts on the baseline.
        positionScratch[i] = QPointF((col + i) * cellW + glyphOffset, 0);
    }
    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes(glyphScratch);
    run.setPositions(positionScratch);
    painter.drawGlyphRun(QPointF(0, baseline), run);
}

// The row is the point's y divided by the row height and the place within the row is the
// remainder: with rowH 42, y 100 is row first+2 at 16 pixels down. Points left of or above the
// viewport, past the last column or in no lane hit nothing.
std::optional<SequenceEditor::Private::LaneHit> SequenceEditor::Private::laneHit(QPoint pos) const {
    const int rowHeight = rowH();
    if (lanesShown() == 0 || pos.y() < 0 || pos.x() < 0) return std::nullopt;
    const auto lane = lanes().LaneAt(pos.y() % rowHeight);
    if (!lane) return std::nullopt;
    const int per = q->residuesPerRow();
    const int column = pos.x() / cellW;
    if (column >= per) return std::nullopt;
    auto rows = rowLanes(q->firstVisibleRow() + pos.y() / rowHeight, 1);
    if (rows.empty()) return std::nullopt;
    LaneHit hit;
    hit.row = std::move(rows.front());
    const std::int64_t offset = hit.row.rowStart + column;
    // The hidden-features mark is checked before the bars.
    hit.marker = basepad::OnHiddenMarker(hit.row, offset, *lane, lanesShown(), per,
                                         markerCells(static_cast<int>(hit.row.hidden.size())));
    if (!hit.marker) {
        const basepad::LaneBar* bar = basepad::BarAt(hit.row, offset, *lane);
        if (!bar) return std::nullopt;
        // The pointer into hit.row stays valid when the hit is moved.
        hit.bar = bar;
    }
    return hit;
}

int SequenceEditor::Private::markerCells(int hidden) const {
    // The "+N" text plus 6 pixels, rounded up to whole cells: 20 + 6 = 26 px at cellW 9 is 3
    // cells.
    const int width = QFontMetrics(laneFont).horizontalAdvance(QStringLiteral("+%1").arg(hidden)) + 6;
    return (width + cellW - 1) / cellW;
}

namespace {

QColor ToQColor(basepad::Rgb rgb) { return {rgb.r, rgb.g, rgb.b, rgb.a}; }

}  // namespace

// Each bar spans from its start to end offset within the row, times cellW. A multi-piece bar gets
// a thin line at mid-height across its whole span, then a box per piece.
void SequenceEditor::Private::paintLanes(QPainter& painter, const basepad::RowLanes& row, int top) const {
    const basepad::LaneMetrics metrics = lanes();
    const basepad::FeatureTable& table = doc->Features();
    const QFontMetrics fm(laneFont);
    painter.setFont(laneFont);
    const int h = laneH - 2;
    for (const basepad::LaneBar& bar : row.bars) {
        const basepad::Feature& f = table.At(bar.feature);
        const QColor fill = ToQColor(basepad::KeyColour(f.key));
        const QColor edge = fill.darker(150);
        const int y = top + metrics.LaneTop(bar.lane) + 1;
        const int x0 = static_cast<int>(bar.from - row.rowStart) * cellW;
        const int x1 = static_cast<int>(bar.to - row.rowStart) * cellW;
        // A join's gaps as a thin line, its parts as boxes.
        if (bar.pieces.size() > 1) painter.fillRect(x0, y + h / 2, x1 - x0, 1, edge);
        // Arrow head length: with laneH 15, h is 13, giving min(7, cellW); it is also capped at
        // half the piece width so both heads fit.
        const int head = std::min(h / 2 + 1, cellW);
        for (std::size_t i = 0; i < bar.pieces.size(); ++i) {
            int a = static_cast<int>(bar.pieces[i].first - row.rowStart) * cellW;
            int b = static_cast<int>(bar.pieces[i].second - row.rowStart) * cellW;
            const bool right = bar.arrowRight && i + 1 == bar.pieces.size();
            const bool left = bar.arrowLeft && i == 0;
            QPolygonF shape;
            // Half-pixel insets put the one-pixel outline on pixel centres.
            const qreal upper = y + 0.5, bottom = y + h - 0.5, mid = y + h / 2.0;
            const qreal l = a + 0.5, r = b - 0.5;
            const qreal lh = left ? std::min<qreal>(head, (r - l) / 2) : 0;
            const qreal rh = right ? std::min<qreal>(head, (r - l) / 2) : 0;
            shape << QPointF(l + lh, upper) << QPointF(r - rh, upper);
            if (right) shape << QPointF(r, mid);
            shape << QPointF(r - rh, bottom) << QPointF(l + lh, bottom);
            if (left) shape << QPointF(l, mid);
            painter.setPen(edge);
            painter.setBrush(fill);
            painter.drawPolygon(shape);
        }
        const QString name = QString::fromStdString(f.ShortName());
        // The name is drawn only if it fits between the two heads with 4 pixels to spare.
        const int room = x1 - x0 - 2 * head - 4;
        if (!name.isEmpty() && fm.horizontalAdvance(name) <= room) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(x0, y, x1 - x0, h), Qt::AlignCenter, name);
        }
    }
    if (!row.hidden.empty()) {
        const int cells = markerCells(static_cast<int>(row.hidden.size()));
        // The mark sits at the right end of the last lane, flush with the last column.
        const int x = (q->residuesPerRow() - cells) * cellW;
        const QRect box(x, top + metrics.LaneTop(metrics.lanes - 1) + 1, cells * cellW, h);
        painter.setPen(QColor(110, 110, 110));
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("+%1").arg(row.hidden.size()));
    }
    // Later drawing in paintEvent must not be filled with the lanes' brush.
    painter.setBrush(Qt::NoBrush);
}

// --- SequenceEditor ------------------------------------------------------

namespace {

// A screen reader hears the rows in sight, each after its first position as
// the gutter shows it, and where the caret or the selection is.
QString EditorAccessibleText(const QWidget* widget, QAccessible::Text which) {
    // The cast holds because this function is registered only for SequenceEditor's meta-object.
    // The value lists rows from the first visible to first plus visibleRows, so a partly shown row
    // at the bottom is included, each after its 1-based start: row 2 at 60 per row begins "121".
    const auto* editor = static_cast<const SequenceEditor*>(widget);
    switch (which) {
    case QAccessible::Name:
        return QStringLiteral("Sequence");
    case QAccessible::Value: {
        const std::string& text = editor->text();
        const std::int64_t perRow = editor->residuesPerRow();
        QStringList rows;
        for (std::int64_t row = editor->firstVisibleRow();
             row < editor->rowCount() && row <= editor->firstVisibleRow() + editor->visibleRows(); ++row) {
            const std::int64_t start = row * perRow;
            const auto length = static_cast<qsizetype>(std::min<std::int64_t>(perRow, editor->length() - start));
            rows << QString::number(start + 1) + u' ' +
                        QString::fromLatin1(text.data() + start, length);
        }
        return rows.join(u'\n');
    }
    case QAccessible::Description: {
        // Positions are spoken 1-based: a selection at offset 9 of length 5 reads "selected 10 to
        // 14, 5 letters".
        QString summary = QStringLiteral("Length %1").arg(SpokenNumber(editor->length()));
        if (editor->selectionLength() > 0)
            return summary + QStringLiteral(", selected %1 to %2, %3 letters")
                                 .arg(SpokenNumber(editor->selectionStart() + 1),
                                      SpokenNumber(editor->selectionStart() + editor->selectionLength()),
                                      SpokenNumber(editor->selectionLength()));
        if (editor->caretPosition() >= editor->length()) return summary + QStringLiteral(", caret at the end");
        return summary + QStringLiteral(", caret at %1").arg(SpokenNumber(editor->caretPosition() + 1));
    }
    default:
        return {};
    }
}

// Screen readers are told of changes whenever the selection, the rows in sight or the text change.
void DescribeEditorForAccessibility(SequenceEditor* editor) {
    DescribeForAccessibility(SequenceEditor::staticMetaObject, QAccessible::EditableText, &EditorAccessibleText);
    const auto notify = [editor] { NotifyAccessibleChange(editor); };
    QObject::connect(editor, &SequenceEditor::selectionChanged, editor, notify);
    QObject::connect(editor, &SequenceEditor::firstVisibleRowChanged, editor, notify);
    QObject::connect(editor, &SequenceEditor::textChanged, editor, notify);
}

}  // namespace

// A null document makes attach create an empty one.
SequenceEditor::SequenceEditor(QWidget* parent) : SequenceEditor(nullptr, parent) {}

SequenceEditor::SequenceEditor(std::shared_ptr<basepad::SequenceDocument> document, QWidget* parent)
    : QAbstractScrollArea(parent), d(std::make_unique<Private>(this)) {
    d->attach(std::move(document));
    DescribeEditorForAccessibility(this);

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(14);
    setFont(font);
    // Called directly so the cell sizes are set before relayout below.
    d->updateMetrics();

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // A vertical bar that never comes or goes keeps the viewport width, and so the residues per
    // row, steady as the length changes; rows wrap to the width, so no horizontal bar is needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The initial last* values make this first relayout always run.
    d->relayout();
    d->updateScrollRange();
}

SequenceEditor::~SequenceEditor() = default;

const std::shared_ptr<basepad::SequenceDocument>& SequenceEditor::document() const { return d->doc; }

// The new document's modified state and history may differ from the old one's, so both are
// announced.
void SequenceEditor::setDocument(std::shared_ptr<basepad::SequenceDocument> document) {
    d->attach(std::move(document));
    d->TextReset();
    emit modificationChanged(d->doc->IsModified());
    emit historyChanged();
}

const std::string& SequenceEditor::text() const { return d->text(); }

std::int64_t SequenceEditor::length() const { return d->length(); }

void SequenceEditor::setText(std::string text) {
    // An unchanged text records no edit; otherwise the edit's selection is empty at offset 0.
    if (text == d->text()) return;
    d->pushEdit(0, d->length(), std::move(text), {}, false);
}

void SequenceEditor::resetText(std::string text) { d->doc->ResetText(std::move(text)); }

std::int64_t SequenceEditor::selectionStart() const { return d->selStart(); }

std::int64_t SequenceEditor::selectionLength() const { return d->selEnd() - d->selStart(); }

std::int64_t SequenceEditor::caretPosition() const { return d->sel.caret; }

std::string SequenceEditor::selectedText() const {
    return d->text().substr(static_cast<std::size_t>(d->selStart()), static_cast<std::size_t>(selectionLength()));
}

// Offsets outside the text are clamped by setSelectionState.
void SequenceEditor::setSelection(std::int64_t anchor, std::int64_t caret) {
    d->doc->BreakTypingRun();
    d->setSelectionState({anchor, caret, false});
}

void SequenceEditor::selectAll() { setSelection(0, d->length()); }

void SequenceEditor::replaceSelection(std::string_view text) {
    const std::int64_t start = d->selStart();
    const std::int64_t removed = d->selEnd() - start;
    // Replacing an empty selection with nothing would record an empty edit, so it is skipped.
    if (removed == 0 && text.empty()) return;
    const std::int64_t caret = start + static_cast<std::int64_t>(text.size());
    d->pushEdit(start, removed, std::string(text), {caret, caret, false}, false);
}

void SequenceEditor::replaceRange(std::int64_t start, std::int64_t count, std::string_view text) {
    // Start and count are clamped into the text: with length 10, start 8 and count 5 gives count
    // 2.
    start = d->clamp(start);
    count = std::clamp<std::int64_t>(count, 0, d->length() - start);
    // A range that already holds the text records no edit.
    if (d->text().compare(static_cast<std::size_t>(start), static_cast<std::size_t>(count), text) == 0) return;
    const auto inserted = static_cast<std::int64_t>(text.size());
    // Offsets before the range stay, offsets after it shift with its end, and
    // offsets inside it stay inside the new text.
    const auto adjust = [&](std::int64_t p) {
        if (p <= start) return p;
        if (p >= start + count) return p - count + inserted;
        return start + std::min(p - start, inserted);
    };
    d->pushEdit(start, count, std::string(text), {adjust(d->sel.anchor), adjust(d->sel.caret), false}, false);
}

void SequenceEditor::removeSelection() {
    if (selectionLength() > 0) replaceSelection({});
}

void SequenceEditor::cut() {
    if (selectionLength() == 0) return;
    // The text must be copied before it is removed.
    copy();
    removeSelection();
    ensureCaretVisible();
}

void SequenceEditor::copy() const {
    if (selectionLength() == 0) return;
    const std::string selected = selectedText();
    // Each byte becomes the Latin-1 character of the same value.
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(selected.data(), static_cast<qsizetype>(selected.size())));
}

void SequenceEditor::paste() {
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    const QByteArray bytes = clip.toLatin1();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The filter sees the text after conversion to Latin-1 bytes, and its result replaces the
    // selection.
    if (d->pasteFilter) text = d->pasteFilter(text);
    replaceSelection(text);
    ensureCaretVisible();
}

void SequenceEditor::setPasteFilter(std::function<std::string(std::string_view)> filter) {
    d->pasteFilter = std::move(filter);
}

std::size_t SequenceEditor::capacityFor(std::size_t length) { return basepad::SequenceDocument::CapacityFor(length); }

int SequenceEditor::undoCount() const { return d->doc->StepCount(); }

bool SequenceEditor::canUndo() const { return d->doc->CanUndo(); }

bool SequenceEditor::canRedo() const { return d->doc->CanRedo(); }

void SequenceEditor::setUndoByteLimit(std::size_t bytes) { d->doc->SetUndoByteLimit(bytes); }

std::size_t SequenceEditor::undoBytes() const { return d->doc->UndoBytes(); }

// The document restores the text and, through its report, the selection; the caret is then
// scrolled into view.
void SequenceEditor::undo() {
    d->doc->Undo();
    ensureCaretVisible();
}

void SequenceEditor::redo() {
    d->doc->Redo();
    ensureCaretVisible();
}

bool SequenceEditor::isModified() const { return d->doc->IsModified(); }

void SequenceEditor::setModified(bool modified) { d->doc->SetModified(modified); }

void SequenceEditor::setKeyFilter(std::function<bool(char)> filter) { d->keyFilter = std::move(filter); }

QSize SequenceEditor::cellSize() const { return {d->cellW, d->cellH}; }

int SequenceEditor::residuesPerRow() const { return d->layout().ResiduesPerRow(); }

int SequenceEditor::visibleRows() const { return d->layout().VisibleRows(); }

std::int64_t SequenceEditor::rowCount() const { return d->layout().RowCount(d->length()); }

// The scroll bar value is the first visible row, so rows beyond INT_MAX cannot be reached.
std::int64_t SequenceEditor::firstVisibleRow() const { return verticalScrollBar()->value(); }

void SequenceEditor::setFirstVisibleRow(std::int64_t row) {
    QScrollBar* bar = verticalScrollBar();
    // Clamped before the cast to int, so the value always fits the bar.
    bar->setValue(static_cast<int>(std::clamp<std::int64_t>(row, bar->minimum(), bar->maximum())));
}

void SequenceEditor::ensureCaretVisible() {
    const std::int64_t first = firstVisibleRow();
    // FirstRowShowing picks the first row that brings the caret's row into view; no scroll happens
    // when it is already shown.
    const std::int64_t wanted = d->layout().FirstRowShowing(d->caretCell().row, first);
    if (wanted != first) setFirstVisibleRow(wanted);
}

std::int64_t SequenceEditor::offsetAt(QPoint viewportPos) const {
    return d->layout().OffsetAt(viewportPos.x(), viewportPos.y(), firstVisibleRow(), d->length());
}

std::int64_t SequenceEditor::caretOffsetAt(QPoint viewportPos) const { return d->caretHit(viewportPos).offset; }

void SequenceEditor::setFeatureLanes(int lanes) {
    // At most 16 lanes; the row height change is picked up by relayout.
    lanes = std::clamp(lanes, 0, 16);
    if (lanes == d->lanesWanted) return;
    d->lanesWanted = lanes;
    d->relayout();
    viewport()->update();
}

int SequenceEditor::featureLanes() const { return d->lanesWanted; }

int SequenceEditor::laneCount() const { return d->lanesShown(); }

int SequenceEditor::rowHeight() const { return d->rowH(); }

std::optional<std::size_t> SequenceEditor::featureAt(QPoint viewportPos) const {
    const auto hit = d->laneHit(viewportPos);
    // A hit on the "+N" mark is not a feature.
    if (!hit || !hit->bar) return std::nullopt;
    return hit->bar->feature;
}

// Searches the visible rows, plus one partly shown, for the first bar of the feature and returns
// it in the same geometry paintLanes uses; an empty rect means the bar is not in view.
QRect SequenceEditor::featureBarRect(std::size_t feature) const {
    const int rowHeight = d->rowH();
    const int rows = viewport()->height() / rowHeight + 1;
    const basepad::LaneMetrics metrics = d->lanes();
    int r = 0;
    for (const basepad::RowLanes& row : d->rowLanes(firstVisibleRow(), rows)) {
        for (const basepad::LaneBar& bar : row.bars)
            if (bar.feature == feature)
                return {static_cast<int>(bar.from - row.rowStart) * d->cellW,
                        r * rowHeight + metrics.LaneTop(bar.lane) + 1,
                        static_cast<int>(bar.to - bar.from) * d->cellW, d->laneH - 2};
        ++r;
    }
    return {};
}

// --- events ------------------------------------------------------------------

bool SequenceEditor::event(QEvent* event) {
    // Tab is a typed character that the key filter decides, not a focus move.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Without this the base class would take Tab as a focus move; Ctrl or Alt with Tab is left
        // to it, and Shift+Tab arrives as Backtab.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// A bar's tooltip: key, name and location; the "+N" mark lists what it hides.
bool SequenceEditor::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto hit = d->laneHit(help->pos());
        // Nothing hit: any shown tooltip is hidden and true is returned so no other tooltip
        // appears.
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const basepad::FeatureTable& table = d->doc->Features();
        const auto describe = [&](std::size_t index) {
            const basepad::Feature& f = table.At(index);
            QString line = QString::fromStdString(f.key);
            const std::string name = f.ShortName();
            if (!name.empty()) line += u' ' + QString::fromStdString(name);
            return line + u' ' + QString::fromStdString(f.location.Format());
        };
        QStringList lines;
        if (hit->bar) {
            lines << describe(hit->bar->feature);
        } else {
            const std::size_t more = hit->row.hidden.size();
            lines << (more == 1 ? QStringLiteral("1 more feature here:")
                                : QStringLiteral("%1 more features here:").arg(more));
            // At most 12 hidden features are listed, then "...".
            constexpr std::size_t kListed = 12;
            for (std::size_t i = 0; i < hit->row.hidden.size() && i < kListed; ++i)
                lines << describe(hit->row.hidden[i]);
            if (hit->row.hidden.size() > kListed) lines << QStringLiteral("...");
        }
        QToolTip::showText(help->globalPos(), lines.join(u'\n'), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SequenceEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Clearing lastPerRow makes relayout run and treats the old row width as unknown, so after a
    // font change the view goes back to the first row.
    if (event->type() == QEvent::FontChange && d) {
        d->updateMetrics();
        d->lastPerRow = 0;  // forces the row layout to be rebuilt
        d->lastVisibleRows = -1;
        d->relayout();
    }
}

void SequenceEditor::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const int per = residuesPerRow();
    const std::int64_t first = firstVisibleRow();
    const int rowHeight = d->rowH();
    // One extra row covers the partly shown row at the bottom.
    const int rows = viewport()->height() / rowHeight + 1;
    const std::int64_t length = d->length();
    const std::int64_t selStart = d->selStart();
    const std::int64_t selEnd = d->selEnd();
    const QPalette& pal = palette();
    const QColor textColor = pal.color(QPalette::Text);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightedText = pal.color(QPalette::HighlightedText);

    for (int r = 0; r < rows; ++r) {
        const std::int64_t rowStart = (first + r) * per;
        if (rowStart >= length) break;
        const std::int64_t rowEnd = std::min(rowStart + per, length);
        const int top = r * rowHeight;
        const qreal baseline = top + d->ascent;
        const char* bytes = d->text().data() + rowStart;
        // Columns of the selected part of this row, [a, b).
        const int a = static_cast<int>(std::clamp(selStart, rowStart, rowEnd) - rowStart);
        const int b = static_cast<int>(std::clamp(selEnd, rowStart, rowEnd) - rowStart);
        const int n = static_cast<int>(rowEnd - rowStart);
        if (b > a) painter.fillRect(a * d->cellW, top, (b - a) * d->cellW, d->cellH, highlight);
        d->drawRun(painter, bytes, a, 0, baseline, textColor);
        d->drawRun(painter, bytes + a, b - a, a, baseline, highlightedText);
        d->drawRun(painter, bytes + b, n - b, b, baseline, textColor);
    }
    // Lanes are drawn over the rows after all text, with antialiasing only for them.
    if (d->lanesShown() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        int r = 0;
        for (const basepad::RowLanes& row : d->rowLanes(first, rows)) d->paintLanes(painter, row, rowHeight * r++);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    if (hasFocus()) {
        const auto [row, col] = d->caretCell();
        if (row >= first && row < first + rows) {
            // The caret is a 2-pixel bar starting one pixel left of its cell boundary, held at 0
            // in the first column.
            const int x = std::max(0, static_cast<int>(col) * d->cellW - 1);
            painter.fillRect(x, static_cast<int>(row - first) * rowHeight, 2, d->cellH, textColor);
        }
    }
}

void SequenceEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    d->relayout();
}

void SequenceEditor::keyPressEvent(QKeyEvent* event) {
    // Standard shortcuts are checked first, so their keys never reach typing.
    if (event == QKeySequence::Undo) return undo();
    if (event == QKeySequence::Redo) return redo();
    if (event == QKeySequence::Cut) return cut();
    if (event == QKeySequence::Copy) return copy();
    if (event == QKeySequence::Paste) return paste();
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }

    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int per = residuesPerRow();
    const std::int64_t length = d->length();
    // Named copies rather than a structured binding: the lambda below
    // captures the column, which older compilers refuse for a binding.
    const basepad::CellPosition caret = d->caretCell();
    const auto row = caret.row;
    const auto col = caret.column;
    const bool hasSelection = selectionLength() > 0;
    // Moves the caret to column col of row target (clamped to the text),
    // keeping it at the end of a row it was at the end of.
    const basepad::SequenceLayout rows = d->layout();
    const auto toRow = [&](std::int64_t target) {
        const basepad::CaretPlace place = rows.CaretInRow(target, col, length);
        d->moveCaret(place.offset, shift, place.rowEnd);
    };

    switch (event->key()) {
    case Qt::Key_Backspace:
        d->deleteBackward();
        break;
    case Qt::Key_Delete:
        d->deleteForward();
        break;
    case Qt::Key_Left:
        // Without Shift, a selection collapses to its start (Left) or end (Right) instead of
        // moving the caret by one.
        d->moveCaret(hasSelection && !shift ? d->selStart() : d->sel.caret - 1, shift);
        break;
    case Qt::Key_Right:
        d->moveCaret(hasSelection && !shift ? d->selEnd() : d->sel.caret + 1, shift);
        break;
    case Qt::Key_Up:
        toRow(row - 1);
        break;
    case Qt::Key_Down:
        toRow(row + 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view scrolls a page and the caret moves the same number of rows, so it keeps its
        // screen position.
        const int page = std::max(1, visibleRows()) * (event->key() == Qt::Key_PageUp ? -1 : 1);
        setFirstVisibleRow(firstVisibleRow() + page);
        toRow(row + page);
        break;
    }
    case Qt::Key_Home:
        // Home goes to the start of the caret's row, or with Ctrl to the start of the text.
        d->moveCaret(ctrl ? 0 : row * per, shift);
        break;
    case Qt::Key_End:
        if (ctrl) {
            d->moveCaret(length, shift);
        } else {
            const basepad::CaretPlace end = rows.RowEnd(row, length);
            d->moveCaret(end.offset, shift, end.rowEnd);
        }
        break;
    default: {
        const QString typed = event->text();
        if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        // Enter arrives as a line feed, the line break of the sequence text.
        std::string chars;
        for (const QChar ch : typed) {
            const char16_t u = ch.unicode();
            // CR and LF become '\n'; tab and Latin-1 characters from space up, except 0x7f, are
            // kept; anything else is dropped.
            if (u == u'\r' || u == u'\n')
                chars += '\n';
            else if (u == u'\t' || (u >= 0x20 && u != 0x7f && u <= 0xff))
                chars += static_cast<char>(u);
        }
        // A key whose text leaves nothing to type goes to the base class.
        if (chars.empty()) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        // Each character is filtered and typed on its own, so a multi-character key makes one edit
        // per character.
        for (const char c : chars)
            if (!d->keyFilter || d->keyFilter(c)) d->typeChar(c);
        break;
    }
    }
    ensureCaretVisible();
}

void SequenceEditor::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    emit keyReleased();
}

void SequenceEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A click on a bar selects the feature's whole location and starts no drag; a click on the
        // "+N" mark falls through to placing the caret.
        if (const auto hit = d->laneHit(event->position().toPoint()); hit && hit->bar) {
            const std::size_t feature = hit->bar->feature;
            const basepad::FeatureLocation& location = d->doc->Features().At(feature).location;
            // The bar is in view where it was clicked: the rows stay put.
            setSelection(location.Start(), location.End(d->length()));
            emit featureClicked(static_cast<qint64>(feature));
            emit mousePressed();
            return;
        }
        const auto [offset, rowEnd] = d->caretHit(event->position().toPoint());
        // Shift extends the selection from its anchor to the clicked place.
        d->moveCaret(offset, event->modifiers() & Qt::ShiftModifier, rowEnd);
        d->dragging = true;
    }
    // Emitted for every button, not only the left one.
    emit mousePressed();
}

// Past the top or bottom edge the text scrolls, the further out the faster,
// and the selection follows to the row that comes into view.
void SequenceEditor::Private::dragTo(QPoint pos) {
    dragPos = pos;
    const int height = q->viewport()->height();
    // Distance past the edge: negative above, and 1 or more from the first pixel below the
    // viewport.
    const int outside = pos.y() < 0 ? pos.y() : pos.y() >= height ? pos.y() - height + 1 : 0;
    if (outside != 0) {
        // One row per call plus one per two cell heights out: with cellH 16, y -40 scrolls 1 +
        // 40/32 = 2 rows up.
        const int rows = 1 + std::abs(outside) / (2 * cellH);
        q->setFirstVisibleRow(q->firstVisibleRow() + (outside < 0 ? -rows : rows));
        // The 50 ms timer keeps scrolling while the pointer stays still outside.
        if (!dragScroll.isActive()) dragScroll.start(50, q);
    } else {
        dragScroll.stop();
    }
    const auto [offset, rowEnd] = caretHit(pos);
    moveCaret(offset, true, rowEnd);
}

void SequenceEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Dragging extends only while the left button is still down.
    if (d->dragging && (event->buttons() & Qt::LeftButton)) d->dragTo(pos);
    if (event->buttons() != Qt::NoButton) emit mouseMoved(pos);
}

void SequenceEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        d->dragging = false;
        d->dragScroll.stop();
    }
    emit mouseReleased();
}

void SequenceEditor::timerEvent(QTimerEvent* event) {
    // Other timers go to the base class.
    if (event->timerId() != d->dragScroll.timerId()) return QAbstractScrollArea::timerEvent(event);
    // The pointer is grabbed while the button is held: its release, anywhere,
    // ends the drag.
    if (!d->dragging) {
        d->dragScroll.stop();
        return;
    }
    d->dragTo(d->dragPos);
    emit mouseMoved(d->dragPos);
}

void SequenceEditor::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Rows are drawn from firstVisibleRow, so the whole viewport is repainted instead of shifting
    // pixels.
    viewport()->update();
    emit firstVisibleRowChanged(firstVisibleRow());
}

void SequenceEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with focus, so focus changes repaint.
    viewport()->update();
}

void SequenceEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
