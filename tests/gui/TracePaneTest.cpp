// Sequencing reads in the DNA window: added through the Analysis menu, stacked
// in the reads pane with their differences listed, a difference chosen in the
// list or in the view selected in the editor, the view zoomed and painted
// only where it shows, the reads aligned again after an edit.
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <fstream>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "analysis/Strand.h"
#include "documents/ui/DnaWindow.h"
#include "traces/ui/TracePane.h"
#include "traces/ui/TraceView.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

class TracePaneTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void readsAlignedListedAndChosen() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        form->resize(900, 700);
        form->show();
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        QVERIFY(form->AnalysisMenu->actions().contains(form->AddReadsItem));

        // Bases 3201-3800 with base 3500 changed, and the same piece clean on
        // the other strand: one read per strand.
        std::string ref = form->Document()->Text();
        for (char& c : ref) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string changed = ref.substr(3200, 600);
        changed[299] = changed[299] == 'A' ? 'C' : 'A';
        QTemporaryDir dir;
        const QString reads = dir.filePath(QStringLiteral("reads.fa"));
        std::ofstream(reads.toStdString()) << ">changed\n" << changed << "\n>clean\n"
                                           << basepad::ReverseComplement(ref.substr(1000, 500)) << '\n';

        prompts.paths = {reads, Fixture("3730.ab1"), Fixture("pBR322.gb")};
        form->AddReadsItem->trigger();
        TracePane* pane = form->ReadsPane;
        QVERIFY(pane && pane->isVisible());
        QCOMPARE(pane->Differences->topLevelItemCount(), 2);
        QTreeWidgetItem* first = pane->Differences->topLevelItem(0);
        QCOMPARE(first->text(0), QStringLiteral("changed"));
        QCOMPARE(first->text(1), QStringLiteral("3201-3800"));
        QVERIFY(first->text(5).contains(QStringLiteral("differs at 1 position")));
        QCOMPARE(first->childCount(), 1);
        QCOMPARE(first->child(0)->text(1), QStringLiteral("3500"));
        QVERIFY(first->child(0)->text(5).contains(QStringLiteral("bla")));
        QTreeWidgetItem* second = pane->Differences->topLevelItem(1);
        QVERIFY(second->text(5).startsWith(QStringLiteral("reverse")));
        QVERIFY(second->text(5).endsWith(QStringLiteral("matches")));

        // A trace stacks under them, even one that aligns nowhere here.
        form->AddReadsItem->trigger();
        QCOMPARE(pane->View->ReadCount(), 3);
        QVERIFY(pane->Differences->topLevelItem(2)->text(5).startsWith(QStringLiteral("no alignment")));
        // A file that holds no reads says why and adds nothing.
        form->AddReadsItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].text.contains(QStringLiteral("not a trace")));
        QCOMPARE(pane->View->ReadCount(), 3);

        // Choosing the difference in the list selects its base in the editor.
        QTest::mouseClick(pane->Differences->viewport(), Qt::LeftButton, {},
                          pane->Differences->visualItemRect(first->child(0)).center());
        QCOMPARE(form->Editor->selectionStart(), 3499);
        QCOMPARE(form->Editor->selectionLength(), 1);

        // The view went to it: a click on the marked column selects it too.
        form->Editor->setSelection(0, 0);
        TraceView* view = pane->View;
        const double x = 3499.5 * view->Zoom() - view->horizontalScrollBar()->value();
        const int y = TraceView::kRulerHeight + TraceView::kLaneHeight / 2 - view->verticalScrollBar()->value();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(static_cast<int>(x), y));
        QCOMPARE(form->Editor->selectionStart(), 3499);
        QCOMPARE(form->Editor->selectionLength(), 1);

        // Zoom in x: the scroll range follows; painting covers only the bases in view.
        const int range = view->horizontalScrollBar()->maximum();
        view->ZoomIn();
        QVERIFY(view->horizontalScrollBar()->maximum() > range);
        (void)view->viewport()->grab();
        const double inView = view->viewport()->width() / view->Zoom();
        QVERIFY(view->LastPaintedColumns() > 0);
        QVERIFY2(view->LastPaintedColumns() <= 3 * (inView + 6),
                 qPrintable(QString::number(view->LastPaintedColumns())));
        view->SetZoom(0.1);  // the whole plasmid in view: every column of the two reads
        (void)view->viewport()->grab();
        QVERIFY(view->LastPaintedColumns() >= 1000);

        // The reads follow an edit of the sequence once typing pauses.
        form->Editor->replaceRange(0, 0, "GATTACA");
        QTRY_COMPARE(pane->Differences->topLevelItem(0)->text(1), QStringLiteral("3208-3807"));
        QCOMPARE(pane->Differences->topLevelItem(0)->child(0)->text(1), QStringLiteral("3507"));
        QCOMPARE(pane->View->ReadCount(), 3);
        delete form;
    }
};

QTEST_MAIN(TracePaneTest)
#include "TracePaneTest.moc"
