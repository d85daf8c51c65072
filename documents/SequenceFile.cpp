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
#include <limits>
#include <new>
#include <utility>

#include "common/LargePages.h"
#include "common/LoadedFile.h"
#include "documents/Embl.h"
#include "documents/GzipFile.h"
#include "documents/SnapGene.h"

namespace basepad {
namespace {

// Reads are made in pieces of this size so that a 0x1A early in a large
// source ends the reading there.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// A character device is read up to this much: /dev/zero and the like never end.
constexpr std::size_t kDeviceLimit = std::size_t{256} << 20;

// Failures that are not the system's: the reasons LastReadFailure gives.
constexpr int kChanged = -1;
constexpr int kEndless = -2;
constexpr int kNotAFile = -3;
constexpr int kOddContent = -4;  // t_oddContent says what was found
constexpr int kGzip = -5;        // LastGzipFailure says what went wrong

thread_local int t_failure = 0;
thread_local std::string t_oddContent;
void (*g_beforeRead)(int) = nullptr;

std::nullopt_t Fail(int reason) {
    t_failure = reason;
    return std::nullopt;
}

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
std::optional<std::string> ReadAll(ReadSome readSome, std::size_t sizeHint,
                                   std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    std::string text;
    bool ended = false;
    // A SnapGene file is binary: its bytes are read as they are. The first
    // bytes read decide.
    bool raw = false, first = true;
    // A 0x1A in the bytes just read ends the text; returns whether it did.
    const auto cutAtEnd = [&raw, &first](const char* data, std::size_t& got) {
        if (first) raw = IsSnapGene(std::string_view(data, got));
        first = false;
        if (raw) return false;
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
            if (got < 0) return Fail(errno);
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
        if (got < 0) return Fail(errno);
        auto n = static_cast<std::size_t>(got);
        ended = got == 0 || cutAtEnd(piece.data_ + piece.size_, n);
        piece.size_ += n;
        extra += n;
        if (!ended && text.size() + extra > limit) return Fail(kEndless);
    }
    if (extra > 0) {
        text.reserve(text.size() + extra);
        for (Piece& piece : pieces) {
            text.append(piece.data_, piece.size_);
            piece.Release();
        }
    }
    if (text.capacity() > text.size() + text.size() / 4 + kPiece) text.shrink_to_fit();
    if (!raw) NormaliseLineEnds(text);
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

// How much of a source is read at most.
std::size_t ReadLimit(const struct stat& st) {
    return S_ISCHR(st.st_mode) ? kDeviceLimit : std::numeric_limits<std::size_t>::max();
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
        if (!stream.Gzipped()) return ReadAll(read, 0, ReadLimit(st));
        std::optional<std::string> text = InflateGzip(read, 0);
        if (!text) t_failure = kGzip;
        return text;
    }
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || !RegularFileIsGzip(fd, at)) return std::nullopt;
    std::optional<std::string> text = InflateGzip([fd](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); },
                                                  at == 0 ? GzipSizeHint(fd, st.st_size) : 0);
    if (!text) t_failure = kGzip;
    return text;
}

}  // namespace

namespace {

// Opens what a path names when it may be read; the descriptor's stat in `st`.
Descriptor OpenSource(const std::string& path, FileSources sources, struct stat& st) {
    // Opened without blocking, so that a named pipe is looked at before
    // anything waits for its writer.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        t_failure = errno;
        return file;
    }
    const auto refuse = [&file](int reason) {
        t_failure = reason;
        ::close(std::exchange(file.fd, -1));
        return std::move(file);
    };
    if (::fstat(file.fd, &st) != 0) return refuse(errno);
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
    if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
    if (!S_ISREG(st.st_mode) && !(stream && sources == FileSources::RegularOrStream)) return refuse(kNotAFile);
    if (S_ISFIFO(st.st_mode)) {
        Descriptor blocking{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (blocking.fd < 0) t_failure = errno;
        std::swap(file.fd, blocking.fd);
        return file;
    }
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(errno);
    return file;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, FileSources sources) {
    struct stat st {};
    const Descriptor file = OpenSource(path, sources, st);
    if (file.fd < 0) return std::nullopt;
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(file.fd, st)) return std::move(*inflated);
    return ReadAll([&](char* buffer, std::size_t n) { return ReadFd(file.fd, buffer, n); }, SizeHint(st),
                   ReadLimit(st));
}

std::optional<std::string> ReadTextDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(errno);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(fd, st)) return std::move(*inflated);
    // Standard input redirected from a file may already be partly read.
    std::size_t hint = SizeHint(st);
    if (hint > 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        hint = at >= 0 && static_cast<std::uint64_t>(at) < hint ? hint - static_cast<std::size_t>(at) : 0;
    }
    return ReadAll([&](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); }, hint, ReadLimit(st));
}

std::optional<std::string> ReadTextStream(std::istream& in) {
    return ReadAll(
        [&](char* buffer, std::size_t n) -> std::ptrdiff_t {
            in.read(buffer, static_cast<std::streamsize>(n));
            if (in.bad()) {
                errno = EIO;
                return -1;
            }
            return static_cast<std::ptrdiff_t>(in.gcount());
        },
        0);
}

namespace {

// Records straight from a text in place (a loaded file): descriptions are
// copied, bodies filtered into their own strings in pieces that stay in the
// cache.
std::vector<SequenceRecord> RecordsFromView(std::string_view text, SequenceKind kind, RecordsWanted wanted,
                                            LoadedFile& loaded) {
    std::vector<SplitText> splits;
    if (wanted != RecordsWanted::All) splits.push_back(SplitSequenceFile(text));
    else splits = SplitSequenceRecords(text);
    std::vector<SequenceRecord> records;
    records.reserve(splits.size());
    char piece[1 << 16];
    static thread_local char gapless[1 << 16];
    const SequenceKind asked = kind;
    for (const SplitText& split : splits) {
        SequenceRecord& record = records.emplace_back();
        kind = record.kind = RecordKind(split.description, asked);
        record.declaredLength = DeclaredLength(split.description);
        if (wanted != RecordsWanted::FirstSequence) record.description = std::string(split.description);
        record.sequence.reserve(split.body.size());
        PreferLargePages(record.sequence);
        // A gap in an annotated DNA record keeps its place as N: such a body
        // is filtered from a copy of each piece with its gaps changed.
        const bool gaps = kind == SequenceKind::DNA && DeclaredLength(split.description) >= 0 &&
                          (std::memchr(split.body.data(), '-', split.body.size()) ||
                           std::memchr(split.body.data(), '.', split.body.size()));
        for (std::size_t at = 0; at < split.body.size(); at += sizeof piece) {
            const std::size_t n = std::min(sizeof piece, split.body.size() - at);
            const std::size_t skip = at == 0 ? MarkerOverlap(split) : 0;
            const char* from = split.body.data() + at;
            if (gaps) {
                std::memcpy(gapless, from, n);
                for (std::size_t i = 0; i < n; ++i)
                    if (gapless[i] == '-' || gapless[i] == '.') {
                        gapless[i] = 'N';
                        ++record.gapsAsN;
                    }
                from = gapless;
            }
            const char* end = FilterAndCountBytes(from, n, kind, piece, record.dropped);
            // The marker's own letters (the overlap) are not counted as dropped.
            if (skip > 0) record.dropped -= CountDroppedLetters(split.body.substr(0, std::min(skip, n)), kind);
            record.sequence.append(piece, static_cast<std::size_t>(end - piece));
            loaded.Consumed(split.body.data() + at + n);
        }
        UppercaseProtein(record);
    }
    return records;
}

// Files smaller than this are read: mapping them gains nothing.
constexpr std::size_t kMapFrom = std::size_t{1} << 18;

// Whether the file still is what fstat said before the reading: the same size
// and time of change, and nothing beyond the bytes read.
bool Unchanged(int fd, const struct stat& before, std::size_t read) {
    struct stat after {};
    if (::fstat(fd, &after) != 0) return false;
    char more = 0;
    return read == static_cast<std::uint64_t>(before.st_size) && after.st_size == before.st_size &&
           after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           ReadFd(fd, &more, 1) == 0;
}

std::nullopt_t FailOdd(std::string found) {
    t_oddContent = std::move(found);
    return Fail(kOddContent);
}

std::optional<std::vector<SequenceRecord>> ReadRecords(int fd, const struct stat& st, SequenceKind kind,
                                                       RecordsWanted wanted) {
    if (std::optional<std::optional<std::string>> inflated = ReadGzipOrStream(fd, st)) {
        if (!*inflated) return std::nullopt;
        if (auto why = ReadForeignAsGenBank(**inflated)) return FailOdd(std::move(*why));
        DropByteOrderMark(**inflated);
        if (auto odd = OddContent(**inflated)) return FailOdd(std::move(*odd));
        return ParseWantedRecords(std::move(**inflated), kind, wanted);
    }
    const off_t at = S_ISREG(st.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (at == 0 && g_beforeRead) g_beforeRead(fd);
    if (at == 0 && static_cast<std::uint64_t>(st.st_size) >= kMapFrom) {
        LoadedFile loaded(static_cast<std::size_t>(st.st_size));
        if (!loaded.Fill(fd)) return Fail(errno);
        if (!Unchanged(fd, st, loaded.size())) return Fail(kChanged);
        std::string_view text(loaded.data(), loaded.size());
        if (const void* eof = std::memchr(text.data(), 0x1A, text.size()))
            text = text.substr(0, static_cast<const char*>(eof) - text.data());
        if (IsSnapGene(std::string_view(loaded.data(), loaded.size()))) text = std::string_view(loaded.data(), loaded.size());
        text = WithoutByteOrderMark(text);
        if (IsSnapGene(text) || IsEmblText(text)) {
            std::string copy(text);
            if (!IsSnapGene(copy)) NormaliseLineEnds(copy);
            if (auto why = ReadForeignAsGenBank(copy)) return FailOdd(std::move(*why));
            return ParseWantedRecords(std::move(copy), kind, wanted);
        }
        // Line ends other than LF: the text must be rewritten, so it is copied.
        if (!std::memchr(text.data(), '\r', text.size())) {
            if (auto odd = OddContent(text)) return FailOdd(std::move(*odd));
            return RecordsFromView(text, kind, wanted, loaded);
        }
        std::string copy(text);
        NormaliseLineEnds(copy);
        if (auto odd = OddContent(copy)) return FailOdd(std::move(*odd));
        return ParseWantedRecords(std::move(copy), kind, wanted);
    }
    std::optional<std::string> text =
        at > 0 ? ReadTextDescriptor(fd)
               : ReadAll([fd](char* buffer, std::size_t n) { return ReadFd(fd, buffer, n); },
                         at == 0 ? SizeHint(st) : 0, ReadLimit(st));
    if (!text) return std::nullopt;
    if (auto why = ReadForeignAsGenBank(*text)) return FailOdd(std::move(*why));
    DropByteOrderMark(*text);
    if (auto odd = OddContent(*text)) return FailOdd(std::move(*odd));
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
    if (::fstat(fd, &st) != 0) return Fail(errno);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    return ReadRecords(fd, st, kind, wanted);
}

std::optional<std::string> ReadForeignAsGenBank(std::string& text) {
    if (IsSnapGene(text)) {
        std::string why;
        std::optional<std::string> genBank = SnapGeneToGenBank(text, why);
        if (!genBank) return why;
        text = std::move(*genBank);
        return std::nullopt;
    }
    if (IsEmblText(WithoutByteOrderMark(text))) text = EmblToGenBank(WithoutByteOrderMark(text));
    return std::nullopt;
}

std::string LastReadFailure() {
    switch (t_failure) {
    case 0: return {};
    case kChanged: return "the file changed while it was read";
    case kEndless: return "the device does not end (more than 256 MB read)";
    case kNotAFile: return "not a regular file";
    case kOddContent: return t_oddContent;
    case kGzip: return LastGzipFailure();
    default: return std::strerror(t_failure);
    }
}

void SetBeforeReadHook(void (*hook)(int fd)) { g_beforeRead = hook; }

}  // namespace basepad
