/*
 * Aligns a sequencing read to a reference, which may be circular, using parasail's Smith-Waterman,
 * and lists where the read differs and what each difference does to any CDS. The constructor
 * cleans the reference, maps each CDS to its gene-oriented bases, writes a circle's start again
 * after the end, and indexes 12-base seed words when the reference is large. AlignRead refuses
 * reads that are too long or too poor, trims by quality, and picks search windows per strand from
 * seed diagonals. It aligns each window and keeps the best score. It turns the CIGAR into columns,
 * left-aligns the gaps, and emits one difference per mismatch or gap run, with its effect and
 * quality. Verdict then counts those differences.
 */
#include "traces/ReadAlignment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <parasail.h>
#include <dlfcn.h>

#include <stdexcept>

namespace {

// parasail is opened when the first read is aligned: linked, its tens of
// thousands of relocations (bound at load) cost every start of the tool a few
// milliseconds.
void* ParasailSymbol(const char* name) {
    // Opened once. The configured path is tried first, then the library's soname. If both fail,
    // every lookup throws.
    static void* const handle = [] {
        void* h = dlopen(BASEPAD_PARASAIL, RTLD_NOW | RTLD_LOCAL);
        return h ? h : dlopen("libparasail.so.8", RTLD_NOW | RTLD_LOCAL);
    }();
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    // This throws out of AlignRead and LocalScore alike.
    if (!symbol) throw std::runtime_error("the alignment library (parasail) cannot be loaded");
    return symbol;
}

}  // namespace

// Each use looks its function up once.
#define PARASAIL(name)                                                                                     \
    ([] {                                                                                                  \
        static const auto f = reinterpret_cast<decltype(&::name)>(ParasailSymbol(#name));                  \
        return f;                                                                                          \
    }())

#include "analysis/GeneticCode.h"
#include "analysis/Strand.h"

namespace basepad {
namespace {

// 12 bases at 2 bits each make 24 bits. That fits a uint32 word and the upper half of a packed
// seed.
constexpr int kSeed = 12;  // bases of a seed word
// Below this many cells the whole reference is aligned without seeds.
constexpr std::int64_t kSmallProblem = std::int64_t{4} << 20;
// A read without seeds is still aligned everywhere up to this many cells.
constexpr std::int64_t kUnseededLimit = std::int64_t{64} << 20;

// ASCII only, so no locale can change the result.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The letters the matrix knows; anything else reads as N.
std::string Sanitized(std::string_view text) {
    // Each input character gives exactly one output character. Indices into the sanitized text
    // therefore match the read's call indices, which callOf relies on.
    static const std::string_view known = "ATGCSWRYKMBVHDN";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        c = Upper(c);
        if (c == 'U') c = 'T';
        out += known.find(c) == std::string_view::npos ? 'N' : c;
    }
    return out;
}

int BaseCode(char c) {
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    // Ambiguity codes and N end a seed word.
    default: return -1;
    }
}

const parasail_matrix_t* Matrix() {
    // Looked up once and shared by every alignment and CIGAR.
    static const parasail_matrix_t* matrix = PARASAIL(parasail_matrix_lookup)("nuc44");
    return matrix;
}

struct ResultDeleter {
    void operator()(parasail_result_t* r) const { PARASAIL(parasail_result_free)(r); }
};
struct CigarDeleter {
    void operator()(parasail_cigar_t* c) const { PARASAIL(parasail_cigar_free)(c); }
};
using Result = std::unique_ptr<parasail_result_t, ResultDeleter>;
using Cigar = std::unique_ptr<parasail_cigar_t, CigarDeleter>;

// 16-bit cells hold scores up to 32767: longer reads take 32.
Result LocalTrace(std::string_view query, std::string_view ref, const AlignmentSettings& s) {
    const auto qn = static_cast<int>(query.size()), rn = static_cast<int>(ref.size());
    // The switch assumes a score of at most 5 per base. For example, a 6001-base query could reach
    // 30005, so any query over 6000 bases takes the 32-bit kernel.
    const bool wide = query.size() * 5 > 30000;
    return Result(wide ? PARASAIL(parasail_sw_trace_striped_32)(query.data(), qn, ref.data(), rn, s.gapOpen, s.gapExtend, Matrix())
                       : PARASAIL(parasail_sw_trace_striped_16)(query.data(), qn, ref.data(), rn, s.gapOpen, s.gapExtend, Matrix()));
}

// One column of an alignment; index -1 on a gap's side.
struct Column {
    char ref, read;
    std::int64_t refIndex;   // in the (extended) reference
    std::int64_t readIndex;  // in the query
};

// A CDS as its bases in the gene's orientation and where each came from.
struct CdsMap {
    // One stretch of the CDS on the reference. A minus segment's first base in gene order is at
    // end - 1.
    struct Segment {
        std::int64_t start, end;  // [start, end) on the reference
        bool minus;
        std::int64_t offset;  // of its first base in biological order
    };
    std::string name;
    const GeneticCode* code = nullptr;
    // 1-based. Bases before codonStart - 1 are outside any codon.
    int codonStart = 1;
    std::vector<Segment> segments;
    std::string bases;

    // Index in `bases` of reference base `pos`, and whether it reads minus.
    [[nodiscard]] std::optional<std::pair<std::int64_t, bool>> Find(std::int64_t pos) const {
        for (const Segment& s : segments)
            if (pos >= s.start && pos < s.end) return std::pair{s.offset + (s.minus ? s.end - 1 - pos : pos - s.start), s.minus};
        return std::nullopt;
    }
};

std::optional<CdsMap> MakeCdsMap(const Feature& feature, std::string_view reference) {
    const GeneticCode* code = FindGeneticCode(feature.TranslationTable());
    // Without a known genetic code, or with an unparsed location, the CDS is skipped.
    if (!code || feature.location.unparsed) return std::nullopt;
    CdsMap map;
    map.name = feature.Name();
    std::replace(map.name.begin(), map.name.end(), '\t', ' ');
    if (map.name.empty()) map.name = "CDS";
    map.code = code;
    map.codonStart = feature.CodonStart();
    const auto length = static_cast<std::int64_t>(reference.size());
    for (const auto& part : feature.location.OrientedParts()) {
        // Between and remote parts have no bases on this reference.
        if (part.kind == LocationPart::Kind::Between || part.kind == LocationPart::Kind::Remote) continue;
        LocationPart p;
        p.start = part.start;
        p.end = part.end;
        p.kind = part.kind;
        std::int64_t spans[2][2];
        const int n = PartSpans(p, length, spans);
        // A minus part across the origin reads its low span first.
        for (int i = 0; i < n; ++i) {
            const auto& span = spans[part.minus ? n - 1 - i : i];
            // Both span ends are clamped into the reference, and empty spans are dropped, so each
            // segment lies within [0, length).
            const std::int64_t from = std::clamp<std::int64_t>(span[0], 0, length);
            const std::int64_t to = std::clamp<std::int64_t>(span[1], from, length);
            if (to == from) continue;
            map.segments.push_back({from, to, part.minus, static_cast<std::int64_t>(map.bases.size())});
            const std::string_view piece = reference.substr(from, to - from);
            map.bases += part.minus ? ReverseComplement(piece) : std::string(piece);
        }
    }
    // A CDS with no bases left is dropped.
    if (map.bases.empty()) return std::nullopt;
    return map;
}

std::string EffectOn(const CdsMap& cds, const ReadDifference& d, std::int64_t refIndex) {
    const auto found = cds.Find(refIndex);
    if (!found) return {};
    const auto [k, minus] = *found;
    const std::int64_t first = cds.codonStart - 1;
    if (k < first) return {};
    // For example, with codonStart 1, k = 13 gives codon index 4, which is reported as codon 5.
    const std::int64_t codon = (k - first) / 3;
    const std::string where = cds.name + " codon " + std::to_string(codon + 1);
    if (d.referenceBases == "-" || d.readBases == "-") {
        const auto n = static_cast<std::int64_t>(d.referenceBases == "-" ? d.readBases.size() : d.referenceBases.size());
        // A gap of 1 or 2 bases is a frameshift; a gap of 3 bases is in-frame.
        return (n % 3 ? "frameshift " : "in-frame ") + where;
    }
    const std::int64_t at = first + codon * 3;
    // A codon cut short at the CDS end gives no effect.
    if (at + 3 > static_cast<std::int64_t>(cds.bases.size())) return {};
    std::string before = cds.bases.substr(at, 3), after = before;
    const char base = d.readBases[0];
    // On the minus strand the gene-oriented codon takes the complement of the read base.
    after[k - at] = minus ? ComplementBase(base) : base;
    const CodonTranslator translator(*cds.code, kPeerTranslation);
    // A codon that does not translate, such as one with an N, gives X.
    const char a = translator.Codon(before).value_or('X'), b = translator.Codon(after).value_or('X');
    const std::string change = std::string(1, a) + std::to_string(codon + 1) + b;
    if (a == b) return "silent " + cds.name + " " + change;
    if (b == '*') return "nonsense " + cds.name + " " + change;
    return "missense " + cds.name + " " + change;
}

// Moves every gap as far left as the bases around it allow, so that a gap in
// a repeat is reported at one place whatever the aligner chose. The gapped
// side stays where it is; the other side's base before the run moves to the
// run's end while it equals the base there.
void LeftAlignGaps(std::vector<Column>& cols) {
    // A gap run is [i, end). The loop stops at start 1, so column 0 stays as it is.
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const bool deletion = cols[i].read == '-';
        if (!deletion && cols[i].ref != '-') continue;
        std::size_t end = i;
        while (end < cols.size() && (deletion ? cols[end].read == '-' : cols[end].ref == '-')) ++end;
        std::size_t start = i;
        while (start > 1) {  // the alignment keeps its first column a match
            Column& before = cols[start - 1];
            Column& last = cols[end - 1];
            if (before.ref == '-' || before.read == '-' || before.ref != before.read) break;
            if ((deletion ? last.ref : last.read) != before.ref) break;
            if (deletion) {
                // For example, ref CAAG against read CA-G: the A/- in column 2 swaps with the A/A
                // before it, giving C-AG. Then A against C stops the shift. Indices swap too, so
                // each read call keeps its own index.
                std::swap(last.read, before.read);
                std::swap(last.readIndex, before.readIndex);
            } else {
                std::swap(last.ref, before.ref);
                std::swap(last.refIndex, before.refIndex);
            }
            --start;
            --end;
        }
        // The loop's ++i then resumes after the moved run.
        i = end - 1;
    }
}

}  // namespace

// Holds what the constructor builds for AlignRead: the cleaned reference, the seed index and the
// CDS maps.
struct ReadAligner::Impl {
    std::string reference;  // upper case, the circle's start appended once
    std::int64_t length = 0;  // of the reference itself
    bool circular = false;
    // Each seed word of the reference with where it starts, packed as
    // word << 32 | position and sorted: 8 bytes a base, a genome included.
    std::vector<std::uint64_t> seeds;

    template <class Visit>
    void VisitSeed(std::uint32_t word, const Visit& visit) const {
        // The two lower bounds select every seed of this word. Within the word, seeds are sorted
        // by position, and those positions may lie in the appended copy.
        const auto from = std::lower_bound(seeds.begin(), seeds.end(), std::uint64_t{word} << 32);
        const auto to = std::lower_bound(from, seeds.end(), (std::uint64_t{word} + 1) << 32);
        // Words found everywhere (low complexity) say nothing about the place.
        if (to - from > 64) return;
        for (auto it = from; it != to; ++it) visit(static_cast<std::int64_t>(*it & 0xFFFFFFFFU));
    }
    std::vector<CdsMap> cds;

    // Effects from overlapping CDSs are joined with "; ".
    std::string Effect(const ReadDifference& d, std::int64_t refIndex) const {
        std::string out;
        for (const CdsMap& c : cds) {
            const std::string e = EffectOn(c, d, refIndex);
            if (!e.empty()) out += (out.empty() ? "" : "; ") + e;
        }
        return out.empty() ? "noncoding" : out;
    }
};

ReadAligner::ReadAligner(std::string_view reference, bool circular, const std::vector<Feature>& features,
                         AlignmentSettings settings)
    : impl_(std::make_unique<Impl>()), settings_(settings) {
    Impl& m = *impl_;
    m.reference = Sanitized(reference);
    m.length = static_cast<std::int64_t>(m.reference.size());
    // An empty reference is treated as linear.
    m.circular = circular && m.length > 0;
    for (const Feature& f : features)
        if (f.key == "CDS")
            if (auto map = MakeCdsMap(f, m.reference)) m.cds.push_back(std::move(*map));
    if (m.circular) {
        // Reads across the origin align to the start written again after the end.
        const std::int64_t extra = std::min<std::int64_t>(m.length, std::min<std::int64_t>(settings.maxReadLength, 20000));
        m.reference += m.reference.substr(0, extra);
    }
    // Seeds are built only for references over 2097 bases, since 2097 * 2000 is still within the 4
    // Mi-cell threshold.
    if (m.length * 2000 > kSmallProblem) {
        m.seeds.reserve(m.reference.size());
        std::uint32_t word = 0;
        int valid = 0;
        for (std::size_t i = 0; i < m.reference.size(); ++i) {
            const int b = BaseCode(m.reference[i]);
            if (b < 0) {
                valid = 0;
                continue;
            }
            // A rolling 2-bit code, masked to 24 bits. `valid` counts consecutive ACGT bases, so
            // an N forces 12 fresh bases before the next word.
            word = ((word << 2) | static_cast<std::uint32_t>(b)) & ((1U << (2 * kSeed)) - 1);
            if (++valid >= kSeed) m.seeds.push_back(std::uint64_t{word} << 32 | (i + 1 - kSeed));
        }
        // Sorting by word, then position, lets VisitSeed binary-search.
        std::sort(m.seeds.begin(), m.seeds.end());
    }
}

ReadAligner::~ReadAligner() = default;

int ReadAligner::LocalScore(std::string_view a, std::string_view b, const AlignmentSettings& settings) {
    const std::string x = Sanitized(a), y = Sanitized(b);
    const Result r = LocalTrace(x, y, settings);
    // A null result from parasail scores 0.
    return r ? PARASAIL(parasail_result_get_score)(r.get()) : 0;
}

std::int64_t ReadAlignment::CountedDifferences() const {
    return std::count_if(differences.begin(), differences.end(),
                         [this](const ReadDifference& d) { return countLowQuality || !d.lowQuality; });
}

ReadAlignment ReadAligner::AlignRead(const SequencingRead& read) const {
    const Impl& m = *impl_;
    ReadAlignment out;
    out.readName = read.name;
    out.countLowQuality = settings_.countLowQuality;
    const auto readLength = static_cast<std::int64_t>(read.calls.size());
    // Checked before any other work, so a huge read costs nothing more.
    if (readLength > settings_.maxReadLength) {
        out.message = "the read has " + std::to_string(readLength) + " bases; reads of up to " +
                      std::to_string(settings_.maxReadLength) + " are aligned";
        return out;
    }
    // Old base callers wrote no confidences: a trace of zeros has none.
    const bool hasQuality = read.HasQuality() && std::any_of(read.quality.begin(), read.quality.end(),
                                                             [](std::int16_t q) { return q > 0; });
    // Without trimming, or without qualities, the whole read is used.
    const TrimSpan span = settings_.trim && hasQuality ? MottTrim(read.quality, settings_.trimCutoff)
                                                              : TrimSpan{0, readLength};
    // Fewer than 12 calls left cannot hold even one seed word.
    if (span.to - span.from < kSeed) {
        out.message = "too few good calls to align";
        return out;
    }
    const std::string forward = Sanitized(std::string_view(read.calls).substr(span.from, span.to - span.from));
    const std::string reverse = ReverseComplement(forward);
    const auto qn = static_cast<std::int64_t>(forward.size());

    // Where to look: the whole reference when it is small, else windows
    // around the diagonal most seed words agree on, one per strand.
    struct Window {
        std::int64_t from, to;
        bool reverse;
    };
    std::vector<Window> windows;
    const auto refSize = static_cast<std::int64_t>(m.reference.size());
    // Each strand then searches the whole extended reference.
    if (m.seeds.empty() || qn * refSize <= kSmallProblem) {
        windows = {{0, refSize, false}, {0, refSize, true}};
    } else {
        for (const bool rev : {false, true}) {
            const std::string& q = rev ? reverse : forward;
            std::unordered_map<std::int64_t, int> diagonals;
            std::uint32_t word = 0;
            int valid = 0;
            for (std::int64_t i = 0; i < qn; ++i) {
                const int b = BaseCode(q[i]);
                if (b < 0) {
                    valid = 0;
                    continue;
                }
                word = ((word << 2) | static_cast<std::uint32_t>(b)) & ((1U << (2 * kSeed)) - 1);
                if (++valid < kSeed) continue;
                const std::int64_t start = i + 1 - kSeed;
                m.VisitSeed(word, [&](std::int64_t at) {
                    // The diagonal is reference start minus query start, put into 64-wide bands
                    // that round toward negative infinity. For example, -1 and -64 fall in band
                    // -1, and -65 in band -2; plain division would merge -63..63 into band 0.
                    const std::int64_t d = at - start;
                    ++diagonals[d >= 0 ? d / 64 : -((-d + 63) / 64)];
                });
            }
            std::int64_t best = 0;
            int votes = 0;
            for (const auto& [d, n] : diagonals) {
                // Neighbouring bands vote together: indels move the diagonal.
                const int together = n + (diagonals.count(d - 1) ? diagonals.at(d - 1) : 0) +
                                     (diagonals.count(d + 1) ? diagonals.at(d + 1) : 0);
                // Ties go to the lower band, so the choice does not depend on hash order.
                if (together > votes || (together == votes && d < best)) {
                    votes = together;
                    best = d;
                }
            }
            // A strand with fewer than 2 votes gets no window.
            if (votes >= 2) {
                // For example, qn = 698 gives a margin of 302, so the window runs from band start
                // - 302 to band start + 1000, clamped to the reference.
                const std::int64_t margin = qn / 4 + 128;
                windows.push_back({std::max<std::int64_t>(0, best * 64 - margin),
                                   std::min(refSize, best * 64 + qn + margin), rev});
            }
        }
        // With no windows and too many cells, the read fails below as "no alignment".
        if (windows.empty() && qn * refSize <= kUnseededLimit) windows = {{0, refSize, false}, {0, refSize, true}};
    }

    Result best;
    Window chosen{};
    int bestScore = 0;
    for (const Window& w : windows) {
        const std::string& q = w.reverse ? reverse : forward;
        Result r = LocalTrace(q, std::string_view(m.reference).substr(w.from, w.to - w.from), settings_);
        if (!r) continue;
        const int score = PARASAIL(parasail_result_get_score)(r.get());
        // A later window wins only with a strictly higher score, so ties keep the forward strand.
        if (!best || score > bestScore) {
            bestScore = score;
            best = std::move(r);
            chosen = w;
        }
    }
    // A chance local match of random DNA scores well under one point a base.
    if (!best || bestScore < std::max<std::int64_t>(100, qn)) {
        out.message = "no alignment";
        return out;
    }
    const std::string& query = chosen.reverse ? reverse : forward;
    const std::string_view ref = std::string_view(m.reference).substr(chosen.from, chosen.to - chosen.from);
    const Cigar cigar(PARASAIL(parasail_result_get_cigar)(best.get(), query.data(), static_cast<int>(query.size()), ref.data(),
                                                static_cast<int>(ref.size()), Matrix()));
    if (!cigar) {
        out.message = "no alignment";
        return out;
    }
    std::vector<Column> cols;
    // Both offsets are counted from the start of the query and the start of the window.
    std::int64_t qi = cigar->beg_query, ri = cigar->beg_ref;
    for (int i = 0; i < cigar->len; ++i) {
        const char op = PARASAIL(parasail_cigar_decode_op)(cigar->seq[i]);
        const std::uint32_t n = PARASAIL(parasail_cigar_decode_len)(cigar->seq[i]);
        for (std::uint32_t k = 0; k < n; ++k) {
            // The traceback may begin with a gap a local alignment cannot hold.
            if (cols.empty() && (op == 'I' || op == 'D')) {
                (op == 'I' ? qi : ri) += n;
                // The whole operation is skipped, and only its indices advance.
                break;
            }
            if (op == 'I') {
                cols.push_back({'-', query[qi], -1, qi});
                ++qi;
            } else if (op == 'D') {
                cols.push_back({ref[ri], '-', chosen.from + ri, -1});
                ++ri;
            } else {
                cols.push_back({ref[ri], query[qi], chosen.from + ri, qi});
                ++qi;
                ++ri;
            }
        }
    }
    while (!cols.empty() && (cols.back().ref == '-' || cols.back().read == '-')) cols.pop_back();
    // Trailing gaps are dropped first, so every gap run has a match on each side, as LeftAlignGaps
    // and the insertion position need.
    LeftAlignGaps(cols);

    // Query index to the read's own call index and quality.
    const auto callOf = [&](std::int64_t q) { return chosen.reverse ? span.to - 1 - q : span.from + q; };
    const auto qualityOf = [&](std::int64_t q) -> int {
        if (!hasQuality || q < 0 || q >= qn) return -1;
        return read.quality[callOf(q)];
    };
    // Maps an index in the appended copy back onto the circle. For example, with length 10000,
    // index 10119 folds to 119, which is position 120.
    const auto fold = [&](std::int64_t refIndex) { return m.length ? refIndex % m.length : refIndex; };

    out.aligned = true;
    out.reverse = chosen.reverse;
    out.score = bestScore;
    std::int64_t firstRef = -1, lastRef = -1, firstQ = -1, lastQ = -1, matches = 0;
    for (const Column& c : cols) {
        if (c.refIndex >= 0) {
            if (firstRef < 0) firstRef = c.refIndex;
            lastRef = c.refIndex;
        }
        if (c.readIndex >= 0) {
            if (firstQ < 0) firstQ = c.readIndex;
            lastQ = c.readIndex;
        }
        if (c.ref == c.read) ++matches;
        out.alignedReference += c.ref;
        out.alignedRead += c.read;
    }
    out.referenceFrom = fold(firstRef) + 1;
    out.referenceTo = fold(lastRef) + 1;
    // On the reverse strand the first query index maps to the last call, hence min and max.
    out.readFrom = std::min(callOf(firstQ), callOf(lastQ));
    out.readTo = std::max(callOf(firstQ), callOf(lastQ)) + 1;
    // Gap columns count against identity.
    out.identity = cols.empty() ? 0 : 100.0 * static_cast<double>(matches) / static_cast<double>(cols.size());

    // -1 means unknown. The lowest known quality wins, and the result is -1 only if both are
    // unknown.
    const auto lowest = [](int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
    std::int64_t lastReadIndex = -1;
    for (std::size_t i = 0; i < cols.size();) {
        const Column& c = cols[i];
        // For a deletion this holds the last call before the missing bases.
        if (c.readIndex >= 0) lastReadIndex = c.readIndex;
        if (c.ref != '-' && c.read != '-') {
            // Adjacent mismatches are reported one per column.
            if (c.ref != c.read) {
                ReadDifference d;
                d.position = fold(c.refIndex) + 1;
                d.referenceBases = std::string(1, c.ref);
                d.readBases = std::string(1, c.read);
                d.quality = qualityOf(c.readIndex);
                d.readIndex = callOf(c.readIndex);
                d.effect = m.Effect(d, fold(c.refIndex));
                out.differences.push_back(std::move(d));
            }
            ++i;
            continue;
        }
        const bool deletion = c.read == '-';
        std::size_t end = i;
        ReadDifference d;
        int q = -1;
        while (end < cols.size() && (deletion ? cols[end].read == '-' : cols[end].ref == '-')) {
            // A whole gap run becomes a single difference.
            if (deletion) d.referenceBases += cols[end].ref;
            else {
                d.readBases += cols[end].read;
                // An insertion takes the lowest quality among its calls.
                q = lowest(q, qualityOf(cols[end].readIndex));
            }
            ++end;
        }
        std::int64_t effectAt;
        if (deletion) {
            d.readBases = "-";
            effectAt = fold(c.refIndex);
            d.position = effectAt + 1;
            // The calls on both sides of the missing bases vouch for it.
            const std::int64_t after = end < cols.size() ? cols[end].readIndex : -1;
            q = lowest(qualityOf(lastReadIndex), qualityOf(after));
            // The call before the gap is used, or the call after it when there is none before.
            d.readIndex = callOf(lastReadIndex >= 0 ? lastReadIndex : after);
        } else {
            d.referenceBases = "-";
            // For an insertion, the position and the effect come from the reference base before
            // the gap.
            const std::int64_t before = cols[i - 1].refIndex;  // a local alignment starts with a match
            effectAt = fold(before);
            d.position = effectAt + 1;
            d.readIndex = callOf(c.readIndex);
        }
        d.quality = q;
        d.effect = m.Effect(d, effectAt);
        out.differences.push_back(std::move(d));
        i = end;
    }
    // An N is no call at all: listed with the poor calls, whatever its quality.
    for (ReadDifference& d : out.differences)
        d.lowQuality = (d.quality >= 0 && d.quality < settings_.minQuality) || d.readBases == "N";
    return out;
}

std::string Verdict(const ReadAlignment& alignment) {
    if (!alignment.aligned) return "no alignment";
    // Low-quality differences count only when the alignment's settings asked for them.
    const std::int64_t n = alignment.CountedDifferences();
    if (n == 0) return "matches";
    return "differs at " + std::to_string(n) + (n == 1 ? " position" : " positions");
}

}  // namespace basepad
