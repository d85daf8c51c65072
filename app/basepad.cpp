// Start-up: splash, title, the main frame, the message loop.
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <exception>

#include "app/FrameForm.h"
#include "app/splach.h"
#include "platform/Errors.h"

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    try {
        auto* splash = new TForm4;
        splash->show();
        splash->repaint();
        QApplication::processEvents();

        QApplication::setApplicationName(QStringLiteral("Basepad"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/basepad.svg")));
        TMForm frame;
        // basepad FILE...: each file opens as File > Open would.
        QStringList files;
        for (const QString& argument : QCoreApplication::arguments().mid(1))
            files << QFileInfo(argument).absoluteFilePath();
        frame.OpenAtStart(files);
        frame.showMaximized();
        splash->raise();
        return QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Basepad"), QString::fromUtf8(e.what()));
        return 1;
    }
}
