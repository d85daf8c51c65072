/*
 * Turns a sequence into the marks a map shows. CutSites asks FindCuts for every enzyme's cuts on
 * both strands and turns each into a 1-based position. GroupSites sorts those marks by position
 * and enzyme rank, then folds the enzymes cutting at one position into a single mark under the
 * best-ranked name. MapOrfs scans the six frames with genetic code 1 and sets each ORF's strand.
 * The window passes CutSites' output to GroupSites with the same enzyme list, because ranks are
 * looked up by name in that list.
 */
#include "graphicmap/MapSites.h"

#include <algorithm>
#include <unordered_map>

#include "analysis/GeneticCode.h"
#include "analysis/OrfFinder.h"
#include "restriction/CutSearch.h"
#include "restriction/EnzymeSets.h"

namespace basepad::graphicmap {

std::vector<MapSite> CutSites(std::string_view sequence, std::span<const CutEnzyme> enzymes, bool circular,
                              bool singlesOnly, int threads, const StopQuery& stopped) {
    std::vector<MapSite> sites;
    const auto length = static_cast<std::int64_t>(sequence.size());
    // No enzymes or an empty sequence gives no sites; the length check also keeps the modulo below
    // from dividing by zero.
    if (enzymes.empty() || length == 0) return sites;
    // Both strands for every set: the map is read to choose enzymes by.
    const auto cuts = FindCuts(sequence, OnBothStrands(enzymes), circular, threads, stopped);
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        // With singlesOnly an enzyme with no cut or with two or more cuts adds nothing.
        if (singlesOnly && cuts[i].size() != 1) continue;
        // The 0-based cut offset plus one is the first base after the cut; the modulo folds a cut
        // at the very end of a circle onto base 1. Example, length 4361: offset 4359 marks 4360,
        // offset 4361 becomes 0 and marks 1.
        for (const std::int64_t cut : cuts[i]) sites.push_back({cut % length + 1, enzymes[i].name});
    }
    return sites;
}

namespace {

// Letters of the site that stand for more than one base: fewer is more specific.
int Ambiguity(const CutEnzyme& e) {
    int n = 0;
    // Each letter other than A, C, G or T counts once, so GANTC scores 1 and GATC scores 0.
    for (char c : e.site) n += c != 'A' && c != 'C' && c != 'G' && c != 'T';
    return n;
}

}  // namespace

std::string DataSpelling(std::string_view name) {
    // A name the REBASE data knows comes back as the data spells it; any other name only loses its
    // blanks, so "EcoR I" becomes "EcoRI" either way.
    if (const CutEnzyme* e = FindByName(RebaseEnzymes(), name)) return e->name;
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

std::vector<CutEnzyme> WithSiteOfAtLeast(std::span<const CutEnzyme> enzymes, std::size_t bases) {
    std::vector<CutEnzyme> out;
    for (const CutEnzyme& e : enzymes)
        if (static_cast<std::size_t>(std::count_if(e.site.begin(), e.site.end(), [](char c) { return c != 'N'; })) >= bases)
            out.push_back(e);
    return out;
}

std::vector<MapSite> GroupSites(std::vector<MapSite> sites, std::span<const CutEnzyme> enzymes) {
    // The best known of isoschizomers is the one most suppliers sell.
    struct Rank {
        // order is the index in `enzymes`, sold is 0 for a commercial enzyme and 1 otherwise,
        // ambiguity is the Ambiguity count, suppliers is how many sell it.
        int order, sold, ambiguity, suppliers;
    };
    std::unordered_map<std::string, Rank> ranks;
    for (std::size_t i = 0; i < enzymes.size(); ++i)
        ranks.emplace(enzymes[i].name, Rank{static_cast<int>(i), enzymes[i].commercial() ? 0 : 1, Ambiguity(enzymes[i]),
                                            static_cast<int>(enzymes[i].suppliers.size())});
    auto rankOf = [&](const std::string& name) {
        const auto it = ranks.find(name);
        // An unlisted name ranks after every listed enzyme: past the last order, not sold,
        // ambiguity 99, no suppliers.
        return it == ranks.end() ? Rank{static_cast<int>(enzymes.size()), 1, 99, 0} : it->second;
    };
    // The stable sort leaves marks with the same position and an equal rank in their input order.
    std::stable_sort(sites.begin(), sites.end(), [&](const MapSite& a, const MapSite& b) {
        if (a.position != b.position) return a.position < b.position;
        const Rank ra = rankOf(a.name), rb = rankOf(b.name);
        if (ra.sold != rb.sold) return ra.sold < rb.sold;
        if (ra.ambiguity != rb.ambiguity) return ra.ambiguity < rb.ambiguity;
        if (ra.suppliers != rb.suppliers) return ra.suppliers > rb.suppliers;
        return ra.order < rb.order;
    });
    std::vector<MapSite> grouped;
    for (MapSite& site : sites) {
        // The spelling is made the data's before comparing, so "EcoR I" and "EcoRI" at one
        // position count as one name.
        std::string name = DataSpelling(site.name);
        // After the sort all marks at a position are adjacent and the best-ranked comes first, so
        // it becomes the group's mark and the rest join its `also`.
        if (!grouped.empty() && grouped.back().position == site.position) {
            MapSite& first = grouped.back();
            if (name == first.name) continue;
            // `also` grows as a comma-separated list: "BsaI", then "BsaI, Eco31I".
            if (!first.also.empty()) first.also += ", ";
            first.also += name;
            continue;
        }
        site.name = std::move(name);
        grouped.push_back(std::move(site));
    }
    return grouped;
}

std::vector<MapOrf> MapOrfs(std::string_view sequence, bool circular, std::int64_t minLength, int threads) {
    std::vector<MapOrf> orfs;
    // Table 1 is the standard code; when it is not found the result is empty.
    const GeneticCode* code = FindGeneticCode(1);
    if (!code || sequence.empty()) return orfs;
    OrfOptions options;
    options.minLength = minLength;
    options.circular = circular;
    ScanOrfs(sequence, *code, options, threads, [&orfs](const Orf& orf) {
        // A reverse ORF is read from its higher end.
        if (orf.frame > 0) orfs.push_back({orf.from, orf.to, 1});
        else orfs.push_back({orf.to, orf.from, -1});
    });
    return orfs;
}

}  // namespace basepad::graphicmap
