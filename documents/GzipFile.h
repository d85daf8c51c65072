// Reading gzip-compressed sequence files (as NCBI distributes them): the
// bytes are inflated in memory as they are read, never through a temporary
// file. A file is taken as gzip by its first two bytes (1f 8b), whatever its
// name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

// Gives up to n bytes into buffer: the count, 0 at the end, -1 on an error.
using ReadSome = std::function<std::ptrdiff_t(char* buffer, std::size_t n)>;

// Whether bytes begin as a gzip stream does.
[[nodiscard]] bool HasGzipMagic(std::string_view head);

// Whether the regular file open at fd holds gzip data from offset `at`; the
// file position is not moved.
[[nodiscard]] bool RegularFileIsGzip(int fd, off_t at);

// The size the last member of a gzip file says its text has (its trailer),
// as a hint for the buffer; 0 when it cannot be read.
[[nodiscard]] std::size_t GzipSizeHint(int fd, off_t fileSize);

// Inflates every member of a gzip stream (bgzip and `cat a.gz b.gz` make
// several) into one text, ending it at the first 0x1A as the plain readers
// do. Bytes after the last member that are not another member are ignored.
// No value on a read error or a damaged or cut-off stream; then
// LastGzipFailure says which, and where.
[[nodiscard]] std::optional<std::string> InflateGzip(const ReadSome& readSome, std::size_t sizeHint);

// Why the last InflateGzip on this thread gave no value: the system's reason
// for a read error, "damaged gzip data at compressed byte N (...)", or "the
// gzip data ends early, after N compressed bytes".
[[nodiscard]] std::string LastGzipFailure();

// A descriptor that can be read only once (a pipe): its first two bytes are
// read to tell gzip from plain text and then given again before the rest.
class PeekedStream {
public:
    explicit PeekedStream(int fd);
    [[nodiscard]] bool Gzipped() const { return HasGzipMagic(std::string_view(head_, headSize_)); }
    // False when even the first bytes could not be read.
    [[nodiscard]] bool Readable() const { return readable_; }
    std::ptrdiff_t Read(char* buffer, std::size_t n);

private:
    int fd_;
    char head_[2] = {};
    std::size_t headSize_ = 0;
    std::size_t headGiven_ = 0;
    bool readable_ = true;
};

}  // namespace basepad
