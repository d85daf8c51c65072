// Cost of the graphic map: the index and density bins built once, a scene laid
// out for one picture, and that scene painted with QPainter on an image (what
// the window does on every repaint). Inputs: pBR322 from the test fixtures, the
// E. coli genome with its GenBank features, and a made-up 250 Mb sequence with
// 500,000 features (no sequence text is needed for the map).
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchData.h"
#include "graphicmap/ui/MapPainter.h"
#include "tests/graphicmap/MapFixtures.h"

using namespace basepad::graphicmap;

namespace {

// CPU time of the calling thread only, in milliseconds, so work done on other threads does not
// show in the CPU columns.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long ResidentKb() {
    // Returning freed heap to the system first makes VmRSS closer to the memory still in use, so
    // differences between two calls show what stayed allocated.
    malloc_trim(0);
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct Cost {
    double wallMedian, wallMax, cpuMedian, cpuMax;
};

// Runs the work the given number of times and reports the element at size/2 of each sorted list as
// the median and the last as the maximum: with 5 runs the third smallest, with 20 runs the
// eleventh.
Cost Measure(int runs, const std::function<void()>& work) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const double c0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(CpuMs() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back()};
}

// One row of the Markdown table whose header main prints.
void Row(const std::string& what, const Cost& c, const std::string& note = {}) {
    std::printf("| %s | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %s |\n", what.c_str(), c.wallMedian, c.wallMax,
                c.cpuMedian, c.cpuMax, note.c_str());
}

// The first field of /proc/loadavg, the one-minute load average, printed before and after so a
// busy machine can be seen in the figures.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a;
    in >> a;
    return a;
}

// Opening: the index and bins, the first scene and its first paint.
void Open(const std::string& what, const MapInput& input, bool circular, QImage& image) {
    MapOptions options;
    options.width = image.width();
    options.height = image.height();
    options.measure = QtTextMeasure();
    Row(what + ", open (index, scene, paint)", Measure(5, [&] {
        // The model is built inside each timed run, so the index and bins count in every figure
        // along with the scene and its paint.
        MapModel model(input);
        QPainter painter(&image);
        if (circular) {
            PaintScene(painter, BuildCircularMap(model, options));
        } else {
            LinearView view(input.length, options.width);
            PaintScene(painter, BuildLinearMap(model, view, options));
        }
    }));
}

// Repaints of a linear view at every zoom from the whole sequence down to
// single bases: a new scene for the view and its paint.
void Zooms(const std::string& what, const MapModel& model, QImage& image) {
    MapOptions options;
    options.width = image.width();
    options.height = image.height();
    options.measure = QtTextMeasure();
    LinearView view(model.Length(), options.width);
    std::vector<double> wall, cpu;
    double worst = 0;
    std::string worstAt;
    for (int step = 0; step < 60; ++step) {
        const double c0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        const MapScene scene = BuildLinearMap(model, view, options);
        {
            QPainter painter(&image);
            PaintScene(painter, scene);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        wall.push_back(ms);
        cpu.push_back(CpuMs() - c0);
        // The worst step is chosen by CPU time, not wall time, and remembered by the span in view
        // at that step.
        if (cpu.back() > worst) {
            worst = cpu.back();
            worstAt = std::to_string(static_cast<long long>(view.Span())) + " bases in view";
        }
        // Sixty steps of 1.5 multiply to about 3.7e10, more than the 250,000,000 bases of the
        // largest input.
        view.ZoomAbout(options.width * 0.37, 1.5);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // Measure is not used here, since each step has a different view and the span of the costliest
    // one is reported.
    Row(what + ", linear repaint, 60 zoom steps", {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back()},
        "most CPU at " + worstAt);
}

void Repaint(const std::string& what, const MapScene& scene, QImage& image) {
    Row(what + ", repaint of a built scene (" + std::to_string(scene.items.size()) + " shapes)", Measure(20, [&] {
        QPainter painter(&image);
        PaintScene(painter, scene);
    }));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // One 1000 by 800 image is the paint target for every measurement, and its size sets the
    // scene's width and height.
    QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
    std::printf("load average at start: %s\n\n", LoadAverage().c_str());
    std::printf("| what | wall median | wall max | CPU median | CPU max | note |\n|---|---:|---:|---:|---:|---|\n");

    {
        auto plasmid = basepad::graphicmap::testing::GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/pBR322.gb");
        plasmid->input.sites = SingleCutters(plasmid->input.sites);
        Open("pBR322 circular", plasmid->input, true, image);
        MapModel model(plasmid->input);
        MapOptions options;
        options.width = 1000;
        options.height = 800;
        options.measure = QtTextMeasure();
        Repaint("pBR322 circular", BuildCircularMap(model, options), image);
        Zooms("pBR322", model, image);
    }
    {
        // The difference between this reading and the next is the memory kept after reading the
        // genome with its features.
        const long before = ResidentKb();
        auto genome = basepad::graphicmap::testing::GenBankPlasmid(bench::DataPath("NC_000913_ecoli_K12.gbff"));
        genome->input.sites = SingleCutters(genome->input.sites);
        // Circular is set by hand so the E. coli map can be drawn both as a circle and as a line.
        genome->input.circular = true;
        const long loaded = ResidentKb();
        std::printf("| E. coli: %zu features, %zu single-cutter sites, %lld bases | | | | | read: +%ld kB |\n",
                    genome->features.Count(), genome->input.sites.size(),
                    static_cast<long long>(genome->input.length), loaded - before);
        Open("E. coli circular", genome->input, true, image);
        Open("E. coli linear", genome->input, false, image);
        MapModel model(genome->input);
        // The memory per feature besides the bins is the model's bytes less the bin bytes, divided
        // by the number of features.
        std::printf("| E. coli index and bins | | | | | %.2f MB bins, %.1f bytes per feature besides |\n",
                    model.BinBytes() / 1e6, (model.MemoryBytes() - model.BinBytes()) / double(genome->features.Count()));
        MapOptions options;
        options.width = 1000;
        options.height = 800;
        options.measure = QtTextMeasure();
        // Building the circular scene without painting it, to separate scene cost from paint cost.
        Row("E. coli circular scene alone", Measure(5, [&] { (void)BuildCircularMap(model, options); }));
        // BASEPAD_MAP_PNG_DIR: the pictures too, to look at.
        if (const char* dir = std::getenv("BASEPAD_MAP_PNG_DIR")) {
            WritePng(BuildCircularMap(model, options), QString::fromUtf8(dir) + "/ecoli-circle.png");
            LinearView view(model.Length(), options.width);
            WritePng(BuildLinearMap(model, view, options), QString::fromUtf8(dir) + "/ecoli-line.png");
            // A 30,000-base window, from base 100,001 to 130,000.
            view.ShowRange(100'001, 130'000);
            WritePng(BuildLinearMap(model, view, options), QString::fromUtf8(dir) + "/ecoli-30kb.png");
        }
        Repaint("E. coli circular", BuildCircularMap(model, options), image);
        Zooms("E. coli", model, image);
    }
    {
        // 250 Mb, 500,000 features of 300 to 3,000 bases on both strands.
        std::mt19937 rng(1);
        FeatureList features;
        const std::int64_t length = 250'000'000;
        const char* keys[] = {"gene", "CDS", "mRNA", "exon", "misc_feature"};
        for (int i = 0; i < 500'000; ++i) {
            // Starts stop at length − 3000, so with lengths up to 3,000 the last base is at most
            // length − 1 and every feature lies inside the sequence.
            const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length - 3000)(rng);
            const std::int64_t len = std::uniform_int_distribution<std::int64_t>(300, 3000)(rng);
            // Odd i goes on strand 1 and even i on strand −1, and the five keys take turns.
            features.Add(from, from + len - 1, i % 2 ? 1 : -1, "feature" + std::to_string(i), keys[i % 5]);
        }
        MapInput input;
        input.name = "chromosome";
        input.length = length;
        // The input holds only a pointer to features, which must outlive input and every model
        // made from it within this block.
        input.features = &features;
        for (int i = 0; i < 40; ++i)
            input.sites.push_back({std::uniform_int_distribution<std::int64_t>(1, length)(rng), "Site" + std::to_string(i)});
        const long before = ResidentKb();
        Open("250 Mb linear", input, false, image);
        Open("250 Mb circular", input, true, image);
        MapModel model(input);
        // The models built by the Open calls are gone by now, so this difference mostly shows the
        // model built just above.
        const long after = ResidentKb();
        std::printf("| 250 Mb index and bins | | | | | %.2f MB bins, %.1f bytes per feature besides (RSS +%ld kB) |\n",
                    model.BinBytes() / 1e6, (model.MemoryBytes() - model.BinBytes()) / 500'000.0, after - before);
        Zooms("250 Mb", model, image);
    }
    std::printf("\nload average at end: %s\n", LoadAverage().c_str());
    return 0;
}
