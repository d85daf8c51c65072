// The primer list window: rows from the scan, numbering across scans, the
// two pairing rules, stopping a long scan, and which windows go with which.
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <new>
#include <random>
#include <stdexcept>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PairListWindow.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "widgets/SequenceEditor.h"
#include "tests/TestData.h"
#include "WindowLeaks.h"

namespace {

// Windows picks the host's windows of type T, in the order the host keeps them. Entries whose
// window has been destroyed give null data, and qobject_cast passes null through, so they are
// skipped.
template <class T>
QList<T*> Windows(const StubHost& host) {
    QList<T*> found;
    for (const QPointer<QWidget>& w : host.windows)
        if (auto* window = qobject_cast<T*>(w.data())) found << window;
    return found;
}

// NewDNA replaces the new document's text. An empty string gives an empty sequence, which the
// tests use when they add candidate rows by hand.
DnaWindow* NewDNA(StubHost& host, std::string text) {
    auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
    form->SetSequenceText(std::move(text));
    return form;
}

// Start Selection with the fields as they are; waits for the scan's end.
PrimerListWindow* Scan(ScriptedPrompts& prompts, StubHost& host, QAction* command) {
    // Every dialog the command raises, the parameters dialog included, is accepted as it stands.
    prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    command->trigger();
    // The list this trigger opened is the newest, so it sits last among the host's windows.
    PrimerListWindow* list = Windows<PrimerListWindow>(host).back();
    // If the scan is still running after ten seconds, the function returns null, which callers
    // turn into a failed QVERIFY.
    if (!QTest::qWaitFor([list] { return !list->IsScanning(); }, 10000)) return nullptr;
    return list;
}

// Rows writes each model row as the strand tag followed by the model's cells, all tab-joined. This
// is the line format read back from the command-line tool, for example "F", then the row number,
// then the rest.
QStringList Rows(const PrimerListModel* model, const char* strand) {
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i) {
        QStringList cells{QLatin1String(strand)};
        for (const std::string& cell : model->Cells(i)) cells << QString::fromStdString(cell);
        rows << cells.join('\t');
    }
    return rows;
}

// A fixed seed gives the same sequence on every run, so scan timing and row counts can be
// reproduced.
std::string RandomDNA(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    return basepad::testdata::RandomDna(random, length);
}

// Row sets only the start, length, sequence and Tm. The sequence is all A of the given length, so
// start, length and Tm are what the pairing rules can differ on.
basepad::PrimerCandidate Row(std::int64_t from, std::int64_t length, std::int32_t tm) {
    basepad::PrimerCandidate c;
    c.from = from;
    c.length = length;
    c.sequence = std::string(static_cast<std::size_t>(length), 'A');
    c.tm = tm;
    return c;
}

}  // namespace

class PrimerListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    // Each row names a QAction by object name, found with findChild, and the command-line preset
    // whose output it must match.
    void lambdaRowsEqualTheCommandLineTool_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("preset");
        QTest::newRow("standard") << "StartSelectionItem" << "standard";
        QTest::newRow("higher") << "HigherStringencyItem" << "higher";
        QTest::newRow("lower") << "LowerStringencyItem" << "lower";
    }
    void lambdaRowsEqualTheCommandLineTool() {
        QFETCH(QString, command);
        QFETCH(QString, preset);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("NC_001416_lambda.fna")));
        // The length confirms the whole lambda fixture was loaded before the scan starts.
        QCOMPARE(form->Editor->length(), 48502);
        PrimerListWindow* list = Scan(prompts, host, form->findChild<QAction*>(command));
        QVERIFY(list);
        // The forward view shows every row of the forward model.
        QCOMPARE(list->ForwardList->model()->rowCount(), list->ForwardRows->rowCount());

        QProcess cli;
        cli.start(QStringLiteral(BASEPAD_CLI),
                  {"primers", "--preset", preset, Fixture("NC_001416_lambda.fna")});
        QVERIFY(cli.waitForFinished(30000));
        // The tool's standard output is split into lines, and empty lines, the trailing one among
        // them, are dropped.
        QStringList expected = QString::fromLatin1(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QStringList shown = Rows(list->ForwardRows, "F") + Rows(list->ReverseRows, "R");
        // This guards against both sides being empty and so matching trivially.
        QVERIFY(shown.size() > 5);
        QCOMPARE(shown, expected);

        // Choose best pairs gives the tool's pairs.
        cli.start(QStringLiteral(BASEPAD_CLI),
                  {"pairs", "--rule", "best", "--preset", preset, Fixture("NC_001416_lambda.fna")});
        QVERIFY(cli.waitForFinished(30000));
        const auto pairs = QString::fromLatin1(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        list->BestPairsButton->click();
        QCOMPARE(Windows<PairListWindow>(host).size(), 1);
        PairListWindow* window = Windows<PairListWindow>(host).front();
        // The pair window opens at a fixed size of 802 by 391.
        QCOMPARE(window->size(), QSize(802, 391));
        QCOMPARE(window->Model()->rowCount(), pairs.size());
        // When the tool finds no pairs, the row count above is all there is to check.
        if (pairs.isEmpty()) return;
        const auto first = window->Model()->Pair(0);
        QVERIFY(first);
        const QStringList cells = pairs.front().split('\t');
        QCOMPARE(QString::number(first->tmDifference), cells[2]);
        // The tool's third column is the Tm difference and its fourth the product length, counted
        // with both ends included. A forward primer at 100 and a reverse at 600 would give 501.
        QCOMPARE(QString::number(first->reverseFrom - first->forwardFrom + 1), cells[3]);
    }

    void numbersContinueUntilAListCloses() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        PrimerListWindow* first = Scan(prompts, host, form->StartSelectionItem);
        QVERIFY(first && first->ForwardRows->rowCount() > 3 && first->ReverseRows->rowCount() > 3);
        // These counts are the numbers the first scan used up for each strand.
        const int forward = first->ForwardRows->rowCount(), reverse = first->ReverseRows->rowCount();
        QCOMPARE(form->Primers->ScanState.ForwardCount, forward);
        QCOMPARE(form->Primers->ScanState.ReverseCount, reverse);

        PrimerListWindow* second = Scan(prompts, host, form->StartSelectionItem);
        QVERIFY(second && second != first);
        // The second scan's first row carries the next free number, one past the first scan's
        // last, and the forward counter now covers both lists.
        QCOMPARE(second->ForwardRows->Cells(0)[0], std::to_string(forward + 1));
        QCOMPARE(second->ReverseRows->Cells(0)[0], std::to_string(reverse + 1));
        QCOMPARE(form->Primers->ScanState.ForwardCount, 2 * forward);

        first->CloseButton->click();  // Cancel closes the list
        // Closing any list resets both counters, even while another list from an earlier scan is
        // still open.
        QCOMPARE(form->Primers->ScanState.ForwardCount, 0);
        QCOMPARE(form->Primers->ScanState.ReverseCount, 0);
        PrimerListWindow* third = Scan(prompts, host, form->StartSelectionItem);
        QVERIFY(third);
        // With the counters reset, a new scan numbers its rows from 1 again.
        QCOMPARE(third->ForwardRows->Cells(0)[0], std::string("1"));
        QCOMPARE(third->ReverseRows->Cells(0)[0], std::string("1"));
    }

    void pairingRulesAtTheirBounds_data() {
        QTest::addColumn<int>("reverseFrom");
        QTest::addColumn<int>("reverseLength");
        QTest::addColumn<int>("reverseTm");
        QTest::addColumn<bool>("best");
        QTest::addColumn<bool>("all");
        // Forward row: From 100, length 20, Tm 55; ProductLength 500. The
        // product (d) counts both primers' first bases.
        QTest::newRow("d 451") << 550 << 20 << 55 << true << true;
        // Here d = 549 - 100 + 1 = 450. Best pairs allows d from 451 to 549, within 49 of
        // ProductLength 500 on either side, while All pairs still accepts it.
        QTest::newRow("d 450") << 549 << 20 << 55 << false << true;
        QTest::newRow("d 549") << 648 << 20 << 55 << true << true;
        QTest::newRow("d 550") << 649 << 20 << 55 << false << true;
        // Best pairs allows a Tm difference of at most 3 and All pairs at most 7. The reverse Tm
        // of 48 is 7 below 55 and still passes All; 63 is 8 above and passes neither.
        QTest::newRow("Tm 3 apart") << 600 << 20 << 58 << true << true;
        QTest::newRow("Tm 4 apart") << 600 << 20 << 59 << false << true;
        QTest::newRow("Tm 7 apart") << 600 << 20 << 48 << false << true;
        QTest::newRow("Tm 8 apart") << 600 << 20 << 63 << false << false;
        // A length difference of 2 (22 against 20) passes Best pairs, and 3 (17) does not. The
        // length difference does not limit All pairs.
        QTest::newRow("lengths 2 apart") << 600 << 22 << 55 << true << true;
        QTest::newRow("lengths 3 apart") << 600 << 17 << 55 << false << true;
        // All pairs needs a product longer than 100: 199 - 100 + 1 = 100 is refused, while 101
        // passes.
        QTest::newRow("d 101") << 200 << 20 << 55 << false << true;
        QTest::newRow("d 100") << 199 << 20 << 55 << false << false;
        // A reverse primer starting before the forward one gives a negative product and no pair
        // under either rule.
        QTest::newRow("reverse before forward") << 50 << 20 << 55 << false << false;
    }
    void pairingRulesAtTheirBounds() {
        QFETCH(int, reverseFrom);
        QFETCH(int, reverseLength);
        QFETCH(int, reverseTm);
        QFETCH(bool, best);
        QFETCH(bool, all);
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* form = NewDNA(host, {});
        // This list is built straight on the document's PrimerDesign without a scan.
        // AddChildWindow registers it with the host, so Windows finds it and the pair windows it
        // opens.
        auto* list = new PrimerListWindow(form->Primers);
        host.AddChildWindow(list);
        list->AddForwardCandidate(Row(100, 20, 55));
        list->AddReverseCandidate(Row(reverseFrom, reverseLength, reverseTm));
        // Both models are committed before pairing reads their rows.
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();

        list->BestPairsButton->click();
        list->ChooseBestPairsItem->trigger();  // the menu item does the same
        list->AllPairsButton->click();
        const QList<PairListWindow*> windows = Windows<PairListWindow>(host);
        // Each of the three commands opens its own pair window, in the order they were given.
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windows[0]->Model()->rowCount(), best ? 1 : 0);
        QCOMPARE(windows[1]->Model()->rowCount(), best ? 1 : 0);
        QCOMPARE(windows[2]->Model()->rowCount(), all ? 1 : 0);
    }

    void stoppingALongScanKeepsItsRows() {
        ScriptedPrompts prompts;
        StubHost host;
        // Twenty million random bases keep the scan running long enough for it to be stopped
        // midway.
        std::string text(20'000'000, 'A');
        std::mt19937 random(7);
        for (char& c : text) c = "ACGT"[random() % 4];
        DnaWindow* form = NewDNA(host, std::move(text));
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelectionItem->trigger();
        PrimerListWindow* list = Windows<PrimerListWindow>(host).front();
        // Straight after the trigger the scan is running, and pairing stays disabled until it
        // ends.
        QVERIFY(list->IsScanning());
        QVERIFY(!list->BestPairsButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(list->ScanBar->isVisible(), 3000);
        QTRY_VERIFY(list->ForwardRows->rowCount() > 0);
        list->StopButton->click();
        // Stop takes effect at once: right after the click, scanning is over, the progress bar is
        // hidden and pairing is enabled.
        QVERIFY(!list->IsScanning());
        QVERIFY(!list->ScanBar->isVisible());
        QVERIFY(list->BestPairsButton->isEnabled());
        const int kept = list->ForwardRows->rowCount();
        QVERIFY(kept > 0);
        // The document's forward counter matches the rows the list kept.
        QCOMPARE(form->Primers->ScanState.ForwardCount, kept);
        QTest::qWait(100);
        // After a further 100 ms the stopped scan has added no rows.
        QCOMPARE(list->ForwardRows->rowCount(), kept);
    }

    // Closing the DNA window, the list or both while the scanning thread
    // runs: the thread is stopped and joined, nothing is left behind, and the
    // scan reports nothing.
    void closingWindowsInTheMiddleOfAScan_data() {
        QTest::addColumn<QString>("closed");
        QTest::newRow("DNA window") << "D";
        QTest::newRow("list") << "L";
        QTest::newRow("list, then DNA window") << "LD";
        QTest::newRow("DNA window, then list") << "DL";
    }
    void closingWindowsInTheMiddleOfAScan() {
        QFETCH(QString, closed);
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* form = NewDNA(host, RandomDNA(5'000'000, 3));
        // The document is marked unmodified before any window is closed.
        form->SetModified(false);
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelectionItem->trigger();
        // These QPointers become null when their object is destroyed, which lets the checks below
        // see which objects the closes removed.
        QPointer<PrimerListWindow> list = Windows<PrimerListWindow>(host).front();
        QPointer<DnaWindow> formAlive = form;
        QPointer<PrimerDesign> design = form->Primers;
        QTRY_VERIFY(list->ForwardRows->rowCount() > 0);
        QVERIFY(list->IsScanning());
        // The scan runs on exactly one thread of the list's job.
        QCOMPARE(list->Job().Threads(), 1);
        const QPointer<BackgroundJob> job = &list->Job();
        int rowsAfter = 0;  // rows that reach the lists once the scan has ended
        bool ended = false;
        // The flag is set on ScanFinished; any row inserted after that into either model is
        // counted.
        connect(list, &PrimerListWindow::ScanFinished, this, [&] { ended = true; });
        for (PrimerListModel* rows : {list->ForwardRows, list->ReverseRows})
            connect(rows, &QAbstractItemModel::rowsInserted, this, [&] { rowsAfter += ended ? 1 : 0; });
        // Each letter of closed is acted on in order: D closes the DNA window, L closes the list.
        for (const QChar window : closed) (window == 'D' ? static_cast<QWidget*>(form) : list.data())->close();
        QTRY_VERIFY(!list);
        QVERIFY(!job);  // gone with the list, its thread joined
        // A short wait lets any row still queued from the scan thread arrive before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(rowsAfter, 0);
        // The DNA window and its PrimerDesign survive only when D is not among the closes; closing
        // just the list leaves both.
        QCOMPARE(bool(formAlive), !closed.contains('D'));
        QCOMPARE(bool(design), !closed.contains('D'));
        if (design) QCOMPARE(design->ScanState.ForwardCount, 0);  // a closed list resets the numbers
        QVERIFY(prompts.messages.isEmpty());
    }

    // A scan that fails on its thread ends there: the rows found stay and the
    // failure is shown once, from the user-interface thread.
    void aFailedScanIsReportedOnTheInterfaceThread_data() {
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of memory") << true
                                       << "Not enough memory to go on with the primer scan. "
                                          "The primers found so far are listed.";
        QTest::newRow("any other failure") << false << "no more rows here";
    }
    void aFailedScanIsReportedOnTheInterfaceThread() {
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        StubHost host;
        const std::string text = RandomDNA(200'000, 5);
        DnaWindow* form = NewDNA(host, text);
        auto* list = new PrimerListWindow(form->Primers);
        host.AddChildWindow(list);
        // The finder wraps the real FindPrimerCandidates but gives it a forward sink that passes
        // on two candidates and throws on the third. Reverse candidates go straight through.
        list->SetFinder([outOfMemory](std::string_view sequence, basepad::ScanRegion region,
                                      const basepad::PrimerParameters& params, const basepad::CandidateSink& onForward,
                                      const basepad::CandidateSink& onReverse, const basepad::ScanProgress& progress) {
            int rows = 0;
            const basepad::CandidateSink failing = [&](const basepad::PrimerCandidate& c) {
                // The third call makes rows 3, so exactly two forward candidates reach the list
                // before the throw.
                if (++rows > 2) {
                    if (outOfMemory) throw std::bad_alloc();
                    throw std::runtime_error("no more rows here");
                }
                onForward(c);
            };
            return basepad::FindPrimerCandidates(sequence, region, params, failing, onReverse, progress);
        });
        QThread* shownOn = nullptr;
        // The check records which thread shows the message, so it can be compared with the
        // application's main thread.
        prompts.onMessage = [&shownOn](const QString&) { shownOn = QThread::currentThread(); };
        // The region runs from 1 to the text length, so positions here are 1-based and inclusive.
        list->StartScan(text, {1, std::int64_t(text.size())}, form->Primers->PrimerParameters);
        QTRY_VERIFY(!list->IsScanning());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, message);
        QCOMPARE(shownOn, qApp->thread());
        // The two rows passed on before the failure stay listed, and no reverse row is expected.
        QCOMPARE(list->ForwardRows->rowCount(), 2);
        QCOMPARE(list->ReverseRows->rowCount(), 0);
        QVERIFY(list->BestPairsButton->isEnabled());
        QVERIFY(list->PartialNote->isHidden());  // a failure, not a stop
        // After the failure, no thread of the job is left running.
        QCOMPARE(list->Job().Threads(), 0);
    }

    void windowsGoWithTheirOwners() {
        // Program builds the full frame window rather than a stub host, so the checks below follow
        // real parenting through the frame.
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        form->SetSequenceText(std::string(3000, 'A'));
        program.prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelectionItem->trigger();
        auto* list = program.frame.findChild<PrimerListWindow*>();
        QVERIFY(list);
        // Candidates are added by hand only after the scan of the all-A sequence has ended.
        QTRY_VERIFY(!list->IsScanning());
        list->AddForwardCandidate(Row(100, 20, 55));
        // A forward at 100 and a reverse at 600 with equal lengths and Tm give d = 501, so both
        // rules pair them.
        list->AddReverseCandidate(Row(600, 20, 55));
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        list->BestPairsButton->click();
        list->AllPairsButton->click();
        form->EvaluatePrimerItem->trigger();
        QPointer<PrimerListWindow> listAlive = list;
        QList<QPointer<PairListWindow>> pairs;
        for (PairListWindow* p : program.frame.findChildren<PairListWindow*>()) pairs << p;
        // Both pair windows, one from Best pairs and one from All pairs, are found among the
        // frame's descendants.
        QCOMPARE(pairs.size(), 2);
        QPointer<PrimerEvaluationWindow> evaluation = form->findChild<PrimerEvaluationWindow*>();
        QVERIFY(evaluation && evaluation->isVisible());

        // A pair window goes with its list; the list with its DNA window.
        pairs[0]->CloseButton->click();
        QTRY_VERIFY(!pairs[0]);
        QVERIFY(pairs[1] && listAlive);
        // The document is marked unmodified before CloseItem is triggered.
        form->SetModified(false);
        form->CloseItem->trigger();
        QTRY_VERIFY(!listAlive);
        QTRY_VERIFY(!pairs[1]);
        // The evaluation window goes with the DNA window too, and is already gone once the list
        // and pair windows are.
        QVERIFY(!evaluation);
    }

    void closingAListClosesItsPairWindows() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* form = NewDNA(host, {});
        auto* list = new PrimerListWindow(form->Primers);
        host.AddChildWindow(list);
        list->AllPairsButton->click();
        QPointer<PairListWindow> pairs = Windows<PairListWindow>(host).front();
        // With no candidates, All pairs still opens a window, just an empty one.
        QCOMPARE(pairs->Model()->rowCount(), 0);  // no rows, no pairs, still a window
        // Closing through the menu item also takes the list's pair window with it.
        list->CloseItem->trigger();
        QTRY_VERIFY(!pairs);
    }
};

QTEST_MAIN(PrimerListWindowTest)
#include "PrimerListWindowTest.moc"
