#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/display/Bitmap.h"
#include "platform/display/Texture.h"

namespace platform {

// A font drawn from pictures of its characters on one page texture, read from the XML
// description of docs/bitmap-font-format.md. Character coordinates are in the page texture's
// own space, so the page can be a region of an atlas or the frame of an animation.
class BitmapFont {
public:
    // A damaged description; what() names the source.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Glyph {
        uint32_t id = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int xOffset = 0, yOffset = 0, xAdvance = 0;
    };

    // `texture` may be null: the font then measures but draws nothing until setTexture().
    // Characters outside a given texture are an error.
    BitmapFont(std::shared_ptr<Texture> texture, const std::string& xmlText, const std::string& sourceName);
    // Reads the description and the page image named by its <page file>, next to it. The page
    // path must be relative and stay inside the description's folder.
    static std::shared_ptr<BitmapFont> load(const std::string& descriptionPath);

    const std::string& face() const { return face_; }
    int size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const std::string& pageFile() const { return pageFile_; }
    const std::string& sourceName() const { return source_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) {
        texture_ = std::move(texture);
        texels_.reset();
    }

    const Glyph* glyph(uint32_t id) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t glyphCount() const { return glyphs_.size(); }

    // Width of a run of UTF-8 text at `scale` (the field's size / the font's size). A character
    // the font lacks takes no room, except the space, which takes a quarter of the size.
    double measure(std::string_view text, double scale) const;
    // Draws a run with its top-left at (x, y), tinted by 0xRRGGBB (white keeps the pictures'
    // own colours). False when the page has no pixels (a lost context not yet restored).
    bool drawLine(Bitmap& target, std::string_view text, double x, double y, double scale, uint32_t color) const;

private:
    double advance(uint32_t id) const;
    // The texels of the texture's region, copied once (the page itself may be a large atlas page
    // that is kept only in a painter); again when the page's content changes.
    const Bitmap* texels() const;

    std::shared_ptr<Texture> texture_;
    std::string source_;
    std::string face_;
    std::string pageFile_;
    int size_ = 0, lineHeight_ = 0, base_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning_;
    mutable std::optional<Bitmap> texels_;
    mutable uint64_t texelsVersion_ = 0;
    mutable const Texture* texelsRoot_ = nullptr;
};

} // namespace platform
