// Paints a graphic-map scene with Qt: on a widget, an image, a PDF or SVG
// file and the printer. The scene is laid out by the core (graphicmap/MapScene.h);
// here only the drawing and the text measure live.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>
#include <string>

#include "graphicmap/MapScene.h"

class QPainter;
class QPagedPaintDevice;
class QRectF;

namespace basepad::graphicmap {

// The font the map draws with at a pixel size; labels are measured with it.
[[nodiscard]] QFont MapFont(double pixelSize, bool bold);
// A measure for MapOptions::measure from the map's font.
[[nodiscard]] TextMeasure QtTextMeasure();

// Paints the scene with its top left corner at the painter's origin, one
// scene unit per painter unit.
void PaintScene(QPainter& painter, const MapScene& scene);
// Paints the scene scaled to fit the target, centred, keeping its proportions.
void PaintSceneFitted(QPainter& painter, const MapScene& scene, const QRectF& target);

// The scene as file bytes, empty when it could not be drawn.
[[nodiscard]] QByteArray PngBytes(const MapScene& scene, double scale = 1);
[[nodiscard]] QByteArray PdfBytes(const MapScene& scene);
// Why the last PngBytes or PdfBytes on this thread gave nothing, for the user:
// "not enough memory for a picture of W x H pixels: try a smaller width".
[[nodiscard]] std::string LastPictureFailure();
[[nodiscard]] QByteArray SvgBytes(const MapScene& scene);
// The file a path's extension asks for: PNG, PDF, else the core's SVG.
[[nodiscard]] QByteArray MapFileBytes(const MapScene& scene, const QString& path, double scale = 1);
// Saves such bytes whole or not at all; the reason when it failed.
[[nodiscard]] std::optional<std::string> SaveMapFile(const QString& path, const QByteArray& bytes);

// The scene as a PNG of scale times its size (2: twice the pixels each way).
bool WritePng(const MapScene& scene, const QString& path, double scale = 1);
// The scene as a one-page PDF of the scene's size (a pixel is 1/96 inch).
bool WritePdf(const MapScene& scene, const QString& path);
// The scene as SVG through Qt's generator (the core's SceneToSvg needs no Qt).
bool WriteSvg(const MapScene& scene, const QString& path);
// Paints the scene fitted to the first page of a printer or PDF writer.
bool PrintScene(QPagedPaintDevice& device, const MapScene& scene);

}  // namespace basepad::graphicmap
