#include "analysis/Frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "common/LargePages.h"
#include "common/RunBlocks.h"

namespace basepad {

namespace {

// Layout of one frame over a text of n bases: the whole codons begin at
// 0-based offsets first, first + 3, ...; `count` of them; `tail` bases are
// left over after them (forward) or before them (reverse: the short codon).
struct FrameLayout {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t shortStart = 0;  // offset of the short codon's bases
    std::size_t shortLength = 0;
};

FrameLayout Layout(std::size_t n, int frame) {
    FrameLayout layout;
    const auto k = static_cast<std::size_t>(frame > 0 ? frame : -frame);
    const std::size_t lead = std::min(k - 1, n);
    layout.first = lead;
    layout.count = (n - lead) / 3;
    if (frame > 0) {
        layout.shortStart = lead + 3 * layout.count;
        layout.shortLength = n - layout.shortStart;
    } else {
        layout.shortStart = 0;
        layout.shortLength = lead;
    }
    return layout;
}

// Residues [from, to) of the frame's whole codons, in reading order.
void AppendCodons(std::string_view sequence, int frame, const FrameLayout& layout, const CodonTranslator& translator,
                  std::size_t from, std::size_t to, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + (to - from));
    char* dst = out.data() + at;
    char* const begin = dst;
    const char* base = sequence.data() + layout.first;
    if (frame > 0) {
        for (std::size_t i = from; i < to; ++i) {
            const char letter = translator.Forward(base + 3 * i);
            *dst = letter;
            dst += letter != 0;
        }
    } else {
        // Residue i reads whole codon count - 1 - i.
        for (std::size_t i = from; i < to; ++i) {
            const char letter = translator.Reverse(base + 3 * (layout.count - 1 - i));
            *dst = letter;
            dst += letter != 0;
        }
    }
    out.resize(at + static_cast<std::size_t>(dst - begin));
}

void AppendShort(std::string_view sequence, int frame, const FrameLayout& layout, const CodonTranslator& translator,
                 std::string& out) {
    if (layout.shortLength == 0) return;
    const std::string_view bases = sequence.substr(layout.shortStart, layout.shortLength);
    const auto letter = frame > 0 ? translator.Codon(bases) : translator.ReverseCodon(bases);
    if (letter) out += *letter;
}

}  // namespace

std::optional<std::vector<int>> ParseFrameChoice(std::string_view choice) {
    if (choice == "all") return std::vector<int>{1, 2, 3};
    if (choice == "six") return std::vector<int>{1, 2, 3, -1, -2, -3};
    for (const int frame : {1, 2, 3, -1, -2, -3})
        if (choice == std::to_string(frame)) return std::vector<int>{frame};
    return std::nullopt;
}

std::int64_t FrameResidues(std::int64_t length, int frame) {
    if (!IsFrame(frame) || length <= 0) return 0;
    const FrameLayout layout = Layout(static_cast<std::size_t>(length), frame);
    return static_cast<std::int64_t>(layout.count + (layout.shortLength > 0 ? 1 : 0));
}

std::string TranslateFrame(std::string_view sequence, int frame, const CodonTranslator& translator) {
    std::string out;
    AppendFrameTranslation(sequence, frame, translator, out);
    return out;
}

void AppendFrameTranslation(std::string_view sequence, int frame, const CodonTranslator& translator,
                            std::string& out) {
    if (!IsFrame(frame)) return;
    const FrameLayout layout = Layout(sequence.size(), frame);
    out.reserve(out.size() + layout.count + 1);
    AppendCodons(sequence, frame, layout, translator, 0, layout.count, out);
    AppendShort(sequence, frame, layout, translator, out);
}

void VisitFrameTranslation(std::string_view sequence, int frame, const CodonTranslator& translator, int threads,
                           const std::function<void(std::string_view)>& visit) {
    if (!IsFrame(frame)) return;
    const FrameLayout layout = Layout(sequence.size(), frame);
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::size_t pieces = (layout.count + kPiece - 1) / kPiece;
    const auto workers = static_cast<std::size_t>(std::max(threads, 1));
    // Pieces are translated a batch at a time, each batch's pieces side by
    // side, and handed on in order; memory stays a few pieces whatever the
    // text's length.
    std::vector<std::string> batch(workers);
    for (std::size_t first = 0; first < pieces; first += workers) {
        const std::size_t count = std::min(workers, pieces - first);
        const auto work = [&](std::size_t j) {
            const std::size_t from = (first + j) * kPiece;
            batch[j].clear();
            AppendCodons(sequence, frame, layout, translator, from, std::min(layout.count, from + kPiece), batch[j]);
        };
        RunBlocks(count, work);
        for (std::size_t j = 0; j < count; ++j)
            if (!batch[j].empty()) visit(batch[j]);
    }
    std::string last;
    AppendShort(sequence, frame, layout, translator, last);
    if (!last.empty()) visit(last);
}

void AppendFramesTranslation(std::string_view sequence, const std::vector<int>& frames,
                             const CodonTranslator& translator, char separator, std::string& out) {
    const std::size_t n = sequence.size();
    // Where each of the six frames goes in `out` (index k - 1 for frame k,
    // 2 - k for frame -k); frames not asked for go to a scrap buffer.
    std::size_t total = 0;
    for (const int frame : frames)
        if (IsFrame(frame)) total += Layout(n, frame).count + 2;
    const std::size_t base = out.size();
    out.reserve(base + total);
    PreferLargePages(out);
    out.resize(base + total);
    std::size_t scrapSize = 0;
    for (int k = 1; k <= 3; ++k) scrapSize += Layout(n, k).count;
    struct Slot {
        char* begin = nullptr;  // room for the frame's whole codons
        std::size_t count = 0;
        bool asked = false;
    };
    std::array<Slot, 6> slots{};
    std::string scrap;
    {
        std::size_t at = base;
        for (const int frame : frames) {
            if (!IsFrame(frame)) continue;
            Slot& slot = slots[frame > 0 ? frame - 1 : 2 - frame];
            slot.count = Layout(n, frame).count;
            if (!slot.asked) slot.begin = out.data() + at;
            slot.asked = true;
            at += slot.count + 2;
        }
        bool needScrap = false;
        for (const Slot& slot : slots) needScrap |= !slot.asked;
        if (needScrap) scrap.resize(2 * scrapSize);
        std::size_t s = 0;
        for (int i = 0; i < 6; ++i) {
            if (slots[i].asked) continue;
            slots[i].count = Layout(n, i < 3 ? i + 1 : -(i - 2)).count;
            slots[i].begin = scrap.data() + s;
            s += slots[i].count;
        }
    }
    // The frames' codons, all six at once: the position of a codon's first
    // base gives its frame (i % 3) and its number in it (i / 3); the reverse
    // frames are filled from their ends. A zero from the tables is a codon the
    // translator leaves out: the pointers do not move for it.
    char* f0 = slots[0].begin;
    char* f1 = slots[1].begin;
    char* f2 = slots[2].begin;
    char* r0 = slots[3].begin + slots[3].count;
    char* r1 = slots[4].begin + slots[4].count;
    char* r2 = slots[5].begin + slots[5].count;
    if (n >= 3) {
        const auto* s = reinterpret_cast<const unsigned char*>(sequence.data());
        const std::size_t last = n - 3;  // last codon start
        const auto mask = [&](std::size_t i) { return unsigned{translator.Mask(static_cast<char>(s[i]))}; };
        // Each key from its own three bytes: no chain from one codon to the
        // next, so the codons overlap in the processor.
        const auto key = [&](std::size_t i) { return (mask(i) << 8) | (mask(i + 1) << 4) | mask(i + 2); };
        bool leavesOut = false;
        for (unsigned k = 0; k < 4096; ++k) leavesOut |= translator.ForwardKey(k) == 0 || translator.ReverseKey(k) == 0;
        std::size_t i = 0;
        if (!leavesOut) {
            // Every codon gives a residue: residue t of each frame is written
            // at its own place.
            const std::size_t whole = (last + 1) / 3;  // codons of frame 3 (and of all three up to it)
            for (std::size_t t = 0; t < whole; ++t, i += 3) {
                const unsigned k0 = key(i), k1 = key(i + 1), k2 = key(i + 2);
                f0[t] = translator.ForwardKey(k0);
                f1[t] = translator.ForwardKey(k1);
                f2[t] = translator.ForwardKey(k2);
                r0[-1 - static_cast<std::ptrdiff_t>(t)] = translator.ReverseKey(k0);
                r1[-1 - static_cast<std::ptrdiff_t>(t)] = translator.ReverseKey(k1);
                r2[-1 - static_cast<std::ptrdiff_t>(t)] = translator.ReverseKey(k2);
            }
            f0 += whole, f1 += whole, f2 += whole;
            r0 -= whole, r1 -= whole, r2 -= whole;
        }
        const auto step = [&](std::size_t at, char*& f, char*& r) {
            const unsigned k = key(at);
            const char a = translator.ForwardKey(k);
            const char b = translator.ReverseKey(k);
            *f = a;
            f += a != 0;
            r[-1] = b;
            r -= b != 0;
        };
        for (; i + 2 <= last; i += 3) {
            step(i, f0, r0);
            step(i + 1, f1, r1);
            step(i + 2, f2, r2);
        }
        if (i <= last) step(i++, f0, r0);
        if (i <= last) step(i, f1, r1);
    }
    const std::array<char*, 3> fwd{f0, f1, f2};
    const std::array<char*, 3> rev{r0, r1, r2};
    // Each asked frame: its codons (closed up when some were left out), its
    // short codon and the separator.
    char* dst = out.data() + base;
    for (const int frame : frames) {
        if (!IsFrame(frame)) continue;
        const int index = frame > 0 ? frame - 1 : 2 - frame;
        const Slot& slot = slots[index];
        const char* from = frame > 0 ? slot.begin : rev[index - 3];
        const char* to = frame > 0 ? fwd[index] : slot.begin + slot.count;
        if (dst != from) std::memmove(dst, from, static_cast<std::size_t>(to - from));
        dst += to - from;
        std::string last;
        AppendShort(sequence, frame, Layout(n, frame), translator, last);
        for (const char c : last) *dst++ = c;
        *dst++ = separator;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

std::string TranslateCds(std::string_view cds, const GeneticCode& code, int codonStart, char stop) {
    const CodonTranslator translator(code, TranslateOptions{'*', Ambiguity::Resolve});
    const std::size_t offset = codonStart == 2 || codonStart == 3 ? static_cast<std::size_t>(codonStart - 1) : 0;
    if (cds.size() <= offset) return {};
    const std::string_view body = cds.substr(offset);
    std::string protein;
    protein.reserve(body.size() / 3 + 1);
    const std::size_t whole = body.size() / 3;
    for (std::size_t i = 0; i < whole; ++i) protein += translator.Forward(body.data() + 3 * i);
    if (offset == 0 && whole > 0 && translator.IsStart(body.data())) protein[0] = 'M';
    if (const std::size_t rest = body.size() % 3; rest > 0) {
        const auto letter = translator.Codon(body.substr(3 * whole));
        if (letter && *letter != 'X') protein += *letter;
    } else if (!protein.empty() && protein.back() == '*') {
        protein.pop_back();
    }
    std::replace(protein.begin(), protein.end(), '*', stop);
    return protein;
}

}  // namespace basepad
