/*
 * Keeps a registry from a view's most derived QMetaObject to the role and text function it
 * declared, and installs one factory that Qt consults for accessible interfaces. The factory
 * returns a DescribedView for registered classes and a Window interface for the program's own
 * plain top-level QWidget subclasses. It returns nothing otherwise, so Qt's standard interfaces
 * apply.
 */
#include "platform/Accessibility.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QWidget>

namespace {

struct Description {
    QAccessible::Role role;
    AccessibleText text;
};

// A function-local static exists on first use, whatever order statics are initialised in.
QHash<const QMetaObject*, Description>& Registry() {
    static QHash<const QMetaObject*, Description> registry;
    return registry;
}

class DescribedView final : public QAccessibleWidget {
public:
    DescribedView(QWidget* view, const Description& description)
        : QAccessibleWidget(view, description.role), text_(description.text) {}

    QString text(QAccessible::Text which) const override {
        // A name the window set for the view wins.
        if (which == QAccessible::Name && !widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        // A null result from the registered function falls back to QAccessibleWidget's own text.
        const QString own = text_(widget(), which);
        return own.isNull() ? QAccessibleWidget::text(which) : own;
    }

private:
    AccessibleText text_;
};

// A window of our own made from a plain QWidget is otherwise a bare client
// area on the accessibility bus: it is a window.
bool IsOwnPlainWindow(const QWidget* widget) {
    if (!widget->isWindow() || widget->windowType() != Qt::Window) return false;
    if (qobject_cast<const QDialog*>(widget) || qobject_cast<const QMainWindow*>(widget)) return false;
    // A class name starting with 'Q' is treated as one of Qt's own, so only program classes such
    // as a window derived directly from QWidget pass.
    return widget->metaObject()->className()[0] != 'Q';
}

QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Asked once per class up the hierarchy: answer for the object's own class only.
    if (key != QLatin1String(object->metaObject()->className())) return nullptr;
    const auto found = Registry().constFind(object->metaObject());
    if (found != Registry().constEnd()) return new DescribedView(widget, *found);
    if (IsOwnPlainWindow(widget)) return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // The static's initialiser runs once, so the factory is installed a single time however often
    // this is called.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void DescribeForAccessibility(const QMetaObject& type, QAccessible::Role role, AccessibleText text) {
    InstallAccessibility();
    // Inserting for a type already present replaces its role and text.
    Registry().insert(&type, {role, text});
}

void NotifyAccessibleChange(QWidget* view) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(view, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString SpokenNumber(qint64 value) { return QLocale().toString(value); }

void CaptionFigure(QLabel* caption, QLabel* figure) {
    caption->setBuddy(figure);
    // Clearing the figure's name leaves it read by its own text rather than named after the
    // caption.
    figure->setAccessibleName(QString());
}
