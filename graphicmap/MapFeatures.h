// A document's features as the graphic map reads them.
//
// The window and `basepad-cli render` both draw through this one reading, so
// the two never disagree about where a feature sits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/Features.h"
#include "graphicmap/MapModel.h"

namespace basepad::graphicmap {

// Where a location lies on a sequence of `length` bases, as 1-based inclusive
// pieces in the location's text order:
//  - a site between two bases ("123^124") is a one-base mark at the base
//    before it, never a two-base span;
//  - what runs past the end is clipped to the sequence, and a part wholly
//    past it is left out;
//  - on a circle a part across the origin stays one piece with from > to; on
//    a line it becomes its two ends.
// `whole` is the first piece's start to the last piece's end (on a line, the
// lowest to the highest base). Returns false, with no pieces, when no part lies
// on the sequence (remote parts only, unparsed, or all past the end).
[[nodiscard]] bool PlaceLocation(const FeatureLocation& location, std::int64_t length, bool circular,
                                 std::vector<MapSpan>& pieces, MapSpan& whole);

// What the map calls a feature: /label, /gene, /product, /locus_tag,
// /mobile_element_type, /standard_name, "ori" for a rep_origin, and only when
// none of these is there the first words of /note (at most 20 characters;
// `tip` then gets the whole note). Backslashes (escapes of other editors'
// files) read as spaces. A part of a gene (sig_peptide, mat_peptide, a
// misc_feature with nothing but /gene ...) does not take the gene's name
// again: `labelled` is false when nothing else names it.
struct FeatureName {
    std::string text;
    std::string tip;
    bool labelled = true;
};
[[nodiscard]] FeatureName MapFeatureName(const Feature& feature);

// A feature table read in place, one map feature per table entry, so an index
// the map hands back is the table's. An entry with nothing on the sequence
// reads as a hidden "source" entry, and so does a gene listed beside its CDS
// of the same name and extent (the CDS is drawn, the gene is in its tip).
class DocumentFeatures final : public FeatureSource {
public:
    DocumentFeatures(const FeatureTable& table, std::int64_t length, bool circular);
    [[nodiscard]] std::size_t Count() const override { return table_.size(); }
    [[nodiscard]] MapFeature At(std::size_t index) const override;

private:
    const FeatureTable& table_;
    std::int64_t length_;
    bool circular_;
    // Genes drawn as their CDS, and those CDS; both ascending.
    std::vector<std::uint32_t> hiddenGenes_, withGene_;
    mutable FeatureName name_;
    mutable std::vector<MapSpan> pieces_;
};

}  // namespace basepad::graphicmap
