/*
 * Places a feature's location on the sequence as map spans, picks the short name the map shows for
 * a feature, and reads a whole feature table as map features. The DocumentFeatures constructor
 * runs once and pairs each named gene with a nearby CDS of the same extent and name. At then hides
 * those genes, tags their CDS, and calls PlaceLocation and MapFeatureName for each entry. At
 * reuses the mutable pieces_ and name_ members across calls, so each returned MapFeature holds its
 * own copies taken from them.
 */
#include "graphicmap/MapFeatures.h"

#include <algorithm>
#include <string_view>

namespace basepad::graphicmap {

bool PlaceLocation(const FeatureLocation& location, std::int64_t length, bool circular, std::vector<MapSpan>& pieces,
                   MapSpan& whole) {
    std::vector<MapSpan>& placed = pieces;
    placed.clear();
    auto add = [&](std::int64_t from, std::int64_t to) {
        // Drops a part wholly off the sequence and clips the rest: with length 100, from 95 to 120
        // becomes {95,100}.
        if (from > length || to < 1) return;
        placed.push_back({std::max<std::int64_t>(from, 1), std::min(to, length)});
    };
    for (const LocationPart& part : location.parts) {
        if (!part.IsLocal()) continue;
        if (part.kind == LocationPart::Kind::Between) {
            // No bases of its own: the mark sits on the base before the site.
            add(part.start + 1, part.start + 1);
        } else if (!part.Wraps()) {
            add(part.start + 1, part.end);
        } else if (circular && part.start < length) {
            placed.push_back({part.start + 1, std::min(part.end, length)});
        } else {
            add(part.start + 1, length);
            add(1, part.end);
        }
    }
    if (placed.empty()) return false;
    // On a circle this follows text order and may wrap. On a line the lines below widen it to the
    // lowest and highest base, so the example gives {1,100}.
    whole = {placed.front().from, placed.back().to};
    if (!circular) {
        whole.from = std::min_element(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.from < b.from; })->from;
        whole.to = std::max_element(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.to < b.to; })->to;
    }
    return true;
}

namespace {

// Backslashes as spaces, runs of blanks as one, none at the ends.
std::string Cleaned(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Whole words up to `limit` bytes; a first word longer than that is cut at a
// character's start.
std::string FirstWords(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Finds the last space at or before limit. For "alpha beta gamma" with limit 12, that is the
    // space at index 10, giving "alpha beta".
    std::size_t end = text.rfind(' ', limit);
    if (end == std::string::npos || end == 0) {
        // With no usable space, the cut steps back over UTF-8 continuation bytes (10xxxxxx) so no
        // character is split.
        end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string out = text.substr(0, end);
    while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';' || out.back() == '.')) out.pop_back();
    return out;
}

bool IsPartOfGene(const Feature& f) {
    static constexpr std::string_view kParts[] = {"sig_peptide", "mat_peptide", "transit_peptide", "propeptide",
                                                  "exon",        "intron",      "5'UTR",           "3'UTR"};
    if (std::find(std::begin(kParts), std::end(kParts), f.key) != std::end(kParts)) return true;
    // A misc_feature counts as a part only when /gene is its sole qualifier.
    return f.key == "misc_feature" && f.QualifierCount() == 1 && f.Find("gene");
}

// A name longer than this is cut at a word: the map is no place for a sentence.
constexpr std::size_t kLongestName = 32;

}  // namespace

FeatureName MapFeatureName(const Feature& f) {
    FeatureName out;
    const bool part = IsPartOfGene(f);
    std::string geneName;
    for (std::string_view q : {"label", "gene", "product", "locus_tag", "mobile_element_type", "standard_name"}) {
        const auto text = f.Text(q);
        if (!text) continue;
        std::string name = Cleaned(*text);
        if (name.empty()) continue;
        // A part's /gene is held back so that a later /product or /locus_tag still wins. The gene
        // name is used only when nothing else names the part.
        if (part && q == "gene") {
            geneName = std::move(name);
            continue;
        }
        out.text = FirstWords(name, kLongestName);
        // The tip keeps the full cleaned name only when the shown text was shortened.
        if (out.text.size() < name.size()) out.tip = std::move(name);
        return out;
    }
    if (!geneName.empty()) {
        // Its gene already carries the name.
        out.text = std::move(geneName);
        out.labelled = false;
        return out;
    }
    if (f.key == "rep_origin") {
        out.text = "ori";
        return out;
    }
    if (const auto note = f.Text("note")) {
        std::string whole = Cleaned(*note);
        out.text = FirstWords(whole, 20);
        if (out.text.size() < whole.size()) out.tip = std::move(whole);
    }
    return out;
}

DocumentFeatures::DocumentFeatures(const FeatureTable& table, std::int64_t length, bool circular)
    : table_(table), length_(length), circular_(circular) {
    // A file lists a gene next to its CDS (a few entries apart at most, with
    // an mRNA between them); one of a name and extent is drawn once.
    constexpr std::size_t kNear = 3;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const Feature& gene = table_.At(i);
        if (gene.key != "gene") continue;
        const auto name = gene.Text("gene");
        const auto tag = gene.Text("locus_tag");
        if (!name && !tag) continue;
        // Searches only the next kNear entries. It breaks at the first match, so each gene hides
        // behind at most one CDS.
        for (std::size_t j = i + 1; j < table_.size() && j <= i + kNear; ++j) {
            const Feature& cds = table_.At(j);
            if (cds.key != "CDS") continue;
            if (cds.location.Start() != gene.location.Start() || cds.location.End(length_) != gene.location.End(length_))
                continue;
            // A gene with a /gene name matches on that name; one without it matches on /locus_tag.
            if ((name && cds.Text("gene") != name) || (!name && cds.Text("locus_tag") != tag)) continue;
            // Indices are pushed as i rises, which keeps hiddenGenes_ sorted for the binary_search
            // in At.
            hiddenGenes_.push_back(static_cast<std::uint32_t>(i));
            withGene_.push_back(static_cast<std::uint32_t>(j));
            break;
        }
    }
}

MapFeature DocumentFeatures::At(std::size_t index) const {
    const Feature& f = table_.At(index);
    MapFeature out;
    MapSpan whole;
    if (std::binary_search(hiddenGenes_.begin(), hiddenGenes_.end(), static_cast<std::uint32_t>(index)) ||
        !FitsSequence(f.location, length_) || !PlaceLocation(f.location, length_, circular_, pieces_, whole)) {
        // Nothing on this sequence to draw: kept out like the record's own source entry.
        out.key = "source";
        // A one-base placeholder at base 1 for entries the map should not draw.
        out.from = out.to = 1;
        return out;
    }
    name_ = MapFeatureName(f);
    if (std::binary_search(withGene_.begin(), withGene_.end(), static_cast<std::uint32_t>(index))) {
        // Adds "gene and CDS" to any tip already present, separated by "; ".
        if (!name_.tip.empty()) name_.tip += "; ";
        name_.tip += "gene and CDS";
    }
    out.name = name_.text;
    out.labelled = name_.labelled;
    out.tip = name_.tip;
    out.key = f.key;
    out.from = whole.from;
    out.to = whole.to;
    switch (f.location.GetStrand()) {
        case Strand::Plus: out.strand = 1; break;
        case Strand::Minus: out.strand = -1; break;
        default: out.strand = 0; break;
    }
    // Segments are set only for split locations; a single piece is fully given by from and to.
    if (pieces_.size() > 1) out.segments = pieces_;
    return out;
}

}  // namespace basepad::graphicmap
