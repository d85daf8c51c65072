#include "platform/Settings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

#include <utility>


namespace {

const QString kRecentKey = QStringLiteral("Recent/Files");

Settings* installed = nullptr;

// A value written by hand may be of any kind; only text counts as text.
bool IsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QStringList;
}

// Puts the stored sizes back at the first showing, once every child that
// will be there is; stores the sizes whenever the user moves a handle.
class SplitterMemory final : public QObject {
public:
    SplitterMemory(QSplitter* splitter, QString key) : QObject(splitter), splitter_(splitter), key_(std::move(key)) {
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, [this] {
            QStringList sizes;
            for (const int size : splitter_->sizes()) sizes << QString::number(size);
            AppSettings().SetValue(key_, sizes.join(u' '));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once every pane is there: a pane shown later (the features under
        // the editor) would otherwise take sizes meant for another layout.
        if (watched == splitter_ && !restored_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) && splitter_->isVisible() &&
            AllPanesShown()) {
            restored_ = true;
            Restore();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool AllPanesShown() const {
        for (int i = 0; i < splitter_->count(); ++i)
            if (splitter_->widget(i)->isHidden()) return false;
        return splitter_->count() > 1;
    }

    void Restore() {
        Settings& settings = AppSettings();
        const std::optional<QString> stored = settings.Text(key_);
        if (!stored) return;
        QList<int> sizes;
        for (const QString& text : stored->split(u' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int size = text.toInt(&ok);
            if (!ok || size < 0) {
                settings.NoteDamage();
                return;
            }
            sizes << size;
        }
        // A splitter that gained or lost a pane since keeps its own layout.
        if (sizes.size() == splitter_->count()) splitter_->setSizes(sizes);
    }

    QSplitter* splitter_;
    QString key_;
    bool restored_ = false;
};

}  // namespace

namespace {

// Settings are a few kilobytes; a file far larger was not written by us and
// would hold the start up while it is parsed.
constexpr qint64 kLargestSettings = qint64{1} << 20;

std::unique_ptr<QSettings> OpenSettings(const QString& path) {
    return path.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Basepad"), QStringLiteral("Basepad"))
                          : std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Where QSettings keeps the user's own file, known before it is read.
QString DefaultSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Basepad/Basepad.conf");
}

}  // namespace

Settings::Settings(const QString& path) {
    const QString stored = path.isEmpty() ? DefaultSettingsFile() : path;
    if (QFileInfo(stored).size() > kLargestSettings) {
        damaged_ = true;
        const QString aside = stored + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (QFile::rename(stored, aside)) setAside_ = aside;
    }
    settings_ = OpenSettings(path);
    // The file is read at the first question; its status tells only then.
    (void)settings_->allKeys();
    if (settings_->status() != QSettings::FormatError) return;
    // A file that cannot be read is never written over by QSettings, so
    // nothing would be remembered again: it moves aside, and a fresh one
    // takes its place.
    damaged_ = true;
    const QString file = settings_->fileName();
    const QString aside = file + QStringLiteral(".damaged");
    settings_.reset();
    QFile::remove(aside);
    if (QFile::rename(file, aside)) setAside_ = aside;
    settings_ = OpenSettings(path);
}

Settings::~Settings() = default;

QString Settings::FilePath() const { return settings_->fileName(); }

QStringList Settings::RecentFiles() {
    const QVariant value = settings_->value(kRecentKey);
    if (!value.isValid()) return {};
    if (!IsText(value)) {
        NoteDamage();
        return {};
    }
    QStringList files;
    for (const QString& file : value.toStringList())
        if (!file.trimmed().isEmpty() && !files.contains(file) && files.size() < kRecentFiles) files << file;
    return files;
}

void Settings::AddRecentFile(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentFiles) files.removeLast();
    settings_->setValue(kRecentKey, files);
}

void Settings::ClearRecentFiles() { settings_->remove(kRecentKey); }

QString Settings::LastFolder(const QString& purpose) {
    const QVariant value = settings_->value(QStringLiteral("Folders/") + purpose);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) {
        NoteDamage();
        return {};
    }
    // A folder that has gone since is no help.
    const QString folder = value.toString();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void Settings::SetLastFolder(const QString& purpose, const QString& folder) {
    settings_->setValue(QStringLiteral("Folders/") + purpose, folder);
}

QByteArray Settings::Bytes(const QString& key) {
    const QVariant value = settings_->value(key);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QByteArray) {
        NoteDamage();
        return {};
    }
    return value.toByteArray();
}

std::optional<int> Settings::Integer(const QString& key) {
    const QVariant value = settings_->value(key);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    const int number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toInt(&ok)
                                                            : value.toInt(&ok);
    if (!ok) {
        NoteDamage();
        return std::nullopt;
    }
    return number;
}

std::optional<QString> Settings::Text(const QString& key) {
    const QVariant value = settings_->value(key);
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() != QMetaType::QString) {
        NoteDamage();
        return std::nullopt;
    }
    return value.toString();
}

bool Settings::Contains(const QString& key) const { return settings_->contains(key); }

void Settings::SetValue(const QString& key, const QVariant& value) { settings_->setValue(key, value); }

void Settings::NoteDamage() {
    damaged_ = true;
    if (ready_) Tell();
}

void Settings::ReadyToTell(Teller tell) {
    ready_ = true;
    tell_ = std::move(tell);
    if (damaged_) Tell();
}

void Settings::Tell() {
    if (told_) return;
    told_ = true;
    QString text = QStringLiteral("Some of the remembered settings could not be read (%1); their defaults are used.")
                       .arg(QDir::toNativeSeparators(settings_->fileName()));
    if (!setAside_.isEmpty())
        text += QStringLiteral(" The unreadable file was kept as %1.").arg(QDir::toNativeSeparators(setAside_));
    if (tell_) tell_(QStringLiteral("Settings"), text);
}

Settings& AppSettings() {
    static Settings program;
    return installed ? *installed : program;
}

void InstallSettings(Settings* settings) { installed = settings; }

void RememberSplitter(QSplitter* splitter, const QString& key) { new SplitterMemory(splitter, key); }
