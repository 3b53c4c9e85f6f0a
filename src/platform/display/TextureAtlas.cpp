/*
 * Turns an XML description into named regions of one texture and finds them by name or by prefix.
 * parse() checks the XML without needing a texture, imagePathOf() then tells the caller which
 * image belongs to it, and the constructor checks the regions against the real image size before
 * adding them. Every region is a sub-texture sharing the atlas texture's pixels. Errors in a
 * description name their source, and the entry where one is at fault.
 */
#include "platform/display/TextureAtlas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "platform/Xml.h"

namespace platform {

namespace {
// Shortens numbers for error messages: "12.500000" becomes "12.5", and "100.000000" becomes "100."
// and then "100". The zeros before the point stay because the search stops at the point.
std::string fmt(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A number attribute; nullopt when absent, an error when present but not a finite number.
std::optional<float> number(const pugi::xml_node& node, const char* attr, const std::string& where) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return std::nullopt;
    const char* text = a.value();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // When nothing could be read, end is still at text, which covers an empty value. Trailing
    // blanks were skipped above, so "12 " passes and "12px" throws.
    if (end == text || !end || *end != '\0' || !std::isfinite(v))
        throw TextureAtlas::Error(where + ": attribute " + attr + "=\"" + text + "\" is not a number");
    return float(v);
}

float required(const pugi::xml_node& node, const char* attr, const std::string& where) {
    auto v = number(node, attr, where);
    if (!v) throw TextureAtlas::Error(where + ": attribute " + attr + " is missing");
    return *v;
}
} // namespace

TextureAtlas::Description TextureAtlas::parse(const std::string& xmlText, const std::string& sourceName) {
    std::string why;
    auto doc = XmlDocument::parse(xmlText, sourceName, &why);
    if (!doc) throw Error("texture atlas description " + sourceName + " is not valid XML: " + why);
    pugi::xml_node root = doc->root();
    if (std::strcmp(root.name(), "TextureAtlas") != 0)
        throw Error("texture atlas description " + sourceName + ": the root element must be <TextureAtlas>, not <" +
                    root.name() + ">");
    Description d;
    if (pugi::xml_attribute ip = root.attribute("imagePath")) d.imagePath = ip.value();
    // Counts from 1 and serves only to point at an entry that has no name.
    int index = 0;
    for (pugi::xml_node n : root.children("SubTexture")) {
        ++index;
        std::string name = n.attribute("name").value();
        std::string where = "texture atlas description " + sourceName + ", SubTexture " +
                            (name.empty() ? "#" + std::to_string(index) : "\"" + name + "\"");
        if (name.empty()) throw Error(where + ": attribute name is missing");
        // Only "true" and "1" are refused; a missing attribute or any other value is taken as not
        // rotated.
        std::string rotated = n.attribute("rotated").value();
        if (rotated == "true" || rotated == "1") throw Error(where + ": rotated regions are not supported");
        Region r;
        r.name = name;
        // Braces evaluate from left to right, so with several attributes missing the error names
        // the first of x, y, width and height.
        r.region = {required(n, "x", where), required(n, "y", where), required(n, "width", where),
                    required(n, "height", where)};
        if (r.region.x < 0 || r.region.y < 0 || r.region.width < 0 || r.region.height < 0)
            throw Error(where + ": negative position or size");
        // All four are read before the test below, so a malformed frame number throws even where
        // the frame would be ignored.
        auto fw = number(n, "frameWidth", where), fh = number(n, "frameHeight", where);
        auto fx = number(n, "frameX", where), fy = number(n, "frameY", where);
        // Both sizes must be above zero, while a missing offset is 0. A frameX of -5 and frameY of
        // -3 in a 40 x 26 frame put the region at (5, 3) inside that box.
        if (fw && fh && *fw > 0 && *fh > 0) r.frame = Rectangle{fx.value_or(0), fy.value_or(0), *fw, *fh};
        d.regions.push_back(std::move(r));
    }
    return d;
}

std::string TextureAtlas::imagePathOf(const Description& description, const std::string& sourceName) {
    if (!description.imagePath || description.imagePath->empty())
        throw Error("texture atlas description " + sourceName + " has no imagePath");
    const std::string& p = *description.imagePath;
    // The image lies next to its description: a relative path that stays inside that folder.
    bool bad =
        p.front() == '/' || p.front() == '\\' || p.find(':') != std::string::npos || p.find('\\') != std::string::npos;
    // Compares whole parts between slashes: "a/../b.png" is refused, but "a..b.png" passes. A path
    // ending in a slash yields one last empty part, since start may equal the size.
    size_t start = 0;
    while (!bad && start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") bad = true;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (bad)
        throw Error("texture atlas description " + sourceName + ": imagePath \"" + p +
                    "\" must be a relative path inside the description's folder");
    return p;
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const Description& description,
                           const std::string& sourceName)
    : texture_(std::move(texture)), source_(sourceName) {
    if (!texture_) throw Error("texture atlas " + sourceName + ": no texture");
    for (auto& r : description.regions) {
        // Uses the same 0.01 slack as Texture::fromTexture(), but runs first so that the error can
        // name the entry and its source.
        if (r.region.right() > texture_->region().width + 0.01f ||
            r.region.bottom() > texture_->region().height + 0.01f)
            throw Error("texture atlas description " + sourceName + ", SubTexture \"" + r.name + "\": region (" +
                        fmt(r.region.x) + ", " + fmt(r.region.y) + ", " + fmt(r.region.width) + ", " +
                        fmt(r.region.height) + ") lies outside the " + fmt(texture_->region().width) + " x " +
                        fmt(texture_->region().height) + " image");
        addRegion(r.name, r.region, r.frame);
    }
}

// The XML is parsed before the other constructor's body runs, so a bad description is reported
// ahead of a null texture.
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xmlText, const std::string& sourceName)
    : TextureAtlas(std::move(texture), parse(xmlText, sourceName), sourceName) {}

// Starts with no regions; they come one by one through addRegion().
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)), source_("texture atlas") {
    if (!texture_) throw Error("texture atlas: no texture");
}

// An unknown name gives nullptr, not an error.
std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = subs_.find(name);
    return it == subs_.end() ? nullptr : it->second;
}

// Names with a common prefix lie next to each other in the sorted map, so the scan starts at the
// first candidate and stops at the first mismatch. The order is that of strings: "walk_10" comes
// before "walk_2". An empty prefix gives every region.
std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (auto it = subs_.lower_bound(prefix); it != subs_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        out.push_back(it->second);
    return out;
}

// The same scan as getTextures(), so for one prefix and an unchanged atlas both lists match index
// by index.
std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = subs_.lower_bound(prefix); it != subs_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        out.push_back(it->first);
    return out;
}

// A name already in use gets the new region, while holders of the former sub-texture keep theirs.
// A region outside the texture throws std::invalid_argument before the map is touched, so no null
// entry stays behind.
void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame) {
    subs_[name] = Texture::fromTexture(texture_, region, frame);
}

// Drops only the atlas's own reference; textures handed out earlier live on. An unknown name is
// ignored.
void TextureAtlas::removeRegion(const std::string& name) { subs_.erase(name); }

// Takes the pixels from every region at once, as they share the root. The entries remain, so
// getTexture() still finds them. If the atlas was built on a sub-texture, nothing is released.
void TextureAtlas::dispose() {
    if (texture_) texture_->dispose();
}

} // namespace platform
