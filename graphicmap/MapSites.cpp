#include "graphicmap/MapSites.h"

#include <algorithm>

#include "analysis/GeneticCode.h"
#include "analysis/OrfFinder.h"
#include "restriction/CutSearch.h"
#include "restriction/EnzymeSets.h"

namespace basepad::graphicmap {

std::vector<MapSite> CutSites(std::string_view sequence, std::span<const CutEnzyme> enzymes, bool circular,
                              bool singlesOnly, int threads, const StopQuery& stopped) {
    std::vector<MapSite> sites;
    const auto length = static_cast<std::int64_t>(sequence.size());
    if (enzymes.empty() || length == 0) return sites;
    // Both strands for every set: the map is read to choose enzymes by.
    const auto cuts = FindCuts(sequence, OnBothStrands(enzymes), circular, threads, stopped);
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        if (singlesOnly && cuts[i].size() != 1) continue;
        for (const std::int64_t cut : cuts[i]) sites.push_back({cut % length + 1, enzymes[i].name});
    }
    return sites;
}

std::vector<MapOrf> MapOrfs(std::string_view sequence, bool circular, std::int64_t minLength, int threads) {
    std::vector<MapOrf> orfs;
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
