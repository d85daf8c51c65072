// What the DNA and the protein window share, tried on both kinds: typing,
// pasting, files on disk, the close question, the gutter and the ruler.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

#include "GuiTestSupport.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

using basepad::SequenceKind;
using Button = QMessageBox::StandardButton;

// Registering SequenceKind as a metatype lets QTest::addColumn and QFETCH carry it through the
// QVariant-based data rows of every table below.
Q_DECLARE_METATYPE(SequenceKind)

namespace {

// The frame's newest window of the kind, a new empty one for protein.
SequenceWindow* EmptyForm(Program& program, SequenceKind kind) {
    // DNA takes the window already held in LastDNAForm. Protein first makes a window through the
    // frame's menu handler and then reads LastProForm, so the click has to come before the read.
    if (kind == SequenceKind::DNA) return program.frame.LastDNAForm;
    program.frame.NewProteinSequenceClick();
    return program.frame.LastProForm;
}

QByteArray UnitText(SequenceKind kind) {
    // The unit written after the residue count on a native file's first line. For 14 DNA bases the
    // line ends ", 14bp DNA Sequence..", as filesOpenAndSaveByteExact checks.
    return kind == SequenceKind::DNA ? "bp DNA Sequence.." : "AA Protein Sequence..";
}

QStringList GutterLines(const SequenceWindow* form) {
    // Dropping empty parts keeps a trailing newline from counting as one more gutter line.
    return form->LineNumbers->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

QStringList ExpectedGutter(std::int64_t first, std::int64_t lines, int perRow) {
    QStringList numbers;
    // Row first+i starts at residue (first+i)*perRow+1. With first 1 and perRow 60, the first
    // entry is 2*60+1? No: (1+0)*60+1 = 61.
    for (std::int64_t i = 0; i < lines; ++i) numbers << QString::number((first + i) * perRow + 1);
    return numbers;
}

}  // namespace

// Each private slot is a test. A slot ending in _data fills the rows that the slot of the same
// name, without the suffix, then runs once per row.
class SequenceWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function and every data row, so a window left open is
    // caught in the row that left it.
    void cleanup() { CheckNoWindowLeft(); }

    void typingPassesOnlyTheTypedAlphabet_data() {
        QTest::addColumn<SequenceKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("DNA letters") << SequenceKind::DNA << "AcGt" << "AcGt";
        // Of these keys only N and n get through. U, x, the space, the digit and the return are
        // all refused, while case is kept.
        QTest::newRow("DNA refused") << SequenceKind::DNA << "NnUx 7\r" << "Nn";  // ambiguity codes are kept
        QTest::newRow("protein letters") << SequenceKind::Protein << "MZWA" << "MZWA";
        // Typing protein refuses lower case, digits, space and return, and also X, B, J, O and U.
        // A paste, by contrast, upper-cases and keeps X (row "into protein").
        QTest::newRow("protein refused") << SequenceKind::Protein << "mxXBJOU3 \r" << "";
    }

    void typingPassesOnlyTheTypedAlphabet() {
        QFETCH(SequenceKind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Program program;
        SequenceWindow* form = EmptyForm(program, kind);
        // keyClicks sends one key event per character, so the filter is exercised per keystroke,
        // not on a block of text.
        QTest::keyClicks(form->Editor, typed);
        QCOMPARE(QString::fromStdString(form->Editor->text()), kept);
        // Refused keys change nothing, so the window counts as modified only when at least one
        // letter was kept.
        QCOMPARE(form->IsModified(), !kept.isEmpty());
        // The backspace and undo checks below need at least one residue, so refused-only rows stop
        // here.
        if (kept.isEmpty()) return;
        QCOMPARE(form->LengthValue->text(), QString::number(kept.size()));
        // With "AcGt" the backspace leaves "AcG" and the length label must drop from 4 to 3.
        QTest::keyClick(form->Editor, Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(form->Editor->text()), kept.chopped(1));
        QCOMPARE(form->LengthValue->text(), QString::number(kept.size() - 1));
        // Undo of the backspace brings the base back, and the label follows.
        form->EditUndoItem->trigger();
        QCOMPARE(form->LengthValue->text(), QString::number(kept.size()));
    }

    void pasteKeepsTheKeptAlphabet_data() {
        QTest::addColumn<SequenceKind>("kind");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("caretAfter");
        // Spaces, the newline and the digits are dropped and case is kept, giving six residues.
        // The caret ends after them, at 6.
        QTest::newRow("into empty DNA") << SequenceKind::DNA << QByteArray() << 0 << "ac gt\nNN 12"
                                        << QByteArray("acgtNN") << 6;
        // The six kept letters go in at caret 2, between "AC" and "GT", so the caret moves to 2+6
        // = 8.
        QTest::newRow("into DNA") << SequenceKind::DNA << QByteArray("ACGT") << 2 << "ac gt\nNN 12"
                                  << QByteArray("ACacgtNNGT") << 8;
        // After the paste the '-' is gone as well. The caret therefore lands at 4: two residues
        // before it plus the two pasted.
        QTest::newRow("into a result's raw text") << SequenceKind::DNA << QByteArray("AC-GT") << 3 << "nn"
                                                  << QByteArray("ACnnGT") << 4;
        // The protein paste upper-cases, keeps X and Z and drops '*' and B. That leaves 5
        // residues, with the caret after them.
        QTest::newRow("into protein") << SequenceKind::Protein << QByteArray() << 0 << "mkvX*ZB"
                                      << QByteArray("MKVXZ") << 5;
    }

    void pasteKeepsTheKeptAlphabet() {
        QFETCH(SequenceKind, kind);
        QFETCH(QByteArray, before);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, after);
        QFETCH(int, caretAfter);
        Program program;
        SequenceWindow* form = EmptyForm(program, kind);
        // setText replaces the whole sequence. setSelection with equal ends then leaves no
        // selection and places the caret at that index.
        form->Editor->setText(before.toStdString());
        form->Editor->setSelection(caret, caret);
        // This writes the real system clipboard, which the paste action then reads.
        QGuiApplication::clipboard()->setText(clipboard);
        form->EditPasteItem->trigger();
        QCOMPARE(QByteArray::fromStdString(form->Editor->text()), after);
        QCOMPARE(form->Editor->caretPosition(), caretAfter);
        // The length label must follow a paste as it follows typing.
        QCOMPARE(form->LengthValue->text(), QString::number(after.size()));
    }

    void filesOpenAndSaveByteExact_data() {
        QTest::addColumn<SequenceKind>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("sequence");
        // The word ORIGIN inside the quoted note does not start the sequence; only the ORIGIN line
        // does. The description runs up to and including that line. The sequence is the letters
        // before "//", without position numbers or spaces: 10+2+2 = 14 bases.
        QTest::newRow("GenBank") << SequenceKind::DNA
                                 << QByteArray("LOCUS  x\nFEATURES  /note=\"ORIGIN\"\nORIGIN\n"
                                               "        1 acgtnacgta cc\n       13 gg\n//\n")
                                 << "LOCUS  x\nFEATURES  /note=\"ORIGIN\"\nORIGIN" << QByteArray("acgtnacgtaccgg");
        // The FASTA description is the header line without '>' and without the CRLF.
        QTest::newRow("FASTA") << SequenceKind::DNA << QByteArray(">seq1 cat gene\r\nACGT\r\n") << "seq1 cat gene"
                               << QByteArray("ACGT");
        // In the native format the description is the first line, before its CRLF, and everything
        // after it is the sequence.
        QTest::newRow("native DNA") << SequenceKind::DNA
                                    << QByteArray("Created by Basepad, Date: 1/2/03, 5bp DNA Sequence..\r\nACGTN")
                                    << "Created by Basepad, Date: 1/2/03, 5bp DNA Sequence.." << QByteArray("ACGTN");
        // Plain text has no description. From "hello" only h survives. "AC GT 12" gives ACGT, and
        // reading stops at byte 0x1A, so the last ACGT is never read.
        QTest::newRow("text ending at 0x1A") << SequenceKind::DNA << QByteArray("hello\nAC GT 12\x1a""ACGT") << ""
                                             << QByteArray("hACGT");  // h: the IUPAC code H
        QTest::newRow("native protein")
            << SequenceKind::Protein << QByteArray("Created by Basepad, Date: 1/2/03, 5AA Protein Sequence..\r\nMKXZW")
            << "Created by Basepad, Date: 1/2/03, 5AA Protein Sequence.." << QByteArray("MKXZW");
        // Read from a file, protein is upper-cased and X kept while '*' is dropped: "mkMKxX*"
        // gives "MKMKXX".
        QTest::newRow("protein keeps lower case") << SequenceKind::Protein << QByteArray(">p\nmkMKxX*\n") << "p"
                                                  << QByteArray("MKMKXX");
    }

    void filesOpenAndSaveByteExact() {
        QFETCH(SequenceKind, kind);
        QFETCH(QByteArray, file);
        QFETCH(QString, description);
        QFETCH(QByteArray, sequence);
        // The directory and both files in it are removed when the test returns.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.txt"));
        const QString saved = dir.filePath(QStringLiteral("saved.seq"));
        QVERIFY(WriteBytes(source, file));
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        SequenceWindow* form = EmptyForm(program, kind);
        const QString prefix = kind == SequenceKind::DNA ? QStringLiteral("DNA->") : QStringLiteral("Protein->");

        // Open into this window, empty as it is.
        prompts.paths = {source};
        form->FileOpenItem->trigger();
        // Only the first filter string handed to the open dialog is compared. DNA offers its list
        // of sequence extensions; protein offers only its own extension and all files.
        QCOMPARE(prompts.fileDialogFilters.value(0), kind == SequenceKind::DNA
                                                         ? QStringLiteral("Sequence Files|*.dna *.gb *.gbk *.gbff *.gp *.embl *.fa *.fasta *.fna *.seq *.txt *.TXT *.gz|"
                                                                          "Basepad|*.dna|SnapGene|*.dna|EMBL|*.embl|All Files|*.*")
                                                         : QStringLiteral("Basepad|*.pro|All Files|*.*"));
        // The title is the kind prefix and the file name only, not the full path.
        QCOMPARE(form->windowTitle(), prefix + "source.txt");
        QCOMPARE(form->FileName, source);
        QCOMPARE(form->Description(), description);
        QCOMPARE(QByteArray::fromStdString(form->Editor->text()), sequence);
        QCOMPARE(form->LengthValue->text(), QString::number(sequence.size()));
        // A freshly loaded window starts unmodified.
        QVERIFY(!form->IsModified());

        // Save As writes the native format whatever the name.
        form->Editor->setModified(true);
        prompts.paths = {saved};
        form->FileSaveAsItem->trigger();
        QVERIFY(!form->IsModified());
        QCOMPARE(form->windowTitle(), prefix + "saved.seq");
        const QByteArray bytes = ReadBytes(saved);
        QVERIFY2(bytes.startsWith("Created by Basepad, Date: "), bytes.constData());
        // A native file is one header line ending in the residue count and unit, a CRLF, then the
        // sequence with no final newline. For the GenBank row this ends ", 14bp DNA
        // Sequence..\r\nacgtnacgtaccgg".
        QVERIFY2(bytes.endsWith(", " + QByteArray::number(sequence.size()) + UnitText(kind) + "\r\n" + sequence),
                 bytes.constData());
        // Exactly one CRLF means the sequence itself is written as a single unbroken line.
        QCOMPARE(bytes.count("\r\n"), 1);

        // Opening it from a window with text opens a new window.
        prompts.paths = {saved};
        // This window already holds text, so the file opens in a new window, found afterwards as
        // the frame's newest of the kind.
        form->FileOpenItem->trigger();
        // static_cast gives both arms of the conditional the common type SequenceWindow*.
        SequenceWindow* reread = kind == SequenceKind::DNA ? static_cast<SequenceWindow*>(program.frame.LastDNAForm)
                                                          : program.frame.LastProForm;
        QVERIFY(reread != form);
        // The description read back is exactly the header line the save wrote, Latin-1 decoded.
        QCOMPARE(reread->Description(), QString::fromLatin1(bytes.left(bytes.indexOf("\r\n"))));
        QCOMPARE(QByteArray::fromStdString(reread->Editor->text()), sequence);
    }

    void savingNeverLosesWork() {
        QTemporaryDir dir;
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        // The DNA window the program starts with, still empty and untitled.
        SequenceWindow* form = program.frame.LastDNAForm;

        // A new window saved before any typing: the length is empty.
        const QString empty = dir.filePath(QStringLiteral("empty.dna"));
        prompts.paths = {empty};
        // The window has no file name, so Save turns into Save As and takes the scripted path.
        form->FileSaveItem->trigger();  // untitled: Save As
        // A zero length is written as an empty count, not as "0".
        QVERIFY(ReadBytes(empty).endsWith(", bp DNA Sequence..\r\n"));

        // A failed write: the message, still modified, still the old name.
        QTest::keyClicks(form->Editor, "ACGT");
        // Its folder does not exist, so the write fails.
        prompts.paths = {QStringLiteral("/nonexistent/dir/x.dna")};
        form->FileSaveAsItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        // The path and the system's reason follow the fixed start.
        QVERIFY2(prompts.messages[0].text.startsWith(QStringLiteral("Cannot write the file: /nonexistent/dir/x.dna: ")) &&
                     prompts.messages[0].text.size() > 46,
                 qPrintable(prompts.messages[0].text));
        // The failed write is reported with the caption "Error".
        QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
        // After the failure the window keeps its changes, the file name and title from the earlier
        // save, and that file's old bytes.
        QVERIFY(form->IsModified());
        QCOMPARE(form->FileName, empty);
        QCOMPARE(form->windowTitle(), QStringLiteral("DNA->empty.dna"));
        QVERIFY(ReadBytes(empty).endsWith(", bp DNA Sequence..\r\n"));

        // Save writes over the file without a question.
        form->FileSaveItem->trigger();
        // With a file name and no outside change, Save writes directly: no dialog and no new
        // message.
        QVERIFY(!form->IsModified());
        QVERIFY(ReadBytes(empty).endsWith(", 4bp DNA Sequence..\r\nACGT"));
        QCOMPARE(prompts.messages.size(), 1);
    }

    void saveAsksBeforeOverwritingAnotherProgramsFile_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<Button>("answer");
        // Some rows replace the file behind the window before the save (replaced); answer is the
        // scripted reply to the overwrite question.
        QTest::addColumn<bool>("written");      // the window's text went over the file
        QTest::addColumn<bool>("savedElsewhere");
        const QString native = QStringLiteral("native");
        // With an untouched file the question never comes, so the scripted Cancel is never used.
        QTest::newRow("untouched file: no question") << native << false << Button::Cancel << true << false;
        QTest::newRow("Cancel") << native << true << Button::Cancel << false << false;
        QTest::newRow("Yes overwrites") << native << true << Button::Yes << true << false;
        // No leads to Save As into the scripted elsewhere path, and the window then belongs to
        // that file.
        QTest::newRow("No saves elsewhere") << native << true << Button::No << false << true;
        // A GenBank file also saves in place, so the same question guards it.
        QTest::newRow("GenBank Cancel") << "pBR322.gb" << true << Button::Cancel << false << false;
        QTest::newRow("GenBank Yes") << "pBR322.gb" << true << Button::Yes << true << false;
    }

    void saveAsksBeforeOverwritingAnotherProgramsFile() {
        QFETCH(QString, fixture);
        QFETCH(bool, replaced);
        QFETCH(Button, answer);
        QFETCH(bool, written);
        QFETCH(bool, savedElsewhere);
        QTemporaryDir dir;
        const bool native = fixture == QLatin1String("native");
        const QString path = dir.filePath(native ? QStringLiteral("copy.dna") : QStringLiteral("copy.gb"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.dna"));
        // The file the window loads: a native 4-base file, or a GenBank fixture.
        QVERIFY(WriteBytes(path, native ? QByteArray("Created by Basepad, Date: 1/2/03, 4bp DNA Sequence..\r\nACGT")
                                        : ReadBytes(Fixture("pBR322.gb"))));
        // The replacement content another program would write: a different native sequence, or a
        // different GenBank fixture.
        const QByteArray other = native ? QByteArray("Created by Basepad, Date: 4/5/06, 6bp DNA Sequence..\r\nTTTTTT")
                                        : ReadBytes(Fixture("pBAD30.gb"));
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        SequenceWindow* form = program.frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(path));
        // Native and GenBank files save in place; the foreign formats of
        // foreignFilesAreSavedThroughSaveAs do not.
        QVERIFY(form->SavesInPlace());
        // Typing G makes the window modified, so Save has something to write.
        QTest::keyClicks(form->Editor, "G");
        if (replaced) QVERIFY(WriteBytes(path, other));
        // This snapshot shows later whether Save left the file alone.
        const QByteArray before = ReadBytes(path);

        // The scripted prompts answer the question, and a Save As dialog if one comes, with these
        // values.
        prompts.answers = {answer};
        prompts.paths = {elsewhere};
        form->FileSaveItem->trigger();
        if (replaced) {
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text,
                     "The file " + path +
                         " was changed by another program since it was opened. Overwrite it with this window's "
                         "text? (Yes overwrites it, No saves elsewhere.)");
            QCOMPARE(prompts.messages[0].caption, QStringLiteral("Save"));
        } else {
            QCOMPARE(prompts.messages.size(), 0);
        }
        // A Save As dialog opens only when No was the answer.
        QCOMPARE(prompts.offeredPaths.size(), savedElsewhere ? 1 : 0);
        // The window stays modified only when nothing was written anywhere, that is after Cancel.
        QCOMPARE(form->IsModified(), !written && !savedElsewhere);
        QCOMPARE(form->FileName, savedElsewhere ? elsewhere : path);
        // After Cancel, or after No, the watched file holds exactly the other program's bytes.
        if (!written) QCOMPARE(ReadBytes(path), before);

        // What the window wrote reads back as its text.
        const QString target = savedElsewhere ? elsewhere : path;
        if (written || savedElsewhere) {
            // A second DNA window reads the written file independently of the first.
            SequenceWindow* reread = program.frame.NewSequenceForm(SequenceKind::DNA);
            QVERIFY(reread->LoadSequenceFile(target));
            QCOMPARE(reread->Editor->text(), form->Editor->text());
            // Once written, the file is this window's again: Save asks nothing.
            const qsizetype asked = prompts.messages.size();
            // Typing C makes the window modified again, so the next Save has to write.
            QTest::keyClicks(form->Editor, "C");
            form->FileSaveItem->trigger();
            QCOMPARE(prompts.messages.size(), asked);
            QVERIFY(!form->IsModified());
        }
        // Clearing the flag lets the window close at teardown without the Save Changes question.
        form->SetModified(false);
    }

    void activationOffersToReloadAChangedFile_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("reloaded");
        // An untouched window asked to reload answers Yes and takes the file's new text.
        QTest::newRow("reload") << false << Button::Yes << "Reload" << true;
        QTest::newRow("keep") << false << Button::No << "Reload" << false;
        // A window with its own changes is only told of the outside change under the caption
        // "Information". The Ok changes nothing.
        QTest::newRow("own changes: told once") << true << Button::Ok << "Information" << false;
    }

    void activationOffersToReloadAChangedFile() {
        QFETCH(bool, typed);
        QFETCH(Button, answer);
        QFETCH(QString, caption);
        QFETCH(bool, reloaded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.dna"));
        QVERIFY(WriteBytes(path, "Created by Basepad, Date: 1/2/03, 4bp DNA Sequence..\r\nACGT"));
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        SequenceWindow* form = program.frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(path));
        // The sequence window sits in a QMdiSubWindow, and that sub-window is what the MDI area
        // activates.
        QMdiSubWindow* window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(window);
        // Opening a new DNA window takes activation away. Reactivating the form's sub-window and
        // processing events then runs the check the form makes on activation.
        const auto comeBack = [&] {
            program.frame.NewDnaSequenceClick();
            QVERIFY(program.frame.MdiArea->activeSubWindow() != window);
            program.frame.MdiArea->setActiveSubWindow(window);
            QCoreApplication::processEvents();
        };

        // Coming back to an unchanged file asks nothing.
        comeBack();
        QCOMPARE(prompts.messages.size(), 0);

        if (typed) QTest::keyClicks(form->Editor, "G");
        const QByteArray other = "Created by Basepad, Date: 4/5/06, 6bp DNA Sequence..\r\nTTTTTT";
        // The file now differs from what the window loaded, as if another program had written it.
        QVERIFY(WriteBytes(path, other));
        prompts.answers = {answer};
        comeBack();
        // QTRY_COMPARE waits, because the question can come after the activation event is handled.
        QTRY_COMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].caption, caption);
        QVERIFY2(prompts.messages[0].text.startsWith("The file " + path + " was changed by another program."),
                 qPrintable(prompts.messages[0].text));
        // Reload gives "TTTTTT". Otherwise a typed G sits at the start, "GACGT", or the text is
        // untouched, "ACGT".
        QCOMPARE(form->Editor->text(), reloaded ? "TTTTTT" : typed ? "GACGT" : "ACGT");
        // A reload leaves the window unmodified; only the typed G keeps it modified.
        QCOMPARE(form->IsModified(), typed);
        // Answering never writes the file.
        QCOMPARE(ReadBytes(path), other);

        // The same change is not told of again.
        comeBack();
        // The same outside change is reported only once.
        QCOMPARE(prompts.messages.size(), 1);

        // Save still asks over a change the window did not take in.
        QTest::keyClicks(form->Editor, "A");
        prompts.answers = {Button::Cancel};
        form->FileSaveItem->trigger();
        // After a reload the window has taken in the change, so Save asks nothing and writes.
        // Otherwise the Save question comes, Cancel is scripted, and the file keeps the other
        // program's bytes.
        QCOMPARE(prompts.messages.size(), reloaded ? 1 : 2);
        QCOMPARE(prompts.messages.last().caption, reloaded ? caption : QStringLiteral("Save"));
        QCOMPARE(ReadBytes(path) == other, !reloaded);
        form->SetModified(false);
    }

    void foreignFilesAreSavedThroughSaveAs_data() {
        QTest::addColumn<SequenceKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("byClosing");  // Yes to "Save Changes?" instead of File > Save
        QTest::addColumn<QString>("offered");
        // GenBank files are written back as GenBank (FeatureWindowTest).
        QTest::newRow("FASTA") << SequenceKind::DNA << "one.fasta" << QByteArray(">one\nACGT\n") << false
                               << "one.dna";
        // This row saves by closing: Yes to the close question goes through Save As as well.
        QTest::newRow("DNAStar") << SequenceKind::DNA << "x.seq" << QByteArray("header ^^ACGT") << true << "x.dna";
        QTest::newRow("plain text") << SequenceKind::DNA << "notes.txt" << QByteArray("ac gt\n") << false
                                    << "notes.dna";
        // A protein file is offered the same name with the .pro extension.
        QTest::newRow("protein FASTA") << SequenceKind::Protein << "p.faa" << QByteArray(">p\nMKV\n") << false
                                       << "p.pro";
    }

    void foreignFilesAreSavedThroughSaveAs() {
        QFETCH(SequenceKind, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(bool, byClosing);
        QFETCH(QString, offered);
        QTemporaryDir dir;
        const QString source = dir.filePath(name);
        QVERIFY(WriteBytes(source, file));
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        // A QPointer turns null once the window is deleted after closing.
        QPointer<SequenceWindow> form = EmptyForm(program, kind);
        QVERIFY(form->LoadSequenceFile(source));
        // A foreign format is never written back in place.
        QVERIFY(!form->SavesInPlace());
        QTest::keyClicks(form->Editor, "A");

        // First a cancelled Save As: nothing is written anywhere.
        form->FileSaveItem->trigger();
        // No path is scripted yet, so the Save As dialog is cancelled. The name offered is the
        // source's base name with the native extension, in the source's folder.
        QCOMPARE(prompts.offeredPaths, QStringList{dir.filePath(offered)});
        QVERIFY(form->IsModified());
        QCOMPARE(ReadBytes(source), file);

        // This path answers the next Save As dialog.
        prompts.paths = {dir.filePath(offered)};
        if (byClosing) {
            prompts.answers = {QMessageBox::Yes};
            // Closing the sub-window asks whether to save; the scripted Yes makes it save through
            // Save As, and the window is then deleted.
            form->parentWidget()->close();
            // Deletion is deferred, so QTRY_VERIFY waits for the pointer to clear.
            QTRY_VERIFY(form.isNull());
        } else {
            form->FileSaveItem->trigger();
            QCOMPARE(form->windowTitle(), (kind == SequenceKind::DNA ? "DNA->" : "Protein->") + offered);
            // After Save As to a native name the window saves in place.
            QVERIFY(form->SavesInPlace());
            // Now a native file: saved in place, no dialog.
            QTest::keyClicks(form->Editor, "A");
            form->FileSaveItem->trigger();
            // Two offers in all: the cancelled one and the real Save As. The in-place save added
            // none.
            QCOMPARE(prompts.offeredPaths.size(), 2);
            // Both typed A's went in at the start of the sequence, right after the header's CRLF.
            QVERIFY(ReadBytes(dir.filePath(offered)).contains("..\r\nAA"));  // typed at the start
        }
        // The foreign source file is never touched.
        QCOMPARE(ReadBytes(source), file);
        QVERIFY(ReadBytes(dir.filePath(offered)).startsWith("Created by Basepad, Date: "));
    }

    void numberLabelsFitNineDigits() {
        Program program;
        SequenceWindow* form = program.frame.LastDNAForm;
        // The four number labels each take nine digits in turn.
        for (QLabel* label : {form->LengthValue, form->FromValue, form->ToValue, form->SelectionLengthValue}) {
            label->setText(QStringLiteral("999999999"));
            // The text must fit inside the label's own contents rectangle.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->objectName()));
            // The label's rectangle, mapped into form coordinates, must lie inside the form, so
            // the label is not clipped by the window edge.
            const QRect inForm(label->mapTo(form, QPoint(0, 0)), label->size());
            QVERIFY2(form->rect().contains(inForm), qPrintable(label->objectName()));
        }
        // The gutter too, at the end of a sequence of over a hundred megabases.
        form->Editor->resetText(std::string(123'456'789, 'A'));
        // This scrolls to the end, so the gutter shows the numbers of the last rows.
        form->Editor->setFirstVisibleRow(form->Editor->rowCount());
        QCoreApplication::processEvents();
        const QStringList lines = GutterLines(form);
        // Row starts that far into 123,456,789 residues are nine-digit numbers.
        QVERIFY(!lines.isEmpty() && lines.last().size() == 9);
        // The widest number must fit strictly inside the gutter's viewport.
        QVERIFY(form->LineNumbers->fontMetrics().horizontalAdvance(lines.last()) < form->LineNumbers->viewport()->width());
    }

    void menusShowTheStandardShortcuts_data() {
        QTest::addColumn<SequenceKind>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        // This table pairs each action's object name with the standard key it must carry.
        const struct {
            const char* action;
            QKeySequence::StandardKey key;
        } standard[] = {{"FileNewItem", QKeySequence::New},   {"FileOpenItem", QKeySequence::Open},
                        {"FileSaveItem", QKeySequence::Save}, {"EditUndoItem", QKeySequence::Undo},
                        {"EditRedoItem", QKeySequence::Redo}, {"EditCutItem", QKeySequence::Cut},
                        {"FindItem", QKeySequence::Find}};
        for (const SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) {
            const char* prefix = kind == SequenceKind::DNA ? "DNA " : "protein ";
            for (const auto& [action, key] : standard)
                QTest::newRow(QByteArray(prefix).append(action)) << kind << action << QKeySequence(key);
            // Copy and paste are checked against fixed sequences rather than standard keys.
            QTest::newRow(QByteArray(prefix).append("copy")) << kind << "EditCopyItem" << QKeySequence("Ctrl+C");
            QTest::newRow(QByteArray(prefix).append("paste")) << kind << "EditPasteItem" << QKeySequence("Ctrl+V");
            QTest::newRow(QByteArray(prefix).append("close"))
                << kind << (kind == SequenceKind::DNA ? "CloseItem" : "CloseItem") << QKeySequence(QKeySequence::Close);
        }
        // Select all is checked for DNA only.
        QTest::newRow("DNA select all") << SequenceKind::DNA << "SelectAllItem" << QKeySequence(QKeySequence::SelectAll);
    }

    void menusShowTheStandardShortcuts() {
        QFETCH(SequenceKind, kind);
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        Program program;
        SequenceWindow* form = EmptyForm(program, kind);
        // Actions are found by object name, so renaming an action breaks this row.
        auto* item = form->findChild<QAction*>(action);
        QVERIFY(item);
        // shortcut() returns the primary shortcut only.
        QCOMPARE(item->shortcut(), key);
        // In a menu of the window, where the menu shows it.
        bool inMenu = false;
        // Only the menus directly under the window's menu-bar actions are searched, not nested
        // submenus.
        for (QAction* menu : form->MenuBarActions())
            if (menu->menu() && menu->menu()->actions().contains(item)) inMenu = true;
        QVERIFY(inMenu);
    }

    void saveShortcutSavesFromTheEditor() {
        QTemporaryDir dir;
        Program program;
        // Qt shortcuts fire only in the active window, so the frame is activated and the test
        // waits for it.
        QApplication::setActiveWindow(&program.frame);
        QVERIFY(QTest::qWaitForWindowActive(&program.frame));
        SequenceWindow* form = program.frame.LastDNAForm;
        const QString path = dir.filePath(QStringLiteral("k.dna"));
        // With a file name set, Save writes directly instead of opening a dialog.
        form->SetDocumentName(path);
        QTest::keyClicks(form->Editor, "GATC");
        // Ctrl+S sent to the editor must reach the window's Save action.
        QTest::keySequence(form->Editor, QKeySequence::Save);
        QVERIFY(ReadBytes(path).endsWith("GATC"));
        QVERIFY(!form->IsModified());
        // One undo takes back all four typed letters. Saving does not clear the undo history.
        QTest::keySequence(form->Editor, QKeySequence::Undo);
        QCOMPARE(form->Editor->text(), "");
        QTest::keySequence(form->Editor, QKeySequence::Redo);
        QCOMPARE(form->Editor->text(), "GATC");
        form->SetModified(false);
    }

    void closingAsksAboutChanges_data() {
        QTest::addColumn<SequenceKind>("kind");
        // titled means the window already has a file name; saveAsChoosesAPath scripts a path for
        // the Save As an untitled window opens.
        QTest::addColumn<bool>("titled");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<bool>("saveAsChoosesAPath");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("DNA Yes") << SequenceKind::DNA << true << Button::Yes << false << true << true;
        QTest::newRow("DNA No") << SequenceKind::DNA << true << Button::No << false << true << false;
        QTest::newRow("DNA Cancel") << SequenceKind::DNA << true << Button::Cancel << false << false << false;
        // An untitled Yes goes through Save As, writes the chosen path, then closes.
        QTest::newRow("protein Yes, untitled, saved as")
            << SequenceKind::Protein << false << Button::Yes << true << true << true;
        // With no path scripted the Save As is cancelled, and the window stays open and modified.
        QTest::newRow("protein Yes, untitled, Save As cancelled")
            << SequenceKind::Protein << false << Button::Yes << false << false << false;
        QTest::newRow("protein Cancel") << SequenceKind::Protein << true << Button::Cancel << false << false << false;
    }

    void closingAsksAboutChanges() {
        QFETCH(SequenceKind, kind);
        QFETCH(bool, titled);
        QFETCH(Button, answer);
        QFETCH(bool, saveAsChoosesAPath);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc"));
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        QPointer<SequenceWindow> form = EmptyForm(program, kind);
        // Only titled windows get the path as their name. Untitled ones can reach it only through
        // Save As.
        if (titled) form->SetDocumentName(path);
        QTest::keyClicks(form->Editor, "ACT");
        prompts.answers = {answer};
        if (saveAsChoosesAPath) prompts.paths = {path};

        auto* close = form->findChild<QAction*>(kind == SequenceKind::DNA ? "CloseItem" : "CloseItem");
        QVERIFY(close);
        QMdiSubWindow* window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        // The title is read before closing because the question quotes it.
        const QString title = form->windowTitle();
        close->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("Save Changes to %1?").arg(title));
        QCOMPARE(prompts.messages[0].caption, QStringLiteral("Confirmation"));
        // The sub-window leaves the MDI area's list only when the close went ahead.
        QCOMPARE(program.frame.MdiArea->subWindowList().contains(window), !closes);
        // The file ends with ACT only when the answer led to a write, including an untitled window
        // saved through Save As.
        QCOMPARE(ReadBytes(path).endsWith("ACT"), written);
        if (closes)
            QTRY_VERIFY(form.isNull());
        else
            QVERIFY(form->IsModified());

        // An unchanged window closes without a question.
        QPointer<SequenceWindow> clean = program.frame.NewSequenceForm(kind);
        // The window is unchanged, so it closes with no question and the message count stays at 1.
        clean->parentWidget()->close();
        QTRY_VERIFY(clean.isNull());
        QCOMPARE(prompts.messages.size(), 1);
    }

    void gutterNumbersTheRowsAsTheEditorWrapsThem() {
        Program program;
        SequenceWindow* form = program.frame.LastDNAForm;
        QMdiSubWindow* window = program.frame.MdiArea->activeSubWindow();
        SequenceEditor* editor = form->Editor;
        const int perRow = editor->residuesPerRow();
        // The window's ResiduesPerRow and VisibleRows mirror the editor's layout.
        QCOMPARE(form->ResiduesPerRow, perRow);
        QCOMPARE(form->VisibleRows, editor->visibleRows());

        form->SetSequenceText(std::string(200, 'a'));
        // This is the rounded-up row count. With 60 per row, (200+59)/60 = 4 rows, numbered 1, 61,
        // 121, 181.
        const std::int64_t rows = (200 + perRow - 1) / perRow;
        QCOMPARE(GutterLines(form), ExpectedGutter(0, rows, perRow));

        // A long text: as many lines as rows show, and scrolling renumbers.
        form->SetSequenceText(std::string(100000, 'c'));
        // The gutter shows one line more than the visible rows, for the partly shown row at the
        // bottom.
        QCOMPARE(GutterLines(form), ExpectedGutter(0, editor->visibleRows() + 1, perRow));
        // One scroll-bar step moves the first visible row to 1, so the gutter starts at perRow+1,
        // e.g. 61.
        editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->value() + 1);
        QCOMPARE(editor->firstVisibleRow(), 1);
        QCOMPARE(GutterLines(form).value(0), QString::number(perRow + 1));

        // Wider and taller: new numbers, more lines.
        window->resize(window->size() + QSize(5 * editor->cellSize().width(), 3 * editor->cellSize().height()));
        // The new wrap comes after the resize events, so the test waits for it.
        QTRY_COMPARE(editor->residuesPerRow(), perRow + 5);
        QCOMPARE(GutterLines(form), ExpectedGutter(editor->firstVisibleRow(), editor->visibleRows() + 1, perRow + 5));

        // The ruler: 10, 20, ... with the last digit above residue 10, 20, ...
        const QString ruler = form->Ruler->text();
        // The ruler text is 400 characters long.
        QCOMPARE(ruler.size(), 400);
        // Residue n sits under column n+7, so the "0" of "10" is at column 17 and the label starts
        // at 16.
        QCOMPARE(ruler.mid(16, 2), QStringLiteral("10"));
        QCOMPARE(ruler.mid(26, 2), QStringLiteral("20"));
        // One label for each full ten in a row. With 65 per row that is 6 labels.
        const int labels = (perRow + 5) / 10;
        // Apart from the labels the ruler holds only spaces, so splitting the simplified text
        // counts the labels.
        QCOMPARE(ruler.simplified().split(u' ').size(), labels);
        // The last label ends at column 10*labels+7. For 6 labels, "60" occupies columns 66 and
        // 67.
        QCOMPARE(ruler.mid(10 * labels + 8 - QString::number(10 * labels).size(), QString::number(10 * labels).size()),
                 QString::number(10 * labels));
    }
};

// QTEST_MAIN creates the application object and runs every test slot in order, each _data slot
// before its test.
QTEST_MAIN(SequenceWindowTest)
#include "SequenceWindowTest.moc"
