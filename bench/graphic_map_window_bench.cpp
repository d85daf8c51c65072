// Cost of the graphic map window over a DNA window: opening it (the index,
// the sites, the first scene and its painting), a repaint, a repaint after a
// zoom of the linear map and the redraw after an edit. Files by path:
// graphic_map_window_bench FILE... (pBR322 and the E. coli genome).
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "documents/ui/DnaWindow.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "widgets/SequenceEditor.h"

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// `after` runs after each timed run, untimed.
void Row(const QString& file, const char* what, int runs, const std::function<void()>& work,
         const std::function<void()>& after = {}) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = CpuMs();
        work();
        cpu.push_back(CpuMs() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
        if (after) after();
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("| %s | %s | %.2f ms | %.2f ms | %.2f ms |\n", qPrintable(file), what, wall[wall.size() / 2],
                cpu[cpu.size() / 2], cpu.back());
}

double longest = 0;  // ms

// Runs the event loop until the map's sites are in, painting as a window
// would, and keeps the longest step in `longest`.
void WaitForSites(GraphicMapWindow& map, QImage& image) {
    while (map.SitesPending()) {
        const auto t0 = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        map.Canvas()->render(&image);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (map.SitesPending()) QThread::msleep(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("| file | step | wall median | CPU median | CPU max |\n|---|---|---:|---:|---:|\n");
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        DnaWindow form;
        if (!form.LoadSequenceFile(path)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(path).fileName();
        QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
        GraphicMapWindow* map = nullptr;
        Row(
            name, "open (default view) and first paint", 5,
            [&] {
                delete map;
                map = new GraphicMapWindow(&form);
                map->resize(1000, 800);
                map->Canvas()->resize(1000, 760);
                map->Canvas()->render(&image);
            },
            [&] { WaitForSites(*map, image); });
        Row(name, "repaint", 20, [&] { map->Canvas()->render(&image); });
        map->SetCircularView(false);
        Row(name, "linear: zoom step and repaint", 40, [&] {
            map->ZoomAt(500, 1.5);
            map->Canvas()->render(&image);
        });
        longest = 0;
        Row(
            name, "redraw after an edit (read the document again), UI thread", 5,
            [&] {
                form.Editor->replaceRange(10, 0, "A");
                map->Rebuild();
                map->Canvas()->render(&image);
            },
            [&] { WaitForSites(*map, image); });
        // Long sequences are searched on a worker: the UI thread only paints
        // and takes the result. The longest single step it spent meanwhile.
        std::printf("| %s | longest UI-thread step while the worker searched | %.2f ms | | |\n", qPrintable(name),
                    longest);
        Row(name, "redraw after an edit, until its sites are drawn", 3, [&] {
            form.Editor->replaceRange(10, 0, "A");
            map->Rebuild();
            map->Canvas()->render(&image);
            WaitForSites(*map, image);
        });
        delete map;
    }
    return 0;
}
