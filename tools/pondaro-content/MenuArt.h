#pragma once
#include <map>
#include <string>

namespace content::menus {

// Room around every menu picture for its outline and soft shadow: a picture of a w x h box is
// drawn (w + 2 * kArtMargin) x (h + 2 * kArtMargin) and placed kArtMargin up and to the left.
constexpr int kArtMargin = 8;

// What a picture element of a menu source asks for: its element name ("panel", "icon", ...),
// its box and its attributes.
struct ArtRequest {
    std::string kind;
    int width = 0, height = 0;
    std::map<std::string, std::string> attrs;
    std::string attr(const std::string& name, const std::string& fallback = {}) const {
        auto it = attrs.find(name);
        return it == attrs.end() || it->second.empty() ? fallback : it->second;
    }
};

// True for the element names that are pictures.
bool isArtKind(const std::string& kind);

// The room a picture of that kind leaves around its box: none for flat fills (bars, plain
// shapes), whose width the game may set, kArtMargin for the rest.
int artMargin(const std::string& kind);

// The SVG document of the picture, margin included (see kArtMargin). Throws
// std::invalid_argument naming the bad kind, style or icon.
std::string artSvg(const ArtRequest& request);

} // namespace content::menus
