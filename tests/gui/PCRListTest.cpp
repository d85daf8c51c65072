// The primer list window: rows from the scan, numbering across scans, the
// two pairing rules, stopping a long scan, and which windows go with which.
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <random>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/DForm.h"
#include "pcr/ListForm.h"
#include "pcr/PCRForm.h"
#include "pcr/Pairlist.h"
#include "pcr/pwindow.h"
#include "widgets/SequenceEditor.h"

namespace {

// Goes through the host's windows in their stored order and keeps those of type T; a closed
// window's QPointer yields null, and the cast of null is null, so closed windows are skipped.
template <class T>
QList<T*> Windows(const StubHost& host) {
    QList<T*> found;
    for (const QPointer<QWidget>& w : host.windows)
        if (auto* window = qobject_cast<T*>(w.data())) found << window;
    return found;
}

// The cast result is used unchecked, so the host must hand back a TDNAForm for the DNA kind.
TDNAForm* NewDNA(StubHost& host, std::string text) {
    auto* form = qobject_cast<TDNAForm*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
    form->SetSequenceText(std::move(text));
    return form;
}

// Start Selection with the fields as they are; waits for the scan's end.
TPCRList* Scan(ScriptedPrompts& prompts, StubHost& host, TDNAForm* form, QAction* command) {
    // Every dialog the command opens is accepted, so the scan runs with the parameter fields as
    // they stand.
    prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
    command->trigger();
    // The last TPCRList in the host's order is taken as the one the command just opened.
    TPCRList* list = Windows<TPCRList>(host).back();
    // Gives nullptr if the scan is still running after 10 seconds, so the caller's QVERIFY(list)
    // fails instead of reading half-filled rows.
    if (!QTest::qWaitFor([list] { return !list->IsScanning(); }, 10000)) return nullptr;
    return list;
}

// Each row becomes the strand tag followed by the model's cells, tab-joined, which is the line
// form the command-line output is compared in.
QStringList Rows(const PrimerListModel* model, const char* strand) {
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i) {
        QStringList cells{QLatin1String(strand)};
        for (const std::string& cell : model->Cells(i)) cells << QString::fromStdString(cell);
        rows << cells.join('\t');
    }
    return rows;
}

// The sequence is length copies of 'A', so sequence and length agree; Row(100, 20, 55) gives 20
// bases from 100 with Tm 55.
basepad::PrimerCandidate Row(std::int64_t from, std::int64_t length, std::int32_t tm) {
    basepad::PrimerCandidate c;
    c.from = from;
    c.length = length;
    c.sequence = std::string(static_cast<std::size_t>(length), 'A');
    c.tm = tm;
    return c;
}

}  // namespace

class PCRListTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a scan action's object name with the command-line preset that should give the
    // same primers.
    void lambdaRowsEqualTheCommandLineTool_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("preset");
        QTest::newRow("standard") << "StartSelection1" << "standard";
        QTest::newRow("higher") << "HighString1" << "higher";
        QTest::newRow("lower") << "LowerStringency1" << "lower";
    }
    void lambdaRowsEqualTheCommandLineTool() {
        QFETCH(QString, command);
        QFETCH(QString, preset);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<TDNAForm*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("NC_001416_lambda.fna")));
        // The full 48502 bases must be loaded before the rows are compared with the tool's.
        QCOMPARE(form->Memo2->length(), 48502);
        TPCRList* list = Scan(prompts, host, form, form->findChild<QAction*>(command));
        QVERIFY(list);
        // The view shows the forward model, so its row count is the forward count.
        QCOMPARE(list->ListView1->model()->rowCount(), list->ForwardRows->rowCount());

        QProcess cli;
        cli.start(QStringLiteral(BASEPAD_CLI),
                  {"primers", "--preset", preset, Fixture("NC_001416_lambda.fna")});
        QVERIFY(cli.waitForFinished(30000));
        // Output is split into lines with empty ones dropped; the whole list is compared, so count
        // and order must match, forward rows first, then reverse.
        QStringList expected = QString::fromLatin1(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QStringList shown = Rows(list->ForwardRows, "F") + Rows(list->ReverseRows, "R");
        QVERIFY(shown.size() > 5);
        QCOMPARE(shown, expected);

        // Choose best pairs gives the tool's pairs.
        cli.start(QStringLiteral(BASEPAD_CLI),
                  {"pairs", "--rule", "best", "--preset", preset, Fixture("NC_001416_lambda.fna")});
        QVERIFY(cli.waitForFinished(30000));
        const auto pairs = QString::fromLatin1(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        list->Button3->click();
        QCOMPARE(Windows<TPairList>(host).size(), 1);
        TPairList* window = Windows<TPairList>(host).front();
        // The pair window opens at a fixed size.
        QCOMPARE(window->size(), QSize(802, 391));
        QCOMPARE(window->Model()->rowCount(), pairs.size());
        // With no pairs the zero row count above is the whole check.
        if (pairs.isEmpty()) return;
        const auto first = window->Model()->Pair(0);
        QVERIFY(first);
        const QStringList cells = pairs.front().split('\t');
        // The first pair's Tm difference and distance must equal the third and fourth tab columns
        // of the tool's first line.
        QCOMPARE(QString::number(first->tmDifference), cells[2]);
        QCOMPARE(QString::number(first->reverseFrom - first->forwardFrom), cells[3]);
    }

    void numbersContinueUntilAListCloses() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<TDNAForm*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        TPCRList* first = Scan(prompts, host, form, form->StartSelection1);
        QVERIFY(first && first->ForwardRows->rowCount() > 3 && first->ReverseRows->rowCount() > 3);
        const int forward = first->ForwardRows->rowCount(), reverse = first->ReverseRows->rowCount();
        // The form's counters track the rows numbered so far across its open lists.
        QCOMPARE(form->PrimerParameters.ForwardCount, forward);
        QCOMPARE(form->PrimerParameters.ReverseCount, reverse);

        TPCRList* second = Scan(prompts, host, form, form->StartSelection1);
        QVERIFY(second && second != first);
        // The first cell is the row number, so the second list carries on from the first: with
        // forward rows numbered 1 to forward, the next starts at forward + 1.
        QCOMPARE(second->ForwardRows->Cells(0)[0], std::to_string(forward + 1));
        QCOMPARE(second->ReverseRows->Cells(0)[0], std::to_string(reverse + 1));
        // Both lists scan the same text, so the count doubles.
        QCOMPARE(form->PrimerParameters.ForwardCount, 2 * forward);

        first->Button1->click();  // Cancel closes the list
        // Closing one list resets both counters to zero even though the second list is still open,
        // which is why the third scan numbers from 1.
        QCOMPARE(form->PrimerParameters.ForwardCount, 0);
        QCOMPARE(form->PrimerParameters.ReverseCount, 0);
        TPCRList* third = Scan(prompts, host, form, form->StartSelection1);
        QVERIFY(third);
        QCOMPARE(third->ForwardRows->Cells(0)[0], std::string("1"));
        QCOMPARE(third->ReverseRows->Cells(0)[0], std::string("1"));
    }

    // With the forward row fixed and d the reverse From minus 100, the rows show best pairs
    // needing d strictly between 450 and 550, Tm at most 3 apart and lengths at most 2 apart; all
    // pairs needs d above 100 and Tm at most 7 apart.
    void pairingRulesAtTheirBounds_data() {
        QTest::addColumn<int>("reverseFrom");
        QTest::addColumn<int>("reverseLength");
        QTest::addColumn<int>("reverseTm");
        QTest::addColumn<bool>("best");
        QTest::addColumn<bool>("all");
        // Forward row: From 100, length 20, Tm 55; ProductLength 500.
        QTest::newRow("d 451") << 551 << 20 << 55 << true << true;
        QTest::newRow("d 450") << 550 << 20 << 55 << false << true;
        QTest::newRow("d 549") << 649 << 20 << 55 << true << true;
        QTest::newRow("d 550") << 650 << 20 << 55 << false << true;
        QTest::newRow("Tm 3 apart") << 600 << 20 << 58 << true << true;
        QTest::newRow("Tm 4 apart") << 600 << 20 << 59 << false << true;
        QTest::newRow("Tm 7 apart") << 600 << 20 << 48 << false << true;
        QTest::newRow("Tm 8 apart") << 600 << 20 << 63 << false << false;
        QTest::newRow("lengths 2 apart") << 600 << 22 << 55 << true << true;
        QTest::newRow("lengths 3 apart") << 600 << 17 << 55 << false << true;
        QTest::newRow("d 101") << 201 << 20 << 55 << false << true;
        QTest::newRow("d 100") << 200 << 20 << 55 << false << false;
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
        TDNAForm* form = NewDNA(host, {});
        // The list is built straight on the form with no scan, and its rows are added by hand.
        auto* list = new TPCRList(form);
        host.AddChildWindow(list);
        list->AddForwardCandidate(Row(100, 20, 55));
        list->AddReverseCandidate(Row(reverseFrom, reverseLength, reverseTm));
        // Both models are committed before pairing, as in every test here that adds rows by hand.
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();

        // Three pair windows open in this order: Button3 and the menu item for best pairs, Button2
        // for all pairs, hence indexes 0 and 1 for best and 2 for all.
        list->Button3->click();
        list->Choosebestpairs1->trigger();  // the menu item does the same
        list->Button2->click();
        const QList<TPairList*> windows = Windows<TPairList>(host);
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windows[0]->Model()->rowCount(), best ? 1 : 0);
        QCOMPARE(windows[1]->Model()->rowCount(), best ? 1 : 0);
        QCOMPARE(windows[2]->Model()->rowCount(), all ? 1 : 0);
    }

    void stoppingALongScanKeepsItsRows() {
        ScriptedPrompts prompts;
        StubHost host;
        // Twenty million random bases from a fixed seed make the scan reproducible and long enough
        // to stop while rows are still arriving.
        std::string text(20'000'000, 'A');
        std::mt19937 random(7);
        for (char& c : text) c = "ACGT"[random() % 4];
        TDNAForm* form = NewDNA(host, std::move(text));
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelection1->trigger();
        TPCRList* list = Windows<TPCRList>(host).front();
        QVERIFY(list->IsScanning());
        // Pairing stays disabled while the scan runs.
        QVERIFY(!list->Button3->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(list->ScanBar->isVisible(), 3000);
        QTRY_VERIFY(list->ForwardRows->rowCount() > 0);
        list->StopButton->click();
        QVERIFY(!list->IsScanning());
        QVERIFY(!list->ScanBar->isVisible());
        QVERIFY(list->Button3->isEnabled());
        const int kept = list->ForwardRows->rowCount();
        QVERIFY(kept > 0);
        QCOMPARE(form->PrimerParameters.ForwardCount, kept);
        // After a short wait the count is unchanged, so no rows arrive after stopping.
        QTest::qWait(100);
        QCOMPARE(list->ForwardRows->rowCount(), kept);
    }

    void windowsGoWithTheirOwners() {
        // A full program frame rather than the stub host, so windows are owned as in real use.
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        // A 3000-base text scans quickly; the pairs come from the rows added by hand.
        form->SetSequenceText(std::string(3000, 'A'));
        program.prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelection1->trigger();
        auto* list = program.frame.findChild<TPCRList*>();
        QVERIFY(list);
        QTRY_VERIFY(!list->IsScanning());
        list->AddForwardCandidate(Row(100, 20, 55));
        list->AddReverseCandidate(Row(600, 20, 55));
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        list->Button3->click();
        list->Button2->click();
        form->EvaluateaPrimer1->trigger();
        QPointer<TPCRList> listAlive = list;
        QList<QPointer<TPairList>> pairs;
        // One pair window from each button.
        for (TPairList* p : program.frame.findChildren<TPairList*>()) pairs << p;
        QCOMPARE(pairs.size(), 2);
        QPointer<TPrimerForm> evaluation = form->findChild<TPrimerForm*>();
        QVERIFY(evaluation && evaluation->isVisible());

        // A pair window goes with its list; the list with its DNA window.
        pairs[0]->Button2->click();
        QTRY_VERIFY(!pairs[0]);
        QVERIFY(pairs[1] && listAlive);
        // Cleared so closing the DNA window raises no save prompt.
        form->SetModified(false);
        // Closing the DNA window takes the list, the remaining pair window and the evaluation form
        // with it; deletion may come later, hence the retrying checks.
        form->CLose1->trigger();
        QTRY_VERIFY(!listAlive);
        QTRY_VERIFY(!pairs[1]);
        QVERIFY(!evaluation);
    }

    void closingAListClosesItsPairWindows() {
        ScriptedPrompts prompts;
        StubHost host;
        TDNAForm* form = NewDNA(host, {});
        auto* list = new TPCRList(form);
        host.AddChildWindow(list);
        // With no rows the all-pairs button still opens a window, with zero pairs.
        list->Button2->click();
        QPointer<TPairList> pairs = Windows<TPairList>(host).front();
        QCOMPARE(pairs->Model()->rowCount(), 0);  // no rows, no pairs, still a window
        // Deletion of the pair window may come after the list closes, so the check retries.
        list->Close1->trigger();
        QTRY_VERIFY(!pairs);
    }
};

QTEST_MAIN(PCRListTest)
#include "PCRListTest.moc"
