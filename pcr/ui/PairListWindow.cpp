/*
 * Shows a table of primer pairs as a list whose rows are drawn by a delegate. PairListModel keeps
 * the pair table and guarded pointers to the forward and reverse primer lists. Its Pair method
 * turns a row's two indices into a DrawnPair of positions, sequences, Tm difference and region,
 * which both the delegate and the accessible text use. The window lays out a fixed header, the
 * list and a centred Close button, and closes itself once the forward list is destroyed.
 */
#include "pcr/ui/PairListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Errors.h"
#include "platform/FormHost.h"

// ---------------------------------------------------------------- model

PairListModel::PairListModel(const PairRows& rows, PairTable table, QObject* parent)
    : QAbstractListModel(parent),
      forward_(rows.forward),
      reverse_(rows.reverse),
      region_(rows.region),
      table_(std::move(table)) {}

std::optional<DrawnPair> PairListModel::Pair(int row) const {
    // forward_ and reverse_ are QPointers that turn null when their lists are destroyed, so after
    // that every row gives nothing.
    if (!forward_ || !reverse_ || row < 0 || row >= rowCount()) return std::nullopt;
    const basepad::PrimerPair pair = table_.at(row);
    const PrimerListModel& forward = *forward_;
    const PrimerListModel& reverse = *reverse_;
    DrawnPair drawn;
    drawn.forwardFrom = forward.From(pair.ForwardIndex);
    drawn.reverseFrom = reverse.From(pair.ReverseIndex);
    drawn.forwardSequence = std::string(forward.Sequence(pair.ForwardIndex));
    drawn.reverseSequence = std::string(reverse.Sequence(pair.ReverseIndex));
    // Only rows with a Tm pair.
    const std::int64_t tmF = forward.Tm(pair.ForwardIndex).value_or(0);
    const std::int64_t tmR = reverse.Tm(pair.ReverseIndex).value_or(0);
    drawn.tmDifference = tmF > tmR ? tmF - tmR : tmR - tmF;
    drawn.regionStart = region_.start;
    drawn.regionLength = region_.length;
    return drawn;
}

int PairListModel::rowCount(const QModelIndex& parent) const {
    // A flat list, so child indices have no rows; a table larger than INT_MAX is cut to what Qt's
    // int row count can hold.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::int64_t>(table_.size(), INT_MAX));
}

QVariant PairListModel::data(const QModelIndex& index, int role) const {
    // The items have no text, the delegate draws them; a screen reader hears what it draws.
    if (role != Qt::AccessibleTextRole) return {};
    const std::optional<DrawnPair> pair = Pair(index.row());
    if (!pair) return {};
    return QStringLiteral("Forward %1 at %2, reverse %3 at %4, product %5 bp, Tm difference %6")
        .arg(QString::fromStdString(pair->forwardSequence), QString::number(pair->forwardFrom),
             QString::fromStdString(pair->reverseSequence), QString::number(pair->reverseFrom),
             QString::number(ProductLength(*pair)), QString::number(pair->tmDifference));
}

// ---------------------------------------------------------------- window

PairListWindow::PairListWindow(const PairRows& rows, PairTable table, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PairListWindow"));
    setWindowTitle(QStringLiteral("Primer Pair List"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // A model with no rows, used only for the header's four labels; the header is a separate
    // widget, not the list's own.
    auto* headings = new QStandardItemModel(0, 4, this);
    headings->setHorizontalHeaderLabels(
        {QStringLiteral("Pair Position"), QStringLiteral("Primer Sequences"), QStringLiteral("Tm "),
         QStringLiteral("Product")});
    headings->setHeaderData(0, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    PairHeader = new QHeaderView(Qt::Horizontal, this);
    PairHeader->setObjectName(QStringLiteral("PairHeader"));
    PairHeader->setModel(headings);
    PairHeader->setSectionsClickable(false);
    PairHeader->setSectionResizeMode(QHeaderView::Fixed);
    PairHeader->setStretchLastSection(false);
    // Fixed section widths in pixels; the sections can be neither resized nor clicked.
    const int widths[] = {450, 250, 30, 67};
    for (int i = 0; i < 4; ++i) PairHeader->resizeSection(i, widths[i]);
    PairHeader->setFixedHeight(17);

    model_ = new PairListModel(rows, std::move(table), this);
    PairList = new PairView(this);
    PairList->setObjectName(QStringLiteral("PairList"));
    QFont font = PairList->font();
    font.setPointSize(8);
    PairList->setFont(font);
    // The delegate holds a QPointer to the model, so a draw after the model is gone gets no pair
    // rather than a call through a dangling pointer.
    PairList->setItemDelegate(new PairDelegate(
        [model = QPointer<PairListModel>(model_)](int row) { return model ? model->Pair(row) : std::nullopt; },
        PairList));
    PairList->setModel(model_);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFixedHeight(41);
    CloseButton = new QPushButton(QStringLiteral("Close"), ButtonPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PairHeader);
    // With stretch 1, the list takes all the height left over by the fixed header and button
    // panel.
    layout->addWidget(PairList, 1);
    layout->addWidget(ButtonPanel);

    ConnectCommand(CloseButton, &QPushButton::clicked, this, &PairListWindow::CloseButtonClick);
    // The pair window goes with its primer list, whose rows go with it
    // (queued: the list is half destroyed when they signal).
    if (rows.forward)
        connect(rows.forward, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &PairListWindow::CloseButtonClick, Qt::QueuedConnection); });
    // Focus given to the window passes on to the list.
    setFocusProxy(PairList);
}

void PairListWindow::CloseButtonClick() { CloseHostedWindow(this); }

void PairListWindow::ExplainEmpty(const QString& why) {
    // The note is created once, on the list's viewport so that it sits over the rows, and later
    // calls reuse it.
    if (!EmptyNote) {
        EmptyNote = new QLabel(PairList->viewport());
        EmptyNote->setObjectName(QStringLiteral("EmptyNote"));
        EmptyNote->setWordWrap(true);
        EmptyNote->setMargin(12);
        EmptyNote->setFixedWidth(700);
    }
    EmptyNote->setText(why);
    // adjustSize after setText lets the fixed-width, word-wrapped label grow to the height of its
    // text.
    EmptyNote->adjustSize();
    EmptyNote->show();
}
