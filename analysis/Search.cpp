#include "analysis/Search.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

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
                                      bool next) {
    const auto hit = SearchMotif(sequence, motif, next ? state.NextMotifStart : 1);
    if (hit) state.NextMotifStart = *hit + 1;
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

std::vector<OrfHit> ListOrfs(std::string_view sequence) {
    std::vector<OrfHit> orfs;
    const std::size_t n = sequence.size();
    for (int k = 1; k <= 3; ++k) {
        // Every start before a known stop t of the frame ends at t.
        std::size_t stop = 0;
        bool known = false;
        for (std::size_t p = static_cast<std::size_t>(k - 1); p + 3 <= n; p += 3) {
            if (!IsStart(sequence.data() + p)) continue;
            if (!known || stop < p) {
                stop = NextStop(sequence, p + 3);
                if (stop == std::string_view::npos) break;
                known = true;
            }
            orfs.push_back(OrfHit{static_cast<std::int64_t>(p) + 1, static_cast<std::int64_t>(stop + 3 - p), k});
        }
    }
    return orfs;
}

}  // namespace basepad
