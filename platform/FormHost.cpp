#include "platform/FormHost.h"

#include <stdexcept>

namespace {
FormHost* installed = nullptr;
}

FormHost& Host() {
    if (!installed) throw std::logic_error("No window host is installed");
    return *installed;
}

void InstallHost(FormHost* host) { installed = host; }

void RemoveHost(FormHost* host) {
    if (installed == host) installed = nullptr;
}
