// The sequence windows' file commands: names, loading, saving, and the
// question before a modified window goes.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/AtomicSave.h"
#include "documents/GenBank.h"
#include "documents/GenBankSave.h"
#include "documents/ui/RecordListDialog.h"
#include "documents/SequenceDocument.h"
#include "documents/ui/SequenceWindow.h"
#include "documents/Topology.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/ReportPrinter.h"
#include "platform/Settings.h"
#include "widgets/SequenceEditor.h"

namespace {

const QString kUntitled = QStringLiteral("Untitled");

// A file this program wrote: saving over it loses nothing.
bool IsNativeText(std::string_view text) { return text.starts_with("Created by Basepad, Date: "); }

// The file (already read as a regular file) starts with the native header.
bool IsNativeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsNativeText(file.read(26).toStdString());
}

// Up to this many records open a window each; more go through the record list.
constexpr std::size_t kRecordsWithoutList = 5;
// More windows than this at once are asked about first: each costs memory
// and time, and a file of 100,000 records would bury the frame.
constexpr std::size_t kWindowsWithoutAsking = 50;

// A GenBank record's description: a LOCUS line at the start of a line.
bool IsGenBankDescription(std::string_view description) {
    for (std::size_t at = description.find("LOCUS"); at != std::string_view::npos;
         at = description.find("LOCUS", at + 1))
        if (at == 0 || description[at - 1] == '\n') return true;
    return false;
}

}  // namespace

QString FileNamePart(const QString& path) {
    const qsizetype cut = std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}

void SequenceWindow::SetDocumentName(const QString& name) {
    FileName = name;
    fileStamp_.reset();
    toldStamp_.reset();
    savesInPlace_ = true;
    recordIndex_ = 0;
    setWindowTitle(traits_.captionPrefix + FileNamePart(name));
}

void SequenceWindow::SetRecordName(const QString& path, std::size_t index, std::size_t count) {
    SetDocumentName(path);
    savesInPlace_ = false;
    recordIndex_ = index;
    setWindowTitle(windowTitle() + QStringLiteral(" [%1/%2]").arg(index).arg(count));
}

QString SequenceWindow::SuggestedSavePath() const {
    if (FileName.isEmpty() || FileName == kUntitled) return {};
    if (savesInPlace_) return FileName;
    const QFileInfo file(FileName);
    QString name = file.completeBaseName();
    if (recordIndex_ > 0) name += QStringLiteral("_%1").arg(recordIndex_);
    return file.dir().filePath(name + u'.' + SaveDialog.defaultExtension);
}

void SequenceWindow::ShowRecord(basepad::SequenceRecord&& record) {
    SetCircular(basepad::LocusTopology(record.description) == basepad::Topology::Circular);
    std::optional<basepad::GenBankRecord> genBank;
    if (IsGenBankDescription(record.description)) genBank = basepad::ParseGenBankRecord(record.description);
    // Megabytes of feature table go into the document as they are; only
    // their head becomes text for the field.
    editingDescription_ = true;
    document_->SetDescription(std::move(record.description));
    editingDescription_ = false;
    ShowDescription();
    Editor->resetText(std::move(record.sequence));
    QStringList problems;
    if (genBank) {
        for (const std::string& problem : genBank->problems) problems << QString::fromStdString(problem);
        if (genBank->locus.length > 0 && genBank->locus.length != document_->Length())
            problems << QStringLiteral("the sequence holds %1 letters, its LOCUS line says %2; read as %1")
                            .arg(document_->Length())
                            .arg(genBank->locus.length);
    }
    if (record.dropped > 0) problems << QString::fromStdString(basepad::DroppedLettersMessage(record.dropped));
    if (record.gapsAsN > 0) problems << QString::fromStdString(basepad::GapsAsNMessage(record.gapsAsN));
    ShowFileProblems(std::move(problems));
    if (genBank) {
        // Letters the window does not keep would move every later feature:
        // the features stay, but the user hears that they may be off.
        if (genBank->locus.length > 0 && genBank->locus.length != document_->Length())
            StatusLine->showMessage(
                QStringLiteral("The sequence has %1 letters, its LOCUS line says %2: feature positions may be off")
                    .arg(document_->Length())
                    .arg(genBank->locus.length));
        document_->SetFeatures(std::move(genBank->features));
        document_->SetGenBankHeader(std::move(genBank));
    } else {
        document_->SetGenBankHeader(std::nullopt);
    }
    UpdateLineNumbers();
    ShowLength();
    // Left-out characters shift every later coordinate: say so.
    if (record.dropped > 0)
        StatusLine->showMessage(QString::fromStdString(basepad::DroppedLettersMessage(record.dropped)));
    Editor->setFocus();
    SetModified(false);
}

void SequenceWindow::ShowFileProblems(QStringList problems) {
    fileProblems_ = std::move(problems);
    if (!ProblemsButton) {
        if (fileProblems_.isEmpty()) return;
        ProblemsButton = new QPushButton(StatusLine);
        ProblemsButton->setObjectName(QStringLiteral("ProblemsButton"));
        ProblemsButton->setFlat(true);
        StatusLine->addPermanentWidget(ProblemsButton);
        connect(ProblemsButton, &QPushButton::clicked, this, [this] {
            AppPrompts().messageBox(this, fileProblems_.join(u'\n'), QStringLiteral("Problems in this file"),
                                    QMessageBox::Ok, QMessageBox::Warning);
        });
    }
    ProblemsButton->setText(fileProblems_.size() == 1
                                ? QStringLiteral("1 problem in this file")
                                : QStringLiteral("%1 problems in this file").arg(fileProblems_.size()));
    ProblemsButton->setVisible(!fileProblems_.isEmpty());
}

bool SequenceWindow::LoadSequenceFile(const QString& path) {
    // Taken before reading: a change during the read counts as a change.
    const std::optional<basepad::FileStamp> stamp = basepad::TakeFileStamp(QFile::encodeName(path).toStdString());
    std::optional<std::vector<basepad::SequenceRecord>> read =
        basepad::ReadSequenceFile(QFile::encodeName(path).toStdString(), Kind(), basepad::RecordsWanted::All,
                                  basepad::FileSources::RegularOnly);
    if (!read) {
        AppPrompts().messageBox(this,
                                FileFailureText(QStringLiteral("Cannot open the file"), path,
                                                QString::fromStdString(basepad::LastReadFailure())),
                                QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::NoIcon);
        // A window made just for this file goes again.
        if (FileName.isEmpty() && IsEmpty()) CloseWindow();
        return false;
    }
    const bool native = IsNativeFile(path);
    std::vector<basepad::SequenceRecord> records = std::move(*read);
    std::vector<std::size_t> chosen(records.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i] = i;
    if (records.size() > kRecordsWithoutList) {
        RecordListDialog list(FileNamePart(path), records, this);
        const int answer = AppPrompts().execDialog(&list);
        if (answer == QDialog::Accepted) chosen = list.SelectedRecords();
        if (answer == QDialog::Rejected || chosen.empty()) {
            // A window made just for this file goes again.
            if (FileName.isEmpty() && IsEmpty()) CloseWindow();
            return false;
        }
    }
    if (chosen.size() > kWindowsWithoutAsking &&
        AppPrompts().messageBox(this,
                                QStringLiteral("Open %1 windows, one for each record?").arg(chosen.size()),
                                QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Question) != QMessageBox::Yes) {
        if (FileName.isEmpty() && IsEmpty()) CloseWindow();
        return false;
    }
    // Many windows open under a progress bar whose Cancel stops the opening;
    // the windows already open stay.
    std::unique_ptr<QProgressDialog> progress;
    if (chosen.size() > kRecordsWithoutList) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Opening the records..."),
                                                     QStringLiteral("Cancel"), 0,
                                                     static_cast<int>(chosen.size()), window());
        progress->setObjectName(QStringLiteral("RecordProgress"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // Each record in a window of its own, named after the file and the
    // record; none of them is saved over the file.
    SequenceWindow* target = this;
    // A protein record (a GenPept file opened as DNA) opens in a protein
    // window; a window made just for this file then goes.
    bool closeThis = false;
    int opened = 0;
    for (const std::size_t i : chosen) {
        if (progress) {
            progress->setValue(opened++);
            // The frame stays alive; until the bar shows (and blocks the
            // other windows) the user's input waits.
            QCoreApplication::processEvents(progress->isVisible() ? QEventLoop::AllEvents
                                                                  : QEventLoop::ExcludeUserInputEvents);
            if (progress->wasCanceled()) break;
        }
        if (target == this && records[i].kind != Kind()) {
            closeThis = FileName.isEmpty() && IsEmpty();
            target = nullptr;
        }
        if (!target) target = Host().CreateSequenceForm(records[i].kind);
        if (records.size() == 1) {
            target->SetDocumentName(path);
            target->savesInPlace_ = native;
            target->fileStamp_ = stamp;
        } else {
            target->SetRecordName(path, i + 1, records.size());
        }
        target->ShowRecord(std::move(records[i]));
        // A GenBank file of one record is written back as GenBank.
        target->savesGenBank_ = records.size() == 1 && target->document_->GenBankHeader();
        if (target->savesGenBank_) target->savesInPlace_ = true;
        target = nullptr;
    }
    if (closeThis) CloseWindow();
    AppSettings().AddRecentFile(path);
    return true;
}

bool SequenceWindow::SaveSequenceFile(const QString& path) {
    const basepad::SequenceDocument& document = *document_;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool genBank = suffix == QLatin1String("gb") || suffix == QLatin1String("gbk") ||
                         suffix == QLatin1String("genbank") || suffix == QLatin1String("gbff") ||
                         (savesGenBank_ && path == FileName && savesInPlace_);
    if (genBank) {
        // Renamed over the old file only once the written copy reads back the same.
        const std::string bytes = basepad::DocumentGenBankText(
            document, QFileInfo(path).completeBaseName().toStdString(),
            QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")).toUpper().toStdString());
        const auto failure = basepad::SaveFileAtomically(
            QFile::encodeName(path).toStdString(), bytes,
            [&document](std::string_view text) { return basepad::GenBankReadsBack(text, document); });
        if (failure) ShowSaveFailure(this, path, QString::fromStdString(*failure));
        return !failure;
    }
    if (suffix == QLatin1String("fasta") || suffix == QLatin1String("fa") || suffix == QLatin1String("fna") ||
        suffix == QLatin1String("faa")) {
        const std::string& description = document.Description();
        std::string title = description.substr(0, description.find('\n'));
        if (title.empty() || document.GenBankHeader()) title = QFileInfo(path).completeBaseName().toStdString();
        return SaveBytesOrTell(this, path, basepad::FormatFasta(title, document.Text()));
    }
    // The header's length is the one the window shows: none before the text
    // has ever changed.
    const std::string bytes =
        basepad::NativeFileBytes(Kind(), DateTimeText(QDateTime::currentDateTime()).toStdString(),
                                 lengthShown_ ? std::to_string(document.Length()) : std::string(),
                                 document.Text());
    return SaveBytesOrTell(this, path, bytes);
}

void SequenceWindow::FileNew() { Host().NewSequenceForm(Kind()); }

void SequenceWindow::ReopenFile(const QString& path) {
    const basepad::SequenceKind kind =
        QFileInfo(path).suffix().compare(QStringLiteral("pro"), Qt::CaseInsensitive) == 0
            ? basepad::SequenceKind::Protein
            : basepad::SequenceKind::DNA;
    SequenceWindow* target = kind == Kind() && IsEmpty() ? this : Host().CreateSequenceForm(kind);
    target->LoadSequenceFile(path);
}

void SequenceWindow::FileOpen() {
    const QString path = AppPrompts().getOpenFileName(this, OpenDialog);
    if (path.isEmpty()) return;
    SequenceWindow* target = IsEmpty() ? this : Host().CreateSequenceForm(Kind());
    target->LoadSequenceFile(path);
}

bool SequenceWindow::FileSave() {
    // Writing the native format over a GenBank or FASTA file would lose its
    // annotations or its other records.
    if (FileName == kUntitled || !savesInPlace_) return FileSaveAs();
    if (FileChangedOnDisk()) {
        switch (AppPrompts().messageBox(
            this,
            QStringLiteral("The file %1 was changed by another program since it was opened. Overwrite it with "
                           "this window's text? (Yes overwrites it, No saves elsewhere.)")
                .arg(FileName),
            QStringLiteral("Save"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Warning)) {
        case QMessageBox::Yes:
            break;
        case QMessageBox::No:
            return FileSaveAs();
        default:
            return false;
        }
    }
    if (!SaveSequenceFile(FileName)) return false;
    RememberFileStamp();
    AppSettings().AddRecentFile(FileName);
    SetModified(false);
    return true;
}

bool SequenceWindow::FileSaveAs() {
    SaveDialog.initialPath = SuggestedSavePath();
    const QString path = AppPrompts().getSaveFileName(this, SaveDialog);
    if (path.isEmpty() || !SaveSequenceFile(path)) return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool fasta = suffix == QLatin1String("fasta") || suffix == QLatin1String("fa") ||
                       suffix == QLatin1String("fna") || suffix == QLatin1String("faa");
    const bool genBank = suffix == QLatin1String("gb") || suffix == QLatin1String("gbk") ||
                         suffix == QLatin1String("genbank") || suffix == QLatin1String("gbff");
    SetDocumentName(path);
    RememberFileStamp();
    AppSettings().AddRecentFile(path);
    savesGenBank_ = genBank;
    // A FASTA copy loses the features: later saves go through Save As again.
    if (fasta) savesInPlace_ = false;
    SetModified(false);
    return true;
}

bool SequenceWindow::ConfirmSave() {
    if (!IsModified()) return true;
    // Quitting asks window after window: each question names its window, and
    // an untitled result says what it holds.
    QString question = QStringLiteral("Save Changes to %1?").arg(windowTitle());
    if (FileNamePart(FileName) == QLatin1String("Untitled") && !Description().isEmpty())
        question += QStringLiteral("\n\n") + Description();
    switch (AppPrompts().messageBox(this, question, QStringLiteral("Confirmation"),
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

void SequenceWindow::RememberFileStamp() {
    fileStamp_ = basepad::TakeFileStamp(QFile::encodeName(FileName).toStdString());
    toldStamp_.reset();
}

bool SequenceWindow::FileChangedOnDisk() const {
    return fileStamp_ && basepad::FileChangedSince(QFile::encodeName(FileName).toStdString(), *fileStamp_);
}

void SequenceWindow::QueueFileCheck() {
    if (!fileStamp_ || std::exchange(fileCheckQueued_, true)) return;
    // After the activation is through: a question in the middle of it would
    // activate windows again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            fileCheckQueued_ = false;
            CheckFileOnDisk();
        },
        Qt::QueuedConnection);
}

void SequenceWindow::CheckFileOnDisk() {
    if (!fileStamp_) return;
    // The file is read once here. A file that went is left to Save; each
    // change is told of once.
    const std::optional<basepad::FileStamp> now = basepad::TakeFileStamp(QFile::encodeName(FileName).toStdString());
    if (!now || !basepad::StampsDiffer(*now, *fileStamp_)) return;
    if (toldStamp_ && !basepad::StampsDiffer(*now, *toldStamp_)) return;
    toldStamp_ = now;
    if (IsModified()) {
        AppPrompts().messageBox(this,
                                QStringLiteral("The file %1 was changed by another program. This window has "
                                               "changes of its own: Save will ask before overwriting the file.")
                                    .arg(FileName),
                                QStringLiteral("Information"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    if (AppPrompts().messageBox(
            this, QStringLiteral("The file %1 was changed by another program. Reload it?").arg(FileName),
            QStringLiteral("Reload"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes)
        LoadSequenceFile(FileName);
}
