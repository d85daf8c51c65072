// Pictures drawn by the program for the screen: sharp on a scaled screen
// (QT_SCALE_FACTOR, a high-density display) as on a plain one.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <functional>

// A transparent pixmap of `logical` size with as many device pixels as the
// screens need; a painter on it draws in logical coordinates.
[[nodiscard]] QPixmap ScreenPixmap(QSize logical);

// An icon drawn by `paint` (in logical coordinates of `logical` size) at one
// and two device pixels a pixel, and at the screens' own ratio.
[[nodiscard]] QIcon DrawnIcon(QSize logical, const std::function<void(QPainter&)>& paint);
