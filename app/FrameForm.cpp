#include "app/FrameForm.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>

#include "app/about.h"
#include "documents/DForm.h"
#include "documents/PForm.h"
#include "platform/Errors.h"
#include "restriction/ReForm.h"
#include "widgets/SequenceEditor.h"

using basepad::SequenceKind;

TMForm* MForm = nullptr;

namespace {

const QSize kClientSize(625, 428);
const QString kUntitled = QStringLiteral("Untitled");

}  // namespace

TMForm::TMForm(QWidget* parent) : QMainWindow(parent) {
    MForm = this;
    InstallHost(this);
    setObjectName(QStringLiteral("MForm"));
    setWindowTitle(QStringLiteral("Basepad"));
    resize(539, 341);

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    OpenDialog1 = {QStringLiteral("Basepad DNA Files|*.dna|Basepad Protein Files|*.pro|Text Files|*.TXT|All Files|*.*"),
                   QStringLiteral("dna"), true, {}};

    const auto command = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    File1 = new QMenu(QStringLiteral("&File"), this);
    File1->setObjectName(QStringLiteral("File1"));
    QMenu* New1 = File1->addMenu(QStringLiteral("New"));
    New1->setObjectName(QStringLiteral("New1"));
    NewDNASeq1 = command(New1, "NewDNASeq1", QStringLiteral("New &DNA Seq"));
    NewProteinSeq1 = command(New1, "NewProteinSeq1", QStringLiteral("New &Protein Seq"));
    QMenu* Open1 = File1->addMenu(QStringLiteral("Open"));
    Open1->setObjectName(QStringLiteral("Open1"));
    OpenDNAfile1 = command(Open1, "OpenDNAfile1", QStringLiteral("Open D&NA file"));
    OpenProteinfile1 = command(Open1, "OpenProteinfile1", QStringLiteral("Open Pr&otein file"));
    File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Exit1 = command(File1, "Exit1", QStringLiteral("Exit"));

    Windows1 = new QMenu(QStringLiteral("&Windows"), this);
    Windows1->setObjectName(QStringLiteral("Windows1"));
    Tile1 = command(Windows1, "Tile1", QStringLiteral("&Tile"));
    Cascade1 = command(Windows1, "Cascade1", QStringLiteral("&Cascade"));
    ArrangeIcons1 = command(Windows1, "ArrangeIcons1", QStringLiteral("&Arrange Icons"));

    Help1 = new QMenu(QStringLiteral("&Help"), this);
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = command(Help1, "About1", QStringLiteral("&About..."));

    ConnectCommand(NewDNASeq1, &QAction::triggered, this, &TMForm::NewDNASeq1Click);
    ConnectCommand(NewProteinSeq1, &QAction::triggered, this, &TMForm::NewProteinSeq1Click);
    ConnectCommand(OpenDNAfile1, &QAction::triggered, this, &TMForm::OpenDNAfile1Click);
    ConnectCommand(OpenProteinfile1, &QAction::triggered, this, &TMForm::OpenProteinfile1Click);
    ConnectCommand(Exit1, &QAction::triggered, this, &TMForm::Exit1Click);
    ConnectCommand(Tile1, &QAction::triggered, this, &TMForm::Tile1Click);
    ConnectCommand(Cascade1, &QAction::triggered, this, &TMForm::Cascade1Click);
    ConnectCommand(ArrangeIcons1, &QAction::triggered, this, &TMForm::ArrangeIcons1Click);
    ConnectCommand(About1, &QAction::triggered, this, &TMForm::About1Click);

    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TMForm::MergeMenus);
    MergeMenus();
}

TMForm::~TMForm() {
    // The windows go first, while the frame and MForm are whole.
    disconnect(MdiArea, nullptr, this, nullptr);
    delete MdiArea;
    if (MForm == this) {
        MForm = nullptr;
        InstallHost(nullptr);
    }
}

// The active window's menus stand in for the frame's File menu; Windows and
// Help stay at the end.
void TMForm::MergeMenus() {
    QMdiSubWindow* active = MdiArea->currentSubWindow();
    auto* form = active ? dynamic_cast<MergedMenus*>(active->widget()) : nullptr;
    QList<QAction*> wanted = form ? form->MenuBarActions() : QList<QAction*>{File1->menuAction()};
    wanted << Windows1->menuAction() << Help1->menuAction();
    QMenuBar* bar = menuBar();
    if (bar->actions() == wanted) return;
    for (QAction* action : bar->actions()) bar->removeAction(action);
    bar->addActions(wanted);
}

QMdiSubWindow* TMForm::AddSubWindow(QWidget* form) {
    const QSize clientSize = form->size();
    QMdiSubWindow* window = MdiArea->addSubWindow(form);
    // The window goes with its frame; the frame is what closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The menus of a closed window vanish with it; the next one's come in.
    connect(window, &QObject::destroyed, this, &TMForm::MergeMenus, Qt::QueuedConnection);
    // The frame around the client area is known once the window has laid
    // itself out; sized before it shows, it is placed inside the frame.
    window->adjustSize();
    window->resize(window->size() - form->size() + clientSize);
    window->show();
    // In a frame smaller than the window the area's placement can push it past
    // the left or top edge, out of reach of the mouse.
    if (window->x() < 0 || window->y() < 0) window->move(std::max(0, window->x()), std::max(0, window->y()));
    MdiArea->setActiveSubWindow(window);
    MergeMenus();
    return window;
}

void TMForm::AddChildWindow(QWidget* form) { AddSubWindow(form); }

TSequenceForm* TMForm::CreateSequenceForm(SequenceKind kind) {
    TSequenceForm* form;
    if (kind == SequenceKind::DNA) {
        auto* dna = new TDNAForm;
        LastDNAForm = dna;
        form = dna;
    } else {
        auto* protein = new TProForm;
        LastProForm = protein;
        form = protein;
    }
    form->resize(kClientSize);
    AddSubWindow(form);
    return form;
}

TSequenceForm* TMForm::NewSequenceForm(SequenceKind kind) {
    TSequenceForm* form = CreateSequenceForm(kind);
    form->SetDocumentName(kUntitled);
    form->SetModified(false);
    return form;
}

TSequenceForm* TMForm::LastForm(SequenceKind kind) const {
    if (kind == SequenceKind::DNA) return LastDNAForm.data();
    return LastProForm.data();
}

void TMForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first showing counts as the frame's activation.
    if (!activated_) {
        activated_ = true;
        // After the frame has taken its shown size, so the window is placed in it.
        QMetaObject::invokeMethod(this, &TMForm::FormActivate, Qt::QueuedConnection);
    }
}

void TMForm::FormActivate() {
    NewSequenceForm(SequenceKind::DNA);
    LeftVectorSeq.clear();
    RightVectorSeq.clear();
}

void TMForm::NewDNASeq1Click() { NewSequenceForm(SequenceKind::DNA); }

void TMForm::NewProteinSeq1Click() { NewSequenceForm(SequenceKind::Protein); }

void TMForm::OpenSequenceFile(SequenceKind kind) {
    const QString path = AppPrompts().getOpenFileName(this, OpenDialog1);
    if (path.isEmpty()) return;
    // Into the newest window of the kind while it is empty, else a new one.
    TSequenceForm* target = LastForm(kind);
    if (!target || !target->IsEmpty()) target = CreateSequenceForm(kind);
    target->LoadSequenceFile(path);
}

void TMForm::OpenDNAfile1Click() { OpenSequenceFile(SequenceKind::DNA); }

void TMForm::OpenProteinfile1Click() { OpenSequenceFile(SequenceKind::Protein); }

TSequenceForm* TMForm::ShowSequenceResult(SequenceKind kind, std::string sequence, const QString& description) {
    TSequenceForm* form = CreateSequenceForm(kind);
    form->SetDocumentName(kUntitled);
    form->Memo2->setText(std::move(sequence));
    form->SetDescription(description);
    return form;
}

// The map window starts from its own copy of the text, so later edits of the
// DNA window do not reach it.
void TMForm::ShowRestrictionMap(std::string sequence) {
    auto* form = new TRForm2;
    form->SetSequence(std::move(sequence));
    QMdiSubWindow* window = AddSubWindow(form);
    // The map opens in the middle of the work area.
    const QSize area = MdiArea->viewport()->size();
    window->move(std::max(0, (area.width() - window->width()) / 2),
                 std::max(0, (area.height() - window->height()) / 2));
}

void TMForm::Exit1Click() { close(); }

void TMForm::closeEvent(QCloseEvent* event) {
    // Every window is asked before any closes; one refusal keeps them all.
    QList<QPointer<TSequenceForm>> forms;
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        auto* form = qobject_cast<TSequenceForm*>(window->widget());
        if (!form) continue;
        if (!form->FormCloseQuery()) {
            event->ignore();
            return;
        }
        forms << form;
    }
    for (TSequenceForm* form : forms) form->ApproveClose(true);
    MdiArea->closeAllSubWindows();
    if (!MdiArea->subWindowList().isEmpty()) {
        for (TSequenceForm* form : forms)
            if (form) form->ApproveClose(false);
        event->ignore();
        return;
    }
    event->accept();
}

void TMForm::Tile1Click() { MdiArea->tileSubWindows(); }

void TMForm::Cascade1Click() { MdiArea->cascadeSubWindows(); }

void TMForm::ArrangeIcons1Click() {
    // Minimised windows in a row along the bottom edge.
    int left = 0;
    const int bottom = MdiArea->viewport()->height();
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        if (!window->isMinimized()) continue;
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

void TMForm::About1Click() {
    TForm1 about(this);
    AppPrompts().execDialog(&about);
}

QPrinter& TMForm::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}
