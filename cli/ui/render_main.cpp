// basepad-render: the render command's PNG and PDF, painted with Qt without a
// display. basepad-cli runs it with the words of its own command line (already
// checked there); it is not meant to be run by hand, though it can be.
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/RenderMap.h"
#include "common/AtomicSave.h"
#include "graphicmap/ui/MapPainter.h"

int main(int argc, char** argv) {
    // No display is needed, or looked for; Qt's notes about the session
    // (no runtime folder, no fonts database cache) are not the user's concern.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const std::vector<std::string> words(argv + 1, argv + argc);
    const auto request = basepad::cli::ParseRenderWords(words);
    if (!request) {
        std::fprintf(stderr,
                     "usage: basepad-render [--circular|--linear] [--enzymes single|NAME,...] [--width PX] "
                     "[--record N] --out FILE.png|.pdf FILE\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    try {
        const auto source = basepad::cli::LoadRenderSource(*request, std::cin);
        const basepad::graphicmap::MapScene scene =
            basepad::cli::BuildRenderScene(*source, *request, basepad::graphicmap::QtTextMeasure());
        const QString out = QString::fromStdString(request->out);
        const bool pdf = out.endsWith(QStringLiteral(".pdf"));
        const QByteArray bytes = pdf ? basepad::graphicmap::PdfBytes(scene) : basepad::graphicmap::PngBytes(scene);
        // Nothing was drawn: the file was never the problem.
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "basepad-cli: %s\n", basepad::graphicmap::LastPictureFailure().c_str());
            return 1;
        }
        if (const auto failure = basepad::graphicmap::SaveMapFile(out, bytes)) {
            std::fprintf(stderr, "basepad-cli: %s\n", basepad::SaveFailureMessage(request->out, *failure).c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "basepad-cli: %s\n", e.what());
        return 1;
    }
    return 0;
}
