/*
 * Builds the digest dialog, with one checkable row per entry of EnzymeTable() and a count of each
 * enzyme's cuts in the sequence. The count runs through a BackgroundJob: short sequences are
 * counted inline under a busy cursor, long ones on a worker. The job's result lands in cuts_,
 * which ShowCounts writes after each row and the Single Cutters button reads row by row. OK closes
 * with the list's ticks, Choose enzymes closes with the chooser's set in fromSets_, and any way of
 * closing cancels the count.
 */
#include "restriction/ui/DigestDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <new>

#include "restriction/CutCounter.h"
#include "restriction/ui/EnzymeChooser.h"
#include "platform/WaitCursor.h"

namespace {

// Passed to the count function as its block size, 1,048,576 bases. It has the same value as
// kInlineBelow, which instead decides between inline and worker.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;  // Stop acts between blocks

// The table's enzymes as a digest cuts: every site on either strand, so the
// counts are CutCounts' of the table.
const std::vector<basepad::CutEnzyme>& DigestTable() {
    // Built once on first use and kept for the program's life, so every count, inline or on the
    // worker, reads the same vector. A function-local static is initialised only once, even when
    // two threads reach it first.
    static const std::vector<basepad::CutEnzyme> table = basepad::OnBothStrands(basepad::ClassicEnzymes());
    return table;
}

}  // namespace

// The job gets kInlineBelow as its threshold, so RunsInline below decides by the sequence's
// length. Only the string's address is kept, both in sequence_ and in the worker's lambda.
DigestDialog::DigestDialog(const std::string& upperSequence, bool circular, QWidget* parent, CutCounting counting)
    : QDialog(parent), sequence_(&upperSequence), circular_(circular), job_(counting.place, kInlineBelow) {
    setObjectName(QStringLiteral("DigestDialog"));
    setWindowTitle(QStringLiteral("Digest"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(circular ? QStringLiteral("Enzymes (the sequence is circular):")
                                          : QStringLiteral("Enzymes (the sequence is linear):"),
                                 this));
    EnzymeList = new QListWidget(this);
    EnzymeList->setObjectName(QStringLiteral("EnzymeList"));
    for (const basepad::Enzyme& e : basepad::EnzymeTable()) {
        // Each row's text is name, tab, site, and ShowCounts later appends a third tab-separated
        // field. The bare name goes in UserRole, so Choose can match it whatever the text shows.
        auto* item = new QListWidgetItem(QString::fromUtf8(e.name) + u'\t' + QString::fromUtf8(e.site), EnzymeList);
        item->setData(Qt::UserRole, QString::fromUtf8(e.name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(EnzymeList, 1);
    auto* progressRow = new QHBoxLayout;
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->hide();
    StopButton = new QPushButton(QStringLiteral("Stop"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->hide();
    progressRow->addWidget(Status, 1);
    progressRow->addWidget(Progress);
    progressRow->addWidget(StopButton);
    layout->addLayout(progressRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SingleCutters = buttons->addButton(QStringLiteral("Single Cutters"), QDialogButtonBox::ActionRole);
    SingleCutters->setEnabled(false);
    ChooseEnzymes = buttons->addButton(QStringLiteral("Choose enzymes..."), QDialogButtonBox::ActionRole);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK stays disabled until at least one row is ticked; the lambda rescans every row on each
    // change.
    connect(EnzymeList, &QListWidget::itemChanged, this, [this] { OKButton->setEnabled(!ChosenEnzymes().empty()); });
    connect(SingleCutters, &QPushButton::clicked, this, [this] {
        // Row i is paired with cuts_[i]. The button is only enabled when ShowCounts found as many
        // counts as rows, so the index stays inside cuts_. For example, counts 1, 0, 2 tick only
        // the first row and untick the other two.
        for (int i = 0; i < EnzymeList->count(); ++i)
            EnzymeList->item(i)->setCheckState(cuts_[static_cast<std::size_t>(i)] == 1 ? Qt::Checked : Qt::Unchecked);
    });
    connect(ChooseEnzymes, &QPushButton::clicked, this, [this] {
        // Calls the global ChooseEnzymes function, written with :: because the member button of
        // that name hides it. A cancelled or empty choice leaves the dialog open; otherwise the
        // set is kept in fromSets_ and the dialog is accepted.
        auto chosen = ::ChooseEnzymes(this, *sequence_, circular_, QStringLiteral("Digest: Enzymes"));
        if (!chosen || chosen->empty()) return;
        fromSets_ = std::move(*chosen);
        accept();
    });
    connect(StopButton, &QPushButton::clicked, &job_, &BackgroundJob::Stop);
    resize(420, 480);

    job_.OnProgress([this](std::int64_t done, std::int64_t total) {
        // A total of zero or less is skipped, so the bar is never given a maximum of 0.
        if (total <= 0) return;
        Progress->setMaximum(static_cast<int>(total));
        Progress->setValue(static_cast<int>(done));
    });
    // Receives the vector the work lambda passed to Result, one count per DigestTable enzyme.
    job_.OnResult<std::vector<std::size_t>>([this](std::vector<std::size_t> cuts) {
        cuts_ = std::move(cuts);
        ShowCounts();
    });
    job_.OnError([this](std::exception_ptr error) {
        QString why;
        // Rethrowing is how the stored exception's type is found. bad_alloc must be caught before
        // std::exception, which it derives from, or the generic what() text would be shown
        // instead.
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            why = QStringLiteral("not enough memory");
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
        } catch (...) {
            why = QStringLiteral("unknown error");
        }
        Status->setText(QStringLiteral("Counting failed (%1): the cuts in the sequence are not shown.").arg(why));
    });
    job_.OnEnded([this](JobEnd end) { CountingEnded(end); });

    const auto size = static_cast<std::int64_t>(upperSequence.size());
    // Captures the pointer and the topology by value, not this. Only a count that yields a value
    // is posted as the Result; without one, cuts_ stays empty and CountingEnded reports a stop.
    const auto work = [sequence = sequence_, circular, count = CountOf(counting)](JobContext& context) {
        auto cuts = count(*sequence, DigestTable(), circular, kBlockSize, context.StopFlag(),
                          [&context](std::size_t done, std::size_t total) {
                              context.Progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
                          });
        if (cuts) context.Result(std::move(*cuts));
    };
    // For example, a 500,000-base sequence is below 1,048,576, so it is counted here under the
    // busy cursor and the constructor returns before the status, bar and Stop button are shown. A
    // 3,000,000-base sequence goes on to the worker path below.
    if (job_.RunsInline(size)) {
        WaitCursor wait;
        job_.Start(work, size);
        return;
    }
    // A chromosome takes seconds: counted on a worker while the list can be ticked.
    Status->setText(QStringLiteral("Counting the cuts in the sequence..."));
    Progress->show();
    StopButton->show();
    job_.Start(work, size);
}

DigestDialog::~DigestDialog() = default;

void DigestDialog::done(int result) {
    // Counting is cancelled on every way out (OK, Cancel or the chooser's accept) before QDialog
    // closes.
    job_.Cancel();
    QDialog::done(result);
}

void DigestDialog::CountingEnded(JobEnd end) {
    Progress->hide();
    StopButton->hide();
    // An empty cuts_ without a failure means no result came, so the count was stopped. After a
    // failure, the text OnError set is left in place.
    if (!end.failed && cuts_.empty())
        Status->setText(QStringLiteral("Counting stopped: the cuts in the sequence are not shown."));
}

void DigestDialog::ShowCounts() {
    Status->clear();
    // Blocks itemChanged while the texts change, so the lambda that enables OK does not run again
    // for every row.
    const QSignalBlocker block(EnzymeList);
    for (int i = 0; i < EnzymeList->count() && static_cast<std::size_t>(i) < cuts_.size(); ++i) {
        const std::size_t n = cuts_[static_cast<std::size_t>(i)];
        QListWidgetItem* item = EnzymeList->item(i);
        // section keeps fields 0 and 1, so a recount replaces the old count: "EcoRI\tGAATTC\t2
        // cuts" becomes "EcoRI\tGAATTC\t1 cut".
        item->setText(item->text().section(u'\t', 0, 1) + u'\t' +
                      (n == 1 ? QStringLiteral("1 cut") : QStringLiteral("%1 cuts").arg(n)));
    }
    SingleCutters->setEnabled(cuts_.size() == static_cast<std::size_t>(EnzymeList->count()));
}

std::vector<basepad::Enzyme> DigestDialog::ChosenEnzymes() const {
    std::vector<basepad::Enzyme> chosen;
    // Row i stands for EnzymeTable()[i], because the constructor filled the rows in table order
    // and no row is added or removed afterwards.
    for (int i = 0; i < EnzymeList->count(); ++i)
        if (EnzymeList->item(i)->checkState() == Qt::Checked)
            chosen.push_back(basepad::EnzymeTable()[static_cast<std::size_t>(i)]);
    return chosen;
}

void DigestDialog::Choose(const QStringList& names) {
    for (int i = 0; i < EnzymeList->count(); ++i) {
        QListWidgetItem* item = EnzymeList->item(i);
        // Matches on the UserRole name, since the visible text also carries the site and the
        // count. Every row not named is unticked.
        item->setCheckState(names.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}
