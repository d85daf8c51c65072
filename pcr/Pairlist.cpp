/*
 * Shows the pairs of one pairing as a scrolled list of drawn items. PairTable stores the pairs
 * compactly, and MakePairTable fills it, taking a banded path for the Best rule when the reverse
 * rows fall in From. PairListModel owns the table and, for each row, reads the positions,
 * sequences and Tm values back from the primer list's forward and reverse rows into a DrawnPair.
 * PairDelegate hands that to DrawPair, which paints the region scale, two arrowheads and the text
 * columns. PairView is a row-based scroll area that paints only visible rows and keeps one current
 * row; TPairList lays out the fixed header, the view and a Close button.
 */
#include "pcr/Pairlist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "pcr/ListForm.h"
#include "platform/Errors.h"

// ---------------------------------------------------------------- pair table

void PairTable::Add(const basepad::PrimerPair& pair) {
    // A new run starts whenever the forward row changes, so with pairs arriving forward row by
    // forward row each forward row gets one run, and start_ records the index of its first pair.
    if (forward_.empty() || forward_.back() != pair.ForwardIndex) {
        forward_.push_back(pair.ForwardIndex);
        start_.push_back(size_);
    }
    // A block opens when size_ is a multiple of kBlock (2^18 = 262144), so pair 262144 opens block
    // 1 with room for a full block reserved, and later pushes into it never reallocate.
    if ((size_ & (kBlock - 1)) == 0) {
        // The first block grows as needed (most pairings are small); later
        // ones are taken whole.
        reverse_.emplace_back();
        if (size_ > 0) reverse_.back().reserve(static_cast<std::size_t>(kBlock));
    }
    // The pair's place is block size_ >> kBlockBits, offset size_ & (kBlock - 1), the same split
    // at() reads back.
    reverse_.back().push_back(pair.ReverseIndex);
    ++size_;
}

basepad::PrimerPair PairTable::at(std::int64_t i) const {
    // i must lie in [0, size()). upper_bound finds the first run starting after i, and the run
    // before it holds i: with start_ = {0, 3, 7} and i = 5 it points at 7, giving run 1.
    const auto run = std::upper_bound(start_.begin(), start_.end(), i) - start_.begin() - 1;
    // For i = 300000 this reads block 1, offset 300000 - 262144 = 37856.
    return {forward_[static_cast<std::size_t>(run)],
            reverse_[static_cast<std::size_t>(i >> kBlockBits)][static_cast<std::size_t>(i & (kBlock - 1))]};
}

std::size_t PairTable::bytes() const {
    // Capacity, not size, is counted, so a block's reserved but unused room is included; start_
    // costs eight bytes a run.
    std::size_t total = forward_.capacity() * sizeof(std::int32_t) + start_.capacity() * sizeof(std::int64_t);
    for (const auto& block : reverse_) total += block.capacity() * sizeof(std::int32_t);
    return total;
}

PairTable MakePairTable(const std::vector<basepad::PairingRow>& forward,
                        const std::vector<basepad::PairingRow>& reverse, basepad::PairRule rule,
                        std::int32_t productLength) {
    PairTable table;
    const auto add = [&table](const basepad::PrimerPair& pair) { table.Add(pair); };
    // Non-increasing From (ties allowed) is what the partition_point searches below need; any
    // other order, or the All rule, takes the whole pairing at once.
    const bool falling = std::is_sorted(reverse.begin(), reverse.end(),
                                        [](const auto& a, const auto& b) { return a.from > b.from; });
    if (rule != basepad::PairRule::Best || !falling) {
        basepad::VisitPrimerPairs(forward, reverse, rule, productLength, add);
        return table;
    }
    // Best pairs lie within P +- P div 10 of the forward From; the rule itself
    // is left to the pairing, which sees one forward row and the reverse rows
    // whose From is in reach (a wider band than the rule's, never narrower).
    const std::int64_t slack = std::llabs(std::int64_t{productLength} / 10) + 1;
    std::vector<basepad::PairingRow> one(1), band;
    for (std::size_t f = 0; f < forward.size(); ++f) {
        const std::int64_t high = forward[f].from + productLength + slack;
        const std::int64_t low = forward[f].from + productLength - slack;
        // With From falling, rows above high form a prefix, so first is the first row with From <=
        // high and last the first after it with From < low.
        const auto first = std::partition_point(reverse.begin(), reverse.end(),
                                                [high](const auto& r) { return r.from > high; });
        const auto last = std::partition_point(first, reverse.end(), [low](const auto& r) { return r.from >= low; });
        // Forward rows with no reverse row in reach produce no call to the pairing at all.
        if (first == last) continue;
        one[0] = forward[f];
        // The pairing numbers its reverse rows from 0 within band, so offset maps them back to
        // rows of reverse; the band is contiguous, so the order within a forward row matches the
        // whole pairing's.
        band.assign(first, last);
        const auto offset = static_cast<std::int32_t>(first - reverse.begin());
        basepad::VisitPrimerPairs(one, band, rule, productLength, [&](const basepad::PrimerPair& pair) {
            table.Add({static_cast<std::int32_t>(f), pair.ReverseIndex + offset});
        });
    }
    return table;
}

// ---------------------------------------------------------------- drawing

namespace {

// Template positions of the region are mapped onto a bar this many pixels wide, starting 20 pixels
// into the item.
constexpr int kScaleWidth = 400;
constexpr int kBarHeight = 15;
const QColor kPurple(128, 0, 128);

// The arrowheads as 10 x 15 images: a triangle filling the middle 13 rows and
// 8 columns, base a vertical edge, tip one pixel in the middle row.
void DrawArrowhead(QPainter& painter, int x, int y, bool forward) {
    // The forward head points right (tip at x + 9), the reverse head left (tip at x + 1).
    const double base = forward ? x + 1 : x + 9;
    const double tip = forward ? x + 9 : x + 1;
    const QPointF points[] = {{base, y + 1.0}, {tip, y + 7.5}, {base, y + 14.0}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(forward ? QColor(Qt::red) : QColor(Qt::blue));
    painter.drawPolygon(points, 3);
}

void DrawText(QPainter& painter, int x, int y, const QString& text) {
    // The 1000 x 100 box only gives single-line text room; it is placed by its top-left corner.
    painter.drawText(QRect(x, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Maps from to x0 + 20 + floor((from - s) * 400 / n): with s = 1000, n = 2000 and from = 1500 that
// is x0 + 120. An empty region puts everything at the bar's left end.
int ScaleX(int x0, std::int64_t from, std::int64_t s, std::int64_t n) {
    if (n <= 0) return x0 + 20;
    // Floor division, as the positions before s (none in practice) need.
    const std::int64_t offset = (from - s) * kScaleWidth;
    // A negative offset rounds down: offset -1 with n = 2000 gives -1, not 0.
    const std::int64_t step = offset >= 0 ? offset / n : -((-offset + n - 1) / n);
    // Clamping to half the int range leaves room for the later pixel arithmetic that adds to the
    // result.
    return static_cast<int>(std::clamp<std::int64_t>(x0 + 20 + step, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

void DrawPair(QPainter& painter, const QRect& item, const DrawnPair& pair, const QPalette& palette, bool selected) {
    const int x0 = item.left(), y0 = item.top();
    const std::int64_t s = pair.regionStart, n = pair.regionLength;
    painter.save();
    painter.fillRect(item, selected ? palette.highlight() : palette.base());

    // The bar starts at x0 + 20 like ScaleX's origin; purple marks its two ends and a midline at
    // row 7, and its 15-pixel height fits the arrowheads drawn on it.
    const QRect bar(x0 + 20, y0 + 17, kScaleWidth, kBarHeight);
    painter.fillRect(bar, Qt::white);
    painter.fillRect(QRect(bar.left(), bar.top(), 1, kBarHeight), kPurple);
    painter.fillRect(QRect(bar.right(), bar.top(), 1, kBarHeight), kPurple);
    painter.fillRect(QRect(bar.left(), bar.top() + 7, kScaleWidth, 1), kPurple);

    const int xf = ScaleX(x0, pair.forwardFrom, s, n);
    const int xr = ScaleX(x0, pair.reverseFrom, s, n);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawArrowhead(painter, xf, y0 + 17, true);
    DrawArrowhead(painter, xr, y0 + 17, false);

    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::blue));
    // The region's bounds go above the bar ends and the primer positions below each arrowhead; the
    // columns from x 450, 700 and 725 line up with the header's fixed sections.
    DrawText(painter, x0 + 15, y0 + 2, QString::number(s));
    DrawText(painter, x0 + 415, y0 + 2, QString::number(s + n));
    DrawText(painter, xf, y0 + 34, QString::number(pair.forwardFrom));
    DrawText(painter, xr, y0 + 34, QString::number(pair.reverseFrom));
    DrawText(painter, x0 + 450, y0 + 10, QStringLiteral("F: ") + QString::fromStdString(pair.forwardSequence));
    DrawText(painter, x0 + 450, y0 + 27, QStringLiteral("R: ") + QString::fromStdString(pair.reverseSequence));
    DrawText(painter, x0 + 700, y0 + 18, QString::number(pair.tmDifference));
    DrawText(painter, x0 + 725, y0 + 18, QString::number(pair.reverseFrom - pair.forwardFrom));
    painter.restore();
}

// ---------------------------------------------------------------- model

PairListModel::PairListModel(TPCRList* list, PairTable table, QObject* parent)
    : QAbstractListModel(parent), list_(list), table_(std::move(table)) {}

// Rows are read back from the list's forward and reverse row models by the table's indices;
// without a list, or for a row outside the model, there is nothing to draw.
std::optional<DrawnPair> PairListModel::Pair(int row) const {
    if (!list_ || row < 0 || row >= rowCount()) return std::nullopt;
    const basepad::PrimerPair pair = table_.at(row);
    const PrimerListModel& forward = *list_->ForwardRows;
    const PrimerListModel& reverse = *list_->ReverseRows;
    DrawnPair drawn;
    drawn.forwardFrom = forward.From(pair.ForwardIndex);
    drawn.reverseFrom = reverse.From(pair.ReverseIndex);
    drawn.forwardSequence = std::string(forward.Sequence(pair.ForwardIndex));
    drawn.reverseSequence = std::string(reverse.Sequence(pair.ReverseIndex));
    // Only rows with a Tm pair.
    const std::int64_t tmF = forward.Tm(pair.ForwardIndex).value_or(0);
    const std::int64_t tmR = reverse.Tm(pair.ReverseIndex).value_or(0);
    // The absolute difference is taken in 64 bits from the two Tm values.
    drawn.tmDifference = tmF > tmR ? tmF - tmR : tmR - tmF;
    drawn.regionStart = list_->Region().start;
    drawn.regionLength = list_->Region().length;
    return drawn;
}

int PairListModel::rowCount(const QModelIndex& parent) const {
    // Qt rows are int, so a table larger than INT_MAX shows only its first INT_MAX pairs.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::int64_t>(table_.size(), INT_MAX));
}

QVariant PairListModel::data(const QModelIndex&, int) const {
    return {};  // the items have no text; the delegate draws them
}

// ---------------------------------------------------------------- delegate

void PairDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Only a PairListModel can be drawn; any other model, or a row it cannot supply, leaves the
    // item unpainted.
    const auto* model = qobject_cast<const PairListModel*>(index.model());
    const auto pair = model ? model->Pair(index.row()) : std::nullopt;
    if (!pair) return;
    painter->setFont(option.font);
    DrawPair(*painter, option.rect, *pair, option.palette, option.state.testFlag(QStyle::State_Selected));
}

QSize PairDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), PairView::kItemHeight};
}

// ---------------------------------------------------------------- view

PairView::PairView(QWidget* parent) : QAbstractScrollArea(parent) {
    // StrongFocus lets the arrow and paging keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

// A new model drops the current row and recomputes the scroll range for its row count.
void PairView::setModel(QAbstractItemModel* model) {
    model_ = model;
    current_ = -1;
    UpdateRange();
    viewport()->update();
}

void PairView::setItemDelegate(QAbstractItemDelegate* delegate) { delegate_ = delegate; }

int PairView::count() const { return model_ ? model_->rowCount() : 0; }

// The scroll bar counts rows, not pixels: its value is the index of the top visible row.
int PairView::firstVisibleRow() const { return verticalScrollBar()->value(); }

// At least one row, so paging and the scroll range still work in a viewport shorter than one item.
int PairView::visibleRows() const { return std::max(1, viewport()->height() / kItemHeight); }

void PairView::setCurrentRow(int row) {
    if (count() == 0) return;
    // Clamping lets callers pass current_ + page or count() - 1 unchecked; with ten visible rows,
    // top row 20 and row 35, the bar moves to 26 so the row sits at the bottom.
    row = std::clamp(row, 0, count() - 1);
    current_ = row;
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value()) bar->setValue(row);
    else if (row >= bar->value() + visibleRows()) bar->setValue(row - visibleRows() + 1);
    viewport()->update();
}

void PairView::UpdateRange() {
    QScrollBar* bar = verticalScrollBar();
    const int page = visibleRows();
    // The range stops at count - page so the last page is full: 100 rows with a page of 10 scroll
    // from 0 to 90.
    bar->setRange(0, std::max(0, count() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

void PairView::paintEvent(QPaintEvent* event) {
    if (!model_ || !delegate_) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.palette = palette();
    const int first = firstVisibleRow();
    // One row past the whole rows that fit covers the partly visible row at the bottom.
    const int last = std::min(count() - 1, first + viewport()->height() / kItemHeight + 1);
    for (int row = first; row <= last; ++row) {
        option.rect = QRect(0, (row - first) * kItemHeight, viewport()->width(), kItemHeight);
        // Rows outside the area being repainted are skipped.
        if (!option.rect.intersects(event->rect())) continue;
        option.state = QStyle::State_Enabled;
        if (row == current_) option.state |= QStyle::State_Selected;
        delegate_->paint(&painter, option, model_->index(row, 0));
    }
}

void PairView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateRange();
}

void PairView::mousePressEvent(QMouseEvent* event) {
    // Clicks below the last item are ignored.
    const int row = firstVisibleRow() + event->position().toPoint().y() / kItemHeight;
    if (row < count()) setCurrentRow(row);
}

void PairView::keyPressEvent(QKeyEvent* event) {
    const int page = visibleRows();
    switch (event->key()) {
        // With no current row (-1), Down and Up both select row 0.
        case Qt::Key_Down: setCurrentRow(current_ + 1); break;
        case Qt::Key_Up: setCurrentRow(std::max(0, current_ - 1)); break;
        case Qt::Key_PageDown: setCurrentRow(current_ + page); break;
        case Qt::Key_PageUp: setCurrentRow(std::max(0, current_ - page)); break;
        case Qt::Key_Home: setCurrentRow(0); break;
        case Qt::Key_End: setCurrentRow(count() - 1); break;
        // Other keys go to the scroll area unhandled.
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

// paintEvent reads the top row from the scroll bar, so scrolling only needs a repaint.
void PairView::scrollContentsBy(int, int) { viewport()->update(); }

// ---------------------------------------------------------------- window

TPairList::TPairList(TPCRList* list, PairTable table, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PairList"));
    setWindowTitle(QStringLiteral("Primer Pair List"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The model only supplies the header's labels; the items themselves are drawn by DrawPair.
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
    // Fixed widths 450, 250, 30 and 67 match the columns DrawPair places its text in.
    const int widths[] = {450, 250, 30, 67};
    for (int i = 0; i < 4; ++i) HeaderControl1->resizeSection(i, widths[i]);
    HeaderControl1->setFixedHeight(17);

    // The model takes over the table; the view shows it through a PairDelegate.
    model_ = new PairListModel(list, std::move(table), this);
    ListBox1 = new PairView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont font = ListBox1->font();
    font.setPointSize(8);
    ListBox1->setFont(font);
    ListBox1->setItemDelegate(new PairDelegate(ListBox1));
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

    ConnectCommand(Button2, &QPushButton::clicked, this, &TPairList::Button2Click);
    // The pair window goes with its primer list (queued: the list is half
    // destroyed when it signals).
    if (list)
        connect(list, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &TPairList::Button2Click, Qt::QueuedConnection); });
    // Keyboard focus given to the window goes to the list, so its keys work at once.
    setFocusProxy(ListBox1);
}

// Both the Close button and the primer list's destruction end here.
void TPairList::Button2Click() { CloseHostedWindow(this); }
