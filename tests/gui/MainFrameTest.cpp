// The main frame: start-up, opening files into windows, result windows, menu
// merging, exit, and the default error handler.
#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QTreeView>
#include <QSet>
#include <QStyle>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <random>

#include "GuiTestSupport.h"
#include "app/AboutBox.h"
#include "app/SplashWindow.h"
#include "common/Version.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "documents/ui/RecordListDialog.h"
#include "pcr/ui/PrimerListWindow.h"
#include "platform/Errors.h"
#include "restriction/ui/CutListWindow.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/Digest.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

// Registered so a QtTest data column can carry the list of record indices.
Q_DECLARE_METATYPE(std::vector<std::size_t>)

namespace {

// Titles come in creation order, not stacking or activation order, so expected lists follow the
// order the windows were opened.
QStringList Captions(const MainFrame& frame) {
    QStringList captions;
    for (QMdiSubWindow* window : frame.MdiArea->subWindowList(QMdiArea::CreationOrder))
        captions << window->widget()->windowTitle();
    return captions;
}

QStringList MenuBar(MainFrame& frame) {
    QStringList menus;
    // Texts keep their & markers, as the expected lists show.
    for (QAction* action : frame.menuBar()->actions()) menus << action->text();
    return menus;
}

// Throws from an event handler, as a command's conversion would.
class Thrower : public QObject {
public:
    bool event(QEvent* event) override {
        // QEvent::User throws a conversion error, User + 1 throws SilentAbort, and every other
        // event goes on to QObject.
        if (event->type() == QEvent::User) throw ConversionError("12x");
        if (event->type() == QEvent::User + 1) throw SilentAbort();
        return QObject::event(event);
    }
};

// The mnemonic letter of a menu text (after a single &), or a null char.
QChar Mnemonic(const QString& text) {
    // The loop stops one short of the end, so a trailing & has no letter after it and yields
    // nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        // "&&" is an escaped ampersand, so both characters are skipped: "Save && &Quit" gives 'q',
        // and "Find &ORF..." gives 'o'.
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// Every item of a menu and its submenus: a mnemonic used twice in one menu,
// or a key bound to two actions, is a fault.
void WalkMenu(QMenu* menu, const QString& path, QHash<QKeySequence, QAction*>& keys, QStringList& faults) {
    // Emitting aboutToShow lets menus that fill themselves on opening add their items before they
    // are read.
    emit menu->aboutToShow();  // menus filled as they open
    // Letters are kept per menu, so one letter in a menu and again in its submenu is allowed; keys
    // is shared across the whole walk.
    QHash<QChar, QString> letters;
    for (QAction* action : menu->actions()) {
        // Separators and hidden items cannot be picked, so they take no letter or key.
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString where = path + QStringLiteral(" > ") + action->text();
        if (const QChar letter = Mnemonic(action->text()); !letter.isNull()) {
            if (letters.contains(letter)) faults << where + QStringLiteral(" and ") + letters[letter];
            // The newest owner replaces the old one, so a third use is reported against the
            // second.
            letters[letter] = where;
        }
        for (const QKeySequence& key : action->shortcuts()) {
            // The same action met twice, as in a menu reached from two places, is no clash; only
            // two different actions on one key are.
            if (keys.contains(key) && keys[key] != action)
                faults << key.toString() + QStringLiteral(": ") + where + QStringLiteral(" and ") + keys[key]->text();
            keys[key] = action;
        }
        // Submenus are walked with the path grown, e.g. "&Edit > &Copy", so a fault says where it
        // lies.
        if (action->menu()) WalkMenu(action->menu(), where, keys, faults);
    }
}

// What Alt and the keys reach while `window` is active: the menu bars that
// show in the frame (its own and any inside the window), and the window's
// buttons and labels with a buddy, all in one set of letters.
QStringList MenuKeyFaults(MainFrame& frame, QMdiSubWindow* window) {
    QStringList faults;
    QHash<QChar, QString> letters;
    if (window) {
        const QString name = window->widget()->metaObject()->className();
        const auto add = [&](const QString& text) {
            const QChar letter = Mnemonic(text);
            if (letter.isNull()) return;
            const QString where = name + QStringLiteral(": ") + text;
            if (letters.contains(letter)) faults << where + QStringLiteral(" and ") + letters[letter];
            letters[letter] = where;
        };
        // The window's visible buttons share one letter set with the menu bar titles, since one
        // Alt letter reaches both.
        for (QAbstractButton* button : window->widget()->findChildren<QAbstractButton*>())
            if (button->isVisible()) add(button->text());
        // A label's mnemonic acts only through its buddy, so labels without one take no letter.
        for (QLabel* label : window->widget()->findChildren<QLabel*>())
            if (label->isVisible() && label->buddy()) add(label->text());
    }
    // Keys are gathered across every menu bar, so a shortcut bound both in the window's bar and in
    // the frame's is reported.
    QHash<QKeySequence, QAction*> keys;
    const QString name = window ? window->widget()->metaObject()->className() : QStringLiteral("frame");
    // findChildren searches the whole tree below the frame, so menu bars inside sub-windows are
    // found too; hidden bars are passed over.
    for (QMenuBar* bar : frame.findChildren<QMenuBar*>()) {
        if (!bar->isVisible()) continue;
        for (QAction* action : bar->actions()) {
            if (!action->isVisible()) continue;
            const QString where = name + QStringLiteral(": ") + action->text();
            if (const QChar letter = Mnemonic(action->text()); !letter.isNull()) {
                if (letters.contains(letter)) faults << where + QStringLiteral(" and ") + letters[letter];
                letters[letter] = where;
            }
            // Items inside menus are checked against their own menu's letters only, not against
            // the bar titles and buttons.
            if (action->menu()) WalkMenu(action->menu(), where, keys, faults);
        }
    }
    return faults;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void startUpOpensOneEmptyUntitledDNAWindow() {
        Program program;
        MainFrame& frame = program.frame;
        QCOMPARE(frame.windowTitle(), QStringLiteral("Basepad"));
        // Start-up leaves exactly one window, an empty, untitled DNA one.
        QCOMPARE(Captions(frame), QStringList{QStringLiteral("DNA->Untitled")});
        DnaWindow* form = frame.LastDNAForm;
        QVERIFY(form);
        QVERIFY(!form->IsModified());
        QVERIFY(form->IsEmpty());
        // The designed size at least; more where the work area has room.
        QVERIFY(form->width() >= 625 && form->height() >= 428);
        // The sub-window lies fully inside the visible work area.
        QVERIFY(frame.MdiArea->viewport()->rect().contains(form->parentWidget()->geometry()));
        QCOMPARE(form->LengthValue->text(), QString());
        QCOMPARE(form->LineNumbers->toPlainText(), QString());
        QVERIFY(frame.LeftVectorSeq.empty() && frame.RightVectorSeq.empty());
        // With a DNA window active the bar holds all nine menus; the bars for a protein window and
        // for no window are shorter.
        QCOMPARE(MenuBar(frame), (QStringList{"&File", "&Edit", "&View", "&Convert", "&RestrictionMap", "&Analysis",
                                              "&PCRPrimers", "&Windows", "&Help"}));

        // Showing the frame again is no new activation.
        frame.hide();
        frame.show();
        QCoreApplication::processEvents();
        // Still one window: showing the frame again makes no second start-up window.
        QCOMPARE(frame.MdiArea->subWindowList().size(), 1);

        // Each action is looked up by object name, and QVERIFY2 names the one that is missing or
        // disabled.
        for (const char* name : {"FindOrfItem", "FindItem", "RemoveVectorItem", "ReverseItem", "ReverseComplementItem", "TranslateOneFrameItem",
                                 "TranslateThreeFramesItem", "StartSelectionItem", "EvaluatePrimerItem", "FilePrintItem"}) {
            auto* action = form->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action && action->isEnabled(), name);
        }
        QCOMPARE(form->FindOrfItem->text(), QStringLiteral("Find &ORF..."));
    }

    void splashClosesAtItsFirstTickAndIsGone() {
        // The QPointer turns null once the splash is deleted, which the end of the test waits for.
        QPointer<SplashWindow> splash = new SplashWindow;
        splash->show();
        QCOMPARE(splash->size(), QSize(558, 268));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(splash->CloseTimer->interval(), 4000);
        QVERIFY(splash->CloseTimer->isActive());
        // The timeout slot is called directly instead of waiting out the 4000 ms interval.
        splash->CloseTimerTimeout();
        // QTRY_VERIFY spins the event loop, so a deferred deletion can run.
        QTRY_VERIFY(splash.isNull());
    }

    void menusFollowTheActiveWindow() {
        Program program;
        MainFrame& frame = program.frame;
        frame.NewProteinSequenceItem->trigger();
        QCOMPARE(frame.LastProForm->windowTitle(), QStringLiteral("Protein->Untitled"));
        // A protein window brings only File and Edit of its own; the DNA window's analysis menus
        // are gone.
        QCOMPARE(MenuBar(frame), (QStringList{"&File", "&Edit", "&Windows", "&Help"}));
        frame.MdiArea->closeAllSubWindows();
        // Closing is deferred, so the bar is polled until only the frame's own menus remain.
        QTRY_COMPARE(MenuBar(frame), (QStringList{"&File", "&Windows", "&Help"}));

        int aboutShown = 0;
        QString aboutText;
        // Every dialog is rejected; only About boxes are counted, and their version text is kept.
        program.prompts.onDialog = [&](QDialog* dialog) {
            if (auto* about = qobject_cast<AboutBox*>(dialog)) {
                ++aboutShown;
                aboutText = about->VersionLabel->text();
            }
            return int(QDialog::Rejected);
        };
        frame.AboutItem->trigger();
        QCOMPARE(aboutShown, 1);
        // The version and the Qt it runs on, for a bug report.
        QVERIFY(aboutText.contains(QString::fromLatin1(basepad::kVersion)));
        QVERIFY(aboutText.contains(QString::fromLatin1(qVersion())));
    }

    void openDNAFileFillsTheNewestEmptyWindowElseANewOne() {
        Program program;
        MainFrame& frame = program.frame;
        ScriptedPrompts& prompts = program.prompts;

        // Cancelled: nothing happens.
        frame.OpenDnaFileItem->trigger();
        // No paths are queued, so the file dialog counts as cancelled and nothing opens.
        QCOMPARE(frame.MdiArea->subWindowList().size(), 1);
        // The filter given to the first file dialog, with | between each name and its patterns.
        QCOMPARE(prompts.fileDialogFilters.value(0),
                 QStringLiteral("Sequence Files|*.dna *.pro *.gb *.gbk *.gbff *.gp *.embl *.fa *.fasta *.fna *.seq *.txt *.TXT *.gz|"
                                "Basepad DNA Files|*.dna|Basepad Protein Files|*.pro|SnapGene|*.dna|EMBL|*.embl|Text Files|*.TXT|All Files|*.*"));

        // Each open takes one queued path: the first fills the empty start-up window, the second
        // needs a new one.
        prompts.paths = {Fixture("pBR322.gb"), Fixture("pBAD30.gb")};
        frame.OpenDnaFileItem->trigger();
        // Still one caption: the file went into the start-up window instead of a new one.
        QCOMPARE(Captions(frame), QStringList{QStringLiteral("DNA->pBR322.gb")});
        QCOMPARE(frame.LastDNAForm->Editor->length(), 4361);
        QVERIFY(!frame.LastDNAForm->IsModified());
        frame.OpenDnaFileItem->trigger();
        QCOMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "DNA->pBAD30.gb"}));

        // The newest window has closed: a new one opens, nothing dangles.
        frame.LastDNAForm->CloseItem->trigger();
        // The close is deferred, so the pointer is polled until the window is gone and it reads
        // null.
        QTRY_VERIFY(frame.LastDNAForm.isNull());
        prompts.paths = {Fixture("pBAD30.gb")};
        frame.OpenDnaFileItem->trigger();
        // The newest window being gone, the file gets a new window and the captions read as
        // before.
        QCOMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "DNA->pBAD30.gb"}));

        // Unreadable: the message, and the window made for it goes again.
        prompts.paths = {QStringLiteral("/nonexistent/none.dna")};
        frame.OpenDnaFileItem->trigger();
        // The error is shown once, with the path and the system's reason.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text,
                 QStringLiteral("Cannot open the file: /nonexistent/none.dna: No such file or directory"));
        QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
        // The window opened for the failed file goes later, so the list is polled.
        QTRY_COMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "DNA->pBAD30.gb"}));

        // Protein files go the same way, into protein windows.
        prompts.paths = {Fixture("pBR322.gb")};
        frame.OpenProteinFileItem->trigger();
        QVERIFY(frame.LastProForm);
        QCOMPARE(frame.LastProForm->windowTitle(), QStringLiteral("Protein->pBR322.gb"));
    }

    void aFileOfAFewRecordsOpensAWindowForEach() {
        QTemporaryDir dir;
        const QString fasta = dir.filePath(QStringLiteral("three.fasta"));
        // Three records; the first sequence spans two lines, the third is lower case with Ns.
        QVERIFY(WriteBytes(fasta, ">one first\nACGT\nAC\n>two\nGGGG\n>three\nttNN\n"));
        Program program;
        MainFrame& frame = program.frame;
        program.prompts.paths = {fasta};
        frame.OpenDnaFileItem->trigger();

        const QList<QMdiSubWindow*> windows = frame.MdiArea->subWindowList(QMdiArea::CreationOrder);
        // Each record gets its own window.
        QCOMPARE(windows.size(), 3);
        struct Expected {
            const char* caption;
            const char* description;
            const char* sequence;
        };
        // Captions number the records as [index/total]; the description is the header after the >,
        // and sequences join their lines and keep their case: "ACGT" and "AC" become "ACGTAC".
        const Expected records[] = {{"DNA->three.fasta [1/3]", "one first", "ACGTAC"},
                                    {"DNA->three.fasta [2/3]", "two", "GGGG"},
                                    {"DNA->three.fasta [3/3]", "three", "ttNN"}};
        for (int i = 0; i < 3; ++i) {
            auto* form = qobject_cast<DnaWindow*>(windows[i]->widget());
            QCOMPARE(form->windowTitle(), QLatin1String(records[i].caption));
            QCOMPARE(form->Description(), QLatin1String(records[i].description));
            QCOMPARE(form->Editor->text(), records[i].sequence);
            QVERIFY(!form->IsModified());
            // A record is not the whole file, so it does not save in place.
            QVERIFY(!form->SavesInPlace());
        }
        // The second record's suggested path adds _2 to the file's base name and ends in .dna.
        QCOMPARE(qobject_cast<DnaWindow*>(windows[1]->widget())->SuggestedSavePath(),
                 dir.filePath(QStringLiteral("three_2.dna")));
    }

    void manyRecordsOpenThroughTheRecordList_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::vector<std::size_t>>("selected");
        QTest::addColumn<QStringList>("captions");
        // Zero-based indices: 1 and 4 are records 2 and 5 of 6.
        const std::vector<std::size_t> twoAndFive = {1, 4};
        QTest::newRow("Open two") << int(QDialog::Accepted) << twoAndFive
                                  << QStringList{"DNA->cor6_6.gb [2/6]", "DNA->cor6_6.gb [5/6]"};
        // Open All ignores the selection and opens all six.
        QTest::newRow("Open All") << RecordListDialog::OpenAll << twoAndFive
                                  << QStringList{"DNA->cor6_6.gb [1/6]", "DNA->cor6_6.gb [2/6]", "DNA->cor6_6.gb [3/6]",
                                                 "DNA->cor6_6.gb [4/6]", "DNA->cor6_6.gb [5/6]", "DNA->cor6_6.gb [6/6]"};
        // Cancel leaves only the start-up window with the first file.
        QTest::newRow("Cancel") << int(QDialog::Rejected) << twoAndFive << QStringList{"DNA->pBR322.gb"};
    }

    void manyRecordsOpenThroughTheRecordList() {
        QFETCH(int, answer);
        QFETCH(std::vector<std::size_t>, selected);
        QFETCH(QStringList, captions);
        Program program;
        MainFrame& frame = program.frame;
        // The start-up window holds a file, so the records need a new window.
        program.prompts.paths = {Fixture("pBR322.gb"), Fixture("cor6_6.gb")};
        // This first open fills the start-up window, so the records that follow cannot reuse it.
        frame.OpenDnaFileItem->trigger();
        QStringList listed;
        // Only the record list is answered: columns 1 and 2 of every row are read and joined by |,
        // then the row's selection and answer are applied.
        program.prompts.onDialog = [&](QDialog* dialog) {
            auto* list = qobject_cast<RecordListDialog*>(dialog);
            if (!list) return int(QDialog::Rejected);
            QAbstractItemModel* model = list->RecordView->model();
            for (int row = 0; row < model->rowCount(); ++row)
                listed << model->index(row, 1).data().toString() + u'|' + model->index(row, 2).data().toString();
            list->SelectRecords(selected);
            return answer;
        };
        frame.OpenDnaFileItem->trigger();

        // One row for each of the six records in the file.
        QCOMPARE(listed.size(), 6);
        QVERIFY2(listed[0].startsWith(QStringLiteral("ATCOR66M  A.thaliana cor6.6 mRNA.")) && listed[0].endsWith(u"|513"),
                 qPrintable(listed[0]));
        QStringList shown = Captions(frame);
        // The start-up window's caption is dropped, so only the records' windows are compared.
        shown.removeFirst();
        if (answer == QDialog::Rejected) {
            // The window made for the file goes again.
            QTRY_COMPARE(Captions(frame), captions);
        } else {
            QCOMPARE(shown, captions);
            // The newest window holds a record and so does not save in place.
            QVERIFY(!frame.LastDNAForm->SavesInPlace());
        }
    }

    // Open All on a file of many records: above 50 windows a question comes
    // first; No opens none, and Cancel on the progress stops the opening
    // with the windows already open kept.
    void openAllOnManyRecordsAsksAndCancels() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.fa"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 100000 records of four bases each, well above the 50 that brings the question.
            for (int i = 1; i <= 100000; ++i) file.write(QStringLiteral(">r%1\nACGT\n").arg(i).toLatin1());
        }
        // answer is the reply to the count question, cancel arms the progress cancel, and windows
        // is how many remain.
        struct Case { QMessageBox::StandardButton answer; bool cancel; int windows; };
        const Case cases[] = {
            {QMessageBox::No, false, 1},  // only the start-up window
            {QMessageBox::Yes, true, 3},  // cancelled after two
        };
        for (const Case& c : cases) {
            Program program;
            MainFrame& frame = program.frame;
            frame.LastDNAForm->SetSequenceText("AC");  // the records need new windows
            frame.LastDNAForm->SetModified(false);
            program.prompts.onDialog = [](QDialog*) { return RecordListDialog::OpenAll; };
            // The reply to the count question.
            program.prompts.answers = {c.answer};
            QString asked;
            // Runs when the question appears, before any record opens, so the timer is armed while
            // the opening goes on.
            program.prompts.onMessage = [&](const QString& text) {
                asked = text;
                if (!c.cancel) return;
                // Two windows open, then Cancel, while the opening goes on.
                auto count = std::make_shared<int>(0);
                // A zero-interval timer fires whenever the event loop runs; its parent is the
                // frame, so it goes with it.
                auto* tick = new QTimer(&frame);
                QObject::connect(tick, &QTimer::timeout, tick, [&frame, tick, count] {
                    // The progress dialog is found by object name; once it reports two records it
                    // is cancelled and the timer removes itself.
                    auto* bar = frame.findChild<QProgressDialog*>(QStringLiteral("RecordProgress"));
                    if (bar && bar->value() >= 2) {
                        bar->cancel();
                        tick->deleteLater();
                    }
                });
                tick->start(0);
            };
            program.prompts.paths = {path};
            frame.OpenDnaFileItem->trigger();
            // The question gives the full record count.
            QCOMPARE(asked, QStringLiteral("Open 100000 windows, one for each record?"));
            // No leaves the start-up window alone; Yes then Cancel keeps it and the two records
            // opened before the cancel.
            QTRY_COMPARE(frame.MdiArea->subWindowList().size(), c.windows);
            for (QMdiSubWindow* window : frame.MdiArea->subWindowList())
                qobject_cast<SequenceWindow*>(window->widget())->SetModified(false);
        }
    }

    // In a large frame a new sequence window takes most of the work area,
    // inside it; in a small one it keeps its designed size.
    void newWindowsUseTheWorkArea() {
        Program program;
        MainFrame& frame = program.frame;
        // A 1600 by 1000 frame leaves an area far larger than a window's designed size.
        frame.resize(1600, 1000);
        QCoreApplication::processEvents();
        const QRect area = frame.MdiArea->viewport()->rect();
        frame.NewDnaSequenceClick();
        const QMdiSubWindow* window = frame.MdiArea->activeSubWindow();
        // For example, a viewport 1580 wide needs a window at least 1185 wide.
        QVERIFY(window->width() >= area.width() * 3 / 4);
        QVERIFY(window->height() >= area.height() * 3 / 4);
        QVERIFY(area.contains(window->geometry()));
        // A frame smaller than a window.
        frame.resize(539, 341);
        QCoreApplication::processEvents();
        frame.NewDnaSequenceClick();
        // boundedTo leaves the size unchanged only when neither side exceeds 625 by 428.
        QCOMPARE(frame.MdiArea->activeSubWindow()->widget()->size().boundedTo(QSize(625, 428)),
                 frame.MdiArea->activeSubWindow()->widget()->size());
    }

    void resultWindowsStartUntitledAndCountAsModified() {
        Program program;
        MainFrame& frame = program.frame;
        // A result becomes the newest DNA form and the active window.
        SequenceWindow* dna = frame.ShowDNAResult("ACGT-acgt", QStringLiteral("Reverse of x"));
        QCOMPARE(static_cast<SequenceWindow*>(frame.LastDNAForm.data()), dna);
        QCOMPARE(frame.MdiArea->activeSubWindow()->widget(), dna);
        QCOMPARE(dna->windowTitle(), QStringLiteral("DNA->Untitled"));
        // The text is shown as given: the dash and the lower case stay.
        QCOMPARE(dna->Editor->text(), "ACGT-acgt");  // not filtered
        QCOMPARE(dna->DescriptionEdit->text(), QStringLiteral("Reverse of x"));
        // Length counts every character, the dash included: 9.
        QCOMPARE(dna->LengthValue->text(), QStringLiteral("9"));
        // A result has never been saved, so it counts as modified.
        QVERIFY(dna->IsModified());

        SequenceWindow* protein = frame.ShowProteinResult("MKZ", QStringLiteral("Translation"));
        QCOMPARE(static_cast<SequenceWindow*>(frame.LastProForm.data()), protein);
        QCOMPARE(protein->windowTitle(), QStringLiteral("Protein->Untitled"));
        QVERIFY(protein->IsModified());

        SequenceWindow* empty = frame.ShowDNAResult("", QStringLiteral("nothing"));
        // An empty result holds nothing to lose and is not modified.
        QVERIFY(!empty->IsModified());
        QCOMPARE(empty->DescriptionEdit->text(), QStringLiteral("nothing"));

        // A result is asked about when it closes.
        program.prompts.answers = {QMessageBox::Cancel};
        // Cancel refuses the close, so close() returns false and the window stays.
        QVERIFY(!protein->parentWidget()->close());
        // The question names the window and, untitled, what it holds.
        QCOMPARE(program.prompts.messages.value(0).text, QStringLiteral("Save Changes to Protein->Untitled?\n\nTranslation"));
    }

    void exitAsksEveryWindowAndOneCancelKeepsAll_data() {
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("exits");
        using B = QMessageBox::StandardButton;
        // Answers are used one per modified window: both results are asked, and the new empty
        // window never is.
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
        MainFrame& frame = program.frame;
        frame.ShowDNAResult("ACGT", {});
        frame.ShowProteinResult("MK", {});
        frame.NewDnaSequenceItem->trigger();  // unmodified: never asked
        program.prompts.answers.assign(answers.begin(), answers.end());

        frame.ExitItem->trigger();
        // The asking stops at the first Cancel, so the number of questions equals the answers
        // given.
        QCOMPARE(program.prompts.messages.size(), answers.size());
        QCOMPARE(frame.isVisible(), !exits);
        // Four windows: start-up, two results and the new one.
        QCOMPARE(frame.MdiArea->subWindowList().size(), exits ? 0 : 4);
        if (!exits) {
            for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) {
                auto* form = qobject_cast<SequenceWindow*>(window->widget());
                // Nothing was saved, so every window is still untitled.
                QVERIFY(form->windowTitle().endsWith(QStringLiteral("Untitled")));
            }
        }
    }

    void exitQuestionShowsTheWindowItIsAbout() {
        Program program;
        MainFrame& frame = program.frame;
        QMdiSubWindow* first = frame.MdiArea->subWindowList().constFirst();
        // Typing makes the start-up window modified, so the exit asks about it.
        QTest::keyClicks(frame.LastDNAForm->Editor, "ACGT");
        // Minimised, so the exit must restore it to show it.
        first->showMinimized();
        SequenceWindow* second = frame.ShowDNAResult("GG", {});
        QList<QWidget*> shown;
        // Each question must come with its window active and not minimised.
        program.prompts.onMessage = [&](const QString&) {
            QMdiSubWindow* active = frame.MdiArea->activeSubWindow();
            QVERIFY(active && !active->isMinimized());
            shown << active->widget();
        };
        program.prompts.answers = {QMessageBox::No, QMessageBox::Cancel};
        frame.ExitItem->trigger();
        // Asked in order: the start-up window first, then the result.
        QCOMPARE(shown, (QList<QWidget*>{first->widget(), second}));
    }

    void newWindowsOpenInsideTheArea_data() {
        QTest::addColumn<QSize>("frameSize");
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("smaller than a window") << QSize(500, 350);
    }

    void newWindowsOpenInsideTheArea() {
        QFETCH(QSize, frameSize);
        Program program;
        MainFrame& frame = program.frame;
        frame.resize(frameSize);
        QCoreApplication::processEvents();
        // Twenty windows opened after the resize, so their placement follows the new area.
        for (int i = 0; i < 20; ++i) frame.NewDnaSequenceItem->trigger();
        const QRect area = frame.MdiArea->viewport()->rect();
        QSet<QPoint> corners;
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) {
            // The start-up window was placed before the resize and is left out.
            if (window == frame.MdiArea->subWindowList().constFirst()) continue;  // placed before the resize
            // On failure the message gives the window's position and size.
            QVERIFY2(area.contains(window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(window->x())
                                                                     .arg(window->y())
                                                                     .arg(window->width())
                                                                     .arg(window->height())));
            corners << window->pos();
        }
        // Cascaded, not piled on one spot, where there is room to cascade.
        if (frameSize.width() > 1000) QVERIFY(corners.size() > 5);
        // Most of a large work area; never less than the designed size where it fits.
        if (frameSize.width() > 1000) {
            // With a viewport 1580 wide the window is at least 1185 wide; where three quarters
            // would come under 625, 625 is the least.
            QVERIFY(frame.LastDNAForm->width() >= std::max(625, area.width() * 3 / 4));
            QVERIFY(frame.LastDNAForm->height() >= std::max(428, area.height() * 3 / 4));
        }
        // Cascade keeps them inside too (smaller where all twenty title bars
        // would not show otherwise).
        frame.CascadeItem->trigger();
        // Every window still lies inside after the cascade.
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) QVERIFY(area.contains(window->geometry()));
        // The size after the cascade, compared once the frame has shrunk.
        const QSize cascaded = frame.LastDNAForm->size();

        // A smaller frame moves them back in, title bars first.
        frame.resize(frameSize * 3 / 4);
        // Three quarters of the size, e.g. 1200 by 750 from 1600 by 1000.
        QCoreApplication::processEvents();
        const QRect smaller = frame.MdiArea->viewport()->rect();
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) {
            // Top-left corners are never moved off the area, so title bars stay reachable.
            QVERIFY(window->x() >= 0 && window->y() >= 0);
            // A window may stick out right or below only if it is wider or taller than the whole
            // area.
            QVERIFY(window->width() > smaller.width() || window->geometry().right() <= smaller.right());
            QVERIFY(window->height() > smaller.height() || window->geometry().bottom() <= smaller.bottom());
        }
        QCOMPARE(frame.LastDNAForm->size(), cascaded);  // moved, not resized
    }

    void tileFitsEveryWindow_data() {
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<int>("windows");
        QTest::addColumn<bool>("readable");
        QTest::newRow("5 on 1024 x 768") << QSize(1024, 768) << 5 << true;
        QTest::newRow("12 on 1600 x 1000") << QSize(1600, 1000) << 12 << true;
        // Too small to read, but every title bar is there to pick one.
        QTest::newRow("20 on 1024 x 768") << QSize(1024, 768) << 20 << false;
    }

    void tileFitsEveryWindow() {
        QFETCH(QSize, frameSize);
        QFETCH(int, windows);
        QFETCH(bool, readable);
        Program program;
        MainFrame& frame = program.frame;
        frame.resize(frameSize);
        // The start-up window counts as one, so windows - 1 more are opened.
        for (int i = 1; i < windows; ++i) frame.NewDnaSequenceItem->trigger();
        // The newest window is maximised first, so Tile must bring it back into the grid.
        frame.MdiArea->subWindowList().constLast()->showMaximized();
        frame.TileItem->trigger();
        QCoreApplication::processEvents();

        const QRect area = frame.MdiArea->viewport()->rect();
        const QList<QMdiSubWindow*> list = frame.MdiArea->subWindowList();
        QCOMPARE(list.size(), windows);
        for (QMdiSubWindow* window : list) {
            // Each window lies inside the area and overlaps no other; every pair is compared.
            QVERIFY(area.contains(window->geometry()));
            for (QMdiSubWindow* other : list)
                if (other != window) QVERIFY(!window->geometry().intersects(other->geometry()));
            if (!readable) continue;
            // Small, but the numbers and the text still show.
            auto* form = qobject_cast<SequenceWindow*>(window->widget());
            // Each label's rectangle, mapped into the form's coordinates, must lie inside the
            // form, so no number is cut off.
            for (QLabel* label : {form->LengthValue, form->FromValue, form->ToValue, form->SelectionLengthValue}) {
                const QRect inForm(label->mapTo(form, QPoint(0, 0)), label->size());
                QVERIFY(form->rect().contains(inForm));
            }
            // At least one row of the editor shows.
            QVERIFY(form->Editor->visibleRows() >= 1);
        }
    }

    void cascadeShowsEveryTitleBar_data() {
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<int>("windows");
        QTest::newRow("6 on 1600 x 1000") << QSize(1600, 1000) << 6;
        QTest::newRow("8 on 1024 x 768") << QSize(1024, 768) << 8;
        QTest::newRow("40 on 1024 x 768") << QSize(1024, 768) << 40;
    }

    // After Cascade no window covers the title bar of one below it, the
    // active window (maximised before) is on top, and all stay in the area.
    void cascadeShowsEveryTitleBar() {
        QFETCH(QSize, frameSize);
        QFETCH(int, windows);
        Program program;
        MainFrame& frame = program.frame;
        frame.resize(frameSize);
        // The start-up window plus windows - 1 new ones.
        for (int i = 1; i < windows; ++i) frame.NewDnaSequenceItem->trigger();
        QHash<QMdiSubWindow*, QSize> opened;
        // Each widget's size before the cascade, for the comparison below.
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) opened[window] = window->widget()->size();
        // The middle window in creation order, e.g. index 4 of 8, becomes active and maximised.
        QMdiSubWindow* active = frame.MdiArea->subWindowList(QMdiArea::CreationOrder).at(windows / 2);
        frame.MdiArea->setActiveSubWindow(active);
        active->showMaximized();
        frame.CascadeItem->trigger();
        QCoreApplication::processEvents();

        const QRect area = frame.MdiArea->viewport()->rect();
        // In stacking order the last window is the topmost.
        const QList<QMdiSubWindow*> stack = frame.MdiArea->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.size(), windows);
        QCOMPARE(stack.constLast(), active);
        QCOMPARE(frame.MdiArea->activeSubWindow(), active);
        for (qsizetype i = 0; i < stack.size(); ++i) {
            QMdiSubWindow* window = stack[i];
            // Cascade undoes the maximised state.
            QVERIFY(!window->isMaximized());
            // A few windows keep about the size they had (large ones give up
            // a little height so that every title bar shows), never more.
            if (windows <= 6 && window != active) {
                const QSize was = opened.value(window), now = window->widget()->size();
                QCOMPARE(now.boundedTo(was), now);
                // Never more than before, and no less than three quarters each way: a window 625
                // wide keeps at least 469.
                QVERIFY(now.width() * 4 >= was.width() * 3 && now.height() * 4 >= was.height() * 3);
            }
            QVERIFY(area.contains(window->geometry()));
            // The title bar's height comes from the window's style.
            const int barHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
            const QRect titleBar(window->pos(), QSize(window->width(), barHeight));
            // Each window above this one in the stack must leave its title bar uncovered; the
            // message names both stack positions.
            for (qsizetype j = i + 1; j < stack.size(); ++j)
                QVERIFY2(!stack[j]->geometry().intersects(titleBar),
                         qPrintable(QStringLiteral("%1 over %2").arg(j).arg(i)));
        }
    }

    void windowsMenuListsTheWindowsAndClosesAll() {
        Program program;
        MainFrame& frame = program.frame;
        frame.ShowDNAResult("ACGT", {});
        frame.NewProteinSequenceItem->trigger();
        // The Windows menu fills itself on opening, so the signal is emitted first.
        emit frame.WindowsMenu->aboutToShow();
        QStringList listed;
        QAction* first = nullptr;
        for (QAction* action : frame.WindowsMenu->actions()) {
            // Only the window entries are checkable, and the checked one is the active window.
            if (!action->isCheckable()) continue;
            listed << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
            if (!first) first = action;
        }
        // Entries are numbered in the order the windows were opened; the protein window, opened
        // last, is active.
        QCOMPARE(listed, (QStringList{"&1 DNA->Untitled", "&2 DNA->Untitled", "&3 Protein->Untitled *"}));
        first->trigger();
        // The first entry activates the first window.
        QCOMPARE(frame.MdiArea->activeSubWindow(), frame.MdiArea->subWindowList().constFirst());

        // Close All asks the modified window; Cancel there keeps it and what follows.
        program.prompts.answers = {QMessageBox::Cancel};
        // The unmodified start-up window closes; Cancel on the result keeps it and the protein
        // window after it, leaving two.
        frame.CloseAllItem->trigger();
        QTRY_COMPARE(frame.MdiArea->subWindowList().size(), 2);
        program.prompts.answers = {QMessageBox::No};
        // No closes the result unsaved and the rest follow.
        frame.CloseAllItem->trigger();
        QTRY_COMPARE(frame.MdiArea->subWindowList().size(), 0);
    }

    void filesFromTheCommandLineAndDropsOpenAsFileOpen() {
        QTemporaryDir dir;
        const QString protein = dir.filePath(QStringLiteral("p.pro"));
        QVERIFY(WriteBytes(protein, "MKVLA"));
        ScriptedPrompts prompts;
        MainFrame frame;
        // Three paths, the last missing: two windows open and one message shows.
        frame.OpenAtStart({Fixture("pBR322.gb"), protein, dir.filePath(QStringLiteral("missing.dna"))});
        frame.show();
        QTRY_COMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "Protein->p.pro"}));
        QCOMPARE(frame.LastProForm->Editor->text(), "MKVLA");
        QCOMPARE(prompts.messages.size(), 1);  // the missing file

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Fixture("pBAD30.gb"))});
        // A drag carrying a local file URL is accepted by the frame.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        // The drop itself opens the file as File Open would.
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        // Into the newest DNA window, empty since its file was missing.
        QTRY_COMPARE(Captions(frame), (QStringList{"DNA->pBR322.gb", "Protein->p.pro", "DNA->pBAD30.gb"}));
    }

    void typingGoesIntoTheEditorOfEveryNewWindow() {
        Program program;
        MainFrame& frame = program.frame;
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // Passes only when the focus is the form's editor and one typed key makes it one character
        // longer.
        const auto typedInto = [&](SequenceWindow* form) {
            QWidget* focus = QApplication::focusWidget();
            if (focus != form->Editor) return false;
            const std::int64_t before = form->Editor->length();
            QTest::keyClicks(focus, "A");
            return form->Editor->length() == before + 1;
        };
        QVERIFY(typedInto(frame.LastDNAForm));  // the start-up window
        frame.NewDnaSequenceItem->trigger();
        QVERIFY(typedInto(frame.LastDNAForm));
        frame.NewProteinSequenceItem->trigger();
        QVERIFY(typedInto(frame.LastProForm));
        program.prompts.paths = {Fixture("pBR322.gb")};
        frame.OpenDnaFileItem->trigger();
        QVERIFY(typedInto(frame.LastDNAForm));
        // The result window returned is checked directly.
        QVERIFY(typedInto(frame.ShowDNAResult("AC", {})));
        // Back to an older window through the area.
        QMdiSubWindow* first = frame.MdiArea->subWindowList().constFirst();
        // Activating an older window must move the focus to its editor too.
        frame.MdiArea->setActiveSubWindow(first);
        QVERIFY(typedInto(qobject_cast<SequenceWindow*>(first->widget())));
        // Every window is marked unmodified, so the typing leaves none modified.
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList())
            qobject_cast<SequenceWindow*>(window->widget())->SetModified(false);
    }

    // The keys the README lists, pressed on a DNA window in the running frame:
    // each reaches its one action (a key with two owners is dropped by Qt as
    // ambiguous), Ctrl+W closes the window, and with no window left Ctrl+N
    // reaches the frame's own command.
    void everyListedShortcutReachesItsAction() {
        Program program;
        MainFrame& frame = program.frame;
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // A QPointer, so it turns null when Ctrl+W closes the form.
        QPointer<DnaWindow> form = frame.LastDNAForm.data();
        form->SetSequenceText("ACGT");
        // The menu shows an action's first key: Paste reads Ctrl+V.
        QCOMPARE(form->EditPasteItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        struct Case { QKeySequence key; QAction* action; };
        // Order matters: Ctrl+W closes the form before Ctrl+N, which then reaches only the frame.
        // Paste answers both Ctrl+V and Ctrl+P.
        const Case cases[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_A), form->SelectAllItem},
            {QKeySequence(Qt::CTRL | Qt::Key_C), form->EditCopyItem},
            {QKeySequence(Qt::CTRL | Qt::Key_X), form->EditCutItem},
            {QKeySequence(Qt::CTRL | Qt::Key_Z), form->EditUndoItem},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), form->EditRedoItem},
            {QKeySequence(Qt::CTRL | Qt::Key_V), form->EditPasteItem},
            {QKeySequence(Qt::CTRL | Qt::Key_P), form->EditPasteItem},
            {QKeySequence(Qt::CTRL | Qt::Key_O), form->FileOpenItem},
            {QKeySequence(Qt::CTRL | Qt::Key_S), form->FileSaveItem},
            {QKeySequence(Qt::CTRL | Qt::Key_F), form->FindItem},
            {QKeySequence(Qt::CTRL | Qt::Key_W), form->CloseItem},
            {QKeySequence(Qt::CTRL | Qt::Key_N), frame.NewDnaSequenceItem},
        };
        for (const Case& c : cases) {
            QVERIFY(c.action);
            bool reached = false;
            // The connection lives for one key only and is cut right after, so a later key cannot
            // set the flag.
            const auto seen = connect(c.action, &QAction::triggered, c.action, [&reached] { reached = true; });
            QApplication::setActiveWindow(&frame);
            if (form) {
                form->SetModified(false);  // Close asks nothing
                form->Editor->setFocus();
            }
            // Keys go to the editor while the form exists, and to the frame after.
            QTest::keySequence(form ? static_cast<QWidget*>(form->Editor) : &frame, c.key);
            disconnect(seen);
            QVERIFY2(reached, qPrintable(c.key.toString()));
            // After the close key, wait until the form is deleted.
            if (c.action->objectName() == QStringLiteral("CloseItem")) QTRY_VERIFY(form.isNull());
        }
        // Only the window made by Ctrl+N remains.
        QCOMPARE(Captions(frame), QStringList{QStringLiteral("DNA->Untitled")});
    }

    // Every kind of window, active and maximised in turn: no Alt letter
    // opens two menus, is taken by a button or a label's buddy as well as a
    // menu, or picks two items of one menu, and no key is bound twice.
    void menuMnemonicsAndKeysAreUnique() {
        Program program;
        MainFrame& frame = program.frame;
        // The frame with no window active is checked first.
        QStringList faults = MenuKeyFaults(frame, nullptr);
        DnaWindow* dna = frame.LastDNAForm;
        // A fixed seed of 3, so the 3000 bases are the same on every run.
        std::mt19937 random(3);
        std::string text(3000, 'A');
        for (char& c : text) c = "ACGT"[random() % 4];
        // Six bases at position 1000 become the site given to the cut list below, so it is found
        // at least once.
        text.replace(1000, 6, "GAATTC");
        dna->SetSequenceText(text);
        dna->FeaturesItem->setChecked(true);  // its buttons share the Alt letters
        // Every dialog is accepted, so each command opens its window.
        program.prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        frame.NewProteinSequenceItem->trigger();
        // The new protein window became active, so the DNA window is made active again before its
        // commands.
        frame.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dna->parentWidget()));
        dna->RestrictionMapItem->trigger();
        dna->GraphicMapItem->trigger();
        dna->FindAllOrfsItem->trigger();
        dna->StartSelectionItem->trigger();
        auto* list = frame.findChild<PrimerListWindow*>();
        QVERIFY(list);
        // Poll until the primer scan ends.
        QTRY_VERIFY(!list->IsScanning());
        ShowDigest(dna->Editor->text(), false, {*basepad::FindEnzyme("EcoR I")});
        basepad::CutEnzyme ecoRI;
        ecoRI.name = "EcoR I";
        ecoRI.site = "GAATTC";
        ecoRI.topCut = 1;
        ecoRI.bottomCut = 5;
        ShowCutList(dna->Editor->text(), false, {ecoRI});
        // Messages raised while opening the windows are dropped.
        program.prompts.messages.clear();

        QSet<QString> kinds;
        for (QMdiSubWindow* window : frame.MdiArea->subWindowList()) {
            kinds << window->widget()->metaObject()->className();
            frame.MdiArea->setActiveSubWindow(window);
            QCoreApplication::processEvents();
            faults << MenuKeyFaults(frame, window);
            // Each window is checked active both normal and maximised, since MenuKeyFaults counts
            // only visible bars and widgets.
            window->showMaximized();
            QCoreApplication::processEvents();
            faults << MenuKeyFaults(frame, window);
            window->showNormal();
        }
        // Every kind of window must have been opened, or the checks above never saw it.
        for (const char* kind : {"DnaWindow", "ProteinWindow", "RestrictionMapWindow", "GraphicMapWindow", "PrimerListWindow", "DigestWindow",
                                 "CutListWindow"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        // A fault seen in several windows is reported once.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void theDefaultHandlerShowsAnExceptionAndCarriesOn() {
        ScriptedPrompts prompts;
        Thrower thrower;
        QEvent bad(QEvent::User);
        // sendEvent delivers at once, so the throw happens inside this call.
        QCoreApplication::sendEvent(&thrower, &bad);
        QEvent aborted(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&thrower, &aborted);
        RunCommand([] { throw SilentAbort(); });
        // Of the three throws only the conversion error shows a message, naming the bad text.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("'12x' is not a valid integer value"));
    }
};

// The program's own Application is built in place of the one QTEST_MAIN makes; the tests then run
// with the command-line arguments.
int main(int argc, char** argv) {
    Application app(argc, argv);
    MainFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFrameTest.moc"
