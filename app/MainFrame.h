// The main frame: the multiple-document window that holds every sequence
// window, its own File, Windows and Help menus, and the state that all DNA
// windows share.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

#include "documents/SequenceText.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QStatusBar;
class DnaWindow;
class HelpWindow;
class ProteinWindow;
class SequenceWindow;

class MainFrame : public QMainWindow, public FormHost {
    Q_OBJECT

public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // The newest DNA and protein windows; null once they have closed.
    QPointer<DnaWindow> LastDNAForm;
    QPointer<ProteinWindow> LastProForm;

    QMdiArea* MdiArea;
    QStatusBar* StatusLine;
    FileDialogSettings OpenDialog;

    QMenu* FileMenu;
    QAction* NewDnaSequenceItem;
    QAction* NewProteinSequenceItem;
    QAction* OpenDnaFileItem;
    QAction* OpenProteinFileItem;
    QMenu* ReopenSubmenu;
    QAction* ExitItem;
    QMenu* WindowsMenu;
    QAction* TileItem;
    QAction* CascadeItem;
    QAction* ArrangeIconsItem;
    QAction* CloseAllItem;
    QMenu* HelpMenu;
    QAction* ContentsItem;
    QAction* AboutItem;

    SequenceWindow* CreateSequenceForm(basepad::SequenceKind kind) override;
    SequenceWindow* NewSequenceForm(basepad::SequenceKind kind) override;
    SequenceWindow* ShowSequenceResult(basepad::SequenceKind kind, std::string sequence,
                                      const QString& description) override;
    void ShowRestrictionMap(std::string sequence, bool circular = false, const QString& sourceFile = {}) override;
    void AddChildWindow(QWidget* form) override;
    void OpenSequenceFile(basepad::SequenceKind kind) override;
    void ExitProgram() override { ExitClick(); }
    void ShowAbout() override { AboutClick(); }
    void ShowHelp() override { ContentsClick(); }
    QPrinter& Printer() override;

    // Opens each file as File > Open would: a .pro file into a protein
    // window, anything else into a DNA window (command line, drag and drop).
    void OpenFiles(const QStringList& paths);
    // The geometry and state the frame had when it last closed, moved onto
    // a screen if it would be off every screen now; false when none is
    // remembered (or it cannot be used).
    bool RestoreFrameState();
    void SaveFrameState();
    // Files to open once the start-up window is there.
    void OpenAtStart(const QStringList& paths) { startFiles_ = paths; }

public slots:
    void FormActivate();
    void NewDnaSequenceClick();
    void NewProteinSequenceClick();
    void OpenDnaFileClick();
    void OpenProteinFileClick();
    void ExitClick();
    void TileClick();
    void CascadeClick();
    void ArrangeIconsClick();
    void CloseAllClick();
    void AboutClick();
    void ContentsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMdiSubWindow* AddSubWindow(QWidget* form);
    SequenceWindow* LastForm(basepad::SequenceKind kind) const;
    void OpenPath(basepad::SequenceKind kind, const QString& path);
    void MergeMenus();
    void SubWindowActivated(QMdiSubWindow* window);
    // Puts a new window fully inside the area: cascading from the top left,
    // back to the top left when the next step would leave the area, and
    // smaller than designed when the area is smaller than the window.
    void PlaceWindow(QMdiSubWindow* window);
    static void ReleaseOwnedShortcuts(QMdiSubWindow* window, QWidget* form);
    void ListWindows();

    [[nodiscard]] bool MaximizedSizeArrived() const;

    bool activated_ = false;
    bool awaitingMaximized_ = false;
    int cascadeStep_ = 0;
    bool maximizeWindows_ = false;  // sequence windows open maximised (as left last run)
    QStringList startFiles_;
    QList<QAction*> windowList_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<HelpWindow> help_;
};
