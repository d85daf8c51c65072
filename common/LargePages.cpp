/*
 * Advises the kernel to back the aligned middle of a large buffer with 2 MiB pages.
 */
#include "common/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace basepad {

void PreferLargePages(char* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (size < 2 * kLarge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so only whole large pages inside the buffer are
    // advised.
    const std::uintptr_t from = (begin + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t to = (begin + size) / kLarge * kLarge;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void PreferLargePages(std::string& buffer) { PreferLargePages(buffer.data(), buffer.capacity()); }

}  // namespace basepad
