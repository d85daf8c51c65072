/*
 * A window that edits one sequence of the kind its traits give, over a SequenceDocument that the
 * window shares with its SequenceEditor and listens to from construction until destruction.
 * BuildControls lays out a speed bar with the description field, a panel of length and selection
 * labels, a ruler, a read-only gutter (Memo1) beside the editor (Memo2), and a status line.
 * BuildSharedActions then makes the menus and commands that a subclass places, and wires them and
 * the speed buttons. Editor signals keep the gutter, length and selection labels current. The
 * gutter is refilled only when its cached first row or row count changes, and FormResize
 * invalidates that cache.
 */
#include "documents/SequenceForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "documents/SequenceGutter.h"
#include "documents/SequenceIcons.h"
#include "documents/SequenceRuler.h"
#include "platform/ReopenMenu.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/ReportPrinter.h"
#include "platform/Settings.h"
#include "widgets/FlowLayout.h"
#include "widgets/SequenceEditor.h"

using basepad::SequenceKind;

namespace {

// A GenBank genome's description is its whole feature table, megabytes long;
// a line edit lays out every character it holds, so it shows only the head.
constexpr qsizetype kShownDescription = 4000;

// The label becomes a child of parent and gets the object name. A width of zero or less leaves its
// width free.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int width = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (width > 0) label->setFixedWidth(width);
    return label;
}

// A boxed label that shows a number: centred on a plain background.
void ShowAsValue(QLabel* label, const QColor& background) {
    // Without auto-fill the palette's Window colour is never painted, so the background colour
    // would not show.
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
}

}  // namespace

// BuildControls must run before BuildSharedActions, which connects the speed buttons that
// BuildControls creates. The listener is added last, once every control a callback touches exists.
TSequenceForm::TSequenceForm(const SequenceFormTraits& traits, QWidget* parent)
    : QWidget(parent),
      OpenDialog1(traits.openDialog),
      SaveDialog(traits.saveDialog),
      traits_(traits),
      document_(std::make_shared<basepad::SequenceDocument>(traits.kind)) {
    setWindowTitle(traits_.designedCaption);
    BuildControls();
    BuildSharedActions();
    document_->AddListener(this);
}

// Removing the listener stops the document, which others may hold through the shared pointer, from
// calling back into this window after it is gone.
TSequenceForm::~TSequenceForm() { document_->RemoveListener(this); }

void TSequenceForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    // 33 pixels fit the 25-pixel buttons placed at a top of 4.
    SpeedBar->setFixedHeight(33);
    // The three arrays are parallel: entry i gives button i+1 its slot, left edge and hint. Steps
    // of 24 separate buttons within a group and steps of 28 separate groups, so button 5 sits at
    // 80 + 28 = 108.
    QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5,
                               &SpeedButton6, &SpeedButton7, &SpeedButton8, &SpeedButton9, &SpeedButton10};
    const int lefts[] = {8, 32, 56, 80, 108, 136, 160, 184, 208, 236};
    const char* hints[] = {"New|", "Open|", "Save As|", "Print|", "Exit|",
                           "Undo|", "Cut|", "Copy|", "Paste|", "Help|"};
    for (int i = 0; i < 10; ++i) {
        auto* button = new QToolButton(SpeedBar);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        button->setGeometry(lefts[i], 4, 25, 25);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Only the text before the first '|' becomes the tooltip, so "Save As|" shows as "Save
        // As".
        button->setToolTip(QString::fromLatin1(hints[i]).section(u'|', 0, 0));
        button->setIcon(SpeedButtonIcon(i + 1));
        *buttons[i] = button;
    }
    Edit1 = new QLineEdit(SpeedBar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Its left edge of 280 clears the last button, which ends at 236 + 25 = 261. resizeEvent sets
    // the width again on every resize.
    Edit1->setGeometry(280, 8, 329, 21);
    // A file dropped on the window opens like any other; it is not text for
    // the description.
    Edit1->setAcceptDrops(false);
    // textEdited fires only for the user's edits, not for setText, so ShowDescription filling the
    // field does not come back here.
    connect(Edit1, &QLineEdit::textEdited, this, &TSequenceForm::DescriptionEdited);
    layout->addWidget(SpeedBar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = MakeLabel(Panel1, "Label1", traits_.lengthCaption);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    Label1->setFont(bold);
    Label2 = MakeLabel(Panel1, "Label2", {});
    Label2->setFont(bold);
    // Label2 shows the length in bold red on white.
    ShowAsValue(Label2, Qt::white);
    {
        QPalette red = Label2->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        Label2->setPalette(red);
    }
    Label9 = MakeLabel(Panel1, "Label9", traits_.unit);
    Label9->setFont(bold);
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Selection From"));
    Label4 = MakeLabel(Panel1, "Label4", {});
    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("To"));
    Label6 = MakeLabel(Panel1, "Label6", {});
    Label7 = MakeLabel(Panel1, "Label7", QStringLiteral("Length"));
    Label8 = MakeLabel(Panel1, "Label8", {});
    // The three selection values get the palette's HighlightedText colour as their background.
    for (QLabel* value : {Label4, Label6, Label8}) ShowAsValue(value, palette().color(QPalette::HighlightedText));
    // Wide enough for the largest number a label shows (a sequence of
    // hundreds of megabases) in the font it really gets, never less than
    // designed.
    const std::pair<QLabel*, int> designedWidths[] = {{Label2, 73}, {Label4, 49}, {Label6, 49}, {Label8, 65}};
    // Each label takes the larger of its designed width and the width of nine digits plus 2. If
    // "999999999" measures 70 pixels, Label4 gets 72 instead of 49.
    for (const auto& [label, designed] : designedWidths)
        label->setFixedWidth(std::max(designed, label->fontMetrics().horizontalAdvance(QStringLiteral("999999999")) + 2));
    // Three groups in a row as designed, spaced by the real text widths; in a
    // narrow window the groups wrap onto a second row rather than being cut.
    auto* labels = new FlowLayout(Panel1, 8, 4);
    labels->setContentsMargins(6, 7, 6, 7);
    // Each group's labels sit in one box, so the flow layout wraps whole groups and never splits a
    // caption from its value.
    const auto group = [&](std::initializer_list<QLabel*> members) {
        auto* box = new QWidget(Panel1);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        for (QLabel* label : members) row->addWidget(label);
        labels->addWidget(box);
    };
    group({Label1, Label2, Label9});
    group({Label3, Label4, Label5, Label6});
    group({Label7, Label8});
    // An ignored horizontal size policy keeps the panel's preferred width from setting the
    // window's minimum width; the flow layout wraps instead.
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(Panel1);

    Memo2 = new SequenceEditor(document_, this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFrameShape(QFrame::NoFrame);
    // The editor's cell size sets the ruler's height and the gutter's width below.
    const QSize cell = Memo2->cellSize();

    Label10 = new RulerLabel(Memo2, this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setText(QStringLiteral("        "));
    Label10->setEnabled(false);
    Label10->setAutoFillBackground(true);
    {
        QPalette yellow = Label10->palette();
        yellow.setColor(QPalette::Window, Qt::yellow);
        Label10->setPalette(yellow);
    }
    // The ruler is at least 16 pixels tall, and taller when an editor row is taller.
    Label10->setFixedHeight(std::max(16, cell.height()));
    // The ruler is wider than any window; it must not widen the window.
    Label10->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(Label10);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(Memo2->font());
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setAcceptRichText(false);
    Memo1->document()->setDocumentMargin(0);
    // The gutter is eight editor cells wide and uses the editor's font. Its scroll bars are off
    // because UpdateLineNumbers fills it for the visible rows and eventFilter passes its wheel on
    // to the editor.
    Memo1->setFixedWidth(8 * cell.width());
    Memo1->viewport()->installEventFilter(this);
    Memo1->setAcceptDrops(false);

    auto* editorRows = new QWidget(this);
    auto* rows = new QHBoxLayout(editorRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(Memo1);
    // A stretch of 1 gives the editor all spare width while the gutter keeps its fixed width.
    rows->addWidget(Memo2, 1);
    EditorSplit = new QSplitter(Qt::Vertical, this);
    EditorSplit->setObjectName(QStringLiteral("EditorSplit"));
    // The splitter holds only the editor rows here, and none of its panes may be collapsed to
    // nothing.
    EditorSplit->setChildrenCollapsible(false);
    EditorSplit->addWidget(editorRows);
    RememberSplitter(EditorSplit, QStringLiteral("Splitters/SequenceWindow"));
    layout->addWidget(EditorSplit, 1);

    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFixedHeight(23);
    StatusLine->setSizeGripEnabled(false);
    layout->addWidget(StatusLine);

    // The key filter's result decides whether a typed character is taken. The paste filter
    // captures the kind by value, so it does not read the form when it runs.
    Memo2->setKeyFilter([this](char key) { return Memo2KeyPress(key); });
    const SequenceKind kind = traits_.kind;
    Memo2->setPasteFilter([kind](std::string_view text) { return basepad::FilterSequence(text, kind); });
    connect(Memo2, &SequenceEditor::textChanged, this, &TSequenceForm::Memo2Change);
    connect(Memo2, &SequenceEditor::keyReleased, this, &TSequenceForm::Memo2KeyUp);
    connect(Memo2, &SequenceEditor::mousePressed, this, &TSequenceForm::Memo2MouseDown);
    connect(Memo2, &SequenceEditor::mouseMoved, this, &TSequenceForm::Memo2MouseMove);
    connect(Memo2, &SequenceEditor::mouseReleased, this, &TSequenceForm::Memo2MouseUp);
    // The gutter follows the editor whenever its rows move.
    connect(Memo2, &SequenceEditor::firstVisibleRowChanged, this, &TSequenceForm::UpdateLineNumbers);
    // A change of editor layout re-runs FormResize, which may change residues per row and so
    // invalidate the gutter cache.
    connect(Memo2, &SequenceEditor::layoutChanged, this, &TSequenceForm::FormResize);

    // The editor is the active control: typing goes into the sequence.
    setFocusProxy(Memo2);
}

// The action is added to the form itself, so its shortcut works even when it is in no menu (menu
// null). The shortcut context limits it to this window and its children.
QAction* TSequenceForm::AddCommand(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    // Shortcuts act only in the window that has the focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    if (menu) menu->addAction(action);
    return action;
}

void TSequenceForm::AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

QMenu* TSequenceForm::AddMenu(const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(QLatin1String(name));
    // Each menu's action joins menuBarActions_ together with the actions from AddMenuBarAction, in
    // call order.
    menuBarActions_ << menu->menuAction();
    return menu;
}

void TSequenceForm::AddMenuBarAction(QAction* action) { menuBarActions_ << action; }

// This needs BuildSharedActions to have run first, because FileMenu and the print and exit actions
// must exist.
void TSequenceForm::AddPrintAndExit() {
    AddSeparator(FileMenu, "N1");
    FileMenu->addAction(FilePrintItem);
    FileMenu->addAction(FilePrintPreviewItem);
    FileMenu->addAction(FileExportPdfItem);
    FileMenu->addAction(FilePrintSetupItem);
    AddSeparator(FileMenu, "N4");
    FileMenu->addAction(FileExitItem);
}

// Like AddPrintAndExit, this needs EditMenu and the clipboard actions from BuildSharedActions.
void TSequenceForm::AddClipboardCommands() {
    AddSeparator(EditMenu, "N2");
    EditMenu->addAction(EditCutItem);
    EditMenu->addAction(EditCopyItem);
    EditMenu->addAction(EditPasteItem);
}

void TSequenceForm::BuildSharedActions() {
    FileMenu = AddMenu("FileMenu", QStringLiteral("&File"));
    EditMenu = AddMenu("EditMenu", QStringLiteral("&Edit"));
    // The subclass puts these into its menus in its own order.
    FileNewItem = AddCommand(nullptr, "FileNewItem", QStringLiteral("&New"), QStringLiteral("Create a new file"));
    FileNewItem->setShortcuts(QKeySequence::New);
    FileOpenItem =
        AddCommand(nullptr, "FileOpenItem", QStringLiteral("&Open..."), QStringLiteral("Open an existing file"));
    FileOpenItem->setShortcuts(QKeySequence::Open);
    FileReopenMenu = NewReopenMenu(this, [this](const QString& path) { ReopenFile(path); });
    FileSaveItem = AddCommand(nullptr, "FileSaveItem", QStringLiteral("&Save"), QStringLiteral("Save current file"));
    FileSaveItem->setShortcuts(QKeySequence::Save);
    FileSaveAsItem = AddCommand(nullptr, "FileSaveAsItem", QStringLiteral("Save &As..."),
                                QStringLiteral("Save current file under a new name"));
    FilePrintItem =
        AddCommand(nullptr, "FilePrintItem", QStringLiteral("&Print"), QStringLiteral("Print current file"));
    FileExportPdfItem = AddCommand(nullptr, "FileExportPdfItem", QStringLiteral("Export P&DF..."),
                                   QStringLiteral("Write the printed report to a PDF file"));
    FilePrintPreviewItem = AddCommand(nullptr, "FilePrintPreviewItem", QStringLiteral("Print Pre&view..."),
                                      QStringLiteral("Show the printed report"));
    FilePrintSetupItem = AddCommand(nullptr, "FilePrintSetupItem", QStringLiteral("P&rint Setup..."),
                                    QStringLiteral("Change printer setup"));
    FileExitItem =
        AddCommand(nullptr, "FileExitItem", QStringLiteral("E&xit"), QStringLiteral("Exit this application"));
    FileExitItem->setShortcuts(QKeySequence::Quit);
    EditUndoItem =
        AddCommand(nullptr, "EditUndoItem", QStringLiteral("&Undo"), QStringLiteral("Undo the last action"));
    EditUndoItem->setShortcuts(QKeySequence::Undo);
    EditRedoItem =
        AddCommand(nullptr, "EditRedoItem", QStringLiteral("Re&do"), QStringLiteral("Redo the last undone action"));
    EditRedoItem->setShortcuts(QKeySequence::Redo);
    EditCutItem = AddCommand(nullptr, "EditCutItem", QStringLiteral("Cu&t"), QStringLiteral("Delete selected item"));
    EditCutItem->setShortcuts(QKeySequence::Cut);
    EditCopyItem = AddCommand(nullptr, "EditCopyItem", QStringLiteral("&Copy"),
                              QStringLiteral("Copy selected item to clipboard"));
    EditCopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteItem = AddCommand(nullptr, "EditPasteItem", QStringLiteral("&Paste"),
                               QStringLiteral("Paste contents of clipboard"));
    // Ctrl+P as the window has always had it, and the key every other
    // program pastes with.
    EditPasteItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(QKeySequence::Paste)});
    Find1 = AddCommand(nullptr, "Find1", QStringLiteral("F&ind..."));
    Find1->setShortcuts(QKeySequence::Find);
    // Find starts disabled and is connected to nothing here.
    Find1->setEnabled(false);

    ConnectCommand(FileNewItem, &QAction::triggered, this, &TSequenceForm::FileNew);
    ConnectCommand(FileOpenItem, &QAction::triggered, this, &TSequenceForm::FileOpen);
    ConnectCommand(FileSaveItem, &QAction::triggered, this, &TSequenceForm::FileSave);
    ConnectCommand(FileSaveAsItem, &QAction::triggered, this, &TSequenceForm::FileSaveAs);
    ConnectCommand(FilePrintItem, &QAction::triggered, this, &TSequenceForm::FilePrintItemClick);
    ConnectCommand(FileExportPdfItem, &QAction::triggered, this, &TSequenceForm::FileExportPdfClick);
    ConnectCommand(FilePrintPreviewItem, &QAction::triggered, this, &TSequenceForm::FilePrintPreviewClick);
    ConnectCommand(FilePrintSetupItem, &QAction::triggered, this, &TSequenceForm::FilePrintSetup);
    ConnectCommand(FileExitItem, &QAction::triggered, this, &TSequenceForm::FileExit);
    ConnectCommand(EditUndoItem, &QAction::triggered, this, &TSequenceForm::EditUndo);
    ConnectCommand(EditRedoItem, &QAction::triggered, this, &TSequenceForm::EditRedo);
    ConnectCommand(EditCutItem, &QAction::triggered, this, &TSequenceForm::EditCut);
    ConnectCommand(EditCopyItem, &QAction::triggered, this, &TSequenceForm::EditCopy);
    ConnectCommand(EditPasteItem, &QAction::triggered, this, &TSequenceForm::EditPaste);

    ConnectCommand(SpeedButton1, &QToolButton::clicked, this, &TSequenceForm::FileNew);
    ConnectCommand(SpeedButton2, &QToolButton::clicked, this, &TSequenceForm::FileOpen);
    ConnectCommand(SpeedButton3, &QToolButton::clicked, this, &TSequenceForm::FileSaveAs);
    // Print runs File > Print and follows its state.
    connect(SpeedButton4, &QToolButton::clicked, FilePrintItem, &QAction::trigger);
    connect(FilePrintItem, &QAction::enabledChanged, SpeedButton4, &QWidget::setEnabled);
    SpeedButton4->setEnabled(FilePrintItem->isEnabled());
    ConnectCommand(SpeedButton5, &QToolButton::clicked, this, &TSequenceForm::FileExit);
    ConnectCommand(SpeedButton6, &QToolButton::clicked, this, &TSequenceForm::EditUndo);
    ConnectCommand(SpeedButton7, &QToolButton::clicked, this, &TSequenceForm::EditCut);
    ConnectCommand(SpeedButton8, &QToolButton::clicked, this, &TSequenceForm::EditCopy);
    ConnectCommand(SpeedButton9, &QToolButton::clicked, this, &TSequenceForm::EditPaste);
    ConnectCommand(SpeedButton10, &QToolButton::clicked, this, &TSequenceForm::HelpContents);
}

// The gutter cache is reset to row 0 of 0 rows, with 60 residues per row and 20 visible rows as
// defaults until FormResize reads the editor. If the editor also reports row 0 of 0 rows,
// UpdateLineNumbers finds the cache matching and leaves the gutter as it is.
void TSequenceForm::FormCreate() {
    UpdateRuler();
    ResiduesPerRow = 60;
    CachedRowCount = 0;
    CachedFirstRow = 0;
    VisibleRows = 20;
    UpdateLineNumbers();
}

bool TSequenceForm::IsModified() const { return Memo2->isModified(); }

void TSequenceForm::SetModified(bool modified) { Memo2->setModified(modified); }

bool TSequenceForm::IsEmpty() const { return Memo2->length() == 0; }

QString TSequenceForm::Description() const { return QString::fromStdString(document_->Description()); }

// While the flag is set, any DescriptionChanged call the document makes is skipped, so the field
// is refreshed exactly once, here.
void TSequenceForm::SetDescription(const QString& description) {
    editingDescription_ = true;
    document_->SetDescription(description.toStdString());
    editingDescription_ = false;
    ShowDescription();
}

void TSequenceForm::ShowDescription() {
    // Only the head of a long description is turned into text for the field.
    const std::string& whole = document_->Description();
    // A character takes at most 4 UTF-8 bytes, so 4 × 4000 + 4 = 16004 bytes decode to more than
    // 4000 units whenever the description is longer. A 3000-byte ASCII description is shown whole.
    // A 10 MB one shows its first 4000 units followed by an ellipsis, and any character split at
    // the byte cut falls beyond left().
    const std::size_t headBytes = std::min<std::size_t>(whole.size(), 4 * kShownDescription + 4);
    const QString head = QString::fromUtf8(whole.data(), static_cast<qsizetype>(headBytes));
    shownDescription_ = headBytes == whole.size() && head.size() <= kShownDescription
                            ? head
                            : head.left(kShownDescription) + QChar(0x2026);
    // Once a new text is shown, a whole description saved by an earlier edit no longer applies.
    editedWhole_.reset();
    Edit1->setText(shownDescription_);
    // The caret is put at the start so the head of a long description is visible.
    Edit1->setCursorPosition(0);
}

// When the field shows a shortened description, the first edit saves the whole description. Any
// later text equal to the shown head, such as typing "x" and deleting it again, gives the document
// the saved whole back. Any other text replaces the description, including its hidden tail.
void TSequenceForm::DescriptionEdited(const QString& text) {
    const bool shortened = shownDescription_.endsWith(QChar(0x2026)) &&
                           document_->Description().size() > static_cast<std::size_t>(kShownDescription);
    if (shortened && !editedWhole_) editedWhole_ = document_->Description();
    // The flag stops DescriptionChanged from calling setText, which would move the user's caret
    // and drop editedWhole_.
    editingDescription_ = true;
    // Unless the user edited the shortened text, the whole description stands.
    if (editedWhole_ && text == shownDescription_)
        document_->SetDescription(*editedWhole_);
    else
        document_->SetDescription(text.toStdString());
    editingDescription_ = false;
}

// This is the document's callback; it refreshes the field only for changes made elsewhere.
void TSequenceForm::DescriptionChanged() {
    if (!editingDescription_) ShowDescription();
}

void TSequenceForm::ShowLength() {
    lengthShown_ = true;
    Label2->setText(QString::number(Memo2->length()));
}

// An empty argument means the editor's current text is filtered again. The filtered copy is built
// in full before setText replaces the text that the view may point into.
void TSequenceForm::SetSequenceText(std::string text) {
    std::string filtered = basepad::FilterSequence(text.empty() ? std::string_view(Memo2->text()) : text, Kind());
    Memo2->setText(std::move(filtered));
    UpdateLineNumbers();
    ShowLength();
}

void TSequenceForm::SetCircular(bool circular) { document_->SetCircular(circular); }

// This is the document's callback. It changes the length caption and passes the change on as
// circularChanged.
void TSequenceForm::CircularChanged(bool circular) {
    // The length's caption says it: "Circular DNA 4361 bp".
    Label1->setText(circular ? QStringLiteral("Circular DNA") : traits_.lengthCaption);
    emit circularChanged(circular);
}

// The report prints the editor's current text as the form's kind.
void TSequenceForm::FilePrintItemClick() { PrintSequenceReport(this, ReportOutput::Printer, Kind(), Memo2->text()); }

void TSequenceForm::FileExportPdfClick() { PrintSequenceReport(this, ReportOutput::Pdf, Kind(), Memo2->text()); }

void TSequenceForm::FilePrintPreviewClick() {
    PrintSequenceReport(this, ReportOutput::Preview, Kind(), Memo2->text());
}

void TSequenceForm::FilePrintSetup() {
    // The dialog edits the host's printer object itself, so the next print uses the chosen setup.
    QPrintDialog dialog(&Host().Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    AppPrompts().execDialog(&dialog);
}

void TSequenceForm::FileExit() { Host().ExitProgram(); }

void TSequenceForm::HelpAbout() { Host().ShowAbout(); }

void TSequenceForm::HelpContents() { Host().ShowHelp(); }

// Undo, redo and cut change the text, so the gutter and length label are refreshed after each.
void TSequenceForm::EditUndo() {
    Memo2->undo();
    UpdateLineNumbers();
    ShowLength();
}

void TSequenceForm::EditRedo() {
    Memo2->redo();
    UpdateLineNumbers();
    ShowLength();
}

void TSequenceForm::EditCut() {
    Memo2->cut();
    UpdateLineNumbers();
    ShowLength();
}

void TSequenceForm::EditCopy() { Memo2->copy(); }

void TSequenceForm::EditPaste() {
    // The paste filter cleans what comes from the clipboard; a result window
    // may still hold text from outside the alphabet, which a paste cleans too,
    // keeping the caret after the pasted residues.
    Memo2->paste();
    const std::string& text = Memo2->text();
    const SequenceKind kind = Kind();
    // When every character is in the kept alphabet, only the length needs updating.
    if (std::all_of(text.begin(), text.end(), [kind](char c) { return basepad::InKeptAlphabet(c, kind); })) {
        ShowLength();
        return;
    }
    // The new caret is the length the filter leaves of the text before the old caret. If the
    // filter keeps 4 of the 6 characters before a caret at 6, the caret ends at 4.
    const auto caret = static_cast<std::size_t>(Memo2->caretPosition());
    const std::int64_t newCaret =
        static_cast<std::int64_t>(basepad::FilterSequence(std::string_view(text).substr(0, caret), kind).size());
    // An empty argument filters the editor's own text and also refreshes the gutter and length;
    // the selection is then collapsed at the new caret.
    SetSequenceText({});
    Memo2->setSelection(newCaret, newCaret);
}

void TSequenceForm::Memo2Change() {
    UpdateLineNumbers();
    ShowLength();
}

// Returning false rejects the key, so only characters of the typed alphabet reach the sequence.
bool TSequenceForm::Memo2KeyPress(char key) { return basepad::InTypedAlphabet(key, Kind()); }

void TSequenceForm::Memo2KeyUp() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void TSequenceForm::Memo2MouseDown() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
    // Dragging is set after the selection labels are filled, so while the button is held
    // Memo2MouseMove changes only To and Length.
    Dragging = true;
}

void TSequenceForm::Memo2MouseMove(QPoint position) {
    if (!Dragging) return;
    // The offset is made one-based like SelectionFrom. Pressing at offset 9 gives From 10; moving
    // to offset 19 gives To 20 and Length 10.
    const std::int64_t to = Memo2->offsetAt(position) + 1;
    Label6->setText(QString::number(to));
    Label8->setText(QString::number(to - shownFrom_));
}

void TSequenceForm::Memo2MouseUp() {
    Dragging = false;
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void TSequenceForm::FormResize() {
    const int perRow = Memo2->residuesPerRow();
    const int visible = Memo2->visibleRows();
    // New row numbers, more rows on screen or taller rows (feature lanes):
    // the gutter must be rebuilt even if the first row and the row count
    // happen to stay the same.
    if (perRow != ResiduesPerRow || visible != VisibleRows || Memo2->rowHeight() != gutterRowHeight_)
        CachedRowCount = -1;
    gutterRowHeight_ = Memo2->rowHeight();
    ResiduesPerRow = perRow;
    VisibleRows = visible;
    UpdateLineNumbers();
    UpdateRuler();
}

// The ruler is rebuilt for the editor's current residues per row.
void TSequenceForm::UpdateRuler() { Label10->setText(RulerText(Memo2->residuesPerRow())); }

// The refill is skipped only when the first row and the row count match the cache and the count is
// not below the first row. A cached first row of 3 with a count of 2 is always refilled.
void TSequenceForm::UpdateLineNumbers() {
    const std::int64_t first = Memo2->firstVisibleRow();
    const std::int64_t count = Memo2->rowCount();
    if (first == CachedFirstRow && count == CachedRowCount && count >= first) return;
    FillGutter(Memo1, *Memo2, first, count, ResiduesPerRow, VisibleRows);
    CachedFirstRow = first;
    CachedRowCount = count;
}

// Positions shown to the user are one-based: an editor start of 9 reads as 10.
std::int64_t TSequenceForm::SelectionFrom() const { return Memo2->selectionStart() + 1; }

// A selection starting at 9 with length 5 gives From 10 and To 14. An empty selection at 9 gives
// From 10, To 10 and Length 0.
std::int64_t TSequenceForm::SelectionTo() const {
    const std::int64_t length = Memo2->selectionLength();
    return length == 0 ? SelectionFrom() : Memo2->selectionStart() + length;
}

void TSequenceForm::UpdateSelectionInfo() {
    // The From value is kept so that a mouse drag can compute its length without asking the
    // editor.
    shownFrom_ = SelectionFrom();
    Label4->setText(QString::number(shownFrom_));
    Label6->setText(QString::number(SelectionTo()));
    Label8->setText(QString::number(Memo2->selectionLength()));
}

void TSequenceForm::CloseWindow() {
    // Inside an MDI area the frame is closed, so the frame and the form go together; otherwise the
    // form closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Once closeApproved_ is set, closing skips the save prompt.
bool TSequenceForm::FormCloseQuery() { return closeApproved_ || ConfirmSave(); }

// The wheel over the gutter scrolls the editor; the gutter itself never
// scrolls away from the rows it numbers.
bool TSequenceForm::eventFilter(QObject* watched, QEvent* event) {
    // The wheel is sent to the editor's viewport and consumed, so the gutter never scrolls on its
    // own.
    if (watched == Memo1->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(Memo2->viewport(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSequenceForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The description field takes what the speed buttons leave.
    Edit1->setGeometry(280, 8, std::max(40, width() - 296), Edit1->height());
}

void TSequenceForm::closeEvent(QCloseEvent* event) {
    // Both the close button and CloseWindow come here, so unsaved changes are always checked
    // first.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
