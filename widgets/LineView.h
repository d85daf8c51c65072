// A read-only view over numbered lines of fixed-pitch text that are built on
// demand: only the lines in sight are asked for and painted, so a text of
// millions of lines costs no more to show than a screenful. The user can
// select a range of characters with the mouse or Select All and copy it.
#pragma once

#include <QAbstractScrollArea>
#include <QRawFont>

#include <array>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>

class QAction;
class QPainter;

// Where the lines come from. Lines are bytes, one character a column
// (Latin-1); their number and contents may change only while the view is
// told so (LineView::resetLines / refreshLines).
class LineSource {
public:
    virtual ~LineSource() = default;
    [[nodiscard]] virtual std::int64_t lineCount() const = 0;
    // Line `index`, 0 <= index < lineCount().
    [[nodiscard]] virtual std::string line(std::int64_t index) const = 0;
    // No line is longer than this many characters (the horizontal extent).
    [[nodiscard]] virtual int maxLineLength() const = 0;
};

// A place between two characters: column 0 is before the first character of
// the line.
struct LinePosition {
    std::int64_t line = 0;
    int column = 0;
    friend bool operator==(const LinePosition&, const LinePosition&) = default;
    friend auto operator<=>(const LinePosition&, const LinePosition&) = default;
};

class LineView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LineView(QWidget* parent = nullptr);
    ~LineView() override;

    // The source is not owned and must outlive the view or be replaced first.
    void setSource(const LineSource* source);
    [[nodiscard]] const LineSource* source() const { return source_; }

    // The lines were rebuilt (their number may differ): the selection goes,
    // the scroll ranges follow and the view shows `firstLine` at the top.
    void resetLines(std::int64_t firstLine = 0);
    // Some lines changed in place, their number did not.
    void refreshLines();

    [[nodiscard]] std::int64_t firstVisibleLine() const;
    void setFirstVisibleLine(std::int64_t line);
    // Whole lines that fit in the viewport (at least 1).
    [[nodiscard]] int visibleLineCount() const;
    [[nodiscard]] int lineHeight() const { return lineHeight_; }
    [[nodiscard]] qreal characterWidth() const { return charWidth_; }

    // The place nearest to a viewport point, clamped to the lines.
    [[nodiscard]] LinePosition positionAt(QPoint viewportPos) const;

    [[nodiscard]] bool hasSelection() const { return anchor_ != caret_; }
    [[nodiscard]] LinePosition selectionStart() const { return std::min(anchor_, caret_); }
    [[nodiscard]] LinePosition selectionEnd() const { return std::max(anchor_, caret_); }
    void setSelection(LinePosition anchor, LinePosition caret);
    void selectAll();
    void clearSelection();
    // The selected characters, lines joined by "\n"; a position past the end
    // of its line counts as the line's end.
    [[nodiscard]] std::string selectedText() const;
    // Puts the selected text on the clipboard (nothing when none is
    // selected); a selection too large for the clipboard is refused with a
    // message.
    void copy();

    // Copy and Select All, also on the view's context menu.
    QAction* copyAction() const { return copyAction_; }
    QAction* selectAllAction() const { return selectAllAction_; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateMetrics();
    void updateScrollBars();
    [[nodiscard]] std::int64_t lineCount() const;
    [[nodiscard]] LinePosition clamped(LinePosition position) const;
    void dragTo(QPoint viewportPos);
    // Draws columns [from, from + count) of the line, blanks skipped.
    void drawLine(QPainter& painter, const std::string& line, int from, int count, QPointF origin);

    const LineSource* source_ = nullptr;
    LinePosition anchor_;
    LinePosition caret_;
    bool selecting_ = false;
    int lineHeight_ = 1;
    int ascent_ = 0;
    qreal charWidth_ = 1;
    // Glyphs drawn straight from the font: one per byte, no shaping.
    QRawFont rawFont_;
    std::array<quint32, 256> glyphs_{};
    QList<quint32> glyphScratch_;
    QList<QPointF> positionScratch_;
    QAction* copyAction_;
    QAction* selectAllAction_;
};
