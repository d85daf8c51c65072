// Cost of the restriction-map window on a bacterial genome, or with
// --chromosome on a 250 Mb sequence (the genome 54 times over, written to a
// temporary file first). The window is driven as a user drives it: the DNA
// window loads the file, TextMap opens the map, the menu commands run,
// and every step includes a synchronous repaint of what is visible.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "documents/ui/DnaWindow.h"
#include "documents/SequenceFile.h"
#include "platform/Prompts.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "widgets/SequenceEditor.h"

#include "BenchProcess.h"

namespace {

// Resident memory in kB after handing freed memory back to the system.
long ResidentKb(const char* field = "VmRSS") {
    // malloc_trim(0) first returns freed heap pages to the system, so the reading counts memory
    // still held and not free blocks the allocator keeps.
    malloc_trim(0);
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    // The result is -1 when no line carries the field.
    return -1;
}

// CPU time of this thread: on a machine shared with other work the wall
// clock also counts the time the thread waited for a core.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Cost {
    double wall = 0;
    double cpu = 0;
};

// The CPU reading is taken before the wall clock starts and after it stops, so both intervals
// enclose the operation.
Cost Ms(const std::function<void()>& operation) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    operation();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            CpuMs() - cpu};
}

struct Timing {
    double median = 0;
    double p95 = 0;
    double max = 0;
    double cpuP95 = 0;
    double cpuMax = 0;
};

// The wall and CPU lists are sorted separately, so the CPU p95 and the wall p95 can come from
// different runs. At least one repetition is needed.
Timing Measure(int repetitions, const std::function<void()>& operation) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < repetitions; ++i) {
        const Cost c = Ms(operation);
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // With 200 repetitions, the p95 index is 190 and the median index is 100.
    const std::size_t p95 = wall.size() * 95 / 100;
    return {wall[wall.size() / 2], wall[p95], wall.back(), cpu[p95], cpu.back()};
}

// Answers the save dialog with a path and accepts the translation dialog as
// offered.
class BenchPrompts final : public Prompts {
public:
    // main sets this before the Save As command runs, and getSaveFileName hands it back as the
    // chosen file.
    QString savePath;
    QMessageBox::StandardButton messageBox(QWidget*, const QString& text, const QString&, QMessageBox::StandardButtons,
                                           QMessageBox::Icon) override {
        // Any message goes to stderr and is answered Ok, so no modal box stops the run.
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
    QString getOpenFileName(QWidget*, FileDialogSettings&) override { return {}; }
    QString getSaveFileName(QWidget*, FileDialogSettings&) override { return savePath; }
    // Every dialog counts as accepted without being shown, so Add Translated Seq runs with the
    // settings it offers.
    int execDialog(QDialog*) override { return QDialog::Accepted; }
};

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used only when none is set, so a real display can still be chosen
    // through the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the first argument is checked.
    const bool chromosome = argc > 1 && std::strcmp(argv[1], "--chromosome") == 0;

    BenchPrompts prompts;
    // The application's dialogs now go to the prompts object above.
    InstallPrompts(&prompts);
    QTemporaryDir temp;
    prompts.savePath = temp.filePath(QStringLiteral("map.txt"));

    QString path = QString::fromStdString(DataDir() + "/NC_000913_ecoli_K12.fna");
    if (chromosome) {
        auto file = basepad::ReadTextFile(path.toStdString());
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        // Only the sequence of the first record is kept, and the file text is moved into the
        // parser.
        const std::string genome =
            basepad::ParseFirstSequenceRecord(std::move(*file), basepad::SequenceKind::DNA).sequence;
        path = temp.filePath(QStringLiteral("chromosome.fna"));
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << ">E. coli K-12 genome 54 times\n";
        for (int i = 0; i < 54; ++i)
            for (std::size_t at = 0; at < genome.size(); at += 80) out << genome.substr(at, 80) << '\n';
    }

    MainFrame frame;
    frame.resize(1600, 1000);
    frame.show();
    // Showing the frame and running its events makes the frame's DNA window exist before it is
    // used.
    QCoreApplication::processEvents();
    DnaWindow* dna = frame.LastDNAForm;
    const double loadMs = Ms([&] { dna->LoadSequenceFile(path); }).wall;
    const auto bases = static_cast<double>(dna->Editor->length());
    std::printf("sequence: %.0f bases, loaded into the DNA window in %.0f ms\n\n", bases, loadMs);

    const long before = ResidentKb();
    RestrictionMapWindow* form = nullptr;
    const Cost openMs = Ms([&] {
        dna->RestrictionMapItem->trigger();
        // The map window is taken as the active subwindow right after the command, so opening it
        // must activate it before trigger returns.
        form = qobject_cast<RestrictionMapWindow*>(frame.MdiArea->activeSubWindow()->widget());
        // The pending events (show, layout) run first so that the repaint draws the window as it
        // will appear.
        QCoreApplication::processEvents();
        form->MapView->viewport()->repaint();
    });
    const long opened = ResidentKb();
    const Cost allMs = Ms([&] {
        form->MapAllSitesItem->trigger();
        form->MapView->viewport()->repaint();
    });
    const long mapped = ResidentKb();
    // The line count is read after Map All Sites, and it is the count printed beside the saved
    // file.
    const std::int64_t lines = form->MapLines().lineCount();

    LineView* view = form->MapView;
    QScrollBar* bar = view->verticalScrollBar();
    constexpr int kRepetitions = 200;
    // The three scroll measures run one after another on the same scroll bar, so each starts from
    // where the last one left it.
    const Timing step = Measure(kRepetitions, [&] {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        view->viewport()->repaint();
    });
    const Timing page = Measure(kRepetitions, [&] {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
    });
    std::mt19937 random(7);
    // The fixed seed 7 makes the jumps the same on every run, and the range includes both 0 and
    // the maximum.
    const Timing jump = Measure(kRepetitions, [&] {
        bar->setValue(std::uniform_int_distribution<int>(0, bar->maximum())(random));
        view->viewport()->repaint();
    });
    const Cost singleMs = Ms([&] {
        form->MapSingleSitesItem->trigger();
        view->viewport()->repaint();
    });
    // Map All Sites runs again so that Save As writes the all-sites map rather than the
    // single-sites map of the step before.
    form->MapAllSitesItem->trigger();
    const Cost saveMs = Ms([&] { form->SaveAsItem->trigger(); });
    // The file size is in bytes and is printed in MB.
    const qint64 saved = QFile(prompts.savePath).size();
    const Cost translateMs = Ms([&] {
        form->AddTranslationItem->trigger();
        view->viewport()->repaint();
    });
    const long translated = ResidentKb();

    std::printf("%-40s %10s %10s %10s %10s %10s\n", "operation (with repaint)", "median ms", "p95 ms", "max ms",
                "cpu p95", "cpu max");
    const auto once = [](const char* name, Cost c) {
        std::printf("%-40s %10.1f %10s %10s %10.1f\n", name, c.wall, "", "", c.cpu);
    };
    const auto row = [](const char* name, Timing t) {
        std::printf("%-40s %10.3f %10.3f %10.3f %10.3f %10.3f\n", name, t.median, t.p95, t.max, t.cpuP95, t.cpuMax);
    };
    once("open the map window (RestrictionMap)", openMs);
    once("Map All Sites", allMs);
    once("Map Single Sites", singleMs);
    row("scroll step (one line)", step);
    row("scroll page", page);
    row("scroll bar jump anywhere", jump);
    once("Save As of the all-sites map", saveMs);
    std::printf("  (%lld lines, %.1f MB written)\n", static_cast<long long>(lines), saved / 1e6);
    once("Add Translated Seq, whole sequence", translateMs);

    // The growth in kB is turned into bytes per base: 46,000 kB more on 4,600,000 bases gives
    // about 10.24.
    const auto perBase = [&](long kb) { return (kb - before) * 1024.0 / bases; };
    std::printf("\nmemory of the map window beyond the DNA window (bytes per base; the window's own\n"
                "upper-case copy of the sequence is 1 of them):\n");
    std::printf("  opened, bare map          %6.2f\n", perBase(opened));
    std::printf("  all sites mapped          %6.2f\n", perBase(mapped));
    std::printf("  with a whole translation  %6.2f\n", perBase(translated));
    // VmHWM is the peak resident size of the process, read twice here: once in kB and once per
    // base.
    std::printf("peak RSS (VmHWM) %ld kB, %.2f bytes per base in all\n", ResidentKb("VmHWM"),
                ResidentKb("VmHWM") * 1024.0 / bases);
    return 0;
}
