/*
 * Builds the index the graphic map queries to draw features and sites. The constructor turns each
 * non-"source" feature, or each segment of a join, into 0-based half-open pieces clipped to the
 * sequence. It moves the longest 0.5 % of the pieces into long_ and sorts the rest by start, so a
 * range query can binary-search and then scan forward. BuildBins counts pieces per strand in fine
 * bins and stacks coarser levels by taking the maximum of each pair; Density reads the level that
 * suits a range's width. SitesChanged keeps a position-sorted index of the sites and must be
 * called again whenever the input's sites are replaced.
 */
#include "graphicmap/MapModel.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace basepad::graphicmap {

void FeatureList::Add(std::int64_t from, std::int64_t to, int strand, std::string name, std::string key,
                      std::vector<MapSpan> segments, int colour) {
    // Name, key and segments are copied into the item; a colour below 0 means the key's colour is
    // used.
    items_.push_back({from, to, strand, colour, std::move(name), std::move(key), std::move(segments)});
}

MapFeature FeatureList::At(std::size_t index) const {
    // The returned name, key and segments are views into this item's own strings and vector, so
    // they can dangle once a later Add makes items_ reallocate.
    const Item& item = items_[index];
    return {item.from, item.to, item.strand, item.name, item.key, item.colour, item.segments};
}

bool IsDetailKey(std::string_view key) {
    // An exact match against this fixed set; "source" is in it as well.
    for (std::string_view k : {"misc_difference", "old_sequence", "variation", "unsure", "misc_binding", "repeat_region",
                               "source"})
        if (key == k) return true;
    return false;
}

std::vector<MapSite> SingleCutters(std::span<const MapSite> sites) {
    // The map's keys are views into the sites' names, which outlive the function.
    std::map<std::string_view, int> counts;
    for (const auto& site : sites) ++counts[site.name];
    std::vector<MapSite> kept;
    // Input order is kept. An enzyme listed twice is dropped at both places: EcoRI at 10 and 500
    // with BamHI at 200 keeps only BamHI.
    for (const auto& site : sites)
        if (counts[site.name] == 1) kept.push_back(site);
    return kept;
}

namespace {

// Per thousand pieces, how many stay in the sorted list: the longest 0.5 %
// are kept apart.
constexpr std::size_t kShortShare = 995;
// The finest level has at most 2^18 = 262,144 bins; BuildBins doubles the bases per bin until the
// sequence fits in that many.
constexpr std::size_t kFinestBins = 1 << 18;

}  // namespace

Rgb FeatureColour(const MapFeature& feature) {
    // A palette index of 0 or more wins over the key's colour.
    return feature.colour >= 0 ? PaletteColour(feature.colour) : KeyColour(feature.key);
}

// Only a pointer to the input is kept, so the input must outlive the model.
MapModel::MapModel(const MapInput& input) : input_(&input) {
    // A negative length is treated as 0, and every piece is then clipped away.
    const std::int64_t length = std::max<std::int64_t>(input.length, 0);
    auto addPiece = [&](std::int64_t from, std::int64_t to, std::uint32_t id) {
        // 1-based inclusive to 0-based half-open, clipped to the sequence.
        std::int64_t start = std::clamp<std::int64_t>(from - 1, 0, length);
        std::int64_t end = std::clamp<std::int64_t>(to, 0, length);
        // Ranges that are empty or lie wholly outside the sequence after clipping are dropped, for
        // example from 1 to 0, which gives start 0 and end 0.
        if (end <= start) return;
        FeaturePiece piece{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), id};
        pieces_.push_back(piece);
    };
    auto addRange = [&](std::int64_t from, std::int64_t to, std::uint32_t id) {
        // On a circle of 100 bases, 90..10 becomes [89,100) and [0,10). On a linear sequence a
        // reversed range is swapped instead.
        if (from > to && input.circular) {
            addPiece(from, length, id);
            addPiece(1, to, id);
        } else {
            addPiece(std::min(from, to), std::max(from, to), id);
        }
    };
    if (input.features) {
        const std::size_t n = input.features->Count();
        pieces_.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            MapFeature f = input.features->At(i);
            if (f.key == "source") continue;
            // Every piece of one feature carries the feature's index, so callers can group the
            // pieces by feature.
            const auto id = static_cast<std::uint32_t>(i);
            if (f.segments.empty()) {
                addRange(f.from, f.to, id);
            } else {
                for (const auto& s : f.segments) addRange(s.from, s.to, id);
            }
        }
    }
    // The longest few pieces go to their own list, so that a range query
    // need start no further back than the rest's longest.
    if (!pieces_.empty()) {
        std::vector<std::uint32_t> lengths;
        lengths.reserve(pieces_.size());
        for (const auto& p : pieces_) lengths.push_back(p.end - p.start);
        // For n pieces the rank is n*995/1000. With 1000 pieces, rank 995 leaves 4 lengths above
        // it; with 10 pieces, rank 9 is the longest, so none is moved.
        auto nth = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() * kShortShare / 1000);
        std::nth_element(lengths.begin(), nth, lengths.end());
        // Pieces of up to 64 bases always stay in the sorted list, however short the others are.
        longLimit_ = std::max<std::int64_t>(*nth, 64);
        std::copy_if(pieces_.begin(), pieces_.end(), std::back_inserter(long_),
                     [&](const FeaturePiece& p) { return p.end - p.start > longLimit_; });
        // Both calls use the same test, so each piece ends up in exactly one of the two lists.
        std::erase_if(pieces_, [&](const FeaturePiece& p) { return p.end - p.start > longLimit_; });
    }
    auto byStart = [](const FeaturePiece& a, const FeaturePiece& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    };
    // The sort is skipped when the pieces already come in order of start.
    if (!std::is_sorted(pieces_.begin(), pieces_.end(), byStart)) std::sort(pieces_.begin(), pieces_.end(), byStart);
    pieces_.shrink_to_fit();
    BuildBins();
    SitesChanged();
}

void MapModel::SitesChanged() {
    const auto& sites = input_->sites;
    // Holds indices into the input's sites rather than copies; a stable sort keeps equal positions
    // in their input order.
    sitesByPosition_.assign(sites.size(), 0);
    std::iota(sitesByPosition_.begin(), sitesByPosition_.end(), 0u);
    std::stable_sort(sitesByPosition_.begin(), sitesByPosition_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return sites[a].position < sites[b].position;
    });
}

std::vector<FeaturePiece>::const_iterator MapModel::FirstCandidate(std::int64_t start) const {
    // No sorted piece is longer than longLimit_, so a piece starting before start - longLimit_
    // ends at or before start and cannot overlap. With a limit of 64 and a start of 1000, the scan
    // begins at the first piece starting at 936 or later.
    const std::int64_t from = start - longLimit_;
    return std::lower_bound(pieces_.begin(), pieces_.end(), from, [](const FeaturePiece& p, std::int64_t v) {
        return static_cast<std::int64_t>(p.start) < v;
    });
}

std::size_t MapModel::CountPieces(std::int64_t start, std::int64_t end) const {
    auto startsBefore = [](const FeaturePiece& p, std::int64_t v) { return static_cast<std::int64_t>(p.start) < v; };
    auto first = std::lower_bound(pieces_.begin(), pieces_.end(), start, startsBefore);
    // Both searches find pieces by their start alone, so the count is those starting within
    // [start, end).
    auto last = std::lower_bound(first, pieces_.end(), end, startsBefore);
    std::size_t count = static_cast<std::size_t>(last - first);
    // The comparison adds 1 for each long piece that overlaps the range.
    for (const auto& p : long_) count += p.start < end && p.end > start;
    return count;
}

void MapModel::BuildBins() {
    // The length is at least 1, so the finest level has at least one bin.
    const std::int64_t length = std::max<std::int64_t>(input_->length, 1);
    binBases_ = 1;
    while (static_cast<std::size_t>((length + binBases_ - 1) / binBases_) > kFinestBins) binBases_ *= 2;
    std::vector<DensityBin> finest(static_cast<std::size_t>((length + binBases_ - 1) / binBases_));
    auto add = [&](const FeaturePiece& piece) {
        // Only a negative strand counts as reverse; strand 0 is counted with the forward strand.
        const int strand = input_->features->At(piece.feature).strand;
        const auto first = static_cast<std::size_t>(piece.start / binBases_);
        // The end is exclusive, so the last base is end - 1.
        const auto last = static_cast<std::size_t>((piece.end - 1) / binBases_);
        for (std::size_t b = first; b <= last && b < finest.size(); ++b) {
            auto& count = strand < 0 ? finest[b].reverse : finest[b].forward;
            // Counts stop at 65,535 instead of wrapping round.
            if (count < UINT16_MAX) ++count;
        }
    };
    for (const auto& p : pieces_) add(p);
    for (const auto& p : long_) add(p);
    levels_.clear();
    levels_.push_back(std::move(finest));
    // Each level halves the bin count, holding the deeper of each pair of bins, and stops at one
    // bin. An odd last bin is carried up on its own.
    while (levels_.back().size() > 1) {
        const auto& below = levels_.back();
        std::vector<DensityBin> up((below.size() + 1) / 2);
        for (std::size_t i = 0; i < below.size(); ++i) {
            auto& u = up[i / 2];
            u.forward = std::max(u.forward, below[i].forward);
            u.reverse = std::max(u.reverse, below[i].reverse);
        }
        levels_.push_back(std::move(up));
    }
}

DensityBin MapModel::Density(std::int64_t start, std::int64_t end) const {
    DensityBin result;
    if (levels_.empty() || end <= start) return result;
    std::size_t level = 0;
    while (level + 1 < levels_.size() && (binBases_ << (level + 1)) <= end - start) ++level;
    const std::int64_t bases = binBases_ << level;
    const auto& bins = levels_[level];
    // Negative starts and ends are read as 0, so a range reaching before the sequence reads the
    // first bin.
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(start, 0) / bases);
    const auto last = static_cast<std::size_t>(std::max<std::int64_t>(end - 1, 0) / bases);
    for (std::size_t b = first; b <= last && b < bins.size(); ++b) {
        result.forward = std::max(result.forward, bins[b].forward);
        result.reverse = std::max(result.reverse, bins[b].reverse);
    }
    return result;
}

std::size_t MapModel::MemoryBytes() const {
    // Counts capacity, which includes room that is reserved but not yet used.
    return (pieces_.capacity() + long_.capacity()) * sizeof(FeaturePiece) +
           sitesByPosition_.capacity() * sizeof(std::uint32_t) + BinBytes();
}

std::size_t MapModel::BinBytes() const {
    std::size_t bytes = 0;
    for (const auto& level : levels_) bytes += level.capacity() * sizeof(DensityBin);
    return bytes;
}

}  // namespace basepad::graphicmap
