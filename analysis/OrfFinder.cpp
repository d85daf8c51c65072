#include "analysis/OrfFinder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "common/RunBlocks.h"
#endif

namespace basepad {

namespace {

using Pos = std::int64_t;

// Start codons of one lane in runs of neighbours three bases apart: a text of
// nothing but start codons costs one run, not one entry per codon.
class Runs {
public:
    bool empty() const { return runs_.empty(); }
    void clear() { runs_.clear(); }
    void push(Pos p) {
        if (!runs_.empty() && runs_.back().first + 3 * runs_.back().count == p) ++runs_.back().count;
        else runs_.push_back({p, 1});
    }
    void only(Pos p) {
        runs_.clear();
        runs_.push_back({p, 1});
    }
    Pos front() const { return runs_.front().first; }
    Pos back() const { return runs_.back().first + 3 * (runs_.back().count - 1); }
    void append(const Runs& other, Pos shift) {
        for (Run r : other.runs_) {
            r.first += shift;
            if (!runs_.empty() && runs_.back().first + 3 * runs_.back().count == r.first) runs_.back().count += r.count;
            else runs_.push_back(r);
        }
    }
    template <class F>
    void each(Pos shift, F&& f) const {
        for (const Run& r : runs_)
            for (Pos i = 0; i < r.count; ++i) f(r.first + 3 * i + shift);
    }

private:
    struct Run {
        Pos first;
        Pos count;
    };
    std::vector<Run> runs_;
};

// Codon classes of the word scan.
enum Class : std::size_t { kForwardStart, kForwardStop, kReverseStart, kReverseStop };

// One strand-frame of one block, as the block's own scan leaves it: the
// starts before its first stop wait for what came before the block.
struct Lane {
    bool hasStop = false;
    Pos firstStop = 0;
    Pos lastStop = 0;
    Runs lead;  // starts before the first stop (all of them when there is none)
    Runs tail;  // forward: starts after the last stop; reverse: the last such start (longest ORFs only)
};

struct Block {
    std::array<Lane, 6> lanes;  // forward lanes 0..2 (offset mod 3), then reverse lanes 0..2
    std::vector<Orf> rows;      // ORFs wholly decided inside the block
};

// The state carried along one strand-frame from block to block.
struct Machine {
    bool active = false;    // has met its first stop (a linear text starts active)
    bool finished = false;  // a continuation past the origin has met its stop
    Runs open;              // forward: starts waiting for a stop
    bool hasLast = false;   // reverse: the last stop so far
    Pos lastStop = 0;
    Runs pending;           // reverse, longest ORFs only: the latest start since that stop
};

class Finder {
public:
    Finder(std::string_view sequence, const GeneticCode& code, const OrfOptions& options)
        : seq_(sequence), n_(static_cast<Pos>(sequence.size())), options_(options) {
        std::array<bool, 64> stop{}, start{};
        for (int i = 0; i < 64; ++i) {
            const auto ncbi = static_cast<std::size_t>(NcbiCodonIndex(i));
            const char text[3] = {"ACGT"[i / 16], "ACGT"[i / 4 % 4], "ACGT"[i % 4]};
            stop[static_cast<std::size_t>(i)] =
                code.aminoAcids[ncbi] == '*' || code.ambiguousStops.find(std::string_view(text, 3)) != std::string_view::npos;
            switch (options.starts) {
                case OrfStarts::Atg: start[static_cast<std::size_t>(i)] = i == 14; break;  // A T G = 0*16 + 3*4 + 2
                case OrfStarts::Alternative: start[static_cast<std::size_t>(i)] = code.starts[ncbi] == 'M'; break;
                case OrfStarts::Any: start[static_cast<std::size_t>(i)] = true; break;
            }
        }
        // The codon lists of the word scan, by class: forward-text codons (A C
        // G T index) that read as a start or stop on either strand.
        const bool forward = options.strands != OrfStrands::Reverse;
        const bool reverse = options.strands != OrfStrands::Forward;
        for (int f = 0; f < 64; ++f) {
            const int r = 63 - (f % 4) * 16 - (f / 4 % 4) * 4 - f / 16;  // the reverse complement's index
            const auto add = [&](Class k) { codons_[k].push_back(static_cast<std::uint8_t>(f)); };
            if (forward && stop[static_cast<std::size_t>(f)]) add(kForwardStop);
            else if (forward && start[static_cast<std::size_t>(f)]) add(kForwardStart);
            if (reverse && stop[static_cast<std::size_t>(r)]) add(kReverseStop);
            else if (reverse && start[static_cast<std::size_t>(r)]) add(kReverseStart);
        }
    }

    void Run(int threads, const std::function<void(const Orf&)>& visit,
             const std::function<bool(std::int64_t)>& keepGoing) {
        if (n_ < 3) return;
        const Pos codons = options_.circular ? n_ : n_ - 2;  // codon positions of the first pass
        const Pos blocks = (codons + kBlock - 1) / kBlock;
        std::array<Machine, 6> machines;
        for (Machine& m : machines) m.active = !options_.circular;
        const auto workers = static_cast<Pos>(std::max(threads, 1));
        std::vector<Block> batch(static_cast<std::size_t>(workers));
        for (Pos first = 0; first < blocks; first += workers) {
            const Pos count = std::min(workers, blocks - first);
            const auto work = [&](Pos j) { batch[static_cast<std::size_t>(j)] = Scan((first + j) * kBlock, std::min(codons, (first + j + 1) * kBlock)); };
            RunBlocks(count, work);
            for (Pos j = 0; j < count; ++j) {
                Block& block = batch[static_cast<std::size_t>(j)];
                Merge(block, 0, true, machines, visit);
                for (const Orf& orf : block.rows) visit(orf);
            }
            if (keepGoing && !keepGoing(std::min(n_, (first + count) * kBlock))) return;
        }
        if (!options_.circular) {
            Finish(machines, visit);
            return;
        }
        // Around the circle: each strand-frame's state goes on into the frame
        // its codons continue in after the origin, and takes up the starts
        // that were left before that frame's first stop. When the length is
        // not a multiple of 3 the three frames are one chain, and a state may
        // cross two frames without stops before it meets one: three more
        // passes at most (usually a few codons of one), as any ORF longer
        // than the circle is dropped.
        for (int lap = 1; lap <= 3; ++lap) {
            machines = Wrap(machines);
            if (!Busy(machines)) return;
            for (Pos b = 0; b < blocks && Busy(machines); ++b) {
                Block block = Scan(b * kBlock, std::min(codons, (b + 1) * kBlock));
                Merge(block, lap * n_, false, machines, visit);
                if (keepGoing && !keepGoing(n_)) return;
            }
        }
    }

private:
    static constexpr Pos kBlock = Pos{1} << 18;

    static bool Busy(const std::array<Machine, 6>& machines) {
        return std::any_of(machines.begin(), machines.end(), [](const Machine& m) { return m.active && !m.finished; });
    }

    char At(Pos p) const { return seq_[static_cast<std::size_t>(p % n_)]; }

    bool Long(Pos codons) const { return codons >= (options_.minLength + 2) / 3; }

    void Forward(Pos s, Pos t, const std::function<void(const Orf&)>& sink) const {
        if (t + 3 - s > n_ || !Long((t - s) / 3)) return;
        sink(Orf{s % n_ + 1, (t + 2) % n_ + 1, static_cast<int>(s % n_ % 3) + 1, (t - s) / 3, true});
    }
    void Reverse(Pos a, Pos t, const std::function<void(const Orf&)>& sink) const {
        if (a + 3 - t > n_ || !Long((a - t) / 3)) return;
        sink(Orf{(a + 2) % n_ + 1, t % n_ + 1, -(static_cast<int>(a % n_ % 3) + 1), (a - t) / 3, true});
    }
    // Unterminated ORFs of a linear text, to the frame's last (forward) or
    // first (reverse) whole codon.
    void ForwardOpen(Pos s, const std::function<void(const Orf&)>& sink) const {
        if (!options_.unterminated) return;
        const Pos r = s % 3;
        const Pos last = r + 3 * ((n_ - 3 - r) / 3);
        if (!Long((last - s) / 3 + 1)) return;
        sink(Orf{s + 1, last + 3, static_cast<int>(r) + 1, (last - s) / 3 + 1, false});
    }
    void ReverseOpen(Pos a, const std::function<void(const Orf&)>& sink) const {
        if (!options_.unterminated) return;
        const Pos r = a % 3;
        if (!Long((a - r) / 3 + 1)) return;
        sink(Orf{a + 3, r + 1, -(static_cast<int>(r) + 1), (a - r) / 3 + 1, false});
    }

    // The block's own scan of codon positions [begin, end), 64 positions a
    // word: one bit per position for each base, the codons of each class
    // matched for all 64 at once, then each strand-frame walks only its stop
    // codons (about one a word) and the starts that matter between them.
    Block Scan(Pos begin, Pos end) const {
        Block block;
        const std::function<void(const Orf&)> rows = [&block](const Orf& orf) { block.rows.push_back(orf); };
        Planes next = Load(begin);
        for (Pos p0 = begin; p0 < end; p0 += 64) {
            const Planes here = next;
            next = Load(p0 + 64);
            std::uint64_t classes[4];
            Match(here, next, classes);
            const std::uint64_t valid = end - p0 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (end - p0)) - 1;
            const auto shift = static_cast<std::size_t>(p0 % 3);
            for (std::size_t r = 0; r < 3; ++r) {
                const std::uint64_t lane = kLaneBits[(r + 3 - shift) % 3] & valid;
                ForwardWord(block.lanes[r], p0, classes[kForwardStart] & lane, classes[kForwardStop] & lane, rows);
                ReverseWord(block.lanes[3 + r], p0, classes[kReverseStart] & lane, classes[kReverseStop] & lane, rows);
            }
        }
        return block;
    }

    // Bits i, i + 3, ... of a word: the positions of one frame when the word
    // begins in it.
    static constexpr std::uint64_t kLaneBits[3] = {0x9249249249249249ull, 0x9249249249249249ull << 1,
                                                   0x9249249249249249ull << 2};

    struct Planes {
        std::uint64_t base[4] = {};  // A C G T(U), one bit per position
    };

    // The bases of positions p .. p + 63. Past the end: nothing (a line) or
    // the text again from its start (a circle).
    Planes Load(Pos p) const {
        Planes planes;
        if (p + 64 <= n_) {
            LoadBytes(reinterpret_cast<const unsigned char*>(seq_.data() + p), planes);
            return planes;
        }
        unsigned char bytes[64] = {};
        for (Pos i = 0; i < 64; ++i)
            if (p + i < n_ || options_.circular) bytes[i] = static_cast<unsigned char>(At(p + i));
        LoadBytes(bytes, planes);
        return planes;
    }

    static void LoadBytes(const unsigned char* bytes, Planes& planes) {
#if defined(__SSE2__)
        const __m128i lower = _mm_set1_epi8(0x20);
        const __m128i a = _mm_set1_epi8('a'), c = _mm_set1_epi8('c'), g = _mm_set1_epi8('g');
        const __m128i t = _mm_set1_epi8('t'), u = _mm_set1_epi8('u');
        for (int k = 0; k < 4; ++k) {
            const __m128i v =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k)), lower);
            const auto bits = [&](__m128i m) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(m))} << (16 * k);
            };
            planes.base[0] |= bits(_mm_cmpeq_epi8(v, a));
            planes.base[1] |= bits(_mm_cmpeq_epi8(v, c));
            planes.base[2] |= bits(_mm_cmpeq_epi8(v, g));
            planes.base[3] |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, t), _mm_cmpeq_epi8(v, u)));
        }
#else
        for (int i = 0; i < 64; ++i) {
            const int b = BaseIndex(bytes[i]);
            if (b >= 0) planes.base[b] |= std::uint64_t{1} << i;
        }
#endif
    }

    static int BaseIndex(unsigned char c) {
        switch (c | 0x20) {
            case 'a': return 0;
            case 'c': return 1;
            case 'g': return 2;
            case 't': case 'u': return 3;
            default: return -1;
        }
    }

    // Bits of the codons of each class (forward start, forward stop, reverse
    // start, reverse stop) that begin at the word's positions.
    void Match(const Planes& here, const Planes& next, std::uint64_t classes[4]) const {
        std::uint64_t second[4], third[4], pairs[16];
        for (int b = 0; b < 4; ++b) {
            second[b] = (here.base[b] >> 1) | (next.base[b] << 63);
            third[b] = (here.base[b] >> 2) | (next.base[b] << 62);
        }
        for (int b = 0; b < 16; ++b) pairs[b] = here.base[b / 4] & second[b % 4];
        for (int k = 0; k < 4; ++k) {
            std::uint64_t bits = 0;
            for (const std::uint8_t codon : codons_[static_cast<std::size_t>(k)]) bits |= pairs[codon / 4] & third[codon % 4];
            classes[k] = bits;
        }
    }

    static int Lowest(std::uint64_t bits) { return std::countr_zero(bits); }
    static int Highest(std::uint64_t bits) { return 63 - std::countl_zero(bits); }
    // Bits below i / up to and including i.
    static std::uint64_t Below(int i) { return (std::uint64_t{1} << i) - 1; }
    static std::uint64_t Through(int i) { return (std::uint64_t{2} << i) - 1; }

    template <class F>
    static void EachBit(std::uint64_t bits, F&& f) {
        for (; bits; bits &= bits - 1) f(Lowest(bits));
    }

    // Walks a word's stops in order. The starts before a lane's first stop go
    // to `lead`; those before a later one go to `between` with that stop,
    // while the lane's last stop is still the one before it. `starts` is left
    // with the starts after the word's last stop.
    template <class Lead, class Between>
    static void EachStop(Lane& lane, Pos p0, std::uint64_t& starts, std::uint64_t stops, Lead&& lead,
                         Between&& between) {
        for (; stops; stops &= stops - 1) {
            const int t = Lowest(stops);
            const Pos stop = p0 + t;
            const std::uint64_t before = starts & Below(t);
            if (!lane.hasStop) {
                lead(before);
                lane.hasStop = true;
                lane.firstStop = stop;
            } else {
                between(stop, before);
            }
            lane.lastStop = stop;
            starts &= ~Through(t);
        }
    }

    void ForwardWord(Lane& lane, Pos p0, std::uint64_t starts, std::uint64_t stops,
                     const std::function<void(const Orf&)>& rows) const {
        const bool nested = options_.nested;
        EachStop(
            lane, p0, starts, stops, [&](std::uint64_t before) { AddStarts(lane.lead, p0, before); },
            [&](Pos stop, std::uint64_t before) {
                if (nested) {
                    lane.tail.each(0, [&](Pos s) { Forward(s, stop, rows); });
                    EachBit(before, [&](int i) { Forward(p0 + i, stop, rows); });
                } else if (!lane.tail.empty()) {
                    Forward(lane.tail.front(), stop, rows);
                } else if (before) {
                    Forward(p0 + Lowest(before), stop, rows);
                }
                lane.tail.clear();
            });
        AddStarts(lane.hasStop ? lane.tail : lane.lead, p0, starts);
    }

    // Forward starts in order; longest ORFs only: the first start counts.
    void AddStarts(Runs& runs, Pos p0, std::uint64_t starts) const {
        if (!starts) return;
        if (options_.nested) EachBit(starts, [&](int i) { runs.push(p0 + i); });
        else if (runs.empty()) runs.push(p0 + Lowest(starts));
    }

    void ReverseWord(Lane& lane, Pos p0, std::uint64_t starts, std::uint64_t stops,
                     const std::function<void(const Orf&)>& rows) const {
        const bool nested = options_.nested;
        EachStop(
            lane, p0, starts, stops,
            [&](std::uint64_t before) {
                if (nested) EachBit(before, [&](int i) { lane.lead.push(p0 + i); });
                else if (before) lane.lead.only(p0 + Highest(before));
            },
            [&](Pos, std::uint64_t before) {
                if (nested) {
                    EachBit(before, [&](int i) { Reverse(p0 + i, lane.lastStop, rows); });
                } else {
                    // The last start before this stop reads first down to the one before.
                    if (before) lane.tail.only(p0 + Highest(before));
                    if (!lane.tail.empty()) Reverse(lane.tail.back(), lane.lastStop, rows);
                    lane.tail.clear();
                }
            });
        if (!starts) return;
        if (!lane.hasStop) {
            if (nested) EachBit(starts, [&](int i) { lane.lead.push(p0 + i); });
            else lane.lead.only(p0 + Highest(starts));
        } else if (nested) {
            EachBit(starts, [&](int i) { Reverse(p0 + i, lane.lastStop, rows); });
        } else {
            lane.tail.only(p0 + Highest(starts));
        }
    }

    // Joins a block to the states before it. In the first pass a state takes
    // the block's last stop and the starts after it; a continuation past the
    // origin (`first` false) ends at the block's first stop.
    void Merge(const Block& block, Pos shift, bool first, std::array<Machine, 6>& machines,
               const std::function<void(const Orf&)>& sink) const {
        const bool nested = options_.nested;
        for (std::size_t i = 0; i < 6; ++i) {
            const Lane& lane = block.lanes[i];
            Machine& m = machines[i];
            if (m.finished) continue;
            if (!m.active) {
                // A circle's starts before a frame's first stop wait for the
                // state that comes round the origin.
                if (!first || !lane.hasStop) continue;
                m.active = true;
                if (i < 3) {
                    m.open.clear();
                    m.open.append(lane.tail, shift);
                } else {
                    m.hasLast = true;
                    m.lastStop = lane.lastStop + shift;
                    m.pending.clear();
                    m.pending.append(lane.tail, shift);
                }
                continue;
            }
            if (i < 3) {
                if (lane.hasStop) {
                    const Pos t = lane.firstStop + shift;
                    const bool hadOpen = !m.open.empty();
                    m.open.each(0, [&](Pos s) { Forward(s, t, sink); });
                    if (nested) lane.lead.each(shift, [&](Pos s) { Forward(s, t, sink); });
                    else if (!hadOpen && !lane.lead.empty()) Forward(lane.lead.front() + shift, t, sink);
                    m.open.clear();
                    if (first) m.open.append(lane.tail, shift);
                    else m.finished = true;
                } else if (nested) {
                    m.open.append(lane.lead, shift);
                } else if (m.open.empty() && !lane.lead.empty()) {
                    m.open.only(lane.lead.front() + shift);
                }
            } else {
                if (nested) {
                    lane.lead.each(shift, [&](Pos a) {
                        if (m.hasLast) Reverse(a, m.lastStop, sink);
                        else ReverseOpen(a, sink);
                    });
                } else if (!lane.lead.empty()) {
                    m.pending.only(lane.lead.back() + shift);
                }
                if (lane.hasStop) {
                    if (!m.pending.empty()) {
                        if (m.hasLast) Reverse(m.pending.back(), m.lastStop, sink);
                        else ReverseOpen(m.pending.back(), sink);
                    }
                    m.pending.clear();
                    if (first) {
                        m.hasLast = true;
                        m.lastStop = lane.lastStop + shift;
                        m.pending.append(lane.tail, shift);
                    } else {
                        m.finished = true;
                    }
                }
            }
        }
    }

    // The end of a linear text: starts still open run off it.
    void Finish(std::array<Machine, 6>& machines, const std::function<void(const Orf&)>& sink) const {
        for (std::size_t i = 0; i < 3; ++i) machines[i].open.each(0, [&](Pos s) { ForwardOpen(s, sink); });
        for (std::size_t i = 3; i < 6; ++i) {
            const Machine& m = machines[i];
            if (m.pending.empty()) continue;
            if (m.hasLast) Reverse(m.pending.back(), m.lastStop, sink);
            else ReverseOpen(m.pending.back(), sink);
        }
    }

    // Codon positions of the circle are 0..n-1 in every pass: offset r's
    // codons r, r + 3, ... go on after the origin at offset (last + 3) - n,
    // where last is the frame's last position below n. The states move with
    // them.
    std::array<Machine, 6> Wrap(std::array<Machine, 6>& machines) const {
        std::array<Machine, 6> next;
        for (std::size_t i = 0; i < 6; ++i) {
            const Pos r = static_cast<Pos>(i % 3);
            const Pos last = r + 3 * ((n_ - 1 - r) / 3);
            const Pos target = last + 3 - n_;
            next[(i / 3) * 3 + static_cast<std::size_t>(target)] = std::move(machines[i]);
        }
        return next;
    }

    std::string_view seq_;
    Pos n_;
    OrfOptions options_;
    std::array<std::vector<std::uint8_t>, 4> codons_;  // by class bit: forward start, forward stop, reverse start, reverse stop
};

}  // namespace

std::optional<std::string> OrfOptionsError(const OrfOptions& options) {
    if (options.minLength < 0) return "The minimum ORF length must be 0 or more";
    return std::nullopt;
}

void ScanOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads,
              const std::function<void(const Orf&)>& visit) {
    ScanOrfs(sequence, code, options, threads, visit, nullptr);
}

void ScanOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads,
              const std::function<void(const Orf&)>& visit, const std::function<bool(std::int64_t)>& keepGoing) {
    if (OrfOptionsError(options)) return;
    Finder(sequence, code, options).Run(threads, visit, keepGoing);
}

std::vector<Orf> FindOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads) {
    std::vector<Orf> orfs;
    ScanOrfs(sequence, code, options, threads, [&orfs](const Orf& orf) { orfs.push_back(orf); });
    return orfs;
}

}  // namespace basepad
