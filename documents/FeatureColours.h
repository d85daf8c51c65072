// The colours features are drawn in, by key or by a palette index: the same
// in the editor's lanes, the feature pane and the graphic map.
#pragma once

#include <cstdint>
#include <string_view>

namespace basepad {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of a feature key (CDS, gene, promoter, terminator, rep_origin ...);
// unknown keys get a neutral grey.
[[nodiscard]] Rgb KeyColour(std::string_view key);
// A colour of the palette users pick from; the index wraps around.
[[nodiscard]] Rgb PaletteColour(int index);

}  // namespace basepad
