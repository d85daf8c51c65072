// Small steps every window repeats while it builds its controls.
#pragma once

#include <QColor>
#include <QLatin1String>
#include <QPalette>
#include <QWidget>

#include <utility>

// A new widget under the object name that tests and saved settings find it by.
template <class Widget, class... Args>
Widget* MakeNamed(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// One colour of the widget's palette changed, the others left as they are.
inline void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
