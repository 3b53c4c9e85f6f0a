#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Rectangle.h"
#include "platform/display/Texture.h"

namespace platform {

// Named regions of one texture, read from an atlas description (docs/atlas-format.md).
// Errors in a description throw TextureAtlas::Error with a message naming the source.
class TextureAtlas {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Region {
        std::string name;
        Rectangle region;
        std::optional<Rectangle> frame;
    };
    // The parsed description.
    struct Description {
        std::optional<std::string> imagePath;
        std::vector<Region> regions; // document order
    };

    // Parses the XML text; `sourceName` (the file) appears in every error.
    static Description parse(const std::string& xmlText, const std::string& sourceName);
    // The imagePath of a description; an error when it has none (or an empty one).
    static std::string imagePathOf(const Description& description, const std::string& sourceName);

    // Regions outside the texture throw Error naming the sub-texture and the source.
    TextureAtlas(std::shared_ptr<Texture> texture, const Description& description,
                 const std::string& sourceName = "texture atlas");
    TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xmlText, const std::string& sourceName);
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    // nullptr for an unknown name. The same sub-texture object is answered every time.
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Sub-textures whose names begin with the prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    // A later region of the same name replaces the earlier one.
    void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt);
    void removeRegion(const std::string& name);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    size_t size() const { return subs_.size(); }

    // Disposes the texture (and so every sub-texture's pixels); idempotent.
    void dispose();

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Texture>> subs_;
    std::string source_;
};

} // namespace platform
