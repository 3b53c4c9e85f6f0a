// Bitmap-font descriptions: read, checked against a page, measured and drawn.
#include "FuzzSupport.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = fuzz::text(data, size);
    // Built once, on the first input; the fonts made for later inputs share this page.
    static auto page = platform::Texture::fromBitmap(platform::Bitmap(64, 64, 0xFFFFFFFFu));
    try {
        platform::BitmapFont font(page, xml, "fuzz.fnt");
        platform::Bitmap target(32, 16);
        font.measure("AVA Wg", 1.5);
        font.drawLine(target, "AVA Wg", 1, 2, 1.5, 0xFF00FF00u);
    } catch (const platform::BitmapFont::Error&) {}
    // A separate try block, so the font without a page is attempted even when the one with a page
    // was refused.
    try {
        platform::BitmapFont loose(nullptr, xml, "fuzz.fnt");
        loose.measure("abc", 1);
    } catch (const platform::BitmapFont::Error&) {}
    return 0;
}
