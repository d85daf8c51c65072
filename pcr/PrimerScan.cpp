#include "pcr/PrimerScan.h"

#include <algorithm>
#include <array>
#include <future>
#include <limits>

#include "analysis/Strand.h"
#include "common/Convert.h"
#include "pcr/Screening.h"
#include "pcr/Thermodynamics.h"

namespace basepad {
namespace {

// Codes of the letters that take part in stacking steps; every other byte
// stacks like N.
constexpr std::array<std::uint8_t, 256> kStackLetter = [] {
    std::array<std::uint8_t, 256> codes{};
    codes.fill(8);
    constexpr char letters[] = "ACGTacgt";
    for (std::uint8_t i = 0; i < 8; ++i) codes[static_cast<unsigned char>(letters[i])] = i;
    return codes;
}();

// EndStability of every five-letter text by its letters' codes, worked out
// once with EndStability itself so the values are the same to the bit.
const std::vector<double>& FiveLetterEnds() {
    static const std::vector<double> table = [] {
        std::vector<double> values(9 * 9 * 9 * 9 * 9);
        constexpr char letters[] = "ACGTacgtN";
        char five[5];
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::size_t k = i;
            for (int j = 4; j >= 0; --j, k /= 9) five[j] = letters[k % 9];
            values[i] = EndStability(std::string_view(five, 5));
        }
        return values;
    }();
    return table;
}

double FiveLetterEnd(const std::vector<double>& table, const char* five) {
    std::size_t index = 0;
    for (int j = 0; j < 5; ++j) index = index * 9 + kStackLetter[static_cast<unsigned char>(five[j])];
    return table[index];
}

// Sub(text, start, count) for 1 <= start, inline in the scan.
std::string_view Piece(std::string_view text, std::int64_t start, std::int64_t count) {
    const auto size = static_cast<std::int64_t>(text.size());
    if (count <= 0 || start > size) return {};
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min(count, size - start + 1)));
}

// EndRepeatCount(text, endUniqueness) >= 2: two equal neighbours among the
// last endUniqueness letters.
bool EndRepeats(std::string_view text, std::int32_t endUniqueness) {
    const auto n = static_cast<std::int64_t>(text.size());
    for (std::int64_t k = std::max<std::int64_t>(1, n - endUniqueness + 1); k <= n - 1; ++k)
        if (text[static_cast<std::size_t>(k - 1)] == text[static_cast<std::size_t>(k)]) return true;
    return false;
}

// A letter other than A C G T: an ambiguity code stands for no one base, so a
// primer holding one is not a primer that can be ordered.
constexpr std::array<bool, 256> kVague = [] {
    std::array<bool, 256> vague{};
    vague.fill(true);
    for (const char c : std::string_view("ACGTacgt")) vague[static_cast<unsigned char>(c)] = false;
    return vague;
}();

bool HoldsVague(std::string_view text) {
    bool any = false;
    for (const char c : text) any |= kVague[static_cast<unsigned char>(c)];
    return any;
}

// GCPercent(text) >= limit.
bool TooRichInGC(std::string_view text, std::int64_t limit) {
    if (text.empty()) return 0 >= limit;
    std::int64_t gc = 0;
    for (const char c : text) gc += c == 'C' || c == 'G' || c == 'c' || c == 'g';
    return gc * 100 / static_cast<std::int64_t>(text.size()) >= limit;
}

// The screening rules of one scan on one strand, with the thresholds worked
// out once in 64 bits so that no parameter can overflow them.
class WindowTest {
public:
    WindowTest(std::string_view strand, const PrimerParameters& params, const BufferTerms& buffer)
        : strand_(strand),
          buffer_(buffer),
          length_(params.PrimerLength),
          tmLow_(std::int64_t{params.TargetTm} - params.TmTolerance),
          tmHigh_(std::int64_t{params.TargetTm} + params.TmTolerance),
          dimerLimit_(params.DimerLimit),
          gcLimit_(std::int64_t{params.GCContent} + 15),
          highEnd_(params.HighEndStability),
          endUniqueness_(params.EndUniqueness) {}

    // A plain number rather than an optional: the scan asks billions of
    // times, and an optional's flag read back from memory stalls each answer.
    static constexpr std::int64_t kRejected = std::numeric_limits<std::int64_t>::min();

    // Length q of the candidate at 1-based p of the strand, or kRejected when
    // the window is rejected. The rules are independent pass/fail tests, so
    // they run cheapest first; the length adjustment comes before them
    // because the end tests judge the adjusted candidate.
    std::int64_t operator()(std::int64_t p) {
        const auto size = static_cast<std::int64_t>(strand_.size());
        // Away from the strand's end the five lengths L - 1 .. L + 3 the
        // adjustment can read all have five letters: their end values are
        // kept in a ring by end position and each step of the walk adds one.
        if (length_ >= 6 && p + length_ + 2 <= size) return Fast(p);
        std::int64_t q = length_;
        double end = EndOf(p, q);
        for (const std::int64_t k : {-1, 1, 2}) {  // k = 0 never moves q
            // Near the strand's end a longer piece would be cut short of the
            // length it claims: the candidate stays within the strand.
            if (p + q + k - 1 > size) continue;
            const double other = EndOf(p, q + k);
            if (end < other) {
                q += k;
                end = other;
            }
        }
        const std::string_view candidate = Piece(strand_, p, q);
        if (HoldsVague(Piece(strand_, p, std::max(q, length_)))) return kRejected;
        if (EndRepeats(candidate, endUniqueness_)) return kRejected;
        if (highEnd_ && !IsHighEndStability(end)) return kRejected;
        if (TooRichInGC(candidate, gcLimit_)) return kRejected;
        const std::string_view window = Piece(strand_, p, length_);
        const auto tm = MeltingTemperature(OligoThermodynamics(window), buffer_);
        if (!tm || *tm < tmLow_ || *tm > tmHigh_) return kRejected;
        if (!PassesDimerTest(window, dimerLimit_)) return kRejected;
        if (InternalRepeatReaches(candidate, 4)) return kRejected;
        return q;
    }

    std::int64_t Fast(std::int64_t p) {
        const std::int64_t first = p + length_ - 2, last = p + length_ + 2;
        for (std::int64_t e = std::max(first, filledTo_ + 1); e <= last; ++e)
            ring_[static_cast<std::size_t>(e) & 7] = FiveLetterEnd(fiveLetterEnds_, strand_.data() + (e - 5));
        filledTo_ = last;
        const auto at = [this, p](std::int64_t count) { return ring_[static_cast<std::size_t>(p + count - 1) & 7]; };
        std::int64_t q = length_;
        double end = at(q);
        for (const std::int64_t k : {-1, 1, 2}) {
            const double other = at(q + k);
            if (end < other) {
                q += k;
                end = other;
            }
        }
        // The two commonest rejections decided together, without a branch
        // for each on the letters.
        const char* text = strand_.data() + (p - 1);
        bool repeats = false;
        for (std::int64_t k = std::max<std::int64_t>(1, q - endUniqueness_ + 1); k <= q - 1; ++k)
            repeats |= text[k - 1] == text[k];
        if (repeats | (highEnd_ & !IsHighEndStability(end))) return kRejected;
        const std::string_view candidate(text, static_cast<std::size_t>(q));
        if (HoldsVague(std::string_view(text, static_cast<std::size_t>(std::max(q, length_))))) return kRejected;
        if (TooRichInGC(candidate, gcLimit_)) return kRejected;
        const std::string_view window(text, static_cast<std::size_t>(length_));
        const auto tm = MeltingTemperature(OligoThermodynamics(window), buffer_);
        if (!tm || *tm < tmLow_ || *tm > tmHigh_) return kRejected;
        if (!PassesDimerTest(window, dimerLimit_)) return kRejected;
        if (InternalRepeatReaches(candidate, 4)) return kRejected;
        return q;
    }

    PrimerCandidate Row(std::int64_t p, std::int64_t q) const {
        const std::string_view candidate = Sub(strand_, p, q);
        PrimerCandidate row;
        row.sequence = std::string(candidate);
        row.length = q;
        const Thermodynamics t = OligoThermodynamics(candidate);
        row.tm = MeltingTemperature(t, buffer_);
        row.deltaG = t.dG;
        return row;
    }

private:
    // EndStability(Sub(strand, p, count)) for p >= 1. A piece of five letters
    // or more is judged by the five letters before its end alone, so those
    // values are kept by end position: neighbouring windows and the lengths
    // L - 1 to L + 3 of one window share them.
    double EndOf(std::int64_t p, std::int64_t count) {
        const auto size = static_cast<std::int64_t>(strand_.size());
        const std::int64_t last = std::min(p + count - 1, size);
        if (count <= 0 || last - p + 1 < 5) return EndStability(Sub(strand_, p, count));
        Slot& slot = ends_[static_cast<std::size_t>(last) % ends_.size()];
        if (slot.last != last) {
            slot.last = last;
            slot.value = FiveLetterEnd(fiveLetterEnds_, strand_.data() + (last - 5));
        }
        return slot.value;
    }

    struct Slot {
        std::int64_t last = -1;
        double value = 0;
    };
    std::string_view strand_;
    const std::vector<double>& fiveLetterEnds_ = FiveLetterEnds();
    std::array<Slot, 8> ends_{};  // more than the five ends one window reads
    std::array<double, 8> ring_{};  // the fast path's end values by end position
    std::int64_t filledTo_ = -1;
    BufferTerms buffer_;
    std::int64_t length_, tmLow_, tmHigh_;
    std::int32_t dimerLimit_;
    std::int64_t gcLimit_;
    bool highEnd_;
    std::int32_t endUniqueness_;
};

}  // namespace

std::vector<std::string> CandidateCells(const PrimerCandidate& candidate) {
    return {std::to_string(candidate.number),
            candidate.sequence,
            std::to_string(candidate.length),
            std::to_string(candidate.from),
            // The primer's last base, not the one past it.
            "->  " + std::to_string(candidate.reverse ? candidate.to + 1 : candidate.to - 1),
            FormatTm(candidate.tm),
            FormatDouble(candidate.deltaG)};
}

ScanRegion ChooseScanRegion(const PrimerParameters& params, std::int64_t sequenceLength,
                            std::int64_t selectionStart0, std::int64_t selectionLength,
                            const std::function<bool()>& askWholeSequence) {
    const std::int64_t length = std::max<std::int64_t>(sequenceLength, 0);
    const ScanRegion whole{1, length};
    if (!params.WithinSelection) return whole;
    // A selection is cut to the text first, so no position below can overflow.
    const std::int64_t start0 = std::clamp<std::int64_t>(selectionStart0, 0, length);
    selectionLength = std::clamp<std::int64_t>(selectionLength, 0, length - start0);
    const ScanRegion selection{start0 + 1, selectionLength};
    if (selectionLength >= std::int64_t{params.ProductLength} - 100) return selection;
    // No scans the short selection as it is.
    return askWholeSequence() ? whole : selection;
}

namespace {

// Numbers the rows from *state when it is given.
ScanRegion Scan(std::string_view sequence, ScanRegion region, const PrimerParameters& params, PrimerScanState* state,
                const CandidateSink& onForward, const CandidateSink& onReverse, bool twoThreads,
                const ScanProgress& progress) {
    // The region is cut to the text (ChooseScanRegion always gives a region
    // inside it), which keeps every position below far from overflow.
    const auto textLength = static_cast<std::int64_t>(sequence.size());
    std::int64_t s = region.start, n = std::max<std::int64_t>(region.length, 0);
    if (s < 1) {
        const std::uint64_t before = std::uint64_t{1} - static_cast<std::uint64_t>(s);
        n = static_cast<std::uint64_t>(n) > before ? n - static_cast<std::int64_t>(before) : 0;
        s = 1;
    }
    if (s > textLength) s = textLength + 1;
    n = std::min(n, textLength - s + 1);
    const ScanRegion cut{s, n};
    if (state) {
        state->RegionStart = s;
        state->RegionLength = n;
    }

    // A buffer whose Tm cannot be computed fails every window.
    const auto buffer = PcrBufferTerms(params.TrisMM, params.SaltMM, params.PrimerNM);
    if (!buffer) return cut;
    const std::int64_t L = params.PrimerLength;
    // After an accepted window the walk skips L div 2 + 1 positions. With a
    // PrimerLength of -2 or less that would stand still or walk backwards, so
    // the walk always advances by at least one position; and its end is held
    // to the strand so that a hugely negative PrimerLength cannot give
    // billions of windows beyond the end of the text.
    const std::int64_t skip = std::max<std::int64_t>(1, L / 2 + 1);

    const std::int64_t forwardEnd = std::min(s + n - L, textLength + 1);
    const std::int64_t forwardWindows = std::max<std::int64_t>(0, forwardEnd - s);
    const std::int64_t reverseWindows = std::max<std::int64_t>(0, std::min(n - L, n + 1) - 1);
    constexpr std::int64_t kReportEvery = 8192;
    std::int64_t nextReport = kReportEvery;
    // True while the caller wants the scan to go on; examined counts windows.
    // Only the one-thread scan reports progress.
    const auto goOn = [&](std::int64_t examined) {
        if (!progress || examined < nextReport) return true;
        nextReport = examined + kReportEvery;
        return progress(examined, forwardWindows + reverseWindows);
    };

    // Each strand's walk touches only its own counter, so the two can run
    // side by side. Each says whether it ran to its end.
    const auto forwardWalk = [&] {
        WindowTest forwardTest(sequence, params, *buffer);
        for (std::int64_t p = s; p < forwardEnd;) {
            if (!goOn(p - s)) return false;
            const std::int64_t q = forwardTest(p);
            if (q == WindowTest::kRejected) {
                ++p;
                continue;
            }
            PrimerCandidate row = forwardTest.Row(p, q);
            if (state) state->Number(row);
            row.from = p;
            row.to = p + q;
            onForward(row);
            p += skip;
        }
        return true;
    };
    const auto reverseWalk = [&] {
        const std::string reverse = ReverseComplement(Sub(sequence, s, n));
        const auto reverseLength = static_cast<std::int64_t>(reverse.size());
        const std::int64_t reverseEnd = std::min(reverseLength - L, reverseLength + 1);
        WindowTest reverseTest(reverse, params, *buffer);
        for (std::int64_t b = 1; b < reverseEnd;) {
            if (!goOn(forwardWindows + b - 1)) return false;
            const std::int64_t q = reverseTest(b);
            if (q == WindowTest::kRejected) {
                ++b;
                continue;
            }
            PrimerCandidate row = reverseTest.Row(b, q);
            row.reverse = true;
            if (state) state->Number(row);
            row.from = s + n - b;
            row.to = row.from - q;
            onReverse(row);
            b += skip;
        }
        return true;
    };
    if (!twoThreads) {
        if (!forwardWalk() || !reverseWalk()) return cut;
        if (progress) progress(forwardWindows + reverseWindows, forwardWindows + reverseWindows);
        return cut;
    }
    auto reverseDone = std::async(std::launch::async, reverseWalk);
    forwardWalk();
    reverseDone.get();
    return cut;
}

}  // namespace

ScanRegion FindPrimerCandidates(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                                const CandidateSink& onForward, const CandidateSink& onReverse,
                                const ScanProgress& progress) {
    return Scan(sequence, region, params, nullptr, onForward, onReverse, false, progress);
}

void ScanPrimers(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                 PrimerScanState& state, const CandidateSink& onForward, const CandidateSink& onReverse,
                 const ScanProgress& progress) {
    Scan(sequence, region, params, &state, onForward, onReverse, false, progress);
}

void ScanPrimers(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                 const CandidateSink& onForward, const CandidateSink& onReverse, const ScanProgress& progress) {
    PrimerScanState state;
    Scan(sequence, region, params, &state, onForward, onReverse, false, progress);
}

void ScanPrimersOnTwoThreads(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                             PrimerScanState& state, const CandidateSink& onForward,
                             const CandidateSink& onReverse) {
    Scan(sequence, region, params, &state, onForward, onReverse, true, {});
}

void ScanPrimersOnTwoThreads(std::string_view sequence, ScanRegion region, const PrimerParameters& params,
                             const CandidateSink& onForward, const CandidateSink& onReverse) {
    PrimerScanState state;
    Scan(sequence, region, params, &state, onForward, onReverse, true, {});
}

}  // namespace basepad
