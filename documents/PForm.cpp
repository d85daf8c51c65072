/*
 * Sets up the protein sequence window on top of TSequenceForm, whose traits give it the protein
 * kind, its captions and its ".pro" file filters. The constructor fills the File and Edit menus
 * with shared actions and its own Close command, connects Close and Find, and turns the Memo1
 * gutter into a display only.
 */
#include "documents/PForm.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

#include "analysis/findp.h"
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

TProForm::TProForm(QWidget* parent) : TSequenceForm(ProteinTraits(), parent) {
    setObjectName(QStringLiteral("ProForm"));

    FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addMenu(FileReopenMenu);
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    AddSeparator(FileMenu, "N9");
    Close1 = AddCommand(FileMenu, "Close1", QStringLiteral("&Close"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddClipboardCommands();
    AddSeparator(EditMenu, "N7");
    EditMenu->addAction(Find1);

    // Redo goes in at position 1, straight after Undo, which was the first action added to the
    // Edit menu.
    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    Close1->setShortcuts(QKeySequence::Close);

    ConnectCommand(Close1, &QAction::triggered, this, &TProForm::Close1Click);
    Find1->setEnabled(true);
    ConnectCommand(Find1, &QAction::triggered, this, &TProForm::Find1Click);

    // The gutter only shows numbers here: it takes neither focus nor clicks.
    Memo1->setEnabled(false);
    Memo1->viewport()->setCursor(Qt::ForbiddenCursor);
    QPalette gutter = Memo1->palette();
    // The disabled gutter takes the window's highlighted-text colour as its background instead of
    // the greyed default.
    gutter.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::HighlightedText));
    Memo1->setPalette(gutter);
    setTabOrder(Memo1, Memo2);
    // FormCreate runs only once the menus, actions and connections above exist.
    FormCreate();
}

void TProForm::Close1Click() { CloseWindow(); }

void TProForm::Find1Click() {
    // Each click opens another modeless dialog owned by this window, so Qt deletes it along with
    // the window.
    auto* dialog = new Tfindproform(this);
    dialog->show();
}
