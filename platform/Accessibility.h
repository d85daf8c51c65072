// What screen readers learn of the program's own views. Qt reads standard
// widgets by itself; a view that paints its own text or picture says here
// what it shows, and windows of their own are announced as windows.
#pragma once

#include <QAccessible>
#include <QString>

class QLabel;
class QWidget;

// Text for one of a view's accessible texts (Name, Description, Value ...);
// a null QString leaves Qt's own answer.
using AccessibleText = QString (*)(const QWidget* view, QAccessible::Text which);

// Installs the program's accessibility factory (once; later calls change
// nothing). The frame and windows of their own call it.
void InstallAccessibility();

// Registers `text` and `role` for widgets whose most derived class is
// `type`, and makes sure the program's accessibility factory is installed.
// Views call it from their constructor; calling it again changes nothing.
void DescribeForAccessibility(const QMetaObject& type, QAccessible::Role role, AccessibleText text);

// Tells a listening screen reader that what the view reports has changed
// (costs nothing when none listens).
void NotifyAccessibleChange(QWidget* view);

// A figure and the caption beside it: the caption names the figure (as its
// buddy, the relation screen readers follow) and the figure is read as its
// own text, so "-24.9" is heard under "Delta G (37 C)", not the caption twice.
// The two must share a parent widget.
void CaptionFigure(QLabel* caption, QLabel* figure);

// "4,361" in the user's locale: the counts the summaries speak.
[[nodiscard]] QString SpokenNumber(qint64 value);
