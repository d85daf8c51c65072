/*
 * Keeps each feature's qualifiers packed in one string, and adjusts locations for sequence edits
 * and reverse complement. FeatureTable holds features in file order, split into blocks of kBlock,
 * each with the bounds of its features' extents and a pending delta that Settle folds into their
 * coordinates only when a block is read or changed. An edit only adds to the delta of blocks
 * wholly past it, and settles and edits the blocks it reaches. Features left without local parts
 * are removed at the end of the edit. Capture, called before an edit, records what Restore needs
 * to put back after the inverse edit.
 */
#include "documents/Features.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>

namespace basepad {
namespace {

// Lengths in the packed qualifiers: 7 bits a byte, low bits first.
void PutLength(std::string& out, std::size_t n) {
    // Example: n = 300 writes 0xAC (0x80 | 44) and then 0x02; a length below 128 takes one byte.
    while (n >= 0x80) {
        out += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += static_cast<char>(n);
}

// Reads what PutLength wrote, starting at `at` and leaving `at` just past the last byte; 0xAC 0x02
// gives 44 | (2 << 7) = 300.
std::size_t GetLength(const std::string& in, std::size_t& at) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return n;
    }
}

// Strips one pair of outer quotes (a lone '"' counts as empty), turns "" into one quote, and makes
// each '\n' a space, or nothing for a translation. With a limit, "abcdef" at limit 3 gives
// "abc...", though a multibyte character is finished first, so the text may run a few bytes past
// the limit.
std::string Unquote(std::string_view raw, bool translation,
                    std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    std::string_view v = raw;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    else if (v.size() == 1 && v.front() == '"') v = {};
    std::string out;
    out.reserve(std::min(v.size(), limit));
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Cut at a character's start, never inside a UTF-8 sequence.
        if (out.size() >= limit && (static_cast<unsigned char>(v[i]) & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        const char c = v[i];
        if (c == '"' && i + 1 < v.size() && v[i + 1] == '"') {
            out += '"';
            ++i;
        } else if (c == '\n') {
            if (!translation) out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Built once on first use: every byte maps to itself except the listed pairs, in both cases;
// letters not listed, such as N, S and W, stay as they are.
const std::array<char, 256>& ComplementTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
        const char* pairs[] = {"AT", "CG", "RY", "KM", "BV", "DH", "UA"};
        for (const char* p : pairs) {
            for (int lower = 0; lower < 2; ++lower) {
                const char a = static_cast<char>(lower ? p[0] + 32 : p[0]);
                const char b = static_cast<char>(lower ? p[1] + 32 : p[1]);
                t[static_cast<unsigned char>(a)] = b;
                // 'U' maps to 'A', but 'A' keeps mapping to 'T' rather than being overwritten with
                // 'U'.
                if (p[0] != 'U') t[static_cast<unsigned char>(b)] = a;
            }
        }
        return t;
    }();
    return table;
}

// Marks an empty bound (lo = kNone, hi = -kNone, so lo > hi); a quarter of the maximum leaves room
// for adding block deltas and 1 without overflow.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max() / 4;

// Where a deletion of [offset, offset + removed) moves a boundary.
std::int64_t AfterDeletion(std::int64_t x, std::int64_t offset, std::int64_t removed) {
    // Example with offset 10 and removed 5: 8 stays 8, 17 becomes 12, and 12, inside the deletion,
    // becomes 10.
    if (x <= offset) return x;
    if (x >= offset + removed) return x - removed;
    return offset;
}

// Moves only local parts; remote parts and the location's text stay where they are.
void ShiftLocation(FeatureLocation& location, std::int64_t delta) {
    for (LocationPart& p : location.parts)
        if (p.IsLocal()) {
            p.start += delta;
            p.end += delta;
        }
}

}  // namespace

// Each qualifier: (name length * 4 + as read * 2 + has value), the name, then
// the value's length and the value when it has one.
void Feature::AddQualifier(std::string_view name, std::string_view rawValue, bool hasValue, bool asRead) {
    // Example: "gene" with a value, read from a file, has header 4 * 4 + 2 + 1 = 19; a name of up
    // to 31 bytes keeps the header in one byte.
    PutLength(qualifiers_, name.size() * 4 + (asRead ? 2 : 0) + (hasValue ? 1 : 0));
    qualifiers_.append(name);
    if (hasValue) {
        PutLength(qualifiers_, rawValue.size());
        qualifiers_.append(rawValue);
    }
}

// The returned views point into qualifiers_, so a later AddQualifier or Clear can leave them
// dangling.
std::vector<Feature::Qualifier> Feature::Qualifiers() const {
    std::vector<Qualifier> out;
    std::size_t at = 0;
    const std::string_view all(qualifiers_);
    while (at < qualifiers_.size()) {
        const std::size_t head = GetLength(qualifiers_, at);
        const std::string_view name = all.substr(at, head / 4);
        const bool asRead = head & 2;
        at += head / 4;
        if (!(head & 1)) {
            out.push_back({name, {}, false, asRead});
            continue;
        }
        const std::size_t valueLength = GetLength(qualifiers_, at);
        out.push_back({name, all.substr(at, valueLength), true, asRead});
        at += valueLength;
    }
    return out;
}

// The same walk as Qualifiers, skipping names and values without building views.
std::size_t Feature::QualifierCount() const {
    std::size_t n = 0, at = 0;
    while (at < qualifiers_.size()) {
        const std::size_t head = GetLength(qualifiers_, at);
        at += head / 4;
        if (head & 1) {
            const std::size_t valueLength = GetLength(qualifiers_, at);
            at += valueLength;
        }
        ++n;
    }
    return n;
}

std::optional<Feature::Qualifier> Feature::Find(std::string_view name) const {
    std::size_t at = 0;
    const std::string_view all(qualifiers_);
    while (at < qualifiers_.size()) {
        const std::size_t head = GetLength(qualifiers_, at);
        const std::string_view own = all.substr(at, head / 4);
        at += head / 4;
        // The value's length is read before the name is compared, so a mismatch can skip the
        // value.
        const std::size_t valueLength = head & 1 ? GetLength(qualifiers_, at) : 0;
        if (own == name) return Qualifier{own, all.substr(at, valueLength), (head & 1) != 0, (head & 2) != 0};
        at += valueLength;
    }
    return std::nullopt;
}

std::optional<std::string> Feature::Text(std::string_view name) const {
    const auto q = Find(name);
    if (!q) return std::nullopt;
    // /translation joins its lines with nothing, since a space would enter the protein string.
    return Unquote(q->value, name == "translation");
}

std::string Feature::Name() const {
    for (std::string_view name : {"label", "gene", "product", "note"})
        if (auto text = Text(name)) return *text;
    return {};
}

std::string Feature::ShortName(std::size_t limit) const {
    for (std::string_view name : {"label", "gene", "product", "note"})
        if (const auto q = Find(name)) return Unquote(q->value, false, limit);
    return {};
}

int Feature::TranslationTable() const {
    const auto text = Text("transl_table");
    // At most two digits: "05" gives 5, while "0", "34" or "1a" give 1.
    if (!text || text->empty() || text->size() > 2) return 1;
    int n = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return 1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 33 ? n : 1;
}

int Feature::CodonStart() const {
    const auto text = Text("codon_start");
    // Only a single digit 1, 2 or 3 counts; "01" gives 1.
    if (text && text->size() == 1 && (*text)[0] >= '1' && (*text)[0] <= '3') return (*text)[0] - '0';
    return 1;
}

void Feature::ShrinkToFit() {
    qualifiers_.shrink_to_fit();
    location.parts.shrink_to_fit();
    location.text.shrink_to_fit();
}

// Clears the location's fields one by one, so its vectors keep their capacity for the next feature
// read.
void Feature::Clear() {
    key.clear();
    location.parts.clear();
    location.text.clear();
    location.op = LocationOperator::None;
    location.complement = false;
    location.unparsed = false;
    qualifiers_.clear();
}

std::size_t Feature::HeapBytes() const {
    // A capacity of 15 or less is taken as held inside the string itself; above that, the capacity
    // plus the terminator, so 40 counts as 41.
    auto heap = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
    return heap(key) + heap(location.text) + heap(qualifiers_) +
           location.parts.capacity() * sizeof(LocationPart);
}

std::optional<std::string> ExtractLocation(const FeatureLocation& location, std::string_view sequence) {
    // Any remote part makes the whole location unreadable here, even when other parts are local.
    if (location.unparsed || !location.HasLocalParts()) return std::nullopt;
    for (const LocationPart& p : location.parts)
        if (!p.IsLocal()) return std::nullopt;
    const auto& complement = ComplementTable();
    std::string out;
    const auto size = static_cast<std::int64_t>(sequence.size());
    for (const auto& p : location.OrientedParts()) {
        // A between-bases site only has to lie within the sequence; it adds no bases.
        if (p.kind == LocationPart::Kind::Between) {
            if (std::max(p.start, p.end) > size) return std::nullopt;
            continue;
        }
        // The start must be a real base even for a part across the origin, whose end may be as
        // small as 0.
        if (p.end > size || p.start >= size) return std::nullopt;
        // A range across the origin reads to the end, then on from base 0.
        const bool wraps = p.end <= p.start;
        const std::string_view tail = sequence.substr(p.start, wraps ? std::string_view::npos : p.end - p.start);
        const std::string_view head = wraps ? sequence.substr(0, p.end) : std::string_view();
        // Minus strand: head and then tail, each reversed and complemented. On a sequence of 10
        // bases, a part [8, 2) gives the complements of bases 1, 0, 9 and 8, which is plus-strand
        // tail+head read backwards.
        if (p.minus) {
            for (std::string_view piece : {head, tail})
                for (auto it = piece.rbegin(); it != piece.rend(); ++it)
                    out += complement[static_cast<unsigned char>(*it)];
        } else {
            out += tail;
            out += head;
        }
    }
    return out;
}

FeatureRow MakeFeatureRow(const Feature& feature, std::int64_t sequenceLength) {
    FeatureRow row;
    row.key = feature.key;
    if (feature.location.HasLocalParts() && !feature.location.unparsed) {
        // A 0-based start plus 1 is 1-based, and an exclusive 0-based end equals the inclusive
        // 1-based one: [339, 565) shows as 340..565.
        row.start = feature.location.Start() + 1;
        row.end = feature.location.End(sequenceLength);
    }
    // Strand is read even for a location without local parts; GetStrand gives None there, shown as
    // '.'.
    switch (feature.location.GetStrand()) {
        case Strand::Plus: row.strand = '+'; break;
        case Strand::Minus: row.strand = '-'; break;
        default: row.strand = '.'; break;
    }
    row.name = feature.Name();
    row.location = feature.location.Format();
    return row;
}

bool EditLocation(FeatureLocation& location, std::int64_t offset, std::int64_t removed, std::int64_t inserted) {
    // Nothing to move: such a location is kept as it is and never removed.
    if (location.unparsed || !location.HasLocalParts()) return true;
    auto& parts = location.parts;
    // The deletion is applied before the insertion, matching "removed at offset, then inserted
    // there".
    if (removed > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            LocationPart p = parts[i];
            if (p.IsLocal()) {
                // Taken before moving, because a part across the origin has end <= start by design
                // and must not be dropped as collapsed. Example: [10, 20) with [12, 15) deleted
                // becomes [10, 17); with [5, 25) deleted it becomes [5, 5) and goes.
                const bool wrapped = p.Wraps();
                p.start = AfterDeletion(p.start, offset, removed);
                p.end = AfterDeletion(p.end, offset, removed);
                if (!wrapped && p.end <= p.start) continue;
            }
            // Remote parts are always kept, in their place among the others.
            parts[kept++] = p;
        }
        parts.resize(kept);
        // Only a deletion can leave no local parts, so only this branch returns false.
        if (!location.HasLocalParts()) return false;
    }
    if (inserted > 0) {
        for (LocationPart& p : parts) {
            if (!p.IsLocal()) continue;
            // Part [10, 20) with 3 inserted: at 10 it shifts to [13, 23), at 15 it grows to [10,
            // 23), and at 20 it stays unchanged.
            if (p.start >= offset) p.start += inserted;
            if (p.end > offset) p.end += inserted;
        }
    }
    return true;
}

FeatureLocation ReverseComplementLocation(const FeatureLocation& location, std::int64_t length) {
    if (location.unparsed) return location;
    FeatureLocation out = location;
    // The words it was read with describe the other strand.
    out.asRead.clear();
    out.asReadParts.clear();
    for (LocationPart& p : out.parts) {
        if (!p.IsLocal()) continue;
        // Base x maps to length - 1 - x, so [s, e) becomes [length - e, length - s); with length
        // 100, [10, 20) becomes [80, 90). A part across the origin stays across it.
        const std::int64_t start = length - p.end;
        p.end = length - p.start;
        p.start = start;
        if (p.kind != LocationPart::Kind::Base) std::swap(p.partialStart, p.partialEnd);
    }
    // Mirrored coordinates run the other way, so the text order is reversed, and the outer
    // complement flips to keep each part's strand.
    std::reverse(out.parts.begin(), out.parts.end());
    out.complement = !out.complement;
    // complement(join(complement(a),complement(b))) reads better as join(b,a).
    if (out.complement && out.op != LocationOperator::None &&
        std::all_of(out.parts.begin(), out.parts.end(), [](const LocationPart& p) { return p.complement; })) {
        out.complement = false;
        for (LocationPart& p : out.parts) p.complement = false;
        // With no complement left, the biological order is the text order again rather than its
        // reverse, so the parts are put back in the order they had before the reversal above.
        std::reverse(out.parts.begin(), out.parts.end());
    }
    return out;
}

// ---- FeatureTable ----

namespace {

struct Span {
    std::int64_t lo, hi;
};

// The extent {lo, hi} of all local parts; an unparsed location or one without local parts keeps lo
// > hi. Without a sequence length, a part across the origin contributes a span from 0 and one that
// runs on without end.
Span ExtentOf(const FeatureLocation& location) {
    Span s{kNone, -kNone};
    if (location.unparsed) return s;
    for (const LocationPart& p : location.parts) {
        if (!p.IsLocal()) continue;
        std::int64_t spans[2][2];
        const int n = PartSpans(p, 0, spans);
        for (int i = 0; i < n; ++i) {
            s.lo = std::min(s.lo, spans[i][0]);
            s.hi = std::max(s.hi, spans[i][1]);
        }
    }
    return s;
}

bool Overlaps(const FeatureLocation& location, std::int64_t from, std::int64_t to) {
    for (const LocationPart& p : location.parts) {
        if (!p.IsLocal()) continue;
        std::int64_t spans[2][2];
        const int n = PartSpans(p, 0, spans);
        for (int i = 0; i < n; ++i) {
            // A zero-width span still shows at its place.
            const std::int64_t hi = std::max(spans[i][1], spans[i][0] + 1);
            if (spans[i][0] < to && hi > from) return true;
        }
    }
    return false;
}

}  // namespace

FeatureTable::FeatureTable(std::vector<Feature> features) : features_(std::move(features)) {
    features_.shrink_to_fit();
    // Every block starts with delta 0, so its extents are computed straight from the locations.
    RebuildAll();
}

// Recomputes the block's extents from its features' locations and resets delta to 0, so the block
// must be settled first or its pending shift would be lost; every caller settles it beforehand.
void FeatureTable::Rebuild(std::size_t b) const {
    Block& block = blocks_[b];
    block.lo = kNone;
    block.hi = -kNone;
    const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
    for (std::size_t i = b * kBlock; i < end; ++i) {
        const Span s = ExtentOf(features_[i].location);
        extents_[i] = {s.lo, s.hi};
        if (s.lo <= s.hi) {
            block.lo = std::min(block.lo, extents_[i].lo);
            block.hi = std::max(block.hi, extents_[i].hi);
        }
    }
    // Stored coordinates are settled when a block is rebuilt.
    block.delta = 0;
}

// Like Rebuild, but trusts the stored extents; used after features move between blocks, once those
// blocks are settled.
void FeatureTable::RebuildBounds(std::size_t b) const {
    Block& block = blocks_[b];
    block.lo = kNone;
    block.hi = -kNone;
    block.delta = 0;
    const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
    for (std::size_t i = b * kBlock; i < end; ++i) {
        if (extents_[i].lo > extents_[i].hi) continue;
        block.lo = std::min(block.lo, extents_[i].lo);
        block.hi = std::max(block.hi, extents_[i].hi);
    }
}

void FeatureTable::RebuildAll() const {
    extents_.resize(features_.size());
    // Rounds up: 300 features with kBlock 128 make 3 blocks.
    blocks_.assign((features_.size() + kBlock - 1) / kBlock, Block{});
    for (std::size_t b = 0; b < blocks_.size(); ++b) Rebuild(b);
}

// Applies the pending delta to every feature with a local part and to its extent. An empty block's
// bounds are left at their sentinels so they still read as empty.
void FeatureTable::Settle(std::size_t b) const {
    Block& block = blocks_[b];
    if (block.delta == 0) return;
    const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
    for (std::size_t i = b * kBlock; i < end; ++i) {
        if (extents_[i].lo > extents_[i].hi) continue;
        ShiftLocation(features_[i].location, block.delta);
        extents_[i].lo += block.delta;
        extents_[i].hi += block.delta;
    }
    if (block.lo <= block.hi) {
        block.lo += block.delta;
        block.hi += block.delta;
    }
    block.delta = 0;
}

void FeatureTable::SettleFrom(std::size_t b) const {
    for (; b < blocks_.size(); ++b) Settle(b);
}

const Feature& FeatureTable::At(std::size_t index) const {
    // Settles only the block holding the feature; the others stay lazy.
    Settle(index / kBlock);
    return features_[index];
}

std::vector<Feature> FeatureTable::Features() const {
    SettleFrom(0);
    return features_;
}

void FeatureTable::Append(Feature feature) {
    // A table whose size is a multiple of kBlock has its last block full, so a new block is
    // opened.
    if (features_.size() % kBlock == 0) blocks_.push_back(Block{});
    const std::size_t b = blocks_.size() - 1;
    // Settled so the new extent and the old ones share one frame; a pending delta would otherwise
    // be added to the new feature too.
    Settle(b);
    const Span s = ExtentOf(feature.location);
    features_.push_back(std::move(feature));
    extents_.push_back({s.lo, s.hi});
    Block& block = blocks_[b];
    if (s.lo <= s.hi) {
        block.lo = std::min(block.lo, s.lo);
        block.hi = std::max(block.hi, s.hi);
    } else if (features_.size() % kBlock == 1) {
        block.lo = kNone;
        block.hi = -kNone;
    }
}

void FeatureTable::Insert(std::size_t index, Feature feature) {
    // An index past the end appends.
    index = std::min(index, features_.size());
    // Every feature from the index on moves up one slot and may cross into the next block, so all
    // those blocks are settled before moving and rebuilt after.
    SettleFrom(index / kBlock);
    features_.insert(features_.begin() + static_cast<std::ptrdiff_t>(index), std::move(feature));
    extents_.insert(extents_.begin() + static_cast<std::ptrdiff_t>(index), Extent{});
    blocks_.resize((features_.size() + kBlock - 1) / kBlock);
    for (std::size_t b = index / kBlock; b < blocks_.size(); ++b) Rebuild(b);
}

void FeatureTable::Erase(std::size_t index) {
    if (index >= features_.size()) return;
    SettleFrom(index / kBlock);
    features_.erase(features_.begin() + static_cast<std::ptrdiff_t>(index));
    extents_.erase(extents_.begin() + static_cast<std::ptrdiff_t>(index));
    blocks_.resize((features_.size() + kBlock - 1) / kBlock);
    for (std::size_t b = index / kBlock; b < blocks_.size(); ++b) Rebuild(b);
}

void FeatureTable::Replace(std::size_t index, Feature feature) {
    if (index >= features_.size()) return;
    // Indexes do not move, so only the feature's own block is settled and rebuilt.
    const std::size_t b = index / kBlock;
    Settle(b);
    features_[index] = std::move(feature);
    Rebuild(b);
}

std::vector<std::size_t> FeatureTable::Query(std::int64_t from, std::int64_t to) const {
    std::vector<std::size_t> out;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        if (block.lo > block.hi) continue;
        // Block bounds are tested with their pending delta added, without settling, so blocks
        // outside the query stay lazy; the same width-1 rule as Overlaps applies.
        const std::int64_t lo = block.lo + block.delta, hi = std::max(block.hi + block.delta, lo + 1);
        if (hi <= from || lo >= to) continue;
        Settle(b);
        const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i) {
            const Extent& e = extents_[i];
            if (e.lo > e.hi || e.lo >= to || std::max(e.hi, e.lo + 1) <= from) continue;
            // Blocks and indexes are walked in order, so the result is ascending.
            if (Overlaps(features_[i].location, from, to)) out.push_back(i);
        }
    }
    return out;
}

void FeatureTable::ApplyEdit(std::int64_t offset, std::int64_t removed, std::int64_t inserted) {
    removed = std::max<std::int64_t>(removed, 0);
    inserted = std::max<std::int64_t>(inserted, 0);
    // Negative lengths count as 0, and an edit of nothing changes nothing.
    if (removed == 0 && inserted == 0) return;
    std::vector<std::size_t> gone;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        if (block.lo > block.hi) continue;
        const std::int64_t lo = block.lo + block.delta, hi = block.hi + block.delta;
        // A block ending at or before the offset is untouched by the edit.
        if (hi <= offset) continue;
        // A block starting at or after the deleted stretch only shifts, by net change: with 5
        // inserted at 1000 and nothing removed, a block over [2000, 5000) gets delta +5. A feature
        // starting exactly at an insertion point also only shifts, as EditLocation does.
        if (lo >= offset + removed) {
            block.delta += inserted - removed;
            continue;
        }
        Settle(b);
        const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
        bool changed = false;
        for (std::size_t i = b * kBlock; i < end; ++i) {
            const Extent& e = extents_[i];
            if (e.lo > e.hi || e.hi <= offset) continue;
            changed = true;
            // Removals wait until all blocks are done, so the indexes gathered stay valid; they
            // come out ascending.
            if (!EditLocation(features_[i].location, offset, removed, inserted)) gone.push_back(i);
        }
        if (changed) Rebuild(b);
    }
    if (gone.empty()) return;
    const std::size_t first = gone.front();
    // Later blocks may still hold pending deltas, which must be applied before their features move
    // across block boundaries.
    SettleFrom(first / kBlock);
    std::size_t kept = first, g = 0;
    for (std::size_t i = first; i < features_.size(); ++i) {
        if (g < gone.size() && gone[g] == i) {
            ++g;
            continue;
        }
        if (kept != i) {
            features_[kept] = std::move(features_[i]);
            extents_[kept] = extents_[i];
        }
        ++kept;
    }
    features_.resize(kept);
    extents_.resize(kept);
    blocks_.resize((features_.size() + kBlock - 1) / kBlock);
    // The edited blocks were rebuilt above, so the extents are current; only block membership
    // changed.
    for (std::size_t b = first / kBlock; b < blocks_.size(); ++b) RebuildBounds(b);
}

FeatureMemento FeatureTable::Capture(std::int64_t offset, std::int64_t removed) const {
    FeatureMemento memento;
    removed = std::max<std::int64_t>(removed, 0);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        if (block.lo > block.hi) continue;
        const std::int64_t lo = block.lo + block.delta, hi = block.hi + block.delta;
        // A pure insertion is treated as removing one base, so a feature starting exactly at the
        // offset, which only shifts, is left out while one the insertion falls strictly inside is
        // kept.
        if (hi <= offset || lo >= offset + std::max<std::int64_t>(removed, 1)) continue;
        Settle(b);
        const std::size_t end = std::min(features_.size(), (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i) {
            const Extent& e = extents_[i];
            if (e.lo > e.hi || e.hi <= offset || e.lo >= offset + std::max<std::int64_t>(removed, 1)) continue;
            FeatureLocation after = features_[i].location;
            // The trial edit works on a copy and ignores the insertion, since only the deletion
            // can remove a feature.
            const bool removes = !EditLocation(after, offset, removed, 0);
            // Entries are added in ascending index order, which Restore relies on.
            memento.entries.push_back({i, features_[i], removes});
        }
    }
    return memento;
}

void FeatureTable::Restore(const FeatureMemento& memento) {
    if (memento.entries.empty()) return;
    const bool anyRemoved = std::any_of(memento.entries.begin(), memento.entries.end(),
                                        [](const FeatureMemento::Entry& e) { return e.removed; });
    if (!anyRemoved) {
        // No feature was removed, so every index is the same before and after, and each feature is
        // simply replaced.
        for (const auto& entry : memento.entries) Replace(entry.index, entry.feature);
        return;
    }
    // One pass from the end: the removed features go back between the others
    // at their indexes, the changed ones are put back as they were.
    const std::size_t first = memento.entries.front().index;
    // The first index can equal the current size when the removed features were last.
    SettleFrom(std::min(first, features_.size()) / kBlock);
    std::size_t inserted = 0;
    for (const auto& entry : memento.entries) inserted += entry.removed ? 1 : 0;
    std::size_t read = features_.size();
    features_.resize(features_.size() + inserted);
    extents_.resize(features_.size());
    std::size_t write = features_.size();
    auto entry = memento.entries.rbegin();
    // Example: 5 features now, entries {1 changed, 3 removed}: slots 5 and 4 take features 4 and
    // 3, slot 3 takes entry 3, slot 2 stays, slot 1 takes entry 1, and the walk stops at the first
    // entry's index.
    while (write > first) {
        --write;
        if (entry != memento.entries.rend() && entry->index == write) {
            // A changed feature is still in the table, so its current copy at `read` is skipped
            // and overwritten; a removed one is new, and `read` stays.
            if (!entry->removed) --read;  // the one it replaces
            features_[write] = entry->feature;
            const Span s = ExtentOf(entry->feature.location);
            extents_[write] = {s.lo, s.hi};
            ++entry;
        } else {
            --read;
            if (read == write) continue;  // below the last one put back nothing moves
            features_[write] = std::move(features_[read]);
            extents_[write] = extents_[read];
        }
    }
    blocks_.resize((features_.size() + kBlock - 1) / kBlock);
    for (std::size_t b = first / kBlock; b < blocks_.size(); ++b) RebuildBounds(b);
}

FeatureTable FeatureTable::ReverseComplemented(std::int64_t length) const {
    // Settled so the flipped coordinates start from current ones; the new table computes its
    // extents afresh.
    SettleFrom(0);
    std::vector<Feature> out;
    out.reserve(features_.size());
    for (const Feature& f : features_) {
        Feature flipped = f;
        flipped.location = ReverseComplementLocation(f.location, length);
        out.push_back(std::move(flipped));
    }
    return FeatureTable(std::move(out));
}

FeatureTable FeatureTable::Extract(std::int64_t from, std::int64_t to, std::int64_t length, bool circular) const {
    const bool wraps = circular && from >= to && length > 0;
    // Where a base of the piece lands in it, or -1 when it is outside.
    auto place = [&](std::int64_t base) -> std::int64_t {
        if (!wraps) return base >= from && base < to ? base - from : -1;
        if (base >= from && base < length) return base - from;
        if (base >= 0 && base < to) return base + length - from;
        return -1;
    };
    FeatureTable out;
    const std::vector<std::size_t> candidates =
        wraps ? Query(std::numeric_limits<std::int64_t>::min() / 4, kNone) : Query(from, to);
    for (std::size_t i : candidates) {
        const Feature& f = features_[i];
        Feature moved = f;
        bool inside = true;
        for (LocationPart& p : moved.location.parts) {
            if (!p.IsLocal()) continue;
            if (p.kind == LocationPart::Kind::Between) {
                // The two bases of a site are placed separately, since the site itself may lie
                // across the origin.
                const std::int64_t first = place(p.start), second = place(p.end - 1);
                if (first < 0 || second < 0) inside = false;
                p.start = first;
                p.end = second + 1;
                continue;
            }
            const std::int64_t first = place(p.start), last = place(p.end - 1);
            // A part whose last base lands before its first does not fit in one piece. In a piece
            // across the origin, a part [95, 5) maps to [5, 15) and no longer wraps.
            if (first < 0 || last < 0 || last < first) inside = false;
            p.start = first;
            p.end = last + 1;
        }
        // Candidates come in ascending order, so Append keeps file order.
        if (inside) out.Append(std::move(moved));
    }
    return out;
}

std::size_t FeatureTable::MemoryBytes() const {
    // Counts capacity rather than size, since reserved room is held too.
    std::size_t bytes = sizeof(*this) + features_.capacity() * sizeof(Feature) +
                        extents_.capacity() * sizeof(Extent) + blocks_.capacity() * sizeof(Block);
    for (const Feature& f : features_) bytes += f.HeapBytes();
    return bytes;
}

std::optional<std::string> QualifierLinesProblem(std::string_view lines) {
    bool openQuote = false;
    std::size_t number = 0;
    // Runs to `at` == size, so text ending in '\n' still yields a last, empty line; lines are
    // numbered from 1.
    for (std::size_t at = 0; at <= lines.size();) {
        const std::size_t nl = std::min(lines.find('\n', at), lines.size());
        std::string_view line = lines.substr(at, nl - at);
        at = nl + 1;
        ++number;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        // An odd count of quotes opens or closes a value; a doubled "" inside a value is even and
        // does not.
        const auto quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
        if (openQuote) {
            // Inside an open value, a line is only checked for the quote that closes it.
            openQuote = quotes % 2 == 0;
            continue;
        }
        if (line.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.front() != '/') return where + "not /name=value";
        std::size_t i = 1;
        // Name characters are letters, digits, '_', '-' and '\''; "/pseudo" passes with nothing
        // after the name, while "/gene x" stops at the space and fails.
        while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_' || line[i] == '-' ||
                                   line[i] == '\''))
            ++i;
        if (i == 1) return where + "a qualifier without a name";
        if (i < line.size() && line[i] != '=') return where + "not /name=value";
        openQuote = quotes % 2 != 0;
    }
    // Reported at the last line, where the text ended with the value still open.
    if (openQuote) return "line " + std::to_string(number) + ": a quote that is not closed";
    return std::nullopt;
}

}  // namespace basepad
