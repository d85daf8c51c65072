// The drawn pair list: arrowheads where the scale puts them, in their
// colours, and the figures each item shows.
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <random>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PairListWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "WindowLeaks.h"

namespace {

// Length is taken from the sequence, so the two cannot disagree; each sequence used here has 20
// bases.
basepad::PrimerCandidate Row(std::int64_t from, std::int32_t tm, const char* sequence) {
    basepad::PrimerCandidate c;
    c.from = from;
    c.sequence = sequence;
    c.length = static_cast<std::int64_t>(c.sequence.size());
    c.tm = tm;
    return c;
}

// Loose bounds accept antialiased edges yet tell red, blue and purple apart.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

}  // namespace

class PairListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    // The expected x follow a 400-pixel bar from x = 20: x = 20 + (From − region start) × 400 /
    // region length, so 101 in 1..1000 gives 60, 601 gives 260, 2101 in 2001..3000 gives 60, and
    // 1000 gives 20 + 999 × 400 / 1000 = 419.
    void arrowheadsStandWhereTheScalePutsThem_data() {
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("selectionStart");  // -1: the whole text
        QTest::addColumn<int>("forwardFrom");
        QTest::addColumn<int>("reverseFrom");
        QTest::addColumn<int>("forwardX");
        QTest::addColumn<int>("reverseX");
        QTest::newRow("whole sequence") << 1000 << -1 << 101 << 601 << 60 << 260;
        QTest::newRow("region from 2001") << 4000 << 2000 << 2101 << 2601 << 60 << 260;
        QTest::newRow("both ends of the bar") << 1000 << -1 << 1 << 1000 << 20 << 20 + 999 * 400 / 1000;
    }
    void arrowheadsStandWhereTheScalePutsThem() {
        QFETCH(int, textLength);
        QFETCH(int, selectionStart);
        QFETCH(int, forwardFrom);
        QFETCH(int, reverseFrom);
        QFETCH(int, forwardX);
        QFETCH(int, reverseX);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        auto* list = new PrimerListWindow(form->Primers);
        host.AddChildWindow(list);
        // N only: the scan sets the region and finds nothing.
        const basepad::ScanRegion region =
            selectionStart < 0 ? basepad::ScanRegion{1, textLength} : basepad::ScanRegion{selectionStart + 1, 1000};
        // An all-N text gives no candidates, so the only rows are the ones added below.
        list->StartScan(std::string(static_cast<std::size_t>(textLength), 'N'), region, form->Primers->PrimerParameters);
        QTRY_VERIFY(!list->IsScanning());
        list->AddForwardCandidate(Row(forwardFrom, 55, "GATCCGTACGGTCAAGCTTG"));
        list->AddReverseCandidate(Row(reverseFrom, 57, "ACGTACGTACGTACGTACGT"));
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        list->AllPairsButton->click();  // Examine all pairs: d > 100 and Tm 2 apart
        PairListWindow* pairs = nullptr;
        for (const QPointer<QWidget>& w : host.windows)
            if (auto* p = qobject_cast<PairListWindow*>(w.data())) pairs = p;
        QVERIFY(pairs);
        QCOMPARE(pairs->Model()->rowCount(), 1);
        const auto drawn = pairs->Model()->Pair(0);
        // Tm 55 against 57 gives 2.
        QCOMPARE(drawn->tmDifference, 2);
        QCOMPARE(drawn->reverseFrom - drawn->forwardFrom, reverseFrom - forwardFrom);
        // The region start travels with the pair, so the drawing measures positions from it.
        QCOMPARE(drawn->regionStart, region.start);

        const QImage image = pairs->PairList->viewport()->grab().toImage();
        const int y = 17;  // the item's top is the viewport's
        // Forward: a red triangle whose base stands one column right of x,
        // tip pointing right; nothing red left of it.
        QVERIFY(IsRed(image.pixel(forwardX + 2, y + 7)));
        // The base column is x + 2, red at rows y + 3 and y + 7, while at x + 7 only the middle
        // row y + 7 is red, so the triangle narrows to a tip pointing right.
        QVERIFY(IsRed(image.pixel(forwardX + 2, y + 3)));
        QVERIFY(IsRed(image.pixel(forwardX + 7, y + 7)));
        QVERIFY(!IsRed(image.pixel(forwardX + 7, y + 2)));
        // No red just left of x or past the tip at x + 10.
        QVERIFY(!IsRed(image.pixel(forwardX - 1, y + 7)));
        QVERIFY(!IsRed(image.pixel(forwardX + 10, y + 7)));
        // Reverse: blue, mirrored.
        QVERIFY(IsBlue(image.pixel(reverseX + 7, y + 7)));
        // Mirrored: the base column is x + 7 and the tip reaches x + 2.
        QVERIFY(IsBlue(image.pixel(reverseX + 7, y + 3)));
        QVERIFY(IsBlue(image.pixel(reverseX + 2, y + 7)));
        QVERIFY(!IsBlue(image.pixel(reverseX + 2, y + 2)));
        QVERIFY(!IsBlue(image.pixel(reverseX + 10, y + 7)));
        // The scale bar: purple ends and middle line, white between.
        const QRgb purple = qRgb(128, 0, 128);
        // Columns 20 and 419 are the bar's purple ends; row y + 7 is its middle line, with white
        // at y + 3 inside the bar.
        QCOMPARE(image.pixel(20, y + 1), purple);
        QCOMPARE(image.pixel(419, y + 1), purple);
        QCOMPARE(image.pixel(150, y + 7), purple);
        QCOMPARE(image.pixel(150, y + 3), qRgb(255, 255, 255));
    }

    // The table the windows draw from holds exactly the pairing's pairs, in
    // its order, also where the best-pairs band search takes over and across
    // the table's blocks (the last case gives millions of pairs).
    void tableHoldsThePairingsPairs() {
        // A fixed seed keeps the random rows, and so the expected pairs, the same on every run.
        std::mt19937 random(11);
        // Each case is a row count and a product length; zero and negative products are covered
        // too, and 2100 rows under the all rule give millions of pairs.
        const std::pair<int, std::int32_t> cases[] = {{300, 500}, {300, 120}, {300, 0}, {300, -300}, {2100, 500}};
        for (const auto& [count, product] : cases) {
            std::vector<basepad::PairingRow> forward, reverse;
            std::int64_t from = 1;
            for (int i = 0; i < count; ++i) {
                // Forward starts climb by 0 to 39; reverse starts begin 600 beyond the last
                // forward and fall by the same steps.
                from += random() % 40;
                forward.push_back({from, 18 + std::int64_t(random() % 6), std::int32_t(50 + random() % 12)});
            }
            for (int i = 0; i < count; ++i) {
                reverse.push_back({from + 600, 18 + std::int64_t(random() % 6), std::int32_t(50 + random() % 12)});
                from -= random() % 40;
            }
            for (const auto rule : {basepad::PairRule::Best, basepad::PairRule::All}) {
                const auto expected = basepad::PairPrimers(forward, reverse, rule, product);
                const PairTable table = MakePairTable(forward, reverse, rule, product);
                // Size must match, and each position must hold the same forward and reverse
                // indexes as PairPrimers, in the same order.
                QCOMPARE(table.size(), std::int64_t(expected.size()));
                std::size_t same = 0;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const basepad::PrimerPair pair = table.at(std::int64_t(i));
                    same += pair.ForwardIndex == expected[i].ForwardIndex &&
                            pair.ReverseIndex == expected[i].ReverseIndex;
                }
                QCOMPARE(same, expected.size());
                // A product of 500 must give pairs, so those comparisons cover actual pairs and
                // not only empty tables.
                if (product == 500) QVERIFY(!expected.empty());
            }
        }
    }

    // On a screen of two device pixels a point the item keeps its geometry,
    // each logical pixel drawn as a 2 x 2 block.
    void drawsAtDoubleDensity() {
        // 1604 x 100 device pixels hold the 802 x 50 logical item at ratio 2.
        QImage image(802 * 2, 50 * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        // The same positions and region as the first case, so the arrowheads fall at logical x 60
        // and 260.
        const DrawnPair pair{101, 601, "GATCCGTACGGTCAAGCTTG", "ACGTACGTACGTACGTACGT", 0, 1, 1000};
        DrawPair(painter, QRect(0, 0, 802, 50), pair, QPalette(), false);
        painter.end();
        for (const int dx : {0, 1})
            for (const int dy : {0, 1}) {
                // Each logical point checked covers the four device pixels 2x to 2x + 1 by 2y to
                // 2y + 1.
                QVERIFY(IsRed(image.pixel(2 * (60 + 3) + dx, 2 * (17 + 7) + dy)));
                QVERIFY(IsBlue(image.pixel(2 * (260 + 7) + dx, 2 * (17 + 7) + dy)));
                QCOMPARE(image.pixel(2 * 150 + dx, 2 * (17 + 7) + dy), qRgb(128, 0, 128));
                QCOMPARE(image.pixel(2 * 20 + dx, 2 * (17 + 2) + dy), qRgb(128, 0, 128));
            }
        // The device pixel just left of column 60's block is not red, so nothing spills over by
        // half a logical pixel.
        QVERIFY(!IsRed(image.pixel(2 * 60 - 1, 2 * 24)));
        // The device row just above the middle line's block is white, so the line is one logical
        // pixel, two device rows, thick.
        QCOMPARE(image.pixel(2 * 150, 2 * (17 + 7) - 1), qRgb(255, 255, 255));
    }

    void selectedItemIsHighlighted() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = qobject_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
        auto* list = new PrimerListWindow(form->Primers);
        host.AddChildWindow(list);
        list->StartScan(std::string(1000, 'N'), {1, 1000}, form->Primers->PrimerParameters);
        QTRY_VERIFY(!list->IsScanning());
        // Three forward rows one base apart with one reverse row give three pairs under all pairs.
        for (int i = 0; i < 3; ++i) list->AddForwardCandidate(Row(101 + i, 55, "GATCCGTACGGTCAAGCTTG"));
        list->AddReverseCandidate(Row(601, 55, "ACGTACGTACGTACGTACGT"));
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        list->AllPairsButton->click();
        PairListWindow* pairs = qobject_cast<PairListWindow*>(host.windows.back().data());
        QVERIFY(pairs);
        QCOMPARE(pairs->PairList->count(), 3);
        // Items are 50 pixels tall, so y = 75 lands in the second item, row 1.
        QTest::mouseClick(pairs->PairList->viewport(), Qt::LeftButton, {}, QPoint(600, 75));
        QCOMPARE(pairs->PairList->currentRow(), 1);
        QTest::keyClick(pairs->PairList, Qt::Key_Down);
        QCOMPARE(pairs->PairList->currentRow(), 2);
        const QImage image = pairs->PairList->viewport()->grab().toImage();
        const QColor highlight = pairs->PairList->palette().color(QPalette::Highlight);
        // Row 2 spans y 100 to 149 and is highlighted; row 1, no longer current, shows the base
        // colour.
        QCOMPARE(QColor(image.pixel(5, 100 + 5)), highlight);
        QCOMPARE(QColor(image.pixel(5, 50 + 5)), pairs->PairList->palette().color(QPalette::Base));
    }
};

QTEST_MAIN(PairListWindowTest)
#include "PairListWindowTest.moc"
