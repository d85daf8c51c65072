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
class TDNAForm;
class TProForm;
class TSequenceForm;

class TMForm : public QMainWindow, public FormHost {
    Q_OBJECT

public:
    explicit TMForm(QWidget* parent = nullptr);
    ~TMForm() override;

    // The newest DNA and protein windows; null once they have closed.
    QPointer<TDNAForm> LastDNAForm;
    QPointer<TProForm> LastProForm;

    QMdiArea* MdiArea;
    QStatusBar* StatusBar1;
    FileDialogSettings OpenDialog1;

    QMenu* File1;
    QAction* NewDNASeq1;
    QAction* NewProteinSeq1;
    QAction* OpenDNAfile1;
    QAction* OpenProteinfile1;
    QAction* Exit1;
    QMenu* Windows1;
    QAction* Tile1;
    QAction* Cascade1;
    QAction* ArrangeIcons1;
    QMenu* Help1;
    QAction* About1;

    TSequenceForm* CreateSequenceForm(basepad::SequenceKind kind) override;
    TSequenceForm* NewSequenceForm(basepad::SequenceKind kind) override;
    TSequenceForm* ShowSequenceResult(basepad::SequenceKind kind, std::string sequence,
                                      const QString& description) override;
    void ShowRestrictionMap(std::string sequence) override;
    void AddChildWindow(QWidget* form) override;
    void OpenSequenceFile(basepad::SequenceKind kind) override;
    void ExitProgram() override { Exit1Click(); }
    void ShowAbout() override { About1Click(); }
    QPrinter& Printer() override;

public slots:
    void FormActivate();
    void NewDNASeq1Click();
    void NewProteinSeq1Click();
    void OpenDNAfile1Click();
    void OpenProteinfile1Click();
    void Exit1Click();
    void Tile1Click();
    void Cascade1Click();
    void ArrangeIcons1Click();
    void About1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiSubWindow* AddSubWindow(QWidget* form);
    TSequenceForm* LastForm(basepad::SequenceKind kind) const;
    void MergeMenus();

    bool activated_ = false;
    std::unique_ptr<QPrinter> printer_;
};

// The one main frame of the program.
extern TMForm* MForm;
