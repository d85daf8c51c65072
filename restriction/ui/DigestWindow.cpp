/*
 * Shows the fragments of a virtual digest. Each constructor searches the sequence once for every
 * enzyme's cuts. From those positions it builds a lane for all the enzymes together, preceded,
 * when there are two to four enzymes, by one lane per enzyme. BuildWindow then lays out a menu
 * bar, a fragment table over FragmentModel, a lane chooser and a GelView, all drawn from the same
 * lanes. ShowLane points the model at one lane's fragments, which lanes_ keeps for the window's
 * life. The File menu writes the table as text, exports the gel as PNG or SVG, or prints the gel
 * scaled to the page.
 */
#include "restriction/ui/DigestWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "restriction/CutSearch.h"
#include "widgets/TableColumns.h"

using basepad::Fragment;

namespace {

// Joins the names with " + ", so EcoRI and BamHI give "EcoRI + BamHI"; an empty list gives an
// empty string.
QString EnzymeList(const std::vector<basepad::Enzyme>& enzymes) {
    QStringList names;
    for (const basepad::Enzyme& e : enzymes) names << QString::fromUtf8(e.name.data(), qsizetype(e.name.size()));
    return names.join(QStringLiteral(" + "));
}

// A lane's name: the enzymes, or their number when the list would not fit.
QString LaneName(const std::vector<basepad::Enzyme>& enzymes) {
    // Up to four enzymes are listed by name; five give "5 enzymes".
    return enzymes.size() <= 4 ? EnzymeList(enzymes) : QStringLiteral("%1 enzymes").arg(enzymes.size());
}

// Only each fragment's length is passed to LaneBands, and fragments of equal length reach it as
// separate entries.
std::vector<basepad::GelBand> BandsOf(const std::vector<Fragment>& fragments) {
    std::vector<std::int64_t> lengths;
    lengths.reserve(fragments.size());
    for (const Fragment& f : fragments) lengths.push_back(f.length);
    return basepad::LaneBands(lengths);
}

bool WriteFile(QWidget* parent, const QString& path, const QByteArray& bytes) {
    // Wraps the bytes in a string_view, which does not copy them, hands them to SaveBytesOrTell
    // and returns its result.
    return SaveBytesOrTell(parent, path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

DigestWindow::DigestWindow(const std::string& upperSequence, bool circular,
                         const std::vector<basepad::Enzyme>& enzymes, QWidget* parent)
    : QWidget(parent), length_(static_cast<std::int64_t>(upperSequence.size())), circular_(circular) {
    setObjectName(QStringLiteral("DigestWindow"));
    // The title abbreviates past four enzymes, while allEnzymes_ below keeps the full list for the
    // summary.
    setWindowTitle(QStringLiteral("Fragments: ") + LaneName(enzymes));

    // One search serves every lane.
    const auto cuts = basepad::AllCutPositions(upperSequence, enzymes, circular);
    // cuts[i] holds enzyme i's positions, so each single lane reuses its part of the shared
    // search. With 3 enzymes, lanes_ gets three single lanes and then the combined lane at index
    // 3. With 1 enzyme, or 5 or more, only the combined lane exists.
    if (enzymes.size() >= 2 && enzymes.size() <= 4)
        for (std::size_t i = 0; i < enzymes.size(); ++i)
            lanes_.push_back(Lane{EnzymeList({enzymes[i]}),
                                  basepad::DigestAt(length_, {&enzymes[i], 1}, {cuts[i]}, circular)});
    lanes_.push_back(Lane{LaneName(enzymes), basepad::DigestAt(length_, enzymes, cuts, circular)});
    allEnzymes_ = EnzymeList(enzymes);
    BuildWindow();
}

DigestWindow::DigestWindow(const std::string& upperSequence, bool circular,
                         const std::vector<basepad::CutEnzyme>& enzymes, QWidget* parent)
    : QWidget(parent), length_(static_cast<std::int64_t>(upperSequence.size())), circular_(circular) {
    setObjectName(QStringLiteral("DigestWindow"));
    QStringList names;
    // The names are taken from the enzymes once and serve the title, allEnzymes_ and the single
    // lanes' labels.
    for (const basepad::CutEnzyme& e : enzymes) names << QString::fromStdString(e.name);
    allEnzymes_ = names.join(QStringLiteral(" + "));
    // The combined lane's label is the full list whenever the title shows it, and "N enzymes" past
    // four.
    const QString all = enzymes.size() <= 4 ? allEnzymes_ : QStringLiteral("%1 enzymes").arg(enzymes.size());
    setWindowTitle(QStringLiteral("Fragments: ") + all);

    // One search serves every lane.
    const auto cuts = basepad::FindCuts(upperSequence, basepad::OnBothStrands(enzymes), circular, 2);
    // cuts[i] is taken as enzymes[i]'s positions, with the single lanes first and the combined
    // lane last, as in the other constructor.
    if (enzymes.size() >= 2 && enzymes.size() <= 4)
        for (std::size_t i = 0; i < enzymes.size(); ++i)
            lanes_.push_back(Lane{names[static_cast<qsizetype>(i)],
                                  basepad::DigestCuts(length_, {&enzymes[i], 1}, {cuts[i]}, circular)});
    lanes_.push_back(Lane{all, basepad::DigestCuts(length_, enzymes, cuts, circular)});
    BuildWindow();
}

void DigestWindow::BuildWindow() {
    // Expects lanes_ to be filled already: the lane box, the gel lanes and the ladder choice are
    // all derived from it here, once.
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    SaveAsItem = file->addAction(QStringLiteral("&Save As..."));
    ExportGelItem = file->addAction(QStringLiteral("&Export Gel Picture..."));
    PrintGelItem = file->addAction(QStringLiteral("&Print Gel..."));
    file->addSeparator();
    CloseItem = file->addAction(QStringLiteral("&Close"));
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    CopyItem = edit->addAction(QStringLiteral("&Copy"));
    CopyItem->setShortcut(QKeySequence::Copy);
    // The action is added to the window itself and its shortcut covers the window and its
    // children, so Ctrl+C copies rows wherever the focus is in this window.
    CopyItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(CopyItem);
    QMenu* gel = bar->addMenu(QStringLiteral("&Gel"));
    // The group makes the two ladder actions exclusive, so ticking one unticks the other.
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
    // A single lane needs no chooser, so the box is hidden.
    LaneBox->setVisible(lanes_.size() > 1);

    Fragments = new FragmentModel(this);
    FragmentList = new QTableView(this);
    FragmentList->setObjectName(QStringLiteral("FragmentList"));
    FragmentList->setModel(Fragments);
    FragmentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FragmentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights: the view never measures rows it does not show.
    FragmentList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 4 pixels.
    FragmentList->verticalHeader()->setDefaultSectionSize(FragmentList->fontMetrics().height() + 4);
    FragmentList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The indicator is set before sorting is enabled, so enabling sorting uses length, longest
    // first, and so do the re-sorts in ShowLane.
    FragmentList->horizontalHeader()->setSortIndicator(FragmentModel::Length, Qt::DescendingOrder);
    FragmentList->setSortingEnabled(true);
    // Columns 0 to 2 get 70 pixels and the rest 110.
    for (int c = 0; c < FragmentModel::ColumnCount; ++c) FragmentList->setColumnWidth(c, c < 3 ? 70 : 110);

    Gel = new GelView(this);
    std::vector<GelLane> gelLanes;
    for (const Lane& lane : lanes_) gelLanes.push_back(GelLane{lane.label, BandsOf(lane.fragments)});
    Gel->SetLanes(std::move(gelLanes));
    // The ladder that spans the fragments best: 100 bp when all are short.
    std::int64_t longest = 0;
    for (const Lane& lane : lanes_)
        for (const Fragment& f : lane.fragments) longest = std::max(longest, f.length);
    // The longest fragment of any lane decides. 1,200 bp picks the 100 bp ladder (index 1), 3,000
    // bp picks the 1 kb ladder (index 0), and lanes with no fragments (longest 0) also get 1 kb.
    // The matching menu item is ticked so the menu agrees with the gel.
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
    RememberSplitter(splitter, QStringLiteral("Splitters/Digest"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(bar);
    layout->addWidget(splitter);

    ConnectCommand(SaveAsItem, &QAction::triggered, this, &DigestWindow::SaveAsClick);
    ConnectCommand(ExportGelItem, &QAction::triggered, this, &DigestWindow::ExportGelClick);
    ConnectCommand(PrintGelItem, &QAction::triggered, this, &DigestWindow::PrintGelClick);
    ConnectCommand(CopyItem, &QAction::triggered, this, &DigestWindow::CopyClick);
    connect(CloseItem, &QAction::triggered, this, [this] {
        // Inside the frame the sub-window is what closes.
        QWidget* frame = parentWidget() ? parentWidget() : this;
        frame->close();
    });
    // These indices match the ones chosen above: 0 is the 1 kb ladder and 1 is the 100 bp ladder.
    connect(Ladder1kb, &QAction::triggered, this, [this] { Gel->SetLadder(0); });
    connect(Ladder100bp, &QAction::triggered, this, [this] { Gel->SetLadder(1); });
    // Connected after the box is filled: the first addItem made index 0 current without calling
    // ShowLane. Choosing the last lane below emits the signal because the index changes from 0. A
    // single lane needs the explicit ShowLane(0), since index 0 is already current.
    connect(LaneBox, &QComboBox::currentIndexChanged, this, &DigestWindow::ShowLane);

    // The digest with every enzyme is the one the table lists first.
    if (lanes_.size() > 1) LaneBox->setCurrentIndex(static_cast<int>(lanes_.size()) - 1);
    else ShowLane(0);
}

void DigestWindow::ShowLane(int index) {
    // Rejects -1, which the box reports when it has no current item, and any index past the last
    // lane.
    if (index < 0 || static_cast<std::size_t>(index) >= lanes_.size()) return;
    const Lane& lane = lanes_[static_cast<std::size_t>(index)];
    // The model keeps a pointer into lanes_. lanes_ is filled only in the constructors and is not
    // resized afterwards, so the pointer stays valid.
    Fragments->SetFragments(&lane.fragments);
    const QHeaderView* header = FragmentList->horizontalHeader();
    // The new data arrives unsorted, so the header's current column and order are applied again.
    Fragments->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    for (const int column : {FragmentModel::From, FragmentModel::To, FragmentModel::Length})
        FitColumnToValues(FragmentList, FragmentList->horizontalHeader(), column);
    const QString topology = circular_ ? QStringLiteral("circular") : QStringLiteral("linear");
    // The lane of every enzyme names them all here, however many.
    const QString label = static_cast<std::size_t>(index) + 1 == lanes_.size() ? allEnzymes_ : lane.label;
    // A lane of one fragment marked uncutCircle gets its own sentence, such as "EcoRI: no cut, one
    // uncut circle of 5000 bp". Any other lane reads like "EcoRI + BamHI: 3 fragments from the
    // circular sequence of 5000 bp".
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

void DigestWindow::CopyClick() {
    std::vector<int> rows;
    // Row numbers come in selection order, and sorting puts the copied text in ascending row
    // order. The table's model is Fragments itself, so view rows are model rows.
    for (const QModelIndex& index : FragmentList->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(Fragments->Text(rows));
}

void DigestWindow::SaveAsClick() {
    // The settings are static, so they carry over between calls and between windows. Only the
    // starting path is reset each time, from SourceFile plus "_fragments.txt".
    static FileDialogSettings settings{QStringLiteral("Text Files|*.txt|All Files|*.*"), QStringLiteral("txt"),
                                       false, {}};
    settings.initialPath = SuggestedSavePath(SourceFile, QStringLiteral("_fragments.txt"));
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    // The table's text is encoded as UTF-8 and handed to WriteFile.
    WriteFile(this, path, Fragments->Text().toUtf8());
}

void DigestWindow::ExportGelClick() {
    static FileDialogSettings settings{QStringLiteral("PNG Picture|*.png|SVG Picture|*.svg"), QStringLiteral("png"),
                                       false, {}};
    settings.initialPath = SuggestedSavePath(SourceFile, QStringLiteral("_gel.") + settings.defaultExtension);
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    // The width grows by 70 per lane, with a floor of 360: 1 lane gives 190, raised to 360; 4
    // lanes give 400; 6 lanes give 540. The height is always 640.
    const QSize size(std::max(360, 120 + 70 * static_cast<int>(Gel->Lanes().size())), 640);
    QByteArray bytes;
    // The picture is drawn into memory first, so WriteFile is called only with the finished bytes.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only an .svg suffix, in any case, chooses SVG; every other suffix gets PNG bytes.
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        // The painter ends when this block closes, which completes the SVG before buffer.close()
        // below.
        QPainter painter(&svg);
        Gel->Render(painter, QRectF(QPointF(0, 0), size));
    } else {
        // Twice the pixels, so the picture stays sharp in a document.
        QImage image(size * 2, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(2, 2);
        Gel->Render(painter, QRectF(QPointF(0, 0), size));
        // The painter must end before save reads the image.
        painter.end();
        image.save(&buffer, "PNG");
    }
    buffer.close();
    WriteFile(this, path, bytes);
}

void DigestWindow::PrintGelClick() {
    // The host's shared printer is used, so the choices made in the print dialog carry over to the
    // next print.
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
    // Same picture size as in ExportGelClick. The page rectangle above was moved to the origin, so
    // only its size matters.
    const QSizeF picture(std::max(360, 120 + 70 * static_cast<int>(Gel->Lanes().size())), 640);
    // The smaller ratio keeps the proportions: a 4800 by 6600 pixel page and a 400 by 640 picture
    // give min(12, 10.3125), so 10.3125.
    const double scale = std::min(page.width() / picture.width(), page.height() / picture.height());
    painter.scale(scale, scale);
    // The painter's destructor ends painting on the printer, which completes the print.
    Gel->Render(painter, QRectF(QPointF(0, 0), picture));
}

DigestWindow* ShowDigest(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes) {
    // The busy cursor covers the constructor, which runs the cut search.
    WaitCursor wait;
    auto* form = new DigestWindow(upperSequence, circular, enzymes);
    form->resize(860, 560);
    Host().AddChildWindow(form);
    return form;
}

DigestWindow* ShowDigest(const std::string& upperSequence, bool circular,
                        const std::vector<basepad::CutEnzyme>& enzymes) {
    WaitCursor wait;
    // Same steps for the CutEnzyme overload, whose constructor searches with FindCuts.
    auto* form = new DigestWindow(upperSequence, circular, enzymes);
    form->resize(860, 560);
    Host().AddChildWindow(form);
    return form;
}
