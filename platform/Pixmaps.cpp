/*
 * Builds transparent pixmaps sized in device pixels for a logical size, so painting in logical
 * coordinates stays sharp on scaled screens.
 */
#include "platform/Pixmaps.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

QPixmap PixmapAt(QSize logical, qreal ratio) {
    // Rounds up so no logical pixel is cut off: a 15x15 logical size at ratio 1.5 gives 23x23
    // device pixels (22.5 ceiled).
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
                         static_cast<int>(std::ceil(logical.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap ScreenPixmap(QSize logical) { return PixmapAt(logical, qApp ? qApp->devicePixelRatio() : 1.0); }

QIcon DrawnIcon(QSize logical, const std::function<void(QPainter&)>& paint) {
    QIcon icon;
    QList<qreal> ratios{1.0, 2.0};
    // The application's own ratio, such as 1.25, is added when it is neither 1 nor 2; without an
    // application only the two fixed ratios are drawn.
    if (qApp && !ratios.contains(qApp->devicePixelRatio())) ratios << qApp->devicePixelRatio();
    for (const qreal ratio : ratios) {
        QPixmap pixmap = PixmapAt(logical, ratio);
        {
            QPainter painter(&pixmap);
            paint(painter);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}
