// The features of a document as a table (key, name, location, strand,
// length), sortable and filtered by key and text. The model is virtual: it
// keeps one index per shown row and formats only the rows a view asks for,
// so half a million features scroll without delay.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "documents/SequenceDocument.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class FeatureTableModel : public QAbstractTableModel, private basepad::DocumentListener {
    Q_OBJECT

public:
    enum Column { KeyColumn, NameColumn, LocationColumn, StrandColumn, LengthColumn, ColumnCount };

    explicit FeatureTableModel(std::shared_ptr<basepad::SequenceDocument> document, QObject* parent = nullptr);
    ~FeatureTableModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Only features of this key (empty: all), and only those whose key, name
    // or location holds the text (case ignored).
    void SetFilter(const QString& key, const QString& text);
    // The feature (file-order index) a row shows.
    [[nodiscard]] std::size_t FeatureAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The row showing a feature, -1 when it is filtered out.
    [[nodiscard]] int RowOf(std::size_t feature) const;
    // The keys present, sorted.
    [[nodiscard]] QStringList Keys() const;

signals:
    void keysChanged();

private:
    void FeaturesChanged() override;
    void Rebuild();
    void SortRows();

    std::shared_ptr<basepad::SequenceDocument> document_;
    std::vector<std::uint32_t> rows_;
    std::size_t featureCount_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QString keyFilter_;
    QString textFilter_;
};

class FeaturePane : public QWidget {
    Q_OBJECT

public:
    explicit FeaturePane(std::shared_ptr<basepad::SequenceDocument> document, QWidget* parent = nullptr);

    // Where Add Feature takes its range from: [start, end), 0-based.
    void SetSelectionSource(std::function<std::pair<std::int64_t, std::int64_t>()> source) {
        selection_ = std::move(source);
    }

    // Selects the feature's row (filters permitting) and scrolls to it.
    void ShowFeature(std::size_t feature);

    QComboBox* KeyFilter;
    QLineEdit* TextFilter;
    QPushButton* AddButton;
    QPushButton* EditButton;
    QPushButton* DeleteButton;
    QTableView* Table;
    FeatureTableModel* Model;
    // The table's context menu: Translate Feature (a CDS's protein in a new
    // window), Edit, Delete.
    QAction* TranslateAction;
    QAction* EditAction;
    QAction* DeleteAction;

    void AddFeature();
    void EditFeature();
    void DeleteFeature();
    // The selected CDS's protein, through the window the pane sits in.
    void TranslateFeature();

signals:
    // A feature was clicked: its span [start, end), 0-based.
    void featureChosen(qint64 start, qint64 end);

private:
    [[nodiscard]] std::optional<std::size_t> CurrentFeature() const;
    void UpdateKeys();
    void UpdateActions();

    std::shared_ptr<basepad::SequenceDocument> document_;
    std::function<std::pair<std::int64_t, std::int64_t>()> selection_;
};
