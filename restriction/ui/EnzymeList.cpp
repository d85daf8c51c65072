/*
 * Shows the enzyme table as a four-column Qt table model and a tree view set up as a flat list
 * that selects whole rows. The model owns its rows. SearchAll fills cuts and positions in place,
 * Reorder puts the rows in the order of a caller's sort function and moves persistent indexes so
 * selections follow, and setData accepts edits of the name only. Long position lists are cut at a
 * comma for cells and tooltips. RowText gives the whole row, and the view's Copy action and its
 * Ctrl+C handling both use it to put one line per selected row on the clipboard.
 */
#include "restriction/ui/EnzymeList.h"
#include "restriction/Digest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <string>

using basepad::EnzymeRow;

namespace {

// A frequent enzyme on a genome has megabytes of positions; a cell shows the
// start of the list (more than any screen is wide) and a tooltip a few lines.
constexpr std::size_t kCellCharacters = 1000;
// A tooltip takes at most this many characters of the list, broken into lines of at most
// kTipLineCharacters, each ending after a comma where one falls inside the limit.
constexpr std::size_t kTipCharacters = 700;
constexpr std::size_t kTipLineCharacters = 90;
// A single ellipsis character marks text that was cut short.
const QChar kEllipsis(0x2026);

// The first characters of the list, cut after a comma.
std::string_view Head(std::string_view positions, std::size_t limit) {
    // A list that already fits is returned whole.
    if (positions.size() <= limit) return positions;
    // rfind from limit - 1 finds the last comma within the first limit characters, and the comma
    // is kept; with no comma the text is cut at exactly limit. Example: "10,200,3000" with limit 5
    // finds the comma at index 2 and gives "10,".
    const std::size_t comma = positions.rfind(',', limit - 1);
    return positions.substr(0, comma == std::string_view::npos ? limit : comma + 1);
}

// Each byte becomes one character, so names, sites and positions are never decoded as multi-byte
// text.
QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QString CellText(const std::string& positions) {
    const std::string_view head = Head(positions, kCellCharacters);
    QString text = Latin1(head);
    // The ellipsis is added only when Head dropped part of the list.
    if (head.size() < positions.size()) text += kEllipsis;
    return text;
}

QString TipText(const EnzymeRow& row) {
    const std::string_view head = Head(row.Positions, kTipCharacters);
    QString tip;
    std::string_view rest = head;
    // Each pass takes a line that is never empty (it runs to a comma or to the limit), so the loop
    // always shrinks rest and ends.
    while (!rest.empty()) {
        const std::string_view line = Head(rest, kTipLineCharacters);
        if (!tip.isEmpty()) tip += QLatin1Char('\n');
        tip += Latin1(line);
        rest.remove_prefix(line.size());
    }
    // When the tooltip shows only part of the list, a last line gives the total from Cuts and
    // points to Copy for the rest.
    if (head.size() < row.Positions.size())
        tip += QLatin1Char('\n') + kEllipsis +
               QCoreApplication::translate("EnzymeListModel", " %1 sites in all; Copy (Ctrl+C) takes the whole list")
                   .arg(Latin1(row.Cuts));
    return tip;
}

}  // namespace

EnzymeListModel::EnzymeListModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(basepad::EnzymeTableRows()) {}

void EnzymeListModel::SearchAll(std::string_view upperSequence, bool circular) {
    // The signal spans Cuts through Positions, the columns the search fills. With no rows there is
    // no valid index range, so nothing is emitted.
    basepad::SearchAllRows(rows_, upperSequence, circular);
    if (!rows_.empty()) emit dataChanged(index(0, CutsColumn), index(rowCount() - 1, PositionsColumn));
}

void EnzymeListModel::Reorder(void (*sort)(std::vector<EnzymeRow>&)) {
    // The sort sees only what it compares (name and cuts) and the old row
    // number in place of the site, which gives the permutation.
    std::vector<EnzymeRow> keys;
    keys.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        keys.push_back(EnzymeRow{rows_[i].Name, std::to_string(i), rows_[i].Cuts, {}});
    sort(keys);

    // Views are told before rows_ changes, and the persistent indexes are moved before
    // layoutChanged, so selection and current item follow their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(rows_.size());
    std::vector<EnzymeRow> sorted;
    sorted.reserve(rows_.size());
    // Position k in the sorted keys holds row k of the new order, and its Site gives the row it
    // came from. Example: if the keys come back as old rows 2, 0, 1, then newRow[2] = 0, newRow[0]
    // = 1 and newRow[1] = 2. Rows are moved out of rows_, so rows_ is replaced at once.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto old = static_cast<std::size_t>(std::stoul(keys[k].Site));
        newRow[old] = static_cast<int>(k);
        sorted.push_back(std::move(rows_[old]));
    }
    rows_ = std::move(sorted);
    // The persistent indexes include the view's selection; each is remapped through newRow and
    // keeps its column.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) to << index(newRow[static_cast<std::size_t>(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString EnzymeListModel::RowText(int row) const {
    // Unlike the cell, this uses the whole Positions text, so a copy is never cut short.
    const EnzymeRow& r = rows_[static_cast<std::size_t>(row)];
    return Latin1(r.Name) + QLatin1Char('\t') + Latin1(r.Site) + QLatin1Char('\t') + Latin1(r.Cuts) +
           QLatin1Char('\t') + Latin1(r.Positions);
}

int EnzymeListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EnzymeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant EnzymeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const EnzymeRow& row = rows_[static_cast<std::size_t>(index.row())];
    // EditRole returns the same text, so an editor opens holding the current name.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
            case NameColumn: return Latin1(row.Name);
            case SiteColumn: return Latin1(row.Site);
            case CutsColumn: return Latin1(row.Cuts);
            case PositionsColumn: return CellText(row.Positions);
            default: return {};
        }
    }
    // A tooltip is offered only on a Positions cell that has positions.
    if (role == Qt::ToolTipRole && index.column() == PositionsColumn && !row.Positions.empty()) return TipText(row);
    return {};
}

QVariant EnzymeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NameColumn: return QStringLiteral("RE Name");
        case SiteColumn: return QStringLiteral("RE Site");
        case CutsColumn: return QStringLiteral("Cuts");
        case PositionsColumn: return QStringLiteral("Cutting Position");
        default: return {};
    }
}

Qt::ItemFlags EnzymeListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the name can be edited, which matches what setData accepts.
    if (index.column() == NameColumn) flags |= Qt::ItemIsEditable;
    return flags;
}

bool EnzymeListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != NameColumn || role != Qt::EditRole) return false;
    // One byte a character, as the map writes names column by column.
    rows_[static_cast<std::size_t>(index.row())].Name = value.toString().toLatin1().toStdString();
    // Only the edited cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

EnzymeListView::EnzymeListView(QWidget* parent) : QTreeView(parent) {
    // With no root decoration and no expanding, the tree view behaves as a plain multi-column
    // list.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setTextElideMode(Qt::ElideRight);
    // The view never sorts itself; row order comes only from the model's Reorder.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);

    auto* copy = new QAction(tr("&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut fires the action only while this view has focus. ActionsContextMenu below
    // lists it in the right-click menu.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &EnzymeListView::CopyRows);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void EnzymeListView::FinishEditing() {
    // With no editor open there is nothing to commit.
    if (state() != QAbstractItemView::EditingState) return;
    // The open editor is a child of the viewport; the view ignores any other.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // commitData passes the typed text to the model through setData before the editor is
        // closed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

std::vector<int> EnzymeListView::SelectedRows() const {
    std::vector<int> rows;
    // Without a model or a selection model the result is empty.
    if (!model() || !selectionModel()) return rows;
    // Every model row is asked in turn, so the rows come out in ascending model order.
    for (int r = 0; r < model()->rowCount(); ++r)
        if (selectionModel()->isRowSelected(r, {})) rows.push_back(r);
    return rows;
}

void EnzymeListView::CopyRows() {
    // Copying works only when the model is an EnzymeListModel; with any other model it does
    // nothing.
    auto* list = qobject_cast<EnzymeListModel*>(model());
    if (!list) return;
    QStringList lines;
    for (int r : SelectedRows()) lines << list->RowText(r);
    // An empty selection leaves the clipboard as it was.
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void EnzymeListView::keyPressEvent(QKeyEvent* event) {
    // The copy key is handled here and returns, so the base view's own handling of that key never
    // runs.
    if (event->matches(QKeySequence::Copy)) {
        CopyRows();
        return;
    }
    QTreeView::keyPressEvent(event);
}
