// Analysis > Find All ORFs: every open reading frame of a DNA window at once,
// in a sortable table; a row selects its ORF in the DNA window, chosen rows
// become CDS features, the list goes out as TSV or protein FASTA.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeneticCode.h"
#include "analysis/OrfFinder.h"
#include "documents/Features.h"
#include "documents/SequenceDocument.h"
#include "platform/BackgroundJob.h"
#include "platform/Prompts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class SequenceWindow;

// One result row: the ORF and its number in the order the scan found it.
struct OrfRow {
    basepad::Orf orf;
    std::int64_t number = 0;  // from 1
};

// The rows as a virtual table: Frame, Strand, From, To, Codons.
class OrfTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { FrameColumn, StrandColumn, FromColumn, ToColumn, CodonsColumn, ColumnCount };

    explicit OrfTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetRows(std::vector<OrfRow> rows);
    // Rows found since the last batch, put after the others.
    void AppendRows(const std::vector<OrfRow>& rows);
    [[nodiscard]] const std::vector<OrfRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Stable, so equal keys keep the order of the sort before; a column of
    // -1 puts back the scan's order.
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<OrfRow> rows_;
};

// A CDS feature for an ORF of a text of `length` bases: "ORF n" as its note,
// /transl_table when the code is not the standard one.
[[nodiscard]] basepad::Feature OrfFeature(const OrfRow& row, const basepad::GeneticCode& code);

// The ORF's bases in its own direction (across the origin of a circle too).
[[nodiscard]] std::string OrfBases(const basepad::Orf& orf, std::string_view sequence);

// The scan reads the DNA window's own text on a worker thread, without a
// copy; an edit of that text (undo and redo too) first stops the scan, and
// the rows shown are then marked as found in an older text: they can still
// be exported as TSV, but not translated or added as features.
class OrfFinderWindow : public QWidget, private basepad::DocumentListener {
    Q_OBJECT

public:
    // The search the job runs: ScanOrfs unless a test puts another in.
    using OrfScan = std::function<void(std::string_view sequence, const basepad::GeneticCode& code,
                                       const basepad::OrfOptions& options, int threads,
                                       const std::function<void(const basepad::Orf&)>& visit,
                                       const std::function<bool(std::int64_t)>& keepGoing)>;
    // Sequences shorter than this are searched at once.
    static constexpr std::int64_t kInlineBelow = 100'000;

    // Searches the DNA window's sequence; closes itself when that window goes.
    explicit OrfFinderWindow(SequenceWindow* dna, QWidget* parent = nullptr);
    ~OrfFinderWindow() override;

    QLineEdit* MinLengthEdit;  // codons
    QComboBox* StrandBox;
    QComboBox* StartBox;
    QComboBox* CodeBox;
    QCheckBox* NestedBox;
    QCheckBox* CircularBox;
    QPushButton* FindButton;
    QPushButton* StopButton;
    QPushButton* AddFeaturesButton;
    QPushButton* ExportTsvButton;
    QPushButton* ExportFastaButton;
    QProgressBar* Progress;
    QLabel* StatusLabel;
    QTableView* Table;
    OrfTableModel* Model;

    [[nodiscard]] bool IsRunning() const { return job_.Running(); }
    [[nodiscard]] BackgroundJob& Job() { return job_; }
    void SetScanner(OrfScan scan) { scan_ = std::move(scan); }
    // The rows shown were found in a text that has changed since.
    [[nodiscard]] bool IsStale() const { return stale_; }
    // The options the fields say, or an empty optional after telling the user why not.
    [[nodiscard]] bool ReadOptions(basepad::OrfOptions& options, const basepad::GeneticCode*& code);

public slots:
    void FindButtonClick();
    void StopButtonClick();
    void AddFeaturesButtonClick();
    void ExportTsvButtonClick();
    void ExportFastaButtonClick();
    // Selects row `row` (of the table as sorted) in the DNA window.
    void SelectRow(int row);

signals:
    void finished();

private:
    void Receive(std::vector<OrfRow> rows, std::int64_t reached);
    void Finish(JobEnd end);
    void TextAboutToChange() override;
    void Message(const QString& text);
    void AddToDocument(std::vector<basepad::Feature> features);
    bool WriteText(FileDialogSettings& dialog, const std::string& text);

    QPointer<SequenceWindow> dna_;
    // Kept so that the text the worker reads outlives the DNA window.
    std::shared_ptr<basepad::SequenceDocument> document_;
    OrfScan scan_;
    std::int64_t scanLength_ = 0;
    bool textChanged_ = false;  // the running scan was stopped by an edit
    QString error_;             // why the running scan failed
    bool stale_ = false;
    const basepad::GeneticCode* scannedCode_ = nullptr;
    FileDialogSettings tsvDialog_;
    FileDialogSettings fastaDialog_;
    BackgroundJob job_{JobPlace::BySize, kInlineBelow};  // last: joined before the text it reads may go
};

// Opens the ORF window for a DNA window through the host.
OrfFinderWindow* ShowOrfFinder(SequenceWindow* dna);
