// Files of the formats read beside the native one, opened in the windows:
// a GenPept file in a protein window with its features, SnapGene and EMBL in
// a DNA window, a file's problems behind the status line, and a failed Open
// that leaves no window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/MainFrame.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/FeaturePane.h"
#include "documents/ui/ProteinWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

class FileFormatsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void genPeptOpensInAProteinWindowWithItsFeatures() {
        Program program;
        MainFrame& frame = program.frame;
        const int before = frame.MdiArea->subWindowList().size();
        frame.OpenFiles({Fixture("protein_refseq2.gb")});
        QCoreApplication::processEvents();
        ProteinWindow* protein = frame.LastProForm.data();
        QVERIFY(protein);
        QCOMPARE(protein->Editor->text().size(), std::size_t{182});
        QVERIFY(protein->Editor->text().starts_with("MNNRWILHAA"));
        QCOMPARE(protein->Document()->Features().size(), std::size_t{9});
        QVERIFY(protein->FeaturesPane->isVisibleTo(protein));
        QCOMPARE(protein->FeaturesPane->Model->rowCount(), 9);
        // No DNA window was left behind for it.
        QCOMPARE(frame.MdiArea->subWindowList().size(), before + 1);
        protein->SetModified(false);
    }

    void snapGeneAndEmblOpenInADnaWindow() {
        struct Case { const char* file; std::size_t length, features; };
        for (const Case& c : {Case{"pFA-KanMX4.dna", 3941, 9}, Case{"TRBG361.embl", 1859, 3}}) {
            Program program;
            SequenceWindow* form = program.frame.LastDNAForm;
            QVERIFY(form->LoadSequenceFile(Fixture(c.file)));
            QCOMPARE(form->Editor->text().size(), c.length);
            QCOMPARE(form->Document()->Features().size(), c.features);
            QVERIFY(program.prompts.messages.isEmpty());
        }
    }

    void problemsOfTheFileAreListedBehindTheStatusLine() {
        QTemporaryDir dir;
        const QByteArray whole = ReadBytes(Fixture("pBR322.gb"));
        const QString cut = dir.filePath(QStringLiteral("cut.gb"));
        QVERIFY(WriteBytes(cut, whole.left(whole.size() * 9 / 10)));
        Program program;
        SequenceWindow* form = program.frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(cut));
        QVERIFY(form->ProblemsButton);
        QVERIFY(form->ProblemsButton->isVisibleTo(form));
        QCOMPARE(form->ProblemsButton->text(), QStringLiteral("1 problem in this file"));
        form->ProblemsButton->click();
        QCOMPARE(program.prompts.messages.size(), 1);
        QVERIFY2(program.prompts.messages[0].text.contains(QStringLiteral("its LOCUS line says 4361")),
                 qPrintable(program.prompts.messages[0].text));
        // A good file after it: nothing to tell.
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        QVERIFY(!form->ProblemsButton->isVisibleTo(form));
    }

    void failedOpenLeavesNoWindow() {
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.ab1"));
        QVERIFY(WriteBytes(trace, QByteArray("ABIF\0\x65tdir", 10) + QByteArray(300, '\0')));
        Program program;
        MainFrame& frame = program.frame;
        // The first window is in use, so Open makes a new one for the file.
        QTest::keyClicks(frame.LastDNAForm->Editor, "ACGT");
        const int before = frame.MdiArea->subWindowList().size();
        frame.OpenFiles({trace});
        QCoreApplication::processEvents();
        QCOMPARE(program.prompts.messages.size(), 1);
        QVERIFY2(program.prompts.messages[0].text.contains(QStringLiteral("an ABI sequencing trace")),
                 qPrintable(program.prompts.messages[0].text));
        QCOMPARE(frame.MdiArea->subWindowList().size(), before);
        frame.LastDNAForm->SetModified(false);
    }
};

QTEST_MAIN(FileFormatsWindowTest)
#include "FileFormatsWindowTest.moc"
