// The DNA window's Convert menu: reverse, reverse complement and translation
// into new windows, and the whole road from a GenBank file to a saved result.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "cli/Cli.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

struct Result {
    basepad::SequenceKind kind;
    QString text;
    QString description;
};

// Maps a data-row command name to its menu action. Any name other than the first three yields the
// three-frame translation item, so the data rows must spell those three exactly.
QAction* Command(DnaWindow* form, const QString& name) {
    if (name == "ReverseItem") return form->ReverseItem;
    if (name == "ReverseComplementItem") return form->ReverseComplementItem;
    if (name == "TranslateOneFrameItem") return form->TranslateOneFrameItem;
    return form->TranslateThreeFramesItem;
}

}  // namespace

class DnaWindowConvertTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after each test function, and again after each data row, so the window
    // check runs between rows as well.
    void cleanup() { CheckNoWindowLeft(); }

    void convertOpensResultWindows_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("from");  // 1-based first selected base, 0 for none
        // The last selected base, 1-based and inclusive. It is only read when from is above 0.
        QTest::addColumn<int>("to");
        // Per window: text, then description.
        QTest::addColumn<QStringList>("expected");

        // Reversing keeps every character as it is, so N stays N: ACGTN read backwards is NTGCA.
        QTest::newRow("reverse, whole") << "ReverseItem" << "Untitled" << "ACGTN" << 0 << 0
                                        << QStringList{"NTGCA", "Reverse Sequence"};
        // AcgTn read backwards is nTgcA. Complementing each base in its own case, with n left
        // alone, gives nAcgT.
        QTest::newRow("reverse complement keeps case") << "ReverseComplementItem" << "Untitled" << "AcgTn" << 0 << 0
                                                       << QStringList{"nAcgT", "Reverse Complement Sequence"};
        // Base 3 of aagaa is g, whose complement is c.
        QTest::newRow("reverse complement of one selected base")
            << "ReverseComplementItem" << "Untitled" << "aagaa" << 3 << 3
            << QStringList{"c", "Reverse Complement Sequence"};
        // Bases 2 to 4 of AACGTT are ACG, which reversed is GCA.
        QTest::newRow("reverse of a selection, no positions in the description")
            << "ReverseItem" << "Untitled" << "AACGTT" << 2 << 4 << QStringList{"GCA", "Reverse Sequence"};
        QTest::newRow("empty window still opens a result")
            << "ReverseComplementItem" << "Untitled" << "" << 0 << 0
            << QStringList{"", "Reverse Complement Sequence"};
        // Folders are dropped from the name, and the description ends in a space. The codons atg,
        // gcc and taa give M, A and the stop shown as Z.
        QTest::newRow("one frame, whole, file name without folders")
            << "TranslateOneFrameItem" << "/data/runs/gene.dna" << "atggcctaa" << 0 << 0
            << QStringList{"MAZ", "Translation of gene.dna "};
        // Bases 4 to 6 are GCC, giving A. The description carries the 1-based range.
        QTest::newRow("one frame, selection") << "TranslateOneFrameItem" << "Untitled" << "ATGGCCTAA" << 4 << 6
                                              << QStringList{"A", "Translation of Untitled 4->6 "};
        // Bases 1 to 4 are ATGG. Only ATG is a whole codon, so the trailing G is dropped.
        QTest::newRow("one frame, a codon running past the selection is left out")
            << "TranslateOneFrameItem" << "Untitled" << "ATGGCCTAA" << 1 << 4 << QStringList{"M", "Translation of Untitled 1->4 "};
        // Frame 2 starts at base 2: TGG and CCT give WP, and the trailing AA is dropped. Frame 3
        // starts at base 3: GGC and CTA give GL. A backslash path is stripped the same way, and
        // here no space follows "of".
        QTest::newRow("three frames, whole, frame 3 last")
            << "TranslateThreeFramesItem" << "C:\\seq\\gene.dna" << "ATGGCCTAA" << 0 << 0
            << QStringList{"MAZ", "Translation ofgene.dna Frame1", "WP", "Translation ofgene.dna Frame2", "GL",
                           "Translation ofgene.dna Frame3"};
        // The selection GCC gives A in frame 1. Frames 2 and 3 keep only two bases and one base,
        // so they have no codon and stay empty.
        QTest::newRow("three frames, only whole codons inside the selection")
            << "TranslateThreeFramesItem" << "Untitled" << "ATGGCCTAA" << 4 << 6
            << QStringList{"A", "Translation ofUntitled 4->6Frame1", "", "Translation ofUntitled 4->6Frame2",
                           "", "Translation ofUntitled 4->6Frame3"};
        // Each frame still opens its own window, even when it is empty.
        QTest::newRow("three frames of an empty window")
            << "TranslateThreeFramesItem" << "Untitled" << "" << 0 << 0
            << QStringList{"", "Translation ofUntitled Frame1", "", "Translation ofUntitled Frame2", "",
                           "Translation ofUntitled Frame3"};
    }

    void convertOpensResultWindows() {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QFETCH(QString, sequence);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);

        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->SetDocumentName(fileName);
        form->Editor->resetText(sequence.toStdString());
        // The second argument is the exclusive end. From 2 and to 4 give setSelection(1, 4): start
        // 1, length 3.
        if (from > 0) form->Editor->setSelection(from - 1, to);
        // The labels are refreshed before the snapshot, so the comparison after the command shows
        // that the command leaves them alone.
        form->UpdateSelectionInfo();
        const QStringList labels{form->FromValue->text(), form->ToValue->text(), form->SelectionLengthValue->text()};

        // Each result window is expected to be appended to host.windows after the source window,
        // which sits at index 0.
        Command(form, command)->trigger();

        // One source window plus one window per text/description pair. The three-frame rows list
        // six entries, so four windows are expected.
        QCOMPARE(host.windows.size(), 1 + expected.size() / 2);
        // Only the translation commands start with T. They produce protein windows; the reverse
        // commands produce DNA windows.
        const bool protein = command.startsWith(u'T');
        for (qsizetype i = 0; i < expected.size() / 2; ++i) {
            auto* result = qobject_cast<SequenceWindow*>(host.windows[i + 1].data());
            QVERIFY(result);
            QCOMPARE(result->Kind(), protein ? basepad::SequenceKind::Protein : basepad::SequenceKind::DNA);
            QCOMPARE(QString::fromStdString(result->Editor->text()), expected[2 * i]);
            QCOMPARE(result->Description(), expected[2 * i + 1]);
            // Every result is a new untitled document, whatever the source was called.
            QCOMPARE(result->FileName, QStringLiteral("Untitled"));
        }
        // The source window is left as it was.
        QCOMPARE(QString::fromStdString(form->Editor->text()), sequence);
        // With no selection the expected start and length are both 0.
        QCOMPARE(form->Editor->selectionStart(), from > 0 ? from - 1 : 0);
        QCOMPARE(form->Editor->selectionLength(), from > 0 ? to - from + 1 : 0);
        QCOMPARE((QStringList{form->FromValue->text(), form->ToValue->text(), form->SelectionLengthValue->text()}), labels);
        // The command reads the source window but does not mark it modified.
        QVERIFY(!form->IsModified());
    }

    // Open a GenBank file, reverse-complement it, save the result and open
    // the saved file again: the same bases as the command-line tool gives.
    void reverseComplementOfAFileSavesAndReloads() {
        // QTemporaryDir removes the directory and the saved file when it goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString saved = dir.filePath(QStringLiteral("pBR322-rc.dna"));
        Program program;
        // The scripted prompts answer the three file dialogs in order: open the fixture, Save As,
        // then reopen the saved file.
        program.prompts.paths = {Fixture("pBR322.gb"), saved, saved};
        // LastDNAForm is read again after each command, to tell which window that command made.
        DnaWindow* source = program.frame.LastDNAForm;
        source->FileOpenItem->trigger();
        QCOMPARE(source->Editor->length(), 4361);

        source->ReverseComplementItem->trigger();
        DnaWindow* result = program.frame.LastDNAForm;
        // The converted text goes into a new window, not into the source.
        QVERIFY(result != source);
        QCOMPARE(result->Description(), QStringLiteral("Reverse Complement Sequence"));
        QVERIFY(result->IsModified());
        result->FileSaveAsItem->trigger();
        // Saving clears the modified flag that the new result window had.
        QVERIFY(!result->IsModified());

        // The reloaded file goes into a new window, as the result is not empty.
        result->FileOpenItem->trigger();
        DnaWindow* reloaded = program.frame.LastDNAForm;
        QVERIFY(reloaded != result);
        // None of the open, convert, save or reload steps showed a message.
        QVERIFY(program.prompts.messages.isEmpty());

        std::istringstream in;
        std::ostringstream out, err;
        // The command-line tool runs in memory on the same fixture and must exit with 0.
        QCOMPARE(basepad::RunCli({"revcomp", Fixture("pBR322.gb").toStdString()}, in, out, err), 0);
        // The tool's output ends with a newline, so one is appended to the window text before
        // comparing.
        QCOMPARE(QString::fromStdString(reloaded->Editor->text() + '\n'), QString::fromStdString(out.str()));
        QVERIFY(reloaded->Editor->text() == result->Editor->text());
        QVERIFY(!source->IsModified());
    }
};

QTEST_MAIN(DnaWindowConvertTest)
#include "DnaWindowConvertTest.moc"
