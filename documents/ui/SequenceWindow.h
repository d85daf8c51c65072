// What the DNA and the protein window share: the editor with its gutter,
// ruler and labels, the description field, the file commands and the close
// question. The kind decides alphabets, captions, dialogs and menus.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "documents/FileStamp.h"
#include "documents/SequenceDocument.h"
#include "documents/SequenceFile.h"
#include "documents/SequenceText.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QSplitter;
class QStatusBar;
class QPushButton;
class QToolButton;
class SequenceEditor;

// The file-name part of a path: after the last directory separator or drive colon.
[[nodiscard]] QString FileNamePart(const QString& path);

// The fixed texts that differ between the kinds.
struct SequenceFormTraits {
    basepad::SequenceKind kind;
    QString captionPrefix;    // "DNA->"
    QString designedCaption;  // shown until a file names the window
    QString lengthCaption;    // LengthCaption
    QString unit;             // UnitLabel
    FileDialogSettings openDialog;
    FileDialogSettings saveDialog;
};

class SequenceWindow : public QWidget, public MergedMenus, private basepad::DocumentListener {
    Q_OBJECT

public:
    ~SequenceWindow() override;

    [[nodiscard]] basepad::SequenceKind Kind() const { return traits_.kind; }
    // The sequence, its topology, description and undo history; the editor
    // is a view over it.
    [[nodiscard]] const std::shared_ptr<basepad::SequenceDocument>& Document() const { return document_; }
    // The window's menus in menu-bar order, for the frame to merge.
    [[nodiscard]] QList<QAction*> MenuBarActions() const override { return menuBarActions_; }

    [[nodiscard]] bool IsModified() const;
    void SetModified(bool modified);
    [[nodiscard]] bool IsEmpty() const;
    // The frame has already put the close question to this window.
    void ApproveClose(bool approved) { closeApproved_ = approved; }

    // The description field. A description too long for a line edit is kept
    // whole in the document and shown cut short in DescriptionEdit; editing the field
    // changes the document's description.
    [[nodiscard]] QString Description() const;
    void SetDescription(const QString& description);

    // An empty text re-filters the editor's own text (after a paste).
    void SetSequenceText(std::string text);
    // Shows a record's already-filtered sequence and description, unmodified.
    // A DNA record is circular when its GenBank LOCUS line says so.
    void ShowRecord(basepad::SequenceRecord&& record);
    // Names the window after record `index` (from 1) of the `count` records
    // of its file: "DNA->ls_orchid.fasta [3/94]". Such a window is never
    // saved over its file.
    void SetRecordName(const QString& path, std::size_t index, std::size_t count);
    // Save writes the file in place only when the file is a native one;
    // text from any other format goes through Save As.
    [[nodiscard]] bool SavesInPlace() const { return savesInPlace_; }
    // What Save As offers: the document's folder and name with the native
    // extension; empty for an untitled window.
    [[nodiscard]] QString SuggestedSavePath() const;

    // Whether the DNA is a circle (a plasmid). Shown in the length's caption;
    // kept out of the native file, whose header older versions read.
    [[nodiscard]] bool IsCircular() const { return document_->IsCircular(); }
    void SetCircular(bool circular);

    // The 1-based From and To the selection labels show: the first selected
    // residue (or the caret's), and the last selected one (or the caret's).
    [[nodiscard]] std::int64_t SelectionFrom() const;
    [[nodiscard]] std::int64_t SelectionTo() const;

    // Controls, named as the window's designer named them.
    QWidget* SpeedBar;
    QToolButton* NewButton;
    QToolButton* OpenButton;
    QToolButton* SaveAsButton;
    QToolButton* PrintButton;
    QToolButton* ExitButton;
    QToolButton* UndoButton;
    QToolButton* CutButton;
    QToolButton* CopyButton;
    QToolButton* PasteButton;
    QToolButton* HelpButton;
    QLineEdit* DescriptionEdit = nullptr;
    // Shown for a GenBank record: the field holds its DEFINITION and this
    // button shows the whole header.
    QToolButton* HeaderButton = nullptr;
    QWidget* InfoPanel;
    QLabel* LengthCaption;
    QLabel* LengthValue;
    QLabel* FromCaption;
    QLabel* FromValue;
    QLabel* ToCaption;
    QLabel* ToValue;
    QLabel* SelectionLengthCaption;
    QLabel* SelectionLengthValue;
    QLabel* UnitLabel;
    QLabel* Ruler;
    QTextEdit* LineNumbers;
    SequenceEditor* Editor;
    // The editor's rows above, and whatever a window adds below them (the
    // DNA window's features).
    QSplitter* EditorSplit;
    QStatusBar* StatusLine;
    // "N problems in this file" at the status line's right while the file
    // shown had problems; pressed, it lists them.
    QPushButton* ProblemsButton = nullptr;
    [[nodiscard]] const QStringList& FileProblems() const { return fileProblems_; }

    QMenu* FileMenu;
    QAction* FileNewItem;
    QAction* FileOpenItem;
    QMenu* FileReopenMenu;
    QAction* FileSaveItem;
    QAction* FileSaveAsItem;
    QAction* FilePrintItem;
    QAction* FileExportPdfItem;
    QAction* FilePrintPreviewItem;
    QAction* FilePrintSetupItem;
    QAction* FileExitItem;
    QMenu* EditMenu;
    QAction* EditUndoItem;
    QAction* EditRedoItem;
    QAction* EditCutItem;
    QAction* EditCopyItem;
    QAction* EditPasteItem;
    QAction* FindItem;

    FileDialogSettings OpenDialog;
    FileDialogSettings SaveDialog;

    // Window state.
    bool Dragging = false;
    QString FileName;
    std::int64_t CachedRowCount = 0;
    std::int64_t CachedFirstRow = 0;
    int ResiduesPerRow = 60;
    int VisibleRows = 20;

public slots:
    void SetDocumentName(const QString& name);
    bool ConfirmSave();
    void UpdateRuler();
    void UpdateLineNumbers();
    void UpdateSelectionInfo();
    bool LoadSequenceFile(const QString& path);
    bool SaveSequenceFile(const QString& path);

    void FileNew();
    void FileOpen();
    // Opens a file of File > Reopen: here if this window is empty and of the
    // file's kind, else in a new window.
    void ReopenFile(const QString& path);
    bool FileSave();
    bool FileSaveAs();
    void FilePrintItemClick();
    void FileExportPdfClick();
    void FilePrintPreviewClick();
    void FilePrintSetup();
    void FileExit();
    void HelpAbout();
    void HelpContents();
    void EditUndo();
    void EditRedo();
    void EditCut();
    void EditCopy();
    void EditPaste();

    void Memo2Change();
    bool Memo2KeyPress(char key);
    void Memo2KeyUp();
    void Memo2MouseDown();
    void Memo2MouseMove(QPoint position);
    void Memo2MouseUp();
    void FormResize();
    bool FormCloseQuery();

signals:
    void circularChanged(bool circular);

protected:
    SequenceWindow(const SequenceFormTraits& traits, QWidget* parent);

    // Builds the kind's menus from the shared actions; called once by the
    // subclass constructor.
    QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, const QString& hint = {});
    static void AddSeparator(QMenu* menu, const char* name);
    QMenu* AddMenu(const char* name, const QString& caption);
    void AddMenuBarAction(QAction* action);
    // Both kinds end File with the print commands and Exit, and group Cut,
    // Copy and Paste in Edit the same way.
    void AddPrintAndExit();
    void AddClipboardCommands();
    void FormCreate();
    // Closes the window with its frame in the main window (File > Close).
    void CloseWindow();

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Another program may have written the file since this window read or
    // wrote it: Save asks before overwriting, activation offers to reload.
    void RememberFileStamp();
    [[nodiscard]] bool FileChangedOnDisk() const;
    void QueueFileCheck();
    void CheckFileOnDisk();
    void BuildControls();
    void BuildSharedActions();
    void ShowLength();
    void ShowDescription();
    void DescriptionEdited(const QString& text);
    void ShowHeader();
    void PlaceDescription();

    // The document's reports.
    void CircularChanged(bool circular) override;
    void DescriptionChanged() override;

    SequenceFormTraits traits_;
    std::shared_ptr<basepad::SequenceDocument> document_;
    QList<QAction*> menuBarActions_;
    QString shownDescription_;  // what DescriptionEdit was given
    int gutterRowHeight_ = 0;   // the editor's row height the gutter was filled for
    // The whole description while the field shows it cut short and is being
    // edited: the shown text again means the whole one.
    std::optional<std::string> editedWhole_;
    bool editingDescription_ = false;
    std::int64_t shownFrom_ = 1;
    bool lengthShown_ = false;  // the length label is empty until the text first changes  // the From label's number, which a drag's Length counts from
    bool closeApproved_ = false;
    bool savesInPlace_ = true;
    bool savesGenBank_ = false;  // File > Save writes GenBank (a file opened or saved as GenBank)
    std::size_t recordIndex_ = 0;  // from 1 in a window that shows one record of several
    std::optional<basepad::FileStamp> fileStamp_;  // the file as last read or written here
    std::optional<basepad::FileStamp> toldStamp_;  // the file as the user last heard of a change
    bool fileCheckQueued_ = false;
    QStringList fileProblems_;  // "line N: why" of the file shown
    void ShowFileProblems(QStringList problems);
};
