/*
 * Takes a snapshot of a file's size, modification time and, for files up to kHashedFileLimit
 * bytes, a 64-bit hash of its bytes, and compares snapshots to tell whether the file was replaced.
 * TakeFileStamp builds a snapshot, StampsDiffer compares two of them, and FileChangedSince takes a
 * fresh one and compares it with an earlier one.
 */
#include "documents/FileStamp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace basepad {

namespace {

// FNV-1a, 64 bits.
std::optional<std::uint64_t> HashFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[65536];
    // The loop also runs when the read stops at end of file with gcount above zero, so a short
    // last chunk is hashed: a 70000-byte file gives one full chunk of 65536 bytes and one of 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    // End of file and fail end the loop normally; only bad marks a read error, and then no hash is
    // returned rather than one of part of the file.
    if (in.bad()) return std::nullopt;
    return hash;
}

}  // namespace

std::optional<FileStamp> TakeFileStamp(const std::string& path) {
    const std::filesystem::path file(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    stamp.modifiedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // Above the limit the hash stays empty, and StampsDiffer falls back to the modification time
    // for such a file.
    if (stamp.size <= kHashedFileLimit) {
        stamp.hash = HashFile(file);
        if (!stamp.hash) return std::nullopt;
    }
    return stamp;
}

bool StampsDiffer(const FileStamp& now, const FileStamp& since) {
    if (now.size != since.size) return true;
    // The bytes decide when both were hashed; a clock's granularity could
    // hide a quick replacement of the same size.
    if (now.hash && since.hash) return *now.hash != *since.hash;
    return now.modifiedNs != since.modifiedNs;
}

bool FileChangedSince(const std::string& path, const FileStamp& since) {
    const std::optional<FileStamp> now = TakeFileStamp(path);
    // No stamp now (missing, not a regular file, or unreadable) counts as a change.
    return !now || StampsDiffer(*now, since);
}

}  // namespace basepad
