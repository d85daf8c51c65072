// The picture of the render command, shared by basepad-cli (SVG, no Qt) and
// basepad-render (PNG and PDF through the Qt painter).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphicmap/MapScene.h"

namespace basepad::cli {

// What a render command line asks for, its values already checked.
struct RenderRequest {
    std::string file;  // - for standard input
    int record = 1;
    std::optional<bool> circular;      // none: the LOCUS line decides
    std::vector<std::string> enzymes;  // empty: the table's single cutters
    double width = 800;
    std::string out;
};

// Reads the render options from the words after "render" (--opt VALUE or
// --opt=VALUE); nothing when an option is unknown or lacks its value.
[[nodiscard]] std::optional<RenderRequest> ParseRenderWords(const std::vector<std::string>& words);

// A file's first (or chosen) record with its features and sites, ready to
// draw. Throws std::runtime_error with a message when the file cannot be used.
class RenderSource;
[[nodiscard]] std::shared_ptr<const RenderSource> LoadRenderSource(const RenderRequest& request, std::istream& in);

// The scene of the request's size: a circular or a linear map of the whole
// sequence.
[[nodiscard]] graphicmap::MapScene BuildRenderScene(const RenderSource& source, const RenderRequest& request,
                                              const graphicmap::TextMeasure& measure);

}  // namespace basepad::cli
