/*
 * Holds a file's bytes in private anonymous memory that starts on a 2 MB boundary. The constructor
 * reserves and aligns the memory, Fill reads a descriptor into it, and Consumed gives back pages
 * the caller has finished with while the rest stays in use.
 */
#include "common/LoadedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include "common/LargePages.h"

namespace basepad {
namespace {

constexpr std::size_t kLarge = std::size_t{2} << 20;
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::size_t RoundUp(std::size_t n) { return (n + kLarge - 1) / kLarge * kLarge; }

}  // namespace

// One large page more than the data needs leaves room to start it on a large
// page's boundary; the slack before it is address space only.
LoadedFile::LoadedFile(std::size_t size) : mappingSize_(RoundUp(size) + kLarge), capacity_(size) {
    void* p = ::mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    mapping_ = static_cast<char*>(p);
    const auto at = reinterpret_cast<std::uintptr_t>(mapping_);
    // A mapping 0.5 MB past a boundary puts data_ 1.5 MB in. The skip is always under one large
    // page, which the extra page in mappingSize_ covers.
    data_ = mapping_ + (RoundUp(at) - at);
    PreferLargePages(data_, RoundUp(size));
}

LoadedFile::~LoadedFile() { ::munmap(mapping_, mappingSize_); }

bool LoadedFile::Fill(int fd) {
    while (size_ < capacity_) {
        const ssize_t got = ::read(fd, data_ + size_, std::min(kPiece, capacity_ - size_));
        // A read cut short by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        size_ += static_cast<std::size_t>(got);
    }
    return true;
}

void LoadedFile::Consumed(const char* upTo) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = static_cast<std::size_t>(upTo - data_) / page * page;
    // Releases wait until 4 MB have passed since the last one, so small steps cost no system call.
    if (end < released_ + (std::size_t{4} << 20)) return;
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

}  // namespace basepad
