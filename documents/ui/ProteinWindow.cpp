#include "documents/ui/ProteinWindow.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

#include "analysis/ui/FindProteinDialog.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

SequenceFormTraits ProteinTraits() {
    return {basepad::SequenceKind::Protein,
            QStringLiteral("Protein->"),
            QStringLiteral("ProForm"),
            QStringLiteral("Protein Length"),
            QStringLiteral("AA"),
            {QStringLiteral("Basepad|*.pro|All Files|*.*"), QStringLiteral(".pro"), false, {}},
            {QStringLiteral("Basepad Files|*.pro|Text Files|*.TXT"), QStringLiteral("pro"), false, {}}};
}

}  // namespace

ProteinWindow::ProteinWindow(QWidget* parent) : SequenceWindow(ProteinTraits(), parent) {
    setObjectName(QStringLiteral("ProteinWindow"));

    FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addMenu(FileReopenMenu);
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    AddSeparator(FileMenu, "FileCloseSeparator");
    Close1 = AddCommand(FileMenu, "Close1", QStringLiteral("&Close"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddClipboardCommands();
    AddSeparator(EditMenu, "EditFindSeparator");
    EditMenu->addAction(Find1);

    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    Close1->setShortcuts(QKeySequence::Close);

    ConnectCommand(Close1, &QAction::triggered, this, &ProteinWindow::Close1Click);
    Find1->setEnabled(true);
    ConnectCommand(Find1, &QAction::triggered, this, &ProteinWindow::Find1Click);

    // The gutter only shows numbers here: it takes neither focus nor clicks.
    LineNumbers->setEnabled(false);
    LineNumbers->viewport()->setCursor(Qt::ForbiddenCursor);
    QPalette gutter = LineNumbers->palette();
    gutter.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::HighlightedText));
    LineNumbers->setPalette(gutter);
    setTabOrder(LineNumbers, Editor);
    FormCreate();
}

void ProteinWindow::Close1Click() { CloseWindow(); }

void ProteinWindow::Find1Click() {
    auto* dialog = new FindProteinDialog(this);
    dialog->show();
}
