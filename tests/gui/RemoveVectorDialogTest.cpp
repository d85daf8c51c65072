// Edit > Remove Vector Seq: the dialog with the remembered sites, and the two
// deletions it makes in the window's own editor.
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "analysis/ui/RemoveVectorDialog.h"
#include "documents/ui/DnaWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// Answers the dialog: OK with the texts typed, or the close box.
struct VectorAnswer {
    // false makes the callback close the dialog with its close box instead of clicking OK.
    bool ok = true;
    QString left;
    QString right;
    // Filled by the callback before the typed texts replace the edits' contents.
    QStringList shown;  // what the dialog showed when it opened
};

// The callback keeps a reference to answer, so answer must outlive every trigger; assigning answer
// later changes what the next dialog gets without calling this again.
void Answer(ScriptedPrompts& prompts, VectorAnswer& answer) {
    prompts.onDialog = [&answer](QDialog* dialog) {
        auto* form = qobject_cast<RemoveVectorDialog*>(dialog);
        // Any other dialog is cancelled.
        if (!form) return int(QDialog::Rejected);
        answer.shown = {form->LeftEdit->text(), form->RightEdit->text()};
        form->LeftEdit->setText(answer.left);
        form->RightEdit->setText(answer.right);
        if (answer.ok)
            form->OkButton->click();
        else
            form->close();
        // Returns whatever result OK or the close box left on the dialog, so the command sees what
        // a real click would give.
        return form->result();
    };
}

}  // namespace

class RemoveVectorDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void removesVectorEnds_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QStringList>("remembered");  // left, right before the command
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("rememberedAfter");
        QTest::addColumn<int>("steps");  // undo steps the trimming made

        const QStringList none{"", ""};
        // ttGGATCC goes up to the end of the left site and AAGCTTtt from the start of the right
        // one, leaving aaacccggg after two deletions.
        QTest::newRow("both sites") << "ttGGATCCaaacccgggAAGCTTtt" << none << true
                                    << QStringList{"GGATCC", "AAGCTT"} << "aaacccggg"
                                    << QStringList{"GGATCC", "AAGCTT"} << 2;
        // The lower-case ggatcc finds GGATCC and is remembered as typed; with the right site empty
        // there is one deletion.
        QTest::newRow("lower-case site finds upper-case bases")
            << "ttGGATCCaaa" << none << true << QStringList{"ggatcc", ""} << "aaa" << QStringList{"ggatcc", ""} << 1;
        // GgAtCc in the sequence is not matched by GGATCC, so the text stays as it was and nothing
        // is undoable.
        QTest::newRow("mixed-case bases never match") << "ttGgAtCcaaa" << none << true
                                                      << QStringList{"GGATCC", ""} << "ttGgAtCcaaa"
                                                      << QStringList{"GGATCC", ""} << 0;
        // The typed GgAtCc finds GGATCC, so the site is compared in upper case against the letters
        // as they stand.
        QTest::newRow("a mixed-case site matches in its upper-case form")
            << "ttGGATCCaaa" << none << true << QStringList{"GgAtCc", ""} << "aaa" << QStringList{"GgAtCc", ""} << 1;
        // CCC first occurs right after AAA, so everything from there is cut, the second CCC
        // included.
        QTest::newRow("first occurrence of the right site") << "AAACCCGGGCCC" << none << true
                                                            << QStringList{"", "CCC"} << "AAA"
                                                            << QStringList{"", "CCC"} << 1;
        // The left cut leaves TTTAAACC; the right AAA is searched only in that remainder and found
        // after TTT, not at the start of the original text where AAA also stands.
        QTest::newRow("right site searched after the left cut")
            << "AAAGGGTTTAAACC" << none << true << QStringList{"GGG", "AAA"} << "TTT" << QStringList{"GGG", "AAA"}
            << 2;
        // A left site ending the sequence removes all of it.
        QTest::newRow("left site at the very end") << "AAAGGG" << none << true << QStringList{"GGG", ""} << ""
                                                   << QStringList{"GGG", ""} << 1;
        QTest::newRow("right site at the very end") << "AAATTT" << none << true << QStringList{"", "TTT"} << "AAA"
                                                    << QStringList{"", "TTT"} << 1;
        // Closing without OK on first use stores nothing and trims with the empty sites, so the
        // text is unchanged.
        QTest::newRow("close box on first use") << "AAAGGGTTT" << none << false << QStringList{"GGG", "TTT"}
                                                << "AAAGGGTTT" << none << 0;
        // The close box ignores the typed AAA and TTT: the remembered GGG and CCC trim
        // AAAGGGTTTCCC to TTT and are kept.
        QTest::newRow("close box trims with the old sites")
            << "AAAGGGTTTCCC" << QStringList{"GGG", "CCC"} << false << QStringList{"AAA", "TTT"} << "TTT"
            << QStringList{"GGG", "CCC"} << 2;
        // Sites that cannot fit are still stored after OK, but nothing is deleted and no message
        // appears.
        QTest::newRow("sites longer than the sequence") << "ACGT" << none << true
                                                        << QStringList{"ACGTACGTACGTACGTACGT", "ACGTA"} << "ACGT"
                                                        << QStringList{"ACGTACGTACGTACGTACGT", "ACGTA"} << 0;
        QTest::newRow("letters outside the alphabet") << "ACGTNacgtn" << none << true
                                                      << QStringList{"x?*", "\u00e9\u00e9"} << "ACGTNacgtn"
                                                      << QStringList{"x?*", "\u00e9\u00e9"} << 0;
        QTest::newRow("a pasted 10,000-base site") << "ACGT" << none << true
                                                   << QStringList{QString(10000, u'A'), ""} << "ACGT"
                                                   << QStringList{QString(10000, u'A'), ""} << 0;
    }

    void removesVectorEnds() {
        QFETCH(QString, sequence);
        QFETCH(QStringList, remembered);
        QFETCH(bool, ok);
        QFETCH(QStringList, typed);
        QFETCH(QString, expected);
        QFETCH(QStringList, rememberedAfter);
        QFETCH(int, steps);

        ScriptedPrompts prompts;
        StubHost host;
        // The remembered sites live on the host, so every DNA window it makes shares them.
        host.LeftVectorSeq = remembered[0].toStdString();
        host.RightVectorSeq = remembered[1].toStdString();
        auto* form = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        form->Editor->resetText(sequence.toStdString());
        form->Editor->setSelection(1, 2);  // trimming ignores the selection
        VectorAnswer answer{ok, typed[0], typed[1], {}};
        Answer(prompts, answer);

        QVERIFY(form->RemoveVectorItem->isEnabled());
        form->RemoveVectorItem->trigger();

        // The dialog opens with the host's remembered sites, on the close-box rows too.
        QCOMPARE(answer.shown, remembered);
        QCOMPARE(QString::fromStdString(form->Editor->text()), expected);
        // Read back as Latin-1: the row with é matches only if each character was stored as a
        // single byte.
        QCOMPARE((QStringList{QString::fromLatin1(host.LeftVectorSeq.c_str()),
                              QString::fromLatin1(host.RightVectorSeq.c_str())}),
                 rememberedAfter);
        // The length label follows the text after trimming.
        QCOMPARE(form->LengthValue->text(), QString::number(expected.size()));
        QCOMPARE(form->IsModified(), steps > 0);
        QVERIFY(prompts.messages.isEmpty());
        // Each deletion is its own undo step, the left one first.
        for (int i = 0; i < steps; ++i) form->EditUndoItem->trigger();
        QCOMPARE(QString::fromStdString(form->Editor->text()), sequence);
        QCOMPARE(form->LengthValue->text(), QString::number(sequence.size()));
        // After the last undo the window counts as unmodified again, as it did after resetText.
        QVERIFY(!form->IsModified());
    }

    // The sites stored by OK in one window are what the next window's dialog
    // shows, and the left deletion is undone last.
    void sitesAreSharedAndDeletionsUndoOneByOne() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* first = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        // ccGGATCC and AAGCTTgg are cut, leaving aaa.
        first->Editor->resetText("ccGGATCCaaaAAGCTTgg");
        VectorAnswer answer{true, "GGATCC", "AAGCTT", {}};
        Answer(prompts, answer);
        first->RemoveVectorItem->trigger();
        QCOMPARE(QString::fromStdString(first->Editor->text()), QStringLiteral("aaa"));
        // One undo restores only the right deletion, so the left one is undone last.
        first->EditUndoItem->trigger();
        QCOMPARE(QString::fromStdString(first->Editor->text()), QStringLiteral("aaaAAGCTTgg"));

        auto* second = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        second->Editor->resetText("GGATCCtttAAGCTT");
        // The callback still refers to answer; the close box ignores x and y, so the sites stored
        // by OK in the first window trim the second.
        answer = {false, "x", "y", {}};
        second->RemoveVectorItem->trigger();
        QCOMPARE(answer.shown, (QStringList{"GGATCC", "AAGCTT"}));
        // GGATCC at the start and AAGCTT at the end go, leaving ttt.
        QCOMPARE(QString::fromStdString(second->Editor->text()), QStringLiteral("ttt"));
    }
};

QTEST_MAIN(RemoveVectorDialogTest)
#include "RemoveVectorDialogTest.moc"
