#include "documents/GzipFile.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/LargePages.h"

namespace basepad {
namespace {

std::ptrdiff_t ReadRetrying(int fd, char* buffer, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Compressed bytes are read in pieces this large: few system calls, and the
// piece stays in the cache while it is inflated.
constexpr std::size_t kInPiece = std::size_t{1} << 18;

// Sequence text compresses about 4 to 1; deflate cannot do better than about
// 1,030 to 1. Text that is not sequence (blanks, line ends, NUL bytes)
// inflating beyond this ratio is a bomb, refused as it shows itself rather
// than after it has filled memory.
constexpr std::size_t kBombRatio = 1000;
constexpr std::size_t kBombFrom = std::size_t{1} << 20;
// The first inflated bytes are looked at as a plain file's are.
constexpr std::size_t kHead = std::size_t{1} << 16;

bool IsSequenceByte(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '*' || c == '-'; }

std::size_t CountNonSequence(const char* data, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) count += !IsSequenceByte(static_cast<unsigned char>(data[i]));
    return count;
}

}  // namespace

bool HasGzipMagic(std::string_view head) {
    return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f &&
           static_cast<unsigned char>(head[1]) == 0x8b;
}

bool RegularFileIsGzip(int fd, off_t at) {
    char head[2];
    ssize_t got;
    do got = ::pread(fd, head, sizeof head, at);
    while (got < 0 && errno == EINTR);
    return got == 2 && HasGzipMagic(std::string_view(head, 2));
}

std::size_t GzipSizeHint(int fd, off_t fileSize) {
    if (fileSize < 18) return 0;
    unsigned char trailer[4];
    if (::pread(fd, trailer, sizeof trailer, fileSize - 4) != 4) return 0;
    const std::size_t size = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::size_t{trailer[3]} << 24;
    // The trailer holds the size modulo 4 GiB, and only the last member's,
    // and a cut-off file ends in any bytes at all: a size below the
    // compressed one or far beyond what sequence text compresses to is no
    // hint (the buffer then grows as it fills).
    const auto compressed = static_cast<std::size_t>(fileSize);
    return size >= compressed && size / 32 <= compressed ? size : 0;
}

namespace {
thread_local std::string t_gzipFailure;
}  // namespace

std::string LastGzipFailure() { return t_gzipFailure; }

std::optional<std::string> InflateGzip(const ReadSome& readSome, std::size_t sizeHint) {
    z_stream z{};
    std::size_t readIn = 0;  // compressed bytes read so far
    const auto consumed = [&] { return readIn - z.avail_in; };
    const auto readFailed = [] {
        t_gzipFailure = std::strerror(errno);
        return std::nullopt;
    };
    const auto damaged = [&] {
        t_gzipFailure = "damaged gzip data at compressed byte " + std::to_string(consumed());
        if (z.msg) t_gzipFailure += std::string(" (") + z.msg + ")";
        return std::nullopt;
    };
    t_gzipFailure.clear();
    // 16 + 15: a gzip wrapper, the largest window.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        t_gzipFailure = "not enough memory to inflate gzip data";
        return std::nullopt;
    }
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};

    std::vector<char> in(kInPiece);
    std::string text;
    text.reserve(std::max<std::size_t>(sizeHint + 1, std::size_t{1} << 16));
    PreferLargePages(text);
    text.resize(text.capacity());
    std::size_t used = 0;
    std::size_t counted = 0, nonSequence = 0;  // the bomb watch, once the ratio is high
    bool headChecked = false;
    bool inputEnded = false;
    bool memberOpen = true;  // inside a member whose end has not been seen
    for (;;) {
        if (z.avail_in == 0 && !inputEnded) {
            const std::ptrdiff_t got = readSome(in.data(), in.size());
            if (got < 0) return readFailed();
            if (got == 0) inputEnded = true;
            readIn += static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0));
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(got);
        }
        if (z.avail_in == 0 && inputEnded) break;
        if (!memberOpen && z.avail_in < 2 && !inputEnded) {
            // Too few bytes to tell whether a member follows: read on.
            const std::size_t kept = z.avail_in;
            std::memmove(in.data(), z.next_in, kept);
            const std::ptrdiff_t got = readSome(in.data() + kept, in.size() - kept);
            if (got < 0) return readFailed();
            if (got == 0) inputEnded = true;
            readIn += static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0));
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(kept + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
            continue;
        }
        if (!memberOpen) {
            // Another member follows only if it starts as one; anything
            // else after a complete stream is padding and is left alone.
            if (z.avail_in >= 2 && !HasGzipMagic(std::string_view(reinterpret_cast<char*>(z.next_in), 2))) break;
            if (z.avail_in < 2 && inputEnded) break;
            if (inflateReset(&z) != Z_OK) return damaged();
            memberOpen = true;
        }
        if (used == text.size()) {
            text.reserve(text.size() * 2);
            PreferLargePages(text);
            text.resize(text.capacity());
        }
        z.next_out = reinterpret_cast<Bytef*>(text.data() + used);
        const std::size_t room = std::min<std::size_t>(text.size() - used, std::size_t{1} << 30);
        z.avail_out = static_cast<uInt>(room);
        const int status = inflate(&z, Z_NO_FLUSH);
        used += room - z.avail_out;
        if (!headChecked && used >= kHead) {
            headChecked = true;
            // A NUL in the first bytes makes it no text; nothing more is inflated.
            const std::string_view head(text.data(), kHead);
            if (head.find('\0') != std::string_view::npos) {
                t_gzipFailure = head.find_first_not_of('\0') == std::string_view::npos
                                    ? "only NUL bytes, no text"
                                    : "binary data, not a sequence file";
                return std::nullopt;
            }
        }
        if (used >= kBombFrom && used / kBombRatio > consumed()) {
            nonSequence += CountNonSequence(text.data() + counted, used - counted);
            counted = used;
            if (nonSequence / kBombRatio > consumed()) {
                t_gzipFailure = "gzip data that inflates more than " + std::to_string(kBombRatio) +
                                " times into text that is not sequence (stopped after " +
                                std::to_string(used >> 20) + " MB): not a sequence file";
                return std::nullopt;
            }
        }
        if (status == Z_STREAM_END) {
            memberOpen = false;
        } else if (status == Z_BUF_ERROR) {
            // No progress: more input or more room is needed.
            if (z.avail_in == 0 && inputEnded) break;
        } else if (status == Z_MEM_ERROR) {
            t_gzipFailure = "not enough memory to inflate gzip data";
            return std::nullopt;
        } else if (status != Z_OK) {
            return damaged();
        }
    }
    if (memberOpen) {
        t_gzipFailure = "the gzip data ends early, after " + std::to_string(consumed()) + " compressed bytes";
        return std::nullopt;
    }
    text.resize(used);
    if (const void* eof = std::memchr(text.data(), 0x1A, text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - text.data()));
    if (text.capacity() > 2 * text.size() + (std::size_t{1} << 20)) text.shrink_to_fit();
    return text;
}

PeekedStream::PeekedStream(int fd) : fd_(fd) {
    while (headSize_ < sizeof head_) {
        const std::ptrdiff_t got = ReadRetrying(fd_, head_ + headSize_, sizeof head_ - headSize_);
        if (got < 0) readable_ = false;
        if (got <= 0) break;
        headSize_ += static_cast<std::size_t>(got);
    }
}

std::ptrdiff_t PeekedStream::Read(char* buffer, std::size_t n) {
    if (!readable_) return -1;
    if (headGiven_ < headSize_) {
        const std::size_t k = std::min(n, headSize_ - headGiven_);
        std::memcpy(buffer, head_ + headGiven_, k);
        headGiven_ += k;
        return static_cast<std::ptrdiff_t>(k);
    }
    return ReadRetrying(fd_, buffer, n);
}

}  // namespace basepad
