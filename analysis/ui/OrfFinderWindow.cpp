/*
 * Finds the open reading frames of a DNA window's text on a background job, shows them in a
 * sortable table, and turns chosen rows into CDS features or TSV and protein FASTA files.
 * FindButtonClick reads the options, takes a view of the document's text and starts job_; the
 * worker gathers OrfRow batches and posts them, and they reach Receive through the OnRows callback
 * and are appended to OrfTableModel. When the job ends, Finish turns sorting back on and sets the
 * status text. Before any edit of the text, TextAboutToChange stops and waits for the job and sets
 * stale_, so that adding features and the FASTA export refuse rows found in older text.
 * ForwardSpan maps an ORF onto forward-strand positions, and both SelectRow and OrfBases read
 * positions through it.
 */
#include "analysis/ui/OrfFinderWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <new>
#include <thread>
#include <utility>

#include "analysis/FeatureTranslation.h"
#include "analysis/Frames.h"
#include "documents/GenBank.h"
#include "documents/ui/SequenceWindow.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "widgets/SequenceEditor.h"

namespace {

using basepad::Orf;

// Column titles indexed by section, in the same order as the Column enum from FrameColumn to
// CodonsColumn; headerData checks the index against ColumnCount before reading.
constexpr const char* kHeaders[] = {"Frame", "Strand", "From", "To", "Length (codons)"};

// The ORF's bases as a 1-based inclusive range on the forward strand, the
// high end past the length when it runs across the origin.
std::pair<std::int64_t, std::int64_t> ForwardSpan(const Orf& orf, std::int64_t length) {
    // On a forward frame `from` is the low end; on a reverse frame `from` is the start on the
    // minus strand, so it is the high end and the two swap.
    std::int64_t lo = orf.frame > 0 ? orf.from : orf.to;
    std::int64_t hi = orf.frame > 0 ? orf.to : orf.from;
    // Example: with length 1000, a forward ORF from 950 to 30 gives lo 950 and hi 1030, which
    // OrfBases wraps back to positions 950..1000 and then 1..30.
    if (hi < lo) hi += length;
    return {lo, hi};
}

// Thrown from inside the scan when Stop is pressed.
struct StopScan {};

// Rows found since the last batch, and how far the scan got.
struct OrfBatch {
    // Rows moved out of the worker's batch, numbered in scan order.
    std::vector<OrfRow> rows;
    // Bases the scan reported as done when this batch was posted; Receive turns it into progress.
    std::int64_t reached = 0;
};

}  // namespace

// --- the table ---------------------------------------------------------------

void OrfTableModel::SetRows(std::vector<OrfRow> rows) {
    // A full reset, because the whole vector is replaced; FindButtonClick uses it with an empty
    // vector to clear the last search.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// An empty batch returns here, so no insert is announced with its last row before its first.
void OrfTableModel::AppendRows(const std::vector<OrfRow>& rows) {
    if (rows.empty()) return;
    // The view counts rows in int; rows past that are kept but not shown.
    const auto shown = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // Once rows_ holds INT_MAX rows the view can see none of the new ones, so they are stored with
    // no insert signal.
    if (rows_.size() >= shown) {
        rows_.insert(rows_.end(), rows.begin(), rows.end());
        return;
    }
    const auto first = static_cast<int>(rows_.size());
    // Example: 10 rows plus 5 new gives first 10 and last 14; near the cap, last stops at INT_MAX
    // - 1.
    const auto last = static_cast<int>(std::min(rows_.size() + rows.size(), shown) - 1);
    beginInsertRows({}, first, last);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    endInsertRows();
}

int OrfTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children, and the count is capped at INT_MAX as in
    // AppendRows.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(rows_.size(), std::numeric_limits<int>::max()));
}

int OrfTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant OrfTableModel::data(const QModelIndex& index, int role) const {
    // Rows beyond the vector, or beyond what an int row can reach, give an empty value.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    const Orf& orf = rows_[static_cast<std::size_t>(index.row())].orf;
    // Every cell is right-aligned, and alignment is answered before the role check because it
    // applies to all columns.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        // The frame's sign gives the strand; positions and codon counts are 64-bit, so they go out
        // as qlonglong.
        case FrameColumn: return orf.frame;
        case StrandColumn: return orf.frame > 0 ? QStringLiteral("+") : QStringLiteral("-");
        case FromColumn: return QVariant::fromValue<qlonglong>(orf.from);
        case ToColumn: return QVariant::fromValue<qlonglong>(orf.to);
        case CodonsColumn: return QVariant::fromValue<qlonglong>(orf.codons);
        default: return {};
    }
}

QVariant OrfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count display positions from 1, not the scan's own ORF numbers.
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

void OrfTableModel::sort(int column, Qt::SortOrder order) {
    // Sort key per column: the strand maps + to 0 and - to 1, so ascending puts the forward strand
    // first; any other column, -1 included, sorts by the scan number.
    const auto key = [column](const OrfRow& r) -> std::int64_t {
        switch (column) {
            case FrameColumn: return r.orf.frame;
            case StrandColumn: return r.orf.frame > 0 ? 0 : 1;
            case FromColumn: return r.orf.from;
            case ToColumn: return r.orf.to;
            case CodonsColumn: return r.orf.codons;
            default: return r.number;
        }
    };
    // The vertical sort hint tells views that only the row order changes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A negative column always sorts ascending, so -1 restores the scan order whatever order the
    // header asks for.
    if (order == Qt::AscendingOrder || column < 0)
        std::stable_sort(rows_.begin(), rows_.end(), [&](const OrfRow& a, const OrfRow& b) { return key(a) < key(b); });
    else
        std::stable_sort(rows_.begin(), rows_.end(), [&](const OrfRow& a, const OrfRow& b) { return key(a) > key(b); });
    // No persistent indexes are kept by the view's selection across a sort
    // worth preserving here; the current row is cleared instead.
    const QModelIndexList old = persistentIndexList();
    // The replacement list has as many entries as the old one, each a default, invalid index.
    changePersistentIndexList(old, QModelIndexList(old.size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- plain helpers -----------------------------------------------------------

std::string OrfBases(const Orf& orf, std::string_view sequence) {
    const auto n = static_cast<std::int64_t>(sequence.size());
    // An empty sequence returns at once, which also keeps the modulo below from dividing by zero.
    if (n == 0) return {};
    const auto [lo, hi] = ForwardSpan(orf, n);
    std::string bases;
    bases.reserve(static_cast<std::size_t>(hi - lo + 1));
    // (p - 1) % n turns a 1-based position, possibly past the end across the origin, into a
    // 0-based index; e.g. p 1001 with n 1000 reads index 0.
    for (std::int64_t p = lo; p <= hi; ++p) bases += sequence[static_cast<std::size_t>((p - 1) % n)];
    // A reverse-strand ORF is reverse-complemented so its bases read from its start codon, keeping
    // their case; any other character is left as it is, only moved.
    if (orf.frame < 0) {
        std::reverse(bases.begin(), bases.end());
        for (char& c : bases) {
            switch (c) {
                case 'A': c = 'T'; break;
                case 'T': c = 'A'; break;
                case 'C': c = 'G'; break;
                case 'G': c = 'C'; break;
                case 'a': c = 't'; break;
                case 't': c = 'a'; break;
                case 'c': c = 'g'; break;
                case 'g': c = 'c'; break;
                default: break;
            }
        }
    }
    return bases;
}

basepad::Feature OrfFeature(const OrfRow& row, const basepad::GeneticCode& code) {
    basepad::Feature feature;
    feature.key = "CDS";
    const Orf& orf = row.orf;
    // A range whose end is below its start runs across the origin.
    const std::string range = orf.frame > 0 ? std::to_string(orf.from) + ".." + std::to_string(orf.to)
                                            : "complement(" + std::to_string(orf.to) + ".." + std::to_string(orf.from) + ")";
    // The location is written as text and parsed; e.g. a reverse ORF with from 500 and to 200
    // gives complement(200..500).
    feature.location = basepad::FeatureLocation::Parse(range);
    // The note carries the scan's ORF number, not the row's place in the sorted table.
    feature.AddQualifier("note", "\"ORF " + std::to_string(row.number) + "\"");
    // Translation starts at the first base of the range.
    feature.AddQualifier("codon_start", "1");
    // Code 1 is left implicit; e.g. a search with code 11 adds /transl_table="11".
    if (code.id != 1) feature.AddQualifier("transl_table", std::to_string(code.id));
    return feature;
}

// --- the window --------------------------------------------------------------

OrfFinderWindow::OrfFinderWindow(SequenceWindow* dna, QWidget* parent)
    : QWidget(parent),
      dna_(dna),
      scan_([](std::string_view sequence, const basepad::GeneticCode& code, const basepad::OrfOptions& options,
               int threads, const std::function<void(const Orf&)>& visit,
               const std::function<bool(std::int64_t)>& keepGoing) {
          // The default search; SetScanner can put another in before a search starts.
          basepad::ScanOrfs(sequence, code, options, threads, visit, keepGoing);
      }),
      tsvDialog_(QStringLiteral("Tab-separated values|*.tsv|All Files|*.*"), QStringLiteral("tsv")),
      fastaDialog_(QStringLiteral("FASTA|*.fasta;*.fa;*.faa|All Files|*.*"), QStringLiteral("fasta")) {
    setObjectName(QStringLiteral("OrfFinderWindow"));
    // The title uses the file-name part of the DNA window's path, "Untitled" when it has none, and
    // nothing when there is no DNA window.
    setWindowTitle(QStringLiteral("ORFs of %1").arg(dna ? FileNamePart(dna->FileName.isEmpty()
                                                                           ? QStringLiteral("Untitled")
                                                                           : dna->FileName)
                                                        : QString()));

    // A minimum of 100 codons by default; ReadOptions multiplies by 3 to get bases.
    MinLengthEdit = new QLineEdit(QStringLiteral("100"), this);
    MinLengthEdit->setObjectName(QStringLiteral("MinLengthEdit"));
    MinLengthEdit->setMaximumWidth(120);
    StrandBox = new QComboBox(this);
    StrandBox->setObjectName(QStringLiteral("StrandBox"));
    StrandBox->addItems({QStringLiteral("Forward"), QStringLiteral("Reverse"), QStringLiteral("Both")});
    // Index 2 is "Both"; ReadOptions maps these indexes to OrfStrands in this same order.
    StrandBox->setCurrentIndex(2);
    StartBox = new QComboBox(this);
    StartBox->setObjectName(QStringLiteral("StartBox"));
    // The item order must match the OrfStarts array in ReadOptions; with no index set, "ATG only"
    // stays the choice.
    StartBox->addItems({QStringLiteral("ATG only"), QStringLiteral("The code's alternative starts"),
                        QStringLiteral("Any sense codon")});
    CodeBox = new QComboBox(this);
    CodeBox->setObjectName(QStringLiteral("CodeBox"));
    // Each item's data is its code id, which ReadOptions and findData look it up by.
    for (const basepad::GeneticCode& code : basepad::GeneticCodes())
        CodeBox->addItem(QStringLiteral("%1. %2").arg(code.id).arg(QString::fromLatin1(code.name.data(),
                                                                                        qsizetype(code.name.size()))),
                         code.id);
    // The record's own code (11 for a bacterium), as its CDSs are read.
    if (dna) {
        const int table = basepad::RecordTranslationTable(dna->Document()->Features());
        // A table not in the list gives -1, and the first code stays chosen.
        if (const int at = CodeBox->findData(table); at >= 0) CodeBox->setCurrentIndex(at);
    }
    NestedBox = new QCheckBox(QStringLiteral("N&ested ORFs (every start codon, not only the first)"), this);
    NestedBox->setObjectName(QStringLiteral("NestedBox"));
    CircularBox = new QCheckBox(QStringLiteral("&Circular: ORFs may run across the origin"), this);
    CircularBox->setObjectName(QStringLiteral("CircularBox"));
    // Circular search is on by default only for a circular DNA window.
    CircularBox->setChecked(dna && dna->IsCircular());

    FindButton = new QPushButton(QStringLiteral("Fi&nd ORFs"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    StopButton = new QPushButton(QStringLiteral("&Stop"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    // Stop is enabled only while a search runs; FindButtonClick and Finish switch it.
    StopButton->setEnabled(false);
    AddFeaturesButton = new QPushButton(QStringLiteral("&Add as features"), this);
    AddFeaturesButton->setObjectName(QStringLiteral("AddFeaturesButton"));
    AddFeaturesButton->setToolTip(QStringLiteral("Make CDS features of the chosen rows in the DNA window"));
    ExportTsvButton = new QPushButton(QStringLiteral("Export &TSV..."), this);
    ExportTsvButton->setObjectName(QStringLiteral("ExportTsvButton"));
    ExportFastaButton = new QPushButton(QStringLiteral("Export &protein FASTA..."), this);
    ExportFastaButton->setObjectName(QStringLiteral("ExportFastaButton"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // Progress runs in tenths of a percent; Receive scales the bases reached onto 0..1000.
    Progress->setRange(0, 1000);
    Progress->setVisible(false);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    Model = new OrfTableModel(this);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setModel(Model);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All rows get one fixed height from the font, so the view never measures rows one by one.
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Table->horizontalHeader()->setStretchLastSection(false);
    // Sort indicator -1 means no sorted column, so the rows show in scan order.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on makes the view sort at once by the indicator's column, which here is -1,
    // the scan order.
    Table->setSortingEnabled(true);
    Table->setWordWrap(false);

    auto* options = new QFormLayout;
    options->addRow(QStringLiteral("&Minimum length (codons, stop not counted):"), MinLengthEdit);
    options->addRow(QStringLiteral("St&rands:"), StrandBox);
    options->addRow(QStringLiteral("Start c&odons:"), StartBox);
    options->addRow(QStringLiteral("&Genetic code:"), CodeBox);
    options->addRow(NestedBox);
    options->addRow(CircularBox);
    auto* run = new QHBoxLayout;
    run->addWidget(FindButton);
    run->addWidget(StopButton);
    run->addWidget(Progress, 1);
    run->addWidget(StatusLabel, 2);
    auto* output = new QHBoxLayout;
    output->addWidget(AddFeaturesButton);
    output->addWidget(ExportTsvButton);
    output->addWidget(ExportFastaButton);
    output->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(run);
    layout->addWidget(Table, 1);
    layout->addLayout(output);

    connect(FindButton, &QPushButton::clicked, this, &OrfFinderWindow::FindButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &OrfFinderWindow::StopButtonClick);
    connect(AddFeaturesButton, &QPushButton::clicked, this, &OrfFinderWindow::AddFeaturesButtonClick);
    connect(ExportTsvButton, &QPushButton::clicked, this, &OrfFinderWindow::ExportTsvButtonClick);
    connect(ExportFastaButton, &QPushButton::clicked, this, &OrfFinderWindow::ExportFastaButtonClick);
    // A click selects that ORF in the DNA window.
    connect(Table, &QTableView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });
    // Keys that move the current row select too.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) SelectRow(current.row());
            });
    // The ORFs are the DNA window's: they go with it.
    if (dna) connect(dna, &QObject::destroyed, this, [this] { CloseHostedWindow(this); });
    if (dna) {
        // The shared document keeps the text alive for the worker, and the listener makes
        // TextAboutToChange run before each edit; the destructor removes it.
        document_ = dna->Document();
        document_->AddListener(this);
    }
    // Each batch the worker posts with context.Rows goes to Receive.
    job_.OnRows<OrfBatch>([this](OrfBatch batch) { Receive(std::move(batch.rows), batch.reached); });
    // The error is mapped to a message in error_, which Finish shows when the job ends as failed.
    job_.OnError([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            error_ = QStringLiteral("Not enough memory for all the ORFs; raise the minimum length");
        } catch (const std::exception& e) {
            error_ = QString::fromStdString(e.what());
        } catch (...) {
            error_ = QStringLiteral("The search failed");
        }
    });
    // Finish runs once per job, however it ended.
    job_.OnEnded([this](JobEnd end) { Finish(end); });
}

// The job, the last member, ends the scan before document_ lets go of the text.
OrfFinderWindow::~OrfFinderWindow() {
    // Without this the document would keep calling a destroyed listener on its next edit.
    if (document_) document_->RemoveListener(this);
}

// The scan reads this text in place: it ends before the edit.
void OrfFinderWindow::TextAboutToChange() {
    // Set on every edit, even with no search running, so the rows of a finished search are marked
    // stale too.
    stale_ = true;
    if (!job_.Running()) return;
    // Lets Finish report the edit rather than a plain Stop.
    textChanged_ = true;
    job_.Stop();
    // Wait blocks until the worker has stopped reading the string_view, so the edit never changes
    // text it is still scanning.
    job_.Wait();
}

void OrfFinderWindow::Message(const QString& text) {
    // A warning box titled "Find All ORFs" with an OK button.
    AppPrompts().messageBox(this, text, QStringLiteral("Find All ORFs"), QMessageBox::Ok, QMessageBox::Warning);
}

bool OrfFinderWindow::ReadOptions(basepad::OrfOptions& options, const basepad::GeneticCode*& code) {
    bool ok = false;
    const qlonglong codons = MinLengthEdit->text().trimmed().toLongLong(&ok);
    // Three bases a codon must still fit the position type.
    if (!ok || codons < 1 || codons > std::numeric_limits<std::int64_t>::max() / 4) {
        Message(QStringLiteral("The minimum length must be a whole number of codons, 1 or more"));
        return false;
    }
    // The chosen item's data is a code id; an id with no code gives null and the message below.
    code = basepad::FindGeneticCode(CodeBox->currentData().toInt());
    if (!code) {
        Message(QString::fromStdString(basepad::UnknownGeneticCodeMessage(CodeBox->currentData().toInt())));
        return false;
    }
    // Example: 100 codons gives a minimum of 300 bases.
    options.minLength = codons * 3;
    // The clamp keeps an index of -1 (an empty box) inside the array.
    options.strands = std::array{basepad::OrfStrands::Forward, basepad::OrfStrands::Reverse,
                                 basepad::OrfStrands::Both}[static_cast<std::size_t>(std::clamp(StrandBox->currentIndex(), 0, 2))];
    options.starts = std::array{basepad::OrfStarts::Atg, basepad::OrfStarts::Alternative,
                                basepad::OrfStarts::Any}[static_cast<std::size_t>(std::clamp(StartBox->currentIndex(), 0, 2))];
    options.nested = NestedBox->isChecked();
    options.circular = CircularBox->isChecked();
    options.unterminated = false;
    return true;
}

void OrfFinderWindow::FindButtonClick() {
    // Ignored while a search runs or once the DNA window has gone, since dna_ is a QPointer.
    if (job_.Running() || !dna_) return;
    basepad::OrfOptions options;
    const basepad::GeneticCode* code = nullptr;
    if (!ReadOptions(options, code)) return;
    const std::string_view text = document_->Text();  // no edit comes before the scan ends
    // The length scales the progress in Receive and is also given to job_.Start as the job's size.
    scanLength_ = static_cast<std::int64_t>(text.size());
    textChanged_ = false;
    error_.clear();
    stale_ = false;
    // Features and the FASTA export translate with the code the rows were found with, not the
    // box's current choice.
    scannedCode_ = code;
    // Rows arrive in the scan's order; sorting waits for the end (a header
    // click meanwhile would be undone by the next batch).
    Table->setSortingEnabled(false);
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Clears the rows of the last search before new ones arrive.
    Model->SetRows({});
    FindButton->setEnabled(false);
    StopButton->setEnabled(true);
    Progress->setValue(0);
    Progress->setVisible(true);
    StatusLabel->setText(QStringLiteral("Searching..."));
    // hardware_concurrency may report 0; the clamp keeps the thread count between 1 and 4.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // The lambda copies the text view, the code pointer, the options and the scanner, so a
    // SetScanner during the run does not change it.
    job_.Start(
        [text, code, options, threads, scan = scan_](JobContext& context) {
            // Rows go to the window in batches, the first as soon as there are
            // any, then at most every 50 ms, so that a long scan fills the
            // table as it goes without flooding the event queue.
            using Clock = std::chrono::steady_clock;
            const auto length = static_cast<std::int64_t>(text.size());
            std::vector<OrfRow> batch;
            // Numbers rows from 1 in the order the scan reports them; sorting by column -1 uses
            // this number.
            std::int64_t number = 0;
            std::int64_t reached = 0;
            Clock::time_point last{};
            bool sentRows = false;
            // Posts may be empty just to move the progress; sentRows turns true only once a post
            // carries rows, so until then the first rows still go out at once.
            const auto post = [&] {
                sentRows = sentRows || !batch.empty();
                context.Rows(OrfBatch{std::exchange(batch, {}), reached});
                last = Clock::now();
            };
            // True when rows wait and either none have been sent yet or 50 ms have passed since
            // the last post.
            const auto due = [&] {
                return !batch.empty() && (!sentRows || Clock::now() - last >= std::chrono::milliseconds(50));
            };
            try {
                scan(
                    text, *code, options, threads,
                    [&](const Orf& orf) {
                        // Throwing leaves the scan from inside the visit callback; the StopScan
                        // handler below swallows it, and the rows found so far are still posted.
                        if (context.Stopped()) throw StopScan{};
                        batch.push_back({orf, ++number});
                        // The clock is read only every 4096 rows to keep the cost of each ORF low;
                        // a batch not due then is checked again at 8192.
                        if (batch.size() % 4096 == 0 && due()) post();
                    },
                    [&](std::int64_t bases) {
                        reached = bases;
                        // Posts at least every 50 ms, with or without rows, so the progress bar
                        // moves through long stretches with no ORF.
                        if (due() || Clock::now() - last >= std::chrono::milliseconds(50)) post();
                        // Returning false asks the scan to stop once Stop has been pressed.
                        return !context.Stopped();
                    });
                // A finished scan reports the whole length, so the bar reaches 1000; a stopped
                // scan keeps the last value reported.
                if (!context.Stopped()) reached = length;
            } catch (const StopScan&) {
            } catch (...) {
                post();  // the rows found before the failure stay
                throw;
            }
            // The last rows go out however the scan ended, except after a failure, where the
            // handler above has already posted them.
            if (!batch.empty()) post();
        },
        scanLength_);
}

// Only asks the job to stop; Finish runs when it has ended.
void OrfFinderWindow::StopButtonClick() { job_.Stop(); }

void OrfFinderWindow::Receive(std::vector<OrfRow> rows, std::int64_t reached) {
    // At least 1, so an empty text never divides by zero.
    const std::int64_t n = std::max<std::int64_t>(1, scanLength_);
    // Example: 2,500 bases reached of 10,000 gives 250, a quarter of the bar.
    Progress->setValue(static_cast<int>(std::clamp<std::int64_t>(reached * 1000 / n, 0, 1000)));
    // True only for the batch that brings the first rows, so the columns are sized to content once
    // during the search.
    const bool first = Model->Rows().empty() && !rows.empty();
    Model->AppendRows(rows);
    if (first) Table->resizeColumnsToContents();
    StatusLabel->setText(QStringLiteral("Searching... %L1 ORFs").arg(static_cast<qlonglong>(Model->Rows().size())));
}

void OrfFinderWindow::Finish(JobEnd end) {
    // A sort chosen while the rows came in is made now.
    Table->setSortingEnabled(true);
    Table->resizeColumnsToContents();
    FindButton->setEnabled(true);
    StopButton->setEnabled(false);
    Progress->setVisible(false);
    const auto count = static_cast<qlonglong>(Model->Rows().size());
    // Precedence: a failure, then a stop caused by an edit, then a user's Stop, then the count.
    if (end.failed) StatusLabel->setText(QStringLiteral("Failed: %1").arg(error_));
    else if (textChanged_)
        StatusLabel->setText(QStringLiteral("Stopped: the sequence changed; %L1 ORFs found before").arg(count));
    else if (end.stopped) StatusLabel->setText(QStringLiteral("Stopped: %L1 ORFs found so far").arg(count));
    else if (count == 0) StatusLabel->setText(QStringLiteral("No ORF found"));
    else if (count == 1) StatusLabel->setText(QStringLiteral("1 ORF"));
    else StatusLabel->setText(QStringLiteral("%L1 ORFs").arg(count));
    // After the status line, a failure is also shown in a warning box.
    if (end.failed) Message(error_);
    emit finished();
}

void OrfFinderWindow::SelectRow(int row) {
    // The row is the view's row; sort reorders rows_ itself, so the same index reads the sorted
    // vector.
    if (!dna_ || row < 0 || static_cast<std::size_t>(row) >= Model->Rows().size()) return;
    SequenceEditor* editor = dna_->Editor;
    const std::int64_t n = editor->length();
    // An empty editor has nothing to select.
    if (n == 0) return;
    const auto [lo, hi] = ForwardSpan(Model->Rows()[static_cast<std::size_t>(row)].orf, n);
    // Across the origin only the part before it is one selection.
    const std::int64_t start = std::min(lo - 1, n);
    // Example: with n 1000 and span 950..1030, start is 949 and end 1000, so only bases 950..1000
    // are selected.
    const std::int64_t end = std::min(hi, n);
    editor->setSelection(start, end);
    editor->ensureCaretVisible();
    // Selection start divided by residues per row gives the editor row; max(1, ...) keeps a zero
    // width from dividing by zero.
    const std::int64_t startRow = editor->selectionStart() / std::max(1, editor->residuesPerRow());
    // Scrolls up when the start row lies above the view, as happens when making the caret visible
    // leaves it there.
    if (startRow < editor->firstVisibleRow()) editor->setFirstVisibleRow(startRow);
    dna_->UpdateSelectionInfo();
}

void OrfFinderWindow::AddFeaturesButtonClick() {
    // Needs a finished search (scannedCode_ set by FindButtonClick) and no search running.
    if (!dna_ || !document_ || !scannedCode_ || job_.Running()) return;
    const QModelIndexList chosen = Table->selectionModel()->selectedRows();
    if (chosen.isEmpty()) {
        Message(QStringLiteral("Choose the rows to add first"));
        return;
    }
    if (stale_) {
        Message(QStringLiteral("The sequence has changed since the search; find the ORFs again"));
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : chosen) rows.push_back(index.row());
    // Sorted so the features are built in table order, top to bottom.
    std::sort(rows.begin(), rows.end());
    std::vector<basepad::Feature> features;
    features.reserve(rows.size());
    for (const int row : rows) features.push_back(OrfFeature(Model->Rows()[static_cast<std::size_t>(row)], *scannedCode_));
    AddToDocument(std::move(features));
    // Reports how many rows were turned into features.
    StatusLabel->setText(QStringLiteral("%L1 CDS features added").arg(rows.size()));
}

void OrfFinderWindow::AddToDocument(std::vector<basepad::Feature> features) {
    // One undoable step for all of them.
    dna_->Document()->AddFeatures(std::move(features));
}

bool OrfFinderWindow::WriteText(FileDialogSettings& dialog, const std::string& text) {
    const QString path = AppPrompts().getSaveFileName(this, dialog);
    // An empty path means the save dialog was cancelled; nothing is written.
    if (path.isEmpty()) return false;
    // A save failure is shown as a critical box with the path, and the call returns false.
    if (const auto failure = SaveBytes(path, text)) {
        AppPrompts().messageBox(this, SaveFailureText(path, *failure), QStringLiteral("Error"), QMessageBox::Ok,
                                QMessageBox::Critical);
        return false;
    }
    return true;
}

void OrfFinderWindow::ExportTsvButtonClick() {
    // Written even when the rows are stale, since positions need no text; rows follow the table's
    // current order, with the scan's number in the first column.
    std::string text = "orf\tframe\tstrand\tfrom\tto\tcodons\n";
    for (const OrfRow& r : Model->Rows()) {
        text += std::to_string(r.number) + '\t' + std::to_string(r.orf.frame) + '\t' + (r.orf.frame > 0 ? '+' : '-') +
                '\t' + std::to_string(r.orf.from) + '\t' + std::to_string(r.orf.to) + '\t' +
                std::to_string(r.orf.codons) + '\n';
    }
    WriteText(tsvDialog_, text);
}

void OrfFinderWindow::ExportFastaButtonClick() {
    if (job_.Running()) return;
    // Translating needs the very text that was scanned, which stale_ being false vouches for.
    if (stale_) {
        Message(QStringLiteral("The sequence has changed since the search; find the ORFs again"));
        return;
    }
    std::string text;
    // With no search yet (scannedCode_ null) the file is written empty.
    if (document_ && scannedCode_) {
        const std::string& scanned = document_->Text();
        for (const OrfRow& r : Model->Rows()) {
            // Example title: "ORF_3 120..455 frame 2 table 11".
            const std::string title = "ORF_" + std::to_string(r.number) + " " + std::to_string(r.orf.from) + ".." +
                                      std::to_string(r.orf.to) + " frame " + std::to_string(r.orf.frame) + " table " +
                                      std::to_string(scannedCode_->id);
            // Each ORF's bases, read in its own direction, are translated with the code the search
            // used.
            text += basepad::FormatFasta(title, basepad::TranslateCds(OrfBases(r.orf, scanned), *scannedCode_, 1, '*'));
        }
    }
    WriteText(fastaDialog_, text);
}

OrfFinderWindow* ShowOrfFinder(SequenceWindow* dna) {
    // Made with no parent; the host adds it as a child window, and it closes when the DNA window
    // is destroyed.
    auto* form = new OrfFinderWindow(dna);
    form->resize(640, 560);
    Host().AddChildWindow(form);
    return form;
}
