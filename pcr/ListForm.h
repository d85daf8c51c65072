// The "PCR Primer List" window: the forward and reverse candidates of one
// primer scan, and the two pairing commands that open pair list windows.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "documents/DForm.h"
#include "pcr/Pairing.h"
#include "pcr/PrimerScan.h"

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTimer;
class QTableView;

// The rows of one list, kept compact (a genome gives tens of thousands, a
// chromosome millions): the sequences share one buffer.
class PrimerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PrimerListModel(bool reverse, QObject* parent = nullptr);

    // Stores a numbered candidate; views see it after Commit().
    void Append(const basepad::PrimerCandidate& candidate);
    void Commit();

    [[nodiscard]] basepad::PrimerCandidate Candidate(int row) const;
    // The row's seven texts as shown (an edited No. included), for printing.
    [[nodiscard]] std::vector<std::string> Cells(int row) const;
    [[nodiscard]] std::vector<basepad::PairingRow> PairingRows() const;
    [[nodiscard]] std::int64_t From(int row) const { return rows_[static_cast<std::size_t>(row)].from; }
    [[nodiscard]] std::string_view Sequence(int row) const;
    [[nodiscard]] std::optional<std::int32_t> Tm(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct Row {
        std::int64_t number;
        std::int64_t from;
        std::uint64_t offset;  // of the sequence in text_
        std::int32_t length;
        std::int32_t tm;  // kNoTm when there is none
        std::uint32_t sequenceLength;
        double deltaG;
    };
    static constexpr std::int32_t kNoTm = INT32_MIN;

    bool reverse_;
    std::vector<Row> rows_;
    std::string text_;
    int committed_ = 0;
    QHash<int, QString> editedNumbers_;
};

struct ScanJob;

class TPCRList : public QWidget {
    Q_OBJECT

public:
    explicit TPCRList(TDNAForm* owner, QWidget* parent = nullptr);
    ~TPCRList() override;

    // Scans `region` of `text` in the background; rows reach the lists in
    // batches while it runs. The region is the one the pair windows draw.
    void StartScan(const std::string& text, basepad::ScanRegion region, const basepad::PrimerParameters& params);
    [[nodiscard]] bool IsScanning() const { return job_ != nullptr; }
    // Ends a running scan; the rows found so far stay.
    void StopScan();
    [[nodiscard]] basepad::ScanRegion Region() const { return region_; }
    [[nodiscard]] TDNAForm* Owner() const { return owner_; }

    void AddForwardCandidate(basepad::PrimerCandidate candidate);
    void AddReverseCandidate(basepad::PrimerCandidate candidate);

    PrimerListModel* ForwardRows;
    PrimerListModel* ReverseRows;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Print1;
    QAction* Close1;
    QMenu* PrimerPairs1;
    QAction* Examineallpossiblepairs1;
    QAction* Choosebestpairs1;
    QTableView* ListView1;
    QTableView* ListView2;
    QWidget* ScanBar;
    QProgressBar* ScanProgress;
    QPushButton* StopButton;
    QWidget* Panel1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

signals:
    void ScanFinished();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Print1Click();
    void ExamineAllPairs();
    void ChooseBestPairs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void TakeRows();
    void FinishScan();
    void Pair(basepad::PairRule rule);
    void CloseWindow();

    QPointer<TDNAForm> owner_;
    basepad::ScanRegion region_{1, 0};
    std::shared_ptr<ScanJob> job_;
    QTimer* rowTimer_;
    std::int64_t orphanForward_ = 0, orphanReverse_ = 0;
};

// Runs the primer scan of `form` into `list`: chooses the region (asking
// whether to search the entire sequence instead of a short selection),
// records it in the form's parameters and starts the scan.
void ScanPrimers(TDNAForm& form, TPCRList& list);

// Closes a window that the host shows, with its frame when it has one.
void CloseHostedWindow(QWidget* window);
