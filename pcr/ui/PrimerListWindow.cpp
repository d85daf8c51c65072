/*
 * Shows the forward and reverse primer lists of a scan and runs the scan in job_ on a separate
 * thread. StartScan copies the region's text, and the job body calls the finder, gathering
 * candidates into ScanRows batches that it hands over at most every 33 ms; TakeRows numbers each
 * candidate through the design's ScanState, appends it to its PrimerListModel and commits.
 * FinishScan sizes the number columns, re-enables the pairing commands, marks a stopped scan as
 * partial and reports any error. The pairing commands build a PairTable from both lists and open a
 * PairListWindow; ScanPrimers picks the region and starts a scan.
 */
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
#include <chrono>
#include <new>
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

// Rows the scan hands to the window, a batch at a time.
struct ScanRows {
    // One batch: candidates found since the last hand-over, positions already in whole-text
    // coordinates.
    std::vector<PrimerCandidate> forward, reverse;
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
    // Editing opens by key or by clicking a selected cell; only column 0 accepts it, per the
    // model's flags.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows share one fixed height from the font, so none is measured as the scan adds rows.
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

    MenuBar = new QMenuBar(this);
    FileMenu = MenuBar->addMenu(QStringLiteral("&File"));
    PrintItem = FileMenu->addAction(QStringLiteral("&Print"));
    PrintItem->setObjectName(QStringLiteral("PrintItem"));
    PrintPreviewItem = FileMenu->addAction(QStringLiteral("Print Pre&view..."));
    PrintPreviewItem->setObjectName(QStringLiteral("PrintPreviewItem"));
    ExportPdfItem = FileMenu->addAction(QStringLiteral("Export P&DF..."));
    ExportPdfItem->setObjectName(QStringLiteral("ExportPdfItem"));
    FileMenu->addSeparator();
    CloseItem = FileMenu->addAction(QStringLiteral("&Close"));
    CloseItem->setObjectName(QStringLiteral("CloseItem"));
    PrimerPairsMenu = MenuBar->addMenu(QStringLiteral("&PrimerPairs"));
    ExamineAllPairsItem = PrimerPairsMenu->addAction(QStringLiteral("Examine all possible pairs..."));
    ExamineAllPairsItem->setObjectName(QStringLiteral("ExamineAllPairsItem"));
    ChooseBestPairsItem = PrimerPairsMenu->addAction(QStringLiteral("Choose best pairs..."));
    ChooseBestPairsItem->setObjectName(QStringLiteral("ChooseBestPairsItem"));

    ForwardList = MakeList(this, "ForwardList", ForwardRows);
    ReverseList = MakeList(this, "ReverseList", ReverseRows);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->setChildrenCollapsible(false);
    lists->addWidget(ForwardList);
    lists->addWidget(ReverseList);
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
    // Hidden until a scan has run for kProgressDelayMs.
    ScanBar->hide();

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFixedHeight(39);
    CloseButton = new QPushButton(QStringLiteral("Cancel"), ButtonPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    AllPairsButton = new QPushButton(QStringLiteral("Examine all pairs"), ButtonPanel);
    AllPairsButton->setObjectName(QStringLiteral("AllPairsButton"));
    BestPairsButton = new QPushButton(QStringLiteral("Choose best pairs"), ButtonPanel);
    BestPairsButton->setObjectName(QStringLiteral("BestPairsButton"));
    BestPairsButton->setDefault(true);
    // A plain window has no default button of its own: Enter presses it here.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            // The shortcut does nothing while the button is disabled, as it is during a scan.
            if (BestPairsButton->isEnabled()) BestPairsButton->animateClick();
        });
    }
    PartialNote = new QLabel(QStringLiteral("Scan stopped: the lists are partial"), ButtonPanel);
    PartialNote->setObjectName(QStringLiteral("PartialNote"));
    // Shown by FinishScan when a stopped scan left the lists partial.
    PartialNote->hide();
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addWidget(CloseButton);
    buttons->addStretch();
    buttons->addWidget(PartialNote);
    buttons->addStretch();
    buttons->addWidget(AllPairsButton);
    buttons->addWidget(BestPairsButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(lists, 1);
    layout->addWidget(ScanBar);
    layout->addWidget(ButtonPanel);

    // Each batch the scan body passes to context.Rows comes here and is numbered and added to the
    // lists.
    job_.OnRows<ScanRows>([this](ScanRows rows) { TakeRows(std::move(rows.forward), std::move(rows.reverse)); });
    job_.OnProgress([this](std::int64_t done, std::int64_t total) {
        scanDone_ = done;
        scanTotal_ = total;
        // Progress is kept in tenths of a percent on the 0..1000 bar: done 250 of total 1000 shows
        // 25%; a zero total leaves the bar alone.
        if (total > 0) ScanProgress->setValue(static_cast<int>(done * 1000 / total));
    });
    // An error is held until FinishScan, which reports it after the window is usable again.
    job_.OnError([this](std::exception_ptr error) { scanError_ = std::move(error); });
    job_.OnEnded([this](JobEnd end) { FinishScan(end.stopped); });
    // The DNA window's views may draw the primers listed here.
    if (design_)
        design_->AddPrimerList(this, [this] {
            // Lists committed rows as ascending ranges named F or R plus number: forward from 100
            // length 20 spans 100..119 as F3; reverse from 500 length 20 spans 481..500.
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

    ConnectCommand(CloseButton, &QPushButton::clicked, this, &PrimerListWindow::CloseButtonClick);
    ConnectCommand(AllPairsButton, &QPushButton::clicked, this, &PrimerListWindow::AllPairsButtonClick);
    ConnectCommand(BestPairsButton, &QPushButton::clicked, this, &PrimerListWindow::BestPairsButtonClick);
    ConnectCommand(CloseItem, &QAction::triggered, this, &PrimerListWindow::CloseButtonClick);
    ConnectCommand(ExamineAllPairsItem, &QAction::triggered, this, &PrimerListWindow::AllPairsButtonClick);
    ConnectCommand(ChooseBestPairsItem, &QAction::triggered, this, &PrimerListWindow::BestPairsButtonClick);
    ConnectCommand(PrintItem, &QAction::triggered, this, &PrimerListWindow::PrintClick);
    ConnectCommand(PrintPreviewItem, &QAction::triggered, this, &PrimerListWindow::PrintPreviewClick);
    ConnectCommand(ExportPdfItem, &QAction::triggered, this, &PrimerListWindow::ExportPdfClick);
    connect(StopButton, &QPushButton::clicked, this, &PrimerListWindow::StopScan);

    // The list goes with its DNA window. The close is queued: the DNA window
    // is half destroyed when its design signals, and the frame may be going too.
    if (design)
        connect(design, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &PrimerListWindow::CloseWindow, Qt::QueuedConnection); });
}

PrimerListWindow::~PrimerListWindow() = default;

void PrimerListWindow::StartScan(std::string_view text, basepad::ScanRegion region,
                         const basepad::PrimerParameters& params) {
    // A running scan is stopped and waited for first, so one scan at a time feeds the lists.
    StopScan();
    // The thread gets its own copy of the region's text (and the two letters
    // after it that a lengthened forward window may take in), so the window
    // stays editable while it runs. A negative primer length walks past the
    // region's end: then the whole text goes.
    const auto size = static_cast<std::int64_t>(text.size());
    // first is the region's 0-based start clamped into the text. Start 1001 and length 500 in
    // 10000 letters give the piece letters 1000..1501, shift 1000 and local start 1; in 1200
    // letters the piece stops at the text's end.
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
        // Here shift stays 0 and the region is passed unchanged, so positions already fit the
        // whole text.
        piece = text;
    }

    // State of the previous scan is cleared and the pairing commands disabled until FinishScan.
    region_ = region;
    partial_ = false;
    scanDone_ = scanTotal_ = 0;
    scanError_ = nullptr;
    PartialNote->hide();
    AllPairsButton->setEnabled(false);
    BestPairsButton->setEnabled(false);
    ExamineAllPairsItem->setEnabled(false);
    ChooseBestPairsItem->setEnabled(false);
    // Each scan gets a number, so a delayed show from an earlier scan does nothing; a scan over
    // within 500 ms never shows the bar.
    const int scan = ++scans_;
    QTimer::singleShot(kProgressDelayMs, this, [this, scan] {
        if (scans_ == scan && job_.Running()) ScanBar->show();
    });
    // The body owns its captures: the piece is moved in and the parameters, shift and finder
    // copied, so no window member is read while it runs.
    job_.Start([piece = std::move(piece), local, scanParams = params, shift, find = finder_](JobContext& context) {
        // Rows go over at most every kRowIntervalMs, so the views repaint a
        // few dozen times a second however fast the rows come.
        using Clock = std::chrono::steady_clock;
        ScanRows rows;
        Clock::time_point last = Clock::now();
        // Sends a non-empty batch and restarts the interval clock either way; std::exchange leaves
        // rows empty for the next batch.
        const auto handOver = [&] {
            if (!rows.forward.empty() || !rows.reverse.empty()) context.Rows(std::exchange(rows, {}));
            last = Clock::now();
        };
        // Makes the per-candidate callback for one member of ScanRows, chosen by member pointer;
        // each candidate is copied with from and to moved back by shift.
        const auto keep = [&rows, shift](std::vector<PrimerCandidate> ScanRows::*list) {
            return [&rows, shift, list](const PrimerCandidate& c) {
                PrimerCandidate moved = c;
                moved.from += shift;
                moved.to += shift;
                (rows.*list).push_back(std::move(moved));
            };
        };
        try {
            // The progress callback reports, hands over when 33 ms have passed and returns false
            // once a stop has been asked.
            find(piece, local, scanParams, keep(&ScanRows::forward), keep(&ScanRows::reverse),
                 [&](std::int64_t done, std::int64_t total) {
                     context.Progress(done, total);
                     if (Clock::now() - last >= std::chrono::milliseconds(kRowIntervalMs)) handOver();
                     return !context.Stopped();
                 });
        } catch (...) {
            handOver();  // a failed scan's rows stay
            // Rethrown once the rows found have been handed over.
            throw;
        }
        // The rows since the last interval go over at the end.
        handOver();
    });
}

void PrimerListWindow::StopScan() {
    // Does nothing when idle; otherwise it asks the job to stop and waits for it.
    if (!job_.Running()) return;
    job_.Stop();
    job_.Wait();
}

void PrimerListWindow::TakeRows(std::vector<PrimerCandidate> forward, std::vector<PrimerCandidate> reverse) {
    // Numbers are given in arrival order, forward rows before reverse ones within a batch.
    for (PrimerCandidate& c : forward) AddForwardCandidate(std::move(c));
    for (PrimerCandidate& c : reverse) AddReverseCandidate(std::move(c));
    ForwardRows->Commit();
    ReverseRows->Commit();
    // Views of the DNA window are told only when the batch brought rows.
    if (design_ && (!forward.empty() || !reverse.empty())) design_->ListsChanged();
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

// Runs when the job ends, stopped or not, before any error is shown.
void PrimerListWindow::FinishScan(bool stopped) {
    // Numbers as wide as the longest shown; the rows come by position, so
    // the last row holds the widest positions.
    for (QTableView* view : {ForwardList, ReverseList}) {
        const QAbstractItemModel* model = view->model();
        const int last = model->rowCount() - 1;
        if (last < 0) continue;
        FitColumnToText(view, view->horizontalHeader(), 0, model->index(last, 0).data().toString());
        for (const int column : {3, 4})
            FitColumnToText(view, view->horizontalHeader(), column, model->index(last, column).data().toString());
    }
    // The lists are final here, so the DNA window's views redraw once more.
    if (design_) design_->ListsChanged();
    ScanBar->hide();
    AllPairsButton->setEnabled(true);
    BestPairsButton->setEnabled(true);
    ExamineAllPairsItem->setEnabled(true);
    ChooseBestPairsItem->setEnabled(true);
    // Stopped before the last window: say the rows are not all there are.
    partial_ = stopped && scanDone_ < scanTotal_;
    // A scan stopped at done 400 of total 1000 is partial; one stopped after the last step, with
    // done equal to total, is not.
    PartialNote->setVisible(partial_);
    emit ScanFinished();
    // Cleared as it is taken, so it is reported once.
    if (const std::exception_ptr error = std::exchange(scanError_, nullptr)) ReportScanFailure(error);
}

// With a design, numbering runs through its ScanState, shared by its lists; without one, through
// orphanNumbers_.
void PrimerListWindow::Number(PrimerCandidate& candidate) {
    (design_ ? design_->ScanState : orphanNumbers_).Number(candidate);
}

void PrimerListWindow::AddForwardCandidate(PrimerCandidate candidate) {
    // The reverse flag follows the list the candidate goes to, whatever the finder set.
    candidate.reverse = false;
    Number(candidate);
    ForwardRows->Append(candidate);
}

void PrimerListWindow::AddReverseCandidate(PrimerCandidate candidate) {
    candidate.reverse = true;
    Number(candidate);
    ReverseRows->Append(candidate);
}

void PrimerListWindow::CloseButtonClick() { CloseWindow(); }

void PrimerListWindow::AllPairsButtonClick() { ExamineAllPairs(); }

void PrimerListWindow::BestPairsButtonClick() { ChooseBestPairs(); }

namespace {

// A list's rows as the report reads them, one at a time.
basepad::ListRows PrintedRows(const PrimerListModel* model) {
    // The row count is read when the report is set up; each row's cells are fetched when the
    // report asks for that row.
    return {model->rowCount(), [model](std::int64_t i) {
                std::vector<std::string> cells = model->Cells(static_cast<int>(i));
                // Printed decimals as the window shows them.
                for (std::string& cell : cells) cell = LocaleDecimalText(cell).toStdString();
                return cells;
            }};
}

}  // namespace

void PrimerListWindow::PrintClick() { PrintLists(ReportOutput::Printer); }

void PrimerListWindow::PrintPreviewClick() { PrintLists(ReportOutput::Preview); }

void PrimerListWindow::ExportPdfClick() { PrintLists(ReportOutput::Pdf); }

void PrimerListWindow::PrintLists(ReportOutput output) {
    PrintPrimerListReport(this, Host().Printer(), output, PrintedRows(ForwardRows), PrintedRows(ReverseRows));
}

void PrimerListWindow::ExamineAllPairs() { Pair(basepad::PairRule::All); }

void PrimerListWindow::ChooseBestPairs() { Pair(basepad::PairRule::Best); }

void PrimerListWindow::Pair(basepad::PairRule rule) {
    // Pairing waits for the scan to end; during one the commands are also disabled.
    if (IsScanning()) return;
    // Without a design the product length passed is 0.
    const std::int32_t product = design_ ? design_->PrimerParameters.ProductLength : 0;
    // All pairs of two genome-wide lists take a second or two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both lists give their committed rows as PairingRows; the wait cursor covers the build.
    PairTable table = MakePairTable(ForwardRows->PairingRows(), ReverseRows->PairingRows(), rule, product);
    QApplication::restoreOverrideCursor();
    const bool none = table.size() == 0;
    // The pair window is given both models and region_, the region of the last scan, along with
    // the table.
    auto* pairs = new PairListWindow({ForwardRows, ReverseRows, region_}, std::move(table));
    if (none) {
        QString why = rule == basepad::PairRule::Best
                          ? QStringLiteral("No pair meets the best-pair rules: a product of %1 bp give or take "
                                           "10%, Tm within 4 and lengths within 2 bases.")
                                .arg(product)
                          : QStringLiteral("No pair has a product over 100 bp with Tm within 8.");
        // An empty list overrides the rule's explanation; a stopped scan adds a note to either.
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
    // The reset comes after StopScan has waited for the scan.
    if (design_) design_->ScanState.ResetNumbers();
    event->accept();
}

void PrimerListWindow::CloseWindow() { CloseHostedWindow(this); }

void ScanPrimers(PrimerDesign& design, PrimerListWindow& list) {
    const PrimerSequence sequence = design.Sequence();
    // The QPointers notice if either object is deleted while the question is open.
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
    // The chosen region is recorded in the design's ScanState as well as passed to the scan.
    design.ScanState.RegionStart = region.start;
    design.ScanState.RegionLength = region.length;
    // Sequence() is read again: the text view from the first read is valid only until the event
    // loop runs, which the question may have done.
    list.StartScan(design.Sequence().text, region, design.PrimerParameters);
}
