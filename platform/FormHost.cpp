#include "platform/FormHost.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <stdexcept>

namespace {
FormHost* installed = nullptr;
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
