// The dialog that chooses the enzymes of a virtual digest.
#pragma once

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/BackgroundJob.h"
#include "restriction/ui/CutCounting.h"
#include "restriction/EnzymeSets.h"
#include "restriction/ClassicEnzymes.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// Lists the table's enzymes with their number of cuts in the sequence, to be
// ticked; "Single Cutters" ticks every enzyme that cuts once. A long sequence
// is counted on a worker thread, with progress and Stop, while the list can
// already be ticked. `upperSequence` must outlive the dialog.
class DigestDialog : public QDialog {
    Q_OBJECT

public:
    DigestDialog(const std::string& upperSequence, bool circular, QWidget* parent = nullptr,
                 CutCounting counting = {});
    ~DigestDialog() override;

    QListWidget* EnzymeList;
    QPushButton* SingleCutters;  // enabled once the cuts are counted
    QPushButton* ChooseEnzymes;  // any set, through the Enzymes chooser
    QPushButton* OKButton;
    QLabel* Status;
    QProgressBar* Progress;
    QPushButton* StopButton;

    // Sequences of at least this many bases are counted on the worker.
    static constexpr std::int64_t kInlineBelow = std::int64_t{1} << 20;
    [[nodiscard]] bool Counting() const { return job_.Running(); }
    [[nodiscard]] BackgroundJob& Job() { return job_; }

    [[nodiscard]] std::vector<basepad::Enzyme> ChosenEnzymes() const;
    // Ticks exactly the enzymes of these names.
    void Choose(const QStringList& names);
    // The enzymes the chooser gave when the dialog was closed through it;
    // empty when the list's ticks are the choice.
    [[nodiscard]] const std::vector<basepad::CutEnzyme>& ChosenFromSets() const { return fromSets_; }

protected:
    void done(int result) override;

private:
    void ShowCounts();
    void CountingEnded(JobEnd end);

    std::vector<std::size_t> cuts_;  // empty until counted
    const std::string* sequence_;
    bool circular_;
    std::vector<basepad::CutEnzyme> fromSets_;

    BackgroundJob job_;  // last: its thread ends before the rest goes
};
