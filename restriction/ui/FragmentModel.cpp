/*
 * Shows a digest's fragments as a five-column table without copying them. The model holds a
 * pointer to the caller's vector and order_, which maps each row to a fragment index. SetFragments
 * resets the model with rows in fragment order, sort rebuilds order_ for the chosen column, and
 * FragmentAt, data and Text all read through order_, so copied text follows the order on screen.
 */
#include "restriction/ui/FragmentModel.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

using basepad::Fragment;

namespace {

QString EndText(const std::string& names) {
    return names.empty() ? QStringLiteral("-") : QString::fromStdString(names);
}

}  // namespace

FragmentModel::FragmentModel(QObject* parent) : QAbstractTableModel(parent) {}

void FragmentModel::SetFragments(const std::vector<Fragment>* fragments) {
    beginResetModel();
    fragments_ = fragments;
    // A null pointer gives a table with no rows.
    order_.resize(fragments_ ? fragments_->size() : 0);
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

const Fragment& FragmentModel::FragmentAt(int row) const { return At(order_[static_cast<std::size_t>(row)]); }

int FragmentModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FragmentModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FragmentModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Fragment& f = FragmentAt(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() <= Length ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case From: return QVariant::fromValue<qlonglong>(f.from);
        case To: return QVariant::fromValue<qlonglong>(f.to);
        case Length: return QVariant::fromValue<qlonglong>(f.length);
        case LeftEnd: return EndText(f.left);
        case RightEnd: return EndText(f.right);
        default: return {};
    }
}

QVariant FragmentModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers number the rows from 1 by their place on screen, not by fragment.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const captions[] = {"From", "To", "Length", "Left End", "Right End"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

void FragmentModel::sort(int column, Qt::SortOrder order) {
    // Ties on To or Length are broken by From. The From key has none, so the stable sort keeps
    // fragment order. Example: two 500 bp fragments starting at 10 and at 3 sort as 3, then 10.
    const auto key = [this, column](int i) -> std::pair<std::int64_t, std::int64_t> {
        const Fragment& f = At(i);
        switch (column) {
            case To: return {f.to, f.from};
            case Length: return {f.length, f.from};
            default: return {f.from, 0};
        }
    };
    emit layoutAboutToBeChanged();
    // order_ starts again from fragment order, so the result does not depend on any earlier sort.
    std::iota(order_.begin(), order_.end(), 0);
    if (column == LeftEnd || column == RightEnd) {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const Fragment& fa = At(a);
            const Fragment& fb = At(b);
            // End names are compared as strings; an empty name, which shows as "-", sorts first.
            return column == LeftEnd ? fa.left < fb.left : fa.right < fb.right;
        });
    } else {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) < key(b); });
    }
    // Descending is the ascending order reversed, so ties are reversed too.
    if (order == Qt::DescendingOrder) std::reverse(order_.begin(), order_.end());
    emit layoutChanged();
}

QString FragmentModel::Text(const std::vector<int>& rows) const {
    QString text = QStringLiteral("From\tTo\tLength\tLeft End\tRight End\n");
    const auto line = [&](int row) {
        const Fragment& f = FragmentAt(row);
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(f.from)
                    .arg(f.to)
                    .arg(f.length)
                    .arg(EndText(f.left), EndText(f.right));
    };
    // An empty list means every row, in the table's order; a given list is written in the order
    // given.
    if (rows.empty()) {
        for (int row = 0; row < rowCount(); ++row) line(row);
    } else {
        for (int row : rows) line(row);
    }
    return text;
}
