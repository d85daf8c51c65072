// Preloaded into a test to make the disk fill up: writes to files under
// $BASEPAD_FAIL_WRITES_UNDER succeed for $BASEPAD_FAIL_WRITES_AFTER bytes in
// all, then the write that crosses the limit is cut short and every later one
// fails with ENOSPC. Without the variables every write passes through.
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<long long> written{0};

// The bytes this write may still put down (n when it is not watched).
size_t Allowed(int fd, size_t n) {
    const char* under = std::getenv("BASEPAD_FAIL_WRITES_UNDER");
    const char* after = std::getenv("BASEPAD_FAIL_WRITES_AFTER");
    if (!under || !after || !*under) return n;
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) return n;
    target[length] = '\0';
    if (std::strncmp(target, under, std::strlen(under)) != 0) return n;
    const long long limit = std::atoll(after);
    const long long before = written.fetch_add(static_cast<long long>(n));
    if (before >= limit) return 0;
    return static_cast<size_t>(std::min<long long>(static_cast<long long>(n), limit - before));
}

}  // namespace

extern "C" {

// Lets a test see that the shim is loaded.
int basepad_write_fault_shim = 1;

ssize_t write(int fd, const void* buffer, size_t n) {
    static const auto real = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    const size_t allowed = n == 0 ? 0 : Allowed(fd, n);
    if (n > 0 && allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, allowed);
}

ssize_t pwrite64(int fd, const void* buffer, size_t n, off_t offset) {
    static const auto real = reinterpret_cast<PwriteFunction>(::dlsym(RTLD_NEXT, "pwrite64"));
    const size_t allowed = n == 0 ? 0 : Allowed(fd, n);
    if (n > 0 && allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, allowed, offset);
}

ssize_t writev(int fd, const struct iovec* vectors, int count) {
    // Written piece by piece through write(), which applies the limit.
    ssize_t total = 0;
    for (int i = 0; i < count; ++i) {
        const ssize_t got = write(fd, vectors[i].iov_base, vectors[i].iov_len);
        if (got < 0) return total > 0 ? total : -1;
        total += got;
        if (static_cast<size_t>(got) < vectors[i].iov_len) break;
    }
    return total;
}

}  // extern "C"
