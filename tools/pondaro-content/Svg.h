#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // RGBA8, straight alpha, row-major
};

// Renders an SVG document scaled to fit width x height (its own aspect ratio rules apply).
// Throws std::runtime_error naming the problem: text that is no SVG, a size out of range,
// a document librsvg cannot draw.
Rgba renderSvg(const std::string& svgText, int width, int height);

} // namespace content
