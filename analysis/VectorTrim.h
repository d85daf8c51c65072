// Trimming cloning-vector ends from a sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace basepad {

// The two deletions that RemoveVectorEnds makes, as 0-based offsets, so that a
// window can make them in its own editor (left one first).
struct VectorCuts {
    std::size_t leftLength = 0;   // delete [0, leftLength) of the sequence
    std::size_t rightStart = 0;   // then delete [rightStart, end) of what is left
    bool rightFound = false;
};

// Sites match by the motif rule (all-upper or all-lower form of the site); the
// first occurrence counts; an empty or missing site trims nothing on its side.
[[nodiscard]] VectorCuts FindVectorCuts(std::string_view sequence, std::string_view leftSite,
                                        std::string_view rightSite);

// The sequence without everything up to and including the left site and
// without the right site and everything after it.
[[nodiscard]] std::string RemoveVectorEnds(std::string_view sequence, std::string_view leftSite,
                                           std::string_view rightSite);

}  // namespace basepad
