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

namespace {

QStringList Figures(const PrimerEvaluationWindow* w) {
    return {w->Label9->text(),  w->Label7->text(),  w->Label11->text(), w->Label13->text(), w->Label26->text(),
            w->Label3->text(),  w->Label5->text(),  w->Label17->text(), w->Label15->text(), w->Label29->text()};
}

}  // namespace

class PrimerEvaluationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void evaluatesAPastedPrimer() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->EvaluateaPrimer1->trigger();
        form->EvaluateaPrimer1->trigger();
        const QList<PrimerEvaluationWindow*> windows = form->findChildren<PrimerEvaluationWindow*>();
        QCOMPARE(windows.size(), 2);  // one a use
        PrimerEvaluationWindow* w = windows.front();
        QCOMPARE(w->windowTitle(), QStringLiteral("Primer Evaluation"));
        QCOMPARE(Figures(w), QStringList(10, QString()));

        QGuiApplication::clipboard()->setText(QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        w->Button1->click();
        QCOMPARE(w->Edit1->text(), QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        w->Button2->click();
        QCOMPARE(Figures(w), (QStringList{"-24.9", "-150.2", "-403.1", "51", "55", "8", "3", "High", "51", "20"}));
        QVERIFY(prompts.messages.isEmpty());
        // The DNA window's buffer does not enter the fixed-condition Tm.
        form->Primers->PrimerParameters.SaltMM = 500;
        w->Button2->click();
        QCOMPARE(w->Label13->text(), QStringLiteral("51"));
    }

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
        form->EvaluateaPrimer1->trigger();
        PrimerEvaluationWindow* w = form->findChild<PrimerEvaluationWindow*>();
        w->Edit1->setText(QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        w->Button2->click();
        const QStringList before = Figures(w);
        w->Edit1->setText(QString(length, 'G'));
        w->Button2->click();
        if (refused) {
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, QStringLiteral("This is not a oligo primer!"));
            QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
            QCOMPARE(Figures(w), before);
        } else {
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(w->Label29->text(), QString::number(length));
        }
        w->Button3->click();
        QTRY_VERIFY(!form->findChild<PrimerEvaluationWindow*>());
    }
};

QTEST_MAIN(PrimerEvaluationWindowTest)
#include "PrimerEvaluationWindowTest.moc"
