// Shared by the window tests: scripted answers for every dialog, and reading
// and writing test files. Needs only the platform layer.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

#include <deque>
#include <functional>

#include "platform/Prompts.h"

struct ShownMessage {
    QString text;
    QString caption;
};

// Answers questions in the order the test scripted them. A file dialog with
// no path left is cancelled; a question with no answer left is cancelled too.
class ScriptedPrompts final : public Prompts {
public:
    ScriptedPrompts() { InstallPrompts(this); }
    ~ScriptedPrompts() override { InstallPrompts(nullptr); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> paths;
    // Fills in a modal dialog and returns its result; rejects when unset.
    std::function<int(QDialog*)> onDialog;
    // Looks at the program while a message box would be up.
    std::function<void(const QString& text)> onMessage;

    QList<ShownMessage> messages;
    QStringList fileDialogFilters;
    QStringList offeredPaths;  // where each file dialog opened
    QStringList offeredFolders;  // the remembered folder each file dialog started in

    QMessageBox::StandardButton messageBox(QWidget*, const QString& text, const QString& caption,
                                           QMessageBox::StandardButtons buttons, QMessageBox::Icon) override {
        messages.append({text, caption});
        if (onMessage) onMessage(text);
        if (answers.empty()) return buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString getOpenFileName(QWidget*, FileDialogSettings& settings) override { return nextPath(settings); }
    QString getSaveFileName(QWidget*, FileDialogSettings& settings) override { return nextPath(settings); }
    int execDialog(QDialog* dialog) override { return onDialog ? onDialog(dialog) : int(QDialog::Rejected); }

private:
    QString nextPath(const FileDialogSettings& settings) {
        fileDialogFilters << settings.filter;
        offeredPaths << settings.initialPath;
        offeredFolders << settings.startFolder;
        if (paths.empty()) return {};
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QString Fixture(const char* name) { return QStringLiteral(BASEPAD_FIXTURES "/") + QLatin1String(name); }
