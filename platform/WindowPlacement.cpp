/*
 * Finds where the frame's work area lies on screen and places a separate window beside it.
 * WorkAreaOf walks up from the owner to an MDI area or a main window's central widget, falling
 * back to the top-level window. PlaceBesideWorkArea uses that rectangle, the owner's frame and its
 * screen's available area to choose a corner, then clamps it on screen.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

#include <QMainWindow>
#include <QMdiArea>
#include <QRect>
#include <QScreen>
#include <QWidget>

QRect WorkAreaOf(const QWidget* owner) {
    const QWidget* area = nullptr;
    for (const QWidget* w = owner; w && !area; w = w->parentWidget()) {
        if (qobject_cast<const QMdiArea*>(w)) area = w;
        else if (const auto* main = qobject_cast<const QMainWindow*>(w)) area = main->centralWidget();
    }
    if (!area) area = owner->window();
    return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
}

void PlaceBesideWorkArea(QWidget* window, const QWidget* owner) {
    if (!owner) return;
    const QRect area = WorkAreaOf(owner);
    const QRect frame = owner->window()->frameGeometry();
    const QScreen* screen = owner->screen();
    const QRect available = screen ? screen->availableGeometry() : area;
    // The title bar is not known before the window shows: leave room for one.
    const QSize size = window->size() + QSize(8, 32);
    const int gap = 8;
    QPoint at;
    // The window goes right of the frame only if its whole padded width fits. Example: frame right
    // edge 1000 and padded width 408 need an available right edge of at least 1416.
    if (frame.right() + gap + size.width() <= available.right())
        at = QPoint(frame.right() + gap, area.top());
    else
        at = QPoint(area.right() - size.width() - gap, area.top() + gap);
    // The clamps keep the padded window inside the available area.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() - size.height())));
    // Below the menu bar even on a small screen.
    at.setY(std::max(at.y(), std::min(area.top(), available.bottom() - 32)));
    window->move(at);
}
