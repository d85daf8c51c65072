/*
 * A Qt window that shows a DNA window's sequence as a circular or linear map, with the canvas
 * widget that paints it and takes its mouse input. Rebuild copies the document into input_, starts
 * the search for sites and ORFs, makes a new MapModel and marks the scene stale; Scene() lays the
 * scene out lazily for the canvas's size. Edits only count themselves and restart a pause timer,
 * so a burst of edits costs one Rebuild, and FlushPending runs a waiting Rebuild before anything
 * reads positions. Long searches copy the text in blocks on the UI thread and then run on job_; a
 * newer search cancels the one before. Export and print wait for the search and frame a scene
 * built without the "+N" mark.
 */
#include "graphicmap/ui/GraphicMapWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <new>
#include <utility>

#include "documents/Features.h"
#include "documents/ui/SequenceWindow.h"
#include "graphicmap/MapFeatures.h"
#include "graphicmap/MapGeometry.h"
#include "graphicmap/ui/MapPainter.h"
#include "platform/Accessibility.h"
#include "graphicmap/MapSites.h"
#include "pcr/ui/PrimerDesign.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "restriction/ui/EnzymeChooser.h"
#include "restriction/EnzymeSets.h"
#include "widgets/SequenceEditor.h"

using namespace basepad::graphicmap;

namespace {

// Both classic choices use the same set; they differ only in the singles flag StartSearch sets.
// None gives an empty list, which skips the site pass.
std::vector<basepad::CutEnzyme> EnzymesOf(MapSiteChoice choice, const std::vector<basepad::CutEnzyme>& chosen) {
    switch (choice) {
        case MapSiteChoice::CommercialSixSingle: return WithSiteOfAtLeast(basepad::CommercialEnzymes(), 6);
        case MapSiteChoice::CommercialSingle: return basepad::CommercialEnzymes();
        case MapSiteChoice::ClassicSingle:
        case MapSiteChoice::ClassicAll: return basepad::ClassicEnzymes();
        case MapSiteChoice::Chosen: return chosen;
        case MapSiteChoice::None: break;
    }
    return {};
}

// The machine's ideal thread count, kept between 1 and 4.
int SearchThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

QString RangeText(std::int64_t from, std::int64_t to) {
    // The numbers are printed as given, so a range across the origin reads like "4000..200".
    return QStringLiteral("%1..%2").arg(from).arg(to);
}

}  // namespace

GraphicMapWindow::GraphicMapWindow(SequenceWindow* owner, QWidget* parent)
    : QWidget(parent), owner_(owner), document_(owner->Editor->document()) {
    setObjectName(QStringLiteral("GraphicMapWindow"));
    // Room for a plasmid's names on a large screen, and still whole on a small one.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1280, 900);
    // On a small screen most of it: a plasmid's labels need the room.
    resize(std::min({screen.width() * 9 / 10, std::max(screen.width() * 11 / 20, 900), 960}),
           std::min({screen.height() * 9 / 10, std::max(screen.height() * 4 / 5, 700), 860}));

    MenuBar = new QMenuBar(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // Each command becomes an action owned by the window, with an object name by which it can be
    // found, added to the given menu.
    auto command = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        menu->addAction(action);
        return action;
    };

    MapMenu = MenuBar->addMenu(QStringLiteral("&Map"));
    MapMenu->setObjectName(QStringLiteral("MapMenu"));
    ExportSvgItem = command(MapMenu, "ExportSvgItem", QStringLiteral("Export &SVG..."));
    ExportPngItem = command(MapMenu, "ExportPngItem", QStringLiteral("Export P&NG..."));
    ExportPdfItem = command(MapMenu, "ExportPdfItem", QStringLiteral("Export P&DF..."));
    MapMenu->addSeparator();
    PrintItem = command(MapMenu, "PrintItem", QStringLiteral("&Print"));
    MapMenu->addSeparator();
    StopSearchItem = command(MapMenu, "StopSearchItem", QStringLiteral("S&top Search"));
    // Stop stays off until a copy or a search is under way; StartSearch, RunSearch and the job's
    // end switch it.
    StopSearchItem->setEnabled(false);
    MapMenu->addSeparator();
    CloseItem = command(MapMenu, "CloseItem", QStringLiteral("&Close"));

    ViewMenu = MenuBar->addMenu(QStringLiteral("&View"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    CircularItem = command(ViewMenu, "CircularItem", QStringLiteral("&Circular"));
    LinearItem = command(ViewMenu, "LinearItem", QStringLiteral("&Linear"));
    // The group makes the two shapes exclusive: checking one unchecks the other.
    auto* shape = new QActionGroup(this);
    for (QAction* a : {CircularItem, LinearItem}) {
        a->setCheckable(true);
        shape->addAction(a);
    }
    ViewMenu->addSeparator();
    ZoomInItem = command(ViewMenu, "ZoomInItem", QStringLiteral("Zoom &In"));
    ZoomOutItem = command(ViewMenu, "ZoomOutItem", QStringLiteral("Zoom Ou&t"));
    ShowAllItem = command(ViewMenu, "ShowAllItem", QStringLiteral("Show &All"));
    ZoomInItem->setShortcuts(QKeySequence::ZoomIn);
    ZoomOutItem->setShortcuts(QKeySequence::ZoomOut);
    ViewMenu->addSeparator();
    OrfsItem = command(ViewMenu, "OrfsItem", QStringLiteral("&ORFs"));
    OrfsItem->setCheckable(true);
    OrfLengthItem = command(ViewMenu, "OrfLengthItem", QStringLiteral("ORF &Minimum Length..."));
    PrimersItem = command(ViewMenu, "PrimersItem", QStringLiteral("&Primers"));
    PrimersItem->setCheckable(true);
    DetailsItem = command(ViewMenu, "DetailsItem", QStringLiteral("&Variations and Details"));
    DetailsItem->setCheckable(true);

    SitesMenu = MenuBar->addMenu(QStringLiteral("&Enzymes"));
    SitesMenu->setObjectName(QStringLiteral("SitesMenu"));
    siteGroup_ = new QActionGroup(this);
    // The table's order is the menu's order.
    const std::pair<const char*, MapSiteChoice> siteChoices[] = {
        {"Unique 6+ cutters (Commercial set)", MapSiteChoice::CommercialSixSingle},
        {"Single cutters (Classic set)", MapSiteChoice::ClassicSingle},
        {"Single cutters (Commercial set)", MapSiteChoice::CommercialSingle},
        {"All sites (Classic set)", MapSiteChoice::ClassicAll},
        {"No sites", MapSiteChoice::None}};
    for (const auto& [caption, choice] : siteChoices) {
        QAction* a = SitesMenu->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        // The default siteChoice_ decides which entry starts checked.
        a->setChecked(choice == siteChoice_);
        siteGroup_->addAction(a);
        siteActions_.push_back({a, choice});
        // The init-capture copies this entry's choice into the lambda.
        connect(a, &QAction::triggered, this, [this, choice = choice] { SetSiteChoice(choice); });
    }
    SitesMenu->addSeparator();
    ChooseEnzymesItem = command(SitesMenu, "ChooseEnzymesItem", QStringLiteral("&Choose enzymes..."));
    ChooseEnzymesItem->setCheckable(true);
    // Choose enzymes shares the exclusive group but opens the chooser instead of calling
    // SetSiteChoice, so a click checks it before any enzyme is chosen; ChooseEnzymesClick puts the
    // check back on a cancel.
    siteGroup_->addAction(ChooseEnzymesItem);
    siteActions_.push_back({ChooseEnzymesItem, MapSiteChoice::Chosen});

    ToolBar->addAction(CircularItem);
    ToolBar->addAction(LinearItem);
    ToolBar->addSeparator();
    ToolBar->addAction(ZoomInItem);
    ToolBar->addAction(ZoomOutItem);
    ToolBar->addAction(ShowAllItem);
    ToolBar->addSeparator();
    ToolBar->addAction(OrfsItem);
    ToolBar->addAction(PrimersItem);
    {
        auto* enzymes = new QToolButton(ToolBar);
        enzymes->setObjectName(QStringLiteral("EnzymesButton"));
        enzymes->setText(QStringLiteral("Enzymes"));
        // InstantPopup opens the same Enzymes menu as the menu bar on a plain click.
        enzymes->setMenu(SitesMenu);
        enzymes->setPopupMode(QToolButton::InstantPopup);
        ToolBar->addWidget(enzymes);
    }
    ToolBar->addSeparator();
    ToolBar->addAction(ExportSvgItem);
    ToolBar->addAction(PrintItem);

    canvas_ = new GraphicMapCanvas(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(ToolBar);
    layout->addWidget(canvas_, 1);
    ScrollBar = new QScrollBar(Qt::Horizontal, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    // The bar stays hidden until SyncScrollBar finds the linear view zoomed in.
    ScrollBar->setVisible(false);
    layout->addWidget(ScrollBar);
    // SyncScrollBar blocks this signal while it sets the bar, so only the user's moves reach
    // ScrollTo.
    connect(ScrollBar, &QScrollBar::valueChanged, this, &GraphicMapWindow::ScrollTo);

    connect(ExportSvgItem, &QAction::triggered, this, &GraphicMapWindow::ExportSvgClick);
    connect(ExportPngItem, &QAction::triggered, this, &GraphicMapWindow::ExportPngClick);
    connect(ExportPdfItem, &QAction::triggered, this, &GraphicMapWindow::ExportPdfClick);
    connect(PrintItem, &QAction::triggered, this, &GraphicMapWindow::PrintClick);
    connect(CloseItem, &QAction::triggered, this, [this] { CloseHostedWindow(this); });
    connect(StopSearchItem, &QAction::triggered, this, &GraphicMapWindow::StopSearch);
    // The search callbacks are connected before the Rebuild below, which may start a search.
    ConnectSearch();
    connect(CircularItem, &QAction::triggered, this, [this] { SetCircularView(true); });
    connect(LinearItem, &QAction::triggered, this, [this] { SetCircularView(false); });
    // Menu and toolbar zoom about the canvas's middle, doubling or halving the scale.
    connect(ZoomInItem, &QAction::triggered, this, [this] { ZoomAt(canvas_->width() / 2.0, 2); });
    connect(ZoomOutItem, &QAction::triggered, this, [this] { ZoomAt(canvas_->width() / 2.0, 0.5); });
    connect(ShowAllItem, &QAction::triggered, this, &GraphicMapWindow::ShowAll);
    // toggled also fires when SetShowOrfs calls setChecked itself; its early return on an
    // unchanged value ends that loop. The same holds for primers and details.
    connect(OrfsItem, &QAction::toggled, this, &GraphicMapWindow::SetShowOrfs);
    connect(OrfLengthItem, &QAction::triggered, this, &GraphicMapWindow::OrfLengthClick);
    connect(PrimersItem, &QAction::toggled, this, &GraphicMapWindow::SetShowPrimers);
    connect(DetailsItem, &QAction::toggled, this, &GraphicMapWindow::SetShowDetails);
    connect(ChooseEnzymesItem, &QAction::triggered, this, &GraphicMapWindow::ChooseEnzymesClick);

    // Each edit restarts the single-shot timer, so Rebuild runs once after kRedrawPauseMs with no
    // edit.
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(kRedrawPauseMs);
    connect(&redrawTimer_, &QTimer::timeout, this, &GraphicMapWindow::Rebuild);

    // The destructor removes this listener again.
    document_->AddListener(this);
    SequenceEditor* editor = owner->Editor;
    // A selection change only rereads input_.selection and repaints; no search restarts.
    connect(editor, &SequenceEditor::selectionChanged, this, [this] {
        ReadSelection();
        Invalidate();
    });
    // The map is a view of the DNA window: it goes when that window goes.
    connect(owner, &QObject::destroyed, this, [this] { CloseHostedWindow(this); });

    // Rebuild first makes model_ and view_, which SetCircularView's Invalidate and every later
    // paint use.
    Rebuild();
    SetCircularView(document_->IsCircular());
}

// What a search works on. The worker reads only its own copy of the text:
// the document may be edited while it runs.
struct GraphicMapWindow::SearchJob {
    // The window's generation when the search was set up; CopyStep drops the copy when a Rebuild
    // has passed it.
    std::uint64_t generation = 0;
    std::uint64_t textChanges = 0;  // when the copy began
    std::string text;
    bool circular = false;
    std::vector<basepad::CutEnzyme> enzymes;
    // Passed to the site search as singlesOnly.
    bool singles = true;
    bool orfs = false;
    std::int64_t minOrfLength = 0;
};

// What it gives back.
struct GraphicMapWindow::Found {
    std::vector<MapSite> sites;
    std::vector<MapOrf> orfs;
};

void GraphicMapWindow::ConnectSearch() {
    job_.OnResult<Found>([this](Found found) { SearchDone(std::move(found)); });
    job_.OnError([this](std::exception_ptr error) { SearchFailed(error); });
    // When a search ends, Stop stays on only while a newer search is still copying its text.
    job_.OnEnded([this](JobEnd) { StopSearchItem->setEnabled(copy_ != nullptr); });
}

GraphicMapWindow::~GraphicMapWindow() { document_->RemoveListener(this); }

std::string GraphicMapWindow::MapName() const {
    // completeBaseName drops only the last suffix, so "pBR322.gb" gives "pBR322".
    if (owner_ && !owner_->FileName.isEmpty()) return QFileInfo(owner_->FileName).completeBaseName().toStdString();
    // Without a file name, at most the first 40 bytes of the description.
    if (!document_->Description().empty()) return document_->Description().substr(0, 40);
    return "Untitled";
}

void GraphicMapWindow::Rebuild() {
    // Stopping the timer keeps a waiting rebuild from running again after this one.
    redrawTimer_.stop();
    ++rebuilds_;
    // A new generation marks a copy in progress for older input as stale.
    ++generation_;
    // The model is dropped before input_ changes under it; SearchDone checks for it because
    // results can arrive before the new model exists.
    model_.reset();  // it refers to the input about to change
    input_.name = MapName();
    input_.length = document_->Length();
    input_.circular = document_->IsCircular();
    input_.sequence = document_->Text();
    // features_ owns the features that input_.features points to, so it must live as long as
    // input_ uses that pointer.
    features_ = std::make_unique<DocumentFeatures>(document_->Features(), input_.length, input_.circular);
    input_.features = features_.get();
    // Sites and ORFs come back only through SearchDone; until then the new map has none.
    input_.sites.clear();
    input_.orfs.clear();
    StartSearch();
    ReadPrimers();
    ReadSelection();
    model_ = std::make_unique<MapModel>(input_);
    const double width = std::max(canvas_->width(), 64);
    // The view is made again only when the length changes (an empty sequence counts as 1 base), so
    // zoom and position survive edits that keep the length.
    if (!view_ || view_->Length() != std::max<std::int64_t>(input_.length, 1)) {
        view_ = std::make_unique<LinearView>(std::max<std::int64_t>(input_.length, 1), width);
    }
    setWindowTitle(QStringLiteral("Graphic Map - %1").arg(QString::fromStdString(input_.name)));
    Invalidate();
    NotifyAccessibleChange(canvas_);
}

// Sites and ORFs of the input read now: at once for a short sequence, else
// on a worker over a copy of the text. A new search supersedes the one
// before, which is of no use any more.
void GraphicMapWindow::StartSearch() {
    // A search still copying or running is superseded: the copy is dropped, the job cancelled and
    // counted as stale.
    if (copy_ || job_.Running()) {
        copy_.reset();
        job_.Cancel();
        ++staleSearches_;
    }
    StopSearchItem->setEnabled(false);
    const bool wantSites = siteChoice_ != MapSiteChoice::None;
    // An empty sequence, or neither sites nor ORFs wanted, leaves the lists that Rebuild cleared
    // empty.
    if (input_.length == 0 || (!wantSites && !showOrfs_)) return;
    auto search = std::make_shared<SearchJob>();
    search->generation = generation_;
    search->circular = input_.circular;
    search->enzymes = EnzymesOf(siteChoice_, chosen_);
    // Only the three single-cutter choices set singles; ClassicAll and Chosen show every site.
    search->singles = siteChoice_ == MapSiteChoice::ClassicSingle || siteChoice_ == MapSiteChoice::CommercialSingle ||
                      siteChoice_ == MapSiteChoice::CommercialSixSingle;
    search->orfs = showOrfs_;
    search->minOrfLength = minOrfLength_;
    // For a short sequence the search reads the document's text directly, with no copy.
    if (job_.RunsInline(input_.length)) {
        RunSearch(search, document_->Text());
        return;
    }
    // The worker gets its own copy of the text, made here on the UI thread
    // (which alone edits it) a block per turn of the event loop, so that a
    // chromosome's copy stalls no turn for long.
    search->textChanges = textChanges_;
    search->text.reserve(document_->Text().size());
    copy_ = search;
    StopSearchItem->setEnabled(true);
    CopyStep();
}

void GraphicMapWindow::CopyStep() {
    // 4 << 20 is 4,194,304 bytes per turn: a 12 Mb text takes three turns.
    constexpr std::size_t kCopyBlock = std::size_t{4} << 20;
    // The local shared_ptr keeps the job alive for this call even when copy_ is reset.
    const std::shared_ptr<SearchJob> search = copy_;
    if (!search) return;
    if (search->generation != generation_ || search->textChanges != textChanges_) {
        // Edited while copying: the copy is of no use; the edit's redraw searches again.
        copy_.reset();
        ++staleSearches_;
        StopSearchItem->setEnabled(false);
        return;
    }
    const std::string& text = document_->Text();
    const std::size_t done = search->text.size();
    // Appends from where the copy stands; the min shortens the last block to what is left.
    search->text.append(text, done, std::min(kCopyBlock, text.size() - done));
    if (search->text.size() < text.size()) {
        // A zero timer returns to the event loop before the next block.
        QTimer::singleShot(0, this, &GraphicMapWindow::CopyStep);
        return;
    }
    // copy_ is cleared before the search starts, so Stop goes to job_ from now on and
    // FinishSearch's wait loop ends.
    copy_.reset();
    RunSearch(search, search->text);
}

// `text` is the search's own copy, or the document's for a search run at once.
void GraphicMapWindow::RunSearch(const std::shared_ptr<SearchJob>& search, std::string_view text) {
    // The same inline test picks one thread for short texts; longer ones get SearchThreads.
    const int threads = job_.RunsInline(static_cast<std::int64_t>(text.size())) ? 1 : SearchThreads();
    // A set siteSearch_ takes the place of CutSites; both take the same arguments.
    SiteSearch find = siteSearch_ ? siteSearch_ : SiteSearch(&CutSites);
    StopSearchItem->setEnabled(true);
    job_.Start(
        [search, text, threads, find = std::move(find)](JobContext& context) {
            // One pass for every enzyme: the search costs by the base, not by
            // the enzyme; it hears Stop between pieces of the sequence.
            const std::int64_t steps = (search->enzymes.empty() ? 0 : 1) + (search->orfs ? 1 : 0);
            std::int64_t step = 0;
            Found found;
            if (!search->enzymes.empty()) {
                found.sites = GroupSites(find(text, search->enzymes, search->circular, search->singles, threads,
                                              [&context] { return context.Stopped(); }),
                                         search->enzymes);
                // A stopped search returns without a result, so incomplete sites never reach the
                // map.
                if (context.Stopped()) return;
                context.Progress(++step, steps);
            }
            if (search->orfs) {
                if (context.Stopped()) return;
                found.orfs = MapOrfs(text, search->circular, search->minOrfLength, threads);
                context.Progress(++step, steps);
            }
            context.Result(std::move(found));
        },
        static_cast<std::int64_t>(text.size()));
}

void GraphicMapWindow::StopSearch() {
    if (copy_) {
        copy_.reset();
        StopSearchItem->setEnabled(false);
    }
    job_.Stop();
}

void GraphicMapWindow::SearchDone(Found found) {
    // The results replace input_'s lists and the model hears of the change; with no model yet the
    // later MapModel reads them from input_.
    input_.sites = std::move(found.sites);
    input_.orfs = std::move(found.orfs);
    if (model_) model_->SitesChanged();
    Invalidate();
    NotifyAccessibleChange(canvas_);
}

// A search that fails leaves the map without its sites and ORFs, and says why.
void GraphicMapWindow::SearchFailed(const std::exception_ptr& error) {
    QString why;
    try {
        // Rethrowing sorts the failure into out of memory, another standard exception with its
        // message, or anything else.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        why = QStringLiteral("Not enough memory to search the sites and ORFs of the map.");
    } catch (const std::exception& e) {
        why = QStringLiteral("The sites and ORFs of the map could not be searched: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        why = QStringLiteral("The sites and ORFs of the map could not be searched.");
    }
    AppPrompts().messageBox(this, why, QStringLiteral("Graphic Map"), QMessageBox::Ok, QMessageBox::Warning);
}

void GraphicMapWindow::ReadPrimers() {
    input_.primers.clear();
    if (!owner_) return;
    // PrimerDesign is looked up once among the owner's direct children and connected once; while
    // none is found the lookup repeats on each call.
    if (!primerDesign_) {
        // The DNA window's primer work; the lists register with it.
        primerDesign_ = owner_->findChild<PrimerDesign*>(QString(), Qt::FindDirectChildrenOnly);
        if (primerDesign_)
            connect(primerDesign_, &PrimerDesign::PrimersChanged, this, [this] {
                // Primer changes rebuild, after the pause, only while primers are shown.
                if (showPrimers_) ScheduleRebuild();
            });
    }
    if (!showPrimers_ || !primerDesign_) return;
    for (const ListedPrimer& p : primerDesign_->ListedPrimers()) {
        // A primer outside 1..length or with from after to is skipped: on 4361 bases, 4300..4400
        // is dropped.
        if (p.from < 1 || p.to > input_.length || p.from > p.to) continue;
        // A reverse primer gets strand -1.
        input_.primers.push_back({p.from, p.to, p.reverse ? -1 : 1, p.name});
    }
}

void GraphicMapWindow::ReadSelection() {
    input_.selection.reset();
    if (!owner_) return;
    const std::int64_t start = owner_->Editor->selectionStart();
    const std::int64_t length = owner_->Editor->selectionLength();
    // The editor's 0-based start and length become a 1-based inclusive span: start 9, length 3
    // gives 10..12. A selection reaching past input_.length, as during the pause after an edit, is
    // dropped.
    if (length > 0 && start + length <= input_.length) input_.selection = MapSpan{start + 1, start + length};
}

void GraphicMapWindow::Invalidate() {
    // The scene is built again on the next Scene() call; update only asks for a repaint.
    sceneValid_ = false;
    canvas_->update();
    SyncScrollBar();
}

// The bar counts in bases (a genome of 250 Mb still fits an int); it shows
// only while the line is zoomed in.
void GraphicMapWindow::SyncScrollBar() {
    if (!view_ || !ScrollBar) return;
    const auto length = view_->Length();
    // The span in view is rounded to whole bases.
    const auto span = static_cast<std::int64_t>(std::llround(view_->Span()));
    const bool zoomed = !circularView_ && span < length;
    ScrollBar->setVisible(zoomed);
    if (!zoomed) return;
    // Blocking signals keeps setValue from reaching ScrollTo and panning again.
    const QSignalBlocker block(ScrollBar);
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // Values are clamped to int. Example: 10,000 bases with 2,500 in view give range 0..7500, page
    // 2500, single step 250.
    ScrollBar->setRange(0, static_cast<int>(std::min(kMax, length - span)));
    ScrollBar->setPageStep(static_cast<int>(std::clamp<std::int64_t>(span, 1, kMax)));
    ScrollBar->setSingleStep(static_cast<int>(std::clamp<std::int64_t>(span / 10, 1, kMax)));
    ScrollBar->setValue(static_cast<int>(std::min(kMax, static_cast<std::int64_t>(std::llround(view_->First())))));
}

void GraphicMapWindow::ScrollTo(int first) {
    if (circularView_ || !view_) return;
    const double pixels = view_->PixelsPerBase();
    // Moving from first base 1000 to 1200 at 0.5 pixels per base pans by (1000 - 1200) x 0.5 =
    // -100 pixels.
    PanBy((view_->First() - first) * pixels);
}

MapOptions GraphicMapWindow::Options(double width, double height) const {
    MapOptions options;
    options.width = width;
    options.height = height;
    // Labels are measured with Qt's fonts so their boxes match the painted text.
    options.measure = QtTextMeasure();
    options.showOrfs = showOrfs_;
    options.minOrfLength = minOrfLength_;
    options.showPrimers = showPrimers_;
    options.showDetails = showDetails_;
    return options;
}

void GraphicMapWindow::BuildScene(double width, double height) {
    if (circularView_) {
        scene_ = BuildCircularMap(*model_, Options(width, height));
    } else {
        // The linear view is given the scene's width before laying out.
        view_->SetWidth(width);
        scene_ = BuildLinearMap(*model_, *view_, Options(width, height));
    }
    sceneValid_ = true;
}

const MapScene& GraphicMapWindow::Scene() {
    FlushPending();
    // The scene is laid out again when stale or when its size differs from the canvas; each side
    // is at least 64 pixels.
    if (!sceneValid_ || scene_.width != canvas_->width() || scene_.height != canvas_->height())
        BuildScene(std::max(canvas_->width(), 64), std::max(canvas_->height(), 64));
    return scene_;
}

// The scene in view was laid out before the edits still waiting for the
// pause; anything that needs positions reads the document first.
void GraphicMapWindow::FlushPending() {
    // A rebuild waiting for the pause runs now, so positions match the document.
    if (redrawTimer_.isActive()) Rebuild();
}

void GraphicMapWindow::ScheduleRebuild() { redrawTimer_.start(); }

void GraphicMapWindow::TextEdited(const basepad::EditEvent&) {
    // textChanges_ counts only text edits and resets, which CopyStep checks; description and
    // feature changes leave the text alone and do not touch it.
    ++textChanges_;
    ScheduleRebuild();
}
void GraphicMapWindow::TextReset() {
    ++textChanges_;
    ScheduleRebuild();
}
void GraphicMapWindow::DescriptionChanged() { ScheduleRebuild(); }
void GraphicMapWindow::FeaturesChanged() { ScheduleRebuild(); }

void GraphicMapWindow::CircularChanged(bool circular) {
    // A change of topology rebuilds at once, without the pause, and switches the view to match.
    Rebuild();
    SetCircularView(circular);
}

void GraphicMapWindow::SetCircularView(bool circular) {
    circularView_ = circular;
    CircularItem->setChecked(circular);
    LinearItem->setChecked(!circular);
    // Zoom and Show All act on the linear view only.
    ZoomInItem->setEnabled(!circular);
    ZoomOutItem->setEnabled(!circular);
    ShowAllItem->setEnabled(!circular);
    Invalidate();
}

void GraphicMapWindow::SetSiteChoice(MapSiteChoice choice) {
    siteChoice_ = choice;
    // The menu check is set here as well, because SetChosenEnzymes comes here without a menu
    // click.
    for (const auto& [action, c] : siteActions_)
        if (c == choice) action->setChecked(true);
    // A full Rebuild, since the new enzymes need a new search.
    Rebuild();
}

void GraphicMapWindow::SetChosenEnzymes(std::vector<basepad::CutEnzyme> enzymes) {
    chosen_ = std::move(enzymes);
    SetSiteChoice(MapSiteChoice::Chosen);
}

void GraphicMapWindow::ChooseEnzymesClick() {
    const auto chosen = ChooseEnzymes(this, document_->Text(), document_->IsCircular(),
                                      QStringLiteral("Graphic Map: Enzymes"));
    // An empty result means the chooser was cancelled.
    if (chosen) {
        SetChosenEnzymes(*chosen);
        return;
    }
    // Cancelled: the menu shows the choice in force again.
    for (const auto& [action, c] : siteActions_)
        if (c == siteChoice_) action->setChecked(true);
}

void GraphicMapWindow::SetShowOrfs(bool show) {
    // An unchanged value returns at once, which ends the loop through setChecked and toggled.
    if (show == showOrfs_) return;
    showOrfs_ = show;
    OrfsItem->setChecked(show);
    Rebuild();
}

void GraphicMapWindow::SetShowPrimers(bool show) {
    if (show == showPrimers_) return;
    showPrimers_ = show;
    PrimersItem->setChecked(show);
    Rebuild();
}

void GraphicMapWindow::SetShowDetails(bool show) {
    if (show == showDetails_) return;
    showDetails_ = show;
    DetailsItem->setChecked(show);
    // Details change only the layout, not the search, so a redraw is enough.
    Invalidate();
}

void GraphicMapWindow::SetMinOrfLength(std::int64_t bases) {
    // No minimum below 3 bases, one codon.
    minOrfLength_ = std::max<std::int64_t>(bases, 3);
    if (showOrfs_) Rebuild();
}

void GraphicMapWindow::OrfLengthClick() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("ORF Minimum Length"));
    auto* form = new QFormLayout(&dialog);
    auto* box = new QComboBox(&dialog);
    box->setEditable(true);
    for (int bases : {150, 300, 600, 900, 1500}) box->addItem(QString::number(bases));
    box->setCurrentText(QString::number(minOrfLength_));
    form->addRow(QStringLiteral("Bases:"), box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    bool ok = false;
    const qlonglong bases = box->currentText().toLongLong(&ok);
    // Text that is not a number, or under 3, leaves the length as it was.
    if (!ok || bases < 3) return;
    SetMinOrfLength(bases);
    // Choosing a length also turns ORFs on; either SetMinOrfLength or SetShowOrfs rebuilds, never
    // both.
    SetShowOrfs(true);
}

void GraphicMapWindow::ZoomAt(double x, double factor) {
    if (circularView_) return;
    // A waiting rebuild runs first, since it may replace view_ for a new length.
    FlushPending();
    // The view's width must match the canvas so x falls on the right base.
    view_->SetWidth(std::max(canvas_->width(), 64));
    view_->ZoomAbout(x, factor);
    Invalidate();
}

void GraphicMapWindow::PanBy(double dx) {
    if (circularView_) return;
    FlushPending();
    view_->SetWidth(std::max(canvas_->width(), 64));
    view_->Pan(dx);
    Invalidate();
}

void GraphicMapWindow::ShowAll() {
    view_->ShowAll();
    Invalidate();
}

void GraphicMapWindow::SelectInEditor(const MapHit& hit) {
    if (!owner_ || hit.kind == HitKind::None) return;
    SequenceEditor* editor = owner_->Editor;
    // The editor selects one stretch: a range across the origin selects its part up to the end.
    const std::int64_t from = hit.range.from;
    const std::int64_t to = hit.range.from <= hit.range.to ? hit.range.to : input_.length;
    editor->setSelection(from - 1, to);
    editor->ensureCaretVisible();
}

bool GraphicMapWindow::ClickAt(QPointF point) {
    const MapScene& scene = Scene();
    // Scene() runs any waiting rebuild, so the hit test and model_ match the document.
    const std::optional<MapHit> hit = HitTest(scene, *model_, {point.x(), point.y()});
    if (!hit) return false;
    SelectInEditor(*hit);
    return true;
}

QString GraphicMapWindow::LeftOutText() {
    QStringList names;
    for (const std::string& name : Scene().leftOut) names << QString::fromStdString(name);
    return names.join(QLatin1Char('\n'));
}

QString GraphicMapWindow::ToolTipAt(QPointF point) {
    const MapScene& scene = Scene();
    // A zero width means there is no "+N" mark; over the mark the tip lists the left-out names one
    // per line.
    if (scene.leftOutMark.w > 0 && scene.leftOutMark.Contains({point.x(), point.y()})) return LeftOutText();
    const std::optional<MapHit> hit = HitTest(scene, *model_, {point.x(), point.y()});
    if (!hit) return {};
    const QString range = RangeText(hit->range.from, hit->range.to);
    switch (hit->kind) {
        case HitKind::Feature:
            // The index is checked against the features' count; otherwise only the range is shown.
            if (input_.features && hit->index < input_.features->Count()) {
                const MapFeature f = input_.features->At(hit->index);
                QString text = QStringLiteral("%1 (%2) %3%4")
                    .arg(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size())),
                         QString::fromUtf8(f.key.data(), static_cast<qsizetype>(f.key.size())), range,
                         f.strand < 0 ? QStringLiteral(" complement") : QString());
                if (!f.tip.empty())
                    text += QLatin1Char('\n') + QString::fromUtf8(f.tip.data(), static_cast<qsizetype>(f.tip.size()));
                return text;
            }
            return range;
        case HitKind::Site:
        {
            const MapSite& site = input_.sites[hit->index];
            QString text = QStringLiteral("%1 cuts at %2").arg(QString::fromStdString(site.name)).arg(site.position);
            if (!site.also.empty()) text += QStringLiteral("\nalso ") + QString::fromStdString(site.also);
            return text;
        }
        case HitKind::Orf: {
            const MapOrf& orf = input_.orfs[hit->index];
            const std::int64_t bases =
                orf.from <= orf.to ? orf.to - orf.from + 1 : input_.length - orf.from + 1 + orf.to;
            return QStringLiteral("ORF %1 %2, %3 bp").arg(range, orf.strand < 0 ? QStringLiteral("(-)") : QStringLiteral("(+)")).arg(bases);
        }
        case HitKind::Primer: return QStringLiteral("%1 %2").arg(QString::fromStdString(input_.primers[hit->index].name), range);
        case HitKind::None: break;
    }
    return {};
}

void GraphicMapWindow::FinishSearch() {
    FlushPending();
    while (copy_) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    job_.Wait();
}

MapScene GraphicMapWindow::ExportScene(bool withSelection) {
    FlushPending();
    const double width = std::max(canvas_->width(), 64), height = std::max(canvas_->height(), 64);
    // The selection is cleared only for this build and restored after it, so an export leaves the
    // window's selection as it was.
    const std::optional<MapSpan> selection = input_.selection;
    if (!withSelection) input_.selection.reset();
    MapOptions options = Options(width, height);
    // forExport leaves out the "+N" mark.
    options.forExport = true;
    MapScene scene;
    if (circularView_) {
        scene = BuildCircularMap(*model_, options);
    } else {
        view_->SetWidth(width);
        scene = BuildLinearMap(*model_, *view_, options);
    }
    input_.selection = selection;
    // With no size given the picture is the map's own extent plus a 24-pixel margin on each side.
    return Framed(std::move(scene), 24);
}

bool GraphicMapWindow::ExportTo(const QString& path, double scale, bool withSelection) {
    FinishSearch();
    // SaveMapFile gives failure text only on failure; no text means the file was written.
    return !SaveMapFile(path, MapFileBytes(ExportScene(withSelection), path, scale));
}

QString GraphicMapWindow::SuggestedPath(const QString& extension) const {
    const QString name = QString::fromStdString(input_.name) + QLatin1Char('.') + extension;
    // The suggestion sits beside the owner's file; without one it is a bare name.
    if (owner_ && !owner_->FileName.isEmpty()) return QFileInfo(owner_->FileName).absoluteDir().filePath(name);
    return name;
}

void GraphicMapWindow::Export(const QString& filterLabel, const QString& extension, double scale) {
    // The filter reads like "SVG Picture|*.svg".
    FileDialogSettings settings(filterLabel + QStringLiteral("|*.") + extension, extension);
    settings.initialPath = SuggestedPath(extension);
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    FinishSearch();
    if (const auto failure = SaveMapFile(path, MapFileBytes(ExportScene(), path, scale)))
        AppPrompts().messageBox(this, SaveFailureText(path, QString::fromStdString(*failure)),
                                QStringLiteral("Export"), QMessageBox::Ok, QMessageBox::Warning);
}

void GraphicMapWindow::ExportSvgClick() { Export(QStringLiteral("SVG Picture"), QStringLiteral("svg"), 1); }
void GraphicMapWindow::ExportPdfClick() { Export(QStringLiteral("PDF Document"), QStringLiteral("pdf"), 1); }

void GraphicMapWindow::ExportPngClick() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("PNG Resolution"));
    auto* form = new QFormLayout(&dialog);
    auto* box = new QComboBox(&dialog);
    box->setObjectName(QStringLiteral("Scale"));
    // The scene is built now to show real pixel sizes: a 700 x 650 picture is offered at 2 x as
    // 1400 x 1300.
    const MapScene picture = ExportScene();
    const QSize size(static_cast<int>(picture.width), static_cast<int>(picture.height));
    for (int factor : {1, 2, 3, 4})
        box->addItem(QStringLiteral("%1 x (%2 x %3 pixels)").arg(factor).arg(size.width() * factor).arg(size.height() * factor),
                     factor);
    // Index 1 makes 2 x the default.
    box->setCurrentIndex(1);
    form->addRow(QStringLiteral("Scale:"), box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    // The item's data holds the factor itself.
    Export(QStringLiteral("PNG Picture"), QStringLiteral("png"), box->currentData().toInt());
}

void GraphicMapWindow::PrintClick() {
    FinishSearch();
    // The printer gets the same framed export scene as a file.
    if (!PrintScene(Host().Printer(), ExportScene()))
        AppPrompts().messageBox(this, QStringLiteral("The map could not be printed."), QStringLiteral("Print"),
                                QMessageBox::Ok, QMessageBox::Warning);
}

// --- canvas ----------------------------------------------------------------

namespace {

// "Circular map of pBR322, 4,361 bp, 50 features, 12 sites": what the picture shows.
QString MapAccessibleText(const QWidget* widget, QAccessible::Text which) {
    // The cast holds because the constructor registers this function for GraphicMapCanvas alone.
    const auto* canvas = static_cast<const GraphicMapCanvas*>(widget);
    switch (which) {
    case QAccessible::Name:
        return QStringLiteral("Graphic map");
    case QAccessible::Description:
        return canvas->Summary();
    default:
        return {};
    }
}

}  // namespace

QString GraphicMapCanvas::Summary() const {
    const basepad::graphicmap::MapInput& input = form_->Input();
    // Without a features object the count is zero.
    const std::size_t features = input.features ? input.features->Count() : 0;
    const auto count = [](std::size_t n, const char* one, const char* many) {
        // Only exactly 1 takes the singular; 0 reads "0 features".
        return QStringLiteral("%1 %2").arg(SpokenNumber(static_cast<qint64>(n)),
                                           QLatin1String(n == 1 ? one : many));
    };
    QString summary = QStringLiteral("%1 map of %2, %3 bp, %4, %5")
                          .arg(form_->IsCircularView() ? QStringLiteral("Circular") : QStringLiteral("Linear"),
                               QString::fromStdString(input.name), SpokenNumber(input.length),
                               count(features, "feature", "features"), count(input.sites.size(), "site", "sites"));
    if (!input.orfs.empty()) summary += QStringLiteral(", ") + count(input.orfs.size(), "ORF", "ORFs");
    if (input.selection)
        summary += QStringLiteral(", selected %1 to %2")
                       .arg(SpokenNumber(input.selection->from), SpokenNumber(input.selection->to));
    return summary;
}

GraphicMapCanvas::GraphicMapCanvas(GraphicMapWindow* form) : QWidget(form), form_(form) {
    setObjectName(QStringLiteral("MapCanvas"));
    DescribeForAccessibility(staticMetaObject, QAccessible::Graphic, &MapAccessibleText);
    setMouseTracking(true);
    setMinimumSize(200, 160);
    // Qt does not erase the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphicMapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The last scene stays up during the pause after an edit.
    if (!form_->RedrawPending() || !form_->sceneValid_) (void)form_->Scene();
    PaintScene(painter, form_->scene_);
}

// Resizing marks the scene stale; Scene() also checks the size.
void GraphicMapCanvas::resizeEvent(QResizeEvent*) { form_->Invalidate(); }

void GraphicMapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // pressAt_ marks a left press in progress; other buttons are ignored.
    pressAt_ = event->position();
    lastDrag_ = event->position();
    dragged_ = false;
}

void GraphicMapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
    // Under 4 pixels of Manhattan distance the press still counts as a click.
    if (!dragged_ && (event->position() - *pressAt_).manhattanLength() < 4) return;
    dragged_ = true;
    // The drag pans by the horizontal move since the last event; in the circular view PanBy does
    // nothing, and the release makes no click.
    form_->PanBy(event->position().x() - lastDrag_.x());
    lastDrag_ = event->position();
}

void GraphicMapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAt_) return;
    // Only a press that did not drag selects.
    if (!dragged_) form_->ClickAt(event->position());
    pressAt_.reset();
}

// The wheel zooms about the pointer (with Ctrl or alone); with Shift, or
// sideways, it moves along the sequence.
void GraphicMapCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const bool pan = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    if (pan) {
        // Qt turns a Shift wheel sideways on some systems: take whichever moved.
        const double steps = (delta.x() != 0 ? delta.x() : delta.y()) / 120.0;
        if (steps == 0) return;
        form_->PanBy(steps * width() / 8.0);
        event->accept();
        return;
    }
    const double steps = delta.y() / 120.0;
    if (steps == 0) return;
    // Each notch scales by 1.25: two forward give 1.5625, one back gives 0.8.
    form_->ZoomAt(event->position().x(), std::pow(1.25, steps));
    event->accept();
}

bool GraphicMapCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // An empty text hides any tip showing; the event is consumed either way.
        const QString text = form_->ToolTipAt(help->pos());
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}
