// The Enzymes chooser: any set of the data, the classic table or the user's
// own, filtered and ticked, with each enzyme's cuts in the current sequence
// counted on a worker thread.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Prompts.h"
#include "restriction/EnzymeSets.h"

class EnzymeSettingsStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// Rows of the chooser: one per enzyme of the current set.
class EnzymeChooserModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Site, Cuts, Overhang, Suppliers, InSequence, Isoschizomers, ColumnCount };

    explicit EnzymeChooserModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The enzymes offered, their isoschizomer group names, and which of
    // them the rows show (indexes into `enzymes`, in row order).
    void SetEnzymes(const std::vector<basepad::CutEnzyme>* enzymes, std::vector<QString> groups);
    void SetRows(std::vector<std::size_t> rows);
    // Cut counts for every enzyme; empty while they are being counted.
    void SetCounts(std::vector<std::size_t> counts);

    [[nodiscard]] const std::vector<std::size_t>& RowEnzymes() const { return rows_; }
    [[nodiscard]] const std::vector<std::size_t>& Counts() const { return counts_; }
    [[nodiscard]] std::size_t EnzymeAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    [[nodiscard]] bool Checked(std::size_t enzyme) const { return enzyme < checked_.size() && checked_[enzyme]; }
    void SetChecked(std::size_t enzyme, bool on);
    void ClearChecks();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void ChecksChanged();

private:
    const std::vector<basepad::CutEnzyme>* enzymes_ = nullptr;
    std::vector<QString> groups_;
    std::vector<std::size_t> rows_;
    std::vector<std::size_t> counts_;
    std::vector<char> checked_;
};

// The chooser's filters: name text, supplier, site length, overhang, cuts.
class EnzymeFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum class End { Any, Five, Three, Blunt };
    enum class CutCount { Any, None, Once, Twice, OnceOrTwice, ThreeOrMore };

    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetFilters(QString name, char supplier, int siteLength, End end, CutCount cuts);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString name_;
    char supplier_ = 0;    // 0: any
    int siteLength_ = 0;   // 0: any; 8 stands for 8 or more
    End end_ = End::Any;
    CutCount cuts_ = CutCount::Any;
};

class EnzymeChooser final : public QDialog {
    Q_OBJECT

public:
    // `sequence` (any case) must outlive the dialog: the worker reads it.
    EnzymeChooser(std::string_view sequence, bool circular, QWidget* parent = nullptr,
                   EnzymeSettingsStore* store = nullptr);
    ~EnzymeChooser() override;

    QComboBox* SetBox;
    QLineEdit* NameFilter;
    QComboBox* SupplierFilter;
    QComboBox* LengthFilter;
    QComboBox* OverhangFilter;
    QComboBox* CutFilter;
    QTableView* Table;
    EnzymeChooserModel* Model;
    EnzymeFilterModel* Filter;
    QLabel* Status;
    QProgressBar* Progress;
    QPushButton* StopButton;
    QPushButton* CheckShown;
    QPushButton* UncheckAll;
    QPushButton* SaveSet;
    QPushButton* ImportSet;
    QPushButton* NewEnzyme;
    QPushButton* DeleteButton;
    QPushButton* OKButton;

    // The ticked enzymes, in the order of the data (custom enzymes after it,
    // the classic table's last).
    [[nodiscard]] std::vector<basepad::CutEnzyme> ChosenEnzymes() const;
    // Ticks the enzymes of these names in the current set (and no others).
    void Choose(const QStringList& names);
    // Shows a set by its name in the set box; false when there is none.
    bool ShowSet(const QString& name);
    [[nodiscard]] bool Counting() const { return worker_.joinable() && !finished_; }
    // Blocks until the counts are in (tests).
    void WaitForCounts();

    // The dialogs' work without the dialogs: "" or the reason it failed.
    QString AddCustomEnzyme(const QString& name, const QString& site, const QString& cuts);
    QString SaveChecksAsSet(const QString& name);
    // A file of enzyme names (as `sites --set FILE` reads) becomes a user set
    // named after the file, shown with its enzymes ticked; names that are not
    // enzymes are left out. "" or what to tell the user (one message naming
    // every unknown name, or why nothing was imported).
    QString ImportSetFile(const QString& path);
    // Deletes the shown user set, or else the selected custom enzyme.
    void DeleteSelected();

public slots:
    void NewEnzymeClick();
    void SaveSetClick();
    void ImportSetClick();
    void StopCounting();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Rebuild();          // enzymes offered, after the user's enzymes changed
    void FillSetBox(const QString& keep);
    void ShowCurrentSet();
    void ApplyFilters();
    void StartCounting();
    void JoinWorker();
    void CountsArrived();
    void UpdateButtons();

    std::string_view sequence_;
    bool circular_;
    EnzymeSettingsStore* store_;
    basepad::EnzymeSettings user_;
    // The data's enzymes, then the user's, then the classic table's.
    std::vector<basepad::CutEnzyme> enzymes_;
    std::size_t dataCount_ = 0, customCount_ = 0;

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::size_t> done_{0}, total_{0};
    std::optional<std::vector<std::size_t>> result_;
    std::exception_ptr error_;
    int generation_ = 0;
    FileDialogSettings importDialog_;
};

// Opens the chooser as a modal dialog; the ticked enzymes, or nullopt when
// cancelled. For every window that maps or digests with any set.
[[nodiscard]] std::optional<std::vector<basepad::CutEnzyme>> ChooseEnzymes(QWidget* parent, std::string_view sequence,
                                                                          bool circular,
                                                                          const QString& title = QStringLiteral("Enzymes"));
