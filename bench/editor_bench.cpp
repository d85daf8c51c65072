// Cost of the sequence editor on a bacterial genome (or the FASTA file named
// on the command line): every operation is timed
// together with a synchronous repaint of the visible rows, as a user would
// see it. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "widgets/SequenceEditor.h"

#include "BenchProcess.h"

namespace {

// One operation's timings in milliseconds, taken from the sorted list of its runs.
struct Timing {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

// Each call of `operation` is timed alone on the steady clock, then the list is sorted. With 200
// runs the median is index 100 and p95 index 190; with 20 runs they are 10 and 19. With one run
// all three fields are that single value. At least one repetition is needed, since the sorted list
// is indexed.
Timing Measure(int repetitions, const std::function<void()>& operation) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(repetitions));
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

// Press and release go through sendEvent, so the editor has handled the key before Key returns.
// `text` carries the typed character and stays empty for navigation keys.
void Key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The editor where the DNA window puts it: 553 by 323 inside 625 by 428.
    QWidget window;
    window.resize(625, 428);
    SequenceEditor editor(&window);
    editor.setGeometry(72, 82, 553, 323);
    // Only A, C, G and T in either case pass the filter, so the typed keys below are accepted as
    // bases.
    editor.setKeyFilter([](char c) { return std::string_view("ACGTacgt").find(c) != std::string_view::npos; });
    window.show();
    editor.setFocus();
    // The window is shown and its events handled before any timing, so layout and first show are
    // not charged to the load.
    QCoreApplication::processEvents();
    QWidget* view = editor.viewport();

    // Another FASTA file may be named (bench/big-genome.sh makes a 250 Mb one).
    const std::string path = argc > 1 ? std::string(argv[1]) : DataDir() + "/NC_000913_ecoli_K12.fna";
    // Resident memory before the file is read; every bytes-per-base figure below is measured from
    // this baseline.
    const long rssBefore = StatusKb("VmRSS");
    auto file = basepad::ReadTextFile(path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    basepad::SequenceRecord record = basepad::ParseFirstSequenceRecord(std::move(*file), basepad::SequenceKind::DNA);
    // The base count is taken before the sequence is moved into the editor, because the moved-from
    // string can no longer be relied on for it.
    const auto bases = static_cast<double>(record.sequence.size());

    const auto loadStart = std::chrono::steady_clock::now();
    editor.resetText(std::move(record.sequence));
    // The viewport is repainted synchronously so the load time includes the first paint of the
    // visible rows.
    view->repaint();
    const double firstLoad =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    const long rssLoaded = StatusKb("VmRSS");

    constexpr int kRepetitions = 200;
    std::printf("sequence: %.0f bases, %d residues a row, %d rows visible, %lld rows\n\n", bases,
                editor.residuesPerRow(), editor.visibleRows(), static_cast<long long>(editor.rowCount()));
    std::printf("%-34s %10s %10s %10s\n", "operation (with repaint)", "median ms", "p95 ms", "max ms");
    const auto row = [](const char* name, Timing t) {
        std::printf("%-34s %10.3f %10.3f %10.3f\n", name, t.median, t.p95, t.max);
    };

    // An empty selection at the middle puts the caret there, and making it visible means each
    // repaint shows the edited rows.
    const std::int64_t middle = editor.length() / 2;
    editor.setSelection(middle, middle);
    editor.ensureCaretVisible();
    // The first insertion after a load grows the string's buffer once.
    row("first typed key after the load", Measure(1, [&] {
            Key(&editor, Qt::Key_A, QStringLiteral("a"));
            view->repaint();
        }));
    // Each run inserts one base, so 200 runs grow the text by 200.
    row("typed key in the middle", Measure(kRepetitions, [&] {
            Key(&editor, Qt::Key_G, QStringLiteral("g"));
            view->repaint();
        }));
    // 200 Backspaces remove as many bases as the typed keys added.
    row("Backspace in the middle", Measure(kRepetitions, [&] {
            Key(&editor, Qt::Key_Backspace, QStringLiteral("\b"));
            view->repaint();
        }));
    row("caret move (Right arrow)", Measure(kRepetitions, [&] {
            Key(&editor, Qt::Key_Right);
            view->repaint();
        }));
    row("page step (PageDown key)", Measure(kRepetitions, [&] {
            Key(&editor, Qt::Key_PageDown);
            view->repaint();
        }));
    row("scroll bar page step", Measure(kRepetitions, [&] {
            // SliderPageStepSub moves the bar up one page, so the scroll path is timed apart from
            // the PageDown key.
            editor.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
            view->repaint();
        }));
    row("select all + repaint", Measure(20, [&] {
            editor.selectAll();
            view->repaint();
        }));
    // Half as many undo calls as there were Backspaces, so the history still has steps left for
    // every call.
    row("undo (one Backspace)", Measure(kRepetitions / 2, [&] {
            editor.undo();
            view->repaint();
        }));
    const long rssEdited = StatusKb("VmRSS");

    // The whole-text steps and reloads below copy the text dozens of times:
    // on a chromosome-sized file only the keystrokes are measured.
    if (bases > 50e6) {
        std::printf("%-34s %10.3f\n", "first load (resetText + paint)", firstLoad);
        std::printf("\nRSS after the load:           %ld kB  %5.2f bytes per base\n", rssLoaded,
                    (rssLoaded - rssBefore) * 1024.0 / bases);
        std::printf("peak RSS (VmHWM):             %ld kB\n", StatusKb("VmHWM"));
        return 0;
    }

    // Whole-genome case changes, as TO UPPERCASE / to lowercase make them:
    // each step keeps the genome's old bytes, and the history keeps only as
    // many as its byte limit holds.
    const int stepsBefore = editor.undoCount();
    const long rssBeforeCase = StatusKb("VmRSS");
    constexpr int kCaseChanges = 30;
    // `i` keeps counting across characters and across calls: odd values lower-case and even values
    // upper-case, so neighbouring bases alternate. Each call copies the whole text and replaces
    // its full range as a single edit.
    const Timing caseChange = Measure(kCaseChanges, [&, i = 0]() mutable {
        std::string changed = editor.text();
        for (char& c : changed) c = static_cast<char>(++i % 2 ? std::tolower(c) : std::toupper(c));
        editor.replaceRange(0, editor.length(), changed);
        view->repaint();
    });
    const long rssCase = StatusKb("VmRSS");
    const int stepsAfter = editor.undoCount();
    // The history's byte count divided by 2^20 gives MB.
    const double heldMb = static_cast<double>(editor.undoBytes()) / (1 << 20);

    // `spare` is copied into a new string for each load and that copy is moved in, so `spare`
    // itself is never emptied.
    const std::string spare = editor.text();  // for the repeated loads
    row("load (resetText, 4.6 Mb)", Measure(10, [&] {
            editor.resetText(std::string(spare));
            view->repaint();
        }));
    std::printf("%-34s %10.3f\n", "first load (resetText + paint)", firstLoad);

    // Resident growth since before the read, in bytes per base of the loaded sequence.
    const auto perBase = [&](long kb) { return (kb - rssBefore) * 1024.0 / bases; };
    std::printf("\nRSS before reading the file:  %ld kB\n", rssBefore);
    std::printf("RSS after the load:           %ld kB  %5.2f bytes per base (the read buffer became the text)\n",
                rssLoaded, perBase(rssLoaded));
    std::printf("RSS after the edits and undo: %ld kB  %5.2f bytes per base\n", rssEdited, perBase(rssEdited));
    const long rssReloaded = StatusKb("VmRSS");
    std::printf("RSS after 10 more loads:      %ld kB  %5.2f bytes per base (with the bench's spare copy and\n"
                "                                                 what the allocator keeps of freed texts)\n",
                rssReloaded, perBase(rssReloaded));
    std::printf("%d whole-genome case changes: %.1f ms median each (with the bench's own case loop);\n"
                "undo history %d -> %d steps, %.1f MB held; RSS %ld kB -> %ld kB (%+.2f bytes per base)\n",
                kCaseChanges, caseChange.median, stepsBefore, stepsAfter, heldMb, rssBeforeCase, rssCase,
                (rssCase - rssBeforeCase) * 1024.0 / bases);
    std::printf("peak RSS (VmHWM):             %ld kB\n", StatusKb("VmHWM"));
    return 0;
}
