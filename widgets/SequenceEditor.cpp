#include "widgets/SequenceEditor.h"

#include <QBasicTimer>
#include <QTimerEvent>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Undo history depth, and the bytes it may hold: each step keeps only the
// bytes it replaced, but a whole-text step of a genome (a case change of all
// of it) keeps a copy of the genome, so the oldest steps go once the history
// outgrows its bytes. The newest step always stays.
constexpr int kUndoLimit = 100;
constexpr std::size_t kUndoBytes = std::size_t{64} << 20;

// Floor division for pixel rows above the viewport.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

struct SequenceEditor::Private {
    struct Selection {
        std::int64_t anchor = 0;
        std::int64_t caret = 0;
        bool rowEnd = false;  // caret drawn at the end of its row, not the start of the next
    };
    class EditCommand;

    explicit Private(SequenceEditor* editor) : q(editor) {}

    SequenceEditor* q;
    std::string text;
    Selection sel;
    // Bumped by every caret move that is not typing, so that typed characters
    // merge into one undo step only while the user keeps typing.
    std::uint64_t typingRun = 0;
    QUndoStack* undoStack = nullptr;
    std::size_t undoByteLimit = kUndoBytes;
    bool rebuildingHistory = false;  // commands re-pushed, already applied
    bool forcedModified = false;
    bool reportedModified = false;
    std::function<bool(char)> keyFilter;
    std::function<std::string(std::string_view)> pasteFilter;

    // Cell metrics of the font.
    int cellW = 9;
    int cellH = 16;
    qreal ascent = 12;
    qreal glyphOffset = 0;  // centres a glyph in its cell
    QRawFont rawFont;
    std::array<quint32, 256> glyphs{};
    QList<quint32> glyphScratch;
    QList<QPointF> positionScratch;

    int lastPerRow = 0;
    int lastVisibleRows = -1;
    bool dragging = false;
    // While a drag is held above or below the rows, the text scrolls on.
    QBasicTimer dragScroll;
    QPoint dragPos;
    void dragTo(QPoint pos);

    [[nodiscard]] std::int64_t length() const { return static_cast<std::int64_t>(text.size()); }
    [[nodiscard]] std::int64_t selStart() const { return std::min(sel.anchor, sel.caret); }
    [[nodiscard]] std::int64_t selEnd() const { return std::max(sel.anchor, sel.caret); }
    [[nodiscard]] std::int64_t clamp(std::int64_t offset) const { return std::clamp<std::int64_t>(offset, 0, length()); }

    // Row and column where the caret is drawn.
    [[nodiscard]] std::pair<std::int64_t, std::int64_t> caretCell() const {
        const int per = q->residuesPerRow();
        std::int64_t row = sel.caret / per;
        std::int64_t col = sel.caret % per;
        if (sel.rowEnd && col == 0 && sel.caret > 0) {
            --row;
            col = per;
        }
        return {row, col};
    }

    void updateMetrics();
    void relayout();
    void updateScrollRange();
    void updateModified();
    void setSelectionState(Selection next);
    void moveCaret(std::int64_t target, bool extend, bool rowEnd = false);
    void swapBytes(std::int64_t pos, std::int64_t currentLen, std::string& stash);
    void ensureHeadroom();
    void applyEdit(const Selection& after);
    void pushEdit(std::int64_t pos, std::int64_t removedLen, std::string inserted, Selection after,
                  bool typing);
    void trimHistory();
    void typeChar(char c);
    void deleteBackward();
    void deleteForward();
    [[nodiscard]] std::pair<std::int64_t, bool> caretHit(QPoint pos) const;
    void drawRun(QPainter& painter, const char* bytes, int count, int col, qreal baseline,
                 const QColor& color);
};

// One undoable edit: [pos, pos + removedLen) replaced by insertedLen bytes.
// Only the side that is not in the text is kept (in `stash`), and undo and
// redo swap it with the text, so a step costs its own bytes and no copy of
// the whole sequence.
class SequenceEditor::Private::EditCommand : public QUndoCommand {
public:
    static constexpr int kTypingId = 1;

    EditCommand(Private* d, std::int64_t pos, std::int64_t removedLen, std::string inserted,
                Selection before, Selection after, bool typing)
        : d_(d), pos_(pos), removedLen_(removedLen),
          insertedLen_(static_cast<std::int64_t>(inserted.size())), stash_(std::move(inserted)),
          before_(before), after_(after), typing_(typing), run_(d->typingRun) {}

    // A command with the same edit and bytes, which this one gives up; used to
    // rebuild the history without its oldest steps.
    [[nodiscard]] EditCommand* detach() {
        auto* copy = new EditCommand(d_, pos_, removedLen_, std::move(stash_), before_, after_, typing_);
        copy->insertedLen_ = insertedLen_;
        copy->run_ = run_;
        return copy;
    }
    // The spare capacity of a whole text moved here is address space, never touched.
    [[nodiscard]] std::size_t heldBytes() const { return sizeof(*this) + stash_.size(); }

    void redo() override {
        // Re-pushed into a rebuilt history: already in the text.
        if (d_->rebuildingHistory) return;
        d_->swapBytes(pos_, removedLen_, stash_);
        d_->applyEdit(after_);
    }
    void undo() override {
        d_->swapBytes(pos_, insertedLen_, stash_);
        ++d_->typingRun;
        d_->applyEdit(before_);
    }
    [[nodiscard]] int id() const override { return typing_ ? kTypingId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const EditCommand*>(other);
        if (d_->rebuildingHistory) return false;
        if (next->run_ != run_ || next->removedLen_ != 0 || next->pos_ != pos_ + insertedLen_) return false;
        insertedLen_ += next->insertedLen_;
        after_ = next->after_;
        return true;
    }

private:
    Private* d_;
    std::int64_t pos_;
    std::int64_t removedLen_;
    std::int64_t insertedLen_;
    std::string stash_;
    Selection before_;
    Selection after_;
    bool typing_;
    std::uint64_t run_;
};

void SequenceEditor::Private::updateMetrics() {
    const QFont font = q->font();
    const QFontMetricsF fm(font);
    const qreal advance = fm.horizontalAdvance(QLatin1Char('M'));
    cellW = std::max(1, static_cast<int>(std::ceil(advance)));
    cellH = std::max(1, static_cast<int>(std::ceil(fm.lineSpacing())));
    ascent = fm.ascent() + fm.leading() / 2;
    glyphOffset = (cellW - advance) / 2;

    rawFont = QRawFont::fromFont(font);
    glyphs.fill(0);
    if (!rawFont.isValid()) return;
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
        glyphs[b] = (!ids.isEmpty() && ids.front() != 0) ? ids.front() : fallback;
    }
}

// Recomputes rows after a change of size or font, keeping the first visible
// residue in view when the row width changes.
void SequenceEditor::Private::relayout() {
    const int per = q->residuesPerRow();
    const int rows = q->visibleRows();
    if (per == lastPerRow && rows == lastVisibleRows) return;
    const std::int64_t firstResidue = lastPerRow > 0 ? q->firstVisibleRow() * lastPerRow : 0;
    const bool widthChanged = per != lastPerRow;
    lastPerRow = per;
    lastVisibleRows = rows;
    updateScrollRange();
    if (widthChanged) q->setFirstVisibleRow(firstResidue / per);
    q->viewport()->update();
    emit q->layoutChanged();
}

void SequenceEditor::Private::updateScrollRange() {
    const int per = q->residuesPerRow();
    // The caret may stand on the empty row after a text that fills its last
    // row, so that row can be scrolled to.
    const std::int64_t rows = length() / per + 1;
    const int visible = std::max(1, q->visibleRows());
    const std::int64_t maximum = std::clamp<std::int64_t>(rows - visible, 0, INT_MAX);
    QScrollBar* bar = q->verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(visible);
    bar->setRange(0, static_cast<int>(maximum));
}

void SequenceEditor::Private::updateModified() {
    if (rebuildingHistory) return;
    const bool modified = forcedModified || !undoStack->isClean();
    if (modified == reportedModified) return;
    reportedModified = modified;
    emit q->modificationChanged(modified);
}

void SequenceEditor::Private::setSelectionState(Selection next) {
    next.anchor = clamp(next.anchor);
    next.caret = clamp(next.caret);
    const bool changed = next.anchor != sel.anchor || next.caret != sel.caret;
    const bool redraw = changed || next.rowEnd != sel.rowEnd;
    sel = next;
    if (redraw) q->viewport()->update();
    if (changed) emit q->selectionChanged();
}

void SequenceEditor::Private::moveCaret(std::int64_t target, bool extend, bool rowEnd) {
    ++typingRun;
    target = clamp(target);
    setSelectionState({extend ? sel.anchor : target, target, rowEnd});
}

void SequenceEditor::Private::swapBytes(std::int64_t pos, std::int64_t currentLen, std::string& stash) {
    const auto p = static_cast<std::size_t>(pos);
    const auto n = static_cast<std::size_t>(currentLen);
    if (p == 0 && n == text.size()) {
        text.swap(stash);
        ensureHeadroom();
    } else if (n == stash.size()) {
        std::swap_ranges(stash.begin(), stash.end(), text.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
        std::string out = text.substr(p, n);
        text.replace(p, n, stash);
        stash = std::move(out);
    }
}

// A loaded text comes with no spare capacity, and the string's first growth
// copies the whole genome: pay that at load time, not on the first keystroke.
// The spare part is address space only until typing reaches it.
void SequenceEditor::Private::ensureHeadroom() {
    if (text.capacity() < capacityFor(text.size())) text.reserve(capacityFor(text.size()));
}

void SequenceEditor::Private::applyEdit(const Selection& after) {
    const Selection old = sel;
    sel = {clamp(after.anchor), clamp(after.caret), after.rowEnd};
    updateScrollRange();
    q->viewport()->update();
    emit q->textChanged();
    if (old.anchor != sel.anchor || old.caret != sel.caret) emit q->selectionChanged();
}

void SequenceEditor::Private::pushEdit(std::int64_t pos, std::int64_t removedLen, std::string inserted,
                                       Selection after, bool typing) {
    undoStack->push(new EditCommand(this, pos, removedLen, std::move(inserted), sel, after, typing));
    trimHistory();
}

// QUndoStack cannot drop its oldest commands, so the history is rebuilt from
// the newer ones (their bytes move, nothing is copied), keeping the clean
// point when it survives.
void SequenceEditor::Private::trimHistory() {
    const int count = undoStack->count();
    if (count <= 1 || undoStack->index() != count) return;
    std::vector<std::size_t> bytes(static_cast<std::size_t>(count));
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<const EditCommand*>(undoStack->command(i))->heldBytes();
        total += bytes[static_cast<std::size_t>(i)];
    }
    if (total <= undoByteLimit) return;
    int drop = 0;
    while (drop < count - 1 && total > undoByteLimit) total -= bytes[static_cast<std::size_t>(drop++)];

    std::vector<EditCommand*> kept;
    kept.reserve(static_cast<std::size_t>(count - drop));
    for (int i = drop; i < count; ++i)
        kept.push_back(const_cast<EditCommand*>(static_cast<const EditCommand*>(undoStack->command(i)))->detach());
    const int clean = undoStack->cleanIndex() < drop ? -1 : undoStack->cleanIndex() - drop;
    rebuildingHistory = true;
    undoStack->clear();
    for (std::size_t j = 0; j < kept.size(); ++j) {
        if (static_cast<int>(j) == clean) undoStack->setClean();
        undoStack->push(kept[j]);
    }
    if (clean == static_cast<int>(kept.size()))
        undoStack->setClean();
    else if (clean < 0)
        undoStack->resetClean();
    rebuildingHistory = false;
    updateModified();
}

void SequenceEditor::Private::typeChar(char c) {
    const std::int64_t start = selStart();
    const std::int64_t caret = start + 1;
    pushEdit(start, selEnd() - start, std::string(1, c), {caret, caret, false}, true);
}

void SequenceEditor::Private::deleteBackward() {
    if (selEnd() > selStart()) {
        q->removeSelection();
    } else if (sel.caret > 0) {
        ++typingRun;
        const std::int64_t at = sel.caret - 1;
        pushEdit(at, 1, {}, {at, at, false}, false);
    }
}

void SequenceEditor::Private::deleteForward() {
    if (selEnd() > selStart()) {
        q->removeSelection();
    } else if (sel.caret < length()) {
        ++typingRun;
        pushEdit(sel.caret, 1, {}, {sel.caret, sel.caret, false}, false);
    }
}

// The caret offset of a click and whether it stays at the end of its row.
std::pair<std::int64_t, bool> SequenceEditor::Private::caretHit(QPoint pos) const {
    const int per = q->residuesPerRow();
    const std::int64_t row = std::max<std::int64_t>(0, q->firstVisibleRow() + FloorDiv(pos.y(), cellH));
    const std::int64_t col = std::clamp<std::int64_t>((std::max(0, pos.x()) + cellW / 2) / cellW, 0, per);
    const std::int64_t offset = row * per + col;
    if (offset >= length()) return {length(), length() > 0 && length() % per == 0};
    return {offset, col == per};
}

void SequenceEditor::Private::drawRun(QPainter& painter, const char* bytes, int count, int col, qreal baseline,
                                      const QColor& color) {
    if (count <= 0) return;
    painter.setPen(color);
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
        positionScratch[i] = QPointF((col + i) * cellW + glyphOffset, 0);
    }
    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes(glyphScratch);
    run.setPositions(positionScratch);
    painter.drawGlyphRun(QPointF(0, baseline), run);
}

// --- SequenceEditor ------------------------------------------------------

SequenceEditor::SequenceEditor(QWidget* parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>(this)) {
    d->undoStack = new QUndoStack(this);
    d->undoStack->setUndoLimit(kUndoLimit);
    connect(d->undoStack, &QUndoStack::cleanChanged, this, [this] { d->updateModified(); });

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(14);
    setFont(font);
    d->updateMetrics();

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    d->relayout();
}

SequenceEditor::~SequenceEditor() {
    // The stack is deleted with the widget's children, after `d`, and reports
    // its clean state on the way out.
    disconnect(d->undoStack, nullptr, this, nullptr);
}

const std::string& SequenceEditor::text() const { return d->text; }

std::int64_t SequenceEditor::length() const { return d->length(); }

void SequenceEditor::setText(std::string text) {
    if (text == d->text) return;
    ++d->typingRun;
    d->pushEdit(0, d->length(), std::move(text), {}, false);
}

void SequenceEditor::resetText(std::string text) {
    d->text = std::move(text);
    d->ensureHeadroom();
    d->forcedModified = false;
    d->undoStack->clear();
    ++d->typingRun;
    d->updateModified();
    d->updateScrollRange();
    setFirstVisibleRow(0);
    d->applyEdit({});
}

std::int64_t SequenceEditor::selectionStart() const { return d->selStart(); }

std::int64_t SequenceEditor::selectionLength() const { return d->selEnd() - d->selStart(); }

std::int64_t SequenceEditor::caretPosition() const { return d->sel.caret; }

std::string SequenceEditor::selectedText() const {
    return d->text.substr(static_cast<std::size_t>(d->selStart()), static_cast<std::size_t>(selectionLength()));
}

void SequenceEditor::setSelection(std::int64_t anchor, std::int64_t caret) {
    ++d->typingRun;
    d->setSelectionState({anchor, caret, false});
}

void SequenceEditor::selectAll() { setSelection(0, d->length()); }

void SequenceEditor::replaceSelection(std::string_view text) {
    const std::int64_t start = d->selStart();
    const std::int64_t removed = d->selEnd() - start;
    if (removed == 0 && text.empty()) return;
    ++d->typingRun;
    const std::int64_t caret = start + static_cast<std::int64_t>(text.size());
    d->pushEdit(start, removed, std::string(text), {caret, caret, false}, false);
}

void SequenceEditor::replaceRange(std::int64_t start, std::int64_t count, std::string_view text) {
    start = d->clamp(start);
    count = std::clamp<std::int64_t>(count, 0, d->length() - start);
    if (d->text.compare(static_cast<std::size_t>(start), static_cast<std::size_t>(count), text) == 0) return;
    const auto inserted = static_cast<std::int64_t>(text.size());
    // Offsets before the range stay, offsets after it shift with its end, and
    // offsets inside it stay inside the new text.
    const auto adjust = [&](std::int64_t p) {
        if (p <= start) return p;
        if (p >= start + count) return p - count + inserted;
        return start + std::min(p - start, inserted);
    };
    ++d->typingRun;
    d->pushEdit(start, count, std::string(text), {adjust(d->sel.anchor), adjust(d->sel.caret), false}, false);
}

void SequenceEditor::removeSelection() {
    if (selectionLength() > 0) replaceSelection({});
}

void SequenceEditor::cut() {
    if (selectionLength() == 0) return;
    copy();
    removeSelection();
    ensureCaretVisible();
}

void SequenceEditor::copy() const {
    if (selectionLength() == 0) return;
    const std::string selected = selectedText();
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(selected.data(), static_cast<qsizetype>(selected.size())));
}

void SequenceEditor::paste() {
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    const QByteArray bytes = clip.toLatin1();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (d->pasteFilter) text = d->pasteFilter(text);
    replaceSelection(text);
    ensureCaretVisible();
}

void SequenceEditor::setPasteFilter(std::function<std::string(std::string_view)> filter) {
    d->pasteFilter = std::move(filter);
}

QUndoStack* SequenceEditor::undoStack() const { return d->undoStack; }

std::size_t SequenceEditor::capacityFor(std::size_t length) { return length + length / 16 + 4096; }

void SequenceEditor::setUndoByteLimit(std::size_t bytes) { d->undoByteLimit = bytes; }

std::size_t SequenceEditor::undoBytes() const {
    std::size_t total = 0;
    for (int i = 0; i < d->undoStack->count(); ++i)
        total += static_cast<const Private::EditCommand*>(d->undoStack->command(i))->heldBytes();
    return total;
}

void SequenceEditor::undo() {
    d->undoStack->undo();
    ensureCaretVisible();
}

void SequenceEditor::redo() {
    d->undoStack->redo();
    ensureCaretVisible();
}

bool SequenceEditor::isModified() const { return d->reportedModified; }

void SequenceEditor::setModified(bool modified) {
    d->forcedModified = modified;
    if (!modified) d->undoStack->setClean();
    d->updateModified();
}

void SequenceEditor::setKeyFilter(std::function<bool(char)> filter) { d->keyFilter = std::move(filter); }

QSize SequenceEditor::cellSize() const { return {d->cellW, d->cellH}; }

int SequenceEditor::residuesPerRow() const { return std::max(1, viewport()->width() / d->cellW); }

int SequenceEditor::visibleRows() const { return viewport()->height() / d->cellH; }

std::int64_t SequenceEditor::rowCount() const {
    const int per = residuesPerRow();
    return (d->length() + per - 1) / per;
}

std::int64_t SequenceEditor::firstVisibleRow() const { return verticalScrollBar()->value(); }

void SequenceEditor::setFirstVisibleRow(std::int64_t row) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(static_cast<int>(std::clamp<std::int64_t>(row, bar->minimum(), bar->maximum())));
}

void SequenceEditor::ensureCaretVisible() {
    const std::int64_t row = d->caretCell().first;
    const std::int64_t first = firstVisibleRow();
    const int visible = std::max(1, visibleRows());
    if (row < first)
        setFirstVisibleRow(row);
    else if (row >= first + visible)
        setFirstVisibleRow(row - visible + 1);
}

std::int64_t SequenceEditor::offsetAt(QPoint viewportPos) const {
    if (d->length() == 0) return 0;
    const int per = residuesPerRow();
    const std::int64_t row = std::max<std::int64_t>(0, firstVisibleRow() + FloorDiv(viewportPos.y(), d->cellH));
    const std::int64_t col = std::clamp<std::int64_t>(viewportPos.x() / d->cellW, 0, per - 1);
    return std::min(row * per + col, d->length() - 1);
}

std::int64_t SequenceEditor::caretOffsetAt(QPoint viewportPos) const { return d->caretHit(viewportPos).first; }

// --- events ------------------------------------------------------------------

bool SequenceEditor::event(QEvent* event) {
    // Tab is a typed character that the key filter decides, not a focus move.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void SequenceEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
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
    const int rows = viewport()->height() / d->cellH + 1;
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
        const int top = r * d->cellH;
        const qreal baseline = top + d->ascent;
        const char* bytes = d->text.data() + rowStart;
        // Columns of the selected part of this row, [a, b).
        const int a = static_cast<int>(std::clamp(selStart, rowStart, rowEnd) - rowStart);
        const int b = static_cast<int>(std::clamp(selEnd, rowStart, rowEnd) - rowStart);
        const int n = static_cast<int>(rowEnd - rowStart);
        if (b > a) painter.fillRect(a * d->cellW, top, (b - a) * d->cellW, d->cellH, highlight);
        d->drawRun(painter, bytes, a, 0, baseline, textColor);
        d->drawRun(painter, bytes + a, b - a, a, baseline, highlightedText);
        d->drawRun(painter, bytes + b, n - b, b, baseline, textColor);
    }

    if (hasFocus()) {
        const auto [row, col] = d->caretCell();
        if (row >= first && row < first + rows) {
            const int x = std::max(0, static_cast<int>(col) * d->cellW - 1);
            painter.fillRect(x, static_cast<int>(row - first) * d->cellH, 2, d->cellH, textColor);
        }
    }
}

void SequenceEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    d->relayout();
}

void SequenceEditor::keyPressEvent(QKeyEvent* event) {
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
    const auto [row, col] = d->caretCell();
    const bool hasSelection = selectionLength() > 0;
    // Moves the caret to column col of row target (clamped to the text),
    // keeping it at the end of a row it was at the end of.
    const auto toRow = [&](std::int64_t target) {
        target = std::clamp<std::int64_t>(target, 0, length / per);
        d->moveCaret(target * per + col, shift, col == per);
    };

    switch (event->key()) {
    case Qt::Key_Backspace:
        d->deleteBackward();
        break;
    case Qt::Key_Delete:
        d->deleteForward();
        break;
    case Qt::Key_Left:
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
        const int page = std::max(1, visibleRows()) * (event->key() == Qt::Key_PageUp ? -1 : 1);
        setFirstVisibleRow(firstVisibleRow() + page);
        toRow(row + page);
        break;
    }
    case Qt::Key_Home:
        d->moveCaret(ctrl ? 0 : row * per, shift);
        break;
    case Qt::Key_End:
        if (ctrl) {
            d->moveCaret(length, shift);
        } else {
            const std::int64_t end = std::min(row * per + per, length);
            d->moveCaret(end, shift, end == row * per + per);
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
            if (u == u'\r' || u == u'\n')
                chars += '\n';
            else if (u == u'\t' || (u >= 0x20 && u != 0x7f && u <= 0xff))
                chars += static_cast<char>(u);
        }
        if (chars.empty()) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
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
        const auto [offset, rowEnd] = d->caretHit(event->position().toPoint());
        d->moveCaret(offset, event->modifiers() & Qt::ShiftModifier, rowEnd);
        d->dragging = true;
    }
    emit mousePressed();
}

// Past the top or bottom edge the text scrolls, the further out the faster,
// and the selection follows to the row that comes into view.
void SequenceEditor::Private::dragTo(QPoint pos) {
    dragPos = pos;
    const int height = q->viewport()->height();
    const int outside = pos.y() < 0 ? pos.y() : pos.y() >= height ? pos.y() - height + 1 : 0;
    if (outside != 0) {
        const int rows = 1 + std::abs(outside) / (2 * cellH);
        q->setFirstVisibleRow(q->firstVisibleRow() + (outside < 0 ? -rows : rows));
        if (!dragScroll.isActive()) dragScroll.start(50, q);
    } else {
        dragScroll.stop();
    }
    const auto [offset, rowEnd] = caretHit(pos);
    moveCaret(offset, true, rowEnd);
}

void SequenceEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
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
    viewport()->update();
    emit firstVisibleRowChanged(firstVisibleRow());
}

void SequenceEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void SequenceEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
