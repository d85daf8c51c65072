// The fragments of a digest as a table model for the fragments window.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "restriction/Digest.h"

// The fragments of one digest as table rows, by default longest first. Only
// the rows in view are asked for, so a genome's digest opens at once.
class FragmentModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { From, To, Length, LeftEnd, RightEnd, ColumnCount };

    explicit FragmentModel(QObject* parent = nullptr);

    // Shows the fragments, which the caller keeps alive and unchanged while
    // they are shown (a genome's digest is not copied).
    void SetFragments(const std::vector<basepad::Fragment>* fragments);
    [[nodiscard]] const basepad::Fragment& FragmentAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The given rows (all when empty) as tab-separated text with a header
    // line, in the table's order; an end no enzyme made reads "-".
    [[nodiscard]] QString Text(const std::vector<int>& rows = {}) const;

private:
    [[nodiscard]] const basepad::Fragment& At(int index) const {
        return (*fragments_)[static_cast<std::size_t>(index)];
    }

    const std::vector<basepad::Fragment>* fragments_ = nullptr;
    std::vector<int> order_;  // row -> index into *fragments_
};
