// The primer design window: opened from the DNA window on its selection,
// pairs designed into the table, copied as text and saved for ordering.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "WindowLeaks.h"
#include "documents/SequenceFile.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerPairDesignDialog.h"
#include "widgets/SequenceEditor.h"

namespace {

// PBR322 reads only the first record of the GenBank fixture. A failed read or an empty file gives
// an empty string, on which the later checks fail.
std::string PBR322() {
    const auto records = basepad::ReadSequenceFile(BASEPAD_FIXTURES "/pBR322.gb", basepad::SequenceKind::DNA,
                                                   basepad::RecordsWanted::First);
    return records && !records->empty() ? records->front().sequence : std::string();
}

// Row reads the text of every cell in a table row and expects each cell to hold an item.
QStringList Row(const QTableWidget* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells << table->item(row, c)->text();
    return cells;
}

}  // namespace

class PrimerPairDesignDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void designsAroundTheSelectionCopiesAndSaves() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetSequenceText(PBR322());
        // The selection starts at 0-based offset 1499, which is base 1500, and ends at 1560. The
        // target spin boxes below show these as bases 1500 to 1560.
        form->Editor->setSelection(1499, 1560);  // bases 1500-1560
        QCOMPARE(form->PrimerPairDesignItem->text(), QStringLiteral("Primer Design..."));
        form->PrimerPairDesignItem->trigger();
        const QList<PrimerPairDesignDialog*> windows = form->findChildren<PrimerPairDesignDialog*>();
        QCOMPARE(windows.size(), 1);
        PrimerPairDesignDialog* w = windows.front();
        QCOMPARE(w->windowTitle(), QStringLiteral("Primer Design"));
        QCOMPARE(w->TargetFrom->value(), 1500);
        QCOMPARE(w->TargetTo->value(), 1560);
        // Copy is disabled until a design has filled the table.
        QVERIFY(!w->CopyButton->isEnabled());

        w->ProductMin->setValue(150);
        w->ProductMax->setValue(350);
        w->PairCount->setValue(4);
        w->DesignButton->click();
        // The table holds exactly the four pairs requested. The first pair's product of 290 lies
        // within 150 to 350.
        QCOMPARE(w->PairTable->rowCount(), 4);
        // As basepad-cli design and primer3_core give them for these settings.
        QCOMPARE(Row(w->PairTable, 0), (QStringList{"1", "GAATGCGCAAACCAACCCTT", "ACTTCCGCGTTTCCAGACTT", "290",
                                                   "59.97", "59.89", "50.0", "50.0", "0.1395"}));
        QCOMPARE(w->StatusLabel->text(), QStringLiteral("4 pairs, best first."));

        w->CopyButton->click();
        const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(copied.size(), 6);  // header, four pairs, the final line end
        QCOMPARE(copied[0], QStringLiteral("Rank\tForward\tReverse\tProduct\tForward Tm\tReverse Tm\tForward GC%\t"
                                           "Reverse GC%\tPenalty"));
        // The first data line is the first table row with its cells joined by tabs.
        QCOMPARE(copied[1], Row(w->PairTable, 0).join('\t'));

        // With tails, saved for ordering: whole primers, upper case, named after the document.
        w->ForwardTail->setText(QStringLiteral("EcoRI"));
        w->DesignButton->click();
        // The EcoRI tail puts 12 lower-case bases ahead of the designed 20-mer, which stays in
        // upper case, so the whole primer is 32 bases long.
        QCOMPARE(w->PairTable->item(0, 1)->text(), QStringLiteral("gcatcagaattcGAATGCGCAAACCAACCCTT"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("order.tsv"));
        // The queued path answers the save dialog that Export raises.
        prompts.paths.push_back(path);
        w->ExportButton->click();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(saved.readAll()).split('\n');
        QCOMPARE(lines[0], QStringLiteral("Name\tSequence\tLength\tTm"));
        // Each name is the document title, the pair's rank and F or R. The sequence is all upper
        // case, and Tm is rounded to one decimal, so 59.97 becomes 60.0 and 59.89 becomes 59.9.
        QCOMPARE(lines[1], QStringLiteral("Untitled_1F\tGCATCAGAATTCGAATGCGCAAACCAACCCTT\t32\t60.0"));
        QCOMPARE(lines[2], QStringLiteral("Untitled_1R\tACTTCCGCGTTTCCAGACTT\t20\t59.9"));
        QVERIFY(prompts.messages.isEmpty());
        w->close();
    }

    // Each row leads to a different refusal: an enzyme name the tail does not know, and a minimum
    // Tm of 80 that no primer in the stretch reaches.
    void saysWhyThereIsNoPair_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("tmMin");
        QTest::addColumn<QString>("says");
        QTest::newRow("tail") << "NoSuchEnzyme" << 57 << "The forward tail: unknown enzyme 'NoSuchEnzyme'.";
        QTest::newRow("Tm") << "" << 80 << "No primer pair: no forward or reverse primer passes";
    }

    void saysWhyThereIsNoPair() {
        QFETCH(QString, tail);
        QFETCH(int, tmMin);
        QFETCH(QString, says);
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetSequenceText(PBR322());
        form->PrimerPairDesignItem->trigger();  // nothing selected: a stretch in the middle
        PrimerPairDesignDialog* w = form->findChildren<PrimerPairDesignDialog*>().front();
        // With nothing selected, the target starts 10 bases before the middle of pBR322's 4361
        // bases: 4361 / 2 = 2180 in integer division, minus 10 gives 2170.
        QCOMPARE(w->TargetFrom->value(), 4361 / 2 - 10);
        w->ForwardTail->setText(tail);
        // TmMax and TmOpt are raised to 90 and 85 before TmMin is set, so a TmMin of 80 lies below
        // both.
        w->TmMax->setValue(90);
        w->TmOpt->setValue(85);
        w->TmMin->setValue(tmMin);
        w->DesignButton->click();
        QCOMPARE(w->PairTable->rowCount(), 0);
        // Only the start of the status is compared, since the message can go on after it. QVERIFY2
        // prints the actual text when the check fails.
        QVERIFY2(w->StatusLabel->text().startsWith(says), qPrintable(w->StatusLabel->text()));
        // With no pairs designed, Export stays disabled.
        QVERIFY(!w->ExportButton->isEnabled());
        w->close();
    }
};

QTEST_MAIN(PrimerPairDesignDialogTest)
#include "PrimerPairDesignDialogTest.moc"
