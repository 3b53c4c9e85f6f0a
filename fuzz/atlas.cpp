// Texture-atlas descriptions: parsed, then laid over a page.
#include "FuzzSupport.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::TextureAtlas;
    const std::string xml = fuzz::text(data, size);
    // Static, so the 64 by 64 page is built on the first input and reused by later ones.
    static auto page = platform::Texture::fromBitmap(platform::Bitmap(64, 64, 0xFF808080u));
    try {
        TextureAtlas::Description d = TextureAtlas::parse(xml, "fuzz.xml");
        // A refused image path is caught on its own here, so the atlas is still built from the
        // same description.
        try {
            TextureAtlas::imagePathOf(d, "fuzz.xml");
        } catch (const TextureAtlas::Error&) {}
        TextureAtlas atlas(page, d, "fuzz.xml");
        for (const auto& name : atlas.getNames()) atlas.getTexture(name);
        atlas.getTextures("a");
    } catch (const TextureAtlas::Error&) {}
    return 0;
}
