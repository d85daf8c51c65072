/*
 * Shows the enzyme list as a checkable table and narrows it with a sort-filter proxy. The table
 * model does not own the enzymes: it keeps a pointer to the vector, a list of rows that pick
 * enzymes from it, and per-enzyme tick flags, cut counts and isoschizomer text, all indexed by
 * enzyme rather than by row. SetEnzymes clears the ticks and counts, SetRows chooses what the
 * table lists, and SetCounts fills the counts in later. The proxy reads the model's display text
 * and counts to accept rows, and sorts on the UserRole keys that data supplies.
 */
#include "restriction/ui/EnzymeChooserModels.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <QStringList>
#include <utility>

using basepad::CutEnzyme;

namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string Std(const QString& s) { return s.toStdString(); }

// Which end a cut leaves, from the cuts themselves: the top strand cut first
// leaves a 5' overhang.
EnzymeFilterModel::End EndOf(const CutEnzyme& e) {
    // Unknown cuts give Any, which EndText shows as "?", so such an enzyme passes no specific end
    // filter.
    if (!e.cutsKnown) return EnzymeFilterModel::End::Any;
    // Example: topCut 1 and bottomCut 5 give d = 4, a 5' overhang; equal cuts give blunt.
    const int d = e.bottomCut - e.topCut;
    return d > 0 ? EnzymeFilterModel::End::Five : d < 0 ? EnzymeFilterModel::End::Three : EnzymeFilterModel::End::Blunt;
}

// The suppliers by name ("New England Biolabs, Promega"); REBASE's one-letter
// codes go in the tooltip.
QString SupplierNames(const std::string& codes) {
    QStringList names;
    // Each character is one supplier code; a code not among the known suppliers is shown as the
    // letter itself.
    for (const char code : codes) {
        const auto& all = basepad::Suppliers();
        const auto it = std::find_if(all.begin(), all.end(), [code](const basepad::Supplier& s) { return s.code == code; });
        names << (it != all.end() ? Text(it->name) : QString(QLatin1Char(code)));
    }
    return names.join(QStringLiteral(", "));
}

QString EndText(const CutEnzyme& e) {
    switch (EndOf(e)) {
        case EnzymeFilterModel::End::Five: return QStringLiteral("5'");
        case EnzymeFilterModel::End::Three: return QStringLiteral("3'");
        case EnzymeFilterModel::End::Blunt: return QStringLiteral("blunt");
        default: return QStringLiteral("?");
    }
}

}  // namespace

// The vector must stay alive while the model uses it, and groups needs one entry per enzyme
// because data indexes it by enzyme. Rows and counts are cleared, so the table stays empty until
// SetRows and shows "..." until SetCounts.
void EnzymeChooserModel::SetEnzymes(const std::vector<CutEnzyme>* enzymes, std::vector<QString> groups) {
    beginResetModel();
    enzymes_ = enzymes;
    groups_ = std::move(groups);
    rows_.clear();
    counts_.clear();
    // A null list leaves no tick flags at all.
    checked_.assign(enzymes ? enzymes->size() : 0, 0);
    endResetModel();
    emit ChecksChanged();
}

void EnzymeChooserModel::SetRows(std::vector<std::size_t> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void EnzymeChooserModel::SetCounts(std::vector<std::size_t> counts) {
    counts_ = std::move(counts);
    // Signals a data change over the whole table rather than a reset, so views keep their rows and
    // sort while counts fill in.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void EnzymeChooserModel::SetChecked(std::size_t enzyme, bool on) {
    // An out-of-range index or an unchanged tick returns without a signal, so ChecksChanged fires
    // only on a real change.
    if (enzyme >= checked_.size() || bool(checked_[enzyme]) == on) return;
    checked_[enzyme] = on;
    // An enzyme can be ticked while it is not listed; only a listed row needs repainting, and it
    // is found by a linear search.
    const auto at = std::find(rows_.begin(), rows_.end(), enzyme);
    if (at != rows_.end()) {
        const int row = static_cast<int>(at - rows_.begin());
        emit dataChanged(index(row, Name), index(row, Name), {Qt::CheckStateRole});
    }
    emit ChecksChanged();
}

void EnzymeChooserModel::ClearChecks() {
    std::fill(checked_.begin(), checked_.end(), 0);
    // ChecksChanged fires even when nothing had been ticked.
    if (!rows_.empty()) emit dataChanged(index(0, Name), index(rowCount() - 1, Name), {Qt::CheckStateRole});
    emit ChecksChanged();
}

int EnzymeChooserModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EnzymeChooserModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant EnzymeChooserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !enzymes_) return {};
    const std::size_t i = EnzymeAt(index.row());
    const CutEnzyme& e = (*enzymes_)[i];
    // Ticks live per enzyme, not per row, so they survive a new SetRows.
    if (role == Qt::CheckStateRole && index.column() == Name) return checked_[i] ? Qt::Checked : Qt::Unchecked;
    // Site sorts by site length; InSequence sorts by count, with -1 before the counts arrive so
    // those rows sort ahead of zero. Other columns fall back to the display text.
    if (role == Qt::UserRole) {
        // Sort keys.
        switch (index.column()) {
            case Site: return static_cast<int>(e.site.size());
            case InSequence: return counts_.empty() ? -1 : static_cast<qlonglong>(counts_[i]);
            default: break;
        }
        return data(index, Qt::DisplayRole);
    }
    if (role == Qt::ToolTipRole && index.column() == Suppliers && !e.suppliers.empty())
        return QStringLiteral("REBASE supplier codes: ") + Text(e.suppliers);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        // The " *" mark on custom enzymes is also part of the text the name filter searches.
        case Name: return Text(e.name) + (e.custom ? QStringLiteral(" *") : QString());
        case Site: return Text(e.site);
        case Cuts: return e.cutsKnown ? Text(basepad::CutsText(e)) : QStringLiteral("?");
        case Overhang: return EndText(e);
        case Suppliers: return SupplierNames(e.suppliers);
        case InSequence: return counts_.empty() ? QStringLiteral("...") : QString::number(counts_[i]);
        case Isoschizomers: return groups_[i];
        default: return {};
    }
}

QVariant EnzymeChooserModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case Name: return QStringLiteral("Name");
        case Site: return QStringLiteral("Site");
        case Cuts: return QStringLiteral("Cuts");
        case Overhang: return QStringLiteral("Ends");
        case Suppliers: return QStringLiteral("Suppliers");
        case InSequence: return QStringLiteral("Cuts here");
        case Isoschizomers: return QStringLiteral("Isoschizomer of");
        default: return {};
    }
}

Qt::ItemFlags EnzymeChooserModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the Name column is checkable; setData likewise refuses other columns and roles.
    if (index.column() == Name) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool EnzymeChooserModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Name) return false;
    SetChecked(EnzymeAt(index.row()), value.toInt() == Qt::Checked);
    return true;
}

// ---- filters

void EnzymeFilterModel::SetFilters(QString name, char supplier, int siteLength, End end, CutCount cuts) {
    // The filter text is folded once here, so each row only folds its own name.
    name_ = QString::fromStdString(basepad::FoldedName(Std(name)));
    supplier_ = supplier;
    siteLength_ = siteLength;
    end_ = end;
    cuts_ = cuts;
    invalidateFilter();
}

bool EnzymeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const EnzymeChooserModel*>(sourceModel());
    const QModelIndex name = model->index(sourceRow, EnzymeChooserModel::Name);
    const std::size_t i = model->EnzymeAt(sourceRow);
    const QString site = model->data(model->index(sourceRow, EnzymeChooserModel::Site), Qt::DisplayRole).toString();
    // A row passes when its folded display name contains the folded filter as a substring.
    if (!name_.isEmpty() &&
        !QString::fromStdString(basepad::FoldedName(Std(model->data(name, Qt::DisplayRole).toString())))
             .contains(name_))
        return false;
    if (supplier_ && model->EnzymeOfRow(sourceRow).suppliers.find(supplier_) == std::string::npos) return false;
    // A length of 8 means "8 or longer": 6 keeps only six-letter sites, 8 keeps sites of 8, 10 and
    // more.
    if (siteLength_ && (siteLength_ >= 8 ? site.size() < 8 : site.size() != siteLength_)) return false;
    // Compares the Ends column text, so an enzyme shown as "?" never matches.
    if (end_ != End::Any) {
        const QString end = model->data(model->index(sourceRow, EnzymeChooserModel::Overhang), Qt::DisplayRole).toString();
        const QString wanted = end_ == End::Five ? QStringLiteral("5'") : end_ == End::Three ? QStringLiteral("3'") : QStringLiteral("blunt");
        if (end != wanted) return false;
    }
    // Until counts arrive the cut filter is skipped and every row passes it; once they do, this
    // test decides the row because it is the last one.
    if (cuts_ != CutCount::Any && !model->Counts().empty()) {
        const std::size_t n = model->Counts()[i];
        switch (cuts_) {
            case CutCount::None: return n == 0;
            case CutCount::Once: return n == 1;
            case CutCount::Twice: return n == 2;
            case CutCount::OnceOrTwice: return n == 1 || n == 2;
            case CutCount::ThreeOrMore: return n >= 3;
            default: break;
        }
    }
    return true;
}

bool EnzymeFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(Qt::UserRole), b = right.data(Qt::UserRole);
    // Text keys compare case-insensitively; numeric keys compare as 64-bit integers, so a count of
    // 10 sorts after 9.
    if (a.typeId() == QMetaType::QString) return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    return a.toLongLong() < b.toLongLong();
}

