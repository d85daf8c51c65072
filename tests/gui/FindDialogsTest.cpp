// The Find dialogs of the DNA window (motifs and ORFs) and of the protein
// window: hits selected in their own window, misses and their texts, the
// resume order of Find Next, and dialogs that go with their window.
#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "analysis/ui/FindDnaDialog.h"
#include "analysis/ui/FindProteinDialog.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// The newest Find dialog of a window.
SearchDialog* NewestDialog(QWidget* form) {
    // The last direct child dialog of the window, or nullptr when it has none. Dialogs nested
    // deeper are not searched. The Cancel check at the end of findAndFindNext relies on the
    // nullptr to see that the dialog has gone.
    const auto dialogs = form->findChildren<SearchDialog*>(Qt::FindDirectChildrenOnly);
    return dialogs.isEmpty() ? nullptr : dialogs.back();
}

// After a press: the window's labels "From To Length", or the message and its
// caption.
QString Outcome(const SequenceWindow* form, const ScriptedPrompts& prompts, qsizetype messagesBefore) {
    // A message added since messagesBefore wins, and reads "text|caption", like the kNo...
    // constants below. Otherwise the result is the three selection labels joined by spaces. For
    // example, a six-letter hit from base 3 gives "3 8 6", and an empty selection at base 2 gives
    // "2 2 0".
    if (prompts.messages.size() > messagesBefore)
        return prompts.messages.back().text + u'|' + prompts.messages.back().caption;
    return form->FromValue->text() + u' ' + form->ToValue->text() + u' ' + form->SelectionLengthValue->text();
}

const QString kNoMatch = QStringLiteral("No match found!|Search results...");
const QString kNoMoreMatch = QStringLiteral("No more match found!|Search results...");
const QString kNoOrf = QStringLiteral("No ORF found!|Search results...");
const QString kNoMoreOrf = QStringLiteral("No more ORF found!|Search results...");

}  // namespace

// Each test builds its own ScriptedPrompts and StubHost. Messages are then recorded in
// prompts.messages instead of being shown, and windows come from host.NewSequenceForm.
class FindDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and after every data row, so a window left open by one row
    // fails that row and not a later one.
    void cleanup() { CheckNoWindowLeft(); }

    void findAndFindNext_data() {
        QTest::addColumn<QString>("window");   // "DNA" or "Protein"
        QTest::addColumn<QString>("command");  // "FindItem" or "FindOrfItem"
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("typed");    // typed over what the dialog opened with, unless null
        QTest::addColumn<QString>("presses");  // F = Find, N = Find Next
        QTest::addColumn<QStringList>("outcomes");

        // A null QString: findAndFindNext types only when typed is not null. An empty literal ""
        // is different, because it types an empty motif over the field.
        const QString keep;  // leave the field as the command filled it
        QTest::newRow("upper-case bases match a lower-case motif")
            << "DNA" << "FindItem" << "ccGAATTCgg" << "gaattc" << "F" << QStringList{"3 8 6"};
        QTest::newRow("mixed-case bases never match")
            << "DNA" << "FindItem" << "ccGAAttc" << "gaattc" << "F" << QStringList{kNoMatch};
        // AA in AAAA hits at bases 1, 2 and 3, each one base after the last start, so overlaps
        // count. The fourth press misses. Find (F) then starts over from base 1, while Find Next
        // goes on from the last hit.
        QTest::newRow("overlapping matches one after the other")
            << "DNA" << "FindItem" << "AAAA" << "AA" << "FNNNF"
            << QStringList{"1 2 2", "2 3 2", "3 4 2", kNoMoreMatch, "1 2 2"};
        // After the miss, a further Find Next still misses rather than wrapping or starting over.
        QTest::newRow("a miss keeps the selection and the resume point")
            << "DNA" << "FindItem" << "AAAA" << "AA" << "FNNNN" << QStringList{"1 2 2", "2 3 2", "3 4 2", kNoMoreMatch,
                                                                         kNoMoreMatch};
        QTest::newRow("motif at the very end") << "DNA" << "FindItem" << "ACGT" << "GT" << "F" << QStringList{"3 4 2"};
        QTest::newRow("motif as long as the sequence")
            << "DNA" << "FindItem" << "ACGT" << "acgt" << "F" << QStringList{"1 4 4"};
        QTest::newRow("motif longer than the sequence")
            << "DNA" << "FindItem" << "ACGT" << "ACGTA" << "FN" << QStringList{kNoMatch, kNoMoreMatch};
        QTest::newRow("Find Next on a fresh dialog searches like Find")
            << "DNA" << "FindItem" << "ccAAcc" << "aa" << "N" << QStringList{"3 4 2"};
        // An empty motif gives a zero-length selection, where From equals To and the length is 0.
        // Each Find Next moves it one base to the right.
        QTest::newRow("empty motif moves the caret one base per Find Next")
            << "DNA" << "FindItem" << "ACG" << "" << "FNN" << QStringList{"1 1 0", "2 2 0", "3 3 0"};
        QTest::newRow("any motif in an empty sequence")
            << "DNA" << "FindItem" << "" << "A" << "F" << QStringList{kNoMatch};
        QTest::newRow("letters outside the alphabet")
            << "DNA" << "FindItem" << "ACGTN" << "x*?\u00e9" << "F" << QStringList{kNoMatch};
        QTest::newRow("N matches only N") << "DNA" << "FindItem" << "ACGtnA" << "tn" << "F" << QStringList{"4 5 2"};
        // The motif is built as 10,000 letters A, far longer than the four-base sequence.
        QTest::newRow("a pasted 10,000-letter motif")
            << "DNA" << "FindItem" << "ACGT" << QString(10000, u'A') << "FN" << QStringList{kNoMatch, kNoMoreMatch};

        // ATG starts at base 3, and the stop TAG ends at base 11, so the length is 11 - 3 + 1 = 9.
        QTest::newRow("ORF in frame 3") << "DNA" << "FindOrfItem" << "ccATGAAATAGcc" << keep << "F"
                                        << QStringList{"3 11 9"};
        QTest::newRow("start right before a stop") << "DNA" << "FindOrfItem" << "ATGTAA" << keep << "F"
                                                   << QStringList{"1 6 6"};
        // The ORF from the first ATG (1..9) and the one from the inner ATG (4..9) share the stop
        // TAA. Both are reported, the outer one first.
        QTest::newRow("nested start ends at the same stop")
            << "DNA" << "FindOrfItem" << "ATGATGTAA" << keep << "FNN" << QStringList{"1 9 9", "4 9 6", kNoMoreOrf};
        QTest::newRow("no stop after the start") << "DNA" << "FindOrfItem" << "ATGAAAAAA" << keep << "FN"
                                                 << QStringList{kNoOrf, kNoMoreOrf};
        // The hits begin at bases 2, 9 and 15, which are frames 2, 3 and 3 by ((start - 1) mod 3)
        // + 1. The last one is all lower case, atg...tga.
        QTest::newRow("frames in order, lower case too")
            << "DNA" << "FindOrfItem" << "gATGTAAcATGTAGatgtga" << keep << "FNNN"
            << QStringList{"2 7 6", "9 14 6", "15 20 6", kNoMoreOrf};
        // ATG at base 10 is frame 1, since (10 - 1) mod 3 = 0. ATG at base 2 is frame 2. Frame 1
        // is searched first, so 10..15 comes before 2..7.
        QTest::newRow("frame 1 before frame 2 further left")
            << "DNA" << "FindOrfItem" << "cATGTAAccATGTAA" << keep << "FN" << QStringList{"10 15 6", "2 7 6"};
        QTest::newRow("mixed-case start codon") << "DNA" << "FindOrfItem" << "AtGTAA" << keep << "F"
                                                << QStringList{kNoOrf};
        QTest::newRow("empty sequence holds no ORF") << "DNA" << "FindOrfItem" << "" << keep << "F"
                                                     << QStringList{kNoOrf};
        QTest::newRow("typing over the marker searches a motif")
            << "DNA" << "FindOrfItem" << "ATGATGTAA" << "atg" << "FN" << QStringList{"1 3 3", "4 6 3"};
        // The reverse case: typing the marker into a plain Find dialog searches ORFs. ATG at base
        // 3 with the stop TAA gives 3..8.
        QTest::newRow("typing the marker searches ORFs")
            << "DNA" << "FindItem" << "ccATGTAA" << "To find ORF???" << "F" << QStringList{"3 8 6"};

        QTest::newRow("protein motif in lower case")
            << "Protein" << "FindItem" << "MKTAYIAKQR" << "kqr" << "F" << QStringList{"8 10 3"};
        QTest::newRow("protein overlapping matches")
            << "Protein" << "FindItem" << "MKKKA" << "KK" << "FNN" << QStringList{"2 3 2", "3 4 2", kNoMoreMatch};
        QTest::newRow("protein motif at the end") << "Protein" << "FindItem" << "MKTA" << "TA" << "F"
                                                  << QStringList{"3 4 2"};
        // In a protein window the marker text is an ordinary motif that does not occur, so both
        // presses miss.
        QTest::newRow("the ORF marker is a plain motif in protein")
            << "Protein" << "FindItem" << "MATGTAAZ" << "To find ORF???" << "FN" << QStringList{kNoMatch, kNoMoreMatch};
    }

    void findAndFindNext() {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(QString, sequence);
        QFETCH(QString, typed);
        QFETCH(QString, presses);
        QFETCH(QStringList, outcomes);

        ScriptedPrompts prompts;
        StubHost host;
        // The "window" column picks the kind of sequence window, and with it the kind of Find
        // dialog that the command opens.
        SequenceWindow* form = host.NewSequenceForm(window == "DNA" ? basepad::SequenceKind::DNA
                                                                   : basepad::SequenceKind::Protein);
        form->Editor->resetText(sequence.toStdString());
        // The action is looked up by object name, so the "command" column can name either the
        // motif or the ORF command.
        QAction* action = form->findChild<QAction*>(command);
        QVERIFY(action && action->isEnabled());
        action->trigger();
        SearchDialog* dialog = NewestDialog(form);
        QVERIFY(dialog);
        // A DNA window must open a FindDnaDialog, and a protein window a dialog that is not one.
        QCOMPARE(qobject_cast<FindDnaDialog*>(dialog) != nullptr, window == "DNA");
        QVERIFY(dialog->isVisible() && !dialog->isModal());
        QCOMPARE(dialog->windowType(), Qt::Tool);  // above the frame
        // The ORF command opens the dialog with the marker text already in the field. The motif
        // command opens it empty.
        QCOMPARE(dialog->FindEdit->text(), command == "FindOrfItem" ? QStringLiteral("To find ORF???") : QString());
        if (!typed.isNull()) dialog->FindEdit->setText(typed);

        for (qsizetype i = 0; i < presses.size(); ++i) {
            // The count is taken before every press, so Outcome only looks at a message that this
            // press added.
            const qsizetype before = prompts.messages.size();
            QTest::mouseClick(presses[i] == u'F' ? dialog->FindButton : dialog->FindNextButton, Qt::LeftButton);
            QCOMPARE(Outcome(form, prompts, before), outcomes[i]);
        }
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        // QTRY_VERIFY keeps processing events until the dialog is gone, so the check also holds if
        // the dialog is removed only after the click's events are handled.
        QTRY_VERIFY(!NewestDialog(form));
    }

    // Dialogs keep their own resume state and select in their own window,
    // which comes forward and scrolls to the hit.
    void dialogsWorkOnTheirOwnWindow() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* genome = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        // 200,000 bases with two hits: upper case at offset 1000, which is base 1001, and lower
        // case at offset 150000, which is base 150001.
        std::string text(200000, 'c');
        text.replace(1000, 6, "GAATTC");
        text.replace(150000, 6, "gaattc");
        genome->Editor->resetText(text);
        genome->FindItem->trigger();
        SearchDialog* first = NewestDialog(genome);
        // A second trigger opens a second dialog for the same window instead of reusing the first
        // one.
        genome->FindItem->trigger();
        SearchDialog* second = NewestDialog(genome);
        QVERIFY(first != second);
        auto* other = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        // This window also holds the motif. The test later checks that nothing here was selected
        // by the other window's dialogs.
        other->Editor->resetText("GAATTC");
        other->SetModified(false);

        first->FindEdit->setText("GAATTC");
        second->FindEdit->setText("GAATTC");
        QTest::mouseClick(first->FindButton, Qt::LeftButton);
        // Find selects base 1001. Find Next goes on from there to the lower-case hit at 150001.
        QTest::mouseClick(first->FindNextButton, Qt::LeftButton);
        QCOMPARE(genome->FromValue->text(), QStringLiteral("150001"));
        // The hit's row, counted from zero. The two checks below require it to lie between the
        // first visible row and the last one. max(1, ...) keeps that range at least one row wide
        // when visibleRows() reports 0.
        const std::int64_t row = 150000 / genome->Editor->residuesPerRow();
        QVERIFY(genome->Editor->firstVisibleRow() <= row);
        QVERIFY(row < genome->Editor->firstVisibleRow() + std::max(1, genome->Editor->visibleRows()));
        // The second dialog starts from its own state.
        QTest::mouseClick(second->FindNextButton, Qt::LeftButton);
        QCOMPARE(genome->FromValue->text(), QStringLiteral("1001"));
        QCOMPARE(other->Editor->selectionLength(), 0);
        QVERIFY(prompts.messages.isEmpty());
        // Searching and selecting must not mark the document as modified.
        QVERIFY(!genome->IsModified());
    }

    // Both strands and IUPAC codes: off in a new dialog, so the plain search
    // stays; on, a reverse-strand hit selects its bases and the status line
    // names the strand. The protein dialog has neither.
    void bothStrandsAndIupacCodes() {
        ScriptedPrompts prompts;
        StubHost host;
        SequenceWindow* dna = host.NewSequenceForm(basepad::SequenceKind::DNA);
        // CATTC at bases 11..15 is the reverse complement of gaatg. GGATCC at 3..8 matches ggnncc
        // only with N read as any base. tGTACC at 17..22 is the reverse complement of ggtacn with
        // N read as any base.
        dna->Editor->resetText("ccGGATCCaaCATTCttGTACC");
        dna->FindItem->trigger();
        SearchDialog* dialog = NewestDialog(dna);
        QVERIFY(dialog->BothStrands && dialog->IupacCodes);
        QVERIFY(!dialog->BothStrands->isChecked() && !dialog->IupacCodes->isChecked());
        dialog->FindEdit->setText("gaatg");
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        // messagesBefore is 0 here, so the "No match" message from this press is the outcome. Each
        // later call passes the count of messages so far.
        QCOMPARE(Outcome(dna, prompts, 0), kNoMatch);
        dialog->BothStrands->setChecked(true);
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QCOMPARE(Outcome(dna, prompts, 1), QStringLiteral("11 15 5"));
        QCOMPARE(dna->StatusLine->currentMessage(),
                 QStringLiteral("Match 1 of 1: the match at 11..15 is on the reverse strand"));

        // Turning both strands off means that only the literal spelling and the IUPAC option are
        // being tested. ggnncc as written has no literal n in the sequence, so it misses.
        dialog->FindEdit->setText("ggnncc");
        dialog->BothStrands->setChecked(false);
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);  // the IUPAC offer, declined
        QVERIFY(Outcome(dna, prompts, 1).startsWith(QStringLiteral("No match found for ggnncc as it is written.")));
        dialog->IupacCodes->setChecked(true);
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QCOMPARE(Outcome(dna, prompts, 2), QStringLiteral("3 8 6"));
        QCOMPARE(dna->StatusLine->currentMessage(), QStringLiteral("Match 1 of 1"));
        QTest::mouseClick(dialog->FindNextButton, Qt::LeftButton);
        QCOMPARE(Outcome(dna, prompts, 2), QStringLiteral("No more match found!|Search results..."));
        // This needs both options at once: IUPAC for the trailing n, and both strands for the
        // reverse complement.
        dialog->FindEdit->setText("ggtacn");  // the other strand of tGTACC
        dialog->BothStrands->setChecked(true);
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QCOMPARE(Outcome(dna, prompts, 3), QStringLiteral("17 22 6"));
        QVERIFY(dna->StatusLine->currentMessage().contains(QStringLiteral("reverse strand")));

        SequenceWindow* protein = host.NewSequenceForm(basepad::SequenceKind::Protein);
        protein->FindItem->trigger();
        // In a protein window the two checkbox members are null rather than hidden.
        QVERIFY(!NewestDialog(protein)->BothStrands && !NewestDialog(protein)->IupacCodes);
    }

    // A motif of IUPAC codes that finds nothing as written offers the IUPAC
    // search; the status line counts the matches; Find Next on a circle goes
    // on from the origin, on a line it stops. Rows: sequence, circular, motif,
    // answer to the offer (Yes, No or none), presses, then per press the
    // outcome and the status line.
    void iupacOfferCountAndWrap_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("circular");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QStringList>("outcomes");  // outcome, status line, ...

        // The offer as Outcome reports it, with the text and caption joined by "|". It is the
        // expected outcome only when the offer is declined.
        const QString offer = QStringLiteral(
            "No match found for GRCGYC as it is written.\n\nIt holds IUPAC codes (N, R, Y ...). Search them as "
            "IUPAC codes?|Search results...");
        // Reading R as A/G and Y as C/T, GRCGYC matches GACGTC at 3..8 and GGCGCC at 11..16. On
        // the circle, the third press goes on from the origin back to 3..8, and the status line
        // says so.
        QTest::newRow("offer taken, then counted and wrapped on a circle")
            << "ccGACGTCaaGGCGCCtt" << true << "GRCGYC" << "Yes" << "FNN"
            << QStringList{"3 8 6", "Match 1 of 2", "11 16 6", "Match 2 of 2", "3 8 6",
                           "Match 1 of 2, searched on from the origin"};
        QTest::newRow("offer declined") << "ccGACGTCaaGGCGCCtt" << false << "GRCGYC" << "No" << "F"
                                        << QStringList{offer, ""};
        // X is not an IUPAC code, so there is no offer, just a plain miss.
        QTest::newRow("no offer for letters that are no codes")
            << "ccGACGTC" << false << "GXC" << "" << "F" << QStringList{kNoMatch, ""};
        // On a line, the fourth press misses, and the status line keeps the last count, "Match 3
        // of 3".
        QTest::newRow("a line stops at its end") << "AAAA" << false << "AA" << "" << "FNNN"
                                                 << QStringList{"1 2 2", "Match 1 of 3", "2 3 2", "Match 2 of 3",
                                                                "3 4 2", "Match 3 of 3", kNoMoreMatch, "Match 3 of 3"};
        // On the 10-base circle, GAATTC starts at base 7 (G7 A8 A9 T10) and goes on with T1 C2.
        // Only bases 7..10 are selected, so the length is 4. Find Next wraps and finds the same
        // hit again.
        QTest::newRow("a hit across the origin is counted")
            << "TCccccGAAT" << true << "GAATTC" << "" << "FN"
            << QStringList{"7 10 4", "Match 1 of 1: the match at 7 runs across the origin to 2", "7 10 4",
                           "Match 1 of 1, searched on from the origin: the match at 7 runs across the origin to 2"};
    }
    void iupacOfferCountAndWrap() {
        QFETCH(QString, sequence);
        QFETCH(bool, circular);
        QFETCH(QString, motif);
        QFETCH(QString, answer);
        QFETCH(QString, presses);
        QFETCH(QStringList, outcomes);

        ScriptedPrompts prompts;
        // A queued answer goes to the offer prompt. With no answer queued, no offer is expected.
        if (answer == "Yes") prompts.answers.push_back(QMessageBox::Yes);
        if (answer == "No") prompts.answers.push_back(QMessageBox::No);
        StubHost host;
        SequenceWindow* dna = host.NewSequenceForm(basepad::SequenceKind::DNA);
        dna->Editor->resetText(sequence.toStdString());
        dna->SetCircular(circular);
        dna->FindItem->trigger();
        SearchDialog* dialog = NewestDialog(dna);
        dialog->FindEdit->setText(motif);
        for (qsizetype i = 0; i < presses.size(); ++i) {
            // When the offer is taken, it is already in messages[0] before the first press's
            // result can be seen. Passing 1 skips it, so the first outcome comes from the labels.
            // When the offer is declined, before stays 0, and the offer is itself the outcome.
            const qsizetype before = i == 0 && answer == "Yes" ? 1 : prompts.messages.size();
            QTest::mouseClick(presses[i] == u'F' ? dialog->FindButton : dialog->FindNextButton, Qt::LeftButton);
            QCOMPARE(Outcome(dna, prompts, before), outcomes[2 * i]);
            QCOMPARE(dna->StatusLine->currentMessage(), outcomes[2 * i + 1]);
        }
        // Taking the offer ticks the dialog's IUPAC box. Declining it, or getting no offer, leaves
        // the box clear.
        QCOMPARE(dialog->IupacCodes->isChecked(), answer == "Yes");
        if (answer == "Yes") QVERIFY(prompts.messages.front().text.contains(QStringLiteral("IUPAC codes")));
    }

    // An edit changes the count; the dialog moves off the rows of the hit.
    void countFollowsEditsAndDialogStaysClear() {
        ScriptedPrompts prompts;
        StubHost host;
        SequenceWindow* dna = host.NewSequenceForm(basepad::SequenceKind::DNA);
        // One hit at offset 3000, which is bases 3001..3006, between two long runs of c.
        dna->Editor->resetText(std::string(3000, 'c') + "GAATTC" + std::string(3000, 'c'));
        // A real size, position and shown window give the editor and the dialog real screen
        // geometry for the overlap checks below.
        dna->resize(500, 300);
        dna->move(40, 40);
        dna->show();
        QVERIFY(QTest::qWaitForWindowExposed(dna));
        dna->FindItem->trigger();
        SearchDialog* dialog = NewestDialog(dna);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->FindEdit->setText("GAATTC");
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QCOMPARE(dna->StatusLine->currentMessage(), QStringLiteral("Match 1 of 1"));
        // Put the dialog over the hit's row and find again.
        SequenceEditor* editor = dna->Editor;
        // The hit's row relative to the first visible row after the Find has scrolled it into
        // view. Multiplying by the row height gives its y in viewport pixels.
        const std::int64_t row = 3000 / editor->residuesPerRow() - editor->firstVisibleRow();
        const int y = static_cast<int>(row) * editor->rowHeight();
        // The whole viewport width at the hit's row, in global coordinates, so it can be compared
        // with the dialog's frameGeometry.
        const QRect band(editor->viewport()->mapToGlobal(QPoint(0, y)),
                         editor->viewport()->mapToGlobal(QPoint(editor->viewport()->width() - 1, y + editor->rowHeight() - 1)));
        // 10 pixels above the band's top, so the dialog's frame certainly overlaps the hit's row.
        dialog->move(band.left(), band.top() - 10);
        QVERIFY(dialog->frameGeometry().intersects(band));
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QVERIFY(!dialog->frameGeometry().intersects(band));

        dna->Editor->setSelection(0, 0);
        // Inserting a second GAATTC at the start makes two hits. The next Find must count both
        // rather than a count kept from before the edit.
        dna->Editor->replaceSelection("GAATTC");
        QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
        QCOMPARE(dna->StatusLine->currentMessage(), QStringLiteral("Match 1 of 2"));
        // The window was shown, so it is closed here; cleanup fails if any window is left.
        dna->close();
    }

    void dialogClosesWithItsWindow() {
        ScriptedPrompts prompts;
        StubHost host;
        SequenceWindow* dna = host.NewSequenceForm(basepad::SequenceKind::DNA);
        SequenceWindow* protein = host.NewSequenceForm(basepad::SequenceKind::Protein);
        // The DNA dialog is opened through the ORF command, looked up by name, and the protein
        // dialog through its Find item. Both kinds are covered.
        dna->findChild<QAction*>("FindOrfItem")->trigger();
        protein->FindItem->trigger();
        // QPointer becomes null when its dialog is destroyed. The QTRY checks below wait for that
        // after each window closes.
        QPointer<SearchDialog> dnaDialog = NewestDialog(dna);
        QPointer<SearchDialog> proteinDialog = NewestDialog(protein);
        QVERIFY(dnaDialog && proteinDialog);
        dna->close();
        protein->close();
        QTRY_VERIFY(!dnaDialog);
        QTRY_VERIFY(!proteinDialog);
    }
};

QTEST_MAIN(FindDialogsTest)
#include "FindDialogsTest.moc"
