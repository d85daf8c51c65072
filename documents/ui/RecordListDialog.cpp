/*
 * Shows a dialog that lists the records of a file with several sequences, so the user can choose
 * which to open. A local table model reads the caller's record vector by reference and gives each
 * row a number, a one-line summary and a length. Open accepts with the chosen rows, which
 * SelectedRecords returns in ascending order. Open All ends the dialog with its own result code,
 * and Cancel rejects. The first record starts out selected.
 */
#include "documents/ui/RecordListDialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Latin1(std::string_view text) {
    // simplified() joins runs of whitespace, including line breaks, into single spaces and trims
    // both ends.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).simplified();
}

std::string_view LineAfter(std::string_view text, std::string_view key) {
    // Takes the rest of the line after the first match, cut at 300 characters. A missing key gives
    // an empty view, and a missing newline still gives at most 300 characters.
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = text.substr(at + key.size());
    return rest.substr(0, std::min<std::size_t>(rest.find('\n'), 300));
}

// What a record is, in one line: a GenBank record's name and definition, or
// the first line of any other description (a FASTA title line).
QString Summary(std::string_view description) {
    // The name is the first word after LOCUS. DEFINITION is matched only at the start of a line,
    // and only its first line is used. Without a definition, the summary is the first line of the
    // text.
    if (description.starts_with("LOCUS")) {
        const QString name = Latin1(LineAfter(description, "LOCUS")).section(u' ', 0, 0);
        const QString definition = Latin1(LineAfter(description, "\nDEFINITION"));
        if (!definition.isEmpty()) return name + QStringLiteral("  ") + definition;
    }
    // The first line, cut at 300 characters.
    return Latin1(description.substr(0, std::min<std::size_t>(description.find('\n'), 300)));
}

// A file may hold thousands of records: the view asks for visible rows only.
class RecordModel final : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so the vector must outlive the model.
    RecordModel(const std::vector<basepad::SequenceRecord>& records, QObject* parent)
        : QAbstractTableModel(parent), records_(records) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(records_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        const basepad::SequenceRecord& record = records_[static_cast<std::size_t>(index.row())];
        // The number and length columns are right-aligned.
        if (role == Qt::TextAlignmentRole && index.column() != 1)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // The tooltip repeats the display text, so a summary cut off by the column width can be
        // read in full.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1: {
            // The first line says what the record is; a GenBank header runs on
            // for pages.
            return Summary(record.description);
        }
        default:
            // Shown with the locale's digit grouping, for example 4361 as "4,361" in an English
            // locale.
            return QLocale().toString(static_cast<qlonglong>(record.sequence.size()));
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const titles[] = {"#", "Description", "Length"};
        // Column titles are indexed by section in the order #, Description, Length.
        return QString::fromLatin1(titles[section]);
    }

private:
    const std::vector<basepad::SequenceRecord>& records_;
};

}  // namespace

RecordListDialog::RecordListDialog(const QString& fileName, const std::vector<basepad::SequenceRecord>& records,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RecordListDialog"));
    setWindowTitle(QStringLiteral("Open Records"));

    PromptLabel = new QLabel(QStringLiteral("%1 holds %2 sequences. Choose the ones to open:")
                            .arg(fileName)
                            .arg(records.size()),
                        this);
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));

    RecordView = new QTreeView(this);
    RecordView->setObjectName(QStringLiteral("RecordView"));
    RecordView->setRootIsDecorated(false);
    RecordView->setUniformRowHeights(true);
    RecordView->setAllColumnsShowFocus(true);
    RecordView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model is parented to the view and is deleted with it.
    RecordView->setModel(new RecordModel(records, RecordView));
    QHeaderView* header = RecordView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    OpenButton = new QPushButton(QStringLiteral("&Open"), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setDefault(true);
    OpenAllButton = new QPushButton(QStringLiteral("Open &All"), this);
    OpenAllButton->setObjectName(QStringLiteral("OpenAllButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(OpenButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(OpenAllButton, QDialogButtonBox::ActionRole);
    buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PromptLabel);
    layout->addWidget(RecordView, 1);
    layout->addWidget(buttons);
    resize(820, 460);

    connect(OpenButton, &QPushButton::clicked, this, &QDialog::accept);
    // Ends the dialog with a result code distinct from Accepted, so the caller can tell Open All
    // from Open.
    connect(OpenAllButton, &QPushButton::clicked, this, [this] { done(OpenAll); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RecordView, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Open is enabled only while at least one row is selected.
    connect(RecordView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OpenButton->setEnabled(RecordView->selectionModel()->hasSelection()); });
    // The first record starts out selected and current.
    SelectRecords({0});
    RecordView->setFocus();
}

std::vector<std::size_t> RecordListDialog::SelectedRecords() const {
    std::vector<std::size_t> rows;
    // selectedRows() returns only rows selected in full, and sorting puts them in file order
    // whatever order they were clicked in.
    for (const QModelIndex& index : RecordView->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecordListDialog::SelectRecords(const std::vector<std::size_t>& rows) {
    QItemSelectionModel* selection = RecordView->selectionModel();
    selection->clearSelection();
    for (const std::size_t row : rows) {
        const QModelIndex index = RecordView->model()->index(static_cast<int>(row), 0);
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The current index moves to the first row given, and NoUpdate leaves the selection made
        // above unchanged.
        if (row == rows.front()) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // Updates the Open button after the selection has been set from code.
    OpenButton->setEnabled(selection->hasSelection());
}
