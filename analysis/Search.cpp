#include "analysis/Search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Strand.h"
#include "common/RunBlocks.h"

namespace basepad {

namespace {

std::string AsciiCase(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// First offset of `needle` in `haystack`, or npos. The C library's memmem
// is several times faster than a character-by-character find on DNA, where
// the first letter of a motif turns up every few bases.
std::size_t Find(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > haystack.size()) return std::string_view::npos;
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
    const void* hit = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data()) : std::string_view::npos;
#else
    const auto it = std::search(haystack.begin(), haystack.end(),
                                std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return it == haystack.end() ? std::string_view::npos : static_cast<std::size_t>(it - haystack.begin());
#endif
}

bool IsStart(const char* p) {
    return (p[0] == 'A' && p[1] == 'T' && p[2] == 'G') || (p[0] == 'a' && p[1] == 't' && p[2] == 'g');
}

bool IsStopUpper(const char* p) {
    return p[0] == 'T' && ((p[1] == 'A' && (p[2] == 'A' || p[2] == 'G')) || (p[1] == 'G' && p[2] == 'A'));
}

bool IsStopLower(const char* p) {
    return p[0] == 't' && ((p[1] == 'a' && (p[2] == 'a' || p[2] == 'g')) || (p[1] == 'g' && p[2] == 'a'));
}

bool IsStop(const char* p) { return IsStopUpper(p) || IsStopLower(p); }

// 0-based offset of the first stop codon at `from` or later (stepping by 3),
// or npos.
std::size_t NextStop(std::string_view seq, std::size_t from) {
    for (std::size_t t = from; t + 3 <= seq.size(); t += 3)
        if (IsStop(seq.data() + t)) return t;
    return std::string_view::npos;
}

}  // namespace

std::optional<std::int64_t> SearchMotif(std::string_view sequence, std::string_view motif, std::int64_t from) {
    const auto start = static_cast<std::size_t>(std::max<std::int64_t>(from, 1) - 1);
    if (start > sequence.size()) return std::nullopt;
    const std::string upper = AsciiCase(motif, true);
    const std::string lower = AsciiCase(motif, false);
    // Both forms are looked for chunk by chunk, so a call costs the distance to
    // its hit even when one form never occurs (Find Next through a genome).
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (std::size_t pos = start;; pos += kChunk) {
        const std::size_t end = std::min(sequence.size(), pos + kChunk + motif.size());
        const std::string_view window = sequence.substr(pos, end - pos);
        std::size_t hit = Find(window, upper);
        if (lower != upper) hit = std::min(hit, Find(window, lower));
        if (hit != std::string_view::npos) return static_cast<std::int64_t>(pos + hit) + 1;
        if (end == sequence.size()) return std::nullopt;
    }
}

std::optional<std::int64_t> SearchMotif(std::string_view sequence, std::string_view motif, std::int64_t from,
                                        bool circular) {
    const auto hit = SearchMotif(sequence, motif, from);
    const std::size_t n = sequence.size(), m = motif.size();
    if (hit || !circular || m < 2 || m > n) return hit;
    // Only the starts whose piece runs past the end: the tail joined to the
    // head bases it needs.
    const std::int64_t firstWrap = std::max<std::int64_t>(from, static_cast<std::int64_t>(n - m + 2));
    if (firstWrap > static_cast<std::int64_t>(n)) return std::nullopt;
    std::string joined(sequence.substr(static_cast<std::size_t>(firstWrap - 1)));
    joined += sequence.substr(0, m - 1);
    const auto wrapped = SearchMotif(joined, motif, 1);
    if (!wrapped) return std::nullopt;
    return firstWrap + *wrapped - 1;
}

namespace {

// The bases an IUPAC letter stands for, A 1, C 2, G 4, T (and U) 8; 0 for
// any other character.
constexpr std::array<std::uint8_t, 256> kBaseSet = [] {
    std::array<std::uint8_t, 256> sets{};
    const std::pair<char, std::uint8_t> codes[] = {
        {'A', 1}, {'C', 2}, {'G', 4}, {'T', 8}, {'U', 8}, {'R', 5},  {'Y', 10}, {'K', 12},
        {'M', 3}, {'S', 6}, {'W', 9}, {'B', 14}, {'D', 13}, {'H', 11}, {'V', 7}, {'N', 15},
    };
    for (const auto& [letter, set] : codes) {
        sets[static_cast<unsigned char>(letter)] = set;
        sets[static_cast<unsigned char>(letter - 'A' + 'a')] = set;
    }
    return sets;
}();

// One strand's form of a motif, plain or read as IUPAC codes.
class Matcher {
public:
    Matcher(std::string motif, bool iupac) : motif_(std::move(motif)), iupac_(iupac) {
        if (!iupac_) return;
        accept_.resize(motif_.size());
        for (std::size_t j = 0; j < motif_.size(); ++j) {
            const std::uint8_t code = kBaseSet[static_cast<unsigned char>(motif_[j])];
            for (int byte = 0; byte < 256; ++byte) {
                const std::uint8_t base = kBaseSet[static_cast<std::size_t>(byte)];
                accept_[j][static_cast<std::size_t>(byte)] = base != 0 && (base & ~code) == 0;
            }
        }
    }

    // Whether the two read the same pieces: a palindrome needs one of them.
    [[nodiscard]] bool SameAs(const Matcher& other) const {
        return iupac_ == other.iupac_ && AsciiCase(motif_, true) == AsciiCase(other.motif_, true);
    }

    // 0-based offset of the first match that starts at `from` or later, or npos.
    [[nodiscard]] std::size_t First(std::string_view text, std::size_t from) const {
        if (!iupac_) {
            const auto hit = SearchMotif(text, motif_, static_cast<std::int64_t>(from) + 1);
            return hit ? static_cast<std::size_t>(*hit - 1) : std::string_view::npos;
        }
        const std::size_t m = motif_.size();
        for (std::size_t i = from; i + m <= text.size(); ++i) {
            std::size_t j = 0;
            while (j < m && accept_[j][static_cast<unsigned char>(text[i + j])]) ++j;
            if (j == m) return i;
        }
        return std::string_view::npos;
    }

private:
    std::string motif_;
    bool iupac_;
    std::vector<std::array<bool, 256>> accept_;
};

// The first hit of either form starting at 0-based `from` or later, chunk by
// chunk so that a form found far away costs no more than the nearer hit.
std::optional<MotifHit> FirstOfEither(std::string_view text, std::size_t length, const Matcher& forward,
                                      const Matcher* reverse, std::size_t from) {
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (std::size_t pos = from; pos <= text.size(); pos += kChunk) {
        const std::size_t end = std::min(text.size(), pos + kChunk + (length ? length - 1 : 0));
        const std::string_view window = text.substr(0, end);
        const std::size_t f = forward.First(window, pos);
        const std::size_t r = reverse ? reverse->First(window, pos) : std::string_view::npos;
        if (f != std::string_view::npos || r != std::string_view::npos)
            return MotifHit{static_cast<std::int64_t>(std::min(f, r)) + 1, r < f};
        if (end == text.size()) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MotifHit> SearchMotif(std::string_view sequence, std::string_view motif, std::int64_t from,
                                    const MotifOptions& options) {
    const Matcher forward(std::string(motif), options.iupac);
    std::optional<Matcher> reverse;
    if (options.bothStrands) {
        reverse.emplace(ReverseComplement(motif), options.iupac);
        if (reverse->SameAs(forward)) reverse.reset();
    }
    const Matcher* other = reverse ? &*reverse : nullptr;
    const std::size_t n = sequence.size(), m = motif.size();
    const std::int64_t first = std::max<std::int64_t>(from, 1);
    if (const auto hit = FirstOfEither(sequence, m, forward, other, static_cast<std::size_t>(first - 1))) return hit;
    if (!options.circular || m < 2 || m > n) return std::nullopt;
    // Only the starts whose piece runs past the end: the tail joined to the
    // head bases it needs.
    const std::int64_t firstWrap = std::max<std::int64_t>(first, static_cast<std::int64_t>(n - m + 2));
    if (firstWrap > static_cast<std::int64_t>(n)) return std::nullopt;
    std::string joined(sequence.substr(static_cast<std::size_t>(firstWrap - 1)));
    joined += sequence.substr(0, m - 1);
    auto wrapped = FirstOfEither(joined, m, forward, other, 0);
    if (wrapped) wrapped->start += firstWrap - 1;
    return wrapped;
}

std::optional<OrfHit> SearchORF(std::string_view sequence, int frame, std::int64_t from) {
    const std::size_t n = sequence.size();
    for (int k = std::max(frame, 1); k <= 3; ++k) {
        std::int64_t q = k == frame ? std::max<std::int64_t>(from, k) : k;
        for (auto p = static_cast<std::size_t>(q - 1); p + 3 <= n; p += 3) {
            if (!IsStart(sequence.data() + p)) continue;
            const std::size_t t = NextStop(sequence, p + 3);
            // Without a stop after this start no later start of the frame has one.
            if (t == std::string_view::npos) break;
            return OrfHit{static_cast<std::int64_t>(p) + 1, static_cast<std::int64_t>(t + 3 - p), k};
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> FindMotif(FindState& state, std::string_view sequence, std::string_view motif,
                                      bool next, bool circular) {
    const auto hit = SearchMotif(sequence, motif, next ? state.NextMotifStart : 1, circular);
    if (hit) state.NextMotifStart = *hit + 1;
    return hit;
}

std::optional<MotifHit> FindMotif(FindState& state, std::string_view sequence, std::string_view motif, bool next,
                                  const MotifOptions& options) {
    const auto hit = SearchMotif(sequence, motif, next ? state.NextMotifStart : 1, options);
    if (hit) state.NextMotifStart = hit->start + 1;
    return hit;
}

std::optional<OrfHit> FindOrf(FindState& state, std::string_view sequence, bool next) {
    const auto hit = next ? SearchORF(sequence, state.OrfFrame, state.OrfNextStart) : SearchORF(sequence, 1, 1);
    if (hit) {
        state.OrfFrame = hit->frame;
        state.OrfNextStart = hit->start + 3;
    }
    return hit;
}

namespace {

// Letters of start and stop codons as 3-bit codes, upper and lower case apart
// so that a codon of mixed case is neither; every other byte is 0.
constexpr std::array<std::uint8_t, 256> kCodonLetter = [] {
    std::array<std::uint8_t, 256> codes{};
    codes['A'] = 1;
    codes['T'] = 2;
    codes['G'] = 3;
    codes['a'] = 5;
    codes['t'] = 6;
    codes['g'] = 7;
    return codes;
}();

enum : std::uint8_t { kOther = 0, kStart = 1, kStop = 2 };

// Class of the codon with letter codes x, y, z at index x << 6 | y << 3 | z.
constexpr std::array<std::uint8_t, 512> kCodonClass = [] {
    std::array<std::uint8_t, 512> classes{};
    const auto key = [](int x, int y, int z) { return (x << 6) | (y << 3) | z; };
    for (const int lower : {0, 4}) {
        const int a = 1 + lower, t = 2 + lower, g = 3 + lower;
        classes[key(a, t, g)] = kStart;
        classes[key(t, a, a)] = kStop;
        classes[key(t, a, g)] = kStop;
        classes[key(t, g, a)] = kStop;
    }
    return classes;
}();

// The start codons of one frame found in one block, by offset, and the stop
// codons that end them: starts[..stops[k].first) not ended before end at the
// stop at stops[k].second. Starts after the last such index wait for a stop
// in a later block.
struct FrameScan {
    std::vector<std::int64_t> starts;
    std::vector<std::pair<std::size_t, std::int64_t>> stops;
    std::int64_t firstStop = -1;  // 0-based offset of the block's first stop codon
};

// Scans the codons starting at 0-based offsets begin..end-1; frames by the
// offset's remainder mod 3 (frame 1 = remainder 0).
std::array<FrameScan, 3> ScanCodons(std::string_view sequence, std::size_t begin, std::size_t end) {
    std::array<FrameScan, 3> frames;
    const std::size_t n = sequence.size();
    if (n < 3) return frames;
    end = std::min(end, n - 2);
    if (begin >= end) return frames;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence.data());
    // Room for twice the starts of a typical genome (one ATG in 64 bases per
    // strand): untouched room costs nothing, regrowing a genome's list does.
    for (FrameScan& frame : frames) frame.starts.reserve((end - begin) / 96 + 16);
    // Piece by piece: first the offsets of start and stop codons are noted
    // without a branch (about one codon in sixteen is one), then only those
    // are looked at.
    constexpr std::size_t kPiece = 4096;
    std::uint32_t events[kPiece];
    for (std::size_t from = begin; from < end; from += kPiece) {
        const std::size_t to = std::min(end, from + kPiece);
        std::size_t count = 0;
        // Each codon's key from its own three letters: no chain from one
        // position to the next.
        for (std::size_t p = from; p < to; ++p) {
            const unsigned key = (kCodonLetter[bytes[p]] << 6) | (kCodonLetter[bytes[p + 1]] << 3) |
                                 kCodonLetter[bytes[p + 2]];
            events[count] = static_cast<std::uint32_t>(p - from);
            count += kCodonClass[key] != kOther;
        }
        for (std::size_t e = 0; e < count; ++e) {
            const std::size_t p = from + events[e];
            const std::uint8_t cls = kCodonClass[(kCodonLetter[bytes[p]] << 6) | (kCodonLetter[bytes[p + 1]] << 3) |
                                                 kCodonLetter[bytes[p + 2]]];
            const std::size_t f = p % 3;
            FrameScan& frame = frames[f];
            if (cls == kStart) {
                frame.starts.push_back(static_cast<std::int64_t>(p));
            } else {
                // Every start since the frame's last stop ends here.
                const std::size_t ended = frame.stops.empty() ? 0 : frame.stops.back().first;
                if (frame.starts.size() > ended) frame.stops.emplace_back(frame.starts.size(), static_cast<std::int64_t>(p));
                if (frame.firstStop < 0) frame.firstStop = static_cast<std::int64_t>(p);
            }
        }
    }
    return frames;
}

}  // namespace

std::vector<OrfHit> ListOrfs(std::string_view sequence) { return ListOrfs(sequence, 1); }

std::vector<OrfHit> ListOrfs(std::string_view sequence, int threads) {
    std::vector<OrfHit> orfs;
    // About one ORF in 60 bases in a genome; room not used is never touched.
    orfs.reserve(sequence.size() / 48 + 16);
    VisitOrfs(sequence, threads, [&orfs](const OrfHit& orf) { orfs.push_back(orf); });
    return orfs;
}

void VisitOrfs(std::string_view sequence, int threads, const std::function<void(const OrfHit&)>& visit) {
    const std::size_t n = sequence.size();
    constexpr std::size_t kMinBlock = std::size_t{1} << 18;
    const std::size_t blocks = std::clamp<std::size_t>(n / kMinBlock, 1, static_cast<std::size_t>(std::max(threads, 1)));
    std::vector<std::array<FrameScan, 3>> scans(blocks);
    RunBlocks(blocks, [&](std::size_t b) { scans[b] = ScanCodons(sequence, n * b / blocks, n * (b + 1) / blocks); });
    // Frame after frame, block after block: starts still open at the end of
    // a block end at the first stop of their frame in a later block.
    for (std::size_t f = 0; f < 3; ++f) {
        const auto emit = [&visit, f](std::int64_t start, std::int64_t stop) {
            visit(OrfHit{start + 1, stop + 3 - start, static_cast<int>(f) + 1});
        };
        std::vector<std::int64_t> open;
        for (const auto& scan : scans) {
            const FrameScan& frame = scan[f];
            if (frame.firstStop >= 0) {
                for (const std::int64_t start : open) emit(start, frame.firstStop);
                open.clear();
            }
            std::size_t k = 0;
            for (const auto& [ended, stop] : frame.stops)
                for (; k < ended; ++k) emit(frame.starts[k], stop);
            open.insert(open.end(), frame.starts.begin() + static_cast<std::ptrdiff_t>(k), frame.starts.end());
        }
    }
}

}  // namespace basepad
