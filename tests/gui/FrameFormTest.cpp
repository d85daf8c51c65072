// The main frame: start-up, opening files into windows, result windows, menu
// merging, exit, and the default error handler.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/about.h"
#include "app/splach.h"
#include "documents/DForm.h"
#include "documents/PForm.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

// The widget titles of the MDI subwindows in creation order, so the newest window is last.
QStringList Captions(const TMForm& frame) {
    QStringList captions;
    for (QMdiSubWindow* window : frame.MdiArea->subWindowList(QMdiArea::CreationOrder))
        captions << window->widget()->windowTitle();
    return captions;
}

// Top-level menu titles as they appear, ampersands included.
QStringList MenuBar(TMForm& frame) {
    QStringList menus;
    for (QAction* action : frame.menuBar()->actions()) menus << action->text();
    return menus;
}

// Throws from an event handler, as a command's conversion would.
class Thrower : public QObject {
public:
    // QEvent::User throws a ConversionError for "12x", and User + 1 throws a SilentAbort. Every
    // other event goes to QObject as usual.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw ConversionError("12x");
        if (event->type() == QEvent::User + 1) throw SilentAbort();
        return QObject::event(event);
    }
};

}  // namespace

class FrameFormTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // Nothing a test opened may outlive it.
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void startUpOpensOneEmptyUntitledDNAWindow() {
        Program program;
        TMForm& frame = program.frame;
        QCOMPARE(frame.windowTitle(), QStringLiteral("Basepad"));
        QCOMPARE(Captions(frame), QStringList{QStringLiteral("DNA->Untitled")});
        TDNAForm* form = frame.LastDNAForm;
        QVERIFY(form);
        QVERIFY(!form->IsModified());
        QVERIFY(form->IsEmpty());
        // An empty DNA window with no length label, no text, and no vector sequences on either
        // side.
        QCOMPARE(form->size(), QSize(625, 428));
        QCOMPARE(form->Label2->text(), QString());
        QCOMPARE(form->Memo1->toPlainText(), QString());
        QVERIFY(frame.LeftVectorSeq.empty() && frame.RightVectorSeq.empty());
        // The merged menu bar of an active DNA window. The test below compares it with the protein
        // window's bar and the bar with no windows open.
        QCOMPARE(MenuBar(frame), (QStringList{"&File", "&Edit", "&Convert", "&RestrictionMap", "&PCRPrimers",
                                              "&Windows", "&Help"}));

        // Showing the frame again is no new activation.
        frame.hide();
        frame.show();
        QCoreApplication::processEvents();
        QCOMPARE(frame.MdiArea->subWindowList().size(), 1);

        // The features of later work are there, but not yet usable.
        for (const char* name : {"FindORF1", "Find1", "RemoveVectorSeq1", "Reverse1", "T1",
                                 "StartSelection1", "EvaluateaPrimer1", "FilePrintItem"}) {
            auto* action = form->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action && !action->isEnabled(), name);
        }
        QCOMPARE(form->FindORF1->text(), QStringLiteral("Find &ORF..."));
    }

    void splashClosesAtItsFirstTickAndIsGone() {
        QPointer<TForm4> splash = new TForm4;
        splash->show();
        QCOMPARE(splash->size(), QSize(558, 268));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(splash->Timer1->interval(), 4000);
        QVERIFY(splash->Timer1->isActive());
        // Calling the timer slot directly stands in for the first tick, without waiting 4000 ms.
        // The splash must then delete itself.
        splash->Timer1Timer();
        QTRY_VERIFY(splash.isNull());
    }

    void menusFollowTheActiveWindow() {
        Program program;
        TMForm& frame = program.frame;
        frame.NewProteinSeq1->trigger();
        QCOMPARE(frame.LastProForm->windowTitle(), QStringLiteral("Protein->Untitled"));
        // A protein window merges only Edit. With every window closed, Edit goes too, and QTRY
        // waits for the closing to finish.
        QCOMPARE(MenuBar(frame), (QStringList{"&File", "&Edit", "&Windows", "&Help"}));
        frame.MdiArea->closeAllSubWindows();
        QTRY_COMPARE(MenuBar(frame), (QStringList{"&File", "&Windows", "&Help"}));

        int aboutShown = 0;
        // Counts the about dialog (TForm1) among the dialogs shown, and rejects each one so the
        // test does not block.
        program.prompts.onDialog = [&](QDialog* dialog) {
            aboutShown += qobject_cast<TForm1*>(dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        frame.About1->trigger();
        QCOMPARE(aboutShown, 1);
    }

    void openDNAFileFillsTheNewestEmptyWindowElseANewOne() {
        Program program;
        TMForm& frame = program.frame;
        ScriptedPrompts& prompts = program.prompts;

        // Cancelled: nothing happens.
        frame.OpenDNAfile1->trigger();
        QCOMPARE(frame.MdiArea->subWindowList().size(), 1);
        QCOMPARE(prompts.fileDialogFilters.value(0),
                 QStringLiteral("Basepad DNA Files|*.dna|Basepad Protein Files|*.pro|Text Files|*.TXT|All Files|*.*"));

        // One queued path is used by each trigger, in order.
        prompts.paths = {Fixture("pBR322.gb"), Fixture("pBAD30.gb")};
        frame.OpenDNAfile1->trigger();
        // The empty start-up window is filled instead of a new one being made, so there is still a
        // single caption, and loading does not mark it modified.
        QCOMPARE(Captions(frame), QStringList{QStringLiteral("DNA->pBR322.gb")});
        QCOMPARE(frame.LastDNAForm->Memo2->length(), 4361);
        QVERIFY(!frame.LastDNAForm->IsModified());
        frame.OpenDNAfile1->trigger();
        QCOMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "DNA->pBAD30.gb"}));

        // The newest window has closed: a new one opens, nothing dangles.
        frame.LastDNAForm->CLose1->trigger();
        QTRY_VERIFY(frame.LastDNAForm.isNull());
        prompts.paths = {Fixture("pBAD30.gb")};
        // The newest DNA window is gone, and the remaining one holds pBR322, so a new window is
        // made instead of writing over it.
        frame.OpenDNAfile1->trigger();
        QCOMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "DNA->pBAD30.gb"}));

        // Unreadable: the message, and the window made for it keeps its designed caption.
        prompts.paths = {QStringLiteral("/nonexistent/none.dna")};
        frame.OpenDNAfile1->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("Cannot open the file"));
        QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(Captions(frame).last(), QStringLiteral("DNAForm"));
        QCOMPARE(frame.LastDNAForm->FileName, QString());

        // Protein files go the same way, into protein windows.
        prompts.paths = {Fixture("pBR322.gb")};
        frame.OpenProteinfile1->trigger();
        QVERIFY(frame.LastProForm);
        QCOMPARE(frame.LastProForm->windowTitle(), QStringLiteral("Protein->pBR322.gb"));
    }

    void aFileOfSeveralRecordsOpensAWindowForEach() {
        QTemporaryDir dir;
        const QString fasta = dir.filePath(QStringLiteral("three.fasta"));
        // Three records. The second sequence line of the first record is appended to it, which
        // gives ACGTAC. The description is the header after ">".
        QVERIFY(WriteBytes(fasta, ">one first\nACGT\nAC\n>two\nGGGG\n>three\nttNN\n"));
        Program program;
        TMForm& frame = program.frame;
        program.prompts.paths = {fasta, Fixture("cor6_6.gb")};
        frame.OpenDNAfile1->trigger();
        frame.OpenDNAfile1->trigger();

        const QList<QMdiSubWindow*> windows = frame.MdiArea->subWindowList(QMdiArea::CreationOrder);
        // Three FASTA windows plus six from the GenBank file make 9. This includes the start-up
        // window, which took the first record.
        QCOMPARE(windows.size(), 9);
        struct Expected {
            const char* description;
            const char* sequence;
        };
        const Expected fastaRecords[] = {{"one first", "ACGTAC"}, {"two", "GGGG"}, {"three", "ttNN"}};
        for (int i = 0; i < 3; ++i) {
            auto* form = qobject_cast<TDNAForm*>(windows[i]->widget());
            QCOMPARE(form->windowTitle(), QStringLiteral("DNA->Untitled"));
            QCOMPARE(form->Description(), QLatin1String(fastaRecords[i].description));
            QCOMPARE(form->Memo2->text(), fastaRecords[i].sequence);
            QVERIFY(!form->IsModified());
        }
        for (int i = 3; i < 9; ++i) {
            auto* form = qobject_cast<TDNAForm*>(windows[i]->widget());
            // GenBank records keep everything from LOCUS through ORIGIN as their description.
            QVERIFY(form->Description().startsWith(QStringLiteral("LOCUS")));
            QVERIFY(form->Description().trimmed().endsWith(QStringLiteral("ORIGIN")));
            QVERIFY(form->Memo2->length() > 0);
        }
    }

    void resultWindowsStartUntitledAndCountAsModified() {
        Program program;
        TMForm& frame = program.frame;
        // A result becomes LastDNAForm and the active subwindow. Its text is kept as given,
        // including "-", so the length label reads 9.
        TSequenceForm* dna = frame.ShowDNAResult("ACGT-acgt", QStringLiteral("Reverse of x"));
        QCOMPARE(static_cast<TSequenceForm*>(frame.LastDNAForm.data()), dna);
        QCOMPARE(frame.MdiArea->activeSubWindow()->widget(), dna);
        QCOMPARE(dna->windowTitle(), QStringLiteral("DNA->Untitled"));
        QCOMPARE(dna->Memo2->text(), "ACGT-acgt");  // not filtered
        QCOMPARE(dna->Edit1->text(), QStringLiteral("Reverse of x"));
        QCOMPARE(dna->Label2->text(), QStringLiteral("9"));
        QVERIFY(dna->IsModified());

        TSequenceForm* protein = frame.ShowProteinResult("MKZ", QStringLiteral("Translation"));
        QCOMPARE(static_cast<TSequenceForm*>(frame.LastProForm.data()), protein);
        QCOMPARE(protein->windowTitle(), QStringLiteral("Protein->Untitled"));
        QVERIFY(protein->IsModified());

        // An empty result is the exception: it is not modified, so closing it asks nothing.
        TSequenceForm* empty = frame.ShowDNAResult("", QStringLiteral("nothing"));
        QVERIFY(!empty->IsModified());
        QCOMPARE(empty->Edit1->text(), QStringLiteral("nothing"));

        // A result is asked about when it closes.
        program.prompts.answers = {QMessageBox::Cancel};
        // Cancel on the "Save Changes?" prompt makes the subwindow refuse to close.
        QVERIFY(!protein->parentWidget()->close());
        QCOMPARE(program.prompts.messages.value(0).text, QStringLiteral("Save Changes?"));
    }

    void exitAsksEveryWindowAndOneCancelKeepsAll_data() {
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("exits");
        using B = QMessageBox::StandardButton;
        // Only the two result windows are modified and asked. No twice lets the frame exit, while
        // a Cancel stops both the asking and the exit.
        QTest::newRow("No, No") << QList<B>{B::No, B::No} << true;
        QTest::newRow("No, Cancel") << QList<B>{B::No, B::Cancel} << false;
        QTest::newRow("Cancel") << QList<B>{B::Cancel} << false;
        // Yes on an untitled window whose Save As is then cancelled.
        QTest::newRow("Yes, save cancelled") << QList<B>{B::Yes} << false;
    }

    void exitAsksEveryWindowAndOneCancelKeepsAll() {
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, exits);
        Program program;
        TMForm& frame = program.frame;
        frame.ShowDNAResult("ACGT", {});
        frame.ShowProteinResult("MK", {});
        frame.NewDNASeq1->trigger();  // unmodified: never asked
        program.prompts.answers.assign(answers.begin(), answers.end());

        frame.Exit1->trigger();
        QCOMPARE(program.prompts.messages.size(), answers.size());
        QCOMPARE(frame.isVisible(), !exits);
        // Four windows stay when the exit is stopped: the start-up one, two results and the new
        // DNA window.
        QCOMPARE(frame.MdiArea->subWindowList().size(), exits ? 0 : 4);
        if (!exits) {
            for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) {
                auto* form = qobject_cast<TSequenceForm*>(window->widget());
                QVERIFY(form->windowTitle().endsWith(QStringLiteral("Untitled")));
            }
        }
    }

    void theDefaultHandlerShowsAnExceptionAndCarriesOn() {
        ScriptedPrompts prompts;
        Thrower thrower;
        QEvent bad(QEvent::User);
        // Each exception thrown by Thrower is handled by the application rather than ending the
        // test. Only the ConversionError shows a message, and neither the SilentAbort here nor the
        // one from RunCommand adds one.
        QCoreApplication::sendEvent(&thrower, &bad);
        QEvent aborted(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&thrower, &aborted);
        RunCommand([] { throw SilentAbort(); });
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("'12x' is not a valid integer value"));
    }
};

int main(int argc, char** argv) {
    // The program's own Application is built in place of a plain QApplication.
    // theDefaultHandlerShowsAnExceptionAndCarriesOn needs its handling of exceptions from events.
    Application app(argc, argv);
    FrameFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FrameFormTest.moc"
