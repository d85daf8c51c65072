/*
 * Implements the program's prompts. DialogPrompts shows real QMessageBox and QFileDialog windows.
 * FolderPrompts, the object AppPrompts returns, wraps whichever prompts are in force (an installed
 * one, else DialogPrompts) with remembered-folder handling. File filters are written as
 * label|pattern pairs, and the helpers convert them to Qt's "Label (patterns)" form and back, so
 * the Qt filter a user picks maps to its label for selectedFilter and its default suffix.
 * FolderPrompts sets startFolder in the settings for one call only and restores it afterwards.
 */
#include "platform/Prompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStringList>

#include "platform/Settings.h"

namespace {

// Splitting on '|' gives label, pattern, label, pattern and so on; the loops below step by two and
// ignore an unpaired last part.
QStringList FilterParts(const QString& filter) { return filter.split(u'|'); }

// Turns "*.txt;*.text" into "*.txt *.text" for Qt, and "*.*" into "*" so that names without a dot
// match too.
QString QtPattern(const QString& pattern) {
    QStringList globs = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& glob : globs)
        if (glob == u"*.*") glob = QStringLiteral("*");
    return globs.join(u' ');
}

QString QtLabel(const QString& label, const QString& pattern) {
    return label + QStringLiteral(" (") + QtPattern(pattern) + u')';
}

// Maps a Qt filter string back to the label it was made from.
QString LabelOf(const QString& filter, const QString& qtFilter) {
    const QStringList parts = FilterParts(filter);
    // Compares each pair's rebuilt Qt text with the dialog's filter; when nothing matches, the
    // result is an empty label.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (QtLabel(parts[i], parts[i + 1]) == qtFilter) return parts[i];
    return {};
}

QString QtLabelOf(const QString& filter, const QString& label) {
    const QStringList parts = FilterParts(filter);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i] == label) return QtLabel(parts[i], parts[i + 1]);
    return {};
}

class DialogPrompts final : public Prompts {
public:
    QMessageBox::StandardButton messageBox(QWidget* parent, const QString& text, const QString& caption,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon) override {
        QMessageBox box(icon, caption, text, buttons, parent);
        // A short text makes a box narrower than its caption, which the window
        // manager then cuts ("Serac... ults..."): leave room for the caption
        // and the title bar's buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int width = box.fontMetrics().horizontalAdvance(caption) + 140;
            // The spacer fills a new last row across every column, so only the box's minimum width
            // grows.
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                          1, grid->columnCount());
        }
        // exec returns the value of the clicked standard button, hence the cast.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    QString getOpenFileName(QWidget* parent, FileDialogSettings& settings) override {
        return run(parent, settings, QFileDialog::AcceptOpen);
    }

    QString getSaveFileName(QWidget* parent, FileDialogSettings& settings) override {
        return run(parent, settings, QFileDialog::AcceptSave);
    }

    int execDialog(QDialog* dialog) override { return dialog->exec(); }

private:
    static QString run(QWidget* parent, FileDialogSettings& settings, QFileDialog::AcceptMode mode) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(mode);
        // mustExist applies only to open dialogs; a save dialog accepts new names.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen && settings.mustExist ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile);
        // Overwriting is never questioned.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(QtFileFilter(settings.filter));
        // selectedFilter stores a label. QtLabelOf rebuilds the Qt filter text that
        // selectNameFilter expects, and an unknown label gives an empty text.
        if (!settings.selectedFilter.isEmpty())
            dialog.selectNameFilter(QtLabelOf(settings.filter, settings.selectedFilter));
        // A name typed without extension takes the chosen filter's, or the default.
        const auto applySuffix = [&](const QString& qtFilter) {
            const QString extension = FilterExtension(settings.filter, LabelOf(settings.filter, qtFilter));
            dialog.setDefaultSuffix(extension.isEmpty() ? settings.defaultExtension : extension);
        };
        // Applied once for the preselected filter, and again through the filterSelected connection
        // below for each filter the user picks.
        applySuffix(dialog.selectedNameFilter());
        if (!settings.initialPath.isEmpty()) {
            // initialPath wins over startFolder, and both its folder and its file name are
            // preselected.
            dialog.setDirectory(QFileInfo(settings.initialPath).absolutePath());
            dialog.selectFile(QFileInfo(settings.initialPath).fileName());
        } else if (!settings.startFolder.isEmpty()) {
            dialog.setDirectory(settings.startFolder);
        }
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applySuffix);
        // On cancel, or when no file was chosen, the result is an empty path and selectedFilter
        // keeps its old value.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        // Remembered so that the next showing preselects the same filter.
        settings.selectedFilter = LabelOf(settings.filter, dialog.selectedNameFilter());
        return dialog.selectedFiles().constFirst();
    }
};

// The prompts set by InstallPrompts; null means the real dialogs.
Prompts* installed = nullptr;

// Puts every file dialog in the folder its purpose was last left in (unless
// the window names a path of its own, such as a sequence's file), then asks
// the prompts in force.
class FolderPrompts final : public Prompts {
public:
    QMessageBox::StandardButton messageBox(QWidget* parent, const QString& text, const QString& caption,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon) override {
        return Inner().messageBox(parent, text, caption, buttons, icon);
    }
    QString getOpenFileName(QWidget* parent, FileDialogSettings& settings) override {
        return Ask(settings, true, [&] { return Inner().getOpenFileName(parent, settings); });
    }
    QString getSaveFileName(QWidget* parent, FileDialogSettings& settings) override {
        return Ask(settings, false, [&] { return Inner().getSaveFileName(parent, settings); });
    }
    int execDialog(QDialog* dialog) override { return Inner().execDialog(dialog); }

private:
    // Falls back to a function-local DialogPrompts, which is built on first use.
    static Prompts& Inner() {
        static DialogPrompts dialogs;
        return installed ? *installed : dialogs;
    }

    // Example: a save with filter "Basepad|*.dna" and no purpose uses the "Save" folder. If the
    // window gave no start folder, LastFolder("Save") is filled in for this call only. A chosen
    // path's folder then becomes the new "Save" folder.
    template <typename Dialog>
    static QString Ask(FileDialogSettings& settings, bool opening, Dialog dialog) {
        const QString purpose = DialogPurpose(settings, opening);
        const QString own = settings.startFolder;
        if (own.isEmpty()) settings.startFolder = AppSettings().LastFolder(purpose);
        const QString path = dialog();
        // Restoring the window's own value keeps the remembered folder out of its settings, so the
        // next call reads the setting afresh.
        settings.startFolder = own;
        if (!path.isEmpty()) AppSettings().SetLastFolder(purpose, QFileInfo(path).absolutePath());
        return path;
    }
};

}  // namespace

Prompts& AppPrompts() {
    static FolderPrompts prompts;
    return prompts;
}

// The filter is lower-cased first, so "Seqs|*.DNA" still counts as a sequence save.
QString DialogPurpose(const FileDialogSettings& settings, bool opening) {
    if (!settings.purpose.isEmpty()) return settings.purpose;
    if (opening) return QStringLiteral("Open");
    const QString filter = settings.filter.toLower();
    return filter.contains(QStringLiteral("*.dna")) || filter.contains(QStringLiteral("*.pro"))
               ? QStringLiteral("Save")
               : QStringLiteral("Export");
}

void InstallPrompts(Prompts* prompts) { installed = prompts; }

QString FileFailureText(const QString& start, const QString& path, const QString& reason) {
    // Example: "Cannot open the file", "C:/a/b.dna" and an empty reason give "Cannot open the
    // file: C:\a\b.dna" on Windows.
    QString text = start + QStringLiteral(": ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
    return text;
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = FilterParts(filter);
    QStringList filters;
    // Example: "Text|*.txt;*.log" gives "Text (*.txt *.log)"; several pairs are joined with ";;".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << QtLabel(parts[i], parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

QString SuggestedSavePath(const QString& sourceFile, const QString& suffix) {
    // A source that is empty or no longer exists gives no suggestion, and the dialog then uses its
    // remembered folder.
    if (sourceFile.isEmpty() || !QFileInfo::exists(sourceFile)) return {};
    const QFileInfo file(sourceFile);
    // completeBaseName keeps inner dots: "pBR322.v2.dna" with "_map.txt" gives "pBR322.v2_map.txt"
    // in the same folder.
    return file.absoluteDir().filePath(file.completeBaseName() + suffix);
}

QString FilterExtension(const QString& filter, const QString& label) {
    const QStringList parts = FilterParts(filter);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] != label) continue;
        // Only the first pattern counts: "*.txt;*.log" gives "txt". "*.*", "*.d?a" and any pattern
        // not starting with "*." give empty.
        const QString first = parts[i + 1].section(u';', 0, 0);
        if (!first.startsWith(QStringLiteral("*."))) return {};
        const QString extension = first.mid(2);
        return extension.contains(u'*') || extension.contains(u'?') ? QString() : extension;
    }
    return {};
}
