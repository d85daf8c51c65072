// What the graphic map draws, and the index it keeps to draw a genome fast.
//
// The map takes plain inputs: a name, a length, the topology and lists of
// features, sites, ORFs and primers. Positions count from 1 and ranges include
// both ends. On a circle a range with from > to runs across the origin
// (from..length, then 1..to).
//
// Features are read in place through FeatureSource, so a map of 500,000
// features costs only its index (12 bytes a piece) and its density bins
// (a few MB however long the sequence), not a copy of the names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/FeatureColours.h"

namespace basepad::graphicmap {

// A 1-based inclusive range.
struct MapSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct MapFeature {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int strand = 0;  // +1, -1, 0 (none)
    std::string_view name;
    std::string_view key;  // GenBank key: CDS, gene, promoter ...
    int colour = -1;       // palette index; below 0: the key's colour
    // The parts of a join in order; empty: one piece from..to.
    std::span<const MapSpan> segments;
    // False for a part of a gene that would only repeat the gene's name.
    bool labelled = true;
    // More than the name says (a whole note, the gene drawn with its CDS); may be empty.
    std::string_view tip;
};

// Keys that record history or fine detail (variation, misc_difference ...):
// drawn thin and unnamed unless the map is asked for them.
[[nodiscard]] bool IsDetailKey(std::string_view key);

// The features as their owner keeps them. The views a MapFeature holds need to
// live only until the next call.
class FeatureSource {
public:
    virtual ~FeatureSource() = default;
    [[nodiscard]] virtual std::size_t Count() const = 0;
    [[nodiscard]] virtual MapFeature At(std::size_t index) const = 0;
};

// Features held by the list itself, for small inputs and tests.
class FeatureList final : public FeatureSource {
public:
    void Add(std::int64_t from, std::int64_t to, int strand, std::string name, std::string key,
             std::vector<MapSpan> segments = {}, int colour = -1);
    [[nodiscard]] std::size_t Count() const override { return items_.size(); }
    [[nodiscard]] MapFeature At(std::size_t index) const override;

private:
    struct Item {
        std::int64_t from, to;
        int strand, colour;
        std::string name, key;
        std::vector<MapSpan> segments;
    };
    std::vector<Item> items_;
};

// A restriction site: the 1-based position of its mark and the enzyme's name.
struct MapSite {
    std::int64_t position = 0;
    std::string name;
    // Other enzymes cutting at the same place (isoschizomers), "AcsI, ApoI"; may be empty.
    std::string also;
};

struct MapOrf {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int strand = 1;
};

struct MapPrimer {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int strand = 1;
    std::string name;
};

struct MapInput {
    std::string name;
    std::int64_t length = 0;
    bool circular = false;
    // The bases, for the letters of a linear view zoomed in far enough; may be empty.
    std::string_view sequence;
    const FeatureSource* features = nullptr;  // may be null
    std::vector<MapSite> sites;               // in any order
    std::vector<MapOrf> orfs;
    std::vector<MapPrimer> primers;
    std::optional<MapSpan> selection;
};

// The sites of the enzymes that cut exactly once: the map's default choice.
[[nodiscard]] std::vector<MapSite> SingleCutters(std::span<const MapSite> sites);

// The key's colour, or the palette's where the feature names one.
[[nodiscard]] Rgb FeatureColour(const MapFeature& feature);

// One piece of a feature in 0-based half-open coordinates; a feature across
// the origin or a join has several pieces.
struct FeaturePiece {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t feature = 0;  // index in the FeatureSource
};

// How many features cover each bin, per strand (saturating).
struct DensityBin {
    std::uint16_t forward = 0;
    std::uint16_t reverse = 0;
};

// The index built once per input. Holds a reference to the input, which must
// outlive it. Keys "source" (the whole record) are not drawn and not indexed.
class MapModel {
public:
    explicit MapModel(const MapInput& input);

    [[nodiscard]] const MapInput& Input() const { return *input_; }
    [[nodiscard]] std::int64_t Length() const { return input_->length; }

    // About the number of feature pieces overlapping [start, end) (0-based):
    // those starting in it and the long ones meeting it, found by binary search
    // (short pieces reaching in from before are not counted).
    [[nodiscard]] std::size_t CountPieces(std::int64_t start, std::int64_t end) const;
    // Visits the pieces overlapping [start, end) in order of their start (the
    // long pieces first). The visitor returns false to stop.
    template <typename Visit>
    void VisitPieces(std::int64_t start, std::int64_t end, Visit&& visit) const {
        for (const auto& piece : long_)
            if (piece.start < end && piece.end > start && !visit(piece)) return;
        auto it = FirstCandidate(start);
        for (; it != pieces_.end() && it->start < end; ++it)
            if (it->end > start && !visit(*it)) return;
    }
    [[nodiscard]] std::size_t PieceCount() const { return pieces_.size() + long_.size(); }

    // Density of [start, end) in features deep, the deepest bin of the finest
    // level whose bins are no wider than the range (at least one bin).
    [[nodiscard]] DensityBin Density(std::int64_t start, std::int64_t end) const;
    [[nodiscard]] std::int64_t FinestBinBases() const { return binBases_; }

    // Sites sorted by position (indices into Input().sites).
    [[nodiscard]] const std::vector<std::uint32_t>& SitesByPosition() const { return sitesByPosition_; }
    // The input's sites were replaced (they came after the features).
    void SitesChanged();

    // Bytes held by the index and the bins, and by the bins alone.
    [[nodiscard]] std::size_t MemoryBytes() const;
    [[nodiscard]] std::size_t BinBytes() const;

private:
    [[nodiscard]] std::vector<FeaturePiece>::const_iterator FirstCandidate(std::int64_t start) const;
    void BuildBins();

    const MapInput* input_;
    std::vector<FeaturePiece> pieces_;  // sorted by start, none longer than longLimit_
    std::vector<FeaturePiece> long_;    // the longest 0.5 %
    std::int64_t longLimit_ = 0;
    std::int64_t binBases_ = 1;
    std::vector<std::vector<DensityBin>> levels_;  // level k: bins of binBases_ << k bases
    std::vector<std::uint32_t> sitesByPosition_;
};

}  // namespace basepad::graphicmap
