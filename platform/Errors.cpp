#include "platform/Errors.h"

#include <QGuiApplication>
#include <QString>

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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
