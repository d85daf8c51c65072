/*
 * Shows a virtual digest in a window: a sortable fragment table and a simulated gel side by side,
 * with copy, save, picture export and printing. The constructor searches the sequence once for all
 * chosen enzymes and builds one lane per enzyme when two to four are chosen, plus a last lane of
 * all of them together. The lane box picks which lane's fragments the table shows, while the gel
 * draws every lane at once. FragmentModel holds a pointer to one lane's fragment vector and a
 * permutation order_ that sorting rearranges, so lanes_ must not change while the model points
 * into it. GelView puts bands in pixel rows through the chosen ladder's range and scales their
 * brightness by the heaviest row of the digests.
 */
#include "restriction/DigestForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

using basepad::Fragment;

namespace {

// An end that no enzyme made shows as "-".
QString EndText(const std::string& names) {
    return names.empty() ? QStringLiteral("-") : QString::fromStdString(names);
}

QString EnzymeList(const std::vector<basepad::Enzyme>& enzymes) {
    QStringList names;
    for (const basepad::Enzyme& e : enzymes) names << QString::fromUtf8(e.name.data(), qsizetype(e.name.size()));
    return names.join(QStringLiteral(" + "));
}

// A lane's name: the enzymes, or their number when the list would not fit.
QString LaneName(const std::vector<basepad::Enzyme>& enzymes) {
    // Example: five enzymes give "5 enzymes"; four or fewer are named, joined by " + ".
    return enzymes.size() <= 4 ? EnzymeList(enzymes) : QStringLiteral("%1 enzymes").arg(enzymes.size());
}

// Only the fragment lengths go to the band layout.
std::vector<basepad::GelBand> BandsOf(const std::vector<Fragment>& fragments) {
    std::vector<std::int64_t> lengths;
    lengths.reserve(fragments.size());
    for (const Fragment& f : fragments) lengths.push_back(f.length);
    return basepad::LaneBands(lengths);
}

bool WriteFile(QWidget* parent, const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any old file in place and brings up the error box.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        AppPrompts().messageBox(parent, QStringLiteral("Cannot write the file"), QStringLiteral("Error"),
                                QMessageBox::Ok, QMessageBox::NoIcon);
    return written;
}

// Every table enzyme's cuts; a chromosome takes a moment.
std::vector<std::size_t> CountCuts(const std::string& upperSequence, bool circular) {
    WaitCursor wait;
    return basepad::CutCounts(upperSequence, basepad::EnzymeTable(), circular);
}

}  // namespace

// ---------------------------------------------------------------- the table

FragmentModel::FragmentModel(QObject* parent) : QAbstractTableModel(parent) {}

// The vector is not owned and must stay alive while set; null empties the model. order_ goes back
// to fragment order, and the reset makes views drop their old rows.
void FragmentModel::SetFragments(const std::vector<Fragment>* fragments) {
    beginResetModel();
    fragments_ = fragments;
    order_.resize(fragments_ ? fragments_->size() : 0);
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

// row is a view row; order_ turns it into the index passed to At.
const Fragment& FragmentModel::FragmentAt(int row) const { return At(order_[static_cast<std::size_t>(row)]); }

int FragmentModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FragmentModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FragmentModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Fragment& f = FragmentAt(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() <= Length ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case From: return QVariant::fromValue<qlonglong>(f.from);
        case To: return QVariant::fromValue<qlonglong>(f.to);
        case Length: return QVariant::fromValue<qlonglong>(f.length);
        case LeftEnd: return EndText(f.left);
        case RightEnd: return EndText(f.right);
        default: return {};
    }
}

QVariant FragmentModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row numbers count view rows from 1, so they follow the current sort.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const captions[] = {"From", "To", "Length", "Left End", "Right End"};
    // captions is indexed by column, so its order must match the column enum.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

void FragmentModel::sort(int column, Qt::SortOrder order) {
    // Ties on To or Length fall back to the start; From and any other column sort by the start
    // alone.
    const auto key = [this, column](int i) -> std::pair<std::int64_t, std::int64_t> {
        const Fragment& f = At(i);
        switch (column) {
            case To: return {f.to, f.from};
            case Length: return {f.length, f.from};
            default: return {f.from, 0};
        }
    };
    emit layoutAboutToBeChanged();
    // order_ returns to fragment order before each sort, so stable_sort breaks remaining ties by
    // that order whatever the previous sort was.
    std::iota(order_.begin(), order_.end(), 0);
    if (column == LeftEnd || column == RightEnd) {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const Fragment& fa = At(a);
            const Fragment& fb = At(b);
            // Names compare as stored strings, so an empty end (shown as "-") sorts before any
            // named one.
            return column == LeftEnd ? fa.left < fb.left : fa.right < fb.right;
        });
    } else {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) < key(b); });
    }
    // Descending reverses the whole ascending list, ties included: two fragments of equal length
    // come out with the later start first.
    if (order == Qt::DescendingOrder) std::reverse(order_.begin(), order_.end());
    // The rows only change order, never number, so a layout change is enough for the views to
    // re-read them.
    emit layoutChanged();
}

// rows are view rows; an empty list means every row in view order. The header line is always
// written.
QString FragmentModel::Text(const std::vector<int>& rows) const {
    QString text = QStringLiteral("From\tTo\tLength\tLeft End\tRight End\n");
    const auto line = [&](int row) {
        const Fragment& f = FragmentAt(row);
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(f.from)
                    .arg(f.to)
                    .arg(f.length)
                    .arg(EndText(f.left), EndText(f.right));
    };
    if (rows.empty()) {
        for (int row = 0; row < rowCount(); ++row) line(row);
    } else {
        for (int row : rows) line(row);
    }
    return text;
}

// ------------------------------------------------------------------ the gel

namespace {

constexpr double kTopMargin = 34;     // lane labels above the wells
constexpr double kLeftMargin = 54;    // ladder sizes left of the gel
constexpr double kLegendLine = 16;
constexpr double kMaxLaneWidth = 64;

}  // namespace

GelView::GelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Gel"));
    setMinimumSize(200, 240);
}

void GelView::SetLanes(std::vector<GelLane> lanes) {
    lanes_ = std::move(lanes);
    update();
}

void GelView::SetLadder(int index) {
    // Any index is clamped into the ladder list, so paint code can index it directly.
    ladder_ = std::clamp(index, 0, static_cast<int>(basepad::GelLadders().size()) - 1);
    update();
}

void GelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, QRectF(rect()));
}

namespace {

// The gel's own rectangle inside the picture: room for the labels above, the
// ladder sizes left and a legend line per lane below.
QRectF RunArea(const QRectF& area, std::size_t lanes) {
    // One legend line per lane plus the ladder's line, and 8 px more: two lanes leave 16 * 3 + 8 =
    // 56 px below the gel.
    const double legend = kLegendLine * static_cast<double>(lanes + 1) + 8;
    return area.adjusted(kLeftMargin, kTopMargin, -8, -legend);
}

}  // namespace

double GelView::BandY(double bp, const QRectF& area) const {
    const QRectF run = RunArea(area, lanes_.size());
    const basepad::GelRange range = basepad::RangeForLadder(basepad::GelLadders()[static_cast<std::size_t>(ladder_)]);
    // A little room under the wells before the first band can stand.
    const double top = run.top() + 12;
    // GelPosition's value is scaled over the run height between `top` and 8 px above the bottom.
    return top + basepad::GelPosition(bp, range) * (run.bottom() - 8 - top);
}

void GelView::Render(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.fillRect(area, QColor(32, 34, 38));
    const basepad::GelLadder& ladder = basepad::GelLadders()[static_cast<std::size_t>(ladder_)];
    const QRectF run = RunArea(area, lanes_.size());
    painter.fillRect(run, QColor(18, 20, 24));

    // Lane 0 is the ladder, so the digests take lanes 1 and up.
    const std::size_t laneCount = lanes_.size() + 1;  // the ladder first
    // Lanes are capped at 64 px wide, so a few lanes do not spread across a wide window.
    const double laneWidth = std::min(kMaxLaneWidth, run.width() / static_cast<double>(laneCount));
    const double bandWidth = laneWidth * 0.72;
    const QColor labelColour(210, 210, 210);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);

    // Every band of a lane goes into its pixel row; the brightest row of the
    // digests sets full brightness, the ladder has its own scale.
    const auto rows = static_cast<std::size_t>(std::max(1.0, std::ceil(area.bottom())) + 1);
    std::vector<double> mass(rows);
    // Bands landing on the same pixel row add their masses; `used` records the rows touched so
    // only those need zeroing afterwards. mass must be all zero on entry.
    const auto bin = [&](const std::vector<basepad::GelBand>& bands, std::vector<int>& used) {
        used.clear();
        for (const basepad::GelBand& b : bands) {
            const auto y = static_cast<std::size_t>(std::clamp(BandY(static_cast<double>(b.size), area), 0.0,
                                                               static_cast<double>(rows - 1)));
            if (mass[y] == 0) used.push_back(static_cast<int>(y));
            mass[y] += b.mass;
        }
    };
    // heaviest is the largest row mass of any digest lane; the ladder lane takes no part in it.
    double heaviest = 0;
    std::vector<int> used;
    for (const GelLane& lane : lanes_) {
        bin(lane.bands, used);
        for (int y : used) {
            heaviest = std::max(heaviest, mass[static_cast<std::size_t>(y)]);
            // Zeroing the touched rows leaves mass all zero for the next lane.
            mass[static_cast<std::size_t>(y)] = 0;
        }
    }

    const auto drawLane = [&](std::size_t index, const QString& label, const std::vector<basepad::GelBand>& bands,
                              double maxMass) {
        // Centre of lane `index`, shifted left by half a band.
        const double x = run.left() + laneWidth * (static_cast<double>(index) + 0.5) - bandWidth / 2;
        painter.fillRect(QRectF(x, run.top() + 3, bandWidth, 5), QColor(60, 62, 68));  // the well
        painter.setPen(labelColour);
        painter.drawText(QRectF(x - 8, area.top() + 4, bandWidth + 16, kTopMargin - 8), Qt::AlignCenter, label);
        bin(bands, used);
        for (int y : used) {
            double& m = mass[static_cast<std::size_t>(y)];
            const double intensity = basepad::BandIntensity(m, maxMass);
            // Zeroing here keeps mass all zero for the next lane as well.
            m = 0;
            QColor colour(255, 226, 170);
            colour.setAlphaF(static_cast<float>(intensity));
            painter.fillRect(QRectF(x, y - 1.5, bandWidth, 3), colour);
        }
    };

    const std::vector<basepad::GelBand> ladderBands = basepad::LadderBands(ladder);
    // The ladder's brightness is scaled against a fixed 2.0, not against the digests' heaviest
    // row.
    drawLane(0, QStringLiteral("M"), ladderBands, 2.0);
    painter.setPen(labelColour);
    // Each ladder size is written in the left margin at its own band's height.
    for (const basepad::GelBand& b : ladderBands) {
        const double y = BandY(static_cast<double>(b.size), area);
        painter.drawText(QRectF(area.left() + 2, y - 7, kLeftMargin - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(b.size));
    }
    // Digest lanes are labelled 1, 2, ... to match the legend lines below.
    for (std::size_t i = 0; i < lanes_.size(); ++i) drawLane(i + 1, QString::number(i + 1), lanes_[i].bands, heaviest);

    // The legend: what each lane holds.
    painter.setPen(labelColour);
    double y = run.bottom() + 6;
    painter.drawText(QRectF(area.left() + 6, y, area.width() - 12, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("M: ") + QString::fromUtf8(ladder.name.data(), qsizetype(ladder.name.size())));
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        y += kLegendLine;
        const QString text = painter.fontMetrics().elidedText(QStringLiteral("%1: %2").arg(i + 1).arg(lanes_[i].label),
                                                              Qt::ElideRight, static_cast<int>(area.width() - 12));
        painter.drawText(QRectF(area.left() + 6, y, area.width() - 12, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    // Undoes the fill, font and pen changes, so the caller's painter is left as it came.
    painter.restore();
}

// ---------------------------------------------------------- the window

TDigestForm::TDigestForm(const std::string& upperSequence, bool circular,
                         const std::vector<basepad::Enzyme>& enzymes, QWidget* parent)
    : QWidget(parent), length_(static_cast<std::int64_t>(upperSequence.size())), circular_(circular) {
    setObjectName(QStringLiteral("DigestForm"));
    setWindowTitle(QStringLiteral("Fragments: ") + LaneName(enzymes));

    // One search serves every lane.
    const auto cuts = basepad::AllCutPositions(upperSequence, enzymes, circular);
    // Lanes of single enzymes are added only for two to four enzymes; one enzyme or more than four
    // give just the combined lane.
    if (enzymes.size() >= 2 && enzymes.size() <= 4)
        for (std::size_t i = 0; i < enzymes.size(); ++i)
            lanes_.push_back(Lane{EnzymeList({enzymes[i]}),
                                  basepad::DigestAt(length_, {&enzymes[i], 1}, {cuts[i]}, circular)});
    // The combined lane is always last; ShowLane and the lane box's start both rely on that.
    lanes_.push_back(Lane{LaneName(enzymes), basepad::DigestAt(length_, enzymes, cuts, circular)});
    allEnzymes_ = EnzymeList(enzymes);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    SaveAs1 = file->addAction(QStringLiteral("&Save As..."));
    ExportGel1 = file->addAction(QStringLiteral("&Export Gel Picture..."));
    PrintGel1 = file->addAction(QStringLiteral("&Print Gel..."));
    file->addSeparator();
    Close1 = file->addAction(QStringLiteral("&Close"));
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    Copy1 = edit->addAction(QStringLiteral("&Copy"));
    Copy1->setShortcut(QKeySequence::Copy);
    // The copy shortcut works anywhere inside this form but not in other windows.
    Copy1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Copy1);
    QMenu* gel = bar->addMenu(QStringLiteral("&Gel"));
    // The group makes the two ladders exclusive; their order matches SetLadder's indexes 0 and 1.
    auto* ladders = new QActionGroup(this);
    Ladder1kb = gel->addAction(QStringLiteral("1 kb Ladder"));
    Ladder100bp = gel->addAction(QStringLiteral("100 bp Ladder"));
    for (QAction* a : {Ladder1kb, Ladder100bp}) {
        a->setCheckable(true);
        ladders->addAction(a);
    }

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    LaneBox = new QComboBox(this);
    LaneBox->setObjectName(QStringLiteral("LaneBox"));
    for (const Lane& lane : lanes_) LaneBox->addItem(lane.label);
    // With a single lane there is nothing to switch, so the box is hidden.
    LaneBox->setVisible(lanes_.size() > 1);

    Fragments = new FragmentModel(this);
    FragmentList = new QTableView(this);
    FragmentList->setObjectName(QStringLiteral("FragmentList"));
    FragmentList->setModel(Fragments);
    FragmentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FragmentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights: the view never measures rows it does not show.
    FragmentList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FragmentList->verticalHeader()->setDefaultSectionSize(FragmentList->fontMetrics().height() + 4);
    FragmentList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The table starts sorted by length, longest first; ShowLane re-applies whatever sort the
    // header shows.
    FragmentList->horizontalHeader()->setSortIndicator(FragmentModel::Length, Qt::DescendingOrder);
    FragmentList->setSortingEnabled(true);
    // The three numeric columns are narrower than the two name columns.
    for (int c = 0; c < FragmentModel::ColumnCount; ++c) FragmentList->setColumnWidth(c, c < 3 ? 70 : 110);

    Gel = new GelView(this);
    std::vector<GelLane> gelLanes;
    for (const Lane& lane : lanes_) gelLanes.push_back(GelLane{lane.label, BandsOf(lane.fragments)});
    Gel->SetLanes(std::move(gelLanes));
    // The ladder that spans the fragments best: 100 bp when all are short.
    std::int64_t longest = 0;
    for (const Lane& lane : lanes_)
        for (const Fragment& f : lane.fragments) longest = std::max(longest, f.length);
    // Example: a longest fragment of 1200 bp picks the 100 bp ladder; 2000 bp, or no fragment at
    // all, picks the 1 kb one.
    const bool small = longest > 0 && longest <= 1500;
    Gel->SetLadder(small ? 1 : 0);
    (small ? Ladder100bp : Ladder1kb)->setChecked(true);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(Summary, 1);
    top->addWidget(LaneBox);
    leftLayout->addLayout(top);
    leftLayout->addWidget(FragmentList, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(Gel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(bar);
    layout->addWidget(splitter);

    ConnectCommand(SaveAs1, &QAction::triggered, this, &TDigestForm::SaveAs1Click);
    ConnectCommand(ExportGel1, &QAction::triggered, this, &TDigestForm::ExportGel1Click);
    ConnectCommand(PrintGel1, &QAction::triggered, this, &TDigestForm::PrintGel1Click);
    ConnectCommand(Copy1, &QAction::triggered, this, &TDigestForm::Copy1Click);
    connect(Close1, &QAction::triggered, this, [this] {
        // Inside the frame the sub-window is what closes.
        QWidget* frame = parentWidget() ? parentWidget() : this;
        frame->close();
    });
    connect(Ladder1kb, &QAction::triggered, this, [this] { Gel->SetLadder(0); });
    connect(Ladder100bp, &QAction::triggered, this, [this] { Gel->SetLadder(1); });
    // Connected before the index is set so the change reaches ShowLane. The box sits at 0 after
    // its first item, so a single lane would emit nothing, which is why ShowLane(0) is then called
    // directly.
    connect(LaneBox, &QComboBox::currentIndexChanged, this, &TDigestForm::ShowLane);

    // The digest with every enzyme is the one the table lists first.
    if (lanes_.size() > 1) LaneBox->setCurrentIndex(static_cast<int>(lanes_.size()) - 1);
    else ShowLane(0);
}

void TDigestForm::ShowLane(int index) {
    // -1 comes when the box is emptied; any index outside the lanes is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= lanes_.size()) return;
    const Lane& lane = lanes_[static_cast<std::size_t>(index)];
    Fragments->SetFragments(&lane.fragments);
    const QHeaderView* header = FragmentList->horizontalHeader();
    // SetFragments put the rows back in fragment order, so the header's sort is applied again.
    Fragments->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    const QString topology = circular_ ? QStringLiteral("circular") : QStringLiteral("linear");
    // The lane of every enzyme names them all here, however many.
    const QString label = static_cast<std::size_t>(index) + 1 == lanes_.size() ? allEnzymes_ : lane.label;
    // Only a lone fragment flagged as an uncut circle gets the "no cut" text.
    if (lane.fragments.size() == 1 && lane.fragments.front().uncutCircle)
        Summary->setText(QStringLiteral("%1: no cut, one uncut circle of %2 bp").arg(label).arg(length_));
    else
        Summary->setText(QStringLiteral("%1: %2 %3 from the %4 sequence of %5 bp")
                             .arg(label)
                             .arg(lane.fragments.size())
                             .arg(lane.fragments.size() == 1 ? QStringLiteral("fragment")
                                                             : QStringLiteral("fragments"))
                             .arg(topology)
                             .arg(length_));
}

void TDigestForm::Copy1Click() {
    std::vector<int> rows;
    // Selected view rows, sorted so the copy follows the table's order; with nothing selected Text
    // copies every row.
    for (const QModelIndex& index : FragmentList->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(Fragments->Text(rows));
}

void TDigestForm::SaveAs1Click() {
    // A static, so every save reuses the same settings object.
    static FileDialogSettings settings{QStringLiteral("Text Files|*.txt|All Files|*.*"), QStringLiteral("txt"),
                                       false, {}};
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    WriteFile(this, path, Fragments->Text().toUtf8());
}

void TDigestForm::ExportGel1Click() {
    static FileDialogSettings settings{QStringLiteral("PNG Picture|*.png|SVG Picture|*.svg"), QStringLiteral("png"),
                                       false, {}};
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    // 360 px wide at least, else 120 px plus 70 per digest lane: five lanes give 470 px.
    const QSize size(std::max(360, 120 + 70 * static_cast<int>(Gel->Lanes().size())), 640);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only a .svg suffix gives SVG; any other name is written as PNG.
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        QPainter painter(&svg);
        Gel->Render(painter, QRectF(QPointF(0, 0), size));
    } else {
        // Twice the pixels, so the picture stays sharp in a document.
        QImage image(size * 2, QImage::Format_RGB32);
        QPainter painter(&image);
        // The doubled scale lets Render draw in the picture's logical size.
        painter.scale(2, 2);
        Gel->Render(painter, QRectF(QPointF(0, 0), size));
        // The painter ends before saving, so the image is complete.
        painter.end();
        image.save(&buffer, "PNG");
    }
    buffer.close();
    // The bytes go to disk in one go through QSaveFile.
    WriteFile(this, path, bytes);
}

void TDigestForm::PrintGel1Click() {
    // The host's shared printer object.
    QPrinter& printer = Host().Printer();
    QPrintDialog dialog(&printer, this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        AppPrompts().messageBox(this, QStringLiteral("Cannot print"), QStringLiteral("Error"), QMessageBox::Ok,
                                QMessageBox::NoIcon);
        return;
    }
    // The picture's own proportions, as large as the page allows.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // The picture has the same size as the export, and the smaller of the two ratios keeps its
    // proportions: a page of 4800 x 6600 px and a 400 x 640 picture give a scale of min(12,
    // 10.3125) = 10.3125.
    const QSizeF picture(std::max(360, 120 + 70 * static_cast<int>(Gel->Lanes().size())), 640);
    const double scale = std::min(page.width() / picture.width(), page.height() / picture.height());
    painter.scale(scale, scale);
    // The painter ends when it goes out of scope, which finishes the print job.
    Gel->Render(painter, QRectF(QPointF(0, 0), picture));
}

// ---------------------------------------------------------- the dialog

TDigestDialog::TDigestDialog(const std::string& upperSequence, bool circular, QWidget* parent)
    : QDialog(parent), cuts_(CountCuts(upperSequence, circular)) {
    setObjectName(QStringLiteral("DigestDialog"));
    setWindowTitle(QStringLiteral("Digest"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(circular ? QStringLiteral("Enzymes (the sequence is circular):")
                                          : QStringLiteral("Enzymes (the sequence is linear):"),
                                 this));
    EnzymeList = new QListWidget(this);
    EnzymeList->setObjectName(QStringLiteral("EnzymeList"));
    const auto& table = basepad::EnzymeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromUtf8(table[i].name.data(), qsizetype(table[i].name.size()));
        const QString site = QString::fromUtf8(table[i].site.data(), qsizetype(table[i].site.size()));
        const QString cuts = cuts_[i] == 1 ? QStringLiteral("1 cut") : QStringLiteral("%1 cuts").arg(cuts_[i]);
        auto* item = new QListWidgetItem(QStringLiteral("%1\t%2\t%3").arg(name, site, cuts), EnzymeList);
        // The bare name is kept for Choose, since the display text also holds the site and the
        // count.
        item->setData(Qt::UserRole, name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(EnzymeList, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SingleCutters = buttons->addButton(QStringLiteral("Single Cutters"), QDialogButtonBox::ActionRole);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK follows the ticks, so it is enabled only while a row is ticked.
    connect(EnzymeList, &QListWidget::itemChanged, this, [this] { OKButton->setEnabled(!ChosenEnzymes().empty()); });
    connect(SingleCutters, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < EnzymeList->count(); ++i)
            EnzymeList->item(i)->setCheckState(cuts_[static_cast<std::size_t>(i)] == 1 ? Qt::Checked : Qt::Unchecked);
    });
    resize(320, 480);
}

std::vector<basepad::Enzyme> TDigestDialog::ChosenEnzymes() const {
    std::vector<basepad::Enzyme> chosen;
    for (int i = 0; i < EnzymeList->count(); ++i)
        if (EnzymeList->item(i)->checkState() == Qt::Checked)
            chosen.push_back(basepad::EnzymeTable()[static_cast<std::size_t>(i)]);
    return chosen;
}

void TDigestDialog::Choose(const QStringList& names) {
    for (int i = 0; i < EnzymeList->count(); ++i) {
        QListWidgetItem* item = EnzymeList->item(i);
        item->setCheckState(names.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}

TDigestForm* ShowDigest(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes) {
    // The wait cursor covers the cut search done in the form's constructor.
    WaitCursor wait;
    auto* form = new TDigestForm(upperSequence, circular, enzymes);
    form->resize(860, 560);
    // The form has no parent of its own; the host takes it as a child window, and the returned
    // pointer lets the caller reach it.
    Host().AddChildWindow(form);
    return form;
}
