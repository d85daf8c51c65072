#include "documents/SequenceForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "documents/RecordForm.h"
#include "platform/FormHost.h"
#include "platform/Errors.h"
#include "documents/Topology.h"
#include "widgets/FlowLayout.h"
#include "widgets/SequenceEditor.h"

using basepad::SequenceKind;

namespace {

// A GenBank genome's description is its whole feature table, megabytes long;
// a line edit lays out every character it holds, so it shows only the head.
constexpr qsizetype kShownDescription = 4000;

const QString kUntitled = QStringLiteral("Untitled");

// The column ruler: the text of 10, 20, ... placed so that the last digit of
// n stands above residue n of a row, at the editor's real cell width.
class RulerLabel final : public QLabel {
public:
    RulerLabel(SequenceEditor* editor, QWidget* parent) : QLabel(parent), editor_(editor) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(editor_->font());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        const int cellWidth = editor_->cellSize().width();
        // Character 8 of the text stands above the editor's first column.
        const int left = mapFromGlobal(editor_->viewport()->mapToGlobal(QPoint(0, 0))).x() - 8 * cellWidth;
        const QString ruler = text();
        for (qsizetype i = 0; i < ruler.size(); ++i) {
            if (ruler[i] == u' ') continue;
            const QRect cell(left + static_cast<int>(i) * cellWidth, 0, cellWidth, height());
            painter.drawText(cell, Qt::AlignCenter, QString(ruler[i]));
        }
    }

private:
    SequenceEditor* editor_;
};

QIcon DrawnIcon(int button) {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 90);
    const QColor paper(250, 250, 240);
    const QColor accent(30, 110, 190);
    p.setPen(QPen(ink, 1.2));
    const auto page = [&](QRectF r) {
        p.setBrush(paper);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (button) {
    case 1:  // New
        page({4.5, 2.5, 10, 13});
        break;
    case 2:  // Open
        p.setBrush(QColor(235, 200, 90));
        p.drawRect(QRectF(2.5, 5.5, 13, 9));
        p.drawRect(QRectF(2.5, 3.5, 5, 2));
        break;
    case 3:  // Save As
        p.setBrush(accent);
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        page({5.5, 2.5, 7, 5});
        break;
    case 4:  // Print
        page({5.5, 2.5, 7, 5});
        p.setBrush(QColor(170, 170, 180));
        p.drawRect(QRectF(2.5, 7.5, 13, 6));
        page({5.5, 11.5, 7, 4});
        break;
    case 5:  // Exit
        p.drawRect(QRectF(3.5, 2.5, 8, 13));
        p.setPen(QPen(QColor(190, 40, 40), 2));
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(13, 6), QPointF(16, 9));
        p.drawLine(QPointF(13, 12), QPointF(16, 9));
        break;
    case 6: {  // Undo
        QPainterPath arc;
        arc.moveTo(4, 8);
        arc.cubicTo(8, 2, 16, 5, 14, 14);
        p.setPen(QPen(accent, 2));
        p.drawPath(arc);
        p.drawLine(QPointF(4, 8), QPointF(4, 3.5));
        p.drawLine(QPointF(4, 8), QPointF(8.5, 8));
        break;
    }
    case 7:  // Cut
        p.drawEllipse(QRectF(2.5, 11.5, 5, 5));
        p.drawEllipse(QRectF(10.5, 11.5, 5, 5));
        p.drawLine(QPointF(6, 12), QPointF(13, 2));
        p.drawLine(QPointF(12, 12), QPointF(5, 2));
        break;
    case 8:  // Copy
        page({2.5, 2.5, 9, 11});
        page({6.5, 5.5, 9, 11});
        break;
    case 9:  // Paste
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(2.5, 3.5, 11, 13));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(5.5, 1.5, 5, 3));
        page({7.5, 7.5, 8, 9});
        break;
    case 10:  // About
        p.setBrush(accent);
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
        p.drawText(QRectF(2, 2, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

// The file-name part of a path: after the last directory separator or drive colon.
QString FileNamePart(const QString& path) {
    const qsizetype cut = std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}

// A file this program wrote: saving over it loses nothing.
bool IsNativeText(std::string_view text) { return text.starts_with("Created by Basepad, Date: "); }

// Up to this many records open a window each; more go through the record list.
constexpr std::size_t kRecordsWithoutList = 5;

QString DateTimeText(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    QString text = locale.toString(now.date(), QLocale::ShortFormat);
    const QTime time = now.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u' ' + locale.toString(time, QLocale::LongFormat);
    return text;
}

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

TSequenceForm::TSequenceForm(const SequenceFormTraits& traits, QWidget* parent)
    : QWidget(parent), OpenDialog1(traits.openDialog), SaveDialog(traits.saveDialog), traits_(traits) {
    setWindowTitle(traits_.designedCaption);
    BuildControls();
    BuildSharedActions();
}

TSequenceForm::~TSequenceForm() = default;

void TSequenceForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFixedHeight(33);
    QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5,
                               &SpeedButton6, &SpeedButton7, &SpeedButton8, &SpeedButton9, &SpeedButton10};
    const int lefts[] = {8, 32, 56, 80, 108, 136, 160, 184, 208, 236};
    const char* hints[] = {"New|", "Open|", "Save As|", "Print|", "Exit|",
                           "Undo|", "Cut|", "Copy|", "Paste|", "About|"};
    for (int i = 0; i < 10; ++i) {
        auto* button = new QToolButton(SpeedBar);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        button->setGeometry(lefts[i], 4, 25, 25);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QString::fromLatin1(hints[i]).section(u'|', 0, 0));
        button->setIcon(DrawnIcon(i + 1));
        *buttons[i] = button;
    }
    Edit1 = new QLineEdit(SpeedBar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(280, 8, 329, 21);
    // A file dropped on the window opens like any other; it is not text for
    // the description.
    Edit1->setAcceptDrops(false);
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
    for (QLabel* value : {Label4, Label6, Label8}) ShowAsValue(value, palette().color(QPalette::HighlightedText));
    // Wide enough for the largest number a label shows (a sequence of
    // hundreds of megabases) in the font it really gets, never less than
    // designed.
    const std::pair<QLabel*, int> designedWidths[] = {{Label2, 73}, {Label4, 49}, {Label6, 49}, {Label8, 65}};
    for (const auto& [label, designed] : designedWidths)
        label->setFixedWidth(std::max(designed, label->fontMetrics().horizontalAdvance(QStringLiteral("999999999")) + 2));
    // Three groups in a row as designed, spaced by the real text widths; in a
    // narrow window the groups wrap onto a second row rather than being cut.
    auto* labels = new FlowLayout(Panel1, 8, 4);
    labels->setContentsMargins(6, 7, 6, 7);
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
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(Panel1);

    Memo2 = new SequenceEditor(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFrameShape(QFrame::NoFrame);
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
    Memo1->setFixedWidth(8 * cell.width());
    Memo1->viewport()->installEventFilter(this);
    Memo1->setAcceptDrops(false);

    auto* rows = new QHBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(Memo1);
    rows->addWidget(Memo2, 1);
    layout->addLayout(rows, 1);

    StatusLine = new QStatusBar(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFixedHeight(23);
    StatusLine->setSizeGripEnabled(false);
    layout->addWidget(StatusLine);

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
    connect(Memo2, &SequenceEditor::layoutChanged, this, &TSequenceForm::FormResize);
    connect(Memo2, &SequenceEditor::modificationChanged, this, &QWidget::setWindowModified);

    // The editor is the active control: typing goes into the sequence.
    setFocusProxy(Memo2);
}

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
    menuBarActions_ << menu->menuAction();
    return menu;
}

void TSequenceForm::AddMenuBarAction(QAction* action) { menuBarActions_ << action; }

void TSequenceForm::BuildSharedActions() {
    FileMenu = AddMenu("FileMenu", QStringLiteral("&File"));
    EditMenu = AddMenu("EditMenu", QStringLiteral("&Edit"));
    // The subclass puts these into its menus in its own order.
    FileNewItem = AddCommand(nullptr, "FileNewItem", QStringLiteral("&New"), QStringLiteral("Create a new file"));
    FileNewItem->setShortcuts(QKeySequence::New);
    FileOpenItem =
        AddCommand(nullptr, "FileOpenItem", QStringLiteral("&Open..."), QStringLiteral("Open an existing file"));
    FileOpenItem->setShortcuts(QKeySequence::Open);
    FileSaveItem = AddCommand(nullptr, "FileSaveItem", QStringLiteral("&Save"), QStringLiteral("Save current file"));
    FileSaveItem->setShortcuts(QKeySequence::Save);
    FileSaveAsItem = AddCommand(nullptr, "FileSaveAsItem", QStringLiteral("Save &As..."),
                                QStringLiteral("Save current file under a new name"));
    FilePrintItem =
        AddCommand(nullptr, "FilePrintItem", QStringLiteral("&Print"), QStringLiteral("Print current file"));
    FilePrintItem->setEnabled(false);
    FilePrintSetupItem = AddCommand(nullptr, "FilePrintSetupItem", QStringLiteral("P&rint Setup..."),
                                    QStringLiteral("Change printer setup"));
    FileExitItem =
        AddCommand(nullptr, "FileExitItem", QStringLiteral("E&xit"), QStringLiteral("Exit this application"));
    FileExitItem->setShortcuts(QKeySequence::Quit);
    EditUndoItem =
        AddCommand(nullptr, "EditUndoItem", QStringLiteral("&Undo"), QStringLiteral("Undo the last action"));
    EditUndoItem->setShortcuts(QKeySequence::Undo);
    EditRedoItem =
        AddCommand(nullptr, "EditRedoItem", QStringLiteral("&Redo"), QStringLiteral("Redo the last undone action"));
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
    Find1->setEnabled(false);

    ConnectCommand(FileNewItem, &QAction::triggered, this, &TSequenceForm::FileNew);
    ConnectCommand(FileOpenItem, &QAction::triggered, this, &TSequenceForm::FileOpen);
    ConnectCommand(FileSaveItem, &QAction::triggered, this, &TSequenceForm::FileSave);
    ConnectCommand(FileSaveAsItem, &QAction::triggered, this, &TSequenceForm::FileSaveAs);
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
    ConnectCommand(SpeedButton10, &QToolButton::clicked, this, &TSequenceForm::HelpAbout);
}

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

QString TSequenceForm::Description() const {
    // Unless the user edited the shortened text, the whole description stands.
    return Edit1->text() == shownDescription_ ? description_ : Edit1->text();
}

void TSequenceForm::SetDescription(const QString& description) {
    description_ = description;
    shownDescription_ = description.size() <= kShownDescription
                            ? description
                            : description.left(kShownDescription) + QChar(0x2026);
    Edit1->setText(shownDescription_);
    Edit1->setCursorPosition(0);
}

void TSequenceForm::SetDocumentName(const QString& name) {
    FileName = name;
    savesInPlace_ = true;
    recordIndex_ = 0;
    setWindowTitle(traits_.captionPrefix + FileNamePart(name));
}

void TSequenceForm::SetRecordName(const QString& path, std::size_t index, std::size_t count) {
    SetDocumentName(path);
    savesInPlace_ = false;
    recordIndex_ = index;
    setWindowTitle(windowTitle() + QStringLiteral(" [%1/%2]").arg(index).arg(count));
}

QString TSequenceForm::SuggestedSavePath() const {
    if (FileName.isEmpty() || FileName == kUntitled) return {};
    if (savesInPlace_) return FileName;
    const QFileInfo file(FileName);
    QString name = file.completeBaseName();
    if (recordIndex_ > 0) name += QStringLiteral("_%1").arg(recordIndex_);
    return file.dir().filePath(name + u'.' + SaveDialog.defaultExtension);
}

void TSequenceForm::ShowLength() { Label2->setText(QString::number(Memo2->length())); }

void TSequenceForm::SetSequenceText(std::string text) {
    std::string filtered = basepad::FilterSequence(text.empty() ? std::string_view(Memo2->text()) : text, Kind());
    Memo2->setText(std::move(filtered));
    UpdateLineNumbers();
    ShowLength();
}

void TSequenceForm::SetCircular(bool circular) {
    circular = circular && Kind() == basepad::SequenceKind::DNA;
    const bool changed = circular != circular_;
    circular_ = circular;
    // The length's caption says it: "Circular DNA 4361 bp".
    Label1->setText(circular ? QStringLiteral("Circular DNA") : traits_.lengthCaption);
    if (changed) emit circularChanged(circular);
}

void TSequenceForm::ShowRecord(basepad::SequenceRecord&& record) {
    SetCircular(basepad::LocusTopology(record.description) == basepad::Topology::Circular);
    SetDescription(QString::fromStdString(record.description));
    Memo2->resetText(std::move(record.sequence));
    UpdateLineNumbers();
    ShowLength();
    Memo2->setFocus();
    SetModified(false);
}

bool TSequenceForm::LoadSequenceFile(const QString& path) {
    std::optional<std::string> text = basepad::ReadTextFile(QFile::encodeName(path).toStdString());
    if (!text) {
        AppPrompts().messageBox(this, QStringLiteral("Cannot open the file"), QStringLiteral("Error"),
                                QMessageBox::Ok, QMessageBox::NoIcon);
        return false;
    }
    const bool native = IsNativeText(*text);
    std::vector<basepad::SequenceRecord> records = basepad::ParseSequenceRecords(std::move(*text), Kind());
    std::vector<std::size_t> chosen(records.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i] = i;
    if (records.size() > kRecordsWithoutList) {
        TRecordForm list(FileNamePart(path), records, this);
        const int answer = AppPrompts().execDialog(&list);
        if (answer == QDialog::Accepted) chosen = list.SelectedRecords();
        if (answer == QDialog::Rejected || chosen.empty()) {
            // A window made just for this file goes again.
            if (FileName.isEmpty() && IsEmpty()) CloseWindow();
            return false;
        }
    }
    // Each record in a window of its own, named after the file and the
    // record; none of them is saved over the file.
    TSequenceForm* target = this;
    for (const std::size_t i : chosen) {
        if (!target) target = Host().CreateSequenceForm(Kind());
        if (records.size() == 1) {
            target->SetDocumentName(path);
            target->savesInPlace_ = native;
        } else {
            target->SetRecordName(path, i + 1, records.size());
        }
        target->ShowRecord(std::move(records[i]));
        target = nullptr;
    }
    return true;
}

bool TSequenceForm::SaveSequenceFile(const QString& path) {
    const std::string bytes = basepad::NativeFileBytes(Kind(), DateTimeText(QDateTime::currentDateTime()).toStdString(),
                                                       Label2->text().toStdString(), Memo2->text());
    // Written beside the old file and renamed over it, so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         file.commit();
    if (!written)
        AppPrompts().messageBox(this, QStringLiteral("Cannot write the file"), QStringLiteral("Error"),
                                QMessageBox::Ok, QMessageBox::NoIcon);
    return written;
}

void TSequenceForm::FileNew() { Host().NewSequenceForm(Kind()); }

void TSequenceForm::FileOpen() {
    const QString path = AppPrompts().getOpenFileName(this, OpenDialog1);
    if (path.isEmpty()) return;
    TSequenceForm* target = IsEmpty() ? this : Host().CreateSequenceForm(Kind());
    target->LoadSequenceFile(path);
}

bool TSequenceForm::FileSave() {
    // Writing the native format over a GenBank or FASTA file would lose its
    // annotations or its other records.
    if (FileName == kUntitled || !savesInPlace_) return FileSaveAs();
    if (!SaveSequenceFile(FileName)) return false;
    SetModified(false);
    return true;
}

bool TSequenceForm::FileSaveAs() {
    SaveDialog.initialPath = SuggestedSavePath();
    const QString path = AppPrompts().getSaveFileName(this, SaveDialog);
    if (path.isEmpty() || !SaveSequenceFile(path)) return false;
    SetDocumentName(path);
    SetModified(false);
    return true;
}

void TSequenceForm::FilePrintSetup() {
    QPrintDialog dialog(&Host().Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    AppPrompts().execDialog(&dialog);
}

void TSequenceForm::FileExit() { Host().ExitProgram(); }

void TSequenceForm::HelpAbout() { Host().ShowAbout(); }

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
    if (std::all_of(text.begin(), text.end(), [kind](char c) { return basepad::InKeptAlphabet(c, kind); })) {
        ShowLength();
        return;
    }
    const auto caret = static_cast<std::size_t>(Memo2->caretPosition());
    const std::int64_t newCaret =
        static_cast<std::int64_t>(basepad::FilterSequence(std::string_view(text).substr(0, caret), kind).size());
    SetSequenceText({});
    Memo2->setSelection(newCaret, newCaret);
}

void TSequenceForm::Memo2Change() {
    UpdateLineNumbers();
    ShowLength();
}

bool TSequenceForm::Memo2KeyPress(char key) { return basepad::InTypedAlphabet(key, Kind()); }

void TSequenceForm::Memo2KeyUp() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void TSequenceForm::Memo2MouseDown() {
    UpdateSelectionInfo();
    UpdateLineNumbers();
    Dragging = true;
}

void TSequenceForm::Memo2MouseMove(QPoint position) {
    if (!Dragging) return;
    const std::int64_t to = Memo2->offsetAt(position) + 1;
    Label6->setText(QString::number(to));
    Label8->setText(QString::number(to - Label4->text().toLongLong()));
}

void TSequenceForm::Memo2MouseUp() {
    Dragging = false;
    UpdateSelectionInfo();
    UpdateLineNumbers();
}

void TSequenceForm::FormResize() {
    const int perRow = Memo2->residuesPerRow();
    const int visible = Memo2->visibleRows();
    // New row numbers or more rows on screen: the gutter must be rebuilt even
    // if the first row and the row count happen to stay the same.
    if (perRow != ResiduesPerRow || visible != VisibleRows) CachedRowCount = -1;
    ResiduesPerRow = perRow;
    VisibleRows = visible;
    UpdateLineNumbers();
    UpdateRuler();
}

void TSequenceForm::UpdateRuler() {
    const int labels = Memo2->residuesPerRow() / 10;
    QString ruler(std::max(400, 10 * labels + 8), u' ');
    for (int i = 1; i <= labels; ++i) {
        const QString number = QString::number(10 * i);
        ruler.replace(10 * i + 8 - number.size(), number.size(), number);
    }
    Label10->setText(ruler);
}

void TSequenceForm::UpdateLineNumbers() {
    const std::int64_t first = Memo2->firstVisibleRow();
    const std::int64_t count = Memo2->rowCount();
    if (first == CachedFirstRow && count == CachedRowCount && count >= first) return;
    // One line more than the whole rows, for a row cut by the bottom edge.
    const std::int64_t lines = std::clamp<std::int64_t>(count - first, 0, VisibleRows + 1);
    // Wide enough for the largest number of the text (nine digits in a
    // 250-megabase sequence), never narrower than designed.
    const auto digits = static_cast<int>(QString::number(std::max<std::int64_t>(count - 1, 0) * ResiduesPerRow + 1).size());
    const int gutterWidth = std::max(8, digits + 1) * Memo2->cellSize().width();
    if (Memo1->width() != gutterWidth) Memo1->setFixedWidth(gutterWidth);
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(lines));
    for (std::int64_t i = 0; i < lines; ++i) numbers << QString::number((first + i) * ResiduesPerRow + 1);
    Memo1->setPlainText(numbers.join(u'\n'));
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setLineHeight(Memo2->cellSize().height(), QTextBlockFormat::FixedHeight);
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    Memo1->moveCursor(QTextCursor::Start);
    CachedFirstRow = first;
    CachedRowCount = count;
}

void TSequenceForm::UpdateSelectionInfo() {
    const std::int64_t start = Memo2->selectionStart();
    const std::int64_t length = Memo2->selectionLength();
    Label4->setText(QString::number(start + 1));
    Label6->setText(QString::number(length == 0 ? start + 1 : start + length));
    Label8->setText(QString::number(length));
}

bool TSequenceForm::ConfirmSave() {
    if (!IsModified()) return true;
    switch (AppPrompts().messageBox(this, QStringLiteral("Save Changes?"), QStringLiteral("Confimation"),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                    QMessageBox::Question)) {
    case QMessageBox::Yes:
        // A save that did not happen keeps the window open.
        return FileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TSequenceForm::CloseWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

bool TSequenceForm::FormCloseQuery() { return closeApproved_ || ConfirmSave(); }

// The wheel over the gutter scrolls the editor; the gutter itself never
// scrolls away from the rows it numbers.
bool TSequenceForm::eventFilter(QObject* watched, QEvent* event) {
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
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
