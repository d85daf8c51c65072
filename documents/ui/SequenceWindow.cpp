/*
 * Builds and runs the form of one sequence window: a speed bar with the description field, a panel
 * of length and selection figures, a column ruler, a line-number gutter beside the editor in a
 * splitter, and a status line. A SequenceDocument of the traits' kind is made here, handed to the
 * editor, and given this window as a listener. Editor signals go to the Memo2 handlers, which
 * refresh the figures and the gutter; the gutter is refilled only when its cached first row or row
 * count no longer holds. The description field edits the document in place, and a flag keeps the
 * window's own edits from being shown back into the field while the user types.
 */
#include "documents/ui/SequenceWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "documents/ui/SequenceGutter.h"
#include "documents/ui/SequenceIcons.h"
#include "documents/ui/SequenceRuler.h"
#include "platform/Accessibility.h"
#include "platform/Prompts.h"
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

// A width of 0 or less leaves the label free to size itself.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int width = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (width > 0) label->setFixedWidth(width);
    return label;
}

// A boxed label that shows a number: centred on a plain background.
void ShowAsValue(QLabel* label, const QColor& background) {
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
}

}  // namespace

// BuildControls must run before BuildSharedActions, which connects the speed buttons it creates,
// and the listener is added last so that document callbacks find every widget already built.
SequenceWindow::SequenceWindow(const SequenceFormTraits& traits, QWidget* parent)
    : QWidget(parent),
      OpenDialog(traits.openDialog),
      SaveDialog(traits.saveDialog),
      traits_(traits),
      document_(std::make_shared<basepad::SequenceDocument>(traits.kind)) {
    setWindowTitle(traits_.designedCaption);
    BuildControls();
    BuildSharedActions();
    document_->AddListener(this);
}

// Removes this window from the document's listeners before the window is destroyed.
SequenceWindow::~SequenceWindow() { document_->RemoveListener(this); }

// Stacks the parts top to bottom with no margins or spacing: speed bar, figure panel, ruler, the
// gutter and editor inside a splitter, and the status line.
void SequenceWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFixedHeight(33);
    QToolButton** buttons[] = {&NewButton, &OpenButton, &SaveAsButton, &PrintButton, &ExitButton,
                               &UndoButton, &CutButton, &CopyButton, &PasteButton, &HelpButton};
    // Fixed x positions of 24 pixels apart, with 4 more at each group break: Exit starts at 108
    // rather than 104, and Undo and Help do the same.
    const int lefts[] = {8, 32, 56, 80, 108, 136, 160, 184, 208, 236};
    const char* hints[] = {"New|", "Open|", "Save As|", "Print|", "Exit|",
                           "Undo|", "Cut|", "Copy|", "Paste|", "Help|"};
    for (int i = 0; i < 10; ++i) {
        auto* button = new QToolButton(SpeedBar);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        button->setGeometry(lefts[i], 4, 25, 25);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The tooltip is the text before the bar: "Save As|" gives "Save As".
        button->setToolTip(QString::fromLatin1(hints[i]).section(u'|', 0, 0));
        // Button i gets picture i + 1, the same numbering SpeedButtonIcon counts from.
        button->setIcon(SpeedButtonIcon(i + 1));
        *buttons[i] = button;
    }
    DescriptionEdit = new QLineEdit(SpeedBar);
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    // Starts at x 280, past the last button, which ends at 261; PlaceDescription sets its width
    // later.
    DescriptionEdit->setGeometry(280, 8, 329, 21);
    // A file dropped on the window opens like any other; it is not text for
    // the description.
    DescriptionEdit->setAcceptDrops(false);
    connect(DescriptionEdit, &QLineEdit::textEdited, this, &SequenceWindow::DescriptionEdited);
    HeaderButton = new QToolButton(SpeedBar);
    HeaderButton->setObjectName(QStringLiteral("HeaderButton"));
    HeaderButton->setText(QStringLiteral("Header..."));
    HeaderButton->setToolTip(QStringLiteral("The record's whole GenBank header"));
    HeaderButton->setFocusPolicy(Qt::TabFocus);
    // Stays hidden until ShowDescription finds a header that starts with LOCUS.
    HeaderButton->hide();
    connect(HeaderButton, &QToolButton::clicked, this, &SequenceWindow::ShowHeader);
    layout->addWidget(SpeedBar);

    InfoPanel = new QWidget(this);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    LengthCaption = MakeLabel(InfoPanel, "LengthCaption", traits_.lengthCaption);
    QFont bold = LengthCaption->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    LengthCaption->setFont(bold);
    LengthValue = MakeLabel(InfoPanel, "LengthValue", {});
    LengthValue->setFont(bold);
    // The total length is the only figure in red text on white; the other three take another
    // background below.
    ShowAsValue(LengthValue, Qt::white);
    {
        QPalette red = LengthValue->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        LengthValue->setPalette(red);
    }
    UnitLabel = MakeLabel(InfoPanel, "UnitLabel", traits_.unit);
    UnitLabel->setFont(bold);
    FromCaption = MakeLabel(InfoPanel, "FromCaption", QStringLiteral("Selection From"));
    FromValue = MakeLabel(InfoPanel, "FromValue", {});
    ToCaption = MakeLabel(InfoPanel, "ToCaption", QStringLiteral("To"));
    ToValue = MakeLabel(InfoPanel, "ToValue", {});
    SelectionLengthCaption = MakeLabel(InfoPanel, "SelectionLengthCaption", QStringLiteral("Length"));
    SelectionLengthValue = MakeLabel(InfoPanel, "SelectionLengthValue", {});
    // The three selection figures take the window palette's HighlightedText colour as their
    // background.
    for (QLabel* value : {FromValue, ToValue, SelectionLengthValue}) ShowAsValue(value, palette().color(QPalette::HighlightedText));
    // Wide enough for the largest number a label shows (a sequence of
    // hundreds of megabases) in the font it really gets, never less than
    // designed.
    const std::pair<QLabel*, int> designedWidths[] = {{LengthValue, 73}, {FromValue, 49}, {ToValue, 49}, {SelectionLengthValue, 65}};
    for (const auto& [label, designed] : designedWidths)
        label->setFixedWidth(std::max(designed, label->fontMetrics().horizontalAdvance(QStringLiteral("999999999")) + 2));
    // Three groups in a row as designed, spaced by the real text widths; in a
    // narrow window the groups wrap onto a second row rather than being cut.
    auto* labels = new FlowLayout(InfoPanel, 8, 4);
    labels->setContentsMargins(6, 7, 6, 7);
    // Each group becomes one widget, so the flow layout wraps whole groups and never separates a
    // caption from its figure.
    const auto group = [&](std::initializer_list<QLabel*> members) {
        auto* box = new QWidget(InfoPanel);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        for (QLabel* label : members) row->addWidget(label);
        labels->addWidget(box);
    };
    // Screen readers hear each figure under its caption.
    for (const auto& [caption, figure] : {std::pair{LengthCaption, LengthValue}, std::pair{FromCaption, FromValue},
                                          std::pair{ToCaption, ToValue},
                                          std::pair{SelectionLengthCaption, SelectionLengthValue}})
        CaptionFigure(caption, figure);
    group({LengthCaption, LengthValue, UnitLabel});
    group({FromCaption, FromValue, ToCaption, ToValue});
    group({SelectionLengthCaption, SelectionLengthValue});
    // Ignored horizontally, so the panel never sets the window's smallest width; the flow layout
    // wraps instead.
    InfoPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(InfoPanel);

    // The editor gets the same shared document that this window listens to.
    Editor = new SequenceEditor(document_, this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFrameShape(QFrame::NoFrame);
    const QSize cell = Editor->cellSize();

    Ruler = new RulerLabel(Editor, this);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    // Eight spaces paint nothing; the real numbering arrives when UpdateRuler runs from FormCreate
    // or FormResize.
    Ruler->setText(QStringLiteral("        "));
    // The ruler takes no clicks or focus; its colour comes from paintEvent, which always uses the
    // Disabled text colour.
    Ruler->setEnabled(false);
    Ruler->setAutoFillBackground(true);
    {
        QPalette yellow = Ruler->palette();
        yellow.setColor(QPalette::Window, Qt::yellow);
        Ruler->setPalette(yellow);
    }
    // At least 16 pixels tall, or one editor cell if that is taller.
    Ruler->setFixedHeight(std::max(16, cell.height()));
    // The ruler is wider than any window; it must not widen the window.
    Ruler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(Ruler);

    LineNumbers = new QTextEdit(this);
    LineNumbers->setObjectName(QStringLiteral("LineNumbers"));
    // The gutter is only a display: FillGutter writes its text and its wheel events go to the
    // editor through eventFilter.
    LineNumbers->setReadOnly(true);
    LineNumbers->setFrameShape(QFrame::NoFrame);
    LineNumbers->setFont(Editor->font());
    LineNumbers->setLineWrapMode(QTextEdit::NoWrap);
    LineNumbers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LineNumbers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LineNumbers->setAcceptRichText(false);
    LineNumbers->document()->setDocumentMargin(0);
    // Eight cells is the smallest width FillGutter ever gives, so the first fill does not make it
    // narrower.
    LineNumbers->setFixedWidth(8 * cell.width());
    LineNumbers->viewport()->installEventFilter(this);
    LineNumbers->setAcceptDrops(false);

    auto* editorRows = new QWidget(this);
    auto* rows = new QHBoxLayout(editorRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(LineNumbers);
    // Only the editor stretches; the gutter keeps the fixed width FillGutter gives it.
    rows->addWidget(Editor, 1);
    EditorSplit = new QSplitter(Qt::Vertical, this);
    EditorSplit->setObjectName(QStringLiteral("EditorSplit"));
    // Children cannot be collapsed, so the editor rows can never be dragged to zero height.
    EditorSplit->setChildrenCollapsible(false);
    EditorSplit->addWidget(editorRows);
    RememberSplitter(EditorSplit, QStringLiteral("Splitters/SequenceWindow"));
    layout->addWidget(EditorSplit, 1);

    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFixedHeight(23);
    StatusLine->setSizeGripEnabled(false);
    layout->addWidget(StatusLine);

    // The editor asks this window about each typed character; Memo2KeyPress accepts only the typed
    // alphabet of the window's kind.
    Editor->setKeyFilter([this](char key) { return Memo2KeyPress(key); });
    const SequenceKind kind = traits_.kind;
    // The kind is captured by value, so the paste filter does not reach back into this window.
    Editor->setPasteFilter([kind](std::string_view text) { return basepad::FilterSequence(text, kind); });
    connect(Editor, &SequenceEditor::textChanged, this, &SequenceWindow::Memo2Change);
    connect(Editor, &SequenceEditor::keyReleased, this, &SequenceWindow::Memo2KeyUp);
    connect(Editor, &SequenceEditor::mousePressed, this, &SequenceWindow::Memo2MouseDown);
    connect(Editor, &SequenceEditor::mouseMoved, this, &SequenceWindow::Memo2MouseMove);
    connect(Editor, &SequenceEditor::mouseReleased, this, &SequenceWindow::Memo2MouseUp);
    // The gutter follows the editor whenever its rows move.
    connect(Editor, &SequenceEditor::firstVisibleRowChanged, this, &SequenceWindow::UpdateLineNumbers);
    // A new layout can change the residues per row, the visible rows or the row height, all of
    // which FormResize checks.
    connect(Editor, &SequenceEditor::layoutChanged, this, &SequenceWindow::FormResize);

    // The editor is the active control: typing goes into the sequence.
    setFocusProxy(Editor);
}

// The action is added to the window itself, so its shortcut works even when it is not in any menu;
// a null menu is allowed.
QAction* SequenceWindow::AddCommand(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    // Shortcuts act only in the window that has the focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    if (menu) menu->addAction(action);
    return action;
}

void SequenceWindow::AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

// The menu is only collected in menuBarActions_ and is not placed on any bar here.
QMenu* SequenceWindow::AddMenu(const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(QLatin1String(name));
    menuBarActions_ << menu->menuAction();
    return menu;
}

void SequenceWindow::AddMenuBarAction(QAction* action) { menuBarActions_ << action; }

// Appends to the end of FileMenu, so it has to be called after the items meant to stand above
// Print and Exit.
void SequenceWindow::AddPrintAndExit() {
    AddSeparator(FileMenu, "FilePrintSeparator");
    FileMenu->addAction(FilePrintItem);
    FileMenu->addAction(FilePrintPreviewItem);
    FileMenu->addAction(FileExportPdfItem);
    FileMenu->addAction(FilePrintSetupItem);
    AddSeparator(FileMenu, "FileExitSeparator");
    FileMenu->addAction(FileExitItem);
}

void SequenceWindow::AddClipboardCommands() {
    AddSeparator(EditMenu, "EditClipboardSeparator");
    EditMenu->addAction(EditCutItem);
    EditMenu->addAction(EditCopyItem);
    EditMenu->addAction(EditPasteItem);
}

void SequenceWindow::BuildSharedActions() {
    // The two menus start empty; the commands below go into them only through AddPrintAndExit,
    // AddClipboardCommands or the caller's own calls.
    FileMenu = AddMenu("FileMenu", QStringLiteral("&File"));
    EditMenu = AddMenu("EditMenu", QStringLiteral("&Edit"));
    // The subclass puts these into its menus in its own order.
    FileNewItem = AddCommand(nullptr, "FileNewItem", QStringLiteral("&New"), QStringLiteral("Create a new file"));
    FileNewItem->setShortcuts(QKeySequence::New);
    FileOpenItem =
        AddCommand(nullptr, "FileOpenItem", QStringLiteral("&Open..."), QStringLiteral("Open an existing file"));
    FileOpenItem->setShortcuts(QKeySequence::Open);
    // Picking an entry of this menu passes its path to ReopenFile.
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
    // Copy gets the single Ctrl+C key rather than the platform's list of copy keys.
    EditCopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteItem = AddCommand(nullptr, "EditPasteItem", QStringLiteral("&Paste"),
                               QStringLiteral("Paste contents of clipboard"));
    // The key every other program pastes with comes first, so the menu shows
    // it; Ctrl+P stays as the window has always had it.
    EditPasteItem->setShortcuts({QKeySequence(QKeySequence::Paste), QKeySequence(Qt::CTRL | Qt::Key_P)});
    FindItem = AddCommand(nullptr, "FindItem", QStringLiteral("F&ind..."));
    FindItem->setShortcuts(QKeySequence::Find);
    // Find starts disabled; nothing in this file enables it or connects it.
    FindItem->setEnabled(false);

    ConnectCommand(FileNewItem, &QAction::triggered, this, &SequenceWindow::FileNew);
    ConnectCommand(FileOpenItem, &QAction::triggered, this, &SequenceWindow::FileOpen);
    ConnectCommand(FileSaveItem, &QAction::triggered, this, &SequenceWindow::FileSave);
    ConnectCommand(FileSaveAsItem, &QAction::triggered, this, &SequenceWindow::FileSaveAs);
    ConnectCommand(FilePrintItem, &QAction::triggered, this, &SequenceWindow::FilePrintItemClick);
    ConnectCommand(FileExportPdfItem, &QAction::triggered, this, &SequenceWindow::FileExportPdfClick);
    ConnectCommand(FilePrintPreviewItem, &QAction::triggered, this, &SequenceWindow::FilePrintPreviewClick);
    ConnectCommand(FilePrintSetupItem, &QAction::triggered, this, &SequenceWindow::FilePrintSetup);
    ConnectCommand(FileExitItem, &QAction::triggered, this, &SequenceWindow::FileExit);
    ConnectCommand(EditUndoItem, &QAction::triggered, this, &SequenceWindow::EditUndo);
    ConnectCommand(EditRedoItem, &QAction::triggered, this, &SequenceWindow::EditRedo);
    ConnectCommand(EditCutItem, &QAction::triggered, this, &SequenceWindow::EditCut);
    ConnectCommand(EditCopyItem, &QAction::triggered, this, &SequenceWindow::EditCopy);
    ConnectCommand(EditPasteItem, &QAction::triggered, this, &SequenceWindow::EditPaste);

    // The buttons call the same handlers as the menu commands, so both take the same path.
    ConnectCommand(NewButton, &QToolButton::clicked, this, &SequenceWindow::FileNew);
    ConnectCommand(OpenButton, &QToolButton::clicked, this, &SequenceWindow::FileOpen);
    ConnectCommand(SaveAsButton, &QToolButton::clicked, this, &SequenceWindow::FileSaveAs);
    // Print runs File > Print and follows its state.
    connect(PrintButton, &QToolButton::clicked, FilePrintItem, &QAction::trigger);
    // Print's button follows the action's state from then on, and the line after it copies the
    // current state, since enabledChanged fires only on a change.
    connect(FilePrintItem, &QAction::enabledChanged, PrintButton, &QWidget::setEnabled);
    PrintButton->setEnabled(FilePrintItem->isEnabled());
    ConnectCommand(ExitButton, &QToolButton::clicked, this, &SequenceWindow::FileExit);
    ConnectCommand(UndoButton, &QToolButton::clicked, this, &SequenceWindow::EditUndo);
    ConnectCommand(CutButton, &QToolButton::clicked, this, &SequenceWindow::EditCut);
    ConnectCommand(CopyButton, &QToolButton::clicked, this, &SequenceWindow::EditCopy);
    ConnectCommand(PasteButton, &QToolButton::clicked, this, &SequenceWindow::EditPaste);
    ConnectCommand(HelpButton, &QToolButton::clicked, this, &SequenceWindow::HelpContents);
}

// UpdateRuler reads the editor's own residues per row, not the field set just after it; the fields
// then get their starting values before the first gutter fill.
void SequenceWindow::FormCreate() {
    UpdateRuler();
    ResiduesPerRow = 60;
    CachedRowCount = 0;
    CachedFirstRow = 0;
    VisibleRows = 20;
    // With an empty editor, first row 0 and row count 0, the cache just set already matches, so
    // this call leaves the gutter as it is.
    UpdateLineNumbers();
}

bool SequenceWindow::IsModified() const { return Editor->isModified(); }

void SequenceWindow::SetModified(bool modified) { Editor->setModified(modified); }

// Empty means the editor holds no residues, whatever the description says.
bool SequenceWindow::IsEmpty() const { return Editor->length() == 0; }

QString SequenceWindow::Description() const { return QString::fromStdString(document_->Description()); }

// The flag stops DescriptionChanged from redisplaying during the document update; ShowDescription
// then runs once, explicitly.
void SequenceWindow::SetDescription(const QString& description) {
    editingDescription_ = true;
    document_->SetDescription(description.toStdString());
    editingDescription_ = false;
    ShowDescription();
}

namespace {

// Where the DEFINITION of a GenBank header stands in it (its text after the
// keyword, continuation lines included), or nothing for any other text.
std::optional<std::pair<std::size_t, std::size_t>> DefinitionSpan(const std::string& header) {
    // Only text that starts with LOCUS, at its very first character, counts as a GenBank header.
    if (!header.starts_with("LOCUS")) return std::nullopt;
    const std::size_t key = header.find("\nDEFINITION");
    if (key == std::string::npos) return std::nullopt;
    // Eleven skips the newline and the ten letters of DEFINITION, and the loop after it skips the
    // spaces before the text.
    std::size_t from = key + 11;
    while (from < header.size() && header[from] == ' ') ++from;
    std::size_t to = header.find('\n', from);
    while (to != std::string::npos && to + 1 < header.size() && header[to + 1] == ' ') to = header.find('\n', to + 1);
    // With no newline after the definition, the span runs to the end of the header.
    return std::pair{from, to == std::string::npos ? header.size() : to};
}

}  // namespace

void SequenceWindow::ShowDescription() {
    // A GenBank record shows its definition; the header is behind a button.
    if (const auto span = DefinitionSpan(document_->Description())) {
        const std::string& header = document_->Description();
        shownDescription_ = QString::fromUtf8(header.data() + span->first,
                                              static_cast<qsizetype>(span->second - span->first))
                                .simplified();
        // The field now shows the definition, so the saved whole description of a shortened field
        // no longer applies.
        editedWhole_.reset();
        DescriptionEdit->setText(shownDescription_);
        DescriptionEdit->setCursorPosition(0);
        // The button is shown and the field is placed again only on the first definition, not on
        // every refresh.
        if (HeaderButton && HeaderButton->isHidden()) {
            HeaderButton->show();
            PlaceDescription();
        }
        return;
    }
    // A header without a DEFINITION is shown as it is, and behind the button too.
    const bool header = document_->Description().starts_with("LOCUS");
    // Visibility changes only when it differs from whether this is a header, so the field is
    // placed again only on a real change.
    if (HeaderButton && HeaderButton->isHidden() == header) {
        HeaderButton->setVisible(header);
        PlaceDescription();
    }
    // Only the head of a long description is turned into text for the field.
    const std::string& whole = document_->Description();
    // A character takes at most four UTF-8 bytes, so this head decodes to more than
    // kShownDescription characters whenever the text is longer, and a character cut at the byte
    // limit falls outside the part shown.
    const std::size_t headBytes = std::min<std::size_t>(whole.size(), 4 * kShownDescription + 4);
    const QString head = QString::fromUtf8(whole.data(), static_cast<qsizetype>(headBytes));
    // Shown whole only if every byte was taken and it fits the limit; otherwise the first
    // kShownDescription characters are shown with an ellipsis.
    shownDescription_ = headBytes == whole.size() && head.size() <= kShownDescription
                            ? head
                            : head.left(kShownDescription) + QChar(0x2026);
    editedWhole_.reset();
    DescriptionEdit->setText(shownDescription_);
    DescriptionEdit->setCursorPosition(0);
}

// Runs on each edit the user makes in the field, not on setText, so showing a description never
// writes it back.
void SequenceWindow::DescriptionEdited(const QString& text) {
    // The definition edited in place: the rest of the header stays.
    if (const auto span = DefinitionSpan(document_->Description())) {
        std::string header = document_->Description();
        // The span is found again in the current header each time, so the typed text replaces only
        // the definition, and a definition over several lines becomes one line.
        header.replace(span->first, span->second - span->first, text.toStdString());
        editingDescription_ = true;
        document_->SetDescription(std::move(header));
        editingDescription_ = false;
        return;
    }
    const bool shortened = shownDescription_.endsWith(QChar(0x2026)) &&
                           document_->Description().size() > static_cast<std::size_t>(kShownDescription);
    // The whole description is saved on the first edit of a shortened field and kept until
    // ShowDescription resets it.
    if (shortened && !editedWhole_) editedWhole_ = document_->Description();
    editingDescription_ = true;
    // Unless the user edited the shortened text, the whole description stands.
    if (editedWhole_ && text == shownDescription_)
        document_->SetDescription(*editedWhole_);
    else
        document_->SetDescription(text.toStdString());
    editingDescription_ = false;
}

// Opens a modal, read-only view of the whole description, unwrapped and in the system's
// fixed-width font; Close rejects it.
void SequenceWindow::ShowHeader() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("HeaderDialog"));
    dialog.setWindowTitle(QStringLiteral("Header of %1").arg(windowTitle()));
    auto* text = new QPlainTextEdit(QString::fromStdString(document_->Description()), &dialog);
    text->setObjectName(QStringLiteral("HeaderText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(720, 480);
    AppPrompts().execDialog(&dialog);
}

// In an 800-pixel window with a 70-pixel header button, the button spans 714 to 784 and the field
// runs from 280 with width 430.
void SequenceWindow::PlaceDescription() {
    // The description field takes what the speed buttons (and the header
    // button, when it shows) leave.
    if (!DescriptionEdit) return;
    // Returns at once when called before BuildControls has made the field.
    int right = width() - 16;
    if (HeaderButton && !HeaderButton->isHidden()) {
        const int button = HeaderButton->sizeHint().width();
        HeaderButton->setGeometry(right - button, 6, button, 25);
        right -= button + 4;
    }
    // The field keeps at least 40 pixels, even in a window too narrow for it.
    DescriptionEdit->setGeometry(280, 8, std::max(40, right - 280), DescriptionEdit->height());
}

void SequenceWindow::DescriptionChanged() {
    // The flag is set only while this window itself writes the description, so only changes made
    // elsewhere are shown again.
    if (!editingDescription_) ShowDescription();
}

void SequenceWindow::ShowLength() {
    lengthShown_ = true;
    // The figure is the editor's residue count, not the length of the description or the
    // selection.
    LengthValue->setText(QString::number(Editor->length()));
}

// An empty argument refilters the editor's current text instead of clearing it; either way only
// the kind's alphabet reaches the editor.
void SequenceWindow::SetSequenceText(std::string text) {
    std::string filtered = basepad::FilterSequence(text.empty() ? std::string_view(Editor->text()) : text, Kind());
    Editor->setText(std::move(filtered));
    UpdateLineNumbers();
    ShowLength();
}

void SequenceWindow::SetCircular(bool circular) { document_->SetCircular(circular); }

void SequenceWindow::CircularChanged(bool circular) {
    // The length's caption says it: "Circular DNA 4361 bp".
    LengthCaption->setText(circular ? QStringLiteral("Circular DNA") : traits_.lengthCaption);
    // The caption changes before the signal is emitted, so whoever receives it sees the new
    // caption.
    emit circularChanged(circular);
}

// Printing, preview and PDF all report the editor's current text with the window's kind, on the
// host's one printer.
void SequenceWindow::FilePrintItemClick() { PrintSequenceReport(this, Host().Printer(), ReportOutput::Printer, Kind(), Editor->text()); }

void SequenceWindow::FileExportPdfClick() { PrintSequenceReport(this, Host().Printer(), ReportOutput::Pdf, Kind(), Editor->text()); }

void SequenceWindow::FilePrintPreviewClick() {
    PrintSequenceReport(this, Host().Printer(), ReportOutput::Preview, Kind(), Editor->text());
}

void SequenceWindow::FilePrintSetup() {
    // The setup dialog edits the host's printer, so its settings reach every later print from any
    // window.
    QPrintDialog dialog(&Host().Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    AppPrompts().execDialog(&dialog);
}

void SequenceWindow::FileExit() { Host().ExitProgram(); }

void SequenceWindow::HelpAbout() { Host().ShowAbout(); }

void SequenceWindow::HelpContents() { Host().ShowHelp(); }

// Undo, redo and cut refresh the gutter and the length themselves, right after the editor changes.
void SequenceWindow::EditUndo() {
    Editor->undo();
    UpdateLineNumbers();
    ShowLength();
}

void SequenceWindow::EditRedo() {
    Editor->redo();
    UpdateLineNumbers();
    ShowLength();
}

void SequenceWindow::EditCut() {
    Editor->cut();
    UpdateLineNumbers();
    ShowLength();
}

void SequenceWindow::EditCopy() { Editor->copy(); }

// When every character after the paste is in the kept alphabet, only the length is refreshed.
void SequenceWindow::EditPaste() {
    // The paste filter cleans what comes from the clipboard; a result window
    // may still hold text from outside the alphabet, which a paste cleans too,
    // keeping the caret after the pasted residues.
    Editor->paste();
    const std::string& text = Editor->text();
    const SequenceKind kind = Kind();
    if (std::all_of(text.begin(), text.end(), [kind](char c) { return basepad::InKeptAlphabet(c, kind); })) {
        ShowLength();
        return;
    }
    const auto caret = static_cast<std::size_t>(Editor->caretPosition());
    const std::int64_t newCaret =
        static_cast<std::int64_t>(basepad::FilterSequence(std::string_view(text).substr(0, caret), kind).size());
    // An empty argument refilters the whole editor text, which also refreshes the gutter and the
    // length.
    SetSequenceText({});
    Editor->setSelection(newCaret, newCaret);
}

// Runs on every text change of the editor, typed, pasted or set.
void SequenceWindow::Memo2Change() {
    UpdateLineNumbers();
    ShowLength();
}

// Typed keys are checked against the typed alphabet, while pastes use the kept alphabet.
bool SequenceWindow::Memo2KeyPress(char key) { return basepad::InTypedAlphabet(key, Kind()); }

void SequenceWindow::Memo2KeyUp() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void SequenceWindow::Memo2MouseDown() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
    // Dragging is set after the figures are refreshed, so shownFrom_ holds the press position for
    // the moves that follow.
    Dragging = true;
}

void SequenceWindow::Memo2MouseMove(QPoint position) {
    // Moves without a held button change nothing.
    if (!Dragging) return;
    // The 1-based position under the pointer, shown live with a length counted from the start
    // recorded at the press.
    const std::int64_t to = Editor->offsetAt(position) + 1;
    ToValue->setText(QString::number(to));
    SelectionLengthValue->setText(QString::number(to - shownFrom_));
}

void SequenceWindow::Memo2MouseUp() {
    Dragging = false;
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void SequenceWindow::FormResize() {
    const int perRow = Editor->residuesPerRow();
    const int visible = Editor->visibleRows();
    // New row numbers, more rows on screen or taller rows (feature lanes):
    // the gutter must be rebuilt even if the first row and the row count
    // happen to stay the same.
    if (perRow != ResiduesPerRow || visible != VisibleRows || Editor->rowHeight() != gutterRowHeight_)
        CachedRowCount = -1;
    // The new values are stored after the comparison, so the next resize compares against this
    // one.
    gutterRowHeight_ = Editor->rowHeight();
    ResiduesPerRow = perRow;
    VisibleRows = visible;
    UpdateLineNumbers();
    UpdateRuler();
}

void SequenceWindow::UpdateRuler() { Ruler->setText(RulerText(Editor->residuesPerRow())); }

void SequenceWindow::UpdateLineNumbers() {
    const std::int64_t first = Editor->firstVisibleRow();
    const std::int64_t count = Editor->rowCount();
    // A refill is skipped only when both the first row and the row count are unchanged and the
    // first row is not past the end.
    if (first == CachedFirstRow && count == CachedRowCount && count >= first) return;
    FillGutter(LineNumbers, *Editor, first, count, ResiduesPerRow, VisibleRows);
    CachedFirstRow = first;
    CachedRowCount = count;
}

// Selection starts are 0-based in the editor and 1-based on screen: start 9 shows as 10.
std::int64_t SequenceWindow::SelectionFrom() const { return Editor->selectionStart() + 1; }

std::int64_t SequenceWindow::SelectionTo() const {
    const std::int64_t length = Editor->selectionLength();
    // The end is inclusive: start 9 and length 5 show 10 to 14, and an empty selection at 9 shows
    // 10 to 10.
    return length == 0 ? SelectionFrom() : Editor->selectionStart() + length;
}

void SequenceWindow::UpdateSelectionInfo() {
    // The start is kept for Memo2MouseMove, which shows lengths counted from it during a drag.
    shownFrom_ = SelectionFrom();
    FromValue->setText(QString::number(shownFrom_));
    ToValue->setText(QString::number(SelectionTo()));
    SelectionLengthValue->setText(QString::number(Editor->selectionLength()));
}

void SequenceWindow::CloseWindow() {
    // Inside an MDI area the frame is closed, so the subwindow goes with it; without a frame the
    // widget closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Once closing has been approved, the save question is not asked again.
bool SequenceWindow::FormCloseQuery() { return closeApproved_ || ConfirmSave(); }

// The wheel over the gutter scrolls the editor; the gutter itself never
// scrolls away from the rows it numbers.
bool SequenceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LineNumbers->viewport() && event->type() == QEvent::Wheel) {
        // The same event object goes to the editor's viewport, and returning true keeps the gutter
        // from scrolling as well.
        QCoreApplication::sendEvent(Editor->viewport(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Coming back to the window (from another window or another program) is
// when a change on disk is told of.
bool SequenceWindow::event(QEvent* event) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (event->type() == QEvent::WindowActivate) {
        // The frame's activation reaches every window; only the active one asks.
        if (!frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame) QueueFileCheck();
    } else if (event->type() == QEvent::ParentChange && frame) {
        // ParentChange can arrive more than once, and UniqueConnection keeps the frame's
        // activation from queuing the file check twice.
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &SequenceWindow::QueueFileCheck,
                Qt::UniqueConnection);
    }
    return QWidget::event(event);
}

void SequenceWindow::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so width() already holds the new size when the field is placed.
    QWidget::resizeEvent(event);
    PlaceDescription();
}

void SequenceWindow::closeEvent(QCloseEvent* event) {
    // FormCloseQuery decides: the close goes ahead only if it returns true, otherwise the window
    // stays open.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
