#include "restriction/CutSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "common/RunBlocks.h"

namespace basepad {

namespace {

// One bit per base, A C G T in either case; 16 for every other byte, which
// only a site's N accepts.
constexpr std::uint8_t kAnyOther = 16;
constexpr std::array<std::uint8_t, 256> kBaseBit = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kAnyOther);
    table['A'] = table['a'] = 1;
    table['C'] = table['c'] = 2;
    table['G'] = table['g'] = 4;
    table['T'] = table['t'] = 8;
    return table;
}();

// 2-bit codes for the prefix table; other bytes are never looked up by code.
constexpr std::array<std::uint8_t, 256> kBaseCode = [] {
    std::array<std::uint8_t, 256> table{};
    table['C'] = table['c'] = 1;
    table['G'] = table['g'] = 2;
    table['T'] = table['t'] = 3;
    return table;
}();

std::uint8_t SiteMask(char code) {
    switch (code) {
        case 'A': return 1;
        case 'C': return 2;
        case 'G': return 4;
        case 'T': return 8;
        case 'R': return 1 | 4;
        case 'Y': return 2 | 8;
        case 'K': return 4 | 8;
        case 'M': return 1 | 2;
        case 'S': return 2 | 4;
        case 'W': return 1 | 8;
        case 'B': return 2 | 4 | 8;
        case 'D': return 1 | 4 | 8;
        case 'H': return 1 | 2 | 8;
        case 'V': return 1 | 2 | 4;
        case 'N': return 15 | kAnyOther;
        default: return 0;  // matches nothing
    }
}

std::uint8_t ComplementMask(std::uint8_t m) {
    return static_cast<std::uint8_t>((m & kAnyOther) | ((m & 1) << 3) | ((m & 8) >> 3) | ((m & 2) << 1) |
                                     ((m & 4) >> 1));
}

// The prefix table looks at the first 8 bases of every start.
constexpr std::size_t kPrefix = 8;

}  // namespace

struct CutSearch::Tables {
    // One cut a site found makes for one enzyme: the offset from the site's
    // first base (the strand already applied). Cuts of one use come in
    // order as the starts do, so each use fills a list of its own.
    struct Use {
        std::uint32_t enzyme = 0;
        int offset = 0;
        bool starts = false;  // cuts unknown: the site's start, kept on a line too
    };
    struct Site {
        std::uint32_t length = 0;
        std::uint32_t offset = 0;  // into masks
        std::uint32_t firstUse = 0;
        std::uint32_t endUse = 0;  // into uses
    };
    std::size_t enzymeCount = 0;
    std::vector<Site> sites;
    std::vector<Use> uses;
    // Expected share of the positions each use cuts in random DNA, to size
    // its list before the search.
    std::vector<double> useRate;
    std::vector<std::uint8_t> masks;
    std::size_t longest = 0;
    // Sites whose first bases accept each 8-base code (CSR form).
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> ids;
    // For a window holding other letters (bit j: byte j is not ACGT, or lies
    // past the end), the sites longer than its clean first bases that may
    // still match: N wherever those letters are.
    std::array<std::vector<std::uint32_t>, 256> partial;
    // The sites of 1 to 7 bases by their exact code (CSR form, one table per
    // length), for the clean first bases of such a window.
    std::array<std::vector<std::uint32_t>, kPrefix> shortFirst;
    std::array<std::vector<std::uint32_t>, kPrefix> shortIds;

    bool Matches(const Site& site, const unsigned char* at, std::size_t from) const {
        const std::uint8_t* m = masks.data() + site.offset;
        for (std::size_t j = from; j < site.length; ++j)
            if ((m[j] & kBaseBit[at[j]]) == 0) return false;
        return true;
    }

    // Calls hit(site, start) for every site starting at 0-based begin..end-1
    // of text and lying wholly in it, ascending by start.
    template <class Hit>
    void Scan(std::string_view text, std::size_t begin, std::size_t end, Hit&& hit) const {
        const std::size_t n = text.size();
        end = std::min(end, n);
        if (begin >= end || sites.empty()) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        std::uint32_t code = 0, bad = 0;
        const auto load = [&](std::size_t pos) {
            const bool outside = pos >= n;
            const unsigned char b = outside ? 0 : bytes[pos];
            code = ((code << 2) | kBaseCode[b]) & 0xFFFFU;
            bad = (bad >> 1) | (static_cast<std::uint32_t>(outside || kBaseBit[b] == kAnyOther) << (kPrefix - 1));
        };
        for (std::size_t j = 0; j < kPrefix; ++j) load(begin + j);
        for (std::size_t i = begin; i < end; ++i) {
            if (bad == 0) {
                for (std::uint32_t k = first[code], stop = first[code + 1]; k < stop; ++k) {
                    const Site& site = sites[ids[k]];
                    if (site.length <= kPrefix || (i + site.length <= n && Matches(site, bytes + i, kPrefix)))
                        hit(site, i);
                }
            } else {
                // Sites that end before the first other letter: all ACGT.
                const auto clean = static_cast<std::size_t>(std::countr_zero(bad));
                if (clean > 0) {
                    const auto& starts = shortFirst[clean];
                    const std::uint32_t c = code >> (2 * (kPrefix - clean));
                    for (std::uint32_t k = starts[c], stop = starts[c + 1]; k < stop; ++k)
                        hit(sites[shortIds[clean][k]], i);
                }
                for (const std::uint32_t s : partial[bad]) {
                    const Site& site = sites[s];
                    if (i + site.length <= n && Matches(site, bytes + i, 0)) hit(site, i);
                }
            }
            load(i + kPrefix);
        }
    }
};

namespace {

std::unique_ptr<CutSearch::Tables> BuildTables(std::span<const CutEnzyme> enzymes, CutStrand strand) {
    const bool top = strand == CutStrand::Top;
    auto t = std::make_unique<CutSearch::Tables>();
    t->enzymeCount = enzymes.size();
    // One entry per distinct site text, however many enzymes share it.
    std::vector<std::vector<std::uint8_t>> texts;
    std::vector<std::vector<CutSearch::Tables::Use>> usesOf;
    const auto siteIndex = [&](std::vector<std::uint8_t> m) {
        const auto it = std::find(texts.begin(), texts.end(), m);
        if (it != texts.end()) return static_cast<std::size_t>(it - texts.begin());
        texts.push_back(std::move(m));
        t->sites.emplace_back();
        usesOf.emplace_back();
        return texts.size() - 1;
    };
    for (std::size_t e = 0; e < enzymes.size(); ++e) {
        const CutEnzyme& enzyme = enzymes[e];
        if (enzyme.site.empty()) continue;
        std::vector<std::uint8_t> forward;
        for (char c : enzyme.site) forward.push_back(SiteMask(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c));
        std::vector<std::uint8_t> reverse(forward.rbegin(), forward.rend());
        for (auto& m : reverse) m = ComplementMask(m);
        const int size = static_cast<int>(forward.size());
        using Use = CutSearch::Tables::Use;
        const auto addUses = [&](std::vector<Use>& to, bool onReverse) {
            const auto enzymeIndex = static_cast<std::uint32_t>(e);
            if (!enzyme.cutsKnown) {
                to.push_back(Use{enzymeIndex, 0, true});
                return;
            }
            // Read on the bottom strand the enzyme's bottom-strand cut is
            // the top strand's, counted from the site's other end.
            const int first = top ? enzyme.topCut : enzyme.bottomCut;
            const int firstOther = top ? enzyme.bottomCut : enzyme.topCut;
            to.push_back(Use{enzymeIndex, onReverse ? size - firstOther : first, false});
            if (enzyme.twoCuts) {
                const int second = top ? enzyme.topCut2 : enzyme.bottomCut2;
                const int secondOther = top ? enzyme.bottomCut2 : enzyme.topCut2;
                to.push_back(Use{enzymeIndex, onReverse ? size - secondOther : second, false});
            }
        };
        const bool palindrome = reverse == forward;
        addUses(usesOf[siteIndex(forward)], false);
        if (!palindrome && !enzyme.writtenStrandOnly) addUses(usesOf[siteIndex(reverse)], true);
    }
    for (std::size_t s = 0; s < usesOf.size(); ++s) {
        double rate = 1.0;
        for (const std::uint8_t m : texts[s]) rate *= std::popcount(static_cast<unsigned>(m & 15)) / 4.0;
        t->sites[s].firstUse = static_cast<std::uint32_t>(t->uses.size());
        t->uses.insert(t->uses.end(), usesOf[s].begin(), usesOf[s].end());
        t->useRate.insert(t->useRate.end(), usesOf[s].size(), rate);
        t->sites[s].endUse = static_cast<std::uint32_t>(t->uses.size());
    }
    std::vector<std::vector<std::uint32_t>> codesOf(texts.size());
    std::vector<std::uint32_t> counts(std::size_t{1} << (2 * kPrefix), 0);
    for (std::size_t s = 0; s < texts.size(); ++s) {
        auto& site = t->sites[s];
        site.length = static_cast<std::uint32_t>(texts[s].size());
        site.offset = static_cast<std::uint32_t>(t->masks.size());
        t->masks.insert(t->masks.end(), texts[s].begin(), texts[s].end());
        t->longest = std::max<std::size_t>(t->longest, site.length);
        // Every 8-base code the site's first bases accept (any base past
        // its end).
        std::vector<std::uint32_t> codes{0};
        std::uint32_t lengthBits = 0, anyBits = 0;
        for (std::size_t j = 0; j < kPrefix; ++j) {
            const std::uint8_t m = j < site.length ? texts[s][j] : 15;
            if (j < site.length) lengthBits |= 1U << j;
            if (m & kAnyOther) anyBits |= 1U << j;
            std::vector<std::uint32_t> next;
            next.reserve(codes.size() * 4);
            for (const std::uint32_t c : codes)
                for (std::uint32_t b = 0; b < 4; ++b)
                    if (m & (1U << b)) next.push_back((c << 2) | b);
            codes = std::move(next);
        }
        for (const std::uint32_t c : codes) ++counts[c];
        codesOf[s] = std::move(codes);
        for (std::uint32_t bad = 1; bad < 256; ++bad)
            if ((bad & lengthBits & ~anyBits) == 0 && site.length > static_cast<std::uint32_t>(std::countr_zero(bad)))
                t->partial[bad].push_back(static_cast<std::uint32_t>(s));
    }
    // Per clean length j, every site of at most j bases under each j-base
    // code it accepts.
    for (std::size_t j = 1; j < kPrefix; ++j) {
        const std::size_t shift = 2 * (kPrefix - j);
        std::vector<std::vector<std::uint32_t>> byCode(std::size_t{1} << (2 * j));
        for (std::size_t s = 0; s < texts.size(); ++s) {
            if (t->sites[s].length > j) continue;
            std::uint32_t last = 0xFFFFFFFFU;
            for (const std::uint32_t c : codesOf[s]) {  // ascending: each j-base code once
                const std::uint32_t head = c >> shift;
                if (head != last) byCode[head].push_back(static_cast<std::uint32_t>(s));
                last = head;
            }
        }
        auto& starts = t->shortFirst[j];
        starts.assign(byCode.size() + 1, 0);
        for (std::size_t c = 0; c < byCode.size(); ++c) {
            starts[c + 1] = starts[c] + static_cast<std::uint32_t>(byCode[c].size());
            t->shortIds[j].insert(t->shortIds[j].end(), byCode[c].begin(), byCode[c].end());
        }
    }
    t->first.assign(counts.size() + 1, 0);
    for (std::size_t c = 0; c < counts.size(); ++c) t->first[c + 1] = t->first[c] + counts[c];
    t->ids.resize(t->first.back());
    std::vector<std::uint32_t> fill(t->first.begin(), t->first.end() - 1);
    for (std::size_t s = 0; s < codesOf.size(); ++s)
        for (const std::uint32_t c : codesOf[s]) t->ids[fill[c]++] = static_cast<std::uint32_t>(s);
    return t;
}

// Each enzyme's cuts from its uses' lists (each ascending) and the few cuts
// that came out of order (`strays`: over the origin of a circle), merged
// ascending, every cut once. The lists are released as they are merged.
template <class Position>
std::vector<Position> MergeCuts(std::vector<std::vector<Position>*> lists, std::vector<Position>& strays) {
    std::sort(strays.begin(), strays.end());
    lists.push_back(&strays);
    std::erase_if(lists, [](const std::vector<Position>* l) { return l->empty(); });
    std::vector<Position> out;
    if (lists.size() == 1) {
        out = std::move(*lists[0]);
    } else {
        std::size_t total = 0;
        for (const auto* l : lists) total += l->size();
        out.reserve(total);
        if (lists.size() == 2) {
            std::merge(lists[0]->begin(), lists[0]->end(), lists[1]->begin(), lists[1]->end(),
                       std::back_inserter(out));
        } else {
            for (auto* l : lists) {
                const auto mid = static_cast<std::ptrdiff_t>(out.size());
                out.insert(out.end(), l->begin(), l->end());
                *l = {};
            std::inplace_merge(out.begin(), out.begin() + mid, out.end());
            }
        }
    }
    for (auto* l : lists) *l = {};
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.capacity() > 2 * out.size() + 1024) out.shrink_to_fit();
    return out;
}

// A block's cuts: one list per use, and per enzyme the cuts out of order.
template <class Position>
struct Found {
    std::vector<std::vector<Position>> byUse;
    std::vector<std::vector<Position>> strays;
};

// The cuts of every block of the sequence, each use's list ascending within
// its block and after its lists in the blocks before; every stray (the
// later blocks' too) in the first block's. With `joinLater` the first
// block's lists get room for the later blocks' cuts. `stopped` is asked
// between pieces of a block; once it says yes the cuts are incomplete.
template <class Position>
std::vector<Found<Position>> Collect(const CutSearch::Tables& t, std::string_view sequence, bool circular,
                                     int threads, bool joinLater, const StopQuery& stopped = {}) {
    const std::size_t n = sequence.size();
    const auto length = static_cast<std::int64_t>(n);
    using Part = Found<Position>;
    const auto recorder = [&t, length, circular](Part& found, bool allStray) {
        return [&found, &t, length, circular, allStray](const CutSearch::Tables::Site& site, std::size_t start) {
            const auto s = static_cast<std::int64_t>(start);
            for (std::uint32_t k = site.firstUse; k < site.endUse; ++k) {
                const auto& u = t.uses[k];
                std::int64_t c = s + u.offset;
                const bool inside = u.starts || (c >= 1 && c < length);
                if (!inside && !circular) continue;
                if (inside && !allStray) {
                    found.byUse[k].push_back(static_cast<Position>(c));
                    continue;
                }
                // Offsets are short: a step or two brings a cut round.
                while (c < 0) c += length;
                while (c >= length) c -= length;
                found.strays[u.enzyme].push_back(static_cast<Position>(c));
            }
        };
    };
    // Below a few hundred kb a thread costs more than it saves.
    constexpr std::size_t kMinBlock = std::size_t{1} << 18;
    const std::size_t blocks = std::clamp<std::size_t>(n / kMinBlock, 1, static_cast<std::size_t>(std::max(threads, 1)));
    std::vector<Part> parts(blocks);
    const auto searchBlock = [&](std::size_t b) {
        Part& found = parts[b];
        found.byUse.resize(t.uses.size());
        found.strays.resize(t.enzymeCount);
        // Room for what random DNA would give, so that few lists grow; the
        // first block's lists take the later blocks' cuts after their own.
        const double size = static_cast<double>(b == 0 && joinLater ? n : n / blocks);
        for (std::size_t k = 0; k < t.uses.size(); ++k)
            found.byUse[k].reserve(static_cast<std::size_t>(t.useRate[k] * size * 1.1) + 16);
        // A block goes in pieces so that a stop is heard within one piece;
        // a site across two pieces is found in the first, as across blocks.
        constexpr std::size_t kStopPiece = std::size_t{4} << 20;
        const std::size_t end = n * (b + 1) / blocks;
        const auto record = recorder(found, false);
        for (std::size_t from = n * b / blocks; from < end; from += kStopPiece) {
            if (stopped && stopped()) return;
            t.Scan(sequence, from, std::min(end, from + kStopPiece), record);
        }
    };
    RunBlocks(blocks, searchBlock);
    Part& all = parts[0];
    for (std::size_t b = 1; b < blocks; ++b)
        for (std::size_t e = 0; e < t.enzymeCount; ++e) {
            auto& more = parts[b].strays[e];
            all.strays[e].insert(all.strays[e].end(), more.begin(), more.end());
        }
    if (circular && t.longest > 1) {
        // Sites over the origin: the last bases followed by the first; only
        // starts in the tail whose site reaches into the head are new.
        const std::size_t m = std::min(t.longest - 1, n);
        std::string junction(sequence.substr(n - m));
        junction.append(sequence.substr(0, m));
        auto record = recorder(all, true);
        t.Scan(junction, 0, m, [&](const CutSearch::Tables::Site& site, std::size_t j) {
            if (j + site.length > m && site.length <= n) record(site, n - m + j);
        });
    }
    for (std::size_t b = 1; b < blocks; ++b) parts[b].strays = {};
    return parts;
}

template <class Position>
std::vector<std::vector<Position>> Search(const CutSearch::Tables& t, std::string_view sequence, bool circular,
                                          int threads, const StopQuery& stopped = {}) {
    using Lists = std::vector<std::vector<Position>>;
    if (sequence.empty()) return Lists(t.enzymeCount);
    std::vector<Found<Position>> parts = Collect<Position>(t, sequence, circular, threads, true, stopped);
    const std::size_t blocks = parts.size();
    Found<Position>& all = parts[0];
    // A use's cuts in a later block follow its cuts in the earlier ones.
    std::vector<std::vector<std::vector<Position>*>> listsOf(t.enzymeCount);
    for (std::size_t k = 0; k < t.uses.size(); ++k) {
        auto& list = parts[0].byUse[k];
        for (std::size_t b = 1; b < blocks; ++b) {
            auto& more = parts[b].byUse[k];
            list.insert(list.end(), more.begin(), more.end());
            more = {};
        }
        listsOf[t.uses[k].enzyme].push_back(&list);
    }

    Lists result(t.enzymeCount);
    for (std::size_t e = 0; e < t.enzymeCount; ++e) result[e] = MergeCuts(std::move(listsOf[e]), all.strays[e]);
    return result;
}

}  // namespace

CutSearch::CutSearch(std::span<const CutEnzyme> enzymes, CutStrand strand) : tables_(BuildTables(enzymes, strand)) {}
CutSearch::~CutSearch() = default;
CutSearch::CutSearch(CutSearch&&) noexcept = default;
CutSearch& CutSearch::operator=(CutSearch&&) noexcept = default;

std::vector<std::vector<std::int64_t>> CutSearch::Cuts(std::string_view sequence, bool circular, int threads,
                                                      const StopQuery& stopped) const {
    return Search<std::int64_t>(*tables_, sequence, circular, threads, stopped);
}

std::vector<std::vector<std::uint32_t>> CutSearch::CompactCuts(std::string_view sequence, bool circular,
                                                               int threads) const {
    if (sequence.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("sequence too long for 32-bit cut positions");
    return Search<std::uint32_t>(*tables_, sequence, circular, threads);
}

std::vector<std::vector<std::int64_t>> FindCuts(std::string_view sequence, std::span<const CutEnzyme> enzymes,
                                                bool circular, int threads, const StopQuery& stopped) {
    return CutSearch(enzymes).Cuts(sequence, circular, threads, stopped);
}

namespace {

// Writes one row into `out`, handing full pieces to `flush` as it goes.
void PutRowHead(std::string& out, const CutEnzyme& enzyme, std::size_t count) {
    out += enzyme.name;
    out += '\t';
    out += enzyme.site;
    out += '\t';
    out += std::to_string(count);
    out += '\t';
}

template <class Position, class Flush>
void PutCuts(std::string& out, std::span<const Position> cuts, Flush&& flush) {
    char digits[24];
    for (const Position c : cuts) {
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(c) + 1).ptr;
        out.append(digits, end);
        out += ',';
        flush();
    }
}

template <class Position, class Flush>
void PutRow(std::string& out, const CutEnzyme& enzyme, std::span<const Position> cuts, Flush&& flush) {
    PutRowHead(out, enzyme, cuts.size());
    PutCuts(out, cuts, flush);
    out += '\n';
}

// Appends cuts + 1, each followed by a comma, written in place: room for
// the longest number is made once rather than per cut.
template <class Position>
class CutText {
public:
    CutText(std::string& out, std::size_t count) : out_(out), at_(out.size()) { out_.resize(at_ + count * kWidth); }
    ~CutText() { out_.resize(at_); }
    CutText(const CutText&) = delete;
    CutText& operator=(const CutText&) = delete;
    void Put(Position c) {
        char* p = out_.data() + at_;
        p = std::to_chars(p, p + kWidth, static_cast<std::int64_t>(c) + 1).ptr;
        *p++ = ',';
        at_ = static_cast<std::size_t>(p - out_.data());
    }

private:
    static constexpr std::size_t kWidth = std::numeric_limits<Position>::digits10 + 3;
    std::string& out_;
    std::size_t at_;
};

// The rows of WriteCutRows from the search's lists as found, without
// joining or copying them. Each row is cut into pieces by position, so that
// pieces of one row as of different rows can be written on different
// threads: a use's lists (the blocks' in turn) are ascending, so a piece's
// share of each is found by bisection; one use is read straight, several
// are merged as they are read.
template <class Position>
class FoundRows {
public:
    // Cuts of one row in the positions [from, to); the first piece has no
    // lower end and the last none above.
    struct Piece {
        std::size_t row = 0;
        Position from{}, to{};
        bool first = true, last = true;
        std::size_t found = 0;  // cuts in the lists, before the merge: its cost
    };

    FoundRows(const CutSearch::Tables& t, std::span<const CutEnzyme> enzymes, std::vector<Found<Position>>& parts)
        : enzymes_(enzymes), parts_(parts), usesOf_(t.enzymeCount) {
        for (std::size_t k = 0; k < t.uses.size(); ++k) usesOf_[t.uses[k].enzyme].push_back(k);
        if (!parts_.empty())
            for (auto& strays : parts_[0].strays) std::sort(strays.begin(), strays.end());
    }

    std::size_t Rows() const { return std::min(enzymes_.size(), usesOf_.size()); }

    // Every row in pieces of about `size` cuts found, positions being below
    // `length`.
    std::vector<Piece> Pieces(std::uint64_t length, std::size_t size) const {
        std::vector<Piece> pieces;
        for (std::size_t e = 0; e < Rows(); ++e) {
            std::size_t found = parts_.empty() ? 0 : parts_[0].strays[e].size();
            for (const std::size_t k : usesOf_[e])
                for (const auto& p : parts_) found += p.byUse[k].size();
            const std::uint64_t n = std::max<std::uint64_t>(1, std::min<std::uint64_t>(found / size, length));
            for (std::uint64_t j = 0; j < n; ++j)
                pieces.push_back(Piece{e, static_cast<Position>(length * j / n), static_cast<Position>(length * (j + 1) / n),
                                       j == 0, j + 1 == n, static_cast<std::size_t>(found / n)});
        }
        return pieces;
    }

    // The distinct cuts of a piece.
    std::size_t Count(const Piece& piece) const {
        std::size_t count = 0;
        Walk(piece, [&count](Position) { ++count; });
        return count;
    }

    // Appends a piece of its row to `out`: the head (`count` being the
    // row's) before its first piece, the line's end after its last.
    void Put(std::string& out, const Piece& piece, std::size_t pieceCount, std::size_t rowCount) const {
        if (piece.first) PutRowHead(out, enzymes_[piece.row], rowCount);
        {
            CutText<Position> text(out, pieceCount);
            Walk(piece, [&text](Position c) { text.Put(c); });
        }
        if (piece.last) out += '\n';
    }

    // Lets a written row's lists go.
    void Release(std::size_t e) {
        for (const std::size_t k : usesOf_[e])
            for (auto& p : parts_) p.byUse[k] = {};
        if (!parts_.empty()) parts_[0].strays[e] = {};
    }

private:
    using Run = std::vector<std::span<const Position>>;

    // Calls take(c) for each distinct cut of the piece, ascending.
    template <class Take>
    void Walk(const Piece& piece, Take&& take) const {
        std::vector<Run> runs;
        const auto share = [&piece](const std::vector<Position>& list, Run& run) {
            auto b = piece.first ? list.begin() : std::lower_bound(list.begin(), list.end(), piece.from);
            auto e = piece.last ? list.end() : std::lower_bound(b, list.end(), piece.to);
            if (b != e) run.emplace_back(std::to_address(b), static_cast<std::size_t>(e - b));
        };
        for (const std::size_t k : usesOf_[piece.row]) {
            Run run;
            for (const auto& p : parts_) share(p.byUse[k], run);
            if (!run.empty()) runs.push_back(std::move(run));
        }
        if (!parts_.empty()) {
            Run run;
            share(parts_[0].strays[piece.row], run);
            if (!run.empty()) runs.push_back(std::move(run));
        }
        bool any = false;
        Position last{};
        if (runs.size() == 1) {
            for (const auto& list : runs[0])
                for (const Position c : list) {
                    if (any && c == last) continue;
                    any = true;
                    last = c;
                    take(c);
                }
            return;
        }
        struct At {
            std::size_t list = 0, at = 0;
        };
        std::vector<At> at(runs.size());
        for (;;) {
            std::size_t best = runs.size();
            Position low{};
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (at[r].list == runs[r].size()) continue;
                const Position c = runs[r][at[r].list][at[r].at];
                if (best == runs.size() || c < low) {
                    best = r;
                    low = c;
                }
            }
            if (best == runs.size()) return;
            if (++at[best].at == runs[best][at[best].list].size()) {
                ++at[best].list;
                at[best].at = 0;
            }
            if (any && low == last) continue;
            any = true;
            last = low;
            take(low);
        }
    }

    std::span<const CutEnzyme> enzymes_;
    std::vector<Found<Position>>& parts_;
    std::vector<std::vector<std::size_t>> usesOf_;
};

// Runs work(i) for i in [from, to) on `threads` threads, each taking the
// next i as it is free.
template <class Work>
void ShareOut(std::size_t from, std::size_t to, std::size_t threads, Work&& work) {
    std::atomic<std::size_t> next{from};
    RunBlocks(threads, [&](std::size_t) {
        for (std::size_t i; (i = next.fetch_add(1)) < to;) work(i);
    });
}

// The rows are counted piece by piece on every thread, then written in
// batches of a few pieces: the batch's pieces are written side by side into
// buffers of their own and go out in order, so the text held at once stays
// a few pieces' worth, however long a row.
template <class Position>
void WriteFoundRows(std::ostream& out, const CutSearch::Tables& t, std::span<const CutEnzyme> enzymes,
                    std::vector<Found<Position>>& parts, std::uint64_t length, int threads) {
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    constexpr std::size_t kBatch = std::size_t{1} << 22;
    // Below this a second thread costs more than it saves.
    constexpr std::size_t kMinShare = std::size_t{1} << 16;
    // Buffers, each keeping its room from batch to batch: at most this
    // many pieces of at most kPiece cuts are held at once.
    constexpr std::size_t kSlots = 16;
    FoundRows<Position> rows(t, enzymes, parts);
    const auto pieces = rows.Pieces(std::max<std::uint64_t>(length, 1), kPiece);
    std::size_t found = 0;
    for (const auto& piece : pieces) found += piece.found;
    const std::size_t workers = found < kMinShare ? 1 : static_cast<std::size_t>(std::max(threads, 1));

    std::vector<std::size_t> counts(pieces.size());
    ShareOut(0, pieces.size(), workers, [&](std::size_t i) { counts[i] = rows.Count(pieces[i]); });
    std::vector<std::size_t> rowCounts(rows.Rows());
    for (std::size_t i = 0; i < pieces.size(); ++i) rowCounts[pieces[i].row] += counts[i];

    std::vector<std::string> texts;
    for (std::size_t from = 0; from < pieces.size();) {
        std::size_t to = from, held = 0;
        while (to < pieces.size() && to - from < kSlots && (to == from || held + pieces[to].found <= kBatch))
            held += pieces[to++].found;
        if (texts.size() < to - from) texts.resize(to - from);
        ShareOut(from, to, to - from > 1 ? workers : 1, [&](std::size_t i) {
            rows.Put(texts[i - from], pieces[i], counts[i], rowCounts[pieces[i].row]);
        });
        for (std::size_t i = from; i < to; ++i) {
            std::string& text = texts[i - from];
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            if (pieces[i].last) rows.Release(pieces[i].row);
        }
        from = to;
    }
}

}  // namespace

template <class Position>
void AppendCutRow(std::string& out, const CutEnzyme& enzyme, std::span<const Position> cuts) {
    PutRow(out, enzyme, cuts, [] {});
}

template <class Position>
void WriteCutRows(std::ostream& out, std::span<const CutEnzyme> enzymes,
                  const std::vector<std::vector<Position>>& cuts) {
    // A genome's rows run to megabytes: they go out in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string buffer;
    buffer.reserve(kPiece + 4096);
    const auto flush = [&] {
        if (buffer.size() < kPiece) return;
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
    };
    for (std::size_t i = 0; i < enzymes.size() && i < cuts.size(); ++i)
        PutRow(buffer, enzymes[i], std::span<const Position>(cuts[i]), flush);
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

void CutSearch::WriteRows(std::ostream& out, std::span<const CutEnzyme> enzymes, std::string_view sequence,
                          bool circular, int threads) const {
    if (sequence.size() < std::numeric_limits<std::uint32_t>::max()) {
        auto parts = sequence.empty() ? std::vector<Found<std::uint32_t>>()
                                      : Collect<std::uint32_t>(*tables_, sequence, circular, threads, false);
        WriteFoundRows(out, *tables_, enzymes, parts, sequence.size(), threads);
    } else {
        auto parts = Collect<std::int64_t>(*tables_, sequence, circular, threads, false);
        WriteFoundRows(out, *tables_, enzymes, parts, sequence.size(), threads);
    }
}

template void AppendCutRow<std::int64_t>(std::string&, const CutEnzyme&, std::span<const std::int64_t>);
template void AppendCutRow<std::uint32_t>(std::string&, const CutEnzyme&, std::span<const std::uint32_t>);
template void WriteCutRows<std::int64_t>(std::ostream&, std::span<const CutEnzyme>,
                                         const std::vector<std::vector<std::int64_t>>&);
template void WriteCutRows<std::uint32_t>(std::ostream&, std::span<const CutEnzyme>,
                                          const std::vector<std::vector<std::uint32_t>>&);

std::vector<Fragment> DigestCuts(std::int64_t length, std::span<const CutEnzyme> enzymes,
                                 const std::vector<std::vector<std::int64_t>>& cuts, bool circular) {
    std::vector<Enzyme> named;
    std::vector<std::vector<std::int64_t>> known;
    named.reserve(enzymes.size());
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        named.push_back(Enzyme{enzymes[i].name, enzymes[i].site, enzymes[i].topCut, enzymes[i].bottomCut});
        known.push_back(enzymes[i].cutsKnown && i < cuts.size() ? cuts[i] : std::vector<std::int64_t>{});
    }
    return DigestAt(length, named, known, circular);
}

}  // namespace basepad
