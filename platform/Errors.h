// The application's default error handling: a command that throws ends there,
// its message is shown, and the program keeps running.
#pragma once

#include <QApplication>
#include <QObject>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

class QWidget;

// A text that is not an integer: "'%s' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// Ends a command without a message.
class SilentAbort : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "Operation aborted"; }
};

// Strict integer conversion of a dialog field; throws ConversionError.
[[nodiscard]] int ToInteger(const QString& text);

// Shows the message of the exception being handled (nothing for SilentAbort).
// Call only from a catch block.
void ReportCurrentException();

// Runs a command under the default handler.
void RunCommand(const std::function<void()>& command);

// Connects a signal to a handler that runs under the default handler, so an
// exception never unwinds through Qt's own frames.
template <class Sender, class Signal, class Receiver, class Result>
QMetaObject::Connection ConnectCommand(Sender* sender, Signal signal, Receiver* receiver,
                                       Result (Receiver::*handler)()) {
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        RunCommand([receiver, handler] { (receiver->*handler)(); });
    });
}

// Writes `bytes` to `path` whole or not at all (common/AtomicSave.h); the
// system's reason when it failed.
[[nodiscard]] std::optional<QString> SaveBytes(const QString& path, std::string_view bytes);

// "Cannot write the file: PATH: REASON", the one message for a file that could not
// be written.
[[nodiscard]] QString SaveFailureText(const QString& path, const QString& reason);
void ShowSaveFailure(QWidget* parent, const QString& path, const QString& reason);

// Saves, and tells the user when it failed; whether it was saved.
bool SaveBytesOrTell(QWidget* parent, const QString& path, std::string_view bytes);

// The program's QApplication: an exception that escapes an event handler is
// shown instead of ending the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
