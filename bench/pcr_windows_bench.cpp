// The PCR windows on a bacterial genome, driven through their own commands:
// Start Selection to the last row shown, scrolling the primer list, Choose
// best pairs, Examine all pairs (millions of pairs) and scrolling its drawn
// list. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// A step is timed with the view drawn whole into an image (the offscreen
// platform skips painting a window nobody sees).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../tests/gui/GuiTestSupport.h"
#include "../tests/gui/StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "documents/SequenceFile.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PairListWindow.h"

#include "BenchProcess.h"

namespace {

// CPU time of the whole process (every thread), in ms: on a shared machine
// the wall clock also counts time spent waiting for a core.
double CpuMs() { return std::clock() * 1000.0 / CLOCKS_PER_SEC; }

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct Timing {
    double median = 0, p95 = 0, max = 0;
};

Timing Measure(int repetitions, const std::function<void()>& operation) {
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        ms.push_back(Ms(start));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

PairListWindow* NewestPairList(const StubHost& host) {
    for (auto it = host.windows.rbegin(); it != host.windows.rend(); ++it)
        if (auto* pairs = qobject_cast<PairListWindow*>(it->data())) return pairs;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedPrompts prompts;
    StubHost host;

    auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
    const std::string path = DataDir() + "/NC_000913_ecoli_K12.fna";
    if (!form->LoadSequenceFile(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    QCoreApplication::processEvents();
    const long rssLoaded = StatusKb("VmRSS");

    // Start Selection to the last row shown: the dialog answers at once, the
    // clock stops when the scan has ended and both lists have painted.
    prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    const auto scanStart = std::chrono::steady_clock::now();
    const double scanCpu = CpuMs();
    form->StartSelectionItem->trigger();
    auto* list = qobject_cast<PrimerListWindow*>(host.windows.back().data());
    while (list->IsScanning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    (void)list->ForwardList->viewport()->grab();
    (void)list->ReverseList->viewport()->grab();
    const double scanMs = Ms(scanStart);
    const int forward = list->ForwardRows->rowCount(), reverse = list->ReverseRows->rowCount();
    std::printf("Start Selection to last row shown, whole genome: %.0f ms (%.0f ms CPU), %d rows (%d forward, %d "
                "reverse)\n",
                scanMs, CpuMs() - scanCpu, forward + reverse, forward, reverse);
    std::printf("memory of the rows: %.1f MB resident growth\n", (StatusKb("VmRSS") - rssLoaded) / 1024.0);

    QWidget* rows = list->ForwardList->viewport();
    list->ForwardList->setFocus();
    list->ForwardList->setCurrentIndex(list->ForwardRows->index(forward / 2, 0));
    const Timing listStep = Measure(200, [&] {
        Key(list->ForwardList, Qt::Key_PageDown);
        (void)rows->grab();
    });
    std::printf("primer list page step, view drawn: median %.2f ms, p95 %.2f, max %.2f\n", listStep.median,
                listStep.p95, listStep.max);

    const auto pairing = [&](QPushButton* button, const char* name) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuMs();
        button->click();
        PairListWindow* pairs = NewestPairList(host);
        (void)pairs->PairList->viewport()->grab();
        const double ms = Ms(start);
        std::printf("%s: window shown and painted in %.0f ms (%.0f ms CPU), %d pairs, table %.1f MB (%.2f bytes a pair)\n", name, ms,
                    CpuMs() - cpu, pairs->Model()->rowCount(), pairs->Model()->Pairs().bytes() / 1e6,
                    pairs->Model()->rowCount() ? double(pairs->Model()->Pairs().bytes()) / pairs->Model()->rowCount()
                                               : 0.0);
        return pairs;
    };
    pairing(list->BestPairsButton, "Choose best pairs");
    const long rssBeforeAll = StatusKb("VmRSS");
    PairListWindow* all = pairing(list->AllPairsButton, "Examine all pairs");
    std::printf("Examine all pairs resident growth: %.1f MB\n", (StatusKb("VmRSS") - rssBeforeAll) / 1024.0);

    PairView* view = all->PairList;
    view->setFocus();
    view->setCurrentRow(view->count() / 2);
    const Timing down = Measure(500, [&] {
        Key(view, Qt::Key_Down);
        (void)view->viewport()->grab();
    });
    const Timing page = Measure(200, [&] {
        Key(view, Qt::Key_PageDown);
        (void)view->viewport()->grab();
    });
    const Timing wheel = Measure(200, [&] {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
        (void)view->viewport()->grab();
    });
    std::printf("pair list step, view drawn (%d items in view): Down median %.3f ms p95 %.3f max %.2f; "
                "PageDown median %.2f p95 %.2f max %.2f; three items median %.2f p95 %.2f max %.2f\n",
                view->visibleRows(), down.median, down.p95, down.max, page.median, page.p95, page.max, wheel.median,
                wheel.p95, wheel.max);
    std::printf("peak resident: %.0f MB\n", StatusKb("VmHWM") / 1024.0);
    return 0;
}
