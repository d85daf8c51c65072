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

// The ORFs of at least `minLength` bases in the six frames (standard code),
// lower end first.
[[nodiscard]] std::vector<MapOrf> MapOrfs(std::string_view sequence, bool circular, std::int64_t minLength,
                                          int threads = 1);

}  // namespace basepad::graphicmap
