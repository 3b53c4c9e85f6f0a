#pragma once
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace content {

// A bitmap font drawn from a TTF file: its glyph page and the descriptions that point at it.
struct FontDef {
    std::string picture; // the animation whose first frame is the page
    std::string ttf;     // file name in the system font folder, or an absolute path
    int size = 32;
    std::string top, bottom, outline; // fill gradient and outline colours (#rrggbb)
    int outlineWidth = 2;
    int firstChar = 32, lastChar = 126;
    // descriptor output path -> the face name written into it
    std::vector<std::pair<std::string, std::string>> descriptors;
};

struct FontPage {
    platform::Bitmap page;
    std::string description; // without face and page file: filled per descriptor
    std::vector<std::pair<std::string, std::string>> descriptors;
};

// Draws every character from firstChar to lastChar; throws std::runtime_error naming the font.
FontPage renderFont(const FontDef& def);

// The description text for one descriptor (face name given).
std::string fontDescription(const FontPage& page, const std::string& face);

} // namespace content
