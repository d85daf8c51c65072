// The primer evaluation window: its ten figures and its length limits.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "WindowLeaks.h"

namespace {

// Figures reads the ten result labels in a fixed order: ΔG, ΔH, ΔS, Tm, GC, dimer, hairpin, end
// stability, probe Tm, length. Every comparison against a ten-item list in these tests depends on
// that order.
QStringList Figures(const PrimerEvaluationWindow* w) {
    return {w->DeltaGLabel->text(),  w->DeltaHLabel->text(),  w->DeltaSLabel->text(), w->TmLabel->text(), w->GcLabel->text(),
            w->DimerLabel->text(),  w->HairpinLabel->text(),  w->EndStabilityLabel->text(), w->ProbeTmLabel->text(), w->LengthLabel->text()};
}

}  // namespace

class PrimerEvaluationWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after each test function, so every test must have closed or destroyed
    // every window it opened.
    void cleanup() { CheckNoWindowLeft(); }
    void evaluatesAPastedPrimer() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->EvaluatePrimerItem->trigger();
        // The second trigger opens a second window rather than reusing the first, which is why two
        // children are found below.
        form->EvaluatePrimerItem->trigger();
        // findChildren searches the DNA window, so the evaluation windows are parented to the DNA
        // window that opened them.
        const QList<PrimerEvaluationWindow*> windows = form->findChildren<PrimerEvaluationWindow*>();
        QCOMPARE(windows.size(), 2);  // one a use
        PrimerEvaluationWindow* w = windows.front();
        QCOMPARE(w->windowTitle(), QStringLiteral("Primer Evaluation"));
        // Before any evaluation, all ten figures are empty strings.
        QCOMPARE(Figures(w), QStringList(10, QString()));

        QGuiApplication::clipboard()->setText(QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        // Paste fills PrimerEdit from the system clipboard.
        w->PasteButton->click();
        QCOMPARE(w->PrimerEdit->text(), QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        w->EvaluateButton->click();
        // The GC figure can be checked by hand: the 20-mer holds 6 G and 5 C, so 11 of 20 bases
        // give 55. The last figure is the length, 20.
        QCOMPARE(Figures(w), (QStringList{"-24.9", "-150.2", "-403.1", "51", "55", "8", "3", "High", "51", "20"}));
        QVERIFY(prompts.messages.isEmpty());
        // The DNA window's buffer does not enter the fixed-condition Tm.
        form->Primers->PrimerParameters.SaltMM = 500;
        w->EvaluateButton->click();
        QCOMPARE(w->TmLabel->text(), QStringLiteral("51"));
    }

    // The rows sit on both edges of the accepted range. Lengths 4 and 101 are refused, while 5 and
    // 100 are evaluated, so oligos of 5 to 100 bases inclusive pass.
    void refusesWhatIsNoOligo_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        QTest::newRow("4") << 4 << true;
        QTest::newRow("5") << 5 << false;
        QTest::newRow("100") << 100 << false;
        QTest::newRow("101") << 101 << true;
    }
    void refusesWhatIsNoOligo() {
        QFETCH(int, length);
        QFETCH(bool, refused);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->EvaluatePrimerItem->trigger();
        PrimerEvaluationWindow* w = form->findChild<PrimerEvaluationWindow*>();
        // A valid primer is evaluated first, so a refusal can be shown to leave these earlier
        // figures untouched.
        w->PrimerEdit->setText(QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        w->EvaluateButton->click();
        const QStringList before = Figures(w);
        // QString(length, 'G') gives a run of G of the wanted length; only its length matters to
        // the check.
        w->PrimerEdit->setText(QString(length, 'G'));
        w->EvaluateButton->click();
        if (refused) {
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, QStringLiteral("This is not a oligo primer!"));
            QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
            QCOMPARE(Figures(w), before);
        } else {
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(w->LengthLabel->text(), QString::number(length));
        }
        w->CloseButton->click();
        // The close takes effect only once the event loop runs, so the check polls until the
        // window is gone.
        QTRY_VERIFY(!form->findChild<PrimerEvaluationWindow*>());
    }
};

QTEST_MAIN(PrimerEvaluationWindowTest)
#include "PrimerEvaluationWindowTest.moc"
