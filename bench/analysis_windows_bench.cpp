// The analysis commands of the sequence windows on a bacterial genome, driven
// through the real frame, windows, menu actions and dialog buttons: reverse and
// reverse complement into new windows, translation in one and three frames,
// Find and Find Next of motifs and ORFs, and vector removal. Every figure
// includes the repaint of what the user sees. Offscreen unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/ui/SearchDialog.h"
#include "analysis/ui/RemoveVectorDialog.h"
#include "app/MainFrame.h"
#include "documents/ui/DnaWindow.h"
#include "platform/Prompts.h"
#include "widgets/SequenceEditor.h"

#include "BenchProcess.h"

namespace {

// All values are in milliseconds. The wall-clock and CPU figures each come from their own sorted
// list.
struct Timing {
    double median = 0;
    double p95 = 0;
    double max = 0;
    double cpuMedian = 0;  // CPU time of this thread: the work, without waits for a core
    double cpuMax = 0;
};

// Returns the CPU time the calling thread has used: seconds times 1e3 plus nanoseconds divided by
// 1e6.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the operation the given number of times, recording wall time and thread CPU time for each
// run. The two lists are sorted separately, so the CPU median may come from a different run than
// the wall median. The indices are size/2 and size*95/100: with 20 runs these pick entries 10 and
// 19, and with 7 runs they pick entries 3 and 6, so p95 equals the max. At least one repetition is
// needed for the indexing.
Timing Measure(int repetitions, const std::function<void()>& operation) {
    std::vector<double> ms, cpu;
    for (int i = 0; i < repetitions; ++i) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        operation();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), cpu[cpu.size() / 2], cpu.back()};
}

// Prints one table line with the same column widths as the header printed in main.
void Row(const char* name, int repetitions, Timing t) {
    std::printf("%-52s %5d %9.2f %9.2f %9.2f %9.2f %9.2f\n", name, repetitions, t.median, t.p95, t.max, t.cpuMedian,
                t.cpuMax);
}

// No real dialog: message boxes are counted and answered, the vector dialog
// is filled in by the bench.
class BenchPrompts final : public Prompts {
public:
    // Counts every message box asked for; main reports the increase across the Find steps as miss
    // messages.
    int messages = 0;
    std::function<int(QDialog*)> onDialog;
    QMessageBox::StandardButton messageBox(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon) override {
        ++messages;
        // Answers No whenever No is among the offered buttons, and Ok otherwise.
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    QString getOpenFileName(QWidget*, FileDialogSettings&) override { return {}; }
    QString getSaveFileName(QWidget*, FileDialogSettings&) override { return {}; }
    // Gives the dialog to onDialog when it is set; otherwise the dialog is rejected without being
    // shown.
    int execDialog(QDialog* dialog) override { return onDialog ? onDialog(dialog) : int(QDialog::Rejected); }
};

// Everything the user would see next: posted events and the frame's paint.
void Settle(QWidget* frame) {
    QCoreApplication::processEvents();
    frame->repaint();
}

// Closes every sub-window after the first `keep` in creation order, clearing each one's modified
// flag before closing it.
void CloseNewWindows(MainFrame& frame, int keep) {
    QList<QMdiSubWindow*> windows = frame.MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = keep; i < windows.size(); ++i) {
        if (auto* form = qobject_cast<SequenceWindow*>(windows[i]->widget())) form->SetModified(false);
        windows[i]->close();
    }
    // deleteLater requests are delivered explicitly here because no event loop is running, so the
    // closed windows are destroyed inside the measured operation.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Large blocks always come from and go back to the system, so resident
    // sizes show what a window keeps, not what the allocator cached.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QApplication app(argc, argv);
    BenchPrompts prompts;
    InstallPrompts(&prompts);
    MainFrame frame;
    frame.resize(1280, 900);
    frame.show();
    QCoreApplication::processEvents();
    // Read after the frame has been shown and its events processed; every command below runs in
    // this window.
    DnaWindow* form = frame.LastDNAForm;

    const std::string path = DataDir() + "/NC_000913_ecoli_K12.fna";
    if (!form->LoadSequenceFile(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    Settle(&frame);
    // A reference to the editor's live text, so the lengths printed after vector removal and undo
    // show the edited sequence.
    const std::string& genome = form->Editor->text();
    const auto bases = static_cast<double>(genome.size());
    std::printf("sequence: %.0f bases\n\n", bases);
    std::printf("%-52s %5s %9s %9s %9s %9s %9s\n", "command (with repaint)", "runs", "median ms", "p95 ms", "max ms",
                "cpu med", "cpu max");

    // --- new windows -------------------------------------------------------
    struct Opening {
        const char* name;
        QAction* action;
        int windows;
    };
    const Opening openings[] = {{"Reverse+Complement (1 DNA window)", form->ReverseComplementItem, 1},
                                {"Reverse (1 DNA window)", form->ReverseItem, 1},
                                {"Translate one frame (1 protein window)", form->TranslateOneFrameItem, 1},
                                {"Translate three frames (3 protein windows)", form->TranslateThreeFramesItem, 3}};
    struct Cost {
        const char* name;
        double resultKb;
        double peakKb;
    };
    std::vector<Cost> costs;
    // Memory first, while the allocator holds nothing freed of this size:
    // what the result windows keep, and the peak while they were made.
    for (const Opening& opening : openings) {
        // Resident size before the command; the peak is reset so that VmHWM afterwards is the
        // highest point reached during this command.
        const long before = StatusKb("VmRSS");
        ResetPeak();
        opening.action->trigger();
        Settle(&frame);
        // Both figures are measured while the result windows are still open, then stored as growth
        // over the starting size.
        costs.push_back({opening.name, double(StatusKb("VmRSS") - before), double(StatusKb("VmHWM") - before)});
        // Only the source window is kept, so the next command starts from the same set of windows.
        CloseNewWindows(frame, 1);
    }
    // Each timed run includes closing the new windows and destroying them again.
    for (const Opening& opening : openings) {
        constexpr int kRuns = 7;
        Row(opening.name, kRuns, Measure(kRuns, [&] {
                opening.action->trigger();
                Settle(&frame);
                CloseNewWindows(frame, 1);
            }));
    }

    // --- Find ----------------------------------------------------------------
    const auto openDialog = [&](QAction* command, const std::string& text) {
        command->trigger();
        // The newest SearchDialog among the window's direct children is the one the command has
        // just opened.
        auto* dialog = form->findChildren<SearchDialog*>(Qt::FindDirectChildrenOnly).back();
        // An empty text leaves the dialog's field as it is, as for Find ORF.
        if (!text.empty()) dialog->FindEdit->setText(QString::fromStdString(text));
        return dialog;
    };
    const auto press = [&](QPushButton* button) {
        button->click();
        Settle(&frame);
    };
    // Baseline for the number of miss messages printed after the ORF steps.
    const int messagesBefore = prompts.messages;
    SearchDialog* motif = openDialog(form->FindItem, "GAATTC");
    Row("Find GAATTC", 50, Measure(50, [&] { press(motif->FindButton); }));
    std::printf("(found at %s)\n", qPrintable(form->FromValue->text()));
    Row("Find Next GAATTC (through the genome)", 600, Measure(600, [&] { press(motif->FindNextButton); }));
    // The genome's last 16 bases occur nowhere else.
    SearchDialog* far = openDialog(form->FindItem, genome.substr(genome.size() - 16));
    Row("Find of the last 16 bases (whole scan)", 20, Measure(20, [&] { press(far->FindButton); }));
    std::printf("(found at %s)\n", qPrintable(form->FromValue->text()));
    // No match is found, so each run also includes the message box, which BenchPrompts counts and
    // answers.
    SearchDialog* absent = openDialog(form->FindItem, std::string(20, 'A') + "CCCCGGGG");
    Row("Find of an absent motif (whole scan + message)", 20, Measure(20, [&] { press(absent->FindButton); }));
    SearchDialog* pasted = openDialog(form->FindItem, std::string(10000, 'A'));
    Row("Find of a pasted 10,000-base motif (absent)", 5, Measure(5, [&] { press(pasted->FindButton); }));
    SearchDialog* orf = openDialog(form->FindOrfItem, {});
    Row("Find ORF", 50, Measure(50, [&] { press(orf->FindButton); }));
    Row("Find Next ORF", 2000, Measure(2000, [&] { press(orf->FindNextButton); }));
    std::printf("(selection after the ORF steps: %s..%s; %d miss messages)\n", qPrintable(form->FromValue->text()),
                qPrintable(form->ToValue->text()), prompts.messages - messagesBefore);
    // All five search dialogs stay open until here, so each Find Next continues from its own
    // earlier hits.
    for (SearchDialog* dialog : {motif, far, absent, pasted, orf}) dialog->close();
    Settle(&frame);

    // --- vector removal --------------------------------------------------------
    const std::string left = genome.substr(1000, 15);
    const std::string right = genome.substr(genome.size() - 1000, 15);
    // Fills both flank fields, presses OK, and returns the dialog's result code as execDialog's
    // answer.
    prompts.onDialog = [&](QDialog* dialog) {
        auto* vector = qobject_cast<RemoveVectorDialog*>(dialog);
        vector->LeftEdit->setText(QString::fromStdString(left));
        vector->RightEdit->setText(QString::fromStdString(right));
        vector->OkButton->click();
        return vector->result();
    };
    SequenceEditor* editor = form->Editor;
    // Undo depth before removal; the difference is printed as the number of undo steps the removal
    // added.
    const int stepsBefore = editor->undoCount();
    const std::size_t lengthBefore = genome.size();
    Row("Remove Vector Seq (two deletions)", 1, Measure(1, [&] {
            form->RemoveVectorItem->trigger();
            Settle(&frame);
        }));
    std::printf("(%zu -> %zu bases, %d undo steps)\n", lengthBefore, genome.size(), editor->undoCount() - stepsBefore);
    // Each of the two runs undoes one step.
    Row("undo of one deletion", 2, Measure(2, [&] {
            form->EditUndoItem->trigger();
            Settle(&frame);
        }));
    std::printf("(back to %zu bases)\n", genome.size());

    // Kilobytes times 1024 divided by the base count gives bytes per base. For example, 9,000 kB
    // over 4.6 million bases is about 2 bytes per base.
    std::printf("\n%-52s %14s %14s\n", "memory per base of the source", "kept", "peak over start");
    for (const Cost& cost : costs)
        std::printf("%-52s %14.2f %14.2f\n", cost.name, cost.resultKb * 1024 / bases, cost.peakKb * 1024 / bases);
    // Removes the bench prompts before returning.
    InstallPrompts(nullptr);
    return 0;
}
