// Start-up: splash, title, the main frame, the message loop.
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <exception>

#include "app/MainFrame.h"
#include "app/SplashWindow.h"
#include "common/Version.h"
#include "platform/Errors.h"

int main(int argc, char* argv[]) {
    // Answered before any window system is needed, so it works over ssh too.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("basepad %s (Qt %s)\n", basepad::kVersion, qVersion());
            return 0;
        }
    Application app(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(basepad::kVersion));
    try {
        auto* splash = new SplashWindow;
        splash->show();
        splash->repaint();
        QApplication::processEvents();

        QApplication::setApplicationName(QStringLiteral("Basepad"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/basepad.svg")));
        MainFrame frame;
        // basepad FILE...: each file opens as File > Open would.
        QStringList files;
        for (const QString& argument : QCoreApplication::arguments().mid(1))
            files << QFileInfo(argument).absoluteFilePath();
        frame.OpenAtStart(files);
        // As the frame was left last time, or filling the screen.
        if (frame.RestoreFrameState())
            frame.show();
        else
            frame.showMaximized();
        splash->raise();
        return QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Basepad"), QString::fromUtf8(e.what()));
        return 1;
    }
}
