// Opening the fragments window on the E. coli genome: digest, table, gel and
// the first paint, as a user waits for them. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "restriction/ui/DigestWindow.h"

#include "BenchProcess.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// This process's CPU time in ms: on a shared machine the wall clock also
// counts other programs' turns.
double CpuMs() {
    // CLOCK_PROCESS_CPUTIME_ID sums every thread of the process. Seconds become 1000 ms and
    // nanoseconds are divided by a million: 2 s and 500,000,000 ns give 2500 ms.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is built, so this has to come first; it is set only
    // when empty, so a platform named in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string path = DataDir() + "/NC_000913_ecoli_K12.fna";
    auto file = basepad::ReadTextFile(path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // The genome is upper-cased once, outside the timed runs, so every window of every case gets
    // the same text.
    const std::string genome = basepad::UpperCaseSequence(
        basepad::ParseFirstSequenceRecord(std::move(*file), basepad::SequenceKind::DNA).sequence);

    struct Case { const char* label; std::vector<const char*> enzymes; };
    const Case cases[] = {
        {"Mbo I", {"Mbo I"}},
        {"Mbo I + Hae III + Alu I (4 lanes)", {"Mbo I", "Hae III", "Alu I"}},
        {"Mbo I + Hae III + Alu I + Rsa I (5 lanes)", {"Mbo I", "Hae III", "Alu I", "Rsa I"}},
    };
    std::printf("%-44s %10s %10s %12s %14s %10s\n", "digest of the circular genome", "fragments", "open ms",
                "+ paint ms", "(CPU ms)", "repaint ms");
    for (const Case& c : cases) {
        std::vector<basepad::Enzyme> enzymes;
        // Each name is looked up in the enzyme data and the enzyme copied into the list the window
        // is built from.
        for (const char* name : c.enzymes) enzymes.push_back(*basepad::FindEnzyme(name));
        std::vector<double> open, shown, cpu, repaint;
        int fragments = 0;
        // Five runs per case: once each list is sorted, index 2 is the middle of the five values,
        // which is what the closing line calls the median.
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuMs();
            // `open` covers the constructor alone. `shown` also covers the resize, show, forced
            // repaint and pending events, and `cpu` covers the same span as `shown`.
            auto* form = new DigestWindow(genome, true, enzymes);
            open.push_back(Since(start));
            form->resize(860, 560);
            form->show();
            form->repaint();
            QCoreApplication::processEvents();
            shown.push_back(Since(start));
            cpu.push_back(CpuMs() - cpuStart);
            // The second repaint is timed on its own, after the first paint, so it shows what a
            // paint costs once the window is up.
            const auto again = std::chrono::steady_clock::now();
            form->repaint();
            repaint.push_back(Since(again));
            // The fragment count is read from the table's rows and overwritten each run, so the
            // last run's count is printed.
            fragments = form->Fragments->rowCount();
            delete form;
        }
        // Each list is sorted separately, so the four printed medians can come from different
        // runs.
        for (auto* v : {&open, &shown, &cpu, &repaint}) std::sort(v->begin(), v->end());
        std::printf("%-44s %10d %10.1f %12.1f %14.1f %10.1f\n", c.label, fragments, open[2], shown[2], cpu[2],
                    repaint[2]);
    }
    std::printf("(medians of 5 runs)\n");
    return 0;
}
