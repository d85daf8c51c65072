// The line view: only the lines in sight are built, selections read the
// right characters, and copying takes them (or refuses a giant selection).
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "widgets/LineView.h"
#include "WindowLeaks.h"

namespace {

// Line i is "line i" followed by i % 4 dashes; counts what it was asked for.
class NumberedLines final : public LineSource {
public:
    explicit NumberedLines(std::int64_t count) : count_(count) {}
    std::int64_t lineCount() const override { return count_; }
    std::string line(std::int64_t index) const override {
        ++built;
        return "line " + std::to_string(index) + std::string(static_cast<std::size_t>(index % 4), '-');
    }
    int maxLineLength() const override { return 100; }
    // Mutable because line() is const; public so tests can zero and read it.
    mutable std::int64_t built = 0;

private:
    std::int64_t count_;
};

}  // namespace

// QtTest data columns need a registered metatype, so this lets addColumn<LinePosition> and QFETCH
// carry positions.
Q_DECLARE_METATYPE(LinePosition)

class LineViewTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls cleanup after every test function, so the window check runs after each one.
    void cleanup() { CheckNoWindowLeft(); }

    void paintsOnlyTheLinesInSight() {
        NumberedLines lines(25'000'000);  // a chromosome's map
        LineView view;
        view.setSource(&lines);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int visible = view.visibleLineCount();
        QVERIFY(visible > 5);

        // Zeroed after the first paint, so only the lines fetched for the next page are counted.
        lines.built = 0;
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // repaint() paints at once instead of queuing, so the count is complete when read.
        view.viewport()->repaint();
        QCOMPARE(view.firstVisibleLine(), visible);
        // Of 25 million lines, only the visible ones may be fetched, plus one partly shown at the
        // bottom.
        QVERIFY(lines.built > 0 && lines.built <= visible + 1);

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view.firstVisibleLine() + visible, lines.lineCount());
        QCOMPARE(view.positionAt(QPoint(0, 0)).line, lines.lineCount() - visible);
        // A point far below the last row clamps to the last line, not past it.
        QCOMPARE(view.positionAt(QPoint(0, 100000)).line, lines.lineCount() - 1);
    }

    void selectedText_data() {
        QTest::addColumn<LinePosition>("anchor");
        QTest::addColumn<LinePosition>("caret");
        QTest::addColumn<QString>("text");
        QTest::newRow("within a line") << LinePosition{2, 1} << LinePosition{2, 4} << "ine";
        // Anchor and caret are put in order first, so a caret before the anchor selects the same
        // text.
        QTest::newRow("caret before anchor") << LinePosition{2, 4} << LinePosition{2, 1} << "ine";
        QTest::newRow("across lines") << LinePosition{1, 5} << LinePosition{3, 2} << "1-\nline 2--\nli";
        QTest::newRow("past the end of a line") << LinePosition{0, 4} << LinePosition{0, 90} << " 0";
        QTest::newRow("past the last line") << LinePosition{4, 0} << LinePosition{99, 100} << "line 4";
        QTest::newRow("nothing") << LinePosition{3, 3} << LinePosition{3, 3} << "";
    }
    void selectedText() {
        QFETCH(LinePosition, anchor);
        QFETCH(LinePosition, caret);
        QFETCH(QString, text);
        NumberedLines lines(5);
        LineView view;
        view.setSource(&lines);
        // The view is never shown: the selected text comes from the source without any paint.
        view.setSelection(anchor, caret);
        QCOMPARE(QString::fromStdString(view.selectedText()), text);
    }

    void dragSelectsAndKeysCopy() {
        ScriptedPrompts prompts;
        NumberedLines lines(30);
        LineView view;
        view.setSource(&lines);
        view.resize(500, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto cell = [&](int line, int column) {
            // Two pixels in from the cell's corner, so the point falls inside the character and
            // not on its border.
            return QPoint(static_cast<int>(2 + column * view.characterWidth()), line * view.lineHeight() + 2);
        };
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, cell(1, 0));
        QTest::mouseMove(view.viewport(), cell(2, 6));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, cell(2, 6));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line 1-\nline 2"));

        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(copied.size(), 30);
        QCOMPARE(copied.last(), QStringLiteral("line 29-"));

        // Rebuilt lines drop the selection.
        view.resetLines();
        QVERIFY(!view.hasSelection());
        QVERIFY(prompts.messages.isEmpty());
    }

    void aSelectionTooLargeForTheClipboardIsRefused() {
        ScriptedPrompts prompts;
        NumberedLines lines(25'000'000);
        LineView view;
        view.setSource(&lines);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        view.selectAll();
        lines.built = 0;
        view.copy();
        QCOMPARE(prompts.messages.size(), 1);
        // One message and no line fetched: the size is judged before any text is built.
        QCOMPARE(lines.built, 0);
        // The clipboard keeps what it held before the refused copy.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(LineViewTest)
#include "LineViewTest.moc"
