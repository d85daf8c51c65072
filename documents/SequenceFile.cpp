#include "documents/SequenceFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <new>
#include <utility>

namespace basepad {
namespace {

constexpr std::string_view kBlanks = " \t\n\v\f";

bool IsFasta(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first != std::string_view::npos && text[first] == '>';
}

// Offset of the first line at or after `from` that starts with `prefix`.
std::size_t FindLineStart(std::string_view text, std::string_view prefix, std::size_t from) {
    std::size_t pos = from;
    while ((pos = text.find(prefix, pos)) != std::string_view::npos) {
        if (pos == 0 || text[pos - 1] == '\n') return pos;
        ++pos;
    }
    return std::string_view::npos;
}

std::size_t LineEnd(std::string_view text, std::size_t pos) {
    const auto end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t NextLine(std::string_view text, std::size_t pos) {
    const auto end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// One FASTA record starting at its '>' line; returns the offset after it.
std::size_t FastaRecord(std::string_view text, std::size_t start, SplitText& out) {
    const std::size_t headerEnd = LineEnd(text, start);
    const std::size_t bodyStart = std::min(headerEnd + 1, text.size());
    std::size_t next = FindLineStart(text, ">", bodyStart);
    if (next == std::string_view::npos) next = text.size();
    out.description = text.substr(start + 1, headerEnd - start - 1);
    out.body = text.substr(bodyStart, next - bodyStart);
    return next;
}

// One GenBank record whose ORIGIN line starts at `origin`; `start` is where
// the record's description begins. Returns the offset after its "//" line.
std::size_t GenBankRecord(std::string_view text, std::size_t start, std::size_t origin, SplitText& out) {
    const std::size_t originEnd = LineEnd(text, origin);
    const std::size_t bodyStart = std::min(originEnd + 1, text.size());
    std::size_t terminator = FindLineStart(text, "//", bodyStart);
    if (terminator == std::string_view::npos) terminator = text.size();
    out.description = text.substr(start, originEnd - start);
    out.body = text.substr(bodyStart, terminator - bodyStart);
    return terminator == text.size() ? text.size() : NextLine(text, terminator);
}

SplitText SplitAtMarker(std::string_view text) {
    for (std::string_view marker : {std::string_view("^^"), std::string_view("..")}) {
        const auto p = text.find(marker);
        if (p != std::string_view::npos) return {text.substr(0, p + 2), text.substr(p + 1)};
    }
    return {std::string_view(), text};
}

}  // namespace

SplitText SplitSequenceFile(std::string_view text) {
    SplitText out;
    if (IsFasta(text)) {
        FastaRecord(text, text.find('>'), out);
        return out;
    }
    const std::size_t origin = FindLineStart(text, "ORIGIN", 0);
    if (origin != std::string_view::npos) {
        GenBankRecord(text, 0, origin, out);
        return out;
    }
    return SplitAtMarker(text);
}

std::vector<SplitText> SplitSequenceRecords(std::string_view text) {
    std::vector<SplitText> records;
    if (IsFasta(text)) {
        std::size_t pos = text.find('>');
        while (pos < text.size()) {
            SplitText record;
            pos = FastaRecord(text, pos, record);
            records.push_back(record);
        }
        return records;
    }
    std::size_t pos = 0;
    std::size_t origin;
    while (pos < text.size() && (origin = FindLineStart(text, "ORIGIN", pos)) != std::string_view::npos) {
        SplitText record;
        pos = GenBankRecord(text, pos, origin, record);
        records.push_back(record);
    }
    if (records.empty()) records.push_back(SplitAtMarker(text));
    return records;
}

std::string FormatFileHeader(SequenceKind kind, std::string_view dateTime, std::string_view lengthText) {
    std::string header = "Created by Basepad, Date: ";
    header += dateTime;
    header += ", ";
    header += lengthText;
    header += kind == SequenceKind::DNA ? "bp DNA Sequence.." : "AA Protein Sequence..";
    header += "\r\n";
    return header;
}

std::string NativeFileBytes(SequenceKind kind, std::string_view dateTime, std::string_view lengthText,
                            std::string_view sequence) {
    std::string bytes = FormatFileHeader(kind, dateTime, lengthText);
    bytes.reserve(bytes.size() + sequence.size());
    for (char c : sequence) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

namespace {

// Line ends by the text-mode rules, applied in place: CR LF -> LF, lone CR ->
// LF. Text without CR (the usual case) is left untouched after one memchr.
void NormaliseLineEnds(std::string& text) {
    char* const data = text.data();
    const std::size_t size = text.size();
    const void* first = std::memchr(data, '\r', size);
    if (!first) return;
    std::size_t out = static_cast<const char*>(first) - data;
    std::size_t in = out;
    while (in < size) {
        // data[in] is a CR.
        if (in + 1 < size && data[in + 1] == '\n') {
            ++in;  // the LF is copied with the next run
        } else {
            data[out++] = '\n';
            ++in;
        }
        const void* next = std::memchr(data + in, '\r', size - in);
        const std::size_t runEnd = next ? static_cast<const char*>(next) - data : size;
        std::memmove(data + out, data + in, runEnd - in);
        out += runEnd - in;
        in = runEnd;
    }
    text.resize(out);
}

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

}  // namespace

void ApplyTextModeRead(std::string& bytes) {
    if (const void* eof = std::memchr(bytes.data(), 0x1A, bytes.size()))
        bytes.resize(static_cast<const char*>(eof) - bytes.data());
    NormaliseLineEnds(bytes);
}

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
    return ReadAll([&](char* buffer, std::size_t n) { return ReadFd(file.fd, buffer, n); }, SizeHint(st));
}

std::optional<std::string> ReadTextDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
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

using KeptTable = std::array<std::uint8_t, 256>;

const KeptTable& KeptBytes(SequenceKind kind) {
    static const auto make = [](SequenceKind k) {
        KeptTable table{};
        for (int b = 0; b < 256; ++b) table[b] = InKeptAlphabet(static_cast<char>(b), k) ? 1 : 0;
        return table;
    };
    static const KeptTable dna = make(SequenceKind::DNA), protein = make(SequenceKind::Protein);
    return kind == SequenceKind::DNA ? dna : protein;
}

// Writes the kept characters of [from, from + n) to `out` without a branch
// per character (every character is written, only kept ones advance); `out`
// may be `from` or lie before it. Returns the new end.
char* FilterBytes(const char* from, std::size_t n, const KeptTable& kept, char* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = from[i];
        *out = c;
        out += kept[static_cast<unsigned char>(c)];
    }
    return out;
}

// The first record, filtered in the text's own buffer.
SequenceRecord FirstRecord(std::string&& text, SequenceKind kind, bool withDescription) {
    const SplitText split = SplitSequenceFile(text);
    SequenceRecord record;
    if (withDescription) record.description = std::string(split.description);
    const std::size_t bodyStart = split.body.data() - text.data();
    char* const end = FilterBytes(text.data() + bodyStart, split.body.size(), KeptBytes(kind), text.data());
    text.resize(end - text.data());
    // Give back the room of a long header (a GenBank feature table), but do
    // not copy a FASTA genome just to drop its line ends.
    if (text.capacity() > text.size() + text.size() / 4) text.shrink_to_fit();
    record.sequence = std::move(text);
    return record;
}

}  // namespace

SequenceRecord ParseFirstSequenceRecord(std::string&& text, SequenceKind kind) {
    return FirstRecord(std::move(text), kind, true);
}

std::vector<SequenceRecord> ParseSequenceRecords(std::string&& text, SequenceKind kind) {
    const std::vector<SplitText> splits = SplitSequenceRecords(text);
    std::vector<SequenceRecord> records;
    if (splits.size() == 1) {
        records.push_back(ParseFirstSequenceRecord(std::move(text), kind));
        return records;
    }
    records.reserve(splits.size());
    for (const SplitText& split : splits)
        records.push_back({std::string(split.description), FilterSequence(split.body, kind)});
    return records;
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
    const KeptTable& kept = KeptBytes(kind);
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
            const char* end = FilterBytes(split.body.data() + at, n, kept, piece);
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
    if (wanted == RecordsWanted::All) return ParseSequenceRecords(std::move(*text), kind);
    std::vector<SequenceRecord> records;
    records.push_back(FirstRecord(std::move(*text), kind, wanted == RecordsWanted::First));
    return records;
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
