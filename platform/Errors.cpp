/*
 * Turns exceptions into message boxes, so a failing command or event handler ends without ending
 * the program. It also wraps atomic file saving with the message shown when a save fails.
 * RunCommand and Application::notify both catch everything and pass it to ReportCurrentException,
 * which sorts the exception by type: SilentAbort shows nothing, a std::exception shows its what()
 * text, and anything else shows a fixed text. SaveBytesOrTell chains SaveBytes and
 * ShowSaveFailure, and every message goes through AppPrompts, so installed test prompts answer it.
 */
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include "common/AtomicSave.h"
#include "common/Convert.h"
#include "platform/Prompts.h"

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(basepad::InvalidIntegerMessage(text)) {}

int ToInteger(const QString& text) {
    const std::string bytes = text.toStdString();
    const auto value = basepad::ParseInteger(bytes);
    if (!value) throw ConversionError(bytes);
    return *value;
}

void ReportCurrentException() {
    QString message;
    try {
        // Rethrowing the exception in flight lets the catch clauses below pick its type; without
        // an active exception a bare throw calls std::terminate.
        throw;
    } catch (const SilentAbort&) {
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    AppPrompts().messageBox(QApplication::activeWindow(), message, QGuiApplication::applicationDisplayName(),
                            QMessageBox::Ok, QMessageBox::Critical);
}

void RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (...) {
        ReportCurrentException();
    }
}

std::optional<QString> SaveBytes(const QString& path, std::string_view bytes) {
    // A returned reason means the write failed, and an empty optional means success;
    // QFile::encodeName gives the path in the file system's local 8-bit encoding.
    if (const auto failure = basepad::SaveFileAtomically(QFile::encodeName(path).toStdString(), bytes))
        return QString::fromStdString(*failure);
    return std::nullopt;
}

QString SaveFailureText(const QString& path, const QString& reason) {
    return QString::fromStdString(
        basepad::SaveFailureMessage(QDir::toNativeSeparators(path).toStdString(), reason.toStdString()));
}

void ShowSaveFailure(QWidget* parent, const QString& path, const QString& reason) {
    AppPrompts().messageBox(parent, SaveFailureText(path, reason), QStringLiteral("Error"), QMessageBox::Ok,
                            QMessageBox::NoIcon);
}

bool SaveBytesOrTell(QWidget* parent, const QString& path, std::string_view bytes) {
    const auto failure = SaveBytes(path, bytes);
    if (failure) ShowSaveFailure(parent, path, *failure);
    return !failure;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // After a handler threw, Qt is told the event was not handled.
        return false;
    }
}
