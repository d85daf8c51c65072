// The graphic map's scene written as SVG, without Qt.
#pragma once

#include <string>

namespace basepad::graphicmap {

struct MapScene;

// The scene as a standalone SVG document.
[[nodiscard]] std::string SceneToSvg(const MapScene& scene);

}  // namespace basepad::graphicmap
