// The PCRPrimers menu of the DNA window and the PCR Parameters dialog: what
// each command shows, what Cancel and Start Selection store, conversion
// failures, and the region question.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PrimerDesign.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// The fields a preset touches, as the dialog shows them: Tm, +/-, dimer,
// uniqueness, and whether "High" is checked.
QStringList PresetFields(const PrimerParametersDialog* d) {
    // Same five values, same order and the same "High"/"Medium" words as Stored, so a list read
    // from the dialog and one made from the saved parameters can be compared in a single QCOMPARE.
    return {d->TmEdit->text(), d->TmToleranceEdit->text(), d->DimerEdit->text(), d->EndUniquenessEdit->text(),
            d->HighStabilityRadio->isChecked() ? "High" : "Medium"};
}

// Numbers go through QString::number, so a stored 50 becomes "50" and matches the field text the
// dialog showed; Tris and the other fields need their own checks.
QStringList Stored(const basepad::PrimerParameters& p) {
    return {QString::number(p.TargetTm), QString::number(p.TmTolerance), QString::number(p.DimerLimit),
            QString::number(p.EndUniqueness), p.HighEndStability ? "High" : "Medium"};
}

// Closed windows leave null QPointers, and qobject_cast of null gives null, so those entries are
// skipped like every window that is not a primer list.
QList<PrimerListWindow*> Lists(const StubHost& host) {
    QList<PrimerListWindow*> lists;
    for (const QPointer<QWidget>& w : host.windows)
        if (auto* list = qobject_cast<PrimerListWindow*>(w.data())) lists << list;
    return lists;
}

// Finds the action by object name among the form's children; a name that matches nothing gives
// null, so the data rows must use the actions' object names.
QAction* Command(DnaWindow* form, const QString& name) { return form->findChild<QAction*>(name); }

}  // namespace

class PrimerParametersDialogTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and after each data row, so every row must close
    // whatever windows it opened.
    void cleanup() { CheckNoWindowLeft(); }
    void commandsShowTheirPresetAndCancelStores_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("shown");
        // Starting from Tm 50, +/- 6, dimer 3, uniqueness 2, High.
        const QStringList current{"50", "6", "3", "2", "High"};
        // Start Selection, Edit and Standard all show the stored values unchanged, so they share
        // the row values of current.
        QTest::newRow("start") << "StartSelectionItem" << current;
        QTest::newRow("edit") << "EditPrimerParameters" << current;
        QTest::newRow("standard") << "StandardParametersItem" << current;
        // Higher Stringency replaces all four numbers: 50, 6, 3, 2 become 60, 5, 4, 7, and High
        // stays.
        QTest::newRow("higher") << "HigherStringencyItem" << QStringList{"60", "5", "4", "7", "High"};
        // Lower Stringency keeps Tm 50 and dimer 3, sets +/- to 10 and uniqueness to 4, and turns
        // High into Medium.
        QTest::newRow("lower") << "LowerStringencyItem" << QStringList{"50", "10", "3", "4", "Medium"};
    }
    void commandsShowTheirPresetAndCancelStores() {
        QFETCH(QString, command);
        QFETCH(QStringList, shown);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->Primers->PrimerParameters.TargetTm = 50;
        form->Primers->PrimerParameters.TmTolerance = 6;
        form->Primers->PrimerParameters.DimerLimit = 3;
        form->Primers->PrimerParameters.EndUniqueness = 2;
        // Tris is no preset field, so whichever command opens the dialog, its 33 must reach the
        // Tris edit unchanged.
        form->Primers->PrimerParameters.TrisMM = 33;
        QStringList seen;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<PrimerParametersDialog*>(dialog);
            seen = PresetFields(d);
            // QCOMPARE and QVERIFY leave their function with a bare return when they fail, which
            // this int-returning callback cannot hold; the void lambda gives them a function of
            // their own, the failure is still recorded, and the callback goes on to return Cancel.
            [&] { QCOMPARE(d->TrisEdit->text(), QStringLiteral("33")); }();
            // Nothing selected: the dialog offers the entire sequence.
            [&] { QVERIFY(d->EntireSequenceRadio->isChecked()); }();
            return int(QDialog::Rejected);
        };
        Command(form, command)->trigger();
        // If no dialog opened, seen stays empty and this fails, so it also proves the command
        // showed the dialog.
        QCOMPARE(seen, shown);
        // Cancel stores what the dialog showed; no list opens.
        QCOMPARE(Stored(form->Primers->PrimerParameters), shown);
        QVERIFY(Lists(host).isEmpty());
    }

    void lowerStaysMediumUntilStandardCondition() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetSequenceText(std::string(300, 'A'));
        prompts.onDialog = [](QDialog*) { return int(QDialog::Rejected); };
        form->LowerStringencyItem->trigger();
        // From the form's defaults Lower stores Tm 55 and dimer 5; in the first test it kept them
        // as 50 and 3, so it leaves those two fields alone.
        QCOMPARE(Stored(form->Primers->PrimerParameters), (QStringList{"55", "10", "5", "4", "Medium"}));

        // With letters 10 to 20 selected, Standard Condition puts the region back to Within
        // Selection even after Entire Sequence was clicked.
        form->Editor->setSelection(10, 20);
        QStringList shown, reset;
        bool regionFromSelection = false;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<PrimerParametersDialog*>(dialog);
            shown = PresetFields(d);
            d->TrisEdit->setText("99");
            d->PrimerLengthEdit->setText("25");
            d->EntireSequenceRadio->click();
            d->StandardButton->click();  // Standard Condition
            reset = PresetFields(d) << d->TrisEdit->text() << d->PrimerLengthEdit->text() << d->ProductLengthEdit->text();
            regionFromSelection = d->WithinSelectionRadio->isChecked();
            return int(QDialog::Rejected);
        };
        form->StandardParametersItem->trigger();
        QCOMPARE(shown, (QStringList{"55", "10", "5", "4", "Medium"}));
        // Standard Condition sets Tm 55, +/- 7, dimer 5, uniqueness 5, High, Tris 20, primer
        // length 20 and product length 500; Tm and dimer equal the Lower values shown, so the
        // other fields are what show the reset.
        QCOMPARE(reset, (QStringList{"55", "7", "5", "5", "High", "20", "20", "500"}));
        QVERIFY(regionFromSelection);
        // Cancel still stores what the dialog held, so the reset values, not Lower's 10 and
        // Medium, end up in the parameters.
        QCOMPARE(form->Primers->PrimerParameters.TmTolerance, 7);
        QVERIFY(form->Primers->PrimerParameters.HighEndStability);
        QVERIFY(form->Primers->PrimerParameters.WithinSelection);
    }

    void nonIntegerFieldStoresTheFieldsBeforeIt() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetSequenceText(std::string(600, 'A'));
        prompts.onDialog = [](QDialog* dialog) {
            auto* d = qobject_cast<PrimerParametersDialog*>(dialog);
            // Tris, salt and product length are read before Tm, so they are stored; Tm's "5x"
            // stops the reading, and the 9 typed after it is never stored.
            d->TrisEdit->setText("30");
            d->SaltEdit->setText("60");
            d->ProductLengthEdit->setText("700");
            d->TmEdit->setText("5x");
            d->TmToleranceEdit->setText("9");
            return int(QDialog::Accepted);
        };
        form->StartSelectionItem->trigger();
        const basepad::PrimerParameters& p = form->Primers->PrimerParameters;
        // Tm and tolerance keep 55 and 7 instead of taking "5x" and 9.
        QCOMPARE((QList<int>{p.TrisMM, p.SaltMM, p.ProductLength, p.TargetTm, p.TmTolerance}),
                 (QList<int>{30, 60, 700, 55, 7}));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("'5x' is not a valid integer value"));
        QVERIFY(Lists(host).isEmpty());
        // Nothing is scanned after the failure: the forward count stays zero and no list opens.
        QCOMPARE(form->Primers->ScanState.ForwardCount, 0);
    }

    // Start Selection with a negative length or tolerance: a message naming
    // the field and no list.
    void negativeFieldIsRefusedByName() {
        // A pointer to a dialog member lets one loop type into a different edit per case; the
        // value typed is chosen by comparing that pointer.
        struct Case { QLineEdit* PrimerParametersDialog::*edit; QString message; };
        const Case cases[] = {
            {&PrimerParametersDialog::PrimerLengthEdit, QStringLiteral("Primer length may not be negative (PrimerLength=-1)")},
            {&PrimerParametersDialog::TmToleranceEdit, QStringLiteral("Tm tolerance may not be negative (TmTolerance=-5)")},
        };
        for (const Case& c : cases) {
            ScriptedPrompts prompts;
            // A fresh host and prompts per case keep the messages and lists of one case out of the
            // next one's counts.
            StubHost host;
            auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
            form->SetSequenceText(std::string(600, 'A'));
            prompts.onDialog = [&c](QDialog* dialog) {
                auto* d = qobject_cast<PrimerParametersDialog*>(dialog);
                (d->*(c.edit))->setText(c.edit == &PrimerParametersDialog::PrimerLengthEdit ? "-1" : "-5");
                return int(QDialog::Accepted);
            };
            form->StartSelectionItem->trigger();
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, c.message);
            QVERIFY(Lists(host).isEmpty());
        }
    }

    void shortSelectionAsksForTheEntireSequence_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("chooseWithin");
        QTest::addColumn<int>("answer");  // 0 when no question is expected
        QTest::addColumn<int>("regionStart");
        QTest::addColumn<int>("regionLength");
        // 400 selected letters ask nothing; the region is 1-based, so a selection starting at
        // offset 100 gives RegionStart 101.
        QTest::newRow("400 letters: no question") << 400 << true << 0 << 101 << 400;
        // One letter fewer brings up the question; Yes scans the whole 2000-letter sequence from
        // 1.
        QTest::newRow("399, Yes") << 399 << true << int(QMessageBox::Yes) << 1 << 2000;
        QTest::newRow("399, No scans the selection") << 399 << true << int(QMessageBox::No) << 101 << 399;
        QTest::newRow("entire sequence chosen") << 399 << false << 0 << 1 << 2000;
        // Within Selection with nothing selected still asks; No leaves a region of length 0 at
        // 101, and a list still opens.
        QTest::newRow("nothing selected, within chosen") << 0 << true << int(QMessageBox::No) << 101 << 0;
    }
    void shortSelectionAsksForTheEntireSequence() {
        QFETCH(int, selected);
        QFETCH(bool, chooseWithin);
        QFETCH(int, answer);
        QFETCH(int, regionStart);
        QFETCH(int, regionLength);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetSequenceText(std::string(2000, 'A'));
        form->Editor->setSelection(100, 100 + selected);
        prompts.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<PrimerParametersDialog*>(dialog);
            (chooseWithin ? d->WithinSelectionRadio : d->EntireSequenceRadio)->click();
            return int(QDialog::Accepted);
        };
        // An answer is queued only for rows that expect the question, so the message count below
        // shows when it is asked.
        if (answer) prompts.answers.push_back(QMessageBox::StandardButton(answer));
        form->StartSelectionItem->trigger();
        QCOMPARE(prompts.messages.size(), answer ? 1 : 0);
        if (answer) {
            QCOMPARE(prompts.messages[0].text, QStringLiteral("Search entire sequence instead?"));
            QCOMPARE(prompts.messages[0].caption, QStringLiteral("Confirmation"));
        }
        QCOMPARE(Lists(host).size(), 1);
        PrimerListWindow* list = Lists(host).front();
        QCOMPARE(list->size(), QSize(636, 509));
        QCOMPARE(form->Primers->ScanState.RegionStart, regionStart);
        QCOMPARE(form->Primers->ScanState.RegionLength, regionLength);
        QCOMPARE(list->Region().start, regionStart);
        // QTRY_VERIFY keeps the event loop running until the list's scan stops, or times out.
        QTRY_VERIFY(!list->IsScanning());

        // Each Start Selection opens a further list.
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        // No is queued for the rows whose stored choice asks the question again; this part only
        // checks that a second list opens and finishes.
        prompts.answers.push_back(QMessageBox::No);
        form->StartSelectionItem->trigger();
        QCOMPARE(Lists(host).size(), 2);
        QTRY_VERIFY(!Lists(host).back()->IsScanning());
    }
};

QTEST_MAIN(PrimerParametersDialogTest)
#include "PrimerParametersDialogTest.moc"
