/*
 * Works out vector trims by motif search: the left cut runs through the first left site, and the
 * right site is sought only in what follows it.
 */
#include "analysis/VectorTrim.h"

#include "analysis/Search.h"

namespace basepad {

VectorCuts FindVectorCuts(std::string_view sequence, std::string_view leftSite, std::string_view rightSite) {
    VectorCuts cuts;
    if (!leftSite.empty()) {
        if (const auto i = SearchMotif(sequence, leftSite, 1))
            cuts.leftLength = static_cast<std::size_t>(*i - 1) + leftSite.size();
    }
    const std::string_view rest = sequence.substr(cuts.leftLength);
    // With no right hit, the right cut starts at the end and removes nothing.
    cuts.rightStart = rest.size();
    if (!rightSite.empty()) {
        if (const auto j = SearchMotif(rest, rightSite, 1)) {
            cuts.rightStart = static_cast<std::size_t>(*j - 1);
            cuts.rightFound = true;
        }
    }
    return cuts;
}

std::string RemoveVectorEnds(std::string_view sequence, std::string_view leftSite, std::string_view rightSite) {
    const VectorCuts cuts = FindVectorCuts(sequence, leftSite, rightSite);
    // rightStart is an offset into the rest, so it is also the kept length.
    return std::string(sequence.substr(cuts.leftLength, cuts.rightStart));
}

}  // namespace basepad
