// The "Primer Pair List" window: the pairs of one pairing drawn against the
// scanned region, one 50-pixel item a pair, in a list that builds and paints
// only the items in view (Examine all pairs on a genome gives millions).
#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcr/Pairing.h"

class QHeaderView;
class QPushButton;
class TPCRList;

// The pairs of one pairing in four bytes a pair: the reverse row of each pair,
// and where each forward row's run of pairs starts (pairs come forward row by
// forward row). The reverse rows are kept in fixed blocks, so tens of
// millions of pairs are stored without ever being moved.
class PairTable {
public:
    // Pairs must arrive in the pairing's order.
    void Add(const basepad::PrimerPair& pair);
    [[nodiscard]] std::int64_t size() const { return size_; }
    [[nodiscard]] basepad::PrimerPair at(std::int64_t i) const;
    [[nodiscard]] std::size_t bytes() const;

private:
    static constexpr int kBlockBits = 18;
    static constexpr std::int64_t kBlock = std::int64_t{1} << kBlockBits;
    std::vector<std::vector<std::int32_t>> reverse_;
    std::vector<std::int32_t> forward_;  // forward row of each run
    std::vector<std::int64_t> start_;    // first pair of each run
    std::int64_t size_ = 0;
};

// Pairs `forward` with `reverse` by `rule` into a table. Rows in scan order
// (reverse rows by falling From) let the best-pairs rule look only at the
// reverse rows within reach of each forward row's product range.
[[nodiscard]] PairTable MakePairTable(const std::vector<basepad::PairingRow>& forward,
                                      const std::vector<basepad::PairingRow>& reverse, basepad::PairRule rule,
                                      std::int32_t productLength);

// What one item shows.
struct DrawnPair {
    std::int64_t forwardFrom = 0, reverseFrom = 0;
    std::string forwardSequence, reverseSequence;
    std::int64_t tmDifference = 0;
    std::int64_t regionStart = 1, regionLength = 0;  // s and n of the scale
};

// Draws one item into `item` (50 pixels high) with the scale bar, the red
// forward and blue reverse arrowheads, the positions, both sequences, the Tm
// difference and the product size.
void DrawPair(QPainter& painter, const QRect& item, const DrawnPair& pair, const QPalette& palette,
              bool selected);

class PairListModel : public QAbstractListModel {
    Q_OBJECT

public:
    PairListModel(TPCRList* list, PairTable table, QObject* parent = nullptr);

    [[nodiscard]] const PairTable& Pairs() const { return table_; }
    [[nodiscard]] std::optional<DrawnPair> Pair(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QPointer<TPCRList> list_;
    PairTable table_;
};

class PairDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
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

class TPairList : public QWidget {
    Q_OBJECT

public:
    TPairList(TPCRList* list, PairTable table, QWidget* parent = nullptr);

    [[nodiscard]] PairListModel* Model() const { return model_; }

    QHeaderView* HeaderControl1;
    PairView* ListBox1;
    QWidget* Panel1;
    QPushButton* Button2;

public slots:
    void Button2Click();

private:
    PairListModel* model_;
};
