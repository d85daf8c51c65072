#include "common/AtomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

namespace basepad {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Creates a temporary file beside `target` that no one else has; -1 and errno
// when the folder takes none.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path() /
                    (target.filename().string() + "." + std::to_string(random() % 1000000) + ".tmp");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t got = ::write(fd, bytes.data(), bytes.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace

std::optional<std::string> SaveFileAtomically(const std::string& path, std::string_view bytes,
                                              const ReadBackCheck& check) {
    namespace fs = std::filesystem;
    fs::path target = fs::path(path).parent_path().empty() ? fs::path(".") / path : fs::path(path);
    // Through a link the file it names is replaced; the link stays.
    std::error_code linkError;
    if (fs::is_symlink(target, linkError))
        if (fs::path resolved = fs::canonical(target, linkError); !linkError) target = std::move(resolved);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // Renaming over a folder would fail only after the whole write.
    if (replacing && S_ISDIR(old.st_mode)) return SystemReason(EISDIR);

    fs::path temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) return SystemReason(errno);
    const auto fail = [&](std::string why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return std::optional<std::string>(std::move(why));
    };
    // A replaced file keeps who may read it.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    // A file system that cannot sync (EINVAL) still has the bytes.
    const bool written = WriteAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
    const int writeError = errno;
    if (::close(fd) != 0 && written) return fail(SystemReason(errno));
    if (!written) return fail(SystemReason(writeError));

    if (check) {
        std::ifstream in(temporary, std::ios::binary);
        const std::string back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) return fail("the written copy could not be read back");
        if (back != bytes || !check(back)) return fail("the written copy does not read back the same");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(SystemReason(errno));
    // The new name reaches the disk with the folder.
    if (const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

std::string SaveFailureMessage(std::string_view path, std::string_view reason) {
    std::string message = "Cannot write the file: ";
    message += path;
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    return message;
}

}  // namespace basepad
