// The DNA window's own commands: selection labels, Select from ... to ...,
// case, Clear, the Import items and the speed bar.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "app/HelpWindow.h"
#include "app/AboutBox.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/SelectRangeDialog.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// Returns From, To and Length in that order. Every expected list below follows this order.
QStringList SelectionLabels(const DnaWindow* form) {
    return {form->FromValue->text(), form->ToValue->text(), form->SelectionLengthValue->text()};
}

// The centre of the cell of a 0-based offset, in the editor's viewport.
QPoint CellCentre(const SequenceEditor* editor, std::int64_t offset) {
    // The row is counted from the first visible row. For example, with 60 residues per row, offset
    // 125 and first row 0, the cell is row 2, column 5, and the point is (5w + w/2, 2h + h/2).
    const QSize cell = editor->cellSize();
    const int perRow = editor->residuesPerRow();
    const auto row = static_cast<int>(offset / perRow - editor->firstVisibleRow());
    const auto column = static_cast<int>(offset % perRow);
    return {column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2};
}

}  // namespace

class DnaWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void selectionLabelsFollowKeysAndMouse() {
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        SequenceEditor* editor = form->Editor;
        // A new empty window shows all three labels blank.
        QCOMPARE(SelectionLabels(form), (QStringList{"", "", ""}));
        form->SetSequenceText(std::string(300, 'a'));

        // With only a caret at the start, From and To both read 1 and Length reads 0.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(SelectionLabels(form), (QStringList{"1", "1", "0"}));

        // Offsets 4 to 7 are selected, shown 1-based as 5 to 8 with length 4.
        editor->setSelection(4, 8);
        QTest::keyClick(editor, Qt::Key_Shift);  // any key release refreshes
        QCOMPARE(SelectionLabels(form), (QStringList{"5", "8", "4"}));

        // Dragging shows the residue under the pointer, also on later rows.
        QWidget* viewport = editor->viewport();
        const std::int64_t farCell = editor->residuesPerRow() * 2 + 3;
        // Presses one pixel inside the left edge of offset 4's cell.
        QTest::mousePress(viewport, Qt::LeftButton, {}, CellCentre(editor, 4) - QPoint(editor->cellSize().width() / 2 - 1, 0));
        QVERIFY(form->Dragging);
        QCOMPARE(form->FromValue->text(), QStringLiteral("5"));
        // While dragging, To shows the 1-based residue under the pointer (offset 8 gives 9).
        // Length is the offset difference, 8 − 4 = 4.
        QTest::mouseMove(viewport, CellCentre(editor, 8));
        QCOMPARE(form->ToValue->text(), QStringLiteral("9"));
        QCOMPARE(form->SelectionLengthValue->text(), QStringLiteral("4"));
        // The cell two rows further down shows 2 × residuesPerRow + 4.
        QTest::mouseMove(viewport, CellCentre(editor, farCell));
        QCOMPARE(form->ToValue->text(), QString::number(farCell + 1));
        // Released over the left half of the cell of residue 9: residues 5 to 8.
        const QPoint leftHalf = CellCentre(editor, 8) - QPoint(editor->cellSize().width() / 2 - 1, 0);
        QTest::mouseMove(viewport, leftHalf);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, leftHalf);
        QVERIFY(!form->Dragging);
        QCOMPARE(SelectionLabels(form), (QStringList{"5", "8", "4"}));

        // Select All covers residues 1 to 300.
        form->SelectAllItem->trigger();
        QCOMPARE(SelectionLabels(form), (QStringList{"1", "300", "300"}));
    }

    void selectFromToSelectsResidues_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        QTest::newRow("5 to 8") << "5" << "8" << 4 << 4 << "";
        QTest::newRow("everything") << "1" << "10" << 0 << 10 << "";
        // Leading blanks are skipped, and $ and 0x read as hex. 2 and 3 select offset 1 with
        // length 2.
        QTest::newRow("hex and blanks") << "  $2" << "0x3" << 1 << 2 << "";
        // To one below From leaves an empty selection at From's offset, 4.
        QTest::newRow("To one less than From") << "5" << "4" << 4 << 0 << "";
        // 5 and 2 give start 2 and length 2.
        QTest::newRow("To smaller still: backwards") << "5" << "2" << 2 << 2 << "";
        // A range past the 10-base text collapses to an empty selection at the end, offset 10.
        QTest::newRow("From past the end") << "20" << "25" << 10 << 0 << "";
        // After the error the selection stays at start 9, length 1, as set before the command.
        QTest::newRow("bad From") << "abc" << "5" << 9 << 1 << "'abc' is not a valid integer value";
        // An empty To is reported. The row expects start 2 and length 0 afterwards, while the
        // labels keep their old values.
        QTest::newRow("bad To") << "3" << "" << 2 << 0 << "'' is not a valid integer value";
        // 2147483648 is one past the largest signed 32-bit value, so it is rejected.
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
        DnaWindow* form = program.frame.LastDNAForm;
        form->SetSequenceText("ACGTACGTAC");
        // Residue 10 is selected beforehand, so the rejected rows show what the command leaves in
        // place.
        form->Editor->setSelection(9, 10);
        form->UpdateSelectionInfo();
        const QStringList labelsBefore = SelectionLabels(form);
        int dialogs = 0;
        // The return value of onDialog becomes the dialog's result. Counting the calls shows that
        // the command opens exactly one dialog.
        program.prompts.onDialog = [&](QDialog* dialog) {
            auto* select = qobject_cast<SelectRangeDialog*>(dialog);
            ++dialogs;
            if (!select) return int(QDialog::Rejected);
            // A fresh dialog every time.
            if (!select->FromEdit->text().isEmpty() || !select->ToEdit->text().isEmpty()) return int(QDialog::Rejected);
            select->FromEdit->setText(from);
            select->ToEdit->setText(to);
            return int(QDialog::Accepted);
        };
        form->SelectRangeItem->trigger();
        QCOMPARE(dialogs, 1);
        QCOMPARE(form->Editor->selectionStart(), start);
        QCOMPARE(form->Editor->selectionLength(), length);
        if (message.isEmpty()) {
            QVERIFY(program.prompts.messages.isEmpty());
            // On success From shows start + 1 and Length shows the length.
            QCOMPARE(form->FromValue->text(), QString::number(start + 1));
            QCOMPARE(form->SelectionLengthValue->text(), QString::number(length));
        } else {
            QCOMPARE(program.prompts.messages.size(), 1);
            QCOMPARE(program.prompts.messages[0].text, message);
            // On error the labels still describe the old selection.
            QCOMPARE(SelectionLabels(form), labelsBefore);
        }

        // Closed by its close box: nothing changes.
        program.prompts.onDialog = [](QDialog*) { return int(QDialog::Rejected); };
        // The dialog is rejected, so the selection from the first run stays.
        form->SelectRangeItem->trigger();
        QCOMPARE(form->Editor->selectionStart(), start);
    }

    void selectFromToBringsTheSelectionIntoView_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("shownResidue");  // must be on a visible row
        // The text is scrolled to its middle first, so both far-down and near-top targets need a
        // scroll.
        QTest::newRow("short, far down") << 80'000 << 80'010 << 80'000;
        QTest::newRow("longer than the window: its start") << 50'000 << 90'000 << 50'000;
        QTest::newRow("back near the top") << 5 << 8 << 5;
    }

    void selectFromToBringsTheSelectionIntoView() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, shownResidue);
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        form->SetSequenceText(std::string(100'000, 'A'));
        form->Editor->setFirstVisibleRow(form->Editor->rowCount() / 2);
        program.prompts.onDialog = [&](QDialog* dialog) {
            auto* select = qobject_cast<SelectRangeDialog*>(dialog);
            select->FromEdit->setText(QString::number(from));
            select->ToEdit->setText(QString::number(to));
            return int(QDialog::Accepted);
        };
        form->SelectRangeItem->trigger();
        // The 0-based row of a 1-based residue is (residue − 1) / residuesPerRow. It is visible
        // when it lies in [first, first + visibleRows).
        const std::int64_t row = (shownResidue - 1) / form->Editor->residuesPerRow();
        const std::int64_t first = form->Editor->firstVisibleRow();
        QVERIFY2(row >= first && row < first + form->Editor->visibleRows(),
                 qPrintable(QStringLiteral("row %1, first %2").arg(row).arg(first)));
    }

    void selectionDialogShowsItsTextsWhole() {
        SelectRangeDialog dialog;
        dialog.show();
        // The shown dialog is at least 425 by 125.
        QVERIFY(dialog.width() >= 425 && dialog.height() >= 125);
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // Each child is at least as wide as its size hint and lies wholly inside the dialog,
            // placed from its own origin mapped into the dialog.
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
            QVERIFY2(dialog.rect().contains(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size())),
                     qPrintable(widget->objectName()));
        }
        // Nothing overlaps: the label ends before its field begins.
        QVERIFY(dialog.FromLabel->geometry().right() < dialog.FromEdit->geometry().left());
        QVERIFY(dialog.ToLabel->geometry().right() < dialog.ToEdit->geometry().left());
    }

    void caseCommandsChangeSelectionOrWholeText_data() {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("after");
        // setSelection(0, 0) selects nothing, so the command changes the whole text.
        QTest::newRow("upper, whole text") << true << 0 << 0 << QByteArray("ACGTN");
        // Offsets 1 and 2 of acgtn become upper case, giving aCGtn.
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
        DnaWindow* form = program.frame.LastDNAForm;
        // Lower-case rows start from acgTN, so there is something to lower.
        form->SetSequenceText(upper ? "acgtn" : "acgTN");
        form->Editor->setSelection(from, to);
        (upper ? form->ToUpperCaseItem : form->ToLowerCaseItem)->trigger();
        QCOMPARE(QByteArray::fromStdString(form->Editor->text()), after);
    }

    void clearLeavesTheClipboardAlone() {
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        // The clipboard holds TT before Clear, to show that Clear neither copies into it nor
        // empties it.
        QGuiApplication::clipboard()->setText(QStringLiteral("TT"));
        form->SetSequenceText("ACGTAC");
        form->ClearItem->trigger();  // nothing selected: nothing happens
        QCOMPARE(form->Editor->text(), "ACGTAC");
        form->Editor->setSelection(1, 3);
        form->ClearItem->trigger();
        // Offsets 1 and 2, CG, are removed, and the length label follows.
        QCOMPARE(form->Editor->text(), "ATAC");
        QCOMPARE(form->LengthValue->text(), QStringLiteral("4"));
        // Paste by the menu's own key, Ctrl+P.
        program.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.frame));
        form->Editor->setFocus();
        QTest::keyClick(form->Editor, Qt::Key_P, Qt::ControlModifier);
        // TT from the untouched clipboard is inserted at offset 1, where Clear left the caret.
        QCOMPARE(form->Editor->text(), "ATTTAC");
    }

    void importItemsAndSpeedButtonsRunTheFrameCommands() {
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        // Each import item opens the frame's file dialog, so three triggers record the frame's
        // filter three times.
        for (QAction* import : {form->GenBankItem, form->FastaFormatItem, form->DnaStarItem}) import->trigger();
        QCOMPARE(program.prompts.fileDialogFilters,
                 QStringList(3, program.frame.OpenDialog.filter));

        const QStringList tips = {"New", "Open", "Save As", "Print", "Exit", "Undo", "Cut", "Copy", "Paste", "Help"};
        const QList<QToolButton*> buttons = {form->NewButton, form->OpenButton, form->SaveAsButton,
                                             form->PrintButton, form->ExitButton, form->UndoButton,
                                             form->CutButton, form->CopyButton, form->PasteButton,
                                             form->HelpButton};
        // Each tooltip is compared with the button at the same position.
        for (int i = 0; i < buttons.size(); ++i) QCOMPARE(buttons[i]->toolTip(), tips[i]);
        QVERIFY(form->PrintButton->isEnabled());

        // "?" opens the user guide; About stays in the Help menu.
        int aboutShown = 0;
        program.prompts.onDialog = [&](QDialog* dialog) {
            // Counts only About boxes among the dialogs shown.
            aboutShown += qobject_cast<AboutBox*>(dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        form->HelpButton->click();
        QCOMPARE(aboutShown, 0);
        // The Help button opens a HelpWindow owned by the frame rather than the About box.
        auto* help = program.frame.findChild<HelpWindow*>();
        QVERIFY(help && help->isVisible());
        form->NewButton->click();
        // New opens a fresh untitled DNA window.
        QCOMPARE(program.frame.LastDNAForm->windowTitle(), QStringLiteral("DNA->Untitled"));
        QVERIFY(program.frame.LastDNAForm != form);
    }

    // The window reaches the frame only through its host.
    void windowRunsAgainstAStubHost() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form);
        form->GenBankItem->trigger();
        form->HelpButton->click();
        form->ExitButton->click();
        form->NewButton->click();
        // The window sends these commands to the host. The GenBank import records one DNA open,
        // Help and Exit bump their counters, and New adds a second window.
        QCOMPARE(host.opened, std::vector<basepad::SequenceKind>{basepad::SequenceKind::DNA});
        QCOMPARE(host.helps, 1);
        QCOMPARE(host.exits, 1);
        QCOMPARE(host.windows.size(), 2);
    }
};

QTEST_MAIN(DnaWindowTest)
#include "DnaWindowTest.moc"
