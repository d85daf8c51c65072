/*
 * Turns a laid-out MapScene into pixels with QPainter. PaintScene draws the scene's primitives in
 * list order, so later items cover earlier ones, and PaintSceneFitted wraps it in a centred
 * uniform scale. The PNG, PDF and SVG producers each open a paint device over an in-memory buffer
 * and paint into it, so nothing touches the disk until SaveMapFile. That function refuses empty
 * bytes and otherwise writes them through SaveFileAtomically. PngBytes and PdfBytes clear a
 * per-thread failure message on entry, and LastPictureFailure reports it when they return empty
 * bytes. QtTextMeasure measures with the same font MapFont builds, so the widths the layout
 * reserves match the drawn text.
 */
#include "graphicmap/ui/MapPainter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/AtomicSave.h"

namespace basepad::graphicmap {

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b, c.a); }

QPolygonF ToPolygon(const std::vector<Pt>& points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Pt& p : points) polygon << QPointF(p.x, p.y);
    return polygon;
}

// A fully transparent stroke means no outline at all, rather than drawing an invisible one; round
// joins keep sharp arrow tips from spiking out.
void SetPen(QPainter& painter, const Primitive& p) {
    if (p.stroke.a == 0) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen pen(ToQColor(p.stroke), p.lineWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
    }
}

// A fill alpha of 0 turns filling off, so an outlined shape stays hollow.
void SetBrush(QPainter& painter, const Primitive& p) {
    painter.setBrush(p.fill.a == 0 ? QBrush(Qt::NoBrush) : QBrush(ToQColor(p.fill)));
}

}  // namespace

// The pixel size is rounded and kept at least 1 because setPixelSize takes a positive integer; for
// example, 11.4 becomes 11 and 0.3 becomes 1.
QFont MapFont(double pixelSize, bool bold) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

TextMeasure QtTextMeasure() {
    // Metrics per size and weight, made once: a scene measures hundreds of labels.
    auto cache = std::make_shared<std::unordered_map<int, QFontMetricsF>>();
    return [cache](std::string_view text, double size, bool bold) {
        // The key is the rounded size doubled, plus 1 for bold, so it follows MapFont's rounding
        // and each key maps to one font; for example, 11.4 bold gives 11 × 2 + 1 = 23. The cache
        // sits behind a shared_ptr, so every copy of the returned function fills and reads the
        // same map.
        const int key = static_cast<int>(std::lround(size)) * 2 + (bold ? 1 : 0);
        auto it = cache->find(key);
        if (it == cache->end()) it = cache->emplace(key, QFontMetricsF(MapFont(size, bold))).first;
        return it->second.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
}

void PaintScene(QPainter& painter, const MapScene& scene) {
    // Saving and restoring the painter state keeps the caller's pen, brush, font and hints
    // unchanged after the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), ToQColor(scene.background));
    // The same size-and-weight key as the measure; the font is rebuilt only when it changes
    // between text items, and -1 makes the first text item set one.
    int fontKey = -1;
    for (const Primitive& p : scene.items) {
        switch (p.kind) {
        case PrimitiveKind::Polygon:
            SetPen(painter, p);
            SetBrush(painter, p);
            painter.drawPolygon(ToPolygon(p.points));
            break;
        case PrimitiveKind::Polyline:
            SetPen(painter, p);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(ToPolygon(p.points));
            break;
        case PrimitiveKind::Circle:
            SetPen(painter, p);
            SetBrush(painter, p);
            // A circle takes its centre from the first point; at() throws std::out_of_range if the
            // point list is empty.
            painter.drawEllipse(QPointF(p.points.at(0).x, p.points.at(0).y), p.radius, p.radius);
            break;
        case PrimitiveKind::Rect:
            SetPen(painter, p);
            SetBrush(painter, p);
            painter.drawRect(QRectF(p.rect.x, p.rect.y, p.rect.w, p.rect.h));
            break;
        case PrimitiveKind::Text: {
            const int key = static_cast<int>(std::lround(p.fontSize)) * 2 + (p.bold ? 1 : 0);
            if (key != fontKey) {
                painter.setFont(MapFont(p.fontSize, p.bold));
                fontKey = key;
            }
            // Text is drawn with the pen, so its colour comes from the fill, not the stroke.
            painter.setPen(ToQColor(p.fill));
            // The label rectangle sets the vertical centre and the anchor edge. TextDontClip lets
            // a label wider than its rectangle spill past it instead of being cut.
            const int align = Qt::AlignVCenter | Qt::TextDontClip |
                              (p.anchor == TextAnchor::Left    ? Qt::AlignLeft
                               : p.anchor == TextAnchor::Right ? Qt::AlignRight
                                                               : Qt::AlignHCenter);
            painter.drawText(QRectF(p.rect.x, p.rect.y, p.rect.w, p.rect.h), align, QString::fromStdString(p.text));
            break;
        }
        }
    }
    painter.restore();
}

// A scene with no area is skipped, which also avoids dividing by zero.
void PaintSceneFitted(QPainter& painter, const MapScene& scene, const QRectF& target) {
    if (scene.width <= 0 || scene.height <= 0) return;
    // The smaller ratio fits both ways; for example, an 800 × 400 scene in a 1000 × 1000 target
    // scales by 1.25 to 1000 × 500. The translate then adds (1000 − 500) / 2 = 250 at the top.
    const double scale = std::min(target.width() / scene.width, target.height() / scene.height);
    painter.save();
    painter.translate(target.x() + (target.width() - scene.width * scale) / 2,
                      target.y() + (target.height() - scene.height * scale) / 2);
    painter.scale(scale, scale);
    PaintScene(painter, scene);
    painter.restore();
}

namespace {
// thread_local, so a failure reported on one thread is never overwritten by drawing on another.
thread_local std::string t_pictureFailure;
}  // namespace

std::string LastPictureFailure() {
    // An empty message means no specific cause was recorded, such as a failed painter or encoder,
    // so a general sentence stands in.
    return t_pictureFailure.empty() ? std::string("the picture could not be drawn") : t_pictureFailure;
}

QByteArray PngBytes(const MapScene& scene, double scale) {
    t_pictureFailure.clear();
    // Each side is rounded and kept at least 1 pixel. For example, a 400 × 300 scene at scale 2
    // gives an 800 × 600 image.
    const QSize size(std::max(1, static_cast<int>(std::lround(scene.width * scale))),
                     std::max(1, static_cast<int>(std::lround(scene.height * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null QImage means the pixel buffer could not be allocated; this is the one case with a
    // specific message.
    if (image.isNull()) {
        t_pictureFailure = "not enough memory for a picture of " + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()) + " pixels: try a smaller width";
        return {};
    }
    // Starting from white means a background with alpha below 255 blends over white instead of
    // over transparent pixels.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        PaintScene(painter, scene);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

QByteArray PdfBytes(const MapScene& scene) {
    t_pictureFailure.clear();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // Scene units are treated as 1/96 inch, and 72/96 = 0.75 converts them to PDF points. For
        // example, 800 units wide becomes 600 pt, and at 300 dpi writer.width() is 600 / 72 × 300
        // = 2500. The fitted paint therefore scales by 3.125.
        writer.setPageSize(QPageSize(QSizeF(scene.width * 0.75, scene.height * 0.75), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        PaintSceneFitted(painter, scene, QRectF(0, 0, writer.width(), writer.height()));
        // This block closes the writer before the bytes are returned, so the PDF is complete.
        if (!painter.end()) return {};
    }
    return bytes;
}

QByteArray SvgBytes(const MapScene& scene) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // The size is in whole pixels and rounded up, while the viewBox keeps the exact scene size.
    generator.setSize(QSize(static_cast<int>(std::ceil(scene.width)), static_cast<int>(std::ceil(scene.height))));
    generator.setViewBox(QRectF(0, 0, scene.width, scene.height));
    QPainter painter;
    if (!painter.begin(&generator)) return {};
    PaintScene(painter, scene);
    return painter.end() ? bytes : QByteArray();
}

// Any suffix other than png or pdf, including none, falls through to the core's SVG text rather
// than SvgBytes.
QByteArray MapFileBytes(const MapScene& scene, const QString& path, double scale) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return PngBytes(scene, scale);
    if (suffix == QLatin1String("pdf")) return PdfBytes(scene);
    return QByteArray::fromStdString(SceneToSvg(scene));
}

std::optional<std::string> SaveMapFile(const QString& path, const QByteArray& bytes) {
    // Empty bytes stand for a drawing failure, so nothing is written and the recorded reason is
    // returned.
    if (bytes.isEmpty()) return LastPictureFailure();
    return SaveFileAtomically(QFile::encodeName(path).toStdString(),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Each Write function returns true exactly when SaveMapFile returns no reason.
bool WritePng(const MapScene& scene, const QString& path, double scale) {
    return !SaveMapFile(path, PngBytes(scene, scale));
}

bool WritePdf(const MapScene& scene, const QString& path) { return !SaveMapFile(path, PdfBytes(scene)); }

bool WriteSvg(const MapScene& scene, const QString& path) { return !SaveMapFile(path, SvgBytes(scene)); }

bool PrintScene(QPagedPaintDevice& device, const MapScene& scene) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The page's device pixels are the target, so the map fills the printable area at the
    // printer's resolution.
    PaintSceneFitted(painter, scene, QRectF(0, 0, device.width(), device.height()));
    return painter.end();
}

}  // namespace basepad::graphicmap
