// The Enzymes chooser's rows and filters.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>

#include <cstddef>
#include <vector>

#include "restriction/EnzymeSets.h"

// Rows of the chooser: one per enzyme of the current set.
class EnzymeChooserModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Site, Cuts, Overhang, Suppliers, InSequence, Isoschizomers, ColumnCount };

    explicit EnzymeChooserModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The enzymes offered, their isoschizomer group names, and which of
    // them the rows show (indexes into `enzymes`, in row order).
    void SetEnzymes(const std::vector<basepad::CutEnzyme>* enzymes, std::vector<QString> groups);
    void SetRows(std::vector<std::size_t> rows);
    // Cut counts for every enzyme; empty while they are being counted.
    void SetCounts(std::vector<std::size_t> counts);

    [[nodiscard]] const std::vector<std::size_t>& RowEnzymes() const { return rows_; }
    [[nodiscard]] const std::vector<std::size_t>& Counts() const { return counts_; }
    [[nodiscard]] std::size_t EnzymeAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    [[nodiscard]] const basepad::CutEnzyme& EnzymeOfRow(int row) const { return (*enzymes_)[EnzymeAt(row)]; }
    [[nodiscard]] bool Checked(std::size_t enzyme) const { return enzyme < checked_.size() && checked_[enzyme]; }
    void SetChecked(std::size_t enzyme, bool on);
    void ClearChecks();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void ChecksChanged();

private:
    const std::vector<basepad::CutEnzyme>* enzymes_ = nullptr;
    std::vector<QString> groups_;
    std::vector<std::size_t> rows_;
    std::vector<std::size_t> counts_;
    std::vector<char> checked_;
};

// The chooser's filters: name text, supplier, site length, overhang, cuts.
class EnzymeFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum class End { Any, Five, Three, Blunt };
    enum class CutCount { Any, None, Once, Twice, OnceOrTwice, ThreeOrMore };

    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetFilters(QString name, char supplier, int siteLength, End end, CutCount cuts);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString name_;
    char supplier_ = 0;    // 0: any
    int siteLength_ = 0;   // 0: any; 8 stands for 8 or more
    End end_ = End::Any;
    CutCount cuts_ = CutCount::Any;
};
