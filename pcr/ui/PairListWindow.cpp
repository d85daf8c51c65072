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

    auto* headings = new QStandardItemModel(0, 4, this);
    headings->setHorizontalHeaderLabels(
        {QStringLiteral("Pair Position"), QStringLiteral("Primer Sequences"), QStringLiteral("Tm "),
         QStringLiteral("Product")});
    headings->setHeaderData(0, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setModel(headings);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl1->setStretchLastSection(false);
    const int widths[] = {450, 250, 30, 67};
    for (int i = 0; i < 4; ++i) HeaderControl1->resizeSection(i, widths[i]);
    HeaderControl1->setFixedHeight(17);

    model_ = new PairListModel(rows, std::move(table), this);
    ListBox1 = new PairView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont font = ListBox1->font();
    font.setPointSize(8);
    ListBox1->setFont(font);
    ListBox1->setItemDelegate(new PairDelegate(
        [model = QPointer<PairListModel>(model_)](int row) { return model ? model->Pair(row) : std::nullopt; },
        ListBox1));
    ListBox1->setModel(model_);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Button2 = new QPushButton(QStringLiteral("Close"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(HeaderControl1);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(Panel1);

    ConnectCommand(Button2, &QPushButton::clicked, this, &PairListWindow::Button2Click);
    // The pair window goes with its primer list, whose rows go with it
    // (queued: the list is half destroyed when they signal).
    if (rows.forward)
        connect(rows.forward, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &PairListWindow::Button2Click, Qt::QueuedConnection); });
    setFocusProxy(ListBox1);
}

void PairListWindow::Button2Click() { CloseHostedWindow(this); }

void PairListWindow::ExplainEmpty(const QString& why) {
    if (!EmptyNote) {
        EmptyNote = new QLabel(ListBox1->viewport());
        EmptyNote->setObjectName(QStringLiteral("EmptyNote"));
        EmptyNote->setWordWrap(true);
        EmptyNote->setMargin(12);
        EmptyNote->setFixedWidth(700);
    }
    EmptyNote->setText(why);
    EmptyNote->adjustSize();
    EmptyNote->show();
}
