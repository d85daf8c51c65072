/*
 * Hosts the read view: a toolbar, a TraceView above a tree of alignment results, and the reads
 * loaded so far in reads_. Reads enter through AddReadsFile or AddReads and are appended to
 * reads_. Show then aligns only the new ones with one ReadAligner, adds a top-level row per read
 * and a child row per difference, and hands each read with its alignment to the view. Realign
 * clears both widgets and aligns every stored read again. Each row keeps a lane and a 0-based
 * reference span in item data, which Choose turns into a scroll of the view and, for difference
 * rows, the differenceChosen signal.
 */
#include "traces/ui/TracePane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "traces/Trace.h"
#include "traces/ui/TraceView.h"

namespace {

// Where a difference row keeps its place: the read's lane and the bases.
constexpr int kLaneRole = Qt::UserRole;
// Start and end are 0-based reference positions with the end exclusive; a start below zero marks a
// row with nothing to show.
constexpr int kStartRole = Qt::UserRole + 1;
constexpr int kEndRole = Qt::UserRole + 2;

}  // namespace

TracePane::TracePane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TracePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Sequencing Reads"), this));
    bar->addStretch();
    // Each button is parented to the pane and appended after the stretch, so the buttons sit at
    // the right in the order they are made.
    const auto button = [this, bar](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    QToolButton* zoomIn = button("ZoomInButton", QStringLiteral("+"), QStringLiteral("Zoom in (Ctrl+wheel)"));
    QToolButton* zoomOut = button("ZoomOutButton", QStringLiteral("-"), QStringLiteral("Zoom out (Ctrl+wheel)"));
    QToolButton* clear = button("ClearReadsButton", QStringLiteral("Clear"), QStringLiteral("Remove every read"));
    layout->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    View = new TraceView(split);
    Differences = new QTreeWidget(split);
    Differences->setObjectName(QStringLiteral("ReadDifferences"));
    Differences->setHeaderLabels({QStringLiteral("Read"), QStringLiteral("Position"), QStringLiteral("Reference"),
                                  QStringLiteral("Read bases"), QStringLiteral("Quality"), QStringLiteral("Effect")});
    Differences->setRootIsDecorated(true);
    Differences->setUniformRowHeights(true);
    split->addWidget(View);
    split->addWidget(Differences);
    // The trace view gets three parts of the height for each one part given to the difference
    // tree.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    connect(zoomIn, &QToolButton::clicked, View, &TraceView::ZoomIn);
    connect(zoomOut, &QToolButton::clicked, View, &TraceView::ZoomOut);
    connect(clear, &QToolButton::clicked, this, &TracePane::ClearReads);
    // Activation and plain clicks both go to Choose, so a row responds either way.
    connect(Differences, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { Choose(item); });
    connect(Differences, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });
    // A click on a difference in the view is passed on unchanged as this pane's own signal.
    connect(View, &TraceView::differenceClicked, this, &TracePane::differenceChosen);
}

// Returns an empty string on success and the reader's message otherwise; a file that fails leaves
// the stored reads and the tree untouched.
QString TracePane::AddReadsFile(const QString& path, const std::string& reference, bool circular,
                                const std::vector<basepad::Feature>& features) {
    basepad::ReadFile file = basepad::ReadReads(path.toStdString());
    if (file.reads.empty()) return QString::fromStdString(file.error);
    AddReads(std::move(file.reads), reference, circular, features);
    return {};
}

void TracePane::AddReads(std::vector<basepad::SequencingRead> reads, const std::string& reference, bool circular,
                         const std::vector<basepad::Feature>& features) {
    // Only the reads appended here are aligned; the rows of earlier reads stay as they were.
    const std::size_t first = reads_.size();
    for (basepad::SequencingRead& read : reads) reads_.push_back(std::move(read));
    Show(first, reference, circular, features);
}

// Clears both widgets and aligns every stored read again, since the shown alignments belong to the
// previous reference and features.
void TracePane::Realign(const std::string& reference, bool circular, const std::vector<basepad::Feature>& features) {
    View->Clear();
    Differences->clear();
    Show(0, reference, circular, features);
}

void TracePane::Show(std::size_t first, const std::string& reference, bool circular,
                     const std::vector<basepad::Feature>& features) {
    // One aligner, prepared from the reference and features, serves every read in this call, and
    // it is built on each call so the current Settings apply.
    const basepad::ReadAligner aligner(reference, circular, features, Settings);
    View->SetReference(reference, static_cast<std::int64_t>(reference.size()));
    for (std::size_t i = first; i < reads_.size(); ++i) {
        const basepad::SequencingRead& read = reads_[i];
        basepad::ReadAlignment a = aligner.AlignRead(read);
        // The lane is the view's read count taken before View->AddRead at the end of this
        // iteration.
        const int lane = View->ReadCount();
        auto* top = new QTreeWidgetItem(Differences);
        top->setText(0, QString::fromStdString(a.readName));
        if (a.aligned) {
            top->setText(1, QStringLiteral("%1-%2").arg(a.referenceFrom).arg(a.referenceTo));
            top->setText(5, QStringLiteral("%1, %2% identity: %3")
                                .arg(a.reverse ? QStringLiteral("reverse") : QStringLiteral("forward"))
                                .arg(a.identity, 0, 'f', 2)
                                .arg(QString::fromStdString(basepad::Verdict(a))));
        } else {
            top->setText(5, QStringLiteral("no alignment: %1").arg(QString::fromStdString(a.message)));
        }
        top->setData(0, kLaneRole, lane);
        // A read's own row starts and ends at its first covered base (0-based); an unaligned read
        // stores -1 so that Choose ignores it.
        top->setData(0, kStartRole, static_cast<qint64>(a.aligned ? a.referenceFrom - 1 : -1));
        top->setData(0, kEndRole, static_cast<qint64>(a.aligned ? a.referenceFrom - 1 : -1));
        for (const basepad::ReadDifference& d : a.differences) {
            auto* row = new QTreeWidgetItem(top);
            row->setText(1, QString::number(d.position));
            row->setText(2, QString::fromStdString(d.referenceBases));
            row->setText(3, QString::fromStdString(d.readBases));
            row->setText(4, d.quality < 0 ? QStringLiteral("-") : QString::number(d.quality));
            row->setText(5, QString::fromStdString(d.effect));
            const std::int64_t start = d.position - 1;
            // An insertion marks one base, the one it follows; any other difference covers its
            // reference bases, so position 120 with reference "AC" gives start 119 and end 121.
            const std::int64_t span = d.referenceBases == "-" ? 1 : static_cast<std::int64_t>(d.referenceBases.size());
            row->setData(0, kLaneRole, lane);
            row->setData(0, kStartRole, static_cast<qint64>(start));
            row->setData(0, kEndRole, static_cast<qint64>(start + span));
            // Differences that do not count under the alignment's settings are greyed out but
            // still listed.
            if (d.lowQuality && !a.countLowQuality)
                for (int c = 0; c < Differences->columnCount(); ++c) row->setForeground(c, palette().color(QPalette::PlaceholderText));
        }
        top->setExpanded(true);
        View->AddRead(read, std::move(a), Settings.minQuality);
    }
    Differences->resizeColumnToContents(0);
}

// reads_ is emptied too, so a later Realign has nothing to align.
void TracePane::ClearReads() {
    reads_.clear();
    View->Clear();
    Differences->clear();
}

void TracePane::Choose(QTreeWidgetItem* item) {
    if (!item) return;
    const qint64 start = item->data(0, kStartRole).toLongLong();
    const qint64 end = item->data(0, kEndRole).toLongLong();
    // Rows of reads that did not align carry -1 and do nothing.
    if (start < 0) return;
    View->ShowPosition(start, item->data(0, kLaneRole).toInt());
    // A read's own row shows where it starts; only a difference selects.
    if (item->parent()) emit differenceChosen(start, end);
}
