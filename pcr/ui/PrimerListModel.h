// The rows of one primer list as a table model.
#pragma once

#include <QAbstractTableModel>
#include <QHash>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcr/Pairing.h"
#include "pcr/PrimerScan.h"

// The rows of one list, kept compact (a genome gives tens of thousands, a
// chromosome millions): the sequences share one buffer.
class PrimerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PrimerListModel(bool reverse, QObject* parent = nullptr);

    // Stores a numbered candidate; views see it after Commit().
    void Append(const basepad::PrimerCandidate& candidate);
    void Commit();

    [[nodiscard]] basepad::PrimerCandidate Candidate(int row) const;
    // The row's seven texts as shown (an edited No. included), for printing.
    [[nodiscard]] std::vector<std::string> Cells(int row) const;
    [[nodiscard]] std::vector<basepad::PairingRow> PairingRows() const;
    [[nodiscard]] std::int64_t From(int row) const { return rows_[static_cast<std::size_t>(row)].from; }
    [[nodiscard]] std::string_view Sequence(int row) const;
    [[nodiscard]] std::optional<std::int32_t> Tm(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct Row {
        std::int64_t number;
        std::int64_t from;
        std::uint64_t offset;  // of the sequence in text_
        std::int32_t length;
        std::int32_t tm;  // kNoTm when there is none
        std::uint32_t sequenceLength;
        double deltaG;
    };
    static constexpr std::int32_t kNoTm = INT32_MIN;

    bool reverse_;
    std::vector<Row> rows_;
    std::string text_;
    int committed_ = 0;
    QHash<int, QString> editedNumbers_;
};
