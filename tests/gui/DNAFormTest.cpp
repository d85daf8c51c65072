// The DNA window's own commands: selection labels, Select from ... to ...,
// case, Clear, the Import items and the speed bar.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "app/HelpForm.h"
#include "app/about.h"
#include "documents/DForm.h"
#include "documents/SelForm.h"
#include "widgets/SequenceEditor.h"

namespace {

// Going by the checks below, these are the 1-based first residue, the 1-based last residue (or,
// while dragging, the residue under the pointer) and the length; a selection of offsets 4 to 8
// reads "5", "8", "4".
QStringList SelectionLabels(const TDNAForm* form) {
    return {form->Label4->text(), form->Label6->text(), form->Label8->text()};
}

// The centre of the cell of a 0-based offset, in the editor's viewport.
QPoint CellCentre(const SequenceEditor* editor, std::int64_t offset) {
    const QSize cell = editor->cellSize();
    const int perRow = editor->residuesPerRow();
    // The row is counted from the first visible row, so an offset above it gives a negative row.
    // With 60 per row, offset 125 and first visible row 1, the row is 1 and the column 5, and x is
    // 5 cell widths plus half of one.
    const auto row = static_cast<int>(offset / perRow - editor->firstVisibleRow());
    const auto column = static_cast<int>(offset % perRow);
    return {column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2};
}

}  // namespace

class DNAFormTest : public QObject {
    Q_OBJECT

private slots:
    // QTRY_COMPARE retries, so windows whose deletion is deferred still have time to go before the
    // count must be 0.
    void cleanup() { QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0); }

    void selectionLabelsFollowKeysAndMouse() {
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        SequenceEditor* editor = form->Memo2;
        // A new form with no text shows empty labels.
        QCOMPARE(SelectionLabels(form), (QStringList{"", "", ""}));
        form->SetSequenceText(std::string(300, 'a'));

        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home puts the caret at the start: residue 1 to 1, length 0.
        QCOMPARE(SelectionLabels(form), (QStringList{"1", "1", "0"}));

        // setSelection takes 0-based offsets with the end excluded, so 4 to 8 is residues 5 to 8.
        editor->setSelection(4, 8);
        QTest::keyClick(editor, Qt::Key_Shift);  // any key release refreshes
        QCOMPARE(SelectionLabels(form), (QStringList{"5", "8", "4"}));

        // Dragging shows the residue under the pointer, also on later rows.
        QWidget* viewport = editor->viewport();
        // Two rows below the first and three cells in, so the pointer leaves the first row.
        const std::int64_t farCell = editor->residuesPerRow() * 2 + 3;
        // Presses one pixel inside the left edge of the cell at offset 4, which counts as residue
        // 5.
        QTest::mousePress(viewport, Qt::LeftButton, {}, CellCentre(editor, 4) - QPoint(editor->cellSize().width() / 2 - 1, 0));
        QVERIFY(form->Dragging);
        QCOMPARE(form->Label4->text(), QStringLiteral("5"));
        QTest::mouseMove(viewport, CellCentre(editor, 8));
        QCOMPARE(form->Label6->text(), QStringLiteral("9"));
        QCOMPARE(form->Label8->text(), QStringLiteral("4"));
        QTest::mouseMove(viewport, CellCentre(editor, farCell));
        QCOMPARE(form->Label6->text(), QString::number(farCell + 1));
        // Released over the left half of the cell of residue 9: residues 5 to 8.
        const QPoint leftHalf = CellCentre(editor, 8) - QPoint(editor->cellSize().width() / 2 - 1, 0);
        QTest::mouseMove(viewport, leftHalf);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, leftHalf);
        QVERIFY(!form->Dragging);
        QCOMPARE(SelectionLabels(form), (QStringList{"5", "8", "4"}));

        form->SelectAll1->trigger();
        // Select All on the 300 residues reads 1 to 300, length 300.
        QCOMPARE(SelectionLabels(form), (QStringList{"1", "300", "300"}));
    }

    void selectFromToSelectsResidues_data() {
        // From and To are the typed texts, start and length the expected 0-based selection, and
        // message the expected error, or empty for none.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        QTest::newRow("5 to 8") << "5" << "8" << 4 << 4 << "";
        QTest::newRow("everything") << "1" << "10" << 0 << 10 << "";
        // Leading blanks are skipped and both "$" and "0x" mark hex, so 2 to 3 gives offset 1,
        // length 2.
        QTest::newRow("hex and blanks") << "  $2" << "0x3" << 1 << 2 << "";
        QTest::newRow("To one less than From") << "5" << "4" << 4 << 0 << "";
        // When To is more than one below From, the range runs backwards: 5 down to 2 selects
        // offset 2, length 2.
        QTest::newRow("To smaller still: backwards") << "5" << "2" << 2 << 2 << "";
        // A From past the 10 residues ends as an empty selection at the end, offset 10.
        QTest::newRow("From past the end") << "20" << "25" << 10 << 0 << "";
        // When From fails, the earlier selection (offset 9, length 1) stays.
        QTest::newRow("bad From") << "abc" << "5" << 9 << 1 << "'abc' is not a valid integer value";
        // When only To fails, the caret still moves to From with nothing selected, while the
        // labels keep their old values.
        QTest::newRow("bad To") << "3" << "" << 2 << 0 << "'' is not a valid integer value";
        // One past the largest 32-bit int is refused the same way.
        QTest::newRow("beyond 32 bits") << "1" << "2147483648" << 0 << 0
                                        << "'2147483648' is not a valid integer value";
    }

    void selectFromToSelectsResidues() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, message);
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        form->SetSequenceText("ACGTACGTAC");
        // The selection that the failing rows are checked against.
        form->Memo2->setSelection(9, 10);
        form->UpdateSelectionInfo();
        const QStringList labelsBefore = SelectionLabels(form);
        int dialogs = 0;
        program.prompts.onDialog = [&](QDialog* dialog) {
            auto* select = qobject_cast<TSelect*>(dialog);
            // Counts every dialog shown, so a second prompt or an unexpected dialog shows up in
            // the count.
            ++dialogs;
            if (!select) return int(QDialog::Rejected);
            // A fresh dialog every time.
            if (!select->Edit1->text().isEmpty() || !select->Edit2->text().isEmpty()) return int(QDialog::Rejected);
            select->Edit1->setText(from);
            select->Edit2->setText(to);
            return int(QDialog::Accepted);
        };
        form->Selectfromto1->trigger();
        QCOMPARE(dialogs, 1);
        QCOMPARE(form->Memo2->selectionStart(), start);
        QCOMPARE(form->Memo2->selectionLength(), length);
        if (message.isEmpty()) {
            QVERIFY(program.prompts.messages.isEmpty());
            // The labels follow the new selection: start 4 reads "5".
            QCOMPARE(form->Label4->text(), QString::number(start + 1));
            QCOMPARE(form->Label8->text(), QString::number(length));
        } else {
            QCOMPARE(program.prompts.messages.size(), 1);
            QCOMPARE(program.prompts.messages[0].text, message);
            QCOMPARE(SelectionLabels(form), labelsBefore);
        }

        // Closed by its close box: nothing changes.
        program.prompts.onDialog = [](QDialog*) { return int(QDialog::Rejected); };
        form->Selectfromto1->trigger();
        QCOMPARE(form->Memo2->selectionStart(), start);
    }

    void selectFromToBringsTheSelectionIntoView_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("shownResidue");  // must be on a visible row
        QTest::newRow("short, far down") << 80'000 << 80'010 << 80'000;
        // A range longer than the window shows its start, not its end.
        QTest::newRow("longer than the window: its start") << 50'000 << 90'000 << 50'000;
        QTest::newRow("back near the top") << 5 << 8 << 5;
    }

    void selectFromToBringsTheSelectionIntoView() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, shownResidue);
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        form->SetSequenceText(std::string(100'000, 'A'));
        // Starting mid-text means both the far-down ranges and the one near the top need a scroll.
        form->Memo2->setFirstVisibleRow(form->Memo2->rowCount() / 2);
        program.prompts.onDialog = [&](QDialog* dialog) {
            auto* select = qobject_cast<TSelect*>(dialog);
            select->Edit1->setText(QString::number(from));
            select->Edit2->setText(QString::number(to));
            return int(QDialog::Accepted);
        };
        form->Selectfromto1->trigger();
        // shownResidue is 1-based: residue 80,000 is offset 79,999 and lies on row 79,999 /
        // residuesPerRow.
        const std::int64_t row = (shownResidue - 1) / form->Memo2->residuesPerRow();
        const std::int64_t first = form->Memo2->firstVisibleRow();
        QVERIFY2(row >= first && row < first + form->Memo2->visibleRows(),
                 qPrintable(QStringLiteral("row %1, first %2").arg(row).arg(first)));
    }

    void selectionDialogShowsItsTextsWhole() {
        TSelect dialog;
        dialog.show();
        // Checks a minimum size of 425 by 125, and that each child is at least as wide as its size
        // hint and lies wholly inside the dialog.
        QVERIFY(dialog.width() >= 425 && dialog.height() >= 125);
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
            QVERIFY2(dialog.rect().contains(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size())),
                     qPrintable(widget->objectName()));
        }
        // Nothing overlaps: the label ends before its field begins.
        QVERIFY(dialog.Label1->geometry().right() < dialog.Edit1->geometry().left());
        QVERIFY(dialog.Label2->geometry().right() < dialog.Edit2->geometry().left());
    }

    void caseCommandsChangeSelectionOrWholeText_data() {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("after");
        // from and to both 0 select nothing, and then the whole text changes case.
        QTest::newRow("upper, whole text") << true << 0 << 0 << QByteArray("ACGTN");
        // Offsets 1 to 3 of "acgtn" become upper case: "aCGtn".
        QTest::newRow("upper, selection") << true << 1 << 3 << QByteArray("aCGtn");
        QTest::newRow("lower, whole text") << false << 0 << 0 << QByteArray("acgtn");
        QTest::newRow("lower, selection") << false << 3 << 5 << QByteArray("acgtn");
    }

    void caseCommandsChangeSelectionOrWholeText() {
        QFETCH(bool, upper);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, after);
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        // Each case starts from text in which the change is visible: all lower for upper case,
        // "acgTN" for lower case.
        form->SetSequenceText(upper ? "acgtn" : "acgTN");
        form->Memo2->setSelection(from, to);
        (upper ? form->TOUPPERCASE1 : form->tolowercase1)->trigger();
        QCOMPARE(QByteArray::fromStdString(form->Memo2->text()), after);
    }

    void clearLeavesTheClipboardAlone() {
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        // The clipboard holds "TT", so the later paste shows whether Clear copied anything.
        QGuiApplication::clipboard()->setText(QStringLiteral("TT"));
        form->SetSequenceText("ACGTAC");
        form->Clear1->trigger();  // nothing selected: nothing happens
        QCOMPARE(form->Memo2->text(), "ACGTAC");
        form->Memo2->setSelection(1, 3);
        form->Clear1->trigger();
        // Removing offsets 1 to 3, "CG", from "ACGTAC" leaves "ATAC", and Label2 then shows its
        // length, 4.
        QCOMPARE(form->Memo2->text(), "ATAC");
        QCOMPARE(form->Label2->text(), QStringLiteral("4"));
        // Paste by the menu's own key, Ctrl+P.
        program.frame.activateWindow();
        // The shortcut reaches the editor only while the frame is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&program.frame));
        form->Memo2->setFocus();
        QTest::keyClick(form->Memo2, Qt::Key_P, Qt::ControlModifier);
        // The caret sits at offset 1 after Clear, so pasting "TT" gives "ATTTAC", which shows
        // Clear left the clipboard alone.
        QCOMPARE(form->Memo2->text(), "ATTTAC");
    }

    void importItemsAndSpeedButtonsRunTheFrameCommands() {
        Program program;
        TDNAForm* form = program.frame.LastDNAForm;
        // Each import item opens the frame's file dialog with the frame's own OpenDialog1 filter,
        // three times in all.
        for (QAction* import : {form->Genebank1, form->FastaFormat1, form->DNAStar1}) import->trigger();
        QCOMPARE(program.prompts.fileDialogFilters,
                 QStringList(3, program.frame.OpenDialog1.filter));

        const QStringList tips = {"New", "Open", "Save As", "Print", "Exit", "Undo", "Cut", "Copy", "Paste", "Help"};
        const QList<QToolButton*> buttons = {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3,
                                             form->SpeedButton4, form->SpeedButton5, form->SpeedButton6,
                                             form->SpeedButton7, form->SpeedButton8, form->SpeedButton9,
                                             form->SpeedButton10};
        // The tooltips in button order, first to tenth.
        for (int i = 0; i < buttons.size(); ++i) QCOMPARE(buttons[i]->toolTip(), tips[i]);
        QVERIFY(form->SpeedButton4->isEnabled());

        // "?" opens the user guide; About stays in the Help menu.
        int aboutShown = 0;
        program.prompts.onDialog = [&](QDialog* dialog) {
            aboutShown += qobject_cast<TForm1*>(dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        form->SpeedButton10->click();
        QCOMPARE(aboutShown, 0);
        auto* help = program.frame.findChild<THelpForm*>();
        QVERIFY(help && help->isVisible());
        form->SpeedButton1->click();
        // SpeedButton1 is New: a fresh DNA window becomes the frame's LastDNAForm.
        QCOMPARE(program.frame.LastDNAForm->windowTitle(), QStringLiteral("DNA->Untitled"));
        QVERIFY(program.frame.LastDNAForm != form);
    }

    // The window reaches the frame only through its host.
    void windowRunsAgainstAStubHost() {
        ScriptedPrompts prompts;
        StubHost host;
        // The window is created by the stub host, with no frame at all.
        auto* form = qobject_cast<TDNAForm*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form);
        form->Genebank1->trigger();
        form->SpeedButton10->click();
        form->SpeedButton5->click();
        form->SpeedButton1->click();
        // Import, help and Exit each reach the host once; New adds a second window next to this
        // one.
        QCOMPARE(host.opened, std::vector<basepad::SequenceKind>{basepad::SequenceKind::DNA});
        QCOMPARE(host.helps, 1);
        QCOMPARE(host.exits, 1);
        QCOMPARE(host.windows.size(), 2);
    }
};

QTEST_MAIN(DNAFormTest)
#include "DNAFormTest.moc"
