#include "documents/SequenceFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <new>
#include <utility>

#include "documents/GzipFile.h"

namespace basepad {
namespace {

// Reads are made in pieces of this size so that a 0x1A early in a large
// source ends the reading there.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Anonymous memory for the pieces of a source of unknown size; given back to
// the system piece by piece while they are joined.
class Piece {
public:
    Piece() {
        void* p = ::mmap(nullptr, kPiece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
    }
    Piece(Piece&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    Piece& operator=(Piece&&) = delete;
    ~Piece() { Release(); }
    void Release() {
        if (data_) ::munmap(data_, kPiece);
        data_ = nullptr;
    }
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Reads everything `readSome(buffer, n)` gives (-1 error, 0 end) into one
// buffer, up to the first 0x1A. With a size hint the bytes go straight into
// the result; beyond it (or without one) into pieces that are joined at the
// end, so the peak stays near the text's size instead of the twice of a
// doubling buffer.
template <class ReadSome>
std::optional<std::string> ReadAll(ReadSome readSome, std::size_t sizeHint) {
    std::string text;
    bool ended = false;
    // A 0x1A in the bytes just read ends the text; returns whether it did.
    const auto cutAtEnd = [](const char* data, std::size_t& got) {
        const void* eof = std::memchr(data, 0x1A, got);
        if (!eof) return false;
        got = static_cast<const char*>(eof) - data;
        return true;
    };
    if (sizeHint > 0) {
        // One byte more than the hint, so that the end is seen without
        // reading into a piece.
        text.reserve(sizeHint + 1);
        while (!ended && text.size() < text.capacity()) {
            const std::size_t old = text.size();
            text.resize(std::min(text.capacity(), old + kPiece));
            const std::ptrdiff_t got = readSome(text.data() + old, text.size() - old);
            if (got < 0) return std::nullopt;
            auto n = static_cast<std::size_t>(got);
            ended = got == 0 || cutAtEnd(text.data() + old, n);
            text.resize(old + n);
        }
    }
    std::vector<Piece> pieces;
    std::size_t extra = 0;
    while (!ended) {
        if (pieces.empty() || pieces.back().size_ == kPiece) pieces.emplace_back();
        Piece& piece = pieces.back();
        const std::ptrdiff_t got = readSome(piece.data_ + piece.size_, kPiece - piece.size_);
        if (got < 0) return std::nullopt;
        auto n = static_cast<std::size_t>(got);
        ended = got == 0 || cutAtEnd(piece.data_ + piece.size_, n);
        piece.size_ += n;
        extra += n;
    }
    if (extra > 0) {
        text.reserve(text.size() + extra);
        for (Piece& piece : pieces) {
            text.append(piece.data_, piece.size_);
            piece.Release();
        }
    }
    if (text.capacity() > text.size() + text.size() / 4 + kPiece) text.shrink_to_fit();
    NormaliseLineEnds(text);
    return text;
}

// A file descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::ptrdiff_t ReadFd(int fd, char* buffer, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// The size of a regular file, as a hint; 0 for anything else or a size that
// cannot be real.
std::size_t SizeHint(const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    return size < std::string().max_size() / 2 ? static_cast<std::size_t>(size) : 0;
}

// Gzip text, recognised by its first bytes whatever the name, is inflated
// through zlib as it is read. Returns no value for a regular file of plain
// text, which the callers read their own way; else the text (no value inside
// when it cannot be read). A stream cannot be looked at twice, so it is read
// here whole, plain or not.
std::optional<std::optional<std::string>> ReadGzipOrStream(int fd, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
        PeekedStream stream(fd);
        const ReadSome read = [&stream](char* buffer, std::size_t n) { return stream.Read(buffer, n); };
        return stream.Gzipped() ? InflateGzip(read, 0) : ReadAll(read, 0);
    }
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || !RegularFileIsGzip(fd, at)) return std::nullopt;
    return InflateGzip([fd](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); },
                       at == 0 ? GzipSizeHint(fd, st.st_size) : 0);
}

}  // namespace

namespace {

// Opens what a path names when it may be read; the descriptor's stat in `st`.
Descriptor OpenSource(const std::string& path, FileSources sources, struct stat& st) {
    // Opened without blocking, so that a named pipe is looked at before
    // anything waits for its writer.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return file;
    const auto refuse = [&file] {
        ::close(std::exchange(file.fd, -1));
        return std::move(file);
    };
    if (::fstat(file.fd, &st) != 0) return refuse();
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!S_ISREG(st.st_mode) && !(stream && sources == FileSources::RegularOrStream)) return refuse();
    if (S_ISFIFO(st.st_mode)) {
        Descriptor blocking{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        std::swap(file.fd, blocking.fd);
        return file;
    }
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse();
    return file;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, FileSources sources) {
    struct stat st {};
    const Descriptor file = OpenSource(path, sources, st);
    if (file.fd < 0) return std::nullopt;
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(file.fd, st)) return std::move(*inflated);
    return ReadAll([&](char* buffer, std::size_t n) { return ReadFd(file.fd, buffer, n); }, SizeHint(st));
}

std::optional<std::string> ReadTextDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(fd, st)) return std::move(*inflated);
    // Standard input redirected from a file may already be partly read.
    std::size_t hint = SizeHint(st);
    if (hint > 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        hint = at >= 0 && static_cast<std::uint64_t>(at) < hint ? hint - static_cast<std::size_t>(at) : 0;
    }
    return ReadAll([&](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); }, hint);
}

std::optional<std::string> ReadTextStream(std::istream& in) {
    return ReadAll(
        [&](char* buffer, std::size_t n) -> std::ptrdiff_t {
            in.read(buffer, static_cast<std::streamsize>(n));
            if (in.bad()) return -1;
            return static_cast<std::ptrdiff_t>(in.gcount());
        },
        0);
}

namespace {

// A regular file mapped read-only; pages already consumed are handed back as
// the reading goes on, so that the mapping and the sequence built from it
// together stay near the size of the file.
class MappedFile {
public:
    MappedFile(int fd, std::size_t size) : size_(size) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            data_ = static_cast<const char*>(p);
            ::madvise(p, size, MADV_SEQUENTIAL);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    [[nodiscard]] const char* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    // Everything before `upTo` has been read.
    void Consumed(const char* upTo) {
        static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t end = static_cast<std::size_t>(upTo - data_) / page * page;
        if (end < released_ + (std::size_t{4} << 20)) return;
        ::madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
        released_ = end;
    }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

// A genome-sized buffer is asked for in large pages where the system gives
// them on request: thousands of page faults fewer while it is filled.
void PreferLargePages(std::string& buffer) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (buffer.capacity() < 2 * kLarge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t from = (begin + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t to = (begin + buffer.capacity()) / kLarge * kLarge;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)buffer;
#endif
}

// Records straight from a text in place (a mapped file): descriptions are
// copied, bodies filtered into their own strings in pieces that stay in the
// cache.
std::vector<SequenceRecord> RecordsFromView(std::string_view text, SequenceKind kind, RecordsWanted wanted,
                                            MappedFile& mapped) {
    std::vector<SplitText> splits;
    if (wanted != RecordsWanted::All) splits.push_back(SplitSequenceFile(text));
    else splits = SplitSequenceRecords(text);
    std::vector<SequenceRecord> records;
    records.reserve(splits.size());
    char piece[1 << 16];
    for (const SplitText& split : splits) {
        SequenceRecord& record = records.emplace_back();
        if (wanted != RecordsWanted::FirstSequence) record.description = std::string(split.description);
        record.sequence.reserve(split.body.size());
        PreferLargePages(record.sequence);
        for (std::size_t at = 0; at < split.body.size(); at += sizeof piece) {
            const std::size_t n = std::min(sizeof piece, split.body.size() - at);
            const std::size_t skip = at == 0 ? MarkerOverlap(split) : 0;
            record.dropped += CountDroppedLetters(split.body.substr(at + std::min(skip, n), n - std::min(skip, n)), kind);
            const char* end = FilterKeptBytes(split.body.data() + at, n, kind, piece);
            record.sequence.append(piece, static_cast<std::size_t>(end - piece));
            mapped.Consumed(split.body.data() + at + n);
        }
    }
    return records;
}

// Files smaller than this are read: mapping them gains nothing.
constexpr std::size_t kMapFrom = std::size_t{1} << 18;

std::optional<std::vector<SequenceRecord>> ReadRecords(int fd, const struct stat& st, SequenceKind kind,
                                                       RecordsWanted wanted) {
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(fd, st)) {
        if (!*inflated) return std::nullopt;
        return ParseWantedRecords(std::move(**inflated), kind, wanted);
    }
    const off_t at = S_ISREG(st.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (at == 0 && static_cast<std::uint64_t>(st.st_size) >= kMapFrom) {
        MappedFile mapped(fd, static_cast<std::size_t>(st.st_size));
        if (mapped.data()) {
            std::string_view text(mapped.data(), mapped.size());
            if (const void* eof = std::memchr(text.data(), 0x1A, text.size()))
                text = text.substr(0, static_cast<const char*>(eof) - text.data());
            // Line ends other than LF: the text must be rewritten, so it is read.
            if (!std::memchr(text.data(), '\r', text.size())) return RecordsFromView(text, kind, wanted, mapped);
        }
    }
    std::optional<std::string> text =
        at > 0 ? ReadTextDescriptor(fd)
               : ReadAll([fd](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); },
                         at == 0 ? SizeHint(st) : 0);
    if (!text) return std::nullopt;
    return ParseWantedRecords(std::move(*text), kind, wanted);
}

}  // namespace

std::optional<std::vector<SequenceRecord>> ReadSequenceFile(const std::string& path, SequenceKind kind,
                                                            RecordsWanted wanted, FileSources sources) {
    struct stat st {};
    const Descriptor file = OpenSource(path, sources, st);
    if (file.fd < 0) return std::nullopt;
    return ReadRecords(file.fd, st, kind, wanted);
}

std::optional<std::vector<SequenceRecord>> ReadSequenceDescriptor(int fd, SequenceKind kind, RecordsWanted wanted) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return ReadRecords(fd, st, kind, wanted);
}

}  // namespace basepad
