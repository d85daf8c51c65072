/*
 * Builds a window where the user sets primer-pair design limits, runs DesignPairs on a stored
 * sequence and lists the pairs it returns. The constructor fills the fields from
 * PairDesignSettings defaults and a target taken from the caller's selection. DesignButtonClick
 * reads them back into settings, checks them, designs, and rewrites both pairs_ and the table.
 * Copy and Save are enabled only while pairs_ holds pairs. PairsText reads back the table's cells,
 * while OrderText builds its lines from pairs_ directly.
 */
#include "pcr/ui/PrimerPairDesignDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "pcr/PrimerTails.h"
#include "platform/Prompts.h"
#include "platform/WidgetParts.h"

namespace {

// The range is set before the value because a QSpinBox starts at 0 to 99, and setValue clamps to
// the current range; a default such as a product maximum above 99 would otherwise be cut.
QSpinBox* Whole(const char* name, int low, int high, int value, QWidget* parent) {
    auto* box = MakeNamed<QSpinBox>(name, parent);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// Decimals are set before the value, so the default is shown rounded to one place.
QDoubleSpinBox* Decimal(const char* name, double low, double high, double value, QWidget* parent) {
    auto* box = MakeNamed<QDoubleSpinBox>(name, parent);
    box->setRange(low, high);
    box->setDecimals(1);
    box->setValue(value);
    return box;
}

// For example, Fixed(61.236, 2) gives "61.24".
QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The tail is lowercased ahead of the primer's own bases, so it stands apart in the table: tail
// "GAATTC" on "ACGTACGT" shows "gaattcACGTACGT".
QString Ordered(const basepad::DesignedPrimer& p) {
    return QString::fromStdString(p.tail).toLower() + QString::fromStdString(p.sequence);
}

// Sets the table's column count, its header, and the first line of PairsText; the nine cells built
// per row in DesignButtonClick must keep this order.
const QStringList kColumns = {"Rank",       "Forward",    "Reverse",     "Product",    "Forward Tm",
                              "Reverse Tm", "Forward GC%", "Reverse GC%", "Penalty"};

}  // namespace

PrimerPairDesignDialog::PrimerPairDesignDialog(QWidget* owner, std::string sequence, std::int64_t selectionStart,
                                               std::int64_t selectionLength, QString name)
    : QWidget(owner, Qt::Window), sequence_(std::move(sequence)), name_(std::move(name)) {
    setObjectName(QStringLiteral("PrimerPairDesignDialog"));
    setWindowTitle(QStringLiteral("Primer Design"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);

    const basepad::PairDesignSettings defaults;
    // The spin boxes hold int, so the length is capped at INT_MAX; last is at least 1, so 1..last
    // stays a valid range even for an empty sequence.
    const int length = static_cast<int>(std::min<std::size_t>(sequence_.size(), INT_MAX));
    const int last = std::max(length, 1);
    // Without a selection, a short stretch in the middle is the target.
    std::int64_t from = selectionStart + 1, to = selectionStart + selectionLength;
    // A selection becomes a 1-based inclusive target: start 9 and length 5 give 10..14. Without
    // one, a 1000-base sequence gives 490..509; a 15-base one gives 1..15, because both ends are
    // clamped.
    if (selectionLength <= 0) {
        from = std::max<std::int64_t>(1, length / 2 - 10);
        to = std::min<std::int64_t>(last, from + 19);
    }
    TargetFrom = Whole("TargetFrom", 1, last, static_cast<int>(from), this);
    TargetTo = Whole("TargetTo", 1, last, static_cast<int>(to), this);
    ProductMin = Whole("ProductMin", 1, 1000000, static_cast<int>(defaults.productMin), this);
    ProductMax = Whole("ProductMax", 1, 1000000, static_cast<int>(defaults.productMax), this);
    LengthMin = Whole("LengthMin", 1, 36, defaults.lengthMin, this);
    LengthOpt = Whole("LengthOpt", 1, 36, defaults.lengthOpt, this);
    LengthMax = Whole("LengthMax", 1, 36, defaults.lengthMax, this);
    TmMin = Decimal("TmMin", 0, 100, defaults.tmMin, this);
    TmOpt = Decimal("TmOpt", 0, 100, defaults.tmOpt, this);
    TmMax = Decimal("TmMax", 0, 100, defaults.tmMax, this);
    GcMin = Decimal("GcMin", 0, 100, defaults.gcMin, this);
    GcMax = Decimal("GcMax", 0, 100, defaults.gcMax, this);
    GcClamp = Whole("GcClamp", 0, 5, defaults.gcClamp, this);
    MaxPolyX = Whole("MaxPolyX", 1, 36, defaults.maxPolyX, this);
    MaxTmDifference = Decimal("MaxTmDifference", 0, 100, defaults.maxTmDifference, this);
    PairCount = Whole("PairCount", 1, 1000, defaults.count, this);
    // Parsed by TailFromText only when Design is clicked; the placeholder shows the accepted
    // forms.
    ForwardTail = MakeNamed<QLineEdit>("ForwardTail", this);
    ReverseTail = MakeNamed<QLineEdit>("ReverseTail", this);
    ForwardTail->setPlaceholderText(QStringLiteral("EcoRI, overlap:BASES or goldengate:OVERHANG"));
    ReverseTail->setPlaceholderText(ForwardTail->placeholderText());

    // Lays out a row as "a to b", plus "optimum c" when a third box is given, so the arguments are
    // minimum, maximum, then optimum.
    const auto range = [this](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("to"), this));
        row->addWidget(b);
        if (c) {
            row->addWidget(new QLabel(QStringLiteral("optimum"), this));
            row->addWidget(c);
        }
        row->addStretch();
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Target (bases)"), range(TargetFrom, TargetTo));
    form->addRow(QStringLiteral("Product size"), range(ProductMin, ProductMax));
    form->addRow(QStringLiteral("Primer length"), range(LengthMin, LengthMax, LengthOpt));
    form->addRow(QStringLiteral("Tm (C)"), range(TmMin, TmMax, TmOpt));
    form->addRow(QStringLiteral("GC content (%)"), range(GcMin, GcMax));
    auto* limits = new QHBoxLayout;
    // The cast in the first pair gives every entry the same pair type, so the mixed spin-box types
    // fit one initializer list.
    for (const auto& [caption, box] : {std::pair{"GC clamp", static_cast<QWidget*>(GcClamp)},
                                       {"Longest run", MaxPolyX}, {"Largest Tm difference", MaxTmDifference},
                                       {"Pairs", PairCount}}) {
        limits->addWidget(new QLabel(QLatin1String(caption), this));
        limits->addWidget(box);
    }
    limits->addStretch();
    form->addRow(QStringLiteral("Limits"), limits);
    form->addRow(QStringLiteral("Forward tail"), ForwardTail);
    form->addRow(QStringLiteral("Reverse tail"), ReverseTail);

    DesignButton = MakeNamed<QPushButton>("DesignButton", QStringLiteral("Design Pairs"), this);
    DesignButton->setDefault(true);
    CopyButton = MakeNamed<QPushButton>("CopyButton", QStringLiteral("Copy"), this);
    ExportButton = MakeNamed<QPushButton>("ExportButton", QStringLiteral("Save for Ordering..."), this);
    CloseButton = MakeNamed<QPushButton>("CloseButton", QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {DesignButton, CopyButton, ExportButton, CloseButton}) buttons->addWidget(b);
    buttons->addStretch();

    PairTable = MakeNamed<QTableWidget>("PairTable", 0, static_cast<int>(kColumns.size()), this);
    PairTable->setHorizontalHeaderLabels(kColumns);
    PairTable->verticalHeader()->hide();
    // The table is read-only: rows come only from DesignButtonClick, and PairsText reads the cells
    // back as they stand.
    PairTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PairTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusLabel = MakeNamed<QLabel>("StatusLabel", this);
    StatusLabel->setWordWrap(true);
    // Selectable, so a problem message can be copied.
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(PairTable, 1);
    layout->addWidget(StatusLabel);

    connect(DesignButton, &QPushButton::clicked, this, &PrimerPairDesignDialog::DesignButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &PrimerPairDesignDialog::CopyButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &PrimerPairDesignDialog::ExportButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // Stay disabled until a design yields at least one pair.
    CopyButton->setEnabled(false);
    ExportButton->setEnabled(false);
}

void PrimerPairDesignDialog::DesignButtonClick() {
    basepad::PairDesignSettings s;
    // Undoes the constructor's conversion: a target of 10..14 becomes {9, 14}.
    s.target = basepad::TemplateSpan{TargetFrom->value() - 1, TargetTo->value()};
    s.productMin = ProductMin->value();
    s.productMax = ProductMax->value();
    s.lengthMin = LengthMin->value();
    s.lengthOpt = LengthOpt->value();
    s.lengthMax = LengthMax->value();
    s.tmMin = TmMin->value();
    s.tmOpt = TmOpt->value();
    s.tmMax = TmMax->value();
    s.gcMin = GcMin->value();
    s.gcMax = GcMax->value();
    s.gcClamp = GcClamp->value();
    s.maxPolyX = MaxPolyX->value();
    s.maxTmDifference = MaxTmDifference->value();
    s.count = PairCount->value();
    std::string problem;
    // Each entry points at the settings field its text goes into. An empty box leaves that tail as
    // the default. Only the first bad tail is reported, but a good tail on the other side is still
    // stored.
    for (const auto& [field, tail, which] : {std::tuple{ForwardTail, &s.forwardTail, "forward"},
                                             {ReverseTail, &s.reverseTail, "reverse"}}) {
        const std::string text = field->text().trimmed().toStdString();
        if (text.empty()) continue;
        std::string error;
        const auto bases = basepad::TailFromText(text, error);
        if (!bases && problem.empty()) problem = std::string("The ") + which + " tail: " + error;
        if (bases) *tail = *bases;
    }
    // Only checked when both tails parsed; the sequence length lets the check judge the target and
    // product bounds.
    if (problem.empty())
        if (const auto p = basepad::PairDesignSettingsProblem(s, static_cast<std::int64_t>(sequence_.size())))
            problem = *p;
    // Clearing before either branch means a problem leaves an empty table, and the buttons end up
    // disabled below.
    pairs_.clear();
    PairTable->setRowCount(0);
    if (!problem.empty()) {
        // The message is never empty here, so its first character can be capitalised; a period is
        // then added.
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        StatusLabel->setText(QString::fromStdString(problem) + QStringLiteral("."));
    } else {
        // DesignPairs runs on this thread, so the window does not respond until it returns; the
        // wait cursor must be restored after it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const basepad::PairDesignResult result = basepad::DesignPairs(sequence_, s);
        QApplication::restoreOverrideCursor();
        pairs_ = result.pairs;
        // With no pairs, the result's own explanation takes the place of a count.
        StatusLabel->setText(pairs_.empty() ? QString::fromStdString(result.Explanation())
                                            : QStringLiteral("%1 pairs, best first.").arg(pairs_.size()));
    }
    // Ranks start at 1 in pairs_ order. Tm is shown to two places, GC% to one, and penalty to
    // four.
    PairTable->setRowCount(static_cast<int>(pairs_.size()));
    for (int r = 0; r < static_cast<int>(pairs_.size()); ++r) {
        const basepad::DesignedPair& p = pairs_[static_cast<std::size_t>(r)];
        const QStringList cells = {QString::number(r + 1),        Ordered(p.forward),        Ordered(p.reverse),
                                   QString::number(p.productSize), Fixed(p.forward.tm, 2),    Fixed(p.reverse.tm, 2),
                                   Fixed(p.forward.gcPercent, 1), Fixed(p.reverse.gcPercent, 1), Fixed(p.penalty, 4)};
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            PairTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    PairTable->resizeColumnsToContents();
    CopyButton->setEnabled(!pairs_.empty());
    ExportButton->setEnabled(!pairs_.empty());
}

// Every cell was set by DesignButtonClick, so item() is never null here. The text is the header
// line, then one tab-separated line per table row.
QString PrimerPairDesignDialog::PairsText() const {
    QString text = kColumns.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < PairTable->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < PairTable->columnCount(); ++c) cells << PairTable->item(r, c)->text();
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// Two lines per pair, named from the window's name or "pair": "gene_1F" and "gene_1R" for the
// first pair. The sequence is tail plus primer in stored case, and Length counts the tail. The
// two-string arg fills %3 and %4 together.
QString PrimerPairDesignDialog::OrderText() const {
    QString text = QStringLiteral("Name\tSequence\tLength\tTm\n");
    const QString base = name_.isEmpty() ? QStringLiteral("pair") : name_;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        for (const auto& [primer, side] : {std::pair{&pairs_[i].forward, "F"}, {&pairs_[i].reverse, "R"}}) {
            const QString whole = QString::fromStdString(primer->tail + primer->sequence);
            text += QStringLiteral("%1_%2%3\t%4\t%5\t%6\n")
                        .arg(base)
                        .arg(i + 1)
                        .arg(QLatin1String(side), whole)
                        .arg(whole.size())
                        .arg(Fixed(primer->tm, 1));
        }
    }
    return text;
}

void PrimerPairDesignDialog::CopyButtonClick() { QApplication::clipboard()->setText(PairsText()); }

// An empty path means the dialog was cancelled. A failed open, a short write or a failed flush
// each lead to one error box, showing the file's own error string.
void PrimerPairDesignDialog::ExportButtonClick() {
    FileDialogSettings settings(QStringLiteral("Tab-separated text|*.tsv|All Files|*.*"), QStringLiteral("tsv"));
    settings.purpose = QStringLiteral("Export");
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    QFile file(path);
    const QByteArray bytes = OrderText().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        AppPrompts().messageBox(this, FileFailureText(QStringLiteral("Cannot save the primers"), path, file.errorString()),
                                QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Critical);
    }
}
