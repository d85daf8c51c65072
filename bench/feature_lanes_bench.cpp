// The Features pane and the editor's feature lanes on a 250 Mb sequence with
// 500,000 features: the pane's model built, sorted and filtered, the pane's
// table painted at random rows, and the editor's visible rows painted with
// and without lanes (and after a typed base). Offscreen; prints a table.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "documents/FeatureLanes.h"
#include "documents/ui/FeaturePane.h"
#include "documents/SequenceDocument.h"
#include "widgets/SequenceEditor.h"

namespace {

using namespace basepad;

// A feature every 500 bases: 500,000 features times 500 bases spans the 250,000,000 bases.
constexpr std::int64_t kLength = 250'000'000;
constexpr std::int64_t kFeatures = 500'000;

// CLOCK_THREAD_CPUTIME_ID counts only the calling thread, so work done on other threads stays out
// of the CPU column.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs `work` `runs` times and prints a markdown row of the median wall time, median CPU time and
// largest CPU time. The median is index runs/2 of the sorted list, so 1 for 3 runs and 15 for 30.
// stdout is flushed so each row appears as soon as its step ends.
void Row(const char* what, int runs, const std::function<void()>& work) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = CpuMs();
        work();
        cpu.push_back(CpuMs() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("| %s | %d | %.2f ms | %.2f ms | %.2f ms |\n", what, runs, wall[wall.size() / 2], cpu[cpu.size() / 2],
                cpu.back());
    std::fflush(stdout);
}

// Genes and CDSs every 500 bases (300 long, one in ten a two-part join, one
// in four on the minus strand), a misc_feature over every tenth pair so rows
// stack, and a source over everything.
FeatureTable ChromosomeTable() {
    std::vector<Feature> features;
    features.reserve(kFeatures);
    // The source feature goes in first and covers the whole sequence, 1 to kLength.
    Feature source;
    source.key = "source";
    source.location = FeatureLocation::Parse("1.." + std::to_string(kLength));
    features.push_back(source);
    // The loop starts at 1 because the source takes the first slot, so features total kFeatures.
    for (std::int64_t i = 1; i < kFeatures; ++i) {
        Feature f;
        // For i = 3 this gives 1501..1801; 300 bases of a 500-base spacing leave gaps between
        // neighbours.
        const std::int64_t start = i * 500 + 1, end = start + 300;
        std::string loc = std::to_string(start) + ".." + std::to_string(end);
        // Every seventh i becomes a misc_feature widened by 400 before and 600 after. For i = 7,
        // 3501..3801 becomes 3101..4401, which overlaps i = 6 and i = 8, so lanes have to stack.
        // This branch wins even when i is also a multiple of 10.
        if (i % 7 == 0) {
            f.key = "misc_feature";
            loc = std::to_string(start - 400) + ".." + std::to_string(end + 600);
        } else {
            // Odd i are genes and even i are CDSs. When i is a multiple of ten a second part is
            // joined 50 bases past the end: i = 10 gives join(5001..5301,5351..5421).
            f.key = i % 2 ? "gene" : "CDS";
            if (i % 10 == 0)
                loc = "join(" + loc + "," + std::to_string(end + 50) + ".." + std::to_string(end + 120) + ")";
        }
        // The complement wraps the whole location, a join included, for every fourth i.
        if (i % 4 == 0) loc = "complement(" + loc + ")";
        f.location = FeatureLocation::Parse(loc);
        // The value is written with its quotes, such as "g12", which is the text the filter below
        // searches.
        f.AddQualifier("gene", "\"g" + std::to_string(i) + "\"");
        features.push_back(std::move(f));
    }
    return FeatureTable(std::move(features));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto document = std::make_shared<SequenceDocument>();
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::string text;
        // Reserving the capacity the document reports for this length up front lets the 250
        // million push_backs fill the string without regrowing it.
        text.reserve(SequenceDocument::CapacityFor(kLength));
        static const char kBases[] = "ACGTTGCAAGCTTCGA";
        // The masked index always falls within the 16 letters: i = 20 gives 140 + 1 = 141, and 141
        // & 15 = 13.
        for (std::int64_t i = 0; i < kLength; ++i) text.push_back(kBases[(i * 7 + i / 13) & 15]);
        document->ResetText(std::move(text));
        document->SetFeatures(ChromosomeTable());
        std::printf("document: %lld bases, %zu features, built in %.0f ms\n\n", static_cast<long long>(kLength),
                    document->Features().size(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("| step | runs | wall median | CPU median | CPU max |\n|---|---:|---:|---:|---:|\n");
    std::mt19937_64 random(7);

    // Each run builds a model over all the features and then destroys it at the end of the lambda.
    Row("pane model built (500,000 rows)", 5, [&] { FeatureTableModel model(document); });
    FeatureTableModel model(document);
    Row("sort by key", 3, [&] { model.sort(FeatureTableModel::KeyColumn, Qt::AscendingOrder); });
    Row("sort by name", 3, [&] { model.sort(FeatureTableModel::NameColumn, Qt::AscendingOrder); });
    Row("sort by location, descending", 3, [&] { model.sort(FeatureTableModel::LocationColumn, Qt::DescendingOrder); });
    Row("sort by length", 3, [&] { model.sort(FeatureTableModel::LengthColumn, Qt::AscendingOrder); });
    model.sort(-1, Qt::AscendingOrder);
    int filterRun = 0;
    Row("filter by key (CDS), then all again", 3, [&] {
        model.SetFilter(QStringLiteral("CDS"), {});
        model.SetFilter({}, {});
    });
    // The suffix alternates between 0 and 1, so one run searches "g49990" and the next "g49991".
    Row("filter by text (\"g4999\"), then none", 3, [&] {
        model.SetFilter({}, QStringLiteral("g4999") + QString::number(filterRun++ % 2));
        model.SetFilter({}, {});
    });
    Row("a typed base: the model told (all rows kept)", 5, [&] {
        // A zero-length replace at a random offset below kLength inserts one "A", so the document
        // grows by a base each run.
        document->Replace(static_cast<std::int64_t>(random() % kLength), 0, "A");
    });

    {
        // The pane lives in its own scope, so it is destroyed before the editor is built on the
        // same document.
        FeaturePane pane(document);
        pane.resize(900, 400);
        pane.show();
        // Rendering into an image the pane's size paints the table without needing a screen.
        QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
        QScrollBar* bar = pane.Table->verticalScrollBar();
        Row("pane painted at a random row", 20, [&] {
            // The value taken modulo maximum + 1 falls anywhere from 0 to the bar's maximum
            // inclusive.
            bar->setValue(static_cast<int>(random() % static_cast<std::uint64_t>(bar->maximum() + 1)));
            pane.render(&image);
        });
        Row("pane: sort by name through the header, painted", 3, [&] {
            pane.Table->sortByColumn(FeatureTableModel::NameColumn, Qt::AscendingOrder);
            pane.render(&image);
        });
    }

    SequenceEditor editor(document);
    editor.resize(1200, 800);
    editor.show();
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintAt = [&] {
        // The first visible row is drawn uniformly from 0 to rowCount − 1 before every render.
        editor.setFirstVisibleRow(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(editor.rowCount())));
        editor.viewport()->render(&image);
    };
    std::printf("\neditor: %d residues a row, %d rows of %d px in view\n\n", editor.residuesPerRow(),
                editor.visibleRows(), editor.rowHeight());
    Row("editor rows with lanes, painted at a random place", 30, paintAt);
    Row("lanes laid out alone for those rows", 30, [&] {
        const auto first = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(editor.rowCount()));
        // One row more than fit in view, so a partly shown last row is laid out too; an empty
        // result aborts the run.
        const auto rows = LayOutLanes(document->Features(), document->Length(), editor.residuesPerRow(), first,
                                      editor.visibleRows() + 1, editor.laneCount());
        if (rows.empty()) std::abort();
    });
    Row("a typed base, then the rows with lanes painted", 30, [&] {
        // A "C" replaces the current selection, so each run edits the document before the lanes
        // are painted again.
        editor.replaceSelection("C");
        editor.viewport()->render(&image);
    });
    // With zero lanes the same random-place paint is timed once more, giving the comparison row
    // without lanes.
    editor.setFeatureLanes(0);
    std::printf("\n");
    Row("editor rows without lanes, painted at a random place", 30, paintAt);
    return 0;
}
