#include "pcr/ui/PrimerListWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "pcr/PairTable.h"
#include "pcr/ui/PairListWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/LocaleNumbers.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "widgets/TableColumns.h"

using basepad::PrimerCandidate;

// ---------------------------------------------------------------- the scan

// What the scanning thread hands to the window. Rows wait here until the
// window's timer takes them, so the views repaint a few dozen times a second
// however fast the rows come.
struct ScanJob {
    std::mutex mutex;
    std::vector<PrimerCandidate> forward, reverse;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<std::int64_t> done{0}, total{0};
    std::exception_ptr error;  // what ended the scan, when it failed
    std::thread thread;
};

namespace {

constexpr int kRowIntervalMs = 33;    // at most about 30 repaints a second
constexpr int kProgressDelayMs = 500;  // a scan shorter than this shows no progress

// A report list: a row per candidate under a header, whole rows selected.
// A table view, because its rows cost nothing to lay out: a tree view lays
// out every row again for each batch the scan adds, which a chromosome's
// million rows make slow.
QTableView* MakeList(QWidget* parent, const char* name, PrimerListModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 4);
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // No., sequence, Length, From (wide enough for a genome position), To, Tm, Delta G.
    const int widths[] = {30, 250, 46, 70, 100, 36, 80};
    for (int i = 0; i < 7; ++i) header->resizeSection(i, widths[i]);
    return view;
}

}  // namespace

PrimerListWindow::PrimerListWindow(PrimerDesign* design, QWidget* parent)
    : QWidget(parent), design_(design), finder_(&basepad::FindPrimerCandidates) {
    setObjectName(QStringLiteral("PrimerListWindow"));
    setWindowTitle(QStringLiteral("PCR Primer List"));
    ForwardRows = new PrimerListModel(false, this);
    ReverseRows = new PrimerListModel(true, this);

    MainMenu1 = new QMenuBar(this);
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    Print1 = File1->addAction(QStringLiteral("&Print"));
    Print1->setObjectName(QStringLiteral("Print1"));
    PrintPreview1 = File1->addAction(QStringLiteral("Print Pre&view..."));
    PrintPreview1->setObjectName(QStringLiteral("PrintPreview1"));
    ExportPDF1 = File1->addAction(QStringLiteral("Export P&DF..."));
    ExportPDF1->setObjectName(QStringLiteral("ExportPDF1"));
    File1->addSeparator();
    Close1 = File1->addAction(QStringLiteral("&Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    PrimerPairs1 = MainMenu1->addMenu(QStringLiteral("&PrimerPairs"));
    Examineallpossiblepairs1 = PrimerPairs1->addAction(QStringLiteral("Examine all possible pairs..."));
    Examineallpossiblepairs1->setObjectName(QStringLiteral("Examineallpossiblepairs1"));
    Choosebestpairs1 = PrimerPairs1->addAction(QStringLiteral("Choose best pairs..."));
    Choosebestpairs1->setObjectName(QStringLiteral("Choosebestpairs1"));

    ListView1 = MakeList(this, "ListView1", ForwardRows);
    ListView2 = MakeList(this, "ListView2", ReverseRows);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->setChildrenCollapsible(false);
    lists->addWidget(ListView1);
    lists->addWidget(ListView2);
    lists->setSizes({225, 208});
    RememberSplitter(lists, QStringLiteral("Splitters/PrimerList"));

    ScanBar = new QWidget(this);
    ScanBar->setObjectName(QStringLiteral("ScanBar"));
    ScanProgress = new QProgressBar(ScanBar);
    ScanProgress->setObjectName(QStringLiteral("ScanProgress"));
    ScanProgress->setRange(0, 1000);
    ScanProgress->setFormat(QStringLiteral("Scanning %p%"));
    StopButton = new QPushButton(QStringLiteral("Stop"), ScanBar);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setToolTip(QStringLiteral("Stop the scan and keep the primers found so far"));
    auto* scanLayout = new QHBoxLayout(ScanBar);
    scanLayout->setContentsMargins(4, 2, 4, 2);
    scanLayout->addWidget(ScanProgress, 1);
    scanLayout->addWidget(StopButton);
    ScanBar->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(39);
    Button1 = new QPushButton(QStringLiteral("Cancel"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Examine all pairs"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Choose best pairs"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    // A plain window has no default button of its own: Enter presses it here.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (Button3->isEnabled()) Button3->animateClick();
        });
    }
    PartialNote = new QLabel(QStringLiteral("Scan stopped: the lists are partial"), Panel1);
    PartialNote->setObjectName(QStringLiteral("PartialNote"));
    PartialNote->hide();
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(PartialNote);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(lists, 1);
    layout->addWidget(ScanBar);
    layout->addWidget(Panel1);

    rowTimer_ = new QTimer(this);
    rowTimer_->setInterval(kRowIntervalMs);
    connect(rowTimer_, &QTimer::timeout, this, &PrimerListWindow::TakeRows);
    // The DNA window's views may draw the primers listed here.
    if (design_)
        design_->AddPrimerList(this, [this] {
            std::vector<ListedPrimer> primers;
            for (PrimerListModel* rows : {ForwardRows, ReverseRows}) {
                for (int row = 0; row < rows->rowCount(); ++row) {
                    const PrimerCandidate c = rows->Candidate(row);
                    const std::int64_t from = c.reverse ? c.from - c.length + 1 : c.from;
                    std::string name(1, c.reverse ? 'R' : 'F');
                    name += std::to_string(c.number);
                    primers.push_back({from, from + c.length - 1, c.reverse, std::move(name)});
                }
            }
            return primers;
        });

    ConnectCommand(Button1, &QPushButton::clicked, this, &PrimerListWindow::Button1Click);
    ConnectCommand(Button2, &QPushButton::clicked, this, &PrimerListWindow::Button2Click);
    ConnectCommand(Button3, &QPushButton::clicked, this, &PrimerListWindow::Button3Click);
    ConnectCommand(Close1, &QAction::triggered, this, &PrimerListWindow::Button1Click);
    ConnectCommand(Examineallpossiblepairs1, &QAction::triggered, this, &PrimerListWindow::Button2Click);
    ConnectCommand(Choosebestpairs1, &QAction::triggered, this, &PrimerListWindow::Button3Click);
    ConnectCommand(Print1, &QAction::triggered, this, &PrimerListWindow::Print1Click);
    ConnectCommand(PrintPreview1, &QAction::triggered, this, &PrimerListWindow::PrintPreview1Click);
    ConnectCommand(ExportPDF1, &QAction::triggered, this, &PrimerListWindow::ExportPDF1Click);
    connect(StopButton, &QPushButton::clicked, this, &PrimerListWindow::StopScan);

    // The list goes with its DNA window. The close is queued: the DNA window
    // is half destroyed when its design signals, and the frame may be going too.
    if (design)
        connect(design, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &PrimerListWindow::CloseWindow, Qt::QueuedConnection); });
}

PrimerListWindow::~PrimerListWindow() {
    if (job_) {
        job_->stop = true;
        job_->thread.join();
    }
}

void PrimerListWindow::StartScan(std::string_view text, basepad::ScanRegion region,
                         const basepad::PrimerParameters& params) {
    StopScan();
    // The thread gets its own copy of the region's text (and the two letters
    // after it that a lengthened forward window may take in), so the window
    // stays editable while it runs. A negative primer length walks past the
    // region's end: then the whole text goes.
    const auto size = static_cast<std::int64_t>(text.size());
    const std::int64_t first = std::clamp<std::int64_t>(region.start - 1, 0, size);
    std::int64_t shift = 0;
    std::string piece;
    basepad::ScanRegion local = region;
    if (params.PrimerLength >= 0 && region.start >= 1) {
        piece = text.substr(static_cast<std::size_t>(first),
                            static_cast<std::size_t>(std::clamp<std::int64_t>(region.length + 2, 0, size - first)));
        shift = first;
        local.start = region.start - first;
    } else {
        piece = text;
    }

    auto job = std::make_shared<ScanJob>();
    ++runningScans_;
    try {
        job->thread = std::thread([job, piece = std::move(piece), local, scanParams = params, shift,
                                   find = finder_] {
            const auto keep = [&job, shift](std::vector<PrimerCandidate> ScanJob::*list) {
                return [&job, shift, list](const PrimerCandidate& c) {
                    PrimerCandidate moved = c;
                    moved.from += shift;
                    moved.to += shift;
                    const std::lock_guard lock(job->mutex);
                    ((*job).*list).push_back(std::move(moved));
                };
            };
            // Nothing may escape the thread: a failure (a chromosome's rows
            // running out of memory, say) ends the scan and goes to the
            // window, which shows it.
            try {
                find(piece, local, scanParams, keep(&ScanJob::forward), keep(&ScanJob::reverse),
                     [&job](std::int64_t done, std::int64_t total) {
                         job->done = done;
                         job->total = total;
                         return !job->stop.load();
                     });
            } catch (...) {
                const std::lock_guard lock(job->mutex);
                job->error = std::current_exception();
            }
            job->finished = true;
            --runningScans_;
        });
    } catch (...) {
        --runningScans_;
        throw;
    }
    job_ = job;
    region_ = region;
    partial_ = false;
    PartialNote->hide();
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Examineallpossiblepairs1->setEnabled(false);
    Choosebestpairs1->setEnabled(false);
    rowTimer_->start();
    QTimer::singleShot(kProgressDelayMs, this, [this, job] {
        if (job_ == job) ScanBar->show();
    });
}

void PrimerListWindow::StopScan() {
    if (!job_) return;
    job_->stop = true;
    job_->thread.join();
    FinishScan();
}

void PrimerListWindow::TakeRows() {
    if (!job_) return;
    std::vector<PrimerCandidate> forward, reverse;
    {
        const std::lock_guard lock(job_->mutex);
        forward.swap(job_->forward);
        reverse.swap(job_->reverse);
    }
    for (PrimerCandidate& c : forward) AddForwardCandidate(std::move(c));
    for (PrimerCandidate& c : reverse) AddReverseCandidate(std::move(c));
    ForwardRows->Commit();
    ReverseRows->Commit();
    if (design_ && (!forward.empty() || !reverse.empty())) design_->ListsChanged();
    const std::int64_t total = job_->total;
    if (total > 0) ScanProgress->setValue(static_cast<int>(job_->done * 1000 / total));
    if (job_->finished) {
        job_->thread.join();
        FinishScan();
    }
}

namespace {

// Shows why a scan ended early; the rows it found stay in the lists.
void ReportScanFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        AppPrompts().messageBox(QApplication::activeWindow(),
                                QStringLiteral("Not enough memory to go on with the primer scan. "
                                               "The primers found so far are listed."),
                                QGuiApplication::applicationDisplayName(), QMessageBox::Ok, QMessageBox::Critical);
    } catch (...) {
        ReportCurrentException();
    }
}

}  // namespace

void PrimerListWindow::FinishScan() {
    // Whatever the thread left before it ended.
    std::shared_ptr<ScanJob> job = std::move(job_);
    job_.reset();
    for (PrimerCandidate& c : job->forward) AddForwardCandidate(std::move(c));
    for (PrimerCandidate& c : job->reverse) AddReverseCandidate(std::move(c));
    ForwardRows->Commit();
    ReverseRows->Commit();
    // Numbers as wide as the longest shown; the rows come by position, so
    // the last row holds the widest positions.
    for (QTableView* view : {ListView1, ListView2}) {
        const QAbstractItemModel* model = view->model();
        const int last = model->rowCount() - 1;
        if (last < 0) continue;
        FitColumnToText(view, view->horizontalHeader(), 0, model->index(last, 0).data().toString());
        for (const int column : {3, 4})
            FitColumnToText(view, view->horizontalHeader(), column, model->index(last, column).data().toString());
    }
    if (design_) design_->ListsChanged();
    rowTimer_->stop();
    ScanBar->hide();
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    Examineallpossiblepairs1->setEnabled(true);
    Choosebestpairs1->setEnabled(true);
    // Stopped before the last window: say the rows are not all there are.
    partial_ = job->stop && job->done < job->total;
    PartialNote->setVisible(partial_);
    emit ScanFinished();
    if (job->error) ReportScanFailure(job->error);
}

void PrimerListWindow::Number(PrimerCandidate& candidate) {
    (design_ ? design_->ScanState : orphanNumbers_).Number(candidate);
}

void PrimerListWindow::AddForwardCandidate(PrimerCandidate candidate) {
    candidate.reverse = false;
    Number(candidate);
    ForwardRows->Append(candidate);
}

void PrimerListWindow::AddReverseCandidate(PrimerCandidate candidate) {
    candidate.reverse = true;
    Number(candidate);
    ReverseRows->Append(candidate);
}

void PrimerListWindow::Button1Click() { CloseWindow(); }

void PrimerListWindow::Button2Click() { ExamineAllPairs(); }

void PrimerListWindow::Button3Click() { ChooseBestPairs(); }

namespace {

// A list's rows as the report reads them, one at a time.
basepad::ListRows PrintedRows(const PrimerListModel* model) {
    return {model->rowCount(), [model](std::int64_t i) {
                std::vector<std::string> cells = model->Cells(static_cast<int>(i));
                // Printed decimals as the window shows them.
                for (std::string& cell : cells) cell = LocaleDecimalText(cell).toStdString();
                return cells;
            }};
}

}  // namespace

void PrimerListWindow::Print1Click() { PrintLists(ReportOutput::Printer); }

void PrimerListWindow::PrintPreview1Click() { PrintLists(ReportOutput::Preview); }

void PrimerListWindow::ExportPDF1Click() { PrintLists(ReportOutput::Pdf); }

void PrimerListWindow::PrintLists(ReportOutput output) {
    PrintPrimerListReport(this, Host().Printer(), output, PrintedRows(ForwardRows), PrintedRows(ReverseRows));
}

void PrimerListWindow::ExamineAllPairs() { Pair(basepad::PairRule::All); }

void PrimerListWindow::ChooseBestPairs() { Pair(basepad::PairRule::Best); }

void PrimerListWindow::Pair(basepad::PairRule rule) {
    if (IsScanning()) return;
    const std::int32_t product = design_ ? design_->PrimerParameters.ProductLength : 0;
    // All pairs of two genome-wide lists take a second or two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PairTable table = MakePairTable(ForwardRows->PairingRows(), ReverseRows->PairingRows(), rule, product);
    QApplication::restoreOverrideCursor();
    const bool none = table.size() == 0;
    auto* pairs = new PairListWindow({ForwardRows, ReverseRows, region_}, std::move(table));
    if (none) {
        QString why = rule == basepad::PairRule::Best
                          ? QStringLiteral("No pair meets the best-pair rules: a product of %1 bp give or take "
                                           "10%, Tm within 4 and lengths within 2 bases.")
                                .arg(product)
                          : QStringLiteral("No pair has a product over 100 bp with Tm within 8.");
        if (ForwardRows->rowCount() == 0 || ReverseRows->rowCount() == 0)
            why = QStringLiteral("No pair: one of the primer lists is empty.");
        if (partial_) why += QStringLiteral(" The scan was stopped, so the lists are partial.");
        pairs->ExplainEmpty(why);
    }
    pairs->resize(802, 391);
    Host().AddChildWindow(pairs);
}

void PrimerListWindow::closeEvent(QCloseEvent* event) {
    // FormClose: the next scan of the DNA window numbers its rows from 1.
    StopScan();
    if (design_) design_->ScanState.ResetNumbers();
    event->accept();
}

void PrimerListWindow::CloseWindow() { CloseHostedWindow(this); }

void ScanPrimers(PrimerDesign& design, PrimerListWindow& list) {
    const PrimerSequence sequence = design.Sequence();
    const QPointer<PrimerDesign> designAlive = &design;
    const QPointer<PrimerListWindow> listAlive = &list;
    const basepad::ScanRegion region = basepad::ChooseScanRegion(
        design.PrimerParameters, static_cast<std::int64_t>(sequence.text.size()), sequence.selectionStart,
        sequence.selectionLength, [&list] {
            return AppPrompts().messageBox(&list, QStringLiteral("Search entire sequence instead?"),
                                           QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::Question) == QMessageBox::Yes;
        });
    // The question runs an event loop, in which either window may have gone.
    if (!designAlive || !listAlive) return;
    design.ScanState.RegionStart = region.start;
    design.ScanState.RegionLength = region.length;
    list.StartScan(design.Sequence().text, region, design.PrimerParameters);
}
