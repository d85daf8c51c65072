/*
 * Turns a file's bytes into sequencing reads and prepares them for alignment. ParseReads picks the
 * format from the leading bytes. It hands ABI, SCF and ZTR traces to io_lib, which is loaded at
 * run time through dlopen, and FASTA or FASTQ text to small line parsers built on Line and
 * RecordName. Whatever the format, ParseReads returns either reads that each have calls or only an
 * error. MottTrim then chooses the span of calls to keep from the qualities, TrimmedRead cuts a
 * read to that span, and FormatFastq writes a read back out as text.
 */
#include "traces/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern "C" {
#include <io_lib/Read.h>
#include <io_lib/mFILE.h>
#include <dlfcn.h>
}

namespace basepad {
namespace {

enum class Kind { Abi, Scf, Ztr, Fasta, Fastq, Unknown };

// The binary magic numbers are tested before the text checks. FASTA and FASTQ are told apart only
// by the first character that is not whitespace, so leading blank lines are allowed; anything else
// is Unknown.
Kind Sniff(std::string_view bytes) {
    if (bytes.substr(0, 4) == "ABIF") return Kind::Abi;
    // A trace kept with its MacBinary header.
    if (bytes.size() > 132 && bytes.substr(128, 4) == "ABIF") return Kind::Abi;
    if (bytes.substr(0, 4) == ".scf") return Kind::Scf;
    if (bytes.substr(0, 8) == std::string_view("\xAEZTR\r\n\x1A\n", 8)) return Kind::Ztr;
    const auto first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && bytes[first] == '>') return Kind::Fasta;
    if (first != std::string_view::npos && bytes[first] == '@') return Kind::Fastq;
    return Kind::Unknown;
}

// ASCII only and independent of the locale; every other byte passes through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Returns the line that starts at `at` and moves `at` past its newline, or to the end when the
// last line has none. One trailing carriage return is dropped so that CRLF files give the same
// lines.
std::string_view Line(std::string_view text, std::size_t& at) {
    const auto end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Drops the leading marker character ('>' or '@'). The name runs to the first space or tab, or to
// the end of the header when there is none, so ">r1 forward" gives "r1".
std::string RecordName(std::string_view header) {
    header.remove_prefix(1);
    const auto blank = header.find_first_of(" \t");
    return std::string(header.substr(0, blank));
}

// Sequence lines before the first header are ignored, and spaces and tabs inside a line are
// removed. The letters are only upper-cased, never checked.
ReadFile ParseFasta(std::string_view text) {
    ReadFile file;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view line = Line(text, at);
        if (!line.empty() && line[0] == '>') {
            file.reads.push_back({RecordName(line), {}, {}, {}, {}});
        } else if (!file.reads.empty()) {
            for (const char c : line)
                if (c != ' ' && c != '\t') file.reads.back().calls += Upper(c);
        }
    }
    return file;
}

ReadFile ParseFastq(std::string_view text) {
    ReadFile file;
    std::size_t at = 0;
    std::int64_t record = 0;
    while (at < text.size()) {
        const std::string_view header = Line(text, at);
        // Blank lines between records are skipped; Line has already moved `at` past them, so the
        // loop cannot stall.
        if (header.empty()) continue;
        ++record;
        const std::string where = "FASTQ record " + std::to_string(record);
        // Each record takes exactly four lines: the header, the calls, a line starting with '+',
        // and qualities as long as the calls.
        if (header[0] != '@') return {{}, where + " does not begin with @"};
        SequencingRead read{RecordName(header), {}, {}, {}, {}};
        const std::string_view calls = Line(text, at);
        const std::string_view plus = Line(text, at);
        const std::string_view quality = Line(text, at);
        if (plus.empty() || plus[0] != '+') return {{}, where + " has no + line"};
        if (quality.size() != calls.size())
            return {{}, where + " has " + std::to_string(quality.size()) + " qualities for " +
                            std::to_string(calls.size()) + " bases"};
        for (const char c : calls) read.calls += Upper(c);
        for (const char q : quality) {
            if (q < '!' || q > '~') return {{}, where + " has a quality letter outside ! to ~"};
            // Phred + 33: '!' is quality 0, '~' is 93, and 'I' gives 40.
            read.quality.push_back(static_cast<std::int16_t>(q - '!'));
        }
        file.reads.push_back(std::move(read));
    }
    return file;
}

// io_lib's four entry points, looked up once.
struct IoLib {
    mFILE* (*create)(char*, int) = nullptr;
    Read* (*read)(mFILE*, char*, int) = nullptr;
    int (*destroy)(mFILE*) = nullptr;
    void (*deallocate)(Read*) = nullptr;
    bool Loaded() const { return create && read && destroy && deallocate; }
};

// The function-local static is initialised once even with concurrent callers. The build's
// configured library path is tried first, then the plain library name. If any of the four symbols
// is missing, Loaded() is false and every trace parse fails with the same message.
const IoLib& LoadIoLib() {
    static const IoLib lib = [] {
        IoLib l;
        void* handle = dlopen(BASEPAD_STADEN_READ, RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen("libstaden-read.so.14", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        l.create = reinterpret_cast<decltype(l.create)>(dlsym(handle, "mfcreate"));
        l.read = reinterpret_cast<decltype(l.read)>(dlsym(handle, "mfread_reading"));
        l.destroy = reinterpret_cast<decltype(l.destroy)>(dlsym(handle, "mfdestroy"));
        l.deallocate = reinterpret_cast<decltype(l.deallocate)>(dlsym(handle, "read_deallocate"));
        return l;
    }();
    return lib;
}

ReadFile ParseTrace(std::string_view bytes, std::string_view name, Kind kind) {
    const IoLib& io = LoadIoLib();
    if (!io.Loaded()) return {{}, "the trace reader library (io_lib) cannot be loaded"};
    // io_lib reads from memory it owns and frees with the mFILE.
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!copy) return {{}, "not enough memory for the trace"};
    std::memcpy(copy, bytes.data(), bytes.size());
    // Once create succeeds, the copy belongs to the mFILE and goes with destroy; it is freed here
    // only when create fails.
    mFILE* mf = io.create(copy, static_cast<int>(bytes.size()));
    if (!mf) {
        std::free(copy);
        return {{}, "not enough memory for the trace"};
    }
    // Only Abi and Scf are named; any other kind is read as ZTR, since ParseReads calls this only
    // for the three trace kinds.
    const int format = kind == Kind::Abi ? TT_ABI : kind == Kind::Scf ? TT_SCF : TT_ZTR;
    std::string fileName(name);
    Read* r = io.read(mf, fileName.data(), format);
    // The mFILE is destroyed as soon as the Read is built; the code below reads only from r.
    io.destroy(mf);
    const char* what = kind == Kind::Abi ? "ABI" : kind == Kind::Scf ? "SCF" : "ZTR";
    if (!r) return {{}, std::string("the ") + what + " trace cannot be read (cut off or damaged)"};
    SequencingRead read;
    read.name = std::string(name);
    // A negative count from the library is treated as no bases.
    const int bases = std::max(r->NBases, 0);
    for (int i = 0; i < bases; ++i) {
        // io_lib writes an uncalled base as '-'.
        const char call = r->base ? Upper(r->base[i]) : 'N';
        read.calls += call == '-' ? 'N' : call;
        if (r->basePos) read.peaks.push_back(r->basePos[i]);
        // The called base's confidence; the other channels hold 0 or less.
        int q = 0;
        for (const char* p : {r->prob_A, r->prob_C, r->prob_G, r->prob_T})
            if (p) q = std::max(q, static_cast<int>(static_cast<unsigned char>(p[i])));
        // A quality is pushed only when at least one probability array exists, so quality is
        // either empty or holds exactly one value per call, which HasQuality and TrimmedRead rely
        // on.
        if (r->prob_A || r->prob_C || r->prob_G || r->prob_T) read.quality.push_back(static_cast<std::int16_t>(q));
    }
    const int points = std::max(r->NPoints, 0);
    TRACE* const traces[4] = {r->traceA, r->traceC, r->traceG, r->traceT};
    // Channels are copied only when all four exist and there are samples; otherwise they stay
    // empty and HasTrace is false.
    if (points > 0 && traces[0] && traces[1] && traces[2] && traces[3])
        for (int c = 0; c < 4; ++c) read.channels[c].assign(traces[c], traces[c] + points);
    io.deallocate(r);
    if (read.calls.empty()) return {{}, std::string("the ") + what + " trace holds no base calls"};
    return {{std::move(read)}, {}};
}

}  // namespace

ReadFile ParseReads(std::string_view bytes, std::string_view name) {
    ReadFile file;
    switch (Sniff(bytes)) {
    case Kind::Abi: file = ParseTrace(bytes, name, Kind::Abi); break;
    case Kind::Scf: file = ParseTrace(bytes, name, Kind::Scf); break;
    case Kind::Ztr: file = ParseTrace(bytes, name, Kind::Ztr); break;
    case Kind::Fasta: file = ParseFasta(bytes); break;
    case Kind::Fastq: file = ParseFastq(bytes); break;
    case Kind::Unknown:
        return {{}, bytes.empty() ? "the file is empty" : "not a trace (ABI, SCF, ZTR), FASTA or FASTQ file"};
    }
    // After any parser, a file with no reads, or with any read that has no calls, is refused as a
    // whole, naming the first empty read.
    if (file.error.empty()) {
        const auto empty = std::find_if(file.reads.begin(), file.reads.end(),
                                        [](const SequencingRead& r) { return r.calls.empty(); });
        if (file.reads.empty()) file.error = "the file holds no reads";
        else if (empty != file.reads.end()) file.error = "read " + empty->name + " has no bases";
    }
    // Reads are dropped on any error, so callers may test either reads.empty() or error.
    if (!file.error.empty()) file.reads.clear();
    return file;
}

ReadFile ReadReads(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, std::string("cannot open the file: ") + std::strerror(errno)};
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return {{}, "cannot read the file"};
    std::string_view name(path);
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Only the last extension is removed, and a name whose only dot is its first character keeps
    // it: "/x/clone.fwd.ab1" gives "clone.fwd", and ".ab1" stays ".ab1".
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return ParseReads(bytes, name);
}

TrimSpan MottTrim(const std::vector<std::int16_t>& quality, double cutoff) {
    const auto n = static_cast<std::int64_t>(quality.size());
    constexpr std::int64_t kSegment = 20;
    // With 20 calls or fewer, an empty quality vector included, the span is all of them.
    if (n <= kSegment) return {0, n};
    // The first call always goes; the span ends before the best running sum,
    // as the peer's reader has it.
    double sum = 0, best = 0;
    std::int64_t start = 0, finish = 0;
    bool started = false;
    for (std::int64_t i = 1; i < n; ++i) {
        // Each call adds the cutoff minus its error probability. With cutoff 0.05, quality 20
        // (error 0.01) adds 0.04 and quality 10 (error 0.1) takes away 0.05; a negative sum resets
        // to 0.
        sum += cutoff - std::pow(10.0, quality[i] / -10.0);
        if (sum < 0) {
            sum = 0;
        } else if (!started) {
            // start is the first call after index 0 whose running sum stays at or above zero.
            start = i;
            started = true;
        }
        if (sum > best) {
            best = sum;
            finish = i;
        }
    }
    // When no sum beats the best after start, finish would lie behind start, so the span becomes
    // empty at start; when nothing started, the result is {0, 0}.
    if (finish < start) finish = start;
    return {start, finish};
}

SequencingRead TrimmedRead(const SequencingRead& read, TrimSpan span) {
    SequencingRead cut;
    cut.name = read.name;
    const auto n = static_cast<std::int64_t>(read.calls.size());
    // Out-of-range spans are clamped rather than refused: with 100 calls, {-5, 150} keeps all 100
    // and {60, 40} keeps none.
    const std::int64_t from = std::clamp<std::int64_t>(span.from, 0, n);
    const std::int64_t to = std::clamp<std::int64_t>(span.to, from, n);
    cut.calls = read.calls.substr(from, to - from);
    if (read.HasQuality()) cut.quality.assign(read.quality.begin() + from, read.quality.begin() + to);
    // Peaks keep their original sample numbers, so they still index the whole channels copied
    // next.
    if (!read.peaks.empty()) cut.peaks.assign(read.peaks.begin() + from, read.peaks.begin() + to);
    cut.channels = read.channels;
    return cut;
}

std::string FormatFastq(const SequencingRead& read) {
    std::string text = "@" + read.name + "\n" + read.calls + "\n+\n";
    for (std::size_t i = 0; i < read.calls.size(); ++i)
        text += static_cast<char>('!' + std::clamp<int>(read.HasQuality() ? read.quality[i] : 0, 0, 93));
    text += '\n';
    return text;
}

}  // namespace basepad
