// The Enzymes chooser: any set of the data, the classic table or the user's
// own, filtered and ticked, with each enzyme's cuts in the current sequence
// counted on a worker thread.
#pragma once

#include <QDialog>

#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Prompts.h"
#include "restriction/EnzymeSets.h"
#include "restriction/ui/CutCounting.h"
#include "restriction/ui/EnzymeChooserModels.h"

class EnzymeSettingsStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class EnzymeChooser final : public QDialog {
    Q_OBJECT

public:
    // `sequence` (any case) must outlive the dialog: the worker reads it.
    EnzymeChooser(std::string_view sequence, bool circular, QWidget* parent = nullptr,
                   EnzymeSettingsStore* store = nullptr, CutCounting counting = {});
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
    // The set shown and the ticked names as one text, and back: what the
    // chooser remembers between runs. A set no longer offered falls back
    // to Classic; names not in the set are passed over.
    [[nodiscard]] QString ChoiceText() const;
    void RestoreChoice(const QString& text);
    // Shows a set by its name in the set box; false when there is none.
    bool ShowSet(const QString& name);
    [[nodiscard]] bool Counting() const { return job_.Running(); }
    [[nodiscard]] BackgroundJob& Job() { return job_; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Rebuild();          // enzymes offered, after the user's enzymes changed
    void FillSetBox(const QString& keep);
    void ShowCurrentSet();
    void ApplyFilters();
    void StartCounting();
    void CountsArrived(std::vector<std::size_t> counts);
    void CountingFailed(const std::exception_ptr& error);
    void CountingEnded(JobEnd end);
    void UpdateButtons();

    std::string_view sequence_;
    bool circular_;
    EnzymeSettingsStore* store_;
    basepad::EnzymeSettings user_;
    // The data's enzymes, then the user's, then the classic table's.
    std::vector<basepad::CutEnzyme> enzymes_;
    std::size_t dataCount_ = 0, customCount_ = 0;

    CutCounting::Count count_;
    bool counted_ = false;  // the running count gave its counts
    FileDialogSettings importDialog_;
    BackgroundJob job_;  // last: its thread ends before what it reads goes
};

// Opens the chooser as a modal dialog; the ticked enzymes, or nullopt when
// cancelled. For every window that maps or digests with any set.
[[nodiscard]] std::optional<std::vector<basepad::CutEnzyme>> ChooseEnzymes(QWidget* parent, std::string_view sequence,
                                                                          bool circular,
                                                                          const QString& title = QStringLiteral("Enzymes"));
