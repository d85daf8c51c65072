// The enzyme list of a map window: the rows as a table model (only the name
// is editable) and the view that shows them.
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>

#include <string_view>
#include <vector>

#include "restriction/ClassicEnzymes.h"

class EnzymeListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, SiteColumn, CutsColumn, PositionsColumn, ColumnCount };

    // The rows of the enzyme table, name and site only.
    explicit EnzymeListModel(QObject* parent = nullptr);

    [[nodiscard]] const std::vector<basepad::EnzymeRow>& Rows() const { return rows_; }
    // Fills every row's Cuts and Positions from the upper-case sequence.
    void SearchAll(std::string_view upperSequence, bool circular = false);
    // Puts the rows in the order `sort` gives them; selected rows stay
    // selected (the view's selection follows its rows).
    void Reorder(void (*sort)(std::vector<basepad::EnzymeRow>&));
    // The row's four cells, whole, separated by tabs.
    [[nodiscard]] QString RowText(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    std::vector<basepad::EnzymeRow> rows_;
};

// A report-style list: whole rows selected, several at a time, the name
// edited in place.
class EnzymeListView : public QTreeView {
    Q_OBJECT

public:
    explicit EnzymeListView(QWidget* parent = nullptr);

    // Ends an edit in progress and keeps what was typed (a menu command reads
    // the names while the editor may still be open).
    void FinishEditing();
    // Copies the selected rows whole, one line each.
    void CopyRows();
    // Model rows that are selected, in list order.
    [[nodiscard]] std::vector<int> SelectedRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
