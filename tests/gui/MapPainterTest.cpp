// The graphic map painted with Qt: PNG, PDF and SVG files read back.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "graphicmap/ui/MapPainter.h"
#include "tests/graphicmap/MapFixtures.h"
#include "WindowLeaks.h"

using namespace basepad::graphicmap;

class MapPainterTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    void ExportsReadBack();
    void QtMeasureKeepsLabelsApart();
};

namespace {

MapScene Pbr322Scene(const MapModel& model, double size) {
    MapOptions options;
    options.width = size;
    options.height = size;
    options.measure = QtTextMeasure();
    return BuildCircularMap(model, options);
}

}  // namespace

void MapPainterTest::ExportsReadBack() {
    auto plasmid = testing::Pbr322();
    MapModel model(plasmid->input);
    const MapScene scene = Pbr322Scene(model, 640);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // PNG at the scene's size and at twice the resolution, with something drawn.
    for (double scale : {1.0, 2.0}) {
        const QString png = dir.filePath(QStringLiteral("map%1.png").arg(scale));
        QVERIFY(WritePng(scene, png, scale));
        QImage image(png);
        QCOMPARE(image.size(), QSize(static_cast<int>(640 * scale), static_cast<int>(640 * scale)));
        QVERIFY(image.pixelColor(image.width() / 2, static_cast<int>(image.height() * 0.21)) != QColor(Qt::white));
    }

    // SVG from Qt's generator and from the core's writer both hold the names.
    const QString svg = dir.filePath(QStringLiteral("map.svg"));
    QVERIFY(WriteSvg(scene, svg));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    const std::string coreSvg = SceneToSvg(scene);
    for (const char* name : {"bla", "tet", "rop", "EcoRI (4359)", "pBR322"}) {
        QVERIFY2(svgText.contains(name), name);
        QVERIFY2(coreSvg.find(name) != std::string::npos, name);
    }

    // PDF: the text comes back through pdftotext.
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    QVERIFY(WritePdf(scene, pdf));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* name : {"bla", "tet", "rop", "EcoRI", "BamHI", "pBR322", "4,361 bp"})
        QVERIFY2(text.contains(QString::fromUtf8(name)), name);
    // HindIII shares the origin with ClaI and EcoRI: on a picture this small
    // it is labelled, or listed rather than drawn over another leader.
    QVERIFY(text.contains(QLatin1String("HindIII")) ||
            std::any_of(scene.leftOut.begin(), scene.leftOut.end(), [](const std::string& n) { return n.rfind("HindIII", 0) == 0; }));
}

void MapPainterTest::QtMeasureKeepsLabelsApart() {
    // With the real font the labels still meet nowhere, and each text fits the
    // box it was placed by.
    for (const char* file : {"pBR322.gb", "pBAD30.gb"}) {
        auto plasmid = testing::GenBankPlasmid(std::string(BASEPAD_FIXTURES) + "/" + file);
        MapModel model(plasmid->input);
        const MapScene scene = Pbr322Scene(model, 700);
        std::vector<const Primitive*> labels;
        for (const auto& p : scene.items)
            if (p.kind == PrimitiveKind::Text && p.label) labels.push_back(&p);
        QVERIFY(labels.size() > 10);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double drawn = QFontMetricsF(MapFont(labels[i]->fontSize, labels[i]->bold))
                                     .horizontalAdvance(QString::fromStdString(labels[i]->text));
            QVERIFY2(drawn <= labels[i]->rect.w + 0.5, labels[i]->text.c_str());
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i]->rect.Intersects(labels[j]->rect), labels[i]->text.c_str());
        }
    }
}

QTEST_MAIN(MapPainterTest)
#include "MapPainterTest.moc"
