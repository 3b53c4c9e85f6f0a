/*
 * Builds an atlas from two files: load reads and parses the description, resolves the image path
 * through imageFileOf, turns the image into a texture and hands both to the TextureAtlas. The
 * description's path doubles as the source name, so errors from each step can point at it.
 */
#include "platform/display/TextureAtlasLoader.h"

#include <filesystem>

#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

namespace platform {

std::string TextureAtlasLoader::imageFileOf(const std::string& descriptionPath,
                                            const TextureAtlas::Description& description) {
    // imagePathOf refuses absolute paths and "..", so the image stays beside the description.
    std::string rel = TextureAtlas::imagePathOf(description, descriptionPath);
    // With "art/ui.xml" naming "ui.png" this gives "art/ui.png".
    return (std::filesystem::path(descriptionPath).parent_path() / rel).string();
}

std::shared_ptr<TextureAtlas> TextureAtlasLoader::load(const std::string& descriptionPath) {
    std::string why;
    auto text = Storage::readFile(descriptionPath, &why);
    if (!text) throw TextureAtlas::Error("texture atlas description " + descriptionPath + " cannot be read: " + why);
    TextureAtlas::Description d = TextureAtlas::parse(*text, descriptionPath);
    auto texture = Texture::fromBitmap(BitmapIO::load(imageFileOf(descriptionPath, d)));
    return std::make_shared<TextureAtlas>(texture, d, descriptionPath);
}

} // namespace platform
