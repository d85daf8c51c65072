/*
 * Exercises SequenceEditor, a scrolling grid of residues laid out a fixed number per row, through
 * its public calls and through key and mouse events sent to it. Each test slot gets a fresh editor
 * from init(), shown and sized so that 10 residues fit a row and 3 rows fit the viewport, and
 * cleanup() destroys it before checking that no window is left over. Pixel positions are derived
 * from cellSize() and rowHeight(), so the tests do not depend on the exact font. Data-driven slots
 * pair a *_data() table with the slot of the same name, and their std::string columns need the
 * metatype and toString declarations at the top.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "documents/SequenceDocument.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

// Registers std::string with the meta-type system so it can be a column type in addColumn and be
// read back by QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace QTest {
// With this specialization a failing QCOMPARE of two std::string values prints both texts,
// converted through QString, so the mismatch is readable.
template <>
char* toString(const std::string& text) {
    return QTest::toString(QString::fromStdString(text));
}
}  // namespace QTest

namespace {

// True for the fifteen nucleotide letters and ambiguity codes in either case; space, digits, Tab
// and the newline from Return all give false, which is what typedCharactersPassTheFilter counts
// on.
bool DnaTyped(char c) { return std::string_view("ACGTRYKMSWBDHVNacgtrykmswbdhvn").find(c) != std::string_view::npos; }

// Keeps, in order, only the characters DnaTyped accepts; for example "ac gt\nNN 12" becomes
// "acgtNN" and "123" becomes an empty string, the two cases the paste tests rely on.
std::string DnaKept(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (std::string_view("ACGTRYKMSWBDHVNacgtrykmswbdhvn").find(c) != std::string_view::npos) out += c;
    return out;
}

}  // namespace

// Each private slot is one test case; QtTest calls init() before and cleanup() after every one, so
// no editor state carries from one test to the next.
class tst_SequenceEditor : public QObject {
    Q_OBJECT

private:
    // Owned here so cleanup() can destroy the editor explicitly before the leak check runs.
    std::unique_ptr<SequenceEditor> ed;

    // Sizes the shown editor to exactly perRow residues by rows rows, with
    // half a cell to spare so that the layout does not hang on a pixel.
    void shape(int perRow, int rows) {
        // chrome is what the frame and scroll bars take beyond the viewport. With an 8×16 cell and
        // 2×2 chrome, shape(10, 3) asks for 10·8+4+2 = 86 by 3·16+8+2 = 58, leaving an 84×56
        // viewport: 10.5 cells across and 3.5 down, and the checks below expect exactly 10 per row
        // and 3 rows from that.
        const QSize cell = ed->cellSize();
        const QSize chrome = ed->size() - ed->viewport()->size();
        ed->resize(perRow * cell.width() + cell.width() / 2 + chrome.width(),
                   rows * cell.height() + cell.height() / 2 + chrome.height());
        QCOMPARE(ed->residuesPerRow(), perRow);
        QCOMPARE(ed->visibleRows(), rows);
    }
    void sendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods = {}) {
        // sendEvent delivers synchronously to the viewport, so the checks right after a call
        // already see its effect.
        QMouseEvent event(type, pos, ed->viewport()->mapToGlobal(pos), button, buttons, mods);
        QCoreApplication::sendEvent(ed->viewport(), &event);
    }
    // Centre of the cell of `offset`, with the first row at the top.
    QPoint cellCentre(int offset) const {
        // Uses one cell height per row and no scroll offset, so it is only right when unscrolled
        // and without feature lanes; with 10 per row, offset 15 gives column 5 of row 1, i.e. (5.5
        // cell widths, 1.5 cell heights).
        const QSize cell = ed->cellSize();
        const int per = ed->residuesPerRow();
        return {(offset % per) * cell.width() + cell.width() / 2, (offset / per) * cell.height() + cell.height() / 2};
    }

private slots:
    void init() {
        ed = std::make_unique<SequenceEditor>();
        ed->show();
        // Waiting for exposure gives the editor its real geometry before shape() measures it; the
        // 10 by 3 grid is the layout the data tables below are written against.
        QVERIFY(QTest::qWaitForWindowExposed(ed.get()));
        shape(10, 3);
    }
    void cleanup() {
        // The editor is destroyed first so that its own window is not counted by the leak check
        // that follows.
        ed.reset();
        CheckNoWindowLeft();
    }

    // Only loose bounds are checked because the cell size depends on the font in use; the font
    // must be fixed-pitch so every residue gets the same cell width.
    void metricsComeFromTheFont() {
        const QSize cell = ed->cellSize();
        QVERIFY(cell.width() >= 5 && cell.width() <= 30);
        QVERIFY(cell.height() > cell.width());
        QVERIFY(ed->font().fixedPitch());
    }

    // The filter sees all eleven keys but rejects the space, '1', 'x', Tab and Return, so only six
    // characters go in and textChanged fires once per inserted character.
    void typedCharactersPassTheFilter() {
        std::string seen;
        ed->setKeyFilter([&](char c) {
            seen += c;
            return DnaTyped(c);
        });
        QSignalSpy changes(ed.get(), &SequenceEditor::textChanged);
        QTest::keyClicks(ed.get(), "AcGnN T1x\t");
        QTest::keyClick(ed.get(), Qt::Key_Return);
        QCOMPARE(ed->text(), std::string("AcGnNT"));  // ambiguity codes are typed too
        QCOMPARE(ed->caretPosition(), 6);
        QCOMPARE(changes.count(), 6);
        // Every typed character, Tab and Enter included, went to the filter.
        QCOMPARE(seen, std::string("AcGnN T1x\t\n"));

        // Without a filter any printable character goes in, over the selection.
        ed->setKeyFilter({});
        // Selection 1..3 covers "cG"; 'x' replaces it and '1' then goes in after it, giving "A" +
        // "x1" + "nNT".
        ed->setSelection(1, 3);
        QTest::keyClicks(ed.get(), "x1");
        QCOMPARE(ed->text(), std::string("Ax1nNT"));
    }

    // Each row gives a text, a selection as anchor and caret, a key, and the text and caret
    // expected afterwards; a selection is deleted whole whichever key is used and whichever way it
    // runs, e.g. anchor 4, caret 1 in "ACGTAC" removes "CGT".
    void deletingKeys_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<std::string>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::newRow("backspace") << std::string("ACGT") << 2 << 2 << int(Qt::Key_Backspace) << std::string("AGT") << 1;
        QTest::newRow("backspace at start") << std::string("ACGT") << 0 << 0 << int(Qt::Key_Backspace)
                                            << std::string("ACGT") << 0;
        QTest::newRow("delete") << std::string("ACGT") << 2 << 2 << int(Qt::Key_Delete) << std::string("ACT") << 2;
        QTest::newRow("delete at end") << std::string("ACGT") << 4 << 4 << int(Qt::Key_Delete) << std::string("ACGT")
                                       << 4;
        QTest::newRow("backspace, backward selection") << std::string("ACGTAC") << 4 << 1 << int(Qt::Key_Backspace)
                                                       << std::string("AAC") << 1;
        QTest::newRow("delete, selection") << std::string("ACGTAC") << 1 << 4 << int(Qt::Key_Delete)
                                           << std::string("AAC") << 1;
    }
    void deletingKeys() {
        QFETCH(std::string, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(std::string, expected);
        QFETCH(int, expectedCaret);
        ed->resetText(text);
        ed->setSelection(anchor, caret);
        QTest::keyClick(ed.get(), Qt::Key(key));
        QCOMPARE(ed->text(), expected);
        QCOMPARE(ed->caretPosition(), expectedCaret);
        QCOMPARE(ed->selectionLength(), 0);
        // A key that changes nothing, Backspace at the start or Delete at the end, must not leave
        // an undo step; every other row leaves exactly one.
        QCOMPARE(ed->undoCount(), text == expected ? 0 : 1);
    }

    void caretKeys_data() {
        // 10 residues a row, 3 rows visible, 25 residues: rows 0..9, 10..19, 20..24.
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("expectedAnchor");
        QTest::addColumn<int>("expectedCaret");
        const auto row = [](const char* name, int a, int c, QKeySequence keys, int ea, int ec) {
            QTest::newRow(name) << a << c << keys << ea << ec;
        };
        row("right", 5, 5, QKeySequence(Qt::Key_Right), 6, 6);
        row("left at start", 0, 0, QKeySequence(Qt::Key_Left), 0, 0);
        row("right at end", 25, 25, QKeySequence(Qt::Key_Right), 25, 25);
        // The selection grows to 5..7 and shrinks back to 5..6, with the anchor fixed at 5.
        row("shift right twice, shift left", 5, 5,
            QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Left), 5, 6);
        // Left or Right with a selection jumps to the selection's start or end without moving one
        // further, whichever end the caret was on.
        row("left collapses to selection start", 2, 6, QKeySequence(Qt::Key_Left), 2, 2);
        row("right collapses to selection end", 6, 2, QKeySequence(Qt::Key_Right), 6, 6);
        row("down", 5, 5, QKeySequence(Qt::Key_Down), 15, 15);
        // Offset 17 is column 7 of row 1; row 2 only holds 20..24, so the caret stops at 25, the
        // end of the text.
        row("down into a short row", 17, 17, QKeySequence(Qt::Key_Down), 25, 25);
        row("up", 15, 15, QKeySequence(Qt::Key_Up), 5, 5);
        row("up in the first row", 5, 5, QKeySequence(Qt::Key_Up), 5, 5);
        row("shift down", 3, 3, QKeySequence(Qt::SHIFT | Qt::Key_Down), 3, 13);
        row("home", 13, 13, QKeySequence(Qt::Key_Home), 10, 10);
        // End on a full row puts the caret at 20, the same offset as the start of row 2, yet the
        // caret still counts as being on row 1.
        row("end of a full row", 13, 13, QKeySequence(Qt::Key_End), 20, 20);
        row("end of the last row", 22, 22, QKeySequence(Qt::Key_End), 25, 25);
        // After End the caret stays on its row: Home goes back to its start.
        row("end then home", 13, 13, QKeySequence(Qt::Key_End, Qt::Key_Home), 10, 10);
        // From the end of row 1, Up goes to the end of row 0, offset 10.
        row("end then up", 13, 13, QKeySequence(Qt::Key_End, Qt::Key_Up), 10, 10);
        row("shift home", 13, 13, QKeySequence(Qt::SHIFT | Qt::Key_Home), 13, 10);
        row("ctrl home", 13, 13, QKeySequence(Qt::CTRL | Qt::Key_Home), 0, 0);
        row("ctrl end", 13, 13, QKeySequence(Qt::CTRL | Qt::Key_End), 25, 25);
        row("shift ctrl end", 13, 13, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_End), 13, 25);
        // From column 3 of row 0 the caret lands on column 3 of the last row, 23, and Page Up
        // brings it back to 3.
        row("page down", 3, 3, QKeySequence(Qt::Key_PageDown), 23, 23);
        row("page up", 23, 23, QKeySequence(Qt::Key_PageUp), 3, 3);
        row("shift page down", 3, 3, QKeySequence(Qt::SHIFT | Qt::Key_PageDown), 3, 23);
    }
    // Each row starts from 25 identical residues so only the caret and selection can change; the
    // selection is checked as start and length, so the expected anchor matters only through those
    // two.
    void caretKeys() {
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QKeySequence, keys);
        QFETCH(int, expectedAnchor);
        QFETCH(int, expectedCaret);
        ed->resetText(std::string(25, 'A'));
        ed->setSelection(anchor, caret);
        QTest::keySequence(ed.get(), keys);
        QCOMPARE(ed->caretPosition(), expectedCaret);
        QCOMPARE(ed->selectionStart(), std::min(expectedAnchor, expectedCaret));
        QCOMPARE(ed->selectionLength(), std::abs(expectedCaret - expectedAnchor));
        QCOMPARE(ed->text(), std::string(25, 'A'));
    }

    // After End the caret is at 20 on row 1; the typed 't' goes in at that offset, between the C
    // run and the G run.
    void typingAfterEndGoesAtTheRowEnd() {
        ed->resetText("AAAAAAAAAACCCCCCCCCCGGGGG");
        ed->setSelection(13, 13);
        QTest::keyClick(ed.get(), Qt::Key_End);
        QTest::keyClick(ed.get(), 't');
        QCOMPARE(ed->text(), std::string("AAAAAAAAAACCCCCCCCCCtGGGGG"));
    }

    // setSelection takes (anchor, caret): 7, 3 selects offsets 3..6, "TACG", with the caret at the
    // start. Setting the same selection again emits nothing, so the spy still counts 1.
    void selectionByOffsets() {
        ed->resetText("ACGTACGTAC");
        QSignalSpy moved(ed.get(), &SequenceEditor::selectionChanged);
        ed->setSelection(7, 3);  // backwards
        QCOMPARE(ed->selectionStart(), 3);
        QCOMPARE(ed->selectionLength(), 4);
        QCOMPARE(ed->caretPosition(), 3);
        QCOMPARE(ed->selectedText(), std::string("TACG"));
        ed->setSelection(7, 3);
        QCOMPARE(moved.count(), 1);
        ed->setSelection(-5, 100);  // clamped
        QCOMPARE(ed->selectionStart(), 0);
        QCOMPARE(ed->selectionLength(), 10);
        QCOMPARE(ed->caretPosition(), 10);
        ed->setSelection(4, 4);
        QCOMPARE(ed->selectedText(), std::string());
        ed->selectAll();
        QCOMPARE(ed->selectedText(), ed->text());
    }

    // "AC" typed as one merged step gives "TTACTT" with the caret at 4; Left moves it to 3, so 'G'
    // starts a second step ("TTAGCTT") and Backspace a third, deleting that G again.
    void undoRedoSeveralLevels() {
        ed->resetText("TTTT");
        ed->setSelection(2, 2);
        QTest::keyClicks(ed.get(), "AC");  // one step: typing merges
        QTest::keyClick(ed.get(), Qt::Key_Left);
        QTest::keyClick(ed.get(), 'G');  // a new step: the caret moved
        QTest::keyClick(ed.get(), Qt::Key_Backspace);
        QCOMPARE(ed->text(), std::string("TTACTT"));
        QCOMPARE(ed->undoCount(), 3);

        // levels[0] is the state before any undo; each later entry is what one more undo must
        // show, with its caret.
        const struct {
            const char* text;
            int caret;
        } levels[] = {{"TTACTT", 4}, {"TTAGCTT", 4}, {"TTACTT", 3}, {"TTTT", 2}};
        for (int i = 1; i < 4; ++i) {
            ed->undo();
            QCOMPARE(ed->text(), std::string(levels[i].text));
            QCOMPARE(ed->caretPosition(), levels[i].caret);
        }
        ed->undo();  // nothing left
        QCOMPARE(ed->text(), std::string("TTTT"));
        ed->redo();
        ed->redo();
        QCOMPARE(ed->text(), std::string("TTAGCTT"));
        QCOMPARE(ed->caretPosition(), 4);

        // An edit after undo drops the redo steps.
        QTest::keyClick(ed.get(), 'a');
        QVERIFY(!ed->canRedo());
        QCOMPARE(ed->text(), std::string("TTAGaCTT"));
        // ... as a step of its own, though it follows the G it was typed after.
        ed->undo();
        QCOMPARE(ed->text(), std::string("TTAGCTT"));
        ed->redo();

        // Whole-text and range replacements are undoable too.
        ed->setText("GGG");
        // replaceRange takes a start, a length and new text: the one residue at offset 1 becomes
        // "cc", so "GGG" gives "GccG". The two undos step back over this and over setText.
        ed->replaceRange(1, 1, "cc");
        QCOMPARE(ed->text(), std::string("GccG"));
        ed->undo();
        ed->undo();
        QCOMPARE(ed->text(), std::string("TTAGaCTT"));
    }

    // Whole-text steps fill the byte budget: the oldest go, the newest always
    // stays, undo still walks back through what is kept, and the clean point
    // survives only while its step does.
    void undoHistoryIsBoundedByBytes() {
        // Each text is 100000 bytes against a 250000 byte budget, so the budget holds two
        // whole-text steps but not three.
        const std::string a(100000, 'a'), c(100000, 'c'), g(100000, 'g'), t(100000, 't');
        ed->resetText(a);
        ed->setUndoByteLimit(250000);
        ed->setText(c);
        ed->setText(g);
        QCOMPARE(ed->undoCount(), 2);
        QVERIFY(ed->isModified());
        ed->setText(t);  // three copies do not fit: the oldest goes
        QCOMPARE(ed->undoCount(), 2);
        QVERIFY(ed->undoBytes() <= 250000);
        QVERIFY(ed->isModified());
        ed->undo();
        QCOMPARE(ed->text(), g);
        ed->undo();
        QCOMPARE(ed->text(), c);
        // The a-to-c step was dropped, so c is now as far back as undo goes.
        QVERIFY(!ed->canUndo());
        // The loaded text's step is gone, so no state counts as unmodified.
        QVERIFY(ed->isModified());
        ed->redo();
        ed->redo();
        QCOMPARE(ed->text(), t);

        // A clean point that survives the trim stays clean.
        ed->setModified(false);
        // Typing a residue and then replacing the whole text adds two steps after the clean point
        // at t, and two undos bring back t, still counted as saved.
        QTest::keyClick(ed.get(), 'A');
        ed->setText(a);
        QVERIFY(ed->undoCount() <= 3);
        ed->undo();
        ed->undo();
        QCOMPARE(ed->text(), t);
        QVERIFY(!ed->isModified());

        // One step larger than the budget is still undoable.
        ed->setUndoByteLimit(1000);
        ed->setText(c);
        QCOMPARE(ed->undoCount(), 1);
        ed->undo();
        QCOMPARE(ed->text(), t);
        QVERIFY(!ed->isModified());
    }

    // Selection 2..6 covers "gtac"; replacing those same four residues keeps it on the new "GTAC",
    // and deleting the two residues before it moves it to 0..4.
    void replaceRangeKeepsTheSelection() {
        ed->resetText("acgtacgt");
        ed->setSelection(2, 6);
        ed->replaceRange(2, 4, "GTAC");  // same length: selection unchanged
        QCOMPARE(ed->text(), std::string("acGTACgt"));
        QCOMPARE(ed->selectedText(), std::string("GTAC"));
        ed->replaceRange(0, 2, "");  // before the selection: it shifts
        QCOMPARE(ed->selectionStart(), 0);
        QCOMPARE(ed->selectedText(), std::string("GTAC"));
        ed->replaceRange(-3, 100, "x");  // clamped to the whole text
        QCOMPARE(ed->text(), std::string("x"));
    }

    // Selection 2..5 is "GTA": copy leaves the text alone, cut removes it to give "ACCGT" and
    // leaves the caret where the selection began.
    void clipboardCommands() {
        QClipboard* clip = QGuiApplication::clipboard();
        ed->setPasteFilter([](std::string_view text) { return DnaKept(text); });
        ed->resetText("ACGTACGT");
        ed->setSelection(2, 5);
        ed->copy();
        QCOMPARE(clip->text(), QString("GTA"));
        QCOMPARE(ed->text(), std::string("ACGTACGT"));
        ed->cut();
        QCOMPARE(ed->text(), std::string("ACCGT"));
        QCOMPARE(ed->caretPosition(), 2);

        // Cut and copy without a selection leave the clipboard alone.
        clip->setText("ac gt\nNN 12");
        ed->cut();
        ed->copy();
        QCOMPARE(clip->text(), QString("ac gt\nNN 12"));

        // Paste is filtered; the caret ends after what survived.
        ed->resetText("ACGT");
        ed->setSelection(2, 2);
        ed->paste();
        QCOMPARE(ed->text(), std::string("ACacgtNNGT"));
        QCOMPARE(ed->caretPosition(), 8);
        ed->undo();
        QCOMPARE(ed->text(), std::string("ACGT"));

        // A paste that filters to nothing still replaces the selection.
        clip->setText("123");
        // Selection 1..3 is "CG"; the filtered paste is empty yet the selection is still removed,
        // leaving "AT", whereas a cleared clipboard afterwards changes nothing.
        ed->setSelection(1, 3);
        ed->paste();
        QCOMPARE(ed->text(), std::string("AT"));
        // An empty clipboard changes nothing.
        clip->clear();
        ed->selectAll();
        ed->paste();
        QCOMPARE(ed->text(), std::string("AT"));
    }

    // The shortcuts run the same commands as the calls above: Cut empties the text, the filtered
    // paste gives "ggn", two undos go back past the paste and the cut, and one redo repeats the
    // cut.
    void standardKeysUseTheSameCommands() {
        QClipboard* clip = QGuiApplication::clipboard();
        ed->setPasteFilter([](std::string_view text) { return DnaKept(text); });
        ed->resetText("ACGT");
        QTest::keySequence(ed.get(), QKeySequence::SelectAll);
        QCOMPARE(ed->selectionLength(), 4);
        QTest::keySequence(ed.get(), QKeySequence::Cut);
        QCOMPARE(ed->text(), std::string());
        QCOMPARE(clip->text(), QString("ACGT"));
        clip->setText("g g 7 n");
        QTest::keySequence(ed.get(), QKeySequence::Paste);
        QCOMPARE(ed->text(), std::string("ggn"));
        QTest::keySequence(ed.get(), QKeySequence::Undo);
        QTest::keySequence(ed.get(), QKeySequence::Undo);
        QCOMPARE(ed->text(), std::string("ACGT"));
        QTest::keySequence(ed.get(), QKeySequence::Redo);
        QCOMPARE(ed->text(), std::string());
        ed->selectAll();
        QTest::keySequence(ed.get(), QKeySequence::Copy);
        QCOMPARE(clip->text(), QString("g g 7 n"));  // nothing selected in an empty text
    }

    void modifiedFollowsTheCleanState() {
        // modificationChanged fires on each change of the flag, here once on the edit and once on
        // the undo back to the clean state, hence the count of 2.
        QSignalSpy flag(ed.get(), &SequenceEditor::modificationChanged);
        ed->resetText("ACGT");
        QVERIFY(!ed->isModified());
        QTest::keyClick(ed.get(), 'a');
        QVERIFY(ed->isModified());
        ed->undo();
        QVERIFY(!ed->isModified());
        QCOMPARE(flag.count(), 2);

        ed->setModified(true);  // a result window: modified while clean
        QVERIFY(ed->isModified());
        ed->setModified(false);
        QVERIFY(!ed->isModified());

        // Saved after an edit: undoing it leaves the saved state.
        QTest::keyClick(ed.get(), 'c');
        ed->setModified(false);
        QVERIFY(!ed->isModified());
        ed->undo();
        QVERIFY(ed->isModified());
        // resetText both empties the history and marks the new text as saved.
        ed->resetText("A");
        QVERIFY(!ed->isModified());
        QCOMPARE(ed->undoCount(), 0);
    }

    // At 10 residues a row, 95 residues need 10 rows, and so do 100, since an exactly full last
    // row adds no row of its own.
    void rowsAndScrolling() {
        ed->resetText({});
        QCOMPARE(ed->rowCount(), 0);
        ed->resetText(std::string(95, 'A'));
        QCOMPARE(ed->rowCount(), 10);
        ed->resetText(std::string(100, 'A'));
        QCOMPARE(ed->rowCount(), 10);  // no empty last row

        QSignalSpy scrolled(ed.get(), &SequenceEditor::firstVisibleRowChanged);
        ed->setFirstVisibleRow(3);
        QCOMPARE(ed->firstVisibleRow(), 3);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(scrolled.first().first().toLongLong(), 3);
        ed->setFirstVisibleRow(1000);  // 11 rows with the caret's row after the text, 3 visible
        // 11 rows minus 3 visible leaves 8 as the highest first row, and the scroll bar value
        // follows it.
        QCOMPARE(ed->firstVisibleRow(), 8);
        QCOMPARE(ed->verticalScrollBar()->value(), 8);

        ed->setFirstVisibleRow(3);
        QSignalSpy layout(ed.get(), &SequenceEditor::layoutChanged);
        // Re-shaping to 20 by 4 re-wraps the 100 residues into 5 rows; the old first row 3 began
        // at offset 30, which at 20 a row sits on row 1.
        shape(20, 4);
        QVERIFY(layout.count() >= 1);
        QCOMPARE(ed->rowCount(), 5);
        QCOMPARE(ed->firstVisibleRow(), 1);  // residue 31 stays in view

        ed->setSelection(100, 100);
        ed->setFirstVisibleRow(0);
        ed->ensureCaretVisible();  // caret on row 5
        // With 4 rows visible, showing row 5 at the bottom needs a first row of 5 − 4 + 1 = 2.
        QCOMPARE(ed->firstVisibleRow(), 2);
        ed->setSelection(0, 0);
        ed->ensureCaretVisible();
        QCOMPARE(ed->firstVisibleRow(), 0);

        // Typing at the bottom scrolls the caret into view.
        ed->resetText(std::string(60, 'A'));
        ed->setSelection(60, 60);
        QTest::keyClick(ed.get(), 'C');
        QCOMPARE(ed->firstVisibleRow(), 0);
        QTest::keyClick(ed.get(), Qt::Key_PageDown);
        QCOMPARE(ed->firstVisibleRow(), 0);
        QCOMPARE(ed->rowCount(), 4);
    }

    void hitTest_data() {
        // 10 residues a row, 2 rows visible, 25 residues; x, y in cells.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("cellOffset");
        QTest::addColumn<int>("caretOffset");
        QTest::newRow("origin") << 0.0 << 0.0 << 0 << 0 << 0;
        // At x 3.3 the point is in the left half of column 3 on row 1, so the caret goes before
        // residue 13; at 3.7 it goes after it.
        QTest::newRow("left half of a cell") << 3.3 << 1.5 << 0 << 13 << 13;
        QTest::newRow("right half of a cell") << 3.7 << 1.5 << 0 << 13 << 14;
        // Right of the last column the residue is clamped to column 9; past the text it clamps to
        // 24 with the caret at 25; above the viewport the row is clamped to 0.
        QTest::newRow("right of the row") << 10.4 << 0.5 << 0 << 9 << 10;
        QTest::newRow("past the text") << 8.2 << 2.2 << 0 << 24 << 25;
        QTest::newRow("above the viewport") << 1.2 << -0.5 << 0 << 1 << 1;
        // With the view scrolled by one row, the top screen row is row 1, which starts at offset
        // 10.
        QTest::newRow("scrolled") << 0.2 << 0.5 << 1 << 10 << 10;
    }
    void hitTest() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, first);
        QFETCH(int, cellOffset);
        QFETCH(int, caretOffset);
        shape(10, 2);
        ed->resetText(std::string(25, 'A'));
        ed->setFirstVisibleRow(first);
        const QSize cell = ed->cellSize();
        // floor keeps negative y values rounding downward, so -0.5 cells lands above the viewport
        // rather than being truncated toward zero.
        const QPoint pos(int(x * cell.width()), int(std::floor(y * cell.height())));
        QCOMPARE(ed->offsetAt(pos), cellOffset);
        QCOMPARE(ed->caretOffsetAt(pos), caretOffset);
        // A real press must place the caret exactly where caretOffsetAt says.
        sendMouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(ed->caretPosition(), caretOffset);
    }

    // The handlers record the selection at the moment each mouse signal fires, which shows the
    // selection is already updated when the signal goes out.
    void mouseSelectsAndReports() {
        ed->resetText("ACGTACGTACGTACGTACGT");
        const QSize cell = ed->cellSize();
        std::vector<std::pair<std::int64_t, std::int64_t>> atSignal;  // selection start, length
        const auto record = [&] { atSignal.emplace_back(ed->selectionStart(), ed->selectionLength()); };
        connect(ed.get(), &SequenceEditor::mousePressed, this, record);
        connect(ed.get(), &SequenceEditor::mouseMoved, this, record);
        connect(ed.get(), &SequenceEditor::mouseReleased, this, record);
        QSignalSpy moved(ed.get(), &SequenceEditor::mouseMoved);

        // Press on the boundary before residue 5, drag into the left half of residue 9's cell.
        const QPoint from(4 * cell.width(), cell.height() / 2);
        const QPoint to(8 * cell.width() + cell.width() / 4, cell.height() / 2);
        sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(ed->offsetAt(to), 8);  // the residue under the pointer is residue 9
        sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // The press on the boundary puts the caret at 4 with nothing selected; the drag to the
        // left half of offset 8's cell makes the caret 8, so move and release both see start 4,
        // length 4.
        const decltype(atSignal) expected = {{4, 0}, {4, 4}, {4, 4}};
        QCOMPARE(atSignal, expected);
        // mouseMoved carries the viewport point of the move.
        QCOMPARE(moved.first().first().toPoint(), to);

        // Moves without a button say nothing; a shift click extends.
        sendMouse(QEvent::MouseMove, cellCentre(15), Qt::NoButton, Qt::NoButton);
        QCOMPARE(moved.count(), 1);
        // cellCentre(12) less a quarter cell is the left half of offset 12's cell, so the shift
        // click moves the caret to 12 and keeps the anchor at 4: start 4, length 8.
        sendMouse(QEvent::MouseButtonPress, cellCentre(12) - QPoint(cell.width() / 4, 0), Qt::LeftButton,
                  Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(ed->selectionStart(), 4);
        QCOMPARE(ed->selectionLength(), 8);
    }

    void dragPastAnEdgeKeepsScrollingUntilRelease() {
        ed->resetText(std::string(1000, 'A'));  // 100 rows of 10, 3 visible
        ed->setFirstVisibleRow(50);
        const QSize cell = ed->cellSize();
        // The press at column 5 of the second visible row sets the anchor that the drag later
        // extends from.
        sendMouse(QEvent::MouseButtonPress, QPoint(cell.width() * 5, cell.height()), Qt::LeftButton, Qt::LeftButton);
        const std::int64_t anchor = ed->caretPosition();

        // Held below the bottom edge, without further moves: the rows keep
        // coming and the selection grows with them.
        sendMouse(QEvent::MouseMove, QPoint(cell.width() * 5, ed->viewport()->height() + 2), Qt::NoButton,
                  Qt::LeftButton);
        // QTRY_VERIFY keeps running the event loop until the condition holds or it times out, so
        // the editor's own scrolling goes on with no further events sent; five rows scrolled mean
        // at least 50 residues selected.
        QTRY_VERIFY(ed->firstVisibleRow() >= 55);
        QCOMPARE(ed->selectionStart(), anchor);
        QVERIFY(ed->selectionLength() >= 50);

        // Back inside: scrolling stops; above the top: it runs the other way.
        sendMouse(QEvent::MouseMove, QPoint(cell.width() * 5, cell.height()), Qt::NoButton, Qt::LeftButton);
        std::int64_t row = ed->firstVisibleRow();
        QTest::qWait(200);
        QCOMPARE(ed->firstVisibleRow(), row);
        sendMouse(QEvent::MouseMove, QPoint(cell.width() * 5, -3), Qt::NoButton, Qt::LeftButton);
        QTRY_VERIFY(ed->firstVisibleRow() <= row - 5);
        // The caret now sits at or before the anchor, so it is the selection's start.
        QCOMPARE(ed->caretPosition(), ed->selectionStart());  // the selection now runs up from the anchor

        // Released: nothing moves any more.
        sendMouse(QEvent::MouseButtonRelease, QPoint(cell.width() * 5, -3), Qt::LeftButton, Qt::NoButton);
        row = ed->firstVisibleRow();
        QTest::qWait(200);
        QCOMPARE(ed->firstVisibleRow(), row);
    }

    // setText with the text already shown is a no-op; with new text it is one undo step that puts
    // the caret at 0, and undoing it restores the old selection 2..3 as well as the old text.
    void setTextAndResetText() {
        ed->resetText("ACGT");
        ed->setSelection(2, 3);
        QSignalSpy changes(ed.get(), &SequenceEditor::textChanged);
        ed->setText("ACGT");  // same text: no change, no undo step
        QCOMPARE(changes.count(), 0);
        QCOMPARE(ed->undoCount(), 0);
        ed->setText("GGGGG");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(ed->caretPosition(), 0);
        QCOMPARE(ed->selectionLength(), 0);
        QCOMPARE(ed->length(), 5);
        ed->undo();
        QCOMPARE(ed->text(), std::string("ACGT"));
        QCOMPARE(ed->selectionStart(), 2);
        QCOMPARE(ed->selectionLength(), 1);

        // Unlike setText, resetText also scrolls back to the top and clears both the history and
        // the modified flag.
        ed->resetText(std::string(80, 'T'));
        ed->setFirstVisibleRow(2);
        QCOMPARE(ed->firstVisibleRow(), 2);
        ed->resetText(std::string(80, 'G'));
        QCOMPARE(ed->firstVisibleRow(), 0);
        QCOMPARE(ed->caretPosition(), 0);
        QVERIFY(!ed->canUndo());
        QVERIFY(!ed->isModified());
    }

    // Two views of one document: each keeps its own selection, follows the
    // other's edits, and can undo them.
    void twoEditorsShowOneDocument() {
        ed->resetText("AAAACCCCGGGG");
        // other shares ed's document, undo history included, but keeps its own selection and
        // caret; it is a local, gone before cleanup's leak check.
        SequenceEditor other(ed->document());
        QCOMPARE(other.text(), ed->text());
        other.setSelection(8, 10);  // the first two G
        QSignalSpy changes(&other, &SequenceEditor::textChanged);
        ed->setSelection(4, 4);
        // Two typed characters give two textChanged signals in the other view, and its selection
        // moves with the insertion from 8..10 to 10..12, still "GG".
        QTest::keyClicks(ed.get(), "tt");
        QCOMPARE(other.text(), std::string("AAAAttCCCCGGGG"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(other.selectedText(), std::string("GG"));
        QCOMPARE(ed->caretPosition(), 6);

        // Undo from the other view reverts the merged typing as one step and returns the typing
        // view's caret to 4; the document is back at its reset state, so ed is unmodified.
        other.undo();
        QCOMPARE(ed->text(), std::string("AAAACCCCGGGG"));
        QCOMPARE(ed->caretPosition(), 4);  // the typing view gets its selection back
        QCOMPARE(other.selectedText(), std::string("GG"));
        QVERIFY(!ed->isModified());
        other.redo();
        QCOMPARE(ed->text(), std::string("AAAAttCCCCGGGG"));

        // A document given later replaces the shown one, from its start.
        auto fresh = std::make_shared<basepad::SequenceDocument>();
        fresh->ResetText("TTT");
        // After setDocument the two views share nothing: typing in ed no longer reaches other.
        other.setDocument(fresh);
        QCOMPARE(other.text(), std::string("TTT"));
        QCOMPARE(other.caretPosition(), 0);
        QTest::keyClick(ed.get(), 'a');
        QCOMPARE(other.text(), std::string("TTT"));
    }

    void paintsTheSelectionInItsCells() {
        ed->resetText(std::string(45, 'A'));
        ed->setFirstVisibleRow(1);
        // Offsets 12..14 are columns 2..4 of row 1, which is the top screen row after scrolling by
        // one.
        ed->setSelection(12, 15);  // row 1, columns 2..4: the top row on screen
        const QImage image = ed->viewport()->grab().toImage();
        const QColor highlight = ed->palette().color(QPalette::Highlight);
        const QSize cell = ed->cellSize();
        // A cell counts as highlighted when more than half its pixels are exactly the palette's
        // highlight colour, so glyph pixels drawn over the highlight do not matter.
        const auto highlighted = [&](int col, int row) {
            int count = 0;
            for (int y = row * cell.height(); y < (row + 1) * cell.height(); ++y)
                for (int x = col * cell.width(); x < (col + 1) * cell.width(); ++x)
                    count += image.pixelColor(x, y) == highlight;
            return count * 2 > cell.width() * cell.height();
        };
        for (int col = 0; col < 10; ++col) {
            QCOMPARE(highlighted(col, 0), col >= 2 && col < 5);
            QVERIFY(!highlighted(col, 1));
        }
    }

    // Features give every row the same lanes under its text: rows stay
    // arithmetic at the taller height, a click on a bar selects its feature,
    // a click on an empty lane places the caret in that row.
    void featureLanesMakeTallerRows() {
        shape(10, 12);
        ed->setText(std::string(100, 'A'));
        const QSize cell = ed->cellSize();
        QCOMPARE(ed->laneCount(), 0);
        QCOMPARE(ed->rowHeight(), cell.height());
        QSignalSpy layout(ed.get(), &SequenceEditor::layoutChanged);
        basepad::Feature gene;
        gene.key = "gene";
        // The location "15..34" counts from 1 and is inclusive, so the feature covers offsets
        // 14..33, 20 residues, as the selection check below confirms.
        gene.location = basepad::FeatureLocation::Parse("15..34");
        ed->document()->AddFeature(gene);
        // Adding the first feature switches the lanes on, so rows grow taller than a text cell.
        QCOMPARE(ed->laneCount(), SequenceEditor::kDefaultFeatureLanes);
        const int rowH = ed->rowHeight();
        QVERIFY(rowH > cell.height());
        QVERIFY(!layout.isEmpty());
        // With taller rows the viewport holds its height divided by rowH rows, and offsetAt maps y
        // by rowH: just above rowH is still row 0, just past it row 1.
        QCOMPARE(ed->visibleRows(), ed->viewport()->height() / rowH);
        QCOMPARE(ed->offsetAt(QPoint(0, rowH + 1)), 10);
        QCOMPARE(ed->offsetAt(QPoint(0, rowH - 1)), 0);

        // On row 1 the feature covers offsets 14..19, columns 4..9, so its bar starts 4 cells in,
        // is 6 cells wide, and sits in the lane area below row 1's text.
        const QRect bar = ed->featureBarRect(0);
        QCOMPARE(bar.left(), 4 * cell.width());
        QCOMPARE(bar.width(), 6 * cell.width());
        QVERIFY(bar.top() > rowH + cell.height() && bar.bottom() < 2 * rowH);
        QSignalSpy clicked(ed.get(), &SequenceEditor::featureClicked);
        // Clicking the bar selects the whole feature, 14 for 20, and reports feature index 0.
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, bar.center());
        QCOMPARE(ed->selectionStart(), 14);
        QCOMPARE(ed->selectionLength(), 20);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.front().front().toLongLong(), 0);
        // Row 0's lanes are empty: the caret goes into row 0.
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(5 * cell.width(), rowH - 2));
        QCOMPARE(ed->selectionLength(), 0);
        QCOMPARE(ed->caretPosition(), 5);

        // With no lanes the row height falls back to one cell and no bar is placed; removing the
        // only feature has the same effect on lane count and row height.
        ed->setFeatureLanes(0);
        QCOMPARE(ed->rowHeight(), cell.height());
        QVERIFY(ed->featureBarRect(0).isEmpty());
        ed->setFeatureLanes(SequenceEditor::kDefaultFeatureLanes);
        ed->document()->RemoveFeature(0);
        QCOMPARE(ed->laneCount(), 0);
        QCOMPARE(ed->rowHeight(), cell.height());
    }
};

// QTEST_MAIN builds the application object that the widgets and clipboard need, and the moc
// include is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_SequenceEditor)
#include "SequenceEditorTest.moc"
