// Assemblies of several pieces: Gibson / In-Fusion joins of fragments by
// their terminal overlaps, and Golden Gate joins of parts by the four-base
// overhangs a Type IIS enzyme leaves.
#pragma once

#include <string_view>
#include <vector>

#include "cloning/Construct.h"
#include "restriction/EnzymeSets.h"

namespace basepad {

struct OverlapSettings {
    // Gibson: 20; In-Fusion: 15.
    int minOverlap = 20;
    bool circular = false;
    // How the history names the method ("Gibson assembly", "In-Fusion").
    std::string method = "Gibson assembly";
};

// The fragments (linear, 2 to 10, in the order given) joined where the end
// of each is the start of the next, the last to the first too when circular.
// Each overlap is the longest common end of at least minOverlap bases; its
// Tm is listed. Features follow their fragments. Throws CloningError naming
// the fragments and positions when an overlap is missing, too short, or
// matches more than one place.
[[nodiscard]] Construct OverlapAssembly(const std::vector<Molecule>& fragments, const OverlapSettings& settings);

// The Type IIS enzymes Golden Gate takes: BsaI, BsmBI, Esp3I, BbsI (blanks
// and case ignored). Throws CloningError for another name.
[[nodiscard]] CutEnzyme GoldenGateEnzyme(std::string_view name);

// Each part (the destination vector being one of them) is cut and gives
// the one piece between its two sites that keeps none; the pieces are
// joined in overhang order starting from the first part, turned round where
// their overhangs ask for it. Notes warn of palindromic and repeated
// overhangs. Throws CloningError for a part with other than two sites, an
// overhang that nothing matches, a part left over, or a circle that does not close.
[[nodiscard]] Construct GoldenGateAssembly(const std::vector<Molecule>& parts, const CutEnzyme& enzyme,
                                           bool circular);

}  // namespace basepad
