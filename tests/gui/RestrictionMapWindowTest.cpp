// The restriction-map window: opening it from a DNA window, the map views and
// the list order they follow, the header clicks, the translation dialog, the
// divider, Save As against the command-line tool, and a failed save.
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sstream>

#include <sys/resource.h>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "cli/Cli.h"
#include "documents/ui/DnaWindow.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/ui/EnzymeList.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "restriction/ui/AddTranslationDialog.h"
#include "widgets/SequenceEditor.h"
#include "tests/TestData.h"
#include "WindowLeaks.h"

using basepad::EnzymeRow;

namespace {

// Reads every line of the map view's line source and chops trailing spaces, so expected rows need
// no padding. Blank lines stay as empty strings, so each expected line keeps its place.
QStringList MapText(const RestrictionMapWindow* form) {
    QStringList lines;
    const LineSource& source = form->MapLines();
    for (std::int64_t i = 0; i < source.lineCount(); ++i) {
        QString line = QString::fromStdString(source.line(i));
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        lines << line;
    }
    return lines;
}

// Names in the window's current row order, which sorting and header clicks change. The tests
// compare this with the table order or the cuts order.
QStringList Names(const RestrictionMapWindow* form) {
    QStringList names;
    for (const EnzymeRow& row : form->Rows()) names << QString::fromStdString(row.Name);
    return names;
}

// Turns the view's selected row indices back into names through Rows(). The order follows
// SelectedRows(), so callers sort the result before comparing.
QStringList SelectedNames(const RestrictionMapWindow* form) {
    QStringList names;
    for (int row : form->EnzymeView->SelectedRows())
        names << QString::fromStdString(form->Rows()[static_cast<std::size_t>(row)].Name);
    return names;
}

// A name missing from the list aborts the whole run through qFatal. Row() can then never index
// Rows() with -1.
int RowOf(const RestrictionMapWindow* form, const QString& name) {
    const QStringList names = Names(form);
    const auto row = static_cast<int>(names.indexOf(name));
    if (row < 0) qFatal("no enzyme %s", qPrintable(name));
    return row;
}

// Looks the row up by name, so it follows the list's current order.
const EnzymeRow& Row(const RestrictionMapWindow* form, const QString& name) {
    return form->Rows()[static_cast<std::size_t>(RowOf(form, name))];
}

// A map window on its own, as the frame would make it.
RestrictionMapWindow* OpenMap(StubHost& host, const std::string& text) {
    // The window is handed to the host and never deleted here. Closing it is left to the host.
    auto* form = new RestrictionMapWindow;
    form->SetSequence(text);
    host.AddChildWindow(form);
    return form;
}

// Runs the window's commands as a user would: "all", "single", "selected",
// "sort", "unsort", "select NAME", "rename OLD=NEW", "translate FROM TO".
void Run(RestrictionMapWindow* form, ScriptedPrompts& prompts, const QStringList& steps) {
    // section(' ', 1) with no end field keeps everything after the first space: "select Hind III"
    // gives "Hind III", and "translate 1 9" gives "1 9".
    for (const QString& step : steps) {
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (step == QLatin1String("all")) {
            form->MapAllSitesItem->trigger();
        } else if (step == QLatin1String("single")) {
            form->MapSingleSitesItem->trigger();
        } else if (step == QLatin1String("selected")) {
            form->MapSelectedSitesItem->trigger();
        } else if (step == QLatin1String("sort")) {
            form->SortEnzymeListsItem->trigger();
        } else if (step == QLatin1String("unsort")) {
            form->UnsortListsItem->trigger();
        } else if (step.startsWith(QLatin1String("select "))) {
            // Select combined with Rows adds to the current selection. Consecutive "select" steps
            // therefore leave every named row selected.
            const QModelIndex index = form->ListModel->index(RowOf(form, argument), 0);
            form->EnzymeView->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else if (step.startsWith(QLatin1String("rename "))) {
            // Typed into the list's in-place editor, left open when the
            // next command runs.
            const QModelIndex index = form->ListModel->index(RowOf(form, argument.section(QLatin1Char('='), 0, 0)), 0);
            form->EnzymeView->setCurrentIndex(index);
            form->EnzymeView->edit(index);
            auto* editor = form->EnzymeView->findChild<QLineEdit*>();
            // QVERIFY and QFAIL return from Run, not from the test slot. The failure is still
            // recorded, but the remaining steps are skipped.
            QVERIFY(editor);
            editor->setText(argument.section(QLatin1Char('='), 1));
        } else if (step.startsWith(QLatin1String("translate "))) {
            // The dialog hook answers only this one trigger. For "1 9", StartEdit gets "1" and
            // EndEdit gets "9", then the dialog reports Accepted.
            prompts.onDialog = [argument](QDialog* dialog) {
                auto* trn = qobject_cast<AddTranslationDialog*>(dialog);
                trn->StartEdit->setText(argument.section(QLatin1Char(' '), 0, 0));
                trn->EndEdit->setText(argument.section(QLatin1Char(' '), 1, 1));
                return int(QDialog::Accepted);
            };
            form->AddTranslationItem->trigger();
            // Cleared so that no later dialog gets the same scripted answer.
            prompts.onDialog = nullptr;
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// Builds ten groups of nine spaces and a dot, which is 100 columns with a dot every tenth column.
// The ticks then overwrite the start. For example, Ruler("||    |") puts bars at columns 1, 2 and
// 7. The ruler ends in '.', so MapText's chop leaves it whole.
QString Ruler(const QString& ticks) {
    QString ruler;
    for (int i = 0; i < 10; ++i) ruler += QStringLiteral("         .");
    ruler.replace(0, ticks.size(), ticks);
    return ruler;
}

// The header paints its sections in its viewport, so the click goes there. It lands 5 px into the
// section and half-way down. sectionViewportPosition allows for horizontal scrolling.
void ClickHeader(RestrictionMapWindow* form, int column) {
    QHeaderView* header = form->EnzymeView->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// Runs the command-line tool's "map" command in-process with an empty input stream. A nonzero exit
// only logs stderr, so the caller's comparison is what fails.
QStringList CliMap(const QStringList& args) {
    std::vector<std::string> argv{"map"};
    for (const QString& a : args) argv.push_back(a.toStdString());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    if (basepad::RunCli(argv, in, out, err) != 0) qWarning("%s", err.str().c_str());
    QStringList lines = QString::fromStdString(out.str()).split(QLatin1Char('\n'));
    // split leaves an empty string after the final '\n'. An empty output leaves an empty list.
    lines.removeLast();  // after the last line's end
    return lines;
}

}  // namespace

// Tests for the map window. Most slots build it through OpenMap on a StubHost with ScriptedPrompts
// answering dialogs. A few go through a full Program so that the DNA window, the menu bar and the
// file dialogs take part.
class RestrictionMapWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls cleanup after every test function and after every data row, so each row is checked
    // for leftover windows.
    void cleanup() { CheckNoWindowLeft(); }

    void opensOnTheSelectionOrTheWholeText_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("mappedLength");
        QTest::addColumn<QString>("ecoRI");
        // EcoR I at bases 31 and 150 of 200.
        QTest::newRow("nothing selected: the whole text") << 0 << 0 << 200 << "31,150,";
        // Selecting bases 11 to 60 counts from base 11, so the site at base 31 is reported as 31 -
        // 10 = 21. The second site lies outside the selection.
        QTest::newRow("bases 11 to 60 count from base 11") << 10 << 50 << 50 << "21,";
        // With bases 101 to 200 selected, the site at 150 becomes 150 - 100 = 50.
        QTest::newRow("bases 101 to 200 count from base 101") << 100 << 100 << 100 << "50,";
    }
    void opensOnTheSelectionOrTheWholeText() {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, mappedLength);
        QFETCH(QString, ecoRI);
        const std::string text = std::string(30, 'a') + "gaattc" + std::string(113, 'c') + "gaattc" + std::string(45, 't');
        Program program;
        MainFrame& frame = program.frame;
        DnaWindow* dna = frame.LastDNAForm;
        dna->SetSequenceText(text);
        // An empty selection (0, 0) makes the map take the whole text.
        dna->Editor->setSelection(start, start + length);
        dna->RestrictionMapItem->trigger();

        auto* form = qobject_cast<RestrictionMapWindow*>(frame.MdiArea->activeSubWindow()->widget());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Restriction Map"));
        QCOMPARE(form->size(), QSize(772, 512));
        QCOMPARE(static_cast<int>(form->Sequence().size()), mappedLength);
        // The map holds the upper-cased copy of the selected bases, so only the first three are
        // compared against the source after toUpper.
        QCOMPARE(QString::fromStdString(form->Sequence().substr(0, 3)), QString::fromStdString(text.substr(start, 3)).toUpper());
        QCOMPARE(QString::fromStdString(Row(form, "EcoR I").Positions), ecoRI);
        QCOMPARE(form->Rows().size(), std::size_t{59});
        QCOMPARE(form->NameLines(), 2);
        // Traced from the expected numbers: 200 bases gives (299 / 100) * 4 + 1 = 9 lines, and 50
        // bases gives 1 * 4 + 1 = 5.
        QCOMPARE(form->MapLines().lineCount(), (mappedLength + 99) / 100 * 4 + 1);
        QStringList menus;
        for (QAction* action : frame.menuBar()->actions()) menus << action->text();
        // Read from the frame's bar while the map window is the active sub-window.
        QCOMPARE(menus, (QStringList{"&File", "&DrawMap", "Di&gest", "&Enzymes", "&Windows", "&Help"}));
        QVERIFY(form->PrintItem->isEnabled());

        // Independent of its DNA window from now on.
        dna->Editor->setText("GAATTC");
        // Still the length taken at opening, not the 6 bases now in the editor.
        QCOMPARE(static_cast<int>(form->Sequence().size()), mappedLength);

        // A second map of the same window is a window of its own; Close frees
        // one without a question.
        dna->Editor->selectAll();
        dna->RestrictionMapItem->trigger();
        // The second map makes three sub-windows; closing one below brings the count back to two.
        QCOMPARE(frame.MdiArea->subWindowList().size(), 3);
        QPointer<RestrictionMapWindow> first = form;
        form->CloseItem->trigger();
        // QTRY_VERIFY keeps the event loop running until the QPointer clears, so a deferred delete
        // has time to finish.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(frame.MdiArea->subWindowList().size(), 2);
        QVERIFY(program.prompts.messages.isEmpty());
    }

    void viewsMarkTheirRowsInListOrder_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("nameLines");
        QTest::addColumn<QStringList>("lines");  // the first lines, trailing blanks left out

        // With 8 name lines and only two used, six blank lines sit above the names. The names
        // nearest the ruler come last.
        const QStringList blank6{"", "", "", "", "", ""};
        // Sites start at Taq I 7, EcoR I 3, Sac I 9 and Alu I 10. Each name starts at its own
        // site's column, and the ruler carries bars at 3, 7, 9 and 10.
        QTest::newRow("single sites")
            << "TTGAATTCGAGCTCAA" << QStringList{"single"} << 6
            << QStringList{"", "", "", "      Taq I", "  EcoR ISac I", "         Alu I", Ruler("  |   | ||"),
                           "TTGAATTCGAGCTCAA  16", ""};
        // Hind III at 1, Alu I at 2 and 7: fewer cuts come nearer the ruler
        // once the list is sorted by cuts.
        QTest::newRow("all sites, table order")
            << "AAGCTTAGCT" << QStringList{"all"} << 8
            << blank6 + QStringList{"Hind III", " Alu IAlu I", Ruler("||    |"), "AAGCTTAGCT  10", ""};
        QTest::newRow("all sites after sorting by cuts")
            << "AAGCTTAGCT" << QStringList{"sort", "all"} << 8
            << blank6 + QStringList{" Alu IAlu I", "Hind III", Ruler("||    |"), "AAGCTTAGCT  10", ""};
        QTest::newRow("sorted and unsorted is the table order")
            << "AAGCTTAGCT" << QStringList{"sort", "unsort", "all"} << 8
            << blank6 + QStringList{"Hind III", " Alu IAlu I", Ruler("||    |"), "AAGCTTAGCT  10", ""};
        QTest::newRow("selected rows in list order")
            << "AAGCTTAGCT" << QStringList{"select Hind III", "select Alu I", "selected"} << 6
            << QStringList{"", "", "", "", "Hind III", " Alu IAlu I", Ruler("||    |"), "AAGCTTAGCT  10", ""};
        // The translation letters sit under each codon's middle base. ATG, GCC and TAA give
        // letters at columns 2, 5 and 8.
        QTest::newRow("map selected with none selected keeps map and translation")
            << "ATGGCCTAA" << QStringList{"translate 1 9", "selected"} << 2
            << QStringList{"", "", Ruler(""), "ATGGCCTAA  9", " M  A  Z"};
        // Sorting clears the selection, so "selected" has no rows to draw and the map stays bare.
        QTest::newRow("sorting drops the selection, map selected does nothing")
            << "AAGCTTAGCT" << QStringList{"select Hind III", "sort", "selected"} << 2
            << QStringList{"", "", Ruler(""), "AAGCTTAGCT  10", ""};
        // Only the rename step is applied before "all", with no explicit commit. The drawn name
        // must therefore come from the editor that is still open.
        QTest::newRow("a name edited in place is the name drawn")
            << "AAGCTTAGCT" << QStringList{"rename Alu I=AluX", "all"} << 8
            << blank6 + QStringList{"Hind III", " AluX AluX", Ruler("||    |"), "AAGCTTAGCT  10", ""};
        // Hae III's site GGCC starts at base 3. One of the eight name lines is used, and the
        // translation line is kept under the sequence.
        QTest::newRow("a translation is added to the marks")
            << "ATGGCCTAA" << QStringList{"all", "translate 1 9"} << 8
            << QStringList{"", "", "", "", "", "", "", "  Hae III", Ruler("  |"), "ATGGCCTAA  9", " M  A  Z"};
    }
    void viewsMarkTheirRowsInListOrder() {
        QFETCH(QString, sequence);
        QFETCH(QStringList, steps);
        QFETCH(int, nameLines);
        QFETCH(QStringList, lines);
        ScriptedPrompts prompts;
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, sequence.toStdString());
        Run(form, prompts, steps);
        // NameLines depends on which view was drawn, not only on the rows: all sites and selected
        // rows give different counts here.
        QCOMPARE(form->NameLines(), nameLines);
        QCOMPARE(MapText(form), lines);
        QVERIFY(prompts.messages.isEmpty());
    }

    void headerClicksSortOnlyByNameAndCuts_data() {
        QTest::addColumn<bool>("sortedBefore");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("sortedAfter");
        QTest::addColumn<bool>("selectionKept");
        // Columns are 0 RE Name, 1 RE Site, 2 Cuts and 3 Cutting Position.
        QTest::newRow("Cuts sorts by cuts, nothing selected after") << false << 2 << true << false;
        QTest::newRow("RE Name gives the table order, selection kept") << true << 0 << false << true;
        QTest::newRow("RE Site does nothing") << true << 1 << true << true;
        QTest::newRow("Cutting Position does nothing") << false << 3 << false << true;
    }
    void headerClicksSortOnlyByNameAndCuts() {
        QFETCH(bool, sortedBefore);
        QFETCH(int, column);
        QFETCH(bool, sortedAfter);
        QFETCH(bool, selectionKept);
        // The expected orders come from the library functions the window uses, computed on the
        // same upper-cased sequence.
        const std::string sequence = basepad::testdata::FixtureSequence("pBR322.gb");
        std::vector<EnzymeRow> rows = basepad::EnzymeTableRows();
        basepad::SearchAllRows(rows, basepad::UpperCaseSequence(sequence));
        QStringList tableOrder;
        for (const EnzymeRow& row : rows) tableOrder << QString::fromStdString(row.Name);
        basepad::SortByCuts(rows);
        QStringList cutsOrder;
        for (const EnzymeRow& row : rows) cutsOrder << QString::fromStdString(row.Name);
        // Unless the fixture makes the two orders differ, the test could not tell which sort a
        // click applied.
        QVERIFY(cutsOrder != tableOrder);

        ScriptedPrompts prompts;
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, sequence);
        if (sortedBefore) form->SortEnzymeListsItem->trigger();
        // Both rows are selected after the optional sort, so a sort done beforehand cannot clear
        // them.
        Run(form, prompts, {"select BamH I", "select Alu I"});
        ClickHeader(form, column);
        QCOMPARE(Names(form), sortedAfter ? cutsOrder : tableOrder);
        QStringList selected = SelectedNames(form);
        selected.sort();
        QCOMPARE(selected, selectionKept ? QStringList({"Alu I", "BamH I"}) : QStringList());
    }

    // A second click on the same header reverses the order; the arrow shows
    // the column and the direction; the other columns leave both alone.
    void aSecondHeaderClickReverses() {
        const std::string sequence = basepad::testdata::FixtureSequence("pBR322.gb");
        std::vector<EnzymeRow> rows = basepad::EnzymeTableRows();
        basepad::SearchAllRows(rows, basepad::UpperCaseSequence(sequence));
        QStringList byName;
        // The table order stands for the name order in this test.
        for (const EnzymeRow& row : rows) byName << QString::fromStdString(row.Name);
        basepad::SortByCuts(rows);
        QStringList byCuts;
        for (const EnzymeRow& row : rows) byCuts << QString::fromStdString(row.Name);
        // Takes the list by value, so the originals stay unchanged.
        const auto reversed = [](QStringList list) {
            std::reverse(list.begin(), list.end());
            return list;
        };

        ScriptedPrompts prompts;
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, sequence);
        QHeaderView* header = form->EnzymeView->header();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), -1);  // table order, no arrow yet
        // Traced in order: Cuts twice goes ascending then descending. RE Site keeps that state. RE
        // Name gives ascending then descending. Cutting Position keeps that state. RE Name again
        // returns to ascending.
        struct Step { int column; QStringList order; int arrow; Qt::SortOrder direction; };
        const Step steps[] = {
            {2, byCuts, 2, Qt::AscendingOrder},           {2, reversed(byCuts), 2, Qt::DescendingOrder},
            {1, reversed(byCuts), 2, Qt::DescendingOrder}, {0, byName, 0, Qt::AscendingOrder},           {0, reversed(byName), 0, Qt::DescendingOrder},
            {3, reversed(byName), 0, Qt::DescendingOrder}, {0, byName, 0, Qt::AscendingOrder},
        };
        for (const Step& step : steps) {
            ClickHeader(form, step.column);
            QCOMPARE(Names(form), step.order);
            QCOMPARE(header->sortIndicatorSection(), step.arrow);
            QCOMPARE(header->sortIndicatorOrder(), step.direction);
        }
        // The menu sorts ascending, and says so (cuts ties keep the name order).
        form->SortEnzymeListsItem->trigger();
        // The menu sort gives ascending cuts even after a descending header sort, and it moves the
        // arrow to the Cuts column.
        QCOMPARE(Names(form), byCuts);
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // A 4 Mb text cut a million times: the Cuts column shows all seven digits.
    void theCutsColumnFitsItsLargestCount() {
        std::string sequence;
        sequence.reserve(4000000);
        for (int i = 0; i < 1000000; ++i) sequence += "AGCT";
        ScriptedPrompts prompts;
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, sequence);
        QCOMPARE(QString::fromStdString(Row(form, "Alu I").Cuts), QStringLiteral("1000000"));
        const int width = form->EnzymeView->header()->sectionSize(EnzymeListModel::CutsColumn);
        // The column must fit the text's advance plus 4 px of margin. The width is printed if it
        // is too narrow.
        QVERIFY2(width >= form->EnzymeView->fontMetrics().horizontalAdvance(QStringLiteral("1000000")) + 4,
                 qPrintable(QString::number(width)));
        // A floor of 50 px applies even when the digits are narrower.
        QVERIFY(width >= 50);
    }

    // The save dialogs of the map and of its digest start next to the
    // sequence's file, with a name made from it; an untitled sequence leaves
    // the dialog where it was.
    void saveDialogsStartInTheSequencesFolder() {
        // The fixture is copied into a fresh folder, so the offered paths can only come from the
        // sequence's own file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pBR322.gb"));
        QVERIFY(QFile::copy(Fixture("pBR322.gb"), file));
        Program program;
        program.frame.OpenFiles({file});
        DnaWindow* dna = program.frame.LastDNAForm;
        QCOMPARE(dna->FileName, file);
        dna->RestrictionMapItem->trigger();
        auto* map = qobject_cast<RestrictionMapWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
        QVERIFY(map);
        map->SaveAsItem->trigger();
        // offeredPaths keeps every path suggested by a save dialog, and the last entry is the
        // latest one. The name is the file's base name plus a suffix for each kind of output.
        QCOMPARE(program.prompts.offeredPaths.constLast(), dir.filePath(QStringLiteral("pBR322_map.txt")));
        map->DigestSingleCuttersItem->trigger();
        auto* digest = qobject_cast<DigestWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
        QVERIFY(digest);
        digest->ExportGelItem->trigger();
        QCOMPARE(program.prompts.offeredPaths.constLast(), dir.filePath(QStringLiteral("pBR322_gel.png")));
        digest->SaveAsItem->trigger();
        QCOMPARE(program.prompts.offeredPaths.constLast(), dir.filePath(QStringLiteral("pBR322_fragments.txt")));

        program.frame.NewDnaSequenceItem->trigger();
        program.frame.LastDNAForm->SetSequenceText("GAATTCAAGCTT");
        program.frame.LastDNAForm->RestrictionMapItem->trigger();
        map = qobject_cast<RestrictionMapWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
        map->SaveAsItem->trigger();
        // An untitled sequence offers an empty path.
        QCOMPARE(program.prompts.offeredPaths.constLast(), QString());
    }

    void longPositionListsAreCutInTheCellAndWholeInACopy() {
        ScriptedPrompts prompts;
        StubHost host;
        std::string sequence;
        for (int i = 0; i < 3000; ++i) sequence += "AGCT";
        RestrictionMapWindow* form = OpenMap(host, sequence);
        const EnzymeRow& alu = Row(form, "Alu I");
        QCOMPARE(alu.Cuts, std::string("3000"));
        const QModelIndex cell = form->ListModel->index(RowOf(form, "Alu I"), EnzymeListModel::PositionsColumn);
        const QString shown = cell.data().toString();
        QVERIFY(shown.size() < 1100);
        QVERIFY(shown.startsWith("1,5,9,"));
        // U+2026 is the horizontal ellipsis that ends the shortened cell.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(cell.data(Qt::ToolTipRole).toString().contains("3000 sites in all"));

        form->EnzymeView->selectionModel()->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(form->EnzymeView, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C on the selected row copies the name, the site, the cuts and the untruncated
        // positions, separated by tabs.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString("Alu I\tAGCT\t3000\t" + alu.Positions));
    }

    void addTranslatedSeq_data() {
        QTest::addColumn<QString>("start");  // null: keep the offered value
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("message");
        // A null start or end leaves the offered values, which are 1 and the sequence length 9.
        QTest::newRow("the defaults") << QString() << QString() << true << " M  A  Z" << "";
        // The last codon, TAA, ends at base 9. Its end falls past 8, so only M and A are written.
        QTest::newRow("a codon must end by the end") << "1" << "8" << true << " M  A" << "";
        QTest::newRow("closed without OK") << QString() << QString() << false << "" << "";
        QTest::newRow("start not an integer") << "x1" << "9" << true << "" << "'x1' is not a valid integer value";
        QTest::newRow("end not an integer") << "1" << "9.0" << true << "" << "'9.0' is not a valid integer value";
        // 0 and 100 are clipped to bases 1 and 9, giving the same letters as the defaults.
        QTest::newRow("a region past the ends is clipped") << "0" << "100" << true << " M  A  Z" << "";
        QTest::newRow("an end before the start writes nothing") << "7" << "3" << true << "" << "";
    }
    void addTranslatedSeq() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, accepted);
        QFETCH(QString, letters);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, "ATGGCCTAA");
        QStringList offered;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* trn = qobject_cast<AddTranslationDialog*>(dialog);
            offered = {dialog->windowTitle(), trn->StartEdit->text(), trn->EndEdit->text()};
            // QCOMPARE returns from the function it is in. Wrapping it in a void lambda keeps the
            // hook's int return type valid.
            [&] { QCOMPARE(dialog->parent(), form); }();
            if (!start.isNull()) trn->StartEdit->setText(start);
            if (!end.isNull()) trn->EndEdit->setText(end);
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        form->AddTranslationItem->trigger();
        QCOMPARE(offered, (QStringList{"Add AA Sequence", "1", "9"}));
        // With two name lines, the translation line comes after two blank lines, the ruler and the
        // sequence. value() yields an empty string if that line is missing.
        QCOMPARE(MapText(form).value(4), letters);
        QCOMPARE(prompts.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QCOMPARE(prompts.messages[0].text, message);
    }

    void dividerMovesWithinAFifthOfTheHeight_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("listHeight");
        // A client height of 500 starts with a list of 125.
        QTest::newRow("y 100") << 100 << 100;
        QTest::newRow("y 250") << 250 << 250;
        QTest::newRow("y 400") << 400 << 400;
        // Both 99 and 401 fall outside that range, so the list keeps 125.
        QTest::newRow("y 99 stays") << 99 << 125;
        QTest::newRow("y 401 stays") << 401 << 125;
    }
    void dividerMovesWithinAFifthOfTheHeight() {
        QFETCH(int, y);
        QFETCH(int, listHeight);
        StubHost host;
        RestrictionMapWindow* form = OpenMap(host, "ACGT");
        form->resize(772, 500);
        QCOMPARE(form->EnzymeView->height(), 125);
        // A 2 px divider sits between the two views: 500 - 125 - 2 = 373.
        QCOMPARE(form->MapView->height(), 373);
        // Point (10, 126) lies on the divider, so no child widget sits there. The press lands on
        // the form itself.
        QCOMPARE(form->childAt(10, 126), nullptr);  // the divider is the form's own surface
        QCOMPARE(form->cursor().shape(), Qt::SizeVerCursor);

        QTest::mousePress(form, Qt::LeftButton, {}, QPoint(10, 126));
        QVERIFY(form->Dragging);
        QTest::mouseMove(form, QPoint(10, y));
        QTest::mouseRelease(form, Qt::LeftButton, {}, QPoint(10, y));
        QVERIFY(!form->Dragging);
        QCOMPARE(form->EnzymeView->height(), listHeight);
        // The map view starts just under the divider and takes the rest: for y = 250 it is 500 -
        // 250 - 2 = 248 high.
        QCOMPARE(form->MapView->geometry(), QRect(0, listHeight + 2, 772, 500 - listHeight - 2));
    }

    void eachWindowSizesItsOwnListAndMap() {
        StubHost host;
        RestrictionMapWindow* older = OpenMap(host, "ACGT");
        RestrictionMapWindow* newer = OpenMap(host, "ACGT");
        older->resize(772, 500);
        newer->resize(772, 400);
        // A quarter of 400 is 100, and 400 - 100 - 2 = 298.
        QCOMPARE(newer->EnzymeView->height(), 100);
        QCOMPARE(newer->MapView->height(), 298);

        QTest::mousePress(older, Qt::LeftButton, {}, QPoint(10, 126));
        QTest::mouseMove(older, QPoint(10, 300));
        QTest::mouseRelease(older, Qt::LeftButton, {}, QPoint(10, 300));
        // The drag sets only the older window's list. The newer window keeps 100.
        QCOMPARE(older->EnzymeView->height(), 300);
        QCOMPARE(older->MapView->height(), 198);
        QCOMPARE(newer->EnzymeView->height(), 100);
        older->resize(772, 600);
        // A resize sets the list back to a quarter of the new height, 150 of 600, rather than
        // keeping the dragged 300; 600 - 150 - 2 = 448.
        QCOMPARE(older->EnzymeView->height(), 150);
        QCOMPARE(older->MapView->height(), 448);
        QCOMPARE(newer->MapView->height(), 298);
    }

    void saveAsWritesTheLinesOfTheCommandLineTool_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("cli");
        QTest::newRow("bare map") << QStringList{} << QStringList{"--view", "bare"};
        QTest::newRow("single sites") << QStringList{"single"} << QStringList{"--view", "single"};
        // The step "translate 100 400" matches the tool's "--translate 100-400", and "sort"
        // matches "--sort cuts".
        QTest::newRow("all sites sorted by cuts, with a translation")
            << QStringList{"sort", "all", "translate 100 400"}
            << QStringList{"--view", "all", "--sort", "cuts", "--translate", "100-400"};
    }
    void saveAsWritesTheLinesOfTheCommandLineTool() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, cli);
        QTemporaryDir dir;
        Program program;
        DnaWindow* dna = program.frame.LastDNAForm;
        // The map and the tool read the same fixture, so their lines can be compared one to one.
        QVERIFY(dna->LoadSequenceFile(Fixture("pBR322.gb")));
        dna->RestrictionMapItem->trigger();
        auto* form = qobject_cast<RestrictionMapWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
        Run(form, program.prompts, steps);

        const QString path = dir.filePath("map.txt");
        // The scripted file dialog answers with this path.
        program.prompts.paths = {path};
        form->SaveAsItem->trigger();
        QCOMPARE(program.prompts.fileDialogFilters, QStringList{"Text Files|*.txt|All Files|*.*"});
        QCOMPARE(form->MapSaveDialog.defaultExtension, QStringLiteral("txt"));
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.endsWith("\r\n"));
        // Every '\n' in the file is part of a "\r\n" pair.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QStringList saved = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        // Drops the empty string after the final CRLF.
        saved.removeLast();
        // The fixture path is appended last as the tool's input file.
        QCOMPARE(saved, CliMap(cli << Fixture("pBR322.gb")));

        // Select All and Copy take the same text.
        form->MapView->setFocus();
        QTest::keyClick(form->MapView, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->MapView, Qt::Key_C, Qt::ControlModifier);
        // The clipboard joins the lines with '\n' only, not with CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(), saved.join(QLatin1Char('\n')));
        QVERIFY(program.prompts.messages.isEmpty());
    }

    void aFailedSaveLeavesTheOldFile() {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        StubHost host;
        // 5000 bases make a map well over 4096 bytes, so the size limit below cuts the write part
        // way.
        RestrictionMapWindow* form = OpenMap(host, std::string(5000, 'A'));

        const QString missing = dir.filePath("no/such/map.txt");
        prompts.paths = {missing};
        form->SaveAsItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, "Cannot create file " + missing);
        // A folder that does not exist gives the message and creates no file.
        QVERIFY(!QFile::exists(missing));

        // The disk gives out part way: the file keeps its old contents.
        const QString old = dir.filePath("map.txt");
        QVERIFY(WriteBytes(old, "old map\r\n"));
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the
        // process.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        // Only the soft limit is lowered, to 4096 bytes, so the saved limits can be restored
        // afterwards.
        setrlimit(RLIMIT_FSIZE, &small);
        prompts.paths = {old};
        form->SaveAsItem->trigger();
        // The limit and the signal are restored before any check, since a failing QCOMPARE returns
        // at once and would leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages[1].text, "Cannot create file " + old);
        QCOMPARE(ReadBytes(old), QByteArray("old map\r\n"));
        // Only map.txt remains, so the failed save leaves no other file in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"map.txt"});
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(RestrictionMapWindowTest)
#include "RestrictionMapWindowTest.moc"
