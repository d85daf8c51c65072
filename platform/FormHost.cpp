/*
 * Keeps one process-wide pointer to the installed FormHost. Host() hands it out and throws
 * std::logic_error while none is installed, and RemoveHost clears it only for the host in force.
 * SequenceForms finds windows by their Qt class name.
 */
#include "platform/FormHost.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include <stdexcept>

namespace {
FormHost* installed = nullptr;
}

QList<QWidget*> FormHost::SequenceForms() {
    QList<QWidget*> forms;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits("SequenceWindow")) forms << widget;
    return forms;
}

FormHost& Host() {
    if (!installed) throw std::logic_error("No window host is installed");
    return *installed;
}

void InstallHost(FormHost* host) { installed = host; }

void CloseHostedWindow(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
    else window->close();
}

void RemoveHost(FormHost* host) {
    if (installed == host) installed = nullptr;
}
