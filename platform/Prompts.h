// Every modal question, message box and file dialog of the program goes
// through one interface, so that tests can answer them without a real dialog.
#pragma once

#include <QMessageBox>
#include <QString>

#include <utility>

class QDialog;
class QWidget;

// A file dialog's settings as the windows declare them. The filter is written
// as label|pattern pairs ("Basepad|*.dna|All Files|*.*"); selectedFilter keeps
// the label chosen last time, so the next use preselects it.
struct FileDialogSettings {
    FileDialogSettings(QString filter_ = {}, QString defaultExtension_ = {}, bool mustExist_ = false,
                       QString selectedFilter_ = {})
        : filter(std::move(filter_)), defaultExtension(std::move(defaultExtension_)), mustExist(mustExist_),
          selectedFilter(std::move(selectedFilter_)) {}

    QString filter;
    QString defaultExtension;
    bool mustExist = false;
    QString selectedFilter;
    // The folder and file name the dialog opens on; empty for its default.
    QString initialPath;
    // Which remembered folder the dialog starts in when initialPath is empty:
    // "Open", "Save" (sequence files) or "Export" (everything else written);
    // empty to tell it from the dialog's kind and filter.
    QString purpose;
    // The remembered folder, filled in for the one showing of the dialog.
    QString startFolder;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual QMessageBox::StandardButton messageBox(QWidget* parent, const QString& text,
                                                   const QString& caption,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::Icon icon) = 0;
    // An empty path means the user cancelled.
    virtual QString getOpenFileName(QWidget* parent, FileDialogSettings& settings) = 0;
    virtual QString getSaveFileName(QWidget* parent, FileDialogSettings& settings) = 0;
    // Runs a modal dialog; returns its QDialog::DialogCode (or the code the
    // dialog gave to done()).
    virtual int execDialog(QDialog* dialog) = 0;
};

// The prompts in force: real dialogs unless a test installed its own. File
// dialogs start in the folder their purpose was last left in, and remember
// the folder of the file chosen.
[[nodiscard]] Prompts& AppPrompts();

// Makes `prompts` answer every question until it is uninstalled with nullptr.
// The caller keeps ownership.
void InstallPrompts(Prompts* prompts);

// A message about a file that failed: "Cannot open the file: PATH: Permission
// denied". The reason is left out when there is none.
[[nodiscard]] QString FileFailureText(const QString& start, const QString& path, const QString& reason);

// The remembered folder a dialog uses: its own purpose, else "Open" for an
// open dialog, "Save" for one that writes sequence files, "Export" otherwise.
[[nodiscard]] QString DialogPurpose(const FileDialogSettings& settings, bool opening);
// Where a window's save dialog starts: the folder of the sequence file it
// came from, and that file's base name followed by `suffix` ("pBR322_map.txt"
// for "_map.txt"). Empty when there is no such file (an untitled window).
[[nodiscard]] QString SuggestedSavePath(const QString& sourceFile, const QString& suffix);

// "Label|*.a|Other|*.b;*.c" -> "Label (*.a);;Other (*.b *.c)"; "*.*" -> "*".
[[nodiscard]] QString QtFileFilter(const QString& filter);

// The extension a filter label stands for ("dna" for "Basepad|*.dna"), or an
// empty text for wildcards.
[[nodiscard]] QString FilterExtension(const QString& filter, const QString& label);
