#pragma once
#include <memory>
#include <string>

#include "platform/display/TextureAtlas.h"

namespace platform {

// Reads an atlas from its description file and the image it names (docs/atlas-format.md).
// A damaged description throws TextureAtlas::Error naming it; a missing or damaged image
// throws ImageError naming the image file.
class TextureAtlasLoader {
public:
    static std::shared_ptr<TextureAtlas> load(const std::string& descriptionPath);
    // The image path a description names, resolved against the description's folder.
    static std::string imageFileOf(const std::string& descriptionPath, const TextureAtlas::Description& description);
};

} // namespace platform
