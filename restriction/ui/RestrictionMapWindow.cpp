/*
 * Builds the restriction-map window: an enzyme list above a scrolling text map, with four menus
 * whose actions run the Click slots. SetSequence upper-cases the text, searches every enzyme in it
 * and swaps a new TextMap in behind the RestrictionMapLines adapter that MapView reads, so the
 * view always reaches map_ through lines_. The Map commands redraw that map in place, and ShowMap
 * keeps the same block at the top even when the number of name lines per block changes. Sorting
 * keeps sortColumn_ and sortDescending_ in step with the header arrow. The digest and chooser
 * commands open other windows on the same sequence, and the form's bare surface between the two
 * child views is a divider that the mouse handlers drag.
 */
#include "restriction/ui/RestrictionMapWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/ReportPrinter.h"
#include "platform/WaitCursor.h"
#include "restriction/ui/CutListWindow.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/ui/EnzymeChooser.h"
#include "restriction/ui/EnzymeList.h"
#include "restriction/ui/AddTranslationDialog.h"
#include "widgets/TableColumns.h"

using basepad::EnzymeRow;
using basepad::TextMap;

namespace {

// The window's client area as designed: a list of 130 and a map of 380
// pixels with the two-pixel divider between them.
constexpr int kClientWidth = 772;
constexpr int kClientHeight = 512;
constexpr int kNameLineLength = 110;

// Makes an action parented to the window, so Qt deletes it with the window, names it so it can be
// found by object name, and appends it to the menu; the caller keeps the pointer to connect it.
QAction* AddCommand(QWidget* owner, QMenu* menu, const char* name, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    return action;
}

// Separators are named too, so every menu entry can be found by name.
void AddSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); }

}  // namespace

int RestrictionMapLines::maxLineLength() const {
    // Name lines are 110 characters; a sequence line is 100 bases, two blanks
    // and the position of its last base.
    const int digits = static_cast<int>(std::to_string(map_->Sequence().size()).size());
    return std::max(kNameLineLength, 102 + digits);
}

RestrictionMapWindow::RestrictionMapWindow(QWidget* parent)
    : QWidget(parent), map_(std::make_unique<TextMap>(std::string())), lines_(map_.get()) {
    setObjectName(QStringLiteral("RestrictionMapWindow"));
    setWindowTitle(QStringLiteral("Restriction Map"));
    // The form's own surface shows only in the divider.
    setCursor(Qt::SizeVerCursor);
    resize(kClientWidth, kClientHeight);

    ListModel = new EnzymeListModel(this);
    EnzymeView = new EnzymeListView(this);
    EnzymeView->setObjectName(QStringLiteral("EnzymeView"));
    EnzymeView->setAccessibleName(QStringLiteral("Enzymes"));
    EnzymeView->setModel(ListModel);
    EnzymeView->setCursor(Qt::ArrowCursor);
    QPalette blue = EnzymeView->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    EnzymeView->setPalette(blue);
    EnzymeView->header()->resizeSection(EnzymeListModel::NameColumn, 75);
    EnzymeView->header()->resizeSection(EnzymeListModel::SiteColumn, 100);
    EnzymeView->header()->resizeSection(EnzymeListModel::CutsColumn, 50);
    // "Cutting Position" takes the rest of the width (543 at the designed size).
    // The arrow shows the order of the last header click; the list starts in
    // table order.
    EnzymeView->header()->setSortIndicatorShown(true);
    // Section -1 means no column shows the arrow, matching sortColumn_'s starting value of -1.
    EnzymeView->header()->setSortIndicator(-1, Qt::AscendingOrder);

    MapView = new LineView(this);
    MapView->setObjectName(QStringLiteral("MapView"));
    MapView->setAccessibleName(QStringLiteral("Restriction map"));
    MapView->setSource(&lines_);

    FileMenu = new QMenu(QStringLiteral("&File"), this);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    SaveAsItem = AddCommand(this, FileMenu, "SaveAsItem", QStringLiteral("&Save As..."));
    PrintItem = AddCommand(this, FileMenu, "PrintItem", QStringLiteral("&Print"));
    PrintPreviewItem = AddCommand(this, FileMenu, "PrintPreviewItem", QStringLiteral("Print Pre&view..."));
    ExportPdfItem = AddCommand(this, FileMenu, "ExportPdfItem", QStringLiteral("Export P&DF..."));
    AddSeparator(FileMenu, "FileCloseSeparator");
    CloseItem = AddCommand(this, FileMenu, "CloseItem", QStringLiteral("&Close"));

    DrawMapMenu = new QMenu(QStringLiteral("&DrawMap"), this);
    DrawMapMenu->setObjectName(QStringLiteral("DrawMapMenu"));
    SortEnzymeListsItem = AddCommand(this, DrawMapMenu, "SortEnzymeListsItem", QStringLiteral("Sort Enzyme Lists..."));
    UnsortListsItem = AddCommand(this, DrawMapMenu, "UnsortListsItem", QStringLiteral("Unsort the Lists..."));
    AddSeparator(DrawMapMenu, "DrawMapSortSeparator");
    MapAllSitesItem = AddCommand(this, DrawMapMenu, "MapAllSitesItem", QStringLiteral("Map All Sites"));
    MapSingleSitesItem = AddCommand(this, DrawMapMenu, "MapSingleSitesItem", QStringLiteral("Map Single Sites"));
    MapSelectedSitesItem = AddCommand(this, DrawMapMenu, "MapSelectedSitesItem", QStringLiteral("Map Selected Sites"));
    AddSeparator(DrawMapMenu, "DrawMapTranslationSeparator");
    AddTranslationItem = AddCommand(this, DrawMapMenu, "AddTranslationItem", QStringLiteral("Add Translated Seq"));

    DigestMenu = new QMenu(QStringLiteral("Di&gest"), this);
    DigestMenu->setObjectName(QStringLiteral("DigestMenu"));
    DigestSelectedItem = AddCommand(this, DigestMenu, "DigestSelectedItem", QStringLiteral("Digest with Selected Enzymes"));
    DigestSingleCuttersItem =
        AddCommand(this, DigestMenu, "DigestSingleCuttersItem", QStringLiteral("Digest with Single Cutters"));

    EnzymesMenu = new QMenu(QStringLiteral("&Enzymes"), this);
    EnzymesMenu->setObjectName(QStringLiteral("EnzymesMenu"));
    ChooseEnzymesItem = AddCommand(this, EnzymesMenu, "ChooseEnzymesItem", QStringLiteral("Choose enzymes..."));

    // initialPath is left empty here; SaveAsClick fills it in on every use.
    MapSaveDialog = {QStringLiteral("Text Files|*.txt|All Files|*.*"), QStringLiteral("txt"), false, {}};

    ConnectCommand(SaveAsItem, &QAction::triggered, this, &RestrictionMapWindow::SaveAsClick);
    ConnectCommand(PrintItem, &QAction::triggered, this, &RestrictionMapWindow::PrintClick);
    ConnectCommand(PrintPreviewItem, &QAction::triggered, this, &RestrictionMapWindow::PrintPreviewClick);
    ConnectCommand(ExportPdfItem, &QAction::triggered, this, &RestrictionMapWindow::ExportPdfClick);
    ConnectCommand(CloseItem, &QAction::triggered, this, &RestrictionMapWindow::CloseClick);
    ConnectCommand(SortEnzymeListsItem, &QAction::triggered, this, &RestrictionMapWindow::SortEnzymeListsClick);
    ConnectCommand(UnsortListsItem, &QAction::triggered, this, &RestrictionMapWindow::UnsortListsClick);
    ConnectCommand(MapAllSitesItem, &QAction::triggered, this, &RestrictionMapWindow::MapAllSitesClick);
    ConnectCommand(MapSingleSitesItem, &QAction::triggered, this, &RestrictionMapWindow::MapSingleSitesClick);
    ConnectCommand(MapSelectedSitesItem, &QAction::triggered, this, &RestrictionMapWindow::MapSelectedSitesClick);
    ConnectCommand(AddTranslationItem, &QAction::triggered, this, &RestrictionMapWindow::AddTranslationClick);
    ConnectCommand(DigestSelectedItem, &QAction::triggered, this, &RestrictionMapWindow::DigestSelectedClick);
    ConnectCommand(DigestSingleCuttersItem, &QAction::triggered, this, &RestrictionMapWindow::DigestSingleCuttersClick);
    ConnectCommand(ChooseEnzymesItem, &QAction::triggered, this, &RestrictionMapWindow::ChooseEnzymesClick);
    connect(EnzymeView->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunCommand([this, column] { EnzymeViewColumnClick(column); }); });

    // Focus given to the window goes to the enzyme list.
    setFocusProxy(EnzymeView);
    // Sets the designed heights: 130 + 2 + 380 = 512, the designed client height.
    FormCreate();
}

// Members are destroyed before QWidget's destructor deletes the children, so without this MapView
// would outlive lines_ and map_, which it still points at.
RestrictionMapWindow::~RestrictionMapWindow() {
    // The view goes before the lines it shows.
    delete MapView;
}

// The rows are in the list's current display order, which is why the view's selected row numbers
// index straight into them.
const std::vector<EnzymeRow>& RestrictionMapWindow::Rows() const { return ListModel->Rows(); }

QList<QAction*> RestrictionMapWindow::MenuBarActions() const {
    return {FileMenu->menuAction(), DrawMapMenu->menuAction(), DigestMenu->menuAction(), EnzymesMenu->menuAction()};
}

void RestrictionMapWindow::SetSequence(std::string text, bool circular) {
    WaitCursor wait;
    // Upper-cased where it lies (as UpperCaseSequence does it), so a
    // chromosome is not held twice.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto map = std::make_unique<TextMap>(std::move(text), circular);
    // The search runs on the new map's own copy of the text, because `text` has been moved from.
    ListModel->SearchAll(map->Sequence(), circular);
    FitColumnToValues(EnzymeView, EnzymeView->header(), EnzymeListModel::CutsColumn);
    // lines_ is pointed at the new map before map_ takes ownership, so the old map is freed only
    // after nothing that the view reads refers to it.
    lines_.SetMap(map.get());
    map_ = std::move(map);
    MapView->resetLines();
}

void RestrictionMapWindow::ShowMap(int oldNameLines) {
    // A block is the name lines plus two more. Example: with 3 old name lines a block is 5 lines,
    // so a top line of 23 is block 4; with 1 new name line the view restarts at 4 × 3 = 12.
    const std::int64_t block = MapView->firstVisibleLine() / (oldNameLines + 2);
    MapView->resetLines(block * (NameLines() + 2));
}

void RestrictionMapWindow::MapAllSitesClick() {
    // Commits a pending edit in the list so the rows read below are up to date.
    EnzymeView->FinishEditing();
    WaitCursor wait;
    // Read before drawing, because drawing changes the name lines per block that ShowMap must
    // convert from.
    const int old = NameLines();
    map_->DrawAllSites(Rows());
    ShowMap(old);
}

void RestrictionMapWindow::MapSingleSitesClick() {
    EnzymeView->FinishEditing();
    WaitCursor wait;
    const int old = NameLines();
    map_->DrawSingleSites(Rows());
    ShowMap(old);
}

void RestrictionMapWindow::MapSelectedSitesClick() {
    EnzymeView->FinishEditing();
    std::vector<const EnzymeRow*> selected;
    // Pointers into the model's rows; they stay valid only until the list is reordered or searched
    // again.
    for (int row : EnzymeView->SelectedRows()) selected.push_back(&Rows()[static_cast<std::size_t>(row)]);
    // With no row selected, the map is left as it was.
    if (selected.empty()) return;
    WaitCursor wait;
    const int old = NameLines();
    map_->DrawSelectedSites(selected);
    ShowMap(old);
}

void RestrictionMapWindow::SortEnzymeListsClick() {
    EnzymeView->FinishEditing();
    ListModel->Reorder(basepad::SortByCuts);
    sortColumn_ = EnzymeListModel::CutsColumn;
    sortDescending_ = false;
    EnzymeView->header()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
    // The sorted list is made of new rows: none of them is selected.
    EnzymeView->selectionModel()->clear();
}

void RestrictionMapWindow::UnsortListsClick() {
    EnzymeView->FinishEditing();
    // Unlike the cuts sort, the selection is not cleared here.
    ListModel->Reorder(basepad::SortByName);
    sortColumn_ = EnzymeListModel::NameColumn;
    sortDescending_ = false;
    EnzymeView->header()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
}

void RestrictionMapWindow::EnzymeViewColumnClick(int column) {
    QHeaderView* header = EnzymeView->header();
    // Only the Cuts and Name columns sort.
    if (column != EnzymeListModel::CutsColumn && column != EnzymeListModel::NameColumn) {
        // These columns do not sort: the arrow stays where it was.
        header->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    // A second click on the same column reverses the order.
    const bool descending = column == sortColumn_ && !sortDescending_;
    // The ascending orders reuse the menu commands, which set the same state and arrow that the
    // end of this method sets again.
    if (!descending) {
        if (column == EnzymeListModel::CutsColumn)
            SortEnzymeListsClick();
        else
            UnsortListsClick();
    } else {
        EnzymeView->FinishEditing();
        if (column == EnzymeListModel::CutsColumn) {
            // Reversing an ascending sort also puts rows with equal cut counts in the reverse of
            // their ascending order.
            ListModel->Reorder([](std::vector<EnzymeRow>& rows) {
                basepad::SortByCuts(rows);
                std::reverse(rows.begin(), rows.end());
            });
            EnzymeView->selectionModel()->clear();
        } else {
            ListModel->Reorder([](std::vector<EnzymeRow>& rows) {
                basepad::SortByName(rows);
                std::reverse(rows.begin(), rows.end());
            });
        }
    }
    sortColumn_ = column;
    sortDescending_ = descending;
    header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void RestrictionMapWindow::AddTranslationClick() {
    AddTranslationDialog dialog(this);
    dialog.StartEdit->setText(QStringLiteral("1"));
    dialog.EndEdit->setText(QString::number(Sequence().size()));
    // A cancelled dialog leaves the map unchanged.
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    // The dialog opens on 1 to the sequence length; the map gets whatever integers the two edits
    // hold when it is accepted.
    const int start = ToInteger(dialog.StartEdit->text());
    const int end = ToInteger(dialog.EndEdit->text());
    map_->WriteTranslation(start, end);
    MapView->refreshLines();
}

void RestrictionMapWindow::SaveAsClick() {
    // The suggested path is recomputed on every use from the sequence's file with "_map.txt".
    MapSaveDialog.initialPath = SuggestedSavePath(SourceFile, QStringLiteral("_map.txt"));
    const QString path = AppPrompts().getSaveFileName(this, MapSaveDialog);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    WaitCursor wait;
    SaveMap(path);
}

// Printer, preview and PDF share the same lines, title and block height, NameLines() + 2, the same
// block size ShowMap uses.
void RestrictionMapWindow::PrintClick() { PrintRestrictionMap(this, Host().Printer(), ReportOutput::Printer, PrintedLines(), PrintedName().toStdString(), NameLines() + 2); }

void RestrictionMapWindow::PrintPreviewClick() { PrintRestrictionMap(this, Host().Printer(), ReportOutput::Preview, PrintedLines(), PrintedName().toStdString(), NameLines() + 2); }

void RestrictionMapWindow::ExportPdfClick() { PrintRestrictionMap(this, Host().Printer(), ReportOutput::Pdf, PrintedLines(), PrintedName().toStdString(), NameLines() + 2); }

QString RestrictionMapWindow::PrintedName() const {
    return SourceFile.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(SourceFile).fileName();
}

basepad::TextLines RestrictionMapWindow::PrintedLines() const {
    // The lambda captures this, so the lines are read from the window as the report asks for them;
    // the window must outlive the returned TextLines.
    return {lines_.lineCount(), [this](std::int64_t i) { return lines_.line(i); }};
}

void RestrictionMapWindow::SaveMap(const QString& path) const {
    // The whole map is built in memory before anything is written.
    std::string bytes;
    const std::int64_t count = map_->LineCount();
    for (std::int64_t i = 0; i < count; ++i) {
        bytes += map_->Line(i);
        bytes += "\r\n";
    }
    // A true result from SaveBytes is taken as failure; the message shows the path with the
    // platform's separators.
    if (SaveBytes(path, bytes))
        throw std::runtime_error("Cannot create file " + QDir::toNativeSeparators(path).toStdString());
}

void RestrictionMapWindow::CloseClick() {
    // Inside an MDI area the frame is closed, so the frame goes too; standing alone, the widget
    // closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void RestrictionMapWindow::SetHeights(int listHeight, int mapHeight) {
    // Negative heights become 0. The list sits at the top and the map at the bottom, and whatever
    // height is left between them is the divider.
    listHeight_ = std::max(0, listHeight);
    mapHeight_ = std::max(0, mapHeight);
    EnzymeView->setGeometry(0, 0, width(), listHeight_);
    MapView->setGeometry(0, height() - mapHeight_, width(), mapHeight_);
}

void RestrictionMapWindow::FormCreate() { SetHeights(130, 380); }

void RestrictionMapWindow::FormResize() {
    const int h = height();
    // Example: h = 512 gives a list of 128 and a map of 512 − 128 − 2 = 382.
    SetHeights(h / 4, h - h / 4 - 2);
    MapView->refreshLines();
}

// The child views cover all but the divider, so a press reaching the form itself starts on the
// divider.
void RestrictionMapWindow::FormMouseDown() { Dragging = true; }

// The map keeps between a fifth and four fifths of the height.
void RestrictionMapWindow::FormMouseMove(int y) {
    if (!Dragging) return;
    const int h = height();
    // Example: h = 500 allows a map of 100 to 400. y = 450 (map 50) and y = 50 (map 450) are
    // ignored, while y = 200 gives a list of 200 and a map of 298.
    if (h - y < h / 5 || h - y > 4 * (h / 5)) return;
    SetHeights(y, h - y - 2);
}

void RestrictionMapWindow::FormMouseUp() {
    Dragging = false;
    // The map's height has changed during the drag.
    MapView->refreshLines();
}

void RestrictionMapWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void RestrictionMapWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FormMouseDown();
}

void RestrictionMapWindow::mouseMoveEvent(QMouseEvent* event) { FormMouseMove(static_cast<int>(event->position().y())); }

void RestrictionMapWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FormMouseUp();
}

void RestrictionMapWindow::DigestSelectedClick() {
    EnzymeView->FinishEditing();
    // A row's name may have been edited in the list; the site and the table
    // order still say which enzyme it is.
    std::vector<basepad::Enzyme> enzymes;
    for (int row : EnzymeView->SelectedRows()) {
        const EnzymeRow& r = Rows()[static_cast<std::size_t>(row)];
        // The lookup by name is trusted only when the table enzyme has the row's site; otherwise
        // the first table enzyme with that site is taken.
        const basepad::Enzyme* enzyme = basepad::FindEnzyme(r.Name);
        if (!enzyme || enzyme->site != r.Site) {
            enzyme = nullptr;
            for (const basepad::Enzyme& e : basepad::EnzymeTable())
                if (e.site == r.Site) {
                    enzyme = &e;
                    break;
                }
        }
        // A row whose site matches no table enzyme is left out; the others keep the selected rows'
        // order.
        if (enzyme) enzymes.push_back(*enzyme);
    }
    if (enzymes.empty()) return;
    // The digest window starts its own saves from the same file.
    ShowDigest(Sequence(), IsCircular(), enzymes)->SourceFile = SourceFile;
}

void RestrictionMapWindow::DigestSingleCuttersClick() {
    // Cuts on both strands: Fok I, Alw I and BsaM I also cut where their
    // complement stands, which the list's site count leaves out.
    const auto counts = basepad::CutCounts(Sequence(), basepad::EnzymeTable(), IsCircular());
    std::vector<basepad::Enzyme> enzymes;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] == 1) enzymes.push_back(basepad::EnzymeTable()[i]);
    if (enzymes.empty()) {
        AppPrompts().messageBox(this, QStringLiteral("No enzyme of the list cuts this sequence once."),
                                QStringLiteral("Digest"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    ShowDigest(Sequence(), IsCircular(), enzymes)->SourceFile = SourceFile;
}

void RestrictionMapWindow::ChooseEnzymesClick() {
    const auto enzymes = ChooseEnzymes(this, Sequence(), IsCircular());
    // Nothing happens when the chooser is cancelled or returns no enzyme.
    if (!enzymes || enzymes->empty()) return;
    ShowCutList(Sequence(), IsCircular(), *enzymes);
}
