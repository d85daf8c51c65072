#include "analysis/OrfFinder.h"

#include <algorithm>
#include <array>
#include <thread>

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

// IUPAC base sets of the letters (A 1, C 2, G 4, T and U 8), either case;
// 0 for anything else. Only single bases make start and stop codons.
std::array<std::uint8_t, 256> BaseSets() {
    std::array<std::uint8_t, 256> sets{};
    const std::pair<char, std::uint8_t> letters[] = {
        {'A', 1}, {'C', 2}, {'G', 4}, {'T', 8}, {'U', 8}, {'R', 5}, {'Y', 10}, {'S', 6}, {'W', 9},
        {'K', 12}, {'M', 3}, {'B', 14}, {'D', 13}, {'H', 11}, {'V', 7}, {'N', 15}};
    for (const auto& [letter, set] : letters) {
        sets[static_cast<unsigned char>(letter)] = set;
        sets[static_cast<unsigned char>(letter - 'A' + 'a')] = set;
    }
    return sets;
}

enum : std::uint8_t { kForwardStart = 1, kForwardStop = 2, kReverseStart = 4, kReverseStop = 8 };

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
        : seq_(sequence), n_(static_cast<Pos>(sequence.size())), options_(options),
          masks_(BaseSets()) {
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
        const bool forward = options.strands != OrfStrands::Reverse;
        const bool reverse = options.strands != OrfStrands::Forward;
        for (unsigned m0 = 0; m0 < 16; ++m0)
            for (unsigned m1 = 0; m1 < 16; ++m1)
                for (unsigned m2 = 0; m2 < 16; ++m2) {
                    std::uint8_t cls = 0;
                    const int f = ConcreteCodonIndex(m0, m1, m2);
                    const int r = ConcreteCodonIndex(ComplementBaseSet(m2), ComplementBaseSet(m1), ComplementBaseSet(m0));
                    if (forward && f >= 0) cls |= stop[static_cast<std::size_t>(f)] ? kForwardStop : start[static_cast<std::size_t>(f)] ? kForwardStart : 0;
                    if (reverse && r >= 0) cls |= stop[static_cast<std::size_t>(r)] ? kReverseStop : start[static_cast<std::size_t>(r)] ? kReverseStart : 0;
                    classes_[(m0 << 8) | (m1 << 4) | m2] = cls;
                }
    }

    void Run(int threads, const std::function<void(const Orf&)>& visit) {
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
            {
                std::vector<std::jthread> helpers;
                for (Pos j = 1; j < count; ++j) helpers.emplace_back(work, j);
                work(0);
            }
            for (Pos j = 0; j < count; ++j) {
                Block& block = batch[static_cast<std::size_t>(j)];
                Merge(block, 0, true, machines, visit);
                for (const Orf& orf : block.rows) visit(orf);
            }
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
            }
        }
    }

private:
    static constexpr Pos kBlock = Pos{1} << 18;

    static bool Busy(const std::array<Machine, 6>& machines) {
        return std::any_of(machines.begin(), machines.end(), [](const Machine& m) { return m.active && !m.finished; });
    }

    unsigned Key(const char* p) const {
        return (unsigned{masks_[static_cast<unsigned char>(p[0])]} << 8) |
               (unsigned{masks_[static_cast<unsigned char>(p[1])]} << 4) | masks_[static_cast<unsigned char>(p[2])];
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

    // The block's own scan of codon positions [begin, end).
    Block Scan(Pos begin, Pos end) const {
        Block block;
        const auto sink = [&block](const Orf& orf) { block.rows.push_back(orf); };
        const std::function<void(const Orf&)> rows = sink;
        const bool nested = options_.nested;
        // Codons that run past the end (only in a circle) are read through a
        // copy of their bytes.
        const Pos inside = std::min(end, n_ - 2);
        constexpr Pos kPiece = 4096;
        std::uint32_t events[kPiece];
        for (Pos from = begin; from < end; from += kPiece) {
            const Pos to = std::min(end, from + kPiece);
            std::size_t count = 0;
            for (Pos p = from; p < std::min(to, inside); ++p) {
                events[count] = static_cast<std::uint32_t>(p - from);
                count += classes_[Key(seq_.data() + p)] != 0;
            }
            for (Pos p = std::max(from, inside); p < to; ++p) {
                events[count] = static_cast<std::uint32_t>(p - from);
                count += Class(p) != 0;
            }
            for (std::size_t e = 0; e < count; ++e) {
                const Pos p = from + events[e];
                const std::uint8_t cls = p < inside ? classes_[Key(seq_.data() + p)] : Class(p);
                const auto r = static_cast<std::size_t>(p % 3);
                if (cls & (kForwardStart | kForwardStop)) {
                    Lane& lane = block.lanes[r];
                    if (cls & kForwardStart) {
                        Runs& runs = lane.hasStop ? lane.tail : lane.lead;
                        if (nested || runs.empty()) runs.push(p);
                    } else {
                        if (lane.hasStop) {
                            lane.tail.each(0, [&](Pos s) { Forward(s, p, rows); });
                            lane.tail.clear();
                        } else {
                            lane.hasStop = true;
                            lane.firstStop = p;
                        }
                        lane.lastStop = p;
                    }
                }
                if (cls & (kReverseStart | kReverseStop)) {
                    Lane& lane = block.lanes[3 + r];
                    if (cls & kReverseStart) {
                        if (!lane.hasStop) {
                            if (nested) lane.lead.push(p);
                            else lane.lead.only(p);
                        } else if (nested) {
                            Reverse(p, lane.lastStop, rows);
                        } else {
                            lane.tail.only(p);
                        }
                    } else {
                        if (lane.hasStop) {
                            if (!lane.tail.empty()) Reverse(lane.tail.back(), lane.lastStop, rows);
                            lane.tail.clear();
                        } else {
                            lane.hasStop = true;
                            lane.firstStop = p;
                        }
                        lane.lastStop = p;
                    }
                }
            }
        }
        return block;
    }

    // Class of the codon at p of a circle, read across the origin.
    std::uint8_t Class(Pos p) const {
        const char bytes[3] = {At(p), At(p + 1), At(p + 2)};
        return classes_[Key(bytes)];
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
    std::array<std::uint8_t, 256> masks_;
    std::array<std::uint8_t, 4096> classes_{};
};

}  // namespace

std::optional<std::string> OrfOptionsError(const OrfOptions& options) {
    if (options.minLength < 0) return "The minimum ORF length must be 0 or more";
    return std::nullopt;
}

void ScanOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads,
              const std::function<void(const Orf&)>& visit) {
    if (OrfOptionsError(options)) return;
    Finder(sequence, code, options).Run(threads, visit);
}

std::vector<Orf> FindOrfs(std::string_view sequence, const GeneticCode& code, const OrfOptions& options, int threads) {
    std::vector<Orf> orfs;
    ScanOrfs(sequence, code, options, threads, [&orfs](const Orf& orf) { orfs.push_back(orf); });
    return orfs;
}

}  // namespace basepad
