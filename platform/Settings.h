// What the program remembers between runs: the files opened or saved last,
// the folder each kind of file dialog was last in, the frame's geometry, the
// splitters' positions and the primer parameters last stored. All of it sits
// in one settings file (the enzyme store keeps its own key there).
//
// A file that cannot be read, or a value of the wrong kind in it, never stops
// the program: the value falls back to its default, and the user hears about
// it once per run.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QSplitter;
class QWidget;

class Settings {
public:
    // The files Reopen offers.
    static constexpr int kRecentFiles = 8;

    // The program's own settings; with a path, the INI file there (tests).
    explicit Settings(const QString& path = {});
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    [[nodiscard]] QString FilePath() const;

    // Newest first, without duplicates, at most kRecentFiles.
    [[nodiscard]] QStringList RecentFiles();
    // Puts the file (made absolute) at the top of the list.
    void AddRecentFile(const QString& path);
    void ClearRecentFiles();

    // The folder a file dialog of the purpose ("Open", "Save", "Export") was
    // last left in; empty when none is known or it is gone.
    [[nodiscard]] QString LastFolder(const QString& purpose);
    void SetLastFolder(const QString& purpose, const QString& folder);

    // Plain values under a key ("Frame/Geometry"). Integer() is empty when
    // the key is missing, and when its text is no integer (which counts as
    // damage).
    [[nodiscard]] QByteArray Bytes(const QString& key);
    [[nodiscard]] std::optional<int> Integer(const QString& key);
    [[nodiscard]] std::optional<QString> Text(const QString& key);
    [[nodiscard]] bool Contains(const QString& key) const;
    void SetValue(const QString& key, const QVariant& value);

    // Shows the user a warning; the frame hands over how, so that the
    // settings need no dialogs of their own.
    using Teller = std::function<void(const QString& caption, const QString& text)>;

    // A value was there but could not be used. The first such finding of
    // the run is told to the user, at once if the program is ready to show
    // messages, otherwise when it becomes ready.
    void NoteDamage();
    // The frame is up: messages may be shown now, through `tell`.
    void ReadyToTell(Teller tell);
    [[nodiscard]] bool Damaged() const { return damaged_; }

private:
    void Tell();

    std::unique_ptr<QSettings> settings_;
    QString setAside_;  // where an unreadable file was moved, if it was
    bool damaged_ = false;
    bool ready_ = false;
    bool told_ = false;
    Teller tell_;
};

// The settings in force; InstallSettings(nullptr) returns to the program's own.
[[nodiscard]] Settings& AppSettings();
void InstallSettings(Settings* settings);

// Keeps the splitter's sizes under the key: the sizes stored last are put
// back when the splitter first shows with all its panes, and every move by
// the user is stored.
void RememberSplitter(QSplitter* splitter, const QString& key);
