// Cost of the printed reports on a bacterial genome: the sequence report and
// the all-sites map exported to PDF through the same path as File > Export
// PDF (progress dialog, events between pages, atomic file). Memory must not
// grow with the page count, so each report is exported twice, first a tenth
// of it and then the whole, and the growth of the peak is shown for both.
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "documents/SequenceFile.h"
#include "platform/Prompts.h"
#include "platform/ReportPrinter.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/TextMap.h"

#include "BenchProcess.h"

namespace {

// Answers the save dialog with the next path.
class BenchPrompts final : public Prompts {
public:
    QString path;
    QMessageBox::StandardButton messageBox(QWidget*, const QString& text, const QString&, QMessageBox::StandardButtons,
                                           QMessageBox::Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
    QString getOpenFileName(QWidget*, FileDialogSettings&) override { return {}; }
    QString getSaveFileName(QWidget*, FileDialogSettings&) override { return path; }
    int execDialog(QDialog*) override { return 0; }
};

// The page count as pdfinfo reads it from the file.
long PdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(120000)) return -1;
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : info.mid(at + 6).section(u'\n', 0, 0).trimmed().toLong();
}

void Export(BenchPrompts& prompts, const QString& path, const char* what, const std::function<void()>& run) {
    prompts.path = path;
    const long peakBefore = StatusKb("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const long peakGrowth = (StatusKb("VmHWM") - peakBefore) / 1024;
    const long pages = PdfPages(path);
    std::printf("%-32s %5ld pages  %6.2f s (CPU %6.2f s)  %5.2f ms/page  PDF %5.1f MB  peak +%ld MB\n", what,
                pages, seconds, cpu, 1000 * seconds / static_cast<double>(pages),
                static_cast<double>(QFileInfo(path).size()) / 1e6, peakGrowth);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchPrompts prompts;
    InstallPrompts(&prompts);
    QWidget window;
    QPrinter printer;  // handed over, never printed on: only PDF exports run here
    window.setWindowTitle(QStringLiteral("DNA->NC_000913_ecoli_K12.fna"));
    window.show();
    QTemporaryDir dir;

    const std::string path = DataDir() + "/NC_000913_ecoli_K12.fna";
    std::optional<std::string> text = basepad::ReadTextFile(path);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::string genome =
        std::move(basepad::ParseSequenceRecords(std::move(*text), basepad::SequenceKind::DNA).front().sequence);
    std::printf("genome: %zu bases, RSS %ld MB\n", genome.size(), StatusKb("VmRSS") / 1024);

    const std::string_view tenth = std::string_view(genome).substr(0, genome.size() / 10);
    Export(prompts, dir.filePath(QStringLiteral("tenth.pdf")), "sequence report, first tenth", [&] { PrintSequenceReport(&window, printer, ReportOutput::Pdf, basepad::SequenceKind::DNA, tenth); });
    Export(prompts, dir.filePath(QStringLiteral("genome.pdf")), "sequence report, whole genome", [&] { PrintSequenceReport(&window, printer, ReportOutput::Pdf, basepad::SequenceKind::DNA, genome); });

    basepad::TextMap map(basepad::UpperCaseSequence(genome));
    std::vector<basepad::EnzymeRow> rows = basepad::EnzymeTableRows();
    basepad::SearchAllRows(rows, map.Sequence());
    map.DrawAllSites(rows);
    const basepad::TextLines all{map.LineCount(), [&](std::int64_t i) { return map.Line(i); }};
    const basepad::TextLines someLines{all.count / 10, all.line};
    std::printf("all-sites map: %lld lines, RSS %ld MB\n", static_cast<long long>(all.count),
                StatusKb("VmRSS") / 1024);
    Export(prompts, dir.filePath(QStringLiteral("map-tenth.pdf")), "all-sites map, first tenth", [&] { PrintRestrictionMap(&window, printer, ReportOutput::Pdf, someLines); });
    Export(prompts, dir.filePath(QStringLiteral("map.pdf")), "all-sites map, whole genome", [&] { PrintRestrictionMap(&window, printer, ReportOutput::Pdf, all); });
    std::printf("peak RSS %ld MB\n", StatusKb("VmHWM") / 1024);
    InstallPrompts(nullptr);
    return 0;
}
