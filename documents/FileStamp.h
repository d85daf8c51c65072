// What a file looked like when the program last read or wrote it, so that a
// later save can tell whether another program has replaced it since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace basepad {

struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time, ns since the clock's epoch
    // A hash of the bytes for files small enough to read again cheaply; a
    // touch that leaves the bytes alone does not count as a change then.
    std::optional<std::uint64_t> hash;
};

// Files up to this size are hashed.
inline constexpr std::uintmax_t kHashedFileLimit = 8u << 20;

// The file's stamp now; none when it is missing or cannot be read.
[[nodiscard]] std::optional<FileStamp> TakeFileStamp(const std::string& path);

// Whether two stamps differ: another size, other bytes, or (without both
// hashes) another modification time.
[[nodiscard]] bool StampsDiffer(const FileStamp& now, const FileStamp& since);

// The file is not what `since` describes: missing, or its stamp differs.
[[nodiscard]] bool FileChangedSince(const std::string& path, const FileStamp& since);

}  // namespace basepad
