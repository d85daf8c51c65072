// The drawing of a primer pair list: one 50-pixel item a pair, with the scale
// bar of the scanned region and the two arrowheads, in a list that builds and
// paints only the items in view.
#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAbstractItemModel;

// What one item shows.
struct DrawnPair {
    std::int64_t forwardFrom = 0, reverseFrom = 0;
    std::string forwardSequence, reverseSequence;
    std::int64_t tmDifference = 0;
    std::int64_t regionStart = 1, regionLength = 0;  // s and n of the scale
};

// Bases from the forward primer's first base to the reverse primer's, both
// included.
inline std::int64_t ProductLength(const DrawnPair& pair) { return pair.reverseFrom - pair.forwardFrom + 1; }

// Draws one item into `item` (50 pixels high) with the scale bar, the red
// forward and blue reverse arrowheads, the positions, both sequences, the Tm
// difference and the product size.
void DrawPair(QPainter& painter, const QRect& item, const DrawnPair& pair, const QPalette& palette,
              bool selected);

// Paints the pair `pairs` gives for an item's row (nothing where it gives none).
class PairDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    using PairReader = std::function<std::optional<DrawnPair>(int row)>;
    explicit PairDelegate(PairReader pairs, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PairReader pairs_;
};

// A list of uniform items that asks the delegate to paint the visible ones.
// It scrolls by items, so its range does not overflow at tens of millions.
class PairView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 50;

    explicit PairView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model);
    void setItemDelegate(QAbstractItemDelegate* delegate);
    [[nodiscard]] QAbstractItemModel* model() const { return model_; }
    [[nodiscard]] int count() const;
    [[nodiscard]] int currentRow() const { return current_; }
    void setCurrentRow(int row);
    [[nodiscard]] int firstVisibleRow() const;
    [[nodiscard]] int visibleRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateRange();

    QAbstractItemModel* model_ = nullptr;
    QAbstractItemDelegate* delegate_ = nullptr;
    int current_ = -1;
};
