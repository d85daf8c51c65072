// Decimals in the windows follow the user's locale; the command-line tool
// keeps the point.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "StubHost.h"
#include "ScriptedPrompts.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerListModel.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "platform/LocaleNumbers.h"
#include "WindowLeaks.h"

class LocaleNumbersTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function, so each starts with German as the default
    // locale and commas as decimal separators.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() {
        // Back to the C locale after each function, so the German default does not reach later
        // tests.
        QLocale::setDefault(QLocale::c());
        CheckNoWindowLeft();
    }

    void evaluationWindowWritesTheLocaleSeparator() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        // The evaluation window is created under the form, so findChild on the form finds it.
        form->EvaluatePrimerItem->trigger();
        auto* window = form->findChild<PrimerEvaluationWindow*>();
        QVERIFY(window);
        window->PrimerEdit->setText(QStringLiteral("GATCCGTACGGTCAAGCTTG"));
        window->EvaluateButton->click();
        // Both lists are wrapped in parentheses so the commas inside the braces do not split the
        // macro's arguments. The first three values carry commas; Tm is a whole number and End
        // stability a word, so neither shows a separator.
        QCOMPARE((QStringList{window->DeltaGLabel->text(), window->DeltaHLabel->text(), window->DeltaSLabel->text(),
                              window->TmLabel->text(), window->EndStabilityLabel->text()}),
                 (QStringList{"-24,9", "-150,2", "-403,1", "51", "High"}));
    }

    // The list shows Delta G with a comma; the rows the pairing and the tool
    // share keep the point, and the tool prints points on a German system.
    void primerListWritesTheLocaleSeparatorAndTheToolDoesNot() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(QStringLiteral(BASEPAD_FIXTURES "/NC_001416_lambda.fna")));
        // Every dialog is accepted, so the primer selection runs with the settings it offers.
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->StartSelectionItem->trigger();
        PrimerListWindow* list = nullptr;
        // The last primer list among the host's windows is kept; a QPointer whose window is gone
        // casts to null and is passed over.
        for (const QPointer<QWidget>& window : host.windows)
            if (auto* found = qobject_cast<PrimerListWindow*>(window.data())) list = found;
        QVERIFY(list);
        // The scan ends later, so this polls for up to 10 seconds.
        QVERIFY(QTest::qWaitFor([list] { return !list->IsScanning(); }, 10000));
        QVERIFY(list->ForwardRows->rowCount() > 0);
        const QString shown = list->ForwardList->model()->index(0, 6).data().toString();
        const QString plain = QString::fromStdString(list->ForwardRows->Cells(0)[6]);
        QVERIFY(plain.contains(u'.'));
        // A copy is made because replace() changes a string in place; the shown cell must equal
        // the plain cell with every point turned into a comma.
        QCOMPARE(shown, QString(plain).replace(u'.', u','));

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LANG both name the German locale, so the child process runs as on a German
        // system.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(BASEPAD_CLI), {"evaluate", "GATCCGTACGGTCAAGCTTG"});
        QVERIFY(cli.waitForFinished(30000));
        // Latin-1 is enough, since only ASCII digits and separators are looked for.
        const QString output = QString::fromLatin1(cli.readAllStandardOutput());
        // On failure the whole output is printed.
        QVERIFY2(output.contains(QStringLiteral("-24.9")) && !output.contains(QStringLiteral("-24,9")),
                 qPrintable(output));
    }

    void readsTheLocaleSeparatorAndThePoint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        // Spaces around the number are ignored and the comma reads as the decimal separator.
        QTest::newRow("comma") << " -2,25 " << true << -2.25;
        // The point is read too, even with German as the default.
        QTest::newRow("point") << "1.5" << true << 1.5;
        QTest::newRow("integer") << "42" << true << 42.0;
        // Group separators are not read: "1.234,5" fails as a whole.
        QTest::newRow("grouped") << "1.234,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // Trailing letters spoil the whole text instead of being cut off.
        QTest::newRow("letters") << "1,5x" << false << 0.0;
    }
    void readsTheLocaleSeparatorAndThePoint() {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        const std::optional<double> got = ReadLocaleDecimal(text);
        QCOMPARE(got.has_value(), read);
        // The value is compared only when a number was read.
        if (read) QCOMPARE(*got, value);
    }
};

QTEST_MAIN(LocaleNumbersTest)
#include "LocaleNumbersTest.moc"
