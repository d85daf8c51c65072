/*
 * Shows a document's features as a sortable table that can be filtered by key and text, inside a
 * pane with filter controls, buttons and a context menu. The model keeps only a list of file-order
 * feature indices, one per visible row, and formats each cell when the view asks for it. The
 * document tells the model about edits through FeaturesChanged. That call either repaints every
 * row or rebuilds the rows and emits keysChanged, which makes the pane refill its key list.
 * Rebuild always finishes by calling SortRows, so the chosen column and order carry over to new
 * rows. The pane turns the selected row back into a feature index with FeatureAt before it asks
 * the document to edit, replace or remove that feature.
 */
#include "documents/ui/FeaturePane.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

#include "analysis/ui/TranslateDialog.h"
#include "documents/ui/FeatureDialog.h"
#include "documents/ui/SequenceWindow.h"
#include "platform/Prompts.h"

namespace {

using basepad::Feature;
using basepad::FeatureLocation;

// The bases a feature covers, its parts spliced.
std::int64_t SplicedLength(const FeatureLocation& location, std::int64_t sequenceLength) {
    // Adds up only local parts. PartSpans may give a part up to two spans and reports how many in
    // n. Each span adds end minus start: spans (0,10) and (20,30) give 10 + 10 = 20.
    std::int64_t total = 0;
    for (const auto& part : location.parts) {
        // A part that is not local adds nothing to the length.
        if (!part.IsLocal()) continue;
        std::int64_t spans[2][2];
        const int n = basepad::PartSpans(part, sequenceLength, spans);
        for (int i = 0; i < n; ++i) total += spans[i][1] - spans[i][0];
    }
    return total;
}

// Any strand value other than these three shows as an empty cell.
QString StrandText(basepad::Strand strand) {
    switch (strand) {
    case basepad::Strand::Plus:
        return QStringLiteral("+");
    case basepad::Strand::Minus:
        return QStringLiteral("-");
    case basepad::Strand::Mixed:
        return QStringLiteral("mixed");
    default:
        return {};
    }
}

// Marks an unparsed location, so its formatted text is not read as a parsed one.
QString LocationText(const Feature& f) {
    QString text = QString::fromStdString(f.location.Format());
    if (f.location.unparsed) text += QStringLiteral("  (unparsed)");
    return text;
}

}  // namespace

// Registers as a listener before the first Rebuild, so the rows match the features that exist now.
FeatureTableModel::FeatureTableModel(std::shared_ptr<basepad::SequenceDocument> document, QObject* parent)
    : QAbstractTableModel(parent), document_(std::move(document)) {
    document_->AddListener(this);
    Rebuild();
}

// The document is shared and can outlive this model, so the listener must be removed here.
FeatureTableModel::~FeatureTableModel() { document_->RemoveListener(this); }

int FeatureTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: no index has child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FeatureTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FeatureTableModel::data(const QModelIndex& index, int role) const {
    // Returns an empty value for a row past the list, or for a stored index that no longer names a
    // feature.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const std::size_t i = rows_[static_cast<std::size_t>(index.row())];
    if (i >= document_->Features().size()) return {};
    const Feature& f = document_->Features().At(i);
    // The Length column is right-aligned before any other role is looked at.
    if (role == Qt::TextAlignmentRole && index.column() == LengthColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A location that does not fit the sequence still shows its text. Its tooltip and warning icon
    // give the sequence length, for example "(1..4361)".
    if (index.column() == LocationColumn && (role == Qt::ToolTipRole || role == Qt::DecorationRole) &&
        !basepad::FitsSequence(f.location, document_->Length())) {
        // Listed with a mark, drawn nowhere.
        if (role == Qt::DecorationRole) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return LocationText(f) + QStringLiteral(": outside the sequence (1..%1), not drawn").arg(document_->Length());
    }
    if (role == Qt::ToolTipRole && index.column() == LocationColumn) return LocationText(f);
    // Every role apart from the ones above ends here with an empty value.
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case KeyColumn:
        return QString::fromStdString(f.key);
    case NameColumn:
        return QString::fromStdString(f.ShortName());
    case LocationColumn:
        return LocationText(f);
    case StrandColumn:
        return StrandText(f.location.GetStrand());
    case LengthColumn:
        // An unparsed location leaves Length empty instead of giving a computed number.
        return f.location.unparsed ? QVariant() : QVariant::fromValue(SplicedLength(f.location, document_->Length()));
    default:
        return {};
    }
}

QVariant FeatureTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number the rows from 1, and horizontal titles follow the Column enum. A
    // section out of range gets an empty value.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const names[] = {"Key", "Name", "Location", "Strand", "Length"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

// Keeps the column and order so that later rebuilds sort the same way. Column -1 means file order.
// Any row can move, so the whole model is reset.
void FeatureTableModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    order_ = order;
    beginResetModel();
    SortRows();
    endResetModel();
}

void FeatureTableModel::SetFilter(const QString& key, const QString& text) {
    // An unchanged filter returns early, which avoids a reset and keeps the selection.
    if (key == keyFilter_ && text == textFilter_) return;
    keyFilter_ = key;
    textFilter_ = text;
    beginResetModel();
    Rebuild();
    endResetModel();
}

int FeatureTableModel::RowOf(std::size_t feature) const {
    // Linear search through the shown rows; gives -1 when the feature is filtered out.
    const auto at = std::find(rows_.begin(), rows_.end(), static_cast<std::uint32_t>(feature));
    return at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
}

QStringList FeatureTableModel::Keys() const {
    // The std::set removes duplicate keys and sorts them byte-wise. Every feature is counted,
    // whatever the filters.
    std::set<std::string> keys;
    const basepad::FeatureTable& table = document_->Features();
    for (std::size_t i = 0; i < table.size(); ++i) keys.insert(table.At(i).key);
    QStringList out;
    for (const std::string& key : keys) out << QString::fromStdString(key);
    return out;
}

// An edit that keeps the count only moves coordinates: the rows stay and the
// view repaints what it shows. Anything else builds the rows again.
void FeatureTableModel::FeaturesChanged() {
    const std::size_t count = document_->Features().size();
    // With a filter on, an edit may take a feature in or out of it: the rows
    // are built again.
    if (count == featureCount_ && count > 0 && keyFilter_.isEmpty() && textFilter_.isEmpty()) {
        // The count > 0 condition keeps rowCount() - 1 from being -1 and so giving an invalid
        // index.
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        return;
    }
    // Keys may have appeared or gone, so keysChanged follows the reset.
    beginResetModel();
    Rebuild();
    endResetModel();
    emit keysChanged();
}

void FeatureTableModel::Rebuild() {
    const basepad::FeatureTable& table = document_->Features();
    // Recorded so that FeaturesChanged can tell whether the count changed since this build.
    featureCount_ = table.size();
    rows_.clear();
    const std::string key = keyFilter_.toStdString();
    // Plain ASCII text is matched on the bytes (no QString per row); other
    // text goes through Qt's case folding.
    const QByteArray needle = textFilter_.toLower().toUtf8();
    bool ascii = true;
    // A single byte of 0x80 or more, which is part of a multi-byte UTF-8 character, sends every
    // match through QString.
    for (const char c : needle) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const auto holds = [&](std::string_view hay) {
        if (!ascii) return QString::fromUtf8(hay.data(), static_cast<qsizetype>(hay.size())).contains(textFilter_, Qt::CaseInsensitive);
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                           [&](char h, char n) { return lower(h) == n; }) != hay.end();
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Feature& f = table.At(i);
        // The key filter needs the whole key to match exactly.
        if (!key.empty() && f.key != key) continue;
        // An empty needle lets every feature through. Qualifiers are searched only when key, name
        // and location all miss.
        if (!needle.isEmpty() && !holds(f.key) && !holds(f.Name()) && !holds(f.location.Format())) {
            // Any qualifier's value too: a /product, a /db_xref, a /note.
            const auto qualifiers = f.Qualifiers();
            if (std::none_of(qualifiers.begin(), qualifiers.end(),
                             [&](const Feature::Qualifier& q) { return holds(q.value); }))
                continue;
        }
        // Indices are added in ascending order, so before sorting the rows are in file order.
        rows_.push_back(static_cast<std::uint32_t>(i));
    }
    SortRows();
}

// Sorted by a key computed once per row; ties keep file order.
void FeatureTableModel::SortRows() {
    // Sorts the rows back into file order, for example after a column sort is cleared.
    if (sortColumn_ < 0) {
        std::sort(rows_.begin(), rows_.end());  // file order
        return;
    }
    const basepad::FeatureTable& table = document_->Features();
    const std::int64_t length = document_->Length();
    // The sort keys are indexed by feature, not by row, and only shown rows are filled in. Each
    // column fills one half of the pair, and the other half stays equal for every row.
    std::vector<std::pair<std::string, std::int64_t>> keys(table.size());
    for (const std::uint32_t i : rows_) {
        const Feature& f = table.At(i);
        switch (sortColumn_) {
        case KeyColumn:
            keys[i].first = f.key;
            break;
        case NameColumn:
            keys[i].first = f.ShortName();
            break;
        case StrandColumn:
            // Strands are compared by their enum values.
            keys[i].second = static_cast<std::int64_t>(f.location.GetStrand());
            break;
        case LengthColumn:
            keys[i].second = SplicedLength(f.location, length);
            break;
        default:
            // Covers the Location column. A feature with no local parts gets -1, so it comes first
            // in ascending order.
            keys[i].second = f.location.HasLocalParts() ? f.location.Start() : -1;
            break;
        }
    }
    // Rows with equal keys keep their current relative order; straight after Rebuild that order is
    // file order.
    std::stable_sort(rows_.begin(), rows_.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    if (order_ == Qt::DescendingOrder) {
        // Reversed, ties still in file order.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
    }
}

// --- the pane ----------------------------------------------------------------

FeaturePane::FeaturePane(std::shared_ptr<basepad::SequenceDocument> document, QWidget* parent)
    : QWidget(parent), document_(std::move(document)) {
    setObjectName(QStringLiteral("FeaturePane"));
    setAccessibleName(QStringLiteral("Features"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    // The items are filled by UpdateKeys. Each item's data holds its key, and the data is empty
    // for "All keys".
    KeyFilter = new QComboBox(this);
    KeyFilter->setObjectName(QStringLiteral("KeyFilter"));
    KeyFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TextFilter = new QLineEdit(this);
    TextFilter->setObjectName(QStringLiteral("TextFilter"));
    TextFilter->setPlaceholderText(QStringLiteral("Filter"));
    TextFilter->setClearButtonEnabled(true);
    // Alt+A and Alt+E belong to the Analysis and Edit menus.
    AddButton = new QPushButton(QStringLiteral("A&dd Feature"), this);
    EditButton = new QPushButton(QStringLiteral("Ed&it..."), this);
    DeleteButton = new QPushButton(QStringLiteral("De&lete"), this);
    bar->addWidget(KeyFilter);
    bar->addWidget(TextFilter, 1);
    bar->addWidget(AddButton);
    bar->addWidget(EditButton);
    bar->addWidget(DeleteButton);
    layout->addLayout(bar);

    Model = new FeatureTableModel(document_, this);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("FeatureTable"));
    Table->setModel(Model);
    // One whole row is selected at a time. Cells cannot be edited in place, because edits go
    // through FeatureDialog.
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->verticalHeader()->setVisible(false);
    // Fixed row heights: the view never measures its rows.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is one line of the table font plus 4 pixels.
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Key and Name wide enough for what they hold ("misc_difference", a gene's
    // product); Length narrow.
    Table->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics metrics = Table->fontMetrics();
    // Each width below is its sample text plus two widths of 'M'.
    const int pad = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    Table->setColumnWidth(FeatureTableModel::KeyColumn, metrics.horizontalAdvance(QStringLiteral("misc_difference")) + pad);
    Table->setColumnWidth(FeatureTableModel::NameColumn, metrics.horizontalAdvance(QStringLiteral("tetracycline resistance")) + pad);
    Table->setColumnWidth(FeatureTableModel::LocationColumn, metrics.horizontalAdvance(QStringLiteral("complement(3293..4153)")) + pad);
    Table->setColumnWidth(FeatureTableModel::StrandColumn, metrics.horizontalAdvance(QStringLiteral("Strand")) + pad);
    Table->setColumnWidth(FeatureTableModel::LengthColumn, metrics.horizontalAdvance(QStringLiteral("Length")) + pad);

    Table->setSortingEnabled(true);
    // Starts in file order with no sort indicator, because the model's sort stores -1.
    Table->sortByColumn(-1, Qt::AscendingOrder);
    layout->addWidget(Table, 1);

    // Fills the key list before its signals are connected.
    UpdateKeys();
    connect(Model, &FeatureTableModel::keysChanged, this, &FeaturePane::UpdateKeys);
    // Both controls call the same lambda, so each change applies the key and the text together.
    const auto filter = [this] { Model->SetFilter(KeyFilter->currentData().toString(), TextFilter->text()); };
    connect(KeyFilter, &QComboBox::currentIndexChanged, this, filter);
    connect(TextFilter, &QLineEdit::textChanged, this, filter);
    // Sends the clicked feature's span, taken from Start and from End at the sequence length. A
    // feature with no local parts sends nothing.
    connect(Table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const Feature& f = document_->Features().At(Model->FeatureAt(index.row()));
        if (!f.location.HasLocalParts()) return;
        emit featureChosen(f.location.Start(), f.location.End(document_->Length()));
    });
    connect(Table, &QTableView::doubleClicked, this, [this] { EditFeature(); });
    connect(AddButton, &QPushButton::clicked, this, &FeaturePane::AddFeature);
    connect(EditButton, &QPushButton::clicked, this, &FeaturePane::EditFeature);
    connect(DeleteButton, &QPushButton::clicked, this, &FeaturePane::DeleteFeature);

    TranslateAction = new QAction(QStringLiteral("&Translate Feature"), this);
    TranslateAction->setObjectName(QStringLiteral("TranslateFeature"));
    TranslateAction->setStatusTip(QStringLiteral("Translate the CDS into a new protein window"));
    EditAction = new QAction(QStringLiteral("&Edit..."), this);
    DeleteAction = new QAction(QStringLiteral("De&lete"), this);
    // The Delete key deletes the chosen feature while the table has the focus.
    DeleteAction->setShortcut(QKeySequence::Delete);
    DeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A right-click on the table shows the three actions added next.
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    Table->addActions({TranslateAction, EditAction, DeleteAction});
    connect(TranslateAction, &QAction::triggered, this, &FeaturePane::TranslateFeature);
    connect(EditAction, &QAction::triggered, this, &FeaturePane::EditFeature);
    connect(DeleteAction, &QAction::triggered, this, &FeaturePane::DeleteFeature);
    // A model reset can clear the selection without a selection signal the actions would see, so
    // UpdateActions also runs on reset.
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FeaturePane::UpdateActions);
    connect(Model, &QAbstractItemModel::modelReset, this, &FeaturePane::UpdateActions);
    UpdateActions();
}

// Translate only offers itself for a CDS; Edit and Delete for any feature.
void FeaturePane::UpdateActions() {
    const auto feature = CurrentFeature();
    // Translate is enabled only for a selected feature whose key is exactly "CDS".
    TranslateAction->setEnabled(feature && document_->Features().At(*feature).key == "CDS");
    EditAction->setEnabled(feature.has_value());
    DeleteAction->setEnabled(feature.has_value());
}

void FeaturePane::TranslateFeature() {
    const auto feature = CurrentFeature();
    if (!feature || document_->Features().At(*feature).key != "CDS") return;
    // Walks up the parent widgets to the first SequenceWindow. If there is none, nothing happens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* form = qobject_cast<SequenceWindow*>(w)) {
            ShowFeatureTranslation(*form, *feature);
            return;
        }
}

void FeaturePane::UpdateKeys() {
    // Refilling the combo box with its signals blocked keeps the clear and add calls from changing
    // the model's filter. If the chosen key is gone, the box falls back to "All keys" and the key
    // filter is cleared directly, because the blocked signal cannot clear it.
    const QString current = KeyFilter->currentData().toString();
    const QSignalBlocker block(KeyFilter);
    KeyFilter->clear();
    KeyFilter->addItem(QStringLiteral("All keys"), QString());
    for (const QString& key : Model->Keys()) KeyFilter->addItem(key, key);
    const int at = KeyFilter->findData(current);
    KeyFilter->setCurrentIndex(at < 0 ? 0 : at);
    if (at < 0 && !current.isEmpty()) Model->SetFilter(QString(), TextFilter->text());
}

std::optional<std::size_t> FeaturePane::CurrentFeature() const {
    const QModelIndex index = Table->currentIndex();
    // A current index whose row is not selected, for example after a reset, counts as no feature.
    if (!index.isValid() || !Table->selectionModel()->isRowSelected(index.row(), {})) return std::nullopt;
    return Model->FeatureAt(index.row());
}

void FeaturePane::ShowFeature(std::size_t feature) {
    // Does nothing when the feature's row is filtered out.
    const int row = Model->RowOf(feature);
    if (row < 0) return;
    Table->selectRow(row);
    Table->scrollTo(Model->index(row, 0));
}

// The range is [start, end), 0-based, and it becomes a 1-based location string. The range (9,10)
// gives "10" and (9,20) gives "10..20". With no selection source the range is (0,0), and the user
// is asked to select bases.
void FeaturePane::AddFeature() {
    std::pair<std::int64_t, std::int64_t> range{0, 0};
    if (selection_) range = selection_();
    if (range.second <= range.first) {
        AppPrompts().messageBox(this, QStringLiteral("Select the bases of the feature first"),
                                QStringLiteral("Add Feature"), QMessageBox::Ok, QMessageBox::NoIcon);
        return;
    }
    Feature f;
    f.key = "misc_feature";
    const std::string text = range.second - range.first == 1
                                 ? std::to_string(range.first + 1)
                                 : std::to_string(range.first + 1) + ".." + std::to_string(range.second);
    f.location = FeatureLocation::Parse(text);
    FeatureDialog dialog(f, this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    if (const auto result = dialog.Result()) {
        document_->AddFeature(*result);
        // The last feature index is looked up. If its row is filtered out, nothing gets selected.
        ShowFeature(document_->Features().size() - 1);
    }
}

void FeaturePane::EditFeature() {
    const auto feature = CurrentFeature();
    if (!feature) return;
    // The dialog starts from the current feature. An empty Result leaves the document unchanged.
    FeatureDialog dialog(document_->Features().At(*feature), this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    if (const auto result = dialog.Result()) document_->ReplaceFeature(*feature, *result);
}

void FeaturePane::DeleteFeature() {
    // Removes the feature at its file-order index, without asking for confirmation.
    if (const auto feature = CurrentFeature()) document_->RemoveFeature(*feature);
}
