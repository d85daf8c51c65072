/*
 * Builds the protein sequence window on top of SequenceWindow from a fixed set of protein traits.
 * It adds the window's own File and Edit commands, and it makes the line-number gutter
 * display-only. A feature pane sits under the editor in the splitter and starts out hidden. It
 * becomes visible when keysChanged reports that the document has features. The pane reads its Add
 * range from the editor selection and moves the editor selection to any feature that is clicked.
 */
#include "documents/ui/ProteinWindow.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>

#include "analysis/ui/FindProteinDialog.h"
#include "documents/ui/FeaturePane.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

SequenceFormTraits ProteinTraits() {
    // The base window reads these fixed values: the sequence kind, labels, and two sets of file
    // filters.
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
    CloseItem = AddCommand(FileMenu, "CloseItem", QStringLiteral("&Close"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddClipboardCommands();
    AddSeparator(EditMenu, "EditFindSeparator");
    EditMenu->addAction(FindItem);

    // Puts Redo just before the second Edit action. If that action is missing, value() gives a
    // null pointer and insertAction appends Redo instead.
    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    CloseItem->setShortcuts(QKeySequence::Close);

    ConnectCommand(CloseItem, &QAction::triggered, this, &ProteinWindow::CloseClick);
    FindItem->setEnabled(true);
    ConnectCommand(FindItem, &QAction::triggered, this, &ProteinWindow::FindClick);

    // The gutter only shows numbers here: it takes neither focus nor clicks.
    LineNumbers->setEnabled(false);
    LineNumbers->viewport()->setCursor(Qt::ForbiddenCursor);
    QPalette gutter = LineNumbers->palette();
    // The disabled Base color is set so that the gutter does not draw as greyed out.
    gutter.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::HighlightedText));
    LineNumbers->setPalette(gutter);
    setTabOrder(LineNumbers, Editor);

    FeaturesPane = new FeaturePane(Document(), EditorSplit);
    EditorSplit->addWidget(FeaturesPane);
    EditorSplit->setStretchFactor(0, 3);
    EditorSplit->setStretchFactor(1, 2);
    FeaturesPane->setVisible(false);
    // A protein feature is no CDS to translate.
    FeaturesPane->TranslateAction->setVisible(false);
    // Turns the editor's start and length into [start, end), which is the form AddFeature expects.
    FeaturesPane->SetSelectionSource([this] {
        return std::pair<std::int64_t, std::int64_t>(Editor->selectionStart(),
                                                     Editor->selectionStart() + Editor->selectionLength());
    });
    connect(FeaturesPane, &FeaturePane::featureChosen, this, [this](qint64 start, qint64 end) {
        Editor->setSelection(start, end);
        Editor->ensureCaretVisible();
    });
    connect(FeaturesPane->Model, &FeatureTableModel::keysChanged, this,
            [this] { FeaturesPane->setVisible(!Document()->Features().empty()); });
    FormCreate();
}

void ProteinWindow::CloseClick() { CloseWindow(); }

void ProteinWindow::FindClick() {
    auto* dialog = new FindProteinDialog(this);
    dialog->show();
}
