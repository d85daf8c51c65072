// Where a window of its own (not a child window of the frame) first shows.
#pragma once

class QRect;
class QWidget;

// The frame's work area on the screen, for any widget inside the frame (the
// area of child windows when there is one, else the whole top-level window).
[[nodiscard]] QRect WorkAreaOf(const QWidget* owner);

// Moves `window` beside the work area that holds `owner`: right of the
// frame when the screen has room there, else inside the work area at its
// top-right corner, never over the frame's menu bar and never off screen.
void PlaceBesideWorkArea(QWidget* window, const QWidget* owner);
