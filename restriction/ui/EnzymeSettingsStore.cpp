/*
 * Keeps the user's enzyme text and the last chooser choice in QSettings: the program's own
 * settings, or an INI file when a path is given. AppEnzymeStore returns the installed store when
 * one is set and otherwise a static settings-backed one. LoadUserEnzymes parses the stored text
 * and warns at most once per store about lines it could not read. SaveUserEnzymes writes the
 * serialized settings back to the store.
 */
#include "restriction/ui/EnzymeSettingsStore.h"

#include <QGuiApplication>
#include <QSettings>
#include <QStringList>

#include "platform/Prompts.h"

namespace {

const QString kKey = QStringLiteral("Enzymes/UserEnzymes");
const QString kChoiceKey = QStringLiteral("Enzymes/LastChoice");

// Not owned and never deleted here; it stays in use until InstallEnzymeStore(nullptr).
EnzymeSettingsStore* installed = nullptr;

// The program's own settings, named here so they do not depend on an
// organisation name the application may not set.
QSettings ProgramSettings() { return QSettings(QStringLiteral("Basepad"), QStringLiteral("Basepad")); }

}  // namespace

QString QSettingsEnzymeStore::Text() const {
    // An empty path selects the program settings; otherwise the INI file at path_ is read.
    if (path_.isEmpty()) return ProgramSettings().value(kKey).toString();
    return QSettings(path_, QSettings::IniFormat).value(kKey).toString();
}

void QSettingsEnzymeStore::SetText(const QString& text) {
    if (path_.isEmpty()) {
        ProgramSettings().setValue(kKey, text);
        return;
    }
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(kKey, text);
    // The INI file is written out here rather than left to the settings object's destruction.
    settings.sync();
}

QString QSettingsEnzymeStore::LastChoice() const {
    if (path_.isEmpty()) return ProgramSettings().value(kChoiceKey).toString();
    return QSettings(path_, QSettings::IniFormat).value(kChoiceKey).toString();
}

void QSettingsEnzymeStore::SetLastChoice(const QString& text) {
    if (path_.isEmpty()) {
        ProgramSettings().setValue(kChoiceKey, text);
        return;
    }
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(kChoiceKey, text);
    settings.sync();
}

EnzymeSettingsStore& AppEnzymeStore() {
    static QSettingsEnzymeStore application;
    return installed ? *installed : application;
}

void InstallEnzymeStore(EnzymeSettingsStore* store) { installed = store; }

basepad::EnzymeSettings LoadUserEnzymes(QWidget* parent, EnzymeSettingsStore& store) {
    const QByteArray text = store.Text().toUtf8();
    // The text is handed to the parser as UTF-8 bytes.
    basepad::SettingsLoadResult loaded = basepad::LoadEnzymeSettings({text.constData(), std::size_t(text.size())});
    // problemsShown is set before the message, so a damaged text is reported once for each store
    // object.
    if (!loaded.problems.empty() && !store.problemsShown) {
        store.problemsShown = true;
        QStringList lines;
        // At most ten problems are listed. For example, thirteen problems give ten lines and then
        // "... (13 in all)".
        for (std::size_t i = 0; i < loaded.problems.size() && i < 10; ++i)
            lines << QString::fromStdString(loaded.problems[i]);
        if (loaded.problems.size() > 10) lines << QStringLiteral("... (%1 in all)").arg(loaded.problems.size());
        AppPrompts().messageBox(parent,
                                QStringLiteral("Some of your saved enzymes and sets could not be read. The lines "
                                               "are kept as they stand and nothing else is lost.\n\n") +
                                    lines.join(QLatin1Char('\n')),
                                QStringLiteral("Enzymes"), QMessageBox::Ok, QMessageBox::Warning);
    }
    // What could be read is returned even when there were problems.
    return std::move(loaded.settings);
}

void SaveUserEnzymes(const basepad::EnzymeSettings& settings, EnzymeSettingsStore& store) {
    store.SetText(QString::fromStdString(basepad::SaveEnzymeSettings(settings)));
}
