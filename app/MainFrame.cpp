#include "app/MainFrame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QCloseEvent>
#include <QDataStream>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>

#include "app/HelpWindow.h"
#include "app/AboutBox.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PrimerDesign.h"
#include "platform/Accessibility.h"
#include "platform/Errors.h"
#include "platform/Prompts.h"
#include "platform/ReopenMenu.h"
#include "platform/Settings.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "widgets/SequenceEditor.h"

using basepad::SequenceKind;

namespace {

const QSize kClientSize(625, 428);
const QString kUntitled = QStringLiteral("Untitled");
const QString kWindowsMaximized = QStringLiteral("Windows/Maximized");

// What a geometry saved by QWidget::saveGeometry holds that a frame is
// fitted by: its normal place and whether it was maximised. None when the
// bytes are no saved geometry at all.
struct SavedGeometry {
    QRect normal;
    bool maximized = false;
};
std::optional<SavedGeometry> ReadSavedGeometry(const QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || major > 3) return std::nullopt;
    QRect frame, normal;
    qint32 screen = 0;
    quint8 maximized = 0, fullScreen = 0;
    stream >> frame >> normal >> screen >> maximized >> fullScreen;
    if (stream.status() != QDataStream::Ok || !normal.isValid()) return std::nullopt;
    return SavedGeometry{normal, maximized != 0};
}

}  // namespace

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent) {
    InstallHost(this);
    InstallAccessibility();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Basepad"));
    resize(539, 341);

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);
    StatusLine = statusBar();
    StatusLine->setObjectName(QStringLiteral("StatusLine"));

    // Every format we read under the first filter.
    OpenDialog = {QStringLiteral("Sequence Files|*.dna *.pro *.gb *.gbk *.gbff *.gp *.embl *.fa *.fasta *.fna *.seq *.txt *.TXT *.gz|"
                                  "Basepad DNA Files|*.dna|Basepad Protein Files|*.pro|SnapGene|*.dna|EMBL|*.embl|Text Files|*.TXT|All Files|*.*"),
                   QStringLiteral("dna"), true, {}};

    const auto command = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    FileMenu = new QMenu(QStringLiteral("&File"), this);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    QMenu* NewMenu = FileMenu->addMenu(QStringLiteral("New"));
    NewMenu->setObjectName(QStringLiteral("NewMenu"));
    NewDnaSequenceItem = command(NewMenu, "NewDnaSequenceItem", QStringLiteral("New &DNA Seq"));
    NewProteinSequenceItem = command(NewMenu, "NewProteinSequenceItem", QStringLiteral("New &Protein Seq"));
    QMenu* OpenMenu = FileMenu->addMenu(QStringLiteral("Open"));
    OpenMenu->setObjectName(QStringLiteral("OpenMenu"));
    OpenDnaFileItem = command(OpenMenu, "OpenDnaFileItem", QStringLiteral("Open D&NA file"));
    OpenProteinFileItem = command(OpenMenu, "OpenProteinFileItem", QStringLiteral("Open Pr&otein file"));
    ReopenSubmenu = NewReopenMenu(this, [this](const QString& path) { OpenFiles({path}); });
    FileMenu->addMenu(ReopenSubmenu);
    FileMenu->addSeparator()->setObjectName(QStringLiteral("FileExitSeparator"));
    ExitItem = command(FileMenu, "ExitItem", QStringLiteral("Exit"));

    WindowsMenu = new QMenu(QStringLiteral("&Windows"), this);
    WindowsMenu->setObjectName(QStringLiteral("WindowsMenu"));
    TileItem = command(WindowsMenu, "TileItem", QStringLiteral("&Tile"));
    CascadeItem = command(WindowsMenu, "CascadeItem", QStringLiteral("&Cascade"));
    ArrangeIconsItem = command(WindowsMenu, "ArrangeIconsItem", QStringLiteral("&Arrange Icons"));
    WindowsMenu->addSeparator();
    CloseAllItem = command(WindowsMenu, "CloseAllItem", QStringLiteral("C&lose All"));
    // The open windows follow, listed afresh each time the menu opens.
    connect(WindowsMenu, &QMenu::aboutToShow, this, &MainFrame::ListWindows);
    NewDnaSequenceItem->setShortcuts(QKeySequence::New);
    OpenDnaFileItem->setShortcuts(QKeySequence::Open);
    ExitItem->setShortcuts(QKeySequence::Quit);

    HelpMenu = new QMenu(QStringLiteral("&Help"), this);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    ContentsItem = command(HelpMenu, "ContentsItem", QStringLiteral("&Contents"));
    ContentsItem->setShortcuts(QKeySequence::HelpContents);
    AboutItem = command(HelpMenu, "AboutItem", QStringLiteral("&About..."));

    ConnectCommand(NewDnaSequenceItem, &QAction::triggered, this, &MainFrame::NewDnaSequenceClick);
    ConnectCommand(NewProteinSequenceItem, &QAction::triggered, this, &MainFrame::NewProteinSequenceClick);
    ConnectCommand(OpenDnaFileItem, &QAction::triggered, this, &MainFrame::OpenDnaFileClick);
    ConnectCommand(OpenProteinFileItem, &QAction::triggered, this, &MainFrame::OpenProteinFileClick);
    ConnectCommand(ExitItem, &QAction::triggered, this, &MainFrame::ExitClick);
    ConnectCommand(TileItem, &QAction::triggered, this, &MainFrame::TileClick);
    ConnectCommand(CascadeItem, &QAction::triggered, this, &MainFrame::CascadeClick);
    ConnectCommand(ArrangeIconsItem, &QAction::triggered, this, &MainFrame::ArrangeIconsClick);
    ConnectCommand(CloseAllItem, &QAction::triggered, this, &MainFrame::CloseAllClick);
    ConnectCommand(AboutItem, &QAction::triggered, this, &MainFrame::AboutClick);
    ConnectCommand(ContentsItem, &QAction::triggered, this, &MainFrame::ContentsClick);

    connect(MdiArea, &QMdiArea::subWindowActivated, this, &MainFrame::SubWindowActivated);
    MergeMenus();
    setAcceptDrops(true);
    MdiArea->viewport()->installEventFilter(this);
}

MainFrame::~MainFrame() {
    // The windows go first, while the frame is whole and still the host.
    disconnect(MdiArea, nullptr, this, nullptr);
    // The area's viewport sends events while the area is torn down: the
    // filter must not ask the half-destroyed area for its viewport then.
    MdiArea->viewport()->removeEventFilter(this);
    delete MdiArea;
    RemoveHost(this);
}

namespace {

QMenuBar* OwnMenuBar(QWidget* form) {
    if (!form || dynamic_cast<MergedMenus*>(form)) return nullptr;
    return form->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// Whether these menus hold a command on the Quit keys.
bool OffersQuit(const QList<QAction*>& actions) {
    const QKeySequence quit(QKeySequence::Quit);
    return std::any_of(actions.begin(), actions.end(), [&quit](QAction* action) {
        return action->shortcuts().contains(quit) || (action->menu() && OffersQuit(action->menu()->actions()));
    });
}

}  // namespace

// The active window's menus stand in for the frame's File menu; Windows and
// Help stay at the end.
void MainFrame::MergeMenus() {
    QMdiSubWindow* active = MdiArea->currentSubWindow();
    auto* form = active ? dynamic_cast<MergedMenus*>(active->widget()) : nullptr;
    QList<QAction*> wanted = form ? form->MenuBarActions() : QList<QAction*>{FileMenu->menuAction()};
    // A window with a menu bar of its own lends its menus the same way (its
    // bar is hidden in the frame), so one Alt letter never opens two menus.
    if (QMenuBar* own = active && !form ? OwnMenuBar(active->widget()) : nullptr) wanted = own->actions();
    wanted << WindowsMenu->menuAction() << HelpMenu->menuAction();
    // The Quit keys work whatever window is active; the frame's Exit holds
    // them only where the window's menus have none, so no press is ambiguous.
    if (OffersQuit(wanted)) removeAction(ExitItem);
    else addAction(ExitItem);
    QMenuBar* bar = menuBar();
    if (bar->actions() == wanted) return;
    for (QAction* action : bar->actions()) bar->removeAction(action);
    bar->addActions(wanted);
}

void MainFrame::SubWindowActivated(QMdiSubWindow* window) {
    MergeMenus();
    // Typing goes to the window's active control, unless the user has put
    // the focus elsewhere in it.
    if (!window || !window->widget()) return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        if (QWidget* proxy = window->widget()->focusProxy()) proxy->setFocus(Qt::OtherFocusReason);
}

QMdiSubWindow* MainFrame::AddSubWindow(QWidget* form) {
    const QSize clientSize = form->size();
    QMdiSubWindow* window = MdiArea->addSubWindow(form);
    // The window goes with its frame; the frame is what closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    ReleaseOwnedShortcuts(window, form);
    // A screen reader names the window's contents as its title does.
    if (form->accessibleName().isEmpty()) {
        form->setAccessibleName(form->windowTitle());
        connect(form, &QWidget::windowTitleChanged, form, &QWidget::setAccessibleName);
    }
    if (QMenuBar* own = OwnMenuBar(form)) own->hide();
    // The menus of a closed window vanish with it; the next one's come in.
    connect(window, &QObject::destroyed, this, &MainFrame::MergeMenus, Qt::QueuedConnection);
    // The frame around the client area is known once the window has been
    // polished and laid out; the frame's margins are added to the client size.
    window->ensurePolished();
    window->adjustSize();
    const QSize frameMargins = window->size() - form->size();
    window->resize(clientSize + frameMargins);
    PlaceWindow(window);
    window->show();
    MdiArea->setActiveSubWindow(window);
    if (QWidget* proxy = form->focusProxy()) proxy->setFocus(Qt::OtherFocusReason);
    MergeMenus();
    return window;
}

// The sub-window's own menu binds the keys of Close and the like too; where
// the window's menus have an action for such a key, two owners make it
// ambiguous and it does nothing: the window's action keeps it.
void MainFrame::ReleaseOwnedShortcuts(QMdiSubWindow* window, QWidget* form) {
    QMenu* systemMenu = window->systemMenu();
    if (!systemMenu) return;
    QSet<QKeySequence> owned;
    for (const QAction* action : form->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) owned.insert(key);
    for (QAction* action : systemMenu->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeIf([&owned](const QKeySequence& key) { return owned.contains(key); }) > 0)
            action->setShortcuts(keys);
    }
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A smaller frame keeps every title bar within reach: windows move back
    // into the area (they keep their size).
    if (watched == MdiArea->viewport() && event->type() == QEvent::Resize) {
        const QRect area = MdiArea->viewport()->rect();
        for (QMdiSubWindow* window : MdiArea->subWindowList()) {
            if (window->isMinimized() || window->isMaximized()) continue;
            const QPoint inside(std::max(0, std::min(window->x(), area.width() - window->width())),
                                std::max(0, std::min(window->y(), area.height() - window->height())));
            if (inside != window->pos()) window->move(inside);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::PlaceWindow(QMdiSubWindow* window) {
    const QRect area = MdiArea->viewport()->rect();
    if (area.isEmpty()) return;
    // A window that does not fit shrinks; the sizes that count are its
    // frame's, or the title bar may end up out of reach.
    QSize size = window->size().boundedTo(area.size());
    if (MdiArea->subWindowList().size() <= 1) cascadeStep_ = 0;
    const int step = std::max(16, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 4);
    const int steps = std::max(
        1, std::min((area.width() - size.width()) / step, (area.height() - size.height()) / step) + 1);
    // Each new run down the diagonal starts a little further right, while
    // there is room, so no title bar hides one of the run before.
    const int runs = std::max(1, (area.width() - size.width()) / (3 * step) + 1);
    const int k = cascadeStep_ % steps;
    const int run = cascadeStep_ / steps % runs;
    ++cascadeStep_;
    const int left = std::min(k * step + run * 3 * step, area.width() - size.width());
    window->setGeometry(QRect(area.topLeft() + QPoint(left, k * step), size));
}

void MainFrame::AddChildWindow(QWidget* form) { AddSubWindow(form); }

SequenceWindow* MainFrame::CreateSequenceForm(SequenceKind kind) {
    SequenceWindow* form;
    if (kind == SequenceKind::DNA) {
        auto* dna = new DnaWindow;
        dna->Primers->PrimerParameters = RememberedPrimerParameters();
        LastDNAForm = dna;
        form = dna;
    } else {
        auto* protein = new ProteinWindow;
        LastProForm = protein;
        form = protein;
    }
    // The designed size in a small frame; in a larger one the window takes
    // most of the work area, leaving room to see the windows below.
    const QSize area = MdiArea->viewport()->size();
    form->resize(kClientSize.expandedTo(QSize(area.width() * 4 / 5, area.height() * 17 / 20)));
    QMdiSubWindow* window = AddSubWindow(form);
    // Maximised as the windows were left, once the window is in place.
    if (maximizeWindows_)
        QMetaObject::invokeMethod(window, [window] { window->showMaximized(); }, Qt::QueuedConnection);
    return form;
}

SequenceWindow* MainFrame::NewSequenceForm(SequenceKind kind) {
    SequenceWindow* form = CreateSequenceForm(kind);
    form->SetDocumentName(kUntitled);
    form->SetModified(false);
    return form;
}

SequenceWindow* MainFrame::LastForm(SequenceKind kind) const {
    if (kind == SequenceKind::DNA) return LastDNAForm.data();
    return LastProForm.data();
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first showing counts as the frame's activation.
    if (activated_) return;
    activated_ = true;
    // The first window is placed in the area the frame shows it with: a
    // maximised frame first shows at its designed size and gets the screen
    // from the window manager a moment later.
    if (!isMaximized() || MaximizedSizeArrived()) {
        QMetaObject::invokeMethod(this, &MainFrame::FormActivate, Qt::QueuedConnection);
        return;
    }
    awaitingMaximized_ = true;
    QTimer::singleShot(1000, this, [this] {
        if (std::exchange(awaitingMaximized_, false)) FormActivate();
    });
}

bool MainFrame::MaximizedSizeArrived() const {
    const QScreen* shown = screen();
    return !shown || width() >= shown->availableGeometry().width() * 9 / 10;
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (awaitingMaximized_ && MaximizedSizeArrived()) {
        awaitingMaximized_ = false;
        QMetaObject::invokeMethod(this, &MainFrame::FormActivate, Qt::QueuedConnection);
    }
}

void MainFrame::FormActivate() {
    NewSequenceForm(SequenceKind::DNA);
    // Settings that could not be read are told of now that there is a window.
    AppSettings().ReadyToTell([frame = QPointer<MainFrame>(this)](const QString& caption, const QString& text) {
        AppPrompts().messageBox(frame, text, caption, QMessageBox::Ok, QMessageBox::Warning);
    });
    LeftVectorSeq.clear();
    RightVectorSeq.clear();
    if (!startFiles_.isEmpty()) OpenFiles(std::exchange(startFiles_, {}));
}

void MainFrame::NewDnaSequenceClick() { NewSequenceForm(SequenceKind::DNA); }

void MainFrame::NewProteinSequenceClick() { NewSequenceForm(SequenceKind::Protein); }

void MainFrame::OpenSequenceFile(SequenceKind kind) {
    const QString path = AppPrompts().getOpenFileName(this, OpenDialog);
    if (path.isEmpty()) return;
    // Into the newest window of the kind while it is empty, else a new one.
    OpenPath(kind, path);
}

void MainFrame::OpenPath(SequenceKind kind, const QString& path) {
    SequenceWindow* target = LastForm(kind);
    if (!target || !target->IsEmpty()) target = CreateSequenceForm(kind);
    target->LoadSequenceFile(path);
}

void MainFrame::OpenFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        const bool protein = QFileInfo(path).suffix().compare(QStringLiteral("pro"), Qt::CaseInsensitive) == 0;
        RunCommand([&] { OpenPath(protein ? SequenceKind::Protein : SequenceKind::DNA, path); });
    }
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // After the drag has finished, so a message box does not block the source.
    QMetaObject::invokeMethod(this, [this, paths] { OpenFiles(paths); }, Qt::QueuedConnection);
}

void MainFrame::OpenDnaFileClick() { OpenSequenceFile(SequenceKind::DNA); }

void MainFrame::OpenProteinFileClick() { OpenSequenceFile(SequenceKind::Protein); }

SequenceWindow* MainFrame::ShowSequenceResult(SequenceKind kind, std::string sequence, const QString& description) {
    SequenceWindow* form = CreateSequenceForm(kind);
    form->SetDocumentName(kUntitled);
    form->Editor->setText(std::move(sequence));
    form->SetDescription(description);
    return form;
}

// The map window starts from its own copy of the text, so later edits of the
// DNA window do not reach it.
void MainFrame::ShowRestrictionMap(std::string sequence, bool circular, const QString& sourceFile) {
    auto* form = new RestrictionMapWindow;
    form->SourceFile = sourceFile;
    form->SetSequence(std::move(sequence), circular);
    QMdiSubWindow* window = AddSubWindow(form);
    // The map opens in the middle of the work area.
    const QSize area = MdiArea->viewport()->size();
    window->move(std::max(0, (area.width() - window->width()) / 2),
                 std::max(0, (area.height() - window->height()) / 2));
}

void MainFrame::ExitClick() { close(); }

void MainFrame::closeEvent(QCloseEvent* event) {
    // Every window is asked before any closes; one refusal keeps them all.
    QList<QPointer<SequenceWindow>> forms;
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        auto* form = qobject_cast<SequenceWindow*>(window->widget());
        if (!form) continue;
        // The question shows which window it is about.
        if (form->IsModified()) {
            if (window->isMinimized()) window->showNormal();
            MdiArea->setActiveSubWindow(window);
        }
        if (!form->FormCloseQuery()) {
            event->ignore();
            return;
        }
        forms << form;
    }
    for (SequenceWindow* form : forms) form->ApproveClose(true);
    MdiArea->closeAllSubWindows();
    if (!MdiArea->subWindowList().isEmpty()) {
        for (SequenceWindow* form : forms)
            if (form) form->ApproveClose(false);
        event->ignore();
        return;
    }
    SaveFrameState();
    event->accept();
}

bool MainFrame::RestoreFrameState() {
    Settings& settings = AppSettings();
    const QByteArray saved = settings.Bytes(QStringLiteral("Frame/Geometry"));
    if (saved.isEmpty()) return false;
    bool maximize = false;
    if (!restoreGeometry(saved)) {
        // Qt turns down a geometry saved on a screen of quite another size;
        // such a frame is fitted to this screen without a word. Only bytes
        // that are no geometry at all are damage.
        const std::optional<SavedGeometry> old = ReadSavedGeometry(saved);
        if (!old) {
            settings.NoteDamage();
            return false;
        }
        setGeometry(old->normal);
        maximize = old->maximized;
    }
    const QByteArray state = settings.Bytes(QStringLiteral("Frame/State"));
    if (!state.isEmpty() && !restoreState(state)) settings.NoteDamage();
    maximizeWindows_ = settings.Integer(kWindowsMaximized).value_or(0) == 1;
    // A screen that has gone or shrunk since (a laptop off its monitor) would
    // leave the frame out of reach: it comes back onto a screen, no larger.
    const QRect title(geometry().topLeft(), QSize(std::max(1, width()), 40));
    const QScreen* home = nullptr;
    for (const QScreen* screen : QGuiApplication::screens())
        if (!home && screen->availableGeometry().intersects(title)) home = screen;
    if (!home) home = QGuiApplication::primaryScreen();
    if (home) {
        const QRect available = home->availableGeometry();
        const QSize size = this->size().boundedTo(available.size());
        const QPoint at(std::clamp(x(), available.left(), available.right() + 1 - size.width()),
                        std::clamp(y(), available.top(), available.bottom() + 1 - size.height()));
        if (QRect(at, size) != geometry()) setGeometry(QRect(at, size));
    }
    if (maximize) setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void MainFrame::SaveFrameState() {
    AppSettings().SetValue(QStringLiteral("Frame/Geometry"), saveGeometry());
    AppSettings().SetValue(QStringLiteral("Frame/State"), saveState());
    // Windows left maximised open maximised next time.
    const QMdiSubWindow* active = MdiArea->activeSubWindow();
    if (!active && !MdiArea->subWindowList().isEmpty()) active = MdiArea->subWindowList().back();
    if (active) AppSettings().SetValue(kWindowsMaximized, active->isMaximized() ? 1 : 0);
}

void MainFrame::TileClick() {
    // A grid that fills the area: every window fits, smaller than designed
    // when there are many. Minimised windows keep their places.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (!window->isMinimized() && window->isVisible()) windows << window;
    if (windows.isEmpty()) return;
    const QRect area = MdiArea->viewport()->rect();
    const auto count = static_cast<int>(windows.size());
    int columns = 1;
    while (columns * columns < count) ++columns;
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // The last row shares its width among fewer windows.
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int left = area.left() + area.width() * column / inRow;
        const int right = area.left() + area.width() * (column + 1) / inRow;
        const int top = area.top() + area.height() * row / rows;
        const int bottom = area.top() + area.height() * (row + 1) / rows;
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized()) window->showNormal();
        window->setGeometry(left, top, right - left, bottom - top);
    }
}

void MainFrame::CloseAllClick() {
    // Each window asks in turn; a Cancel stops the rest.
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        MdiArea->setActiveSubWindow(window);
        if (!window->close()) return;
    }
}

void MainFrame::ListWindows() {
    qDeleteAll(windowList_);
    windowList_.clear();
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty()) return;
    windowList_ << WindowsMenu->addSeparator();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        const QString caption = window->widget()->windowTitle().replace(u'&', QStringLiteral("&&"));
        QAction* action = WindowsMenu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                                          : QStringLiteral("%1 %2").arg(number).arg(caption));
        action->setCheckable(true);
        action->setChecked(window == MdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (!window) return;
            if (window->isMinimized()) window->showNormal();
            MdiArea->setActiveSubWindow(window);
        });
        windowList_ << action;
    }
}

void MainFrame::CascadeClick() {
    // Each window one title bar below and right of the one before, so every
    // title bar shows; the active window comes last, on top. Windows keep
    // their size where it fits. Too many for one diagonal: side-by-side
    // diagonals, each in its own strip.
    QList<QMdiSubWindow*> windows;
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    for (QMdiSubWindow* window : MdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!window->isMinimized() && window->isVisible() && window != active) windows << window;
    if (active && !active->isMinimized() && active->isVisible()) windows << active;
    if (windows.isEmpty()) return;
    const QRect area = MdiArea->viewport()->rect();
    // The title bar and the frame's border above it.
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                                         windows.front()) + 4);
    const auto count = static_cast<int>(windows.size());
    // Small enough for many windows, large enough for a title bar with its
    // buttons and a few lines.
    const QSize least = QSize(8 * step, 6 * step).expandedTo(windows.front()->minimumSize());
    int perStrip = std::max(1, (area.height() - least.height()) / step + 1);
    // No narrower strips than a window can be: in a small frame the windows
    // crowd closer than a title bar rather than leave it.
    const int strips = std::min((count + perStrip - 1) / perStrip, std::max(1, area.width() / std::max(1, least.width())));
    perStrip = (count + strips - 1) / strips;
    const int down = perStrip > 1 ? std::clamp((area.height() - least.height()) / (perStrip - 1), 0, step) : 0;
    for (int i = 0; i < count; ++i) {
        const int strip = i / perStrip;
        const int inStrip = strip == strips - 1 ? count - strip * perStrip : perStrip;
        const int k = i % perStrip;
        const int left = area.left() + area.width() * strip / strips;
        const int width = area.width() * (strip + 1) / strips - area.width() * strip / strips;
        // Down by a title bar each; right as far as the strip leaves room.
        const int across = inStrip > 1 ? std::clamp((width - least.width()) / (inStrip - 1), 0, step) : 0;
        const QSize fit(std::max(least.width(), width - (inStrip - 1) * across),
                        std::max(least.height(), area.height() - (inStrip - 1) * down));
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized()) window->showNormal();
        window->setGeometry(QRect(QPoint(left + k * across, area.top() + k * down), window->size().boundedTo(fit)));
        window->raise();
    }
    if (active) MdiArea->setActiveSubWindow(active);
    cascadeStep_ = 0;
}

void MainFrame::ArrangeIconsClick() {
    // Minimised windows in a row along the bottom edge.
    int left = 0;
    const int bottom = MdiArea->viewport()->height();
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        if (!window->isMinimized()) continue;
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

void MainFrame::AboutClick() {
    AboutBox about(this);
    AppPrompts().execDialog(&about);
}

// One guide window, brought forward when it is open already.
void MainFrame::ContentsClick() {
    if (!help_) {
        help_ = new HelpWindow(this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

QPrinter& MainFrame::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}
