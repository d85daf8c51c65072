// The "PCR Primer List" window: the forward and reverse candidates of one
// primer scan, and the two pairing commands that open pair list windows.
// It knows its DNA window only through that window's PrimerDesign.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pcr/Pairing.h"
#include "pcr/ui/PrimerDesign.h"
#include "pcr/ui/PrimerListModel.h"
#include "pcr/PrimerScan.h"
#include "platform/BackgroundJob.h"
#include "platform/ReportPrinter.h"

class QLabel;

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTableView;

class PrimerListWindow : public QWidget {
    Q_OBJECT

public:
    // The search a scan runs on its thread: FindPrimerCandidates unless a
    // test puts another in with SetFinder.
    using CandidateFinder = std::function<basepad::ScanRegion(
        std::string_view sequence, basepad::ScanRegion region, const basepad::PrimerParameters& params,
        const basepad::CandidateSink& onForward, const basepad::CandidateSink& onReverse,
        const basepad::ScanProgress& progress)>;

    // `design` numbers the rows and gives the product length the pairing
    // reads; the list closes when it goes. Without one the list numbers its
    // rows itself.
    explicit PrimerListWindow(PrimerDesign* design, QWidget* parent = nullptr);
    ~PrimerListWindow() override;

    // Scans `region` of `text` in the background; rows reach the lists in
    // batches while it runs. The region is the one the pair windows draw.
    // A scan that fails ends there with its message; the rows found stay.
    void StartScan(std::string_view text, basepad::ScanRegion region, const basepad::PrimerParameters& params);
    [[nodiscard]] bool IsScanning() const { return job_.Running(); }
    // Ends a running scan; the rows found so far stay.
    void StopScan();
    [[nodiscard]] basepad::ScanRegion Region() const { return region_; }
    [[nodiscard]] PrimerDesign* Design() const { return design_; }
    void SetFinder(CandidateFinder finder) { finder_ = std::move(finder); }
    // The scan's job (tests watch it, or run it inline).
    [[nodiscard]] BackgroundJob& Job() { return job_; }

    void AddForwardCandidate(basepad::PrimerCandidate candidate);
    void AddReverseCandidate(basepad::PrimerCandidate candidate);

    PrimerListModel* ForwardRows;
    PrimerListModel* ReverseRows;

    QMenuBar* MenuBar;
    QMenu* FileMenu;
    QAction* PrintItem;
    QAction* PrintPreviewItem;
    QAction* ExportPdfItem;
    QAction* CloseItem;
    QMenu* PrimerPairsMenu;
    QAction* ExamineAllPairsItem;
    QAction* ChooseBestPairsItem;
    QTableView* ForwardList;
    QTableView* ReverseList;
    QWidget* ScanBar;
    QProgressBar* ScanProgress;
    QPushButton* StopButton;
    QWidget* ButtonPanel;
    QPushButton* CloseButton;
    QPushButton* AllPairsButton;
    QPushButton* BestPairsButton;
    QLabel* PartialNote;  // shown while the lists hold a stopped scan's rows

signals:
    void ScanFinished();

public slots:
    void CloseButtonClick();
    void AllPairsButtonClick();
    void BestPairsButtonClick();
    void PrintClick();
    void PrintPreviewClick();
    void ExportPdfClick();
    void ExamineAllPairs();
    void ChooseBestPairs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void TakeRows(std::vector<basepad::PrimerCandidate> forward, std::vector<basepad::PrimerCandidate> reverse);
    void PrintLists(ReportOutput output);
    void FinishScan(bool stopped);
    void Pair(basepad::PairRule rule);
    void CloseWindow();
    void Number(basepad::PrimerCandidate& candidate);

    QPointer<PrimerDesign> design_;
    basepad::ScanRegion region_{1, 0};
    CandidateFinder finder_;
    bool partial_ = false;
    std::int64_t scanDone_ = 0, scanTotal_ = 0;  // the running scan's progress
    std::exception_ptr scanError_;
    int scans_ = 0;  // scans started, so a late timer knows its own
    basepad::PrimerScanState orphanNumbers_;  // once the DNA window has gone
    BackgroundJob job_;  // last: its thread is joined before the rest goes
};

// Runs the primer scan of `design`'s DNA window into `list`: chooses the
// region (asking whether to search the entire sequence instead of a short
// selection), records it in the design's scan state and starts the scan.
void ScanPrimers(PrimerDesign& design, PrimerListWindow& list);
