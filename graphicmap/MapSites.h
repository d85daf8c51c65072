// The restriction sites and ORFs a map shows, found from a sequence. The
// window runs these on a worker thread over its own copy of the text; the
// command line runs them directly. Both give the same marks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphicmap/MapModel.h"
#include "restriction/CutSearch.h"
#include "restriction/EnzymeSets.h"

namespace basepad::graphicmap {

// Every cut of the enzymes as a site mark at the 1-based first base after
// the top-strand cut (EcoR I's GAATTC at 4359..4364 of pBR322 marks 4360),
// the position `sites --cuts` prints, where the mark's line falls on the cut
// itself. A cut at the end of a circle marks base 1. Sites are looked for on
// both strands whatever the enzymes' own rule. With `singlesOnly`
// only the enzymes that cut exactly once. Once `stopped` says yes the
// marks are incomplete.
[[nodiscard]] std::vector<MapSite> CutSites(std::string_view sequence, std::span<const CutEnzyme> enzymes,
                                            bool circular, bool singlesOnly, int threads = 1,
                                            const StopQuery& stopped = {});

// One site a cut position, for the map's labels: the enzymes cutting there
// grouped under one name (sold before not sold, the most specific site, the
// most suppliers, then the order of `enzymes`), the rest listed in `also`. Names are spelt as the
// enzyme data spells them ("EcoRI", never the classic table's "EcoR I").
// Sorted by position.
[[nodiscard]] std::vector<MapSite> GroupSites(std::vector<MapSite> sites, std::span<const CutEnzyme> enzymes);

// The data's spelling of an enzyme's name; the name without blanks when the
// data does not have it.
[[nodiscard]] std::string DataSpelling(std::string_view name);

// The enzymes whose site has at least `bases` specific bases (N not counted).
[[nodiscard]] std::vector<CutEnzyme> WithSiteOfAtLeast(std::span<const CutEnzyme> enzymes, std::size_t bases);

// The ORFs of at least `minLength` bases in the six frames (standard code),
// lower end first.
[[nodiscard]] std::vector<MapOrf> MapOrfs(std::string_view sequence, bool circular, std::int64_t minLength,
                                          int threads = 1);

}  // namespace basepad::graphicmap
