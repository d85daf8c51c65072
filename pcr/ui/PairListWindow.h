// The "Primer Pair List" window: the pairs of one pairing drawn against the
// scanned region (Examine all pairs on a genome gives millions). It reads its
// primer list's rows and nothing else of it, and goes when those rows go.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "pcr/PairTable.h"
#include "pcr/ui/PairView.h"
#include "pcr/ui/PrimerListModel.h"
#include "pcr/PrimerScan.h"

class QHeaderView;
class QPushButton;

// What a pair window reads of its primer list: the two lists its pairs index
// (rows are only ever added to them) and the region they were found in.
struct PairRows {
    const PrimerListModel* forward = nullptr;
    const PrimerListModel* reverse = nullptr;
    basepad::ScanRegion region;
};

class PairListModel : public QAbstractListModel {
    Q_OBJECT

public:
    PairListModel(const PairRows& rows, PairTable table, QObject* parent = nullptr);

    [[nodiscard]] const PairTable& Pairs() const { return table_; }
    [[nodiscard]] std::optional<DrawnPair> Pair(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QPointer<const PrimerListModel> forward_, reverse_;
    basepad::ScanRegion region_;
    PairTable table_;
};

class QLabel;

class PairListWindow : public QWidget {
    Q_OBJECT

public:
    // The window closes when rows.forward is destroyed, i.e. with its list.
    PairListWindow(const PairRows& rows, PairTable table, QWidget* parent = nullptr);

    [[nodiscard]] PairListModel* Model() const { return model_; }
    // Says in the window why it lists no pair.
    void ExplainEmpty(const QString& why);
    QLabel* EmptyNote = nullptr;

    QHeaderView* PairHeader;
    PairView* PairList;
    QWidget* ButtonPanel;
    QPushButton* CloseButton;

public slots:
    void CloseButtonClick();

private:
    PairListModel* model_;
};
