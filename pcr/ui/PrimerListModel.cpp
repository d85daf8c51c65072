/*
 * Holds one primer list as fixed-size rows_ entries with every sequence appended to the single
 * string text_, each row keeping its offset and length there. Append stores a candidate out of
 * sight; Commit announces the rows added since the last commit, and rowCount, data and PairingRows
 * see committed rows alone. Candidate rebuilds a full PrimerCandidate from a row, and Cells
 * formats it and substitutes any number edited through setData.
 */
#include "pcr/ui/PrimerListModel.h"

#include <algorithm>

#include "platform/LocaleNumbers.h"

using basepad::PrimerCandidate;

PrimerListModel::PrimerListModel(bool reverse, QObject* parent) : QAbstractTableModel(parent), reverse_(reverse) {}

void PrimerListModel::Append(const PrimerCandidate& c) {
    // The offset is text_'s size before the append, so the sequence lands at [offset, offset +
    // size); a missing Tm is stored as kNoTm.
    rows_.push_back({c.number, c.from, text_.size(), static_cast<std::int32_t>(c.length), c.tm ? *c.tm : kNoTm,
                     static_cast<std::uint32_t>(c.sequence.size()), c.deltaG});
    text_ += c.sequence;
}

void PrimerListModel::Commit() {
    // Views take int rows, so the count is capped at INT_MAX; with nothing new since the last call
    // no signal goes out.
    const int size = static_cast<int>(std::min<std::size_t>(rows_.size(), INT_MAX));
    if (size == committed_) return;
    // Announces rows committed_..size - 1: 10 committed and 25 stored inserts rows 10 to 24.
    beginInsertRows({}, committed_, size - 1);
    committed_ = size;
    endInsertRows();
}

PrimerCandidate PrimerListModel::Candidate(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    PrimerCandidate c;
    c.reverse = reverse_;
    c.number = r.number;
    c.sequence = text_.substr(r.offset, r.sequenceLength);
    c.length = r.length;
    c.from = r.from;
    // A reverse primer counts down from its position: from 500 and length 20 give to 480 here, and
    // 520 for a forward one.
    c.to = reverse_ ? r.from - r.length : r.from + r.length;
    if (r.tm != kNoTm) c.tm = r.tm;
    c.deltaG = r.deltaG;
    return c;
}

std::vector<std::string> PrimerListModel::Cells(int row) const {
    std::vector<std::string> cells = basepad::CandidateCells(Candidate(row));
    // An edited number replaces the No. text of column 0; the other cells come from the candidate.
    if (const auto edited = editedNumbers_.constFind(row); edited != editedNumbers_.cend())
        cells[0] = edited->toStdString();
    return cells;
}

std::vector<basepad::PairingRow> PrimerListModel::PairingRows() const {
    std::vector<basepad::PairingRow> out;
    out.reserve(static_cast<std::size_t>(committed_));
    for (int i = 0; i < committed_; ++i) {
        const Row& r = rows_[static_cast<std::size_t>(i)];
        out.push_back({r.from, r.length, r.tm == kNoTm ? std::nullopt : std::optional<std::int32_t>(r.tm)});
    }
    return out;
}

std::string_view PrimerListModel::Sequence(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return std::string_view(text_).substr(r.offset, r.sequenceLength);
}

std::optional<std::int32_t> PrimerListModel::Tm(int row) const {
    const std::int32_t tm = rows_[static_cast<std::size_t>(row)].tm;
    return tm == kNoTm ? std::nullopt : std::optional<std::int32_t>(tm);
}

int PrimerListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : committed_; }

int PrimerListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QVariant PrimerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= committed_) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 3) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Delta G as the user's locale writes decimals.
    return LocaleDecimalText(Cells(index.row())[static_cast<std::size_t>(index.column())]);
}

QVariant PrimerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole && section == 3) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // Section 1 has no fixed title: it names the list's direction instead.
    static const char* const titles[] = {"No.", nullptr, "Length", "From", "To", "Tm", "Delta G"};
    if (section == 1) return reverse_ ? QStringLiteral("Reverse Primer List") : QStringLiteral("Forward Primer List");
    return section >= 0 && section < 7 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags PrimerListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The number may be edited in place, as in any report list; nothing reads it back.
    if (index.column() == 0) f |= Qt::ItemIsEditable;
    return f;
}

bool PrimerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 0 || index.row() >= committed_) return false;
    // The edit is kept by row in editedNumbers_ and shown through Cells; the stored candidate
    // number is left unchanged.
    editedNumbers_[index.row()] = value.toString();
    emit dataChanged(index, index);
    return true;
}
