// Cost of the Enzymes chooser over a sequence: opening it (the UI thread's
// share), the time until every enzyme's cuts are counted on its worker, the
// longest step the UI thread took meanwhile (what a user would feel as a
// stall), how soon Stop ends a count, and the memory the count held.
// Files by path: enzyme_chooser_bench FILE... (the E. coli genome, and the
// 250 Mb FASTA of bench/big-genome.sh).
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "documents/SequenceFile.h"
#include "restriction/ui/EnzymeChooser.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(key));
    return -1;
}

// Runs the event loop as a shown dialog would until the count ends; the
// longest single step goes to `longest`.
void WaitForCounts(const EnzymeChooser& chooser, double& longest) {
    while (chooser.Counting()) {
        const auto t0 = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, Ms(t0));
        QThread::msleep(2);
    }
    const auto t0 = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // the counts arrive
    longest = std::max(longest, Ms(t0));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;  // the user's own settings stay untouched
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    std::printf("| file | enzymes | open (UI thread) | all counted | longest UI step meanwhile | Stop to idle | "
                "peak resident growth |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        auto records = basepad::ReadSequenceFile(argv[i], basepad::SequenceKind::DNA, basepad::RecordsWanted::First);
        if (!records || records->empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string text = std::move(records->front().sequence);
        records.reset();
        const long before = StatusKb("VmHWM:");

        const auto opened = Clock::now();
        auto* chooser = new EnzymeChooser(text, true);
        const double open = Ms(opened);
        double longest = 0;
        WaitForCounts(*chooser, longest);
        chooser->WaitForCounts();  // the counts in the model, if the loop has not put them there yet
        const double counted = Ms(opened);
        const long peak = StatusKb("VmHWM:") - before;
        const auto enzymes = chooser->Model->Counts().size();

        delete chooser;

        // A second chooser, stopped a moment in.
        chooser = new EnzymeChooser(text, true);
        double stopped = 0;
        QThread::msleep(50);
        if (chooser->Counting()) {
            const auto t0 = Clock::now();
            chooser->StopButton->click();
            double ignored = 0;
            WaitForCounts(*chooser, ignored);
            stopped = Ms(t0);
        }
        std::printf("| %s | %zu | %.1f ms | %.0f ms | %.1f ms | %.1f ms | %.1f MB |\n",
                    qPrintable(QFileInfo(path).fileName()), enzymes, open, counted, longest, stopped, peak / 1024.0);
        delete chooser;
    }
    return 0;
}
